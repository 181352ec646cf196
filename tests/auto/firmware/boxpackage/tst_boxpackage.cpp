// The box package's readers: meta.txt, the relay's validation text, the menu-template filter, the code
// suffix, and the update's package steps on packages written and signed at test time.
#include "boxforgery.h"
#include "../boxtestpackage.h"

#include "firmware/boxfirmwareupdate.h"
#include "firmware/boxpackage.h"
#include "base/appglobals.h"

#include "common/kxerror.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

using namespace BoxPackage;

// QtTest carries data columns in QVariant, so the enum needs this before refusedPackages_data can
// add a Signing column. The macro specialises a Qt template and must therefore stand outside any
// namespace.
Q_DECLARE_METATYPE(boxtest::Signing)

namespace {

// refusedPackages packs this as the KXF35 template, next to a meta.txt and two encoded members, so
// the packages it expects to be refused are otherwise complete.
const QByteArray Template = "<?xml version=\"1.0\"?>\n"
                            "<menustruct>\n"
                            "  <item>DI16</item> <!-- $REQUIRED_DI:16$ -->\n"
                            "  <item>DO8</item> <!-- $REQUIRED_DO:8$ -->\n"
                            "</menustruct>\n";

// Every request the update can make of the GUI side.
const char *const RequestSignals[] = {
    SIGNAL(uacFileCheckEmptyRequired()),
    SIGNAL(uacFileGetRequired()),
    SIGNAL(kxsFileGetRequired()),
    SIGNAL(validsSetRequired()),
    SIGNAL(linuxCommandExecuteRequired(QString)),
    SIGNAL(disconnectionRequired()),
    SIGNAL(connectionRequired()),
    SIGNAL(preupdateRequired(tunedesk_preupdate_req_t)),
    SIGNAL(sendFileRequired(std::shared_ptr<QByteArray>, QString)),
    SIGNAL(receiveFileRequired(QString, dbs_file_id_type, QString)),
    SIGNAL(downgradeBackupRequired()),
    SIGNAL(downgradeWriteBackEverythingRequired()),
};

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The first group calls the text readers directly. The second writes
// packages to disk and drives BoxFirmwareUpdate over them, using the keys, directory and counter
// below.
class tst_BoxPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void meta_data();
    void meta();
    void requiredCount_data();
    void requiredCount();
    void filter_data();
    void filter();
    void suffix_data();
    void suffix();
    void errorWords_data();
    void errorWords();
    void validationText_data();
    void validationText();

    void refusedPackages_data();
    void refusedPackages();
    void readsFirmwarePackage();
    void metaOfThePackage();
    void membersOverTheLimit();
    void memberOutlivesPackage();

private:
    // Signs the package with the shared keys and writes it into dir. Callers take an empty path as
    // failure and must check it before use.
    QString writePackage(const boxtest::Package &package);
    QString writeForgedPackage();

    // One key set serves the whole run: initTestCase makes it and cleanupTestCase drops it, so
    // writePackage may only be called between the two.
    std::unique_ptr<boxtest::Keys> keys;
    // Holds the packages of the whole run and is deleted with its content when the test object
    // goes. It also serves as the update's work directory in refusedPackages.
    QTemporaryDir dir;
    // Shared by both package writers to number their files. writeForgedPackage raises it before
    // use, so each forged file gets a name of its own.
    int written = 0;
};

void tst_BoxPackage::initTestCase()
{
    // metaOfThePackage expects this name twice in the message about a program that is too old, so
    // the two must change together.
    setProductName(QStringLiteral("Kalvento"));
    keys = std::make_unique<boxtest::Keys>();
    // A failure here fails initTestCase, and QtTest then runs none of the tests, which would have
    // nowhere to write.
    QVERIFY(dir.isValid());
}

void tst_BoxPackage::cleanupTestCase()
{
    keys.reset();
}

QString tst_BoxPackage::writePackage(const boxtest::Package &package)
{
    return boxtest::writeNumbered(*keys, package, dir, written);
}

