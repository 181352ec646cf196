// The logic-file handler: the section merge and reader, the delay and counter parameters, the
// package members and exported files of both editors, with a fake editor and with the real ones.

#include "testpaths.h"
#include "heldlines.h"
#include "../logictoolstest.h"
#include "messageboxcatcher.h"
#include "settingsfile/logiceditor.h"
#include "settingsfile/logichandler.h"
#include "settingsfile/logicsections.h"
#include "settingsfile/onepagelogiceditor.h"
#include "settingsfile/signallocator.h"
#include "settingsfile/tabbedlogiceditor.h"
#include "base/appglobals.h"
#include "shell/mainwindow.h"

#include "view/logicview.h"
#include "view/logicview41x.h"

#include <QDataStream>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using pagestest::readAll;
using pagestest::writeAll;

namespace {

// An editor whose answers the test sets. Its .kxl stream is a version and one text.
class FakeEditor : public QObject, public LogicEditor
{
public:
    // The fake is both the LogicEditor and the QObject behind it, so deleting it is the same event
    // as the editor object going away. destroyedEditorIsForgotten relies on this.
    QObject *editorObject() override { return this; }
    // The counter goes up before the verdict, so a refused request is counted too, and a count of
    // 0 proves that the handler did not ask. On refusal the text is empty; a caller has to look at
    // ok, as an empty text can also be a valid script.
    QString logicScript(bool *ok) override
    {
        ++scriptCalls;
        *ok = scriptOk;
        return scriptOk ? script : QString();
    }
    QString logicDetails() override { return details; }
    // Both texts are recorded before the verdict, also when the fake refuses. One call adds two
    // entries, script then details, so tests that compare the whole list would notice a second
    // call, and an empty list means that no rebuild was tried.
    bool generateLogicFromFiles(const QString &s, const QString &d, QString *error) override
    {
        generated << s << d;
        if (!generateOk)
            *error = QStringLiteral("Logic script line 1: unknown keyword \"FOO\"");
        return generateOk;
    }
    QVector<LogicTimerGate> timerGates() override { return gates; }
    // The explicit qint32 fixes the version at four bytes, the layout that kxlOf builds. Tests
    // compare exported files byte for byte with kxlOf(2, ...), so the two have to change together.
    void writeLogic(QDataStream &out) override { out << qint32(2) << diagram; }
    // A text beginning "refuse" is refused as the editors refuse a logic they cannot hold; one
    // beginning "part" is shown with something left out.
    bool readLogic(QDataStream &in, QString *refusal, QString *leftOut) override
    {
        // Both texts are cleared first, so the caller can tell the outcomes apart: false with an
        // empty refusal is a stream that could not be read, false with a text is the editor's own
        // reason, and true with a text in leftOut is a logic shown in part.
        refusal->clear();
        leftOut->clear();
        qint32 version = 0;
        QString text;
        in >> version;
        // A version above 2 is turned into a stream error. QDataStream keeps its first error
        // status, so the text read that follows cannot hide it, and the one status check below
        // catches a newer version, a cut stream and an empty one alike.
        if (version > 2)
            in.setStatus(QDataStream::ReadCorruptData);
        in >> text;
        if (in.status() != QDataStream::Ok)
            return false;
        if (text.startsWith(QLatin1String("refuse"))) {
            *refusal = QStringLiteral("The logic has 2 pages.");
            return false;
        }
        if (text.startsWith(QLatin1String("part")))
            *leftOut = QStringLiteral("Left out: 1 wire.");
        // The diagram is replaced only after the refusals have returned. A failed load therefore
        // leaves the old text, which the tests check by still finding "diagram A".
        diagram = text;
        return true;
    }
    qint32 logicStreamVersion() const override { return 2; }

    QString script = QStringLiteral("OUT1=AND(DI1,DI2)\nOUT2=NOT(DI3)\n");
    bool scriptOk = true;
    int scriptCalls = 0;
    QString details = QStringLiteral("96@48\n200@48\n#Notes\n10@20@\"note\"\n");
    bool generateOk = true;
    QStringList generated;
    // Empty by default, so a plain save has no parameters to write. An entry is kind, gate number,
    // low time, high time and counter limit: {Delay, 3, 100, 5000, 0} stands for delay gate 3 with
    // 100 and 5000, and {Counter, 1, 0, 0, 10} for counter gate 1 with 10.
    QVector<LogicTimerGate> gates;
    QString diagram = QStringLiteral("diagram A");
};

// Builds the stream that FakeEditor::writeLogic would write, but with a version of the caller's
// choice, so that tests can make files the fake itself never writes. For "diagram A" that is 4
// bytes of version, 4 bytes of text length and 18 bytes of UTF-16 text, 26 in total.
QByteArray kxlOf(qint32 version, const QString &text)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << version << text;
    return bytes;
}

} // namespace

// Each test function, and each row of a data-driven one, runs between init and cleanup with a new
// work folder, handler, fake editor and signal spies. The tests write files into the folder, call
// the handler's slots as an editor or menu would, and then compare the files, the recorded signals
// and what reached the fake. The last tests put real editors, and finally the main window, in the
// fake's place.
class tst_LogicHandler : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    // Numbers the work folders. Because init also runs for each data row, the number counts runs
    // rather than test functions, and files left by one run cannot be seen by the next.
    int m_case = 0;
    std::unique_ptr<LogicHandler> handler;
    std::unique_ptr<FakeEditor> editor;
    std::unique_ptr<QSignalSpy> status;
    std::unique_ptr<QSignalSpy> values;
    std::unique_ptr<QSignalSpy> errors;
    // Answers for the file dialogs, taken from the front. An import of two files needs two entries
    // in the order the dialogs open; once the list is empty, a dialog counts as cancelled.
    QStringList chooserAnswers;
    QStringList chooserCalls;

    // Asks for the work directory on each call instead of remembering the folder from init, so the
    // path follows the directory that is set at that moment.
    QString work(const QString &name) const { return workDirectory() + QLatin1Char('/') + name; }
    // Returns the first argument of each actionCompleted signal since init, in the order sent.
    // Nothing resets the list within a test, so after a second action the texts of the first are
    // still in it.
    QStringList statusTexts() const
    {
        QStringList texts;
        for (const QList<QVariant> &args : qAsConst(*status))
            texts << args.at(0).toString();
        return texts;
    }

