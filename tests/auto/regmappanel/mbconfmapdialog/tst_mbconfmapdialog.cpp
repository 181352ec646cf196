/*
 * Drives the register-map dialog as a user would and judges it by the SQL tables, the undo stack,
 * the labels and the exact bytes of the files it writes. Each test gets a new temporary folder and
 * dialog from init; load then copies fixtures there, sets the default map and finally the folder,
 * whose mbd.cfg is read if present. Questions that block are answered by a timer started
 * beforehand, while error boxes stay open and are found by object name. The row helpers read the
 * dialog's tables over Qt's default connection, so they need a living dialog.
 */
#include "testpaths.h"
#include "fulldisk.h"
#include "mbconfmapdialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>

#include <memory>

using regmappanel::MbConfMapDialog;
using Rows = QList<QList<int>>; // (hr, data, length) in register order

namespace {

const QString fixtures = kxTestData("/regmap/");
// hr equals data in each row because nothing has been moved. Registers 5 to 9 and 13 to 19 are
// free, and the last row ends at 22, so appended rows start at 23.
const Rows defaultLayout = {{1, 1, 1}, {2, 2, 2}, {4, 4, 1}, {10, 10, 2}, {12, 12, 1}, {20, 20, 1}, {21, 21, 2}};

Rows confRows()
{
    Rows rows;
    QSqlQuery query(QStringLiteral("SELECT hr, data, length FROM ConfigurableMap ORDER BY hr"));
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()});
    return rows;
}

Rows defaultRows()
{
    Rows rows;
    QSqlQuery query(QStringLiteral("SELECT hr, data, length FROM DefaultMap ORDER BY hr"));
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()});
    return rows;
}

