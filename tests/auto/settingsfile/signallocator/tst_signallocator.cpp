// The signal locator over a small logic.txt and drec.cfg, and the matrix filter of the
// logic-mismatch check.

#include "testpaths.h"
#include "heldlines.h"
#include "pagestest.h"
#include "paramdb/paramdatabase.h"
#include "settingsfile/logicsections.h"
#include "settingsfile/signallocator.h"
#include "ui_signallocator.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

using pagestest::readAll;
using pagestest::writeAll;

namespace {

// The cases only read from this folder; whatever they change is a copy made by init().
const QString Fixtures = kxTestData("/settingsfile/locator");

// The position in this list is the combo box index that prepare() chooses. The last name has no
// parameter in the database, which gives the case of an empty display text.
const QStringList Names {"DI1", "DI2", "DI3", "DI4", "DI5", "LED1", "LED9", "NOT_A_PARAMETER"};

} // namespace

// Runs the signal locator against real files and then calls filterLogicScript() directly on script
// text. The database is loaded once, while init() gives each case and each data row its own folder
// with a fresh logic.txt and drec.cfg. A locator case may overwrite those files, calls prepare()
// to choose a signal, and then compares the result text, the bytes left on disk and the change
// signals.
class tst_SignalLocator : public QObject
{
    Q_OBJECT

private:
    // Holds the folders of all cases and removes them when the test object is destroyed.
    QTemporaryDir m_root;
    // Raised before use, so the first folder is case1. Data rows count as well, because init()
    // runs before each row.
    int m_case = 0;
    // The current case's folder, set by init(); work() and prepare() depend on it.
    QString m_work;
    // Locators get a pointer to this member, so it has to outlive them; they are all locals of the
    // cases.
    ParamDatabase db;

