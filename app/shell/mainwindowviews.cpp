// The main window's central area: the page widgets built from the relay's GUI description, the
// page on screen and what the pages ask of the window.

#include "mainwindow.h"

#include "operation/eventwidget.h"

#include "mimic/mimiceditor.h"

#include "settingsdialog.h"
#include "sidebarbutton.h"
#include "ui_mainwindow.h"

#include "devicelink/datathread.h"
#include "graphs/graph.h"
#include "graphs/graphnew.h"
#include "mimic450/newmatrix.h"
#include "pages/group.h"
#include "pages/registerview.h"
#include "pages/selectblock.h"
#include "pages/tabviewlist.h"
#include "pages/tabviewmain.h"
#include "pages/view.h"
#include "paramdb/graphstruct.h"
#include "settingsfile/printselector.h"

#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <functional>

namespace area {
struct Views;
}

// The steps of building the pages.
template<> struct MainWindow::Steps<area::Views>
{
    static void advanceProgress(MainWindow &mw, int entries);
    static void buildGroupPage(MainWindow &mw, QWidget *page, std::shared_ptr<ItemStruct> element);
    static void buildTabs(MainWindow &mw, TabViewMain *tabs, QWidget *page, std::shared_ptr<ItemStruct> element);
    static TabViewMain *newTabView(MainWindow &mw, QWidget *page, std::shared_ptr<ItemStruct> element);
    // The print selection from the description alone: the entries below `path` in the order the
    // builders met them.
    static void listPrintItems(MainWindow &mw, const QString &path, const ItemStruct &element);
    // Builds `element` into `page` now, or, while pages are built late, when the page is first
    // shown or needed.
    static void buildPage(MainWindow &mw, QWidget *page, std::shared_ptr<ItemStruct> element);
    static void buildLatePage(MainWindow &mw, QWidget *page, const std::shared_ptr<ItemStruct> &element);
    // One page of the idle time's building.
    static void buildNextLatePage(MainWindow &mw);
    // The registered widgets named by the view path: visibility rules, and with `refresh` values.
    static void updateViewWidgets(MainWindow &mw, bool refresh);
    static void buildIconView(MainWindow &mw, QWidget *page, std::shared_ptr<ItemStruct> element);
    static void buildSelectBlock(MainWindow &mw, QWidget *page, std::shared_ptr<BlockInputStruct> record);
    static void buildTabViewList(MainWindow &mw, QWidget *page, std::shared_ptr<ItemStruct> element);
    static void buildTabViewMain(MainWindow &mw, QWidget *page, std::shared_ptr<ItemStruct> element);
    static Group *createGroupWidget(
        MainWindow &mw, QWidget *parent, std::shared_ptr<GroupStruct> record, bool contentEnabled);
    // The group's content in a window of its own (`group`: the one that asked).
    static void popOutGroup(MainWindow &mw, Group *group, std::shared_ptr<GroupStruct> record);
    static void refreshViews(MainWindow &mw);
    // `tabs` shows its page `index` now.
    static void viewChanged(MainWindow &mw, TabViewMain *tabs, int index);
};

QString MainWindow::dateFormat() const
{
    const QString format = m_dialogs.settings->dateFormat;
    return format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format;
}

void MainWindow::registerViewWidget(QWidget *widget)
{
    m_central.registerViewWidget(widget);
}

QList<QTreeWidgetItem *> MainWindow::eventSequenceNumbers(int block)
{
    return m_dialogs.eventWidget->sequenceNumbers(block);
}

PageGraph *MainWindow::createGraph(QWidget *parent, std::shared_ptr<GraphStruct> graph)
{
    // The first-generation graph draws kind 1, the newer graph every other kind.
    if (!graph)
        return nullptr;
    if (graph->graphKind != 1) {
        auto *plot = new GraphNew(parent);
        plot->setMainWindow(this, &m_options.colorSettings);
        plot->setGraphStruct(std::move(graph));
        return plot;
    }
    auto *plot = new Graph(parent);
    plot->setMainWindow(this, &m_options.colorSettings);
    plot->setGraphStruct(std::move(graph), GraphColor());
    return plot;
}

// ---- The page builder ----

