#include "view/logicview.h"

#include "data/streamlimits.h"
#include "items/wirestate.h"
#include "registry/numberpool.h"
#include "registry/signalregistry.h"
#include "scene/logicreview.h"
#include "scene/logicscene.h"
#include "scene/messagereporter.h"
#include "view/editortoolbar.h"
#include "view/canvasview.h"
#include "view/tabbar.h"
#include "view/viewpdf.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace gatecanvas {

LogicView::LogicView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout;
    setLayout(layout);
    tools.reset(new EditorToolBar);
    tools->create();
    layout->addWidget(tools->bar);
    tools->connectTo(this);

    tabBar = new TabBar;
    stripArea = new QScrollArea;
    stripArea->setFrameShape(QFrame::NoFrame);
    stripArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripArea->setWidgetResizable(true);
    stripArea->setWidget(tabBar);
    const auto fitStrip = [this](int height) {
        stripArea->setFixedHeight(qMin(height, stripRows * tabBar->rowHeightPixels() + 4));
    };
    fitStrip(tabBar->minimumHeight());
    connect(tabBar, &TabBar::heightNeeded, this, fitStrip);
    layout->addWidget(stripArea);
    pages = new QStackedLayout;
    layout->addLayout(pages);
    noPageHint = new QLabel;
    noPageHint->setAlignment(Qt::AlignCenter);
    noPageHint->setWordWrap(true);
    noPageHint->setText(noPageHintText());
    layout->addWidget(noPageHint, 1);
    connect(tabBar, &TabBar::tabAdded, this, &LogicView::addTab);
    connect(tabBar, &TabBar::tabSelected, this, &LogicView::setCurrentTab);
    connect(tabBar, &TabBar::tabClosed, this, &LogicView::closeTab);
}

LogicView::~LogicView() = default;

void LogicView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        tools->retranslate();
        noPageHint->setText(noPageHintText());
    }
    QWidget::changeEvent(event);
}

void LogicView::addTab()
{
    Page page;
    if (!incoming.isEmpty()) {
        page.records = incoming.takeFirst();
        page.loaded = true;
    }
    tabPages.append(page);
    updateNoPageHint();
}

LogicScene *LogicView::newScene()
{
    auto *scene = new LogicScene(this);
    connect(this, &LogicView::clearSignalScriptIds, scene, &LogicScene::clearScriptIds);
    scene->setSceneRect(0, 0, 8000, 8000);
    return scene;
}

LogicScene *LogicView::ensureScene(int index)
{
    Page &page = tabPages[index];
    if (!page.scene) {
        page.scene = newScene();
        fill(page);
    }
    return page.scene;
}

// The scene holds a loaded page from now on.
void LogicView::fill(Page &page)
{
    if (!page.loaded)
        return;
    page.scene->loadGateData(std::move(page.records));
    page.records.clear();
}

// A loaded page's canvas shows its elements, as the last page's did when all were made at once; a new
// page's shows the middle of its scene. The canvas is given its scene before the elements are made, as
// the one-page editor's is: elements made in a scene no canvas shows yet each keep a rectangle more
// once one does.
CanvasView *LogicView::ensureView(int index)
{
    Page &page = tabPages[index];
    if (page.view)
        return page.view;
    const bool fresh = !page.scene;
    if (fresh)
        page.scene = newScene();
    LogicScene *scene = page.scene;
    auto *view = new CanvasView;
    view->setDragMode(QGraphicsView::RubberBandDrag);
    view->setScene(scene);
    pages->addWidget(view);
    if (fresh)
        fill(page);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    page.view = view;
    if (!page.loaded) {
        view->ensureVisible(QRectF(scene->sceneRect().center(), QSizeF(0, 0)), 50, 50);
        return view;
    }
    QGraphicsItem *bottom = scene->bottommostItem();
    if (!bottom) {
        view->ensureVisible(QRectF(0, 0, 100, 100), 50, 50);
    } else {
        view->ensureVisible(bottom, 50, 50);
        view->ensureVisible(scene->topmostItem(), 50, 50);
    }
    return view;
}

namespace {

// The records without the numbers an earlier script gave their wires. Only records that carry one are
// copied.
QVector<LogicGateData> withoutScriptNumbers(QVector<LogicGateData> records)
{
    const auto unnumber = [](QVector<LogicPinData> &pins) {
        for (LogicPinData &pin : pins) {
            WireId id = pin.wireId();
            id.setScriptNumber(0);
            pin.setWireId(id);
        }
    };
    const auto numbered = [](const QVector<LogicPinData> &pins) {
        return std::any_of(
            pins.cbegin(), pins.cend(), [](const LogicPinData &pin) { return pin.wireId().scriptNumber() != 0; });
    };
    for (int i = 0; i < records.size(); ++i) {
        const LogicGateData &record = qAsConst(records).at(i);
        if (!numbered(record.inputPinData()) && !numbered(record.outputPinData()))
            continue;
        unnumber(records[i].inputPinData());
        unnumber(records[i].outputPinData());
    }
    return records;
}

} // namespace

