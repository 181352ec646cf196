// The settings text file: export of the value cache and the logic texts, import back into the
// cache and the logic files, and the main window's two commands around them.

#include "testpaths.h"
#include "heldlines.h"
#include "../logictoolstest.h"
#include "valuetable.h"
#include "settingsfile/exportsettings.h"
#include "settingsfile/signallocator.h"
#include "base/appglobals.h"
#include "shell/errordialog.h"
#include "ui_settingsdialog.h"
#include "shell/settingsdialog.h"
#include "shell/aboutdialog.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"
#include "ui_signallocator.h"

#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>


using pagestest::FakeHost;
using pagestest::readAll;
using pagestest::writeAll;

namespace {

// Names a parameter set's folder. Callers append "/values.txt" and the like, so set has no slash
// at its end.
QString fixture(const QString &set)
{
    return kxTestData("/settingsfile/") + set;
}

const QString Header = QStringLiteral("#Id\tName\tValue\tUnit\tMin\tMax\tStep\tDescription\tEnum description\n");
// The line breaks in front leave three empty lines after the last parameter row, because that row
// ends with its own line break. Export writes this heading even when there is no logic.
const QString LogicHeading = QStringLiteral("\n\n\n#Logic\n#Output\tType\tInput1\tInput2\n");
const QString DetailsHeading = QStringLiteral("\n#Logic details\n#Gate pos x\tGate pos y\n");

} // namespace

// Each test loads a parameter set into a fake host, then drives ExportSettings directly and
// compares texts, cache values and the updateLogic signal. The later tests go through a whole
// MainWindow instead and look at its files, status bar and error history. A row can fail in two
// ways that are checked apart: skipped, when it has no usable Id, name or number of fields, and
// refused, when the parameter is found but cannot hold the value.
class tst_ExportSettings : public QObject
{
    Q_OBJECT

private:
    // Holds every case folder; QTemporaryDir removes it with its content when the test object is
    // destroyed.
    QTemporaryDir m_root;
    // Counts init() calls, so each data row of a test gets a folder of its own too and finds no
    // files of the row before.
    int m_case = 0;
    // The order of these three matters: the tool is built on raw pointers to the host's database
    // and cache, and the spy watches the tool. Members are destroyed from last to first, so spy,
    // tool and host go in that order.
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<ExportSettings> tool;
    std::unique_ptr<QSignalSpy> logicSpy;

    // Depends on the work directory that init() sets for the running case.
    QString work(const QString &name) const { return workDirectory() + QLatin1Char('/') + name; }
    // A fresh case folder with a parameter set loaded into a new host and cache.
    bool load(const QString &set)
    {
        // A test may call load() twice, so the old spy and tool go first, before the host whose
        // database and cache the tool was given.
        logicSpy.reset();
        tool.reset();
        host = std::make_unique<FakeHost>();
        // The chain stops at the first step that fails: copy the values file into the case folder,
        // load the parameters, load the values. On failure tool stays null, so tests wrap load()
        // in QVERIFY and leave at once.
        if (!pagestest::copyFile(fixture(set) + "/values.txt", work("values.txt"))
            || !host->loadParameters(fixture(set)) || !host->loadValues())
            return false;
        tool = std::make_unique<ExportSettings>(host->db.get(), host->cache.get());
        // Created before any import, so after load() the count starts at zero and includes each
        // updateLogic signal of the test.
        logicSpy = std::make_unique<QSignalSpy>(tool.get(), &ExportSettings::updateLogic);
        return true;
    }
    QString cached(const char *name) const { return host->cached(name); }

private slots:
    // Qt Test runs this before every test function and before every data row; if it fails, that
    // test is not run.
    void init()
    {
        const QString folder = m_root.filePath(QStringLiteral("case%1").arg(++m_case));
        QVERIFY(QDir().mkpath(folder));
        setWorkDirectory(folder);
    }
    // Runs after a failed test as well. Same order as in load(): the spy before the tool, the tool
    // before the host.
    void cleanup()
    {
        logicSpy.reset();
        tool.reset();
        host.reset();
    }

    // Compares the whole file at once, so a change to any column, empty line or heading shows
    // here. The gate X=AND(A,B) becomes the tab-separated row X, AND, A, B, and the position 96@48
    // becomes 96, 48.
    void example()
    {
        QVERIFY(load("export"));
        const QString file = work("settings.txt");
        QVERIFY(tool->exportSettings(file, "#Logic script:\nX=AND(A,B)\n", "96@48\n200@48\n"));
        QCOMPARE(QString::fromUtf8(readAll(file)),
            Header + "3\tNOM_FREQ\t1\tHz\t0\t10\t1\tNominal frequency\t0=50 Hz;1=60 Hz\n"
                + "8\tOC_PICKUP\t0.50\tIn\t0.00\t1.00\t0.01\tOvercurrent pick-up\t\n" + LogicHeading
                + "#Logic script:\nX\tAND\tA\tB\n" + DetailsHeading + "96\t48\n200\t48\n");
    }

