#ifndef THERMALGRAPH_H
#define THERMALGRAPH_H

#include <QPen>
#include <QPointF>
#include <QVector>
#include <QWidget>

namespace QtCharts {
class QChart;
class QChartView;
class QLogValueAxis;
class QValueAxis;
} // namespace QtCharts

// The motor wizard's thermal characteristic: one chart with the current in multiples of the motor's nominal
// current on a linear axis and the time in seconds on a logarithmic one. It keeps nothing besides the chart: the
// window clears the curves and adds them anew on every change.
class ThermalGraph : public QWidget
{
public:
    explicit ThermalGraph(QWidget *parent = nullptr);
    ~ThermalGraph() override;

    // A line series without a name, attached to both axes.
    void addCurve(const QVector<QPointF> &points, const QPen &pen);
    void clearCurves();
    // Each axis runs from 1 to its maximum.
    void setTimeRange(int maximum);
    void setCurrentRange(double maximum);
    // The distance of the current axis's labelled ticks for an axis from 1 to `maximum` × In.
    static double currentTickInterval(double maximum);

    QtCharts::QChartView *chartView() const { return m_chartView; }
    QtCharts::QChart *chart() const { return m_chart; }
    QtCharts::QValueAxis *currentAxis() const { return m_currentAxis; }
    QtCharts::QLogValueAxis *timeAxis() const { return m_timeAxis; }

private:
    QtCharts::QChartView *m_chartView = nullptr;
    QtCharts::QChart *m_chart = nullptr;
    QtCharts::QValueAxis *m_currentAxis = nullptr;
    QtCharts::QLogValueAxis *m_timeAxis = nullptr;
};

#endif // THERMALGRAPH_H