// Gives -1 when the query fails, so a lost table is not mistaken for an empty one. The name is
// pasted into the statement and has to be a plain table name.
int count(const QString &table)
{
    QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return query.next() ? query.value(0).toInt() : -1;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, which is a valid
    // result of saving.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The file is closed when the helper returns, so the dialog can read the bytes straight away.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Answers the next modal message box with the given button and keeps its text.
void answerNextBox(QMessageBox::StandardButton answer, QString *text)
{
    // The timer deletes itself once it has answered or given up.
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    // The lambda holds copies of its captures, which it cannot change; the shared pointer lets the
    // count last from one timeout to the next.
    auto attempts = std::make_shared<int>(0);
    // Must be started before the action that opens the box: the box blocks its caller, and the
    // timeout is delivered by the box's own event loop. The text pointer has to stay valid until
    // the timer has stopped.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, text, attempts]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box) {
            *text = box->text();
            // Clicking closes the box, so its text is taken first.
            box->button(answer)->click();
        }
        // 200 attempts at 10 ms give up after about 2 seconds, so an unused timer does not go on
        // to answer a later box.
        if (box || ++*attempts >= 200) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace

class tst_MbConfMapDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadsPackage();
    void blockRoundTrip();
    void defaultLayoutSavesEmpty();
    void emptiedMapIsNotSaved();
    void defaultMapPoints_data();
    void defaultMapPoints();
    void malformedDefaultMap_data();
    void malformedDefaultMap();
    void malformedConfigFile_data();
    void malformedConfigFile();
    void importOlderList_data();
    void importOlderList();
    void malformedOlderListChangesNothing();
    void failedSaveStopsSend();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void dropAppendsBehindLastRow();
    void editOntoOccupiedRegister_data();
    void editOntoOccupiedRegister();
    void editLeftWithoutChange_data();
    void editLeftWithoutChange();
    void deleteSelection();
    void limits();
    void storeErrorLocksForGood();
    void logAndExport();

private:
    void load(const QString &defMap = QStringLiteral("modbusmap.txt"), const QString &confMap = QString());
    QAbstractItemModel *confModel() const { return confView()->model(); }
    QTableView *confView() const { return dialog->findChild<QTableView *>(QStringLiteral("ConfigurableMap")); }
    QUndoStack *stack() const { return dialog->findChild<QUndoStack *>(); }
    QString label(const char *name) const { return dialog->findChild<QLabel *>(QLatin1String(name))->text(); }
    // Returns an empty string while no file error box exists, which lets a test check for the
    // absence of an error.
    QString fileError() const
    {
        auto *box = dialog->findChild<QMessageBox *>(QStringLiteral("fileErrorBox"));
        return box ? box->text() : QString();
    }
    // Looks a column up by its visible title, so the tests do not depend on column numbers; hidden
    // columns are passed over. Gives -1 if no title matches.
    int column(const QString &title) const
    {
        for (int c = 0; c < confModel()->columnCount(); ++c) {
            if (!confView()->isColumnHidden(c) && confModel()->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        }
        return -1;
    }
    // Row numbers change whenever rows move or vanish, so look the row up again after each change.
    int rowOfHr(int hr) const
    {
        for (int r = 0; r < confModel()->rowCount(); ++r) {
            if (confModel()->index(r, column("HR")).data().toInt() == hr)
                return r;
        }
        return -1;
    }
    void editHr(int oldHr, int newHr);

    // Declared before the dialog and therefore destroyed after it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MbConfMapDialog> dialog;
};

void tst_MbConfMapDialog::init()
{
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    dialog.reset(new MbConfMapDialog);
    dialog->show();
}

void tst_MbConfMapDialog::cleanup()
{
    // The dialog goes first, while the folder it works in still exists.
    dialog.reset();
    dir.reset();
}

// The default map has to be set before the folder, because the lines of mbd.cfg refer to its
// registers. QFile::copy does not overwrite, so a file the test has already put there under the
// same name stays.
void tst_MbConfMapDialog::load(const QString &defMap, const QString &confMap)
{
    QFile::copy(fixtures + defMap, dir->filePath(QStringLiteral("modbusmap.txt")));
    if (!confMap.isEmpty())
        QFile::copy(fixtures + confMap, dir->filePath(QStringLiteral("mbd.cfg")));
    dialog->clear();
    dialog->setDefMapFile(dir->filePath(QStringLiteral("modbusmap.txt")));
    dialog->setConfMapDirectory(dir->path());
}

// Goes through the real editor: a double click opens the spin box and Return commits it. If the
// new register is occupied the dialog asks, so answerNextBox must have been called before.
void tst_MbConfMapDialog::editHr(int oldHr, int newHr)
{
    const QModelIndex index = confModel()->index(rowOfHr(oldHr), column("HR"));
    dialog->confMapDoubleClicked(index);
    auto *spinBox = confView()->findChild<QSpinBox *>();
    QVERIFY(spinBox);
    spinBox->setValue(newHr);
    // Becomes null once the spin box is deleted, which is the sign that the commit is over.
    QPointer<QSpinBox> editor(spinBox);
    QTest::keyClick(spinBox, Qt::Key_Return);
    // The delegate commits through a queued call and then closes the editor.
    QTRY_VERIFY(editor.isNull());
}

void tst_MbConfMapDialog::loadsPackage()
{
    load(QStringLiteral("modbusmap.txt"), QStringLiteral("mbd.cfg"));
    QCOMPARE(count("DefaultMap"), 7);
    QCOMPARE(confRows(), Rows({{100, 1, 1}, {101, 2, 2}, {103, 4, 1}, {200, 12, 2}}));
    QCOMPARE(confModel()->rowCount(), 4);
    // Rows from a file are replayed as undoable steps, unlike the default layout, which leaves the
    // stack empty.
    QVERIFY(stack()->count() > 0);
    QVERIFY(dialog->saveClicked());
    // Lines are parted by a single newline and the last one has none.
    QCOMPARE(readAll(dir->filePath("mbd.cfg")), QByteArray("100,1,4,0\n200,12,12,2"));
    QVERIFY(label("statusLabel").startsWith(QStringLiteral("Saved at ")));

    // Undoing every replayed step leaves the configurable map empty.
    while (stack()->canUndo())
        stack()->undo();
    QCOMPARE(confRows(), Rows());
}

void tst_MbConfMapDialog::blockRoundTrip()
{
    writeFile(dir->filePath("block.cfg"), "100,1,4,0");
    load();
    QVERIFY(dialog->openConfigFile(dir->filePath("block.cfg")));
    const Rows expected = {{100, 1, 1}, {101, 2, 2}, {103, 4, 1}};
    QCOMPARE(confRows(), expected);
    QVERIFY(dialog->saveClicked());
    // The block came from block.cfg, but saving goes to mbd.cfg in the folder set by load, and the
    // three rows fold back into one line.
    QCOMPARE(readAll(dir->filePath("mbd.cfg")), QByteArray("100,1,4,0"));

    // The new dialog is built before reset deletes the old one, so both exist for a moment. The
    // map is set up again afterwards, and the rows can then have come from nowhere but the saved
    // file.
    dialog.reset(new MbConfMapDialog);
    dialog->clear();
    dialog->setDefMapFile(dir->filePath(QStringLiteral("modbusmap.txt")));
    dialog->setConfMapDirectory(dir->path());
    QCOMPARE(confRows(), expected);
}

void tst_MbConfMapDialog::defaultLayoutSavesEmpty()
{
    load();
    QCOMPARE(confRows(), defaultLayout);
    QCOMPARE(stack()->count(), 0);
    QVERIFY(dialog->saveClicked());
    // An untouched layout is saved as an empty file, and reading an empty file brings the default
    // layout back.
    QCOMPARE(readAll(dir->filePath("mbd.cfg")), QByteArray());
    dialog->setConfMapDirectory(dir->path());
    QCOMPARE(confRows(), defaultLayout);
    // An empty file chosen by hand stands for the default layout as well.
    QVERIFY(dialog->openConfigFile(dir->filePath("mbd.cfg")));
    QCOMPARE(confRows(), defaultLayout);
}

void tst_MbConfMapDialog::emptiedMapIsNotSaved()
{
    load(QStringLiteral("modbusmap.txt"), QStringLiteral("mbd.cfg"));
    while (stack()->canUndo())
        stack()->undo();
    QCOMPARE(stack()->index(), 0);
    // An empty mbd.cfg would be read back as the default layout, so a map without rows cannot be
    // stored; saving is refused and the old file stays.
    QVERIFY(!dialog->saveClicked());
    QVERIFY(label("statusLabel").contains(QStringLiteral("empty")));
    QCOMPARE(readAll(dir->filePath("mbd.cfg")), readAll(fixtures + "mbd.cfg"));
}

void tst_MbConfMapDialog::defaultMapPoints_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<Rows>("expected");
    // The relay's own sample lists no lines for the further registers of its 2-register points.
    QTest::newRow("sample relay") << readAll(kxTestData("/relay/modbusmap.txt"))
                                  << Rows({{1, 1, 1}, {2, 2, 2}, {4, 4, 1}, {10, 10, 2}, {20, 20, 1}});
    QTest::newRow("further lines listed") << readAll(fixtures + "modbusmap.txt") << defaultLayout;
    // HR1 covers registers 1 to 3, so HR4 is the first register behind it and must be kept as a
    // point of its own.
    QTest::newRow("point right after a 3-register point")
        << QByteArray("HR1\tA\tR\t3\ti\nHR4\tB\tR\t1\ti\n") << Rows({{1, 1, 3}, {4, 4, 1}});
    // HR3 lies inside HR1's registers 1 to 3 and adds no point. HR4 covers 4 and 5 although no
    // line names HR5.
    QTest::newRow("only some further lines")
        << QByteArray("HR1\tA\tR\t3\ti\nHR3\t\t\t\t\nHR4\tB\tR\t2\ti\nHR9\tC\tR\t1\ti\n")
        << Rows({{1, 1, 3}, {4, 4, 2}, {9, 9, 1}});
}

