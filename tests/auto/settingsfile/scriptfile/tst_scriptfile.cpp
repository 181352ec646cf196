/*
 * Checks how command scripts are stored and read, and how a device report is turned into the name
 * of a menu file. A script goes from stored bytes through descramble to keptLines, and each line
 * through tokens to a command lookup, a joined value or a shell command. A report goes through
 * validsItems to isUsable and to the menu file names. The tests share no state, and those that
 * need files make them in a temporary folder that goes away with its QTemporaryDir.
 */
#include "settingsfile/scriptfile.h"

#include <QTemporaryDir>
#include <QtTest>

// The order of the slots is free, since none uses what another leaves behind. A slot with a _data
// partner runs once for each of its rows.
class tst_ScriptFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void descrambleOffsets();
    void storedCrLfIsOneLineEnd();
    void unstorableText();
    void keptLines_data();
    void keptLines();
    void tokens_data();
    void tokens();
    void commandTable();
    void valids_data();
    void valids();
    void rCount_data();
    void rCount();
    void menuFileNames();
    void checkedItems_data();
    void checkedItems();
    void fileArguments_data();
    void fileArguments();
    void linkOutsideIsRefused();
    void readFile();
};

void tst_ScriptFile::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("lf") << QStringLiteral("PCHK A 1\nDBWN B 2\n");
    QTest::newRow("crlf") << QStringLiteral("# head\r\nPCHK DEV_X 5\r\n\r\nLXCMD ls  -l\r\nREBOOT");
    // The two letters lie above ASCII but still fit into one byte after their offset is added, so
    // they can be stored.
    QTest::newRow("latin1") << QStringLiteral("DBWN NAME \u00e4\u00f6 x");
    QTest::newRow("empty") << QString();
}

void tst_ScriptFile::roundTrip()
{
    QFETCH(QString, plain);
    QByteArray stored;
    QVERIFY(ScriptFile::scramble(plain, &stored));
    // One byte is stored for each character, with no header or length, which is what lets the
    // position alone give the offset.
    QCOMPARE(stored.size(), plain.size());
    QCOMPARE(ScriptFile::descramble(stored), plain);
    QCOMPARE(ScriptFile::keptLines(ScriptFile::descramble(stored)), ScriptFile::keptLines(plain));
    // Applies to the "crlf" row: its "# head" line is dropped as a comment, and the carriage
    // return is cut from the line that is then first.
    if (plain.contains(QLatin1String("\r\n")))
        QCOMPARE(ScriptFile::keptLines(plain).first(), QStringLiteral("PCHK DEV_X 5"));
}

void tst_ScriptFile::descrambleOffsets()
{
    // The offsets run 0 .. modulus-1 and start again.
    QByteArray stored;
    QString plain;
    // Two full runs and one more byte, so the offset goes back to 0 twice. Each byte is 'A' plus
    // its offset and must come back as 'A'.
    for (int k = 0; k < 2 * ScriptFile::ScrambleModulus + 1; ++k) {
        stored.append(char('A' + k % ScriptFile::ScrambleModulus));
        plain.append(QLatin1Char('A'));
    }
    QCOMPARE(ScriptFile::descramble(stored), plain);
    // A byte below its offset becomes a 16-bit character of its own, not a crash.
    QCOMPARE(ScriptFile::descramble(QByteArray("\x00\x00", 2)).at(1).unicode(), ushort(0xFFFF));
}

void tst_ScriptFile::storedCrLfIsOneLineEnd()
{
    // The stored bytes CR LF count as one byte: the offsets after them go on from the LF.
    QByteArray stored = "A\r\n";
    // 'A' has offset 0 and the joined line end offset 1, so this byte has offset 2; counted byte
    // by byte it would be 3.
    stored.append(char('B' + 2));
    // Four stored bytes give three characters, and the line end itself is shifted back by its
    // offset like any other byte.
    QCOMPARE(ScriptFile::descramble(stored), QString(QLatin1Char('A')) + QChar(ushort('\n' - 1)) + QLatin1Char('B'));
}

void tst_ScriptFile::unstorableText()
{
    QByteArray stored = "kept";
    // The character code 0x20AC is larger than a byte, whatever the offset.
    QVERIFY(!ScriptFile::scramble(QStringLiteral("\u20ac"), &stored));
    QVERIFY(!ScriptFile::scramble(QStringLiteral("A\u00ff"), &stored)); // 0xFF + 1
    // 13 + 0 and 9 + 1 give the bytes 13 and 10, which descramble would take for one line end, so
    // the text could not be read back.
    QVERIFY(!ScriptFile::scramble(QString(QChar(13)) + QChar(9), &stored)); // would store CR LF
    // A refused text leaves the caller's buffer as it was, here after three refusals in a row.
    QCOMPARE(stored, QByteArray("kept"));
}

