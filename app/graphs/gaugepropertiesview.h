#ifndef GAUGEPROPERTIESVIEW_H
#define GAUGEPROPERTIESVIEW_H

#include "base/colorbutton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

// One editor per gauge property, a caption beside each: the measurement's text and parameter, and the
// background, tick, needle and text colours.
class GaugePropertiesView : public QWidget
{
    Q_OBJECT

public:
    explicit GaugePropertiesView(QWidget *parent = nullptr);

    void setMeasurementText(const QString &text);

    QGridLayout *gridLayout() { return &grid; }
    QLineEdit *measurementTextEdit() { return &measurementText; }
    QComboBox *measurementParameterBox() { return &measurementParameter; }
    ColorButton *backgroundColorButton() { return &backgroundColor; }
    ColorButton *tickColorButton() { return &tickColor; }
    ColorButton *needleColorButton() { return &needleColor; }
    ColorButton *textColorButton() { return &textColor; }

private:
    // The layout first: the editors, destroyed before it, leave it empty.
    QGridLayout grid;
    QLabel measurementTextLabel;
    QLineEdit measurementText;
    QLabel measurementParameterLabel;
    QComboBox measurementParameter;
    QLabel backgroundColorLabel;
    ColorButton backgroundColor;
    QLabel tickColorLabel;
    ColorButton tickColor;
    QLabel needleColorLabel;
    ColorButton needleColor;
    QLabel textColorLabel;
    ColorButton textColor;
};

#endif // GAUGEPROPERTIESVIEW_H