    QString work(const QString &name) const { return m_work + QLatin1Char('/') + name; }
    // A locator on a fresh copy of the fixtures with `signal` chosen.
    void prepare(SignalLocator &locator, const QString &signal)
    {
        locator.setParamDatabase(&db);
        locator.setWorkDirectory(m_work);
        locator.setSignalNames(Names);
        // The names have to be set first, because an empty box has no index to choose. A signal
        // missing from Names gives -1, which leaves nothing chosen.
        locator.form()->comboBox_Signals->setCurrentIndex(Names.indexOf(signal));
    }
    static QString result(const SignalLocator &locator) { return locator.form()->textBrowser_Result->toPlainText(); }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() stops the whole run, so no case works with an empty
        // database.
        QCOMPARE(db.loadTranslations(Fixtures + "/English.lan"), 0);
        QCOMPARE(db.loadParameterFile(Fixtures + "/parameters.txt"), 0);
    }
    void init()
    {
        m_work = m_root.filePath(QStringLiteral("case%1").arg(++m_case));
        QVERIFY(QDir().mkpath(m_work));
        // QFile::copy() never overwrites, so it relies on the new folder made just above.
        QVERIFY(QFile::copy(Fixtures + "/logic.txt", work("logic.txt")));
        QVERIFY(QFile::copy(Fixtures + "/drec.cfg", work("drec.cfg")));
        // A copy takes over the permissions of its source. With read-only fixtures, the clearing
        // cases could not write their files unless this were set.
        QFile::setPermissions(work("logic.txt"), QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(work("drec.cfg"), QFile::ReadOwner | QFile::WriteOwner);
    }

    void form()
    {
        SignalLocator locator;
        QCOMPARE(locator.objectName(), QString("SignalLocator"));
        QCOMPARE(locator.windowTitle(), QString("Find Signal Usage"));
        QCOMPARE(locator.size(), QSize(400, 300));
        Ui::SignalLocator *f = locator.form();
        QCOMPARE(f->pushButton_Find->text(), QString("Find"));
        QCOMPARE(f->pushButton_ClearUsage->text(), QString("Clear Usage"));
        QCOMPARE(f->pushButton_ClearUsage->toolTip(),
            QString("Clears signal usage. Doesn't clear it from the logic. That must be done manually inside "
                    "the logic editor."));
        QCOMPARE(f->pushButton_Close->text(), QString("Close"));
        QVERIFY(f->textBrowser_Result->isReadOnly());
        locator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&locator));
        f->pushButton_Close->click();
        QVERIFY(!locator.isVisible());
    }

    void namesShowDisplayTexts()
    {
        SignalLocator locator;
        prepare(locator, "DI1");
        QComboBox *box = locator.form()->comboBox_Signals;
        QCOMPARE(box->count(), Names.size());
        QCOMPARE(box->itemText(0), QString("Digital input 1"));
        QCOMPARE(box->itemText(5), QString("LED 1"));
        // The unknown name still takes a row, so the box and the name list keep the same indexes.
        QCOMPARE(box->itemText(7), QString()); // no such parameter
        // The box shows display texts, but signalNames() gives back the parameter names that were
        // set.
        QCOMPARE(locator.signalNames(), Names);
        locator.clear();
        QCOMPARE(box->count(), 0);
        QVERIFY(locator.signalNames().isEmpty());
        // Nothing chosen: the buttons do nothing.
        locator.setWorkDirectory(m_work);
        locator.findRequested();
        locator.clearRequested();
        QVERIFY(result(locator).isEmpty());
        // The folder is set and logic.txt exists, so only the missing choice keeps
        // clearRequested() from acting.
        QCOMPARE(readAll(work("logic.txt")), readAll(Fixtures + "/logic.txt"));
    }

    void find_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("expected");
        // The answer is three fixed lines and an empty one. The list of inputs follows only if a
        // block line uses the signal, and it shows their display texts, not the names in the
        // script.
        QTest::newRow("DI1 everywhere")
            << "DI1"
            << "Used in logic: Yes\nUsed in matrix: Yes\nUsed in Drec: Yes\n\nUsed in following inputs:\n"
               "    Overcurrent block\n    Breaker failure block\n";
        QTest::newRow("DI4 third input of a gate") << "DI4"
                                                   << "Used in logic: Yes\nUsed in matrix: No\nUsed in Drec: Yes\n\n";
        // Use by a block has no Yes or No line of its own. The Yes for logic comes from
        // OUT1=AND(DI1,DI2), the listed input from BLK2_IN=CONNECT(DI2).
        QTest::newRow("DI2 one block input")
            << "DI2"
            << "Used in logic: Yes\nUsed in matrix: No\nUsed in Drec: No\n\nUsed in following inputs:\n"
               "    Earth fault block\n";
        // A name to the left of the equals sign counts as use in the matrix too.
        QTest::newRow("LED1 matrix output") << "LED1"
                                            << "Used in logic: No\nUsed in matrix: Yes\nUsed in Drec: No\n\n";
        QTest::newRow("DI5 unused") << "DI5"
                                    << "Used in logic: No\nUsed in matrix: No\nUsed in Drec: No\n\n";
    }
    void find()
    {
        QFETCH(QString, signal);
        QFETCH(QString, expected);
        SignalLocator locator;
        prepare(locator, signal);
        locator.form()->pushButton_Find->click();
        QCOMPARE(result(locator), expected);
    }

    void logicLineForms_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("used");
        QTest::newRow("first of two inputs") << "OUT1=AND(DI1,DI2)" << true;
        QTest::newRow("second of three inputs") << "OUT1=OR(DI3,DI1,DI4)" << true;
        QTest::newRow("the output") << "DI1=NOT(DI2)" << true;
        // DI10 begins with DI1, so a plain text search would wrongly answer Yes; the whole name
        // has to match.
        QTest::newRow("a longer name") << "OUT1=AND(DI10,DI2)" << false;
        QTest::newRow("other case") << "OUT1=AND(di1)" << false;
        // Only a known marker changes the section. After #comment the next line still belongs to
        // the logic section, so its DI1 counts.
        QTest::newRow("another # line keeps the section") << "#comment\nOUT1=NOT(DI1)" << true;
    }
    void logicLineForms()
    {
        QFETCH(QString, line);
        QFETCH(bool, used);
        // The marker goes in front of every row's text, since a line counts as logic only inside
        // that section.
        QVERIFY(writeAll(work("logic.txt"), "#Logic script:\n" + line.toUtf8() + "\n"));
        SignalLocator locator;
        prepare(locator, "DI1");
        locator.findRequested();
        // Only the first line is compared, because the drec.cfg from the fixtures is still there
        // and lists DI1.
        QVERIFY(result(locator).startsWith(used ? "Used in logic: Yes\n" : "Used in logic: No\n"));
    }

    void markerWithTextAfterTheColon()
    {
        // For the locator, text after the colon does not spoil the marker: the line below counts
        // as matrix use. filterLogicScript() treats such a marker differently, see its rows
        // further down.
        QVERIFY(writeAll(work("logic.txt"), "#Matrix script: LEDs\nLED1=CONNECT(DI5)\n"));
        SignalLocator locator;
        prepare(locator, "DI5");
        locator.findRequested();
        QCOMPARE(result(locator), QString("Used in logic: No\nUsed in matrix: Yes\nUsed in Drec: No\n\n"));
    }

    void clearUsage()
    {
        SignalLocator locator;
        prepare(locator, "DI1");
        QSignalSpy logicChanged(&locator, &SignalLocator::logicChanged);
        QSignalSpy recorderChanged(&locator, &SignalLocator::recorderChanged);
        locator.form()->pushButton_ClearUsage->click();
        // The logic section and the empty lines stay; the matrix line, both block lines and the
        // recorder channel go.
        QCOMPARE(readAll(work("logic.txt")),
            QByteArray("#Logic script:\nOUT1=AND(DI1,DI2)\nOUT2=OR(DI3,DI1,DI4)\n\n"
                       "#Block script:\nBLK2_IN=CONNECT(DI2)\n\n#Matrix script:\n"
                       "LED9=CONNECT(DI3)\n\n#End\n"));
        // Only the line DI1 goes; the empty line between DI3 and DI4 is kept.
        QCOMPARE(readAll(work("drec.cfg")), QByteArray("DI3\n\nDI4\n"));
        // The signal tells of a changed file, not of a changed line: three lines left logic.txt,
        // yet it comes once.
        QCOMPARE(logicChanged.count(), 1);
        QCOMPARE(recorderChanged.count(), 1);
        QVERIFY(result(locator).isEmpty());
        locator.findRequested();
        // The logic answer stays Yes after clearing, because those two gate lines were kept.
        QCOMPARE(result(locator), QString("Used in logic: Yes\nUsed in matrix: No\nUsed in Drec: No\n\n"));
    }

    void clearMatrixOutput()
    {
        SignalLocator locator;
        prepare(locator, "LED9");
        QSignalSpy recorderChanged(&locator, &SignalLocator::recorderChanged);
        locator.clearRequested();
        // LED9 stands on the output side of LED9=CONNECT(DI3), and that is enough for the line to
        // be removed.
        QVERIFY(!readAll(work("logic.txt")).contains("LED9"));
        QCOMPARE(readAll(work("drec.cfg")), readAll(Fixtures + "/drec.cfg"));
        // The recorder list never named LED9, so the file keeps its bytes and nobody is told of a
        // change.
        QCOMPARE(recorderChanged.count(), 0);
    }

    void clearUnusedSignalWritesNothing()
    {
        QVERIFY(writeAll(work("drec.cfg"), "DI1\r\nDI3")); // would change if it were rewritten
        // With logic.txt gone, the case also shows that clearing does not create an empty one.
        QFile::remove(work("logic.txt"));
        SignalLocator locator;
        prepare(locator, "DI5");
        QSignalSpy logicChanged(&locator, &SignalLocator::logicChanged);
        locator.clearRequested();
        QCOMPARE(readAll(work("drec.cfg")), QByteArray("DI1\r\nDI3"));
        QVERIFY(!QFile::exists(work("logic.txt")));
        QCOMPARE(logicChanged.count(), 0);
    }

    void unreadableFileIsKept()
    {
        // A folder where logic.txt should be: it cannot be read, and it must not be replaced.
        QFile::remove(work("logic.txt"));
        QVERIFY(QDir().mkpath(work("logic.txt")));
        // The file inside tells whether the folder was left alone or was removed and made again.
        QVERIFY(writeAll(work("logic.txt/inside"), "kept"));
        SignalLocator locator;
        prepare(locator, "DI1");
        QSignalSpy logicChanged(&locator, &SignalLocator::logicChanged);
        locator.clearRequested();
        QVERIFY(QFileInfo(work("logic.txt")).isDir());
        QCOMPARE(readAll(work("logic.txt/inside")), QByteArray("kept"));
        QCOMPARE(logicChanged.count(), 0);
        // The failure is reported in the result box, which stays empty after a clear that worked.
        QVERIFY(result(locator).startsWith("logic.txt could not be read and was left as it was: "));
        // The recorder list is still cleared.
        QCOMPARE(readAll(work("drec.cfg")), QByteArray("DI3\n\nDI4\n"));

        locator.findRequested();
        // Find still gives its three answers when a file cannot be read, and adds the reason after
        // them, so a No caused by the failure can be told from a real one.
        QVERIFY(result(locator).startsWith("Used in logic: No\nUsed in matrix: No\nUsed in Drec: No\n\n"));
        QVERIFY(result(locator).contains("logic.txt could not be read: "));
    }

    void missingFilesAnswerNo()
    {
        QFile::remove(work("logic.txt"));
        QFile::remove(work("drec.cfg"));
        SignalLocator locator;
        prepare(locator, "DI1");
        locator.findRequested();
        // The exact comparison matters: a missing file counts as an empty one and adds no message,
        // unlike the unreadable one above.
        QCOMPARE(result(locator), QString("Used in logic: No\nUsed in matrix: No\nUsed in Drec: No\n\n"));
        locator.clearRequested();
        QVERIFY(!QFile::exists(work("logic.txt")));
        QVERIFY(!QFile::exists(work("drec.cfg")));
    }

    void picture()
    {
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS names no folder for the picture");
        SignalLocator locator;
        prepare(locator, "DI1");
        locator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&locator));
        // The search runs before the grab so that the picture shows a filled result.
        locator.findRequested();
        QVERIFY(locator.grab().save(folder + "/signallocator.png"));
    }

    // A logic.txt and a drec.cfg of short lines are read line by line (a list of all lines of 16 million
    // took many times the file's size): no line that has been passed is kept.
    void shortLinesWithoutAList()
    {
        const int count = 200 * 1000;
        QByteArray lines;
        // Each line is one digit and a newline, so 200000 lines make only 400000 bytes; the number
        // of lines is the load here, not the size of the file.
        for (int i = 0; i < count; ++i)
            lines += QByteArray::number(i % 10) + '\n';
        // The matrix marker comes after all the short lines, and in drec.cfg DI1 is the last line,
        // so both answers need a read to the end.
        QVERIFY(writeAll(work("logic.txt"), "#Logic script:\n" + lines + "#Matrix script:\nLED1=CONNECT(DI1)\n"));
        QVERIFY(writeAll(work("drec.cfg"), lines + "DI1\n"));
        SignalLocator locator;
        prepare(locator, "DI1");
        std::vector<std::shared_ptr<HeldStringLines>> cut;
        // Wraps the normal line source in one that counts. Each wrapper is also kept in cut, so
        // its counters can still be read after the locator has finished with it.
        locator.setLineCutter([&cut](const QString &text) {
            cut.push_back(HeldStringLines::of(LogicSections::source(text)));
            return cut.back()->source();
        });
        locator.findRequested();
        QCOMPARE(result(locator), QString("Used in logic: No\nUsed in matrix: Yes\nUsed in Drec: Yes\n\n"));
        locator.clearRequested();
        // Both members read to find the signal and both again to clear it.
        QCOMPARE(int(cut.size()), 4);
        for (const auto &member : cut) {
            // drec.cfg has count + 1 lines, the smaller number of the two files, so this bound
            // fits both. It also guards the next check, which would pass trivially if no lines had
            // been read.
            QVERIFY(member->given() >= count + 1);
            QCOMPARE(member->held(), qint64(0));
        }
        // The matrix line and the recorder channel went, every other line stayed.
        QCOMPARE(readAll(work("logic.txt")), "#Logic script:\n" + lines + "#Matrix script:\n");
        QCOMPARE(readAll(work("drec.cfg")), lines);
    }

    void filterShortLinesWithoutAList()
    {
        const int count = 200 * 1000;
        const auto parts = HeldStringLines::generated(count + 2, [count](qint64 i) {
            return i == 0 ? QStringLiteral("#Logic script:") : i <= count ? QString::number(i % 10) : QString();
        });
        QStringList removed;
        const QString filtered = filterLogicScript(parts->source(), {"LED1"}, {"DI1"}, removed);
        // An exact count means each line was asked for once; a second pass over the source would
        // double it.
        QCOMPARE(parts->given(), qint64(count + 2));
        QCOMPARE(parts->held(), qint64(0));
        QVERIFY(removed.isEmpty());
        QString script = QStringLiteral("#Logic script:\n");
        for (int i = 1; i <= count; ++i)
            script += QString::number(i % 10) + QLatin1Char('\n');
        // In the logic section the empty last piece is kept and gets a newline of its own, so the
        // result ends in two newlines where the script ends in one.
        QCOMPARE(filtered, script + QLatin1Char('\n'));
        // The overload that takes the whole text has to agree with the one that takes a line
        // source.
        QCOMPARE(filterLogicScript(script, {"LED1"}, {"DI1"}, removed), filtered);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("removed");
        // All rows allow only the output LED1 and the input DI1, so LED9 goes for its output. The
        // empty piece after the last newline is no valid matrix line either, and is dropped and
        // listed as removed.
        QTest::newRow("three lines") << "#Matrix script:\nLED1=CONNECT(DI1)\nLED9=CONNECT(DI1)\n"
                                     << "#Matrix script:\nLED1=CONNECT(DI1)\n"
                                     << QStringList {"LED9=CONNECT(DI1)", ""};
        QTest::newRow("logic and block lines kept")
            << "#Logic script:\nX=AND(NOPE,DI9)\n#Block script:\nBLK=AND(NOPE)\n"
            << "#Logic script:\nX=AND(NOPE,DI9)\n#Block script:\nBLK=AND(NOPE)\n\n"
            << QStringList();
        // This script has no final newline, so there is no empty piece to remove, and the result
        // gains the newline it lacked.
        QTest::newRow("unknown input") << "#Matrix script:\nLED1=CONNECT(DI7)\nLED1=CONNECT(DI1)"
                                       << "#Matrix script:\nLED1=CONNECT(DI1)\n"
                                       << QStringList {"LED1=CONNECT(DI7)"};
        // Here the marker has to be the whole line. With LEDs after the colon the section stays
        // logic, so the LED9 line is kept although neither of its names is allowed.
        QTest::newRow("marker with text after the colon keeps the section")
            << "#Logic script:\n#Matrix script: LEDs\nLED9=CONNECT(DI7)\n"
            << "#Logic script:\n#Matrix script: LEDs\nLED9=CONNECT(DI7)\n\n"
            << QStringList();
        // The block marker ends the matrix section, so the empty last piece is kept this time and
        // the result ends in two newlines.
        QTest::newRow("other # line stays in the matrix")
            << "#Matrix script:\n#comment\nLED9=CONNECT(DI1)\n#Block script:\n"
            << "#Matrix script:\n#comment\n#Block script:\n\n"
            << QStringList {"LED9=CONNECT(DI1)"};
        // Until a marker is seen nothing is filtered, so an unknown output and input pass through.
        QTest::newRow("lines before the first marker") << "LED9=X(DI7)\n#Matrix script:"
                                                       << "LED9=X(DI7)\n#Matrix script:\n"
                                                       << QStringList();
        // The bracket text is compared as a whole, so a repeated (DI1)(DI1) does not match DI1. A
        // line with no brackets is removed as well, even with an allowed name.
        QTest::newRow("whole bracket text") << "#Matrix script:\nLED1=CONNECT(DI1)(DI1)\nLED1\n"
                                            << "#Matrix script:\n"
                                            << QStringList {"LED1=CONNECT(DI1)(DI1)", "LED1", ""};
    }
    void filter()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QFETCH(QStringList, removed);
        // Starts with an entry to show that the filter appends to the caller's list and does not
        // clear it.
        QStringList dropped {"earlier"};
        QCOMPARE(filterLogicScript(script, {"LED1"}, {"DI1"}, dropped), expected);
        QCOMPARE(dropped, QStringList {"earlier"} + removed);
    }
};

QTEST_MAIN(tst_SignalLocator)
#include "tst_signallocator.moc"
