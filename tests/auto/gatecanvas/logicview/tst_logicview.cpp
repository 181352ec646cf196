// The tabbed editor widget: pages as a whole Logic, scripts across pages, PDF pages.
#include "view/logicview.h"
#include "view/tabbar.h"

#include "diagram.h"
#include "scenehelpers.h"
#include "testgate.h"

#include "scene/logicscene.h"
#include "view/canvasview.h"

#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTemporaryDir>
#include <QTest>

using namespace gatecanvas;
using namespace diagram;

namespace {

LogicData page(const QString &name, const QVector<LogicGateData> &records)
{
    LogicData data;
    data.setData(records);
    data.setSchemeName(name);
    return data;
}

// An input into a NOT driving an output: one line.
QVector<LogicGateData> notPage(const QString &in, const QString &out)
{
    return {input(in, 1, QPointF(0, 0)), gate(Gate::Not, {1}, 2, QPointF(240, 0)), output(out, 2, QPointF(480, 0))};
}

// A chain of NOTs from an input to an output, on wires first, first + 1, ...: notCount - 1 wires
// between gates.
QVector<LogicGateData> notChain(const QString &in, const QString &out, int notCount, int first)
{
    QVector<LogicGateData> records {input(in, first, QPointF(0, 0))};
    for (int i = 0; i < notCount; ++i)
        records.append(gate(Gate::Not, {first + i}, first + i + 1, QPointF(240 * (i + 1), 0)));
    records.append(output(out, first + notCount, QPointF(240 * (notCount + 1), 0)));
    return records;
}

// Wires a NOT whose output is free to a NOT whose input is free, as the user would on a shown page.
void wireFreeNots(LogicScene *scene)
{
    GatePin *from = nullptr;
    GatePin *to = nullptr;
    for (LogicGate *gate : scene->elementsInOrder()) {
        if (gate->gateType() != Gate::Not)
            continue;
        if (!gate->outputPin->isConnected())
            from = gate->outputPin;
        if (!gate->inputPins.at(0)->isConnected())
            to = gate->inputPins.at(0);
    }
    QVERIFY(from && to);
    wirePins(from, to);
}

} // namespace

class tst_LogicView : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetLibraryState(); }

    void loadThreePages();
    void emptyLogicLeavesNoPage();
    void usedSignalsPerPage();
    void scriptAcrossPages();
    void failingPageFailsTheScript_data();
    void failingPageFailsTheScript();
    void signalValuesRepaintEveryPage();
    void clearAction();
    void pdfPages();
    void emptyPageHint();
    void pagesBuiltWhenShown();
    void wireNamesOncePerScript();
};

void tst_LogicView::loadThreePages()
{
    LogicView view;
    Logic logic;
    logic.addLogicData(page(QStringLiteral("A"), notPage("DI1", "DO1")));
    logic.addLogicData(page(QStringLiteral("B"), {gate(Gate::Latch, {}, 0, QPointF(0, 0))}));
    logic.addLogicData(page(QString(), {}));
    view.loadLogic(logic);
    QCOMPARE(view.pageCount(), 3);
    QCOMPARE(view.pageTitles(), QStringList({"A", "B", ""}));
    QCOMPARE(view.tabStrip()->current(), 2);
    QCOMPARE(view.currentPage(), 2);
    QVERIFY(view.tabStrip()->tabWidthPixels() >= 24);
    const Logic back = view.logicData();
    QCOMPARE(back.dataVector().size(), 3);
    QCOMPARE(back.dataVector().at(0).schemeName(), QStringLiteral("A"));
    QCOMPARE(back.dataVector().at(0).gateDataVector().size(), 3);
    QCOMPARE(back.dataVector().at(1).gateDataVector().first().type(), Gate::Latch);
    QVERIFY(back.dataVector().at(2).gateDataVector().isEmpty());
    // Loading again replaces every page.
    view.loadLogic(logic);
    QCOMPARE(view.pageCount(), 3);
}

void tst_LogicView::emptyLogicLeavesNoPage()
{
    LogicView view;
    view.tabStrip()->newTab();
    Logic empty;
    view.loadLogic(empty);
    QCOMPARE(view.pageCount(), 0);
    QVERIFY(view.pageTitles().isEmpty());
}

void tst_LogicView::usedSignalsPerPage()
{
    LogicView view;
    Logic logic;
    logic.addLogicData(page(QStringLiteral("A"), notPage("DI1", "DO1")));
    logic.addLogicData(page(QStringLiteral("B"), notPage("DI1", "DO2")));
    view.loadLogic(logic);
    QCOMPARE(view.usedSignals(), QStringList({"DO1", "DI1", "DO2", "DI1"}));
}

void tst_LogicView::scriptAcrossPages()
{
    LogicView view;
    Logic logic;
    logic.addLogicData(page(QStringLiteral("A"), notPage("DI1", "DO1")));
    logic.addLogicData(page(QStringLiteral("B"), notPage("DI2", "DO2")));
    view.loadLogic(logic);
    bool ok = false;
    QCOMPARE(view.logicScript(&ok), QStringLiteral("DO1=NOT(DI1)\nDO2=NOT(DI2)\n"));
    QVERIFY(ok);
}