// A scene made for the while gives back wire numbers as it goes; the page still holds them.
template<typename Work> void LogicView::withScene(int index, Work work, StoredScriptNumbers numbers)
{
    Page &page = tabPages[index];
    if (page.scene) {
        work(page.scene);
        return;
    }
    {
        LogicScene scene;
        scene.setSceneRect(0, 0, 8000, 8000);
        if (page.loaded && numbers == StoredScriptNumbers::Kept)
            scene.loadGateData(page.records);
        if (page.loaded && numbers == StoredScriptNumbers::Dropped)
            scene.loadGateData(withoutScriptNumbers(page.records));
        work(&scene);
    }
    holdWireNumbers(page.records);
}

// A wire drawn on a page that is made takes no number that a page not yet made holds: the script
// names wires by their numbers across the pages.
void LogicView::holdWireNumbers(const QVector<LogicGateData> &records)
{
    for (const LogicGateData &record : records) {
        for (const LogicPinData &pin : record.inputPinData()) {
            if (pin.wireId().number() != 0)
                wireNumberPool.use(pin.wireId().number());
        }
        for (const LogicPinData &pin : record.outputPinData()) {
            if (pin.wireId().number() != 0)
                wireNumberPool.use(pin.wireId().number());
        }
    }
}

int LogicView::builtPages() const
{
    int built = 0;
    for (const Page &page : tabPages) {
        if (page.scene)
            ++built;
    }
    return built;
}

QString LogicView::noPageHintText() const
{
    return tr("There is no logic page yet: click \"+\" above to add one.");
}

bool LogicView::showsNoPageHint() const
{
    return !noPageHint->isHidden();
}

void LogicView::updateNoPageHint()
{
    noPageHint->setHidden(!tabPages.isEmpty());
}

void LogicView::setCurrentTab(int index)
{
    if (index < 0 || index >= tabPages.size())
        return;
    pages->setCurrentWidget(ensureView(index));
    shownPage = index;
    // The selected tab's row scrolls into the strip.
    const int rowHeight = tabBar->rowHeightPixels();
    stripArea->ensureVisible(0, tabBar->cellOf(index).y() * rowHeight + rowHeight / 2, 0, rowHeight / 2 + 2);
}

// An index that names no page is passed over. When the shown page goes, the stack shows another page
// that has its canvas already, if one has; none is made for it (the strip selects the next page).
void LogicView::closeTab(int index)
{
    if (index < 0 || index >= tabPages.size())
        return;
    const Page page = tabPages.takeAt(index);
    delete page.view;
    delete page.scene;
    shownPage = -1;
    for (int i = 0; i < tabPages.size() && pages->currentWidget(); ++i) {
        if (tabPages.at(i).view == pages->currentWidget())
            shownPage = i;
    }
    updateNoPageHint();
}

void LogicView::clearLogic()
{
    tabBar->closeAllTabs();
}

QStringList LogicView::pageTitles() const
{
    return tabBar->tabTitles();
}

int LogicView::currentPage() const
{
    return shownPage;
}

QGraphicsView *LogicView::canvas(int page)
{
    if (page < 0 || page >= tabPages.size())
        return nullptr;
    return ensureView(page);
}

LogicScene *LogicView::pageScene(int page)
{
    if (page < 0 || page >= tabPages.size())
        return nullptr;
    return ensureScene(page);
}

// A page not yet made binds its signals when it is made.
void LogicView::setInputSignals(const QStringList &names, const QStringList &texts)
{
    SignalRegistry::setInputNames(names);
    SignalRegistry::setInputTexts(texts);
    for (const Page &page : qAsConst(tabPages)) {
        if (page.scene)
            page.scene->refreshSignalTexts();
    }
}

void LogicView::setOutputSignals(const QStringList &names, const QStringList &texts)
{
    SignalRegistry::setOutputNames(names);
    SignalRegistry::setOutputTexts(texts);
    for (const Page &page : qAsConst(tabPages)) {
        if (page.scene)
            page.scene->refreshSignalTexts();
    }
}

void LogicView::setAnalogSignals(const QStringList &names, const QStringList &texts)
{
    SignalRegistry::setAnalogNames(names);
    SignalRegistry::setAnalogTexts(texts);
}

