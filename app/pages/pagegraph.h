#ifndef PAGEGRAPH_H
#define PAGEGRAPH_H

#include <QPixmap>
#include <QString>

class QWidget;

// A characteristic plot in a group's graph section, as the group uses it. The plots live in the
// live-graphs code above the pages; the main window makes them (PageHost::createGraph).
class PageGraph
{
public:
    virtual ~PageGraph() = default;
    virtual QWidget *widget() = 0;
    // Redraws; live reads the relay's current values.
    virtual void updateGraph(bool live) = 0;
    virtual QPixmap grabImage() = 0;
    // The plot for a printout: drawn in colours that read on white paper (live as above), grabbed,
    // then drawn again as the screen shows it.
    virtual QPixmap printImage(bool live) = 0;
    // The title of the graph record, for the printout.
    virtual QString title() const = 0;
};

#endif // PAGEGRAPH_H
