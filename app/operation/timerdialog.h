#ifndef TIMERDIALOG_H
#define TIMERDIALOG_H

#include "base/packageeditor.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>

class QSplitter;
class TimerCalendar;
class TimerWidget;
class Ui_TimerDialog;

// Edits the relay's timer program ("timerconf.txt"): one row a switching time, up to 50 added by
// hand, over a calendar that previews the rows as they stand. The rows are rebuilt from the stored
// program at every show, so edits closed without Set are dropped. Set writes the program through
// the main window (saveFileRequested) and has it sent (sendTimersRequested); a row with an empty field
// stops it, so no broken line reaches the relay. As one of the package's editors it holds unsaved work
// while it is shown with rows that differ from the program it showed or the main window last stored
// (markPackageWorkSaved); taken in, the program is stored and not sent.
class TimerDialog : public QDialog, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    static constexpr int MaxAddedRows = 50;
    // The rows a stored program shows, twice what can be added. Every row is a widget of its own
    // (about a megabyte and several milliseconds each), so a program of thousands of lines would
    // take the memory and stop the window; the lines after these rows are kept as they came and
    // written after the rows by Set.
    static constexpr int MaxShownRows = 100;
    static const QString FileName;

    // `textColor` colours the calendar's day numbers and hour ruler.
    explicit TimerDialog(const QColor &textColor, QWidget *parent = nullptr);
    ~TimerDialog() override;

    // The program the rows follow at the next show.
    void setTimerConfig(const QString &text);
    QString timerConfig() const { return m_timerConfig; }
    void setTextColor(const QColor &color);

    QList<TimerWidget *> rows() const { return m_rows; }
    TimerCalendar *calendar() const { return m_calendar; }
    // What the last shown program held that the rows could not show; empty when all was understood.
    QString unreadReport() const { return m_unreadReport; }

    bool hasUnsavedPackageWork() const override;
    QString packageEditorName() const override;
    bool takeInPackageWork() override;
    void markPackageWorkSaved() override;

signals:
    void saveFileRequested(const QString &fileName, const QString &data);
    void sendTimersRequested(const QString &fileName);

public slots:
    void on_toolButton_Add_clicked();
    void on_pushButton_Set_clicked();
    void on_pushButton_Close_clicked();
    void deleteWidget();
    void updateCalendar();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildRows();
    void shareHeight();
    TimerWidget *appendRow();
    // The program as the rows show it, with the lines kept after them.
    QString shownProgram() const;
    // False, after saying which row lacks a value, when a row cannot be written.
    bool rowsComplete();

    Ui_TimerDialog *ui;
    QList<TimerWidget *> m_rows;
    QString m_timerConfig;
    // The program as the rows showed it when they were built, or when the main window stored it.
    QString m_shownProgram;
    // The program's text after the shown rows, and how many switching times it holds.
    QString m_keptLines;
    int m_keptRows = 0;
    bool m_minimized = false;
    QString m_unreadReport;
    bool m_splitterMoved = false;
    QSplitter *m_splitter = nullptr;
    TimerCalendar *m_calendar = nullptr;
};

#endif // TIMERDIALOG_H