private slots:
    void init()
    {
        const QString folder = m_root.filePath(QStringLiteral("case%1").arg(++m_case));
        // If the folder cannot be made, the check fails init, and Qt Test then skips the test
        // function instead of running it in the wrong place.
        QVERIFY(QDir().mkpath(folder));
        setWorkDirectory(folder);
        handler = std::make_unique<LogicHandler>();
        editor = std::make_unique<FakeEditor>();
        // The spies are connected before any editor is set, so signals sent while an editor is
        // being attached would be recorded as well.
        status = std::make_unique<QSignalSpy>(handler.get(), &LogicHandler::actionCompleted);
        values = std::make_unique<QSignalSpy>(handler.get(), &LogicHandler::writeValues);
        errors = std::make_unique<QSignalSpy>(handler.get(), &LogicHandler::errorOccurred);
        chooserAnswers.clear();
        chooserCalls.clear();
        // Stands in for the file dialogs: it notes the call as "save|caption|filter" or
        // "open|caption|filter" and hands out the next answer. The empty string it returns without
        // an answer is what the handler has to treat as a cancelled dialog.
        handler->setFileChooser([this](bool save, const QString &caption, const QString &filter) {
            chooserCalls << QString::fromLatin1(save ? "save|" : "open|") + caption + QLatin1Char('|') + filter;
            return chooserAnswers.isEmpty() ? QString() : chooserAnswers.takeFirst();
        });
    }
    void cleanup()
    {
        // The spies go first because they watch the handler, and the handler goes before the
        // editor it may still refer to. Deleting the editor under a live handler is a case of its
        // own, tested in destroyedEditorIsForgotten.
        status.reset();
        values.reset();
        errors.reset();
        handler.reset();
        editor.reset();
    }

    void merge_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // This has to be the same text as the script in merge(), since the expected files are put
        // together from it.
        const QString s = QStringLiteral("NEW1=AND(A,B)\nNEW2=NOT(C)\n");
        QTest::newRow("no file yet") << QString() << "#Logic script:\n" + s;
        // The lines with "=" in the logic section are the old script and give way to the new one;
        // the sections before and after it keep their lines and their places.
        QTest::newRow("block, logic, matrix")
            << "#Block script:\nIN1=AND(SIG_A)\n#Logic script:\nOLD=OR(X,Y)\nOLD2=NOT(X)\n#Matrix "
               "script:\nLED1=CONNECT(A)\n"
            << "#Block script:\nIN1=AND(SIG_A)\n#Logic script:\n" + s + "#Matrix script:\nLED1=CONNECT(A)\n";
        QTest::newRow("logic section ends the file")
            << "#Matrix script:\nLED1=CONNECT(A)\n#Logic script:\nOLD=OR(X,Y)\n"
            << "#Matrix script:\nLED1=CONNECT(A)\n#Logic script:\n" + s;
        // Without a logic section the marker and the script are added at the end of the file,
        // after the sections already there.
        QTest::newRow("no logic section") << "#Matrix script:\nLED1=CONNECT(A)\n"
                                          << "#Matrix script:\nLED1=CONNECT(A)\n#Logic script:\n" + s;
        // Empty lines vanish in the whole file, not just in the logic section. "#End" shows that
        // any line starting a new "#" part closes the section, even one that names no script.
        QTest::newRow("empty lines dropped")
            << "\n#Block script:\n\nIN1=AND(SIG_A)\n\n#Logic script:\n\nOLD=OR(X,Y)\n\n#End\n\n"
            << "#Block script:\nIN1=AND(SIG_A)\n#Logic script:\n" + s + "#End\n";
        // A line without "=" is taken for a comment and survives, but moves ahead of the new
        // script: OLD goes, "plant A feeder" stays directly under the marker.
        QTest::newRow("comment without = kept after the marker")
            << "#Logic script:\nOLD=OR(X,Y)\nplant A feeder\n#Matrix script:\n"
            << "#Logic script:\nplant A feeder\n" + s + "#Matrix script:\n";
        // The marker is recognised by its beginning and written back in its plain form, so " old"
        // behind the colon is lost.
        QTest::newRow("text after the marker") << "#Logic script: old\nOLD=OR(X,Y)\n"
                                               << "#Logic script:\n" + s;
        QTest::newRow("several CRs at a line end") << "#Block script:\r\r\nIN1=AND(SIG_A)\r\r\r\n\r\n"
                                                   << "#Block script:\nIN1=AND(SIG_A)\n#Logic script:\n" + s;
        QTest::newRow("line ends CR LF") << "#Block script:\r\nIN1=AND(SIG_A)\r\n#Logic script:\r\nOLD=OR(X,Y)\r\n"
                                         << "#Block script:\nIN1=AND(SIG_A)\n#Logic script:\n" + s;
        QTest::newRow("last line without line end") << "#Logic script:\nOLD=OR(X,Y)\n#Matrix script:\nLED1=CONNECT(A)"
                                                    << "#Logic script:\n" + s + "#Matrix script:\nLED1=CONNECT(A)\n";
        // The script goes into the first section. The second marker and its OLD3 line are dropped,
        // while its comment "note" stays where it was and so ends up as the last line of the
        // matrix section.
        QTest::newRow("two logic sections get one script")
            << "#Logic script:\nOLD=OR(X,Y)\n#Matrix script:\nLED1=CONNECT(A)\n#Logic script:\nOLD3=NOT(Z)\nnote\n"
            << "#Logic script:\n" + s + "#Matrix script:\nLED1=CONNECT(A)\nnote\n";
    }
    void merge()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        const QString script = QStringLiteral("NEW1=AND(A,B)\nNEW2=NOT(C)\n");
        const QString once = LogicSections::merged(file, script);
        QCOMPARE(once, expected);
        // Saving the same diagram again gives the same file.
        QCOMPARE(LogicSections::merged(once, script), once);
        // What is stored reads back as the script (after the section's comment lines).
        QVERIFY(LogicSections::logicScript(once).endsWith(script));
    }

    // The script has no line feed at its end, so the merge has to supply one. Otherwise the next
    // marker would join the script line as "X=NOT(A)#Matrix script:" and the matrix section would
    // be lost.
    void mergeKeepsAScriptWithoutFinalLineBreakApart()
    {
        QCOMPARE(LogicSections::merged(QStringLiteral("#Logic script:\n#Matrix script:\n"), QStringLiteral("X=NOT(A)")),
            QStringLiteral("#Logic script:\nX=NOT(A)\n#Matrix script:\n"));
    }

    // A logic file of short lines is merged and read line by line (32 MB of two-byte lines took about
    // 1 GB with a list of all lines): no line that has been passed is kept.
    void shortLinesWithoutAList()
    {
        const int count = 200 * 1000;
        // Makes the lines on demand: index 0 is the logic marker, 1 to 200000 are single digits
        // and 200001 is the matrix marker. The digit lines hold no "=", so the merge has to keep
        // them as comments and the output is as long as the input.
        const auto lines = HeldStringLines::generated(count + 2, [count](qint64 i) {
            return i == 0 ? QStringLiteral("#Logic script:")
                          : i <= count ? QString::number(i % 10) : QStringLiteral("#Matrix script:");
        });
        const QString merged = LogicSections::merged(lines->source(), QStringLiteral("A=NOT(B)"));
        // The count of lines handed out equals the number of lines, 200002, so the merge went
        // through the source once; a second pass would raise it.
        QCOMPARE(lines->given(), qint64(count + 2));
        QCOMPARE(lines->held(), qint64(0));
        QString kept;
        for (int i = 1; i <= count; ++i)
            kept += QString::number(i % 10) + QLatin1Char('\n');
        QCOMPARE(merged, "#Logic script:\n" + kept + "A=NOT(B)\n#Matrix script:\n");
        // The same measurement for a source cut from a real text instead of generated lines, here
        // the merged file itself. Its line ends are already plain line feeds, so withLineFeeds has
        // to give it back unchanged.
        const auto read = HeldStringLines::of(LogicSections::source(merged));
        QCOMPARE(LogicSections::withLineFeeds(read->source()), merged);
        QCOMPARE(read->held(), qint64(0));
        // The file's text is cut into the same lines, its CR LF too.
        QCOMPARE(LogicSections::merged("#Logic script:\r\n" + kept + "#Matrix script:\n", "A=NOT(B)"), merged);
        // The section reader returns the 200000 comment lines as well as the script line, but
        // neither of the two markers.
        QCOMPARE(LogicSections::logicScript(merged), kept + "A=NOT(B)\n");
    }

    void lineFeeds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // An empty text has no lines and must stay empty; it does not become a single line feed.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("no final line feed") << "96@48\n200@48" << "96@48\n200@48\n";
        // Any run of CRs before a line feed belongs to the line end. Unlike the merge of the logic
        // file, this keeps the empty line between the two entries, because the details text is
        // passed on line for line.
        QTest::newRow("CR LF and CRs") << "96@48\r\n\r\n200@48\r\r\n" << "96@48\n\n200@48\n";
        QTest::newRow("only a line feed") << "\n" << "\n";
    }
    void lineFeeds()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(LogicSections::withLineFeeds(text), expected);
        // Checks lines() against the same expectation: its entries, each followed by one line
        // feed, have to give the text that withLineFeeds makes. The two ways of cutting a text
        // must not drift apart.
        QString joined;
        for (const QString &line : LogicSections::lines(text))
            joined += line + QLatin1Char('\n');
        QCOMPARE(joined, expected);
    }

    // The details text that the one-page editor loads gets its line ends without a list of all lines.
    void detailsOfShortLinesWithoutAList()
    {
        const int count = 200 * 1000;
        const QString details = QStringLiteral("1@2\r\n").repeated(count);
        const auto lines = HeldStringLines::of(LogicSections::source(details));
        const QString fed = LogicSections::withLineFeeds(lines->source());
        // The count is exactly 200000, so the CR LF at the very end closes the last line and does
        // not open an empty one after it. The text shrinks from five to four characters a line,
        // from 1000000 to 800000.
        QCOMPARE(lines->given(), qint64(count));
        QCOMPARE(lines->held(), qint64(0));
        QCOMPARE(fed, QStringLiteral("1@2\n").repeated(count));
        QCOMPARE(LogicSections::withLineFeeds(details), fed);
    }

    void sectionReader_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("script");
        QTest::newRow("none") << "#Matrix script:\nLED1=CONNECT(A)\n" << QString();
        // The assignment before the marker is not part of the script, the empty line inside the
        // section is dropped, and the next "#" line ends the collecting.
        QTest::newRow("between sections")
            << "X=NOT(A)\n#Logic script:\nA=AND(B,C)\n\nD=NOT(E)\n#Block script:\nI=AND(A)\n"
            << "A=AND(B,C)\nD=NOT(E)\n";
        // "#End" stops the collecting, so "Z" is left out; the second marker starts it again and
        // its lines are appended to those of the first section.
        QTest::newRow("second marker collects again") << "#Logic script:\nA=NOT(B)\n#End\nZ\n#Logic script:\nC=NOT(D)\n"
                                                      << "A=NOT(B)\nC=NOT(D)\n";
        QTest::newRow("CR LF") << "#Logic script:\r\nA=NOT(B)\r\n"
                               << "A=NOT(B)\n";
    }
    void sectionReader()
    {
        QFETCH(QString, file);
        QFETCH(QString, script);
        QCOMPARE(LogicSections::logicScript(file), script);
    }

    void saveFromOnePageEditor()
    {
        QVERIFY(writeAll(work("logic.txt"), "#Block script:\nIN1=AND(SIG_A)\n#Logic script:\nOLD=OR(X,Y)\n"));
        handler->setLogicView41x(editor.get());
        handler->saveLogicToKxs41x();
        QCOMPARE(readAll(work("logic.txt")),
            QByteArray("#Block script:\nIN1=AND(SIG_A)\n#Logic script:\nOUT1=AND(DI1,DI2)\nOUT2=NOT(DI3)\n"));
        QCOMPARE(readAll(work("logicdetails.txt")), editor->details.toUtf8());
        // The order matters to the user: the status bar shows the latest text, so "Logic script
        // saved." is the one that remains after a save.
        QCOMPARE(statusTexts(), (QStringList {"Logic saved.", "Logic script saved."}));
        QCOMPARE(values->count(), 0); // no delay or counter gates: nothing to write
        QCOMPARE(errors->count(), 0);

        // Saving twice over the handler has to leave the same bytes, the counterpart to the
        // repeated merge in merge().
        const QByteArray first = readAll(work("logic.txt"));
        handler->saveLogicToKxs41x();
        QCOMPARE(readAll(work("logic.txt")), first);
    }

    void saveCreatesLogicFile()
    {
        handler->setLogicView41x(editor.get());
        handler->saveLogicToKxs41x();
        QCOMPARE(readAll(work("logic.txt")), QByteArray("#Logic script:\nOUT1=AND(DI1,DI2)\nOUT2=NOT(DI3)\n"));
    }

    void nonAsciiNamesAreUtf8()
    {
        // The umlauts take two bytes each in UTF-8, so a file written in a one-byte encoding would
        // differ here. The reload then proves that reading uses the same encoding, as the fake has
        // to receive exactly the texts it gave out.
        editor->script = QStringLiteral("AUSLÖSUNG=AND(DI1,DI2)\n");
        editor->details = QStringLiteral("#Notes\n1@2@\"Schütz\"\n");
        handler->setLogicView41x(editor.get());
        handler->saveLogicToKxs41x();
        QCOMPARE(readAll(work("logic.txt")), QStringLiteral("#Logic script:\nAUSLÖSUNG=AND(DI1,DI2)\n").toUtf8());
        QCOMPARE(readAll(work("logicdetails.txt")), editor->details.toUtf8());
        handler->loadLogicFromKxs41x();
        QCOMPARE(editor->generated, (QStringList {editor->script, editor->details}));
    }

    void refusedScriptKeepsTheFiles()
    {
        const QByteArray logic("#Logic script:\nOLD=OR(X,Y)\n#Matrix script:\nLED1=CONNECT(A)\n");
        QVERIFY(writeAll(work("logic.txt"), logic));
        QVERIFY(writeAll(work("logicdetails.txt"), "1@2\n#Notes\n"));
        editor->scriptOk = false;
        // A delay gate is set so that writeValues would have something to send. With no gates, the
        // check for 0 signals below would pass even if the handler went on after the refusal.
        editor->gates = {{LogicTimerGate::Delay, 3, 100, 5000, 0}};
        handler->setLogicView41x(editor.get());
        handler->saveLogicToKxs41x();
        QCOMPARE(readAll(work("logic.txt")), logic);
        QCOMPARE(readAll(work("logicdetails.txt")), QByteArray("1@2\n#Notes\n"));
        QCOMPARE(values->count(), 0);
        QCOMPARE(status->count(), 0);

        // The tabbed editor's save and both exports store nothing either.
        handler->setLogicView(editor.get());
        handler->saveLogicToKxs();
        QVERIFY(!QFile::exists(work("logic.kxl")));
        // A successful save from the tabbed editor removes logicdetails.txt, see
        // tabbedSaveAndReload. After a refused one it has to be there still, or the package would
        // lose the old layout without getting a logic.kxl in exchange.
        QVERIFY(QFile::exists(work("logicdetails.txt")));
        QCOMPARE(readAll(work("logic.txt")), logic);
        chooserAnswers << work("script.txt");
        handler->exportScript();
        QVERIFY(!QFile::exists(work("script.txt")));
        handler->setLogicView41x(editor.get());
        chooserAnswers << work("plant.txt");
        handler->exportLogic41x();
        QVERIFY(!QFile::exists(work("plant.txt")));
        QVERIFY(!QFile::exists(work("plantdetails.txt")));
        QCOMPARE(status->count(), 0);
        QCOMPARE(errors->count(), 0); // the editor itself has said why
    }

    void delayAndCounterParameters()
    {
        // A delay gate gives two parameters, low then high, and a counter gate one. The handler
        // sends them in a single signal as two lists of equal length, where the entry at a
        // position in the second list is the value for the name at that position in the first.
        editor->gates = {{LogicTimerGate::Delay, 3, 100, 5000, 0}, {LogicTimerGate::Counter, 1, 0, 0, 10}};
        handler->setLogicView41x(editor.get());
        handler->saveLogicToKxs41x();
        QCOMPARE(values->count(), 1);
        QCOMPARE(
            values->at(0).at(0).toStringList(), (QStringList {"LOGIC_DLYLO_3", "LOGIC_DLYHI_3", "LOGIC_CNTRTRIGG_1"}));
        QCOMPARE(values->at(0).at(1).toStringList(), (QStringList {"100", "5000", "10"}));
    }

    void timerParameterTexts()
    {
        QStringList names;
        QStringList texts;
        // Edge values: 4294967295 is the largest 32-bit unsigned number and would come out as -1
        // if it passed through a signed one. The gate numbers -2 and 48 go into the names as they
        // are, without a range check, and a time of 0 is still written.
        LogicSections::timerParameters(
            {{LogicTimerGate::Delay, -2, 4294967295u, 0, 0}, {LogicTimerGate::Counter, 48, 0, 0, 7}}, &names, &texts);
        QCOMPARE(names, (QStringList {"LOGIC_DLYLO_-2", "LOGIC_DLYHI_-2", "LOGIC_CNTRTRIGG_48"}));
        QCOMPARE(texts, (QStringList {"4294967295", "0", "7"}));
    }

    void exportWritesPlantDetails()
    {
        // The folder's own name holds ".txt": only the file's name changes.
        const QString folder = work("logic.txt.d");
        QVERIFY(QDir().mkpath(folder));
        // The chosen file exists already and has a matrix section. The export has to merge into it
        // as a save does, not replace it.
        QVERIFY(writeAll(folder + "/plant.txt", "#Matrix script:\nLED1=CONNECT(A)\n"));
        handler->setLogicView41x(editor.get());
        chooserAnswers << folder + "/plant.txt";
        handler->exportLogic41x();
        QCOMPARE(chooserCalls, QStringList {"save|Save logic|Logic (*.txt)"});
        QCOMPARE(readAll(folder + "/plant.txt"),
            QByteArray("#Matrix script:\nLED1=CONNECT(A)\n#Logic script:\nOUT1=AND(DI1,DI2)\nOUT2=NOT(DI3)\n"));
        // The second file's name is made from the chosen one by putting "details" before the
        // ending: plant.txt gives plantdetails.txt. Changing the first ".txt" in the whole path
        // would alter the folder logic.txt.d instead.
        QCOMPARE(readAll(folder + "/plantdetails.txt"), editor->details.toUtf8());
        QVERIFY(!QFile::exists(work("logic.txt")));
    }

    void cancelledDialogsDoNothing()
    {
        handler->setLogicView41x(editor.get());
        handler->exportLogic41x();
        handler->exportScript();
        // Import: the details dialog cancelled after a script was chosen.
        QVERIFY(writeAll(work("a.txt"), "#Logic script:\nX=NOT(A)\n"));
        // One answer for two dialogs: the script's dialog takes it and the details dialog gets the
        // empty string. The calls add up to four, one for each export and two for the import, so
        // the import's are at positions 2 and 3.
        chooserAnswers << work("a.txt");
        handler->importLogic41x();
        QCOMPARE(chooserCalls.size(), 4);
        QCOMPARE(chooserCalls.at(2), QString("open|Load logic|Logic script (*.txt)"));
        QCOMPARE(chooserCalls.at(3), QString("open|Load logic|Logic details (*.txt)"));
        QVERIFY(editor->generated.isEmpty());
        QCOMPARE(status->count(), 0);
        // The folder holds nothing but the file the test wrote, so the cancelled exports did not
        // leave an empty or temporary file behind.
        QVERIFY(QDir(workDirectory()).entryList(QDir::Files) == QStringList {"a.txt"});
    }

    void importTwoFiles()
    {
        QVERIFY(
            writeAll(work("a.txt"), "X=OLD(A)\n#Logic script:\r\nX=NOT(A)\r\n\r\n#Matrix script:\r\nL=CONNECT(X)\r\n"));
        QVERIFY(writeAll(work("b.txt"), "96@48\n\n#Notes\n"));
        handler->setLogicView41x(editor.get());
        // The script's dialog comes first, so its path has to be the first answer; swapped, the
        // details text would be read as the logic file.
        chooserAnswers << work("a.txt") << work("b.txt");
        handler->importLogic41x();
        // The script's section only; every details line, the empty one too.
        QCOMPARE(editor->generated, (QStringList {"X=NOT(A)\n", "96@48\n\n#Notes\n"}));
    }

    void reload_data()
    {
        QTest::addColumn<bool>("logic");
        QTest::addColumn<bool>("details");
        QTest::addColumn<bool>("rebuilt");
        // The diagram is rebuilt only when both files are there. One of them alone is a normal
        // state of a package, so the other rows expect no rebuild and no error either.
        QTest::newRow("both") << true << true << true;
        QTest::newRow("no details") << true << false << false;
        QTest::newRow("no logic.txt") << false << true << false;
    }
    void reload()
    {
        QFETCH(bool, logic);
        QFETCH(bool, details);
        QFETCH(bool, rebuilt);
        if (logic)
            QVERIFY(writeAll(work("logic.txt"), "#Logic script:\nX=NOT(A)\n"));
        // The name is spelled with capitals here, while a save writes logicdetails.txt. On a file
        // system that tells the two apart, the reload has to find the member under this spelling
        // as well.
        if (details)
            QVERIFY(writeAll(work("LogicDetails.txt"), "96@48\n#Notes\n"));
        handler->setLogicView41x(editor.get());
        handler->loadLogicFromKxs41x();
        QCOMPARE(!editor->generated.isEmpty(), rebuilt);
        if (rebuilt)
            QCOMPARE(editor->generated, (QStringList {"X=NOT(A)\n", "96@48\n#Notes\n"}));
        QCOMPARE(errors->count(), 0);
        QCOMPARE(status->count(), 0);
    }

    void refusedTextsAreReported()
    {
        QVERIFY(writeAll(work("logic.txt"), "#Logic script:\nX=FOO(A)\n"));
        QVERIFY(writeAll(work("logicdetails.txt"), "#Notes\n"));
        editor->generateOk = false;
        handler->setLogicView41x(editor.get());
        handler->loadLogicFromKxs41x();
        QCOMPARE(errors->count(), 1);
        // The editor's reason has to be part of the message; contains leaves the handler free to
        // put its own words around it.
        QVERIFY(errors->at(0).at(0).toString().contains("Logic script line 1: unknown keyword \"FOO\""));
    }

    void unreadableMembersAreReportedAndKept()
    {
        // A folder where the member should be: it cannot be read, and a save must not replace it.
        QVERIFY(QDir().mkpath(work("logic.txt")));
        handler->setLogicView41x(editor.get());
        handler->saveLogicToKxs41x();
        QVERIFY(QFileInfo(work("logic.txt")).isDir());
        QCOMPARE(values->count(), 0);
        QCOMPARE(errors->count(), 1);
        QVERIFY(errors->at(0).at(0).toString().startsWith("Could not read " + work("logic.txt")));
        handler->loadLogicFromKxs41x();
        // The reload reports as well, unlike the silent case of a missing member in reload(): a
        // member that exists but cannot be read is an error, and the editor is left untouched.
        QCOMPARE(errors->count(), 2);
        QVERIFY(editor->generated.isEmpty());
    }

    void tabbedSaveAndReload()
    {
        // Details left by the one-page editor. They describe a diagram that the tabbed save
        // replaces with logic.kxl, so the save has to remove them.
        QVERIFY(writeAll(work("logicdetails.txt"), "1@2\n#Notes\n"));
        QVERIFY(writeAll(work("logic.txt"), "#Block script:\nIN1=AND(A)\n"));
        handler->setLogicView(editor.get());
        handler->saveLogicToKxs();
        QVERIFY(!QFile::exists(work("logicdetails.txt")));
        QCOMPARE(readAll(work("logic.kxl")), kxlOf(2, "diagram A"));
        QCOMPARE(readAll(work("logic.txt")),
            QByteArray("#Block script:\nIN1=AND(A)\n#Logic script:\nOUT1=AND(DI1,DI2)\nOUT2=NOT(DI3)\n"));
        QCOMPARE(statusTexts(), (QStringList {"Logic saved.", "Logic script saved."}));

        // The diagram is changed after the save so that the reload has a visible effect; otherwise
        // "diagram A" would be found even if nothing had been read.
        editor->diagram = "changed";
        handler->loadLogicFromKxs();
        QCOMPARE(editor->diagram, QString("diagram A"));
        QCOMPARE(statusTexts().last(), QString("Logic loaded."));
    }

    // A package without logic.kxl is no fault: the editor keeps its diagram and neither a status
    // text nor an error is sent.
    void tabbedReloadWithoutFile()
    {
        handler->setLogicView(editor.get());
        handler->loadLogicFromKxs();
        QCOMPARE(editor->diagram, QString("diagram A"));
        QCOMPARE(status->count(), 0);
        QCOMPARE(errors->count(), 0);
    }

    void refusedStreams_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer version") << kxlOf(3, "diagram B")
                                       << "was written by a newer version of the logic editor (3)";
        // Nine bytes are the version, the text length and one byte of the 18 that the length
        // promises. The version is a valid 2, so the failure comes from the text read and has to
        // be called damage, not a newer version.
        QTest::newRow("cut") << kxlOf(2, "diagram B").left(9) << "is damaged";
        QTest::newRow("empty") << QByteArray() << "is damaged";
    }
    void refusedStreams()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QVERIFY(writeAll(work("logic.kxl"), bytes));
        handler->setLogicView(editor.get());
        handler->loadLogicFromKxs();
        QCOMPARE(editor->diagram, QString("diagram A"));
        QCOMPARE(status->count(), 0);
        QCOMPARE(errors->count(), 1);
        // The fake returns false with an empty refusal for all three rows, so the wording that
        // tells a newer version from damage has to come from the handler.
        QVERIFY2(errors->at(0).at(0).toString().contains(message), qPrintable(errors->at(0).at(0).toString()));
    }

    // A stream read cleanly that the editor refuses is said as the editor's reason, not as damage;
    // what it left out of one it showed is said as a warning.
    void refusedAndPartlyShownLogic()
    {
        QSignalSpy warnings(handler.get(), &LogicHandler::warningOccurred);
        handler->setLogicView(editor.get());
        QVERIFY(writeAll(work("logic.kxl"), kxlOf(2, "refuse me")));
        handler->loadLogicFromKxs();
        QCOMPARE(editor->diagram, QString("diagram A"));
        QCOMPARE(status->count(), 0);
        QCOMPARE(errors->count(), 1);
        // The message is the file's path, a colon and the editor's reason, compared in full so
        // that no word about damage can slip in.
        QCOMPARE(errors->at(0).at(0).toString(), work("logic.kxl") + ": The logic has 2 pages.");
        QVERIFY(writeAll(work("logic.kxl"), kxlOf(2, "part of it")));
        handler->loadLogicFromKxs();
        QCOMPARE(editor->diagram, QString("part of it"));
        // Still the one error of the first load. The partly shown logic counts as loaded: it
        // brings a warning and the only "Logic loaded." of this test.
        QCOMPARE(errors->count(), 1);
        QCOMPARE(warnings.count(), 1);
        QCOMPARE(warnings.at(0).at(0).toString(), work("logic.kxl") + ": Left out: 1 wire.");
        QCOMPARE(statusTexts(), QStringList {"Logic loaded."});
    }

    void tabbedExportAndImport()
    {
        handler->setLogicView(editor.get());
        chooserAnswers << work("mine.kxl");
        handler->exportLogic();
        QCOMPARE(readAll(work("mine.kxl")), kxlOf(2, "diagram A"));
        // As in the reload test, the changed text makes sure that "diagram A" can only have come
        // from the imported file.
        editor->diagram = "changed";
        chooserAnswers << work("mine.kxl");
        handler->importLogic();
        QCOMPARE(editor->diagram, QString("diagram A"));
        QCOMPARE(chooserCalls, (QStringList {"save|Save logic|KX Logic (*.kxl)", "open|Load logic|KX Logic (*.kxl)"}));
        chooserAnswers << work("script.txt");
        handler->exportScript();
        QCOMPARE(chooserCalls.last(), QString("save|Export logic script|Text file (*.txt)"));
        // The script export writes the section marker too, so the file can be chosen again as the
        // script file of a one-page import, which reads nothing outside the section.
        QCOMPARE(readAll(work("script.txt")), QByteArray("#Logic script:\nOUT1=AND(DI1,DI2)\nOUT2=NOT(DI3)\n"));
    }

    void failedWriteIsReported()
    {
        handler->setLogicView(editor.get());
        // The parent folders do not exist, so the file cannot be created. The handler has to
        // report that and must not announce a save.
        chooserAnswers << work("no/such/folder/mine.kxl");
        handler->exportLogic();
        QCOMPARE(status->count(), 0);
        QCOMPARE(errors->count(), 1);
        QVERIFY(errors->at(0).at(0).toString().startsWith("Could not save"));
    }

    void packageSignals()
    {
        QSignalSpy loaded(handler.get(), &LogicHandler::loadedFromPackage);
        QSignalSpy saved(handler.get(), &LogicHandler::savedToPackage);
        handler->setLogicView41x(editor.get());
        handler->loadLogicFromKxs41x(); // nothing in the package yet
        QCOMPARE(loaded.count(), 0);
        handler->saveLogicToKxs41x();
        QCOMPARE(saved.count(), 1);
        handler->loadLogicFromKxs41x();
        QCOMPARE(loaded.count(), 1);
        chooserAnswers << work("plant.txt");
        // An export writes files outside the package's members and must not count as a save to it.
        // Together with the refused save that follows, it has to leave the count at 1.
        handler->exportLogic41x();
        editor->scriptOk = false;
        handler->saveLogicToKxs41x();
        QCOMPARE(saved.count(), 1);

        handler->setLogicView(editor.get());
        editor->scriptOk = true;
        handler->saveLogicToKxs();
        QCOMPARE(saved.count(), 2);
        handler->loadLogicFromKxs();
        QCOMPARE(loaded.count(), 2);
        // A version above the editor's own makes the reload fail, so loadedFromPackage must stay
        // at 2; a listener would otherwise take the old diagram for the package's logic.
        QVERIFY(writeAll(work("logic.kxl"), kxlOf(3, "x")));
        handler->loadLogicFromKxs();
        QCOMPARE(loaded.count(), 2);
    }

    void oneEditorAtATime()
    {
        FakeEditor other;
        handler->setLogicView41x(editor.get());
        QCOMPARE(handler->logicView41x(), editor.get());
        QVERIFY(!handler->logicView());
        // Clearing one kind of editor leaves the other in place, whereas setting a real one, as
        // below, drops the other. An editor that is closing can therefore clear its own reference
        // without throwing out its successor of the other kind.
        handler->setLogicView(nullptr); // clears only the tabbed reference
        QCOMPARE(handler->logicView41x(), editor.get());
        handler->setLogicView(&other);
        QCOMPARE(handler->logicView(), &other);
        QVERIFY(!handler->logicView41x());
        // Slots of the other generation do nothing.
        handler->saveLogicToKxs41x();
        handler->loadLogicFromKxs41x();
        QVERIFY(!QFile::exists(work("logic.txt")));
        QCOMPARE(other.scriptCalls, 0);
        // The local editor is destroyed when the function returns, before cleanup deletes the
        // handler, so the reference is taken back here.
        handler->setLogicView(nullptr);
        QVERIFY(!handler->logicView());
    }

    void destroyedEditorIsForgotten()
    {
        handler->setLogicView41x(editor.get());
        // The editor is deleted without telling the handler first. The handler must then see no
        // editor, and the export must stop before it even asks for a file name.
        editor.reset();
        QVERIFY(!handler->logicView41x());
        handler->saveLogicToKxs41x();
        handler->exportScript();
        QVERIFY(chooserCalls.isEmpty());
        QVERIFY(!QFile::exists(work("logic.txt")));
    }

    // The real editors behind their adapters.

    void onePageEditorRoundTrip()
    {
        gatecanvas41x::LogicView41x view;
        OnePageLogicEditor::attach(&view, handler.get());
        QVERIFY(handler->logicView41x());
        // The script names the gates DELAY3 and COUNTER1 but holds no times or limits. These come
        // from the signal values, so without this call the saved parameters could not be the 100,
        // 5000 and 10 expected below.
        view.setSignalValues({{"LOGIC_DLYLO_3", 100}, {"LOGIC_DLYHI_3", 5000}, {"LOGIC_CNTRTRIGG_1", 10}});
        QString error;
        QVERIFY2(view.generateLogicFromFiles(
                     QStringLiteral("LOGIC_WIRE_1=DELAY3(DIGI_DI1)\nLOGIC_OUT1=COUNTER1(LOGIC_WIRE_1,DIGI_DI2)\n"),
                     QString(), &error),
            qPrintable(error));
        // The editor's signal, not a call to the handler, starts the save, so this also tests the
        // connections that attach makes.
        emit view.saveRequested();
        QCOMPARE(values->count(), 1);
        // Pairs in the editor's gate order; each name with its own value.
        QStringList pairs;
        for (int i = 0; i < values->at(0).at(0).toStringList().size(); ++i)
            pairs << values->at(0).at(0).toStringList().at(i) + '=' + values->at(0).at(1).toStringList().at(i);
        // Sorting removes the gate order from the comparison, while joining name and value
        // beforehand keeps a value that landed at the wrong name visible.
        pairs.sort();
        QCOMPARE(pairs, (QStringList {"LOGIC_CNTRTRIGG_1=10", "LOGIC_DLYHI_3=5000", "LOGIC_DLYLO_3=100"}));
        const QByteArray script = readAll(work("logic.txt"));
        QVERIFY(script.startsWith("#Logic script:\n"));
        QVERIFY(script.contains("DELAY3(DIGI_DI1)"));
        QVERIFY(QFile::exists(work("logicdetails.txt")));

        // A new editor (the program has one at a time) reloads the package's logic and saves the same
        // files.
        const QByteArray details = readAll(work("logicdetails.txt"));
        view.clearLogic();
        gatecanvas41x::LogicView41x second;
        // Attaching the second view takes the handler's reference from the first, which still
        // exists but is no longer the one being loaded and saved.
        OnePageLogicEditor::attach(&second, handler.get());
        second.setSignalValues({{"LOGIC_DLYLO_3", 100}, {"LOGIC_DLYHI_3", 5000}, {"LOGIC_CNTRTRIGG_1", 10}});
        emit second.reloadRequested();
        QCOMPARE(errors->count(), 0);
        emit second.saveRequested();
        // Sorts the lines so that the files are compared by content: the rebuilt diagram may list
        // its gates in another order. For the details only the number of lines has to agree, not
        // the entries themselves.
        const auto sortedLines = [](const QByteArray &text) {
            QList<QByteArray> lines = text.split('\n');
            std::sort(lines.begin(), lines.end());
            return lines;
        };
        QCOMPARE(sortedLines(readAll(work("logic.txt"))), sortedLines(script));
        QCOMPARE(sortedLines(readAll(work("logicdetails.txt"))).size(), sortedLines(details).size());
    }

    void tabbedEditorRoundTrip()
    {
        const QByteArray twoPages = readAll(kxTestData("/logic/kxl/twopages.kxl"));
        QVERIFY(!twoPages.isEmpty());
        QVERIFY(writeAll(work("logic.kxl"), twoPages));
        auto view = std::make_unique<gatecanvas::LogicView>();
        TabbedLogicEditor::attach(view.get(), handler.get());
        emit view->reloadRequested();
        QCOMPARE(view->pageCount(), 2);
        QCOMPARE(statusTexts(), QStringList {"Logic loaded."});
        const QStringList titles = view->pageTitles();

        // A newer stream leaves the tabs as they are.
        QByteArray newer = twoPages;
        // QDataStream writes numbers with the highest byte first, so byte 3 is the lowest byte of
        // the leading version number. Setting it to 9 gives version 9 and leaves the rest of the
        // stream valid.
        newer[3] = char(9);
        QVERIFY(writeAll(work("logic.kxl"), newer));
        emit view->reloadRequested();
        QCOMPARE(view->pageCount(), 2);
        QCOMPARE(view->pageTitles(), titles);
        QCOMPARE(errors->count(), 1);
        QVERIFY(errors->at(0).at(0).toString().contains("newer version of the logic editor (9)"));
        // Half of the file has a good version but ends too early. The pages already on screen have
        // to survive this as well, so the stream must be read to its end before the tabs are
        // replaced.
        QVERIFY(writeAll(work("logic.kxl"), twoPages.left(twoPages.size() / 2)));
        emit view->reloadRequested();
        QCOMPARE(view->pageCount(), 2);
        QCOMPARE(errors->count(), 2);
        QVERIFY(errors->at(1).at(0).toString().contains("is damaged"));

        // Its second page holds an OR without inputs: the script is refused and nothing is stored.
        QVERIFY(writeAll(work("logic.kxl"), twoPages));
        QVERIFY(writeAll(work("logic.txt"), "#Logic script:\nOLD=NOT(A)\n"));
        {
            // The catcher lives just for this save, so the one title it holds belongs to the
            // refused script. The editor shows that box itself, and the handler adds no error of
            // its own.
            MessageBoxCatcher boxes;
            emit view->saveRequested();
            QCOMPARE(boxes.titles, QStringList {"Error"});
        }
        QCOMPARE(readAll(work("logic.kxl")), twoPages);
        QCOMPARE(readAll(work("logic.txt")), QByteArray("#Logic script:\nOLD=NOT(A)\n"));

        // Both pages hold open inputs; with them closed and a new empty page the save goes through.
        gatecanvas::Logic spare;
        gatecanvas::LogicData page;
        page.setSchemeName(QStringLiteral("Spare"));
        spare.addLogicData(page);
        view->loadLogic(spare);
        const QStringList saved = view->pageTitles();
        QCOMPARE(saved, QStringList {"Spare"});
        emit view->saveRequested();
        QVERIFY(readAll(work("logic.kxl")) != twoPages);
        // A page without gates gives an empty script. The save still goes through and clears the
        // section, so the old assignment is gone and just the marker is left.
        QCOMPARE(readAll(work("logic.txt")), QByteArray("#Logic script:\n"));
        // The editor's own writing reads back to the same pages.
        auto again = std::make_unique<gatecanvas::LogicView>();
        TabbedLogicEditor::attach(again.get(), handler.get());
        emit again->reloadRequested();
        QCOMPARE(again->pageTitles(), saved);

        // Closing the editor: the handler forgets it.
        again.reset();
        QVERIFY(!handler->logicView());
    }

    // The tabbed editor itself: a delay time past its dialog's limit refuses the file, naming the
    // gate; an element of an unknown kind is left out and said.
    void tabbedEditorRefusesAndLeavesOut()
    {
        QSignalSpy warnings(handler.get(), &LogicHandler::warningOccurred);
        auto view = std::make_unique<gatecanvas::LogicView>();
        TabbedLogicEditor::attach(view.get(), handler.get());
        gatecanvas::LogicGateData delay;
        delay.setType(gatecanvas::Gate::Delay);
        delay.setPos(QPointF(24, 48));
        // The value fits the 32-bit unsigned field of the stream, whose limit is 4294967295, so
        // the file itself is sound and only the editor's own limit can refuse it.
        delay.setDelayTimeLow(4000000000u);
        gatecanvas::LogicData page;
        page.setSchemeName(QStringLiteral("Timers"));
        page.setData({delay});
        gatecanvas::Logic logic;
        logic.addLogicData(page);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << logic;
        }
        QVERIFY(writeAll(work("logic.kxl"), bytes));
        emit view->reloadRequested();
        QCOMPARE(errors->count(), 1);
        const QString refused = errors->at(0).at(0).toString();
        QVERIFY2(refused.contains("The delay gate at (24, 48) on page 1 (\"Timers\") has a low delay time of "
                                  "4000000000 ms"),
            qPrintable(refused));
        // The view started without pages and must still have none: the refusal comes before any
        // page is shown.
        QVERIFY(view->pageTitles().isEmpty());

        gatecanvas::LogicGateData unknown;
        unknown.setType(static_cast<gatecanvas::Gate::GateType>(77));
        page.setData({unknown});
        // A new Logic is needed because addLogicData adds a page to those already there. The page
        // with the delay gate would otherwise remain, and the file would be refused again.
        logic = gatecanvas::Logic();
        logic.addLogicData(page);
        bytes.clear();
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << logic;
        }
        QVERIFY(writeAll(work("logic.kxl"), bytes));
        emit view->reloadRequested();
        QCOMPARE(errors->count(), 1);
        // The page appears although its only element was left out, so an unknown element costs
        // neither its page nor the load.
        QCOMPARE(view->pageTitles(), QStringList {"Timers"});
        QCOMPARE(warnings.count(), 1);
        QVERIFY2(warnings.at(0).at(0).toString().endsWith("1 element of a kind this editor does not know."),
            qPrintable(warnings.at(0).at(0).toString()));
        QCOMPARE(statusTexts(), QStringList {"Logic loaded."});
    }

    // The main window hands the editor it opens to the handler, which loads the package's logic into
    // it; the editor's save comes back as the package's logic, marked as changed.
    void mainWindowConnectsTheEditors()
    {
        logictoolstest::useTestSettings("KalventoLogicHandlerTest");
        // The window brings its own handler, and from here on the test uses window.logicHandler().
        // The handler and fake made by init take no part.
        MainWindow window;
        QVERIFY(logictoolstest::loadSampleRelay(window));
        // The locator offers the logic editor's inputs, then its outputs.
        window.updateTrans();
        const LogicSignalLists lists = window.guiDescriptionReader().logicSignalLists();
        QVERIFY(!lists.inputs.isEmpty());
        QCOMPARE(window.dialogs().signalLocator->signalNames(), lists.inputs + lists.outputs);

        QVERIFY(writeAll(work("logic.txt"),
            "#Block script:\nIN1=AND(DI2_STATE)\n#Logic script:\n"
            "OUT1_STATE=AND(DI1_STATE,DI2_STATE)\n"));
        QVERIFY(writeAll(work("logicdetails.txt"), "96@48\n#Notes\n"));
        MessageBoxCatcher boxes;
        window.showGateCanvas();
        gatecanvas41x::LogicView41x *view = window.logicEditors().onePage;
        QVERIFY(view);
        QVERIFY(window.logicHandler()->logicView41x());
        bool ok = false;
        QCOMPARE(view->logicScript(&ok), QString("OUT1_STATE=AND(DI1_STATE,DI2_STATE)\n"));
        QVERIFY(ok);
        // The rebuilt diagram settles in its place without counting as a change.
        QTRY_VERIFY(!view->isImportShiftPending());
        QTRY_VERIFY(!window.hasUnsavedLogic());

        QVERIFY(!window.openPackage().isLogicModified());
        emit view->saveRequested();
        QVERIFY(window.openPackage().isLogicModified());
        QCOMPARE(window.statusBar()->currentMessage(), QString("Logic script saved."));
        QCOMPARE(readAll(work("logic.txt")),
            QByteArray("#Block script:\nIN1=AND(DI2_STATE)\n#Logic script:\nOUT1_STATE=AND(DI1_STATE,DI2_STATE)\n"));

        // The tabbed editor takes its place; the handler follows, and forgets it when it goes.
        window.showGateCanvasNew();
        QVERIFY(window.logicEditors().tabbed);
        QVERIFY(!window.logicHandler()->logicView41x());
        QVERIFY(window.logicHandler()->logicView());
        window.discardLogicEditors();
        QVERIFY(!window.logicHandler()->logicView());
        // The catcher has been in place since before the first editor was opened, so this covers
        // both openings, the save and the discarding: none of them may ask or warn.
        QVERIFY(boxes.texts.isEmpty());
    }
};

QTEST_MAIN(tst_LogicHandler)
#include "tst_logichandler.moc"
