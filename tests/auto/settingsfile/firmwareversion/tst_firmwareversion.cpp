// The relay's firmware version text: the version, the build and the answers for the new Modbus
// map editor and edition-2 CID files.

#include "settingsfile/relayfirmwareversion.h"

#include <QtTest>

// Checks what RelayFirmwareVersion reads out of a relay's version text. answers_data() fills a
// table of texts with their expected answers, and Qt Test runs answers() once for each row; the
// column names tie the two together. parts() looks separately at how the version splits into
// parts. The enum must be declared as a metatype before it can serve as a table column.
Q_DECLARE_METATYPE(RelayFirmwareVersion::ModbusEditor)

using Modbus = RelayFirmwareVersion::ModbusEditor;

class tst_FirmwareVersion : public QObject
{
    Q_OBJECT

private slots:
    void answers_data()
    {
        // Each row below must stream its values in this column order and with these exact types,
        // hence the u suffix on the builds.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version");
        QTest::addColumn<uint>("build");
        QTest::addColumn<Modbus>("modbus");
        QTest::addColumn<bool>("edition2");

        QTest::newRow("2.5.6.1 build 57") << "KX450-v2.5.6.1-57-rel"
                                          << "2.5.6.1" << 57u << Modbus::Refuse << false;
        QTest::newRow("2.5.6.1 build 58") << "KX450-v2.5.6.1-58-rel"
                                          << "2.5.6.1" << 58u << Modbus::Send << false;
        QTest::newRow("2.5.6.2 build 99") << "KX450-v2.5.6.2-99-rel"
                                          << "2.5.6.2" << 99u << Modbus::Refuse << false;
        QTest::newRow("2.5.6.0") << "KX450-v2.5.6.0-10"
                                 << "2.5.6.0" << 10u << Modbus::Send << false;
        QTest::newRow("2.5.5.9") << "KX450-v2.5.5.9-80"
                                 << "2.5.5.9" << 80u << Modbus::Refuse << false;
        QTest::newRow("2.5.7.0") << "KX450-v2.5.7.0-3-rel"
                                 << "2.5.7.0" << 3u << Modbus::Send << true;
        QTest::newRow("2.1.0.9") << "KX410-v2.1.0.9-40"
                                 << "2.1.0.9" << 40u << Modbus::Refuse << false;
        QTest::newRow("2.1.1.0") << "KX410-v2.1.1.0-41"
                                 << "2.1.1.0" << 41u << Modbus::Send << false;
        // Parts compare as numbers: 2.10 is neither 2.1 nor 2.5.
        QTest::newRow("2.10.0.1") << "KX410-v2.10.0.1-2"
                                  << "2.10.0.1" << 2u << Modbus::Ask << true;
        QTest::newRow("2.50.6.1") << "KX410-v2.50.6.1-2"
                                  << "2.50.6.1" << 2u << Modbus::Ask << true;
        // Both part counts leave the Modbus answer at Ask, but only the five-part text is denied
        // edition 2.
        QTest::newRow("2.5.6 three parts") << "KX450-v2.5.6-70"
                                           << "2.5.6" << 70u << Modbus::Ask << true;
        QTest::newRow("2.5.6.1.4 five parts") << "KX450-v2.5.6.1.4-70"
                                              << "2.5.6.1.4" << 70u << Modbus::Ask << false;
        // The capital V does not match and v3.0 is no v2 piece, so version and build stay unset.
        QTest::newRow("no v2 piece") << "KX450-V2.5.6.1-57-v3.0"
                                     << "" << 0u << Modbus::Ask << true;
        QTest::newRow("empty") << ""
                               << "" << 0u << Modbus::Ask << true;
        QTest::newRow("sample relay") << "3.12.4.2207"
                                      << "" << 0u << Modbus::Ask << true;
        // A missing build reads as 0, which falls on the refusing side of 58.
        QTest::newRow("no build") << "v2.5.6.1"
                                  << "2.5.6.1" << 0u << Modbus::Refuse << false;
        QTest::newRow("build no number") << "x-v2.5.6.1-rc1"
                                         << "2.5.6.1" << 0u << Modbus::Refuse << false;
        QTest::newRow("first v2 piece counts") << "v2.5.7.0-9-v2.1.0.0-1"
                                               << "2.5.7.0" << 9u << Modbus::Send << true;
        // The version text keeps the x, though as a number that part reads as 0.
        QTest::newRow("part no number") << "v2.5.x.1-80"
                                        << "2.5.x.1" << 80u << Modbus::Refuse << false;
    }
    void answers()
    {
        QFETCH(QString, text);
        const RelayFirmwareVersion v(text);
        QTEST(v.version(), "version");
        QTEST(v.build(), "build");
        QTEST(v.modbusEditor(), "modbus");
        QTEST(v.supportsEdition2Cid(), "edition2");
    }

    void parts()
    {
        // part() gives 0 both for a part that is no number and for an index out of range, so only
        // partCount() tells them apart. An empty text has no parts, not one empty part.
        const RelayFirmwareVersion v(QStringLiteral("KX450-v2.5.x.12-7"));
        QCOMPARE(v.partCount(), 4);
        QCOMPARE(v.parts(), QStringList({"2", "5", "x", "12"}));
        QCOMPARE(v.part(0), 2u);
        QCOMPARE(v.part(2), 0u);
        QCOMPARE(v.part(3), 12u);
        QCOMPARE(v.part(4), 0u);
        QCOMPARE(v.part(-1), 0u);
        QCOMPARE(RelayFirmwareVersion(QString()).partCount(), 0);
    }
};

QTEST_MAIN(tst_FirmwareVersion)
#include "tst_firmwareversion.moc"