// A firmware package signed here, then changed without any key: records of an unknown key id added to its
// brand section move the signed bytes, and the signed directory offset leads to a meta.txt of the forger's.
QString tst_BoxPackage::writeForgedPackage()
{
    // These values differ from the PARCEL_VERSION 3 that is signed below, so a reader that
    // followed the forged directory would show 9 and a downgrader.
    const QByteArray forgedMeta("PARCEL_VERSION 9\nDOWNGRADER 1\n");
    boxforgery::Bytes forged;
    // The forged directory must sit between the added records' length fields: a longer meta.txt moves it.
    for (int filler = 0; filler < 84 && forged.empty(); ++filler) {
        // Each pass signs a new package whose meta.txt is one '#' longer, from 17 bytes at filler
        // 0 to 100 at filler 83, until forge returns a result.
        boxtest::Package package;
        package.plain = {{QStringLiteral("meta.txt"), QByteArray("PARCEL_VERSION 3\n") + QByteArray(filler, '#')}};
        const QString path = writePackage(package);
        QFile file(path);
        // The empty path is tested first, so a failed write never reaches open. Returning an empty
        // string passes the failure on to the caller's QVERIFY.
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = file.readAll();
        // An empty result means the forgery did not work out at this length. The loop condition
        // then tries the next filler.
        forged = boxforgery::forge(boxforgery::Bytes(bytes.begin(), bytes.end()), "meta.txt",
            boxforgery::Bytes(forgedMeta.begin(), forgedMeta.end()));
    }
    const QString path = dir.filePath(QStringLiteral("forged%1.box").arg(++written));
    QFile file(path);
    // An empty forgery after the last filler, a file that cannot be opened and a short write end
    // alike in an empty path. On success the QFile is flushed and closed as the function returns,
    // so the caller can read the complete file.
    if (forged.empty() || !file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(forged.data()), qint64(forged.size())) != qint64(forged.size()))
        return QString();
    return path;
}

// A refused row still states the other three fields, because parseMeta keeps what it read before
// the refusing line. Fields that no line sets are expected as 0 or false.
void tst_BoxPackage::meta_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("parcel");
    QTest::addColumn<bool>("downgrader");
    QTest::addColumn<int>("mkmenu");

    QTest::newRow("four lines") << QByteArray("REQUIRED_TUNEDESK_VERSION 6\nPARCEL_VERSION 3\nDOWNGRADER 0\n"
                                              "MKMENU_VERSION 0\n")
                                << false << 3 << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0 << false << 0;
    QTest::newRow("required 7") << QByteArray("REQUIRED_TUNEDESK_VERSION 7\n") << true << 0 << false << 0;
    // With one blank the same number refuses the package. The second blank makes the line count
    // for nothing, so the exact spacing is part of the format.
    QTest::newRow("required 7, two blanks") << QByteArray("REQUIRED_TUNEDESK_VERSION  7\n") << false << 0 << false << 0;
    QTest::newRow("required 7 at the end of a CRLF line")
        << QByteArray("REQUIRED_TUNEDESK_VERSION 7\r\nPARCEL_VERSION 3\r\n") << true << 0 << false << 0;
    // 99999999999 is above 4294967295. It must still refuse: a reader that turned the overflow
    // into 0 would accept a package made for a far newer program.
    QTest::newRow("required beyond 32 bits")
        << QByteArray("REQUIRED_TUNEDESK_VERSION 99999999999\n") << true << 0 << false << 0;
    // A requirement that is no number refuses nothing and reading goes on. The last line has no
    // line end, and its 2 still counts.
    QTest::newRow("required not a number")
        << QByteArray("REQUIRED_TUNEDESK_VERSION seven\nPARCEL_VERSION 2") << false << 2 << false << 0;
    // The value 2 from before the refusal stays, and the 9 after it must not replace it.
    QTest::newRow("lines after a refusal are not read")
        << QByteArray("PARCEL_VERSION 2\nREQUIRED_TUNEDESK_VERSION 7\nPARCEL_VERSION 9\n") << true << 2 << false << 0;
    QTest::newRow("downgrader 1") << QByteArray("DOWNGRADER 1") << false << 0 << true << 0;
    // Only the value 1 sets the flag; 2 is not taken as true.
    QTest::newRow("downgrader 2") << QByteArray("DOWNGRADER 2") << false << 0 << false << 0;
    static const char afterNul[] = "PARCEL_VERSION 4\n\0REQUIRED_TUNEDESK_VERSION 7\nDOWNGRADER 1\n";
    // The length is passed because QByteArray would otherwise stop at the NUL itself and the row
    // would prove nothing; the 1 taken off is the literal's own terminator. Behind the NUL stand a
    // requirement of 7 and a DOWNGRADER 1, and neither may take effect.
    QTest::newRow("text after a NUL") << QByteArray(afterNul, sizeof afterNul - 1) << false << 4 << false << 0;
    // MKMENU_VERSION goes from 1 back to 0, which shows that a later 0 replaces an earlier value
    // too.
    QTest::newRow("a repeated key: the later wins")
        << QByteArray("PARCEL_VERSION 3\nMKMENU_VERSION 1\nPARCEL_VERSION 5\nMKMENU_VERSION 0\n") << false << 5 << false
        << 0;
    // Numbers are decimal: 0x10 gives 0 and not 16.
    QTest::newRow("values that are not numbers")
        << QByteArray("PARCEL_VERSION 0x10\nMKMENU_VERSION one\n") << false << 0 << false << 0;
    QTest::newRow("keys compare case-sensitively")
        << QByteArray("parcel_version 3\nDowngrader 1\n") << false << 0 << false << 0;
    // A third field voids the whole line, so MKMENU_VERSION stays 0 instead of 2. A negative
    // number is taken as it stands.
    QTest::newRow("three fields") << QByteArray("MKMENU_VERSION 2 x\nPARCEL_VERSION -2\n") << false << -2 << false << 0;
}

