/*
 * Shows and edits a list of registers in a dialog, lays the rows out one after another from
 * FirstRegister, and reads and writes them as mb.cfg. registerLengths decides what is possible:
 * while it is empty the list can be looked at but not changed, saved or sent. It has to be set
 * before loadConfig for the entries to be checked, since setting it later does not go over rows
 * already there. A change to a source cell runs through regChanged, which sets the length, and
 * fixMapping, which renumbers the rows. m_updating keeps the code's own cell changes from being
 * taken for the user's, and m_packageRows holds the rows that count as saved.
 */
#include "modbusconfigurator.h"

#include "mapfiles.h"
#include "base/appglobals.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <utility>

namespace {

// The source register a cell held when it was last accepted, so that a refused entry goes back to it.
constexpr int AcceptedRole = Qt::UserRole + 1;
// mb.cfg is short: one short line per register at most.
constexpr qint64 DefaultMaxConfigBytes = 1024 * 1024;

// Without the editable flag the cell cannot be typed into: register and length follow from the
// source register and the row's place, and a typed value would break the layout.
QStandardItem *fixedCell(const QString &text)
{
    auto *cell = new QStandardItem(text);
    cell->setFlags(Qt::ItemIsEnabled);
    return cell;
}

} // namespace

ModbusConfigurator::ModbusConfigurator(QWidget *parent)
    : QDialog(parent)
    , m_maxFileBytes(DefaultMaxConfigBytes)
{
    // The view gets its selection model together with the model, so this has to come before the
    // connection to view.selectionModel() further down.
    view.setModel(&model);
    auto *layout = new QVBoxLayout;
    layout->addWidget(&view);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->hide();
    layout->addWidget(m_note);
    m_refusedNote = new QLabel(this);
    m_refusedNote->setWordWrap(true);
    m_refusedNote->hide();
    layout->addWidget(m_refusedNote);
    auto *buttons = new QHBoxLayout;
    m_addButton = new QPushButton(this);
    m_removeButton = new QPushButton(this);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    m_closeButton = new QPushButton(this);
    sendButton = new QPushButton(this);
    m_saveButton = new QPushButton(this);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(sendButton, &QPushButton::clicked, this, &ModbusConfigurator::uploadToRelay);
    connect(m_saveButton, &QPushButton::clicked, this, &ModbusConfigurator::saveConfig);
    buttons->addWidget(m_closeButton);
    buttons->addWidget(sendButton);
    buttons->addWidget(m_saveButton);
    layout->addLayout(buttons);
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    layout->addWidget(statusBar);
    setLayout(layout);

    addItemAction = new QAction(this);
    removeItemAction = new QAction(this);
    connect(addItemAction, &QAction::triggered, this, &ModbusConfigurator::addItem);
    connect(removeItemAction, &QAction::triggered, this, &ModbusConfigurator::removeItem);
    connect(m_addButton, &QPushButton::clicked, addItemAction, &QAction::trigger);
    connect(m_removeButton, &QPushButton::clicked, removeItemAction, &QAction::trigger);
    // The actions hold the enabled state and the buttons follow it, so other code switches the
    // action and the button and context menu agree.
    connect(addItemAction, &QAction::changed, this, [this] { m_addButton->setEnabled(addItemAction->isEnabled()); });
    connect(removeItemAction, &QAction::changed, this,
        [this] { m_removeButton->setEnabled(removeItemAction->isEnabled()); });
    removeItemAction->setEnabled(false);
    m_removeButton->setEnabled(false);
    connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this](const QItemSelection &selected, const QItemSelection &) { selectionChanged(selected); });
    // itemChanged is also emitted for changes made by the code itself, such as a corrected length.
    // regChanged tells them from the user's by m_updating and the column.
    connect(&model, &QStandardItemModel::itemChanged, this, &ModbusConfigurator::regChanged);
    // The context menu is built from the view's own actions, the two added here.
    view.setContextMenuPolicy(Qt::ActionsContextMenu);
    view.addAction(addItemAction);
    view.addAction(removeItemAction);
    view.setRootIsDecorated(false);
    view.setAlternatingRowColors(true);
    // Wide enough for the three titles and a five-digit register in each column.
    setMinimumSize(460, 420);

    // Offline, and no default map yet.
    sendButton->setEnabled(false);
    // The titles and texts need the widgets and actions made above. updateSaveState then finds no
    // register lengths and starts the window locked, with the note shown.
    retranslate();
    setTitles();
    updateSaveState();
}

