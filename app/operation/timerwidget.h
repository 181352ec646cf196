#ifndef TIMERWIDGET_H
#define TIMERWIDGET_H

#include <QStringList>
#include <QWidget>

class Ui_TimerWidget;

// One switching time of the relay's timer program: timer, state, year, month, month day, week
// day, hour and minute, each under its caption, read from and written as one "timerconf.txt"
// line. A loaded field its editor cannot show is marked, kept and written back as it came.
class TimerWidget : public QWidget
{
    Q_OBJECT

public:
    // The editors in file order.
    enum Field { Timer, State, Year, Month, MonthDay, WeekDay, Hour, Minute, FieldCount };
    static constexpr int FirstYear = 1900;
    static constexpr int LastYear = 2299;

    explicit TimerWidget(QWidget *parent = nullptr);
    ~TimerWidget() override;

    // The eight fields of a file line, in file order; a list shorter than eight fills nothing.
    void setValues(const QStringList &fields);
    // The row's file line: eight fields joined by ":".
    QString timerLine() const;
    // The fields in file order, an empty one where its editor holds nothing it can write.
    QStringList fields() const;
    // The first field written empty, or -1 when the line is whole.
    int emptyField() const;
    // The caption of a field, as shown.
    QString fieldName(int field) const;
    // The loaded fields the editors could not show, as "caption "value"" texts; each is kept and
    // written back as it came until the user chooses another value.
    QStringList unreadFields() const;

signals:
    void deleteRequested();
    void edited();

public slots:
    void on_toolButton_Delete_clicked();
    void changed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void fillWeekDayNames();
    void editorChanged(int field);
    void showKept();

    Ui_TimerWidget *ui;
    // The translated names Sunday to Saturday; the index is the file's week-day code.
    QStringList weekDayNames;
    // Per field, the loaded text its editor could not show (null when understood).
    QStringList m_kept;
    bool m_loading = false;
};

#endif // TIMERWIDGET_H
