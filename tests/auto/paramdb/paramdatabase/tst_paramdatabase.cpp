/*
 * Checks a database that is filled from text files with parameter descriptors, language texts,
 * visibility rules and event descriptions. init() gives each test a fresh database holding six
 * texts; write() puts a test's content into a temporary folder, and loadParameters() and desc()
 * load and look up on top of that. Parameter lines refer to texts and rules, so those files are
 * loaded before the parameters that name them. The tests cover field rules and limits, formatting
 * and parsing, events, large files and small read windows, and lookups from other threads during
 * reloads.
 */
#include "testpaths.h"
#include "paramdb/paramdatabase.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// A small language file: texts 1..6 without gaps.
static const char *const kLanguage = "# texts\n"
                                     "TXT_1\tPick-up current\n"
                                     "TXT_2\tOperate delay\n"
                                     "TXT_3\t0=Off;1=On\n"
                                     "TXT_4\tUnit name\n"
                                     "TXT_5\tStage enable\n"
                                     "TXT_6\tDelay type\n";

// One well-formed line per type; `handle` and `name` vary per test.
static QByteArray line(const char *name, int handle, const char *type = "FLOAT", const char *rest = nullptr)
{
    // The tail holds default, minimum, maximum, a fourth number, access, level, unit, format,
    // options text, setting group number, visibility rule and export mark. With the five leading
    // fields that makes 17. A line may leave out the export mark and then has the 16 fields a load
    // asks for.
    const char *tail = rest ? rest : "1.0|0.0|10.0|0.1|RW|CONFIG|A|-|-|1|-|1";
    return QByteArray(name) + '|' + QByteArray::number(handle) + "|-|TXT_1|" + type + '|' + tail + '\n';
}

class tst_ParamDatabase : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::unique_ptr<ParamDatabase> db;

    // Writes the content anew under the given name and returns the full path. The file closes when
    // the function returns, so the bytes are on disk before a loader opens it. qFatal() is used
    // because QVERIFY returns without a value and cannot stand in a function that returns a
    // QString.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(content);
        return path;
    }
    // Uses one file name throughout, and missingTranslationFailsTheLoad() and faultsInALargeFile()
    // expect that name in their error texts. The result is 0 for success, -1 for a refused line
    // and -2 for a handle outside the limits.
    int loadParameters(const QByteArray &content) { return db->loadParameterFile(write("parameters.txt", content)); }
    // Gives null for an unknown name. The pointer leads into the database's own table, where the
    // next load rewrites the fields in place, so read what you need before loading again.
    const db_param_desc_t *desc(const char *name)
    {
        const db_param_desc_t *d = nullptr;
        return db->descriptorByName(name, d) == 0 ? d : nullptr;
    }