void tst_MbConfMapDialog::defaultMapPoints()
{
    QFETCH(QByteArray, map);
    QFETCH(Rows, expected);
    writeFile(dir->filePath(QStringLiteral("modbusmap.txt")), map);
    dialog->clear();
    dialog->setDefMapFile(dir->filePath(QStringLiteral("modbusmap.txt")));
    // Checked before the rows so that a refused map shows its message instead of a bare
    // difference.
    QVERIFY2(fileError().isEmpty(), qPrintable(fileError()));
    QCOMPARE(defaultRows(), expected);
    // Every point is offered in the configurable map's default layout as well.
    QCOMPARE(confRows(), expected);
}

void tst_MbConfMapDialog::malformedDefaultMap_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // Each names the line and what is wrong (once only "Unexpected line around HR10.").
    QTest::newRow("four fields") << "modbusmap_shortline.txt"
                                 << "Line 6 of the default map (HR10) has 4 of the 5 fields a row needs: holding "
                                    "register, parameter, access, length and info.";
    QTest::newRow("no register") << "HR1\tP\tR\t1\ti\nHRx\tQ\tR\t1\ti\n"
                                 << "Line 2 of the default map: \"HRx\" is not a holding register (HR and a number).";
    QTest::newRow("no length") << "HR1\tP\tR\t1\ti\nHR5\tQ\tR\ttwo\ti\n"
                               << "Line 2 of the default map (HR5): the length \"two\" is not a number of registers "
                                  "(1 or more).";
    QTest::newRow("register above 65535") << "modbusmap_bigregister.txt" << "70000";
    // One row more than there are registers, written by the test (registers 0 to 65535): refused
    // before a row is stored. 40,000 such lines took 1.4 s and 57 MB, and the file's size alone
    // set no bound.
    QTest::newRow("more rows than registers") << "" << "more than 65535 rows";
    // A register named twice, or inside an earlier row's registers: 15,000 rows of one register made
    // the export hold 225 million rows.
    QTest::newRow("a register twice") << "HR1\tP\tR\t1\ti\nHR2\tQ\tR\t1\ti\nHR1\tS\tR\t1\ti\n"
                                      << "Register 1 on line 3 of the default map belongs to an earlier row.";
    // HR11 is the second register of HR10 and passes. HR8 with length 3 covers 8 to 10 and so runs
    // into register 10.
    QTest::newRow("inside an earlier row") << "HR10\tP\tR\t2\ti\nHR11\tx\tx\tx\tx\nHR8\tQ\tR\t3\ti\n"
                                           << "Register 10 on line 3 of the default map belongs to an earlier row.";
}

