/*
 * Draws curves on a chart with a linear current axis and a logarithmic time axis, both created
 * once in the constructor and shared by every series. Curves come and go through addCurve and
 * clearCurves, while the range setters only move the upper ends of the axes. Changing the current
 * range also picks a new tick spacing.
 */
#include "thermalgraph.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtMath>

using namespace QtCharts;

ThermalGraph::ThermalGraph(QWidget *parent)
    : QWidget(parent)
{
    m_chartView = new QChartView(this);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chart = new QChart;
    m_chart->setTitle(tr("Thermal curve"));
    m_chart->legend()->hide();

    m_currentAxis = new QValueAxis;
    m_currentAxis->setTitleText(tr("I / In"));
    m_currentAxis->setLabelFormat(QStringLiteral("%i"));
    // Ticks on whole multiples of In, so that each label stands where its value is.
    m_currentAxis->setTickType(QValueAxis::TicksDynamic);
    // Anchored at 0 although the axis starts at 1: an interval of 5 labels 5, 10, 15 and not 1, 6,
    // 11.
    m_currentAxis->setTickAnchor(0.0);
    m_currentAxis->setTickInterval(1.0);
    m_currentAxis->setMinorTickCount(9);
    m_currentAxis->setRange(1, 10);

    m_timeAxis = new QLogValueAxis;
    m_timeAxis->setTitleText(tr("Time [s]"));
    m_timeAxis->setLabelFormat(QStringLiteral("%g"));
    m_timeAxis->setBase(10);
    m_timeAxis->setMinorTickCount(7);
    m_timeAxis->setRange(1, 10000);
    m_timeAxis->setGridLineColor(Qt::black);
    m_timeAxis->setMinorGridLineColor(QColor(100, 100, 100));

    m_chart->addAxis(m_currentAxis, Qt::AlignBottom);
    m_chart->addAxis(m_timeAxis, Qt::AlignLeft);
    // The view owns the chart, and the chart its axes and series.
    m_chartView->setChart(m_chart);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_chartView);
}

ThermalGraph::~ThermalGraph() = default;

void ThermalGraph::addCurve(const QVector<QPointF> &points, const QPen &pen)
{
    auto *series = new QLineSeries;
    series->replace(points);
    series->setPen(pen);
    // The chart takes ownership here, and an axis can be attached only to a series that is already
    // in the chart.
    m_chart->addSeries(series);
    series->attachAxis(m_currentAxis);
    series->attachAxis(m_timeAxis);
}

void ThermalGraph::clearCurves()
{
    // Deletes the series too; both axes stay in the chart for the next curves.
    m_chart->removeAllSeries();
}

void ThermalGraph::setTimeRange(int maximum)
{
    m_timeAxis->setRange(1, maximum);
}

void ThermalGraph::setCurrentRange(double maximum)
{
    m_currentAxis->setRange(1, maximum);
    // Dynamic ticks keep their interval when the range changes, so a long axis would otherwise
    // crowd with labels.
    m_currentAxis->setTickInterval(currentTickInterval(maximum));
}

// A maximum that is not finite or not above 1 counts as a span of 9, which gives 1.
double ThermalGraph::currentTickInterval(double maximum)
{
    // 1, 2 or 5 times a power of ten, for at most about a dozen labels; whole numbers, as the labels show.
    const double span = qIsFinite(maximum) && maximum > 1.0 ? maximum - 1.0 : 9.0;
    for (double scale = 1.0; scale < 1.0e9; scale *= 10.0) {
        for (const double step : {1.0, 2.0, 5.0}) {
            // Steps are tried in rising order, so the first fit is the finest. For a maximum of 31
            // the span is 30: 30 and 15 intervals are too many, 6 fit, and the result is 5.
            if (span / (step * scale) <= 12.0)
                return step * scale;
        }
    }
    return 1.0e9;
}