// The failing page shows with its element selected, whether it had been shown before or not.
void tst_LogicView::failingPageFailsTheScript_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::newRow("never shown") << false;
    QTest::newRow("shown before") << true;
}

void tst_LogicView::failingPageFailsTheScript()
{
    QFETCH(bool, shownBefore);
    ReportedMessages messages;
    LogicView view;
    Logic logic;
    logic.addLogicData(page(QStringLiteral("A"), notPage("DI1", "DO1")));
    // The first NOT fails, its output unwired; the second would fail too.
    logic.addLogicData(page(QStringLiteral("B"),
        {input("DI2", 1, QPointF(0, 0)), gate(Gate::Not, {1}, 0, QPointF(240, 0)),
            gate(Gate::Not, {0}, 0, QPointF(240, 200))}));
    logic.addLogicData(page(QStringLiteral("C"), notPage("DI3", "DO3")));
    view.loadLogic(logic);
    if (shownBefore) {
        view.setCurrentTab(1);
        view.setCurrentTab(2);
    }
    const int builtBefore = view.builtPages();
    bool ok = true;
    QCOMPARE(view.logicScript(&ok), QString());
    QVERIFY(!ok);
    QCOMPARE(messages.texts, QStringList {QStringLiteral("Output is not connected.")});
    QCOMPARE(view.currentPage(), 1);
    QCOMPARE(view.builtPages(), shownBefore ? builtBefore : builtBefore + 1);
    const QList<QGraphicsItem *> selected = view.pageScene(1)->selectedItems();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), static_cast<QGraphicsItem *>(view.pageScene(1)->elementsInOrder().at(1)));
}

void tst_LogicView::signalValuesRepaintEveryPage()
{
    LogicView view;
    Logic logic;
    logic.addLogicData(page(QStringLiteral("A"), notPage("DI1", "DO1")));
    logic.addLogicData(page(QStringLiteral("B"), notPage("DI2", "DO2")));
    view.loadLogic(logic);
    QMap<QString, bool> values;
    values.insert(QStringLiteral("DI1"), true);
    view.setSignalValues(values);
    QVERIFY(SignalRegistry::value(QStringLiteral("DI1")));
    QVERIFY(!SignalRegistry::value(QStringLiteral("DI2")));
    view.setSignalValues({});
}

void tst_LogicView::clearAction()
{
    LogicView view;
    for (int i = 0; i < 3; ++i)
        view.tabStrip()->newTab();
    view.clearLogic();
    QCOMPARE(view.pageCount(), 0);
    QVERIFY(view.pageTitles().isEmpty());
}

void tst_LogicView::pdfPages()
{
    QTemporaryDir dir;
    LogicView view;
    view.resize(800, 500);
    view.show();
    Logic logic;
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        logic.addLogicData(page(name, notPage("DI1", "DO1")));
    view.loadLogic(logic);
    const QString file = dir.filePath(QStringLiteral("tabs.pdf"));
    QString error;
    QVERIFY2(view.exportViewPdf(file, &error), qPrintable(error));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray data = pdf.readAll();
    QVERIFY(data.startsWith("%PDF-1.6"));
    // Page objects, not the page tree ("/Type /Pages").
    int pages = 0;
    const QByteArray mark("/Type /Page");
    for (int at = data.indexOf(mark); at >= 0; at = data.indexOf(mark, at + 1)) {
        if (data.mid(at + mark.size(), 1) != "s")
            ++pages;
    }
    QCOMPARE(pages, 3);
    QVERIFY(!view.exportViewPdf(dir.filePath(QStringLiteral("missing/tabs.pdf")), &error));
}