    // Each row is one complete export line of nine columns, tagged with the format it stands for.
    // The last column, the enum description, is empty in all of them, hence the tab at the end.
    void limitFormats_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("%.3f") << "1\tF3\t2.500\ts\t0.000\t10.000\t0.250\tQuarter steps\t";
        QTest::newRow("%f") << "2\tFF\t3\t\t0\t10\t1\tWhole steps\t";
        // A text parameter leaves minimum, maximum and step empty. The non-ASCII letter and the
        // backslash with its digits must stand in the export exactly like this.
        QTest::newRow("STRING") << "3\tNAME_1\t" + QStringLiteral("Zü\\00") + "\t\t\t\t\tUnit name\t";
        // Both the value and the maximum lie above 2147483647, the largest signed 32-bit number,
        // so going through a signed int on the way would not give this row.
        QTest::newRow("UINT32") << "6\tADDR\t4294967040\t\t0\t4294967295\t1\tAddress\t";
        QTest::newRow("SIGNAL_IN") << "7\tSIG\t12\t\t0\t200\t1\tSignal\t";
        QTest::newRow("INT32") << "8\tNEG\t-5\tdB\t-100\t100\t5\tOffset\t";
    }
    void limitFormats()
    {
        QFETCH(QString, row);
        QVERIFY(load("formats"));
        // The text is split so that a whole line has to match; a plain contains() on the text
        // would also accept the row as part of a longer one.
        const QStringList rows = tool->exportText(QString(), QString()).split('\n');
        QVERIFY2(rows.contains(row), qPrintable(rows.join('\n')));
    }

    // A parameter can be left out of the export and still be set by an import.
    void unexportedParameter()
    {
        QVERIFY(load("formats"));
        const QString text = tool->exportText(QString(), QString());
        QVERIFY(!text.contains("HIDDEN"));
        // The line breaks add up as one header, eight parameter rows, three empty lines, two logic
        // heading lines and three for the details heading, 17 in all. One parameter row more or
        // less changes the sum.
        QCOMPARE(text.count('\n'), 1 + 8 + 3 + 2 + 3);
        // A hand-written row for it still sets its value.
        QVERIFY(tool->importText(Header + "9\tHIDDEN\t0\n") == false);
        QCOMPARE(cached("HIDDEN"), QString("0"));
        QCOMPARE(tool->skippedRows(), 0);
        QCOMPARE(logicSpy->count(), 0);
    }

    // Three texts per case: the logic as it is exported, the rows expected in the file, and the
    // logic text that importing those rows hands on. The last differs from the first where the
    // export drops or normalises something.
    void logicRows_data()
    {
        QTest::addColumn<QString>("logic");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("readBack");
        // A gate with one input still fills the Input2 column with an empty field, so its row ends
        // in a tab. Reading it back must not turn that field into a second input, as in NOT(B,).
        QTest::newRow("one input") << "#Logic script:\nA=NOT(B)\n"
                                   << "#Logic script:\nA\tNOT\tB\t\n"
                                   << "#Logic script:\nA=NOT(B)\n";
        QTest::newRow("two inputs") << "#Logic script:\nX=AND(A,B)\n"
                                    << "#Logic script:\nX\tAND\tA\tB\n"
                                    << "#Logic script:\nX=AND(A,B)\n";
        QTest::newRow("three inputs") << "#Logic script:\nX=OR(A,B,C)\n"
                                      << "#Logic script:\nX\tOR\tA\tB\tC\n"
                                      << "#Logic script:\nX=OR(A,B,C)\n";
        QTest::newRow("comparator") << "#Logic script:\nLOGIC_WIRE_1=ANCOMPS(IL1,3,12.5)\n"
                                    << "#Logic script:\nLOGIC_WIRE_1\tANCOMPS\tIL1\t3\t12.5\n"
                                    << "#Logic script:\nLOGIC_WIRE_1=ANCOMPS(IL1,3,12.5)\n";
        // Section lines are kept, while other comments and empty lines are lost on export. The
        // text read back is therefore shorter than the one that went in.
        QTest::newRow("sections and dropped lines")
            << "\n#Block script:\nIN1=AND(SIG_A)\n#comment\n\n#Matrix script:\nLED1=CONNECT(OUT3)\n#Logic "
               "script:\nX=NOT(A)\n"
            << "#Block script:\nIN1\tAND\tSIG_A\t\n#Matrix script:\nLED1\tCONNECT\tOUT3\t\n#Logic "
               "script:\nX\tNOT\tA\t\n"
            << "#Block script:\nIN1=AND(SIG_A)\n#Matrix script:\nLED1=CONNECT(OUT3)\n#Logic script:\nX=NOT(A)\n";
        // Windows line ends must not leave a carriage return in the last field; the text read back
        // has plain line feeds.
        QTest::newRow("CR LF") << "#Logic script:\r\nA=NOT(B)\r\n"
                               << "#Logic script:\nA\tNOT\tB\t\n"
                               << "#Logic script:\nA=NOT(B)\n";
    }
    void logicRows()
    {
        QFETCH(QString, logic);
        QFETCH(QString, rows);
        QFETCH(QString, readBack);
        QVERIFY(load("export"));
        // Cuts out only what stands between the end of the logic heading and the start of the
        // details heading, so the parameter rows of the set do not matter here.
        const QString text = tool->exportText(logic, QString());
        const int start = text.indexOf(LogicHeading) + LogicHeading.size();
        QCOMPARE(text.mid(start, text.indexOf(DetailsHeading) - start), rows);
        QVERIFY(tool->importText(text));
        QCOMPARE(logicSpy->last().at(0).toString(), readBack);
        // The second argument of updateLogic is the details text; nothing was exported for it, so
        // it comes back empty.
        QCOMPARE(logicSpy->last().at(1).toString(), QString());
    }

    // A logic text and a details text of many short lines are exported line by line (a list of all lines
    // of each took many times their size): no line that has been passed is kept.
    void shortLinesWithoutAList()
    {
        QVERIFY(load("export"));
        const int count = 200 * 1000;
        const auto logic = HeldStringLines::generated(count + 2, [count](qint64 i) {
            return i == 0 ? QStringLiteral("#Logic script:") : i <= count ? QStringLiteral("#c") : QStringLiteral("X=NOT(A)");
        });
        const auto details = HeldStringLines::generated(count + 2, [count](qint64 i) {
            return i == 0 ? QStringLiteral("#Notes") : i <= count ? QStringLiteral("#c") : QStringLiteral("1@2@\"note\"");
        });
        const QString text = tool->exportText(logic->source(), details->source());
        // All 200002 lines of each source must have been handed out, and none may still be held
        // afterwards. The first check keeps the second from passing on a source that was not read
        // to its end.
        QCOMPARE(logic->given(), qint64(count + 2));
        QCOMPARE(details->given(), qint64(count + 2));
        QCOMPARE(logic->held(), qint64(0));
        QCOMPARE(details->held(), qint64(0));
        QVERIFY2(text.endsWith(QStringLiteral("#Logic script:\nX\tNOT\tA\t\n") + DetailsHeading
                     + "#Notes\n#Note pos x\tNote pos y\tNote text\n1\t2\t:::note:::\n"),
            qPrintable(text.right(200)));
        // The texts are cut into the same lines.
        const QString comments = QStringLiteral("#c\n").repeated(count);
        // The same content given as plain strings must produce the identical text, so both ways of
        // passing a source agree.
        QCOMPARE(tool->exportText("#Logic script:\n" + comments + "X=NOT(A)\n", "#Notes\n" + comments + "1@2@\"note\"\n"),
            text);
    }

    // In the matrix and block sections only the first input of a row counts: A and B give
    // CONNECT(A), and S, T and U give AND(S). Rows under "#Logic script:" keep all of theirs. The
    // sections are also recognised without the general logic heading in front.
    void matrixRowsTakeOneInput()
    {
        QVERIFY(load("export"));
        QVERIFY(tool->importText("#Matrix script:\nLED1\tCONNECT\tA\tB\n#Block script:\nIN1\tAND\tS\tT\tU\n"));
        QCOMPARE(logicSpy->last().at(0).toString(),
            QString("#Matrix script:\nLED1=CONNECT(A)\n#Block script:\nIN1=AND(S)\n"));
    }

    // Exports, changes the cache, imports, and expects the values and both logic texts exactly as
    // they were at the start.
    void roundTrip()
    {
        QVERIFY(load("export"));
        const QString logic = "#Logic script:\nX=AND(A,B)\nY=NOT(X)\nZ=OR(A,B,C)\n#Matrix script:\nLED1=CONNECT(Z)\n"
                              "#Block script:\nIN1=AND(Y)\n";
        // Gate positions, an older two-line note, a note in the escaped form with a quote, an "@"
        // and a tab in its text.
        const QString details = "96@48\n200@48\n1e+06@-7.5\n#Notes\n10@20@\"Trip when both\ninputs are on\"\n"
                                "30@40@\"say \\\"x@y\\\"\tthen\"\n";
        const QString file = work("round.txt");
        QVERIFY(tool->exportSettings(file, logic, details));
        const QString text = QString::fromUtf8(readAll(file));
        // In the file a note must fit on one line: its quotes become ":::" and its line break
        // becomes "___". The import turns both back.
        QVERIFY(text.contains("10\t20\t:::Trip when both___inputs are on:::\n"));

        // Both values are moved away from the exported ones first; without this the comparisons
        // below would pass even if the import set nothing.
        host->cache->setCurrentValue(3, "0");
        host->cache->setCurrentValue(8, "0.99");
        QVERIFY(tool->importSettings(file));
        QCOMPARE(cached("NOM_FREQ"), QString("1"));
        QCOMPARE(cached("OC_PICKUP"), QString("0.50"));
        QCOMPARE(tool->skippedRows(), 0);
        // Logic and details arrive together in one signal, not in one for each section.
        QCOMPARE(logicSpy->count(), 1);
        QCOMPARE(logicSpy->last().at(0).toString(), logic);
        QCOMPARE(logicSpy->last().at(1).toString(), details);
    }

    // Notes that are not well formed. Only the expected rows after the notes heading are listed.
    void noteForms_data()
    {
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("rows");
        // Without a closing quote the note runs to the end of the text and its row gets no closing
        // ":::".
        QTest::newRow("no closing quote") << "#Notes\n1@2@\"open\nand on"
                                          << "1\t2\t:::open___and on\n";
        // A line without a text part is dropped, and the note after it must still be exported.
        QTest::newRow("not a note") << "#Notes\n1@2\n3@4@\"x\"\n"
                                    << "3\t4\t:::x:::\n";
        // Every line break turns into three underscores, so the empty line between a and b shows
        // as six.
        QTest::newRow("empty line inside an older note") << "#Notes\n1@2@\"a\n\nb\"\n"
                                                         << "1\t2\t:::a______b:::\n";
    }
    void noteForms()
    {
        QFETCH(QString, details);
        QFETCH(QString, rows);
        QVERIFY(load("export"));
        const QString text = tool->exportText(QString(), details);
        // The notes are the last section, so comparing the end of the text also shows that nothing
        // follows them.
        QVERIFY(text.endsWith("#Notes\n#Note pos x\tNote pos y\tNote text\n" + rows));
    }

    // Carries settings between sets that number their parameters differently; the name decides
    // where a value goes, not the Id.
    void importIntoAnotherParameterSet()
    {
        QVERIFY(load("export"));
        const QString file = work("a.txt");
        QVERIFY(tool->exportSettings(file, QString(), QString()));
        // A row for a parameter the other set does not have.
        QByteArray bytes = readAll(file);
        // Inserted right behind the header, so the foreign row comes first and the rows after it
        // must still be applied.
        bytes.insert(Header.size(), "4\tVT_PRI\t30.0\tkV\t\t\t\t\t\n");
        QVERIFY(writeAll(file, bytes));

        // Replaces host, tool and spy but stays in the same case folder, so the exported file is
        // still there.
        QVERIFY(load("other"));
        QVERIFY(tool->importSettings(file));
        // By name: NOM_FREQ sits at 2 and OC_PICKUP at 4 here; handle 3 (CT_PRI) and 8 stay.
        QCOMPARE(cached("NOM_FREQ"), QString("1"));
        QCOMPARE(cached("OC_PICKUP"), QString("0.50"));
        QCOMPARE(cached("CT_PRI"), QString("400"));
        // Entry 0 belongs to the cache itself and must not be touched by an import, so it still
        // equals its saved value.
        QCOMPARE(host->cache->currentValues().at(0), host->cache->savedValues().at(0));
        QCOMPARE(tool->skippedRows(), 1);
        // Headings but no logic: the package's logic files stay.
        QCOMPARE(logicSpy->count(), 0);
    }

    void badRows_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("skipped");
        // Each row passed over, as the import names it.
        QTest::addColumn<QStringList>("named");
        QTest::newRow("no number") << "x3\tNOM_FREQ\t1\n" << 1
                                   << QStringList {"NOM_FREQ (line 2): the Id \"x3\" is no number"};
        QTest::newRow("unknown name") << "3\tNOM_FREQUENCY\t1\n" << 1
                                      << QStringList {"NOM_FREQUENCY (line 2): the open settings file has no such "
                                                      "parameter"};
        QTest::newRow("the cache's own first entry")
            << "0\tCRC\t1\n" << 1 << QStringList {"CRC (line 2): the open settings file has no such parameter"};
        QTest::newRow("two fields") << "3\tNOM_FREQ\n" << 1
                                    << QStringList {"NOM_FREQ (line 2): a row of 2 field(s), this part of the file "
                                                    "needs 3"};
        // With a single field there is no name to report, so the message starts with the line
        // number alone.
        QTest::newRow("one field") << "3\n" << 1
                                   << QStringList {"line 2: a row of 1 field(s), this part of the file needs 3"};
        // The Id only has to be a number. Here it is far outside the cache, in the next case it is
        // that of another parameter, and the name still leads to NOM_FREQ.
        QTest::newRow("Id beyond the cache, known name") << "70000\tNOM_FREQ\t1\n" << 0 << QStringList();
        QTest::newRow("Id of another parameter") << "4\tNOM_FREQ\t1\n" << 0 << QStringList();
        QTest::newRow("short logic and gate rows")
            << "#Logic script:\nX\tNOT\n#Logic details\n96\n#Notes\n1\t2\n" << 3
            << QStringList {"line 3: a row of 2 field(s), this part of the file needs 3",
                   "line 5: a row of 1 field(s), this part of the file needs 2",
                   "line 7: a note row has 2 field(s) of its 3"};
    }
    void badRows()
    {
        QFETCH(QString, rows);
        QFETCH(int, skipped);
        QFETCH(QStringList, named);
        QVERIFY(load("export"));
        const QList<QString> before = host->cache->currentValues();
        // The result is not checked, since importText() returns false for a text that brings only
        // values.
        tool->importText(Header + rows);
        QCOMPARE(tool->skippedRows(), skipped);
        QCOMPARE(tool->notAppliedRows(), named);
        QCOMPARE(host->cache->currentValues().at(0), before.at(0));
        QList<QString> changed = host->cache->currentValues();
        if (skipped == 0)
            QCOMPARE(changed.at(3), QString("1"));
        // Takes NOM_FREQ, at handle 3, out of the comparison, so that a change to any other cache
        // entry fails the test.
        changed[3] = before.at(3);
        QCOMPARE(changed, before);
    }

    // A value is taken as a page's editor would take it, or refused by name with the parameter unchanged.
    void valuesAreChecked_data()
    {
        // Gives both parameters' values after the import, so a row that lands on the wrong one
        // shows as well. An empty refused text means that the row is taken.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("nomFreq");
        QTest::addColumn<QString>("pickUp");
        QTest::addColumn<QString>("refused");
        QTest::newRow("decimal comma") << "8\tOC_PICKUP\t0,75\n" << "1" << "0.75" << "";
        // The step is 0.01 from a minimum of 0.00, so 0.754 falls between two steps. It is
        // refused, not rounded to 0.75.
        QTest::newRow("off the step grid") << "8\tOC_PICKUP\t0.754\n" << "1" << "0.50"
                                           << "OC_PICKUP (line 2): 0.754 lies between the steps 0.75 and 0.76";
        QTest::newRow("above the maximum") << "8\tOC_PICKUP\t999\n" << "1" << "0.50"
                                           << "OC_PICKUP (line 2): 999 is outside the limits 0.00 ... 1.00";
        QTest::newRow("below the minimum") << "8\tOC_PICKUP\t-5\n" << "1" << "0.50"
                                           << "OC_PICKUP (line 2): -5 is outside the limits 0.00 ... 1.00";
        QTest::newRow("no number") << "8\tOC_PICKUP\tabc\n" << "1" << "0.50"
                                   << "OC_PICKUP (line 2): \"abc\" is not a number";
        QTest::newRow("empty") << "8\tOC_PICKUP\t\n" << "1" << "0.50" << "OC_PICKUP (line 2): \"\" is not a number";
        // 7 lies inside the limits 0 to 10, but the parameter lists only the options 0 and 1, and
        // the options decide.
        QTest::newRow("no option") << "3\tNOM_FREQ\t7\n" << "1" << "0.50"
                                   << "NOM_FREQ (line 2): 7 is not one of the parameter's options";
        QTest::newRow("an option") << "3\tNOM_FREQ\t0\n" << "0" << "0.50" << "";
        QTest::newRow("a fraction for an option") << "3\tNOM_FREQ\t0.5\n" << "1" << "0.50"
                                                  << "NOM_FREQ (line 2): \"0.5\" is not a whole number";
    }
    void valuesAreChecked()
    {
        QFETCH(QString, row);
        QFETCH(QString, nomFreq);
        QFETCH(QString, pickUp);
        QFETCH(QString, refused);
        QVERIFY(load("export"));
        tool->importText(Header + row);
        QCOMPARE(cached("NOM_FREQ"), nomFreq);
        QCOMPARE(cached("OC_PICKUP"), pickUp);
        QCOMPARE(tool->refusedRows().join('\n'), refused);
        // A refused value is not a skipped row: the parameter was found, so the row appears in
        // refusedRows() only.
        QCOMPARE(tool->skippedRows(), 0);
    }

    // Never another number than the row says: a row is applied only when its text is exactly a value of
    // its parameter (a decimal comma only where the parameter has decimals), otherwise refused by line.
    void valuesAreTakenExactly_data()
    {
        // An empty taken text means that the value is refused and the old one stays; why then
        // holds the reason without the name and line, which the test adds itself.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("why");
        // Phase CT primary current: whole amperes.
        QTest::newRow("whole") << "CT_PRI" << "1200" << "1200" << "";
        // Depending on how the comma is read this is 1200 or 1.2, so for a parameter in whole
        // numbers it is refused and not guessed.
        QTest::newRow("group comma") << "CT_PRI" << "1,200" << "" << "\"1,200\" is not a whole number";
        QTest::newRow("comma thousand") << "CT_PRI" << "1,000" << "" << "\"1,000\" is not a whole number";
        QTest::newRow("decimal comma, whole field") << "CT_PRI" << "150,5" << "" << "\"150,5\" is not a whole number";
        QTest::newRow("decimal point, whole field") << "CT_PRI" << "600.7" << "" << "\"600.7\" is not a whole number";
        QTest::newRow("whole of an integer") << "OC_CURVE" << "3" << "3" << "";
        QTest::newRow("point in an integer") << "OC_CURVE" << "2.6" << "" << "\"2.6\" is not a whole number";
        // VT primary voltage: tenths of a kilovolt.
        QTest::newRow("decimal comma") << "VT_PRI" << "20,5" << "20.5" << "";
        // With a step of 0.1, 20,55 has no exact value. The message repeats the text as written,
        // with its comma, but gives the neighbouring steps with a point.
        QTest::newRow("more decimals than the step") << "VT_PRI" << "20,55" << ""
                                                     << "20,55 lies between the steps 20.5 and 20.6";
        QTest::newRow("exponent") << "VT_PRI" << "2e1" << "" << "\"2e1\" is not a number";
        QTest::newRow("inf") << "VT_PRI" << "inf" << "" << "\"inf\" is not a number";
    }
    void valuesAreTakenExactly()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, taken);
        QFETCH(QString, why);
        QVERIFY(load("export"));
        const QByteArray name8 = name.toLatin1();
        const QString before = cached(name8.constData());
        const db_param_handle_t handle = host->db->handleByName(name);
        tool->importText(Header + "3\tNOM_FREQ\t0\n" + QString::number(handle) + '\t' + name + '\t' + value + '\n');
        QCOMPARE(cached(name8.constData()), taken.isEmpty() ? before : taken);
        QCOMPARE(tool->refusedRows().join('\n'), why.isEmpty() ? QString() : name + " (line 3): " + why);
        QCOMPARE(cached("NOM_FREQ"), QString("0"));
    }

    // The table of value texts through Import Settings, on the sample relay. A text's words are rows of
    // their own there, taken as they stand: the text parameters are not rows of this table.
    void valueTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("taken");
        for (const valuetable::Case &c : valuetable::cases()) {
            if (QByteArray(c.name) != "SNTP_ADDR_1" && QByteArray(c.name) != "UNIT_NAME_1")
                QTest::newRow(c.tag) << c.name << c.text << QString(c.taken);
        }
    }
    // Does the steps of load() itself, because the sample relay is loaded with loadRelay() and not
    // from a fixture set. Spy and tool again go before the old host.
    void valueTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, taken);
        logicSpy.reset();
        tool.reset();
        host = std::make_unique<FakeHost>();
        QVERIFY(pagestest::copyFile(pagestest::relayDir() + "/values.txt", work("values.txt")));
        QVERIFY(host->loadRelay() && host->loadValues());
        tool = std::make_unique<ExportSettings>(host->db.get(), host->cache.get());
        // cached() takes a plain char pointer; this array holds the characters for both calls.
        const QByteArray name8 = name.toLatin1();
        const QString before = cached(name8.constData());
        const db_param_handle_t handle = host->db->handleByName(name);
        tool->importText(Header + QString::number(handle) + '\t' + name + '\t' + text + '\n');
        QCOMPARE(cached(name8.constData()), taken.isEmpty() ? before : taken);
        // Exactly one refusal for a value that is not taken and none otherwise, so a value cannot
        // be both applied and reported.
        QCOMPARE(tool->refusedRows().size(), taken.isEmpty() ? 1 : 0);
        // Only the name and line are compared, because the reason differs from case to case.
        if (taken.isEmpty())
            QVERIFY2(tool->refusedRows().first().startsWith(name + " (line 2): "),
                qPrintable(tool->refusedRows().first()));
    }

    void rowsBeforeAndAfterSections()
    {
        QVERIFY(load("export"));
        // Before any section line every row is a parameter row; after one, none is.
        QVERIFY(tool->importText("3\tNOM_FREQ\t0\n#Logic details\n8\tOC_PICKUP\t0.10\n"));
        QCOMPARE(cached("NOM_FREQ"), QString("0"));
        QCOMPARE(cached("OC_PICKUP"), QString("0.50"));
        // Read as a gate position, the row keeps its first two fields, and the third, 0.10, is
        // lost. The fields are not checked for being numbers.
        QCOMPARE(logicSpy->last().at(1).toString(), QString("8@OC_PICKUP\n"));
    }

    void missingFileAndFailedWrite()
    {
        QVERIFY(load("export"));
        QVERIFY(!tool->importSettings(work("none.txt")));
        QVERIFY(tool->errorString().startsWith("Could not import settings. "));
        QCOMPARE(logicSpy->count(), 0);
        QVERIFY(!tool->exportSettings(work("no/folder/x.txt"), QString(), QString()));
        QVERIFY(tool->errorString().startsWith("Could not export settings. "));
        // A failed write keeps the old file.
        QVERIFY(QDir().mkpath(work("x.txt")));
        QVERIFY(!tool->exportSettings(work("x.txt"), QString(), QString()));
        QVERIFY(QFileInfo(work("x.txt")).isDir());
    }

    // The main window's commands, without their file dialogs.

    void mainWindowCommands()
    {
        // Comes before the window is built, so that its constructor already runs with the test's
        // settings.
        logictoolstest::useTestSettings("KalventoExportSettingsTest");
        MainWindow window;
        QVERIFY(pagestest::copyFile(fixture("export") + "/values.txt", work("values.txt")));
        // The two loaders return 0 on success, while loadValuesFile() below returns true.
        QCOMPARE(window.paramDatabase().loadTranslations(fixture("export") + "/English.lan"), 0);
        QCOMPARE(window.paramDatabase().loadParameterFile(fixture("export") + "/parameters.txt"), 0);
        QVERIFY(window.databaseClient()->loadValuesFile());
        QStatusBar *bar = window.statusBar();
        // Messages pile up over the whole test, so each step compares with a count taken before it
        // and not with a fixed number.
        const int messages = window.dialogs().errorHistory->messageCount();

        // Without logic files: empty logic texts, no message; ".txt" added.
        QVERIFY(window.exportSettingsTo(work("plant")));
        QCOMPARE(bar->currentMessage(), QString("Settings exported."));
        const QString plain = QString::fromUtf8(readAll(work("plant.txt")));
        QVERIFY(plain.endsWith(LogicHeading + DetailsHeading));
        // The check for the ending is case-sensitive: ".TXT" does not count, so ".txt" is added
        // after it.
        QVERIFY(window.exportSettingsTo(work("plant.TXT")));
        QVERIFY(QFile::exists(work("plant.TXT.txt")));
        QCOMPARE(window.dialogs().errorHistory->messageCount(), messages);

        // With them.
        QVERIFY(writeAll(work("logic.txt"), "#Logic script:\nX=OR(A,B,C)\n"));
        QVERIFY(writeAll(work("logicdetails.txt"), "96@48\n#Notes\n"));
        QVERIFY(window.exportSettingsTo(work("withlogic.txt")));
        QVERIFY(readAll(work("withlogic.txt")).contains("X\tOR\tA\tB\tC\n"));

        // An import without logic keeps the logic files.
        QVERIFY(window.importSettingsFrom(work("plant.txt")));
        QCOMPARE(bar->currentMessage(), QString("Settings imported."));
        QCOMPARE(readAll(work("logic.txt")), QByteArray("#Logic script:\nX=OR(A,B,C)\n"));
        QCOMPARE(readAll(work("logicdetails.txt")), QByteArray("96@48\n#Notes\n"));

        // One with logic replaces them; skipped rows are counted in the status text.
        QByteArray bytes = readAll(work("withlogic.txt"));
        bytes.replace("X\tOR\tA\tB\tC\n", "Y\tNOT\tX\t\n");
        bytes.insert(Header.size(), "abc\tNOM_FREQ\t0\n3\tNO_SUCH\t0\n");
        QVERIFY(writeAll(work("changed.txt"), bytes));
        // Messages are numbered from zero, so the count before the import is the index of the
        // message it adds.
        int named = window.dialogs().errorHistory->messageCount();
        QVERIFY(window.importSettingsFrom(work("changed.txt")));
        QCOMPARE(bar->currentMessage(), QString("Settings imported. 2 row(s) could not be applied."));
        // Each row that was passed over is named.
        QCOMPARE(window.dialogs().errorHistory->messageCount(), named + 1);
        QCOMPARE(window.dialogs().errorHistory->messageAt(named),
            QString("2 row(s) of the imported file were not applied, their parameters keep their values:\n"
                    "NOM_FREQ (line 2): the Id \"abc\" is no number\n"
                    "NO_SUCH (line 3): the open settings file has no such parameter"));
        QCOMPARE(readAll(work("logic.txt")), QByteArray("#Logic script:\nY=NOT(X)\n"));
        // The column heading the export writes under "#Notes" must not come back as part of the
        // details.
        QCOMPARE(readAll(work("logicdetails.txt")), QByteArray("96@48\n#Notes\n"));

        // Values the parameters cannot hold are not taken, and each is named.
        QVERIFY(writeAll(work("limits.txt"), (Header + "8\tOC_PICKUP\t999\n3\tNOM_FREQ\t0\n").toUtf8()));
        int before = window.dialogs().errorHistory->messageCount();
        QVERIFY(window.importSettingsFrom(work("limits.txt")));
        QCOMPARE(bar->currentMessage(), QString("Settings imported. 1 value(s) not taken."));
        QCOMPARE(window.dialogs().errorHistory->messageCount(), before + 1);
        QVERIFY(window.dialogs().errorHistory->messageAt(before).contains(
            "OC_PICKUP (line 2): 999 is outside the limits 0.00 ... 1.00"));
        // The position in the list is the parameter's handle: 8 is OC_PICKUP and 3 is NOM_FREQ.
        QCOMPARE(window.databaseClient()->currentValues().at(8), QString("0.50"));
        QCOMPARE(window.databaseClient()->currentValues().at(3), QString("0"));

        QVERIFY(!window.importSettingsFrom(work("missing.txt")));
        QCOMPARE(window.dialogs().errorHistory->messageCount(), before + 2);
        QVERIFY(window.dialogs().errorHistory->messageAt(before + 1).contains("Could not import settings."));

        // A file of which no row could be applied imported nothing, and says so with every row.
        QVERIFY(writeAll(work("refused.txt"), (Header + "8\tOC_PICKUP\t999\n3\tNOM_FREQ\t7\n4\tNO_SUCH\t1\n").toUtf8()));
        before = window.dialogs().errorHistory->messageCount();
        QVERIFY(!window.importSettingsFrom(work("refused.txt")));
        QCOMPARE(bar->currentMessage(), QString("No settings imported."));
        QCOMPARE(window.dialogs().errorHistory->messageCount(), before + 1);
        QCOMPARE(window.dialogs().errorHistory->messageAt(before),
            QString("Settings not imported: none of the 3 row(s) of refused.txt could be applied:\n"
                    "OC_PICKUP (line 2): 999 is outside the limits 0.00 ... 1.00\n"
                    "NOM_FREQ (line 3): 7 is not one of the parameter's options\n"
                    "NO_SUCH (line 4): the open settings file has no such parameter"));
        QCOMPARE(window.databaseClient()->currentValues().at(8), QString("0.50"));
        // Nor one without rows.
        QVERIFY(writeAll(work("empty.txt"), Header.toUtf8()));
        QVERIFY(!window.importSettingsFrom(work("empty.txt")));
        QCOMPARE(bar->currentMessage(), QString("No settings imported."));
        QVERIFY(window.dialogs().errorHistory->messageAt(before + 1).contains("empty.txt holds no settings"));
        window.dialogs().errorHistory->hide();
    }

    // Without a parameter set neither command claims success or writes a file.
    void nothingOpen()
    {
        logictoolstest::useTestSettings("KalventoExportSettingsTest");
        MainWindow window;
        const int messages = window.dialogs().errorHistory->messageCount();
        // The file itself is well formed, so only the absence of an open parameter set can turn
        // the import away.
        QVERIFY(writeAll(work("in.txt"), (Header + "8\tOC_PICKUP\t0.5\n").toUtf8()));
        QVERIFY(!window.exportSettingsTo(work("out.txt")));
        QVERIFY(!QFile::exists(work("out.txt")));
        QVERIFY(!window.importSettingsFrom(work("in.txt")));
        // One message for each of the two commands.
        QCOMPARE(window.dialogs().errorHistory->messageCount(), messages + 2);
        QVERIFY(window.dialogs().errorHistory->messageAt(messages).contains("no settings file is open"));
        QVERIFY(window.statusBar()->currentMessage().isEmpty());
        window.dialogs().errorHistory->hide();
    }

    // For the check by hand: Find Signal Usage and the export on the sample relay's package, as
    // pictures and files in the KX_SCREENSHOTS folder.
    void samplePackageByHand()
    {
        // Without the variable the test counts as skipped, not as failed, so an ordinary run
        // neither needs nor writes these pictures.
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS names no folder for the pictures");
        logictoolstest::useTestSettings("KalventoExportSettingsTest");
        MainWindow window;
        QVERIFY(logictoolstest::loadSampleRelay(window));
        // Uses DI1_STATE in each of the three sections, and drec.cfg below names it too, so the
        // search result has several places to show.
        QVERIFY(writeAll(work("logic.txt"),
            "#Logic script:\nOUT1_STATE=OR(DI2_STATE,DI1_STATE,DI3_STATE)\n"
            "#Block script:\nOC1_ENABLE_1=AND(DI1_STATE)\nOC2_ENABLE_1=AND(DI1_STATE)\n#Matrix script:\n"
            "OUT2_STATE=CONNECT(DI1_STATE)\n"));
        QVERIFY(writeAll(work("drec.cfg"), "DI1_STATE\nDI4_STATE\n"));
        const LogicSignalLists lists = window.guiDescriptionReader().logicSignalLists();
        window.setSignalLocatorNames(lists.inputs + lists.outputs);
        window.showSignalLocator();
        SignalLocator *locator = window.dialogs().signalLocator;
        QVERIFY(QTest::qWaitForWindowExposed(locator));
        // The first name in the list has to be one that the logic text above uses, or the result
        // does not begin with Yes.
        locator->form()->comboBox_Signals->setCurrentIndex(0);
        locator->form()->pushButton_Find->click();
        QVERIFY(locator->form()->textBrowser_Result->toPlainText().startsWith("Used in logic: Yes"));
        QVERIFY(locator->grab().save(folder + "/findsignalusage.png"));
        QVERIFY(window.exportSettingsTo(folder + "/sample_settings"));

        // An edited export back in: a decimal comma taken, a pick-up outside its limits refused by name.
        QByteArray edited = readAll(folder + "/sample_settings.txt");
        // Replaces the value of one parameter in the exported bytes. The search finds the tab
        // before the name; the name's length plus its two tabs leads to the value, which ends at
        // the next tab. For VT_PRI that is 6 + 2 = 8 bytes further on. The name must occur in the
        // export. The array is captured by reference, so later calls build on earlier ones.
        const auto set = [&edited](const QByteArray &name, const QByteArray &value) {
            const int at = edited.indexOf("\t" + name + "\t");
            const int start = at + name.size() + 2;
            edited = edited.left(start) + value + edited.mid(edited.indexOf('\t', start));
        };
        set("VT_PRI", "22,5");
        set("OC1_PICKUP_1", "999");
        QVERIFY(writeAll(folder + "/edited_settings.txt", edited));
        window.resize(1300, 850);
        window.loadMenuStructure();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Succeeds although one value is refused, because VT_PRI is taken: 22,5 is stored as 22.5.
        QVERIFY(window.importSettingsFrom(folder + "/edited_settings.txt"));
        QCOMPARE(window.databaseClient()->values({window.paramDatabase().handleByName("VT_PRI")}).value(0),
            QString("22.5"));
        QVERIFY(window.dialogs().errorHistory->grab().save(folder + "/import_refused.png"));
        QVERIFY(window.grab().save(folder + "/import_window.png"));
        window.dialogs().errorHistory->hide();
        AboutDialog about(&window);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QVERIFY(about.grab().save(folder + "/about.png"));
        about.hide();
        SettingsDialog *settings = window.dialogs().settings;
        settings->show();
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        // The tab is chosen before the picture is taken, as only the current page of a tab widget
        // is visible.
        settings->form()->tabWidget->setCurrentWidget(settings->form()->tab_Encryption);
        QVERIFY(settings->grab().save(folder + "/settings_encryption.png"));
        settings->hide();
    }
};

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ExportSettings)
#include "tst_exportsettings.moc"
