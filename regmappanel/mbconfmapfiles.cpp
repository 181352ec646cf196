// MbConfMapDialog: the default map, the configuration files, preview, export and log.
#include "mbconfmapdialog.h"

#include "checkedsave.h"
#include "cmdchangehr.h"
#include "cmddrop.h"
#include "cmdfill.h"
#include "confmaptableview.h"
#include "dbwrapper.h"
#include "defmaptableview.h"
#include "dragsqlmodel.h"
#include "dropsqlmodel.h"
#include "modelcells.h"
#include "wallclock.h"

#include <QBitArray>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTime>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace regmappanel {

// One checked line of a configuration file, "destination,firstSource,lastSource,length". For
// example, "8101,100,103,0" places the default rows from register 100 to register 103 at 8101 and
// up, with their default lengths.
struct MbConfMapDialog::ConfigLine
{
    int destination;
    // Both ends name default registers at which a row starts, and both are inclusive; a line for a
    // single row repeats the same number.
    int firstSource;
    int lastSource;
    // 0 keeps the default lengths. 1 or 2 is accepted only for a single row whose default length
    // is the other of the two.
    int length;
};

namespace {

// Highest register number accepted in the default map and as a target in the configurable map. It
// also sizes the bit array in parseDefMap, which needs one bit more because register 0 is allowed
// there.
const int kLastRegister = 65535;

QString tableName(int key)
{
    return DbWrapper::tableNames.value(key);
}

QString columnName(int key)
{
    return DbWrapper::columnNames.value(key);
}

// One line of a text file as the relay writes it: Latin-1, cut at the first NUL byte.
QString decodeLine(QByteArray raw)
{
    // The array is passed by value, so cutting it here leaves the caller's bytes alone.
    const int nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    // Handles both line ends: "8001,5,5,0\r\n" loses two characters. readConfigFile splits at '\n'
    // itself, so for a file with Windows line ends only the '\r' is left to remove here.
    while (raw.endsWith('\n') || raw.endsWith('\r'))
        raw.chop(1);
    return QString::fromLatin1(raw);
}

QList<QUrl> sideBar()
{
    return {QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)),
            QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))};
}

QString documentsFolder()
{
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    return folders.isEmpty() ? QString() : folders.first();
}

} // namespace

