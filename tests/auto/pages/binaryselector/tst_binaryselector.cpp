/*
 * Tests a dialog that shows a number as a set of check boxes, one for each bit. The texts come
 * first, since setBitTexts() makes the boxes that setBits() then checks from a string of binary
 * digits. Accepting the dialog puts the value of the checked boxes into resultText as a decimal
 * number, while closing it in read-only mode leaves resultText alone. The tests reach the buttons
 * and the grid through form() and click them as a user would. Each test makes its own dialog, so
 * no state passes between them.
 */
#include "pages/binaryselector.h"

#include "ui_binaryselector.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QtTest>

class tst_BinarySelector : public QObject
{
    Q_OBJECT

private:
    static QStringList fiveTexts() { return {"Bit A", "Bit B", "Bit C", "Bit D", "Bit E"}; }
    // The place in the list is the bit number, lowest bit first, so it reads the other way round
    // from the binary digits.
    static QList<bool> checks(const BinarySelector &s)
    {
        QList<bool> list;
        for (QCheckBox *box : s.checkBoxes)
            list << box->isChecked();
        return list;
    }

private slots:
    void boxesThreeToARow()
    {
        BinarySelector s;
        QCOMPARE(s.size(), QSize(632, 76));
        QVERIFY(s.windowTitle().isEmpty());
        s.setBitTexts(fiveTexts());
        QCOMPARE(s.checkBoxes.size(), 5);
        QGridLayout *grid = s.form()->gridLayout;
        QCOMPARE(grid->rowCount(), 2);
        for (int i = 0; i < 5; ++i) {
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            // The row and column start at -1, so a box missing from the grid cannot pass as one at
            // 0, 0. The fifth box, i = 4, belongs at row 1, column 1.
            grid->getItemPosition(grid->indexOf(s.checkBoxes.at(i)), &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(row, i / 3);
            QCOMPARE(column, i % 3);
            QCOMPARE(s.checkBoxes.at(i)->text(), fiveTexts().at(i));
        }
        QVERIFY(s.form()->pushButton_Close->isHidden());
        // A second set of texts replaces the first; a value has no more than 32 bits.
        QStringList many;
        for (int i = 0; i < 40; ++i)
            many << QString("Text %1").arg(i + 1);
        s.setBitTexts(many);
        QCOMPARE(s.checkBoxes.size(), 32);
        // Counts the real children, not the dialog's own list. Boxes of the first set that were
        // only marked for later deletion would still be found here and give 37.
        QCOMPARE(s.findChildren<QCheckBox *>().size(), 32);
    }

    // The last digit is bit 0: of 1100001 only the last five digits, 00001, meet a box, so just
    // the first is checked. Missing digits count as 0. The button text follows the digits and not
    // the boxes: 111 has no 0 and gives "Select none" although two boxes are clear.
    void setBits_data()
    {
        // clang-format off
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QList<bool>>("checked");
        QTest::addColumn<QString>("button");
        QTest::newRow("101") << "101" << QList<bool>({true, false, true, false, false}) << "Select all";
        QTest::newRow("111 says none") << "111" << QList<bool>({true, true, true, false, false}) << "Select none";
        QTest::newRow("zero") << "0" << QList<bool>({false, false, false, false, false}) << "Select all";
        QTest::newRow("longer than the boxes") << "1100001" << QList<bool>({true, false, false, false, false})
            << "Select all";
        // clang-format on
    }
    void setBits()
    {
        QFETCH(QString, digits);
        QFETCH(QList<bool>, checked);
        QFETCH(QString, button);
        BinarySelector s;
        s.setBitTexts(fiveTexts());
        s.setBits(digits);
        QCOMPARE(checks(s), checked);
        QCOMPARE(s.form()->pushButtonSelect->text(), button);
    }

    // Bit n adds 2 to the power n: bits 0 and 3 give 1 + 8 = 9, and all five give 31. With nothing
    // checked the result is "0", not an empty text.
    void acceptGivesTheValue_data()
    {
        // clang-format off
        QTest::addColumn<QList<int>>("bits");
        QTest::addColumn<QString>("result");
        QTest::newRow("bits 0 and 3") << QList<int>({0, 3}) << "9";
        QTest::newRow("none") << QList<int>() << "0";
        QTest::newRow("all five") << QList<int>({0, 1, 2, 3, 4}) << "31";
        // clang-format on
    }
    void acceptGivesTheValue()
    {
        QFETCH(QList<int>, bits);
        QFETCH(QString, result);
        BinarySelector s;
        s.setBitTexts(fiveTexts());
        s.setBits("0");
        for (int bit : bits)
            s.checkBoxes.at(bit)->setChecked(true);
        // exec() blocks until the dialog is closed, so the click has to be queued before it. The
        // timer fires once the event loop of exec() runs.
        QTimer::singleShot(0, &s, [&s] { s.form()->buttonBox->button(QDialogButtonBox::Ok)->click(); });
        QCOMPARE(s.exec(), int(QDialog::Accepted));
        QCOMPARE(s.resultText, result);
    }

    void selectAllAndNone()
    {
        BinarySelector s;
        s.setBitTexts(fiveTexts());
        s.setBits("101");
        // Starts from a mixed state, where the first click must fill the gaps and not invert the
        // boxes. The button text names what the next click will do.
        s.form()->pushButtonSelect->click();
        QCOMPARE(checks(s), QList<bool>({true, true, true, true, true}));
        QCOMPARE(s.form()->pushButtonSelect->text(), QString("Select none"));
        s.form()->pushButtonSelect->click();
        QCOMPARE(checks(s), QList<bool>({false, false, false, false, false}));
        QCOMPARE(s.form()->pushButtonSelect->text(), QString("Select all"));
    }

    void readOnlyOffersOnlyClose()
    {
        BinarySelector s;
        s.setBitTexts(fiveTexts());
        s.setBits("10");
        s.setReadOnlyMode();
        QVERIFY(s.readOnlyMode);
        QVERIFY(!s.form()->pushButton_Close->isHidden());
        QVERIFY(s.form()->buttonBox->isHidden());
        QVERIFY(!s.form()->buttonBox->isEnabled());
        QVERIFY(s.form()->pushButtonSelect->isHidden());
        for (QCheckBox *box : s.checkBoxes)
            QVERIFY(!box->isEnabled());
        QVERIFY(s.styleSheet().contains("oxline.png"));
        // Qt draws a style sheet without complaint when a picture is missing, so the resource is
        // checked by itself.
        QVERIFY(QFile::exists(":/images/oxline.png"));
        // A value set beforehand shows that Close rejects the dialog without writing a result.
        s.resultText = "7";
        QTimer::singleShot(0, &s, [&s] { s.form()->pushButton_Close->click(); });
        QCOMPARE(s.exec(), int(QDialog::Rejected));
        QCOMPARE(s.resultText, QString("7"));
        // The boxes still follow the value.
        s.setBits("1");
        // The earlier value "10" left this box clear, so the check can come only from the new one.
        // Disabled boxes still take changes made by code.
        QCOMPARE(checks(s).first(), true);
    }

    void languageChangeKeepsTheTitle()
    {
        BinarySelector s;
        s.setWindowTitle("Trigger inputs");
        s.setBitTexts(fiveTexts());
        s.setBits("11111");
        QCOMPARE(s.form()->pushButtonSelect->text(), QString("Select none"));
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers the event before it returns, so the texts can be compared right
        // away.
        QCoreApplication::sendEvent(&s, &change);
        QCOMPARE(s.windowTitle(), QString("Trigger inputs"));
        // The form's texts are set anew, so this button is back at its first text. The title
        // belongs to the caller and must not be reset with them.
        QCOMPARE(s.form()->pushButtonSelect->text(), QString("Select all"));
        QCOMPARE(s.form()->pushButton_Close->text(), QString("Close"));
    }

    void picture()
    {
        // For a look by hand: KX_SCREENSHOTS names a folder for the grabbed dialog.
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS not set");
        // Qt needs this call for resources that are linked in from a static library.
        Q_INIT_RESOURCE(kalvento);
        BinarySelector s;
        s.setWindowTitle("Recorder trigger inputs");
        s.setBitTexts({"DI1", "DI2", "DI3", "DI4", "DI5"});
        s.setBits("101");
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QVERIFY(s.grab().save(folder + "/binaryselector.png"));
        BinarySelector r;
        r.setWindowTitle("Recorder trigger inputs (read only)");
        r.setBitTexts({"DI1", "DI2", "DI3", "DI4", "DI5"});
        r.setBits("101");
        // Comes after the texts and bits, so that there are boxes to disable.
        r.setReadOnlyMode();
        r.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r));
        QVERIFY(r.grab().save(folder + "/binaryselector_readonly.png"));
    }
};

QTEST_MAIN(tst_BinarySelector)
#include "tst_binaryselector.moc"
