/*
 * Shows the stored pages as tabs and adds or removes tabs as their conditions change. storeTabs
 * has to run before updateTabs can do anything, because m_pages and m_shown, indexed alike by page
 * number, record which pages exist and which are on the bar. Once the widget is shown, a timer
 * runs checkActiveID every second, which reports the path of the current page to the host and then
 * calls updateTabs.
 */
#include "tabviewmain.h"

#include "pagecondition.h"
#include "pagehost.h"

#include "paramdb/menurecords.h"

#include <QIcon>
#include <QTabBar>

TabViewMain::TabViewMain(QWidget *parent)
    : QTabWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TabViewMain"));
    setWindowTitle(QStringLiteral("TabWidget"));
    resize(240, 320);
    m_checkTimer.setInterval(1000);
    connect(&m_checkTimer, &QTimer::timeout, this, &TabViewMain::checkActiveID);
}

TabViewMain::~TabViewMain() = default;

void TabViewMain::setTabBarName()
{
    tabBar()->setObjectName(QStringLiteral("tabIcon"));
}

void TabViewMain::storeTabs(int n)
{
    for (int i = 0; i < n && i < count(); ++i) {
        m_pages << widget(i);
        m_shown << true;
    }
}

// Each hidden page before this one moves it one place left: with page 1 hidden, page 3 belongs at
// tab 2.
int TabViewMain::shownPosition(int page) const
{
    int position = page;
    for (int i = 0; i < page && i < m_shown.size(); ++i) {
        if (!m_shown.at(i))
            --position;
    }
    return position;
}

void TabViewMain::updateTabs()
{
    // Inserting or removing a tab can change the current tab and emit signals; the flag stops a
    // nested call from altering m_shown midway.
    if (m_busy)
        return;
    m_busy = true;
    const int current = currentIndex();
    if (m_node) {
        const ItemStruct &node = *m_node;
        for (int i = 0; i < node.conditionTargets.size(); ++i) {
            const int page = node.conditionTargets.at(i);
            if (page < 0 || page >= m_pages.size())
                continue;
            const PageCondition outcome = pageCondition(m_host, node, i);
            if (outcome == PageCondition::Shown && !m_shown.at(page)) {
                insertTab(shownPosition(page), m_pages.at(page),
                    QIcon(QLatin1String(":/images/") + node.tabIcons.value(page)), node.tabNames.value(page));
                m_shown[page] = true;
            } else if (outcome == PageCondition::Hidden && m_shown.at(page)) {
                // removeTab does not delete the page, so m_pages can hand the same widget to
                // insertTab later.
                removeTab(shownPosition(page));
                m_shown[page] = false;
            }
        }
    }
    // The index, not the page, comes back.
    if (currentIndex() != current)
        setCurrentIndex(current);
    m_busy = false;
}

void TabViewMain::checkActiveID()
{
    if (accessibleName().isEmpty() || !isVisible())
        return;
    // A current widget outside m_pages gives -1, which is reported as page 0.
    const int index = qMax(0, m_pages.indexOf(currentWidget()));
    // An outer container does not overwrite the path of a visible one inside it.
    if (m_host && accessibleName().size() >= m_host->activeViewPath().size() - 2)
        m_host->setActiveViewPath(accessibleName() + QLatin1Char('.') + QString::number(index));
    updateTabs();
}

void TabViewMain::showEvent(QShowEvent *event)
{
    QTabWidget::showEvent(event);
    resize(5000, 5000);
    QTimer::singleShot(200, this, &TabViewMain::checkActiveID);
    m_checkTimer.start(1000);
}
