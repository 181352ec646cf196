/*
 * Shows a table of checkable names read from a built-in list and turns the ticked ones into text,
 * one name per line, for a file or for the panel's signals. The model's check states are the only
 * record of the selection: opening a file, Select all and clicks in the table change them, and
 * saving, sending and filtering read them. Search and the two filters only hide rows, so a ticked
 * row that is hidden is still written. Programmatic changes to the filter boxes run their handlers
 * too, so the order of steps in search and filterRows matters.
 */
#include "uanodepanel.h"

#include "centercheckboxdelegate.h"
#include "checkedsave.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace uanodepanel {

namespace {

const char filterIcon[] = ":/resources/filter.png";
const char filteredIcon[] = ":/resources/filtered.png";

void setUpButton(QToolButton &button, const char *icon, const QString &tip, const char *name)
{
    button.setIcon(QIcon(QLatin1String(icon)));
    button.setToolTip(tip);
    button.setObjectName(QLatin1String(name));
    // A QIcon does not tell which path it was made from, so the path is kept beside it as a
    // property; setFilterIcon has to change both.
    button.setProperty("iconPath", QLatin1String(icon));
}

} // namespace

UaNodePanel::UaNodePanel(QWidget *parent)
    : QDialog(parent)
    , m_encryptionDialog(this)
{
    resize(1000, 500);
    setWindowTitle(tr("OPCUA"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_encryptionDialog.setWindowTitle(tr("Setup TLS credentials"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout makes this dialog the parent of these member widgets. Members are destroyed
    // before the QObject base deletes its children, and each one leaves its parent's list as it
    // goes, so nothing is deleted twice.
    layout->addWidget(&m_toolBar);
    layout->addWidget(&m_table);

    setUpButton(m_openButton, ":/resources/open.png", tr("Open"), "open");
    setUpButton(m_saveButton, ":/resources/save.png", tr("Save file"), "save");
    setUpButton(m_saveKxsButton, ":/resources/savekxs.png", tr("Save to .kxs"), "saveKxs");
    setUpButton(m_saveAsButton, ":/resources/saveas.png", tr("Save file as.."), "saveAs");
    setUpButton(m_tlsButton, ":/resources/lock.png", tr("Setup TLS credentials"), "tls");
    setUpButton(m_sendButton, ":/resources/send.png", tr("Send to relay"), "send");
    setUpButton(m_filterButton, filterIcon, tr("Filter results"), "filter");
    // The toolbar becomes the parent of the member buttons. They are declared after it in the
    // class and so are destroyed before it; declared the other way round, the toolbar would delete
    // them as its children.
    m_toolBar.addWidget(&m_openButton);
    m_toolBar.addWidget(&m_saveButton);
    m_toolBar.addWidget(&m_saveKxsButton);
    m_toolBar.addWidget(&m_saveAsButton);
    m_toolBar.addWidget(&m_tlsButton);
    m_toolBar.addWidget(&m_sendButton);
    m_toolBar.addSeparator();
    m_toolBar.addWidget(&m_filterButton);
    connect(&m_openButton, &QToolButton::clicked, this, &UaNodePanel::loadFromFile);
    connect(&m_saveButton, &QToolButton::clicked, this, &UaNodePanel::saveFile);
    connect(&m_saveKxsButton, &QToolButton::clicked, this, &UaNodePanel::saveKxsHandler);
    connect(&m_saveAsButton, &QToolButton::clicked, this, &UaNodePanel::saveAs);
    connect(&m_tlsButton, &QToolButton::clicked, this, [this] {
        // The dialog is modeless, so it may already be open behind this one; show then does
        // nothing and raise brings it to the front.
        m_encryptionDialog.show();
        m_encryptionDialog.raise();
    });
    connect(&m_sendButton, &QToolButton::clicked, this, &UaNodePanel::sendToRelayHandler);
    m_filterButton.setMenu(&m_filterMenu);
    m_filterButton.setPopupMode(QToolButton::InstantPopup);

    auto *container = new QWidget;
    auto *row = new QHBoxLayout(container);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    m_selectAllButton.setObjectName(QStringLiteral("selectAll"));
    m_selectAllButton.setText(tr("Select all"));
    // Push buttons in a dialog are auto-default, so Enter in the search field could otherwise
    // click this one and change the selection.
    m_selectAllButton.setAutoDefault(false);
    m_searchField.setObjectName(QStringLiteral("search"));
    m_searchField.setPlaceholderText(tr("Search logical nodes"));
    row->addWidget(&m_selectAllButton);
    row->addWidget(&m_searchField);
    m_toolBar.addWidget(container);
    connect(&m_selectAllButton, &QPushButton::clicked, this, &UaNodePanel::selectAllLns);
    connect(&m_searchField, &QLineEdit::textChanged, this, &UaNodePanel::search);

    m_checkedBox.setObjectName(QStringLiteral("checkedFilter"));
    m_checkedBox.setText(tr("Checked"));
    m_uncheckedBox.setObjectName(QStringLiteral("uncheckedFilter"));
    m_uncheckedBox.setText(tr("Unchecked"));
    // A menu holds actions, not widgets, so each check box is wrapped in an action of its own.
    auto *checkedAction = new QWidgetAction(this);
    checkedAction->setDefaultWidget(&m_checkedBox);
    auto *uncheckedAction = new QWidgetAction(this);
    uncheckedAction->setDefaultWidget(&m_uncheckedBox);
    m_filterMenu.addAction(checkedAction);
    m_filterMenu.addAction(uncheckedAction);
    // stateChanged also fires when code changes the box, not just on a click; search and
    // filterRows rely on this to undo the filter that was active.
    connect(&m_checkedBox, &QCheckBox::stateChanged, this, &UaNodePanel::filterChecked);
    connect(&m_uncheckedBox, &QCheckBox::stateChanged, this, &UaNodePanel::filterUnchecked);

    m_toolBar.setStyleSheet(QStringLiteral(
        "QToolBar{   background-color: transparent;   border: none;   border-bottom: 1px solid #26C6DA;   "
        "min-width: 3em;}QToolBar::separator{   background-color: #26C6DA;   width: 1px;   height: 4em;}"));

    m_model.setHorizontalHeaderLabels({tr("Select"), tr("Logical node"), tr("Description")});
    m_table.setModel(&m_model);
    m_table.verticalHeader()->hide();
    m_table.horizontalHeader()->setStretchLastSection(true);
    m_table.setAlternatingRowColors(true);
    m_table.setSortingEnabled(true);
    m_table.setShowGrid(false);
    // A view does not take ownership of its delegate, so the destructor deletes it.
    m_delegate = new sclpanel::CenterCheckboxDelegate;
    m_table.setItemDelegateForColumn(0, m_delegate);
    m_table.setStyleSheet(QStringLiteral("QTableView::item{border: 0px;padding-left: 5px;padding-right: 5px;}"));

    // Signal to signal: the dialog's requests leave as the panel's own, so a listener needs to
    // know only the panel.
    connect(&m_encryptionDialog, &EncryptionDialog::sendCertificateFiles, this, &UaNodePanel::sendCertificateFiles);
    connect(&m_encryptionDialog, &EncryptionDialog::purgeCertificateFiles, this,
            &UaNodePanel::purgeCertificateFiles);

    loadNodeList();
    // Sorting was switched on before the rows came; keep the list's own order until the user sorts.
    m_table.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Names must be readable in full; the description takes the rest of the width.
    m_table.resizeColumnToContents(1);
}

UaNodePanel::~UaNodePanel()
{
    // The table outlives this body because it is a member, so it must let go of the delegate
    // before the delete.
    m_table.setItemDelegateForColumn(0, nullptr);
    delete m_delegate;
}

void UaNodePanel::loadNodeList()
{
    // The list ships with the library; a file of the same name in whatever folder is current is not read.
    QFile file(QStringLiteral(":/resources/ln_list.csv"));
    if (!file.open(QIODevice::ReadOnly)) {
        // Without the list the table stays empty, and a count of 0 turns each loop over the rows
        // into a no-op.
        m_rowCount = 0;
        return;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.close();
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only the first comma separates the fields: "AB,one,two" gives the name "AB" and the
        // description "one,two", because the remaining parts are joined again. split returns at
        // least one part, so takeFirst has something to take even for a line without a comma.
        QStringList parts = line.split(QLatin1Char(','));
        const QString name = parts.takeFirst();
        auto *check = new QStandardItem;
        check->setEditable(false);
        check->setCheckable(true);
        check->setCheckState(Qt::Unchecked);
        auto *nameItem = new QStandardItem(name);
        nameItem->setEditable(false);
        auto *description = new QStandardItem(parts.join(QLatin1Char(',')));
        description->setEditable(false);
        // The model takes ownership of the three items. The column order is fixed: the check state
        // is read from column 0 and the name from column 1 throughout.
        m_model.appendRow({check, nameItem, description});
    }
    m_rowCount = m_model.rowCount();
}

// Anything but a full Qt::Checked, including a missing item or a state that is not a number,
// counts as not checked.
bool UaNodePanel::isChecked(int row) const
{
    QStandardItem *item = m_model.item(row, 0);
    if (!item)
        return false;
    bool ok = false;
    const int state = item->data(Qt::CheckStateRole).toInt(&ok);
    return ok && state == Qt::Checked;
}

// Changes the state alone. Neither the caption nor the hidden rows follow, so a caller that wants
// them in step updates them itself.
void UaNodePanel::setChecked(int row, bool checked)
{
    if (QStandardItem *item = m_model.item(row, 0))
        item->setData(checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

bool UaNodePanel::openConfigFile(const QString &path)
{
    QFile file(path);
    // Opening comes before the check marks are cleared, so a failure leaves the selection alone.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The rows by name, looked up once per line: comparing every line with every row took 10 s for a
    // file of a million short lines.
    QMultiHash<QString, int> rowsByName;
    // One pass clears the old selection and builds the index. It is a multi-hash because a name
    // may stand in several rows, and all of them are to be ticked. Row numbers change when the
    // user sorts, so the index is good for this call only.
    for (int row = 0; row < m_rowCount; ++row) {
        setChecked(row, false);
        rowsByName.insert(m_model.item(row, 1)->text(), row);
    }
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        // Files saved on Windows end their lines in CR LF; the name is what comes before.
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Equal keys lie next to each other, so the walk ends at the first different key. The
        // whole line must equal a name, in the same case; other lines are ignored, and a repeated
        // name just ticks the same rows again.
        for (auto it = rowsByName.constFind(line); it != rowsByName.constEnd() && it.key() == line; ++it)
            setChecked(it.value(), true);
    }
    setFileName(path);
    file.close();
    return true;
}

void UaNodePanel::setFileName(const QString &name)
{
    m_fileName = name;
    setWindowTitle(tr("OPCUA") + QStringLiteral(" - ") + name);
}

// Gives the names in the table's present row order, each ended by a line feed: with A and C ticked
// and B not, the text is "A\nC\n". No tick gives an empty text. openConfigFile reads the same form
// back.
QString UaNodePanel::getConfigFileContent() const
{
    QString text;
    for (int row = 0; row < m_rowCount; ++row) {
        if (isChecked(row))
            text += m_model.item(row, 1)->text() + QLatin1Char('\n');
    }
    return text;
}

void UaNodePanel::setKxsActionsEnabled(bool enabled)
{
    // Only the button is switched; saveKxsHandler still emits when called directly, as
    // takeInPackageWork does.
    m_saveKxsButton.setEnabled(enabled);
}

void UaNodePanel::setNetworkActionsEnabled(bool enabled)
{
    m_sendButton.setEnabled(enabled);
}

void UaNodePanel::loadFromFile()
{
    const QString answer = QFileDialog::getOpenFileName(this, tr("Open file"), m_fileName,
                                                        tr("Comma Separated Values (*.csv)"));
    // An empty name means the user cancelled.
    if (answer.isEmpty())
        return;
    if (!openConfigFile(answer))
        QMessageBox::warning(this, tr("OPCUA"), tr("The file %1 cannot be read.").arg(answer));
}

bool UaNodePanel::writeSelection(const QString &path)
{
    QString error;
    if (!CheckedSave::write(path, getConfigFileContent().toUtf8(), &error)) {
        QMessageBox::warning(this, tr("OPCUA"),
            tr("The file %1 could not be saved.\n\n%2").arg(QFileInfo(path).absoluteFilePath(), error));
        return false;
    }
    return true;
}

void UaNodePanel::saveFile()
{
    // Without a name there is nothing to overwrite, so the user is asked for one.
    if (m_fileName.isEmpty()) {
        saveAs();
        return;
    }
    writeSelection(m_fileName);
}

void UaNodePanel::saveAs()
{
    const QString answer =
        QFileDialog::getSaveFileName(this, tr("Save as"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                     tr("Comma Separated Values (*.csv)"));
    if (answer.isEmpty())
        return;
    // The new name is taken over only after a successful write; otherwise a later Save would go to
    // a file that was never written.
    if (writeSelection(answer))
        setFileName(answer);
}

void UaNodePanel::saveKxsHandler()
{
    emit saveToKxs(getConfigFileContent());
}

QStringList UaNodePanel::checkedNames() const
{
    QStringList names;
    for (int row = 0; row < m_rowCount; ++row) {
        if (isChecked(row))
            names << m_model.item(row, 1)->text();
    }
    names.sort();
    return names;
}

bool UaNodePanel::hasUnsavedPackageWork() const
{
    // The snapshot starts empty, so a new panel with no ticks has no unsaved work, and undoing a
    // change by hand brings it back to saved.
    return checkedNames() != m_packageSelection;
}

QString UaNodePanel::packageEditorName() const
{
    return tr("OPCUA panel");
}

bool UaNodePanel::takeInPackageWork()
{
    // The host stores the text and marks it saved; a write it could not make (and has told) leaves it unsaved.
    saveKxsHandler();
    // The answer is right only if the connected slot runs inside the emit and calls
    // markPackageWorkSaved there; with a queued connection the old snapshot would still be
    // compared here.
    return !hasUnsavedPackageWork();
}

void UaNodePanel::markPackageWorkSaved()
{
    m_packageSelection = checkedNames();
}

void UaNodePanel::sendToRelayHandler()
{
    emit sendConfigContent(getConfigFileContent());
}

// The flag decides what the next click on the button does, so flag and caption are changed
// together and nowhere else.
void UaNodePanel::setSelectAllCaption(bool allSelected)
{
    m_allSelected = allSelected;
    m_selectAllButton.setText(allSelected ? tr("Unselect all") : tr("Select all"));
}

// One unchecked row is enough for "Select all". With two visible rows ticked and a hidden one not,
// visibleOnly gives "Unselect all", while counting every row gives "Select all".
void UaNodePanel::applyCaptionRule(bool visibleOnly)
{
    for (int row = 0; row < m_rowCount; ++row) {
        if (visibleOnly && m_table.isRowHidden(row))
            continue;
        if (!isChecked(row)) {
            setSelectAllCaption(false);
            return;
        }
    }
    setSelectAllCaption(true);
}

void UaNodePanel::setFilterIcon(bool filtered)
{
    const char *icon = filtered ? filteredIcon : filterIcon;
    m_filterButton.setIcon(QIcon(QLatin1String(icon)));
    m_filterButton.setProperty("iconPath", QLatin1String(icon));
}

void UaNodePanel::clearSearchQuietly()
{
    // An unblocked clear would run search, which unticks both filter boxes, including the one the
    // user has just ticked. The earlier blocking state is put back rather than assumed to be off.
    const bool blocked = m_searchField.blockSignals(true);
    m_searchField.clear();
    m_searchField.blockSignals(blocked);
}

void UaNodePanel::selectAllLns()
{
    const bool check = !m_allSelected;
    for (int row = 0; row < m_rowCount; ++row) {
        // Hidden rows keep their state, so the button acts on search or filter results alone. The
        // rows are not filtered again afterwards.
        if (!m_table.isRowHidden(row))
            setChecked(row, check);
    }
    setSelectAllCaption(check);
}

void UaNodePanel::search()
{
    // Unticking an active filter runs its handler, which shows all rows and restores the plain
    // icon. This must come before the loop below, or it would undo the hiding.
    m_checkedBox.setCheckState(Qt::Unchecked);
    m_uncheckedBox.setCheckState(Qt::Unchecked);
    const QString text = m_searchField.text().toUpper();
    for (int row = 0; row < m_rowCount; ++row) {
        bool match = false;
        // A row matches if one of its columns contains the text, ignoring case. Column 0 has no
        // text, yet an empty search matches it at once, so clearing the field shows every row.
        for (int column = 0; column < 3 && !match; ++column)
            match = m_model.index(row, column).data(Qt::DisplayRole).toString().toUpper().contains(text);
        m_table.setRowHidden(row, !match);
    }
    applyCaptionRule(true);
}

void UaNodePanel::filterChecked()
{
    filterRows(m_checkedBox, m_uncheckedBox, true);
}

void UaNodePanel::filterUnchecked()
{
    filterRows(m_uncheckedBox, m_checkedBox, false);
}

// While `box` is ticked only the rows whose check state is `checked` show and the other filter is
// cleared; once it is unticked every row shows again.
void UaNodePanel::filterRows(const QCheckBox &box, QCheckBox &other, bool checked)
{
    if (box.isChecked()) {
        clearSearchQuietly();
        // If the other filter was active, its handler runs within this call, shows all rows and
        // resets the icon. Hiding the rows and setting the icon therefore come after it.
        other.setCheckState(Qt::Unchecked);
        for (int row = 0; row < m_rowCount; ++row)
            m_table.setRowHidden(row, isChecked(row) != checked);
        setFilterIcon(true);
        // All rows now visible share the state `checked`, so the caption follows without a scan.
        setSelectAllCaption(checked);
    } else {
        for (int row = 0; row < m_rowCount; ++row)
            m_table.setRowHidden(row, false);
        setFilterIcon(false);
        applyCaptionRule(false);
    }
}

} // namespace uanodepanel
