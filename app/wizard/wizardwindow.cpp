#include "wizardwindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

void WizardWindow::fitToPage(QWidget *window, QScrollArea *scroll)
{
    if (!window || !scroll || !scroll->widget())
        return;
    const QSize page = scroll->widget()->sizeHint();
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int frame = 2 * scroll->frameWidth();
    // The window around the scroll area: its tool row, its problem line, the layout's margins.
    const QSize around = window->size() - scroll->size();
    QSize wanted(page.width() + frame + bar + around.width(), page.height() + frame + bar + around.height());
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Room for the window manager's frame and title.
        const QRect free = screen->availableGeometry().adjusted(0, 0, -16, -48);
        wanted = wanted.boundedTo(free.size());
    }
    window->resize(wanted.expandedTo(window->minimumSizeHint()));
}
