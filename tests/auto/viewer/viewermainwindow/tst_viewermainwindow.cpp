/*
 * Drives the viewer's main window from start to close: its actions, menus and languages, the
 * settings files it reads, the records and archives it opens and those it refuses. Tests build a
 * MainWindow of their own, call loadFile() or trigger an action, then check the window and the
 * message boxes that the shared catcher in boxes has recorded. Settings and data folders outlive a
 * window, so init() and cleanup() reset what tests share: the recorded boxes, the edition, the
 * viewer's settings and its data folder.
 */
#include "../recordfixtures.h"
#include "../viewertesthome.h"
#include "appglobals.h"
#include "cfgproperties.h"
#include "ctvtdialog.h"
#include "mainwindow.h"
#include "messageboxcatcher.h"
#include "windowshowwatch.h"
#include "ziprecordextractor.h"

#include <QAction>
#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QSplashScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {

// Callers use the result unchecked: a name that is not found ends the whole test program through
// qFatal() and does not come back as null.
QAction *action(MainWindow &w, const char *name)
{
    auto *a = w.findChild<QAction *>(QLatin1String(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

// A separator shows as a dash, so one list comparison checks content, order and grouping. Object
// names are used because the texts change with the language.
QStringList names(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

// Runs in folder so that the members are stored by bare name, without a path. The double dash ends
// the switches, so names after it are not taken for options. The result is false when the archiver
// does not start, takes longer than 30 seconds or exits with a code other than 0.
bool makeZip(const QString &folder, const QStringList &members, const QString &zip)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ZipRecordExtractor::defaultProgram(),
        QStringList {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-bd"), QStringLiteral("--"), zip}
            + members);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// QFile::copy() does not overwrite: a file of that name already in toFolder stays as it is. Both
// files keep their base name, by which the parts of a record belong together.
void copyRecord(const QString &base, const QString &toFolder)
{
    QDir().mkpath(toFolder);
    for (const char *ext : {".cfg", ".dat"})
        QFile::copy(fixture(base + QLatin1String(ext)), toFolder + QLatin1Char('/') + base + QLatin1String(ext));
}

// `data` as a settings file keeps a stream value: every byte escaped.
QByteArray iniEscaped(const QByteArray &data)
{
    QByteArray out;
    // Escaping the plain characters too matters: an INI reader takes hex digits for as long as
    // they follow, so the byte 1 before a bare letter a would read as 1a. uchar keeps bytes from
    // 0x80 on from turning negative.
    for (const char c : data)
        out += "\\x" + QByteArray::number(uchar(c), 16);
    return out;
}

// A value of the main program's own type `name` as it stores it: the type, then its stream form.
QByteArray ownTypeLine(const char *key, const char *name)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // The stream version of settings values, where a user type is numbered 127.
    out.setVersion(QDataStream::Qt_4_0);
    // The type name goes out as a C string, its length with the terminating zero and then the
    // bytes, which is the form in which QVariant reads back the name of a user type.
    out << quint32(127) << name;
    // The content follows the name: twenty strings for the shortcuts, eleven colours for a
    // different name.
    if (qstrcmp(name, "ShortcutList") == 0) {
        for (int i = 0; i < 20; ++i)
            out << QStringLiteral("Ctrl+%1").arg(i);
    } else {
        for (int i = 0; i < 11; ++i)
            out << QColor(10 * i, 20, 30);
    }
    return QByteArray(key) + "=@Variant(" + iniEscaped(data) + ")";
}

// Depends on the organisation and application names in force at the time of the call, so it has to
// be asked for while they are the viewer's own.
QString dataLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

} // namespace

class tst_ViewerMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void initialActionStates();
    void menusAndToolBars();
    void languageEntries_data();
    void languageEntries();
    void extractionFolder();
    void recordsFolderWithoutMainSettings();
    void settingsThatDoNotRead_data();
    void settingsThatDoNotRead();
    void aboutBox();
    void loadsRecords_data();
    void loadsRecords();
    void loadsZip();
    void refusals_data();
    void refusals();
    void missingArchiver();
    void missingSampleFileClearsView();
    void secondOpenRefused();
    void splashClosedBeforeAMessage();

private:
    QString zippedRecord(const QString &name);

    // Holds the archives, copied records and broken files; the folder is removed when the test
    // object is destroyed.
    QTemporaryDir tmp;
    // Null until initTestCase(), which QtTest runs before init() first uses the pointer.
    MessageBoxCatcher *boxes = nullptr;
};

// sine1999.cfg and .dat packed by 7z into <name>.zip.
QString tst_ViewerMainWindow::zippedRecord(const QString &name)
{
    const QString folder = tmp.filePath(name);
    copyRecord(QStringLiteral("sine1999"), folder);
    const QString zip = tmp.filePath(name + QStringLiteral(".zip"));
    if (!makeZip(folder, {QStringLiteral("sine1999.cfg"), QStringLiteral("sine1999.dat")}, zip))
        qFatal("7z cannot pack %s", qPrintable(zip));
    return zip;
}

void tst_ViewerMainWindow::initTestCase()
{
    QVERIFY(tmp.isValid());
    boxes = new MessageBoxCatcher;
}

// QtTest calls this before each test function and each data row, so a test finds just the boxes of
// its own steps.
void tst_ViewerMainWindow::init()
{
    boxes->reset();
}

// QtTest calls this after failed tests too, which is why the undoing is done here and not at the
// end of a test. The edition goes back first, so makerName() and productName() are asked for under
// edition 0. The main program's settings are not touched.
void tst_ViewerMainWindow::cleanup()
{
    setEdition(0);
    QSettings(makerName(), productName()).clear();
    QDir(dataLocation()).removeRecursively();
}

// Before the main program has stored its settings, Open starts in its default records folder, which is
// where the main program's DataLocation puts them, not in the viewer's own folder.
void tst_ViewerMainWindow::recordsFolderWithoutMainSettings()
{
    // A stored path would take the place of the default, so what an earlier test may have left is
    // cleared first.
    QSettings(makerName(), QStringLiteral("Kalvento")).clear();
    MainWindow w;
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    // DataLocation is built from the organisation and application names, so the main program's
    // folder is found by taking on its names for a moment. They are put back before the
    // comparisons, because a failing QCOMPARE returns at once and would leave later tests under
    // the wrong names.
    QCoreApplication::setOrganizationName(makerName());
    QCoreApplication::setApplicationName(QStringLiteral("Kalvento"));
    const QString mainData = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationName(application);
    QCOMPARE(MainWindow::defaultRecordsFolder(QStringLiteral("Kalvento")), mainData + QStringLiteral("/DRFiles"));
    QCOMPARE(w.recordsFolder(), mainData + QStringLiteral("/DRFiles"));
}

// The settings files are outside input: a value Qt would abort on as it parses the file (a list claiming
// two thousand million elements), in the viewer's own file or in the main program's, is taken out before
// the viewer reads them, the user is told once, and every other value stays, the main program's own
// colours and shortcuts among them.
void tst_ViewerMainWindow::settingsThatDoNotRead_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArrayList>("good"); // lines that stay
    QTest::addColumn<QByteArray>("bad");
    QTest::addColumn<QString>("key");
    // The last four bytes are the element count, 0x7fffffff = 2147483647, with no elements after
    // it.
    const QByteArray huge = "@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)";
    // QSettings gives keys under [General] no group prefix, so this row expects plain pos, while
    // the other one expects the group before the slash.
    QTest::newRow("own file") << productName()
                              << QByteArrayList {"[General]", "size=@Size(1210 810)", "maximized=false"}
                              << "pos=" + huge << "pos";
    QTest::newRow("main program's file")
        << QStringLiteral("Kalvento")
        << QByteArrayList {"[SettingsDialog]", "DRFilesPath=" + tmp.filePath(QStringLiteral("records")).toUtf8(),
               ownTypeLine("colors", "ColorSettings"), ownTypeLine("shortcuts_new", "ShortcutList"), "port=1502"}
        << "cipher_suites=" + huge << "SettingsDialog/cipher_suites";
}

