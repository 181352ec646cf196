#ifndef MEASBARCONFWIDGET_H
#define MEASBARCONFWIDGET_H

#include "base/colorbutton.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

class QDoubleValidator;
class QLabel;

// The properties panel's settings of a measurement bar item: caption, measured value, scale, font,
// colours and bar size. It keeps nothing beyond its inputs; the panel copies values in (with the
// widget's signals blocked) and out.
class MeasBarConfWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MeasBarConfWidget(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    double minimum() const;
    void setMinimum(double value);
    double maximum() const;
    void setMaximum(double value);
    int fontSize() const;
    void setFontSize(int size);
    QColor fontColor() const;
    void setFontColor(const QColor &color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    QColor barColor() const;
    void setBarColor(const QColor &color);
    int barWidth() const;
    void setBarWidth(int width);
    int barHeight() const;
    void setBarHeight(int height);
    // A measurement parameter name of the mimic measurement list.
    QString measurement() const;
    void setMeasurement(const QString &name);

    // 0: a bar with caption (the text inputs shown); 1: a centred bar without; others change nothing.
    void setDisplayMode(int mode);
    // Refills the measurement selector from the mimic measurement texts.
    void updateMeasurementList();

signals:
    void measBarConfChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QWidget textRow;
    QLineEdit textEdit;
    QComboBox measurementSelector;
    QLineEdit minimumEdit;
    QLineEdit maximumEdit;
    QSpinBox fontSizeSpinBox;
    ColorButton fontColorButton;
    ColorButton backgroundColorButton;
    ColorButton barColorButton;
    QSpinBox barWidthSpinBox;
    QSpinBox barHeightSpinBox;
    QLabel *fontSizeLabel = nullptr;
    QLabel *colorLabel = nullptr;

    QLabel *textLabel = nullptr;
    QLabel *minimumLabel = nullptr;
    QLabel *maximumLabel = nullptr;
    QLabel *backgroundColorLabel = nullptr;
    QLabel *barColorLabel = nullptr;
    QLabel *barWidthLabel = nullptr;
    QLabel *barHeightLabel = nullptr;
    QDoubleValidator *scaleValidator = nullptr;
    int displayMode = 0;
};

#endif // MEASBARCONFWIDGET_H
