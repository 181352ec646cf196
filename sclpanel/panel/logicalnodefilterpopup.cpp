/*
 * Shows one column's values as checkable rows and turns the ticked ones into a regular expression,
 * emitted with the column number. setValues() fills valueModel, whose row 0 is the "(Select All)"
 * row; searchProxy narrows that model by the search text, and the list view shows the proxy.
 * Check-state changes come back through itemDataChanged(), which keeps row 0 and the visible rows
 * in step. Code that writes several states itself cuts that connection first and restores it
 * afterwards. applyFilter() reads the proxy, so a search also limits what is chosen.
 */
#include "logicalnodefilterpopup.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QSizeGrip>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace sclpanel {

namespace {

constexpr int valueRole = Qt::UserRole;

} // namespace

LogicalNodeFilterPopup::LogicalNodeFilterPopup(QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<QSharedPointer<QRegularExpression>>();
    setWindowFlags(windowFlags() | Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);

    searchProxy.setSourceModel(&valueModel);
    searchProxy.setFilterKeyColumn(0);
    // The search looks at the shown text, so an empty value is found by typing part of "(Blanks)".
    searchProxy.setFilterRole(Qt::DisplayRole);
    searchProxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    searchProxy.setDynamicSortFilter(true);
    valueView.setModel(&searchProxy);
    valueView.setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    // Created without titles: retranslate() sets them below and again on each language change, so
    // it must run after all three buttons exist.
    sortAscendingButton = createButton(QIcon(QStringLiteral(":/icons/sort-a-to-z.png")), QString());
    sortDescendingButton = createButton(QIcon(QStringLiteral(":/icons/sort-z-to-a.png")), QString());
    clearButton = createButton(QIcon(QStringLiteral(":/icons/no-filter.png")), QString());
    okButton.setText(tr("OK"));
    cancelButton.setText(tr("Cancel"));
    retranslate();

    // Each tool button hides the popup (createButton) before its own signal goes out.
    connect(sortAscendingButton, &QToolButton::clicked, this, [this] { emit sort(column, Qt::AscendingOrder); });
    connect(sortDescendingButton, &QToolButton::clicked, this, [this] { emit sort(column, Qt::DescendingOrder); });
    connect(clearButton, &QToolButton::clicked, this, [this] { emit clear(column); });
    // If the search leaves no row, applyFilter() emits nothing and OK just closes the popup.
    connect(&okButton, &QPushButton::clicked, this, [this] {
        hide();
        applyFilter();
    });
    connect(&searchEdit, &QLineEdit::returnPressed, this, [this] {
        applyFilter();
        hide();
    });
    connect(&cancelButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(&searchEdit, &QLineEdit::textChanged, this, &LogicalNodeFilterPopup::searchTextChanged);
    connectItemData();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sortAscendingButton);
    layout->addWidget(sortDescendingButton);
    layout->addWidget(createSeparator());
    layout->addWidget(clearButton);
    layout->addWidget(createSeparator());
    auto *values = new QVBoxLayout;
    values->setContentsMargins(5, 5, 5, 5);
    values->setSpacing(5);
    // The layouts make these member widgets children of the popup. Members are destroyed before
    // the QWidget base, and each then leaves the parent's child list, so the base does not delete
    // them again.
    values->addWidget(&searchEdit);
    values->addWidget(&valueView);
    layout->addLayout(values);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(5, 0, 5, 0);
    buttons->setSpacing(5);
    buttons->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(&okButton);
    buttons->addWidget(&cancelButton);
    layout->addLayout(buttons);
    layout->addSpacing(5);
    layout->addWidget(createSeparator());
    layout->addSpacing(5);
    layout->addWidget(new QSizeGrip(this), 0, Qt::AlignRight);
}

LogicalNodeFilterPopup::~LogicalNodeFilterPopup()
{
    // The views go before the models they show.
    disconnectItemData();
    valueView.setModel(nullptr);
}