// Lines that are empty or have # as their very first character are dropped. The rest is kept
// untrimmed, so a line of blanks, or a blank before the #, stays in the result.
void tst_ScriptFile::keptLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("comments") << QStringLiteral("#a\nPCHK A 1\n# b\n") << QStringList {QStringLiteral("PCHK A 1")};
    QTest::newRow("empty") << QStringLiteral("\n\r\n\nREBOOT") << QStringList {QStringLiteral("REBOOT")};
    QTest::newRow("blanks kept") << QStringLiteral("  \nREBOOT\n")
                                 << QStringList {QStringLiteral("  "), QStringLiteral("REBOOT")};
    QTest::newRow("only comments") << QStringLiteral("#x\n\n#y") << QStringList();
    QTest::newRow("comment after blank kept") << QStringLiteral(" #x") << QStringList {QStringLiteral(" #x")};
    // Just the line end is cut. The blank before it matters later, because tokens makes an empty
    // last token of it.
    QTest::newRow("trailing blank kept") << QStringLiteral("DBWN A \r\n") << QStringList {QStringLiteral("DBWN A ")};
}

void tst_ScriptFile::keptLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(ScriptFile::keptLines(text), lines);
}

// Each single blank separates, so two in a row give an empty token. The value joins the tokens
// from the third on with blanks; the shell command takes them from the second on and puts a blank
// after each, the last included.
void tst_ScriptFile::tokens_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shell");
    QTest::newRow("DBWN two blanks") << QStringLiteral("DBWN NAME a  b") << QStringList {"DBWN", "NAME", "a", "", "b"}
                                     << QStringLiteral("a  b") << QStringLiteral("NAME a  b ");
    // The empty third token gives an empty value, while the shell text gets two blanks: one after
    // NAME and one after the empty token.
    QTest::newRow("DBWN trailing blank") << QStringLiteral("DBWN NAME ") << QStringList {"DBWN", "NAME", ""}
                                         << QString() << QStringLiteral("NAME  ");
    QTest::newRow("LXCMD two blanks") << QStringLiteral("LXCMD ls  -l") << QStringList {"LXCMD", "ls", "", "-l"}
                                      << QStringLiteral(" -l") << QStringLiteral("ls  -l ");
    QTest::newRow("LXCMD alone") << QStringLiteral("LXCMD") << QStringList {"LXCMD"} << QString() << QString();
    // The leading blank makes the first token empty, so PCHK moves to second place and is not in
    // the position of the command word.
    QTest::newRow("leading blank") << QStringLiteral(" PCHK A 1") << QStringList {"", "PCHK", "A", "1"}
                                   << QStringLiteral("A 1") << QStringLiteral("PCHK A 1 ");
    QTest::newRow("tab is no separator") << QStringLiteral("PCHK\tA") << QStringList {"PCHK\tA"} << QString()
                                         << QString();
}

void tst_ScriptFile::tokens()
{
    QFETCH(QString, line);
    QFETCH(QStringList, tokens);
    QFETCH(QString, value);
    QFETCH(QString, shell);
    const QStringList cut = ScriptFile::tokens(line);
    QCOMPARE(cut, tokens);
    QCOMPARE(ScriptFile::joinedValue(cut), value);
    QCOMPARE(ScriptFile::shellCommand(cut), shell);
}

void tst_ScriptFile::commandTable()
{
    int count = 0;
    const ScriptFile::CommandInfo *table = ScriptFile::commandTable(&count);
    // A command added to the table or taken from it needs this number changed too.
    QCOMPARE(count, 15);
    // Looking each word up again shows that no word is hidden by an earlier entry with another
    // command.
    for (int i = 0; i < count; ++i)
        QCOMPARE(ScriptFile::command(QLatin1String(table[i].word)).command, table[i].command);
    // The count includes the command word itself, so PCHK needs two arguments: "PCHK A 1" has just
    // enough.
    QCOMPARE(ScriptFile::command(QStringLiteral("PCHK")).minTokens, 3);
    QCOMPARE(ScriptFile::command(QStringLiteral("FTPUP")).minTokens, 2);
    QCOMPARE(ScriptFile::command(QStringLiteral("SLEEP")).minTokens, 2);
    // The lookup takes the exact word. Another case, an empty word or a trailing blank gives
    // Unknown.
    QCOMPARE(ScriptFile::command(QStringLiteral("pchk")).command, ScriptFile::Unknown);
    QCOMPARE(ScriptFile::command(QString()).command, ScriptFile::Unknown);
    QCOMPARE(ScriptFile::command(QStringLiteral("PCHK ")).command, ScriptFile::Unknown);
}