void tst_BoxPackage::meta()
{
    QFETCH(QByteArray, text);
    const Meta meta = parseMeta(text);
    QTEST(meta.refused, "refused");
    QTEST(meta.parcelVersion, "parcel");
    QTEST(meta.downgrader, "downgrader");
    QTEST(meta.mkmenuVersion, "mkmenu");
}

// The flag goes in and comes out. A missing marker gives 0 and leaves the flag alone, while a
// marker without a valid number gives -1 and clears it, so 0 alone does not tell whether there was
// a marker.
void tst_BoxPackage::requiredCount_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("okBefore");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("okAfter");

    const QString di = QStringLiteral("<!-- $REQUIRED_DI:");
    QTest::newRow("no marker keeps ok") << QStringLiteral("<item/>") << di << true << 0 << true;
    QTest::newRow("no marker keeps a false ok") << QStringLiteral("<item/>") << di << false << 0 << false;
    QTest::newRow("a number") << QStringLiteral("<item/> <!-- $REQUIRED_DI:16$ -->") << di << true << 16 << true;
    QTest::newRow("zero") << QStringLiteral("<item/> <!-- $REQUIRED_DI:0$ -->") << di << true << 0 << true;
    QTest::newRow("no number") << QStringLiteral("<item/> <!-- $REQUIRED_DI:$ -->") << di << true << -1 << false;
    QTest::newRow("not a number") << QStringLiteral("<item/> <!-- $REQUIRED_DI:x$ -->") << di << true << -1 << false;
    // The number is the text from the marker to the last $ of the line. For DI that text starts
    // with 1 but runs on into the DO marker, so it is not a number.
    QTest::newRow("up to the line's last $")
        << QStringLiteral("<item/> <!-- $REQUIRED_DI:1$ --> <!-- $REQUIRED_DO:2$ -->") << di << true << -1 << false;
    // On the same line the DO marker comes last, so the text up to the last $ is just 2.
    QTest::newRow("the last of two markers")
        << QStringLiteral("<item/> <!-- $REQUIRED_DI:1$ --> <!-- $REQUIRED_DO:2$ -->")
        << QStringLiteral("<!-- $REQUIRED_DO:") << true << 2 << true;
}

void tst_BoxPackage::requiredCount()
{
    QFETCH(QString, line);
    QFETCH(QString, marker);
    QFETCH(bool, okBefore);
    // A copy of the row's value goes in, so that the comparison below sees whether the call
    // changed it.
    bool ok = okBefore;
    QTEST(BoxFirmwareUpdate::requiredCount(line, marker, ok), "count");
    QTEST(ok, "okAfter");
}