QToolButton *LogicalNodeFilterPopup::createButton(const QIcon &icon, const QString &text)
{
    auto *button = new QToolButton(this);
    button->setIcon(icon);
    button->setIconSize(QSize(30, 30));
    button->setText(QLatin1String("  ") + text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    // Qt runs slots in the order they were connected, so hiding comes before whatever the
    // constructor connects to the same button later.
    connect(button, &QToolButton::clicked, this, &QWidget::hide);
    return button;
}

QFrame *LogicalNodeFilterPopup::createSeparator()
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void LogicalNodeFilterPopup::retranslate()
{
    searchEdit.setPlaceholderText(tr("Search"));
    sortAscendingButton->setText(QLatin1String("  ") + tr("Sort A to Z"));
    sortDescendingButton->setText(QLatin1String("  ") + tr("Sort Z to A"));
    clearButton->setText(QLatin1String("  ") + tr("Clear filter"));
}

void LogicalNodeFilterPopup::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Keeps the connection's handle so that disconnectItemData() removes just this link. The proxy
// listens to the same model signal and must go on hearing it, or the list would show old ticks.
// Calls have to alternate with disconnectItemData(): a second connect would run the slot twice per
// change.
void LogicalNodeFilterPopup::connectItemData()
{
    itemDataConnection
        = connect(&valueModel, &QStandardItemModel::dataChanged, this, &LogicalNodeFilterPopup::itemDataChanged);
}

void LogicalNodeFilterPopup::disconnectItemData()
{
    disconnect(itemDataConnection);
}

QString LogicalNodeFilterPopup::escaped(const QString &text)
{
    QString result;
    result.reserve(text.size() * 2);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
        if (!plain)
            result += QLatin1Char('\\');
        result += c;
    }
    return result;
}

void LogicalNodeFilterPopup::showPopup()
{
    {
        // Without the blocker, clearing the text would run searchTextChanged(), whose empty-text
        // branch puts the states from setValues() back over later ticks. The proxy's filter
        // therefore has to be reset by hand below.
        const QSignalBlocker blocker(&searchEdit);
        searchEdit.clear();
    }
    searchProxy.setFilterRegularExpression(QString());
    show();
    searchEdit.setFocus();
}

void LogicalNodeFilterPopup::setValues(const QList<QPair<QString, bool>> &values, int role)
{
    disconnectItemData();
    valueModel.clear();
    initialStates.clear();
    int selected = 0;
    for (const auto &value : values)
        selected += value.second ? 1 : 0;
    // Two of three values selected give a partial tick. An empty list gives Checked, since 0
    // selected equals size 0 and that test comes first.
    const Qt::CheckState all = selected == values.size() ? Qt::Checked
        : selected == 0                                  ? Qt::Unchecked
                                                         : Qt::PartiallyChecked;
    auto *selectAll = new QStandardItem(tr("(Select All)"));
    selectAll->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    selectAll->setCheckState(all);
    valueModel.appendRow(selectAll);
    // initialStates runs parallel to the rows of valueModel, entry 0 being "(Select All)";
    // searchTextChanged() restores the states by row number.
    initialStates.append(all);
    for (const auto &value : values) {
        QString text;
        // For a check-state column the raw value "2" is the number of Qt::Checked. The row then
        // reads "Checked", while valueRole still holds "2" and the filter becomes (^2$).
        if (value.first.isEmpty())
            text = tr("(Blanks)");
        else if (role == Qt::CheckStateRole)
            text = value.first == QLatin1String("2") ? tr("Checked") : tr("Unchecked");
        else
            text = value.first;
        auto *item = new QStandardItem(text);
        item->setData(value.first, valueRole);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(value.second ? Qt::Checked : Qt::Unchecked);
        valueModel.appendRow(item);
        initialStates.append(item->checkState());
    }
    connectItemData();
}

