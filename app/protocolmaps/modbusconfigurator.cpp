#include "modbusconfigurator.h"

#include "mapfiles.h"
#include "shell/base/appglobals.h"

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
    view.setModel(&model);
    auto *layout = new QVBoxLayout;
    layout->addWidget(&view);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->hide();
    layout->addWidget(m_note);
    auto *buttons = new QHBoxLayout;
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
    removeItemAction->setEnabled(false);
    connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this](const QItemSelection &selected, const QItemSelection &) { selectionChanged(selected); });
    connect(&model, &QStandardItemModel::itemChanged, this, &ModbusConfigurator::regChanged);
    view.setContextMenuPolicy(Qt::ActionsContextMenu);
    view.addAction(addItemAction);
    view.addAction(removeItemAction);
    view.setRootIsDecorated(false);

    // Offline, and no default map yet.
    sendButton->setEnabled(false);
    retranslate();
    setTitles();
    updateSaveState();
}

ModbusConfigurator::~ModbusConfigurator()
{
    // The view goes before the model it shows.
    view.setModel(nullptr);
}

void ModbusConfigurator::setRegisterLengths(const QMap<int, int> &lengths)
{
    registerLengths = lengths;
    updateSaveState();
}

void ModbusConfigurator::loadConfig()
{
    model.clear();
    setTitles();
    statusBar->clearMessage();
    QStringList lines;
    QString error;
    if (!MapFiles::readLines(workDirectory() + QLatin1String("/mb.cfg"), m_maxFileBytes, &lines, &error))
        return;
    const bool haveMap = !registerLengths.isEmpty();
    // Laid out here at once: the list is renumbered once, not after every line.
    qint64 next = FirstRegister;
    int left = 0;
    m_updating = true;
    for (const QString &line : qAsConst(lines)) {
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        QString source = fields.first();
        int length = 1;
        if (source != QLatin1String("-")) {
            const int reg = source.toInt();
            if (haveMap) {
                if (registerLengths.contains(reg))
                    length = registerLengths.value(reg);
                else
                    source = QStringLiteral("-");
            } else {
                // Without a default map the entry stays as the file has it.
                length = qMax(1, fields.size() > 1 ? fields.at(1).toInt() : 1);
            }
        }
        if (next > LastRegister || next + length - 1 > LastRegister) {
            ++left;
            continue;
        }
        appendRow(source, length);
        next += length;
    }
    m_updating = false;
    fixMapping();
    if (left > 0)
        statusBar->showMessage(
            tr("%n entries of mb.cfg would end past register %1 and were left out.", nullptr, left).arg(LastRegister));
}

void ModbusConfigurator::clear()
{
    model.clear();
    registerLengths.clear();
    updateSaveState();
}

void ModbusConfigurator::setNetworkActionsEnabled(bool enabled)
{
    m_online = enabled;
    updateSaveState();
}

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
    appendRow(QStringLiteral("-"), 1);
}

void ModbusConfigurator::removeItem()
{
    const QModelIndex current = view.currentIndex();
    if (!current.isValid())
        return;
    model.removeRow(current.row());
    fixMapping();
}

void ModbusConfigurator::selectionChanged(const QItemSelection &selected)
{
    removeItemAction->setEnabled(!selected.isEmpty());
}

void ModbusConfigurator::regChanged(QStandardItem *item)
{
    if (m_updating || !item || item->column() != SourceColumn)
        return;
    const int row = item->row();
    const QString text = item->text();
    QStandardItem *lengthCell = model.item(row, LengthColumn);
    if (!lengthCell)
        return;
    m_updating = true;
    if (text == QLatin1String("-")) {
        // The row keeps its length, so that no register below it moves.
        item->setData(text, AcceptedRole);
        m_updating = false;
        return;
    }
    const int reg = text.toInt();
    if (!registerLengths.contains(reg)) {
        item->setText(QStringLiteral("-"));
        item->setData(QStringLiteral("-"), AcceptedRole);
        lengthCell->setText(QStringLiteral("1"));
    } else {
        const int length = registerLengths.value(reg);
        const qint64 end = qint64(nextFreeRegister()) - cellNumber(row, LengthColumn) + length - 1;
        if (end > LastRegister) {
            const QString previous = item->data(AcceptedRole).toString();
            item->setText(previous.isEmpty() ? QStringLiteral("-") : previous);
            m_updating = false;
            warn(tr("Register %1 takes %2 registers: the list would end at register %3, past %4.")
                     .arg(reg)
                     .arg(length)
                     .arg(end)
                     .arg(LastRegister));
            return;
        }
        item->setData(text, AcceptedRole);
        lengthCell->setText(QString::number(length));
    }
    m_updating = false;
    fixMapping();
}

void ModbusConfigurator::fixMapping()
{
    const bool updating = std::exchange(m_updating, true);
    qint64 next = FirstRegister;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStandardItem *hr = model.item(row, HrColumn);
        if (hr && cellNumber(row, HrColumn) != next)
            hr->setText(QString::number(next));
        next += cellNumber(row, LengthColumn);
    }
    m_updating = updating;
}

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
        lines << QStringLiteral("%1,%2").arg(text, length ? length->text() : QString());
    }
    const QString path = workDirectory() + QLatin1String("/mb.cfg");
    QString error;
    if (!MapFiles::writeLines(path, lines, &error)) {
        warn(tr("Could not save %1: %2").arg(QDir::toNativeSeparators(path), error));
        statusBar->showMessage(tr("Modbus configuration not saved."), 3000);
        return false;
    }
    statusBar->showMessage(tr("Modbus configuration saved."), 3000);
    return true;
}

void ModbusConfigurator::uploadToRelay()
{
    // Nothing goes to the relay that is not the list as shown.
    if (!saveConfig()) {
        statusBar->showMessage(tr("Nothing was sent: the Modbus configuration could not be saved."));
        return;
    }
    emit uploadModbusConfig(workDirectory() + QLatin1String("/mb.cfg"));
}

void ModbusConfigurator::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        if (model.columnCount() > 0)
            setTitles();
    }
    QDialog::changeEvent(event);
}

void ModbusConfigurator::setTitles()
{
    model.setColumnCount(3);
    model.setHorizontalHeaderLabels({tr("HR"), tr("Source register"), tr("Length")});
}

void ModbusConfigurator::appendRow(const QString &source, int length)
{
    const bool updating = std::exchange(m_updating, true);
    auto *sourceCell = new QStandardItem(source);
    sourceCell->setData(source, AcceptedRole);
    model.appendRow({fixedCell(QString::number(nextFreeRegister())), sourceCell, fixedCell(QString::number(length))});
    m_updating = updating;
}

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
}

int ModbusConfigurator::cellNumber(int row, int column) const
{
    const QStandardItem *cell = model.item(row, column);
    return cell ? cell->text().toInt() : 0;
}