// model is declared after view and is therefore destroyed first. Detaching it here keeps the view
// from holding on to a model that is already gone.
ModbusConfigurator::~ModbusConfigurator()
{
    // The view goes before the model it shows.
    view.setModel(nullptr);
}

// Replaces the earlier lengths and the list of refused rows. An entry with length 0, say register
// 12, is not taken over and is added to the note as "HR12 (length 0)".
void ModbusConfigurator::setRegisterLengths(const QMap<int, int> &lengths, const QStringList &refused)
{
    // A length below one register would let rows overlap or fall below the first register.
    registerLengths.clear();
    m_refused = refused;
    for (auto it = lengths.cbegin(); it != lengths.cend(); ++it) {
        // The longest length accepted is 65535 - 8001 + 1 = 57535 registers, an entry that fills
        // the list alone.
        if (it.value() >= 1 && it.value() <= LastRegister - FirstRegister + 1 && it.key() >= 0)
            registerLengths.insert(it.key(), it.value());
        else
            m_refused.append(tr("HR%1 (length %2)").arg(it.key()).arg(it.value()));
    }
    // The note's text contains the refused rows, so it is written anew here and not just on a
    // change of language.
    retranslate();
    updateSaveState();
}

// Leading zeros pass, so "08" gives 8; callers that store the text write the number back. "+8", "
// 8" and "" are refused with ok false and a result of 0, which is why ok has to be looked at.
int ModbusConfigurator::plainNumber(const QString &text, bool *ok)
{
    *ok = false;
    // Five digits give at most 99999, which fits an int, so toInt() below cannot overflow.
    if (text.isEmpty() || text.size() > 5)
        return 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    *ok = true;
    return text.toInt();
}

void ModbusConfigurator::loadConfig()
{
    // Clearing the model removes its columns and titles as well, so they are set again even when
    // no row follows.
    model.clear();
    setTitles();
    statusBar->clearMessage();
    QStringList lines;
    QString error;
    if (!MapFiles::readLines(workDirectory() + QLatin1String("/mb.cfg"), m_maxFileBytes, &lines, &error)) {
        // Without a readable file the list is empty, and that empty list becomes the saved state,
        // so the window does not claim unsaved work.
        markPackageWorkSaved();
        return;
    }
    const bool haveMap = !registerLengths.isEmpty();
    // Laid out here at once: the list is renumbered once, not after every line.
    qint64 next = FirstRegister;
    int left = 0;
    m_updating = true;
    for (const QString &line : qAsConst(lines)) {
        if (line.isEmpty())
            continue;
        // With a map of register 10 at length 2, the lines "10,1", "99,3" and "-" become 10 with
        // length 2 at 8001, "-" with length 1 at 8003 and "-" with length 1 at 8004. The map's
        // length wins over the file's, and an unknown register keeps its place as an unassigned
        // row.
        const QStringList fields = line.split(QLatin1Char(','));
        QString source = fields.first();
        int length = 1;
        if (source != QLatin1String("-")) {
            bool plain = false;
            const int reg = plainNumber(source, &plain);
            if (haveMap) {
                if (plain && registerLengths.contains(reg)) {
                    length = registerLengths.value(reg);
                    source = QString::number(reg);
                } else {
                    source = QStringLiteral("-");
                }
            } else {
                // Without a default map the entry stays as the file has it; a length that is not a
                // plain number of at least 1 counts as one register.
                bool lengthOk = false;
                // "7,3" gives 3 registers, while "7", "7,x" and "7,0" give 1. A length of at least
                // 1 keeps the next row from starting on the same register.
                const int read = fields.size() > 1 ? plainNumber(fields.at(1), &lengthOk) : 1;
                length = lengthOk && read >= 1 ? read : 1;
            }
        }
        // At next = 65535 an entry of 2 registers would end at 65536 and is left out, but next
        // stays, so a later entry of 1 register still fits.
        if (next > LastRegister || next + length - 1 > LastRegister) {
            ++left;
            continue;
        }
        appendRow(source, length);
        next += length;
    }
    m_updating = false;
    fixMapping();
    // The rows as read stand for the package's list, also where the map refused an entry of it.
    markPackageWorkSaved();
    // The message has no timeout and stays until another one replaces it or the next load clears
    // it.
    if (left > 0)
        statusBar->showMessage(
            tr("%n entries of mb.cfg would end past register %1 and were left out.", nullptr, left).arg(LastRegister));
}