namespace {

// How long a menu load runs before it paints its progress.
constexpr qint64 ProgressPaintDelayMs = 100;

// Processes what waits in the event queue so that the window stays responsive while pages build.
void keepResponsive()
{
    QCoreApplication::processEvents();
}

// A container of the top level: its path has one or two characters.
bool isTopLevelPage(const QWidget *page)
{
    const int n = page ? page->accessibleName().size() : 0;
    return n == 1 || n == 2;
}

void addToLayout(QWidget *page, QWidget *widget)
{
    if (page && page->layout())
        page->layout()->addWidget(widget);
}

// What the builder makes of an element: the kind as the description names it, with the settings
// that show icon views and button lists as tabs.
QString workingKind(const ItemStruct &element, bool hTabsOnly, bool compressedMode)
{
    QString kind = element.kind;
    if (kind == QLatin1String("view") || kind == QLatin1String("T_PTOC_SET_view")
        || kind == QLatin1String("T_PTOC_INFO_view"))
        kind = !element.pageGroups.isEmpty() && element.itemNames.isEmpty() ? QStringLiteral("group")
                                                                            : QStringLiteral("view");
    if (kind == QLatin1String("iconview") && hTabsOnly)
        kind = QStringLiteral("tabviewmain");
    if (kind == QLatin1String("tabviewlist") && compressedMode)
        kind = QStringLiteral("tabviewmain");
    return kind;
}

// A page whose widgets are still to build: it builds them on its first show, or when asked.
class LatePage : public QObject
{
public:
    LatePage(QWidget *page, std::function<void(QWidget *)> build)
        : QObject(page)
        , m_page(page)
        , m_build(std::move(build))
    {
        page->installEventFilter(this);
    }

    QWidget *page() const { return m_page; }

    // True when it built the page now.
    bool build()
    {
        if (!m_build)
            return false;
        m_page->removeEventFilter(this);
        const std::function<void(QWidget *)> build = std::move(m_build);
        m_build = nullptr;
        build(m_page);
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The page's own show handling runs after its widgets exist.
        if (watched == m_page && event->type() == QEvent::Show)
            build();
        return false;
    }

private:
    QWidget *m_page;
    std::function<void(QWidget *)> m_build;
};

} // namespace

QColor MainWindow::textShadowColor() const
{
    return m_options.colorSettings[8];
}

void MainWindow::Steps<area::Views>::advanceProgress(MainWindow &mw, int entries)
{
    if (entries <= 0 || mw.m_central.buildingLate)
        return;
    mw.setProgress(mw.m_central.advanceLoadProgress(entries));
    keepResponsive();
}

void MainWindow::stepLoadProgress(int level, int entries)
{
    if (m_central.buildingLate)
        return;
    const int value = m_central.stepLoadProgress(level, entries);
    if (value < 0)
        return;
    setProgress(value);
    keepResponsive();
}

void MainWindow::addPrintItem(const QString &key, const QString &text)
{
    if (m_dialogs.printSelector && !m_central.printItemsListed)
        m_dialogs.printSelector->addPrintItem(key, text);
}

void MainWindow::registerViewList(QStackedWidget *stack)
{
    if (stack)
        m_central.viewStacks.append(stack);
}

void MainWindow::switchStackPage(const QString &name, int index, bool hidden)
{
    for (QStackedWidget *stack : qAsConst(m_central.viewStacks)) {
        if (stack->accessibleName() != name)
            continue;
        stack->hide();
        stack->setHidden(hidden);
        stack->setCurrentIndex(index);
        return;
    }
}

