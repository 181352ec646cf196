/*
 * Offers the element kinds in a list and emits the kind of the row the user picks. The constructor
 * turns each entry of the static table into a model item that carries its label, its icon and,
 * under gateTypeRole, its kind. okPressed takes the kind from the selected item and not from the
 * row number, so rows can move or be left out in one build without changing what is emitted.
 */
#include "dialogs/componentselector.h"

#include "dialogs/dialogparts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace GC_NAMESPACE {

namespace {

struct Row
{
    const char *label;
    // Base name of the image: "AND_IEC" becomes :/logicimg/images/AND_IEC.png. Null gives the row
    // an empty icon, as for NOTE.
    const char *icon;
    Gate::GateType kind;
};

// The palette's rows in their order (NOT before NOR). The one-page editor offers no RS latch,
// analog input or analog comparator; they come only from stored diagrams there.
const Row rows[] = {
    {"INPUT", "INPUT_IEC", Gate::Input},
    {"OUTPUT", "OUTPUT_IEC", Gate::Output},
#if defined(GATECANVAS_TABBED)
    {"ANALOG INPUT", "INPUT_IEC", Gate::AnalogInput},
#endif
    {"AND", "AND_IEC", Gate::And},
    {"OR", "OR_IEC", Gate::Or},
    {"XOR", "XOR_IEC", Gate::Xor},
    {"NOT", "NOT_IEC", Gate::Not},
    {"NOR", "NOR_IEC", Gate::Nor},
    {"CONNECT", "CONNECT_IEC", Gate::Connect},
    {"LATCH", "LATCH_IEC", Gate::Latch},
#if defined(GATECANVAS_TABBED)
    {"RS-LATCH", "RSLATCH_IEC", Gate::RsLatch},
#endif
    {"SR-LATCH", "RSLATCH_IEC", Gate::SrLatch},
    {"D FLIP-FLOP", "DFLIPFLOP_IEC", Gate::DFlipFlop},
    {"COUNTER", "COUNTER_IEC", Gate::Counter},
    {"DELAY", "DELAY_IEC", Gate::Delay},
    {"EDGE", "EDGE_IEC", Gate::Edge},
#if defined(GATECANVAS_TABBED)
    {"ANALOG COMPARATOR", "ANALOG_COMPARER_IEC", Gate::AnalogComparer},
#endif
    {"NOTE", nullptr, Gate::Note},
};

} // namespace

ComponentSelector::ComponentSelector(QWidget *parent)
    : QDialog(parent)
{
    // Makes the kind known to Qt's meta type system, which addGate needs if it is ever delivered
    // through a queued connection.
    qRegisterMetaType<Gate::GateType>();
    setModal(true);
    listView.setModel(&model);
    for (const Row &row : rows) {
        auto *item = new QStandardItem(QString::fromLatin1(row.label));
        const QString icon
            = row.icon ? QStringLiteral(":/logicimg/images/%1.png").arg(QLatin1String(row.icon)) : QString();
        item->setData(QIcon(icon), Qt::DecorationRole);
        // Items are editable by default; without this a double-click would let the user rewrite a
        // label.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        item->setData(QVariant::fromValue(row.kind), gateTypeRole);
        model.appendRow(item);
    }

    auto *layout = new QVBoxLayout(this);
    // The layout makes the list a child of the dialog although it is a member. That is no double
    // delete: members are destroyed before the QDialog base, and the list then leaves the child
    // list by itself.
    layout->addWidget(&listView);
    // Creates both buttons, so retranslate and the connections must come after it.
    layout->addLayout(DialogParts::buttonRow(&okButton, &cancelButton));
    retranslate();

    connect(okButton, &QPushButton::clicked, this, &ComponentSelector::okPressed);
    connect(cancelButton, &QPushButton::clicked, this, &ComponentSelector::cancelPressed);
}

ComponentSelector::~ComponentSelector() = default;

void ComponentSelector::retranslate()
{
    setWindowTitle(tr("Add gate"));
    okButton->setText(tr("OK"));
    cancelButton->setText(tr("Cancel"));
}

void ComponentSelector::okPressed()
{
    const QModelIndexList selected = listView.selectionModel()->selectedIndexes();
    // Without a selection OK does nothing and the palette stays open.
    if (selected.isEmpty())
        return;
    const QVariant data = selected.first().data(gateTypeRole);
    // Input is the fallback for an item whose data holds no kind; the items built above all hold
    // one.
    Gate::GateType kind = Gate::Input;
    if (data.canConvert<Gate::GateType>())
        kind = data.value<Gate::GateType>();
    emit addGate(kind);
    // Only hidden: the scene keeps the palette with its row for the next opening.
    close();
}

void ComponentSelector::cancelPressed()
{
    close();
}

void ComponentSelector::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace GC_NAMESPACE
