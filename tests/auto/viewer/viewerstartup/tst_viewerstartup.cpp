/*
 * Drives the viewer's main window and its start-up helpers, and checks above all what one window
 * leaves in QSettings for the next. The window tests build a MainWindow, close it so that its
 * state is written, then read the stored keys or build a second window from them. The command-line
 * tests need no window: they hand argument lists to two static functions, one giving the file to
 * open and the other the reason for opening none. Settings and the translation folder are shared
 * by the whole process, so init() resets both before each test.
 */
#include "../recordfixtures.h"
#include "../viewertesthome.h"
#include "appglobals.h"
#include "mainwindow.h"
#include "recordencodingdialog.h"
#include "messageboxcatcher.h"
#include "viewerstartup.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A key that was never stored comes back as an invalid QVariant, which reads as false, an empty
// string or a null point. QSettings objects on the same names share their data within a process,
// so a value written by a window is seen here at once.
QVariant viewerValue(const QString &key)
{
    return QSettings(makerName(), productName()).value(key);
}

// Used before a MainWindow is built, to stand for what an earlier session left behind.
void setViewerValue(const QString &key, const QVariant &value)
{
    QSettings(makerName(), productName()).setValue(key, value);
}

// The bytes are returned undecoded, so that a test can decode them itself; a file that cannot be
// opened gives an empty array.
QByteArray readFixtureBytes(const QString &name)
{
    QFile f(fixture(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Finds the entry by its exact visible text. The checkable condition passes over other actions
// that carry the same text; the result is null when nothing matches.
QAction *languageEntry(MainWindow &w, const QString &text)
{
    for (QAction *a : w.findChildren<QAction *>()) {
        if (a->text() == text && a->isCheckable())
            return a;
    }
    return nullptr;
}

} // namespace

// QtTest runs the private slots in the order declared here, with init() before each of them and
// before each data row. A slot ending in _data only supplies rows for the slot it is named after.
class tst_ViewerStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void names();
    void fileToOpen_data();
    void fileToOpen();
    void toldWhenShown();
    void defaultGeometry();
    void maximizedReopensMaximized();
    void languageKept();
    void languageWithoutFile();
    void recordEncodingKept();
    void recordsFolder();
};

void tst_ViewerStartup::init()
{
    QSettings(makerName(), productName()).clear();
    // These are the settings of the main program, from which recordsFolder() expects a stored path
    // to be taken; a value left over would hide the default folder.
    QSettings(makerName(), QStringLiteral("Kalvento")).clear();
    // languageWithoutFile() points this static setting at a temporary folder that is gone once
    // that test returns, so it has to be set anew for the tests after it.
    ViewerStartup::setTranslationFolder(QCoreApplication::applicationDirPath());
}

void tst_ViewerStartup::names()
{
    QCOMPARE(edition(), 0);
    QCOMPARE(makerName(), QStringLiteral("Tovenz"));
    QCOMPARE(productName(), QStringLiteral("KXviewer"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Tovenz"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("KXviewer"));
}

void tst_ViewerStartup::fileToOpen_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("opened");
    // What the user is told when no record is opened (empty: nothing).
    QTest::addColumn<QString>("why");
    // As in argv, the program's own name comes first, so the argument that decides is the one at
    // index 1.
    const QString program = QStringLiteral("KXviewer");
    // Only a part of the expected message: fileToOpen() looks for it with contains(), after
    // checking the common beginning separately.
    const QString lowerCase = QStringLiteral("ends in \".CFG\", and a record named on the command line is opened only "
                                             "when its name ends in \".cfg\" or \".zip\" in lower case");
    QTest::newRow("cfg") << QStringList {program, QStringLiteral("/r/a.cfg")} << QStringLiteral("/r/a.cfg") << QString();
    QTest::newRow("zip") << QStringList {program, QStringLiteral("a.zip")} << QStringLiteral("a.zip") << QString();
    QTest::newRow("CFG") << QStringList {program, QStringLiteral("a.CFG")} << QString() << lowerCase;
    QTest::newRow("ZIP") << QStringList {program, QStringLiteral("a.ZIP")} << QString()
                         << QStringLiteral("\"a.ZIP\" ends in \".ZIP\"");
    QTest::newRow("txt") << QStringList {program, QStringLiteral("relay.txt")} << QString()
                         << QStringLiteral("\"relay.txt\" is a text recording");
    // Starting without an argument is not a refusal, so there is neither a file nor a reason.
    QTest::newRow("none") << QStringList {program} << QString() << QString();
    // "-x" at index 1 decides alone: a.cfg at index 2 is not tried in its place, and the reason
    // names "-x".
    QTest::newRow("only the first counts")
        << QStringList {program, QStringLiteral("-x"), QStringLiteral("a.cfg")} << QString()
        << QStringLiteral("\"-x\" is neither a COMTRADE record (.cfg) nor a zipped record (.zip)");
    QTest::newRow("later ones ignored") << QStringList {program, QStringLiteral("a.cfg"), QStringLiteral("b.zip")}
                                        << QStringLiteral("a.cfg") << QString();
}

void tst_ViewerStartup::fileToOpen()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, opened);
    QFETCH(QString, why);
    QCOMPARE(ViewerStartup::fileToOpen(arguments), opened);
    const QString told = ViewerStartup::notOpenedReason(arguments);
    // An empty reason is compared exactly, since contains() with an empty string would accept
    // whatever message came back.
    if (why.isEmpty()) {
        QCOMPARE(told, QString());
    } else {
        QVERIFY2(told.startsWith(QLatin1String("No record was opened: ")), qPrintable(told));
        QVERIFY2(told.contains(why), qPrintable(told));
    }
}

