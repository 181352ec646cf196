#ifndef VECTORWIDGET_H
#define VECTORWIDGET_H

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class PlotHost;
class Plotter;
class QCheckBox;
class QTimer;
class VectorDialog;

namespace Ui {
class VectorWidget;
}

// One phasor diagram: a check box per analog channel, the diagram and a magnitude legend. For
// every cursor of the main plot it draws each ticked channel's fundamental at the cursor's time,
// its angle taken from the dialog's reference channel. Drawn into two pixmaps that two labels
// show; a burst of redraw requests gives one drawing.
class VectorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VectorWidget(QWidget *parent = nullptr);
    ~VectorWidget() override;

    void setMainWindow(PlotHost *host);
    void setPlotter(Plotter *plotter);
    void setChannels(const QStringList &names);
    void disableRemoveButton();
    // Restarts the 10 ms timer after which the diagram is drawn once.
    void scheduleRedraw();

    // The scale maximum for a largest component raw: two significant digits, rounded up
    // (1234.5 → 1300, 57.3 → 58, 0.37 → 0.4, 0.0123 → 0.1).
    static double scaleMaximum(double raw);

    const QPixmap &diagram() const { return vectorPixmap; }
    const QPixmap &legend() const { return magnitudePixmap; }
    QList<QCheckBox *> boxes() const { return checkBoxes; }
    // The last drawing's largest scale maximum and the texts of its left scale, top to bottom.
    double scale() const { return lastScale; }
    QStringList leftScaleTexts() const { return lastLeftScale; }
    // Each unit of the ticked channels (currents, voltages, ...) has a scale of its own: the
    // units in the order of the boxes, their scale maxima, and the texts of the right scale
    // (the second unit's), top to bottom.
    QStringList scaleUnits() const { return lastUnits; }
    QList<double> scales() const { return lastScales; }
    QStringList rightScaleTexts() const { return lastRightScale; }
    // The legend entries of the last drawing, in drawing order, and how many phasors it drew.
    QStringList legendTexts() const { return lastLegend; }
    int phasorCount() const { return lastPhasors; }

    QList<QColor> colours;

signals:
    // Its remove button was clicked; the dialog takes it away.
    void removeRequested(VectorWidget *widget);
    // A drawing has been made.
    void drawn();

public slots:
    void drawAll();
    void on_toolButton_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void styleBox(int index);

    Ui::VectorWidget *ui;
    QTimer *redrawTimer = nullptr;
    PlotHost *mainWindow = nullptr;
    Plotter *plotter = nullptr;
    QPixmap vectorPixmap;
    QPixmap magnitudePixmap;
    QStringList channelNames;
    QList<QCheckBox *> checkBoxes;
    VectorDialog *dialog = nullptr;
    double lastScale = 0.0;
    QStringList lastLeftScale;
    QStringList lastUnits;
    QList<double> lastScales;
    QStringList lastRightScale;
    QStringList lastLegend;
    int lastPhasors = 0;
};

#endif // VECTORWIDGET_H