void MainWindow::createViewWidget(std::shared_ptr<ItemStruct> element, QWidget *page)
{
    if (!element || !page)
        return;
    const QString kind = workingKind(*element, m_options.hTabsOnly, m_options.compressedMode);

    if (kind == QLatin1String("iconview")) {
        Steps<area::Views>::buildIconView(*this, page, element);
    } else if (kind == QLatin1String("tabviewlist")) {
        Steps<area::Views>::buildTabViewList(*this, page, element);
    } else if (kind.contains(QLatin1String("tabviewmain"))) {
        Steps<area::Views>::buildTabViewMain(*this, page, element);
    } else if (kind == QLatin1String("group")) {
        Steps<area::Views>::buildGroupPage(*this, page, element);
    } else if (kind.contains(QLatin1String("REGISTER"))) {
        auto *registers = new RegisterView(page);
        registers->setMainWindow(this);
        registers->setupRegisters(m_central.buildPath);
        registers->setAccessibleName(m_central.buildPath);
        addToLayout(page, registers);
        registerViewWidget(registers);
    } else if (kind == QLatin1String("view")) {
        auto *view = new View(page);
        view->setAccessibleName(m_central.buildPath);
        registerViewWidget(view);
        view->setMainWindow(this);
        view->setupView(element);
        addToLayout(page, view);
    } else if (kind == QLatin1String("blockinput")) {
        Steps<area::Views>::buildSelectBlock(*this, page, element->blockInput);
    } else if (kind == QLatin1String("matrix")) {
        auto *matrix = new NewMatrix(page);
        connect(this, &MainWindow::matrixCleared, matrix, &NewMatrix::loadMatrix);
        addToLayout(page, matrix);
        matrix->setAccessibleName(m_central.buildPath);
        registerViewWidget(matrix);
        matrix->setMainWindow(this);
        matrix->buildMatrix(element);
        matrix->loadMatrix();
        connect(this, &MainWindow::translationChanged, matrix, &NewMatrix::updateHeaders);
        connect(this, &MainWindow::translationChanged, matrix, &NewMatrix::updateInputTexts);
    }
    // Other kinds build nothing.
}

void MainWindow::Steps<area::Views>::buildGroupPage(MainWindow &mw, QWidget *page, std::shared_ptr<ItemStruct> element)
{
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollWidget"));
    auto *layout = new QVBoxLayout(content);
    scroll->setWidget(content);
    addToLayout(page, scroll);

    const ItemStruct &e = *element;
    const int groups = e.pageGroups.size();
    for (int k = 0; k < e.conditionTargets.size(); ++k) {
        const int g = e.conditionTargets.at(k);
        if (g < 0 || g >= groups)
            continue;
        GroupStruct &record = *e.pageGroups.at(g);
        record.hasRule = true;
        record.ruleOperator = e.conditionOperators.value(k);
        record.ruleValue = e.conditionValues.value(k);
        record.ruleType = e.conditionTypes.value(k);
        record.ruleHandle = int(mw.m_paramDb.handleByName(e.conditionParameters.value(k)));
    }
    for (const std::shared_ptr<GroupStruct> &record : e.pageGroups) {
        createGroupWidget(mw, content, record, true);
        if (isTopLevelPage(page))
            advanceProgress(mw, groups);
    }
    layout->addSpacerItem(new QSpacerItem(1000, 1000, QSizePolicy::Maximum, QSizePolicy::Maximum));
}

Group *MainWindow::Steps<area::Views>::createGroupWidget(
    MainWindow &mw, QWidget *parent, std::shared_ptr<GroupStruct> record, bool contentEnabled)
{
    if (!parent || !record)
        return nullptr;
    return Group::setUp(&mw, parent, qobject_cast<QBoxLayout *>(parent->layout()), record, mw.m_central.buildPath,
        [&mw, contentEnabled](Group *group) {
            group->setPopUpEnabled(contentEnabled);
            if (contentEnabled)
                connect(group, &Group::popUpRequested, &mw,
                    [&mw, group](std::shared_ptr<GroupStruct> record) { popOutGroup(mw, group, record); });
        });
}

void MainWindow::Steps<area::Views>::popOutGroup(MainWindow &mw, Group *group, std::shared_ptr<GroupStruct> record)
{
    QWidget *owner = group && group->parentWidget() ? group->parentWidget() : &mw;
    auto *dialog = new QDialog(owner);
    dialog->resize(600, 800);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowStaysOnTopHint);
    dialog->setWindowTitle(record ? record->header : QString());
    auto *layout = new QVBoxLayout(dialog);
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollingWidget"));
    content->setStyleSheet(QStringLiteral("#ScrollingWidget{background: transparent;}"));
    new QVBoxLayout(content);
    scroll->setWidget(content);
    layout->addWidget(scroll);
    if (group)
        mw.m_central.buildPath = group->accessibleName();
    createGroupWidget(mw, content, record, false);
    dialog->show();
}

