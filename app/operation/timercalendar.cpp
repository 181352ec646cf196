/*
 * Lays out a year as a grid of day cells and fills each day from today on with the on periods of
 * the chosen timer. buildYearGrid() creates the cells without bars, and updateTimers() walks them
 * in date order, carrying the on state from one day to the next. A change of timer or year is
 * stored and then announced by requestUpdate(); the receiver has to answer with updateTimers() for
 * the bars to appear. selectedDay() copies one cell into the day strip, so the strip is refreshed
 * after each recomputation.
 */
#include "timercalendar.h"

#include "base/wallclock.h"
#include "timerdelegate.h"
#include "timerprogram.h"
#include "ui_timercalendar.h"

#include <QHeaderView>
#include <QLocale>
#include <QStandardItemModel>

#include <algorithm>

namespace {

constexpr int LastYear = 2299;

// Positions are kept as a percentage of the day, so the same data fits a narrow year cell and the
// wide day strip: 43200 seconds give 50.
double percentOfDay(qint64 seconds)
{
    return double(seconds) / 86400.0 * 100.0;
}

// Gives an empty CalData when the cell holds something else; the item itself must not be null.
CalData cellData(const QStandardItem *item)
{
    const QVariant value = item->data(Qt::DisplayRole);
    return value.userType() == qMetaTypeId<CalData>() ? value.value<CalData>() : CalData();
}

} // namespace

TimerCalendar::TimerCalendar(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_TimerCalendar)
    , m_timerColors {QColor(255, 50, 50), QColor(255, 255, 0), QColor(200, 200, 200), QColor(0, 200, 0),
          QColor(0, 0, 200), QColor(200, 0, 200), QColor(200, 100, 50), QColor(100, 150, 255), QColor(100, 255, 140),
          QColor(90, 40, 210)}
    , m_weekDayMap {{0, 7}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}
    , m_clock([] { return WallClock::now().date(); })
{
    qRegisterMetaType<CalData>("CalData");
    // The on_... slots are connected by name in here, so renaming them or their widgets would
    // silently cut the connection.
    ui->setupUi(this);

    connect(ui->tableView_Year, &QAbstractItemView::clicked, this, &TimerCalendar::selectedDay);
    connect(ui->tableView_Year, &QAbstractItemView::activated, this, &TimerCalendar::selectedDay);
    ui->tableView_Year->setItemDelegate(new TimerDelegate(ui->tableView_Year));
    ui->tableView_Day->setItemDelegate(new TimerDelegate(ui->tableView_Day));

    QTableView *yearView = ui->tableView_Year;
    yearView->setFrameShape(QFrame::NoFrame);
    yearView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    yearView->setSelectionMode(QAbstractItemView::SingleSelection);
    yearView->setSelectionBehavior(QAbstractItemView::SelectItems);
    yearView->setCornerButtonEnabled(false);
    for (QHeaderView *header : {yearView->horizontalHeader(), yearView->verticalHeader()}) {
        header->setMinimumSectionSize(40);
        header->setDefaultSectionSize(40);
    }
    yearView->verticalHeader()->setVisible(true);
    yearView->verticalHeader()->setMinimumWidth(50);
    yearView->verticalHeader()->setSectionsClickable(false);
    yearView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    QTableView *dayView = ui->tableView_Day;
    dayView->setFixedHeight(40);
    dayView->setFrameShape(QFrame::NoFrame);
    dayView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dayView->setSelectionMode(QAbstractItemView::NoSelection);
    dayView->setShowGrid(false);
    dayView->setCornerButtonEnabled(false);
    dayView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    dayView->horizontalHeader()->hide();
    // One pixel a minute: 24 * 60 = 1440. TimerDelegate draws its hour boxes 60 pixels wide to
    // match, so the two must change together.
    dayView->horizontalHeader()->setMinimumSectionSize(1440);
    dayView->horizontalHeader()->setDefaultSectionSize(1440);
    dayView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dayView->verticalHeader()->setDefaultSectionSize(40);
    dayView->verticalHeader()->setMinimumWidth(50);
    dayView->verticalHeader()->setSectionsClickable(false);

    m_yearModel = new QStandardItemModel(this);
    m_dayModel = new QStandardItemModel(this);
    yearView->setModel(m_yearModel);
    dayView->setModel(m_dayModel);
    // selectedDay() uses this item without a null check, so it must exist before the first click.
    m_dayModel->setItem(0, 0, new QStandardItem);

    // The timer choice is filled before the year, whose range setting would otherwise ask for an
    // update of a calendar not yet built.
    for (int timer = 1; timer <= TimerProgram::TimerCount; ++timer)
        ui->comboBox_Timers->addItem(QStringLiteral("Timer ") + QString::number(timer));
    // Sets the year and its range and builds the first grid.
    setClock(m_clock);
}

