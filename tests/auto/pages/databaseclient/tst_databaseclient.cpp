// The value cache: values.txt in both directions, text parameters, change lists, setting-group
// copy, the name refresh, and live edit against the simulated relay through the main window.

#include "onlinetest.h"

#include "devicelink/datathread.h"
#include "devicelink/kxtlssocket.h"
#include "devicelink/tunedeskprotocol.h"
#include "pages/databaseclient.h"
#include "base/appglobals.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"

#include "fulldisk.h"
#include "simrelay.h"
#include "testca.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <memory>
#include <unistd.h>

using pagestest::FakeHost;

namespace {

// Splits at LF alone, so a CR stays in its line. One empty piece behind the final LF is dropped:
// "A 1\nB 2\n" gives two lines. Latin-1 maps each byte to one character, so the content can be
// written back byte for byte.
QStringList lines(const QByteArray &content)
{
    QStringList list = QString::fromLatin1(content).split('\n');
    if (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();
    return list;
}

} // namespace

// Most cases work on a cache over a fake host, each in a folder of its own with a fresh copy of
// the sample values.txt. The place of an entry in the cache equals the parameter's handle, and
// place 0 belongs to the CRC line, so many checks use a handle as a list index. The live edit
// cases ignore that cache and use the one of a real main window connected to the simulated relay.
class tst_DatabaseClient : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Counts up in init(), which runs before every data row as well, so no case sees files left by
    // an earlier one.
    int m_case = 0;
    std::unique_ptr<FakeHost> m_host;
    // Holds a plain pointer to the host, so it is declared after it: members are destroyed in
    // reverse order, and the cache goes first.
    std::unique_ptr<DatabaseClient> m_cache;
    // Filled by setUp() in initTestCase(); the simulated relay of the live edit cases is started
    // with it.
    std::unique_ptr<TestCa> m_ca;

    // Asks for the work directory on every call, so a case that moves the work directory moves
    // this path with it.
    QString valuesPath() const { return workDirectory() + "/values.txt"; }
    db_param_handle_t h(const char *name) const { return m_host->h(name); }
    // The sample relay's values.txt with some lines changed.
    QByteArray sampleValues() const { return pagestest::readAll(pagestest::relayDir() + "/values.txt"); }
    // Writes LF line ends, the last line included. Cases that need other line ends write the bytes
    // themselves.
    bool writeValues(const QStringList &valueLines)
    {
        return pagestest::writeAll(valuesPath(), (valueLines.join('\n') + '\n').toLatin1());
    }
    // The space behind the name keeps a longer name with the same beginning from matching. A name
    // that is not in the file gives a null string, which equals no expected line.
    QString line(const QString &name) const
    {
        for (const QString &l : lines(pagestest::readAll(valuesPath()))) {
            if (l.startsWith(name + ' '))
                return l;
        }
        return QString();
    }
    // The raw entry with its escapes, not the decoded text that values() gives. A place beyond the
    // end gives an empty string.
    QString cached(const char *name) const { return m_cache->currentValues().value(int(h(name))); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(onlinetest::setUp("KalventoDatabaseClientTest", m_dir.path(), m_ca));
    }
    void init()
    {
        // Drops what an earlier case stored, such as the member limit of 1 MB set for the
        // oversized file.
        QSettings(makerName(), productName()).clear();
        const QString work = m_dir.filePath(QString("case%1").arg(++m_case));
        QVERIFY(QDir().mkpath(work));
        setWorkDirectory(work);
        m_host = std::make_unique<FakeHost>();
        QVERIFY(m_host->loadRelay());
        // The file is only put in place here. The cache starts empty, and each case that needs the
        // values loads them itself.
        QVERIFY(pagestest::copyFile(pagestest::relayDir() + "/values.txt", valuesPath()));
        m_cache = std::make_unique<DatabaseClient>(m_host.get(), nullptr);
    }
    void cleanup()
    {
        // The cache goes before the host it points to.
        m_cache.reset();
        m_host.reset();
    }

    // --- Reading values.txt and values() -------------------------------------------------------

    void loadsTheSampleRelay()
    {
        QVERIFY(m_cache->values({h("CT_PRI")}).isEmpty()); // empty cache
        QVERIFY(m_cache->loadValuesFile());
        // One entry more than there are parameters: the CRC line takes place 0, and that is what
        // makes a place equal to a handle.
        QCOMPARE(m_cache->count(), int(m_host->db->parameterCount()) + 1);
        QCOMPARE(m_cache->names().first(), QString("CRC"));
        QCOMPARE(m_cache->handles().at(int(h("CT_PRI"))), qint32(h("CT_PRI")));
        QCOMPARE(m_cache->savedValues(), m_cache->currentValues());
        // A text is held in words of four positions, and unused ones are written as \00. FEEDER is
        // therefore FEED in the first word and ER with two empty positions in the second; values()
        // joins the words and drops the empty positions.
        QCOMPARE(cached("UNIT_NAME_2"), QString("ER\\00\\00"));
        QCOMPARE(m_cache->values({h("UNIT_NAME_1")}), QList<QString>({"FEEDER"}));
        // A word of a text gives the text from there on.
        QCOMPARE(m_cache->values({h("UNIT_NAME_2")}), QList<QString>({"ER"}));
        // A single request may mix texts and numbers; each handle gives one entry, in the order
        // asked.
        QCOMPARE(m_cache->values({h("UNIT_LOC_1"), h("CT_PRI"), h("OC1_PICKUP_1"), h("DR_RATE")}),
            QList<QString>({"BAY1", "400", "1.20", "2"}));
        // A handle the database does not hold gives no entry; no parameter at all an empty one.
        QCOMPARE(m_cache->values({h("CT_PRI"), 70000, h("VT_PRI")}), QList<QString>({"400", "20.0"}));
        QCOMPARE(m_cache->values({0, h("CT_PRI")}), QList<QString>({"", "400"}));
    }

    void shortFileGivesEmptyTextsBeyondIt()
    {
        // Keeps the lines from 0 up to and including CT_PRI. VT_PRI lies behind the cut, and its
        // handle is still known to the database, so it answers with an empty text instead of being
        // left out.
        QStringList valueLines = lines(sampleValues()).mid(0, int(h("CT_PRI")) + 1);
        QVERIFY(writeValues(valueLines));
        QVERIFY(m_cache->loadValuesFile());
        QCOMPARE(m_cache->values({h("CT_PRI"), h("VT_PRI")}), QList<QString>({"400", ""}));
    }

    void unknownNamesAndSpaces()
    {
        QStringList valueLines = lines(sampleValues());
        // An unknown name and a blank line are passed over without using up a place. Otherwise
        // every later entry would move away from its handle and the load would fail as out of
        // order.
        valueLines.insert(3, "NOT_A_PARAMETER 12");
        valueLines.insert(5, "");
        const int ct = valueLines.indexOf(QRegularExpression("^CT_PRI .*"));
        valueLines[ct] = "CT_PRI    400 ";
        QVERIFY(writeValues(valueLines));
        QVERIFY(m_cache->loadValuesFile());
        QCOMPARE(m_cache->count(), int(m_host->db->parameterCount()) + 1);
        QVERIFY(!m_cache->names().contains("NOT_A_PARAMETER"));
        // The value is what follows the run of spaces, trailing spaces included.
        QCOMPARE(cached("CT_PRI"), QString("400 "));
    }

