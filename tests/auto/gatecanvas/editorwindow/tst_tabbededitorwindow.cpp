// The tabbed stand-alone window: loading a .kxl refuses damaged or newer files and keeps the tabs.
#include "diagram.h"
#include "scenehelpers.h"
#include "screenshot.h"
#include "testpaths.h"

#include "host/mainwindow.h"
#include "items/notegate.h"
#include "scene/logicscene.h"
#include "view/tabbar.h"

#include <QDataStream>
#include <QFile>
#include <QGraphicsView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>

#include <limits>

using namespace gatecanvas;
using namespace diagram;

namespace {

void write(const QString &fileName, const QByteArray &data)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The stand-alone program's look (its style sheet, on which the light drawings show) for a screenshot.
void programLook(QWidget &window)
{
    QFile style(kxTestData("/../../gatecanvas41x/host/style.css"));
    if (style.open(QIODevice::ReadOnly))
        window.setStyleSheet(QString::fromUtf8(style.readAll()));
}

} // namespace

class tst_TabbedEditorWindow : public QObject
{
    Q_OBJECT

private slots:
    void saveAndLoad();
    void refusedFiles_data();
    void refusedFiles();
    void pagesAndLongNoteShow();
};

void tst_TabbedEditorWindow::saveAndLoad()
{
    QTemporaryDir dir;
    MainWindow window;
    for (int i = 0; i < 3; ++i)
        window.editorWidget()->tabStrip()->newTab();
    const QString file = dir.filePath(QStringLiteral("tabs.kxl"));
    QString error;
    QVERIFY2(window.saveLogic(file, &error), qPrintable(error));
    window.editorWidget()->clearLogic();
    QVERIFY2(window.loadLogic(file, &error), qPrintable(error));
    QCOMPARE(window.editorWidget()->pageTitles(), QStringList({"Logic 1", "Logic 2", "Logic 3"}));

    // A page laid out by the user comes back as it stood.
    LogicData page;
    page.setSchemeName(QStringLiteral("Laid out"));
    page.setData({input("LI_1", 1, QPointF(36, 600)), gate(Gate::Not, {1}, 2, QPointF(240, 12)),
        output("LO_1", 2, QPointF(1500, 960)), note(QStringLiteral("here"), QPointF(720, 48))});
    Logic laidOut;
    laidOut.addLogicData(page);
    window.editorWidget()->loadLogic(laidOut);
    const auto before = window.editorWidget()->logicData().dataVector().first().gateDataVector();
    QVERIFY2(window.saveLogic(file, &error), qPrintable(error));
    MainWindow other;
    QVERIFY2(other.loadLogic(file, &error), qPrintable(error));
    const auto after = other.editorWidget()->logicData().dataVector().first().gateDataVector();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after.at(i).type(), before.at(i).type());
        QCOMPARE(after.at(i).pos(), before.at(i).pos());
    }
    QCOMPARE(after.at(0).pos(), QPointF(36, 600));
    QVERIFY(!window.saveLogic(dir.filePath(QStringLiteral("missing/tabs.kxl")), &error));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/tabs.kxl"))));
}

