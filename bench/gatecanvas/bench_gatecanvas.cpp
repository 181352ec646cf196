// Loading, snapping, copying and rendering generated diagrams, next to reading the same diagram
// from its .kxl bytes and to plain QGraphicsScene items of the same count (the floor of the scene).
#include "diagram.h"

#include "data/logic.h"
#include "scene/logicscene.h"
#include "script/logicimport.h"
#include "view/logicview41x.h"

#include <QApplication>
#include <QDataStream>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include <benchmark/benchmark.h>

using namespace GC_NAMESPACE;

namespace {

// Streams one page of the records into memory. The stream writes straight into the array, so the
// bytes are complete at the return although the stream is still open.
QByteArray kxlBytes(const QVector<LogicGateData> &records)
{
    LogicData page;
    page.setData(records);
    page.setSchemeName(QStringLiteral("Default"));
    Logic logic;
    logic.addLogicData(page);
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << logic;
    return data;
}

// Scales everything in the scene into the image: an empty target rectangle means the whole image,
// and Qt keeps the aspect ratio by default. Finding the items' bounds is part of each call, and so
// of the measured time.
void renderScene(QGraphicsScene &scene, QImage &image)
{
    // Without a fresh fill each pass would paint over the pixels of the one before.
    image.fill(Qt::black);
    QPainter painter(&image);
    scene.render(&painter, QRectF(), scene.itemsBoundingRect());
}

void BM_ReadKxl(benchmark::State &state)
{
    // The bytes are made once, ahead of the loop, so that only reading them is timed.
    const QByteArray data = kxlBytes(benchdiagram::chains(int(state.range(0))));
    for (auto _ : state) {
        // A new Logic for each pass, so every read starts from an empty object; building and
        // destroying it is timed too.
        Logic logic;
        QDataStream in(data);
        in >> logic;
        benchmark::DoNotOptimize(logic.dataVector().size());
    }
    state.counters["bytes"] = data.size();
}

void BM_LoadGateData(benchmark::State &state)
{
    QVector<LogicGateData> records = benchdiagram::chains(int(state.range(0)));
    // One scene takes every load: the first pass meets an empty scene, later passes meet what the
    // load before left there.
    LogicScene scene;
    for (auto _ : state) {
        scene.loadGateData(records);
        // The editor's event loop runs between two loads (items are polished, the index updated).
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["items"] = scene.items().size();
}

// Sends a left-button release to a loaded scene with no press before it, so the time is that of
// the scene's release handling alone. sendEvent delivers at once and leaves ownership with the
// caller, which lets one event on the stack serve all passes.
void BM_MouseRelease(benchmark::State &state)
{
    QVector<LogicGateData> records = benchdiagram::chains(int(state.range(0)));
    LogicScene scene;
    scene.loadGateData(records);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    // The generated records start at x = 0, y = 0 and grow right and down, so this point lies
    // outside all their positions.
    release.setScenePos(QPointF(-500, -500));
    for (auto _ : state)
        QCoreApplication::sendEvent(&scene, &release);
}

// Times select, copy and paste as one step. The diagram is loaded again with the clock stopped, so
// that a pass does not copy what the pass before pasted.
void BM_CopyAllPaste(benchmark::State &state)
{
    QVector<LogicGateData> records = benchdiagram::chains(int(state.range(0)));
    LogicScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.loadGateData(records);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        scene.selectEverything();
        scene.copySelection();
        // The largest run has 800 rows 96 apart, the last starting at y = 76704, so this point is
        // below every record.
        scene.paste(QPointF(0, 100000));
    }
    state.counters["items"] = scene.items().size();
}

// The image keeps its size while the diagram grows, so a larger diagram is drawn at a smaller
// scale: the number of items grows, not the number of pixels.
void BM_RenderScene(benchmark::State &state)
{
    QVector<LogicGateData> records = benchdiagram::chains(int(state.range(0)));
    LogicScene scene;
    scene.loadGateData(records);
    QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        renderScene(scene, image);
}

// The floor: as many rectangles and three-segment paths as the diagram has elements and wires.
void addPlainItems(QGraphicsScene &scene, int elements)
{
    // Takes the diagram's own positions, so the plain items spread over the same area. Ask for at
    // least 10 elements: below that chains() returns no records, and the remainder taken for the
    // wires needs a size above zero.
    const QVector<LogicGateData> records = benchdiagram::chains(elements);
    for (const LogicGateData &record : records) {
        auto *rect = new QGraphicsRectItem(0, 0, 108, 72);
        rect->setPos(record.pos());
        rect->setPen(QPen(QColor(242, 242, 242), 2));
        scene.addItem(rect);
    }
    // Ten elements carry 15 wires, so 500 elements give 750 paths.
    for (int i = 0; i < elements * 3 / 2; ++i) {
        QPainterPath path(QPointF(0, 0));
        path.lineTo(30, 0);
        path.lineTo(30, 24);
        path.lineTo(60, 24);
        auto *wire = new QGraphicsPathItem(path);
        // There are more wires than records, so the index wraps: with 500 records, wire 500 starts
        // at record 0 again.
        wire->setPos(records.at(i % records.size()).pos() + QPointF(96, 35));
        wire->setPen(QPen(QColor(242, 242, 242), 2));
        // The scene owns the added items and deletes them in clear() or in its destructor.
        scene.addItem(wire);
    }
}

// Each pass builds and destroys its own scene, and addPlainItems generates the records anew, so
// the time covers all of that besides adding the items.
void BM_PlainItemsAdd(benchmark::State &state)
{
    for (auto _ : state) {
        QGraphicsScene scene;
        addPlainItems(scene, int(state.range(0)));
        benchmark::DoNotOptimize(scene.items().size());
    }
}

// Uses the same renderScene and image size as BM_RenderScene, so that the two times can be
// compared.
void BM_PlainItemsRender(benchmark::State &state)
{
    QGraphicsScene scene;
    addPlainItems(scene, int(state.range(0)));
    QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        renderScene(scene, image);
}

// Wraps the records in a Logic for the benchmarks that go through the view. The scheme name is
// left at its default, unlike in kxlBytes.
Logic onePage(const QVector<LogicGateData> &records)
{
    LogicData page;
    page.setData(records);
    Logic logic;
    logic.addLogicData(page);
    return logic;
}

void BM_ScriptAndDetails(benchmark::State &state)
{
    LogicView41x view;
    Logic logic = onePage(benchdiagram::chains(int(state.range(0))));
    view.loadLogic(logic);
    // Handles the events the load left pending before the clock starts.
    QCoreApplication::processEvents();
    int length = 0;
    for (auto _ : state) {
        bool ok = false;
        // The flag covers the script only; the details add just their length. The sum is
        // overwritten in each pass, so the counter shows the last one.
        length = view.logicScript(&ok).size() + view.logicDetails().size();
        if (!ok)
            state.SkipWithError("the script failed");
    }
    state.counters["chars"] = length;
}

void BM_ImportTexts(benchmark::State &state)
{
    LogicView41x view;
    Logic logic = onePage(benchdiagram::chains(int(state.range(0))));
    view.loadLogic(logic);
    // The view writes the very texts that it then reads back, so the import gets input in the
    // editor's own form and of matching size.
    const QString script = view.logicScript();
    const QString details = view.logicDetails();
    for (auto _ : state) {
        QString error;
        // On failure the import's own message becomes the reason shown for the skipped run.
        if (!view.generateLogicFromFiles(script, details, &error))
            state.SkipWithError(qPrintable(error));
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The reading alone, without building the scene.
void BM_ImportParse(benchmark::State &state)
{
    // The view is needed only to write the two texts; the loop does not touch it.
    LogicView41x view;
    Logic logic = onePage(benchdiagram::chains(int(state.range(0))));
    view.loadLogic(logic);
    const QString script = view.logicScript();
    const QString details = view.logicDetails();
    for (auto _ : state) {
        const LogicImport::Result result = LogicImport::read(script, details, {});
        benchmark::DoNotOptimize(result.logic.dataVector().size());
    }
}

// The scene does not change between passes, so each one asks for the order of the same elements.
void BM_DiagramOrder(benchmark::State &state)
{
    LogicScene scene;
    QVector<LogicGateData> records = benchdiagram::chains(int(state.range(0)));
    scene.loadGateData(records);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.elementsInOrder().size());
}

// The floor of the order: the same positions sorted as plain numbers.
void BM_DiagramOrderFloor(benchmark::State &state)
{
    const QVector<LogicGateData> records = benchdiagram::chains(int(state.range(0)));
    QVector<QPointF> positions;
    for (const LogicGateData &record : records)
        positions.append(record.pos());
    for (auto _ : state) {
        // std::sort works in place, so each pass needs the unsorted positions again. The vectors
        // share their data until begin() detaches the copy, which puts the copying inside the
        // measured time.
        QVector<QPointF> sorted = positions;
        std::sort(sorted.begin(), sorted.end(), [](const QPointF &a, const QPointF &b) {
            // Orders by x, then by y where x is equal: (0, 96) comes before (168, 0), and (0, 48)
            // before (0, 96).
            return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
        });
        benchmark::DoNotOptimize(sorted.data());
    }
}

// Both the selecting and the deleting are timed here, while BM_MostDelete and BM_RegionDelete
// select with the clock stopped. The delete uses up the diagram, so each pass loads it again.
void BM_SelectAllDelete(benchmark::State &state)
{
    QVector<LogicGateData> records = benchdiagram::chains(int(state.range(0)));
    LogicScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.loadGateData(records);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        scene.selectEverything();
        scene.deleteSelection();
    }
}

// Everything selected but every hundredth element in diagram order: the elements that stay keep
// the scene from being emptied at once, and every wire goes.
void BM_MostDelete(benchmark::State &state)
{
    QVector<LogicGateData> records = benchdiagram::chains(int(state.range(0)));
    LogicScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.loadGateData(records);
        QCoreApplication::processEvents();
        scene.selectEverything();
        const QVector<LogicGate *> gates = scene.elementsInOrder();
        // With 500 elements, indexes 0, 100, 200, 300 and 400 are deselected, so five stay.
        for (int i = 0; i < gates.size(); i += 100)
            gates.at(i)->setSelected(false);
        // A shown diagram has been drawn, and drawing builds the scene's index.
        scene.itemAt(QPointF(0, 0), QTransform());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        scene.deleteSelection();
    }
    // Read after the last delete, so it counts the elements that stayed, not those loaded.
    state.counters["elements"] = scene.elementCount();
}

