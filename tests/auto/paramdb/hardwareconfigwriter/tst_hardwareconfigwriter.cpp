/*
 * Checks HardwareConfigWriter against real files: it takes a directory holding values.txt, an
 * order code and a firmware version, and writes a copy with selected lines recalculated. The
 * table-driven cases share one temporary directory prepared before the first test, then read the
 * output back as a name-to-value map and compare only the names each row lists. The failure cases
 * build their own directories and compare whole file contents, error text and validator flags,
 * including whether earlier output survives a failed run.
 */
#include "testpaths.h"
#include "fulldisk.h"
#include "paramdb/hardwareconfigwriter.h"
#include "paramdb/ordercode.h"
#include "validatorsbuilder.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Ends in a slash because file names are appended to it directly.
const QString Fixtures = kxTestData("/ordercode/");
// The backslashes are escaped, so this is twelve characters of visible text, \00 four times, and
// not four NUL bytes. It is what an entirely unused four-character chunk looks like.
const QString Z4 = QStringLiteral("\\00\\00\\00\\00");

// values.txt as name -> the values of all its lines with that name, joined by "|".
QMap<QString, QString> readValues(const QString &path)
{
    // An unreadable file gives an empty map, so it is the caller's size check or value lookup that
    // fails.
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The newline that ends the file leaves an empty last piece after the split, which must
        // not count as a name.
        if (line.isEmpty())
            continue;
        const QString text = QString::fromUtf8(line);
        const QString name = text.section(' ', 0, 0);
        // Everything after the first space is the value, so further spaces stay in it.
        const QString value = text.section(' ', 1);
        values[name] = values.contains(name) ? values[name] + '|' + value : value;
    }
    return values;
}

} // namespace

class tst_HardwareConfigWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir package;

    // The trailing slash is needed because the writer's input path is this string with the file
    // name joined straight on, as the "nowhere/" case shows.
    QString packageDir() const { return package.path() + '/'; }

