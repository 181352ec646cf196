// The stand-alone editor window: sample signals, saving the logic and the script, loading texts.
#include "diagram.h"
#include "fulldisk.h"
#include "scenehelpers.h"
#include "screenshot.h"
#include "testpaths.h"

#include "host/mainwindow.h"
#include "items/notegate.h"
#include "scene/logicscene.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>

using namespace GC_NAMESPACE;
using namespace diagram;

namespace {

// Tests the editor window through its own calls: scripts, details and logic streams are written to
// disk, loaded or saved by MainWindow, and the outcome is read back as records from
// editorWidget()->logicData() or as bytes from the file. Failures are checked from two sides: the
// error text must say what went wrong, and what was there before, the diagram or the old file,
// must be unchanged. write() puts down the raw bytes for both kinds of test.
void write(const QString &fileName, const QByteArray &data)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The stand-alone program's look (its style sheet, on which the light drawings show) for a screenshot.
void programLook(QWidget &window)
{
    // A style sheet that cannot be opened is passed over and the window keeps its default look.
    QFile style(kxTestData("/../../gatecanvas41x/host/style.css"));
    if (style.open(QIODevice::ReadOnly))
        window.setStyleSheet(QString::fromUtf8(style.readAll()));
}

} // namespace

// The tests build their own windows and write their logic and script files to a temporary
// directory or a small disk of their own, so they do not depend on the order in which they run.
class tst_EditorWindow : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void sampleSignals();
    void saveAndRead();
    void saveFailure();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void failedScriptNotWritten();
    void loadTexts();
    void loadPackageLogic();
    void loadSavedLogic();
    void loadRefusedLogic();
    void loadLeavesOutUnshown();
    void longNoteAndPagesShow();
};

void tst_EditorWindow::window()
{
    MainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Logic Editor"));
    // Read before the window is shown, so this is the size the window gives itself and not one a
    // window manager chose.
    QCOMPARE(window.size(), QSize(1000, 600));
    QVERIFY(window.editorWidget());
}

void tst_EditorWindow::sampleSignals()
{
    MainWindow window;
    LogicData page;
    // The same signal name goes to an input and an output, since the two are shown differently:
    // the input keeps SGS_SG2ON as its text and the output reads SG2 ON.
    page.setData({input("SGS_SG2ON", 0, QPointF(0, 0)), output("SGS_SG2ON", 0, QPointF(240, 0))});
    Logic logic;
    logic.addLogicData(page);
    window.editorWidget()->loadLogic(logic);
    const Logic back = window.editorWidget()->logicData();
    const auto &records = back.dataVector().first().gateDataVector();
    QCOMPARE(records.at(0).signalText(), QStringLiteral("SGS_SG2ON"));
    QCOMPARE(records.at(1).signalText(), QStringLiteral("SG2 ON"));
}

void tst_EditorWindow::saveAndRead()
{
    QTemporaryDir dir;
    MainWindow window;
    QString error;
    QVERIFY(window.editorWidget()->generateLogicFromFiles(
        QStringLiteral("LOGIC_OUT1=AND(DIGI_DI1,DIGI_DI2)\n"), QStringLiteral("240@48\n#Notes\n"), &error));
    const QString file = dir.filePath(QStringLiteral("logic.kxl"));
    QVERIFY2(window.saveLogic(file, &error), qPrintable(error));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Read with a plain QDataStream and not through the window, so a mistake shared by the
    // window's saving and loading would still show.
    QDataStream in(&saved);
    Logic logic;
    in >> logic;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(logic.dataVector().size(), 1);
    // Two inputs, the AND gate and the output.
    QCOMPARE(logic.dataVector().first().gateDataVector().size(), 4);
    QVERIFY2(window.saveScript(dir.filePath(QStringLiteral("script.txt")), &error), qPrintable(error));
    QFile script(dir.filePath(QStringLiteral("script.txt")));
    QVERIFY(script.open(QIODevice::ReadOnly));
    // The script comes back byte for byte as it was imported, line end included.
    QCOMPARE(script.readAll(), QByteArray("LOGIC_OUT1=AND(DIGI_DI1,DIGI_DI2)\n"));
}

