/*
 * Lets the user tick which relay events raise alarms and which timer inputs raise popups, and
 * keeps that choice in a text file. The ticks on screen are a draft, while the code and popup sets
 * hold the stored choice that rows are marked from and compared with. Set writes the draft to the
 * file, makes it the stored choice and, when online, sends it to the relay. The lists and the
 * stored choice may be filled in either order, because new rows are marked from the sets and new
 * sets mark the existing rows again.
 */
#include "alarmdialog.h"

#include "base/dialogkeys.h"

#include "operationhost.h"

#include "paramdb/paramdatabase.h"
#include "base/appglobals.h"
#include "base/checkedsave.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QTextStream>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A bare name: it is joined to workDirectory() for disk access, while setAlarms() carries it
// without a path.
const QString AlarmsFile = QStringLiteral("alarms.txt");

void setChecked(QTreeWidgetItem *row, bool checked)
{
    row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace

AlarmDialog::AlarmDialog(QWidget *parent, OperationHost *host)
    : QDialog(parent)
    , mainWindow(host)
    , treeWidget_eventList(new QTreeWidget(this))
    , pushButton_Set(new QPushButton(tr("Set"), this))
    , treeWidget_timers(new QTreeWidget(this))
    , pushButton_Close(new QPushButton(tr("Close"), this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AlarmDialog"));
    resize(572, 527);
    setWindowTitle(tr("Set Alarms"));
    treeWidget_eventList->setObjectName(QStringLiteral("treeWidget_eventList"));
    treeWidget_eventList->setHeaderLabels({tr("Event Code"), tr("Block Description"), tr("Event Description")});
    treeWidget_eventList->setRootIsDecorated(false);
    treeWidget_timers->setObjectName(QStringLiteral("treeWidget_timers"));
    treeWidget_timers->setHeaderLabels({tr("Timer Popups")});
    treeWidget_timers->setRootIsDecorated(false);
    pushButton_Set->setObjectName(QStringLiteral("pushButton_Set"));
    pushButton_Close->setObjectName(QStringLiteral("pushButton_Close"));
    // The check boxes are the lists' content: a mid-grey frame and a filled box when checked stand
    // out on the light and the dark theme alike.
    const QString indicators = QStringLiteral(
        "QTreeView::indicator { width: 12px; height: 12px; border: 1px solid #9a9a9a; background: transparent; }"
        "QTreeView::indicator:checked { border: 1px solid #3daee9; background: #3daee9; }");
    treeWidget_eventList->setStyleSheet(indicators);
    treeWidget_timers->setStyleSheet(indicators);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addWidget(treeWidget_eventList);
    horizontalLayout->addWidget(pushButton_Set);
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addWidget(treeWidget_timers);
    verticalLayout->addWidget(pushButton_Close);
    // Connects the on_..._clicked slots by object name, so both buttons must already be named and
    // be children of the dialog.
    QMetaObject::connectSlotsByName(this);
    DialogKeys::guard(this);
}

AlarmDialog::~AlarmDialog() = default;

// Forgets the rows and the stored choice together, so neither is judged against the other's old
// data. The file on disk is not touched.
void AlarmDialog::clear()
{
    treeWidget_eventList->clear();
    treeWidget_timers->clear();
    alarmCodes.clear();
    alarmCodeSet.clear();
    timerInputKeys.clear();
    timerInputNames.clear();
    popupInputs.clear();
    popupInputSet.clear();
}

// Row i stands for keys[i] and names[i]. The row shows only the database's text for the input, so
// markPopups() and storeChoice() find the input by row number; sorting or removing rows alone
// would tick and save the wrong inputs.
void AlarmDialog::setTimerInputs(const QStringList &keys, const QStringList &names)
{
    treeWidget_timers->clear();
    timerInputKeys = keys;
    timerInputNames = names;
    ParamDatabase *db = mainWindow ? &mainWindow->paramDatabase() : nullptr;
    for (const QString &name : names) {
        auto *row = new QTreeWidgetItem(treeWidget_timers);
        // An unknown name finds handle 0, which has no text.
        const db_param_handle_t handle = db ? db->handleByName(name) : 0;
        row->setText(0, handle ? db->nameOf(handle) : QString());
        setChecked(row, popupInputSet.contains(name));
    }
}

void AlarmDialog::setSelectedPopups(const QStringList &lines)
{
    popupInputs.clear();
    // Takes the name after the last comma of a "key,name" line: "7,IN1" gives "IN1". Without a
    // comma lastIndexOf() returns -1, so mid(0) keeps the whole line.
    for (const QString &line : lines)
        popupInputs << line.mid(line.lastIndexOf(QLatin1Char(',')) + 1);
    popupInputSet = QSet<QString>(popupInputs.cbegin(), popupInputs.cend());
    markPopups();
}

void AlarmDialog::setSelectedAlarms(const QStringList &lines)
{
    // Codes are compared as text with the first column, so "0012" does not tick the row "12".
    alarmCodes = lines;
    alarmCodeSet = QSet<QString>(alarmCodes.cbegin(), alarmCodes.cend());
    markEvents();
}

// Adds rows below those already there; clear() is what empties the list. Only the part of a line
// before the first '|' is used, as the event code, and the description comes from the database.
void AlarmDialog::setEventList(const QStringList &lines)
{
    ParamDatabase *db = mainWindow ? &mainWindow->paramDatabase() : nullptr;
    for (const QString &line : lines) {
        const QString code = line.section(QLatin1Char('|'), 0, 0);
        // toUInt() gives 0 for text that is not a number, so such a line is looked up as event 0.
        const QString description = db ? db->eventDescription(quint16(code.toUInt())) : QString();
        // The first colon ends the block text and the last ": " starts the event text: "Prot:
        // Stage 1: Trip" gives "Prot" and "Trip", leaving out the middle. With no colon both
        // columns show the whole description.
        const int colon = description.indexOf(QLatin1Char(':'));
        const int lastColon = description.lastIndexOf(QLatin1String(": "));
        auto *row = new QTreeWidgetItem(treeWidget_eventList);
        row->setText(0, code);
        row->setText(1, colon >= 0 ? description.left(colon) : description);
        row->setText(2, lastColon >= 0 ? description.mid(lastColon + 2) : description);
        setChecked(row, alarmCodeSet.contains(code));
    }
    for (int c = 0; c < treeWidget_eventList->columnCount(); ++c)
        treeWidget_eventList->resizeColumnToContents(c);
}

void AlarmDialog::markEvents()
{
    for (int i = 0; i < treeWidget_eventList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = treeWidget_eventList->topLevelItem(i);
        setChecked(row, alarmCodeSet.contains(row->text(0)));
    }
}

void AlarmDialog::markPopups()
{
    // value(i) yields an empty string past the end of the names, where at(i) would assert.
    for (int i = 0; i < treeWidget_timers->topLevelItemCount(); ++i)
        setChecked(treeWidget_timers->topLevelItem(i), popupInputSet.contains(timerInputNames.value(i)));
}

void AlarmDialog::showEvent(QShowEvent *event)
{
    // Ticks changed but not stored before the dialog was hidden are dropped here, because the rows
    // are marked from the stored choice again.
    markEvents();
    markPopups();
    QDialog::showEvent(event);
}

void AlarmDialog::on_pushButton_Set_clicked()
{
    // The file is written first because it is what gets uploaded; a failed save stops here.
    // Offline, the choice is only saved, with no upload and no signal.
    if (!storeChoice() || !mainWindow)
        return;
    // The relay applies only a file it has received whole.
    if (mainWindow->isOnline() && mainWindow->uploadFile(QDir(workDirectory()).filePath(AlarmsFile)))
        emit setAlarms(AlarmsFile);
}

bool AlarmDialog::hasUnsavedPackageWork() const
{
    // Hidden, it shows alarms.txt again at its next showing: what it showed is gone.
    if (!isVisible())
        return false;
    // Compares each tick with the stored sets, so ticking a row and unticking it again does not
    // count as a change.
    for (int i = 0; i < treeWidget_eventList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = treeWidget_eventList->topLevelItem(i);
        if ((row->checkState(0) == Qt::Checked) != alarmCodeSet.contains(row->text(0)))
            return true;
    }
    for (int i = 0; i < treeWidget_timers->topLevelItemCount(); ++i) {
        if ((treeWidget_timers->topLevelItem(i)->checkState(0) == Qt::Checked)
            != popupInputSet.contains(timerInputNames.value(i)))
            return true;
    }
    return false;
}

QString AlarmDialog::packageEditorName() const
{
    return tr("Set Alarms window");
}

// Writes the ticked rows as the new choice and returns whether the file was saved. Event codes
// come first, one per line, then the "#Popups:" line, then one "key,name" line per ticked input.
// Ticking event 12 and input IN1 with key 7 gives "12", "#Popups:" and "7,IN1".
bool AlarmDialog::storeChoice()
{
    QStringList alarms;
    QStringList popups;
    QString content;
    for (int i = 0; i < treeWidget_eventList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = treeWidget_eventList->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked) {
            alarms << row->text(0);
            content += row->text(0) + QLatin1Char('\n');
        }
    }
    // The marker is written even when no popup is ticked, so it also ends a list of events alone.
    content += QLatin1String("#Popups:\n");
    for (int i = 0; i < treeWidget_timers->topLevelItemCount(); ++i) {
        if (treeWidget_timers->topLevelItem(i)->checkState(0) == Qt::Checked) {
            popups << timerInputNames.value(i);
            content += timerInputKeys.value(i) + QLatin1Char(',') + timerInputNames.value(i) + QLatin1Char('\n');
        }
    }

    // The stored choice follows the file: a failed write leaves both as they were.
    const QString path = QDir(workDirectory()).filePath(AlarmsFile);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a
    // half-written list never takes the place of the previous one.
    QSaveFile file(path);
    QString error;
    bool saved = false;
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        out << content;
        saved = CheckedSave::commit(file, out, &error);
    } else {
        error = file.errorString();
    }
    if (!saved) {
        if (mainWindow)
            mainWindow->showErrorMessage(
                tr("Could not save the alarm events to %1: %2").arg(QDir::toNativeSeparators(path), error),
                MessageKind::Critical);
        return false;
    }
    // From here the ticks and the sets agree, so hasUnsavedPackageWork() reports nothing pending.
    // This holds even if the upload that follows fails: the stored choice means what is on disk,
    // not what the relay has taken.
    alarmCodes = alarms;
    alarmCodeSet = QSet<QString>(alarmCodes.cbegin(), alarmCodes.cend());
    popupInputs = popups;
    popupInputSet = QSet<QString>(popupInputs.cbegin(), popupInputs.cend());
    if (mainWindow)
        mainWindow->setStatusText(tr("Alarm events saved."));
    return true;
}

void AlarmDialog::on_pushButton_Close_clicked()
{
    close();
}