// A rubber band over the lower nine tenths of the rows: the elements and wires it touches go, the
// rows above it stay and entered the scene first. The band's search builds the scene's index.
void BM_RegionDelete(benchmark::State &state)
{
    QVector<LogicGateData> records = benchdiagram::chains(int(state.range(0)));
    LogicScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.loadGateData(records);
        QCoreApplication::processEvents();
        const QRectF bounds = scene.itemsBoundingRect();
        QPainterPath band;
        // Moves only the top edge down: for bounds 1000 high the band starts 100 below the top.
        band.addRect(bounds.adjusted(0, bounds.height() / 10, 0, 0));
        // By default this replaces the selection and takes items whose shape the band merely
        // touches.
        scene.setSelectionArea(band);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        scene.deleteSelection();
    }
    state.counters["elements"] = scene.elementCount();
}

// The floor of a select-all delete: as many plain items as the diagram's elements and wires,
// removed by the scene's own clear().
void BM_PlainItemsClear(benchmark::State &state)
{
    // The scene can be reused because clear() leaves it empty for the next pass.
    QGraphicsScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        addPlainItems(scene, int(state.range(0)));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        scene.clear();
    }
}

// Loads through the view, where BM_LoadGateData hands the records straight to a scene; the
// difference shows what the view adds.
void BM_LoadLogic(benchmark::State &state)
{
    LogicView41x view;
    Logic logic = onePage(benchdiagram::chains(int(state.range(0))));
    for (auto _ : state) {
        view.loadLogic(logic);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

// Arg is the element count a benchmark reads as range(0). Multiples of 10 make chains() return
// exactly that many: 500 gives 50 chains.
BENCHMARK(BM_ReadKxl)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGateData)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MouseRelease)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAllPaste)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderScene)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainItemsAdd)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainItemsRender)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptAndDetails)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportTexts)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportParse)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagramOrder)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagramOrderFloor)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllDelete)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MostDelete)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionDelete)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainItemsClear)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLogic)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Creates the QApplication before any benchmark body runs, which the scenes and views need;
    // the registrations above only record functions.
    return benchdiagram::runBenchmarks(argc, argv);
}