// The menu column holds for failing rows as well: it then has the lines kept before the bad one.
// Lines count from 1, which leaves 0 free to mean success.
void tst_BoxPackage::filter_data()
{
    QTest::addColumn<QByteArray>("menuTemplate");
    QTest::addColumn<QString>("validation");
    QTest::addColumn<QByteArray>("menu");
    QTest::addColumn<int>("badLine"); // 0: the filter succeeds

    // This relay offers 16 DI, 8 DO and 1 ARC. Its order code has no R, so its high-speed limit is
    // 0.
    const QString relay = QStringLiteral("Ordercode:KX451-B-A Type:KXF35 DI:16 DO:8 ARC:1");
    QTest::newRow("two markers on a line fail")
        << QByteArray("<a/>\n<b/> <!-- $REQUIRED_DI:1$ --> <!-- $REQUIRED_DO:1$ -->\n") << relay << QByteArray("<a/>\n")
        << 2;
    // DI is checked first. 99 is more than 16, so the line is dropped before the DO marker with
    // its x is looked at, and the filter succeeds.
    QTest::newRow("a DI drop before a malformed DO")
        << QByteArray("<b/> <!-- $REQUIRED_DO:x$ --> <!-- $REQUIRED_DI:99$ -->\n<c/>\n") << relay
        << QByteArray("<c/>\n") << 0;
    QTest::newRow("a malformed DI is found before any drop")
        << QByteArray("<b/> <!-- $REQUIRED_DO:99$ --> <!-- $REQUIRED_DI:x$ -->\n") << relay << QByteArray() << 1;
    QTest::newRow("a 0 marker is kept") << QByteArray("<z/> <!-- $REQUIRED_DI:0$ -->\n") << relay
                                        << QByteArray("<z/> <!-- $REQUIRED_DI:0$ -->\n") << 0;
    // A count equal to the relay's is enough: DI 16 and ARC 1 are met and lose their markers,
    // while DO 9 against 8 drops its line.
    QTest::newRow("a met marker goes with its blank")
        << QByteArray("<a/> <!-- $REQUIRED_DI:16$ -->\n<b/> <!-- $REQUIRED_DO:9$ -->\n<c/> <!-- $REQUIRED_ARC:1$ -->\n")
        << relay << QByteArray("<a/>\n<c/>\n") << 0;
    // The two Rs in the order code give a limit of 6 for inputs and outputs alike, so the lines
    // asking for 6 stay and those asking for 7 go.
    QTest::newRow("RR: high-speed limit 6")
        << QByteArray("<i6/> <!-- $REQUIRED_HSI:6$ -->\n<i7/> <!-- $REQUIRED_HSI:7$ -->\n"
                      "<o6/> <!-- $REQUIRED_HSO:6$ -->\n<o7/> <!-- $REQUIRED_HSO:7$ -->\n")
        << QStringLiteral("Ordercode:KX451-B-ARRC Type:KXF35 DI:16 DO:8") << QByteArray("<i6/>\n<o6/>\n") << 0;
    QTest::newRow("no R: no high-speed line")
        << QByteArray("<i1/> <!-- $REQUIRED_HSI:1$ -->\n<x/>\n") << relay << QByteArray("<x/>\n") << 0;
    QTest::newRow("line ends become LF, the last line gets one")
        << QByteArray("<a/>\r\n<b/> <!-- $REQUIRED_DI:2$ -->\r\n<c/>") << relay << QByteArray("<a/>\n<b/>\n<c/>\n")
        << 0;
    // These bytes are not valid UTF-8. Decoding the template to text and encoding it again would
    // alter them.
    QTest::newRow("bytes of kept lines pass unchanged") << QByteArray("<t>\xe9\xff\x01</t> <!-- $REQUIRED_DI:1$ -->\n")
                                                        << relay << QByteArray("<t>\xe9\xff\x01</t>\n") << 0;
    // 4294967296 is one more than an unsigned 32-bit number can hold, so it counts as malformed
    // and not as 0, which would keep the line.
    QTest::newRow("a requirement beyond 32 bits fails")
        << QByteArray("<a/> <!-- $REQUIRED_DI:4294967296$ -->\n") << relay << QByteArray() << 1;
    // 4294967295 still fits 32 unsigned bits but would be -1 as an int, the value requiredCount
    // gives for a malformed marker. It has to act as a huge requirement: the line goes and the
    // filter succeeds.
    QTest::newRow("a requirement beyond the int range is dropped")
        << QByteArray("<a/> <!-- $REQUIRED_DI:4294967295$ -->\n") << relay << QByteArray() << 0;
}

void tst_BoxPackage::filter()
{
    QFETCH(QByteArray, menuTemplate);
    QFETCH(QString, validation);
    QFETCH(int, badLine);
    RelayHardware hardware;
    QVERIFY(parseValidationText(validation, &hardware));
    QByteArray menu;
    // Starting at -1 shows that a successful filter writes the 0 itself.
    int line = -1;
    QCOMPARE(filterMenuTemplate(menuTemplate, hardware, &menu, &line), badLine == 0);
    QCOMPARE(line, badLine);
    QTEST(menu, "menu");
}

// The suffix reads site, source line, code without its sign. A packed code carries the line as its
// last argument.
void tst_BoxPackage::suffix_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("333-210-566") << int(SiteReadSignature) << int(kx_pack_error(KXBOX_ERR_NO_SIGNATURE, 0, 210))
                                 << QStringLiteral("(333-210-566)");
    // The 3 is the file number and appears nowhere in the suffix; 77 is the line.
    QTest::newRow("the file number is not shown")
        << int(SiteRead) << int(kx_pack_error(KXBOX_ERR_FILE, 3, 77)) << QStringLiteral("(335-77-554)");
    // A bare library code has no source line in it, so the middle number is 0.
    QTest::newRow("unpacked zip code") << int(SiteMetaFind) << int(ZIP_NO_FILE) << QStringLiteral("(385-0-510)");
    QTest::newRow("unpacked zlib status") << int(SiteMemberContents) << -3 << QStringLiteral("(594-0-3)");
}

void tst_BoxPackage::suffix()
{
    QFETCH(int, site);
    QFETCH(int, code);
    QTEST(errorSuffix(site, code), "suffix");
}