void tst_EditorWindow::saveFailure()
{
    QTemporaryDir dir;
    MainWindow window;
    // The directory "missing" is not created, so the file cannot be opened for writing. The save
    // must return false, name the file and leave nothing behind.
    const QString file = dir.filePath(QStringLiteral("missing/logic.kxl"));
    QString error;
    QVERIFY(!window.saveLogic(file, &error));
    QVERIFY(error.contains(file));
    QVERIFY(!QFile::exists(file));
}

void tst_EditorWindow::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<bool>("script");
    QTest::newRow("logic") << false;
    QTest::newRow("script") << true;
}

void tst_EditorWindow::fullDiskKeepsOldFile()
{
    QFETCH(bool, script);
    FullDisk disk;
    // Mounting needs rights that an ordinary user may lack, so the test is skipped there and does
    // not fail.
    if (!disk.isValid())
        QSKIP("No right to mount a small file system here");
    MainWindow window;
    QString error;
    QVERIFY(window.editorWidget()->generateLogicFromFiles(
        QStringLiteral("LOGIC_OUT1=AND(DIGI_DI1,DIGI_DI2)\n"), QStringLiteral("240@48\n#Notes\n"), &error));
    const QString file = disk.filePath(QStringLiteral("saved"));
    // The old file has to be written before fill() takes the remaining space.
    write(file, "old\n");
    QVERIFY(disk.fill());
    // One body serves both data rows: the flag picks which of the two saves has to fail on the
    // full disk.
    QVERIFY(!(script ? window.saveScript(file, &error) : window.saveLogic(file, &error)));
    QVERIFY2(error.contains(QLatin1String("No space left on device")), qPrintable(error));
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old\n"));
    // Hidden files are counted too, so a temporary file left by the failed save would make three.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void tst_EditorWindow::failedScriptNotWritten()
{
    // Set up before the save, so that the message reported during it can be read from texts
    // afterwards.
    ReportedMessages messages;
    QTemporaryDir dir;
    MainWindow window;
    LogicData page;
    // A lone NOT gate cannot be written as a script line. Making the script therefore fails before
    // there is anything to save, and the old file must survive.
    page.setData({gate(Gate::Not, {0}, 0, QPointF(0, 0))});
    Logic logic;
    logic.addLogicData(page);
    window.editorWidget()->loadLogic(logic);
    const QString file = dir.filePath(QStringLiteral("script.txt"));
    write(file, "old script\n");
    QString error;
    QVERIFY(!window.saveScript(file, &error));
    QCOMPARE(messages.texts, QStringList {QStringLiteral("Output is not connected.")});
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old script\n"));
}

void tst_EditorWindow::loadTexts()
{
    QTemporaryDir dir;
    MainWindow window;
    const QString script = dir.filePath(QStringLiteral("s.txt"));
    const QString details = dir.filePath(QStringLiteral("d.txt"));
    // The length is given because a plain C string would end at the zero byte. The 34 bytes are 25
    // of script with its line end, the zero, 7 of "garbage" and the literal's closing zero; what
    // follows the first zero must not disturb the import.
    write(script, QByteArray("LOGIC_OUT1=NOT(DIGI_DI1)\n\0garbage", 34));
    write(details, "240@0\n#Notes\n240@144@\"A note\"\n");
    QString error;
    QVERIFY2(window.loadScripts(script, details, &error), qPrintable(error));
    const Logic logic = window.editorWidget()->logicData();
    // The input, the NOT gate, the output and the note from the line after #Notes.
    QCOMPARE(logic.dataVector().first().gateDataVector().size(), 4);
    // Only the script is missing here; the error must name that file and not the details file,
    // which exists.
    QVERIFY(!window.loadScripts(dir.filePath(QStringLiteral("none.txt")), details, &error));
    QVERIFY(error.contains(QStringLiteral("none.txt")));
    window.show();
    saveScreenshot(&window, QStringLiteral("editorwindow"));
}

// A package's logic.txt: the other sections before and after the logic are passed over.
void tst_EditorWindow::loadPackageLogic()
{
    QTemporaryDir dir;
    MainWindow window;
    const QString script = dir.filePath(QStringLiteral("logic.txt"));
    const QString details = dir.filePath(QStringLiteral("logicdetails.txt"));
    // Each of the three sections holds a line that would make a gate, so a reader that did not
    // stop at the section headings would give more than four records. The lines end in CR LF,
    // which the import must accept as well.
    write(script,
        "#Block script:\r\nBLK1_IN=AND(DIGI_DI1)\r\n#Logic script:\r\nLOGIC_OUT1=AND(DIGI_DI1,DIGI_DI2)\r\n\r\n"
        "#Matrix script:\r\nLED1=CONNECT(DIGI_DI2)\r\n#End\r\n");
    write(details, "240@48\n#Notes\n");
    QString error;
    QVERIFY2(window.loadScripts(script, details, &error), qPrintable(error));
    const auto records = window.editorWidget()->logicData().dataVector().first().gateDataVector();
    QCOMPARE(records.size(), 4);
    QCOMPARE(records.at(2).type(), Gate::And);
    // The first details line belongs to the gate of the logic section; the AND of the block
    // section before it must not use it up.
    QCOMPARE(records.at(2).pos(), QPointF(240, 48));
    QCOMPARE(records.at(3).signalName(), QStringLiteral("LOGIC_OUT1"));
}

// What the window saves, it loads: Load takes a .kxl (any case) as a logic stream.
void tst_EditorWindow::loadSavedLogic()
{
    QTemporaryDir dir;
    MainWindow window;
    QString error;
    QVERIFY(window.editorWidget()->generateLogicFromFiles(
        QStringLiteral("LOGIC_OUT1=AND(DIGI_DI1,DIGI_DI2)\n"), QStringLiteral("240@48\n#Notes\n"), &error));
    const QString file = dir.filePath(QStringLiteral("Saved.KXL"));
    // The file does not exist yet at this point, so the answer can come from the name alone.
    QVERIFY(MainWindow::isLogicStream(file));
    QVERIFY(!MainWindow::isLogicStream(dir.filePath(QStringLiteral("logic.txt"))));

    // The user's layout: the signal elements moved away from where the import put them.
    for (LogicGate *element : window.editorWidget()->logicScene()->elementsInOrder())
        if (element->gateType() != Gate::And)
            element->setPos(element->pos() + QPointF(-24, 480));
    // Taken after the elements were moved, so the comparison below is with the user's positions
    // and not the imported ones.
    const auto saved = window.editorWidget()->logicData().dataVector().first().gateDataVector();
    QVERIFY2(window.saveLogic(file, &error), qPrintable(error));

    // A second window, so nothing still held by the first can stand in for what the file lacks.
    MainWindow other;
    QVERIFY2(other.loadLogic(file, &error), qPrintable(error));
    const auto records = other.editorWidget()->logicData().dataVector().first().gateDataVector();
    QCOMPARE(records.size(), 4);
    QCOMPARE(records.at(2).type(), Gate::And);
    for (int i = 0; i < records.size(); ++i) {
        // Compared index by index: the stream has to keep the order of the elements as well as
        // their kinds and places.
        QCOMPARE(records.at(i).type(), saved.at(i).type());
        QCOMPARE(records.at(i).pos(), saved.at(i).pos());
    }

    // A damaged stream is refused with its name; the diagram stays.
    const QString damaged = dir.filePath(QStringLiteral("damaged.kxl"));
    write(damaged, "\x00\x00\x00\x01garbage");
    QVERIFY(!other.loadLogic(damaged, &error));
    QVERIFY2(error.contains(QStringLiteral("damaged.kxl")), qPrintable(error));
    QCOMPARE(other.editorWidget()->logicData().dataVector().first().gateDataVector().size(), 4);
}

// A file the editor cannot hold whole is refused, named, and the diagram stays: two pages (the
// editor shows one, and a save would lose the other), a setting that its dialog would refuse.
void tst_EditorWindow::loadRefusedLogic()
{
    QTemporaryDir dir;
    MainWindow window;
    // A single NOT gate marks the diagram. Neither refused file holds one, so finding it at the
    // end shows that both loads left the diagram alone.
    load(*window.editorWidget(), {gate(Gate::Not, {}, 0, QPointF(0, 0))});
    const QString pages = dir.filePath(QStringLiteral("pages.kxl"));
    Logic two = logicOf({gate(Gate::And, {}, 0, QPointF(0, 0))});
    // The second page is a copy of the first, so the number of pages is the one thing to refuse
    // here.
    two.addLogicData(two.dataVector().first());
    write(pages, bytesOf(two));
    QString error;
    QVERIFY(!window.loadLogic(pages, &error));
    QVERIFY2(error.startsWith(pages) && error.contains(QLatin1String("has 2 pages")), qPrintable(error));

    LogicGateData delay = gate(Gate::Delay, {0}, 0, QPointF(48, 96));
    // 2147483648 is one more than the largest signed 32-bit number, 2147483647, yet fits the
    // unsigned field, so the stream itself can carry it.
    delay.setDelayTimeLow(2147483648u);
    const QString late = dir.filePath(QStringLiteral("late.kxl"));
    write(late, bytesOf(logicOf({delay})));
    QVERIFY(!window.loadLogic(late, &error));
    // The message gives kind, position and page, so the user can find the element; (48, 96) is the
    // position set above.
    QVERIFY2(error.contains(QLatin1String("The delay gate at (48, 96) on page 1")), qPrintable(error));
    const auto records = window.editorWidget()->logicData().dataVector().first().gateDataVector();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().type(), Gate::Not);
}