    // A CR inside a line is part of its value, on every load: saved and loaded again, the same entries.
    void aCrInsideALineLoadsBackAsItWas()
    {
        QStringList valueLines = lines(sampleValues());
        const int ct = valueLines.indexOf(QRegularExpression("^CT_PRI .*"));
        valueLines[ct] = QStringLiteral("CT_PRI 4\r00");
        QVERIFY(writeValues(valueLines));
        QVERIFY(m_cache->loadValuesFile());
        QCOMPARE(cached("CT_PRI"), QString("4\r00"));
        // Compared with what the first load gave, so the check covers the whole way through saving
        // and loading and not only the one changed line.
        const QStringList loaded = m_cache->currentValues();
        QVERIFY(m_cache->saveValuesFile());
        m_cache->clearValues();
        QVERIFY(m_cache->loadValuesFile());
        QCOMPARE(m_cache->currentValues(), loaded);
    }

    // The file's line ends, of whatever kind and however many, end a line and belong to no value; a
    // last line without one counts as well.
    void lineEndsOfAnyKind_data()
    {
        QTest::addColumn<QByteArray>("separator");
        QTest::addColumn<bool>("finalLineEnd");
        QTest::newRow("LF") << QByteArray("\n") << true;
        QTest::newRow("CRLF") << QByteArray("\r\n") << true;
        QTest::newRow("CRs before LF") << QByteArray("\r\r\n") << true;
        // Between two values stand blank lines, one of them holding just a CR; none may count as
        // an entry.
        QTest::newRow("blank lines between") << QByteArray("\n\r\n\n") << true;
        QTest::newRow("no line end after the last line") << QByteArray("\n") << false;
        QTest::newRow("CRLF, none after the last line") << QByteArray("\r\n") << false;
    }
    void lineEndsOfAnyKind()
    {
        QFETCH(QByteArray, separator);
        QFETCH(bool, finalLineEnd);
        QVERIFY(m_cache->loadValuesFile());
        // Taken from the untouched sample before the file is overwritten; each kind of line end
        // has to lead to this same list.
        const QStringList expected = m_cache->currentValues();
        QByteArray content = lines(sampleValues()).join(QString::fromLatin1(separator)).toLatin1();
        if (finalLineEnd)
            content += separator;
        QVERIFY(pagestest::writeAll(valuesPath(), content));
        QVERIFY2(m_cache->loadValuesFile(), qPrintable(m_cache->valuesError()));
        QCOMPARE(m_cache->currentValues(), expected);
    }

