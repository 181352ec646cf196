// The frequency calibration on the sample relay's parameters: the suggested trims, the checks
// before a write, failed reads, and the init sequence's two rounds of writes.

#include "operation/calibrationdialog.h"

#include "messageboxcatcher.h"
#include "operationtest.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The window with scripted fresh reads (one answer per read, in turn) and the writes it was asked for.
class CalibrationHost : public operationtest::FakeHost
{
public:
    using FakeHost::FakeHost;

    // Keeps the write as "NAME=value" in writes instead of sending it, so a test can compare names
    // and order in one list. The name is looked up through the handle; if the descriptor call
    // returns anything but 0 the entry starts with "=", which matches no expected write.
    void writeIdxParam(db_param_handle_t idx, const QString &value) override
    {
        const db_param_desc_t *desc = nullptr;
        const QString name = paramDatabase().descriptor(idx, desc) == 0 ? desc->nameString() : QString();
        writes << name + '=' + value;
    }
    // Notes the handles asked for, then hands out the first remaining answer. Once the answers are
    // used up it returns an empty list, and that is how the tests script a failed read or a relay
    // that stays silent.
    QList<QString> getFreshData(const QList<db_param_handle_t> &handles) override
    {
        reads << handles;
        return answers.isEmpty() ? QList<QString>() : answers.takeFirst();
    }

    QStringList writes;
    QList<QList<db_param_handle_t>> reads;
    // One inner list per call of getFreshData, one text per handle in it: {{"1"}, {"50.000"}}
    // answers the quality read and then the frequency read.
    QList<QList<QString>> answers;
};

} // namespace

class tst_CalibrationDialog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the dialog goes before the host it points to, and
    // the host before its directory.
    std::unique_ptr<CalibrationHost> m_host;
    std::unique_ptr<CalibrationDialog> m_dialog;

