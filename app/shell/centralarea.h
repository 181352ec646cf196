#ifndef CENTRALAREA_H
#define CENTRALAREA_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class MimicEditor;
class QAbstractButton;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QStackedWidget;
class QTimer;
struct ItemStruct;

// The main window's central area: the pages built from the relay's GUI description (the page
// widgets by registration, the side-bar buttons and the page stacks), the page on screen and the
// one being built, which of the central pages shows, the side bar's animation, the periodic
// refresh and the progress of building the pages. The widgets are the window's children.
class CentralArea
{
public:
    // The page widgets by registration; a deleted one is skipped. A whole menu registers
    // thousands, so entries of widgets that are gone are dropped whenever the list has doubled
    // since the last sweep.
    void registerViewWidget(QWidget *widget);
    // The registered widgets that still exist, in registration order.
    QList<QWidget *> viewWidgetList() const;
    // Those of them whose path is `path`, guarded: a page that reads fresh values from the relay
    // processes events meanwhile.
    QList<QPointer<QWidget>> viewWidgetsOf(const QString &path) const;
    int registeredCount() const { return m_viewWidgets.size(); }
    // Deletes the side-bar buttons and the page stack and forgets the page widgets.
    void dropPages();

    // Building the pages: each of the `pages` top-level pages takes an equal share of the bar,
    // which its entries (level 1) and their entries (level 2) divide. Each returns the value the
    // bar shows now.
    void startLoadProgress(int pages);
    int beginTopLevelPage();
    int endTopLevelPage(int start);
    int advanceLoadProgress(int entries);
    // -1 when the step moves nothing.
    int stepLoadProgress(int level, int entries);
    int loadProgress() const { return m_progressValue; }

    // The path of the page on screen ("2.0.1") and of the page being built.
    QString viewPath;
    QString buildPath;
    QList<QAbstractButton *> viewButtons;
    QList<QStackedWidget *> viewStacks;
    // The side-bar button of the page on screen; -1 none.
    int currentViewButton = -1;
    QString currentMenuIndex;
    QString selectedMenuIndex;
    // The central pages (older mimic editor, 450-series mimic editor, logic editor, views) and
    // the index of the one that shows; -1 none.
    QList<QWidget *> centralPages;
    int centralMode = -1;
    // The older-series mimic editor on central page 0, built on demand and deleted by the reset of
    // the central view.
    QPointer<MimicEditor> mimicEditor;
    // The views page.
    QWidget *viewContainer = nullptr;
    // The periodic refresh of the page on screen, and whether one runs.
    QTimer *refreshTimer = nullptr;
    bool refreshRunning = false;
    // Hides the progress bar a while after it reached 100 (tests shorten the delay).
    QTimer *progressTimer = nullptr;
    int progressHideDelayMs = 2000;
    // Pages built late: a window on screen builds a page when it is first shown, when a command
    // needs its widgets, or in the idle time after the load, one page at a time so that the window
    // keeps answering. `latePages` holds the pages still to build in the order the idle time takes
    // them, `latePageOf` the same by path; `buildingLate` is set while one is built (the load's
    // progress bar has ended by then).
    bool buildPagesLate = false;
    bool buildingLate = false;
    QList<QPointer<QObject>> latePages;
    QHash<QString, QPointer<QObject>> latePageOf;
    QTimer *latePageTimer = nullptr;
    // The print selection is filled from the description: the builders add nothing to it.
    // `printItemsPending`: its entries are still to list, when the selection is first asked for.
    bool printItemsListed = false;
    bool printItemsPending = false;
    // The side bar's minimizing.
    QPropertyAnimation *sidebarSizeAnimation = nullptr;
    QPropertyAnimation *sidebarWidthAnimation = nullptr;
    QParallelAnimationGroup *sidebarAnimationGroup = nullptr;

private:
    QList<QPointer<QWidget>> m_viewWidgets;
    int m_viewWidgetsSweepAt = 64;
    int m_progressStep = 0;
    int m_progressValue = 0;
    int m_levelOneShare = 0;
    int m_levelOneTotal = 0;
};

#endif // CENTRALAREA_H