// What the editor cannot show is left out and said: an element of an unknown kind, a wire whose
// other end is on no pin.
void tst_EditorWindow::loadLeavesOutUnshown()
{
    QTemporaryDir dir;
    MainWindow window;
    LogicGateData unknown = gate(Gate::Not, {1}, 2, QPointF(240, 0));
    // An ordinary NOT record is built first and only its kind is changed, so nothing else about
    // the element is unusual.
    unknown.setType(static_cast<Gate::GateType>(99));
    const QString file = dir.filePath(QStringLiteral("unknown.kxl"));
    // Wire 1 loses its second end when the unknown element goes, and wire 3 reaches the NOT gate
    // from nowhere: these are the two wires in the message. Wire 4 has both ends and stays.
    write(file, bytesOf(logicOf({input("LI_1", 1, QPointF(0, 0)), gate(Gate::Not, {3}, 4, QPointF(240, 240)),
                                    output("LO_1", 4, QPointF(480, 240)), unknown})));
    QString error;
    QString leftOut;
    QVERIFY2(window.loadLogic(file, &error, &leftOut), qPrintable(error));
    QCOMPARE(leftOut,
        QStringLiteral("Left out of the logic, which this editor cannot show: 1 element of a kind this editor "
                       "does not know; 2 wires leading to no pin."));
    const auto records = window.editorWidget()->logicData().dataVector().first().gateDataVector();
    QCOMPARE(records.size(), 3);
    QVERIFY(window.loadLogic(file, &error, &leftOut));
    QVERIFY(!leftOut.isEmpty());
    load(*window.editorWidget(), {});
    const QString whole = dir.filePath(QStringLiteral("whole.kxl"));
    write(whole, bytesOf(logicOf({input("LI_1", 1, QPointF(0, 0)), output("LO_1", 1, QPointF(240, 0))})));
    // leftOut still holds the text of the load before. It must come back empty, so a load sets it
    // afresh and does not add to it.
    QVERIFY(window.loadLogic(whole, &error, &leftOut));
    QVERIFY(leftOut.isEmpty());
}