void tst_MbConfMapDialog::malformedDefaultMap()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    // The file column has three meanings: an empty string asks for the generated oversized map,
    // text with a newline is the map itself, and anything else names a fixture.
    if (file.isEmpty() || file.contains(QLatin1Char('\n'))) {
        QFile written(dir->filePath(QStringLiteral("written.txt")));
        QVERIFY(written.open(QIODevice::WriteOnly));
        if (file.isEmpty()) {
            // 0 to 65535 makes 65536 lines, one more than the 65535 rows allowed.
            for (int hr = 0; hr <= 65535; ++hr)
                written.write(QStringLiteral("HR%1\tP\tR\t1\ti\n").arg(hr).toLatin1());
        } else {
            written.write(file.toLatin1());
        }
        // Closing flushes the buffered bytes before the dialog opens the file.
        written.close();
        dialog->clear();
        dialog->setDefMapFile(written.fileName());
    } else {
        load(file);
    }
    QVERIFY2(fileError().contains(message), qPrintable(fileError()));
    // A refused map leaves nothing behind, not even the rows ahead of the faulty line.
    QCOMPARE(count("DefaultMap"), 0);
    QCOMPARE(count("ConfigurableMap"), 0);
}

void tst_MbConfMapDialog::malformedConfigFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");
    QTest::newRow("three fields") << "mbd_shortline.cfg" << "line 3";
    QTest::newRow("unknown range") << "mbd_unknownrange.cfg" << "line 2";
    QTest::newRow("register above 65535") << "mbd_bigregister.cfg" << "line 2";
    QTest::newRow("overlapping lines") << "mbd_overlap.cfg" << "line 2";
}

