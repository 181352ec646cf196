#ifndef GAUGEPROPERTIES_H
#define GAUGEPROPERTIES_H

#include <QColor>
#include <QString>

// What configures one measurement gauge (a dial with needle and ticks showing one measured value): its
// caption, the parameter it shows and its colours. Colours start invalid: the gauge's own defaults.
class GaugeProperties
{
public:
    QString measurementText() const { return m_measurementText; }
    void setMeasurementText(const QString &text) { m_measurementText = text; }
    QString measurementParameter() const { return m_measurementParameter; }
    void setMeasurementParameter(const QString &name) { m_measurementParameter = name; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    QColor tickColor() const { return m_tickColor; }
    void setTickColor(const QColor &color) { m_tickColor = color; }
    QColor needleColor() const { return m_needleColor; }
    void setNeedleColor(const QColor &color) { m_needleColor = color; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color) { m_textColor = color; }

private:
    QString m_measurementText;
    QString m_measurementParameter;
    QColor m_backgroundColor;
    QColor m_tickColor;
    QColor m_needleColor;
    QColor m_textColor;
};

#endif // GAUGEPROPERTIES_H
