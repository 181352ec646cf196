// The main window's central area: the page widgets built from the relay's GUI description, the
// page on screen and what the pages ask of the window.

#include "mainwindow.h"

#include "settingsdialog.h"
#include "ui_mainwindow.h"

#include "devicelink/datathread.h"
#include "pages/group.h"
#include "pages/registerview.h"
#include "pages/selectblock.h"
#include "pages/tabviewlist.h"
#include "pages/tabviewmain.h"
#include "pages/view.h"
#include "settingsfile/printselector.h"

#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QDialog>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

QString MainWindow::dateFormat() const
{
    const QString format = settingsDialog->dateFormat;
    return format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format;
}

void MainWindow::registerViewWidget(QWidget *widget)
{
    if (!widget)
        return;
    // Entries of widgets that are gone are dropped whenever the list has doubled since the last
    // sweep: a whole menu registers thousands of widgets, and a sweep on every call would make
    // the build quadratic.
    if (viewWidgets.size() >= viewWidgetsSweepAt) {
        viewWidgets.erase(std::remove_if(viewWidgets.begin(), viewWidgets.end(),
                              [](const QPointer<QWidget> &w) { return w.isNull(); }),
            viewWidgets.end());
        viewWidgetsSweepAt = qMax(64, 2 * int(viewWidgets.size()));
    }
    viewWidgets.append(widget);
}

QList<QWidget *> MainWindow::viewWidgetList() const
{
    QList<QWidget *> widgets;
    for (const QPointer<QWidget> &w : viewWidgets) {
        if (w)
            widgets << w.data();
    }
    return widgets;
}

QList<QTreeWidgetItem *> MainWindow::eventSequenceNumbers(int block)
{
    Q_UNUSED(block)
    // The live event list comes with the event widget of the operation dialogs.
    return {};
}

PageGraph *MainWindow::createGraph(QWidget *parent, std::shared_ptr<GraphStruct> graph)
{
    Q_UNUSED(parent)
    Q_UNUSED(graph)
    // The characteristic plots come with the live graphs.
    return nullptr;
}

// ---- The page builder ----

namespace {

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

} // namespace

QColor MainWindow::textShadowColor() const
{
    return colorSettings[8];
}

void MainWindow::advanceProgress(int entries)
{
    if (entries <= 0)
        return;
    progressValue += progressStep / entries;
    setProgress(progressValue);
    keepResponsive();
}

void MainWindow::stepLoadProgress(int level, int entries)
{
    if (entries <= 0)
        return;
    if (level == 1) {
        levelOneShare = progressStep / entries;
        levelOneTotal += levelOneShare;
        progressValue = levelOneTotal;
    } else if (level == 2) {
        progressValue += levelOneShare / entries;
    } else {
        return;
    }
    setProgress(progressValue);
    keepResponsive();
}

void MainWindow::addPrintItem(const QString &key, const QString &text)
{
    if (printSelectorDialog)
        printSelectorDialog->addPrintItem(key, text);
}

void MainWindow::registerViewList(QStackedWidget *stack)
{
    if (stack)
        viewStacks.append(stack);
}

void MainWindow::switchStackPage(const QString &name, int index, bool hidden)
{
    for (QStackedWidget *stack : qAsConst(viewStacks)) {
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
    QString kind = element->kind;
    if (kind == QLatin1String("view") || kind == QLatin1String("T_PTOC_SET_view")
        || kind == QLatin1String("T_PTOC_INFO_view"))
        kind = !element->pageGroups.isEmpty() && element->itemNames.isEmpty() ? QStringLiteral("group")
                                                                              : QStringLiteral("view");
    if (kind == QLatin1String("iconview") && hTabsOnly)
        kind = QStringLiteral("tabviewmain");
    if (kind == QLatin1String("tabviewlist") && compressedMode)
        kind = QStringLiteral("tabviewmain");

    if (kind == QLatin1String("iconview")) {
        buildIconView(page, element);
    } else if (kind == QLatin1String("tabviewlist")) {
        buildTabViewList(page, element);
    } else if (kind.contains(QLatin1String("tabviewmain"))) {
        buildTabViewMain(page, element);
    } else if (kind == QLatin1String("group")) {
        buildGroupPage(page, element);
    } else if (kind.contains(QLatin1String("REGISTER"))) {
        auto *registers = new RegisterView(page);
        registers->setMainWindow(this);
        registers->setupRegisters(buildPath);
        registers->setAccessibleName(buildPath);
        addToLayout(page, registers);
        registerViewWidget(registers);
    } else if (kind == QLatin1String("view")) {
        auto *view = new View(page);
        view->setAccessibleName(buildPath);
        registerViewWidget(view);
        view->setMainWindow(this);
        view->setupView(element);
        addToLayout(page, view);
    } else if (kind == QLatin1String("blockinput")) {
        buildSelectBlock(page, element->blockInput);
    }
    // "matrix" comes with the output-matrix designer; other kinds build nothing.
}

void MainWindow::buildGroupPage(QWidget *page, std::shared_ptr<ItemStruct> element)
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
        record.ruleHandle = int(paramDb.handleByName(e.conditionParameters.value(k)));
    }
    for (const std::shared_ptr<GroupStruct> &record : e.pageGroups) {
        createGroupWidget(content, record, true);
        if (isTopLevelPage(page))
            advanceProgress(groups);
    }
    layout->addSpacerItem(new QSpacerItem(1000, 1000, QSizePolicy::Maximum, QSizePolicy::Maximum));
}