void MainWindow::Steps<area::Views>::buildTabs(
    MainWindow &mw, TabViewMain *tabs, QWidget *page, std::shared_ptr<ItemStruct> element)
{
    const ItemStruct &e = *element;
    const QString base = mw.m_central.buildPath;
    const int n = e.tabCount;
    for (int j = 0; j < n; ++j) {
        auto *tab = new QWidget;
        tab->setLayout(new QVBoxLayout);
        tabs->addTab(tab, QIcon(QLatin1String(":/images/") + e.tabIcons.value(j)), e.tabNames.value(j));
        mw.m_central.buildPath = base + QLatin1Char('.') + QString::number(j);
        tab->setAccessibleName(mw.m_central.buildPath);
        const std::shared_ptr<ItemStruct> child = mw.m_guiDescription.parseMenu(mw.m_central.buildPath);
        buildPage(mw, tab, child);
        if (isTopLevelPage(page))
            advanceProgress(mw, n);
    }
    tabs->storeTabs(n);
    connect(tabs, &QTabWidget::currentChanged, &mw, [&mw, tabs](int index) { viewChanged(mw, tabs, index); });
}

TabViewMain *MainWindow::Steps<area::Views>::newTabView(
    MainWindow &mw, QWidget *page, std::shared_ptr<ItemStruct> element)
{
    auto *tabs = new TabViewMain(page);
    QFont font = tabs->font();
    font.setPointSize(9);
    tabs->setFont(font);
    tabs->setMainWindow(&mw);
    tabs->setGroupStruct(element);
    tabs->setAccessibleName(mw.m_central.buildPath);
    return tabs;
}

void MainWindow::Steps<area::Views>::buildIconView(MainWindow &mw, QWidget *page, std::shared_ptr<ItemStruct> element)
{
    TabViewMain *tabs = Steps<area::Views>::newTabView(mw, page, element);
    tabs->setTabBarName();
    tabs->setTabPosition(QTabWidget::West);
    tabs->setObjectName(QStringLiteral("tabIcon"));
    addToLayout(page, tabs);
    Steps<area::Views>::buildTabs(mw, tabs, page, element);
}

void MainWindow::Steps<area::Views>::buildTabViewMain(
    MainWindow &mw, QWidget *page, std::shared_ptr<ItemStruct> element)
{
    auto *title = new QLabel(element->header, page);
    title->setStyleSheet(
        QStringLiteral("QLabel{color: %1; font: 10pt; font: bold;}").arg(mw.m_options.colorSettings[2].name()));
    addToLayout(page, title);
    TabViewMain *tabs = Steps<area::Views>::newTabView(mw, page, element);
    tabs->setViewId(element->header);
    tabs->setObjectName(QStringLiteral("tabViewMain"));
    Steps<area::Views>::buildTabs(mw, tabs, page, element);
    addToLayout(page, tabs);
    mw.registerViewWidget(tabs);
}

void MainWindow::Steps<area::Views>::buildTabViewList(
    MainWindow &mw, QWidget *page, std::shared_ptr<ItemStruct> element)
{
    auto *list = new TabViewList(page);
    addToLayout(page, list);
    list->setAccessibleName(mw.m_central.buildPath);
    list->setViewId(mw.m_central.buildPath);
    list->setMainWindow(&mw);
    list->setGroupStruct(element);
    mw.registerViewWidget(list);
    list->build(page);
}

void MainWindow::Steps<area::Views>::buildSelectBlock(
    MainWindow &mw, QWidget *page, std::shared_ptr<BlockInputStruct> record)
{
    auto *selector = new SelectBlock(page);
    mw.registerViewWidget(selector);
    selector->setAccessibleName(mw.m_central.buildPath);
    addToLayout(page, selector);
    selector->setMainWindow(&mw);
    selector->setupBlockInput(record);
}