// The saved state is taken after the model is emptied, so a cleared window has no unsaved work.
void ModbusConfigurator::clear()
{
    model.clear();
    registerLengths.clear();
    m_refused.clear();
    m_refusedNote->hide();
    updateSaveState();
    markPackageWorkSaved();
}

// The register column is left out because it follows from the order and the lengths; two lists
// with equal texts here have the same layout.
QStringList ModbusConfigurator::rowTexts() const
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QStandardItem *source = model.item(row, SourceColumn);
        const QStandardItem *length = model.item(row, LengthColumn);
        rows << (source ? source->text() : QString()) + QLatin1Char(',') + (length ? length->text() : QString());
    }
    return rows;
}

bool ModbusConfigurator::hasUnsavedPackageWork() const
{
    // Without the default map the list can be neither changed nor saved.
    return !registerLengths.isEmpty() && rowTexts() != m_packageRows;
}

QString ModbusConfigurator::packageEditorName() const
{
    return tr("Modbus configuration");
}

void ModbusConfigurator::markPackageWorkSaved()
{
    m_packageRows = rowTexts();
}

void ModbusConfigurator::setNetworkActionsEnabled(bool enabled)
{
    // The connection is one of two conditions for sending. It is kept so that updateSaveState can
    // combine it again when the map comes or goes.
    m_online = enabled;
    updateSaveState();
}

// A last row at 8003 with length 2 gives 8005. Only the last row is read, so the result is right
// as long as fixMapping has run after a change of length or a removal.
int ModbusConfigurator::nextFreeRegister() const
{
    const int rows = model.rowCount();
    if (rows == 0)
        return FirstRegister;
    return cellNumber(rows - 1, HrColumn) + cellNumber(rows - 1, LengthColumn);
}

void ModbusConfigurator::addItem()
{
    const int next = nextFreeRegister();
    if (next > LastRegister) {
        warn(tr("The list ends at register %1: there is no register left for another row.").arg(next - 1));
        return;
    }
    // A new row is unassigned and takes one register, which fits even at LastRegister itself. It
    // goes to the end, so no other row has to be renumbered.
    appendRow(QStringLiteral("-"), 1);
}

void ModbusConfigurator::removeItem()
{
    const QModelIndex current = view.currentIndex();
    if (!current.isValid())
        return;
    // The rows below move up by the length of the removed one, so their register numbers are stale
    // until fixMapping has run.
    model.removeRow(current.row());
    fixMapping();
}

void ModbusConfigurator::selectionChanged(const QItemSelection &selected)
{
    removeItemAction->setEnabled(!selected.isEmpty());
}

// Settles a source cell the user has edited: "-" unassigns the row, a register of the map sets its
// length, and other text turns into "-". A register whose length would push the list past
// LastRegister is undone with a message.
void ModbusConfigurator::regChanged(QStandardItem *item)
{
    if (m_updating || !item || item->column() != SourceColumn)
        return;
    const int row = item->row();
    const QString text = item->text();
    QStandardItem *lengthCell = model.item(row, LengthColumn);
    if (!lengthCell)
        return;
    // The cells written below emit itemChanged again; without the flag each of those writes would
    // come back into this method.
    m_updating = true;
    if (text == QLatin1String("-")) {
        // The row keeps its length, so that no register below it moves.
        item->setData(text, AcceptedRole);
        m_updating = false;
        return;
    }
    bool plain = false;
    const int reg = plainNumber(text, &plain);
    // Unlike a typed "-", an entry the map does not know also sets the length to 1. A row of 4
    // registers then shrinks by 3, and fixMapping moves the rows below it up.
    if (!plain || !registerLengths.contains(reg)) {
        item->setText(QStringLiteral("-"));
        item->setData(QStringLiteral("-"), AcceptedRole);
        lengthCell->setText(QStringLiteral("1"));
    } else {
        const int length = registerLengths.value(reg);
        // The length cell still holds the old value, so it is taken out of the total and the new
        // one put in. Two rows of length 1 end at 8002 and the next free register is 8003; giving
        // one of them length 2 makes 8003 - 1 + 2 - 1 = 8003 the new end.
        const qint64 end = qint64(nextFreeRegister()) - cellNumber(row, LengthColumn) + length - 1;
        if (end > LastRegister) {
            // The length cell has not been touched yet, so putting the last accepted text back
            // restores the whole row, and no renumbering is needed.
            const QString previous = item->data(AcceptedRole).toString();
            item->setText(previous.isEmpty() ? QStringLiteral("-") : previous);
            // Reset before the message, because the message box runs its own event loop and a
            // change arriving meanwhile would be ignored.
            m_updating = false;
            warn(tr("Register %1 takes %2 registers: the list would end at register %3, past %4.")
                     .arg(reg)
                     .arg(length)
                     .arg(end)
                     .arg(LastRegister));
            return;
        }
        // Written as the number it is ("08" becomes "8"), the form the relay reads.
        item->setText(QString::number(reg));
        item->setData(item->text(), AcceptedRole);
        lengthCell->setText(QString::number(length));
    }
    m_updating = false;
    fixMapping();
}