void LogicView::setSignalValues(const QMap<QString, bool> &values)
{
    SignalRegistry::setValues(values);
    for (const Page &page : qAsConst(tabPages)) {
        if (page.scene)
            page.scene->update();
    }
}

QStringList LogicView::usedSignals() const
{
    QStringList names;
    auto *self = const_cast<LogicView *>(this);
    for (int i = 0; i < tabPages.size(); ++i)
        self->withScene(i, [&names](LogicScene *scene) { names += scene->collectUsedSignals(); });
    return names;
}

// A page not yet made gives its records as its scene would: made for the while, so that what is saved
// does not depend on which pages were looked at.
Logic LogicView::logicData()
{
    Logic logic;
    const QStringList titles = tabBar->tabTitles();
    for (int i = 0; i < tabPages.size(); ++i) {
        LogicData page;
        withScene(i, [&page](LogicScene *scene) { page.setData(scene->gateDataList()); });
        page.setSchemeName(titles.value(i));
        logic.addLogicData(page);
    }
    return logic;
}

// The caller's logic stays as it was: the copy shares its records, which are then kept.
bool LogicView::loadLogic(Logic &logic, QString *error, QString *leftOut)
{
    Logic shown = logic;
    return loadLogic(std::move(shown), error, leftOut);
}

bool LogicView::loadLogic(Logic &&logic, QString *error, QString *leftOut)
{
    const QString refused = LogicReview::refusal(logic, int(StreamLimits::maxPages));
    if (!refused.isEmpty()) {
        if (error)
            *error = refused;
        return false;
    }
    const QString notice = LogicReview::leaveOutUnshown(logic);
    if (leftOut)
        *leftOut = notice;
    tabBar->closeAllTabs();
    QStringList titles;
    for (LogicData &page : logic.dataVector()) {
        titles << page.schemeName();
        holdWireNumbers(page.gateDataVector());
        incoming.append(std::move(page.gateDataVector()));
    }
    // The pages come through tabAdded in order, and the last one, selected, is made.
    tabBar->appendTabs(titles);
    incoming.clear();
    return true;
}

void LogicView::loadLogic(Logic &logic)
{
    QString error;
    QString leftOut;
    if (!loadLogic(logic, &error, &leftOut))
        MessageReporter::report(MessageReporter::Warning, this, QStringLiteral("Error"), error);
    else if (!leftOut.isEmpty())
        MessageReporter::report(MessageReporter::Warning, this, tr("Logic"), leftOut);
}

// Script numbers start afresh for every script, those of pages made for the while included: they are
// held until the next script, so that no two pages name different wires alike. A page made for the
// while is made from its records without the numbers a file kept from an earlier script: clearing them
// in its scene would give them back to the pool after earlier pages of this script took them.
QString LogicView::logicScript(bool *ok)
{
    SignalRegistry::clearUsedNames();
    wireScriptIds.clear();
    scriptIdPool.clear();
    emit clearSignalScriptIds();
    QString script;
    for (int i = 0; i < tabPages.size(); ++i) {
        bool pageOk = false;
        QString text;
        withScene(
            i, [&](LogicScene *scene) { text = scene->generateScript(&pageOk); }, StoredScriptNumbers::Dropped);
        if (!pageOk) {
            // One failing page fails the whole script: a part of it would drop that page's logic.
            if (ok)
                *ok = false;
            // The failing page shows, its element selected. A page made for the while took the
            // selection with its scene: it is made for good and checked again.
            const bool made = tabPages.at(i).scene;
            tabBar->selectTab(i);
            if (!made)
                ensureScene(i)->generateScript(&pageOk);
            MessageReporter::report(MessageReporter::Warning, this, QStringLiteral("Error"), text);
            return QString();
        }
        script += text;
    }
    if (ok)
        *ok = true;
    return script;
}

void LogicView::exportViewPdf()
{
    const QString fileName = ViewPdf::askFileName(this);
    if (fileName.isEmpty())
        return;
    QString error;
    if (!exportViewPdf(fileName, &error))
        MessageReporter::report(MessageReporter::Warning, this, QStringLiteral("Error"), error);
}

// Every page is printed as its canvas shows it: a page not yet shown gets its canvas now.
bool LogicView::exportViewPdf(const QString &fileName, QString *error)
{
    QVector<QGraphicsView *> views;
    for (int i = 0; i < tabPages.size(); ++i)
        views.append(canvas(i));
    return ViewPdf::write(fileName, views, QColor(44, 95, 140), error);
}

} // namespace gatecanvas