// What start-up has to tell is shown once the window is there, once.
void tst_ViewerStartup::toldWhenShown()
{
    MessageBoxCatcher boxes;
    MainWindow w;
    const QString why = ViewerStartup::notOpenedReason({QStringLiteral("KXviewer"), QStringLiteral("a.CFG")});
    w.tellWhenShown(why);
    // Handing over the text shows nothing while the window is still hidden.
    QCOMPARE(boxes.texts.size(), 0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The box may come only after the event loop has run again, hence a comparison that is
    // retried.
    QTRY_COMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.texts.first(), why);
    w.hide();
    w.show();
    // Gives a second box time to appear; counting straight after show() could miss one that was
    // still pending.
    QTest::qWait(50);
    QCOMPARE(boxes.texts.size(), 1);
    w.close();
}

void tst_ViewerStartup::defaultGeometry()
{
    MainWindow w;
    QVERIFY(!w.isMaximized());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.pos(), QPoint(300, 300));
    // 400 x 400, raised by what the form needs.
    const QSize least = w.minimumSizeHint();
    // Makes sure that the form's hint, not the 400, decides the width. With a hint of 900 x 300
    // the two lines below would expect 900 x 400.
    QVERIFY(least.width() > 400);
    QCOMPARE(w.width(), qMax(400, least.width()));
    QCOMPARE(w.height(), qMax(400, least.height()));
    QCOMPARE(w.currentLanguage(), QStringLiteral("drv_en"));
    QVERIFY(languageEntry(w, QStringLiteral("English"))->isChecked());
    w.close();

    // What closing wrote is what the next start applies.
    QCOMPARE(viewerValue(QStringLiteral("pos")).toPoint(), QPoint(300, 300));
    // close() only hides this window, which lives on the stack, so its size can still be asked
    // for.
    QCOMPARE(viewerValue(QStringLiteral("size")).toSize(), w.size());
    QCOMPARE(viewerValue(QStringLiteral("maximized")).toBool(), false);
    QCOMPARE(viewerValue(QStringLiteral("language")).toString(), QStringLiteral("drv_en"));
}

void tst_ViewerStartup::maximizedReopensMaximized()
{
    {
        setViewerValue(QStringLiteral("pos"), QPoint(50, 60));
        MainWindow w;
        w.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.close();
    }
    QCOMPARE(viewerValue(QStringLiteral("maximized")).toBool(), true);
    // Closing may have stored another position, so the known one is put back; otherwise the last
    // check could pass merely because 50, 60 was no longer stored.
    setViewerValue(QStringLiteral("pos"), QPoint(50, 60));
    MainWindow again;
    // This window is never shown: the maximised state has to be set by its construction alone.
    QVERIFY(again.windowState() & Qt::WindowMaximized);
    // The normal position is not applied to a maximised window.
    QVERIFY(again.pos() != QPoint(50, 60));
}

void tst_ViewerStartup::languageKept()
{
    {
        MainWindow w;
        QAction *suomi = languageEntry(w, QStringLiteral("Suomi"));
        QVERIFY(suomi);
        // Stands for the user's click on the entry; the new language must be in force when
        // trigger() returns, as the next line reads it directly.
        suomi->trigger();
        QCOMPARE(w.currentLanguage(), QStringLiteral("drv_fi"));
        w.close();
    }
    MainWindow w;
    QCOMPARE(w.currentLanguage(), QStringLiteral("drv_fi"));
    QVERIFY(languageEntry(w, QStringLiteral("Suomi"))->isChecked());
    // The entries exclude one another: restoring one must also take the tick from the default.
    QVERIFY(!languageEntry(w, QStringLiteral("English"))->isChecked());
    w.close();
}