// Returns before the user has answered, so callers go straight on to their own return. The box
// deletes itself when closed, and nobody else keeps a pointer to it.
void MbConfMapDialog::showFileError(const QString &text)
{
    // Not modal in the sense of a nested event loop: the host may be in the middle of opening a
    // settings package when a file turns out to be malformed.
    auto *box = new QMessageBox(QMessageBox::Information, tr("Modbus Configurator"), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("fileErrorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Fills the configurable map from the default map's lowest to its highest register, then shows the
// result. It reads the default map table, so that table must be filled first, and it does not
// empty the configurable one: callers clear that before calling.
void MbConfMapDialog::copyDefaultLayout()
{
    const QString defMap = tableName(DbWrapper::DefMapTable);
    const int first = dbWrapper->findMin(defMap, 0);
    const int last = dbWrapper->findMax(defMap);
    if (first > 0 && last >= first)
        dbWrapper->copyDefaultRange(1, first, last);
    confMapModel->select();
    confMapView->resizeColumnsToContents();
    const int hrColumn = columnOf(confMapModel.data(), DbWrapper::HrColumn);
    // Doubling starts from the width just fitted to the contents, so it has to come after the
    // resize, which would otherwise undo it.
    confMapView->setColumnWidth(hrColumn, confMapView->columnWidth(hrColumn) * 2);
}

// Works in two passes: the file is first read into a list of rows and checked, then both tables
// are emptied and refilled from that list. With no file name, or a file that does not open, it
// returns silently and the present maps stay.
void MbConfMapDialog::parseDefMap()
{
    if (defMapFile.isEmpty())
        return;
    QFile file(defMapFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;

    struct DefRow
    {
        int hr;
        int length;
        QString access;
        QString parameter;
        QString info;
    };
    QList<DefRow> rows;
    QBitArray taken(kLastRegister + 1);
    // Registers of the last data point after its first: "HR" lines naming one of them describe that
    // point's further registers and are passed over. Any other line is a data point of its own, also
    // when the point before it has no lines for its further registers.
    int furtherFirst = 0;
    // An end below the start makes the range empty, so the first "HR" line is never taken for a
    // further register.
    int furtherLast = -1;
    int lineNumber = 0;
    const QRegularExpression tab(QStringLiteral("\t"));
    // The whole file is checked before anything is stored, so a bad line leaves the maps untouched.
    while (!file.atEnd()) {
        const QString line = decodeLine(file.readLine());
        // Counted before lines are skipped, so the number in a message is the line's position in
        // the file, headings and blank lines included.
        ++lineNumber;
        if (!line.startsWith(QLatin1String("HR")))
            continue;
        // Skipping empty parts makes a run of tabs count as one separator. The parts are then
        // register, parameter, access, length and info; anything after the fifth is ignored.
        const QStringList parts = line.trimmed().split(tab, Qt::SkipEmptyParts);
        bool registerOk = false;
        // remove() changes the string it is called on, hence the copy: parts.at(0) is still needed
        // unchanged for the messages below.
        const int hr = parts.isEmpty() ? 0 : QString(parts.at(0)).remove(QStringLiteral("HR")).toInt(&registerOk);
        // Tested before the field count and the length, so a line for a further register may be
        // shorter than a full row without the file being refused.
        if (registerOk && hr >= furtherFirst && hr <= furtherLast)
            continue;
        bool lengthOk = false;
        // With fewer than four parts lengthOk stays false, but the field count is tested first
        // below, so such a line is reported as short rather than as having a bad length.
        const int length = parts.size() < 4 ? 0 : parts.at(3).toInt(&lengthOk);
        // Each refusal names the line and what is wrong with it.
        if (!registerOk || hr < 0) {
            showFileError(tr("Line %1 of the default map: \"%2\" is not a holding register (HR and a number).")
                              .arg(lineNumber)
                              .arg(parts.value(0)));
            return;
        }
        if (parts.size() < 5) {
            showFileError(tr("Line %1 of the default map (%2) has %3 of the 5 fields a row needs: holding register, "
                             "parameter, access, length and info.")
                              .arg(lineNumber)
                              .arg(parts.at(0))
                              .arg(parts.size()));
            return;
        }
        // Must follow the field count test, because the message reads the fourth part.
        if (!lengthOk || length < 1) {
            showFileError(tr("Line %1 of the default map (%2): the length \"%3\" is not a number of registers (1 or more).")
                              .arg(lineNumber)
                              .arg(parts.at(0), parts.at(3)));
            return;
        }
        // The last register a row covers is its first plus its length less one: HR65534 with
        // length 2 ends at 65535 and fits, with length 3 it ends at 65536 and is refused. The test
        // comes before the loop below, which uses these numbers as bit positions.
        if (hr + length - 1 > kLastRegister) {
            showFileError(tr("Register %1 on line %2 of the default map lies above %3.")
                              .arg(hr + length - 1)
                              .arg(lineNumber)
                              .arg(kLastRegister));
            return;
        }
        // Each row takes at least one register: more rows than registers are no map, and every row
        // would cost a row of the table (a file of short lines made hundreds of thousands).
        if (rows.size() >= kLastRegister) {
            showFileError(
                tr("The default map has more than %1 rows, more than there are registers.").arg(kLastRegister));
            return;
        }
        // Each register belongs to one row: the configurable map finds its rows by register, and a
        // register named twice would multiply them (a file repeating one register made the preview
        // and the export hold the square of its rows).
        for (int r = hr; r < hr + length; ++r) {
            if (taken.testBit(r)) {
                showFileError(
                    tr("Register %1 on line %2 of the default map belongs to an earlier row.").arg(r).arg(lineNumber));
                return;
            }
            taken.setBit(r);
        }
        // The struct holds access before parameter while the file has them the other way round, so
        // parts 2 and 1 are swapped here on purpose.
        rows.append({hr, length, parts.at(2), parts.at(1), parts.at(4)});
        // After HR100 with length 4 the range is 101 to 103, so lines for HR101 to HR103 are
        // passed over and HR104 is a row of its own. After a row of length 1 the range is 101 to
        // 100, which is empty.
        furtherFirst = hr + 1;
        furtherLast = hr + length - 1;
    }
    file.close();

    // A new default map replaces the old one; commands on the old rows would no longer fit.
    undoStack->clear();
    // Both tables go together because the configurable map is built from rows of the default map.
    // A file without a single "HR" line also gets this far and leaves the default map empty.
    dbWrapper->clearTable(DbWrapper::DefMapTable);
    dbWrapper->clearTable(DbWrapper::ConfMapTable);
    for (const DefRow &row : qAsConst(rows))
        dbWrapper->insertDefault(row.hr, row.hr, row.length, row.access, row.parameter, row.info);
    defMapModel->select();
    defMapView->resizeColumnsToContents();
    // Comes last because it takes its rows from the default map table filled just above.
    copyDefaultLayout();
}

// Checks a configuration file against the default map without changing either map. Accepted lines
// are appended to both lists in step, the numbers to one and the text to the other. After a
// refusal the lists still hold the lines before the bad one, so they are of use only when the
// result is true. A false result with opened also false means that the file did not open, and no
// message was shown.
bool MbConfMapDialog::readConfigFile(const QString &path, QList<ConfigLine> &lines, QStringList &texts, bool &opened)
{
    QFile file(path);
    opened = file.open(QIODevice::ReadOnly);
    if (!opened)
        return false;
    const QList<QByteArray> rawLines = file.readAll().split('\n');
    file.close();

    const QString defMap = tableName(DbWrapper::DefMapTable);
    const QString fileName = QFileInfo(path).fileName();
    const QString hrKey = columnName(DbWrapper::HrColumn);
    const QString lengthKey = columnName(DbWrapper::LengthColumn);
    // Last register taken by the lines so far. Targets start at 1, so 0 lets the first line
    // through.
    int previousEnd = 0;
    for (int i = 0; i < rawLines.size(); ++i) {
        const int lineNumber = i + 1;
        const QString text = decodeLine(rawLines.at(i));
        if (text.trimmed().isEmpty())
            continue;
        // Shows the reason and returns false, so that a check can report and leave the method in
        // one statement. Blank lines were counted too, so the number matches the file.
        auto refuse = [&](const QString &reason) {
            showFileError(tr("%1 was not loaded: line %2 %3.").arg(fileName).arg(lineNumber).arg(reason));
            return false;
        };
        const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
        int values[4] = {0, 0, 0, 0};
        bool numbers = parts.size() == 4;
        // toInt writes its success into the loop's own condition, so the loop stops at the first
        // part that is not a number, and it does not run at all unless there are four parts.
        for (int k = 0; numbers && k < 4; ++k)
            values[k] = parts.at(k).trimmed().toInt(&numbers);
        if (!numbers)
            return refuse(tr("does not hold four numbers separated by commas"));
        const ConfigLine line{values[0], values[1], values[2], values[3]};
        if (line.destination < 1 || line.destination > kLastRegister)
            return refuse(tr("names register %1, outside 1 to %2").arg(line.destination).arg(kLastRegister));

        const QList<QSqlRecord> source
            = dbWrapper->getRecords(defMap, line.firstSource, line.lastSource, line.firstSource);
        // The fetched rows must begin and end exactly at the registers named; a number that falls
        // inside a longer row or in a gap is refused. The test for an empty list has to stand
        // before first() and last(), which may not be called on one.
        if (line.firstSource > line.lastSource || source.isEmpty()
            || source.first().value(hrKey).toInt() != line.firstSource
            || source.last().value(hrKey).toInt() != line.lastSource) {
            return refuse(tr("names default registers %1 to %2, which the default map does not hold")
                              .arg(line.firstSource)
                              .arg(line.lastSource));
        }
        int span = 0;
        // The rows are counted as lying one after the other at the destination, so gaps between
        // them in the default map do not matter. Rows of length 2, 1 and 4 placed at 8001 span 7
        // registers and end at 8007.
        if (line.length == 0) {
            for (const QSqlRecord &record : source)
                span += record.value(lengthKey).toInt();
        } else {
            const int defaultLength = source.first().value(lengthKey).toInt();
            // A length line toggles one row between 1 and 2 registers; nothing else loads back.
            if (line.firstSource != line.lastSource || (line.length != 1 && line.length != 2)
                || (defaultLength != 1 && defaultLength != 2) || defaultLength == line.length) {
                return refuse(tr("gives length %1, which the row at default register %2 cannot take")
                                  .arg(line.length)
                                  .arg(line.firstSource));
            }
            span = line.length;
        }
        const int end = line.destination + span - 1;
        if (end > kLastRegister)
            return refuse(tr("reaches register %1, above %2").arg(end).arg(kLastRegister));
        // Lines must come in rising order without overlap: after a line that ends at 8007 the next
        // may start at 8008 or higher. Gaps are allowed.
        if (line.destination <= previousEnd)
            return refuse(tr("starts at register %1, inside or before the line above it").arg(line.destination));
        previousEnd = end;
        lines.append(line);
        texts.append(text);
    }
    return true;
}

// Checks the whole file first and replaces the map only if nothing was refused, so a bad file
// leaves the current map and its undo steps as they were. An empty file either brings back the
// default layout or, with emptyMeansDefault false, changes nothing and still counts as success.
bool MbConfMapDialog::loadConfigFile(const QString &path, bool emptyMeansDefault)
{
    QList<ConfigLine> lines;
    QStringList texts;
    bool opened = false;
    if (!readConfigFile(path, lines, texts, opened))
        return false;
    if (lines.isEmpty() && !emptyMeansDefault)
        return true;

    statusLabel->clear();
    undoStack->clear();
    dbWrapper->clearTable(DbWrapper::ConfMapTable);
    // The model has to show the emptied table before lines are replayed, because
    // handleNewConfigLine looks up its rows through the model.
    if (confMapModel->submitAndFetch())
        confMapModel->select();
    if (lines.isEmpty()) {
        copyDefaultLayout();
        return true;
    }
    // The original text is replayed as undo commands, the same kind the dialog uses for editing,
    // so a loaded map can be undone step by step.
    for (const QString &text : qAsConst(texts)) {
        if (!handleNewConfigLine(text))
            break;
    }
    return true;
}

void MbConfMapDialog::parseConfMap()
{
    if (confMapFile.isEmpty())
        return;
    // A missing or empty package file leaves the default layout in place.
    loadConfigFile(confMapFile, false);
}

// Turns one line into undo commands: drop the default rows, move them to the destination if they
// landed elsewhere, then change the length if asked. The numbers are converted without a check, so
// the line must have passed readConfigFile. Only a wrong number of parts returns false and ends
// the replay.
bool MbConfMapDialog::handleNewConfigLine(QString line)
{
    const QStringList parts = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return false;
    const int destination = parts.at(0).trimmed().toInt();
    const int firstSource = parts.at(1).trimmed().toInt();
    const int lastSource = parts.at(2).trimmed().toInt();
    const int lengthFlag = parts.at(3).trimmed().toInt();

    auto *drop = new CmdDrop(dbWrapper, confMapModel, firstSource, lastSource);
    if (drop->isObsolete()) {
        // A command that was never pushed does not belong to the undo stack, so it is deleted
        // here. The line is then skipped, not treated as an error.
        delete drop;
        return true;
    }
    // Read before the push: the stack owns the command from then on and may delete it, for
    // instance when it is merged or obsolete.
    const int firstHr = drop->firstHr();
    const int lastHr = drop->lastHr();
    undoStack->push(drop);
    // push() runs the command at once, so the dropped rows can be found now. Both row numbers are
    // taken before the register is changed, since afterwards firstHr no longer leads to the first
    // row.
    const int firstRow = confMapModel->rowOfHr(firstHr);
    const int lastRow = confMapModel->rowOfHr(lastHr);
    if (firstHr != destination) {
        undoStack->push(new CmdChangeHr(confMapModel, firstRow, firstHr, destination));
        undoStack->push(new CmdFill(confMapModel, firstRow, lastRow, firstRow));
    }
    // Goes through the handler for a double click on the length cell, which toggles the length.
    // The flag's value is not passed on; it works because readConfigFile accepts a length only
    // when it differs from the default one.
    if (lengthFlag != 0)
        confMapDoubleClicked(confMapModel->index(firstRow, columnOf(confMapModel.data(), DbWrapper::LengthColumn)));
    return true;
}

// Writes the configurable map to a file and tells the result in the status label. saveError serves
// as the state throughout: it is cleared first, a failing step fills it, and callers use its text
// in their own messages.
bool MbConfMapDialog::saveTo(const QString &path)
{
    saveError.clear();
    QByteArray bytes;
    const int rows = dbWrapper->rowCount(DbWrapper::ConfMapTable);
    const bool defaultLayout = dbWrapper->isDefaultLayout();
    // An untouched default layout skips both branches and is written as an empty file. A default
    // layout reached through undoable steps is still written out line by line.
    if (rows == 0 && !defaultLayout) {
        // An empty file stands for the default layout, so an empty map has no file of its own.
        saveError = tr("The configurable map is empty; nothing was saved");
    } else if (!(undoStack->index() == 0 && defaultLayout)) {
        bool ok = false;
        const QList<QStringList> lines = dbWrapper->getConfigLines(&ok);
        if (!ok) {
            // Looked up only to give a more exact message; -1 means that no overlap was found and
            // the failure has another cause.
            const int overlap = dbWrapper->findOverlap();
            saveError = overlap != -1
                ? tr("HR%1 overlaps another row; nothing was saved").arg(overlap)
                : tr("The configurable map could not be turned into configuration lines; nothing was saved");
        } else {
            QStringList joined;
            for (const QStringList &line : lines)
                joined.append(line.join(QLatin1Char(',')));
            bytes = joined.join(QLatin1Char('\n')).toLatin1();
        }
    }
    QString cause;
    // The write is not attempted once an error is set, so a map that cannot be saved leaves the
    // existing file alone.
    if (saveError.isEmpty() && !CheckedSave::write(path, bytes, &cause))
        saveError = tr("Error creating/opening file to save: %1").arg(cause);
    if (!saveError.isEmpty()) {
        setStatusLabel(saveError);
        return false;
    }
    // The package's mbd.cfg holds this step now; a copy elsewhere does not make it so.
    if (QFileInfo(path) == QFileInfo(confMapFile))
        undoStack->setClean();
    setStatusLabel(tr("Saved at ") + WallClock::now().time().toString(QStringLiteral("hh:mm:ss")));
    return true;
}

bool MbConfMapDialog::saveClicked()
{
    return saveTo(confMapFile);
}

// Without a package file there is nothing to save into, so steps on the stack do not count as
// unsaved work.
bool MbConfMapDialog::hasUnsavedPackageWork() const
{
    return !confMapFile.isEmpty() && !undoStack->isClean();
}

QString MbConfMapDialog::packageEditorName() const
{
    return tr("Modbus Configurator");
}

// Saves into the package file and returns false only after the user has closed the warning, which
// names the cause left in saveError.
bool MbConfMapDialog::takeInPackageWork()
{
    if (saveClicked())
        return true;
    QMessageBox::warning(this, tr("Modbus configurator dialog"),
        tr("The configurable map was not saved into the settings file: %1.").arg(saveError));
    return false;
}

// Moves only the clean mark; it writes nothing.
void MbConfMapDialog::markPackageWorkSaved()
{
    undoStack->setClean();
}

void MbConfMapDialog::sendClicked()
{
    // The host sends whatever mbd.cfg holds; after a failed save that would be an older map.
    if (!saveClicked()) {
        auto *box = new QMessageBox(QMessageBox::Warning, tr("Send to relay"),
                                    tr("The configurable map was not sent to the relay: %1.").arg(saveError),
                                    QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("sendErrorBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    emit sendRequested();
}

void MbConfMapDialog::saveAsClicked()
{
    QFileDialog chooser;
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setNameFilter(tr("Modbus configuration file (*.cfg)"));
    // A name typed without an ending gets this one: "map" becomes "map.cfg".
    chooser.setDefaultSuffix(QStringLiteral("cfg"));
    chooser.setSidebarUrls(sideBar());
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString path = chooser.selectedFiles().first();
    if (!path.isEmpty())
        saveTo(path);
}

void MbConfMapDialog::openExistingFileClicked()
{
    QFileDialog chooser;
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilter(tr("Modbus configuration file (*.cfg)"));
    chooser.setSidebarUrls(sideBar());
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString path = chooser.selectedFiles().first();
    if (!path.isEmpty())
        openConfigFile(path);
}

// Opens the file once just to test it, because loadConfigFile fails without a message when a file
// cannot be opened. A malformed file is reported by readConfigFile instead.
bool MbConfMapDialog::openConfigFile(const QString &path)
{
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        setStatusLabel(tr("No file found or file cannot be opened"));
        return false;
    }
    probe.close();
    // An empty file stands for the default layout here as it does in the package.
    const bool loaded = loadConfigFile(path, true);
    // Another file's map is none the package holds, not even where no step was taken.
    if (loaded && QFileInfo(path) != QFileInfo(confMapFile))
        undoStack->resetClean();
    return loaded;
}

void MbConfMapDialog::loadOldConfClicked()
{
    QDialog confirm(this);
    confirm.setWindowTitle(tr("Modbus configurator dialog"));
    confirm.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(&confirm);
    layout->addWidget(new QLabel(tr("This should be used only when there is configuration made using the old "
                                    "dialog system.\nThe configuration made using the new dialog system will be "
                                    "discarded.\n(Normally used by first time user of the new dialog)")));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &confirm, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &confirm, &QDialog::reject);
    layout->addWidget(buttons);
    if (confirm.exec() == QDialog::Accepted)
        parseOldConfMap();
}

// Imports the older format, "register,length" on each line, and gives the rows new registers one
// block after another from 8001. The first pass checks and the second applies; both must advance
// nextHr by the same lengths, or the limit checked would not be the one reached. Lines "120,2" and
// "300,1" give 8001 to 8002 and 8003.
void MbConfMapDialog::parseOldConfMap()
{
    QFile file(oldConfMapFile);
    if (oldConfMapFile.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        setStatusLabel(tr("No file found or file cannot be opened"));
        return;
    }
    QStringList texts;
    const QString defMap = tableName(DbWrapper::DefMapTable);
    int nextHr = 8001;
    int lineNumber = 0;
    // Checked as a whole first: a bad line must not leave half an import behind.
    while (!file.atEnd()) {
        const QString text = decodeLine(file.readLine());
        ++lineNumber;
        if (text.trimmed().isEmpty())
            continue;
        auto refuse = [&](const QString &reason) {
            file.close();
            showFileError(tr("mb.cfg was not loaded: line %1 %2.").arg(lineNumber).arg(reason));
        };
        const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
        bool registerOk = false;
        bool lengthOk = false;
        // If there are not exactly two parts neither conversion runs and both flags stay false, so
        // the one test below covers malformed lines as well.
        const int source = parts.size() == 2 ? parts.at(0).trimmed().toInt(&registerOk) : 0;
        const int length = parts.size() == 2 ? parts.at(1).trimmed().toInt(&lengthOk) : 0;
        if (!registerOk || !lengthOk || source < 0 || length < 1)
            return refuse(tr("does not hold a register and a length separated by a comma"));
        if (nextHr + length - 1 > kLastRegister)
            return refuse(tr("reaches register %1, above %2").arg(nextHr + length - 1).arg(kLastRegister));
        const QList<QSqlRecord> row = dbWrapper->getRecords(defMap, source, source, source);
        const int defaultLength = row.isEmpty() ? 0 : row.first().value(columnName(DbWrapper::LengthColumn)).toInt();
        // A row longer than its block would run into the next one, so it is refused. A shorter row
        // is accepted and leaves a gap: default length 2 with a block of 4 fills 8001 and 8002,
        // and the next row starts at 8005. A register not in the default map counts as length 0
        // and passes.
        if (defaultLength > length) {
            return refuse(tr("gives register %1 %2 registers, but the default map gives it %3")
                              .arg(source)
                              .arg(length)
                              .arg(defaultLength));
        }
        nextHr += length;
        texts.append(text);
    }
    file.close();
    if (texts.isEmpty()) {
        setStatusLabel(tr("Nothing to load"));
        return;
    }

    dbWrapper->clearTable(DbWrapper::ConfMapTable);
    confMapModel->select();
    undoStack->clear();
    // Back to the start of the first pass, so that the rows are placed where they were checked.
    nextHr = 8001;
    for (const QString &text : qAsConst(texts)) {
        if (!handleOldConfigLine(text, nextHr))
            break;
    }
    // A handled line adds a length of at least 1, so an unchanged value means that none was
    // handled.
    if (nextHr == 8001) {
        setStatusLabel(tr("Nothing to load"));
        return;
    }
    sortClicked();
    // The import is written to the package file at once; if that fails, saveTo leaves the reason
    // in the status label.
    saveClicked();
}

// Places one default row at nextHr and moves nextHr past its block. An obsolete drop adds no row
// but still uses up its block, so the rows after it keep the registers the old file implies.
bool MbConfMapDialog::handleOldConfigLine(QString line, int &nextHr)
{
    const QStringList parts = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return false;
    const int source = parts.at(0).trimmed().toInt();
    const int length = parts.at(1).trimmed().toInt();
    auto *drop = new CmdDrop(dbWrapper, confMapModel, source, source);
    if (drop->isObsolete()) {
        delete drop;
    } else {
        const int firstHr = drop->firstHr();
        undoStack->push(drop);
        undoStack->push(new CmdChangeHr(confMapModel, confMapModel->rowOfHr(firstHr), firstHr, nextHr));
    }
    nextHr += length;
    return true;
}

// Runs the preview query for both the preview window and the text export. With a null parent the
// caller owns the model.
QSqlQueryModel *MbConfMapDialog::makePreviewModel(QObject *parent)
{
    auto *model = new QSqlQueryModel(parent);
    model->setQuery(dbWrapper->previewQuery());
    // The model fetches large results in batches and rowCount() counts only the rows fetched so
    // far, so without this loop an export of a large map would stop early.
    while (model->canFetchMore())
        model->fetchMore();
    // The titles go by column number and must follow the column order of previewQuery. They also
    // become the first line of the exported text.
    model->setHeaderData(0, Qt::Horizontal, QStringLiteral("HR"));
    model->setHeaderData(1, Qt::Horizontal, tr("Old HR"));
    model->setHeaderData(2, Qt::Horizontal, tr("Parameter"));
    model->setHeaderData(3, Qt::Horizontal, tr("Access"));
    model->setHeaderData(4, Qt::Horizontal, tr("Length"));
    model->setHeaderData(5, Qt::Horizontal, tr("Info"));
    return model;
}

QDialog *MbConfMapDialog::makePreviewDialog()
{
    auto *preview = new QDialog(this);
    preview->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    preview->setWindowTitle(tr("Preview configurable map"));
    preview->resize(1000, 500);

    // The model is a child of the dialog, so previewModel is valid only as long as the dialog
    // exists.
    previewModel = makePreviewModel(preview);

    auto *table = new QTableView(preview);
    table->setModel(previewModel);
    table->resizeColumnsToContents();
    table->setColumnWidth(5, 200);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setMinimumSectionSize(24);
    table->verticalHeader()->setMaximumSectionSize(24);
    table->verticalHeader()->setDefaultSectionSize(24);
    table->verticalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar::handle:vertical {min-height: 20px;}"));
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);

    auto *exportButton = new QPushButton(tr("Export to text"), preview);
    // The export queries the database again and does not read this table.
    connect(exportButton, &QPushButton::clicked, this, &MbConfMapDialog::exportClicked);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed));
    buttonRow->addWidget(exportButton);
    auto *layout = new QVBoxLayout(preview);
    layout->addWidget(table);
    layout->addLayout(buttonRow);
    return preview;
}

void MbConfMapDialog::previewClicked()
{
    QDialog *preview = makePreviewDialog();
    preview->exec();
    // The dialog is a child of this one, so without this each preview would stay in memory until
    // the configurator itself is destroyed.
    preview->deleteLater();
}

void MbConfMapDialog::exportClicked()
{
    if (exportPath.isEmpty())
        exportPath = documentsFolder();
    // The chosen path is kept as the next suggestion. Cancelling returns an empty string, so the
    // next export starts from the documents folder again.
    exportPath = QFileDialog::getSaveFileName(this, tr("Save configurable map"), exportPath, tr("Text files (*.txt)"));
    if (!exportPath.isEmpty())
        exportTo(exportPath);
}

// Writes the title line and then one line per row, with tabs between cells and "\r\n" between
// lines but none after the last.
bool MbConfMapDialog::exportTo(const QString &path)
{
    // The preview's rows without its window: sizing a table's columns to a whole map costs more than the export.
    std::unique_ptr<QSqlQueryModel> model(makePreviewModel(nullptr));
    QStringList lines;
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column)
        titles.append(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    lines.append(titles.join(QLatin1Char('\t')));
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data(Qt::DisplayRole).toString());
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return writeTextFile(path, lines.join(QStringLiteral("\r\n")));
}

void MbConfMapDialog::logButtonClicked()
{
    if (logPath.isEmpty())
        logPath = documentsFolder();
    logPath = QFileDialog::getSaveFileName(this, tr("Save log file"), logPath, tr("Text files (*.txt)"));
    if (!logPath.isEmpty())
        saveLogTo(logPath);
}

bool MbConfMapDialog::saveLogTo(const QString &path)
{
    QString text;
    // index() is the number of steps in effect, so undone steps are left out: after five steps and
    // two undos the log has three lines.
    for (int i = 0; i < undoStack->index(); ++i)
        text += undoStack->text(i) + QStringLiteral("\r\n");
    if (!limitLabel->text().isEmpty())
        text += limitLabel->text() + QStringLiteral("\r\n");
    return writeTextFile(path, text);
}

// Shared by the export and the log. The text is stored as Latin-1, so characters outside that set
// are not kept. Success is silent; a failure goes to the status label.
bool MbConfMapDialog::writeTextFile(const QString &path, const QString &text)
{
    QString error;
    if (CheckedSave::write(path, text.toLatin1(), &error))
        return true;
    setStatusLabel(tr("Could not save %1: %2").arg(QDir::toNativeSeparators(path), error));
    return false;
}

} // namespace regmappanel