void tst_ViewerMainWindow::settingsThatDoNotRead()
{
    QFETCH(QString, program);
    QFETCH(QByteArrayList, good);
    QFETCH(QByteArray, bad);
    QFETCH(QString, key);
    // QSettings knows where the platform keeps the file. The temporary object is gone at the end
    // of this statement, before the file is written by hand.
    const QString path = QSettings(makerName(), program).fileName();
    QByteArrayList lines = good;
    // Index 0 holds the section header, so the bad line goes in after one good value, with at
    // least one more behind it to show that the rest of the section survives.
    lines.insert(2, bad);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    writeFile(path, lines.join('\n') + '\n');
    {
        MainWindow w;
        w.show();
        // The message need not be up when show() returns, so it is awaited with the event loop
        // running.
        QTRY_COMPARE(boxes->texts.size(), 1);
        QVERIFY2(boxes->texts.first().contains(key), qPrintable(boxes->texts.first()));
        QVERIFY(boxes->texts.first().contains(QDir::toNativeSeparators(path)));
        // What reads is read (the viewer's own file is written again at close).
        if (program == productName())
            QCOMPARE(w.size(), QSize(1210, 810));
        else
            QCOMPARE(w.recordsFolder(), tmp.filePath(QStringLiteral("records")));
        // Read as raw lines and not through QSettings, which would also accept a value rewritten
        // in another form; the good lines have to be there byte for byte. This comes before
        // close(), when the viewer writes its own file anew.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArrayList kept = file.readAll().split('\n');
        file.close();
        for (const QByteArray &line : good)
            QVERIFY2(kept.contains(line), line.constData());
        QVERIFY(!kept.contains(bad));
        QVERIFY(QFileInfo::exists(path + QStringLiteral(".unreadable")));
        w.close();
    }
    // Told once: the next start has nothing to tell.
    boxes->reset();
    {
        MainWindow again;
        again.show();
        // Gives a message that is put off until events are handled the chance to come up; without
        // this the empty list would prove little.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY2(boxes->texts.isEmpty(), qPrintable(boxes->texts.join(QLatin1Char('|'))));
        again.close();
    }
    // cleanup() clears the viewer's own settings alone, so the files written here are removed by
    // hand.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".unreadable"));
}