void tst_TabbedEditorWindow::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");
    LogicData page;
    page.setSchemeName(QStringLiteral("New"));
    Logic logic;
    logic.addLogicData(page);
    QByteArray newer = bytesOf(logic);
    newer[3] = 3;
    QTest::newRow("newer version") << newer << "was written by a newer version (3)";
    QTest::newRow("cut short") << bytesOf(logic).left(12) << "is damaged";
    QTest::newRow("empty file") << QByteArray() << "is damaged";
    // Settings that the element's dialog would refuse, named by the element and page.
    LogicGateData delay = gate(Gate::Delay, {0}, 0, QPointF(48, 96));
    delay.setDelayTimeHigh(quint32(-1));
    QTest::newRow("delay time") << bytesOf(logicOf({delay}))
                                << "The delay gate at (48, 96) on page 1 has a high delay time of 4294967295 ms";
    LogicGateData counter = gate(Gate::Counter, {0, 0}, 0, QPointF(0, 0));
    counter.setCounterTrigger(2147483648u);
    QTest::newRow("counter trigger") << bytesOf(logicOf({counter})) << "has the trigger 2147483648";
    LogicGateData comparer = gate(Gate::AnalogComparer, {0}, 0, QPointF(0, 0));
    comparer.setAnalogComparerValue(std::numeric_limits<float>::quiet_NaN());
    QTest::newRow("compare value") << bytesOf(logicOf({comparer})) << "compares with nan";
    comparer.setAnalogComparerValue(std::numeric_limits<float>::infinity());
    QTest::newRow("compare value inf") << bytesOf(logicOf({comparer})) << "compares with inf";
    comparer.setAnalogComparerValue(0);
    comparer.setAnalogComparerOperator(6);
    QTest::newRow("operator code") << bytesOf(logicOf({comparer})) << "has the operator code 6";
    QTest::newRow("long note") << bytesOf(logicOf({note(QString(20001, QLatin1Char('x')), QPointF(0, 0))}))
                               << "holds 20001 characters; a note holds at most 20000";
    // One wire of 4101 pins: an output and 4100 inputs on 410 ten-input gates.
    QVector<LogicGateData> wide {input("LI_1", 1, QPointF(0, 0))};
    for (int i = 0; i < 410; ++i)
        wide.append(gate(Gate::And, QVector<int>(10, 1), 0, QPointF(240, 48 * i)));
    QTest::newRow("pins on a wire") << bytesOf(logicOf(wide)) << "Wire 1 on page 1 joins more than 4096 pins";
}

void tst_TabbedEditorWindow::refusedFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QTemporaryDir dir;
    MainWindow window;
    window.editorWidget()->tabStrip()->newTab();
    window.editorWidget()->tabStrip()->newTab();
    const QString file = dir.filePath(QStringLiteral("bad.kxl"));
    write(file, data);
    QString error;
    QVERIFY(!window.loadLogic(file, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(window.editorWidget()->pageCount(), 2);
}

// A file of forty pages shows forty tabs in a strip of a few rows, the first page's elements with a note
// of one long word wrapped within the note's width; the window stays as high as it was.
void tst_TabbedEditorWindow::pagesAndLongNoteShow()
{
    QTemporaryDir dir;
    MainWindow window;
    programLook(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int height = window.height();
    const QString text = QStringLiteral("A note of one long word: ") + QStringLiteral("Kalvento").repeated(500)
        + QStringLiteral(" and words after it.");
    Logic logic;
    for (int i = 1; i <= 40; ++i) {
        LogicData page;
        page.setSchemeName(QStringLiteral("Scheme %1").arg(i));
        if (i == 1) {
            page.setData({input("DIGI_DI1", 1, QPointF(0, 0)), gate(Gate::Not, {1}, 2, QPointF(240, 0)),
                output("LOGIC_OUT1", 2, QPointF(480, 12)), note(text, QPointF(0, 144))});
        } else {
            page.setData({gate(Gate::And, {}, 0, QPointF(12 * i, 0))});
        }
        logic.addLogicData(page);
    }
    const QString file = dir.filePath(QStringLiteral("pages.kxl"));
    write(file, bytesOf(logic));
    QString error;
    QVERIFY2(window.loadLogic(file, &error), qPrintable(error));
    QCOMPARE(window.editorWidget()->pageCount(), 40);
    QCOMPARE(window.editorWidget()->pageTitles().last(), QStringLiteral("Scheme 40"));
    window.editorWidget()->tabStrip()->selectTab(0);
    NoteGate *shown = nullptr;
    for (LogicGate *element : window.editorWidget()->pageScene(0)->elementsInOrder()) {
        if (element->gateType() == Gate::Note)
            shown = static_cast<NoteGate *>(element);
    }
    QVERIFY(shown);
    QCOMPARE(shown->textItem()->toPlainText(), text);
    QCOMPARE(shown->textItem()->document()->defaultTextOption().wrapMode(), QTextOption::WrapAnywhere);
    QCOMPARE(window.height(), height);
    saveScreenshot(&window, QStringLiteral("tabbededitorwindow-pages-longnote"));
    // Its top, beside the elements.
    QGraphicsView *canvas = window.editorWidget()->canvas(0);
    QVERIFY(canvas);
    canvas->ensureVisible(QRectF(0, 0, 1, 1));
    saveScreenshot(&window, QStringLiteral("tabbededitorwindow-pages-longnote-top"));
}

QTEST_MAIN(tst_TabbedEditorWindow)
#include "tst_tabbededitorwindow.moc"
