/*
 * Tracks the page widgets, tears the pages down and computes the loading bar's value. Widgets are
 * held by guarded pointers: one deleted elsewhere turns null, and the readers skip it until a
 * sweep removes it. Progress starts with startLoadProgress; each top-level page then hands the
 * value from beginTopLevelPage back to endTopLevelPage, with the entry steps in between.
 */
#include "centralarea.h"

#include "paramdb/menurecords.h"

#include <QAbstractButton>
#include <QStackedWidget>

#include <algorithm>

void CentralArea::registerViewWidget(QWidget *widget)
{
    if (!widget)
        return;
    // A sweep on every call would make building a menu quadratic.
    if (m_viewWidgets.size() >= m_viewWidgetsSweepAt) {
        m_viewWidgets.erase(std::remove_if(m_viewWidgets.begin(), m_viewWidgets.end(),
                                [](const QPointer<QWidget> &w) { return w.isNull(); }),
            m_viewWidgets.end());
        // With 40 entries left the next sweep waits for 80, with 10 left for 64.
        m_viewWidgetsSweepAt = qMax(64, 2 * int(m_viewWidgets.size()));
    }
    m_viewWidgets.append(widget);
}

QList<QWidget *> CentralArea::viewWidgetList() const
{
    QList<QWidget *> widgets;
    for (const QPointer<QWidget> &w : m_viewWidgets) {
        if (w)
            widgets << w.data();
    }
    return widgets;
}

QList<QPointer<QWidget>> CentralArea::viewWidgetsOf(const QString &path) const
{
    QList<QPointer<QWidget>> widgets;
    for (const QPointer<QWidget> &w : m_viewWidgets) {
        if (w && w->accessibleName() == path)
            widgets << w;
    }
    return widgets;
}

void CentralArea::dropPages()
{
    if (!viewStacks.isEmpty()) {
        // Hidden at once, the pages go without each of their widgets hiding itself on the way.
        viewStacks.first()->hide();
        // The raw pointer in viewStacks dangles from here until the list is cleared below.
        delete viewStacks.first();
    }
    m_viewWidgets.clear();
    m_viewWidgetsSweepAt = 64;
    viewStacks.clear();
    buildPath.clear();
    currentMenuIndex.clear();
    qDeleteAll(viewButtons);
    viewButtons.clear();
    currentViewButton = -1;
    // The late pages were children of the stack.
    latePages.clear();
    latePageOf.clear();
    buildPagesLate = false;
    printItemsListed = false;
    printItemsPending = false;
}

void CentralArea::startLoadProgress(int pages)
{
    // Without pages the share of the last menu stays; nothing is divided by it.
    if (pages > 0)
        m_progressStep = 100 / pages;
    m_progressValue = 0;
    m_levelOneShare = 0;
    m_levelOneTotal = 0;
}

int CentralArea::beginTopLevelPage()
{
    m_levelOneTotal = m_progressValue;
    return m_progressValue;
}

int CentralArea::endTopLevelPage(int start)
{
    // Counted from the page's start, which makes good what the integer divisions lost: a share of
    // 33 over 4 entries adds 8 each, 32 in all, and this sets 33.
    m_progressValue = start + m_progressStep;
    return m_progressValue;
}

int CentralArea::advanceLoadProgress(int entries)
{
    if (entries > 0)
        m_progressValue += m_progressStep / entries;
    return m_progressValue;
}

int CentralArea::stepLoadProgress(int level, int entries)
{
    if (entries <= 0)
        return -1;
    if (level == 1) {
        m_levelOneShare = m_progressStep / entries;
        m_levelOneTotal += m_levelOneShare;
        // Replaces what level 2 added, so its rounding does not pile up: with a share of 8, three
        // sub-entries add 2 each and reach 14, then the next entry sets 16.
        m_progressValue = m_levelOneTotal;
    } else if (level == 2) {
        m_progressValue += m_levelOneShare / entries;
    } else {
        return -1;
    }
    return m_progressValue;
}