void tst_ViewerMainWindow::initialActionStates()
{
    MainWindow w;
    // No record is loaded yet, and these start out disabled; loadsRecords() checks the other side
    // for rescaleCtvtAct, which is enabled after a load.
    for (const char *name :
        {"saveAsAct", "saveAsPrimaryAct", "addPlotterAct", "removePlotterAct", "removeCursorsAct", "rescaleCtvtAct"})
        QVERIFY2(!action(w, name)->isEnabled(), name);
    for (const char *name : {"openAct", "showVectorsAct", "screenshotAct", "copyAct", "zoomInAct", "zoomOutAct",
             "zoomResetAct", "vZoomInAct", "vZoomOutAct", "exitAct", "aboutAct"})
        QVERIFY2(action(w, name)->isEnabled(), name);
    QVERIFY(!w.findChild<QWidget *>(QStringLiteral("showAnglesBox"))->isEnabled());
    QVERIFY(!w.findChild<QWidget *>(QStringLiteral("referenceCombo"))->isEnabled());
    QVERIFY(w.findChild<QWidget *>(QStringLiteral("primSecCombo"))->isEnabled());
    // Compared with the platform's standard key for Open and not with a fixed key combination.
    QCOMPARE(action(w, "openAct")->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(action(w, "removePlotterAct")->statusTip(), QStringLiteral("Remoe analog plotter."));
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Ready"));
    QCOMPARE(w.windowFilePath(), QStringLiteral("untitled.txt"));
    QCOMPARE(w.windowTitle(), QStringLiteral("KXviewer"));
    w.close();
}

void tst_ViewerMainWindow::menusAndToolBars()
{
    MainWindow w;
    const QList<QAction *> bar = w.menuBar()->actions();
    QStringList titles;
    for (QAction *a : bar)
        titles << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(titles, (QStringList {"&File", "&Edit", "&Tools", "-", "&Help"}));

    auto *file = w.findChild<QMenu *>(QStringLiteral("fileMenu"));
    auto *edit = w.findChild<QMenu *>(QStringLiteral("editMenu"));
    auto *tools = w.findChild<QMenu *>(QStringLiteral("toolsMenu"));
    QCOMPARE(names(file->actions()), (QStringList {"openAct", "saveAsAct", "saveAsPrimaryAct", "-", "exitAct"}));
    QCOMPARE(names(edit->actions()), (QStringList {"copyAct", "screenshotAct"}));
    QStringList toolEntries = names(tools->actions());
    // The sixth entry is the language submenu; it is recognised below by its menu and so left out
    // of the list of names.
    QCOMPARE(toolEntries.mid(0, 5),
        (QStringList {"addPlotterAct", "removePlotterAct", "removeCursorsAct", "showVectorsAct", "rescaleCtvtAct"}));
    QCOMPARE(tools->actions().at(5)->menu(), w.findChild<QMenu *>(QStringLiteral("languageMenu")));

    const auto *toolsBar = w.findChild<QToolBar *>(QStringLiteral("toolsBar"));
    QStringList barEntries = names(toolsBar->actions());
    QCOMPARE(barEntries,
        (QStringList {"addPlotterAct", "removePlotterAct", "removeCursorsAct", "showVectorsAct", "zoomInAct",
            "zoomOutAct", "zoomResetAct", "vZoomInAct", "vZoomOutAct"}));
    // The zoom actions are in no menu; Rescale CTVT is in no tool bar.
    for (QMenu *m : w.findChildren<QMenu *>()) {
        for (const char *zoom : {"zoomInAct", "zoomOutAct", "zoomResetAct", "vZoomInAct", "vZoomOutAct"})
            QVERIFY(!names(m->actions()).contains(QLatin1String(zoom)));
    }
    for (QToolBar *t : w.findChildren<QToolBar *>())
        QVERIFY(!names(t->actions()).contains(QStringLiteral("rescaleCtvtAct")));
    QStringList barTitles;
    // The titles come in the order of the window's child list, so the comparison fixes that order
    // too, not just the set of bars.
    for (QToolBar *t : w.findChildren<QToolBar *>())
        barTitles << t->windowTitle();
    QCOMPARE(barTitles, (QStringList {"File", "Edit", "Tools", "FFT", "Prim/Sec"}));
    w.close();
}

// shown lists the visible entries, data the values of the hidden ones as well: there are three in
// each row, though edition 1 shows two and edition 3 one. The first value is the edition's own
// translation, which languageEntries() expects as the default.
void tst_ViewerMainWindow::languageEntries_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("data");
    const QString zh = QString::fromUtf8("\u4e2d\u6587");
    QTest::newRow("maker") << 0 << QStringList {"English", "Suomi", zh} << QStringList {"drv_en", "drv_fi", "drv_zh"};
    QTest::newRow("Lumo") << 1 << QStringList {"English", zh} << QStringList {"drv_lumo_en", "drv_fi", "drv_lumo_zh"};
    QTest::newRow("Orvo") << 2 << QStringList {"English", zh} << QStringList {"drv_orvo_en", "drv_fi", "drv_orvo_zh"};
    QTest::newRow("Varda") << 3 << QStringList {"English"} << QStringList {"drv_varda_en", "drv_fi", "drv_zh"};
    QTest::newRow("Salvint") << 4 << QStringList {"English"} << QStringList {"drv_salvint_en", "drv_fi", "drv_zh"};
}