// The expected text is the suffix from errorSuffix, a blank and a sentence for the code.
void tst_BoxPackage::errorWords_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("unsigned") << int(kx_pack_error(KXBOX_ERR_NO_BRAND, 0, 328))
                              << QStringLiteral("(335-328-564) the package is not signed by a key this program trusts.");
    QTest::newRow("tampered") << int(kx_pack_error(KXBOX_ERR_BRAND_SIG, 0, 123))
                              << QStringLiteral("(335-123-563) the package was changed or damaged after it was signed.");
    QTest::newRow("truncated") << int(kx_pack_error(KXBOX_ERR_LENGTH, 0, 9))
                               << QStringLiteral("(335-9-558) the package is cut short or damaged.");
    QTest::newRow("unreadable") << int(kx_pack_error(KXBOX_ERR_FILE, 0, 4))
                                << QStringLiteral("(335-4-554) the file cannot be read.");
    QTest::newRow("laid out beyond its signed part")
        << int(kx_pack_error(ZIP_ERR_LAYOUT, 0, 602))
        << QStringLiteral("(335-602-512) the package's contents do not lie within its signed part: it was rearranged "
                          "after it was signed or damaged.");
    QTest::newRow("zip features a package never carries")
        << int(kx_pack_error(ZIP_ERR_FEATURE, 0, 630))
        << QStringLiteral("(335-630-513) the package's archive uses zip features that packages never carry.");
    // A code without a sentence gives the suffix alone, with no blank after it.
    QTest::newRow("no words for it") << int(kx_pack_error(KXBOX_ERR_AES, 0, 5)) << QStringLiteral("(335-5-577)");
    QTest::newRow("a plain status alone") << -3 << QStringLiteral("(335-0-3)");
}

void tst_BoxPackage::errorWords()
{
    QFETCH(int, code);
    QTEST(errorText(SiteRead, code), "text");
}

// A false result does not mean an untouched structure: the device type and the high-speed limit
// are filled in even when the counts are missing.
void tst_BoxPackage::validationText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<uint>("di");
    QTest::addColumn<uint>("dout");
    QTest::addColumn<uint>("arc");
    QTest::addColumn<uint>("highSpeed");

    // The high-speed limit comes from the order code: RR gives 6 here, and a single R gives 3 in
    // the next row but one.
    QTest::newRow("order code and type") << QStringLiteral("Ordercode:KX451-AB-RR Type:KXF35 DI:16 DO:8 ARC:2") << true
                                         << QStringLiteral("KXF35") << 16u << 8u << 2u << 6u;
    QTest::newRow("no ARC piece") << QStringLiteral("Type:KXF35 DI:16 DO:8") << true << QStringLiteral("KXF35") << 16u
                                  << 8u << 0u << 0u;
    // With the breaks gone, "2\n4" reads as 24. The order code and "Type:" then run together, and
    // both must still be found.
    QTest::newRow("line breaks removed") << QStringLiteral("Ordercode:K-R\nType:KXF35 DI:2\n4 DO:8\n") << true
                                         << QStringLiteral("KXF35") << 24u << 8u << 0u << 3u;
    // The RRR of the first order code must not count; the single R of the second gives 3.
    QTest::newRow("the last markers count")
        << QStringLiteral("Ordercode:A-RRR Type:OLD DI:1 DO:1 Ordercode:B-R Type:NEW DI:3 DO:4 ARC:5") << true
        << QStringLiteral("NEW") << 3u << 4u << 5u << 3u;
    // The R stands behind the blank and so outside the order code, which leaves the limit at 0.
    QTest::newRow("the order code ends at its first blank")
        << QStringLiteral("Ordercode:KX-A R Type:T DI:1 DO:1") << true << QStringLiteral("T") << 1u << 1u << 0u << 0u;
    // The pieces after the type count by position, not by name: "a:b:7" is DI 7, ":9" is DO 9, and
    // "x" without a colon leaves ARC at 0.
    QTest::newRow("counts after the last colon")
        << QStringLiteral("Type:T a:b:7 :9 x") << true << QStringLiteral("T") << 7u << 9u << 0u << 0u;
    // Bad counts become 0 without making the text incomplete. The -1 must not wrap round to a huge
    // unsigned count, which would let almost any menu line through.
    QTest::newRow("counts that are not numbers")
        << QStringLiteral("Type:T DI:x DO:-1 ARC:") << true << QStringLiteral("T") << 0u << 0u << 0u << 0u;
    QTest::newRow("no markers: the whole text")
        << QStringLiteral("T DI:1 DO:2") << true << QStringLiteral("T") << 1u << 2u << 0u << 0u;
    // DI stays 0 although the text gives 16: no count is taken unless the DO piece is there too.
    QTest::newRow("no DO piece") << QStringLiteral("Type:KXF35 DI:16") << false << QStringLiteral("KXF35") << 0u << 0u
                                 << 0u << 0u;
    QTest::newRow("type only") << QStringLiteral("Ordercode:KX-RR Type:KXF35") << false << QStringLiteral("KXF35") << 0u
                               << 0u << 0u << 6u;
    // The text has no marker, so -1 itself ends up as the device type. The caller must go by the
    // result and not by a type being present.
    QTest::newRow("the relay gave none") << QStringLiteral("-1") << false << QStringLiteral("-1") << 0u << 0u << 0u
                                         << 0u;
}