private slots:
    // Qt Test runs this before each test function and each data row, so every row starts with
    // empty fields, no recorded writes and no scripted answers. A QVERIFY that fails here keeps
    // the row from running.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_host = std::make_unique<CalibrationHost>(m_dir.path());
        QVERIFY(m_host->isValid());
        m_dialog = std::make_unique<CalibrationDialog>();
        m_dialog->setMainWindow(m_host.get());
        // Offline the init button is disabled, and click() on a disabled button does nothing.
        m_dialog->setOnline(true);
    }

    // At 50 Hz the expected trims amount to 200 coarse or 1000 fine steps per Hz: +0.1 Hz gives 20
    // and 100, -0.01 Hz gives -2 and -10. The two suggestions are alternatives in scale, each
    // covering the whole difference.
    void suggestedTrims_data()
    {
        QTest::addColumn<QString>("measured");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("coarse");
        QTest::addColumn<QString>("fine");
        QTest::newRow("50 to 50.1") << "50.000" << "50.1" << "20" << "100";
        QTest::newRow("50 to 49.99") << "50.000" << "49.99" << "-2" << "-10";
        // The blanks around the target must be tolerated, and equal frequencies must give "0"
        // rather than an empty field.
        QTest::newRow("60 to 60") << "60.000" << " 60 " << "0" << "0";
    }

    void suggestedTrims()
    {
        QFETCH(QString, measured);
        QFETCH(QString, target);
        QFETCH(QString, coarse);
        QFETCH(QString, fine);
        // Two separate reads are scripted: quality "1" lets the dialog go on to the frequency.
        m_host->answers = {{"1"}, {measured}};
        m_dialog->targetEdit()->setText(target);
        MessageBoxCatcher boxes;
        m_dialog->readButton()->click();
        QCOMPARE(boxes.texts, QStringList());
        // The field shows the number with up to six significant digits, not the relay's text:
        // "50.000" becomes "50".
        QCOMPARE(m_dialog->measuredEdit()->text(), QString::number(measured.toDouble(), 'g', 6));
        QCOMPARE(m_dialog->suggestedCoarseEdit()->text(), coarse);
        QCOMPARE(m_dialog->suggestedFineEdit()->text(), fine);
        // The quality, then the frequency.
        QCOMPARE(m_host->reads.size(), 2);
        QCOMPARE(m_host->reads.at(0), QList<db_param_handle_t>({m_host->pages->h("FREQS_FREQTQUAL")}));
        QCOMPARE(m_host->reads.at(1), QList<db_param_handle_t>({m_host->pages->h("FREQS_FREQ1")}));
        // Nothing is written by a read.
        QVERIFY(m_dialog->coarseEdit()->text().isEmpty());
        // The suggestions stay in their own fields; the trims to be written remain the user's to
        // enter.
        QVERIFY(m_host->writes.isEmpty());
    }

    // A half goes towards positive infinity, not away from zero as with std::round: 2.5 gives 3
    // but -2.5 gives -2. Other values go to the nearest integer, so -2.6 gives -3.
    void halvesRoundUpwards()
    {
        QCOMPARE(CalibrationDialog::roundHalfUp(2.5), 3);
        QCOMPARE(CalibrationDialog::roundHalfUp(-2.5), -2);
        QCOMPARE(CalibrationDialog::roundHalfUp(-2.6), -3);
        // Converting a double beyond the int range is undefined in C++, so the result has to be
        // clamped to the largest int.
        QCOMPARE(CalibrationDialog::roundHalfUp(1e12), std::numeric_limits<int>::max());
    }

    // The "measured" column is what the measured field must show after the stop, and so tells how
    // far the read got: "kept" means it ended before a frequency arrived, a number means the
    // frequency was shown and a later check refused.
    void readThatStops_data()
    {
        QTest::addColumn<QList<QList<QString>>>("answers");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("measured");
        const QString keep = QStringLiteral("kept");
        QTest::newRow("quality 0") << QList<QList<QString>> {{"0"}} << "50" << "Invalid FREQS_FREQTQUAL value" << keep;
        // A failed read gives no value: it is neither a quality of 0 nor a frequency of 0.
        QTest::newRow("quality read failed") << QList<QList<QString>> {} << "50" << "Reading FREQS_FREQTQUAL failed"
                                             << keep;
        // Only the quality is scripted, so the second read finds no answer left and gets an empty
        // list.
        QTest::newRow("frequency read failed") << QList<QList<QString>> {{"1"}} << "50"
                                               << "Reading FREQS_FREQ1 failed" << keep;
        // Here the read itself succeeded, so the 0 is displayed before it is refused.
        QTest::newRow("frequency 0") << QList<QList<QString>> {{"1"}, {"0.000"}} << "50" << "Frequency value is 0"
                                     << "0";
        // The target is checked after the frequency has been read and shown, hence "50" in this
        // row and the three below it.
        QTest::newRow("empty target") << QList<QList<QString>> {{"1"}, {"50.000"}} << "" << "target frequency"
                                      << "50";
        QTest::newRow("text target") << QList<QList<QString>> {{"1"}, {"50.000"}} << "fifty" << "target frequency"
                                     << "50";
        QTest::newRow("zero target") << QList<QList<QString>> {{"1"}, {"50.000"}} << "0" << "target frequency"
                                     << "50";
        QTest::newRow("negative target") << QList<QList<QString>> {{"1"}, {"50.000"}} << "-50" << "target frequency"
                                         << "50";
    }

    // Fills the measured and the suggested coarse field beforehand, so that a field the dialog
    // leaves alone can be told from one it clears or overwrites.
    void readThatStops()
    {
        QFETCH(QList<QList<QString>>, answers);
        QFETCH(QString, target);
        QFETCH(QString, message);
        QFETCH(QString, measured);
        m_host->answers = answers;
        m_dialog->targetEdit()->setText(target);
        m_dialog->measuredEdit()->setText(QStringLiteral("kept"));
        m_dialog->suggestedCoarseEdit()->setText(QStringLiteral("7"));
        MessageBoxCatcher boxes;
        m_dialog->readButton()->click();
        // Comparing the whole list also proves that one failure raises one box, with no second
        // message from a later step.
        QCOMPARE(boxes.titles, QStringList({"Calibration failed"}));
        QVERIFY2(boxes.texts.at(0).contains(message), qPrintable(boxes.texts.at(0)));
        QCOMPARE(m_dialog->measuredEdit()->text(), measured);
        // A read that stops must leave the earlier suggestion standing.
        QCOMPARE(m_dialog->suggestedCoarseEdit()->text(), QStringLiteral("7"));
    }

    // The "button" number is the index into the array built in missingParameters(): 0 read, 1
    // calibrate, 2 init.
    void missingParameters_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("read") << 0 << "Cannot read frequency. Could not find parameter FREQS_FREQTQUAL.";
        QTest::newRow("calibrate") << 1 << "Cannot calibrate. Could not find parameter FREQS_CALIB.";
        QTest::newRow("init") << 2 << "Cannot init calibration. Could not find parameter FREQS_CALIB.";
    }

    // Uses its own dialog on a host where the parameters are not found. Each button must name the
    // first parameter it misses.
    void missingParameters()
    {
        QFETCH(int, button);
        QFETCH(QString, message);
        // Declared before the dialog so that it outlives it.
        operationtest::NullHost empty;
        CalibrationDialog dialog;
        dialog.setMainWindow(&empty);
        dialog.setOnline(true);
        MessageBoxCatcher boxes;
        QPushButton *buttons[] = {dialog.readButton(), dialog.calibrateButton(), dialog.initButton()};
        buttons[button]->click();
        // The message is the only box, so the lookup comes before any question to the user.
        QCOMPARE(boxes.texts, QStringList({message}));
        // Had the refused init counted as started, its button would be disabled as it is during
        // the wait in initWritesTwice().
        QVERIFY(dialog.initButton()->isEnabled());
    }

    // An empty "refused" means the trims are written; otherwise it is the field label the refusal
    // must contain. The limits themselves are accepted: coarse -10000 passes while 10001 is one
    // too many.
    void calibrateWritesCheckedTrims_data()
    {
        QTest::addColumn<QString>("coarse");
        QTest::addColumn<QString>("fine");
        QTest::addColumn<QString>("refused");
        QTest::newRow("both good") << "20" << "-100" << QString();
        QTest::newRow("at the limits") << "-10000" << "50000" << QString();
        QTest::newRow("empty coarse") << "" << "100" << "Coarse calib";
        QTest::newRow("text fine") << "20" << "abc" << "Fine calib";
        QTest::newRow("coarse above its maximum") << "10001" << "100" << "Coarse calib";
        QTest::newRow("fine not an integer") << "20" << "1.5" << "Fine calib";
    }

    // With the user answering Yes, good trims give two boxes, the question and the report of what
    // the relay holds. A bad trim gives one box and no write at all, even when the other trim is
    // good.
    void calibrateWritesCheckedTrims()
    {
        QFETCH(QString, coarse);
        QFETCH(QString, fine);
        QFETCH(QString, refused);
        m_dialog->coarseEdit()->setText(coarse);
        m_dialog->fineEdit()->setText(fine);
        // The read-back after the writes asks for both trims in one call, coarse first. Echoing
        // the typed texts plays a relay that took them.
        m_host->answers = {{coarse, fine}};
        MessageBoxCatcher boxes;
        boxes.answer = QMessageBox::Yes;
        m_dialog->calibrateButton()->click();
        if (refused.isEmpty()) {
            QCOMPARE(boxes.texts.size(), 2);
            // The question must show both values, so the user confirms the actual numbers.
            QVERIFY2(
                boxes.texts.at(0).contains(coarse) && boxes.texts.at(0).contains(fine), qPrintable(boxes.texts.at(0)));
            QCOMPARE(boxes.texts.at(1),
                QStringLiteral("The relay holds FREQS_CALIB = %1 and FREQS_CALIBFINE = %2.").arg(coarse, fine));
            QCOMPARE(m_host->writes, QStringList({"FREQS_CALIB=" + coarse, "FREQS_CALIBFINE=" + fine}));
        } else {
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts.at(0).contains(refused), qPrintable(boxes.texts.at(0)));
            QCOMPARE(m_host->writes, QStringList());
        }
    }

    // Nothing is written unless the user says so; Return in a field presses no button.
    void writesAskFirst()
    {
        // QDialog passes Return on to its default button only while that button is visible; with
        // the window hidden the key presses below would prove nothing.
        m_dialog->show();
        m_dialog->coarseEdit()->setText(QStringLiteral("20"));
        m_dialog->fineEdit()->setText(QStringLiteral("100"));
        m_dialog->targetEdit()->setText(QStringLiteral("50"));
        MessageBoxCatcher boxes;
        boxes.answer = QMessageBox::No;
        for (QLineEdit *edit : {m_dialog->targetEdit(), m_dialog->coarseEdit(), m_dialog->fineEdit()}) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Return);
            // The keypad's Enter is a key code of its own, so it is tried as well as Return.
            QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
        }
        // Any button pressed by the keys would have left a box: the two writing buttons ask first,
        // and a read without scripted answers reports a failure.
        QCOMPARE(boxes.texts, QStringList());
        m_dialog->calibrateButton()->click();
        m_dialog->initButton()->click();
        // One question per button, and no report after a No.
        QCOMPARE(boxes.texts.size(), 2);
        QCOMPARE(m_host->writes, QStringList());
        QVERIFY(!m_dialog->initPending());
    }

    // What the relay answers is told: trims it did not take, and no answer at all.
    void relayAnswerReported_data()
    {
        // "held" is the whole answer to the read-back that follows the writes; an empty list
        // stands for no answer.
        QTest::addColumn<QList<QString>>("held");
        QTest::addColumn<QString>("report");
        QTest::newRow("refused") << QList<QString> {"1000", "0"}
                                 << "did not take the trims: it holds FREQS_CALIB = 1000";
        QTest::newRow("no answer") << QList<QString> {} << "did not answer";
    }

    // The trims typed are 20 and 100, so an answer of 1000 and 0 is a mismatch. Both writes have
    // gone out by then in either row; only the second box differs.
    void relayAnswerReported()
    {
        QFETCH(QList<QString>, held);
        QFETCH(QString, report);
        m_dialog->coarseEdit()->setText(QStringLiteral("20"));
        m_dialog->fineEdit()->setText(QStringLiteral("100"));
        m_host->answers = {held};
        MessageBoxCatcher boxes;
        boxes.answer = QMessageBox::Yes;
        m_dialog->calibrateButton()->click();
        QCOMPARE(m_host->writes.size(), 2);
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY2(boxes.texts.at(1).contains(report), qPrintable(boxes.texts.at(1)));
    }

    // The first round writes 1 to both trims and triggers SYS_FRESET, the second does the same
    // with 0 after the delay. All three buttons are locked in between so that no other read or
    // write can fall between the rounds.
    void initWritesTwice()
    {
        m_dialog->setInitDelay(0);
        MessageBoxCatcher boxes;
        boxes.answer = QMessageBox::Yes;
        // There is one answer, for the read-back after the second round. A read in the first round
        // would use it up, and the final report would then be that the relay did not answer.
        m_host->answers = {{"0", "0"}};
        m_dialog->initButton()->click();
        QCOMPARE(m_host->writes, QStringList({"FREQS_CALIB=1", "FREQS_CALIBFINE=1", "SYS_FRESET=1"}));
        // The event loop has not run since the round was started, so the dialog is still waiting
        // here.
        QVERIFY(!m_dialog->initButton()->isEnabled());
        QVERIFY(!m_dialog->readButton()->isEnabled());
        QVERIFY(!m_dialog->calibrateButton()->isEnabled());
        // QTRY_COMPARE keeps the event loop running, which lets the delayed round fire.
        QTRY_COMPARE(m_host->writes.size(), 6);
        QCOMPARE(m_host->writes.mid(3), QStringList({"FREQS_CALIB=0", "FREQS_CALIBFINE=0", "SYS_FRESET=1"}));
        QVERIFY(m_dialog->initButton()->isEnabled());
        // The report may come later than the last write, so it is waited for separately.
        QTRY_COMPARE(boxes.texts.size(), 2);
        QCOMPARE(boxes.texts.at(1), QStringLiteral("The relay holds FREQS_CALIB = 0 and FREQS_CALIBFINE = 0."));
    }

    // In the second row the link is back before the delay ends, so checking only whether the
    // dialog is online at that moment would not notice the change.
    void initSecondWritesDroppedByALinkChange_data()
    {
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("offline") << false;
        QTest::newRow("connected again") << true;
    }

    // The second writes are dropped on a changed link, and the user is told so.
    void initSecondWritesDroppedByALinkChange()
    {
        QFETCH(bool, reconnect);
        // A zero delay fires at the next pass of the event loop.
        m_dialog->setInitDelay(0);
        MessageBoxCatcher boxes;
        boxes.answer = QMessageBox::Yes;
        m_dialog->initButton()->click();
        QCOMPARE(m_host->writes.size(), 3);
        // Falls between the rounds: the second one is scheduled but cannot fire until the event
        // loop runs.
        m_dialog->setOnline(false);
        if (reconnect)
            m_dialog->setOnline(true);
        QTRY_VERIFY(!m_dialog->initPending());
        QCOMPARE(m_host->writes.size(), 3);
        // After the dropped round the button follows the link again: disabled offline, enabled
        // once reconnected.
        QCOMPARE(m_dialog->initButton()->isEnabled(), reconnect);
        QTRY_COMPARE(boxes.texts.size(), 2);
        // The first round left both trims at 1, so the user has to learn that they still need
        // resetting.
        QVERIFY2(boxes.texts.at(1).contains(QStringLiteral("were not set back to 0")), qPrintable(boxes.texts.at(1)));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_CalibrationDialog)
#include "tst_calibrationdialog.moc"