    void failingLoadsLeaveTheCacheEmpty_data()
    {
        // clang-format off
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("first line names a parameter") << "first";
        QTest::newRow("a gap") << "gap";
        QTest::newRow("out of order") << "order";
        QTest::newRow("larger than a package member may be") << "large";
        // clang-format on
    }
    void failingLoadsLeaveTheCacheEmpty()
    {
        QFETCH(QString, damage);
        // A good load comes first, so the failing one has to empty a filled cache. Starting empty,
        // the checks below would prove nothing.
        QVERIFY(m_cache->loadValuesFile());
        QVERIFY(m_cache->count() > 0);
        QStringList valueLines = lines(sampleValues());
        if (damage == "missing") {
            QVERIFY(QFile::remove(valuesPath()));
            QTest::ignoreMessage(QtDebugMsg, "error reading values.txt");
        } else if (damage == "large") {
            // Refused unread: a file of one endless line must not take all memory.
            QSettings(makerName(), productName()).setValue("SettingsDialog/maxMemberMB", 1);
            // The padding alone is 1024 * 1024 characters, which is the whole limit of 1 MB; the
            // rest of the file puts it above.
            valueLines[0] += QString(1024 * 1024, 'x');
            QVERIFY(writeValues(valueLines));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("more than the 1 MB a package member may have"));
        } else {
            if (damage == "first")
                valueLines.removeFirst();
            else if (damage == "gap")
                valueLines.removeAt(20);
            else
                valueLines.swapItemsAt(20, 21);
            QVERIFY(writeValues(valueLines));
            // An expected message that does not come fails the test, so this also checks that the
            // load stopped because of the order.
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Expected idx: \\d+ Idx: \\d+ Param: "));
        }
        QVERIFY(!m_cache->loadValuesFile());
        QCOMPARE(m_cache->count(), 0);
        QVERIFY(m_cache->names().isEmpty());
        QVERIFY(m_cache->savedValues().isEmpty());
        QVERIFY(m_cache->handles().isEmpty());
        // An empty list, not a list with one empty text: after a failed load the cache behaves as
        // if it had never been loaded.
        QVERIFY(m_cache->values({h("CT_PRI")}).isEmpty());
        QVERIFY(m_cache->getChanges().isEmpty());
        QVERIFY(m_cache->getUnformattedChanges().isEmpty());
    }

    // A refused values.txt says why: the line out of order and where, or a file of more lines than a
    // values file has.
    void refusedValuesNameTheLine_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("out of order") << "order" << "Line 22 of values.txt names the parameter ";
        QTest::newRow("first line names a parameter") << "first" << "Line 1 of values.txt names the parameter ";
        QTest::newRow("too many lines")
            << "lines" << QString("values.txt has more than %1 lines").arg(DatabaseClient::MaxValueLines);
    }
    void refusedValuesNameTheLine()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QStringList valueLines = lines(sampleValues());
        if (damage == "order") {
            valueLines.swapItemsAt(21, 22);
        } else if (damage == "first") {
            valueLines.removeFirst();
        } else {
            QVERIFY(writeValues(valueLines));
            QFile file(valuesPath());
            QVERIFY(file.open(QIODevice::Append));
            // Blank lines hold no value, yet they count towards the limit: the sample's own lines
            // plus MaxValueLines more exceed it. No name is out of order here, so only the number
            // of lines can cause the refusal.
            QVERIFY(file.write(QByteArray(DatabaseClient::MaxValueLines, '\n')) == DatabaseClient::MaxValueLines);
        }
        // Only a wrong order writes this debug message. Expecting it for the file with too many
        // lines would fail the case.
        if (damage != "lines") {
            QVERIFY(writeValues(valueLines));
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Expected idx: "));
        }
        QVERIFY(!m_cache->loadValuesFile());
        QVERIFY2(m_cache->valuesError().contains(message), qPrintable(m_cache->valuesError()));
        QCOMPARE(m_cache->count(), 0);
        // A good load after a refused one has to clear the old reason, or a page could show an
        // error that no longer applies.
        QVERIFY(pagestest::copyFile(pagestest::relayDir() + "/values.txt", valuesPath()));
        QVERIFY(m_cache->loadValuesFile());
        QCOMPARE(m_cache->valuesError(), QString());
    }

    void clearValuesEmptiesEverything()
    {
        QVERIFY(m_cache->loadValuesFile());
        m_cache->clearValues();
        QCOMPARE(m_cache->count(), 0);
        QVERIFY(m_cache->savedValues().isEmpty());
    }

    // --- Storing edits and writing values.txt --------------------------------------------------

    void roundTrip_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        // The columns follow one edit along its way: the text typed, the words held in the cache,
        // the first word's value in the file, and the text shown after a reload.
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("fileValue");
        QTest::addColumn<QString>("shown");
        // One word with all four positions empty.
        const QString e4 = "\\00\\00\\00\\00";
        // The space is the third of four characters in a full word, so it is held as \20; the
        // second word and the entry behind it are emptied.
        QTest::newRow("capacity 8, a space") << "UNIT_LOC_1" << "ab c" << QStringList({"ab\\20c", e4, e4})
            << "ab\\20c" << "ab c";
        // In UTF-8 the name takes seven bytes: Z, C3, BC, r fill the first word, and i, c, h leave
        // one position empty in the second. The cache holds one character per byte, and the file
        // escapes the two bytes above 127.
        QTest::newRow("non-ASCII letter") << "UNIT_NAME_1" << QString::fromUtf8("Z\xC3\xBCrich")
            << QStringList({QString::fromLatin1("Z\xC3\xBCr"), "ich\\00", e4, e4, e4}) << "Z\\C3\\BCr"
            << QString::fromUtf8("Z\xC3\xBCrich");
        // The cache holds the backslash as typed, and saving writes it as \5C. The \00 behind it
        // marks an empty position and is not escaped again.
        QTest::newRow("backslash") << "UNIT_LOC_1" << "a\\b" << QStringList({"a\\b\\00", e4, e4}) << "a\\5Cb\\00"
            << "a\\b";
        // A typed backslash before two hexadecimal digits stays a backslash after a reload.
        QTest::newRow("escape-like text") << "UNIT_LOC_1" << "x\\41" << QStringList({"x\\41", e4, e4})
            << "x\\5C41" << "x\\41";
        // The last two of ten characters are cut off, since the capacity is eight.
        QTest::newRow("over capacity") << "UNIT_LOC_1" << "ABCDEFGHIJ" << QStringList({"ABCD", "EFGH", e4})
            << "ABCD" << "ABCDEFGH";
        QTest::newRow("exactly capacity") << "UNIT_LOC_1" << "ABCDEFGH" << QStringList({"ABCD", "EFGH", e4})
            << "ABCD" << "ABCDEFGH";
        // The capacity counts bytes: a character that does not fit whole is left out, never cut.
        QTest::newRow("two-byte letter at the capacity") << "UNIT_NAME_1" << QString(15, 'a') + QString::fromUtf8("\xC3\xA4")
            << QStringList({"aaaa", "aaaa", "aaaa", "aaa\\00", e4}) << "aaaa" << QString(15, 'a');
        QTest::newRow("space in a full group") << "UNIT_LOC_1" << "ABCDEFG "
            << QStringList({"ABCD", "EFG\\20", e4}) << "ABCD" << "ABCDEFG ";
        // Capacity 15: the last group is partial and keeps its space as it is.
        QTest::newRow("space in the closing group") << "SNTP_ADDR_1" << "ABCDEFGHIJKL M"
            << QStringList({"ABCD", "EFGH", "IJKL", " M\\00\\00"}) << "ABCD" << "ABCDEFGHIJKL M";
        // A line break typed into a text is escaped: it must not split the line.
        QTest::newRow("line break") << "UNIT_LOC_1" << "a\nb" << QStringList({"a\nb\\00", e4, e4}) << "a\\0Ab\\00"
            << "a\nb";
        // Lower-case nan is stored and saved as typed but read back as 0, while upper-case NAN
        // passes through unchanged.
        QTest::newRow("nan") << "CT_PRI" << "nan" << QStringList({"nan"}) << "nan" << "0";
        QTest::newRow("NAN unchanged") << "CT_PRI" << "NAN" << QStringList({"NAN"}) << "NAN" << "NAN";
        QTest::newRow("plain number") << "CT_PRI" << "600" << QStringList({"600"}) << "600" << "600";
        // clang-format on
    }
    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QStringList, words);
        QFETCH(QString, fileValue);
        QFETCH(QString, shown);
        QVERIFY(m_cache->loadValuesFile());
        const db_param_handle_t handle = m_host->db->handleByName(name);
        m_cache->writeValue(handle, typed);
        // The words of a text have handles that follow each other, so the entries from the first
        // handle on are compared with the expected words.
        QCOMPARE(m_cache->currentValues().mid(int(handle), words.size()), QList<QString>(words));
        QVERIFY(m_cache->saveValuesFile());
        QCOMPARE(line(name), name + ' ' + fileValue);
        // Everything the program writes is ASCII.
        for (char c : pagestest::readAll(valuesPath()))
            QVERIFY(uchar(c) < 128);
        // Emptied before loading, so that the text shown can only come from the file.
        m_cache->clearValues();
        QVERIFY(m_cache->loadValuesFile());
        QCOMPARE(m_cache->values({handle}), QList<QString>({shown}));
        // The same question twice: reading decodes a copy and must not change the entry, or the
        // second answer would be decoded once more.
        QCOMPARE(m_cache->values({handle}), QList<QString>({shown}));
    }

    void textParameterWithoutCapacityStoresNothing()
    {
        // A first word whose capacity is 0 has no positions to fill.
        QVERIFY(m_cache->loadValuesFile());
        const QList<QString> before = m_cache->currentValues();
        const db_param_desc_t *desc = nullptr;
        QCOMPARE(m_host->db->descriptor(h("UNIT_LOC_1"), desc), 0);
        // The database hands out its descriptors as const. For a text parameter the maximum holds
        // the capacity, so setting it to 0 makes a text without room; the old value is put back
        // after the edit.
        auto *editable = const_cast<db_param_desc_t *>(desc);
        const qint32 capacity = editable->maximum.i;
        editable->maximum.i = 0;
        m_cache->writeValue(h("UNIT_LOC_1"), "abc");
        editable->maximum.i = capacity;
        QCOMPARE(m_cache->currentValues(), before);
    }

    void textWithAWordWithoutParameterStoresNothing()
    {
        // The parameter set renamed the third word of the unit name: that word has no handle, and
        // handle 0 (the first line's entry) must not take its text.
        QVERIFY(pagestest::relayWithRenamedParameter(workDirectory(), "UNIT_NAME_3", "UNIT_NAMEX_3"));
        m_host = std::make_unique<FakeHost>();
        QVERIFY(m_host->loadRelay(workDirectory()));
        m_cache = std::make_unique<DatabaseClient>(m_host.get(), nullptr);
        QVERIFY(m_cache->loadValuesFile());
        const QList<QString> before = m_cache->currentValues();
        // Asked with the first word, the cache names the words that have no parameter. A complete
        // text and a plain number give an empty list.
        QCOMPARE(m_cache->missingTextWords(h("UNIT_NAME_1")), QStringList({"UNIT_NAME_3"}));
        QVERIFY(m_cache->missingTextWords(h("UNIT_LOC_1")).isEmpty());
        QVERIFY(m_cache->missingTextWords(h("CT_PRI")).isEmpty());
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Text words without a parameter"));
        // The text splits into "Feed", "er 1", "2 We" and "st", and the third part has no place to
        // go. Nothing at all is stored, because the other words alone would make up a name nobody
        // typed.
        m_cache->writeValue(h("UNIT_NAME_1"), "Feeder 12 West");
        QCOMPARE(m_cache->currentValues(), before);
    }

    void invalidHandleStoresNothing()
    {
        QVERIFY(m_cache->loadValuesFile());
        const QList<QString> before = m_cache->currentValues();
        // Each registration covers one message, so the two refused writes need one each.
        QTest::ignoreMessage(QtDebugMsg, "!Invalid idx");
        m_cache->writeValue(70000, "1");
        // Handle 0 is no parameter either: the database's first record must not take the value.
        QTest::ignoreMessage(QtDebugMsg, "!Invalid idx");
        m_cache->writeValue(0, "1");
        QCOMPARE(m_cache->currentValues(), before);
    }

    void unescape_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("escape") << "A\\41B" << "AAB";
        // Decoding ends at the first \00 and leaves the rest as it is, which is why the \41 behind
        // it is not turned into A.
        QTest::newRow("stops at \\00") << "AB\\00\\41" << "AB\\00\\41";
        // \5C gives a backslash, and the 41 behind it stays plain text. Reading the result again
        // would make it A and lose a typed backslash.
        QTest::newRow("own output not re-read") << "\\5C41" << "\\41";
        QTest::newRow("lower-case digits") << "\\c3\\a4" << QString::fromLatin1("\xC3\xA4");
        // Without two hexadecimal digits behind it a backslash is ordinary text, also when the
        // text ends too early.
        QTest::newRow("no hex digits stays") << "a\\zz" << "a\\zz";
        QTest::newRow("one digit at the end") << "a\\4" << "a\\4";
        QTest::newRow("backslash at the end") << "ab\\" << "ab\\";
        QTest::newRow("space") << "a\\20b" << "a b";
        QTest::newRow("no backslash") << "plain" << "plain";
        // clang-format on
    }
    void unescape()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(DatabaseClient::unescapeValueText(text), result);
        // The main window has a function of its own for the same task; both have to agree on each
        // row.
        QCOMPARE(MainWindow::fixString(text), result);
    }

    void escape_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("space") << "a b" << "a\\20b";
        QTest::newRow("byte above 127") << QString::fromLatin1("\xE4") << "\\E4";
        // \00 and \20 are the form in which the cache itself holds empty positions and spaces, so
        // both pass unchanged. Other backslashes, as in \41 below, are taken as typed and escaped.
        QTest::newRow("empty positions stay") << "ab\\00\\00" << "ab\\00\\00";
        QTest::newRow("escaped space stays") << "a\\20b" << "a\\20b";
        QTest::newRow("backslash") << "a\\b" << "a\\5Cb";
        QTest::newRow("backslash before digits") << "\\41" << "\\5C41";
        // The euro sign lies above U+00FF and fits no two-digit escape, so it is left alone.
        QTest::newRow("above U+00FF unchanged") << QString::fromUtf8("\xE2\x82\xAC")
            << QString::fromUtf8("\xE2\x82\xAC");
        QTest::newRow("line break") << "a\nb" << "a\\0Ab";
        // Behind the first empty position the text has ended: every position is written empty.
        QTest::newRow("after the end") << QString::fromLatin1("a\\00\xE4\\41x") << "a\\00\\00\\00\\00";
        // The length is given because the text holds a zero byte, at which the conversion would
        // otherwise stop. That byte and the c behind it become two empty positions.
        QTest::newRow("a zero byte ends it") << QString::fromLatin1("ab\0c", 4) << "ab\\00\\00";
        QTest::newRow("delete") << "a\x7f" << "a\\7F";
        QTest::newRow("plain") << "1.25" << "1.25";
        // clang-format on
    }
    void escape()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(DatabaseClient::escapeValueText(text), escaped);
        // Read back and written again, the text gives the same line.
        QCOMPARE(DatabaseClient::escapeValueText(DatabaseClient::unescapeValueText(escaped)), escaped);
    }

    void saveNeedsAnOpenFileAndTellsThePages()
    {
        QVERIFY(m_cache->loadValuesFile());
        m_cache->writeValue(h("CT_PRI"), "500");
        // Removed first, so that the file's existence afterwards tells whether the save wrote
        // anything.
        QVERIFY(QFile::remove(valuesPath()));
        m_host->fileOpen = false;
        QVERIFY(!m_cache->saveValuesFile());
        QVERIFY(!QFile::exists(valuesPath()));
        QCOMPARE(m_host->savedCount, 0);

        // values.txt alone is no saved package: the pages are told only when the package is.
        m_host->fileOpen = true;
        QVERIFY(m_cache->saveValuesFile());
        QCOMPARE(m_host->savedCount, 0);
        // The mark is measured from the package, and writing values.txt does not move it. Only
        // savedToPackage() below clears the mark and tells the pages.
        QVERIFY(m_cache->isChanged(h("CT_PRI")));
        QCOMPARE(line("CT_PRI"), QString("CT_PRI 500"));
        // Each entry gives exactly one line, the CRC line included; a text with an unescaped line
        // break would give more.
        QCOMPARE(lines(pagestest::readAll(valuesPath())).size(), m_cache->count());
        m_cache->savedToPackage();
        QCOMPARE(m_host->savedCount, 1);
        QVERIFY(!m_cache->isChanged(h("CT_PRI")));
        // Online the relay's report of applied settings tells the pages instead.
        m_host->online = true;
        QVERIFY(m_cache->saveValuesFile());
        m_cache->savedToPackage();
        QCOMPARE(m_host->savedCount, 1);
        QVERIFY(m_host->errors.isEmpty());
        // The list of changes for the relay is measured from what was loaded: the edit is still one.
        QCOMPARE(m_cache->getUnformattedChanges(), QStringList({"CT_PRI 500"}));
    }

    // A value goes into values.txt in its parameter's own form, whatever form it was typed in.
    void valuesAreSavedInTheirOwnForm_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // clang-format off
        QTest::newRow("%.0f with a point") << QByteArray("CT_PRI") << "25." << "CT_PRI 25";
        QTest::newRow("%.0f with decimals") << QByteArray("CT_PRI") << "25.000" << "CT_PRI 25";
        QTest::newRow("%.1f whole") << QByteArray("VT_PRI") << "20" << "VT_PRI 20.0";
        QTest::newRow("%.1f with a comma") << QByteArray("VT_PRI") << "20,5" << "VT_PRI 20.5";
        // Forming this with one decimal would lose a digit the user typed, so the longer text is
        // kept.
        QTest::newRow("more decimals than the format, kept") << QByteArray("VT_PRI") << "20.25" << "VT_PRI 20.25";
        QTest::newRow("%.3f") << QByteArray("OC1_DELAY_1") << "0.1" << "OC1_DELAY_1 0.100";
        QTest::newRow("INT32 with a point") << QByteArray("TCP_PORT") << "1551." << "TCP_PORT 1551";
        QTest::newRow("INT32 with zeros") << QByteArray("TCP_PORT") << "0080" << "TCP_PORT 80";
        // Above 2147483647, the largest signed 32-bit number, so this value has to be formed as an
        // unsigned one.
        QTest::newRow("UINT32 large") << QByteArray("IP_ADDRESS") << "4294967040" << "IP_ADDRESS 4294967040";
        // What cannot be read as a number of the parameter's type is written as typed, and so is
        // the 15.5 for a whole number below; neither is replaced or rounded.
        QTest::newRow("no number, held as it is") << QByteArray("CT_PRI") << "abc" << "CT_PRI abc";
        QTest::newRow("a fraction of a whole number, held") << QByteArray("TCP_PORT") << "15.5" << "TCP_PORT 15.5";
        QTest::newRow("nan") << QByteArray("CT_PRI") << "nan" << "CT_PRI nan";
        QTest::newRow("text") << QByteArray("UNIT_NAME_1") << "A 1." << "UNIT_NAME_1 A\\201.";
        // clang-format on
    }

    void valuesAreSavedInTheirOwnForm()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QVERIFY(m_cache->loadValuesFile());
        // Goes through writeValue(), which marks the entry as edited. Values that were only loaded
        // keep their text, as heldValuesAreSavedAsHeld() checks.
        m_cache->writeValue(h(name.constData()), typed);
        QVERIFY(m_cache->saveValuesFile());
        QCOMPARE(line(QString::fromLatin1(name)), saved);
        // The cache keeps what was typed: only the file takes the form.
        QVERIFY(m_cache->loadValuesFile());
        QCOMPARE(line(QString::fromLatin1(name)), saved);
    }

    // A value nobody edited is saved exactly as held, also one its parameter cannot hold: made into
    // another form it would be a valid value nobody typed, and would reach the relay.
    void heldValuesAreSavedAsHeld_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("held");
        // clang-format off
        QTest::newRow("point in a whole number") << QByteArray("CT_PRI") << "1.";
        QTest::newRow("decimal comma") << QByteArray("VT_PRI") << "20,5";
        QTest::newRow("whole, outside the limits") << QByteArray("OC1_PICKUP_1") << "999";
        QTest::newRow("comma, two decimals") << QByteArray("CB_OPEN_PULSE") << "1,5";
        QTest::newRow("beyond a float") << QByteArray("VT_SEC") << "99999999999999999999";
        QTest::newRow("valid, another form") << QByteArray("OC1_DELAY_1") << "0.1";
        QTest::newRow("zeros") << QByteArray("TCP_PORT") << "0080";
        // clang-format on
    }
    void heldValuesAreSavedAsHeld()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, held);
        const QString key = QString::fromLatin1(name);
        QStringList valueLines = lines(sampleValues());
        const int at = valueLines.indexOf(QRegularExpression("^" + key + " .*"));
        // Greater than 0 and not just found: a missing name gives -1, and place 0 is the CRC line.
        QVERIFY(at > 0);
        valueLines[at] = key + ' ' + held;
        QVERIFY(writeValues(valueLines));
        QVERIFY(m_cache->loadValuesFile());
        // An edit elsewhere makes this a real save with something to write; it must not bring the
        // held value into another form.
        m_cache->writeValue(h("DR_PRETRIG"), "35");
        // Saved twice, because a save also updates what the cache knows of the file: the second
        // must not treat the held value as edited.
        for (int save = 0; save < 2; ++save) {
            QVERIFY(m_cache->saveValuesFile());
            QCOMPARE(line(key), key + ' ' + held);
            QCOMPARE(line("DR_PRETRIG"), QString("DR_PRETRIG 35"));
        }
        QVERIFY(m_cache->loadValuesFile());
        QCOMPARE(cached(name.constData()), held);
        QVERIFY(m_cache->saveValuesFile());
        QCOMPARE(line(key), key + ' ' + held);
    }

    // What is typed goes in its parameter's own form, on every later save too; a relay's values as they came.
    void editedValuesKeepTheirOwnForm()
    {
        QVERIFY(m_cache->loadValuesFile());
        m_cache->writeValue(h("VT_PRI"), "21");
        QVERIFY(m_cache->saveValuesFile());
        QCOMPARE(line("VT_PRI"), QString("VT_PRI 21.0"));
        // Nothing was typed in between. The entry has to be remembered as edited after the first
        // save, or the line would fall back to the typed 21.
        QVERIFY(m_cache->saveValuesFile());
        QCOMPARE(line("VT_PRI"), QString("VT_PRI 21.0"));
        // Typed back to the text first held: still an edit since the file was written.
        m_cache->writeValue(h("VT_PRI"), "20");
        QVERIFY(m_cache->saveValuesFile());
        QCOMPARE(line("VT_PRI"), QString("VT_PRI 20.0"));
        // The relay's 0.3 is written as it came, while a typed 0.1 for the same parameter is saved
        // as 0.100.
        m_cache->takeRelayValues({h("OC1_DELAY_1")}, {"0.3"});
        QVERIFY(m_cache->saveValuesFile());
        QCOMPARE(line("OC1_DELAY_1"), QString("OC1_DELAY_1 0.3"));
    }

    // The pages' changed marks follow the package file: a value differs from it until the package is
    // saved, and a difference only of form is none.
    void changesAreMeasuredFromThePackageFile_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("changed");
        // clang-format off
        QTest::newRow("another number") << QByteArray("CT_PRI") << "400" << "500" << true;
        // Numbers are compared by value, so 0.0000 and 0 are equal; the same holds for whole
        // numbers in the rows below.
        QTest::newRow("float, only the form") << QByteArray("CT_PRI") << "0.0000" << "0" << false;
        QTest::newRow("whole number, only the form") << QByteArray("ACTIVE_GROUP") << "1.0000" << "1" << false;
        QTest::newRow("whole number, another") << QByteArray("ACTIVE_GROUP") << "1.0000" << "2" << true;
        // Only the first word is replaced in the file, by the same FEED; the second still holds
        // ER. Typing FEEDS leaves the first word equal and puts S into the second, so the change
        // shows only if all words of the text are compared.
        QTest::newRow("text") << QByteArray("UNIT_NAME_1") << "FEED" << "FEEDS" << true;
        // clang-format on
    }

    void changesAreMeasuredFromThePackageFile()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, held);
        QFETCH(QString, typed);
        QFETCH(bool, changed);
        QStringList valueLines = lines(sampleValues());
        const int at = valueLines.indexOf(QRegularExpression("^" + QString::fromLatin1(name) + " .*"));
        QVERIFY(at > 0);
        valueLines[at] = QString::fromLatin1(name) + ' ' + held;
        QVERIFY(writeValues(valueLines));
        QVERIFY(m_cache->loadValuesFile());
        const db_param_handle_t handle = h(name.constData());
        QVERIFY(!m_cache->isChanged(handle));
        m_cache->writeValue(handle, typed);
        QCOMPARE(m_cache->isChanged(handle), changed);
        // A values.txt written for another use is no saved package.
        QVERIFY(m_cache->saveValuesFile());
        QCOMPARE(m_cache->isChanged(handle), changed);
        m_cache->savedToPackage();
        QVERIFY(!m_cache->isChanged(handle));
    }

    void saveFailureIsReported_data()
    {
        // clang-format off
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("folder under a file") << false;
        QTest::newRow("read-only folder") << true;
        // clang-format on
    }
    void saveFailureIsReported()
    {
        QFETCH(bool, readOnlyFolder);
        QVERIFY(m_cache->loadValuesFile());
        m_cache->writeValue(h("CT_PRI"), "500");
        const QByteArray before = pagestest::readAll(valuesPath());
        const QString work = workDirectory();
        if (readOnlyFolder) {
            // Permission bits do not stop the superuser, so the save would succeed there.
            if (::geteuid() == 0)
                QSKIP("the superuser writes into read-only folders");
            QVERIFY(QFile::setPermissions(workDirectory(), QFile::ReadOwner | QFile::ExeOwner));
        } else {
            setWorkDirectory(valuesPath()); // a regular file: nothing can be created below it
        }
        QVERIFY(!m_cache->saveValuesFile());
        QCOMPARE(m_host->savedCount, 0);
        QCOMPARE(m_host->errors.size(), 1);
        QVERIFY2(
            m_host->errors.first().startsWith("1 Could not save values.txt: "), qPrintable(m_host->errors.first()));
        // Work directory and rights are put back before the old file is read through valuesPath(),
        // and so that the temporary folder can be removed at the end.
        setWorkDirectory(work);
        QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Byte for byte the old file: a failed save must not leave it shortened or half written.
        QCOMPARE(pagestest::readAll(valuesPath()), before);
    }

    void saveOnAFullDiskKeepsTheOldFile()
    {
        FullDisk disk(256);
        if (!disk.isValid())
            QSKIP("No right to mount a small file system here");
        const QString work = workDirectory();
        setWorkDirectory(disk.path());
        QVERIFY(pagestest::copyFile(pagestest::relayDir() + "/values.txt", valuesPath()));
        // The values are loaded from the small disk while it still has room; it is filled only
        // after the edit.
        QVERIFY(m_cache->loadValuesFile());
        m_cache->writeValue(h("CT_PRI"), "500");
        const QByteArray before = pagestest::readAll(valuesPath());
        QVERIFY(disk.fill());
        // The result is kept and checked later, because a failing check leaves the function at
        // once and the work directory would then stay on the small disk.
        const bool saved = m_cache->saveValuesFile();
        setWorkDirectory(work);
        // Reported, the old file kept whole, and the pages not told of a save.
        QVERIFY(!saved);
        QCOMPARE(m_host->savedCount, 0);
        QCOMPARE(m_host->errors.size(), 1);
        QVERIFY2(
            m_host->errors.first().startsWith("1 Could not save values.txt: "), qPrintable(m_host->errors.first()));
        // Read through the disk's own path, since valuesPath() points to the normal folder again.
        QCOMPARE(pagestest::readAll(disk.filePath("values.txt")), before);
    }

    // --- Change lists --------------------------------------------------------------------------

    void changes()
    {
        QVERIFY(m_cache->loadValuesFile());
        QVERIFY(m_cache->getChanges().isEmpty());
        // The same number in another text is no change for a FLOAT.
        m_cache->writeValue(h("VT_PRI"), "20.00");
        // Read-only parameters are never offered for writing.
        m_cache->writeValue(h("MEAS_IL1"), "5.0");
        m_cache->writeValue(h("CT_PRI"), "500");
        // A text is one line over all its words.
        m_cache->writeValue(h("UNIT_NAME_1"), "New name");
        // This list is meant for reading: name, old and new value, with numbers compared by value
        // and read-only parameters left out. VT_PRI went from 20.0 to 20.00 and is therefore
        // missing.
        QCOMPARE(m_cache->getChanges(), QStringList({"UNIT_NAME_1|FEEDER|New name", "CT_PRI|400|500"}));
        // This list compares the held texts as they are, word by word, so it does have VT_PRI and
        // the measured current. "New name" appears as its two words, the space of the first as
        // \20.
        QCOMPARE(m_cache->getUnformattedChanges(),
            QStringList({"UNIT_NAME_1 New\\20", "UNIT_NAME_2 name", "CT_PRI 500", "VT_PRI 20.00", "MEAS_IL1 5.0"}));
        // What a row asks to mark itself: the same comparison, a text by any of its words.
        QVERIFY(m_cache->isChanged(h("CT_PRI")));
        QVERIFY(m_cache->isChanged(h("UNIT_NAME_1")));
        QVERIFY(!m_cache->isChanged(h("VT_PRI")));
        QVERIFY(!m_cache->isChanged(h("CT0_PRI")));
        // A handle outside the cache is answered with no instead of being used as an index.
        QVERIFY(!m_cache->isChanged(0xFFFFFF));
        // Back to the saved text: no change any more.
        m_cache->writeValue(h("CT_PRI"), "400");
        QCOMPARE(m_cache->getChanges(), QStringList({"UNIT_NAME_1|FEEDER|New name"}));
        QVERIFY(!m_cache->isChanged(h("CT_PRI")));
        // An imported value counts as changed as a typed one does.
        m_cache->setCurrentValue(int(h("CT0_PRI")), "200");
        QVERIFY(m_cache->isChanged(h("CT0_PRI")));
        QVERIFY(m_cache->getChanges().contains("CT0_PRI|100|200"));
        m_cache->writeValue(h("CT0_PRI"), "100");

        // Makes the current values the new starting point for both lists. The values themselves
        // stay as edited.
        m_cache->acceptChanges();
        QVERIFY(m_cache->getChanges().isEmpty());
        QVERIFY(m_cache->getUnformattedChanges().isEmpty());
    }

    void changedTextsAreDecoded()
    {
        QVERIFY(m_cache->loadValuesFile());
        // The text takes six bytes, K, C3, A4 and r in the first word, a space and 2 in the
        // second. The list has to join both before it decodes the letter.
        m_cache->writeValue(h("UNIT_LOC_1"), QString::fromUtf8("K\xC3\xA4r 2"));
        QCOMPARE(m_cache->getChanges(), QStringList({QString::fromUtf8("UNIT_LOC_1|BAY1|K\xC3\xA4r 2")}));
    }

    void arrivingListReplacesBoth()
    {
        QVERIFY(m_cache->loadValuesFile());
        m_cache->writeValue(h("CT_PRI"), "500");
        // Copied after the edit, so the arriving list contains 500 for CT_PRI as well. It becomes
        // both current and saved, and so neither the edit nor the new 21.0 counts as a change.
        QList<QString> list = m_cache->currentValues();
        list[int(h("VT_PRI"))] = "21.0";
        m_cache->updateValuesSlot(list);
        QCOMPARE(m_cache->currentValues(), list);
        QCOMPARE(m_cache->savedValues(), list);
        QVERIFY(m_cache->getChanges().isEmpty());
    }

    // --- Setting-group copy --------------------------------------------------------------------

    void copySettingGroup()
    {
        QVERIFY(m_cache->loadValuesFile());
        m_cache->writeValue(h("OC1_PICKUP_1"), "2.00");
        m_cache->writeValue(h("EF1_ENABLE_1"), "1");
        // Remembered to show that a copy from group 1 to group 2 leaves group 3 alone.
        const QString otherGroup = cached("OC1_PICKUP_3");
        m_cache->copySG(1, 2);
        QCOMPARE(cached("OC1_PICKUP_2"), QString("2.00"));
        QCOMPARE(cached("EF1_ENABLE_2"), QString("1"));
        QCOMPARE(cached("OC1_PICKUP_3"), otherGroup);
        QCOMPARE(m_host->statusTexts, QStringList({"SG copy complete."}));
        // A copied value is marked like a typed one, since it differs from the package.
        QVERIFY(m_cache->isChanged(h("OC1_PICKUP_2")));
        QVERIFY(!m_cache->isChanged(h("OC1_PICKUP_3")));
    }

    // A copy of a held value is saved as its source holds it: one its parameter cannot hold does not come
    // out of the copy and a save as a valid one nobody typed.
    void copiedValuesAreSavedAsCopied()
    {
        QStringList valueLines = lines(sampleValues());
        const int at = valueLines.indexOf("OC1_PICKUP_1 1.20");
        // The sample line has to match in full; -1 would mean that the sample holds another value.
        QVERIFY(at > 0);
        valueLines[at] = "OC1_PICKUP_1 1,5";
        QVERIFY(writeValues(valueLines));
        QVERIFY(m_cache->loadValuesFile());
        // Typed before the copy, so whether an entry was edited has to travel with it: the target
        // is saved as 0.100 too, while the held "1,5" is copied and saved as it stands.
        m_cache->writeValue(h("OC1_DELAY_1"), "0.1");
        m_cache->copySG(1, 2);
        QCOMPARE(cached("OC1_PICKUP_2"), QString("1,5"));
        QVERIFY(m_cache->saveValuesFile());
        QCOMPARE(line("OC1_PICKUP_2"), QString("OC1_PICKUP_2 1,5"));
        // A typed one is copied as typed.
        QCOMPARE(line("OC1_DELAY_2"), QString("OC1_DELAY_2 0.100"));
        QCOMPARE(line("OC1_DELAY_1"), QString("OC1_DELAY_1 0.100"));
    }

    void copyToAMissingGroupChangesNothing()
    {
        QVERIFY(m_cache->loadValuesFile());
        m_cache->writeValue(h("OC1_PICKUP_1"), "2.00");
        const QList<QString> before = m_cache->currentValues();
        // The sample has no parameters for group 7, so there is no target for any value of group
        // 1.
        m_cache->copySG(1, 7);
        QCOMPARE(m_cache->currentValues(), before);
        // Nothing to act on is no success.
        QCOMPARE(m_host->statusTexts, QStringList());
        QCOMPARE(m_host->errors, QStringList({"0 Nothing copied: the settings file has no settings of setting group 1 "
                                              "for setting group 7."}));
        // Emptied so that the next comparison sees only the message of the second attempt.
        m_host->errors.clear();
        m_cache->copySG(1, 1);
        QCOMPARE(m_cache->currentValues(), before);
        QCOMPARE(m_host->statusTexts, QStringList());
        QCOMPARE(m_host->errors,
            QStringList({"0 Nothing copied: setting group 1 is both the source and the target."}));
    }

    void noCopyInLiveEdit()
    {
        QVERIFY(m_cache->loadValuesFile());
        m_cache->writeValue(h("OC1_PICKUP_1"), "2.00");
        // Switched on after the edit, so that the value above is an ordinary offline edit and only
        // the copy meets live edit.
        m_host->liveEdit = true;
        const QList<QString> before = m_cache->currentValues();
        m_cache->copySG(1, 2);
        QCOMPARE(m_cache->currentValues(), before);
        QCOMPARE(m_host->errors,
            QStringList({"0 Cannot copy setting group settings in live edit. Please deactivate live edit."}));
        QVERIFY(m_host->statusTexts.isEmpty());
    }

    // --- Name refresh --------------------------------------------------------------------------

    void nameRefresh_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refresh");
        // The LED, digital input and GOOSE families need both their own beginning and TXT in the
        // name; either part alone starts no refresh. The switch, alarm and button names further
        // down are enough by themselves.
        QTest::newRow("LED_U with TXT") << "LED_U1_TXT_1" << true;
        QTest::newRow("LED_U without TXT") << "LED_U1_COLOR" << false;
        QTest::newRow("LEDX_U with TXT") << "LEDX_U2_TXT_1" << true;
        QTest::newRow("DIGI_DI with TXT") << "DIGI_DI3_TXT_1" << true;
        QTest::newRow("GOOSE_IN with TXT") << "GOOSE_IN_TXT_1" << true;
        QTest::newRow("GOOSE_IN without TXT") << "GOOSE_IN_APPID_1" << false;
        QTest::newRow("TXT alone") << "UNIT_TXT_1" << false;
        QTest::newRow("switch name") << "SWITCHNAME_1" << true;
        QTest::newRow("alarm text") << "ALARM_TXT_4" << true;
        QTest::newRow("button text") << "BTN_UBTNTXT_2" << true;
        QTest::newRow("case matters") << "led_u1_txt_1" << false;
        // clang-format on
    }
    void nameRefresh()
    {
        QFETCH(QString, name);
        QFETCH(bool, refresh);
        // A relay of one parameter of that name.
        const QString folder = m_dir.filePath(QString("names%1").arg(m_case));
        QVERIFY(QDir().mkpath(folder));
        // The file describes a single parameter, which gets handle 1; that is the handle written
        // below.
        QVERIFY(pagestest::writeAll(
            folder + "/parameters.txt", (name + "|1|-|-|INT32|0|0|10|1|RW|CONFIG|-|-|-|0|-|1\n").toLatin1()));
        FakeHost host;
        QCOMPARE(host.db->loadParameterFile(folder + "/parameters.txt"), 0);
        DatabaseClient cache(&host, nullptr);
        // A short delay lets the waits of 100 ms below cover it. The count of 0 right after the
        // edit shows that the refresh is put off and not done at once.
        cache.setNameRefreshDelay(30);
        cache.writeValue(1, "3");
        QCOMPARE(host.transCount, 0);
        QTest::qWait(100);
        QCOMPARE(host.transCount, refresh ? 1 : 0);
        // Each edit starts its own refresh.
        cache.writeValue(1, "4");
        cache.writeValue(1, "5");
        QTest::qWait(100);
        // One refresh from the first edit and two from the next pair give three: edits close
        // together are not merged into one.
        QCOMPARE(host.transCount, refresh ? 3 : 0);
    }

    // --- Live edit against the simulated relay -------------------------------------------------

    void liveEditPollsAndWritesThroughTheRelay()
    {
        onlinetest::Online o;
        QVERIFY(o.start(*m_ca));
        MainWindow *w = o.window.get();
        DatabaseClient *cache = w->databaseClient();
        const db_param_handle_t ct = w->paramDatabase().handleByName("CT_PRI");
        const db_param_handle_t vt = w->paramDatabase().handleByName("VT_PRI");
        QVERIFY(o.connect());
        // Without live edit nothing is polled.
        QSignalSpy polls(cache, &DatabaseClient::pollValues);
        cache->values({ct});
        QVERIFY(polls.isEmpty());

        w->live().liveEdit = true;
        o.relay->setValueText("CT_PRI", "777");
        // Each try calls values() again, which returns what is cached and asks the relay for more.
        // The first answers may still be the old value, so the comparison is repeated until a
        // reply has arrived.
        QTRY_COMPARE_WITH_TIMEOUT(cache->values({ct}), QList<QString>({"777"}), 10000);
        // A polled value is what the relay holds, so it replaces the saved value as well and does
        // not show up as a change.
        QCOMPARE(cache->savedValues().at(int(ct)), QString("777"));

        // Forgets the polls so far, so that the request checks below see only what follows the
        // write.
        o.relay->clearRequests();
        cache->writeValue(vt, "33.3");
        // The cache takes the value at once, without waiting for the relay.
        QCOMPARE(cache->currentValues().at(int(vt)), QString("33.3"));
        QTRY_COMPARE_WITH_TIMEOUT(o.relay->valueText("VT_PRI"), QString("33.3"), 10000);
        QVERIFY(!o.relay->requests(TUNEDESK_REQ_WRITE_BY_HANDLE).isEmpty());
        QVERIFY(o.relay->requests(TUNEDESK_REQ_WRITE_BY_NAME).isEmpty());
        // Read back by the poll: nothing counts as changed.
        QTRY_COMPARE_WITH_TIMEOUT(cache->savedValues().at(int(vt)), QString("33.3"), 10000);
        QVERIFY(cache->getChanges().isEmpty());
    }

    void liveEditNeverPollsHandleZero()
    {
        onlinetest::Online o;
        QVERIFY(o.start(*m_ca));
        MainWindow *w = o.window.get();
        DatabaseClient *cache = w->databaseClient();
        const db_param_handle_t ct = w->paramDatabase().handleByName("CT_PRI");
        QVERIFY(o.connect());
        w->live().liveEdit = true;
        QSignalSpy polls(cache, &DatabaseClient::pollValues);
        // A name the relay lacks has handle 0: its place answers empty, and it is not polled.
        QCOMPARE(cache->values({0, ct}), QList<QString>({"", "400"}));
        QCOMPARE(polls.size(), 1);
        // The request carries only the real handle, although the answer above has a place for
        // both.
        QCOMPARE(polls.at(0).at(0).value<QList<db_param_handle_t>>(), QList<db_param_handle_t> {ct});
        cache->values({0});
        // With nothing left to ask for no request is sent at all, so the count stays at one.
        QCOMPARE(polls.size(), 1);
        w->live().liveEdit = false;
    }

    void liveEditReconfRule()
    {
        onlinetest::Online o;
        QVERIFY(o.start(*m_ca));
        MainWindow *w = o.window.get();
        DatabaseClient *cache = w->databaseClient();
        QVERIFY(o.connect());
        w->live().liveEdit = true;
        QSignalSpy writes(cache, &DatabaseClient::writeValuesRequested);
        QSignalSpy reconf(w->dataThread(), &DataThread::reconfigurationNeeded);
        // Arranged before the write, because the question about the reconfiguration stops the
        // program flow while it is open.
        onlinetest::answerMessageBox(QMessageBox::No);
        cache->writeValue(w->paramDatabase().handleByName("NCOM1_BAUD"), "2");
        QCOMPARE(writes.size(), 1);
        // The third argument tells whether this write may lead to the question about a
        // reconfiguration.
        QCOMPARE(writes.at(0).at(2).toBool(), true);
        QTRY_COMPARE_WITH_TIMEOUT(reconf.size(), 1, 10000);
        // The answer No concerns the reconfiguration alone; the written value still reaches the
        // relay.
        QTRY_COMPARE_WITH_TIMEOUT(o.relay->valueText("NCOM1_BAUD"), QString("2"), 10000);
        // Writing the reconfiguration itself never asks again.
        cache->writeValue(w->paramDatabase().handleByName("NCOM1_RECONF"), "1");
        QCOMPARE(writes.size(), 2);
        QCOMPARE(writes.at(1).at(2).toBool(), false);
        // That a signal does not come cannot be waited for, so the case gives a second question
        // some time to appear before it counts.
        QTest::qWait(300);
        QCOMPARE(reconf.size(), 1);
    }

    void windowWritesKnownNamesThroughTheCache()
    {
        onlinetest::Online o;
        QVERIFY(o.start(*m_ca));
        MainWindow *w = o.window.get();
        DatabaseClient *cache = w->databaseClient();
        const db_param_handle_t ct = w->paramDatabase().handleByName("CT_PRI");
        // Offline the cache takes the value.
        w->writeParam({"CT_PRI"}, {"450"});
        QCOMPARE(cache->currentValues().at(int(ct)), QString("450"));
        // Lists of different lengths write nothing and say so.
        w->writeParam({"CT_PRI", "VT_PRI"}, {"460"});
        QCOMPARE(cache->currentValues().at(int(ct)), QString("450"));
        QStringList history;
        for (int i = 0; i < w->dialogs().errorHistory->messageCount(); ++i)
            history << w->dialogs().errorHistory->messageAt(i);
        QVERIFY(history.contains("Parameters not written: 2 names but 1 values."));

        // Connecting with a file open saves the offline edits first.
        w->openPackage().setFileOpen(true);
        QVERIFY(o.connect());
        // The line ends on both sides make sure that the whole line is found, and not a longer
        // name or a longer number.
        QCOMPARE(pagestest::readAll(workDirectory() + "/values.txt").contains("\nCT_PRI 450\n"), true);

        // In live edit known names go by handle, only the others by name.
        w->live().liveEdit = true;
        o.relay->clearRequests();
        // A mixed list is divided: CT_PRI has a handle and goes through the cache, and the name
        // the parameter set lacks can only be sent by name.
        w->writeParam({"CT_PRI", "NOT_IN_THE_SET"}, {"650", "1"});
        QTRY_COMPARE_WITH_TIMEOUT(o.relay->valueText("CT_PRI"), QString("650"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!o.relay->requests(TUNEDESK_REQ_WRITE_BY_NAME).isEmpty(), 10000);
        for (const QByteArray &request : o.relay->requests(TUNEDESK_REQ_WRITE_BY_NAME)) {
            QVERIFY(request.contains("NOT_IN_THE_SET"));
            QVERIFY(!request.contains("CT_PRI"));
        }
    }

    void liveEditDevicePanelFromTheCache()
    {
        onlinetest::Online o;
        QVERIFY(o.start(*m_ca));
        MainWindow *w = o.window.get();
        QVERIFY(o.connect());
        // Still without live edit: this is the relay's own name, which the edit below replaces.
        QCOMPARE(w->form()->label_devName_Att->text(), QString("J07 Riverside"));
        // In live edit the panel shows what the cache holds, without reading the relay.
        w->live().liveEdit = true;
        w->databaseClient()->writeValue(w->paramDatabase().handleByName("DEV_NAME_1"), "Feeder 12");
        // Cleared after connecting, which may read by name itself; the last check then covers only
        // the update of the panel.
        o.relay->clearRequests();
        w->updateDeviceInfo();
        QCOMPARE(w->form()->label_devName_Att->text(), QString("Feeder 12"));
        QCOMPARE(w->form()->label_serNum_Att->text(), QString("24071187"));
        QCOMPARE(w->form()->label_Location_Att->text(), QString("Riverside, bay 7"));
        QCOMPARE(w->form()->label_FWver_att->text(), QString("3.12.4.2207"));
        QVERIFY(o.relay->requests(TUNEDESK_REQ_READ_BY_NAME).isEmpty());
    }

    void appliedSettingsAcceptTheChanges()
    {
        // The window is started but never connected, so the edit stays in the cache as an open
        // change.
        onlinetest::Online o;
        QVERIFY(o.start(*m_ca));
        MainWindow *w = o.window.get();
        DatabaseClient *cache = w->databaseClient();
        QSignalSpy saved(w, &MainWindow::saved);
        cache->writeValue(w->paramDatabase().handleByName("CT_PRI"), "500");
        QCOMPARE(cache->getChanges().size(), 1);
        w->setStatusText("Something else.");
        QCOMPARE(cache->getChanges().size(), 1);
        // This status text is what makes the window accept the open changes and emit saved() once.
        // The other text above leaves the change as it is, so a change of the wording has to be
        // made in both places.
        w->setStatusText("New settings have been set.");
        QVERIFY(cache->getChanges().isEmpty());
        QCOMPARE(saved.size(), 1);
    }
};

QTEST_MAIN(tst_DatabaseClient)
#include "tst_databaseclient.moc"