void tst_ViewerMainWindow::languageEntries()
{
    QFETCH(int, edition);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, data);
    // The edition is chosen before the window is built, so that the finished menu is the one for
    // it. No language is stored at this point, as cleanup() clears the settings after each row,
    // and so the default applies.
    setEdition(edition);
    MainWindow w;
    auto *menu = w.findChild<QMenu *>(QStringLiteral("languageMenu"));
    QStringList visible, allData;
    for (QAction *a : menu->actions()) {
        if (a->isVisible())
            visible << a->text();
        allData << a->data().toString();
    }
    QCOMPARE(visible, shown);
    QCOMPARE(allData, data);
    // The edition's own translation is the default, and its entry is checked.
    QCOMPARE(w.currentLanguage(), data.at(0));
    QVERIFY(menu->actions().at(0)->isChecked());
    w.close();
}

void tst_ViewerMainWindow::extractionFolder()
{
    // files1 and files2 are taken, so the window has to choose the next number, 3. This counts on
    // a data folder without other numbered folders, which cleanup() provides by removing it after
    // each test.
    const QString base = dataLocation() + QStringLiteral("/tmp/files");
    QVERIFY(QDir().mkpath(base + QStringLiteral("1")));
    QVERIFY(QDir().mkpath(base + QStringLiteral("2")));
    MainWindow w;
    QCOMPARE(w.extractionFolder(), base + QStringLiteral("3"));
    // The name is chosen without making the folder. The test makes and fills it to see close()
    // remove it with its contents, while the folders that are not the window's own stay.
    QVERIFY(!QFileInfo::exists(base + QStringLiteral("3")));
    QVERIFY(QDir().mkpath(base + QStringLiteral("3/sub")));
    writeFile(base + QStringLiteral("3/sub/a.cfg"), "x");
    w.close();
    QVERIFY(!QFileInfo::exists(base + QStringLiteral("3")));
    QVERIFY(QFileInfo(base + QStringLiteral("1")).isDir());
    QVERIFY(QFileInfo(base + QStringLiteral("2")).isDir());
}

