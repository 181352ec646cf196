// The package comparison: two packages made at test time, each with its parameter definitions,
// values, texts and file members, compared through the dialog with the real 7-Zip.
#include "testpaths.h"
#include "../filetoolstest.h"
#include "packagetest.h"
#include "messageboxcatcher.h"

#include "settingsfile/comparedialog.h"
#include "settingsfile/filechooser.h"
#include "settingsfile/packagecomparison.h"
#include "base/appglobals.h"
#include "shell/mainwindow.h"
#include "ui_comparedialog.h"
#include "ui_mainwindow.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <unistd.h>

using packagetest::Member;
using Row = PackageComparison::Row;

// Test data columns carry their values in a QVariant, which needs these types declared.
// QVector<Row> needs no line of its own, because Qt derives it from Row.
Q_DECLARE_METATYPE(PackageComparison::Row)
Q_DECLARE_METATYPE(QVector<packagetest::Member>)

namespace QTest {
// Lets a failed QCOMPARE print the row itself. Qt Test frees the returned text with delete[], so
// it must come from qstrdup().
template<> char *toString(const Row &row)
{
    return qstrdup(QStringLiteral("{%1 | %2 | %3}").arg(row.label, row.first, row.second).toUtf8().constData());
}
} // namespace QTest

namespace {

// One parameter of a package: a line of parameters.txt and one of values.txt. Handles follow
// the order of the list from 1, after the "CRC" line of handle 0.
struct Param
{
    // The tests fill this struct by position, as in {"F", "2.5", "FLOAT"}, so the order of the
    // members is part of its use: a new member belongs at the end, with a default.
    QString name;
    QString value;
    // The defaults from here on describe a parameter that the comparison lists: a plain type,
    // readable and writable, in no setting group.
    QString type = QStringLiteral("INT32");
    QString text = QStringLiteral("TXT_1");
    QString access = QStringLiteral("RW");
    QString group = QStringLiteral("0"); // the setting-group flag
    // With "-" here and the flag set, the comparison takes the group number from the end of the
    // name.
    QString number = QStringLiteral("-"); // the setting-group number
    int words = 1; // a text parameter's words, each its own parameter
};

struct Package
{
    QVector<Param> params;
    // When cleared, the package gets no English.lan at all, not an empty one.
    QByteArray texts = "# texts\nTXT_1\tFirst text\nTXT_2\tSecond text\nTXT_3\tThird text\n";
    QVector<Member> members; // other members
    // Reverses the lines of values.txt but leaves parameters.txt alone, so line positions and
    // handles no longer agree.
    bool shuffleValues = false;
};

// Builds parameters.txt with 17 fields a line. The first parameter of basic() becomes
// "CT_PRI|1|-|TXT_1|FLOAT|0|0|100|1|RW|CONFIG|-|-|-|0|-|1". The word count goes into the step
// field, where the comparison looks for the length of a text.
QByteArray definitions(const QVector<Param> &params)
{
    QByteArray out = "# CRC: 1\n# name|handle|number|text|type|default|min|max|step|access|level|unit|format|options|"
                     "group|visibility|export\n";
    for (int i = 0; i < params.size(); ++i) {
        const Param &p = params.at(i);
        // Each arg() call fills the lowest place markers still open, so the calls must follow the
        // numbering. Handles start at 1 because 0 belongs to the "CRC" line.
        out += QStringLiteral("%1|%2|%3|%4|%5|0|0|100|%6|%7|CONFIG|-|-|-|%8|-|1\n")
                   .arg(p.name)
                   .arg(i + 1)
                   .arg(p.number, p.text, p.type)
                   .arg(p.words)
                   .arg(p.access, p.group)
                   .toLatin1();
    }
    return out;
}

// Builds values.txt as "name value" lines below the "CRC" line. Unless shuffled, the line at
// position n, counted from 0, belongs to handle n.
QByteArray values(const Package &package)
{
    QList<QByteArray> lines;
    for (const Param &p : package.params)
        lines << (p.name + QLatin1Char(' ') + p.value).toLatin1() + '\n';
    // The "CRC" line is added afterwards and so stays first: for basic() the shuffled order is
    // CRC, DELAY, MODE, CT_PRI.
    if (package.shuffleValues)
        std::reverse(lines.begin(), lines.end());
    QByteArray out = "CRC 1\n";
    for (const QByteArray &line : qAsConst(lines))
        out += line;
    return out;
}

// The four words of a text parameter of 16 characters named `name`.
QVector<Param> textWords(const QString &name, const QStringList &words, const QString &access = QStringLiteral("RW"))
{
    QVector<Param> out;
    for (int k = 0; k < words.size(); ++k) {
        // The words are named NAME_1, NAME_2 and so on, and share one text number, so a joined
        // text has one label whichever word it is taken from.
        Param p {QStringLiteral("%1_%2").arg(name).arg(k + 1), words.at(k), QStringLiteral("STRING"),
            QStringLiteral("TXT_2"), access};
        // Each word carries the count of the whole text, not just the first one.
        p.words = words.size();
        out << p;
    }
    return out;
}

} // namespace

class tst_CompareDialog : public QObject
{
    Q_OBJECT

private:
    // Holds the packages, the exports and the unpacked comparison folders of the tests, and is
    // removed with the test object.
    QTemporaryDir m_dir;
    // Numbers the packages across all tests, so none overwrites another, even when two are built
    // from the same data.
    int m_made = 0;

    // Writes the package as a new .kxs file and returns its path, or an empty path when the
    // archive could not be made. Parameters and values are built from the same list, so they agree
    // unless the test shuffles them.
    QString make(const Package &package, bool withParameters = true)
    {
        QVector<Member> members = package.members;
        if (withParameters) {
            members << packagetest::file(QStringLiteral("parameters.txt"), definitions(package.params))
                    << packagetest::file(QStringLiteral("values.txt"), values(package));
        }
        // missingTranslation() depends on the member being left out here, as its labels then have
        // no source.
        if (!package.texts.isEmpty())
            members << packagetest::file(QStringLiteral("English.lan"), package.texts);
        const QString path = m_dir.filePath(QStringLiteral("p%1.kxs").arg(++m_made));
        return packagetest::makeZip(path, members) ? path : QString();
    }

    // Compares two packages in a fresh dialog; the dialog stays for more checks.
    std::unique_ptr<CompareDialog> compare(const Package &first, const Package &second)
    {
        // Opens both packages through the same call the buttons lead to, and returns null when
        // either is refused, so a test can check the pointer before using the dialog.
        auto dialog = std::make_unique<CompareDialog>();
        // The first folder is where the file questions start, the second is the parent of the
        // folders the packages are unpacked to. Both are set before a package is opened.
        dialog->setFolders(m_dir.path(), m_dir.path());
        const QString a = make(first);
        const QString b = make(second);
        if (!dialog->openPackage(0, a) || !dialog->openPackage(1, b))
            return nullptr;
        return dialog;
    }