// Items are found by their place after the last "Type": type, DI, DO and then an optional ARC.
// Each keeps the text after its colon, and a missing item stays empty.
void tst_ScriptFile::valids_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("di");
    QTest::addColumn<QString>("dout");
    QTest::addColumn<QString>("arc");
    QTest::newRow("ARC present") << QStringLiteral("Ordercode: XY-A-BBR\nType:XY DI:16 DO:8 ARC:1") << "XY"
                                 << "16"
                                 << "8"
                                 << "1";
    QTest::newRow("ARC absent") << QStringLiteral("Type:XY DI:16 DO:8") << "XY"
                                << "16"
                                << "8"
                                << "";
    QTest::newRow("ARC 0") << QStringLiteral("Type:XY DI:16 DO:8 ARC:0\n") << "XY"
                           << "16"
                           << "8"
                           << "0";
    // The first line is passed over for the later Type, and the line feed after "DI:3" does not
    // become part of the value.
    QTest::newRow("last Type counts") << QStringLiteral("Type:AA DI:1 DO:2\nType:BB DI:3\n DO:4") << "BB"
                                      << "3"
                                      << "4"
                                      << "";
    // An item without a colon is taken whole, which shows that the labels are not needed.
    QTest::newRow("no colon") << QStringLiteral("Type:XY 16 8") << "XY"
                              << "16"
                              << "8"
                              << "";
    // Without "Type" the reading starts at the beginning, and "a:b:5" gives "5", the text after
    // its last colon.
    QTest::newRow("no Type") << QStringLiteral("XY a:b:5") << "XY"
                             << "5"
                             << ""
                             << "";
    QTest::newRow("empty") << QString() << ""
                           << ""
                           << ""
                           << "";
}

void tst_ScriptFile::valids()
{
    QFETCH(QString, report);
    const ScriptFile::ValidsItems items = ScriptFile::validsItems(report);
    // QTEST compares with the named column of the current row, so the expected items need no
    // QFETCH.
    QTEST(items.deviceType, "type");
    QTEST(items.di, "di");
    QTEST(items.dout, "dout");
    QTEST(items.arc, "arc");
}

// Capital R is counted in the last order code of the report, which ends at a blank:
// "KXF35-M-AB-RRr" gives 2, as the small r does not count. A report with no order code gives 0.
void tst_ScriptFile::rCount_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("r");
    QTest::newRow("two") << QStringLiteral("Ordercode:KXF35-M-AB-RRr more\nType:KXF35 DI:3 DO:5") << 2;
    // The line feed does not end the code, so "Type:A" is still read with it; it has no capital R
    // and the count stays 1.
    QTest::newRow("line feed kept") << QStringLiteral("Ordercode:A-B-CR\nType:A") << 1;
    QTest::newRow("blank cut") << QStringLiteral("Ordercode:A-B-CR x") << 1;
    QTest::newRow("last Ordercode") << QStringLiteral("Ordercode:A-RR Ordercode:A-R") << 1;
    QTest::newRow("none") << QStringLiteral("Type:XY") << 0;
}

void tst_ScriptFile::rCount()
{
    QFETCH(QString, report);
    QTEST(ScriptFile::rCount(report), "r");
}

void tst_ScriptFile::menuFileNames()
{
    ScriptFile::ValidsItems items {
        QStringLiteral("XY"), QStringLiteral("16"), QStringLiteral("8"), QStringLiteral("1")};
    QCOMPARE(ScriptFile::deviceMenuFileName(items), QStringLiteral("XY-16DI-8DO-1ARC-menustruct.xml"));
    // "0" is still an item and is written as "-0ARC". Just an empty one, as after clear() below,
    // leaves the part out of the name.
    items.arc = QStringLiteral("0");
    QCOMPARE(ScriptFile::deviceMenuFileName(items), QStringLiteral("XY-16DI-8DO-0ARC-menustruct.xml"));
    items.arc.clear();
    QCOMPARE(ScriptFile::deviceMenuFileName(items), QStringLiteral("XY-16DI-8DO-menustruct.xml"));
    // The generic name depends on the type alone; the counts in it are fixed.
    QCOMPARE(
        ScriptFile::genericMenuFileName(QStringLiteral("XY")), QStringLiteral("XY-999DI-999DO-1ARC-menustruct.xml"));
}

