/*
 * Joins the tool bar, the canvas and its scene into one editor widget and carries diagrams in and
 * out of it. A logic or a script with its details is first checked, then shown through
 * showLogic(); in the other direction the scene's elements become a one-page logic, a script or a
 * details text. Signal names, texts and values go to SignalRegistry, from which an import also
 * takes its relay parameters. The methods with an error argument hand the message back, while
 * their shorter overloads report it to the user.
 */
#include "view/logicview41x.h"

#include "registry/signalregistry.h"
#include "scene/logicreview.h"
#include "scene/logicscene.h"
#include "scene/messagereporter.h"
#include "script/logicimport.h"
#include "script/scriptwriter.h"
#include "view/editortoolbar.h"
#include "view/canvasview.h"
#include "view/viewpdf.h"

#include <QEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace gatecanvas41x {

namespace {

constexpr int delayAndCounterNumbers = 16;

} // namespace

LogicView41x::LogicView41x(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout;
    setLayout(layout);
    // The actions must exist before connectTo(), which connects through their pointers.
    tools.reset(new EditorToolBar);
    tools->create();
    layout->addWidget(tools->bar);
    tools->connectTo(this);

    view = new CanvasView;
    view->setDragMode(QGraphicsView::RubberBandDrag);
    // A view does not take ownership of its scene, so the scene gets this widget as its parent.
    scene = new LogicScene(this);
    connect(this, &LogicView41x::clearSignalScriptIds, scene, &LogicScene::clearScriptIds);
    // A fixed rectangle keeps the scroll range from following the items: what lies left of 0 is
    // outside it until an import shift brings it in.
    scene->setSceneRect(0, 0, 8000, 8000);
    view->setScene(scene);
    layout->addWidget(view);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // CanvasView paints its hint at a fixed place in the viewport. With partial updates, scrolling
    // would move the painted pixels along with the content.
    view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    view->ensureVisible(QRectF(scene->sceneRect().center(), QSizeF(0, 0)), 50, 50);

    importShift.setSingleShot(true);
    importShift.setInterval(100);
    connect(&importShift, &QTimer::timeout, this, &LogicView41x::applyImportShift);
}

// Defined where EditorToolBar is a complete type, as deleting it through the pointer requires. The
// bar itself goes as a child of this widget.
LogicView41x::~LogicView41x() = default;

void LogicView41x::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        tools->retranslate();
    QWidget::changeEvent(event);
}

QGraphicsView *LogicView41x::canvas() const
{
    return view;
}

void LogicView41x::setInputSignals(const QStringList &names, const QStringList &texts)
{
    SignalRegistry::setInputNames(names);
    SignalRegistry::setInputTexts(texts);
    scene->refreshSignalTexts();
}

void LogicView41x::setOutputSignals(const QStringList &names, const QStringList &texts)
{
    SignalRegistry::setOutputNames(names);
    SignalRegistry::setOutputTexts(texts);
    scene->refreshSignalTexts();
}

void LogicView41x::setAnalogSignals(const QStringList &names, const QStringList &texts)
{
    SignalRegistry::setAnalogNames(names);
    SignalRegistry::setAnalogTexts(texts);
}

// generateLogicFromFiles() looks relay parameters up in the same registry, so their values have to
// be set before an import.
void LogicView41x::setSignalValues(const QMap<QString, int> &values)
{
    SignalRegistry::setValues(values);
    scene->update();
}

QStringList LogicView41x::usedSignals() const
{
    QStringList names = scene->collectUsedSignals();
    // Adds 48 names whether or not the diagram uses them: i = 1 gives LOGIC_CNTRTRIGG_1,
    // LOGIC_DLYLO_1 and LOGIC_DLYHI_1, and the last i is 16.
    for (int i = 1; i <= delayAndCounterNumbers; ++i) {
        names << QStringLiteral("LOGIC_CNTRTRIGG_%1").arg(i) << QStringLiteral("LOGIC_DLYLO_%1").arg(i)
              << QStringLiteral("LOGIC_DLYHI_%1").arg(i);
    }
    return names;
}

// The result has exactly one page even when the scene is empty, which fits the limit of one page
// that loadLogic() checks.
Logic LogicView41x::logicData()
{
    LogicData page;
    page.setData(scene->gateDataList());
    page.setSchemeName(QStringLiteral("Default"));
    Logic logic;
    logic.addLogicData(page);
    return logic;
}

// The caller's logic stays as it was: the copy shares its records, which are then kept.
bool LogicView41x::loadLogic(Logic &logic, QString *error, QString *leftOut)
{
    Logic shown = logic;
    return loadLogic(std::move(shown), error, leftOut);
}

