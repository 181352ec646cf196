// The rear panel, the frequency calibration, the VB-70 configurator and the digital-input
// settings in the main window: what a package load gives them, and their requests against the
// simulated relay on 127.0.0.1.

#include "devicelink/tunedeskprotocol.h"
#include "operation/abstractcard.h"
#include "operation/calibrationdialog.h"
#include "operation/diconfigurator.h"
#include "operation/parameterfield.h"
#include "operation/rearpaneldialog.h"
#include "operation/relaycards.h"
#include "operation/relayview.h"
#include "operation/vb70configurator.h"
#include "pages/databaseclient.h"
#include "settingsfile/settingspackage.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "testpaths.h"
#include "ui_mainwindow.h"

#include "messageboxcatcher.h"
#include "onlinetest.h"
#include "relaywindowtest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QLabel>
#include <QtTest>

#include <memory>

// Each test works on a fresh main window: init starts it and cleanup stops it around every test
// function and data row. Some tests stay offline, on a copied package or on values written
// straight into the database client; the others connect first and then act through a dialog's own
// buttons and edits. Online results are checked from both ends, in what the dialog shows and in
// the requests and values the simulated relay holds. Answers arrive through the event loop, so
// these checks wait with the QTRY macros. The relay's request log counts up until it is cleared,
// which makes the order of clearing, acting and counting matter.
class tst_MainWindowCommissioning : public relaywindowtest::OnlineWindowTest
{
    Q_OBJECT

private:

    // Returns true only when the sample was copied, the end signal came within 30 seconds and its
    // first argument was 0. Callers have to check the result, because a window without its package
    // would fail later in less obvious places.
    bool openSample()
    {
        const QString copy = m_dir.filePath(QStringLiteral("sample.kxs"));
        // QFile::copy does not overwrite an existing file, so a copy left by an earlier call has
        // to go first.
        QFile::remove(copy);
        if (!QFile::copy(kxTestData("/relay/sample.kxs"), copy))
            return false;
        // The spy is connected before the file is opened. wait() needs the signal to come after
        // openFile has returned; one sent during that call would be recorded but not end the wait.
        QSignalSpy ended(window()->package(), &SettingsPackage::zipEnded);
        window()->openFile(copy);
        return ended.wait(30000) && ended.first().first().toInt() == 0;
    }

    // Finds the parameter's handle by its name and writes through the database client, so a test
    // can prepare what the window reads without opening a package.
    void setCached(const char *name, const QString &value)
    {
        window()->databaseClient()->writeValue(window()->paramDatabase().handleByName(QString::fromLatin1(name)),
                                               value);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(prepareWindows("KalventoCommissioningTest"));
    }

    void init()
    {
        // A failed QVERIFY in init makes Qt Test skip the test function, so no test runs on a
        // window that did not start.
        QVERIFY(startWindow());
    }

    void cleanup()
    {
        stopWindow();
    }