void tst_MbConfMapDialog::malformedConfigFile()
{
    QFETCH(QString, file);
    QFETCH(QString, line);
    // load copies the fixture as mbd.cfg, which is the name the message has to show.
    load(QStringLiteral("modbusmap.txt"), file);
    QVERIFY2(fileError().contains(line), qPrintable(fileError()));
    QVERIFY(fileError().contains(QStringLiteral("mbd.cfg")));
    // When the folder's own file is refused the dialog falls back to the default layout, and that
    // is no undoable step.
    QCOMPARE(confRows(), defaultLayout);
    QCOMPARE(stack()->count(), 0);

    // The same file chosen by hand leaves a loaded map as it was.
    writeFile(dir->filePath("good.cfg"), "100,1,4,0");
    QVERIFY(dialog->openConfigFile(dir->filePath("good.cfg")));
    const int steps = stack()->count();
    QVERIFY(!dialog->openConfigFile(fixtures + file));
    QCOMPARE(confRows(), Rows({{100, 1, 1}, {101, 2, 2}, {103, 4, 1}}));
    // The refused file adds no step, so undo still leads back through good.cfg alone.
    QCOMPARE(stack()->count(), steps);
}

void tst_MbConfMapDialog::importOlderList_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QByteArray>("saved");
    // Imported rows are numbered from 8001 on: the first takes 8001 and 8002, the next starts at
    // 8003. They are saved as two lines because the data does not follow on (10 + 2 is not 20).
    QTest::newRow("two rows") << QByteArray("10,2\r\n20,1\r\n") << Rows({{8001, 10, 2}, {8003, 20, 1}})
                              << QByteArray("8001,10,10,0\n8003,20,20,0");
    // Register 99 is not in the default map, so it gets no row, but its 3 registers stay reserved:
    // 8003 + 3 = 8006.
    QTest::newRow("unknown register advances") << QByteArray("10,2\n99,3\n20,1\n")
                                               << Rows({{8001, 10, 2}, {8006, 20, 1}})
                                               << QByteArray("8001,10,10,0\n8006,20,20,0");
}

void tst_MbConfMapDialog::importOlderList()
{
    QFETCH(QByteArray, list);
    QFETCH(Rows, expected);
    QFETCH(QByteArray, saved);
    load();
    writeFile(dir->filePath("mb.cfg"), list);
    dialog->parseOldConfMap();
    QCOMPARE(confRows(), expected);
    // The import writes mbd.cfg by itself; no save is asked for here.
    QCOMPARE(readAll(dir->filePath("mbd.cfg")), saved);
}

void tst_MbConfMapDialog::malformedOlderListChangesNothing()
{
    load();
    dialog->parseOldConfMap();
    // load put no mb.cfg into the folder, so the first import finds nothing to open.
    QCOMPARE(label("statusLabel"), QStringLiteral("No file found or file cannot be opened"));
    QFile::copy(fixtures + "mb_badline.cfg", dir->filePath("mb.cfg"));
    dialog->parseOldConfMap();
    QVERIFY2(fileError().contains(QStringLiteral("line 2")), qPrintable(fileError()));
    QCOMPARE(confRows(), defaultLayout);
    // A refused import must not write mbd.cfg either, or the next start would read it.
    QVERIFY(!QFile::exists(dir->filePath("mbd.cfg")));
    // Overwrites the bad list with a blank line, which counts as no rows rather than as an error.
    writeFile(dir->filePath("mb.cfg"), "\r\n");
    dialog->parseOldConfMap();
    QCOMPARE(label("statusLabel"), QStringLiteral("Nothing to load"));
    QCOMPARE(confRows(), defaultLayout);
}

