/*
 * Lists signals by their texts, narrows the list as the user types and emits the name of the
 * chosen one. Rows go from the registry into the model, through a proxy that filters them, to the
 * view. The tabbed build loads just the requested kind and filters by text alone. The other build
 * loads all three kinds, and its proxy also filters by kind, which the check box can switch off.
 * okPressed reads the name from the selected row, so the text shown and the name emitted may
 * differ.
 */
#include "dialogs/signalselector.h"

#include "dialogs/dialogparts.h"

#include "dialogs/signalsortfiltermodel.h"
#include "registry/signalregistry.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegExp>
#include <QVBoxLayout>

namespace GC_NAMESPACE {

SignalSelector::SignalSelector(int kind, QWidget *parent)
    : QDialog(parent)
    , kind(kind)
{
    setModal(true);
    // Relies on the kind member, which the initialiser list has already set.
    fillModel();
#if defined(GATECANVAS_TABBED)
    proxy.setSourceModel(&model);
    listView.setModel(&proxy);
#else
    proxy = new SignalSortFilterModel(this);
    proxy->setSourceModel(&model);
    // The model holds every kind here, so this limits the opening view to the requested one.
    proxy->setMode(kind);
    listView.setModel(proxy);
#endif

    auto *layout = new QVBoxLayout(this);
    auto *searchRow = new QHBoxLayout;
    auto *searchIcon = new QLabel;
    searchIcon->setPixmap(QPixmap(QStringLiteral(":/img/images/search.png"))
                              .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    searchEdit = new QLineEdit;
#if defined(GATECANVAS_TABBED)
    searchRow->addWidget(searchEdit);
    searchRow->addWidget(searchIcon);
#else
    searchRow->addWidget(searchIcon);
    searchRow->addWidget(searchEdit);
#endif
    layout->addLayout(searchRow);
#if !defined(GATECANVAS_TABBED)
    showAllCheck = new QCheckBox;
    layout->addWidget(showAllCheck);
#endif
    layout->addWidget(&listView);
    layout->addLayout(DialogParts::buttonRow(&okButton, &cancelButton));
    // Needs the buttons, and in the one-page build the check box, to exist already.
    retranslate();

    connect(searchEdit, &QLineEdit::textChanged, this, &SignalSelector::filterTextChanged);
#if !defined(GATECANVAS_TABBED)
    connect(showAllCheck, &QCheckBox::toggled, this, &SignalSelector::showAllSignals);
#endif
    connect(okButton, &QPushButton::clicked, this, &SignalSelector::okPressed);
    connect(cancelButton, &QPushButton::clicked, this, &SignalSelector::cancelPressed);
}

SignalSelector::~SignalSelector() = default;

// One row per signal while both its name and its text exist: the shorter list ends a kind.
void SignalSelector::fillModel()
{
#if defined(GATECANVAS_TABBED)
    const QVector<SignalRegistry::Kind> kinds {SignalRegistry::Kind(kind)};
    // A kind outside the registry's range leaves the list empty, so there is nothing for OK to
    // choose.
    if (kind < 0 || kind > SignalRegistry::AnalogSignals)
        return;
#else
    const QVector<SignalRegistry::Kind> kinds {
        SignalRegistry::InputSignals, SignalRegistry::OutputSignals, SignalRegistry::AnalogSignals};
#endif
    for (SignalRegistry::Kind listKind : kinds) {
        const QStringList names = SignalRegistry::names(listKind);
        const QStringList texts = SignalRegistry::texts(listKind);
        for (int i = 0; i < names.size() && i < texts.size(); ++i) {
            auto *item = new QStandardItem(texts.at(i));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The name travels hidden beside the displayed text; okPressed hands out this one.
            item->setData(names.at(i), nameRole);
#if !defined(GATECANVAS_TABBED)
            // The proxy's filterAcceptsRow compares this value with its mode; a row without it
            // would read as kind 0.
            item->setData(int(listKind), SignalSortFilterModel::kindRole);
#endif
            model.appendRow(item);
        }
    }
}

void SignalSelector::retranslate()
{
#if defined(GATECANVAS_TABBED)
    // Indexed by kind, so the order must match the registry's. An unknown kind yields an empty
    // word instead of a failed lookup.
    const QStringList kindNames {tr("Input"), tr("Output"), tr("Analog input")};
    setWindowTitle(tr("Select %1").arg(kindNames.value(kind)));
#else
    const QStringList kindNames {QStringLiteral("Input"), QStringLiteral("Output"), QStringLiteral("Analog input")};
    setWindowTitle(QStringLiteral("Select %1").arg(kindNames.value(kind)));
    showAllCheck->setText(tr("Show all signals"));
#endif
    okButton->setText(tr("OK"));
    cancelButton->setText(tr("Cancel"));
}

void SignalSelector::okPressed()
{
    // These are proxy indexes, and the proxy passes nameRole on to the source item. A row that the
    // filter removes also leaves the selection, so a signal out of sight cannot be chosen.
    const QModelIndexList selected = listView.selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    emit signalChosen(selected.first().data(nameRole).toString());
    close();
}

void SignalSelector::cancelPressed()
{
    close();
}

void SignalSelector::filterTextChanged(QString text)
{
    // FixedString takes the typed text literally, so a dot or an asterisk matches only itself. An
    // empty text matches every row.
    const QRegExp filter(text, Qt::CaseInsensitive, QRegExp::FixedString);
#if defined(GATECANVAS_TABBED)
    proxy.setFilterRegExp(filter);
#else
    proxy->setFilterRegExp(filter);
#endif
}

#if !defined(GATECANVAS_TABBED)
void SignalSelector::showAllSignals(bool show)
{
    // Unticking returns to the dialog's own kind. The search text stays in force either way, as
    // the proxy applies both tests.
    proxy->setMode(show ? SignalSortFilterModel::allKinds : kind);
}
#endif

void SignalSelector::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace GC_NAMESPACE