    // Three parameters with three different labels, so a row in a result can be traced back to its
    // parameter.
    static Package basic()
    {
        Package p;
        p.params = {
            {"CT_PRI", "400", "FLOAT", "TXT_1"}, {"MODE", "1", "INT32", "TXT_2"}, {"DELAY", "0.300", "FLOAT", "TXT_3"}};
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Without the archiver no package could be built, so the run stops here with a clear
        // reason. A failure in initTestCase keeps the other tests from running.
        QVERIFY2(!PackageArchiver::defaultProgram().isEmpty(), "7-Zip is needed");
    }
    // Runs after each test and each data row. The answerers capture local variables of their test
    // by reference, so one left in place would reach for variables that are gone.
    void cleanup() { FileChooser::setAnswerer({}); }

    void form()
    {
        CompareDialog dialog;
        Ui_CompareDialog *f = dialog.form();
        QCOMPARE(dialog.objectName(), QStringLiteral("CompareDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("KXS Comparer"));
        QCOMPARE(dialog.size(), QSize(757, 500));
        QCOMPARE(f->toolButton_Open1->text(), QStringLiteral("Open file 1"));
        QCOMPARE(f->toolButton_Open2->text(), QStringLiteral("Open file 2"));
        QCOMPARE(f->toolButton_Export->text(), QStringLiteral("..."));
        for (QToolButton *b : {f->toolButton_Open1, f->toolButton_Open2, f->toolButton_Export}) {
            QCOMPARE(b->iconSize(), QSize(32, 32));
            QCOMPARE(
                b->styleSheet(), QStringLiteral("QToolButton:!hover {background-color: transparent; color: white;}"));
        }
        QCOMPARE(f->toolButton_Open1->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(f->toolButton_Export->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // The paths are shown but cannot be typed: a package comes in through the open buttons.
        QVERIFY(!f->lineEdit_file1->isEnabled());
        QVERIFY(!f->lineEdit_file2->isEnabled());
        QTreeWidgetItem *header = f->treeWidget_Values->headerItem();
        QCOMPARE(header->text(0), QStringLiteral("Parameter"));
        QCOMPARE(header->text(1), QStringLiteral("File 1 value"));
        QCOMPARE(header->text(2), QStringLiteral("File 2 value"));
        QCOMPARE(f->pushButton_Close->text(), QStringLiteral("Close"));
        QCOMPARE(f->verticalLayout->count(), 5);
        QCOMPARE(f->verticalLayout->itemAt(0)->layout(), f->horizontalLayout);
        QCOMPARE(f->verticalLayout->itemAt(3)->widget(), f->textBrowser_FileDiff);
        QVERIFY(!dialog.isLoaded(0) && !dialog.isLoaded(1));
        dialog.show();
        QVERIFY(dialog.isVisible());
        f->pushButton_Close->click();
        QVERIFY(!dialog.isVisible());
    }

    void identicalPackages()
    {
        Package p = basic();
        // Members besides the parameters are added, so that the file comparison has something to
        // find equal as well.
        p.members << packagetest::file("logic.txt", "#Logic script:\nA\n") << packagetest::file("drec.cfg", "1,2\n");
        // The two packages are separate archives with equal contents, so the empty result comes
        // from comparing contents and not from seeing the same path twice.
        auto dialog = compare(p, p);
        QVERIFY(dialog);
        QVERIFY(dialog->shownRows().isEmpty());
        QCOMPARE(dialog->summary(), QString());
        QVERIFY(dialog->isLoaded(0) && dialog->isLoaded(1));
    }

    void samplePackage()
    {
        // The sample relay's own package against itself, and against a copy with three edits.
        const QString sample = kxTestData("/relay/sample.kxs");
        CompareDialog dialog;
        dialog.setFolders(m_dir.path(), m_dir.path());
        QVERIFY(dialog.openPackage(0, sample));
        QVERIFY(dialog.openPackage(1, sample));
        QVERIFY(dialog.shownRows().isEmpty());

        QTemporaryDir edit;
        // The copy is edited as plain files and packed again below. It has a folder of its own, so
        // that entryList() finds package members and nothing else.
        QVERIFY(dialog.archiver()->unpack(sample, edit.path(), PackageArchiver::Flat));
        QByteArray v = packagetest::readFile(edit.filePath("values.txt"));
        // The line breaks in the pattern pin a whole line, so a longer name or value is not hit.
        // replace() changes nothing when the line is absent, and the row would then be missing
        // from the result.
        v.replace("\nCT_PRI 400\n", "\nCT_PRI 600\n");
        v.replace("\nUNIT_LOC_1 BAY1\n", "\nUNIT_LOC_1 BAY2\n");
        v.replace("\nOC1_PICKUP_3 1.20\n", "\nOC1_PICKUP_3 1.2\n"); // the same number
        v.replace("\nOC1_PICKUP_2 1.20\n", "\nOC1_PICKUP_2 1.5\n");
        // Shown as the pages show them: the option's text, the format's decimals, hexadecimal.
        v.replace("\nNOM_FREQ 0\n", "\nNOM_FREQ 1\n");
        v.replace("\nGOOSE_APPID 4096\n", "\nGOOSE_APPID 4097\n");
        QVERIFY(packagetest::writeFile(edit.filePath("values.txt"), v));
        // The summary below names the section as present in file 2 only, so a lone heading without
        // lines already counts as a section.
        QVERIFY(packagetest::writeFile(edit.filePath("logic.txt"), "#Logic script:\n"));
        QStringList files = QDir(edit.path()).entryList(QDir::Files);
        QVERIFY(dialog.archiver()->pack(m_dir.filePath("edited.kxs"), edit.path(), files));
        // Opening slot 1 again replaces the sample that was in it, and the rows are worked out
        // anew.
        QVERIFY(dialog.openPackage(1, m_dir.filePath("edited.kxs")));
        // The rows follow the order of the package and not that of the edits. OC1_PICKUP_3 has
        // none, since 1.20 and 1.2 are the same number, while OC1_PICKUP_2 is shown with two
        // decimals and its setting group.
        const QVector<Row> expected {{"Unit location", "BAY1", "BAY2"}, {"Nominal frequency", "50 Hz", "60 Hz"},
            {"Phase CT primary current", "400", "600"}, {"GOOSE application id", "0x1000", "0x1001"},
            {"I> pick-up current (SG 2)", "1.20", "1.50"}};
        QCOMPARE(dialog.shownRows(), expected);
        QCOMPARE(dialog.summary(), QStringLiteral("Logic is different:\n- \"#Logic script:\" is only in file 2\n"));
    }

    void floatsCompareAsNumbers_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("row");
        QTest::newRow("2.50 and 2.5") << "2.50"
                                      << "2.5" << false;
        QTest::newRow("1.500 and 1.5") << "1.500"
                                       << "1.5" << false;
        // A difference in the seventh decimal is too small to count, so no row is expected.
        QTest::newRow("seventh digit") << "1.0000001"
                                       << "1" << false;
        // Text that is no number reads as 0 in a FLOAT parameter and therefore equals a real 0.
        QTest::newRow("no number reads 0") << "abc"
                                           << "0" << false;
        QTest::newRow("2.5 and 2.6") << "2.5"
                                     << "2.6" << true;
        // Shown as held, as the page shows them (once "20" and "25").
        QTest::newRow("20.0 and 25.0") << "20.0"
                                       << "25.0" << true;
    }
    void floatsCompareAsNumbers()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, row);
        // "I" holds the same text in both packages at first, so the only row that can appear is
        // that of "F".
        Package a;
        a.params = {{"F", first, "FLOAT"}, {"I", "2.50", "INT32"}};
        Package b;
        b.params = {{"F", second, "FLOAT"}, {"I", "2.50", "INT32"}};
        auto dialog = compare(a, b);
        QVERIFY(dialog);
        QCOMPARE(dialog->shownRows().size(), row ? 1 : 0);
        if (row)
            QCOMPARE(dialog->shownRows().first(), (Row {"First text", first, second}));
        // Only FLOAT values are read as numbers.
        b.params[1].value = "2.5";
        // "I" is INT32, so "2.50" and "2.5" now differ as text though they are equal as numbers.
        // contains() is used because "F" may have a row of its own, depending on the data.
        dialog = compare(a, b);
        QVERIFY(dialog->shownRows().contains(Row {"First text", "2.50", "2.5"}));
    }

    void parametersOfOnePackage()
    {
        Package a;
        a.params = {{"COMMON", "1"}, {"ONLY_A", "7", "INT32", "TXT_2"}, {"ALSO_A", "8", "INT32", "TXT_3"}};
        Package b;
        // COMMON stands second here but first in package 1, so the pairs have to be found by name
        // and not by position.
        b.params = {{"ONLY_B", "5", "INT32", "TXT_3"}, {"COMMON", "2"}};
        // TXT_1 reads differently in the two packages. The row for COMMON must still say "First
        // text", as package 2's texts serve only for parameters that package 1 lacks.
        b.texts = "TXT_1\tErste\nTXT_3\tNur in B\n";
        auto dialog = compare(a, b);
        QVERIFY(dialog);
        // Package 1's rows first in its order, then those only package 2 has, labelled from its texts.
        const QVector<Row> expected {{"First text", "1", "2"}, {"Second text", "7", "N/A"}, {"Third text", "8", "N/A"},
            {"Nur in B", "N/A", "5"}};
        QCOMPARE(dialog->shownRows(), expected);
    }

    void unlistedParameters_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("access");
        QTest::newRow("read only") << "INT32"
                                   << "-";
        QTest::newRow("write only") << "INT32"
                                    << "W";
        // The access must be exactly "RW": in lower case it does not count. The signal types below
        // are different, as they are recognised in any case.
        QTest::newRow("rw in lower case") << "INT32"
                                          << "rw";
        QTest::newRow("signal input") << "SIGNAL_IN"
                                      << "RW";
        QTest::newRow("signal output") << "SIGNAL_OUT"
                                       << "RW";
        QTest::newRow("signal in lower case") << "signal_x"
                                              << "RW";
    }
    void unlistedParameters()
    {
        QFETCH(QString, type);
        QFETCH(QString, access);
        // P differs between the packages and each also has a parameter of its own, so a type or
        // access that leaks into the list would show up either as a changed row or as a one-sided
        // one.
        Param p {"P", "1", type, "TXT_1", access};
        Package a;
        a.params = {p, {"ONLY_A", "1", type, "TXT_2", access}};
        Package b;
        p.value = "2";
        b.params = {p, {"ONLY_B", "1", type, "TXT_2", access}};
        auto dialog = compare(a, b);
        QVERIFY(dialog);
        QVERIFY(dialog->shownRows().isEmpty());
    }