void tst_MbConfMapDialog::failedSaveStopsSend()
{
    load();
    QSignalSpy sends(dialog.get(), &MbConfMapDialog::sendRequested);
    // Saving cannot create a file in a folder that does not exist, and sending depends on the
    // save.
    dialog->setConfMapDirectory(dir->filePath("no/such/folder"));
    dialog->sendClicked();
    QCOMPARE(sends.count(), 0);
    QVERIFY2(label("statusLabel").startsWith(QStringLiteral("Error creating/opening file to save: ")),
        qPrintable(label("statusLabel")));
    auto *box = dialog->findChild<QMessageBox *>(QStringLiteral("sendErrorBox"));
    QVERIFY(box);
    // sendClicked has returned with the box still open, so no timer is needed to answer it.
    QVERIFY(box->isVisible());
    box->close();

    // The same dialog must send again once the folder is usable.
    dialog->setConfMapDirectory(dir->path());
    dialog->sendClicked();
    QCOMPARE(sends.count(), 1);
    QVERIFY(QFile::exists(dir->filePath("mbd.cfg")));
}

void tst_MbConfMapDialog::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<QString>("file");
    // The map's own file goes through Send, which must then send nothing.
    QTest::newRow("send") << QStringLiteral("mbd.cfg");
    QTest::newRow("export") << QStringLiteral("export.txt");
    QTest::newRow("log") << QStringLiteral("log.txt");
}

void tst_MbConfMapDialog::fullDiskKeepsOldFile()
{
    QFETCH(QString, file);
    FullDisk disk;
    // Mounting needs rights that a test machine may not grant; the test is then skipped instead of
    // failing.
    if (!disk.isValid())
        QSKIP("No right to mount a small file system here");
    const QByteArray old("100,1,4,0");
    const QString path = disk.filePath(file);
    writeFile(path, old);
    load();
    dialog->setConfMapDirectory(disk.path());
    // Appends a row so that the map differs from the old file and the log has an entry to write.
    dialog->newDropData(0, 0);
    // Filled after the old file is written and the map is loaded, so that the save under test is
    // what runs out of space.
    QVERIFY(disk.fill());
    QSignalSpy sends(dialog.get(), &MbConfMapDialog::sendRequested);
    bool ok = false;
    if (file == QLatin1String("mbd.cfg")) {
        dialog->sendClicked();
        ok = sends.count() > 0;
        auto *box = dialog->findChild<QMessageBox *>(QStringLiteral("sendErrorBox"));
        QVERIFY(box);
        QVERIFY2(box->text().contains(QStringLiteral("No space left on device")), qPrintable(box->text()));
        box->close();
    } else if (file == QLatin1String("export.txt")) {
        ok = dialog->exportTo(path);
    } else {
        ok = dialog->saveLogTo(path);
    }
    QVERIFY(!ok);
    QVERIFY2(
        label("statusLabel").contains(QStringLiteral("No space left on device")), qPrintable(label("statusLabel")));
    // The old bytes must survive whole: a save that truncated the file before writing would leave
    // it empty or cut short.
    QCOMPARE(readAll(path), old);
    // Hidden files are counted too, so a temporary file left by the failed write would raise the
    // number above 2.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void tst_MbConfMapDialog::dropAppendsBehindLastRow()
{
    load();
    dialog->newDropData(0, 2);
    // The last default row covers 21 and 22, so the dropped rows start at 23 and follow each other
    // by length: 23 + 1 = 24, 24 + 2 = 26.
    QCOMPARE(confRows().mid(7), Rows({{23, 1, 1}, {24, 2, 2}, {26, 4, 1}}));
    // The three rows of one drop form a single step and are undone together.
    QCOMPARE(stack()->count(), 1);
    const QModelIndexList selected = confView()->selectionModel()->selectedRows();
    // The rows just appended end up selected.
    QCOMPARE(selected.size(), 3);
    // Rows from outside the default map's range do nothing.
    dialog->newDropData(5, 99);
    QCOMPARE(stack()->count(), 1);
}

void tst_MbConfMapDialog::editOntoOccupiedRegister_data()
{
    QTest::addColumn<int>("oldHr");
    QTest::addColumn<int>("newHr");
    QTest::addColumn<QString>("occupied");
    QTest::addColumn<Rows>("afterYes");
    QTest::newRow("start of a row") << 20 << 10 << "HR10"
                                    << Rows({{1, 1, 1}, {2, 2, 2}, {4, 4, 1}, {10, 20, 1}, {12, 12, 1}, {21, 21, 2}});
    // Register 11 is the second one of the row at 10, so that whole row has to go, not just the
    // register asked for.
    QTest::newRow("inside a row") << 20 << 11 << "HR10"
                                  << Rows({{1, 1, 1}, {2, 2, 2}, {4, 4, 1}, {11, 20, 1}, {12, 12, 1}, {21, 21, 2}});
    // The row has length 2 and would cover 3 and 4. That touches HR2, which covers 2 and 3, and
    // HR4, so the question names both and Yes deletes both.
    QTest::newRow("two rows in one run") << 21 << 3 << "HR2-HR4"
                                         << Rows({{1, 1, 1}, {3, 21, 2}, {10, 10, 2}, {12, 12, 1}, {20, 20, 1}});
}

void tst_MbConfMapDialog::editOntoOccupiedRegister()
{
    QFETCH(int, oldHr);
    QFETCH(int, newHr);
    QFETCH(QString, occupied);
    QFETCH(Rows, afterYes);
    load();
    QString text;
    // Prepared before the edit because the question blocks until it is answered.
    answerNextBox(QMessageBox::No, &text);
    editHr(oldHr, newHr);
    QCOMPARE(text, QStringLiteral("The destination is already occupied by %1.\nDo you want to delete the old data?")
                       .arg(occupied));
    // No leaves the map alone and records no step.
    QCOMPARE(confRows(), defaultLayout);
    QCOMPARE(stack()->count(), 0);

    answerNextBox(QMessageBox::Yes, &text);
    editHr(oldHr, newHr);
    QCOMPARE(confRows(), afterYes);
    // Undoing has to bring back the deleted rows as well as the old register of the moved one.
    while (stack()->canUndo())
        stack()->undo();
    QCOMPARE(confRows(), defaultLayout);
}

void tst_MbConfMapDialog::editLeftWithoutChange_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("unchanged Enter") << int(Qt::Key_Return);
}