// Frees only the struct of pointers; the widgets and both models are children of this object and
// go with it.
TimerCalendar::~TimerCalendar()
{
    delete ui;
}

// The delegate only stores the colour, so both viewports have to be repainted from here.
void TimerCalendar::setTextColor(const QColor &color)
{
    for (QTableView *view : {ui->tableView_Year, ui->tableView_Day}) {
        if (auto *delegate = qobject_cast<TimerDelegate *>(view->itemDelegate()))
            delegate->setTextColor(color);
    }
    ui->tableView_Year->viewport()->update();
    ui->tableView_Day->viewport()->update();
}

// The clock must be callable, since today() calls it unchecked. The new grid has no bars, and no
// update is requested here: the caller follows up with updateTimers().
void TimerCalendar::setClock(Clock clock)
{
    m_clock = std::move(clock);
    const int current = today().year();
    m_year = current;
    {
        // Without the blocker, changing the range or value would run
        // on_spinBox_Year_valueChanged(), which builds the grid a second time and emits
        // requestUpdate().
        const QSignalBlocker block(ui->spinBox_Year);
        // The max keeps the range valid if the clock's year lies beyond LastYear; it then holds
        // just that year.
        ui->spinBox_Year->setRange(current, std::max(current, LastYear));
        ui->spinBox_Year->setValue(current);
    }
    buildYearGrid();
}

QDate TimerCalendar::today() const
{
    return m_clock();
}

// Example: March 2024 begins on a Friday, so the 15th is in column 4 + 14 = 18, and 18 % 7 = 4 is
// Friday again. The largest possible column is 6 + 30 = 36.
int TimerCalendar::gridColumn(const QDate &date)
{
    return (QDate(date.year(), date.month(), 1).dayOfWeek() - 1) + (date.day() - 1);
}

void TimerCalendar::setMonthHeader(int month)
{
    QString name = QLocale().monthName(month, QLocale::ShortFormat);
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    m_yearModel->setVerticalHeaderItem(month - 1, new QStandardItem(name));
}

// clear() also drops the headers and the view's current cell. Positions outside a month get no
// item, so item() returns null there.
void TimerCalendar::buildYearGrid()
{
    m_yearModel->clear();
    const QDate now = today();
    const QLocale locale;
    for (int month = 1; month <= 12; ++month) {
        const int days = QDate(m_year, month, 1).daysInMonth();
        for (int day = 1; day <= days; ++day) {
            const QDate date(m_year, month, day);
            CalData data;
            data.text = QString::number(day);
            data.isToday = date == now;
            auto *item = new QStandardItem;
            item->setEditable(false);
            item->setData(QVariant::fromValue(data), Qt::DisplayRole);
            const int column = gridColumn(date);
            m_yearModel->setItem(month - 1, column, item);
            // Days of different months sharing a column fall on the same week day, so writing the
            // header again leaves the same name.
            m_yearModel->setHorizontalHeaderItem(
                column, new QStandardItem(locale.dayName(date.dayOfWeek(), QLocale::ShortFormat)));
        }
        setMonthHeader(month);
    }
}