    void textParameterIsOneRow()
    {
        Package a;
        // A backslash and two hexadecimal digits stand for one byte. The four words join to
        // "FEEDER A": "\20" is the space, and "\00" ends the text before "XYZW".
        a.params = textWords("NAME", {"FEED", "ER\\20A", "\\00\\00", "XYZW"});
        // A parameter behind the text shows that reading goes on at the right place once the words
        // have been joined.
        a.params << Param {"AFTER", "1", "INT32", "TXT_3"};
        Package b;
        b.params = textWords("NAME", {"FEED", "ER\\20B", "\\00\\00", "QQQQ"});
        b.params << Param {"AFTER", "2", "INT32", "TXT_3"};
        auto dialog = compare(a, b);
        QVERIFY(dialog);
        // Joined, cut at the end mark (what follows it does not count) and with "\20" as a space.
        const QVector<Row> expected {{"Second text", "FEEDER A", "FEEDER B"}, {"Third text", "1", "2"}};
        QCOMPARE(dialog->shownRows(), expected);

        // The words after the end mark differ only: no row.
        b.params = textWords("NAME", {"FEED", "ER\\20A", "\\00\\00", "QQQQ"});
        b.params << Param {"AFTER", "1", "INT32", "TXT_3"};
        dialog = compare(a, b);
        QVERIFY(dialog->shownRows().isEmpty());

        // A text only package 1 has is one row too, and so is one only package 2 has.
        b.params = {Param {"AFTER", "1", "INT32", "TXT_3"}};
        dialog = compare(a, b);
        QCOMPARE(dialog->shownRows(), (QVector<Row> {{"Second text", "FEEDER A", "N/A"}}));
        // The same two packages the other way round, so "N/A" moves to the first column.
        dialog = compare(b, a);
        QCOMPARE(dialog->shownRows(), (QVector<Row> {{"Second text", "N/A", "FEEDER A"}}));
    }

    void textBytesShownAsUtf8()
    {
        Package a;
        // The bytes C3 A4 are "ä" in UTF-8 and C3 B6 are "ö". They must be put together before
        // decoding, since neither byte is a character by itself.
        a.params = textWords("NAME", {"\\C3\\A4b", "\\00"});
        Package b;
        b.params = textWords("NAME", {"\\C3\\B6b", "\\00"});
        auto dialog = compare(a, b);
        QVERIFY(dialog);
        QCOMPARE(
            dialog->shownRows(), (QVector<Row> {{"Second text", QString::fromUtf8("äb"), QString::fromUtf8("öb")}}));
    }