// Lengths of 2, 1 and 4 give the registers 8001, 8003 and 8004. It relies on lengths of at least
// 1: a missing or unreadable length counts as 0 and would put the next row on the same register.
void ModbusConfigurator::fixMapping()
{
    // The former value is put back at the end instead of false, since loadConfig and regChanged
    // use the same flag around their own changes.
    const bool updating = std::exchange(m_updating, true);
    qint64 next = FirstRegister;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStandardItem *hr = model.item(row, HrColumn);
        // A number that is already right is not written again, which spares the view a change
        // signal for it.
        if (hr && cellNumber(row, HrColumn) != next)
            hr->setText(QString::number(next));
        next += cellNumber(row, LengthColumn);
    }
    m_updating = updating;
}

// Checks the rows from top to bottom and writes the file only when the whole list has passed, so a
// refused list leaves mb.cfg as it was.
bool ModbusConfigurator::saveConfig()
{
    if (registerLengths.isEmpty()) {
        warn(tr("There is no default Modbus map: the list cannot be checked and is not saved."));
        return false;
    }
    QStringList lines;
    int firstGap = -1;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QStandardItem *source = model.item(row, SourceColumn);
        const QStandardItem *length = model.item(row, LengthColumn);
        const QString text = source ? source->text() : QStringLiteral("-");
        if (text == QLatin1String("-")) {
            // Unassigned rows are skipped, and the first is remembered. At the end of the list
            // they do no harm: 10, 11, "-" is written as two lines. In 10, "-", 11 the file would
            // put 11 one row too early, so that list is refused.
            if (firstGap < 0)
                firstGap = row;
            continue;
        }
        // The relay lays the file's lines out from 8001 on: a left-out row above would move this one.
        if (firstGap >= 0) {
            warn(tr("Row %1 (HR %2) has no source register, but row %3 below it has one. The relay places the "
                    "lines of mb.cfg one after another from register %4 on, so the rows below would land on "
                    "other registers. Assign row %1 or remove it before saving.")
                     .arg(firstGap + 1)
                     .arg(cellNumber(firstGap, HrColumn))
                     .arg(row + 1)
                     .arg(FirstRegister));
            statusBar->showMessage(tr("Modbus configuration not saved."), 3000);
            return false;
        }
        // Every row that is written is checked once more against the map: a plain register number the
        // map holds, with the map's length of at least one register, so that no two rows overlap and
        // none falls below the first register.
        bool plain = false;
        const int reg = plainNumber(text, &plain);
        bool lengthOk = false;
        const int rowLength = length ? plainNumber(length->text(), &lengthOk) : 0;
        // Rows loaded before the present lengths were set can hold a register or length that no
        // longer agrees with the map, and this check catches them.
        if (!plain || !registerLengths.contains(reg) || !lengthOk || rowLength < 1
            || rowLength != registerLengths.value(reg)) {
            // Both texts go in through a single arg() call, so a "%4" inside the row's own text is
            // not taken for a placeholder.
            warn(tr("Row %1 (HR %2): \"%3\" with length \"%4\" is not a register of the default Modbus map with a "
                    "length of at least 1. Correct or remove the row before saving.")
                     .arg(row + 1)
                     .arg(cellNumber(row, HrColumn))
                     .arg(text, length ? length->text() : QString()));
            statusBar->showMessage(tr("Modbus configuration not saved."), 3000);
            return false;
        }
        lines << QStringLiteral("%1,%2").arg(reg).arg(rowLength);
    }
    const QString path = workDirectory() + QLatin1String("/mb.cfg");
    QString error;
    if (!MapFiles::writeLines(path, lines, &error)) {
        warn(tr("Could not save %1: %2").arg(QDir::toNativeSeparators(path), error));
        statusBar->showMessage(tr("Modbus configuration not saved."), 3000);
        return false;
    }
    // Reached only after the file is written; a failed write leaves the old saved state, and the
    // list still counts as unsaved.
    markPackageWorkSaved();
    statusBar->showMessage(tr("Modbus configuration saved."), 3000);
    return true;
}

