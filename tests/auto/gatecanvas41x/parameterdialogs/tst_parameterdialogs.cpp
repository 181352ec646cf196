// The delay, counter and comparator dialogs.
#include "dialogs/analogcomparerdialog.h"
#include "dialogs/countertriggerdialog.h"
#include "dialogs/delaytimeselector.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "screenshot.h"

using namespace GC_NAMESPACE;

// The tests drive the dialogs as a user does: fill the fields, click OK or Cancel, then look at
// the signal, the visibility and the refusal text. An accepted value gives one signal and a closed
// dialog; a refused one gives no signal, a reason and a dialog that stays open.
class tst_ParameterDialogs : public QObject
{
    Q_OBJECT

private slots:
    void delayShowsSeconds();
    void delayEmits_data();
    void delayEmits();
    void delayFourthDecimal();
    void delayAboveLimit();
    void counter_data();
    void counter();
    void counterTyping();
    void comparerOpens();
    void comparerEmits();
    void comparerNeedsOperator();
    void comparerAboveLimit();
    void cancelEmitsNothing();
};

void tst_ParameterDialogs::delayShowsSeconds()
{
    // The constructor takes milliseconds, low time first, and the fields show seconds with three
    // decimals: 250 becomes 0.250 and 1500 becomes 1.500.
    DelayTimeSelector dialog(250, 1500);
    dialog.show();
    saveScreenshot(&dialog, QStringLiteral("delay"));
    QCOMPARE(dialog.highEdit()->text(), QStringLiteral("1.500"));
    QCOMPARE(dialog.lowEdit()->text(), QStringLiteral("0.250"));
    QVERIFY(dialog.isModal());
    DelayTimeSelector defaults(5000, 5000);
    QCOMPARE(defaults.highEdit()->text(), QStringLiteral("5.000"));
}

void tst_ParameterDialogs::delayEmits_data()
{
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<int>("lowMs");
    QTest::addColumn<int>("highMs");
    QTest::newRow("0.001 and 2.5") << "0.001"
                                   << "2.5" << 1 << 2500;
    QTest::newRow("empty reads 0") << ""
                                   << "1" << 0 << 1000;
    // 2147483647 ms is the largest value of a 32-bit int, so this row sits exactly on the upper
    // limit.
    QTest::newRow("largest") << "2147483.647"
                             << "0.5" << 2147483647 << 500;
    // In single precision 1234567.891 would come back as 1234567.875.
    QTest::newRow("double precision") << "1234567.891"
                                      << "0.007" << 1234567891 << 7;
}