// An HR editor closed without a new value ends the edit: the next change of a row is not taken for it.
void tst_MbConfMapDialog::editLeftWithoutChange()
{
    QFETCH(int, key);
    load();
    dialog->confMapDoubleClicked(confModel()->index(rowOfHr(20), column("HR")));
    QPointer<QSpinBox> editor(confView()->findChild<QSpinBox *>());
    QVERIFY(editor);
    QTest::keyClick(editor.data(), Qt::Key(key));
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(stack()->count(), 0);

    // Packing the rows below HR10 moves the row at HR20 to HR13.
    dialog->tableViewFillingDone(rowOfHr(10), rowOfHr(10), rowOfHr(20));
    // An edit still pending from the closed editor would claim this change; the step's text shows
    // that it was recorded as a fill.
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Fill HR10 until HR20"));
    // HR10 ends at 11 and HR12 at 12, so the next free register is 13. The row at 21 lies outside
    // the filled rows and stays.
    const Rows packed = {{1, 1, 1}, {2, 2, 2}, {4, 4, 1}, {10, 10, 2}, {12, 12, 1}, {13, 20, 1}, {21, 21, 2}};
    QCOMPARE(confRows(), packed);
    stack()->undo();
    QCOMPARE(confRows(), defaultLayout);
}

void tst_MbConfMapDialog::deleteSelection()
{
    load();
    // Rows 3 to 6 are HR10, HR12, HR20 and HR21, selected over all columns.
    confView()->selectionModel()->select(
        QItemSelection(confModel()->index(3, 0), confModel()->index(6, confModel()->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
    dialog->confMapDeletePressed();
    // Four deleted rows make one step, so a single undo restores them.
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(confRows(), defaultLayout.mid(0, 3));
    stack()->undo();
    QCOMPARE(confRows(), defaultLayout);
    // A row moved onto itself shifted by one is no overlap: its own registers are left out.
    editHr(21, 22);
    QCOMPARE(confRows().last(), QList<int>({22, 21, 2}));
}

void tst_MbConfMapDialog::limits()
{
    load();
    writeFile(dir->filePath("top.cfg"), "65534,12,12,0");
    QVERIFY(dialog->openConfigFile(dir->filePath("top.cfg")));
    // Default register 12 has length 1, so the row ends at 65534, one below the limit.
    QCOMPARE(confRows(), Rows({{65534, 12, 1}}));
    QCOMPARE(label("limitLabel"), QString());
    auto *toolBar = dialog->findChild<QToolBar *>();
    QVERIFY(toolBar->isEnabled());

    dialog->confMapDoubleClicked(confModel()->index(0, column("Length")));
    // The double click changes the length from 1 to 2, which makes the row reach 65535; ending on
    // that register already counts as the limit.
    QCOMPARE(confRows(), Rows({{65534, 12, 2}}));
    QCOMPARE(label("limitLabel"), QStringLiteral("HR limit reached (65535). Please undo (Ctrl + Z)."));
    QVERIFY(!toolBar->isEnabled());
    // Toolbar and table are both locked, and undoing the step lifts the lock again.
    QVERIFY(!confView()->isEnabled());
    stack()->undo();
    QCOMPARE(label("limitLabel"), QString());
    QVERIFY(toolBar->isEnabled());
}

void tst_MbConfMapDialog::storeErrorLocksForGood()
{
    load();
    QSqlQuery drop;
    // Runs on the dialog's own connection, so its next query fails.
    QVERIFY(drop.exec(QStringLiteral("DROP TABLE ConfigurableMap")));
    dialog->checkLimits();
    const QString shown = label("limitLabel");
    QVERIFY2(shown.endsWith(QStringLiteral(". Please save log and contact support.")), qPrintable(shown));
    QVERIFY(!dialog->findChild<QToolBar *>()->isEnabled());
    // Unlike the register limit, a store error must outlast clear: the message and the lock are
    // still there afterwards.
    dialog->clear();
    dialog->checkLimits();
    const QString later = label("limitLabel");
    QVERIFY2(later.endsWith(QStringLiteral(". Please save log and contact support.")), qPrintable(later));
    QVERIFY(!dialog->findChild<QToolBar *>()->isEnabled());
    QVERIFY(dialog->saveLogTo(dir->filePath("log.txt")));
    // Saving the log still works in the locked state, and after clear it holds nothing but the
    // latest error line.
    QCOMPARE(readAll(dir->filePath("log.txt")), (later + "\r\n").toLatin1());
}

void tst_MbConfMapDialog::logAndExport()
{
    load();
    dialog->newDropData(0, 0);
    dialog->newDropData(2, 2);
    dialog->newDropData(3, 3);
    // The log lists the steps in effect, so the undone third drop is missing from it. Row 2 of the
    // default map is HR4, hence the second line's text.
    stack()->undo();
    QVERIFY(dialog->saveLogTo(dir->filePath("log.txt")));
    QCOMPARE(readAll(dir->filePath("log.txt")), QByteArray("Append HR1-HR1\r\nAppend HR4-HR4\r\n"));

    QVERIFY(dialog->exportTo(dir->filePath("export.txt")));
    const QList<QByteArray> lines = readAll(dir->filePath("export.txt")).split('\n');
    // One header, the seven default rows and the two appended rows that were not undone.
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines.first(), QByteArray("HR\tOld HR\tParameter\tAccess\tLength\tInfo\r"));
    QCOMPARE(lines.at(1), QByteArray("1\t1\tIL1_MEAS\tR\t1\tPhase current IL1;A\r"));
    // Splitting at the newline leaves a carriage return on every line but the last, which has no
    // line end.
    QVERIFY(!lines.last().endsWith('\r'));

    dialog->clear();
    QVERIFY(dialog->exportTo(dir->filePath("export.txt")));
    // Without rows the header remains, again without a line end.
    QCOMPARE(readAll(dir->filePath("export.txt")), QByteArray("HR\tOld HR\tParameter\tAccess\tLength\tInfo"));
}

// The dialog is made of widgets, so this test needs a full QApplication.
QTEST_MAIN(tst_MbConfMapDialog)
#include "tst_mbconfmapdialog.moc"