void LogicalNodeFilterPopup::searchTextChanged(const QString &text)
{
    const QString escapedText = escaped(text);
    // The second alternative keeps row 0 visible during a search: "gg" gives gg|^\(Select All\)$.
    // It is translated separately from the row's title, so both translations must agree or a
    // search loses that row.
    searchProxy.setFilterRegularExpression(
        QRegularExpression(escapedText + tr("|^\\(Select All\\)$"), QRegularExpression::CaseInsensitiveOption));
    if (searchProxy.rowCount() > 1) {
        if (!text.isEmpty()) {
            // More than one row means that a value matched too. If this tick changes row 0,
            // itemDataChanged() passes it on to the visible rows, so the matches become the
            // choice.
            searchProxy.setData(searchProxy.index(0, 0), Qt::Checked, Qt::CheckStateRole);
        } else {
            // An emptied search brings back the states given to setValues(). With the connection
            // in place, restoring row 0 would spread its state over the rows, and each restored
            // row would recompute row 0.
            disconnectItemData();
            for (int row = 0; row < initialStates.size() && row < valueModel.rowCount(); ++row)
                valueModel.item(row)->setCheckState(Qt::CheckState(initialStates.at(row)));
            connectItemData();
        }
    } else if (searchProxy.rowCount() == 1) {
        // Just one row passed, so the search is repeated without the "(Select All)" alternative;
        // the list goes empty unless the text itself matches the remaining row.
        searchProxy.setFilterRegularExpression(
            QRegularExpression(escapedText, QRegularExpression::CaseInsensitiveOption));
    }
}

void LogicalNodeFilterPopup::itemDataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    // Reacts to a tick on a single item only; changes of text or of a range of rows do not concern
    // the tri-state row.
    if (!roles.contains(Qt::CheckStateRole) || topLeft != bottomRight || searchProxy.rowCount() < 1)
        return;
    // The writes below change check states as well and would re-enter this slot.
    disconnectItemData();
    if (topLeft.row() == 0) {
        const auto state = Qt::CheckState(topLeft.data(Qt::CheckStateRole).toInt());
        if (state != Qt::PartiallyChecked) {
            // Goes through the proxy, so rows hidden by the search keep their state. A partial
            // state is never passed down, as it sums up the rows and is not a choice.
            for (int row = 0; row < searchProxy.rowCount(); ++row)
                searchProxy.setData(searchProxy.index(row, 0), state, Qt::CheckStateRole);
        }
    } else if (searchProxy.rowCount() > 1) {
        // Compares the visible values from row 1 on: Checked, Checked, Unchecked makes row 0
        // partial, while three equal states give it that state.
        const QVariant first = searchProxy.index(1, 0).data(Qt::CheckStateRole);
        bool same = true;
        for (int row = 2; row < searchProxy.rowCount() && same; ++row)
            same = searchProxy.index(row, 0).data(Qt::CheckStateRole) == first;
        valueModel.item(0)->setCheckState(same ? Qt::CheckState(first.toInt()) : Qt::PartiallyChecked);
    }
    connectItemData();
}

void LogicalNodeFilterPopup::applyFilter()
{
    if (searchProxy.rowCount() == 0)
        return;
    const QStandardItem *selectAll = valueModel.item(0);
    // Without a search, all ticked and none ticked both send an empty pattern, which matches any
    // text.
    if (searchEdit.text().isEmpty() && selectAll && selectAll->checkState() != Qt::PartiallyChecked) {
        emit filter(column, QSharedPointer<QRegularExpression>::create());
        return;
    }
    QStringList alternatives;
    // Starts behind "(Select All)". Ticking "LN" and "a.b" gives (^LN$)|(^a\.b$); the anchors keep
    // "LN" from matching "LN0", and an empty value becomes (^$).
    for (int row = 1; row < searchProxy.rowCount(); ++row) {
        const QModelIndex index = searchProxy.index(row, 0);
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            alternatives.append(QLatin1String("(^") + escaped(index.data(valueRole).toString()) + QLatin1String("$)"));
    }
    emit filter(column, QSharedPointer<QRegularExpression>::create(alternatives.join(QLatin1Char('|'))));
}

} // namespace sclpanel
