#ifndef ALARMSETTINGSVIEW_H
#define ALARMSETTINGSVIEW_H

#include "carouseldata.h"

#include <QMap>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The panel of a carousel view of type "Alarms": the tile layout, the colours and blinking by
// alarm state, and the zoom popup. It warns above 128 alarms and blocks nothing.
class AlarmSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit AlarmSettingsView(QWidget *parent = nullptr);

    CarouselAlarmSettings settings() const;
    void setSettings(const CarouselAlarmSettings &s);

    // For tests.
    QComboBox *pagesSelector() const { return m_pages; }
    QSpinBox *columnsBox() const { return m_columns; }
    QSpinBox *rowsBox() const { return m_rows; }
    QLabel *warningLabel() const { return m_warning; }
    QLineEdit *blinkEdit() const { return m_blink; }
    QComboBox *colorSelector(int k) const; // 0 inactive, 1 active, 2 active cleared, 3 inactive uncleared

private:
    void checkAlarmCount();
    QComboBox *colourBox(int initial);
    QComboBox *modeBox();

    QComboBox *m_pages;
    QLabel *m_warning;
    QSpinBox *m_columns;
    QSpinBox *m_rows;
    QComboBox *m_inactiveColor;
    QComboBox *m_activeColor;
    QComboBox *m_activeClearedColor;
    QComboBox *m_inactiveUnclearedColor;
    QComboBox *m_activeMode;
    QComboBox *m_activeClearedMode;
    QComboBox *m_inactiveUnclearedMode;
    QLineEdit *m_blink;
    QComboBox *m_zoom;
    QMap<int, quint32> m_colors;
};

#endif // ALARMSETTINGSVIEW_H
