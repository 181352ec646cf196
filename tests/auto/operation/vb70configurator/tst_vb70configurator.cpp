// The VB-70 configurator on the program's parameter list: its rows, the conversions between the
// accessory's 32-bit values and the texts shown, refused texts, and the connected state.

#include "operation/parameterfield.h"
#include "operation/vb70configurator.h"

#include "messageboxcatcher.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Values go in through setValue(), as if the accessory had answered, and come out through
// valueToSend() or the signal of a row's write button. No accessory is needed, since connected()
// and disconnected() are called by hand.
class tst_VB70Configurator : public QObject
{
    Q_OBJECT

private:
    // Replaced before each test, which destroys the former dialog, so no row pointer may be kept
    // from one test to the next.
    std::unique_ptr<VB70Configurator> m_dialog;

    // Gives null when no row has the description, so the texts in the data tables must match the
    // parameter list to the letter.
    ParameterField *row(const QString &description) const
    {
        for (ParameterField *field : m_dialog->rows()) {
            if (field->description() == description)
                return field;
        }
        return nullptr;
    }

private slots:
    // Qt Test calls this before each data row too. The value fields therefore start empty, which
    // valuesShown() depends on.
    void init()
    {
        m_dialog = std::make_unique<VB70Configurator>();
        m_dialog->loadParameterFile(QStringLiteral(":/files/BridgeParms.txt"));
    }

    void rowsOfTheList()
    {
        const QList<ParameterField *> rows = m_dialog->rows();
        QCOMPARE(rows.size(), 18);
        QCOMPARE(rows.first()->description(), QStringLiteral("calibrated MA input in mA"));
        QCOMPARE(rows.last()->description(), QStringLiteral("Firmware hash"));
        int writable = 0;
        // The dialog is never shown, so isVisible() would be false for all buttons. isVisibleTo()
        // tells whether the button would appear with the dialog.
        for (ParameterField *field : rows)
            writable += field->writeButton()->isVisibleTo(m_dialog.get()) ? 1 : 0;
        QCOMPARE(writable, 8);
    }