// A note of one long word shows wrapped within the note's width; a file of three pages is refused with
// a box saying why, the diagram shown staying.
void tst_EditorWindow::longNoteAndPagesShow()
{
    QTemporaryDir dir;
    MainWindow window;
    programLook(window);
    window.show();
    // The window is on screen before the load, so the note is laid out in a view that is really
    // shown.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Eight letters 500 times make a word of 4000 characters with no place to break, while the
    // text as a whole is ordinary enough to load.
    const QString text = QStringLiteral("A note of one long word: ") + QStringLiteral("Kalvento").repeated(500)
        + QStringLiteral(" and words after it.");
    // Wires 1 and 2 each have both ends, so the load has no reason to leave anything out and the
    // record count can be compared later.
    const QVector<LogicGateData> records {input("DIGI_DI1", 1, QPointF(0, 0)), gate(Gate::Not, {1}, 2, QPointF(240, 0)),
        output("LOGIC_OUT1", 2, QPointF(480, 12)), note(text, QPointF(0, 144))};
    const QString noteFile = dir.filePath(QStringLiteral("note.kxl"));
    write(noteFile, bytesOf(logicOf(records)));
    QString error;
    QVERIFY2(window.loadLogic(noteFile, &error), qPrintable(error));
    NoteGate *shown = nullptr;
    for (LogicGate *element : window.editorWidget()->logicScene()->elementsInOrder()) {
        // The kind is checked before the cast, since static_cast itself does not test that the
        // element is a NoteGate.
        if (element->gateType() == Gate::Note)
            shown = static_cast<NoteGate *>(element);
    }
    QVERIFY(shown);
    QCOMPARE(shown->textItem()->toPlainText(), text);
    QCOMPARE(shown->textItem()->document()->defaultTextOption().wrapMode(), QTextOption::WrapAnywhere);
    // The note is exactly as wide as its text column, so the wrapped word does not stick out of
    // the frame.
    QCOMPARE(shown->boundingRect().width(), shown->textItem()->textWidth());
    saveScreenshot(&window, QStringLiteral("editorwindow-longnote"));
    // Its top, beside the elements.
    QGraphicsView *canvas = window.findChild<QGraphicsView *>();
    QVERIFY(canvas);
    // Scrolls to the scene's origin, where the first input stands; the tall note reaches far below
    // it.
    canvas->ensureVisible(QRectF(0, 0, 1, 1));
    saveScreenshot(&window, QStringLiteral("editorwindow-longnote-top"));

    Logic pages = logicOf(records);
    pages.addLogicData(logicOf({gate(Gate::And, {}, 0, QPointF(0, 0))}).dataVector().first());
    // The third page is empty and still counts: the message says 3 pages.
    pages.addLogicData(LogicData());
    const QString pagesFile = dir.filePath(QStringLiteral("pages.kxl"));
    write(pagesFile, bytesOf(pages));
    QVERIFY(!window.loadLogic(pagesFile, &error));
    QVERIFY2(error.contains(QLatin1String("has 3 pages, but this editor holds one page only")), qPrintable(error));
    QCOMPARE(window.editorWidget()->logicData().dataVector().first().gateDataVector().size(), records.size());
    // The box the window shows for it.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), error, QMessageBox::Ok, &window);
    programLook(box);
    // show() and not exec(), which would wait for someone to close the box.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    saveScreenshot(&box, QStringLiteral("editorwindow-pages-refused"));
}

QTEST_MAIN(tst_EditorWindow)
#include "tst_editorwindow.moc"