void tst_BoxPackage::validationText()
{
    QFETCH(QString, text);
    RelayHardware hardware;
    // The result is compared first, then the fields, for incomplete texts as well. The casts match
    // the uint columns, since QTEST needs both sides to be of one type.
    QTEST(parseValidationText(text, &hardware), "complete");
    QTEST(hardware.deviceType, "deviceType");
    QTEST(uint(hardware.di), "di");
    QTEST(uint(hardware.dout), "dout");
    QTEST(uint(hardware.arc), "arc");
    QTEST(uint(hardware.highSpeed), "highSpeed");
}

void tst_BoxPackage::refusedPackages_data()
{
    QTest::addColumn<boxtest::Signing>("signing");
    QTest::addColumn<bool>("firmwareMeta");
    QTest::addColumn<bool>("tamper");
    QTest::addColumn<bool>("forged");
    QTest::addColumn<QString>("pattern");

    // The code for whoever looks it up, the words beside it for whoever reads the log.
    const QString signature = QStringLiteral("^Fail to read firmware file: No valid signature \\(333-\\d+%1\\) %2$");
    // The first arg fills in the error code, whose minus sign supplies the hyphen before it in the
    // suffix; the second fills in the sentence. The source line is matched as any number, so edits
    // that move lines in the library do not break the rows.
    const QString other = QStringLiteral("^Fail to read firmware file: \\(335-\\d+%1\\) %2$");
    const QString untrusted = QStringLiteral("the package is not signed by a key this program trusts\\.");
    QTest::newRow("unsigned") << boxtest::Signing::Unsigned << true << false << false
                              << other.arg(KXBOX_ERR_NO_BRAND).arg(untrusted);
    // This package gets through the reading step that stops the unsigned one and fails at the
    // signature step, hence site 333 in place of 335. The sentence is the same for both.
    QTest::newRow("signed only by a brand key") << boxtest::Signing::BrandOnly << true << false << false
                                                << signature.arg(KXBOX_ERR_NO_SIGNATURE).arg(untrusted);
    QTest::newRow("signed by a data key")
        << boxtest::Signing::DataKey << true << false << false << signature.arg(KXBOX_ERR_NO_SIGNATURE).arg(untrusted);
    // The right key is not enough: without the firmware mark in its signed metadata the package is
    // refused.
    QTest::newRow("not marked firmware")
        << boxtest::Signing::Firmware << false << false << false
        << signature.arg(KXBOX_ERR_META_FLAG).arg(QStringLiteral("the package is signed, but not as firmware\\."));
    QTest::newRow("tampered") << boxtest::Signing::Firmware << true << true << false
                              << other.arg(KXBOX_ERR_ENVELOPE_HASH)
                                     .arg(QStringLiteral("the package was changed or damaged after it was signed\\."));
    // Only the last flag matters in this row, because writeForgedPackage builds its own package.
    QTest::newRow("forged without a key")
        << boxtest::Signing::Firmware << true << false << true
        << other.arg(ZIP_ERR_LAYOUT)
               .arg(QStringLiteral("the package's contents do not lie within its signed part: it was rearranged "
                                   "after it was signed or damaged\\."));
}