void tst_ViewerMainWindow::aboutBox()
{
    MainWindow w;
    // The box is over when trigger() returns, so what the catcher recorded can be read right away.
    action(w, "aboutAct")->trigger();
    QCOMPARE(boxes->titles, QStringList {QStringLiteral("About KXviewer")});
    const QString text = boxes->texts.value(0);
    QVERIFY2(text.startsWith(QStringLiteral("<font size=4>KXviewer</font> ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("<br/>Created by <a href=")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral(">Tovenz</a>")));
    // The build's own description follows the name.
    QVERIFY(!text.contains(QStringLiteral("</font> <br/>")));
    w.close();

    // The edition is set before the second window is built. The reset is needed since value(0)
    // would otherwise still be the text of the first box; cleanup() puts the edition back.
    setEdition(3);
    MainWindow partner;
    boxes->reset();
    partner.about();
    QVERIFY2(
        boxes->texts.value(0).contains(QStringLiteral("<br/>VARDA: <a href=\"")), qPrintable(boxes->texts.value(0)));
    partner.close();
}

// One COMTRADE record and one text record with two channels each, so both kinds go through the
// same checks.
void tst_ViewerMainWindow::loadsRecords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("comtrade");
    QTest::addColumn<int>("channels");
    QTest::newRow("cfg") << QStringLiteral("sine1999.cfg") << true << 2;
    QTest::newRow("txt") << QStringLiteral("relay.txt") << false << 2;
}

void tst_ViewerMainWindow::loadsRecords()
{
    QFETCH(QString, name);
    QFETCH(bool, comtrade);
    QFETCH(int, channels);
    MainWindow w;
    w.loadFile(fixture(name));
    QVERIFY2(boxes->texts.isEmpty(), qPrintable(boxes->texts.join(QLatin1Char('|'))));
    QVERIFY(w.isRecordLoaded());
    QVERIFY(w.model()->loaded);
    QCOMPARE(w.isComtradeRecord(), comtrade);
    QCOMPARE(w.windowTitle(), QStringLiteral("KXviewer - ") + name);
    QCOMPARE(w.currentFile(), fixture(name));
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("File loaded"));
    QCOMPARE(w.ctvt()->primaryTexts.size(), channels);
    // The transformer ratios are compared for the COMTRADE record alone: 1000/5 for its first
    // channel and 20000/100 for its second.
    if (comtrade) {
        QCOMPARE(w.ctvt()->primaryTexts, (QStringList {"1000", "20000"}));
        QCOMPARE(w.ctvt()->secondaryTexts, (QStringList {"5", "100"}));
    }
    QVERIFY(action(w, "rescaleCtvtAct")->isEnabled());
    // The loading label may go only once events are handled, so its absence is polled for.
    QTRY_VERIFY(!w.findChild<QLabel *>(QStringLiteral("loadingAnimation")));
    w.close();
}

void tst_ViewerMainWindow::loadsZip()
{
    const QString zip = zippedRecord(QStringLiteral("zipped"));
    MainWindow w;
    w.loadFile(zip);
    QVERIFY2(boxes->texts.isEmpty(), qPrintable(boxes->informativeTexts.join(QLatin1Char('|'))));
    QVERIFY(w.isRecordLoaded());
    // The title names the record inside the archive, not the archive, and the current file is the
    // extracted one. The slash in the next check keeps a folder files10 from passing for files1.
    QCOMPARE(w.windowTitle(), QStringLiteral("KXviewer - sine1999.cfg"));
    QVERIFY(w.currentFile().startsWith(w.extractionFolder() + QLatin1Char('/')));
    QCOMPARE(w.model()->sampleCount, 60);
    w.close();
    QVERIFY(!QFileInfo::exists(w.extractionFolder()));
}

// Each of these is refused with a message and leaves the record on screen as it was.
void tst_ViewerMainWindow::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");
    QTest::addColumn<bool>("read"); // the refusal came from the model, after the view was cleared

    const QString noRecord = tmp.filePath(QStringLiteral("norecord"));
    QDir().mkpath(noRecord);
    writeFile(noRecord + QStringLiteral("/readme.txt"), "nothing here\n");
    QVERIFY(makeZip(noRecord, {QStringLiteral("readme.txt")}, tmp.filePath(QStringLiteral("norecord.zip"))));
    // Starts with the zip signature and goes on as plain text, so a look at the name and the first
    // bytes would not be enough to refuse it.
    writeFile(tmp.filePath(QStringLiteral("broken.zip")), "PK\x03\x04 this is no archive");
    writeFile(tmp.filePath(QStringLiteral("record.bin")), "1,2,3\n");
    QDir().mkpath(tmp.filePath(QStringLiteral("bad")));
    writeFile(tmp.filePath(QStringLiteral("bad/bad.cfg")), "FEEDER 7\n");
    writeFile(tmp.filePath(QStringLiteral("bad/bad.dat")), "1,0,1,1,0,0\n");

    const QString invalidZip = QStringLiteral("The zip file is not valid.\nPlease select another file.");
    QTest::newRow("zip without a record")
        << tmp.filePath(QStringLiteral("norecord.zip")) << "Error" << invalidZip << "holds no COMTRADE record" << false;
    QTest::newRow("not a zip") << tmp.filePath(QStringLiteral("broken.zip")) << "Error" << invalidZip
                               << "The zip file is not valid (" << false;
    QTest::newRow("no supported type") << tmp.filePath(QStringLiteral("record.bin")) << "Application"
                                       << "File not supported."
                                       << "record.bin is neither" << false;
    QTest::newRow("unreadable") << tmp.filePath(QStringLiteral("missing.cfg")) << "Application"
                                << QStringLiteral("Cannot read file %1:\nNo such file or directory.")
                                       .arg(tmp.filePath(QStringLiteral("missing.cfg")))
                                << "" << false;
    QTest::newRow("model refuses") << tmp.filePath(QStringLiteral("bad/bad.cfg")) << "Application"
                                   << "File not supported."
                                   << "bad.cfg, line 1: " << true;
}