bool LogicView41x::loadLogic(Logic &&logic, QString *error, QString *leftOut)
{
    // One page: a logic of more would show its last page only and lose the others when saved.
    const QString refused = LogicReview::refusal(logic, 1);
    // A refusal returns before the scene or *leftOut is touched, so the diagram on show stays. A
    // notice about left-out parts is no failure: the rest is shown and the result is true.
    if (!refused.isEmpty()) {
        if (error)
            *error = refused;
        return false;
    }
    const QString notice = LogicReview::leaveOutUnshown(logic);
    if (leftOut)
        *leftOut = notice;
    showLogic(logic);
    return true;
}

void LogicView41x::loadLogic(Logic &logic)
{
    QString error;
    QString leftOut;
    if (!loadLogic(logic, &error, &leftOut))
        MessageReporter::report(MessageReporter::Warning, this, QStringLiteral("Error"), error);
    else if (!leftOut.isEmpty())
        MessageReporter::report(MessageReporter::Warning, this, tr("Logic"), leftOut);
}

// Hands the first page's records over to the scene, so a caller must not count on them afterwards.
// A logic without pages empties the scene.
void LogicView41x::showLogic(Logic &logic)
{
    if (logic.dataVector().isEmpty())
        scene->clear();
    else
        scene->loadGateData(std::move(logic.dataVector().first().gateDataVector()));
    QGraphicsItem *bottom = scene->bottommostItem();
    if (!bottom) {
        view->ensureVisible(QRectF(0, 0, 100, 100), 50, 50);
        return;
    }
    // The order matters when the diagram is taller than the view: the second call wins, and the
    // topmost item ends up visible.
    view->ensureVisible(bottom, 50, 50);
    view->ensureVisible(scene->topmostItem(), 50, 50);
}

void LogicView41x::clearLogic()
{
    scene->clear();
}

QString LogicView41x::logicScript(bool *ok)
{
    // Reaches the scene's clearScriptIds() through the connection made in the constructor, before
    // the script is generated.
    emit clearSignalScriptIds();
    bool generated = false;
    const QString text = scene->generateScript(&generated);
    if (ok)
        *ok = generated;
    // On failure the text is the error message, not a script: it is reported here and the caller
    // gets an empty string.
    if (!generated) {
        MessageReporter::report(MessageReporter::Warning, this, QStringLiteral("Error"), text);
        return QString();
    }
    return text;
}

QString LogicView41x::logicDetails() const
{
    return ScriptWriter::details(scene->elementsInOrder());
}

bool LogicView41x::generateLogicFromFiles(const QString &logic_contents, const QString &logic_details, QString *error)
{
    const LogicImport::ValueLookup lookup = [](const QString &name, qint64 *value) {
        if (!SignalRegistry::hasValue(name))
            return false;
        *value = SignalRegistry::value(name);
        return true;
    };
    LogicImport::Result result = LogicImport::read(logic_contents, logic_details, lookup);
    // Only a logic that was read is checked for refusal, so a reading error keeps its own message.
    // Either one returns before the scene changes.
    if (result.ok)
        result.error = LogicReview::refusal(result.logic, 1);
    if (!result.error.isEmpty()) {
        if (error)
            *error = result.error;
        return false;
    }
    // A wire the script names once stays, drawn with one end: the script lacks its other end.
    showLogic(result.logic);
    // A later import replaces this one's pending move.
    importOffset = QPointF(result.leftOverhang, 0);
    // Starting a running timer begins its interval anew. An overhang of 120 gives the offset (120,
    // 0), and an offset of 0 starts the timer too.
    importShift.start();
    return true;
}

void LogicView41x::generateLogicFromFiles(QString logic_contents, QString logic_details)
{
    QString error;
    if (!generateLogicFromFiles(logic_contents, logic_details, &error))
        MessageReporter::report(MessageReporter::Warning, this, QStringLiteral("Error"), error);
}

void LogicView41x::setImportShiftDelay(int milliseconds)
{
    importShift.setInterval(milliseconds);
}

bool LogicView41x::isImportShiftPending() const
{
    return importShift.isActive();
}

void LogicView41x::applyImportShift()
{
    scene->moveGates(importOffset);
}

void LogicView41x::exportViewPdf()
{
    const QString fileName = ViewPdf::askFileName(this);
    // An empty name means that no file was chosen, so it ends without a message.
    if (fileName.isEmpty())
        return;
    QString error;
    if (!exportViewPdf(fileName, &error))
        MessageReporter::report(MessageReporter::Warning, this, QStringLiteral("Error"), error);
}

bool LogicView41x::exportViewPdf(const QString &fileName, QString *error)
{
    return ViewPdf::write(fileName, {view}, QColor(84, 84, 84), error);
}

} // namespace gatecanvas41x