void tst_BoxPackage::refusedPackages()
{
    QFETCH(boxtest::Signing, signing);
    QFETCH(bool, firmwareMeta);
    QFETCH(bool, tamper);
    QFETCH(bool, forged);
    QFETCH(QString, pattern);

    boxtest::Package package;
    package.plain = {{QStringLiteral("meta.txt"), QByteArray("PARCEL_VERSION 9\n")},
        {templateMember(QStringLiteral("KXF35")), Template}};
    package.encoded = {{QStringLiteral("fw.box"), boxtest::randomBytes(500)},
        {QStringLiteral("tools/parcel"), boxtest::randomBytes(200)}};
    package.signing = signing;
    package.firmwareMeta = firmwareMeta;
    package.tamper = tamper;
    const QString path = forged ? writeForgedPackage() : writePackage(package);
    QVERIFY(!path.isEmpty());

    // Both ways into an update must refuse the package with the same message, and each gets a
    // fresh update object.
    for (const bool newFirmware : {true, false}) {
        BoxFirmwareUpdate update;
        // Should a package pass, its run ends quickly for want of answers.
        update.limits.uacFile = update.limits.valids = 50;
        DeviceCapabilities relay;
        relay.fileTransfer = true;
        update.setRelayCapabilities(relay);
        update.setWorkDirectory(dir.path());
        // QSignalSpy can be neither copied nor moved, so the vector holds pointers. The spies must
        // be in place before the update starts, or early requests would go unseen.
        std::vector<std::unique_ptr<QSignalSpy>> requests;
        for (const char *request : RequestSignals)
            requests.push_back(std::make_unique<QSignalSpy>(&update, request));
        QSignalSpy errors(&update, &BoxFirmwareUpdate::errorOccurred);
        QSignalSpy done(&update, &BoxFirmwareUpdate::cleanUpDone);
        // Nothing is asked of the relay before the package is refused, so the run needs no answering side.
        if (newFirmware)
            update.updateFromNewFirmware(path, QStringLiteral("127.0.0.1"), 0);
        else
            update.updateFromOldFirmware(path, QStringLiteral("127.0.0.1"));
        // No event loop runs in between, so the refusal has to be reported before the update call
        // returns.
        QCOMPARE(errors.count(), 1);
        const QString text = errors.at(0).at(0).toString();
        QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(text));
        // A refused run still has to report its clean-up, and exactly once.
        QCOMPARE(done.count(), 1);
        // The spies stand in the order of RequestSignals, so the index names the request that was
        // made against expectation.
        for (size_t i = 0; i < requests.size(); ++i)
            QVERIFY2(requests[i]->isEmpty(), RequestSignals[i]);
        // The packages carry PARCEL_VERSION 9, signed or forged. A 0 here shows that nothing from
        // their meta.txt was taken over.
        QCOMPARE(update.packageParcelVersion(), 0);
    }
}

// Follows the update's own order: readPackage opens and checks the file, then readMeta and
// readMember take from it, and cleanUp ends it.
void tst_BoxPackage::readsFirmwarePackage()
{
    const QByteArray firmware = boxtest::randomBytes(3000);
    const QByteArray parcel = boxtest::randomBytes(700);
    boxtest::Package package;
    package.plain = {{QStringLiteral("meta.txt"), QByteArray("PARCEL_VERSION 3\nDOWNGRADER 1\nMKMENU_VERSION 2\n")}};
    package.encoded = {{QStringLiteral("fw.box"), firmware}, {QStringLiteral("tools/parcel"), parcel}};
    const QString path = writePackage(package);
    QVERIFY(!path.isEmpty());

    BoxFirmwareUpdate update;
    QSignalSpy errors(&update, &BoxFirmwareUpdate::errorOccurred);
    QSignalSpy info(&update, &BoxFirmwareUpdate::infoMessage);
    QVERIFY(update.readPackage(path));
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.at(0).at(0).toString(), QStringLiteral("Processing firmware file"));
    QVERIFY(update.readMeta());
    QCOMPARE(update.packageParcelVersion(), 3);
    QVERIFY(update.isDowngrader());
    QCOMPARE(update.packageMkmenuVersion(), 2);

    QByteArray content;
    // readMember gets only a bare pointer, so the 32 bytes of a BLAKE3 hash must be there
    // beforehand.
    QByteArray hash(32, '\0');
    QVERIFY(update.readMember(QStringLiteral("fw.box"), content, reinterpret_cast<quint8 *>(hash.data())));
    QCOMPARE(content, firmware);
    // The hash is that of the decoded content, not of the member as stored in the package.
    QCOMPARE(hash, boxtest::blake3Of(firmware));
    // The same buffer is used again: the 700 bytes must replace the earlier 3000, not follow them.
    // The hash argument may be left out.
    QVERIFY(update.readMember(QStringLiteral("tools/parcel"), content));
    QCOMPARE(content, parcel);
    // This has to come before the failing read below, because the spy keeps counting over the
    // whole test.
    QVERIFY(errors.isEmpty());

    // An absent member: the library's plain -510 shows as itself, with its words.
    QVERIFY(!update.readMember(QStringLiteral("tools/missing"), content));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(),
        QStringLiteral("Fail to find file tools/missing: (584-0-510) the package lacks that member."));

    QSignalSpy done(&update, &BoxFirmwareUpdate::cleanUpDone);
    update.cleanUp();
    // A second clean-up must do nothing: the signal count stays at 1, and the versions read before
    // are back at 0.
    update.cleanUp();
    QCOMPARE(done.count(), 1);
    QCOMPARE(update.packageParcelVersion(), 0);
    QCOMPARE(update.packageMkmenuVersion(), 0);
}