PrintSelector *MainWindow::printSelector()
{
    // The walk of the whole menu waits until someone asks for the selection: the open does not.
    if (m_central.printItemsPending && m_dialogs.printSelector) {
        m_central.printItemsPending = false;
        const std::shared_ptr<ItemStruct> top = m_guiDescription.parseMenuEntries(QString());
        for (int i = 0; i < top->tabCount; ++i) {
            const QString path = QString::number(i);
            m_dialogs.printSelector->addPrintItem(path, top->tabNames.value(i));
            const std::shared_ptr<ItemStruct> element = m_guiDescription.parseMenuEntries(path);
            if (element)
                Steps<area::Views>::listPrintItems(*this, path, *element);
        }
    }
    return m_dialogs.printSelector;
}

void MainWindow::clearPrintSelection()
{
    m_dialogs.printSelector->clear();
    m_central.printItemsPending = false;
}

void MainWindow::Steps<area::Views>::listPrintItems(MainWindow &mw, const QString &path, const ItemStruct &element)
{
    if (!mw.m_dialogs.printSelector)
        return;
    const QString kind = workingKind(element, mw.m_options.hTabsOnly, mw.m_options.compressedMode);
    const bool list = kind == QLatin1String("tabviewlist");
    if (!list && kind != QLatin1String("iconview") && !kind.contains(QLatin1String("tabviewmain")))
        return;
    const auto childPath = [&path](int j) { return path + QLatin1Char('.') + QString::number(j); };
    // A button list names all its entries before it builds their pages; a tab row names each
    // entry just before its page.
    if (list) {
        for (int j = 0; j < element.tabCount; ++j)
            mw.m_dialogs.printSelector->addPrintItem(childPath(j), element.tabNames.value(j));
    }
    for (int j = 0; j < element.tabCount; ++j) {
        if (!list)
            mw.m_dialogs.printSelector->addPrintItem(childPath(j), element.tabNames.value(j));
        const std::shared_ptr<ItemStruct> child = mw.m_guiDescription.parseMenuEntries(childPath(j));
        if (child)
            listPrintItems(mw, childPath(j), *child);
    }
}

void MainWindow::Steps<area::Views>::buildPage(MainWindow &mw, QWidget *page, std::shared_ptr<ItemStruct> element)
{
    if (!mw.m_central.buildPagesLate) {
        mw.createViewWidget(std::move(element), page);
        return;
    }
    auto *late = new LatePage(page, [&mw, element](QWidget *p) { buildLatePage(mw, p, element); });
    mw.m_central.latePages.append(late);
    mw.m_central.latePageOf.insert(page->accessibleName(), late);
}

void MainWindow::Steps<area::Views>::buildLatePage(
    MainWindow &mw, QWidget *page, const std::shared_ptr<ItemStruct> &element)
{
    CentralArea &c = mw.m_central;
    c.latePageOf.remove(page->accessibleName());
    const QString buildPath = c.buildPath;
    const bool buildingLate = c.buildingLate;
    c.buildPath = page->accessibleName();
    c.buildingLate = true;
    mw.createViewWidget(element, page);
    c.buildPath = buildPath;
    c.buildingLate = buildingLate;
    // Widgets made on a page already on screen stay hidden until shown, as those made before its
    // show do not.
    if (page->isVisible()) {
        const QList<QWidget *> made = page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *w : made) {
            if (!w->isWindow() && w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                w->show();
        }
    }
}

void MainWindow::Steps<area::Views>::buildNextLatePage(MainWindow &mw)
{
    CentralArea &c = mw.m_central;
    while (!c.latePages.isEmpty()) {
        const QPointer<QObject> next = c.latePages.takeFirst();
        if (next && static_cast<LatePage *>(next.data())->build())
            break;
    }
    if (!c.latePages.isEmpty() && c.latePageTimer)
        c.latePageTimer->start();
}

void MainWindow::buildPagesOf(const QString &path)
{
    // The page and the pages that hold it, outermost first: building one makes the next.
    QString prefix;
    for (const QString &part : path.split(QLatin1Char('.'))) {
        prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('.') + part;
        const QPointer<QObject> late = m_central.latePageOf.value(prefix);
        if (late)
            static_cast<LatePage *>(late.data())->build();
    }
}

// ---- Navigation and refresh ----