void tst_ViewerMainWindow::refusals()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, details);
    QFETCH(bool, read);
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("sine1999.cfg")));
    QVERIFY(w.isRecordLoaded());
    // The first load leaves its own traces, File loaded in the status bar among them; they are
    // cleared so that the checks below speak of the second load.
    boxes->reset();
    w.statusBar()->clearMessage();

    w.loadFile(path);
    QCOMPARE(boxes->titles, QStringList {title});
    QCOMPARE(boxes->texts, QStringList {text});
    QVERIFY2(boxes->informativeTexts.value(0).contains(details), qPrintable(boxes->informativeTexts.value(0)));
    QVERIFY(w.statusBar()->currentMessage() != QStringLiteral("File loaded"));
    // Title and current file stay in each row, even where the model refused and the view was
    // cleared.
    QCOMPARE(w.windowTitle(), QStringLiteral("KXviewer - sine1999.cfg"));
    QCOMPARE(w.currentFile(), fixture(QStringLiteral("sine1999.cfg")));
    // Unless the model itself refused, nothing was read: the record is still there.
    QCOMPARE(w.model()->loaded, !read);
    // The ratio texts go with the record: two while it is still there, none once the view was
    // cleared.
    QCOMPARE(w.ctvt()->primaryTexts.size(), read ? 0 : 2);
    w.close();
}

void tst_ViewerMainWindow::missingArchiver()
{
    MainWindow w;
    // Just this window's extractor is pointed at a program that does not exist; zippedRecord()
    // packs with defaultProgram() and is not affected.
    w.extractor()->setProgram(tmp.filePath(QStringLiteral("no/7z")));
    const QString zip = zippedRecord(QStringLiteral("zipped2"));
    w.loadFile(zip);
    QCOMPARE(boxes->titles, QStringList {QStringLiteral("Application")});
    QVERIFY(!boxes->informativeTexts.value(0).isEmpty());
    QVERIFY(!w.isRecordLoaded());
    QVERIFY(w.statusBar()->currentMessage() != QStringLiteral("File loaded"));

    // A .cfg in a folder whose name holds ".zip" is no zip: it loads without the archiver.
    const QString oldZip = tmp.filePath(QStringLiteral("old.zip.d"));
    copyRecord(QStringLiteral("sine1999"), oldZip);
    boxes->reset();
    // The extractor still has the missing program, so a load that succeeds here cannot have gone
    // through it.
    w.loadFile(oldZip + QStringLiteral("/sine1999.cfg"));
    QVERIFY2(boxes->texts.isEmpty(), qPrintable(boxes->texts.join(QLatin1Char('|'))));
    QVERIFY(w.isRecordLoaded());
    QCOMPARE(w.windowTitle(), QStringLiteral("KXviewer - sine1999.cfg"));
    w.close();
}

