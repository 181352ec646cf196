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
// alarm state, and the zoom popup. It warns above 128 alarms and blocks nothing. A record it is given
// comes back unchanged as long as the user edits nothing: a colour or page count it does not offer is
// listed under its value with the note "not offered by the relay", and a value its inputs can only
// show clamped (more columns or rows than offered, a blinking period under 500 ms) is kept while the
// input still shows what it was given.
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

    // What a colour selector lists for a value outside the colour table.
    static QString keptColourText(quint32 value);

private:
    void checkAlarmCount();
    int pagesValue() const;
    void showColour(QComboBox *box, quint32 value);
    quint32 colourOf(const QComboBox *box) const;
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
    // The record last given to setSettings, and what the inputs returned for it then.
    CarouselAlarmSettings m_given;
    CarouselAlarmSettings m_shown;
    bool m_hasGiven = false;
};

#endif // ALARMSETTINGSVIEW_H