void MainWindow::resetCentralView()
{
    // The older-series mimic editor keeps nothing but its files: the next opening builds a new one. What
    // it shows unexported goes into its work copy, which the next one offers back and a save takes in.
    if (m_central.mimicEditor && m_central.mimicEditor->hasUnsavedWork())
        m_central.mimicEditor->saveWorkCopy();
    delete m_central.mimicEditor;
    if (m_central.centralMode == 3) {
        for (QAbstractButton *button : qAsConst(m_central.viewButtons))
            button->setChecked(false);
    }
}

void MainWindow::clickedButton()
{
    if (m_central.currentViewButton >= 0 && m_central.currentViewButton < m_central.viewButtons.size())
        m_central.viewButtons.at(m_central.currentViewButton)->setChecked(true);
    int last = m_central.currentViewButton;
    for (int i = 0; i < m_central.viewButtons.size(); ++i) {
        if (i != m_central.currentViewButton && m_central.viewButtons.at(i)->isChecked()) {
            if (m_central.currentViewButton >= 0 && m_central.currentViewButton < m_central.viewButtons.size())
                m_central.viewButtons.at(m_central.currentViewButton)->setChecked(false);
            last = i;
        }
    }
    m_central.currentViewButton = last;
    if (m_central.currentViewButton < 0)
        return;
    if (m_central.centralMode != 3) {
        resetCentralView();
        m_ui->stackedWidget->setCurrentWidget(m_central.viewContainer);
        m_central.centralMode = 3;
    }
    m_central.viewContainer->show();
    const QString index = QString::number(m_central.currentViewButton);
    m_central.buildPath = index;
    // A deeper page chosen earlier under this button stays; one under another button goes.
    if (m_central.viewPath.section(QLatin1Char('.'), 0, 0) != index)
        m_central.viewPath = index;
    if (!m_central.refreshRunning)
        Steps<area::Views>::refreshViews(*this);
    if (!m_central.viewStacks.isEmpty())
        m_central.viewStacks.first()->setCurrentIndex(m_central.currentViewButton);
}

void MainWindow::Steps<area::Views>::updateViewWidgets(MainWindow &mw, bool refresh)
{
    // A tab change re-applies the visibility rules; a refresh also shows the values.
    for (QWidget *w : mw.m_central.viewWidgetList()) {
        if (w->accessibleName() != mw.m_central.viewPath)
            continue;
        if (auto *list = qobject_cast<TabViewList *>(w))
            list->updateButtons();
        else if (auto *group = qobject_cast<Group *>(w))
            group->updateVisibility();
        else if (auto *tabs = qobject_cast<TabViewMain *>(w); tabs && !refresh)
            tabs->updateTabs();
        else if (auto *view = qobject_cast<View *>(w); view && refresh)
            view->refresh();
        else if (auto *registers = qobject_cast<RegisterView *>(w); registers && refresh)
            registers->updateRegisters(false);
        else if (auto *matrix = qobject_cast<NewMatrix *>(w); matrix && refresh)
            matrix->updateValues();
    }
}

void MainWindow::Steps<area::Views>::viewChanged(MainWindow &mw, TabViewMain *tabs, int index)
{
    mw.m_central.viewPath = tabs->accessibleName() + QLatin1Char('.') + QString::number(index);
    tabs->checkActiveID();
    Steps<area::Views>::updateViewWidgets(mw, false);
    if (!mw.m_central.refreshRunning)
        Steps<area::Views>::refreshViews(mw);
}

// Refreshes the visible page unless a refresh runs.
void MainWindow::updateView()
{
    if (!m_central.refreshRunning)
        Steps<area::Views>::refreshViews(*this);
}

void MainWindow::Steps<area::Views>::refreshViews(MainWindow &mw)
{
    mw.m_central.refreshRunning = true;
    if (!mw.m_central.viewPath.isEmpty()) {
        emit mw.m_linkRequests.clearIdx();
        Steps<area::Views>::updateViewWidgets(mw, true);
    }
    if (mw.m_worker && mw.m_worker->isConnected())
        emit mw.m_linkRequests.readEvents(64, mw.m_session.eventRequestSeq(), mw.m_session.eventsBackwards());
    mw.updateDeviceInfo();
    mw.updateLogicViewSignals();
    mw.updateLogicView41xSignals();
    mw.m_central.refreshRunning = false;
}

// ---- Loading the menu ----