Group *MainWindow::createGroupWidget(QWidget *parent, std::shared_ptr<GroupStruct> record, bool contentEnabled)
{
    if (!parent || !record)
        return nullptr;
    return Group::setUp(this, parent, qobject_cast<QBoxLayout *>(parent->layout()), record, buildPath,
        [this, contentEnabled](Group *group) {
            group->setPopUpEnabled(contentEnabled);
            if (contentEnabled)
                connect(group, &Group::popUpRequested, this, &MainWindow::popOutGroup);
        });
}

void MainWindow::popOutGroup(std::shared_ptr<GroupStruct> record)
{
    auto *group = qobject_cast<Group *>(sender());
    QWidget *owner = group && group->parentWidget() ? group->parentWidget() : this;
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
        buildPath = group->accessibleName();
    createGroupWidget(content, record, false);
    dialog->show();
}

void MainWindow::buildTabs(TabViewMain *tabs, QWidget *page, std::shared_ptr<ItemStruct> element)
{
    const ItemStruct &e = *element;
    const QString base = buildPath;
    const int n = e.tabCount;
    for (int j = 0; j < n; ++j) {
        auto *tab = new QWidget;
        tab->setLayout(new QVBoxLayout);
        tabs->addTab(tab, QIcon(QLatin1String(":/images/") + e.tabIcons.value(j)), e.tabNames.value(j));
        buildPath = base + QLatin1Char('.') + QString::number(j);
        tab->setAccessibleName(buildPath);
        const std::shared_ptr<ItemStruct> child = guiDescription.parseMenu(buildPath);
        addPrintItem(buildPath, e.tabNames.value(j));
        createViewWidget(child, tab);
        if (isTopLevelPage(page))
            advanceProgress(n);
    }
    tabs->storeTabs(n);
    connect(tabs, &QTabWidget::currentChanged, this, &MainWindow::viewChanged);
}

TabViewMain *MainWindow::newTabView(QWidget *page, std::shared_ptr<ItemStruct> element)
{
    auto *tabs = new TabViewMain(page);
    QFont font = tabs->font();
    font.setPointSize(9);
    tabs->setFont(font);
    tabs->setMainWindow(this);
    tabs->setGroupStruct(element);
    tabs->setAccessibleName(buildPath);
    return tabs;
}

void MainWindow::buildIconView(QWidget *page, std::shared_ptr<ItemStruct> element)
{
    TabViewMain *tabs = newTabView(page, element);
    tabs->setTabBarName();
    tabs->setTabPosition(QTabWidget::West);
    tabs->setObjectName(QStringLiteral("tabIcon"));
    addToLayout(page, tabs);
    buildTabs(tabs, page, element);
}

void MainWindow::buildTabViewMain(QWidget *page, std::shared_ptr<ItemStruct> element)
{
    auto *title = new QLabel(element->header, page);
    title->setStyleSheet(QStringLiteral("QLabel{color: %1; font: 10pt; font: bold;}").arg(colorSettings[2].name()));
    addToLayout(page, title);
    TabViewMain *tabs = newTabView(page, element);
    tabs->setViewId(element->header);
    tabs->setObjectName(QStringLiteral("tabViewMain"));
    buildTabs(tabs, page, element);
    addToLayout(page, tabs);
    registerViewWidget(tabs);
}

void MainWindow::buildTabViewList(QWidget *page, std::shared_ptr<ItemStruct> element)
{
    auto *list = new TabViewList(page);
    addToLayout(page, list);
    list->setAccessibleName(buildPath);
    list->setViewId(buildPath);
    list->setMainWindow(this);
    list->setGroupStruct(element);
    registerViewWidget(list);
    list->build(page);
}

void MainWindow::buildSelectBlock(QWidget *page, std::shared_ptr<BlockInputStruct> record)
{
    auto *selector = new SelectBlock(page);
    registerViewWidget(selector);
    selector->setAccessibleName(buildPath);
    addToLayout(page, selector);
    selector->setMainWindow(this);
    selector->setupBlockInput(record);
}

// ---- Navigation and refresh ----

void MainWindow::resetCentralView()
{
    // The older-series mimic editor comes with the mimic editors.
    if (centralMode == 3) {
        for (QAbstractButton *button : qAsConst(viewButtons))
            button->setChecked(false);
    }
}