    void settingGroupSuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("label");
        QTest::newRow("group 3") << "OC1_PICKUP_3"
                                 << "1"
                                 << "3"
                                 << "First text (SG 3)";
        // The flag is set but the number field is "-", so the 2 is read from the end of the name.
        QTest::newRow("number from the name") << "OC1_PICKUP_2"
                                              << "1"
                                              << "-"
                                              << "First text (SG 2)";
        QTest::newRow("no group: -") << "CT_PRI"
                                     << "-"
                                     << "-"
                                     << "First text";
        // The flag decides alone: with flag 0 the number 4 is ignored and no suffix is added.
        QTest::newRow("no group: 0") << "CT_PRI"
                                     << "0"
                                     << "4"
                                     << "First text";
    }
    void settingGroupSuffix()
    {
        QFETCH(QString, name);
        QFETCH(QString, flag);
        QFETCH(QString, number);
        QFETCH(QString, label);
        Param p {name, "1"};
        p.group = flag;
        p.number = number;
        Package a;
        // The list takes a copy of p, so changing the value afterwards affects only package 2.
        a.params = {p};
        p.value = "2";
        Package b;
        b.params = {p};
        auto dialog = compare(a, b);
        QVERIFY(dialog);
        QCOMPARE(dialog->shownRows(), (QVector<Row> {{label, "1", "2"}}));
    }

    void valuesInAnotherOrder()
    {
        Package a;
        a.params = {{"A", "1.50", "FLOAT", "TXT_1"}, {"B", "2", "INT32", "TXT_2"}, {"C", "3", "INT32", "TXT_3"}};
        a.params << textWords("T", {"AB\\00", "\\00"});
        // A copy, so what follows changes package 2 alone. Its lines are written as T_2, T_1, C,
        // B, A.
        Package b = a;
        b.shuffleValues = true;
        // The same number as 1.50 for a FLOAT. If the line were read under the definition of
        // another parameter, it would be compared as text and give a row.
        b.params[0].value = "1.5";
        b.params[2].value = "4";
        auto dialog = compare(a, b);
        QVERIFY(dialog);
        // Paired by name, and each value read under its own definition.
        QCOMPARE(dialog->shownRows(), (QVector<Row> {{"Third text", "3", "4"}}));
    }

    // A text of one word is compared as a text too, in any order: cut at its end mark, "\20" a
    // space, and against a text of more words joined.
    void oneWordTexts_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QVector<Row>>("rows");
        QTest::newRow("same") << QStringList {"A\\20B"} << QStringList {"A\\20B"} << QVector<Row> {};
        // Both texts end at "\00" and read "AB", so what follows makes no difference.
        QTest::newRow("after the end mark")
            << QStringList {"AB\\00XY"} << QStringList {"AB\\00ZZ"} << QVector<Row> {};
        QTest::newRow("different") << QStringList {"A\\20B"} << QStringList {"A\\20C"}
                                   << QVector<Row> {{"Second text", "A B", "A C"}};
        // Package 1 has one word and package 2 two. T_1 compares "AB" with the joined "ABCD", and
        // T_2, which package 1 does not have, gets a row of its own.
        QTest::newRow("against two words")
            << QStringList {"AB"} << QStringList {"AB", "CD"}
            << QVector<Row> {{"Second text", "AB", "ABCD"}, {"Second text", "N/A", "CD"}};
    }
    void oneWordTexts()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QVector<Row>, rows);
        // Two plain parameters come first, so the text starts at handle 3, while the shuffled
        // package 2 has it directly below the "CRC" line.
        const QVector<Param> before {{"A", "1"}, {"B", "2"}};
        Package a;
        a.params = before + textWords("T", first);
        Package b;
        b.params = before + textWords("T", second);
        b.shuffleValues = true;
        auto dialog = compare(a, b);
        QVERIFY(dialog);
        QCOMPARE(dialog->shownRows(), rows);
    }

    void reopenedSlotDropsOldFiles()
    {
        Package withDrec = basic();
        // mimic.xml is the same in both packages, so drec.cfg is the one thing the summary can
        // report.
        withDrec.members << packagetest::file("drec.cfg", "1,2,3\n") << packagetest::file("mimic.xml", "<m/>");
        Package plain = basic();
        plain.members << packagetest::file("mimic.xml", "<m/>");
        CompareDialog dialog;
        dialog.setFolders(m_dir.path(), m_dir.path());
        QVERIFY(dialog.openPackage(0, make(withDrec)));
        QVERIFY(dialog.openPackage(1, make(plain)));
        QCOMPARE(dialog.summary(), QStringLiteral("DR is different.\n"));
        // Slot 1 now holds a package without drec.cfg: nothing of the earlier one is compared.
        QVERIFY(dialog.openPackage(0, make(plain)));
        QCOMPARE(dialog.summary(), QString());
        // The unpacked file itself must be gone too, or a later comparison in this slot would find
        // it again.
        QVERIFY(!QFile::exists(dialog.comparisonFolder(0) + "/drec.cfg"));
    }

    // The summary named no more than "Logic is different.": it names the sections and their lines.
    void logicDifferencesAreNamed_data()
    {
        // The expected texts show how the result is built: sections are paired by their heading,
        // and for each pair the lines found on one side only are listed.
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("text");
        const QByteArray logic = "#Logic script:\nAND1=AND(A,B)\nOR1=OR(C,D)\n#Matrix script:\nLED_1=CONNECT(OUT_1)\n";
        // replace() works in place, so it is applied to a copy and the shared constant stays as it
        // is. A changed line is reported twice, once for each file.
        QTest::newRow("a changed line") << logic << QByteArray(logic).replace("OR(C,D)", "OR(C,E)")
                                        << "Logic is different:\n- \"#Logic script:\": only in file 1: \"OR1=OR(C,D)\"; "
                                           "only in file 2: \"OR1=OR(C,E)\"";
        QTest::newRow("a section on one side")
            << logic << logic + "#Block script:\nIN1=CONNECT(A)\n"
            << "Logic is different:\n- \"#Block script:\" is only in file 2: \"IN1=CONNECT(A)\"";
        QTest::newRow("lines before the first section")
            << QByteArray("L1\nL2\n") << QByteArray("L1\nL3\n")
            << "Logic is different:\n- the lines before the first section: only in file 1: \"L2\"; only in file 2: \"L3\"";
        // When both sides hold the same lines, the order is compared as well and reported in words
        // of its own.
        QTest::newRow("another order") << logic << QByteArray(logic).replace("AND1=AND(A,B)\nOR1=OR(C,D)", "OR1=OR(C,D)\nAND1=AND(A,B)")
                                       << "Logic is different:\n- \"#Logic script:\": the same lines in another order";
        // Three lines are quoted and the rest counted: of five, "D=4" and "E=5" become "and 2
        // more".
        QTest::newRow("many lines") << QByteArray("#Matrix script:\n")
                                    << QByteArray("#Matrix script:\nA=1\nB=2\nC=3\nD=4\nE=5\n")
                                    << "Logic is different:\n- \"#Matrix script:\": only in file 2: \"A=1\", \"B=2\", "
                                       "\"C=3\" and 2 more";
        // Many sections are counted, not listed; they are matched through a hash, not pair by pair.
        QByteArray many;
        // All 20000 sections have the same heading and differ in their line, so the heading alone
        // cannot pair them. The text lists the first 20 and counts the other 19980.
        for (int i = 0; i < 20000; ++i)
            many += "#Notes\nline " + QByteArray::number(i) + "\n";
        QString manyText = "Logic is different:";
        for (int i = 0; i < 20; ++i)
            manyText += QString("\n- \"#Notes\" is only in file 1: \"line %1\"").arg(i);
        QTest::newRow("many sections") << many << QByteArray() << manyText + "\n- 19980 more sections differ";
        // The bytes differ, but no section or line can be named as different, so a general
        // sentence takes the place of the list.
        QTest::newRow("empty lines only") << logic << logic + "\n\n"
                                          << "Logic is different only in empty lines or the order of its sections.";
    }

    void logicDifferencesAreNamed()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QString, text);
        // Called directly, without packages or a dialog. The text has no line end of its own; the
        // summary adds that.
        QCOMPARE(PackageComparison::logicDifferenceText(first, second), text);
    }

    void fileDifferences()
    {
        Package a = basic();
        // logic.txt has the same lines as the other package's LOGIC.TXT, but with other line ends.
        // mimic.xml differs in content, and drec.cfg exists on this side only, which counts as a
        // difference too.
        a.members << packagetest::file("logic.txt", "L1\r\nL2\r\n") << packagetest::file("mimic.xml", "<a/>")
                  << packagetest::file("drec.cfg", "x");
        Package b = basic();
        b.members << packagetest::file("LOGIC.TXT", "L1\nL2\n") << packagetest::file("mimic.xml", "<b/>");
        auto dialog = compare(a, b);
        // Each entry of the summary ends its line, and an empty line separates it from the next.
        QVERIFY(dialog);
        // The line ends do not count and member names are matched in any case.
        QCOMPARE(dialog->summary(), QStringLiteral("Mimic is different.\n\nDR is different.\n"));
        b.members[0] = packagetest::file("logic.txt", "L1\nL3\n");
        dialog = compare(a, b);
        QCOMPARE(dialog->summary(),
            QStringLiteral("Logic is different:\n- the lines before the first section: only in file 1: \"L2\"; only in "
                           "file 2: \"L3\"\n\nMimic is different.\n\nDR is different.\n"));
        // The browser below the rows must show the very text that summary() returns, since the
        // export uses it as well.
        QCOMPARE(dialog->form()->textBrowser_FileDiff->toPlainText(), dialog->summary());
    }

    void missingTranslation()
    {
        Package a;
        // TXT_9 is in neither package's texts, so Q stays without a label in both directions.
        a.params = {{"P", "1", "INT32", "TXT_1"}, {"Q", "1", "INT32", "TXT_9"}};
        a.texts.clear();
        // The copy is made before the group flag is set, so the flag has to be set in both
        // packages below.
        Package b = a;
        b.texts = "TXT_1\tOne\n";
        b.params[0].value = "2";
        b.params[1].value = "2";
        b.params[1].group = "1";
        a.params[1].group = "1";
        a.params[1].number = b.params[1].number = "2";
        auto dialog = compare(a, b);
        QVERIFY(dialog);
        // Labels come from package 1: it has no English.lan.
        QCOMPARE(dialog->shownRows(),
            (QVector<Row> {{"TRANSLATION MISSING", "1", "2"}, {"TRANSLATION MISSING (SG 2)", "1", "2"}}));
        // Now package 1 is the one with texts: P gets "One", while Q still has none. The group
        // suffix is added even to the text that stands in for a missing label.
        dialog = compare(b, a);
        QCOMPARE(dialog->shownRows(), (QVector<Row> {{"One", "2", "1"}, {"TRANSLATION MISSING (SG 2)", "2", "1"}}));
    }

    void exportText()
    {
        Package a = basic();
        Package b = basic();
        b.params[0].value = "500";
        // Removes DELAY, so the export also has a row with "N/A".
        b.params.removeLast();
        b.members << packagetest::file("drec.cfg", "x");
        auto dialog = compare(a, b);
        QVERIFY(dialog);
        const QString file = m_dir.filePath("export.txt");
        QStringList asked;
        // Stands in for the file question and records what was asked. Mode 1 is the question for
        // saving; openButtons() sees 0 for opening.
        FileChooser::setAnswerer(
            [&](FileChooser::Mode mode, const QString &caption, const QString &folder, const QString &filter) {
                asked << QString::number(mode) << caption << folder << filter;
                return file;
            });
        dialog->form()->toolButton_Export->click();
        QCOMPARE(asked, (QStringList {"1", "Export changes", m_dir.path(), "Text file (*.txt)"}));
        // The header starts with a tab, so the file names stand above the two value columns. The
        // rows follow, then an empty line, then the summary.
        const QString expected = "\t" + dialog->form()->lineEdit_file1->text() + "\t"
            + dialog->form()->lineEdit_file2->text() + "\n" + "First text\t400\t500\nThird text\t0.300\tN/A\n\n"
            + "DR is different.\n";
        QCOMPARE(QString::fromUtf8(packagetest::readFile(file)), expected);

        // An empty result: the header, an empty line and nothing else.
        dialog = compare(a, a);
        // Calls the export directly with a path, so no file question is involved.
        QVERIFY(dialog->exportChanges(file));
        QCOMPARE(QString::fromUtf8(packagetest::readFile(file)),
            "\t" + dialog->form()->lineEdit_file1->text() + "\t" + dialog->form()->lineEdit_file2->text() + "\n\n");

        // A cancelled question writes nothing.
        FileChooser::setAnswerer(
            [](FileChooser::Mode, const QString &, const QString &, const QString &) { return QString(); });
        // The file of the export above has to go first, or its presence would say nothing about
        // the cancelled one.
        QFile::remove(file);
        dialog->form()->toolButton_Export->click();
        QVERIFY(!QFile::exists(file));
    }

    void exportFailure()
    {
        CompareDialog dialog;
        // Records the title and text of the error boxes raised below, so the test can compare
        // them.
        MessageBoxCatcher catcher;
        QVERIFY(!dialog.exportChanges(m_dir.filePath("no/such/folder/x.txt")));
        QCOMPARE(catcher.titles, QStringList {"Error"});
        QVERIFY2(catcher.texts.value(0).startsWith("Cannot export changes: "), qPrintable(catcher.texts.value(0)));
        // An export over an existing file that fails leaves the file as it was.
        const QString kept = m_dir.filePath("kept.txt");
        QVERIFY(packagetest::writeFile(kept, "old"));
        // The folder takes no new files now, though kept.txt itself may still be written to. The
        // failure expected below means that the export has to create a file beside the old one and
        // does not write into it directly.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const bool written = dialog.exportChanges(kept);
        // Restored before the checks, because a failed check leaves the function at once and later
        // tests need to write to this folder.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Permission bits do not hold back root, for whom the export succeeds, so the outcome is
        // checked for other users only.
        if (::geteuid() != 0) {
            QVERIFY(!written);
            QCOMPARE(packagetest::readFile(kept), QByteArray("old"));
        }
    }

    void openButtons()
    {
        const QString a = make(basic());
        Package other = basic();
        other.params[1].value = "9";
        const QString b = make(other);
        CompareDialog dialog;
        // Only the file question gets the first folder, so it need not exist. The two folders
        // differ here to show which one is used.
        dialog.setFolders("/settings/files", m_dir.path());
        QStringList asked;
        QString answer = a;
        // The answer is captured by reference, so assigning to it later changes what the next
        // click returns.
        FileChooser::setAnswerer(
            [&](FileChooser::Mode mode, const QString &caption, const QString &folder, const QString &filter) {
                asked << QString::number(mode) << caption << folder << filter;
                return answer;
            });
        dialog.form()->toolButton_Open1->click();
        QCOMPARE(asked, (QStringList {"0", "Open file", "/settings/files", "Kxs file (*.kxs)"}));
        QCOMPARE(dialog.form()->lineEdit_file1->text(), a);
        // With one slot filled there is nothing to compare yet, so the list stays empty.
        QVERIFY(dialog.isLoaded(0) && !dialog.isLoaded(1));
        QVERIFY(dialog.shownRows().isEmpty());
        answer = b;
        dialog.form()->toolButton_Open2->click();
        QCOMPARE(dialog.form()->lineEdit_file2->text(), b);
        QCOMPARE(dialog.shownRows(), (QVector<Row> {{"Second text", "1", "9"}}));
        // A cancelled question changes nothing.
        answer.clear();
        // An empty answer means the question was cancelled: the path, the package and the row must
        // all stay.
        dialog.form()->toolButton_Open2->click();
        QCOMPARE(dialog.form()->lineEdit_file2->text(), b);
        QCOMPARE(dialog.shownRows().size(), 1);
    }

    void badPackageKeepsSlot_data()
    {
        QTest::addColumn<QVector<Member>>("members");
        // These archives try to place a member outside the folder they are unpacked to: by a path
        // that leads upwards, by a link and by an absolute path. Each must be refused as a whole.
        QTest::newRow("member outside") << QVector<Member> {packagetest::file("../values.txt", "x")};
        QTest::newRow("link") << QVector<Member> {packagetest::link("values.txt", "/etc/passwd")};
        QTest::newRow("absolute") << QVector<Member> {packagetest::file("/tmp/values.txt", "x")};
    }
    void badPackageKeepsSlot()
    {
        QFETCH(QVector<Member>, members);
        Package p = basic();
        // Both slots are filled first, so that there is something to lose when the next package is
        // refused.
        auto dialog = compare(p, p);
        QVERIFY(dialog);
        const QString bad = m_dir.filePath("bad.kxs");
        QVERIFY(packagetest::makeZip(bad, members));
        MessageBoxCatcher catcher;
        QVERIFY(!dialog->openPackage(1, bad));
        QCOMPARE(catcher.titles, QStringList {"Error"});
        QVERIFY(catcher.texts.value(0).contains("bad.kxs"));
        // Slot 1 keeps its old path, and the files behind it are still those of the good package:
        // values.txt exists and is a regular file, not the link from the bad archive.
        QVERIFY(dialog->form()->lineEdit_file2->text() != bad);
        QVERIFY(QFile::exists(dialog->comparisonFolder(1) + "/values.txt"));
        QVERIFY(!QFileInfo(dialog->comparisonFolder(1) + "/values.txt").isSymLink());
        QVERIFY(!QFile::exists(m_dir.filePath("values.txt")));

        // A file that is no zip at all.
        QVERIFY(packagetest::writeFile(bad, "not a zip"));
        QVERIFY(!dialog->openPackage(0, bad));
        // One message for each refused package, and slot 0 keeps its package just as slot 1 did.
        QCOMPARE(catcher.texts.size(), 2);
        QVERIFY(dialog->isLoaded(0));
    }

    void malformedFilesDoNotCrash_data()
    {
        QTest::addColumn<QByteArray>("parameters");
        QTest::addColumn<QByteArray>("values");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // Six fields where a complete line has 17.
        QTest::newRow("few fields") << QByteArray("P|1|-|TXT_1|INT32|0\n") << QByteArray("CRC 1\nP 1\n");
        QTest::newRow("handle not a number")
            << QByteArray("P|x|-|TXT_1|INT32|0|0|1|1|RW|-|-|-|-|0|-|1\n") << QByteArray("CRC 1\nP 1\n");
        // The handle is just a number read from the file. This row and the next give one far
        // beyond the number of lines and one below zero, neither of which may serve as an index
        // unchecked.
        QTest::newRow("handle far out") << QByteArray("P|99999999|-|TXT_1|INT32|0|0|1|1|RW|-|-|-|-|0|-|1\n")
                                        << QByteArray("CRC 1\nP 1\n");
        QTest::newRow("negative handle") << QByteArray("P|-5|-|TXT_1|INT32|0|0|1|1|RW|-|-|-|-|0|-|1\n")
                                         << QByteArray("CRC 1\nP 1\n");
        QTest::newRow("more values than definitions")
            << QByteArray("P|1|-|TXT_1|INT32|0|0|1|1|RW|-|-|-|-|0|-|1\n") << QByteArray("CRC 1\nP 1\nQ 2\nR 3\n");
        // The word count is the largest 32-bit integer, so adding it to the handle would overflow,
        // and there is only one line to join.
        QTest::newRow("text past the end")
            << QByteArray("T_1|1|-|TXT_1|STRING|0|0|1|2147483647|RW|-|-|-|-|0|-|1\n") << QByteArray("CRC 1\nT_1 AB\n");
        QTest::newRow("text count not a number")
            << QByteArray("T_1|1|-|TXT_1|STRING|0|0|1|x|RW|-|-|-|-|0|-|1\n") << QByteArray("CRC 1\nT_1 AB\n");
        // Two definitions claim handle 1, one a text of three words and the other a number, and
        // the value lines name them in the opposite order.
        QTest::newRow("handle twice") << QByteArray("P|1|-|TXT_1|STRING|0|0|1|3|RW|-|-|-|-|0|-|1\n"
                                                    "Q|1|-|TXT_1|FLOAT|0|0|1|1|RW|-|-|-|-|0|-|1\n")
                                      << QByteArray("CRC 1\nQ 1\nP 2\n");
        // The lengths are those of the literals without their closing zero.
        QTest::newRow("binary") << QByteArray("\x00\xff|\x01|||||||||||||||\n", 20) << QByteArray("\x00 \xff\n\\", 5);
    }
    void malformedFilesDoNotCrash()
    {
        QFETCH(QByteArray, parameters);
        QFETCH(QByteArray, values);
        CompareDialog dialog;
        dialog.setFolders(m_dir.path(), m_dir.path());
        const QString bad = m_dir.filePath("malformed.kxs");
        QVERIFY(packagetest::makeZip(
            bad, {packagetest::file("parameters.txt", parameters), packagetest::file("values.txt", values)}));
        // Opening succeeds in spite of the contents: a package is refused for its archive, not for
        // lines that make no sense.
        QVERIFY(dialog.openPackage(0, bad));
        // With each call another pair is compared: bad with good, good with good, good with bad
        // and at last bad with bad.
        QVERIFY(dialog.openPackage(1, make(basic())));
        QVERIFY(dialog.openPackage(0, make(basic())));
        QVERIFY(dialog.openPackage(1, bad));
        QVERIFY(dialog.openPackage(0, bad));
        // The malformed packages have no texts, so a row that does appear must carry the text for
        // a missing label and not an empty one.
        for (const Row &row : dialog.shownRows())
            QVERIFY(!row.label.isEmpty());
    }

    void foldersArePrivate()
    {
        // Declared outside the block, because the path is needed once the dialog is gone.
        QString first;
        {
            CompareDialog dialog;
            dialog.setFolders(m_dir.path(), m_dir.filePath("tmp"));
            // The folders are made with the first package, not with the dialog.
            QVERIFY(dialog.comparisonFolder(0).isEmpty());
            QVERIFY(dialog.openPackage(0, make(basic())));
            first = dialog.comparisonFolder(0);
            QVERIFY(first.startsWith(m_dir.filePath("tmp/compare-")));
            // Slot 0 uses comp1 and slot 1 uses comp2, side by side in the folder of this dialog.
            QVERIFY(first.endsWith("/comp1"));
            QCOMPARE(QFileInfo(dialog.comparisonFolder(1)).fileName(), QStringLiteral("comp2"));
            // A second dialog (as in a second instance of the program) compares in its own folders.
            CompareDialog other;
            other.setFolders(m_dir.path(), m_dir.filePath("tmp"));
            QVERIFY(other.openPackage(0, make(basic())));
            QVERIFY(other.comparisonFolder(0) != first);
        }
        // The end of the block destroyed the dialog, and its unpacked files must have gone with
        // it.
        QVERIFY(!QFileInfo::exists(first));
    }

    void readersOnTheirOwn()
    {
        // Value lines: the name ends at the first blank, the value keeps its inner and last blanks.
        PackageComparison::Package p;
        // Definitions are read before values, as readValues() links each line to its definition.
        PackageComparison::readDefinitions("A|1|-|TXT_1|INT32|0|0|1|1|RW|-|-|-|-|0|-|1\n", &p);
        PackageComparison::readValues("CRC 1\nA   x  y \nB\n\n", &p);
        // The blanks between name and value are dropped. "B" has no blank and gets an empty value,
        // and the empty line gives no entry.
        QCOMPARE(p.names, (QStringList {"CRC", "A", "B"}));
        QCOMPARE(p.values, (QStringList {"1", "x  y ", ""}));
        // One entry for each value line: "A" has definition 0, while "CRC" and "B" have none and
        // get -1.
        QCOMPARE(p.definitionOfLine, (QVector<int> {-1, 0, -1}));
        // The text of the last field, found by its number.
        PackageComparison::readTexts("# c\nTXT_3\tx\tThree\nTXT_12\tTwelve\n", &p);
        QCOMPARE(PackageComparison::translation(p, "TXT_12"), QStringLiteral("Twelve"));
        QCOMPARE(PackageComparison::translation(p, "TXT_3"), QStringLiteral("Three"));
        QCOMPARE(PackageComparison::translation(p, "TXT_4"), QStringLiteral("TRANSLATION MISSING"));
        QCOMPARE(PackageComparison::summaryText({}), QString());
        QCOMPARE(PackageComparison::summaryText({"A."}), QStringLiteral("A.\n"));
    }

    // A package read beside another takes that one's definitions and texts only where its own
    // files hold the same bytes.
    void definitionsAndTextsOfAnAlikePackage()
    {
        const QByteArray integer = "A|1|-|TXT_1|INT32|0|0|1|1|RW|-|-|-|-|0|-|1\n";
        const QByteArray floating = "A|1|-|TXT_1|FLOAT|0|0|1|1|RW|-|-|-|-|0|-|1\n";
        QTemporaryDir a;
        QTemporaryDir b;
        QTemporaryDir c;
        QVERIFY(packagetest::writeFile(a.filePath("parameters.txt"), integer));
        QVERIFY(packagetest::writeFile(a.filePath("values.txt"), "CRC 1\nA 1\n"));
        QVERIFY(packagetest::writeFile(a.filePath("English.lan"), "TXT_1\tOne\n"));
        QVERIFY(packagetest::writeFile(b.filePath("parameters.txt"), integer));
        QVERIFY(packagetest::writeFile(b.filePath("values.txt"), "CRC 1\nA 2\n"));
        QVERIFY(packagetest::writeFile(b.filePath("English.lan"), "TXT_1\tUno\n"));
        QVERIFY(packagetest::writeFile(c.filePath("parameters.txt"), floating));
        QVERIFY(packagetest::writeFile(c.filePath("values.txt"), "CRC 1\nA 1.5\n"));
        QVERIFY(packagetest::writeFile(c.filePath("English.lan"), "TXT_1\tOne\n"));
        const PackageComparison::Package first = PackageComparison::readFolder(a.path());
        // The definitions of both packages are the same bytes, the texts are not. So the label
        // here must be "Uno", and only the definitions may come from the first package.
        const PackageComparison::Package same = PackageComparison::readFolder(b.path(), &first);
        QCOMPARE(same.definitionOfLine, (QVector<int> {-1, 0}));
        QCOMPARE(same.values, (QStringList {"1", "2"}));
        QCOMPARE(PackageComparison::translation(same, "TXT_1"), QStringLiteral("Uno"));
        QCOMPARE(PackageComparison::compareParameters(first, same), (QVector<Row> {{"One", "1", "2"}}));
        // The opposite case: equal texts but another type, so FLOAT has to come from this
        // package's own file.
        const PackageComparison::Package other = PackageComparison::readFolder(c.path(), &first);
        QCOMPARE(other.definitions.size(), 1);
        QCOMPARE(other.definitions.at(0).kind, PackageComparison::Definition::Float);
        QCOMPARE(PackageComparison::translation(other, "TXT_1"), QStringLiteral("One"));
        QCOMPARE(PackageComparison::compareParameters(first, other), (QVector<Row> {{"One", "1", "1.5"}}));
    }

    // Lines out of handle order are paired by name, a few or many of them. A line at its handle's
    // place belongs to that handle; one elsewhere to the last definition of its name.
    void linesPairedByNameInAnyOrder_data()
    {
        // The number of neighbouring lines exchanged from the top: 2 moves P1 to P4, and 10 moves
        // P1 to P20.
        QTest::addColumn<int>("swaps");
        QTest::addColumn<QVector<Row>>("rows");
        const Row two {"Two", "2", "20"};
        const Row seven {"Seven", "7", "70"};
        QTest::newRow("in order") << 0 << QVector<Row> {two, seven};
        // P2 has left its place and now belongs to the read-only definition of handle 31, so its
        // row disappears. P7 is not moved.
        QTest::newRow("a few lines moved") << 2 << QVector<Row> {seven};
        // P7 has left its place too, but its name has a single definition, so its row stays.
        QTest::newRow("many lines moved") << 10 << QVector<Row> {seven};
    }
    void linesPairedByNameInAnyOrder()
    {
        QFETCH(int, swaps);
        QFETCH(QVector<Row>, rows);
        QByteArray definitions;
        QList<QByteArray> lines;
        for (int i = 1; i <= 30; ++i) {
            // One arg() call fills each "%1", so the name, the handle and the text number agree,
            // as in "P7|7|-|TXT_7".
            definitions += QStringLiteral("P%1|%1|-|TXT_%1|INT32|0|0|100|1|RW|-|-|-|-|0|-|1\n").arg(i).toLatin1();
            lines << QStringLiteral("P%1 %1").arg(i).toLatin1();
        }
        // P2 again under handle 31, read-only: a P2 line away from handle 2 belongs to it.
        definitions += "P2|31|-|TXT_2|INT32|0|0|100|1|RO|-|-|-|-|0|-|1\n";
        for (int k = 0; k < swaps; ++k)
            lines.swapItemsAt(2 * k, 2 * k + 1);
        // Built before the values are changed, from lines already exchanged, so both packages have
        // the same order and differ in P2 and P7 only.
        const QByteArray first = "CRC 1\n" + lines.join('\n') + '\n';
        for (QByteArray &line : lines) {
            // The blank in the pattern keeps P20 to P29 out. Adding a zero turns 2 into 20 and 7
            // into 70.
            if (line.startsWith("P2 ") || line.startsWith("P7 "))
                line += '0';
        }
        const QByteArray second = "CRC 1\n" + lines.join('\n') + '\n';
        PackageComparison::Package a;
        PackageComparison::Package b;
        PackageComparison::readDefinitions(definitions, &a);
        PackageComparison::readDefinitions(definitions, &b);
        PackageComparison::readValues(first, &a);
        PackageComparison::readValues(second, &b);
        // Package 1 supplies the labels of shared parameters, so package 2 needs no texts here.
        PackageComparison::readTexts("TXT_2\tTwo\nTXT_7\tSeven\n", &a);
        QCOMPARE(PackageComparison::compareParameters(a, b), rows);
    }

    // A value of the same text under definitions of another kind is still compared as each shows it.
    void sameTextUnderAnotherKind()
    {
        // As FLOAT the value is compared as a number, as INT32 by its text. Skipping the pair
        // because the characters are equal would lose the row expected here.
        Package a;
        a.params = {{"F", "1.50", "FLOAT"}};
        Package b;
        b.params = {{"F", "1.50", "INT32"}};
        auto dialog = compare(a, b);
        QVERIFY(dialog);
        // Each shown as its page shows it: as held.
        QCOMPARE(dialog->shownRows(), (QVector<Row> {{"First text", "1.50", "1.50"}}));
    }

    // Members larger than the limit of the settings are not read (one line of them could take all
    // memory): they count as missing, and the summary says so.
    void oversizedMembersAreNotCompared()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Names used by these tests alone, so that the limit is not written into the settings of
        // the real program.
        setMakerName("Tovenz");
        setProductName("KalventoCompareTest");
        QSettings settings(makerName(), productName());
        settings.setValue("SettingsDialog/maxMemberMB", 1);
        QTemporaryDir first;
        QTemporaryDir second;
        // Six bytes more than 1 MB, just over the limit: the message rounds the size to 1.0 MB.
        const QByteArray huge = "CRC 1\n" + QByteArray(1024 * 1024, '#');
        QVERIFY(packagetest::writeFile(first.filePath("values.txt"), huge));
        QVERIFY(packagetest::writeFile(first.filePath("logic.txt"), huge));
        QVERIFY(packagetest::writeFile(second.filePath("logic.txt"), "#Logic script:\n"));
        const PackageComparison::Package a = PackageComparison::readFolder(first.path());
        QVERIFY(a.names.isEmpty());
        // Only values.txt is reported here. The large logic.txt is met by fileDifferences(), which
        // reports it separately.
        QCOMPARE(a.refused.size(), 1);
        QVERIFY2(
            a.refused.first().startsWith("values.txt is 1.0 MB, more than the 1 MB"), qPrintable(a.refused.first()));
        // The refused file is named with its side, and no difference in logic is claimed beside
        // it.
        QCOMPARE(PackageComparison::fileDifferences(first.path(), second.path()),
            QStringList {"File 1 not compared: logic.txt is 1.0 MB, more than the 1 MB a package member may have."});
        // Without the entry a larger default applies, and the same files are compared in full. The
        // entry must also go because the later tests read the same settings.
        settings.remove("SettingsDialog/maxMemberMB");
        // "CRC 1" stands before the first heading. The long line starts with "#" and so counts as
        // a heading itself, cut to 77 characters and three dots, 80 in all.
        QCOMPARE(PackageComparison::fileDifferences(first.path(), second.path()),
            QStringList {"Logic is different:\n- the lines before the first section are only in file 1: \"CRC 1\"\n- \""
                + QByteArray(77, '#') + "...\" is only in file 1\n- \"#Logic script:\" is only in file 2"});
    }

    // A package stays as read while the other slot gets new ones, but a member limit changed in
    // the settings meanwhile counts for it too.
    void limitChangedMeanwhileCountsForBoth()
    {
        QStandardPaths::setTestModeEnabled(true);
        setMakerName("Tovenz");
        setProductName("KalventoCompareTest");
        QSettings settings(makerName(), productName());
        // Starts from the default limit, whatever an earlier run left in the settings.
        settings.remove("SettingsDialog/maxMemberMB");
        Package large = basic();
        // 1126400 characters, about 1.07 MB: below a limit of 2 and above a limit of 1.
        large.params[1].value = QString(1100 * 1024, QLatin1Char('1'));
        CompareDialog dialog;
        dialog.setFolders(m_dir.path(), m_dir.path());
        QVERIFY(dialog.openPackage(0, make(large)));
        QVERIFY(dialog.openPackage(1, make(basic())));
        QCOMPARE(dialog.shownRows().size(), 1);
        QCOMPARE(dialog.summary(), QString());
        settings.setValue("SettingsDialog/maxMemberMB", 2);
        // Only slot 1 is opened again from here on, so what happens to file 1 comes from the
        // package kept in slot 0.
        QVERIFY(dialog.openPackage(1, make(basic())));
        QCOMPARE(dialog.shownRows().size(), 1);
        settings.setValue("SettingsDialog/maxMemberMB", 1);
        // The limit is now below the size of the kept values.txt. Opening the other slot must
        // check it again and report file 1, though nothing in slot 0 was touched.
        QVERIFY(dialog.openPackage(1, make(basic())));
        QVERIFY2(dialog.summary().startsWith("File 1 not compared: values.txt is 1.1 MB, more than the 1 MB"),
            qPrintable(dialog.summary()));
        settings.remove("SettingsDialog/maxMemberMB");
        // With the limit gone the row is back without slot 0 being opened again, so the refusal
        // did not discard its package for good.
        QVERIFY(dialog.openPackage(1, make(basic())));
        QCOMPARE(dialog.shownRows().size(), 1);
        QCOMPARE(dialog.summary(), QString());
    }

    void picture()
    {
        // The main window's own dialog, with the program's style and icons: the sample package
        // against a copy with three edits and a logic script of its own.
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        // The picture is made on request only; otherwise the test is reported as skipped, not as
        // passed.
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS names no folder for the picture");
        auto window = filetoolstest::makeWindow("KalventoComparePicture");
        // Belongs to the window, unlike the dialogs of the other tests, so it is used only until
        // the window is dropped at the end.
        CompareDialog *dialog = window->dialogs().compareTool;
        dialog->setFolders(m_dir.path(), m_dir.path());
        const QString sample = kxTestData("/relay/sample.kxs");
        QTemporaryDir edit;
        QVERIFY(dialog->archiver()->unpack(sample, edit.path(), PackageArchiver::Flat));
        QByteArray v = packagetest::readFile(edit.filePath("values.txt"));
        v.replace("\nCT_PRI 400\n", "\nCT_PRI 600\n");
        v.replace("\nUNIT_LOC_1 BAY1\n", "\nUNIT_LOC_1 BAY2\n");
        v.replace("\nOC1_PICKUP_2 1.20\n", "\nOC1_PICKUP_2 1.5\n");
        // Shown as the pages show them: the option's text, the format's decimals, hexadecimal.
        v.replace("\nNOM_FREQ 0\n", "\nNOM_FREQ 1\n");
        v.replace("\nGOOSE_APPID 4096\n", "\nGOOSE_APPID 4097\n");
        QVERIFY(packagetest::writeFile(edit.filePath("values.txt"), v));
        QVERIFY(packagetest::writeFile(edit.filePath("logic.txt"), "#Logic script:\n"));
        QVERIFY(dialog->archiver()->pack(
            m_dir.filePath("edited-copy.kxs"), edit.path(), QDir(edit.path()).entryList(QDir::Files)));
        // Both packages are opened before the menu action shows the dialog, so the picture has the
        // rows from the start.
        QVERIFY(dialog->openPackage(0, sample));
        QVERIFY(dialog->openPackage(1, m_dir.filePath("edited-copy.kxs")));
        window->form()->actionCompare_Files->trigger();
        // The dialog has to be on screen before it is grabbed, or the layout might not be
        // finished.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(dialog->grab().save(folder + "/comparedialog.png"));
        filetoolstest::dropWindow(window);
    }
};

// Starts the program that runs the private slots in the order of their declaration. The moc file
// comes last because it needs the complete class.
QTEST_MAIN(tst_CompareDialog)
#include "tst_comparedialog.moc"