private slots:
    // Qt Test calls this before each test function and each data row, so no row sees the tables of
    // another. The folder is shared by all of them; files of the same name are overwritten. The
    // texts are loaded here because a parameter line that names an unknown text fails its load.
    void init()
    {
        QVERIFY(dir.isValid());
        db = std::make_unique<ParamDatabase>();
        QCOMPARE(db->loadTranslations(write("English.lan", kLanguage)), 0);
    }

    void sampleRelay()
    {
        const QString relay = kxTestData("/relay/");
        // Texts and rules first: the parameter lines point to both, and the event records name
        // texts as well.
        QCOMPARE(db->loadTranslations(relay + "language.lan"), 0);
        QCOMPARE(db->loadVisibility(relay + "visibility.txt"), 0);
        QCOMPARE(db->loadParameterFile(relay + "parameters.txt"), 0);
        QCOMPARE(db->loadEventDescriptions(relay + "events.txt"), 0);
        QVERIFY(db->parameterCount() > 200);
        QVERIFY(db->crc() != 0);

        const db_param_handle_t pickup = db->handleByName("OC1_PICKUP_1");
        QVERIFY(pickup != 0);
        QCOMPARE(db->nameOf(pickup), QString("I> pick-up current"));
        const db_param_desc_t *d = nullptr;
        QCOMPARE(db->descriptor(pickup, d), 0);
        QCOMPARE(d->type(), quint16(PARAM_FLOAT));
        QVERIFY(d->settingGroup());
        QVERIFY(d->exported());
        QCOMPARE(d->level(), quint16(CONFIGURATOR));
        QCOMPARE(d->unitText(), QString("xIn"));
        // A round trip from text to raw bits and back. It holds because this parameter shows at
        // least two decimals; with one decimal, 1.25 could not come back unchanged.
        QCOMPARE(db->formatRawValue(pickup, db->parseValue(pickup, "1.25")), QString("1.25"));
        // The stage's rows show only while the stage is enabled.
        QCOMPARE(db->visibilityRuleOf(pickup), QString("%1==1").arg(db->handleByName("OC1_ENABLE_1")));
        QCOMPARE(db->eventDescription(65), QString("Overcurrent: I> trip"));
        // A STRING value is four bytes packed into 32 bits. Two letters leave two zero bytes, and
        // those are shown as the escape \00.
        QCOMPARE(db->formatRawValue(db->handleByName("UNIT_NAME_2"), desc("UNIT_NAME_2")->defaultValue.u),
                 QString("ER\\00\\00"));
    }

    void missingFiles()
    {
        const QString nowhere = dir.filePath("missing.txt");
        QCOMPARE(db->loadParameterFile(nowhere), -1);
        QCOMPARE(db->lastError(), QString("Could not open the file %1").arg(nowhere));
        // The expected message must be announced before the call that prints it, and the test
        // fails if it does not come.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("missing.txt.*TRANS RET -1"));
        QCOMPARE(db->loadTranslations(nowhere), -1);
        // init() loaded six texts and the count is 7: it stands one above the number of lines
        // held. In translations() five texts count as 6.
        QCOMPARE(db->textCount(), 7u); // unchanged
        QCOMPARE(db->loadVisibility(nowhere), -1);
        QCOMPARE(db->loadEventDescriptions(nowhere), -1);
        // A successful load leaves the last message as it was.
        QCOMPARE(loadParameters(line("A", 1)), 0);
        QCOMPARE(db->lastError(), QString("Could not open the file %1").arg(nowhere));
    }

    void crcLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint32>("crc");
        QTest::newRow("first line") << QByteArray("# CRC: 1234\n" + line("A", 1)) << 1234;
        // The number is read from the first line of the file only. Further down the same words are
        // a comment, so the 77 loaded beforehand stays.
        QTest::newRow("second line is a comment") << QByteArray(line("A", 1) + "# CRC: 1234\n") << 77;
        QTest::newRow("no crc line keeps the old value") << line("A", 1) << 77;
        // 4294967295 is 2^32 - 1. Its 32 bits are all set, which reads as -1 in the signed result.
        QTest::newRow("above 2^31 keeps 32 bits") << QByteArray("# CRC: 4294967295\n" + line("A", 1)) << -1;
        // 3000000000 lies above 2^31, so the signed result is 3000000000 - 4294967296 =
        // -1294967296.
        QTest::newRow("3000000000") << QByteArray("# CRC: 3000000000\n" + line("A", 1)) << qint32(3000000000u);
        // Without the blank after the colon the line is an ordinary comment and the parameter
        // below it loads. With the blank it counts as the number line, see
        // crcLineWithoutNumberEndsTheLoad().
        QTest::newRow("too short is a comment") << QByteArray("# CRC:\n" + line("A", 1)) << 77;
    }
    void crcLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint32, crc);
        // Sets a known old value, so that a row expecting 77 shows that the second load left it
        // alone and did not reset it to 0.
        QCOMPARE(loadParameters("# CRC: 77\n" + line("Z", 9)), 0);
        QCOMPARE(loadParameters(content), 0);
        QCOMPARE(db->crc(), crc);
        QVERIFY(db->handleByName("A") == 1);
        db->clearCrc();
        QCOMPARE(db->crc(), 0);
    }

    void crcLineWithoutNumberEndsTheLoad()
    {
        // Here the blank after the colon is present but no number follows. The load ends at once
        // and still returns 0, so parameterCount() is what tells it from a load that read
        // parameters.
        QCOMPARE(loadParameters("# CRC: \n" + line("A", 1)), 0);
        QCOMPARE(db->parameterCount(), 0u);
    }

    void fieldRules()
    {
        QByteArray file;
        file += " LEADING_BLANK|1|-|TXT_1|INT32|5|0|9|1|RW|-|-|-|-|-|-\n";      // a blank starts no comment
        file += "DOUBLED|2||-||TXT_2|INT32|7|-3|-|-|W|SUPER|ms|%04d|TXT_3|1|-|1\n"; // "||" is one separator
        // The type is matched without regard to case. The unknown access word "x" gives
        // ACCESS_NONE, and the unknown level word "y" gives USER.
        file += "lowertype|3|-|-|float|1.5|0|10|0.5|x|y|-|-|-|-|-|-\n";
        // "PZ" and "TOPAZ" name the same level. The unit fills eight characters, and the format is
        // longer than what the descriptor keeps.
        file += "LONGFORMAT|4|12|TXT_1|FLOAT|1|0|10|1|RW|PZ|12345678|%.3f123|-|2|-\n";
        file += "STR|5|-|TXT_4|STRING|AB\\00\\20|0|0|0|RW|TOPAZ|-|-|-|3|-\n";
        // A default that is no number reads 0, and a maximum of -1 becomes all 32 bits set in an
        // unsigned type. An unknown options text or rule falls back to an empty entry, whereas an
        // unknown name text would fail the load.
        file += "UNKNOWN_OPT|6|-|TXT_5|UINT32|?|0|-1|1|RW|CONFIG|-|-|TXT_99|-|VR5\n";
        // The empty line, the comment and the line holding nothing but a carriage return are
        // skipped and do not count: seven parameters remain.
        file += "\n#comment\n\r\nSIG|7|-|-|SIGNAL_IN|1|0|1|-|-|-|-|-|-|-|-\n";
        QCOMPARE(loadParameters(file), 0);
        QCOMPARE(db->parameterCount(), 7u);

        const db_param_desc_t *d = desc(" LEADING_BLANK");
        QVERIFY(d);
        QCOMPARE(d->defaultValue.i, 5);
        QVERIFY(!d->exported()); // only 15 separators

        d = desc("DOUBLED");
        QVERIFY(d);
        QCOMPARE(d->type(), quint16(PARAM_INT32));
        QCOMPARE(d->defaultValue.i, 7);
        QCOMPARE(d->minimum.i, -3);
        // A "-" in a number field reads 0, so this parameter's maximum is 0 and not "no limit".
        QCOMPARE(d->maximum.i, 0);
        QCOMPARE(d->access(), quint16(ACCESS_W));
        QCOMPARE(d->level(), quint16(SUPER_USER));
        QCOMPARE(d->unitText(), QString("ms"));
        QCOMPARE(QByteArray(d->format), QByteArray("%04d"));
        QCOMPARE(d->optionsText->text, QString("0=Off;1=On"));
        QVERIFY(d->settingGroup());
        QVERIFY(d->exported());
        QCOMPARE(db->nameOf(2), QString("Operate delay"));

        d = desc("lowertype");
        QCOMPARE(d->type(), quint16(PARAM_FLOAT));
        // With "-" as its format a FLOAT gets one decimal. A STRING gets "%s" below, and a signal
        // gets no format.
        QCOMPARE(QByteArray(d->format), QByteArray("%.1f"));
        QCOMPARE(d->access(), quint16(ACCESS_NONE));
        QCOMPARE(d->level(), quint16(USER));
        QCOMPARE(db->nameOf(3), QString()); // display field "-"

        d = desc("LONGFORMAT");
        // Five characters of a format are kept, so "%.3f123" is cut to "%.3f1".
        QCOMPARE(QByteArray(d->format), QByteArray("%.3f1"));
        // Read with an explicit length: the unit takes up all eight characters, and the test does
        // not rely on a zero after them. unitText() copes with such a unit too.
        QCOMPARE(QByteArray(d->unit, 8), QByteArray("12345678"));
        QCOMPARE(d->unitText(), QString("12345678"));
        QCOMPARE(d->instanceNumber, 12);
        QCOMPARE(d->level(), quint16(TOPAZ));
        QVERIFY(!d->settingGroup()); // even number

        d = desc("STR");
        // The first character lies in the lowest byte, and an escape is two hexadecimal digits.
        // "AB\00\20" gives the bytes 41, 42, 00 and 20, so the value is 0x20004241.
        QCOMPARE(d->defaultValue.u, quint32('A') | quint32('B') << 8 | 0u << 16 | 0x20u << 24);
        QCOMPARE(QByteArray(d->format), QByteArray("%s"));
        QCOMPARE(d->level(), quint16(TOPAZ));

        d = desc("UNKNOWN_OPT");
        QCOMPARE(d->defaultValue.u, 0u);
        QCOMPARE(d->maximum.u, 0xFFFFFFFFu);
        QCOMPARE(d->optionsText->text, QString()); // falls back to the empty entry
        QCOMPARE(d->visibilityRule->text, QString());

        d = desc("SIG");
        QCOMPARE(d->type(), quint16(PARAM_SIGNAL_IN));
        QCOMPARE(QByteArray(d->format), QByteArray());
    }

    void handleLimits()
    {
        // Handles run from 0 to 79999, and this is the highest one that is taken.
        QCOMPARE(loadParameters(line("LAST", 79999)), 0);
        QCOMPARE(db->handleByName("LAST"), 79999u);

        // The load stops at the refused line. What came before it stays in the tables, and what
        // follows is not read, although handle 6 would be valid.
        QCOMPARE(loadParameters(line("GOOD", 5) + line("BAD", 80000) + line("AFTER", 6)), -2);
        QCOMPARE(db->lastError(), QString("Param idx over the limit"));
        QCOMPARE(db->parameterCount(), 1u);
        QCOMPARE(db->handleByName("BAD"), 0u);
        QCOMPARE(db->handleByName("AFTER"), 0u);

        // A negative handle is refused with the same code as one that is too high.
        QCOMPARE(loadParameters(line("NEG", -1)), -2);
    }

    void missingTranslationFailsTheLoad()
    {
        // The second line names text 77, which init() did not load. The first line stays loaded,
        // and the message gives parameter, line, file and text number.
        QByteArray bad = "GOOD|1|-|TXT_1|FLOAT|0|0|1|1|RW|-|-|-|-|-|-\nNOTEXT|2|-|TXT_77|FLOAT|0|0|1|1|RW|-|-|-|-|-|-\n";
        QCOMPARE(loadParameters(bad), -1);
        QCOMPARE(db->lastError(),
            QString("Could not find a translation for parameter NOTEXT: line 2 of parameters.txt names text 77, which "
                    "no line of the language file holds"));
        QCOMPARE(db->parameterCount(), 1u);
    }

    // A language file's line counts wherever it stands: out of order, before lower numbers or last.
    void translationLinesCountWhereverTheyStand()
    {
        const QByteArray file = "TXT_1\tOne\n"
                                "TXT_3\tThree\n"
                                "TXT_2\tTwo\n"
                                "TXT_9000\tHigh\n"
                                "TXT_5\tFive\n"
                                "TXT_7\tFirst seven\n"
                                "TXT_7\tSecond seven\n"
                                "TXT_4\tFour\n";
        QCOMPARE(db->loadTranslations(write("English.lan", file)), 0);
        QCOMPARE(db->eventText("TXT_1"), QString("One"));
        QCOMPARE(db->eventText("TXT_2"), QString("Two"));
        QCOMPARE(db->eventText("TXT_3"), QString("Three"));
        QCOMPARE(db->eventText("TXT_4"), QString("Four"));
        QCOMPARE(db->eventText("TXT_5"), QString("Five"));
        QCOMPARE(db->eventText("TXT_9000"), QString("High"));
        QCOMPARE(db->eventText("TXT_7"), QString("Second seven"));
        // init() had loaded a text 6 and this file has none. It is gone: a language file replaces
        // the whole set and is not merged into the old one.
        QCOMPARE(db->eventText("TXT_6"), QString());
        // The parameters find their texts too, the one out of order included.
        QCOMPARE(loadParameters("A|1|-|TXT_2|FLOAT|0|0|1|1|RW|-|-|-|-|-|-\nB|2|-|TXT_9000|FLOAT|0|0|1|1|RW|-|-|-|-|-|-\n"
                                "C|3|-|TXT_4|FLOAT|0|0|1|1|RW|-|-|-|-|-|-\n"),
            0);
        QCOMPARE(db->parameterCount(), 3u);
        // Looks at the text through the descriptor's own pointer, which the load must have set to
        // the right entry even for a text out of order or with a high number.
        for (const auto &[name, text] : {std::make_pair("A", "Two"), std::make_pair("B", "High"), std::make_pair("C", "Four")}) {
            const db_param_desc_t *d = desc(name);
            QVERIFY(d && d->nameText);
            QCOMPARE(d->nameText->text, QString(text));
        }
    }

    void shortLineIsRefused()
    {
        // The second line has 5 fields where 16 are needed. It is refused as a whole, so its name
        // is not entered either.
        QCOMPARE(loadParameters(line("GOOD", 1) + "SHORT|2|-|TXT_1|FLOAT\n"), -1);
        QVERIFY(db->lastError().contains("line 2"));
        QCOMPARE(db->parameterCount(), 1u);
        QCOMPARE(db->handleByName("SHORT"), 0u);
    }

    void longNameIsCut()
    {
        QCOMPARE(loadParameters(line("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 3)), 0);
        // Names are cut to 31 characters: the 26 letters and the digits 01234. The lookup has to
        // use the cut spelling.
        QCOMPARE(db->handleByName("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"), 3u);
    }

    void highestHandleOnlyGrows()
    {
        QCOMPARE(loadParameters(line("FIRST", 10) + line("HIGH", 500)), 0);
        QCOMPARE(loadParameters(line("LOW", 20) + line("OTHER", 30)), 0);
        // The second file ends at handle 30, but 500 from the first one remains. A loop up to
        // highestHandle() therefore meets handles without a descriptor and must check each result.
        QCOMPARE(db->highestHandle(), 500u);
        const db_param_desc_t *d = nullptr;
        // A handle that no line defined has no descriptor: it must not answer as another parameter.
        QCOMPARE(db->descriptor(250, d), -1);
        // A failed lookup also sets the pointer to null. Handle 250 lies below the highest handle
        // and 501 above it; both fail in the same way.
        QVERIFY(!d);
        QCOMPARE(db->descriptor(501, d), -1);
        // Handle 0 keeps its meaning: the descriptor in slot 0.
        QCOMPARE(db->descriptor(0, d), 0);
        // Slot 0 belongs to the first parameter of the latest file, here LOW with handle 20, and
        // not to FIRST from the load before.
        QCOMPARE(d->handle, 20u);
        QCOMPARE(db->formatRawValue(250, 1), QString());
        // Starts as true, so that the false below can only come from the call.
        bool ok = true;
        QCOMPARE(db->parseValue(250, "1", &ok), 0u);
        QVERIFY(!ok);
        // Names the new file does not define stay until clear().
        QCOMPARE(db->handleByName("HIGH"), 500u);
    }

    void eightyThousandLines()
    {
        QByteArray file;
        file.reserve(80001 * 60);
        for (int i = 0; i < 80001; ++i)
            file += "P" + QByteArray::number(i) + '|' + QByteArray::number(i % 80000)
                    + "|-|-|INT32|0|0|1|1|RW|-|-|-|-|-|-\n";
        QCOMPARE(loadParameters(file), 0);
        QCOMPARE(db->parameterCount(), 80000u);
        QCOMPARE(db->handleByName("P79999"), 79999u);
        QCOMPARE(db->handleByName("P80000"), 0u);
    }

    void unknownNames()
    {
        QCOMPARE(loadParameters(line("A", 1)), 0);
        // A pointer that is neither null nor a descriptor, so that the null below must have been
        // written by the failed lookup.
        const db_param_desc_t *d = reinterpret_cast<const db_param_desc_t *>(this);
        QCOMPARE(db->handleByName("NOPE"), 0u);
        QCOMPARE(db->descriptorByName("NOPE", d), -1);
        QVERIFY(!d);
        QCOMPARE(db->descriptorByName(nullptr, d), -1);
        // Handle 0 has no name, although descriptor() answers for it with slot 0.
        QCOMPARE(db->nameOf(0), QString());
    }

    void clearAndNames()
    {
        QCOMPARE(loadParameters(line("A", 1) + line("B", 2)), 0);
        const db_param_desc_t *a = desc("A");
        // The new name goes into the text entry and not into the descriptor, so it reaches each
        // parameter that names the same text.
        QCOMPARE(db->setNameOfDescriptor(a, "Renamed"), 0);
        QCOMPARE(db->nameOf(2), QString("Renamed")); // both share TXT_1
        QCOMPARE(db->setNameOfDescriptor(nullptr, "x"), -1);
        // Clears names, texts and the number from the first line, but leaves the descriptors where
        // they are, so pointers and handles obtained earlier still lead to them.
        db->clear();
        QCOMPARE(db->nameOf(1), QString());
        QCOMPARE(db->handleByName("A"), 0u);
        const db_param_desc_t *d = nullptr;
        QCOMPARE(db->descriptor(1, d), 0); // handle lookups still reach the old descriptors
        QCOMPARE(db->crc(), 0);
    }

    void formatValue_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<quint32>("raw");
        QTest::addColumn<QString>("text");
        // Copies the bits of a float into an integer, the form in which raw values are passed. A
        // cast would convert the number instead: 1.5 would become 1.
        auto f = [](float v) {
            quint32 r;
            std::memcpy(&r, &v, 4);
            return r;
        };
        QTest::newRow("float default") << QByteArray("FLOAT") << QByteArray("-") << f(1.24f) << "1.2";
        QTest::newRow("float 3 decimals") << QByteArray("FLOAT") << QByteArray("%.3f") << f(0.3f) << "0.300";
        // A format without a digit shows no decimals, unlike printf, which would show six.
        QTest::newRow("float no digit") << QByteArray("FLOAT") << QByteArray("%f") << f(12.6f) << "13";
        QTest::newRow("float nan") << QByteArray("FLOAT") << QByteArray("-") << 0x7FC00000u << "nan";
        // The same 32 bits give -1 here and 4294967295 in the next row. The thread tests use this
        // pair to tell which of two tables answered.
        QTest::newRow("int32 all bits") << QByteArray("INT32") << QByteArray("-") << 0xFFFFFFFFu << "-1";
        QTest::newRow("uint32 all bits") << QByteArray("UINT32") << QByteArray("-") << 0xFFFFFFFFu << "4294967295";
        // Only the lowest bit of a signal is shown: raw 2 is binary 10 and gives 0, raw 3 is
        // binary 11 and gives 1.
        QTest::newRow("signal raw 2") << QByteArray("SIGNAL_IN") << QByteArray("-") << 2u << "0";
        QTest::newRow("signal raw 3") << QByteArray("SIGNAL_OUT") << QByteArray("-") << 3u << "1";
        // The bytes from the lowest up are 41, 42, 00 and 20. The blank, 20, is shown as an escape
        // as well, so it stays visible at the end of a text.
        QTest::newRow("string escapes") << QByteArray("STRING") << QByteArray("-") << 0x20004241u << "AB\\00\\20";
        QTest::newRow("string latin1") << QByteArray("STRING") << QByteArray("-") << 0x0000E94Bu << "K\u00e9\\00\\00";
    }
    void formatValue()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, format);
        QFETCH(quint32, raw);
        QFETCH(QString, text);
        QCOMPARE(loadParameters("V|9|-|-|" + type + "|0|0|1|1|RW|-|-|" + format + "|-|-|-\n"), 0);
        QCOMPARE(db->formatRawValue(9, raw), text);
        // Handle 0 gives an empty text here too, although slot 0 holds the parameter V.
        QCOMPARE(db->formatRawValue(0, raw), QString());
        // These types are left out because their text loses information: 1.24 is shown as 1.2, and
        // signal value 2 is shown as 0, so parsing cannot bring the raw value back.
        if (type != "FLOAT" && type != "SIGNAL_IN" && type != "SIGNAL_OUT") {
            bool ok = false;
            QCOMPARE(db->parseValue(9, text, &ok), raw); // the two operations are inverse
            QVERIFY(ok);
        }
    }

    void parseValue_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("raw");
        QTest::addColumn<bool>("ok");
        // Blanks around a number are accepted. 1.5 has the bit pattern 0x3FC00000.
        QTest::newRow("float") << QByteArray("FLOAT") << " 1.5 " << 0x3FC00000u << true;
        // A comma is neither a decimal point nor, in the grouped row below, a thousands separator.
        // Both texts are refused and give 0.
        QTest::newRow("float comma") << QByteArray("FLOAT") << "1,5" << 0u << false;
        QTest::newRow("float junk") << QByteArray("FLOAT") << "abc" << 0u << false;
        QTest::newRow("float grouped") << QByteArray("FLOAT") << "1,000.5" << 0u << false;
        // -7 is stored in two's complement: 4294967296 - 7 = 0xFFFFFFF9.
        QTest::newRow("int32 negative") << QByteArray("INT32") << "-7" << 0xFFFFFFF9u << true;
        QTest::newRow("int32 letters") << QByteArray("INT32") << "abc" << 0u << false;
        // Too large for a signed value, so it is refused instead of wrapping round to -1. As
        // UINT32 the same text is valid.
        QTest::newRow("int32 overflow") << QByteArray("INT32") << "4294967295" << 0u << false;
        QTest::newRow("uint32 max") << QByteArray("UINT32") << "4294967295" << 0xFFFFFFFFu << true;
        QTest::newRow("uint32 negative") << QByteArray("UINT32") << "-1" << 0u << false;
        // Parsing keeps the whole number, while formatRawValue() looks at the lowest bit; the text
        // "2" gives raw 2, which is then shown as 0.
        QTest::newRow("signal not masked") << QByteArray("SIGNAL_IN") << "2" << 2u << true;
        // An escape needs two digits. The unfinished one is dropped without an error, and just the
        // byte for A remains.
        QTest::newRow("string incomplete escape") << QByteArray("STRING") << "A\\1" << quint32('A') << true;
        // Four characters fit and the others are ignored without an error. D, the fourth, ends up
        // in the highest byte: 0x44434241.
        QTest::newRow("string long") << QByteArray("STRING") << "ABCDEFG" << 0x44434241u << true;
        QTest::newRow("string empty") << QByteArray("STRING") << "" << 0u << true;
        // A character beyond Latin-1 becomes a zero byte but keeps its place, so B stays the
        // second byte: 0x42 shifted by 8 is 0x4200.
        QTest::newRow("string wide char") << QByteArray("STRING") << "\u0394B" << 0x4200u << true;
    }
    void parseValue()
    {
        QFETCH(QByteArray, type);
        QFETCH(QString, text);
        QFETCH(quint32, raw);
        QFETCH(bool, ok);
        QCOMPARE(loadParameters("V|9|-|-|" + type + "|0|0|1|1|RW|-|-|-|-|-|-\n"), 0);
        // Starts as the opposite of what is expected, so the comparison fails if the call leaves
        // the flag untouched.
        bool parsed = !ok;
        QCOMPARE(db->parseValue(9, text, &parsed), raw);
        QCOMPARE(parsed, ok);
        QCOMPARE(db->parseValue(0, text, &parsed), 0u);
        QVERIFY(!parsed);
    }

    void translations()
    {
        // The line whose number cannot be read is reported and skipped; the load goes on and
        // returns 0.
        QTest::ignoreMessage(QtDebugMsg, "Failed to parse TXT_x\tbroken");
        // The prefix "TXT_" may be missing, a second tab ends the text, and a line without a tab
        // holds an empty text. Text 15 has Greek letters that were encoded as UTF-8 twice.
        const QByteArray file = "TXT_12\tTwelve\n"
                                "13\tThirteen\n"
                                "TXT_x\tbroken\n"
                                "\n"
                                "# comment\n"
                                "TXT_14\tFirst\tSecond\n"
                                "TXT_15\tI\xc3\x8e\xc2\xb1 and \xc3\x8e\xe2\x80\x9d\n"
                                "TXT_16\n";
        QCOMPARE(db->loadTranslations(write("t.lan", file)), 0);
        QCOMPARE(db->textCount(), 6u);
        QCOMPARE(db->eventText("TXT_12"), QString("Twelve"));
        QCOMPARE(db->eventText("TXT_13"), QString("Thirteen"));
        QCOMPARE(db->eventText("TXT_14"), QString("First"));
        // The doubled encoding is undone. C3 8E C2 B1 decodes to the characters CE and B1, which
        // read as UTF-8 bytes are alpha. For Delta the second byte, 94, had become a closing
        // quotation mark, its meaning in Windows-1252.
        QCOMPARE(db->eventText("TXT_15"), QString("I\u03b1 and \u0394"));
        QCOMPARE(db->eventText("TXT_16"), QString());
        // Number 0, numbers that no line holds and a text that is no number at all give an empty
        // string and no error.
        QCOMPARE(db->eventText("TXT_0"), QString());
        QCOMPARE(db->eventText("TXT_30000"), QString());
        QCOMPARE(db->eventText("TXT_17"), QString());
        QCOMPARE(db->eventText("junk"), QString());
    }

    // A language file above the limit is not read at all (one line of it could take all memory),
    // and the texts held stay.
    void oversizedTranslationsAreRefused()
    {
        const QByteArray file = "TXT_1\tReplaced\n";
        // The file has 15 + 1 + 4096 = 4112 bytes: above the first limit of 4096 and below the
        // second of 8192, so the same file is refused once and then read.
        const QString path = write("big.lan", file + "#" + QByteArray(4096, 'x'));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("more than the 4096 a language file may have"));
        QCOMPARE(db->loadTranslations(path, 4096), -1);
        QCOMPARE(db->eventText("TXT_1"), QString("Pick-up current"));
        QCOMPARE(db->loadTranslations(path, 8192), 0);
        QCOMPARE(db->eventText("TXT_1"), QString("Replaced"));
        // The default is generous: tens of megabytes.
        QVERIFY(ParamDatabase::MaxTranslationFileBytes >= 16 * 1024 * 1024);
    }

    void visibility()
    {
        // Comment and empty lines do not count, and the rules are numbered by their order: the
        // line "plain" is the third and answers to VR3. The text of a rule is its last
        // tab-separated column, so the "x" in the second rule is left out.
        const QByteArray file = "# rules\nVR1\t100==1\n\nVR2\tx\t200>=2;AND;201==0\nplain\n";
        QCOMPARE(db->loadVisibility(write("visibility.txt", file)), 0);
        // Three rules give a count of 4, one more than the lines held, as with the texts.
        QCOMPARE(db->visibilityCount(), 4u);
        QCOMPARE(loadParameters(line("A", 1, "FLOAT", "1|0|2|1|RW|-|-|-|-|-|VR2")
                                + line("B", 2, "FLOAT", "1|0|2|1|RW|-|-|-|-|-|VR3")
                                + line("C", 3, "FLOAT", "1|0|2|1|RW|-|-|-|-|-|VR9")),
                 0);
        QCOMPARE(db->visibilityRuleOf(1), QString("200>=2;AND;201==0"));
        QCOMPARE(db->visibilityRuleOf(2), QString("plain"));
        // Rule 9 does not exist. The parameter loads nevertheless and has an empty rule.
        QCOMPARE(db->visibilityRuleOf(3), QString());
        QCOMPARE(db->visibilityRuleOf(0), QString());
    }


    // events.txt is read up to one definition per 16-bit code, and every code of a full table finds its
    // text. (Each lookup finds its code without searching the table: 65536 lookups in a full table took
    // about 24 s when it was searched; the time is measured in bench/paramdb.)
    void eventTableBeyondTheCap()
    {
        QByteArray file = "# events\n5|FIRST|TXT_1|TXT_2|0|\n";
        // Code 5 is taken by the first line, so i = 5 writes code 6, which then comes twice. At i
        // = 65536 the code is 0 again, but that is record 65537 and lies past the cap.
        for (int i = 1; i < ParamDatabase::MaxEvents + 10; ++i)
            file += QByteArray::number(i % 65536 == 5 ? 6 : i % 65536) + "|T\n";
        QCOMPARE(db->loadEventDescriptions(write("events.txt", file)), 0);
        QCOMPARE(db->eventDescriptions().size(), ParamDatabase::MaxEvents);
        QCOMPARE(db->eventDescriptions().last().code, quint16(65535));
        // A record that has just a code and a tag has two empty texts, so its description is the
        // bare separator ": ". That differs from "Unknown event", the answer for a code without a
        // record.
        for (int i = 0; i < ParamDatabase::MaxEvents; ++i) {
            // Code 0 comes only after the cap; code 5's first record is the first line.
            const QString expected = i == 0 ? QString("Unknown event")
                                            : (i == 5 ? QString("Pick-up current: Operate delay") : QString(": "));
            QCOMPARE(db->eventDescription(quint16(i)), expected);
        }
        // The first record of a code answers, as before.
        QCOMPARE(db->eventDescription(6), QString(": "));
        // Records keep the order of the file, so the first line stays at index 0 whatever its code
        // is.
        QCOMPARE(QString::fromLatin1(db->eventDescriptions().at(0).tag), QString("FIRST"));
    }
    void events()
    {
        const QByteArray lan = "TXT_1\tStage\nTXT_2\tStart\nTXT_3\tTrip\nTXT_4\tBlocked\nTXT_5\tBreaker\nTXT_6\tOpen\n";
        QCOMPARE(db->loadTranslations(write("e.lan", lan)), 0);
        // With no events loaded the answer is an empty string. "Unknown event" comes only once the
        // table has records and none of them fits.
        QVERIFY(db->eventDescription(10).isEmpty()); // empty table
        QCOMPARE(db->setEventDescription(10, "x"), -1);
        // The fields are code, tag, subject text, detail text, auxiliary code and name parameter.
        // The description joins subject and detail with ": ". The last line stops after the tag
        // and is still taken.
        const QByteArray file = "# events\n"
                                "10|T10|TXT_5|TXT_6|1|CB_NAME\n"
                                "30|T30|TXT_1|TXT_2|2|\n"
                                "50|T50|TXT_1|TXT_99|3|\n"
                                "70|MASK|TXT_1|TXT_2|0|\n"
                                "71|MASK|TXT_1|TXT_3|0|\n"
                                "73|MASK|TXT_1|TXT_4|0|\n"
                                "140|OTHER|TXT_1|TXT_3|0|\n"
                                "200|SHORT\n";
        QCOMPARE(db->loadEventDescriptions(write("events.txt", file)), 0);
        QCOMPARE(db->eventDescriptions().size(), 8);
        QCOMPARE(db->eventDescription(30), QString("Stage: Start"));
        QCOMPARE(db->eventDescription(10), QString("Breaker: Open"));
        QCOMPARE(db->eventDescription(50), QString("Stage: ")); // detail text not found: empty
        // Code 35 lies between the listed codes 30 and 50 and must not be given the text of a
        // neighbour.
        QCOMPARE(db->eventDescription(35), QString("Unknown event"));
        QCOMPARE(db->eventDescription(200), QString(": "));
        QCOMPARE(db->eventDescriptions().at(0).nameParameter, QString("CB_NAME"));
        QCOMPARE(db->eventDescriptions().at(0).auxCode, quint16(1));

        // A name given twice replaces the first; the first event works like any other.
        QCOMPARE(db->setEventDescription(10, "A"), 0);
        QCOMPARE(db->setEventDescription(10, "B"), 0);
        // The name is added in parentheses after the detail text. The second call gives "(B)" and
        // not "(A) (B)", so names do not pile up.
        QCOMPARE(db->eventDescription(10), QString("Breaker: Open (B)"));
        QCOMPARE(db->setEventDescription(35, "x"), -1);
        // An event without a detail text of its own shares the empty text: naming it is refused,
        // so every other empty reference stays empty.
        QCOMPARE(db->setEventDescription(50, "x"), -1);
        QCOMPARE(db->eventDescription(200), QString(": "));

        // The list starts at the multiple of 64 at or below the first event with the tag. That
        // event is 70, so the list starts at 64 and six "-" stand for 64 to 69. Code 72 has no
        // event and gets "-" as well. The entries are detail texts without the subject.
        const QStringList mask = db->eventMaskTexts("MASK");
        QStringList expected;
        for (int code = 64; code < 70; ++code)
            expected << "-";
        expected << "Start" << "Trip" << "-" << "Blocked";
        // The next event (140) lies beyond the block: the list stops after code 73.
        QCOMPARE(mask, expected);
        // An unknown tag gives an empty list, not a list of "-".
        QCOMPARE(db->eventMaskTexts("NONE"), QStringList());
        // Code 50: fifty "-", its text, then the next event (70) lies beyond the block: stop.
        QCOMPARE(db->eventMaskTexts("T50").size(), 51);
    }

    // A file that does not list its codes in order: every listed code still finds its text.
    void unsortedEvents()
    {
        const QByteArray lan = "TXT_1\tStage\nTXT_2\tStart\nTXT_3\tTrip\n";
        QCOMPARE(db->loadTranslations(write("u.lan", lan)), 0);
        const QByteArray file = "140|A|TXT_1|TXT_3|0|\n"
                                "10|B|TXT_1|TXT_2|0|\n"
                                "73|C|TXT_1|TXT_3|0|\n"
                                "30|D|TXT_1|TXT_2|0|\n"
                                "200|E|TXT_1|TXT_2|0|\n"
                                "65|F|TXT_1|TXT_3|0|\n";
        QCOMPARE(db->loadEventDescriptions(write("events.txt", file)), 0);
        // Besides the six listed codes the table asks for 66, next to the listed 65, and for 1,
        // below the lowest code. Both must be reported as unknown.
        const struct
        {
            quint16 code;
            const char *text;
        } cases[] = {{140, "Stage: Trip"}, {10, "Stage: Start"}, {73, "Stage: Trip"}, {30, "Stage: Start"},
            {200, "Stage: Start"}, {65, "Stage: Trip"}, {66, "Unknown event"}, {1, "Unknown event"}};
        for (const auto &c : cases)
            QCOMPARE(db->eventDescription(c.code), QString::fromLatin1(c.text));
        // Naming an event must find its record in the unsorted table just as the description does.
        QCOMPARE(db->setEventDescription(73, "x"), 0);
        QCOMPARE(db->eventDescription(73), QString("Stage: Trip (x)"));
    }

    void eventMaskStopsAtTheEnd()
    {
        QCOMPARE(db->loadEventDescriptions(write("events.txt", "66|LAST|TXT_1|TXT_2|0|\n")), 0);
        // Codes 64, 65 are "-", then 66, then the table ends.
        QCOMPARE(db->eventMaskTexts("LAST"), QStringList({"-", "-", "Operate delay"}));
    }

    void everyListedCodeFound()
    {
        QByteArray file;
        // Lists 1, 4, 7 and so on up to 97, so two codes are missing between any two neighbours.
        for (int code = 1; code <= 97; code += 3)
            file += QByteArray::number(code) + "|T|TXT_1|TXT_2|0|\n";
        QCOMPARE(db->loadEventDescriptions(write("events.txt", file)), 0);
        for (int code = 0; code <= 100; ++code) {
            // The second condition is needed for 100, which also leaves 1 when divided by 3 but
            // lies beyond the last listed code. Code 0 checks the other end of the table.
            const bool present = code % 3 == 1 && code <= 97;
            QVERIFY2(db->eventDescription(quint16(code))
                         == (present ? QString("Pick-up current: Operate delay") : QString("Unknown event")),
                     qPrintable(QString::number(code)));
        }
    }

    void faultsInALargeFile_data()
    {
        // A file large enough to be parsed in many pieces side by side: the first refused line
        // ends the load as a line-by-line load would, wherever it lies, whatever comes later.
        QTest::addColumn<int>("at");    // parameter line (from 0) that is refused
        QTest::addColumn<int>("fault"); // 0 short line, 1 handle over the limit, 2 missing text
        QTest::addColumn<int>("result");
        // The first, the second, a middle and the last parameter line. At 59999 no later line
        // exists, and at 0 no earlier one; the checks below allow for both.
        for (int at : {0, 1, 29999, 59999}) {
            QTest::addRow("short line at %d", at) << at << 0 << -1;
            QTest::addRow("handle over the limit at %d", at) << at << 1 << -2;
            QTest::addRow("missing text at %d", at) << at << 2 << -1;
        }
    }
    void faultsInALargeFile()
    {
        QFETCH(int, at);
        QFETCH(int, fault);
        QFETCH(int, result);
        const int count = 60000;
        const auto name = [](int i) { return QByteArray("BIG_") + QByteArray::number(i); };
        // Both files begin with one line that is no parameter, so parameter i of the good file
        // stands on line i + 2. The bad file has no number line, and the 5 read here must survive
        // its load.
        QByteArray good = "# CRC: 5\n";
        QByteArray bad = "# a comment first\n";
        for (int i = 0; i < count; ++i) {
            const QByteArray l = line(name(i).constData(), i + 1);
            good += l;
            if (i == at) {
                if (fault == 0)
                    bad += name(i) + "|" + QByteArray::number(i + 1) + "|-|TXT_1|INT32\n";
                else if (fault == 1)
                    bad += line(name(i).constData(), 80000);
                else
                    bad += name(i) + "|" + QByteArray::number(i + 1) + "|-|TXT_99|INT32|1|0|9|1|RW|-|-|-|-|-|-\n";
            } else if (i == at + 1000) {
                // This line would give -2. For a short line or a missing text the expected result
                // is -1, so taking the wrong fault first would show.
                bad += line(name(i).constData(), 90000); // a later fault does not count
            } else {
                bad += l;
            }
            // Two lines that are no parameters follow every 997th parameter, beginning with the
            // first. The reported line number must count them.
            if (i % 997 == 0)
                bad += "\n#\n";
        }
        // The good load first, so that the bad one has descriptors of its own to empty.
        QCOMPARE(loadParameters(good), 0);
        QCOMPARE(db->parameterCount(), quint32(count));
        // Both pointers are taken before the bad load, because descriptor() no longer answers for
        // an emptied entry. Descriptors lie in file order, not by handle, so parameter line "at"
        // fills the same slot in both loads, even when its handle is 80000. For the last line
        // qMin() makes both pointers the same, and the emptiness check is skipped.
        const db_param_desc_t *after = nullptr;
        QCOMPARE(db->descriptor(db_param_handle_t(qMin(at + 2, count)), after), 0);
        const db_param_desc_t *faulty = nullptr;
        QCOMPARE(db->descriptor(db_param_handle_t(at + 1), faulty), 0);

        QCOMPARE(loadParameters(bad), result);
        // Parameters are counted from 0 here, so exactly "at" lines precede the refused one.
        QCOMPARE(db->parameterCount(), quint32(at));
        if (fault == 0)
            QCOMPARE(db->lastError(), QString("Parameter line %1 has 5 of its 16 fields").arg(2 + at + 2 * (at == 0 ? 0 : (at - 1) / 997 + 1)));
        else if (fault == 1)
            QCOMPARE(db->lastError(), QString("Param idx over the limit"));
        else
            QCOMPARE(db->lastError(),
                QString("Could not find a translation for parameter BIG_%1: line %2 of parameters.txt names text 99, "
                        "which no line of the language file holds")
                    .arg(at)
                    .arg(2 + at + 2 * (at == 0 ? 0 : (at - 1) / 997 + 1)));
        if (at > 0) {
            QCOMPARE(db->handleByName(QString::fromLatin1(name(at - 1))), db_param_handle_t(at));
            QCOMPARE(db->nameOf(db_param_handle_t(at)), QString("Pick-up current"));
        }
        if (at + 1 < count) {
            QVERIFY(after->name[0] == '\0'); // emptied: no line after the refused one is taken
            const db_param_desc_t *d = nullptr;
            QCOMPARE(db->descriptor(db_param_handle_t(at + 2), d), -1);
        }
        // The refused line keeps what it filled of its descriptor (a short line fills nothing).
        QCOMPARE(QByteArray(faulty->name), fault == 0 ? QByteArray() : name(at));
        QVERIFY(faulty->nameText == nullptr);
        QCOMPARE(db->crc(), 5);
    }

    void readWindowsChangeNothing()
    {
        // The same file read a few bytes or megabytes at a time: the same database.
        QByteArray file = "# CRC: 42\r\n";
        // 3000 names share the 500 handles from 1 to 500, six lines for each handle. The last line
        // for a handle must win, whatever the window cuts apart.
        for (int i = 1; i <= 3000; ++i) {
            const QByteArray name = "W" + QByteArray::number(i);
            QByteArray l = line(name.constData(), i % 500 + 1, i % 3 ? "INT32" : "FLOAT",
                                i % 5 ? "1|0|10|1|RW|CONFIG|A|-|TXT_3|1|VR1|1" : "7|-3|-|-|W|SUPER|ms|%04d|TXT_3|0|-");
            // Every fourth line ends in a carriage return and a line feed, so a window can also
            // end between the two.
            if (i % 4 == 0)
                l.replace("\n", "\r\n");
            file += l;
            // The comment part is 2 + 2045 = 2047 characters long. A line is read in pieces of
            // that length, so the text behind it starts a new piece and counts as a parameter
            // line. Twelve such lines give the handles 601 to 612.
            if (i % 250 == 0)
                file += "# " + QByteArray(2045, 'x') + line("LONG", 600 + i / 250); // read in pieces
            if (i % 333 == 0)
                file += "\r\n\n";
        }
        // A zero byte ends the content of a line. The 16 fields before it are taken, and the text
        // after it is ignored.
        file += QByteArray("NUL|700|-|TXT_1|INT32|5|0|9|1|RW|-|-|-|-|-|-") + '\0' + "|garbage\n";
        file += "LAST|701|-|-|UINT32|1|0|9|1|RW|-|-|-|-|-|-|1"; // no line end
        QCOMPARE(db->loadVisibility(write("visibility.txt", "rule one\n")), 0);
        const QString path = write("windows.txt", file);

        QCOMPARE(db->loadParameterFile(path), 0);
        const quint32 count = db->parameterCount();
        // 3000 lines from the loop, 12 behind long comments, and the lines NUL and LAST.
        QCOMPARE(count, 3000u + 12 + 2);
        QCOMPARE(db->crc(), 42);
        QCOMPARE(db->handleByName("LONG"), 612u); // the last line made of a long comment's second piece
        QCOMPARE(db->handleByName("NUL"), 700u);
        QCOMPARE(db->handleByName("LAST"), 701u);
        const db_param_desc_t *d = nullptr;
        QCOMPARE(db->descriptor(4 % 500 + 1, d), 0); // a "\r\n" line's last field still counts
        QVERIFY(d->exported());
        QCOMPARE(db->descriptor(701, d), 0);
        QVERIFY(d->exported());

        // Copies and not pointers, because the loads below rewrite the descriptors in place. A
        // handle without a descriptor, such as 550, is held as an all-zero entry.
        std::vector<db_param_desc_t> expected;
        for (db_param_handle_t h = 0; h <= db->highestHandle(); ++h)
            expected.push_back(db->descriptor(h, d) == 0 ? *d : db_param_desc_t {});
        // Loads the file again with different window sizes. The odd ones shift the cuts to other
        // places within the lines, the large one reads many lines at once.
        for (int window : {2048, 2049, 3000, 4095, 65536}) {
            db->setReadWindow(window);
            QCOMPARE(db->loadParameterFile(path), 0);
            QCOMPARE(db->parameterCount(), count);
            for (db_param_handle_t h = 0; h <= db->highestHandle(); ++h) {
                const db_param_desc_t want = expected[h];
                const bool present = db->descriptor(h, d) == 0;
                // A zero entry means the handle had no parameter in the first load. Handle 0 is
                // the exception, as descriptor() answers for it with slot 0.
                QVERIFY2(present == (want.flags || want.name[0] || h == 0), qPrintable(QString::number(h)));
                // Compares whole descriptors, including their pointers to texts and rules. Those
                // can be equal because neither the language file nor the rules are loaded again in
                // between.
                if (present)
                    QVERIFY2(std::memcmp(d, &want, sizeof want) == 0,
                             qPrintable(QString("window %1, handle %2").arg(window).arg(h)));
            }
            QCOMPARE(db->handleByName("LONG"), 612u);
            QCOMPARE(db->handleByName("W2999"), 2999u % 500 + 1);
        }
    }

    void readersDuringReloadsAndClears()
    {
        // Lookups from four threads while the tables are reloaded and cleared: each answer is
        // one the tables held before or after, never a mix.
        QByteArray a, b;
        // Both files have the same names and handles in the same order and differ in the type
        // alone. Raw 0xFFFFFFFF then reads "-1" under the one table and "4294967295" under the
        // other, and a third text would betray a mix.
        for (int h = 1; h <= 3000; ++h) {
            a += line(QByteArray("R" + QByteArray::number(h)).constData(), h, "INT32");
            b += line(QByteArray("R" + QByteArray::number(h)).constData(), h, "UINT32");
        }
        const QString pathA = write("ra.txt", a);
        const QString pathB = write("rb.txt", b);
        const QString language = write("lang.lan", kLanguage);
        QCOMPARE(db->loadParameterFile(pathA), 0);
        std::atomic<bool> stop {false};
        std::atomic<int> wrong {0};
        std::atomic<qint64> lookups {0};
        // Taken before the threads start. As both files list the parameters in the same order, a
        // descriptor keeps its address through all reloads, and the readers can compare pointers.
        const db_param_desc_t *expected[4];
        for (int t = 0; t < 4; ++t)
            QCOMPARE(db->descriptor(db_param_handle_t(1000 + t), expected[t]), 0);
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t) {
            // The number t is captured by value, since the loop variable changes and ends while
            // the threads run; the shared counters are atomics captured by reference.
            readers.emplace_back([&, t] {
                const QString name = QStringLiteral("R%1").arg(1000 + t);
                const QByteArray utf8 = name.toUtf8();
                while (!stop) {
                    // 0 is accepted, because a clear() empties the names until the next load.
                    // Another parameter's handle is not.
                    const db_param_handle_t h = db->handleByName(name);
                    if (h != 0 && h != db_param_handle_t(1000 + t))
                        ++wrong;
                    // Only the pointer: what it points to is rewritten in place by a reload.
                    const db_param_desc_t *d = nullptr;
                    if (db->descriptorByName(utf8.constData(), d) == 0 && d != expected[t])
                        ++wrong;
                    // An empty text counts as wrong here: lookups by handle still reach the
                    // descriptors after clear().
                    const QString text = db->formatRawValue(db_param_handle_t(1000 + t), 0xFFFFFFFFu);
                    if (text != "-1" && text != "4294967295")
                        ++wrong;
                    // An empty name is accepted, since the texts are gone between clear() and the
                    // next language load.
                    const QString display = db->nameOf(db_param_handle_t(1000 + t));
                    if (!display.isEmpty() && display != "Pick-up current")
                        ++wrong;
                    ++lookups;
                }
            });
        }
        for (int i = 0; i < 40; ++i) {
            QCOMPARE(db->loadParameterFile(i % 2 ? pathA : pathB), 0);
            // After i = 9, 19, 29 and 39 everything is cleared. The texts must be back before the
            // next parameter file, whose lines name text 1 and would otherwise fail to load.
            if (i % 10 == 9) {
                db->clear();
                QCOMPARE(db->loadTranslations(language), 0);
            }
        }
        stop = true;
        for (std::thread &reader : readers)
            reader.join();
        // Without this check the test would also pass if no reader had done a single lookup.
        QVERIFY(lookups.load() > 0);
        QCOMPARE(wrong.load(), 0);
    }

    void reloadWhileFormatting()
    {
        // The worker formats and parses while the GUI thread reloads: it sees either the old or
        // the new table, never a half-built one.
        const QByteArray a = line("V", 9, "INT32", "1|0|9|1|RW|-|-|-|-|-|-");
        const QByteArray b = line("V", 9, "UINT32", "1|0|9|1|RW|-|-|-|-|-|-");
        QCOMPARE(loadParameters(a), 0);
        const QString pathA = write("a.txt", a);
        const QString pathB = write("b.txt", b);
        std::atomic<bool> stop{false};
        std::atomic<int> bad{0};
        std::thread worker([&] {
            while (!stop) {
                // No clear() runs in this test, so the handle has a parameter throughout and an
                // empty text would count as bad.
                const QString text = db->formatRawValue(9, 0xFFFFFFFFu);
                if (text != "-1" && text != "4294967295")
                    ++bad;
            }
        });
        // Starts with the second file, so the type changes with each of the 200 loads.
        for (int i = 0; i < 200; ++i)
            QCOMPARE(db->loadParameterFile(i % 2 ? pathA : pathB), 0);
        stop = true;
        worker.join();
        QCOMPARE(bad.load(), 0);
    }

    void reloadWhileLookingUp()
    {
        // The worker looks parameters up while the GUI thread reloads the same table: a parameter
        // present before and after is found throughout, with its own name.
        QByteArray table;
        // With 2000 lines a load takes longer than with the single line of
        // reloadWhileFormatting(), which gives the worker more chances to look up in the middle of
        // one.
        for (int h = 1; h <= 2000; ++h)
            table += line(QByteArray("P" + QByteArray::number(h)).constData(), h);
        const QString path = write("big.txt", table);
        QCOMPARE(db->loadParameterFile(path), 0);
        const db_param_desc_t *expected = nullptr;
        QCOMPARE(db->descriptor(1500, expected), 0);
        std::atomic<bool> stop {false};
        std::atomic<int> missing {0};
        std::atomic<int> lookups {0};
        std::thread worker([&] {
            while (!stop) {
                // The descriptor keeps its place; a reload rewrites its fields in place.
                const db_param_desc_t *d = nullptr;
                if (db->descriptor(1500, d) != 0 || d != expected)
                    ++missing;
                // Stricter than readersDuringReloadsAndClears(): the same file is loaded again and
                // nothing is cleared, so even a briefly empty name counts as missing.
                if (db->nameOf(1500) != QLatin1String("Pick-up current"))
                    ++missing;
                ++lookups;
            }
        });
        for (int i = 0; i < 50; ++i)
            QCOMPARE(db->loadParameterFile(path), 0);
        stop = true;
        worker.join();
        QVERIFY(lookups.load() > 0);
        QCOMPARE(missing.load(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_ParamDatabase)
#include "tst_paramdatabase.moc"
