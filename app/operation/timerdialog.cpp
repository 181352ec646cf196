#include "timerdialog.h"

#include "base/dialogkeys.h"

#include "operationresources.h"
#include "timercalendar.h"
#include "timerprogram.h"
#include "timerwidget.h"
#include "ui_timerdialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QTimer>

const QString TimerDialog::FileName = QStringLiteral("timerconf.txt");

namespace {

// The legend's colours; the calendar's bars differ only in timer 1.
const int LegendColors[TimerProgram::TimerCount][3] = {{200, 50, 50}, {255, 255, 0}, {200, 200, 200}, {0, 200, 0},
    {0, 0, 200}, {200, 0, 200}, {200, 100, 50}, {100, 150, 255}, {100, 255, 140}, {90, 40, 210}};

} // namespace

TimerDialog::TimerDialog(const QColor &textColor, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_TimerDialog)
{
    initOperationResources();
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    ui->setupUi(this);
    // The rows stay at the top of the scroll area, at their own height.
    ui->verticalLayout_2->addStretch();

    auto *legend = new QHBoxLayout;
    for (int i = 0; i < TimerProgram::TimerCount; ++i) {
        auto *label = new QLabel(tr("Timer ") + QString::number(i + 1), this);
        label->setStyleSheet(QStringLiteral("QLabel{color: rgb(%1, %2, %3);}")
                                 .arg(LegendColors[i][0])
                                 .arg(LegendColors[i][1])
                                 .arg(LegendColors[i][2]));
        legend->addWidget(label);
    }
    ui->verticalLayout->addLayout(legend);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setStyleSheet(QStringLiteral(
        "QSplitter::handle {background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0,stop:0 rgba(255, "
        "255, 255, 0), stop:0.5 rgba(13, 189, 247, 255),stop:1 rgba(255, 255, 255, 0));}"));
    ui->verticalLayout->removeWidget(ui->scrollArea);
    m_splitter->addWidget(ui->scrollArea);
    m_calendar = new TimerCalendar(m_splitter);
    m_splitter->addWidget(m_calendar);
    // The rows keep a share of the height at every size: the calendar's tables would take it all.
    m_splitter->setChildrenCollapsible(false);
    ui->scrollArea->setMinimumHeight(160);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_splitterMoved = true; });
    connect(m_calendar, &TimerCalendar::requestUpdate, this, &TimerDialog::updateCalendar);
    ui->verticalLayout->addWidget(m_splitter);

    m_calendar->setTextColor(textColor);
    // The calendar's year and timer choices take the wheel as the rows' editors do: it passes on and
    // changes nothing.
    WheelFocusFilter::lock(m_calendar);
    DialogKeys::guard(this);
}

TimerDialog::~TimerDialog()
{
    delete ui;
}

void TimerDialog::setTimerConfig(const QString &text)
{
    m_timerConfig = text;
}

void TimerDialog::setTextColor(const QColor &color)
{
    m_calendar->setTextColor(color);
}

TimerWidget *TimerDialog::appendRow()
{
    auto *row = new TimerWidget(ui->scrollWidget);
    m_rows << row;
    ui->verticalLayout_2_Timers->addWidget(row);
    WheelFocusFilter::lock(row);
    return row;
}

void TimerDialog::rebuildRows()
{
    for (TimerWidget *row : qAsConst(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    // Every line of the program becomes a row, also beyond the 50 that can be added, up to
    // MaxShownRows; the rest is kept as it is.
    const QVector<QStringList> lines = TimerProgram::rows(m_timerConfig, MaxShownRows, &m_keptLines, &m_keptRows);
    QStringList unreadRows;
    for (const QStringList &fields : lines) {
        TimerWidget *row = appendRow();
        row->setValues(fields);
        connect(row, &TimerWidget::edited, this, &TimerDialog::updateCalendar);
        connect(row, &TimerWidget::deleteRequested, this, &TimerDialog::deleteWidget);
        const QStringList unread = row->unreadFields();
        if (!unread.isEmpty())
            unreadRows << tr("Row %1: %2").arg(m_rows.size()).arg(unread.join(QStringLiteral(", ")));
    }
    ui->toolButton_Add->setEnabled(m_rows.size() < MaxAddedRows);
    m_shownProgram = shownProgram();
    m_unreadReport = unreadRows.isEmpty()
        ? QString()
        : tr("Some values of the relay's timer program are not understood. They are marked and kept as they "
             "are until you choose others:\n%1")
              .arg(unreadRows.join(QLatin1Char('\n')));
    if (m_keptRows > 0) {
        if (!m_unreadReport.isEmpty())
            m_unreadReport += QLatin1String("\n\n");
        m_unreadReport += tr("The relay's timer program has %1 switching times more than the %2 shown. They are "
                             "kept as they are and written after the rows on Set.")
                              .arg(m_keptRows)
                              .arg(MaxShownRows);
    }
    // Told once the dialog is up, not from inside its show.
    if (!m_unreadReport.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !m_unreadReport.isEmpty())
                QMessageBox::warning(this, windowTitle(), m_unreadReport);
        });
    }
}