// The items become parts of a file name, so the type may hold plain letters, digits and an
// underscore, and the counts must be digits. ARC may be missing, but DO may not.
void tst_ScriptFile::checkedItems_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("usable");
    QTest::newRow("plain") << QStringLiteral("Type:XY_2 DI:16 DO:8 ARC:1") << true;
    QTest::newRow("no ARC") << QStringLiteral("Type:XY DI:16 DO:8") << true;
    QTest::newRow("dots in type") << QStringLiteral("Type:../x DI:16 DO:8") << false;
    QTest::newRow("slash in count") << QStringLiteral("Type:XY DI:1/2 DO:8") << false;
    QTest::newRow("letters in count") << QStringLiteral("Type:XY DI:16 DO:8x") << false;
    QTest::newRow("empty DO") << QStringLiteral("Type:XY DI:16") << false;
    // The trailing blank produces an empty fourth item, which must count the same as no ARC at
    // all.
    QTest::newRow("empty ARC item is none") << QStringLiteral("Type:XY DI:16 DO:8 ") << true;
    QTest::newRow("wide letter") << QStringLiteral("Type:X\u00c4 DI:1 DO:2") << false;
}

void tst_ScriptFile::checkedItems()
{
    QFETCH(QString, report);
    QTEST(ScriptFile::isUsable(ScriptFile::validsItems(report)), "usable");
}

void tst_ScriptFile::fileArguments_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("plain");
    QTest::newRow("name") << QStringLiteral("logic.txt") << true;
    // Just the exact names "." and ".." are refused for their dots; a name that merely begins with
    // them is an ordinary file.
    QTest::newRow("dotted name") << QStringLiteral("..x") << true;
    QTest::newRow("up") << QStringLiteral("..") << false;
    QTest::newRow("dot") << QStringLiteral(".") << false;
    QTest::newRow("up and name") << QStringLiteral("../logic.txt") << false;
    QTest::newRow("sub folder") << QStringLiteral("a/logic.txt") << false;
    QTest::newRow("backslash") << QStringLiteral("..\\logic.txt") << false;
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
    QTest::newRow("drive") << QStringLiteral("C:logic.txt") << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_ScriptFile::fileArguments()
{
    QFETCH(QString, argument);
    QFETCH(bool, plain);
    QCOMPARE(ScriptFile::isPlainFileName(argument), plain);
    QTemporaryDir dir;
    // The folder is empty, so a plain name must give a path even though no such file exists. An
    // empty result means the name was refused, not that the file is missing.
    QCOMPARE(ScriptFile::fileInDirectory(dir.path(), argument).isEmpty(), !plain);
}

void tst_ScriptFile::linkOutsideIsRefused()
{
    QTemporaryDir dir;
    // The folder lies one level down so that a file can be outside it and still be removed with
    // the temporary folder.
    QDir(dir.path()).mkdir(QStringLiteral("scripts"));
    const QString scripts = dir.path() + QStringLiteral("/scripts");
    QFile outside(dir.path() + QStringLiteral("/secret.txt"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    // The link's own name is plain, so it can be refused only by following it to its target.
    QVERIFY(QFile::link(outside.fileName(), scripts + QStringLiteral("/logic.txt")));
    QVERIFY(ScriptFile::fileInDirectory(scripts, QStringLiteral("logic.txt")).isEmpty());
    QFile inside(scripts + QStringLiteral("/mimic.xml"));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();
    // The counterpart to the link: a real file in the same folder must give its path, or a
    // function that refuses everything would pass.
    QCOMPARE(ScriptFile::fileInDirectory(scripts, QStringLiteral("mimic.xml")), inside.fileName());
}

void tst_ScriptFile::readFile()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/a.scr");
    QByteArray stored;
    // Stored through scramble, so read has to undo the offsets before it can cut the lines.
    QVERIFY(ScriptFile::scramble(QStringLiteral("#c\r\nPCHK A 1\r\n  \r\nREBOOT\r\n"), &stored));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(stored);
    // Closing writes out the buffered bytes; before that, read could find a shorter file.
    file.close();
    QStringList lines;
    QString error;
    QVERIFY(ScriptFile::read(path, &lines, &error));
    // The comment and the carriage returns are gone, while the line of two blanks stays, as
    // keptLines leaves it.
    QCOMPARE(lines, (QStringList {"PCHK A 1", "  ", "REBOOT"}));
    // A file that cannot be opened makes read return false with a text in error, which the next
    // line relies on.
    QVERIFY(!ScriptFile::read(path + QStringLiteral(".none"), &lines, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(tst_ScriptFile)
#include "tst_scriptfile.moc"