    // The divisor turns the whole number into a decimal: 12345 / 1000 is 12.345 and 12345 / 10 is
    // 1234.5. 4097 is 0x1001, shown without a prefix. 4294967295 is the largest 32-bit value and
    // would read as -1 if taken as signed.
    void valuesShown_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<uint>("command");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("divisor 1000") << "calibrated DC C" << 0x502u << 12345u << "12.345";
        QTest::newRow("divisor 10") << "calibrated DC V" << 0x503u << 12345u << "1234.5";
        QTest::newRow("divisor 1") << "calibrated MA input in mA" << 0x500u << 7u << "7";
        QTest::newRow("hexadecimal") << "GOOSE application ID" << 0x483u << 4097u << "1001";
        QTest::newRow("unsigned") << "PWM Rate" << 0x48Au << 4294967295u << "4294967295";
        QTest::newRow("mac hi") << "mac hi" << 2u << 0xABCDu << "ABCD";
    }

    void valuesShown()
    {
        QFETCH(QString, description);
        QFETCH(uint, command);
        QFETCH(uint, value);
        QFETCH(QString, shown);
        m_dialog->setValue(command, value);
        // Looks at all rows, so a value that also landed in a wrong row fails the test.
        for (ParameterField *field : m_dialog->rows())
            QCOMPARE(field->valueEdit()->text(), field == row(description) ? shown : QString());
    }

    void unknownCommandChangesNothing()
    {
        m_dialog->setValue(0x999, 5);
        for (ParameterField *field : m_dialog->rows())
            QVERIFY(field->valueEdit()->text().isEmpty());
    }

    // Scaled text is multiplied by the divisor and cut, not rounded: 12.3456 * 1000 = 12345.6
    // gives 12345. A negative result is sent as two's complement, so -0.001 becomes -1, which is
    // 4294967295. Command 0 marks a row without a write command. GOOSE application ID is written
    // with 0x403 but shown on 0x483, so a row has two commands.
    void valuesSent_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("command");
        QTest::addColumn<uint>("value");
        QTest::newRow("scaled, truncated") << "calibrated DC C" << "12.3456" << 0u << 12345u;
        QTest::newRow("scaled, negative") << "calibrated DC C" << "-0.001" << 0u << 4294967295u;
        QTest::newRow("hexadecimal upper") << "GOOSE application ID" << "1A" << 0x403u << 26u;
        QTest::newRow("hexadecimal lower") << "GOOSE application ID" << "1a" << 0x403u << 26u;
        QTest::newRow("unsigned") << "GOOSE conf rev" << "42" << 0x404u << 42u;
    }

    void valuesSent()
    {
        QFETCH(QString, description);
        QFETCH(QString, text);
        QFETCH(uint, command);
        QFETCH(uint, value);
        ParameterField *field = row(description);
        QVERIFY(field);
        field->valueEdit()->setText(text);
        uint sent = 0;
        QVERIFY(field->valueToSend(&sent));
        QCOMPARE(sent, value);
        if (command == 0)
            return; // a row without a write command has no button to press
        // The row area is disabled until then, and a click on a disabled button does nothing.
        m_dialog->connected();
        QSignalSpy spy(m_dialog.get(), &VB70Configurator::writeRequested);
        field->writeButton()->click();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toUInt(), command);
        QCOMPARE(spy.at(0).at(1).toUInt(), value);
    }

    // These must be refused, not sent as 0 or, for -1, as a wrapped number. The minus sign is fine
    // only in a scaled row.
    void unreadableTextIsRefused_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("text");
        QTest::newRow("unsigned x") << "GOOSE conf rev" << "x";
        QTest::newRow("unsigned negative") << "PWM Rate" << "-1";
        QTest::newRow("hexadecimal x") << "GOOSE application ID" << "x";
        QTest::newRow("empty") << "GOOSE publ. VLAN_ID" << "";
    }

    void unreadableTextIsRefused()
    {
        QFETCH(QString, description);
        QFETCH(QString, text);
        ParameterField *field = row(description);
        field->valueEdit()->setText(text);
        m_dialog->connected();
        QSignalSpy spy(m_dialog.get(), &VB70Configurator::writeRequested);
        // Must exist before the click, so that the message box of the refusal is caught and its
        // text kept.
        MessageBoxCatcher boxes;
        field->writeButton()->click();
        QCOMPARE(spy.size(), 0);
        QCOMPARE(boxes.texts.size(), 1);
        // The message must name the row, as the user sees many of them.
        QVERIFY(boxes.texts.at(0).contains(description));
    }

    // The last argument is the divisor. With 0 the value is taken as it is, with no division: 1234
    // stays 1234, and 56.7 is still cut to 56.
    void scaledRowWithoutDivisor()
    {
        ParameterField field(QStringLiteral("no divisor"), 1, 2, ParameterField::Scaled, 0);
        field.setValueText(QStringLiteral("1234"));
        QCOMPARE(field.valueEdit()->text(), QStringLiteral("1234"));
        field.valueEdit()->setText(QStringLiteral("56.7"));
        uint sent = 0;
        QVERIFY(field.valueToSend(&sent));
        QCOMPARE(sent, 56u);
    }

    void readAndConnectedState()
    {
        QSignalSpy reads(m_dialog.get(), &VB70Configurator::readRequested);
        QSignalSpy connects(m_dialog.get(), &VB70Configurator::connectRequested);
        QVERIFY(m_dialog->connectButton()->isEnabled());
        QVERIFY(!m_dialog->rowArea()->isEnabled());
        // The click only asks for a connection. The buttons and rows change when connected()
        // reports it.
        m_dialog->connectButton()->click();
        QCOMPARE(connects.size(), 1);
        m_dialog->connected();
        QVERIFY(!m_dialog->connectButton()->isEnabled());
        QVERIFY(m_dialog->rowArea()->isEnabled());
        row(QStringLiteral("mac lo"))->readButton()->click();
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads.at(0).at(0).toUInt(), 3u);
        // 255 is shown as FF, in capitals. The text stays after disconnected(), which only
        // disables the rows.
        m_dialog->setValue(3, 255);
        m_dialog->disconnected();
        QVERIFY(!m_dialog->rowArea()->isEnabled());
        QCOMPARE(row(QStringLiteral("mac lo"))->valueEdit()->text(), QStringLiteral("FF"));
    }

    void missingFileGivesNoRows()
    {
        // Uses a dialog of its own, because the one from init() already has its rows.
        VB70Configurator dialog;
        dialog.loadParameterFile(QStringLiteral("/nonexistent/BridgeParms.txt"));
        QVERIFY(dialog.rows().isEmpty());
    }
};

QTEST_MAIN(tst_VB70Configurator)
#include "tst_vb70configurator.moc"