void TimerDialog::on_toolButton_Add_clicked()
{
    if (m_rows.size() >= MaxAddedRows)
        return;
    TimerWidget *row = appendRow();
    connect(row, &TimerWidget::edited, this, &TimerDialog::updateCalendar);
    connect(row, &TimerWidget::deleteRequested, this, &TimerDialog::deleteWidget);
    ui->toolButton_Add->setEnabled(m_rows.size() < MaxAddedRows);
    updateCalendar();
    QTimer::singleShot(0, this, &TimerDialog::shareHeight);
}

void TimerDialog::deleteWidget()
{
    auto *row = qobject_cast<TimerWidget *>(sender());
    if (!row || !m_rows.removeOne(row))
        return;
    // The row is still in its own delete button's click: it goes once that has returned.
    row->hide();
    ui->verticalLayout_2_Timers->removeWidget(row);
    row->deleteLater();
    ui->toolButton_Add->setEnabled(m_rows.size() < MaxAddedRows);
    updateCalendar();
}

bool TimerDialog::rowsComplete()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const TimerWidget *row = m_rows.at(i);
        const int field = row->emptyField();
        if (field >= 0) {
            QMessageBox::critical(this, windowTitle(),
                tr("Row %1 has no valid value in \"%2\". Nothing was written.").arg(i + 1).arg(row->fieldName(field)));
            return false;
        }
    }
    return true;
}

QString TimerDialog::shownProgram() const
{
    QStringList lines;
    for (const TimerWidget *row : qAsConst(m_rows))
        lines << row->timerLine();
    QString text = lines.join(QLatin1Char('\n'));
    if (m_keptRows > 0)
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + m_keptLines;
    return text;
}

void TimerDialog::on_pushButton_Set_clicked()
{
    // A program that could not be stored is not sent either: the relay would take the old one.
    if (takeInPackageWork())
        emit sendTimersRequested(FileName);
}

bool TimerDialog::hasUnsavedPackageWork() const
{
    // Hidden, it builds its rows from the stored program at its next showing: what it showed is gone.
    return isVisible() && shownProgram() != m_shownProgram;
}

QString TimerDialog::packageEditorName() const
{
    return tr("Set Timers window");
}

bool TimerDialog::takeInPackageWork()
{
    if (!rowsComplete())
        return false;
    const QString text = shownProgram();
    // The main window stores the program and marks it saved; a write it could not make (and has told)
    // leaves it unsaved.
    emit saveFileRequested(FileName, text);
    if (shownProgram() != m_shownProgram)
        return false;
    m_timerConfig = text;
    return true;
}

void TimerDialog::markPackageWorkSaved()
{
    m_shownProgram = shownProgram();
}

void TimerDialog::on_pushButton_Close_clicked()
{
    close();
}

void TimerDialog::updateCalendar()
{
    QStringList lines;
    for (const TimerWidget *row : qAsConst(m_rows))
        lines << row->timerLine();
    m_calendar->updateTimers(lines);
}

void TimerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_minimized)
        rebuildRows();
    updateCalendar();
    QTimer::singleShot(0, this, &TimerDialog::shareHeight);
}

void TimerDialog::shareHeight()
{
    // Until the user drags the handle, the height is shared out again at every resize.
    if (m_splitterMoved)
        return;
    // The rows take what they need, at least their minimum and at most half; the calendar the rest.
    const int height = m_splitter->height();
    ui->scrollWidget->layout()->activate();
    const int wanted = ui->scrollWidget->sizeHint().height() + 2 * ui->scrollArea->frameWidth() + 4;
    const int rows = qBound(ui->scrollArea->minimumHeight(), wanted, qMax(ui->scrollArea->minimumHeight(), height / 2));
    m_splitter->setSizes({rows, height - rows});
}

void TimerDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The splitter has its new height once the layout has run.
    QTimer::singleShot(0, this, &TimerDialog::shareHeight);
}

void TimerDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange)
        m_minimized = isMinimized();
    QDialog::changeEvent(event);
}
