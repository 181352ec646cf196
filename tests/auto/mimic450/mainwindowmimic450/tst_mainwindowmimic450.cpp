// The 450-series mimic editor in the main window, with the sample package opened and switched to the 450
// series, against the simulated relay on 127.0.0.1: its set-up from the relay's lists and values, its
// page, Send through the window's upload and mimic request, and its end with the package.

#include "onlinetest.h"

#include "devicelink/tunedeskprotocol.h"
#include "mimic450/carousel450.h"
#include "mimic450/carousel450view.h"
#include "mimic450/carouselpage.h"
#include "mimic450/mimic450.h"
#include "mimic450/mimiceditorlists.h"
#include "mimic450/mimicview.h"
#include "mimic450/propertiesmenu.h"
#include "settingsfile/packagearchiver.h"
#include "settingsfile/settingspackage.h"
#include "base/colorbutton.h"
#include "shell/errordialog.h"
#include "ui_mainwindow.h"

#include "messageboxcatcher.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Exercises the 450-series mimic editor inside a real main window, from its set-up with the
// package to its removal when the package closes. open() starts the simulated relay and the
// window, loads the sample package and switches it to the 450 series. Tests that need a second
// set-up delete the editor and trigger its action, which builds a new one from the current
// parameter values and slot file. Sending is judged by the requests and the file the relay
// received, failures by the window's error history.
class tst_MainWindowMimic450 : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    onlinetest::Online m_online;
    std::unique_ptr<MessageBoxCatcher> m_boxes;

    MainWindow *w() const { return m_online.window.get(); }
    SimRelay *relay() const { return m_online.relay.get(); }
    // Asked for anew at each use, because several tests delete the editor and have another built;
    // a pointer kept across that would dangle.
    Mimic450 *editor() const { return w()->mimic450Editor().editor; }
    // The one slot file these tests use: the editor saves to it, loads from it at set-up and sends
    // it.
    static QString slot() { return workDirectory() + QLatin1String("/mimic.kxmc"); }

    // The sample package opened (online when asked) and the window switched to the 450 series.
    bool open(bool online)
    {
        // The relay and window must be started before connecting, and an offline test skips the
        // connection altogether.
        if (!m_online.start(*m_ca) || (online && !m_online.connect()))
            return false;
        // Created before openFile(), so that the end of unpacking cannot be missed.
        QSignalSpy ended(w()->package(), &SettingsPackage::zipEnded);
        w()->openFile(pagestest::relayDir() + QLatin1String("/sample.kxs"));
        if (!ended.wait(30000) || !w()->isFileOpen())
            return false;
        w()->requests().setWaitMargin(500);
        // Written after the package is open, since it replaces the value the package brought, and
        // before applyRelaySeries(), which is expected to answer with the 450 series because of
        // it.
        w()->databaseClient()->writeValue(w()->paramHandle("MODEL_VALIDATOR"), QStringLiteral("1"));
        m_boxes->reset();
        return w()->applyRelaySeries() == RelaySeries::Series450;
    }
    QStringList history() const
    {
        QStringList rows;
        for (int i = 0; i < w()->dialogs().errorHistory->messageCount(); ++i)
            rows << w()->dialogs().errorHistory->messageAt(i);
        return rows;
    }
    QStringList setupRequests() const
    {
        QStringList names;
        // Skips 8 bytes and takes at most the next 128 as a name, ended by its first zero byte:
        // "mimic.kxmc" with zeros behind it gives 10 characters.
        for (const QByteArray &r : relay()->requests(TUNEDESK_REQ_SETUP_MIMIC))
            names << QString::fromLatin1(r.mid(8, 128).constData());
        return names;
    }
    void settle(qint32 code)
    {
        QElapsedTimer clock;
        clock.start();
        // Events are processed while waiting, because a plain sleep would stop the window's own
        // work on the upload. The loop gives up after 5 seconds and leaves it to the caller's
        // check to fail.
        while (relay()->requests(code).isEmpty() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // For tests that expect no request: there is nothing to poll for, so a fixed time has to pass.
    void settleBriefly() { QTest::qWait(300); }
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened must not look like an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Skipping here skips all tests of the class.
        if (PackageArchiver::defaultProgram().isEmpty())
            QSKIP("7-Zip is not installed");
        QVERIFY(onlinetest::setUp("KalventoMimic450Test", m_dir.path(), m_ca));
    }
    void init()
    {
        // Settings outlive a window, so they are cleared before the next one is built.
        QSettings(makerName(), productName()).clear();
        m_boxes = std::make_unique<MessageBoxCatcher>();
    }
    void cleanup()
    {
        // Window before relay, so that it closes with its relay still present; the catcher stays
        // until both are gone.
        m_online.window.reset();
        m_online.relay.reset();
        m_boxes.reset();
    }

    // The 450-series sample opens in the 450 editors as it is, with its mimic, carousel and matrix.
    void theSample450Package()
    {
        // Does not use open(), which would write the series parameter: this package has to be
        // recognised as 450 by its own values.
        QVERIFY(m_online.start(*m_ca));
        QSignalSpy ended(w()->package(), &SettingsPackage::zipEnded);
        w()->openFile(pagestest::relayDir() + QLatin1String("/sample450.kxs"));
        QVERIFY(ended.wait(30000));
        QVERIFY(w()->isFileOpen());
        QCOMPARE(w()->applyRelaySeries(), RelaySeries::Series450);
        Ui_MainWindow *f = w()->form();
        QVERIFY(f->action450_Mimic_Editor->isEnabled());
        QVERIFY(!f->actionMimic_editor->isEnabled());
        f->action450_Mimic_Editor->trigger();
        QVERIFY(editor());
        QStringList names;
        for (const ItemProperties &item : editor()->properties()->itemPropertiesList())
            names << item.name();
        // The order matters as well, since the checks below pick items by position: 1 is "Q1", 3
        // "Feeder currents", 4 "Power".
        QCOMPARE(names, QStringList({"Busbar", "Q1", "Earth", "Feeder currents", "Power", "Title"}));
        const ItemProperties meters = editor()->properties()->itemPropertiesList().at(3);
        QVERIFY(meters.isMeasurement());
        // Lines count from 0, so this is the third measurement of the item.
        QCOMPARE(meters.measurementParam(2), QStringLiteral("MEAS_U12"));
        QVERIFY(!editor()->properties()->itemPropertiesList().at(1).imagePixmap(0).isNull());
        QVERIFY(editor()->properties()->itemPropertiesList().at(4).isMeasBar());
        QCOMPARE(editor()->lastSlotLabel()->text(), QString("Last loaded slot: 1"));
        Carousel450 *carousel = w()->dialogs().carousel450;
        QCOMPARE(carousel->pageModel()->rowCount(), 2);
        QCOMPARE(carousel->pageModel()->item(0)->text(), QStringLiteral("Feeder"));
        QCOMPARE(carousel->page(0)->views().size(), 2);
        // Only the first three names are compared; the view may hold further entries behind them.
        QCOMPARE(carousel->page(0)->views().at(1)->measurementNames().mid(0, 3),
            QStringList({"MEAS_IL1", "MEAS_IL2", "MEAS_U12"}));
        QVERIFY(fileBytes(workDirectory() + "/logic.txt").startsWith("#Matrix script:\nLED_U1=CONNECT(OC1_TRIP_1)\n"));
        // Nothing about the three members was reported (the test set-up has no translations).
        for (const QString &row : history())
            QVERIFY2(!row.contains("mimic", Qt::CaseInsensitive) && !row.contains("carousel", Qt::CaseInsensitive)
                    && !row.contains("logic.txt"),
                qPrintable(row));
    }

    void editorFromItsAction()
    {
        QVERIFY(open(false));
        Ui_MainWindow *f = w()->form();
        QVERIFY(MainWindow::isAnswered(f->action450_Mimic_Editor));
        QVERIFY(f->action450_Mimic_Editor->isEnabled());
        // Built with the package, from the relay's lists and values.
        QVERIFY(editor());
        // A QPointer turns null when its object is destroyed. It serves twice: to show that the
        // action reuses the editor, and that closing the package deletes it.
        QPointer<Mimic450> built = editor();
        f->action450_Mimic_Editor->trigger();
        QCOMPARE(editor(), built.data());
        QCOMPARE(w()->central().centralMode, 1);
        QCOMPARE(f->stackedWidget->currentWidget(), w()->central().centralPages.at(1));
        // The main window itself need not be on screen: isVisibleTo() tells whether the editor
        // would show if the window did.
        QVERIFY(editor()->isVisibleTo(w()));

        // SYS_FRAME_SIZE 2: the upright display.
        QCOMPARE(editor()->alarmXBox()->maximum(), 60);
        QCOMPARE(editor()->alarmYBox()->value(), 730);
        // MIMIC_VERSION 12 shows every setting; LCD_COLOUR_THEME 1 the light background.
        for (QWidget *widget : editor()->versionWidgets())
            QVERIFY(!widget->isHidden());
        QCOMPARE(hmiMimicVersion, 12);
        QCOMPARE(mimicColourTheme(), 1);
        QCOMPARE(editor()->backgroundColor()->color(), QColor(255, 255, 255));
        QCOMPARE(mimicConditionNames(), QStringList({"CB_SUPERVISION", "MEAS_CB_OPS"}));
        QCOMPARE(mimicConditionTexts().size(), 2);
        QVERIFY(!mimicConditionTexts().at(0).isEmpty());
        QVERIFY(mimicConditionDescriptor(0));
        QCOMPARE(mimicPcsInputNames(), QStringList({"DI1_STATE", "DI2_STATE"}));
        QCOMPARE(mimicStepInputNames(), QStringList({"ACTIVE_GROUP"}));
        QCOMPARE(mimicWriteObjectNames(), QStringList({"PROT_RESET"}));
        // The last entry is checked by name, so its place after the other ten is fixed as well.
        QCOMPARE(mimicControlObjects().size(), 11);
        QCOMPARE(mimicControlObjects().last(), QString("Phase-Wise Object 1"));
        QCOMPARE(mimicMeasurementNames().first(), QString("MEAS_IL1"));
        QCOMPARE(mimicMeasurementUnits().first(), QString("A"));
        QCOMPARE(editor()->properties()->toggleChooser()->count(), 2);

        // Another page and back: the same editor.
        f->actionLogic_Editor_2->trigger();
        // Mode 2 is the logic editor's page, mode 1 the mimic editor's.
        QCOMPARE(w()->central().centralMode, 2);
        f->action450_Mimic_Editor->trigger();
        QCOMPARE(editor(), built.data());
        QCOMPARE(w()->central().centralMode, 1);

        // Closing the package takes the editor and the lists with it.
        QVERIFY(w()->closeFile(false));
        // The window must drop its own pointer too; the null QPointer below shows that the object
        // is really gone.
        QVERIFY(!editor());
        QVERIFY(built.isNull());
        QVERIFY(mimicConditionNames().isEmpty());
        QVERIFY(mimicPcsInputNames().isEmpty());
    }

    void aRelayWithoutThemeGetsTheDarkOne()
    {
        QVERIFY(open(false));
        // The starting value is 1, so the 0 found below must come from the second set-up.
        QCOMPARE(mimicColourTheme(), 1);
        // The set-up again, for a relay whose theme parameter reads no number.
        w()->databaseClient()->writeValue(w()->paramHandle("LCD_COLOUR_THEME"), QStringLiteral("x"));
        // The action keeps an existing editor, so it has to be deleted for the set-up to run again
        // and read the changed parameter.
        delete editor();
        w()->form()->action450_Mimic_Editor->trigger();
        QVERIFY(editor());
        QCOMPARE(mimicColourTheme(), 0);
        QCOMPARE(editor()->backgroundColor()->color(), QColor(48, 48, 48));
    }

    // The first load ran before the editor's signals were connected, so a refused slot went unseen.
    void aRefusedSlotAtSetUpIsTold()
    {
        QVERIFY(open(false));
        // The length is given because the data starts with a zero byte; without it the array would
        // end there and be empty.
        QVERIFY(pagestest::writeAll(slot(), QByteArray("\0\0\0\x0c\x01", 5)));
        delete editor();
        w()->form()->action450_Mimic_Editor->trigger();
        QVERIFY(editor());
        bool told = false;
        // The rows are searched for the path with the platform's separators, as the message is
        // expected to show it.
        for (const QString &row : history())
            told = told || row.contains(QDir::toNativeSeparators(slot()));
        QVERIFY2(told, qPrintable(history().join('|')));
        QVERIFY(editor()->properties()->itemPropertiesList().isEmpty());
    }

    void aSavedSlotLoadsAtSetUp()
    {
        QVERIFY(open(false));
        ItemProperties bar;
        bar.setName("load bar");
        bar.setMeasBar(true);
        editor()->view()->addItem(bar);
        // Saved before the editor is deleted, as the item exists only in the editor until then.
        QVERIFY(editor()->saveMimic(slot()));
        delete editor();
        w()->form()->action450_Mimic_Editor->trigger();
        QCOMPARE(editor()->properties()->itemPropertiesList().size(), 1);
        QCOMPARE(editor()->properties()->itemPropertiesList().first().name(), QString("load bar"));
        QCOMPARE(editor()->lastSlotLabel()->text(), QString("Last loaded slot: 1"));
    }

    void sendUploadsTheSlot()
    {
        QVERIFY(open(true));
        w()->form()->action450_Mimic_Editor->trigger();
        QVERIFY(editor()->sendToRelayButton()->isEnabled());
        ItemProperties measurement;
        measurement.setName("meters");
        measurement.setMeasurement(true);
        measurement.setMeasurementLine(0, "I:", "MEAS_IL1");
        editor()->view()->addItem(measurement);
        // Cleared after the set-up and just before the click, so settle() cannot end on an older
        // request.
        relay()->clearRequests();
        editor()->sendToRelayButton()->click();
        settle(TUNEDESK_REQ_SETUP_MIMIC);
        QCOMPARE(setupRequests(), QStringList({"mimic.kxmc"}));
        QCOMPARE(relay()->receivedFile("mimic.kxmc"), fileBytes(slot()));
        // Rules out a nearly empty file and the 9-byte marker for a missing one, which the
        // equality above does not.
        QVERIFY(fileBytes(slot()).size() > 44);
    }

    void nothingIsSentAfterAFailedSave()
    {
        QVERIFY(open(true));
        w()->form()->action450_Mimic_Editor->trigger();
        // A folder where the slot file should be: the save cannot replace it.
        QVERIFY(QDir().mkpath(slot()));
        relay()->clearRequests();
        editor()->sendToRelayButton()->click();
        settleBriefly();
        QVERIFY(setupRequests().isEmpty());
        QVERIFY(relay()->receivedFile("mimic.kxmc").isEmpty());
        // Told as every failed write into the package is, as an error.
        const QStringList rows = history();
        // Holds the index of the first matching row, or -1. With the message in row 1, i = 0
        // leaves -1, i = 1 sets 1, and the condition told < 0 ends the loop. The index is needed
        // to ask for that message's kind.
        int told = -1;
        for (int i = 0; i < rows.size() && told < 0; ++i)
            told = rows.at(i).contains("Could not save mimic.") ? i : -1;
        QVERIFY2(told >= 0, qPrintable(rows.join('|')));
        QCOMPARE(w()->dialogs().errorHistory->messageKindAt(told), MessageKind::Critical);
        QDir(slot()).removeRecursively();
    }

    void nothingIsSentOffline()
    {
        QVERIFY(open(false));
        w()->form()->action450_Mimic_Editor->trigger();
        QVERIFY(!editor()->sendToRelayButton()->isEnabled());
        // Online, then the link drops: the button follows both.
        QVERIFY(m_online.connect());
        QVERIFY(editor()->sendToRelayButton()->isEnabled());
        // Destroying the simulated relay cuts the link from the far side, without the window
        // asking for it.
        m_online.relay.reset();
        QElapsedTimer clock;
        clock.start();
        // The window needs time to notice the loss; up to 10 seconds are allowed, and the check
        // after the loop decides.
        while (w()->isOnline() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QVERIFY(!w()->isOnline());
        QVERIFY(!editor()->sendToRelayButton()->isEnabled());
        QSignalSpy sent(editor(), &Mimic450::sendMimic);
        // click() does nothing on a disabled button, so the editor's signal must not be emitted.
        editor()->sendToRelayButton()->click();
        QCOMPARE(sent.count(), 0);
    }
};

QTEST_MAIN(tst_MainWindowMimic450)
#include "tst_mainwindowmimic450.moc"