    void sampleRearPanelAndInputs()
    {
        QVERIFY(openSample());
        Ui_MainWindow *f = window()->form();
        QVERIFY(f->actionRear_Panel->isEnabled());
        RearPanelDialog *panel = window()->dialogs().rearPanel;
        // The sample is of the older series: the small case, empty until the panel is opened.
        QCOMPARE(panel->relayView()->caseSizeShown(), 0);
        // The case size is known right after the load, but the cards are built only when the panel
        // is shown.
        QVERIFY(panel->relayView()->findChildren<AbstractCard *>().isEmpty());
        f->actionRear_Panel->trigger();
        QVERIFY(panel->isVisible());
        RelayView *view = panel->relayView();
        QVERIFY(qobject_cast<DICard *>(view->cardAt(Panel::SlotA)));
        QVERIFY(qobject_cast<DOCard *>(view->cardAt(Panel::SlotC)));
        QVERIFY(qobject_cast<VoltageCard *>(view->cardAt(Panel::SlotE)));
        // The current card of slot F is drawn over D.
        QVERIFY(qobject_cast<CurrentCard *>(view->cardAt(Panel::SlotD)));
        QVERIFY(!view->cardAt(Panel::SlotF));
        QVERIFY(qobject_cast<DefaultCard *>(view->cardAt(Panel::BaseCard)));
        AbstractCard *inputs = view->cardAt(Panel::SlotA);
        QCOMPARE(inputs->cardLabels().at(0)->text(), QStringLiteral("DI4"));
        QCOMPARE(inputs->cardLabels().at(0)->toolTip(), QStringLiteral("Remote block"));
        // Opened again, the same widgets stay.
        f->actionRear_Panel->trigger();
        // Comparing the pointers shows that a second opening keeps the card and does not build an
        // equal one in its place.
        QCOMPARE(view->cardAt(Panel::SlotA), inputs);

        // The DIGI entries of the logic's input list.
        DiConfigurator *di = window()->dialogs().diSettings;
        QStandardItemModel *model = di->inputModel();
        QCOMPARE(model->rowCount(), 5);
        // The role after Qt::UserRole carries the input's number, counted from 1, while rows count
        // from 0: row 1 stands for input 2.
        for (int row = 0; row < 5; ++row)
            QCOMPARE(model->item(row)->data(Qt::UserRole + 1).toInt(), row + 1);
        f->actionDI_Configurator->trigger();
        QVERIFY(di->isVisible());
        // Offline the settings go into the package's values.
        model->item(1)->setCheckState(Qt::Checked);
        di->settingEdit(0)->setText(QStringLiteral("120"));
        // Only checked rows are written. Input 2 gets the threshold 120 typed into the first edit,
        // while input 1, left unchecked, reads 88.0 afterwards.
        di->writePressed();
        const QList<QString> values = window()->databaseClient()->values(
            {window()->paramDatabase().handleByName(QStringLiteral("DIGI_DI2_ACT_TH")),
             window()->paramDatabase().handleByName(QStringLiteral("DIGI_DI2_REL_T")),
             window()->paramDatabase().handleByName(QStringLiteral("DIGI_DI1_ACT_TH"))});
        QCOMPARE(values, QList<QString>({"120", "0.025", "88.0"}));
    }

    void caseSizeOnPackageLoad_data()
    {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QString>("frameSize");
        QTest::addColumn<int>("caseSize");
        // The frame size counts only with validator 1: frame 2 gives case 0 here but case 2
        // further down. The case numbers do not rise with the frame either, as frame 2 gives 2 and
        // frame 3 gives 1.
        QTest::newRow("older series") << "0" << "2" << 0;
        QTest::newRow("450, frame 1") << "1" << "1" << 0;
        QTest::newRow("450, frame 2") << "1" << "2" << 2;
        QTest::newRow("450, frame 3") << "1" << "3" << 1;
    }

    void caseSizeOnPackageLoad()
    {
        QFETCH(QString, validator);
        QFETCH(QString, frameSize);
        QFETCH(int, caseSize);
        setCached("MODEL_VALIDATOR", validator);
        setCached("SYS_FRAME_SIZE", frameSize);
        // The panel is handed a digital-input card before the series is applied, so the check for
        // an empty slot A below is made on a panel that has already been given data.
        window()->dialogs().rearPanel->setCardData([] {
            SlotInfo si;
            si.cardType = Card::DigitalInputs;
            return si;
        }());
        // The case size comes from the two cached values, so they have to be written before this
        // call.
        window()->applyRelaySeries();
        RearPanelDialog *panel = window()->dialogs().rearPanel;
        QCOMPARE(panel->relayView()->caseSizeShown(), caseSize);
        QVERIFY(!panel->relayView()->cardAt(Panel::SlotA));
        window()->showRearDialog();
        // Case 1 reads all fourteen slots, case 2 ten, case 0 six: the sample holds a card in N
        // and one in J.
        QCOMPARE(panel->relayView()->cardAt(Panel::SlotN) != nullptr, caseSize == 1);
        QCOMPARE(panel->relayView()->cardAt(Panel::SlotJ) != nullptr, caseSize != 0);
        // The sample's hardware text names its input, output and high-speed output cards: none is
        // drawn as surplus.
        for (AbstractCard *card : panel->relayView()->findChildren<AbstractCard *>())
            QVERIFY2(card->cardState() != Card::Surplus, card->metaObject()->className());
        // KX_SCREENSHOTS names a folder for a look by hand.
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        // The picture is taken only once the window is really exposed. Without the variable the
        // condition ends at its first part and the test does not wait.
        if (!folder.isEmpty() && QTest::qWaitForWindowExposed(panel))
            panel->grab().save(folder + QStringLiteral("/rearpanel_case%1.png").arg(caseSize));
    }