// Each page's canvas shows the hint while that page has no element.
void tst_LogicView::emptyPageHint()
{
    LogicView view;
    Logic logic;
    logic.addLogicData(page(QStringLiteral("A"), notPage("DI1", "DO1")));
    logic.addLogicData(page(QStringLiteral("B"), {}));
    view.loadLogic(logic);
    auto *full = static_cast<CanvasView *>(view.canvas(0));
    auto *empty = static_cast<CanvasView *>(view.canvas(1));
    QVERIFY(!full->showsHint());
    QVERIFY(empty->showsHint());
    view.setCurrentTab(1);
    view.resize(700, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    const QImage hinted = empty->viewport()->grab().toImage();
    LogicGate *added = view.pageScene(1)->createGate(Gate::Or);
    QVERIFY(added);
    QVERIFY(!empty->mapToScene(empty->viewport()->rect()).boundingRect().intersects(added->sceneBoundingRect()));
    QVERIFY(!empty->showsHint());
    QCoreApplication::processEvents();
    QVERIFY(empty->viewport()->grab().toImage() != hinted);
    // Without any page there is no canvas: the place says how to add one.
    QVERIFY(!view.showsNoPageHint());
    view.clearLogic();
    QCOMPARE(view.pageCount(), 0);
    QVERIFY(view.showsNoPageHint());
    view.tabStrip()->newTab();
    QVERIFY(!view.showsNoPageHint());
    QVERIFY(static_cast<CanvasView *>(view.canvas(0))->showsHint());
}

// A loaded page gets its scene and canvas when it is first shown or asked for: a logic of 1000 pages
// opens with one scene, and every page still comes back whole, scripts and signals included.
void tst_LogicView::pagesBuiltWhenShown()
{
    LogicView view;
    const auto scenes = [&view] { return view.findChildren<QGraphicsScene *>().size(); };
    Logic logic;
    for (int i = 0; i < 1000; ++i)
        logic.addLogicData(page(QStringLiteral("P%1").arg(i), {}));
    logic.dataVector()[3] = page(QStringLiteral("P3"), notPage("DI3", "DO3"));
    logic.dataVector()[7] = page(QStringLiteral("P7"), notPage("DI7", "DO7"));
    QString error;
    QVERIFY2(view.loadLogic(logic, &error), qPrintable(error));
    QCOMPARE(view.pageCount(), 1000);
    QCOMPARE(view.currentPage(), 999);
    QCOMPARE(view.builtPages(), 1);
    QCOMPARE(scenes(), 1);

    QCOMPARE(view.usedSignals(), QStringList({"DO3", "DI3", "DO7", "DI7"}));
    bool ok = false;
    QCOMPARE(view.logicScript(&ok), QStringLiteral("DO3=NOT(DI3)\nDO7=NOT(DI7)\n"));
    QVERIFY(ok);
    Logic back = view.logicData();
    QCOMPARE(back.dataVector().size(), 1000);
    QCOMPARE(back.dataVector().at(3).schemeName(), QStringLiteral("P3"));
    QCOMPARE(back.dataVector().at(3).gateDataVector().size(), 3);
    QCOMPARE(back.dataVector().at(7).gateDataVector().at(2).signalName(), QStringLiteral("DO7"));
    QCOMPARE(view.builtPages(), 1);

    view.setCurrentTab(3);
    QCOMPARE(view.builtPages(), 2);
    QCOMPARE(view.pageScene(3)->elementsInOrder().size(), 3);
    view.tabStrip()->selectTab(500);
    view.tabStrip()->removeTargetTab();
    QCOMPARE(view.pageCount(), 999);
    QCOMPARE(view.pageTitles().at(500), QStringLiteral("P501"));
    QVERIFY(view.builtPages() <= 4);
    QCOMPARE(view.logicScript(&ok), QStringLiteral("DO3=NOT(DI3)\nDO7=NOT(DI7)\n"));
    back = view.logicData();
    QCOMPARE(back.dataVector().size(), 999);
    QCOMPARE(back.dataVector().at(500).schemeName(), QStringLiteral("P501"));
    QCOMPARE(back.dataVector().at(3).gateDataVector().size(), 3);
}

// A logic saved after a script keeps its wires' script numbers. After it is loaded again and a wire is
// drawn on a shown page, a page never shown must not hand out its old numbers again: the script would
// join wires the diagram keeps apart.
void tst_LogicView::wireNamesOncePerScript()
{
    ReportedMessages messages;
    Logic logic;
    logic.addLogicData(page(QStringLiteral("A"), notChain("DI1", "DO1", 4, 1)));
    logic.addLogicData(page(QStringLiteral("B"), notChain("DI2", "DO2", 3, 11)));
    logic.addLogicData(page(QStringLiteral("C"), notChain("DI3", "DO3", 2, 21)));
    Logic saved;
    {
        LogicView view;
        view.loadLogic(logic);
        for (int i = 0; i < view.pageCount(); ++i)
            view.setCurrentTab(i);
        bool ok = false;
        view.logicScript(&ok);
        QVERIFY(ok);
        saved = view.logicData();
    }
    // Two NOTs the user will wire to each other on the first page.
    saved.dataVector()[0].gateDataVector()
        += {input("DI9", 90, QPointF(0, 400)), gate(Gate::Not, {90}, 0, QPointF(240, 400)),
            gate(Gate::Not, {0}, 91, QPointF(480, 400)), output("DO9", 91, QPointF(720, 400))};

    resetLibraryState();
    LogicView allShown;
    allShown.loadLogic(saved);
    for (int i = 0; i < allShown.pageCount(); ++i)
        allShown.setCurrentTab(i);
    wireFreeNots(allShown.pageScene(0));
    bool ok = false;
    const QString expected = allShown.logicScript(&ok);
    QVERIFY(ok);
    allShown.clearLogic();

    resetLibraryState();
    LogicView view;
    view.loadLogic(saved);
    view.setCurrentTab(0);
    wireFreeNots(view.pageScene(0));
    QCOMPARE(view.builtPages(), 2);
    const QString script = view.logicScript(&ok);
    QVERIFY(ok);
    QStringList assigned;
    for (const QString &line : script.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        assigned << line.section(QLatin1Char('='), 0, 0);
    for (const QString &name : assigned)
        QVERIFY2(assigned.count(name) == 1, qPrintable(name + QStringLiteral(" in\n") + script));
    QCOMPARE(script, expected);
    QCOMPARE(messages.texts, QStringList());
}

QTEST_MAIN(tst_LogicView)
#include "tst_logicview.moc"
