#ifndef DIGITALPLOTTER_H
#define DIGITALPLOTTER_H

#include "plotter.h"

// The plot of the record's digital channels: one row per chosen channel, its name at the left,
// a thin line where the state is 0 and a bar where it is 1, on the time axis of the analog plots
// it is linked with. Zoom, scrolling, the read-out, the rubber band and the cursors are the
// Plotter's; it has no value axis, no cursor table and no value zoom.
class DigitalPlotter : public Plotter
{
    Q_OBJECT
public:
    explicit DigitalPlotter(QWidget *host = nullptr);

    void initPlot() override;
    void drawGrid(QPainter *painter) override;
    void drawCurves(QPainter *painter) override;
    void drawCursorTable(QPainter *painter) override;

public slots:
    void customVZoomIn2() override;
    void customVZoomOut2() override;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

#endif // DIGITALPLOTTER_H
