/*
 * Checks which texts a RangeValidator takes, keeps as a start or refuses. The table test calls
 * validate() directly with a range and a text, while the typing test puts the validator into a
 * QLineEdit and sends keys, which shows what the verdicts do to a field.
 */
#include "protocolmaps/rangevalidator.h"

#include <QLineEdit>
#include <QtTest>

// A number no further digit can bring into the range cannot be typed; a start of one can.
class tst_RangeValidator : public QObject
{
    Q_OBJECT

private slots:
    void states_data()
    {
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        const int ok = QValidator::Acceptable;
        const int start = QValidator::Intermediate;
        const int no = QValidator::Invalid;
        QTest::newRow("0..1: 1") << 0 << 1 << "1" << ok;
        QTest::newRow("0..1: 7") << 0 << 1 << "7" << no;
        QTest::newRow("0..1: 2") << 0 << 1 << "2" << no;
        // Empty has to be Intermediate: QLineEdit takes back an edit whose result is Invalid, so
        // the last digit could not be deleted otherwise.
        QTest::newRow("0..1: empty") << 0 << 1 << "" << start;
        QTest::newRow("0..1: minus") << 0 << 1 << "-1" << no;
        QTest::newRow("0..3: 4") << 0 << 3 << "4" << no;
        QTest::newRow("0..16: 1 on the way to 16") << 0 << 16 << "1" << ok;
        QTest::newRow("0..16: 17") << 0 << 16 << "17" << no;
        QTest::newRow("0..16: 9") << 0 << 16 << "9" << ok;
        // 1 lies below 10, but one more digit gives 10 to 19, inside the range. 6 can only grow to
        // 60 or more, past 59, so the next row expects a refusal.
        QTest::newRow("10..59: 1 on the way") << 10 << 59 << "1" << start;
        QTest::newRow("10..59: 6") << 10 << 59 << "6" << no;
        QTest::newRow("10..59: 60") << 10 << 59 << "60" << no;
        QTest::newRow("2..59999: 1 on the way") << 2 << 59999 << "1" << start;
        QTest::newRow("2..59999: 60000") << 2 << 59999 << "60000" << no;
        QTest::newRow("2..59999: 6000") << 2 << 59999 << "6000" << ok;
        QTest::newRow("letters") << 0 << 16 << "x" << no;
    }
    void states()
    {
        QFETCH(int, bottom);
        QFETCH(int, top);
        QFETCH(QString, text);
        QFETCH(int, state);
        const RangeValidator validator(bottom, top);
        // validate() takes the position by non-const reference, so it needs a variable.
        int pos = text.size();
        QCOMPARE(int(validator.validate(text, pos)), state);
    }

    // Typed key by key into a field, as in the maps' cells: the digit past the range never appears.
    void typing()
    {
        QLineEdit edit;
        edit.setValidator(new RangeValidator(0, 1, &edit));
        QTest::keyClicks(&edit, QStringLiteral("7"));
        QCOMPARE(edit.text(), QString());
        // The refused 7 left the field empty, so this 1 stands alone.
        QTest::keyClicks(&edit, QStringLiteral("1"));
        QCOMPARE(edit.text(), QStringLiteral("1"));
        QVERIFY(edit.hasAcceptableInput());
    }
};

QTEST_MAIN(tst_RangeValidator)
#include "tst_rangevalidator.moc"