    // Init sends six writes by handle in two groups of three, with the init delay between them.
    // The first group leaves FREQS_CALIB at 1 and the second sets it back to 0, so a link lost in
    // between leaves the relay with the 1. The test runs the whole sequence first and then cuts it
    // in the middle.
    void calibrationInitAgainstTheRelay()
    {
        CalibrationDialog *calibration = window()->dialogs().calibration;
        QVERIFY(!calibration->initButton()->isEnabled());
        QVERIFY(relaywindowtest::connectAndWait(window()));
        QVERIFY(calibration->initButton()->isEnabled());
        relay()->clearRequests();
        // With no delay the second group follows the first at once, which keeps the complete run
        // short.
        calibration->setInitDelay(0);
        window()->form()->actionCalibrations->trigger();
        // Init asks first; afterwards the dialog reads the trims back and tells what the relay holds.
        m_boxes->answer = QMessageBox::Yes;
        // The answer must be in place before this click, since the click raises the question.
        calibration->initButton()->click();
        // The end of the init, the relay's count of the writes and the report are waited for one
        // by one, as they need not come at the same moment.
        QTRY_VERIFY_WITH_TIMEOUT(!calibration->initPending(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(relay()->requests(TUNEDESK_REQ_WRITE_BY_HANDLE).size(), 6, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(calibration->lastReport(),
            QStringLiteral("The relay holds FREQS_CALIB = 0 and FREQS_CALIBFINE = 0."), 15000);
        QCOMPARE(relay()->valueText(QStringLiteral("FREQS_CALIB")), QStringLiteral("0"));
        QCOMPARE(relay()->valueText(QStringLiteral("FREQS_CALIBFINE")), QStringLiteral("0"));
        QCOMPARE(relay()->valueText(QStringLiteral("SYS_FRESET")), QStringLiteral("1"));
        QVERIFY(calibration->initButton()->isEnabled());

        // Read: the relay's quality and frequency.
        calibration->targetEdit()->setText(QStringLiteral("50.1"));
        calibration->readButton()->click();
        // Compared without waiting, so the click itself has to fill the edits. A target of 50.1
        // against the measured 50 gives a coarse suggestion of 20.
        QCOMPARE(calibration->measuredEdit()->text(), QStringLiteral("50"));
        QCOMPARE(calibration->suggestedCoarseEdit()->text(), QStringLiteral("20"));

        // A link lost before the second writes: they are dropped.
        relay()->clearRequests();
        // The long delay holds the second group back, which leaves time to cut the link after
        // exactly three writes.
        calibration->setInitDelay(2000);
        calibration->initButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(relay()->requests(TUNEDESK_REQ_WRITE_BY_HANDLE).size(), 3, 15000);
        relay()->dropClient();
        QTRY_VERIFY_WITH_TIMEOUT(!window()->isOnline(), 15000);
        // Losing the link does not end the init at once: it stays pending for now and ends later,
        // without having sent the second group.
        QVERIFY(calibration->initPending());
        QTRY_VERIFY_WITH_TIMEOUT(!calibration->initPending(), 10000);
        QVERIFY(!calibration->initButton()->isEnabled());
        // Still three writes, and FREQS_CALIB still 1: the report has to tell the user that the
        // values were not set back.
        QCOMPARE(relay()->requests(TUNEDESK_REQ_WRITE_BY_HANDLE).size(), 3);
        QCOMPARE(relay()->valueText(QStringLiteral("FREQS_CALIB")), QStringLiteral("1"));
        QVERIFY2(calibration->lastReport().contains(QStringLiteral("were not set back to 0")),
            qPrintable(calibration->lastReport()));
    }

    // Online the digital-input settings go to the relay by name, and the dialog says what it answered:
    // taken, or which values it refused.
    void diWritesSayWhatTheRelayAnswered()
    {
        QVERIFY(relaywindowtest::connectAndWait(window()));
        DiConfigurator *di = window()->dialogs().diSettings;
        // Rows follow this list, so row 0 is now input 2 and row 1 is input 9.
        di->setInputs({2, 9});
        QStandardItemModel *model = di->inputModel();
        model->item(0)->setCheckState(Qt::Checked);
        di->settingEdit(0)->setText(QStringLiteral("120"));
        di->writePressed();
        // Checked before the event loop runs again, while the relay's answer cannot have been
        // handled yet.
        QVERIFY(di->stateLabel()->text().contains(QLatin1String("waiting for its answer")));
        QTRY_COMPARE_WITH_TIMEOUT(di->stateLabel()->text(),
            QStringLiteral("The relay took the settings of digital input(s) 2."), 15000);
        // Compared as numbers, so that 120 and 120.0 count as equal. The single request below
        // shows that an input's values travel together.
        QCOMPARE(relay()->valueText(QStringLiteral("DIGI_DI2_ACT_TH")).toDouble(), 120.0);
        QCOMPARE(relay()->requests(TUNEDESK_REQ_WRITE_BY_NAME).size(), 1);

        // The sample relay has no input 9: its four values are refused, the other four taken.
        model->item(1)->setCheckState(Qt::Checked);
        di->settingEdit(0)->setText(QStringLiteral("99"));
        di->writePressed();
        // The wait looks only at the beginning of the text. The full comparison after it then
        // shows a wrong name or count directly.
        QTRY_VERIFY_WITH_TIMEOUT(di->stateLabel()->text().startsWith(QLatin1String("The relay refused")), 15000);
        QCOMPARE(di->stateLabel()->text(),
            QStringLiteral("The relay refused 4 value(s) of digital input(s) 2, 9: DIGI_DI9_ACT_TH, DIGI_DI9_REL_TH, "
                           "DIGI_DI9_ACT_T, DIGI_DI9_REL_T. It took the others."));
        QCOMPARE(relay()->valueText(QStringLiteral("DIGI_DI2_ACT_TH")).toDouble(), 99.0);

        relay()->dropClient();
        QTRY_VERIFY_WITH_TIMEOUT(!window()->isOnline(), 15000);
        // This test opened no package, so with the link gone the settings have nowhere to go and
        // the dialog must say so.
        di->writePressed();
        QCOMPARE(di->stateLabel()->text(),
            QStringLiteral("No relay is connected and no settings file is open: nothing was written."));
    }

    void vb70AgainstTheRelay()
    {
        VB70Configurator *vb70 = window()->dialogs().vb70;
        QCOMPARE(vb70->rows().size(), 18);
        QVERIFY(relaywindowtest::connectAndWait(window()));
        // The accessory holds whole numbers. The DC C field shows this one with three decimals, so
        // 12345 has to appear as 12.345.
        relay()->setAccessoryValue(0x502, 12345);
        window()->form()->actionVB_70_Configurator->trigger();
        QVERIFY(vb70->isVisible());
        // Being online is not enough: the rows stay locked until the accessory itself is connected
        // through the dialog's button.
        QVERIFY(!vb70->rowArea()->isEnabled());
        vb70->connectButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(vb70->rowArea()->isEnabled(), 15000);
        QVERIFY(relay()->accessoryConnected());
        ParameterField *dcc = vb70->rows().at(2);
        QCOMPARE(dcc->description(), QStringLiteral("calibrated DC C"));
        dcc->readButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(dcc->valueEdit()->text(), QStringLiteral("12.345"), 15000);

        ParameterField *appId = vb70->rows().at(11);
        QCOMPARE(appId->description(), QStringLiteral("GOOSE application ID"));
        // This field is hexadecimal: 1a is 1 * 16 + 10 = 26 in the accessory, and it is shown
        // again in capitals as 1A.
        appId->valueEdit()->setText(QStringLiteral("1a"));
        appId->writeButton()->click();
        // Written with its write command, the value is read back with its read command.
        QTRY_COMPARE_WITH_TIMEOUT(relay()->accessoryValue(0x483), 26u, 15000);
        // The dialog says what the relay answered.
        QTRY_COMPARE_WITH_TIMEOUT(
            vb70->answerLabel()->text(), QStringLiteral("GOOSE application ID: the relay took 1A."), 15000);
        SimRelay::Reply refused;
        // A status of 1 makes this reply a refusal. Its text ends with a zero byte, which must not
        // show up in the dialog's message.
        refused.status = 1;
        refused.body = QByteArray("read only") + '\0';
        relay()->scriptReply(TUNEDESK_REQ_VB_WRITE, refused);
        appId->valueEdit()->setText(QStringLiteral("1b"));
        appId->writeButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(vb70->answerLabel()->text(),
            QStringLiteral("GOOSE application ID: the relay refused 1B (read only)."), 15000);
        // The refused write still counts as a request, so there are two, but the accessory keeps
        // the 26 of the first.
        QCOMPARE(relay()->accessoryValue(0x483), 26u);
        QCOMPARE(relay()->requests(TUNEDESK_REQ_VB_WRITE).size(), 2);
        // Emptied first, so that the 1A can only come from the read and not from what was typed
        // before.
        appId->valueEdit()->clear();
        appId->readButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(appId->valueEdit()->text(), QStringLiteral("1A"), 15000);

        // A value the accessory does not hold: the device link reports the relay's whole text,
        // the edit stays.
        ParameterField *macHi = vb70->rows().at(15);
        QCOMPARE(macHi->description(), QStringLiteral("mac hi"));
        macHi->valueEdit()->setText(QStringLiteral("keep"));
        // The history may already hold messages, so only those from this index on belong to the
        // failed read. There may be more than one, which is why they are joined before the search.
        const int before = window()->dialogs().errorHistory->messageCount();
        macHi->readButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(window()->dialogs().errorHistory->messageCount() > before, 15000);
        QStringList told;
        for (int i = before; i < window()->dialogs().errorHistory->messageCount(); ++i)
            told << window()->dialogs().errorHistory->messageAt(i);
        QVERIFY2(told.join('\n').contains(QStringLiteral("VB read param error: no such value")),
            qPrintable(told.join('\n')));
        QCOMPARE(macHi->valueEdit()->text(), QStringLiteral("keep"));

        // A lost link locks the rows and leaves the connect button enabled for another try, while
        // values already read stay on show.
        relay()->dropClient();
        QTRY_VERIFY_WITH_TIMEOUT(!window()->isOnline(), 15000);
        QVERIFY(!vb70->rowArea()->isEnabled());
        QVERIFY(vb70->connectButton()->isEnabled());
        QCOMPARE(dcc->valueEdit()->text(), QStringLiteral("12.345"));
    }
};

// The Q_OBJECT class is declared in this source file and not in a header, so its moc output has to
// be included below it.
QTEST_MAIN(tst_MainWindowCommissioning)
#include "tst_mainwindowcommissioning.moc"