void tst_ViewerMainWindow::missingSampleFileClearsView()
{
    const QString folder = tmp.filePath(QStringLiteral("nodat"));
    QDir().mkpath(folder);
    // Copied under a new name and without its .dat, so the samples are looked for as lonely.dat.
    QFile::copy(fixture(QStringLiteral("sine1999.cfg")), folder + QStringLiteral("/lonely.cfg"));
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("sine1999.cfg")));
    QVERIFY(w.isRecordLoaded());
    w.loadFile(folder + QStringLiteral("/lonely.cfg"));
    // The list holds a single text, which also shows that the first load raised no message.
    QCOMPARE(boxes->texts, QStringList {QStringLiteral("File not supported.")});
    QVERIFY2(boxes->informativeTexts.value(0).startsWith(QStringLiteral("lonely.dat: ")),
        qPrintable(boxes->informativeTexts.value(0)));
    // The earlier record is gone from the window; title and current file stay.
    QVERIFY(!w.model()->loaded);
    QCOMPARE(w.model()->analogChannels.size(), 0);
    QVERIFY(w.ctvt()->primaryTexts.isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("KXviewer - sine1999.cfg"));
    w.close();
}

void tst_ViewerMainWindow::secondOpenRefused()
{
    const QString zip = zippedRecord(QStringLiteral("zipped3"));
    MainWindow w;
    QString refusal;
    bool wasLoading = false;
    // Fires inside the first load's wait for the archiver.
    QTimer::singleShot(0, &w, [&] {
        wasLoading = w.isLoading();
        w.loadFile(fixture(QStringLiteral("relay.txt")));
        refusal = w.statusBar()->currentMessage();
    });
    w.loadFile(zip);
    QVERIFY(wasLoading);
    // The refusal is a status message, and the first load goes on undisturbed: the window ends up
    // with the COMTRADE record from the archive, not with relay.txt.
    QCOMPARE(refusal, QStringLiteral("A record is still being opened."));
    QCOMPARE(w.windowTitle(), QStringLiteral("KXviewer - sine1999.cfg"));
    QVERIFY(w.isComtradeRecord());
    w.close();
}

// A record named on the command line that is refused: the start-up splash is gone before the
// message shows, not left over it.
void tst_ViewerMainWindow::splashClosedBeforeAMessage()
{
    QSplashScreen splash;
    QPixmap image(200, 100);
    image.fill(Qt::darkBlue);
    splash.setPixmap(image);
    splash.show();
    MainWindow w;
    w.setSplashScreen(&splash);
    // Starts as true, so the test cannot pass by finding no box.
    bool splashShownWithBox = true;
    int boxesSeen = 0;
    // Looks through the top-level widgets for a visible message box, notes whether the splash is
    // still up beside it and closes the box. done() hides the box, so a further call does not
    // count it again.
    WindowShowWatch watch([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible()) {
                ++boxesSeen;
                splashShownWithBox = splash.isVisible();
                box->done(QMessageBox::Ok);
            }
        }
    });
    const QString dir = tmp.filePath(QStringLiteral("splash"));
    QVERIFY(QDir().mkpath(dir));
    // One line that is no record is enough for the load to end in a message.
    QFile cfg(dir + QStringLiteral("/r.cfg"));
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    cfg.write("not a record\n");
    cfg.close();
    w.loadFile(cfg.fileName());
    QVERIFY(!w.isRecordLoaded());
    QCOMPARE(boxesSeen, 1);
    QVERIFY(!splashShownWithBox);
}

KX_VIEWER_TEST_MAIN(tst_ViewerMainWindow)
#include "tst_viewermainwindow.moc"