void tst_ParameterDialogs::delayEmits()
{
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(int, lowMs);
    QFETCH(int, highMs);
    DelayTimeSelector dialog(5000, 5000);
    dialog.show();
    // The spy has to be connected before the click, because it records only what is emitted after
    // its creation.
    QSignalSpy spy(&dialog, &DelayTimeSelector::setDelay);
    dialog.lowEdit()->setText(low);
    dialog.highEdit()->setText(high);
    QTest::mouseClick(dialog.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // Argument 0 is the low time and argument 1 the high time, the same order as in the
    // constructor. Every row uses two different times, so swapped arguments would show.
    QCOMPARE(spy.first().at(0).toInt(), lowMs);
    QCOMPARE(spy.first().at(1).toInt(), highMs);
    QVERIFY(!dialog.isVisible());
}

void tst_ParameterDialogs::delayFourthDecimal()
{
    DelayTimeSelector dialog(5000, 5000);
    dialog.lowEdit()->clear();
    // Typed keys pass through the field's validator, while setText() goes around it. The 5 would
    // be a fourth decimal, so that key is dropped and 1.234 stays.
    QTest::keyClicks(dialog.lowEdit(), QStringLiteral("1.2345"));
    QCOMPARE(dialog.lowEdit()->text(), QStringLiteral("1.234"));
    dialog.highEdit()->clear();
    // The minus sign and the comma are dropped one by one and the digits stay, so the field reads
    // 1000, which means seconds here.
    QTest::keyClicks(dialog.highEdit(), QStringLiteral("-1,000"));
    QCOMPARE(dialog.highEdit()->text(), QStringLiteral("1000"));
}

void tst_ParameterDialogs::delayAboveLimit()
{
    DelayTimeSelector dialog(5000, 5000);
    dialog.show();
    QSignalSpy spy(&dialog, &DelayTimeSelector::setDelay);
    // This is 2147483648 ms, one more than an int can hold. setText() gets it past the validator,
    // so the check made on OK has to refuse it.
    dialog.highEdit()->setText(QStringLiteral("2147483.648"));
    QTest::mouseClick(dialog.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.refusal().isEmpty());
    saveScreenshot(&dialog, QStringLiteral("delay_refused"));
    // 4294967295 ms is the largest 32-bit unsigned value and would turn into -1 as an int, so it
    // must be refused as well.
    dialog.highEdit()->setText(QStringLiteral("4294967.295"));
    QTest::mouseClick(dialog.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    // A refusal must not leave the dialog stuck: after a valid entry the same OK button emits
    // once.
    dialog.highEdit()->setText(QStringLiteral("3"));
    QTest::mouseClick(dialog.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

void tst_ParameterDialogs::counter_data()
{
    QTest::addColumn<uint>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<uint>("value");
    // A null text tells the test to leave the field as the dialog filled it, so the stored value
    // itself goes through OK.
    QTest::newRow("as it was") << 100u << QString() << true << 100u;
    QTest::newRow("empty reads 0") << 100u << "" << true << 0u;
    QTest::newRow("largest") << 100u << "2147483647" << true << 2147483647u;
    // 4000000000 fits a uint but lies above 2147483647. The dialog shows it unchanged and refuses
    // it on OK; the value column is not read in this row.
    QTest::newRow("stored above the range") << 4000000000u << QString() << false << 0u;
}

void tst_ParameterDialogs::counter()
{
    QFETCH(uint, stored);
    QFETCH(QString, text);
    QFETCH(bool, emitted);
    QFETCH(uint, value);
    CounterTriggerDialog dialog(stored);
    dialog.show();
    saveScreenshot(&dialog, QStringLiteral("counter"));
    // The stored number is shown as it is, even when it is out of range, so the user sees what the
    // gate holds.
    QCOMPARE(dialog.edit()->text(), QString::number(stored));
    QSignalSpy spy(&dialog, &CounterTriggerDialog::setTrigger);
    if (!text.isNull())
        dialog.edit()->setText(text);
    QTest::mouseClick(dialog.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), emitted ? 1 : 0);
    // The dialog closes exactly when it emits, so a refused entry can still be corrected.
    QCOMPARE(dialog.isVisible(), !emitted);
    if (emitted)
        QCOMPARE(spy.first().first().toUInt(), value);
    else
        QVERIFY(!dialog.refusal().isEmpty());
}

void tst_ParameterDialogs::counterTyping()
{
    CounterTriggerDialog dialog(100);
    dialog.edit()->clear();
    // The minus sign is dropped at the keyboard and the 5 is kept, so a negative trigger cannot be
    // typed.
    QTest::keyClicks(dialog.edit(), QStringLiteral("-5"));
    QCOMPARE(dialog.edit()->text(), QStringLiteral("5"));
    dialog.edit()->clear();
    QTest::keyClicks(dialog.edit(), QStringLiteral("99999999999"));
    // Eleven nines are typed, but 2147483647 has ten digits, so the field must not take an
    // eleventh.
    QVERIFY(dialog.edit()->text().size() <= 10);
}

void tst_ParameterDialogs::comparerOpens()
{
    // The operator is an index into the combo box: 2 is "<" and 5, the last of the six, is ">=".
    // The float 0.1f is shown rounded to three decimals.
    AnalogComparerDialog dialog(2, 0.1f);
    dialog.show();
    saveScreenshot(&dialog, QStringLiteral("comparer"));
    QCOMPARE(dialog.operatorCombo()->currentText(), QStringLiteral("<"));
    QCOMPARE(dialog.operatorCombo()->count(), 6);
    QCOMPARE(dialog.operatorCombo()->itemText(5), QStringLiteral(">="));
    QCOMPARE(dialog.edit()->text(), QStringLiteral("0.100"));
    AnalogComparerDialog defaults(0, 0.0f);
    QCOMPARE(defaults.edit()->text(), QStringLiteral("0.000"));
}

void tst_ParameterDialogs::comparerEmits()
{
    AnalogComparerDialog dialog(0, 0.0f);
    dialog.show();
    QSignalSpy spy(&dialog, &AnalogComparerDialog::setAnalogValues);
    // The index of the chosen entry is what the signal carries as the operator, so the order of
    // the entries is part of the stored format.
    dialog.operatorCombo()->setCurrentIndex(4);
    // 12.5 has an exact float form, so no rounding gets between the text and the emitted value.
    dialog.edit()->setText(QStringLiteral("12.5"));
    QTest::mouseClick(dialog.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toUInt(), 4u);
    QCOMPARE(spy.first().at(1).toFloat(), 12.5f);
#if defined(GATECANVAS_TABBED)
    // With GATECANVAS_TABBED the compare value may be negative, so the typed minus sign stays.
    AnalogComparerDialog negative(0, 0.0f);
    negative.edit()->clear();
    QTest::keyClicks(negative.edit(), QStringLiteral("-1.5"));
    QCOMPARE(negative.edit()->text(), QStringLiteral("-1.5"));
#else
    // Without GATECANVAS_TABBED the range starts at 0, so the minus sign is dropped at the
    // keyboard and 1.5 remains.
    AnalogComparerDialog positive(0, 0.0f);
    positive.edit()->clear();
    QTest::keyClicks(positive.edit(), QStringLiteral("-1.5"));
    QCOMPARE(positive.edit()->text(), QStringLiteral("1.5"));
#endif
}

void tst_ParameterDialogs::comparerNeedsOperator()
{
    // Operator 7 is outside the entries 0 to 5. The combo box then has no selection (-1), and OK
    // is refused until the user picks one, so no default operator slips in.
    AnalogComparerDialog dialog(7, 1.0f);
    dialog.show();
    QCOMPARE(dialog.operatorCombo()->currentIndex(), -1);
    QSignalSpy spy(&dialog, &AnalogComparerDialog::setAnalogValues);
    QTest::mouseClick(dialog.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QVERIFY(dialog.isVisible());
    dialog.operatorCombo()->setCurrentIndex(1);
    QTest::mouseClick(dialog.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toUInt(), 1u);
}

// A value past the range is refused with a reason, as the records' test refuses it from a file.
void tst_ParameterDialogs::comparerAboveLimit()
{
    // Operator 1 is a valid choice, so a refusal below can come only from the compare value.
    AnalogComparerDialog dialog(1, 0.0f);
    dialog.show();
    QSignalSpy spy(&dialog, &AnalogComparerDialog::setAnalogValues);
    // 5000000000 lies above the upper limit of both builds, so one text serves both branches.
    dialog.edit()->setText(QStringLiteral("5000000000"));
    QTest::mouseClick(dialog.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QVERIFY(dialog.isVisible());
#if defined(GATECANVAS_TABBED)
    QCOMPARE(dialog.refusal(), QStringLiteral("The compare value must be a number from -268435455 to 268435455."));
    // The limit itself must be accepted. A float cannot hold 268435455 and rounds it to 268435456,
    // so the test counts the signal and does not compare its value.
    dialog.edit()->setText(QStringLiteral("268435455"));
#else
    QCOMPARE(dialog.refusal(), QStringLiteral("The compare value must be a number from 0 to 4294967295."));
    dialog.edit()->setText(QStringLiteral("4294967295"));
#endif
    QTest::mouseClick(dialog.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

void tst_ParameterDialogs::cancelEmitsNothing()
{
    // Each dialog holds valid values, so OK would emit; only the use of Cancel can explain the
    // missing signals.
    DelayTimeSelector delay(1, 2);
    CounterTriggerDialog counter(3);
    AnalogComparerDialog comparer(1, 2.0f);
    QSignalSpy delaySpy(&delay, &DelayTimeSelector::setDelay);
    QSignalSpy counterSpy(&counter, &CounterTriggerDialog::setTrigger);
    QSignalSpy comparerSpy(&comparer, &AnalogComparerDialog::setAnalogValues);
    for (QDialog *dialog :
        {static_cast<QDialog *>(&delay), static_cast<QDialog *>(&counter), static_cast<QDialog *>(&comparer)})
        dialog->show();
    QTest::mouseClick(delay.cancelButtonWidget(), Qt::LeftButton);
    QTest::mouseClick(counter.cancelButtonWidget(), Qt::LeftButton);
    QTest::mouseClick(comparer.cancelButtonWidget(), Qt::LeftButton);
    // Counts are never negative, so a sum of 0 means that each of the three spies stayed empty.
    QCOMPARE(delaySpy.count() + counterSpy.count() + comparerSpy.count(), 0);
    QVERIFY(!delay.isVisible() && !counter.isVisible() && !comparer.isVisible());
}

QTEST_MAIN(tst_ParameterDialogs)
#include "tst_parameterdialogs.moc"