void MainWindow::clickedButton()
{
    if (currentViewButton >= 0 && currentViewButton < viewButtons.size())
        viewButtons.at(currentViewButton)->setChecked(true);
    int last = currentViewButton;
    for (int i = 0; i < viewButtons.size(); ++i) {
        if (i != currentViewButton && viewButtons.at(i)->isChecked()) {
            if (currentViewButton >= 0 && currentViewButton < viewButtons.size())
                viewButtons.at(currentViewButton)->setChecked(false);
            last = i;
        }
    }
    currentViewButton = last;
    if (currentViewButton < 0)
        return;
    if (centralMode != 3) {
        resetCentralView();
        ui->stackedWidget->setCurrentWidget(viewContainer);
        centralMode = 3;
    }
    viewContainer->show();
    const QString index = QString::number(currentViewButton);
    buildPath = index;
    // A deeper page chosen earlier under this button stays; one under another button goes.
    if (viewPath.section(QLatin1Char('.'), 0, 0) != index)
        viewPath = index;
    if (!refreshRunning)
        refreshViews();
    if (!viewStacks.isEmpty())
        viewStacks.first()->setCurrentIndex(currentViewButton);
}

void MainWindow::updateViewWidgets(bool refresh)
{
    // A tab change re-applies the visibility rules; a refresh also shows the values.
    for (QWidget *w : viewWidgetList()) {
        if (w->accessibleName() != viewPath)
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
    }
}

void MainWindow::viewChanged(int index)
{
    auto *tabs = qobject_cast<TabViewMain *>(sender());
    if (!tabs)
        return;
    viewPath = tabs->accessibleName() + QLatin1Char('.') + QString::number(index);
    tabs->checkActiveID();
    updateViewWidgets(false);
    if (!refreshRunning)
        refreshViews();
}

void MainWindow::updateView()
{
    if (!refreshRunning)
        refreshViews();
}

void MainWindow::refreshViews()
{
    refreshRunning = true;
    if (!viewPath.isEmpty()) {
        emit clearIdxSignal();
        updateViewWidgets(true);
    }
    if (worker && worker->isConnected())
        emit readEventsSignal(64, m_session.eventReadSeq(), m_session.eventsBackwards());
    updateDeviceInfo();
    updateLogicViewSignals();
    updateLogicView41xSignals();
    refreshRunning = false;
}

// ---- Loading the menu ----

void MainWindow::dropPages()
{
    if (!viewStacks.isEmpty())
        delete viewStacks.first();
    viewWidgets.clear();
    viewWidgetsSweepAt = 64;
    viewStacks.clear();
    buildPath.clear();
    currentMenuIndex.clear();
    qDeleteAll(viewButtons);
    viewButtons.clear();
    currentViewButton = -1;
}

void MainWindow::loadMenuStructure()
{
    resetCentralView();
    setStatusText(tr("Loading menu struct..."));
    refreshTimer->stop();

    dropPages();
    if (printSelectorDialog)
        printSelectorDialog->clear();

    const std::shared_ptr<ItemStruct> top = guiDescription.parseMenu(QString());
    const int n = top->tabCount;
    auto *stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("Main"));
    viewStacks.append(stack);
    if (n == 0)
        showErrorMessage(tr("The menustruct file is empty"), 0);
    else
        progressStep = 100 / n;
    progressValue = 0;
    levelOneShare = 0;
    levelOneTotal = 0;
    setProgress(1);
    viewContainer->layout()->addWidget(stack);
    viewContainer->hide();

    for (int i = 0; i < n; ++i) {
        const int start = progressValue;
        levelOneTotal = start;
        repaint();
        currentMenuIndex = QString::number(i);
        addPrintItem(currentMenuIndex, top->tabNames.value(i));

        auto *page = new QWidget(stack);
        page->setStyleSheet(styleSheet());
        page->setAccessibleName(currentMenuIndex);
        page->setLayout(new QVBoxLayout);
        buildPath = currentMenuIndex;
        const std::shared_ptr<ItemStruct> element = guiDescription.parseMenu(currentMenuIndex);
        stack->addWidget(page);
        createViewWidget(element, page);

        auto *button = new QCommandLinkButton(top->tabNames.value(i));
        viewButtons.append(button);
        button->setIcon(QIcon(QLatin1String(":/images/") + top->tabIcons.value(i)));
        button->setAccessibleName(currentMenuIndex);
        button->setCheckable(true);
        button->setFixedHeight(70);
        button->setMaximumWidth(250);
        button->setIconSize(QSize(50, 50));
        if (!useSystemColors) {
            auto *shadow = new QGraphicsDropShadowEffect(button);
            shadow->setBlurRadius(0);
            shadow->setOffset(2, 2);
            shadow->setColor(textShadowColor());
            button->setGraphicsEffect(shadow);
        }
        ui->layout_LeftItems->addWidget(button);
        connect(button, &QCommandLinkButton::clicked, this, &MainWindow::clickedButton);

        progressValue = start + progressStep;
        setProgress(progressValue);
        keepResponsive();
    }

    setProgress(100);
    setStatusText(tr("Menu struct loaded."));
    selectedMenuIndex.clear();
    viewPath.clear();
    refreshTimer->start(updateInterval);
    setCommandEnabled(ui->actionClose, true);
    ui->actionUpgrade_Firmware->setEnabled(false);
    updatePrintCommands(n > 0);
}