// Builds the side bar and the pages of the GUI description.
void MainWindow::loadMenuStructure()
{
    resetCentralView();
    setStatusText(tr("Loading menu struct..."));
    m_central.refreshTimer->stop();

    m_central.dropPages();
    if (m_dialogs.printSelector)
        clearPrintSelection();
    // Someone waits for a window on screen: it builds what shows first and the rest later. A
    // window not on screen builds every page now, for whoever reads them after the load.
    m_central.buildPagesLate = isVisible();
    if (m_central.buildPagesLate && !m_central.latePageTimer) {
        m_central.latePageTimer = new QTimer(this);
        m_central.latePageTimer->setSingleShot(true);
        m_central.latePageTimer->setInterval(0);
        connect(
            m_central.latePageTimer, &QTimer::timeout, this, [this] { Steps<area::Views>::buildNextLatePage(*this); });
    }

    const std::shared_ptr<ItemStruct> top = m_guiDescription.parseMenu(QString());
    const int n = top->tabCount;
    if (m_dialogs.printSelector) {
        m_central.printItemsListed = true;
        m_central.printItemsPending = true;
    }
    auto *stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("Main"));
    m_central.viewStacks.append(stack);
    if (n == 0)
        showErrorMessage(tr("The menustruct file is empty"), MessageKind::Warning);
    m_central.startLoadProgress(n);
    setProgress(1);
    m_central.viewContainer->layout()->addWidget(stack);
    m_central.viewContainer->hide();

    // The side bar paints its buttons (through their shadow) once they are all there, not after
    // every one: the events processed between the entries would repaint it each time.
    m_ui->frame_buttonFrame->setUpdatesEnabled(false);
    SideBarShadow::cast(m_ui->frame_buttonFrame, m_options.useSystemColors ? QColor() : textShadowColor());
    // A load that is done before the eye could follow its progress paints nothing on the way: the
    // next frame is the loaded window. A longer one shows the status text and the progress.
    QElapsedTimer loading;
    loading.start();
    bool windowPainted = false;
    for (int i = 0; i < n; ++i) {
        const int start = m_central.beginTopLevelPage();
        // The whole window once, for the status text and the hidden page area; after that only the
        // progress has anything new to show.
        if (loading.elapsed() >= ProgressPaintDelayMs) {
            if (!windowPainted)
                repaint();
            else
                m_ui->progressBar->repaint();
            windowPainted = true;
        }
        m_central.currentMenuIndex = QString::number(i);

        auto *page = new QWidget(stack);
        page->setStyleSheet(styleSheet());
        page->setAccessibleName(m_central.currentMenuIndex);
        page->setLayout(new QVBoxLayout);
        m_central.buildPath = m_central.currentMenuIndex;
        const std::shared_ptr<ItemStruct> element = m_guiDescription.parseMenu(m_central.currentMenuIndex);
        stack->addWidget(page);
        Steps<area::Views>::buildPage(*this, page, element);

        auto *button = new SideBarButton(top->tabNames.value(i));
        m_central.viewButtons.append(button);
        button->setIcon(QIcon(QLatin1String(":/images/") + top->tabIcons.value(i)));
        button->setAccessibleName(m_central.currentMenuIndex);
        button->setCheckable(true);
        button->setMaximumWidth(250);
        m_ui->layout_LeftItems->addWidget(button);
        connect(button, &QCommandLinkButton::clicked, this, &MainWindow::clickedButton);

        setProgress(m_central.endTopLevelPage(start));
        keepResponsive();
    }

    m_ui->frame_buttonFrame->setUpdatesEnabled(true);
    setProgress(100);
    setStatusText(tr("Menu struct loaded."));
    m_central.selectedMenuIndex.clear();
    m_central.viewPath.clear();
    m_central.refreshTimer->start(m_options.updateInterval);
    setCommandEnabled(m_ui->actionClose, true);
    m_ui->actionUpgrade_Firmware->setEnabled(false);
    updatePrintCommands(n > 0);
    // The first page shows at once: an empty central area looks like a load that failed.
    if (!m_central.viewButtons.isEmpty()) {
        m_central.viewButtons.first()->setChecked(true);
        clickedButton();
    }
    if (!m_central.latePages.isEmpty())
        m_central.latePageTimer->start();
}
