/*
 * Writes small validator files into a temporary folder, reads them back with readValidators() for
 * an order code and compares the flags that come out. ValidatorsBuilder supplies the bytes. The
 * good files show which packs an order code switches on, and the broken ones are cut or altered at
 * chosen offsets and must give an empty result. The cases share one file name, so each write
 * replaces the content of the one before.
 */
#include "paramdb/ordercode.h"
#include "paramdb/validatorflags.h"
#include "validatorsbuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Validators 0..7 and packs for the default, a device type, software options and cards.
ValidatorsBuilder sample()
{
    ValidatorsBuilder b;
    // The position in this list is the index the packs use: {3} in FP_VT1 means VT_VALIDATOR.
    b.validators = QStringList{"OC_VALIDATOR", "EF_VALIDATOR", "CT2_VALIDATOR", "VT_VALIDATOR",
                    "POW_VALIDATOR", "ARC_VALIDATOR", "IEC_VALIDATOR", "SPARE_VALIDATOR"};
    // SPARE_VALIDATOR, index 7, is only in the second FP_DEFAULT. It would turn up in a result if
    // packs of the same name were merged or the last one won.
    b.packs = {{"FP_DEFAULT", {0}},  {"FP_DEFAULT2", {1}}, {"FP_CT1", {1}}, {"FP_CT2", {2}},
               {"FP_VT1", {3}},      {"FP_POW1", {4}},     {"FP_ARC", {5}}, {"FP_IEC", {6}},
               {"KF16", {3}},        {"FP_DEFAULT", {7}}};
    return b;
}

} // namespace

class tst_ValidatorFlags : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Returns an empty path when the file cannot be opened or is written short.
    QString write(const QByteArray &content)
    {
        const QString path = dir.filePath("auto_validators.bin");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            return QString();
        return path;
    }

    // Lists the names whose flag is 1. A value other than 0 or 1 adds a "bad flag" entry, so the
    // comparison with the expected names fails instead of passing over it.
    static QStringList enabled(const ValidatorFlags &flags)
    {
        QStringList on;
        for (auto it = flags.begin(); it != flags.end(); ++it) {
            if (it.value() == 1)
                on.append(it.key());
            else if (it.value() != 0)
                on.append("bad flag " + it.key());
        }
        return on;
    }

private slots:
    void packsForOrderCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("on");
        // KF16: two current cards, its device-type pack; the second FP_DEFAULT is never used.
        QTest::newRow("device type pack") << "KX-KF16-A-"
                                          << QStringList({"CT2_VALIDATOR", "EF_VALIDATOR", "OC_VALIDATOR", "VT_VALIDATOR"});
        QTest::newRow("one current card, no pack for the type")
            << "KX-KS10-A-" << QStringList({"EF_VALIDATOR", "OC_VALIDATOR"});
        QTest::newRow("current, voltage and arc")
            << "KX-KXL5-A-D" << QStringList({"ARC_VALIDATOR", "EF_VALIDATOR", "OC_VALIDATOR", "POW_VALIDATOR", "VT_VALIDATOR"});
        QTest::newRow("KX-ONE software options")
            << "KX-ONE-14-+IEC+NONE" << QStringList({"IEC_VALIDATOR", "OC_VALIDATOR"});
        QTest::newRow("KX-ONE without options") << "KX-ONE-14-" << QStringList({"OC_VALIDATOR"});
    }

    void packsForOrderCodes()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, on);
        const QString path = write(sample().build() + QByteArray("trailing bytes are ignored"));
        // Has to be announced before the call; QtTest fails the case if an announced message does
        // not come.
        if (code.contains("NONE"))
            QTest::ignoreMessage(QtWarningMsg, "Function pack \"FP_NONE\" not found");
        const ValidatorFlags flags = readValidators(path, OrderCode(code));
        // Validators that are off are present too, with flag 0.
        QCOMPARE(flags.size(), 8);
        QCOMPARE(enabled(flags), on);
    }

    void brokenFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("warning");
        const QByteArray good = sample().build();
        QTest::newRow("empty") << QByteArray() << QString();
        // One byte below the 96 of a file without names and packs, see namesAndEdges().
        QTest::newRow("95 bytes") << good.left(95) << "File too small 95 bytes";
        QTest::newRow("bad META tag") << QByteArray("ATEM") + good.mid(4) << QString();
        ValidatorsBuilder v2 = sample();
        v2.version = 2;
        QTest::newRow("version 2") << v2.build() << "Unsupported version 2";
        // Names start at byte 64 and take 32 bytes each, so these 170 bytes end inside the fourth
        // name.
        QTest::newRow("names cut short") << good.left(64 + 32 * 3 + 10) << QString();
        // Eight names end at 64 + 32 * 8 = 320, where the PACK tag stands.
        QTest::newRow("bad PACK tag") << good.left(64 + 32 * 8) + "KCAP" + good.mid(64 + 32 * 8 + 4) << QString();
        QTest::newRow("pack cut short") << good.left(good.size() - 1) << QString();
        ValidatorsBuilder range;
        range.validators = QStringList{"A_VALIDATOR", "B_VALIDATOR", "C_VALIDATOR"};
        // Three validators have the indexes 0 to 2, so 3 is the first one out of range.
        range.packs = {{"FP_DEFAULT", {0, 3}}};
        QTest::newRow("index out of range") << range.build() << QString();
    }

    void brokenFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, warning);
        const QString path = write(content);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        // Comes for each broken file, after the more exact warning where the row names one.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error parsing validators file: -[123]$"));
        QVERIFY(readValidators(path, OrderCode("KX-KF16-A-")).isEmpty());
    }

    void missingFile()
    {
        QVERIFY(readValidators(dir.filePath("none.bin"), OrderCode("KX-KF16-A-")).isEmpty());
    }

    void namesAndEdges()
    {
        ValidatorsBuilder b;
        // The first name has 32 characters and is read back with 31.
        b.validators = QStringList{"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "TWICE_VALIDATOR", "TWICE_VALIDATOR"};
        b.packs = {{"FP_DEFAULT", {0, 1}}};
        const ValidatorFlags flags = readValidators(write(b.build()), OrderCode("KX-KXL4-A-"));
        QCOMPARE(flags.keys(), QStringList({"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "TWICE_VALIDATOR"}));
        QCOMPARE(flags.value("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"), 1);
        QCOMPARE(flags.value("TWICE_VALIDATOR"), 0); // its later position is in no pack

        const QString empty = write(ValidatorsBuilder().build());
        QCOMPARE(QFileInfo(empty).size(), 96);
        QTest::ignoreMessage(QtWarningMsg, "Function pack \"FP_DEFAULT\" not found");
        QVERIFY(readValidators(empty, OrderCode("KX-KXL4-A-")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ValidatorFlags)
#include "tst_validatorflags.moc"