void TimerCalendar::updateTimers(const QStringList &lines)
{
    QVector<TimerProgram::Switch> switches = TimerProgram::switches(lines, m_selectedTimer);
    // The walk below needs the switches in order of time. Those set for the same minute keep the
    // order of their lines, so the last of them decides whether the timer stays on.
    std::stable_sort(
        switches.begin(), switches.end(), [](const TimerProgram::Switch &a, const TimerProgram::Switch &b) {
            return a.hour * 60 + a.minute < b.hour * 60 + b.minute;
        });
    const QColor barColor = m_timerColors.value(m_selectedTimer - 1);
    const QDate now = today();

    // Lives outside the loops so that a period can run past midnight and over the end of a month.
    bool on = false;
    for (int month = 1; month <= 12; ++month) {
        const int days = QDate(m_year, month, 1).daysInMonth();
        for (int day = 1; day <= days; ++day) {
            const QDate date(m_year, month, day);
            QStandardItem *item = m_yearModel->item(month - 1, gridColumn(date));
            if (!item)
                continue;
            CalData data = cellData(item);
            data.onStarts.clear();
            data.onEnds.clear();
            data.isToday = date == now;
            // Past days lose their bars and do not touch `on`, so the walk reaches today with the
            // timer taken as off.
            if (date < now) {
                item->setData(QVariant::fromValue(data), Qt::DisplayRole);
                continue;
            }
            bool startedToday = false;
            bool matched = false;
            for (const TimerProgram::Switch &s : qAsConst(switches)) {
                // A field of -1 matches any date. An unknown week-day code maps to 0, which no
                // date returns, so that switch never applies.
                if ((s.year != -1 && s.year != date.year()) || (s.month != -1 && s.month != date.month())
                    || (s.monthDay != -1 && s.monthDay != date.day())
                    || (s.weekDay != -1 && m_weekDayMap.value(s.weekDay, 0) != date.dayOfWeek()))
                    continue;
                const qint64 t = qint64(s.hour) * 3600 + qint64(s.minute) * 60;
                if (s.state == 1) {
                    // At 00:00 there is no earlier part of the day to close, and t - 1 would be
                    // negative. For a timer on since yesterday, a new switch-on at 08:00 gives a
                    // bar from 0 to 07:59:59 and another from 08:00.
                    if (on && t > 0) {
                        if (!startedToday)
                            data.onStarts << 0;
                        // The running period ends one second before the new one starts.
                        data.onEnds << percentOfDay(t - 1);
                    }
                    data.onStarts << percentOfDay(t);
                    startedToday = true;
                    on = true;
                } else if (on) {
                    // Only a switch-off that finds the timer on ends a period: an end of its own
                    // would pair with a later start and stretch that bar to the end of the day.
                    data.onEnds << percentOfDay(t);
                    // The period began on an earlier day, so its bar starts at midnight: off at
                    // 06:00 gives 0 to 25.
                    if (!startedToday)
                        data.onStarts << 0;
                    on = false;
                }
                data.color = barColor;
                matched = true;
            }
            // No switch applies but the timer is still on, so the bar fills the day. A day whose
            // last switch turns the timer on is left with one start more than ends, which
            // TimerDelegate::bars() completes.
            if (on && !matched) {
                data.color = barColor;
                data.onStarts << 0;
                data.onEnds << 100;
            }
            item->setData(QVariant::fromValue(data), Qt::DisplayRole);
        }
        setMonthHeader(month);
    }
    selectedDay(ui->tableView_Year->currentIndex());
}

// An invalid index or a position without a day gives no CalData, and the strip keeps what it
// shows. That happens after the year grid is rebuilt, when no cell is current.
void TimerCalendar::selectedDay(const QModelIndex &index)
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (value.userType() != qMetaTypeId<CalData>())
        return;
    CalData data = value.value<CalData>();
    // The strip shows the hour ruler in place of the today mark and the day number; the number
    // goes into the row header.
    data.isToday = false;
    data.showHours = true;
    m_dayModel->item(0, 0)->setData(QVariant::fromValue(data), Qt::DisplayRole);
    m_dayModel->setVerticalHeaderItem(0, new QStandardItem(data.text));
}

// The combo box counts from 0 and the timers from 1. The choice is stored before the signal,
// because updateTimers() reads it.
void TimerCalendar::on_comboBox_Timers_currentIndexChanged(int index)
{
    m_selectedTimer = index + 1;
    emit requestUpdate();
}

// The grid has to be rebuilt before the request: updateTimers() finds its cells by the dates of
// m_year.
void TimerCalendar::on_spinBox_Year_valueChanged(int value)
{
    m_year = value;
    buildYearGrid();
    emit requestUpdate();
}