// Saves first and then passes on the path of the file just written; the sending itself is left to
// whoever is connected to the signal.
void ModbusConfigurator::uploadToRelay()
{
    // Nothing goes to the relay that is not the list as shown.
    if (!saveConfig()) {
        // Replaces the message saveConfig left in the status bar and has no timeout, so it stays
        // to be read.
        statusBar->showMessage(tr("Nothing was sent: the Modbus configuration could not be saved."));
        return;
    }
    emit uploadModbusConfig(workDirectory() + QLatin1String("/mb.cfg"));
}

void ModbusConfigurator::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // After clear() the model has no columns, and a change of language must not bring the
        // titles back.
        if (model.columnCount() > 0)
            setTitles();
    }
    QDialog::changeEvent(event);
}

void ModbusConfigurator::setTitles()
{
    // Three columns in the order of the Column enum, which the rest of the class uses to find its
    // cells.
    model.setColumnCount(3);
    model.setHorizontalHeaderLabels({tr("HR"), tr("Source register"), tr("Length")});
}

void ModbusConfigurator::appendRow(const QString &source, int length)
{
    const bool updating = std::exchange(m_updating, true);
    auto *sourceCell = new QStandardItem(source);
    // The first text counts as accepted, so that a refused first edit has something to go back to.
    sourceCell->setData(source, AcceptedRole);
    // The register is worked out before the row is added, from what is the last row until then.
    // The caller has made sure that the new row ends by LastRegister.
    model.appendRow({fixedCell(QString::number(nextFreeRegister())), sourceCell, fixedCell(QString::number(length))});
    m_updating = updating;
}

// Has to run after each change to registerLengths or m_online, as the buttons, the edit triggers
// and the note do not follow them by themselves.
void ModbusConfigurator::updateSaveState()
{
    // Without a default map nothing can be checked: an empty or unchecked mb.cfg must not replace the
    // user's list.
    const bool haveMap = !registerLengths.isEmpty();
    m_saveButton->setEnabled(haveMap);
    sendButton->setEnabled(haveMap && m_online);
    addItemAction->setEnabled(haveMap);
    view.setEditTriggers(haveMap ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 : QAbstractItemView::NoEditTriggers);
    m_note->setVisible(!haveMap);
}

void ModbusConfigurator::warn(const QString &text)
{
    QMessageBox::warning(this, tr("Modbus configuration"), text, QMessageBox::Ok);
}

void ModbusConfigurator::retranslate()
{
    m_closeButton->setText(tr("Close"));
    sendButton->setText(tr("Send to relay"));
    m_saveButton->setText(tr("Save config"));
    addItemAction->setText(tr("Add"));
    removeItemAction->setText(tr("Remove"));
    m_note->setText(tr("There is no default Modbus map: the list is shown as mb.cfg holds it and cannot be "
                       "changed, saved or sent."));
    m_addButton->setText(tr("Add"));
    m_removeButton->setText(tr("Remove"));
    setWindowTitle(tr("Modbus configuration"));
    m_refusedNote->setText(tr("These rows of the default map have no length of at least one register and cannot be "
                              "chosen: %1")
                               .arg(m_refused.join(QStringLiteral(", "))));
    // The note takes up room only while there are refused rows to name.
    m_refusedNote->setVisible(!m_refused.isEmpty());
}

// A missing cell or text that is not a number gives 0, so the sums built on it go on without a
// check of their own.
int ModbusConfigurator::cellNumber(int row, int column) const
{
    const QStandardItem *cell = model.item(row, column);
    return cell ? cell->text().toInt() : 0;
}