void tst_ViewerStartup::languageWithoutFile()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    ViewerStartup::setTranslationFolder(empty.path());
    setViewerValue(QStringLiteral("language"), QStringLiteral("drv_zh"));
    MainWindow w;
    // The stored choice stays ticked even though the folder holds no translation to load.
    QVERIFY(languageEntry(w, QString::fromUtf8("\u4e2d\u6587"))->isChecked());
    // Without its file the texts stay in English.
    QCOMPARE(w.findChild<QAction *>(QStringLiteral("openAct"))->text(), QStringLiteral("&Open..."));
    w.close();
}

// The encoding of records that are not UTF-8: Latin-1 at first; one chosen reads the record shown
// again, applies to every record opened and is there at the next start.
void tst_ViewerStartup::recordEncodingKept()
{
    const QString chinese = QStringLiteral("\u53d8\u7535\u7ad9 7");
    const QByteArray gb = readFixtureBytes(QStringLiteral("chinese.cfg"));
    {
        MainWindow w;
        QCOMPARE(w.recordEncoding(), QByteArray("ISO-8859-1"));
        w.loadFile(fixture(QStringLiteral("chinese.cfg")));
        QVERIFY(w.isRecordLoaded());
        auto *station = w.findChild<QLabel *>(QStringLiteral("label4"));
        // Latin-1 turns each byte into one character, so the station name, the first field of the
        // file, shows as its raw bytes up to the first comma.
        QCOMPARE(station->text(), QString::fromLatin1(gb.left(gb.indexOf(','))));
        // Chosen in the dialog of the Tools menu.
        QAction *choose = w.findChild<QAction *>(QStringLiteral("recordEncodingAct"));
        QVERIFY(choose);
        QVERIFY(w.findChild<QMenu *>(QStringLiteral("toolsMenu"))->actions().contains(choose));
        RecordEncodingDialog *dialog = w.encodingDialog();
        // Queued before trigger(), because the dialog has to be answered while trigger() is still
        // running: the checks after it already expect the new encoding.
        QTimer::singleShot(0, dialog, [dialog] {
            QComboBox *box = dialog->encodingBox();
            QCOMPARE(box->itemData(box->currentIndex()).toByteArray(), QByteArray("ISO-8859-1"));
            const int gb18030 = box->findData(QByteArray("GB18030"));
            QVERIFY(gb18030 >= 0);
            box->setCurrentIndex(gb18030);
            dialog->accept();
        });
        choose->trigger();
        QCOMPARE(w.recordEncoding(), QByteArray("GB18030"));
        QVERIFY(w.isRecordLoaded());
        // No loadFile() in between: choosing the encoding must itself have read the shown record
        // again, both its station name and its channel names.
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("label4"))->text(), chinese);
        QCOMPARE(w.model()->analogIds.at(0), QStringLiteral("\u7535\u6d41A"));
        w.close();
    }
    QCOMPARE(viewerValue(QStringLiteral("recordEncoding")).toString(), QStringLiteral("GB18030"));
    {
        MainWindow w;
        QCOMPARE(w.recordEncoding(), QByteArray("GB18030"));
        w.loadFile(fixture(QStringLiteral("chinese.cfg")));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("label4"))->text(), chinese);
        // Found by another of its names too.
        RecordEncodingDialog *dialog = w.encodingDialog();
        dialog->setEncoding("CP1251");
        // The alias CP1251 is reported under the name that the list stores, the same one
        // findData() looks for below.
        QCOMPARE(dialog->encoding(), QByteArray("windows-1251"));
        // A cancelled choice changes nothing.
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->encodingBox()->setCurrentIndex(dialog->encodingBox()->findData(QByteArray("windows-1251")));
            dialog->reject();
        });
        w.chooseRecordEncoding();
        QCOMPARE(w.recordEncoding(), QByteArray("GB18030"));
        w.close();
    }
    // A stored name no codec has reads as Latin-1.
    setViewerValue(QStringLiteral("recordEncoding"), QStringLiteral("KX-NONE"));
    MainWindow w;
    QCOMPARE(w.recordEncoding(), QByteArray("ISO-8859-1"));
    w.close();
}

void tst_ViewerStartup::recordsFolder()
{
    {
        // Before the main program has stored its settings: its default folder.
        MainWindow w;
        QCOMPARE(w.recordsFolder(), MainWindow::defaultRecordsFolder(QStringLiteral("Kalvento")));
        QVERIFY(!w.recordsFolder().isEmpty());
        w.close();
    }
    QSettings main(makerName(), QStringLiteral("Kalvento"));
    main.setValue(QStringLiteral("SettingsDialog/DRFilesPath"), QStringLiteral("/srv/records"));
    // Writes the value out while this object is still alive, before the window that has to find it
    // is built.
    main.sync();
    MainWindow w;
    QCOMPARE(w.recordsFolder(), QStringLiteral("/srv/records"));
    w.close();
}

KX_VIEWER_TEST_MAIN(tst_ViewerStartup)
#include "tst_viewerstartup.moc"
