#ifndef TIMERCALENDAR_H
#define TIMERCALENDAR_H

#include "caldata.h"

#include <QColor>
#include <QDate>
#include <QMap>
#include <QModelIndex>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class QStandardItemModel;
class Ui_TimerCalendar;

// The year planner under the timer rows: one row a month, one cell a day placed under its week
// day, each day from today on with the bars of the chosen timer's on periods, computed from the
// switching-time lines it is handed. A click copies the day into the day strip below, one pixel a
// minute. It reads and writes no files; it asks for the lines again through requestUpdate().
class TimerCalendar : public QWidget
{
    Q_OBJECT

public:
    // Today's date; tests fix it.
    using Clock = std::function<QDate()>;

    explicit TimerCalendar(QWidget *parent = nullptr);
    ~TimerCalendar() override;

    // The colour of the day numbers and the hour ruler.
    void setTextColor(const QColor &color);
    // Takes today from `clock` from now on: the year goes back to today's, the grid is rebuilt.
    void setClock(Clock clock);
    // Recomputes every day of the displayed year from the switching-time lines and refreshes the
    // day strip from the current cell.
    void updateTimers(const QStringList &lines);

    int year() const { return m_year; }
    int selectedTimer() const { return m_selectedTimer; }
    QStandardItemModel *yearModel() const { return m_yearModel; }
    QStandardItemModel *dayModel() const { return m_dayModel; }
    // The grid column of a date: its month's first week day (Monday 0) plus its day - 1, so that
    // Mondays fall in columns 0, 7, 14 ...
    static int gridColumn(const QDate &date);

signals:
    void requestUpdate();

public slots:
    void on_comboBox_Timers_currentIndexChanged(int index);
    void on_spinBox_Year_valueChanged(int value);
    void selectedDay(const QModelIndex &index);

private:
    QDate today() const;
    void buildYearGrid();
    void setMonthHeader(int month);

    Ui_TimerCalendar *ui;
    QStandardItemModel *m_yearModel = nullptr;
    QStandardItemModel *m_dayModel = nullptr;
    int m_year = 0;
    int m_selectedTimer = 1;
    QVector<QColor> m_timerColors;
    // The file's week-day code (0 Sunday) to the ISO day of the week (Monday 1 ... Sunday 7).
    QMap<int, int> m_weekDayMap;
    Clock m_clock;
};

#endif // TIMERCALENDAR_H
