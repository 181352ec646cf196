// The rules of the older .zip firmware update as tables: the file-name rule, the firmware level, meta.txt,
// the downgrade guard with kxv.bin, printenv.txt with the check of its values and the command lines and upload
// arguments made from it, the archive choice and the result texts.

#include "firmware/legacyfirmware.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using LegacyFirmware::Guard;
using LegacyFirmware::Version;

// The guard tables carry this enum through QVariant, so it has to be known to the meta-type system
// before addColumn and QFETCH use it. The macro must stand at global scope, outside the namespace
// below.
Q_DECLARE_METATYPE(LegacyFirmware::Guard)

namespace {

// Builds a six-byte kxv.bin record: the bytes 1 and 2, then major, minor and the build number in
// two bytes, high byte first. Build 148 is stored as 00 94, build 0xfffe as ff fe.
QByteArray kxv(int major, int minor, int build)
{
    QByteArray bytes("\x01\x02", 2);
    bytes += char(major);
    bytes += char(minor);
    bytes += char(build >> 8);
    bytes += char(build & 0xff);
    return bytes;
}

// Gives the value's bytes in the order they lie in memory, so an expected value can be written as
// bytes and holds on a host of either byte order.
QByteArray bytesOf(quint32 value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// True when the file opened and took the whole content. The QFile closes on return, so the file is
// complete before the caller looks into the folder.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot without that ending, which then runs once per row; the names must keep matching or the rows
// are not found.
class tst_LegacyFirmware : public QObject
{
    Q_OBJECT

private slots:
    // The identity decides which file names fit: a KX-G, KX-M, KX-T or KX-R marker asks for that
    // letter in the name, and an identity without a marker asks for a QWRTA name. A name with a
    // lower-case v goes with either kind.
    void fileNameRule_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("lower-case v, any relay") << "v2.1.zip"
                                                 << "KX-G410" << true;
        // The upper-case V does not get the exception, so the name is judged by the ordinary rule,
        // and an identity without a marker refuses it.
        QTest::newRow("upper-case V is no exception") << "V2.1.zip"
                                                      << "KX410-3A1B" << false;
        // The marker is looked for inside the identity, not just at its start: here an X stands
        // before it.
        QTest::newRow("KX-G") << "G410.zip"
                              << "XKX-G410" << true;
        QTest::newRow("KX-M") << "M410.zip"
                              << "KX-M410" << true;
        QTest::newRow("KX-T") << "T410.zip"
                              << "KX-T410" << true;
        QTest::newRow("KX-R") << "R410.zip"
                              << "KX-R410" << true;
        QTest::newRow("no marker: QWRTA") << "QWRTA410.zip"
                                          << "KX410-3A1B-002124071187" << true;
        QTest::newRow("no marker: other name") << "G410.zip"
                                               << "KX410-3A1B-002124071187" << false;
        QTest::newRow("marker: QWRTA refused") << "QWRTA410.zip"
                                               << "KX-G410" << false;
        QTest::newRow("KX-G with an M name") << "M410.zip"
                                             << "KX-G410" << false;
        // One fitting marker is enough. The check must not stop at KX-G, which does not fit,
        // because KX-M later in the same identity does.
        QTest::newRow("KX-G and KX-M with an M name") << "M410.zip"
                                                      << "KX-G410KX-M" << true;
        QTest::newRow("case-sensitive") << "g410.zip"
                                        << "KX-G410" << false;
    }
    void fileNameRule()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, identity);
        QFETCH(bool, accepted);
        QCOMPARE(LegacyFirmware::fileNameMatches(fileName, identity), accepted);
    }

    // The limit is 1.0.3-400: build 399 is too old and build 400 is not. Work versions and texts
    // that cannot be read count as not too old.
    void firmwareTooOld_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("tooOld");
        QTest::newRow("1.0.3-399") << "v1.0.3-399" << true;
        QTest::newRow("1.0.3-0") << "v1.0.3-0" << true;
        QTest::newRow("1.0.3-400") << "v1.0.3-400" << false;
        // Build 1 is far below 400, but it belongs to 1.0.4. The build must not be compared
        // without the version in front of it.
        QTest::newRow("1.0.4-1") << "v1.0.4-1" << false;
        // The rest of this text, 1.0.3-1, would be too old by itself; the work prefix has to win,
        // in whatever letter case it is written.
        QTest::newRow("vWORK") << "vWORK-1.0.3-1" << false;
        QTest::newRow("vwork") << "vwork-1.0.3-1" << false;
        QTest::newRow("VwOrK") << "VwOrK" << false;
        QTest::newRow("1.0c") << "1.0c" << false;
        // Without a build part there is nothing to read: not too old.
        QTest::newRow("no second part") << "v1.0.3" << false;
        // A failed number conversion must not count as build 0, since 1.0.3-0 is too old and this
        // text is not.
        QTest::newRow("build no number") << "v1.0.3-beta" << false;
    }
    void firmwareTooOld()
    {
        QFETCH(QString, version);
        QFETCH(bool, tooOld);
        QCOMPARE(LegacyFirmware::firmwareTooOld(version), tooOld);
    }

    // The required version may be 5 or 6 but not 7, and the key may stand on a later line than the
    // first. A file that does not state a readable requirement is refused, not taken as having
    // none.
    void meta_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("6") << QByteArray("NAME x\nREQUIRED_TUNEDESK_VERSION 6\n") << true;
        // The carriage return left at the end of the line must not spoil the number.
        QTest::newRow("5, CRLF") << QByteArray("REQUIRED_TUNEDESK_VERSION 5\r\n") << true;
        QTest::newRow("7") << QByteArray("REQUIRED_TUNEDESK_VERSION 7\n") << false;
        QTest::newRow("missing key") << QByteArray("PARCEL_VERSION 1\n") << false;
        // Exactly one blank separates key and number; a second one makes the value unreadable, so
        // the package is refused.
        QTest::newRow("two blanks") << QByteArray("REQUIRED_TUNEDESK_VERSION  6\n") << false;
        QTest::newRow("no number") << QByteArray("REQUIRED_TUNEDESK_VERSION six\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void meta()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        QCOMPARE(LegacyFirmware::metaAccepts(content), accepted);
    }

    // A relay at or above its series' limit, 1.3.148 for the 400 and 7.1.68 for the 450, refuses a
    // package below that limit. A relay below the limit passes whatever the package is, and a
    // version text of another shape makes the guard not applicable.
    void guard_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("series450");
        QTest::addColumn<QByteArray>("kxvBin"); // empty: no kxv.bin
        QTest::addColumn<Guard>("expected");
        QTest::newRow("400 at 1.3.148 without kxv.bin") << "KX-v2.0.1.3-148" << false << QByteArray() << Guard::Refused;
        // The relay's build 1 is less than 148, yet 1.4 is above 1.3, so major and minor are
        // compared before the build. The package is one build short of the limit.
        QTest::newRow("400 above, kxv.bin 1.3.147") << "KX-v2.0.1.4-1" << false << kxv(1, 3, 147) << Guard::Refused;
        // 0.0.0 is the lowest version there is and still passes: it is a special value, not an old
        // package.
        QTest::newRow("400 kxv.bin 0.0.0") << "KX-v2.0.1.3-148" << false << kxv(0, 0, 0) << Guard::Passes;
        QTest::newRow("400 kxv.bin 1.3.148") << "KX-v2.0.1.3-148" << false << kxv(1, 3, 148) << Guard::Passes;
        QTest::newRow("400 relay below") << "KX-v2.0.1.3-147" << false << QByteArray() << Guard::Passes;
        QTest::newRow("no v2.") << "KX-v3.0.1.3-148" << false << QByteArray() << Guard::NotApplicable;
        // The build after the dash is missing here, and in the next row one of the dotted numbers
        // is. Neither may be filled in with a zero and compared.
        QTest::newRow("400 two parts") << "KX-v2.0.1.3" << false << QByteArray() << Guard::NotApplicable;
        QTest::newRow("400 three pieces") << "KX-v2.0.1-148" << false << QByteArray() << Guard::NotApplicable;
        QTest::newRow("450 at 7.1.68 without kxv.bin") << "v2.0.7.1-68" << true << QByteArray() << Guard::Refused;
        QTest::newRow("450 kxv.bin 7.1.68") << "v2.0.7.1-68" << true << kxv(7, 1, 68) << Guard::Passes;
        // This package would satisfy the 400 limit; the 450 has to be measured against its own,
        // 7.1.68.
        QTest::newRow("450 kxv.bin 1.3.148") << "v2.0.7.1-68" << true << kxv(1, 3, 148) << Guard::Refused;
        QTest::newRow("450 relay below") << "v2.0.7.1-67" << true << QByteArray() << Guard::Passes;
        // The build part is not there: the guard cannot apply.
        QTest::newRow("450 without build part") << "v2.0.7.1" << true << QByteArray() << Guard::NotApplicable;
    }
    void guard()
    {
        QFETCH(QString, version);
        QFETCH(bool, series450);
        QFETCH(QByteArray, kxvBin);
        QFETCH(Guard, expected);
        // Stands for a package without kxv.bin. It must not be 0.0.0, which passes the guard:
        // 0.0.1 is below both limits, so a relay at its limit refuses the package.
        Version package {0, 0, 1};
        if (!kxvBin.isEmpty())
            QVERIFY(LegacyFirmware::readKxv(kxvBin, &package));
        QCOMPARE(LegacyFirmware::downgradeGuard(version, series450, package), expected);
    }

    // The values have their high bits set to show that the bytes are read as unsigned: a signed
    // read would turn major 200 into -56 and spoil the build made from ff and fe.
    void kxvRecord()
    {
        Version v;
        QVERIFY(LegacyFirmware::readKxv(kxv(200, 255, 0xfffe), &v));
        QCOMPARE(int(v.major), 200);
        QCOMPARE(int(v.minor), 255);
        QCOMPARE(int(v.build), 0xfffe);
        // A short record would read as 0.0.0, which passes the guard.
        QVERIFY(!LegacyFirmware::readKxv(kxv(1, 3, 148).left(5), &v));
    }

    // The series decides which variables are read: the plain names for the 400, the names ending
    // in _back for the 450. A variable that is not there leaves its field empty.
    void printenv_data()
    {
        QTest::addColumn<bool>("series450");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("fields"); // relay IP, MAC, back IP, mask, gateway
        // On the 400 the one ipaddr fills both the relay address and the back address. The MAC
        // keeps its letter case, and the server address is not among the fields.
        QTest::newRow("400") << false
                             << QByteArray("ethaddr=00:1A:2b:03:04:05\nnetmask=255.255.255.0\ngatewayip=10.0.0.1\n"
                                           "ipaddr=10.0.0.5\nserverip=10.0.0.2\n")
                             << QStringList {"10.0.0.5", "00:1A:2b:03:04:05", "10.0.0.5", "255.255.255.0", "10.0.0.1"};
        // The lines end in CRLF, and the carriage return must not stay in the values, which later
        // go into command lines.
        QTest::newRow("450") << true
                             << QByteArray("netmask_back=255.255.0.0\r\ngatewayip_back=10.1.0.1\r\n"
                                           "ipaddr_back=10.1.0.5\r\nserverip_back=10.1.0.2\r\n")
                             << QStringList {"10.1.0.5", "", "10.1.0.5", "255.255.0.0", "10.1.0.1"};
        QTest::newRow("the value after the last =")
            << false << QByteArray("ipaddr=x=10.0.0.7\n") << QStringList {"10.0.0.7", "", "10.0.0.7", "", ""};
        QTest::newRow("450 ignores the front port")
            << true << QByteArray("ipaddr=10.0.0.5\nnetmask=255.0.0.0\n") << QStringList {"", "", "", "", ""};
    }
    void printenv()
    {
        QFETCH(bool, series450);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, fields);
        const LegacyFirmware::Environment env = LegacyFirmware::parsePrintenv(content, series450);
        // The extra parentheses keep the commas of the braced list from being taken as separators
        // of the macro's arguments.
        QCOMPARE((QStringList {env.relayIp, env.backMac, env.backIp, env.mask, env.gateway}), fields);
    }

    // What reaches a command line or the upload: dotted IPv4 and six hex pairs, or the variable is named.
    void environmentChecked_data()
    {
        QTest::addColumn<bool>("series450");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("refused"); // the variable named, empty when accepted
        QTest::newRow("400 good") << false << "10.0.0.5"
                                  << "255.255.255.0"
                                  << "00:11:22:aa:BB:ff"
                                  << "";
        // A 450 environment may lack the MAC, as the variables printed for that series do not
        // include ethaddr.
        QTest::newRow("450 good, no MAC") << true << "10.0.0.5"
                                          << "255.255.255.0"
                                          << ""
                                          << "";
        // The text begins with a good address, so a check of the beginning alone would let the
        // rest into an fw_setenv line. The whole value has to match.
        QTest::newRow("command in address") << false << "10.0.0.5; reboot"
                                            << "255.255.255.0"
                                            << "00:11:22:33:44:55"
                                            << "ipaddr";
        // The variable is named as the series knows it: the same field is ipaddr on the 400 and
        // ipaddr_back here.
        QTest::newRow("450 command in address") << true << "10.0.0.5`id`"
                                                << "255.255.255.0"
                                                << ""
                                                << "ipaddr_back";
        QTest::newRow("octet over 255") << false << "10.0.0.256"
                                        << "255.255.255.0"
                                        << "00:11:22:33:44:55"
                                        << "ipaddr";
        QTest::newRow("three octets") << false << "10.0.5"
                                      << "255.255.255.0"
                                      << "00:11:22:33:44:55"
                                      << "ipaddr";
        QTest::newRow("mask text") << false << "10.0.0.5"
                                   << "0xffffff00"
                                   << "00:11:22:33:44:55"
                                   << "netmask";
        // The 400 needs the MAC, because its commands set ethaddr_tmp from it.
        QTest::newRow("400 no MAC") << false << "10.0.0.5"
                                    << "255.255.255.0"
                                    << ""
                                    << "ethaddr";
        QTest::newRow("five MAC parts") << false << "10.0.0.5"
                                        << "255.255.255.0"
                                        << "00:11:22:33:44"
                                        << "ethaddr";
        QTest::newRow("MAC with command") << false << "10.0.0.5"
                                          << "255.255.255.0"
                                          << "00:11:22:33:44:55 && reboot"
                                          << "ethaddr";
        // The MAC may be left out on the 450, but one that is given is still checked.
        QTest::newRow("450 bad MAC given") << true << "10.0.0.5"
                                           << "255.255.255.0"
                                           << "zz:11:22:33:44:55"
                                           << "ethaddr";
    }
    // The gateway is the same good address in each row, so a refusal comes from the address, the
    // mask or the MAC.
    void environmentChecked()
    {
        QFETCH(bool, series450);
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        QFETCH(QString, mac);
        QFETCH(QString, refused);
        LegacyFirmware::Environment env;
        // One text goes into both address fields, as parsePrintenv fills them from one variable.
        env.relayIp = env.backIp = ip;
        env.mask = mask;
        env.gateway = QStringLiteral("10.0.0.1");
        env.backMac = mac;
        QString name;
        QString value;
        QCOMPARE(LegacyFirmware::checkEnvironment(env, series450, &name, &value), refused.isEmpty());
        // For an accepted environment the expected name is empty, so this also checks that no
        // variable is named on success.
        QCOMPARE(name, refused);
    }

    // Compares the command lines word for word, since the relay runs them as they are. Both the
    // variables printed and the path of printenv.txt depend on the series.
    void commandLines()
    {
        QCOMPARE(LegacyFirmware::printenvCommand(false),
            QStringLiteral("fw_printenv ethaddr netmask gatewayip ipaddr serverip > /tmp/ftproot/ftp/printenv.txt"));
        QCOMPARE(LegacyFirmware::printenvCommand(true),
            QStringLiteral("fw_printenv netmask_back gatewayip_back ipaddr_back serverip_back > "
                           "/home/firmware/ftp/printenv.txt"));
        // The relay address stays empty on purpose of the comparison below: ipaddr_tmp has to come
        // from the back address.
        LegacyFirmware::Environment env;
        env.backIp = QStringLiteral("10.0.0.5");
        env.mask = QStringLiteral("255.255.255.0");
        env.gateway = QStringLiteral("10.0.0.1");
        env.backMac = QStringLiteral("00:11:22:33:44:55");
        // The 400 gets the server address twice, as serverip first and as serverip_tmp last, with
        // the environment's four values in the _tmp variables between them.
        QCOMPARE(LegacyFirmware::setenvCommands(env, QStringLiteral("10.0.0.2"), false),
            (QStringList {"fw_setenv serverip 10.0.0.2", "fw_setenv ipaddr_tmp 10.0.0.5",
                "fw_setenv netmask_tmp 255.255.255.0", "fw_setenv gatewayip_tmp 10.0.0.1",
                "fw_setenv ethaddr_tmp 00:11:22:33:44:55", "fw_setenv serverip_tmp 10.0.0.2"}));
        // With the same environment the 450 gets a single line; address, mask, gateway and MAC are
        // not written.
        QCOMPARE(LegacyFirmware::setenvCommands(env, QStringLiteral("10.0.0.2"), true),
            QStringList {"fw_setenv serverip_back 10.0.0.2"});
    }

    void hostAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("host");
        QTest::newRow("a relay") << "10.0.0.5" << true;
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("the highest unicast") << "223.255.255.254" << true;
        QTest::newRow("none: 0.0.0.0") << "0.0.0.0" << false;
        QTest::newRow("this network") << "0.1.2.3" << false;
        QTest::newRow("multicast") << "224.0.0.1" << false;
        QTest::newRow("broadcast") << "255.255.255.255" << false;
        QTest::newRow("reserved") << "240.0.0.1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a name") << "relay.local" << false;
        QTest::newRow("IPv6") << "fe80::1" << false;
    }
    void hostAddress()
    {
        QFETCH(QString, text);
        // QTEST compares with the row's value in the named column, so that column needs no QFETCH.
        QTEST(LegacyFirmware::isHostIpv4(text), "host");
    }

    void uploadArguments_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("inMemory");
        QTest::newRow("first octet first") << "10.1.2.254" << QByteArray("\x0a\x01\x02\xfe", 4);
        QTest::newRow("not an address") << "10.1.2" << QByteArray(4, '\0');
        QTest::newRow("empty") << "" << QByteArray(4, '\0');
    }
    void uploadArguments()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, inMemory);
        QCOMPARE(bytesOf(LegacyFirmware::ipv4Argument(address)), inMemory);
    }

    // The text is split at the colons and each part is read as hexadecimal. Six bytes come out
    // whatever the number of parts.
    void macArgument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The length has to be given because the first byte is zero: without it the literal would
        // end there and the array would be empty.
        QTest::newRow("six parts") << "00:1a:2B:03:04:ff" << QByteArray("\x00\x1a\x2b\x03\x04\xff", 6);
        QTest::newRow("parts missing") << "0a:0b:0c" << QByteArray("\x0a\x0b\x0c\x00\x00\x00", 6);
        // The seventh and eighth parts must be ignored, as the target has room for six bytes.
        QTest::newRow("parts extra") << "1:2:3:4:5:6:7:8" << QByteArray("\x01\x02\x03\x04\x05\x06", 6);
        // 1ff is more than a byte holds; the low 8 bits, ff, are kept and the part is not refused.
        QTest::newRow("low 8 bits") << "1ff:2" << QByteArray("\xff\x02\x00\x00\x00\x00", 6);
    }
    void macArgument()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        quint8 mac[6];
        // Filled with a value other than zero, so that the rows with missing parts pass only if
        // macArgument itself writes the zeros.
        std::memset(mac, 0x55, sizeof mac);
        LegacyFirmware::macArgument(text, mac);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(mac), 6), bytes);
    }

    // fw.zip is taken before the other two. Without it, a serial below 1724000000 together with a
    // version that is not 2 selects the kickstart archive, and otherwise the normal one is wanted.
    void chooseArchive_data()
    {
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("report");
        const QStringList both {"fw_ks.zip", "fw_n.zip"};
        QTest::newRow("kickstart") << both << "1723999999"
                                   << "1.12.4"
                                   << "fw_ks.zip"
                                   << "Selected kickstart upgrade";
        QTest::newRow("serial at the limit") << both << "1724000000"
                                             << "1.12.4"
                                             << "fw_n.zip"
                                             << "Selected normal upgrade";
        // The serial alone would select kickstart, as in the first row; version 2 overrules it.
        QTest::newRow("version 2") << both << "1723999999"
                                   << "v2.0.1"
                                   << "fw_n.zip"
                                   << "Selected normal upgrade";
        // Serial 1 and version 1.0 would select kickstart, but fw.zip comes first, and then
        // nothing is reported.
        QTest::newRow("fw.zip first") << QStringList {"fw.zip", "fw_ks.zip", "fw_n.zip"} << "1"
                                      << "1.0"
                                      << "fw.zip"
                                      << "";
        // The serial at the limit asks for the normal archive, which is not there. The kickstart
        // archive must not be taken in its place, and the report stays empty too.
        QTest::newRow("kickstart only, not taken") << QStringList {"fw_ks.zip"} << "1724000000"
                                                   << "1.0"
                                                   << ""
                                                   << "";
        // The 450 series' archive name means nothing to the 400's choice.
        QTest::newRow("none") << QStringList {"fw_45x_1.1.0.zip"} << "1"
                              << "1.0"
                              << ""
                              << "";
    }
    void chooseArchive()
    {
        QFETCH(QStringList, members);
        QFETCH(QString, serial);
        QFETCH(QString, version);
        QFETCH(QString, chosen);
        QFETCH(QString, report);
        QTemporaryDir folder;
        // The files hold just the word zip, which is no archive: the choice goes by file names and
        // does not open them.
        for (const QString &member : members)
            QVERIFY(writeFile(folder.filePath(member), "zip"));
        QString said;
        const QString path = LegacyFirmware::chooseArchive400(folder.path(), serial, version, &said);
        // With nothing to choose the path is empty; otherwise it is the full path inside the
        // folder, not the bare member name.
        QCOMPARE(path, chosen.isEmpty() ? QString() : folder.filePath(chosen));
        QCOMPARE(said, report);
    }

    // The steps build on one folder, so their order matters: empty, then the 450 archive alone,
    // then both files, then fw.zip alone. fw.zip is preferred when both are there.
    void chooseArchive450()
    {
        QTemporaryDir folder;
        QCOMPARE(LegacyFirmware::chooseArchive450(folder.path()), QString());
        QVERIFY(writeFile(folder.filePath("fw_45x_1.1.0.zip"), "zip"));
        QCOMPARE(LegacyFirmware::chooseArchive450(folder.path()), folder.filePath("fw_45x_1.1.0.zip"));
        // One archive is in the folder, yet it does not count as a single archive: that is for
        // fw.zip with no 450 archive beside it, as the last step shows.
        QVERIFY(!LegacyFirmware::isSingleArchive(folder.path()));
        QVERIFY(writeFile(folder.filePath("fw.zip"), "zip"));
        QCOMPARE(LegacyFirmware::chooseArchive450(folder.path()), folder.filePath("fw.zip"));
        QVERIFY(!LegacyFirmware::isSingleArchive(folder.path()));
        QVERIFY(QFile::remove(folder.filePath("fw_45x_1.1.0.zip")));
        QVERIFY(LegacyFirmware::isSingleArchive(folder.path()));
    }

    // Success gives an empty text, known codes a sentence, and a code without a sentence its own
    // number, so that -1 and 1 still tell the user something.
    void resultTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "";
        QTest::newRow("-2") << -2 << "Firmware unzipping error";
        QTest::newRow("-3") << -3 << "Error creating TFTP server. Check firewall rules";
        QTest::newRow("-6") << -6 << "Error on setenv filesize command";
        QTest::newRow("-8") << -8 << "Error during TFTP upload";
        QTest::newRow("-9") << -9 << "Error during ip config & reset";
        QTest::newRow("-14") << -14 << "Error setting ipconfig";
        QTest::newRow("-55") << -55 << "Timeout while stopping boot";
        QTest::newRow("-100") << -100 << "Timeout while waiting for callback";
        QTest::newRow("-1") << -1 << "-1";
        QTest::newRow("1") << 1 << "1";
    }
    void resultTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(LegacyFirmware::resultText(code), text);
    }
};

QTEST_MAIN(tst_LegacyFirmware)
#include "tst_legacyfirmware.moc"
