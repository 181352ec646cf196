#include "view/logicview.h"

#include "registry/signalregistry.h"
#include "scene/logicscene.h"
#include "scene/messagereporter.h"
#include "view/editortoolbar.h"
#include "view/canvasview.h"
#include "view/tabbar.h"
#include "view/viewpdf.h"

#include <QEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QToolBar>
#include <QVBoxLayout>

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
    layout->addWidget(tabBar);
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
    auto *view = new CanvasView;
    view->setDragMode(QGraphicsView::RubberBandDrag);
    auto *scene = new LogicScene(this);
    connect(this, &LogicView::clearSignalScriptIds, scene, &LogicScene::clearScriptIds);
    scene->setSceneRect(0, 0, 8000, 8000);
    view->setScene(scene);
    pages->addWidget(view);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    scenes.append(scene);
    view->ensureVisible(QRectF(scene->sceneRect().center(), QSizeF(0, 0)), 50, 50);
    updateNoPageHint();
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
    noPageHint->setHidden(!scenes.isEmpty());
}

void LogicView::setCurrentTab(int index)
{
    pages->setCurrentIndex(index);
}

// An index that names no page is passed over.
void LogicView::closeTab(int index)
{
    if (index < 0 || index >= scenes.size())
        return;
    delete pages->widget(index);
    delete scenes.at(index);
    scenes.remove(index);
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
    return pages->currentIndex();
}

QGraphicsView *LogicView::canvas(int page) const
{
    return qobject_cast<QGraphicsView *>(pages->widget(page));
}

void LogicView::setInputSignals(const QStringList &names, const QStringList &texts)
{
    SignalRegistry::setInputNames(names);
    SignalRegistry::setInputTexts(texts);
    for (LogicScene *scene : qAsConst(scenes))
        scene->refreshSignalTexts();
}

void LogicView::setOutputSignals(const QStringList &names, const QStringList &texts)
{
    SignalRegistry::setOutputNames(names);
    SignalRegistry::setOutputTexts(texts);
    for (LogicScene *scene : qAsConst(scenes))
        scene->refreshSignalTexts();
}

void LogicView::setAnalogSignals(const QStringList &names, const QStringList &texts)
{
    SignalRegistry::setAnalogNames(names);
    SignalRegistry::setAnalogTexts(texts);
}

void LogicView::setSignalValues(const QMap<QString, bool> &values)
{
    SignalRegistry::setValues(values);
    for (LogicScene *scene : qAsConst(scenes))
        scene->update();
}

QStringList LogicView::usedSignals() const
{
    QStringList names;
    for (LogicScene *scene : scenes)
        names += scene->collectUsedSignals();
    return names;
}

Logic LogicView::logicData()
{
    Logic logic;
    const QStringList titles = tabBar->tabTitles();
    for (int i = 0; i < scenes.size(); ++i) {
        LogicData page;
        page.setData(scenes.at(i)->gateDataList());
        page.setSchemeName(titles.value(i));
        logic.addLogicData(page);
    }
    return logic;
}

void LogicView::loadLogic(Logic &logic)
{
    tabBar->closeAllTabs();
    for (LogicData &page : logic.dataVector()) {
        tabBar->appendTab(page.schemeName());
        scenes.last()->loadGateData(page.gateDataVector());
    }
    if (scenes.isEmpty())
        return;
    QGraphicsView *view = canvas(scenes.size() - 1);
    const QList<QGraphicsItem *> items = scenes.last()->items();
    if (items.isEmpty()) {
        view->ensureVisible(QRectF(0, 0, 100, 100), 50, 50);
        return;
    }
    view->ensureVisible(items.last(), 50, 50);
    view->ensureVisible(items.first(), 50, 50);
}

QString LogicView::logicScript(bool *ok)
{
    SignalRegistry::clearUsedNames();
    emit clearSignalScriptIds();
    QString script;
    for (LogicScene *scene : qAsConst(scenes)) {
        bool pageOk = false;
        const QString text = scene->generateScript(&pageOk);
        if (!pageOk) {
            // One failing page fails the whole script: a part of it would drop that page's logic.
            if (ok)
                *ok = false;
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

bool LogicView::exportViewPdf(const QString &fileName, QString *error)
{
    QVector<QGraphicsView *> views;
    for (int i = 0; i < scenes.size(); ++i)
        views.append(canvas(i));
    return ViewPdf::write(fileName, views, QColor(44, 95, 140), error);
}

} // namespace gatecanvas