// Checks what readMeta makes of a signed package: a requirement of 6 passes, 7 is refused, and a
// package without meta.txt is accepted.
void tst_BoxPackage::metaOfThePackage()
{
    struct Case
    {
        const char *what;
        QByteArray meta;
        bool withMeta;
        bool accepted;
    } cases[] = {
        {"required 6", "REQUIRED_TUNEDESK_VERSION 6\n", true, true},
        {"required 7", "REQUIRED_TUNEDESK_VERSION 7\nPARCEL_VERSION 3\n", true, false},
        {"no meta.txt", QByteArray(), false, true},
    };
    for (const Case &c : cases) {
        boxtest::Package package;
        // Without meta the member is left out altogether; an empty meta.txt would be a different
        // case.
        if (c.withMeta)
            package.plain = {{QStringLiteral("meta.txt"), c.meta}};
        package.encoded = {{QStringLiteral("fw.box"), boxtest::randomBytes(64)}};
        const QString path = writePackage(package);
        QVERIFY(!path.isEmpty());
        BoxFirmwareUpdate update;
        QSignalSpy errors(&update, &BoxFirmwareUpdate::errorOccurred);
        // Opening must succeed in all three cases, so the refusal can only come from readMeta.
        QVERIFY2(update.readPackage(path), c.what);
        QVERIFY2(update.readMeta() == c.accepted, c.what);
        // This holds for the refused case too, because its PARCEL_VERSION 3 stands after the
        // refusing line.
        QCOMPARE(update.packageParcelVersion(), 0);
        QVERIFY(!update.isDowngrader());
        if (!c.accepted) {
            QCOMPARE(errors.count(), 1);
            QCOMPARE(
                errors.at(0).at(0).toString(), QStringLiteral("Kalvento version too old. Please update Kalvento."));
        } else {
            QVERIFY2(errors.isEmpty(), c.what);
        }
    }
}

void tst_BoxPackage::membersOverTheLimit()
{
    boxtest::Package package;
    package.plain = {{QStringLiteral("meta.txt"), QByteArray("PARCEL_VERSION 3\n")}};
    package.encoded = {{QStringLiteral("fw.box"), boxtest::randomBytes(1000)}};
    const QString path = writePackage(package);
    QVERIFY(!path.isEmpty());

    // The limit stands for the 2 GiB a QByteArray can hold: a member above it is refused, never cut.
    BoxFirmwareUpdate update;
    // One byte less than the 1000 of fw.box. The 17 bytes of meta.txt stay well below, so readMeta
    // still works.
    update.limits.memberBytes = 999;
    QSignalSpy errors(&update, &BoxFirmwareUpdate::errorOccurred);
    QVERIFY(update.readPackage(path));
    QVERIFY(update.readMeta());
    // A known content shows that a refused read leaves the caller's buffer as it was.
    QByteArray content("old");
    QVERIFY(!update.readMember(QStringLiteral("fw.box"), content));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(
        errors.at(0).at(0).toString(), QStringLiteral("Fail to find file fw.box: Potentially truncating sizes (1000)"));
    QCOMPARE(content, QByteArray("old"));
    // The limit itself is allowed: 1000 bytes pass at 1000. The package is still open and readable
    // after the refusal, without another readPackage.
    update.limits.memberBytes = 1000;
    QVERIFY(update.readMember(QStringLiteral("fw.box"), content));
    QCOMPARE(content.size(), 1000);
}

void tst_BoxPackage::memberOutlivesPackage()
{
    // Small enough for the C heap's per-thread caches, which write over a freed buffer at once.
    const QByteArray firmware = boxtest::randomBytes(1000);
    boxtest::Package package;
    package.encoded = {{QStringLiteral("fw.box"), firmware}};
    const QString path = writePackage(package);
    QVERIFY(!path.isEmpty());

    // Held by pointer so that the test can destroy the update while the content lives on.
    auto update = std::make_unique<BoxFirmwareUpdate>();
    QVERIFY(update->readPackage(path));
    auto content = std::make_shared<QByteArray>();
    QVERIFY(update->readMember(QStringLiteral("fw.box"), *content));
    // What the device link holds stays readable after the update has freed every buffer and is gone:
    // memory handed out again in between does not show through.
    update->cleanUp();
    // From here on the content must own its bytes; a QByteArray that merely pointed into the
    // update's buffers would now dangle.
    update.reset();
    std::vector<void *> reused;
    // The blocks have the size of the member and are kept until after the comparison. Freeing each
    // one at once could hand out the same block 64 times.
    for (int i = 0; i < 64; ++i) {
        void *block = std::malloc(size_t(firmware.size()));
        std::memset(block, 0xA5, size_t(firmware.size()));
        reused.push_back(block);
    }
    // The result is stored first because a failing QVERIFY returns from the function, and the
    // blocks would then never be freed.
    const bool same = *content == firmware;
    for (void *block : reused)
        std::free(block);
    QVERIFY(same);
}

// Starts a QCoreApplication, so the test runs without a display. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_BoxPackage)
#include "tst_boxpackage.moc"