private slots:
    // Qt Test runs this before the other slots, and a failure here stops them all from running.
    void initTestCase()
    {
        QVERIFY(QFile::copy(Fixtures + "values.txt", packageDir() + "values.txt"));
        ValidatorsBuilder b;
        b.validators = QStringList{"OC_VALIDATOR", "EF_VALIDATOR"};
        // With this pack the first rules row expects OC_VALIDATOR=1 and EF_VALIDATOR=0, and each
        // row expects OC_VALIDATOR to come back as 1 in the flags.
        b.packs = {{"FP_DEFAULT", {0}}};
        QFile file(packageDir() + "auto_validators.bin");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(b.build());
    }

    // The result is nine chunks of four characters whatever the input length. Missing characters
    // are each padded with \00, so "ABCDE" gives "ABCD", then "E" with three pads, then seven
    // blank chunks. Text beyond 9 * 4 = 36 characters is dropped, so of the 43 given last, "END"
    // is never seen.
    void chunks()
    {
        QCOMPARE(HardwareConfigWriter::chunkList(QString()), QStringList(QVector<QString>(9, Z4).toList()));
        const QStringList five = HardwareConfigWriter::chunkList("ABCDE");
        QCOMPARE(five.mid(0, 2), QStringList({"ABCD", "E\\00\\00\\00"}));
        QCOMPARE(five.mid(2), QStringList(QVector<QString>(7, Z4).toList()));
        const QStringList forty = HardwareConfigWriter::chunkList(QString(40, 'x') + "END");
        QCOMPARE(forty.size(), 9);
        QCOMPARE(forty.join(QString()), QString(36, 'x'));
    }

    // Order code, firmware version, and the expected value of each named line afterwards
    // ("|" between the values of two lines with the same name).
    void rules_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");

        // "V1.23" splits into "V1.2" and "3" with padding; chunk 9 is blank, while DEV_SWVERMI_10
        // lies past the nine chunks and keeps its text. Of the two DEV_HWCONF_2 lines only the
        // later takes the chunk "S16-". The cards B and C land in slots E and F as 12 and 5, and
        // 99 follows the last card.
        QTest::newRow("S frame, digit 6, cards BC")
            << "KX-KS16-AAAAAB-BC+IEC61850" << "V1.23"
            << "DEV_SWVERMI_1=V1.2;DEV_SWVERMI_2=3\\00\\00\\00;DEV_SWVERMI_3=" + Z4 + ";DEV_SWVERMI_9=" + Z4
                   + ";DEV_SWVERMI_10=keep;DEV_HWCONF_1=KX-K;DEV_HWCONF_2=early|S16-;DEV_HWCONF_3=AAAA"
                     ";DEV_SWCONF_1=IEC6;DEV_SWCONF_2=1850;DEV_SWCONF_3=" + Z4 +
                   ";SYS_SLOT_A_TYPE=0;SYS_SLOT_B_TYPE=0;SYS_SLOT_C_TYPE=2;SYS_SLOT_D_TYPE=2;SYS_SLOT_E_TYPE=12"
                   ";SYS_SLOT_F_TYPE=5;SYS_SLOT_G_TYPE=99;SYS_FRAME_SIZE=0;SYS_FRAME_SIZE_EXTRA=9"
                   ";OC_VALIDATOR=1;EF_VALIDATOR=0;EF_VALIDATOR_MODE=9;RTDIN_VALIDATOR=0;RTDIN_CARD1EXIST=0"
                   ";HSHC_LASTVALIDIN=9;SCOM2_VISIBLE=0;ARC_VALIDATOR=0;NCOM1_DETH_AVAILABLE=0"
                   ";DEV_CARD_CNT_093=9;DEV_DI_OPTIONS=1;UNRELATED_PARAM=5";
        // F becomes type 10 in slot B and the remaining B card becomes 12 in slot D.
        // RTDIN_CARD1EXIST is 2 because it gives the card's slot counted from one.
        QTest::newRow("digit 0 moves the RTD card into slot B")
            << "KX-KXL0-A-FB" << ""
            << "SYS_SLOT_A_TYPE=0;SYS_SLOT_B_TYPE=10;SYS_SLOT_C_TYPE=2;SYS_SLOT_D_TYPE=12;SYS_SLOT_E_TYPE=99"
               ";RTDIN_CARD1EXIST=2;RTDIN_CARD2EXIST=0;RTDIN_VALIDATOR=1;SYS_FRAME_SIZE=0;DEV_SWVERMI_1=" + Z4;
        QTest::newRow("two RTD, HSO, mA, SFP last")
            << "KX-KXL4-A-FFRICKQ" << "1"
            << "SYS_SLOT_A_TYPE=10;SYS_SLOT_G_TYPE=23;SYS_SLOT_H_TYPE=99;RTDIN_CARD1EXIST=1;RTDIN_CARD2EXIST=2"
               ";RTDIN_VALIDATOR=1;HSHC_LASTVALIDIN=3;HSHC_LASTVALIDOUT=3;AOUT_CARD1EXIST=4;AOUT_CARD2EXIST=0"
               ";NCOMK_TYPE=0;NCOML_TYPE=0;NCOMM_TYPE=0;NCOMN_TYPE=1;DEV_CARD_CNT_093=1;NCOM1_DETH_AVAILABLE=1"
               ";SCOM2_VISIBLE=0;ARC_VALIDATOR=0";
        // The two T cards are third and fourth, hence 3 and 4 in the AOUT2 values. Q now comes
        // first and sets NCOMK_TYPE, where the row above, with Q last, sets NCOMN_TYPE.
        QTest::newRow("KX-ONE, M frame, SFP first, com, two T cards")
            << "KX-ONE-34-QLTT" << "2"
            << "SYS_FRAME_SIZE=2;SYS_SLOT_A_TYPE=23;SYS_SLOT_B_TYPE=7;SYS_SLOT_C_TYPE=9;SYS_SLOT_D_TYPE=9"
               ";SYS_SLOT_E_TYPE=99;SCOM2_VISIBLE=1;SCOM3_VISIBLE=1;AOUT2_CARD1EXIST=3;AOUT2_CARD2EXIST=4"
               ";NCOMK_TYPE=1;NCOML_TYPE=0;DEV_CARD_CNT_093=1;NCOM1_DETH_AVAILABLE=1;OC_VALIDATOR=1";
        // Q is first again, but with five cards neither NCOMK_TYPE nor NCOMN_TYPE is set, and the
        // card count is 0 while NCOM1_DETH_AVAILABLE is still 1.
        QTest::newRow("SFP among the first of many slots")
            << "KX-KXL4-A-QBBBB" << ""
            << "NCOMK_TYPE=0;NCOMN_TYPE=0;DEV_CARD_CNT_093=0;NCOM1_DETH_AVAILABLE=1";
        QTest::newRow("K card alone") << "KX-KXL4-A-K" << "" << "NCOM1_DETH_AVAILABLE=0;SYS_SLOT_A_TYPE=20";
        QTest::newRow("arc card") << "KX-KXL4-A-D" << "" << "ARC_VALIDATOR=1;SYS_SLOT_A_TYPE=6";
        // R is in the first slot here and in the third in the row with two RTD cards, yet both
        // expect 3, so this value is not a slot number.
        QTest::newRow("one HSO card") << "KX-KXL4-A-R" << "" << "HSHC_LASTVALIDIN=3;HSHC_LASTVALIDOUT=3";
        // The digits after KX-ONE choose the frame size: 14 gives 1, 34 gives 2 and 54 gives 0.
        QTest::newRow("KX-ONE S frame") << "KX-ONE-14-" << "" << "SYS_FRAME_SIZE=1;SYS_SLOT_A_TYPE=99";
        QTest::newRow("KX-ONE L frame") << "KX-ONE-54-" << "" << "SYS_FRAME_SIZE=0";
        // Six B codes fill slots A to F with 12; the seventh code gets no slot, and G holds the 99
        // that follows the last card.
        QTest::newRow("more codes than slots")
            << "KX-KS14-A-BBBBBBA" << ""
            << "SYS_SLOT_A_TYPE=12;SYS_SLOT_F_TYPE=12;SYS_SLOT_G_TYPE=99";
    }

    void rules()
    {
        QFETCH(QString, code);
        QFETCH(QString, version);
        QFETCH(QString, expected);
        const OrderCode orderCode(code);
        QVERIFY2(orderCode.isValid(), qPrintable(QString::number(orderCode.errorCode())));

        // Each row writes the same file, so a run has to replace the output of the row before it.
        const QString output = package.filePath("out.txt");
        ValidatorFlags validators;
        QString errors;
        HardwareConfigWriter(packageDir(), orderCode).writeValues(output, validators, &errors, version);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        QCOMPARE(validators.value("OC_VALIDATOR"), 1);

        const QMap<QString, QString> values = readValues(output);
        QCOMPARE(values.size(), readValues(packageDir() + "values.txt").size()); // no line added or lost
        for (const QString &pair : expected.split(';')) {
            const QString name = pair.section('=', 0, 0);
            QVERIFY2(values.contains(name), qPrintable(name));
            // The name is part of both sides so that a mismatch prints which line was wrong.
            QCOMPARE(name + '=' + values.value(name), pair);
        }
    }

    void lineEndsAndFailures()
    {
        QTemporaryDir dir;
        const QString base = dir.path() + '/';
        QVERIFY(QFile::copy(Fixtures + "values_crlf.txt", base + "values.txt"));
        // A stale flag goes in so that the test can tell a cleared map from an untouched one: a
        // successful run empties it, and the failed runs below must leave its one entry.
        ValidatorFlags validators{{"OLD", 1}};
        QString errors;
        HardwareConfigWriter writer(base, OrderCode("KX-KXL4-A-"));
        writer.writeValues(base + "out.txt", validators, &errors, QString());
        QVERIFY(errors.isEmpty());
        QVERIFY(validators.isEmpty()); // no validators file
        QFile out(base + "out.txt");
        QVERIFY(out.open(QIODevice::ReadOnly));
        // The input has CRLF line ends; the output has plain newlines, with no carriage return
        // left in a value.
        QCOMPARE(out.readAll(), QByteArray("SYS_FRAME_SIZE 0\nUNRELATED_PARAM 5\n"));

        validators = ValidatorFlags{{"OLD", 1}};
        writer.writeValues(base + "missing/out.txt", validators, &errors, QString());
        QCOMPARE(errors, "Cannot open output file " + base + "missing/out.txt\n");
        QCOMPARE(validators.size(), 1);

        HardwareConfigWriter(base + "nowhere/", OrderCode("KX-KXL4-A-")).writeValues(base + "out.txt", validators,
                                                                                      &errors, QString());
        // The string still holds the message from the previous failure, so only its ending is
        // compared.
        QVERIFY(errors.endsWith("Cannot open input file " + base + "nowhere/values.txt\n"));
        QCOMPARE(validators.size(), 1);
        // A failed run leaves the earlier output alone.
        QCOMPARE(readValues(base + "out.txt").value("SYS_FRAME_SIZE"), QString("0"));
    }

    // A line longer than the file's buffer goes to the disk at once; one that finds room for its first
    // page only is a failed write, and the earlier output stays.
    void longLineOnFullDisk()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("No right to mount a small file system here");
        QTemporaryDir dir;
        const QString base = dir.path() + '/';
        QFile in(base + "values.txt");
        QVERIFY(in.open(QIODevice::WriteOnly));
        // The long line last: nothing written after it would meet the full disk.
        in.write("OTHER 1\nUNRELATED_PARAM " + QByteArray(40000, 'x') + "\n");
        in.close();
        const QString target = disk.filePath("out.txt");
        QFile old(target);
        // The old output has to be written and closed before the disk is filled, while there is
        // still room for it.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old\n") == 4);
        old.close();
        // Leaves one page of 4096 bytes free, far less than the 40000-character value needs.
        QVERIFY(disk.fill(4096));
        ValidatorFlags validators;
        QString errors;
        HardwareConfigWriter(base, OrderCode("KX-KXL4-A-")).writeValues(target, validators, &errors, {});
        QCOMPARE(errors, "Cannot write output file " + target + "\n");
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old\n"));
    }

    // A NUL byte ends a line's text, not the line: the lines after it stay lines of their own.
    void nulByteKeepsTheNextLine()
    {
        QTemporaryDir dir;
        const QString base = dir.path() + '/';
        QFile in(base + "values.txt");
        QVERIFY(in.open(QIODevice::WriteOnly));
        const char text[] = "UNRELATED_PARAM 5\0junk\nSYS_FRAME_SIZE 9\nOTHER 1\0\n";
        // The length is passed explicitly because the text contains NUL bytes that would otherwise
        // end it early; the minus one leaves out the literal's own terminator.
        in.write(text, sizeof text - 1);
        in.close();
        ValidatorFlags validators;
        QString errors;
        HardwareConfigWriter(base, OrderCode("KX-KXL4-A-")).writeValues(base + "out.txt", validators, &errors, {});
        QVERIFY(errors.isEmpty());
        QFile out(base + "out.txt");
        QVERIFY(out.open(QIODevice::ReadOnly));
        // SYS_FRAME_SIZE changing from 9 to 0 proves that the line after the NUL was still
        // recognised by name, and "junk" is gone.
        QCOMPARE(out.readAll(), QByteArray("UNRELATED_PARAM 5\nSYS_FRAME_SIZE 0\nOTHER 1\n"));
    }
};

// Runs the tests without a GUI application, so no display is needed. The moc output is included
// after the class because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(tst_HardwareConfigWriter)
#include "tst_hardwareconfigwriter.moc"
