#include "pages/numberfieldvalidator.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class tst_NumberFieldValidator : public QObject
{
    Q_OBJECT

private slots:
    void validate_data()
    {
        // clang-format off
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("state");
        QTest::newRow("empty") << 0.0 << 100.0 << 0 << "" << int(QValidator::Acceptable);
        QTest::newRow("in range") << 0.0 << 100.0 << 0 << "42" << int(QValidator::Acceptable);
        QTest::newRow("point") << 0.0 << 10.0 << 2 << "1.25" << int(QValidator::Acceptable);
        // A typed comma is the decimal point (validate() turns it into one, see below).
        QTest::newRow("comma is the decimal point") << 0.0 << 10.0 << 2 << "1,25" << int(QValidator::Acceptable);
        // What is no number of the field stays in it as typed (not acceptable), to be refused on Return:
        // a dropped character would leave another number.
        QTest::newRow("group separator") << 0.0 << 100000.0 << 0 << "10,000" << int(QValidator::Intermediate);
        // A whole-number row takes no decimal point, typed as a comma or not.
        QTest::newRow("whole, comma") << 0.0 << 100.0 << 0 << "1,5" << int(QValidator::Intermediate);
        QTest::newRow("whole, point") << 0.0 << 1000.0 << 0 << "150.6" << int(QValidator::Intermediate);
        QTest::newRow("too many decimals") << 0.0 << 10.0 << 2 << "1.255" << int(QValidator::Intermediate);
        QTest::newRow("letters") << 0.0 << 10.0 << 2 << "1a" << int(QValidator::Intermediate);
        QTest::newRow("above top") << 0.0 << 100.0 << 0 << "150" << int(QValidator::Intermediate);
        // clang-format on
    }
    void validate()
    {
        QFETCH(double, bottom);
        QFETCH(double, top);
        QFETCH(int, decimals);
        QFETCH(QString, input);
        QFETCH(int, state);
        NumberFieldValidator validator(bottom, top, decimals);
        validator.setNotation(QDoubleValidator::StandardNotation);
        int pos = input.size();
        QCOMPARE(int(validator.validate(input, pos)), state);
    }

    void fixup_data()
    {
        // clang-format off
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("whole above top") << 0.0 << 100.0 << 0 << "150" << "100";
        QTest::newRow("whole below bottom") << 10.0 << 100.0 << 0 << "-5" << "10";
        QTest::newRow("whole in range stays") << 0.0 << 100.0 << 0 << "50" << "50";
        QTest::newRow("empty stays") << 0.0 << 100.0 << 0 << "" << "";
        QTest::newRow("decimals above top") << 0.0 << 1.5 << 2 << "2,5" << "1.50";
        QTest::newRow("decimals comma in range") << 0.0 << 1.5 << 2 << "0,5" << "0.5";
        QTest::newRow("decimals below bottom") << 0.4 << 1.5 << 2 << "0.1" << "0.40";
        // Unsigned ranges above 2^31 clamp to their own top.
        QTest::newRow("unsigned top") << 0.0 << 4294967295.0 << 0 << "5000000000" << "4294967295";
        QTest::newRow("unsigned in range") << 0.0 << 4294967295.0 << 0 << "3000000000" << "3000000000";
        // clang-format on
    }
    void fixup()
    {
        QFETCH(double, bottom);
        QFETCH(double, top);
        QFETCH(int, decimals);
        QFETCH(QString, input);
        QFETCH(QString, fixed);
        NumberFieldValidator validator(bottom, top, decimals);
        validator.fixup(input);
        QCOMPARE(input, fixed);
    }

    void typedCommaBecomesAPoint()
    {
        // "Open command pulse", 0.05..10.00: 1,5 is one and a half, not 15.
        QLineEdit edit;
        edit.setValidator(new NumberFieldValidator(0.05 - 0.0000001, 10.0, 2, &edit));
        edit.show();
        QTest::keyClicks(&edit, "1,5");
        QCOMPARE(edit.text(), QString("1.5"));
        QVERIFY(edit.hasAcceptableInput());
    }

    void clampIsTold()
    {
        NumberFieldValidator validator(0.0, 1.5, 2);
        QSignalSpy told(&validator, &NumberFieldValidator::clamped);
        QString input = "2,5";
        validator.fixup(input);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first(), QVariantList({"2.5", "1.50"}));
        input = "0,5";
        validator.fixup(input);
        QCOMPARE(told.size(), 1);
    }

    // A typed character is never dropped: "1,200" in a whole-number field stays "1,200", and Return
    // neither takes it nor makes a number of it.
    void noNumberIsKeptAndRefused_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::newRow("group comma") << 0 << "1,200";
        QTest::newRow("decimal point") << 0 << "150.6";
        QTest::newRow("too many decimals") << 2 << "1.255";
        QTest::newRow("letters") << 2 << "1x";
        // A comma after a point is no decimal comma: it stays, so that the refusal shows what was typed.
        QTest::newRow("group point, decimal comma") << 2 << "1.200,5";
    }
    void noNumberIsKeptAndRefused()
    {
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QLineEdit edit;
        auto *validator = new NumberFieldValidator(1, 5000, decimals, &edit);
        edit.setValidator(validator);
        QSignalSpy refused(validator, &NumberFieldValidator::refused);
        QSignalSpy clamped(validator, &NumberFieldValidator::clamped);
        QSignalSpy returned(&edit, &QLineEdit::returnPressed);
        edit.show();
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), typed);
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(edit.text(), typed);
        QCOMPARE(returned.size(), 0);
        QCOMPARE(clamped.size(), 0);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().first().toString(), typed);
    }

    void returnClampsInALineEdit()
    {
        QLineEdit edit;
        auto *validator = new NumberFieldValidator(0, 100, 0, &edit);
        edit.setValidator(validator);
        edit.show();
        QTest::keyClicks(&edit, "150");
        QCOMPARE(edit.text(), QString("150"));
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(edit.text(), QString("100"));
    }
};

QTEST_MAIN(tst_NumberFieldValidator)
#include "tst_numberfieldvalidator.moc"
