// The timer calendar's bars as computed for each day, with today fixed, the year grid, the day
// strip, and one painted cell.

#include "operation/timercalendar.h"
#include "operation/timerdelegate.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// A Tuesday.
const QDate Today(2026, 3, 10);

// Turns a time of day into a share of the day, on the 0 to 100 scale of the bar lists: 17:00 is
// 61200 of 86400 seconds, so 70.833. The divisor is a double, so the whole seconds above it keep
// their fraction.
double percent(int hour, int minute, int second = 0)
{
    return (hour * 3600 + minute * 60 + second) / 86400.0 * 100.0;
}

// The sizes are compared first, so the loop cannot read past the shorter list. The tolerance is
// far below one second, which is about 0.00116 on this scale, so 07:59:59 and 08:00 stay
// different.
bool near(const QList<double> &actual, const QList<double> &expected)
{
    if (actual.size() != expected.size())
        return false;
    for (int i = 0; i < actual.size(); ++i) {
        if (std::fabs(actual.at(i) - expected.at(i)) > 1e-9)
            return false;
    }
    return true;
}

// Three decimals are needed to tell neighbouring seconds apart in a failure message: 07:59:59
// prints as 33.332 and 08:00 as 33.333.
QByteArray show(const QList<double> &list)
{
    QStringList texts;
    for (double v : list)
        texts << QString::number(v, 'f', 3);
    return texts.join(QLatin1Char(' ')).toUtf8();
}

} // namespace

// A macro and not a function, because a failing QVERIFY2 returns from the function it stands in,
// and that has to be the test itself. The data expression is evaluated once, into d_. A caller
// must put a list of several values in parentheses, since the preprocessor also splits arguments
// at commas inside braces.
#define COMPARE_BARS(data, starts, ends)                                                                               \
    do {                                                                                                               \
        const CalData d_ = (data);                                                                                     \
        QVERIFY2(near(d_.onStarts, starts), "starts " + show(d_.onStarts));                                            \
        QVERIFY2(near(d_.onEnds, ends), "ends " + show(d_.onEnds));                                                    \
    } while (0)

// The bar tests drive a real calendar widget: they choose through its child boxes, hand
// updateTimers the program as lines of text and read CalData back from the year model. Nothing
// here answers requestUpdate, so a test makes its timer or year choice before it calls
// updateTimers.
class tst_TimerCalendar : public QObject
{
    Q_OBJECT

private:
    // Made anew by init for each test, so a timer or year chosen in one test does not reach the
    // next.
    std::unique_ptr<TimerCalendar> m_calendar;

    // Rows are months from 0. The year of the date is not checked against the year shown, so
    // callers must pass dates of that year. A missing item reads as a default CalData, so
    // comparing with two empty lists does not tell an empty day from a cell without an item.
    CalData cell(const QDate &date) const
    {
        QStandardItem *item = m_calendar->yearModel()->item(date.month() - 1, TimerCalendar::gridColumn(date));
        return item ? item->data(Qt::DisplayRole).value<CalData>() : CalData();
    }
    // Timers count from 1 and the box's items from 0.
    void chooseTimer(int timer)
    {
        m_calendar->findChild<QComboBox *>(QStringLiteral("comboBox_Timers"))->setCurrentIndex(timer - 1);
    }
    QSpinBox *yearBox() const { return m_calendar->findChild<QSpinBox *>(QStringLiteral("spinBox_Year")); }
    QTableView *yearView() const { return m_calendar->findChild<QTableView *>(QStringLiteral("tableView_Year")); }

private slots:
    void init()
    {
        m_calendar = std::make_unique<TimerCalendar>();
        // Set before any program is handed over, so the expected dates hold on whatever day the
        // test is run.
        m_calendar->setClock([] { return Today; });
    }

    void cleanup() { m_calendar.reset(); }

    void onAndOff()
    {
        // Timer 2 is chosen, so the third line below, a switch-on of timer 1 at 03:00, must leave
        // no trace in the bars.
        chooseTimer(2);
        m_calendar->updateTimers({QStringLiteral("2:1:-1:-1:-1:-1:8:0"), QStringLiteral("2:0:-1:-1:-1:-1:17:0"),
            QStringLiteral("1:1:-1:-1:-1:-1:3:0")});
        // Days before today stay empty even though the lines name every day.
        COMPARE_BARS(cell(Today.addDays(-1)), QList<double> {}, QList<double> {});
        COMPARE_BARS(cell(QDate(2026, 1, 1)), QList<double> {}, QList<double> {});
        for (const QDate &day : {Today, Today.addDays(1), QDate(2026, 12, 31)}) {
            const CalData d = cell(day);
            COMPARE_BARS(d, QList<double> {percent(8, 0)}, QList<double> {percent(17, 0)});
            QCOMPARE(d.color, QColor(255, 255, 0));
        }
        // The expected bars come from percent() too, so the helper itself is held against values
        // worked out by hand: 08:00 is a third of the day.
        QVERIFY(qFuzzyCompare(percent(8, 0), 100.0 / 3));
        QCOMPARE(QString::number(percent(17, 0), 'f', 1), QStringLiteral("70.8"));
        QVERIFY(cell(Today).isToday);
        QVERIFY(!cell(Today.addDays(1)).isToday);
    }

    void onOnly()
    {
        chooseTimer(2);
        m_calendar->updateTimers({QStringLiteral("2:1:-1:-1:-1:-1:8:0")});
        // With no switch-off the start has no matching end, which stands for a bar that runs to
        // midnight.
        COMPARE_BARS(cell(Today), QList<double> {percent(8, 0)}, QList<double> {});
        // The timer is still on from the day before, hence the start at 0. The switch-on at 08:00
        // closes that period one second earlier, at 07:59:59, and opens a new one.
        COMPARE_BARS(cell(Today.addDays(1)), (QList<double> {0, percent(8, 0)}), QList<double> {percent(7, 59, 59)});
        // The bars of a later day meet at 08:00 and cover it to its end.
        const auto bars = TimerDelegate::bars(cell(Today.addDays(1)), 1440);
        QCOMPARE(bars.size(), 2);
        QCOMPARE(bars.at(0).first, 0.0);
        // At a width of 1440 one unit is one minute, so 08:00 lies at 8 * 60 = 480.
        QCOMPARE(bars.at(1).first, 480.0);
        QCOMPARE(bars.at(1).second, 1440.0);
    }

    // On Monday 22:00, off Tuesday 06:00.
    void overMidnight()
    {
        chooseTimer(5);
        m_calendar->updateTimers({QStringLiteral("5:1:-1:-1:-1:1:22:0"), QStringLiteral("5:0:-1:-1:-1:2:6:0")});
        // Today is a Tuesday that starts off: nothing.
        COMPARE_BARS(cell(Today), QList<double> {}, QList<double> {});
        // Monday's period is still open at midnight, so it has a start and no end.
        COMPARE_BARS(cell(QDate(2026, 3, 16)), QList<double> {percent(22, 0)}, QList<double> {});
        // The state carried over from Monday opens the day at 0, and the switch-off ends the bar
        // at 06:00, a quarter of the day. It also clears the state, so Wednesday below is empty.
        COMPARE_BARS(cell(QDate(2026, 3, 17)), QList<double> {0}, QList<double> {percent(6, 0)});
        COMPARE_BARS(cell(QDate(2026, 3, 18)), QList<double> {}, QList<double> {});
    }

    // On and off at the same minute, on listed first: the off comes last, no day starts on.
    void equalTimes()
    {
        m_calendar->updateTimers({QStringLiteral("1:1:-1:-1:-1:-1:12:0"), QStringLiteral("1:0:-1:-1:-1:-1:12:0")});
        // Noon is 50 for both lists. Had the on won the tie, the later days would begin with a
        // start at 0.
        for (const QDate &day : {Today, Today.addDays(1), Today.addDays(200)})
            COMPARE_BARS(cell(day), QList<double> {50}, QList<double> {50});
    }

    void twoOns()
    {
        // Listed with the later time first: the bars must come out in order of time, not of lines.
        m_calendar->updateTimers({QStringLiteral("1:1:-1:-1:-1:-1:10:0"), QStringLiteral("1:1:-1:-1:-1:-1:8:0")});
        // The second switch-on ends the first period at 09:59:59, so two starts share one end and
        // the last bar stays open.
        COMPARE_BARS(cell(Today), (QList<double> {percent(8, 0), percent(10, 0)}), QList<double> {percent(9, 59, 59)});
        COMPARE_BARS(cell(Today.addDays(1)), (QList<double> {0, percent(8, 0), percent(10, 0)}),
            (QList<double> {percent(7, 59, 59), percent(9, 59, 59)}));
        const auto bars = TimerDelegate::bars(cell(Today), 1440);
        QCOMPARE(bars.size(), 2);
        QCOMPARE(bars.at(1).second, 1440.0);
    }

    // A switch-off that finds the timer off adds no end, so the bar is the on period alone.
    void offWhileOff()
    {
        m_calendar->updateTimers({QStringLiteral("1:0:-1:-1:-1:-1:6:0"), QStringLiteral("1:1:-1:-1:-1:-1:8:0"),
            QStringLiteral("1:0:-1:-1:-1:-1:10:0")});
        for (const QDate &day : {Today, Today.addDays(1)}) {
            // An end at 06:00 would put 25 in front of the ends and fail here. The day also closes
            // switched off, so tomorrow has the same bar and no start at 0.
            COMPARE_BARS(cell(day), QList<double> {percent(8, 0)}, QList<double> {percent(10, 0)});
            const auto bars = TimerDelegate::bars(cell(day), 1440);
            QCOMPARE(bars.size(), 1);
            QCOMPARE(bars.at(0).first, 480.0);
            // The second value of a bar is where it ends, not its length: 10 * 60 = 600.
            QCOMPARE(bars.at(0).second, 600.0);
        }
        // An off that comes before the on at the same time draws the on period that follows.
        m_calendar->updateTimers({QStringLiteral("1:0:-1:-1:-1:-1:8:0"), QStringLiteral("1:1:-1:-1:-1:-1:8:0"),
            QStringLiteral("1:0:-1:-1:-1:-1:9:0")});
        // Lines with the same time act in the order listed. The first off finds the timer off and
        // adds nothing, the on opens the period and 09:00 closes it.
        COMPARE_BARS(cell(Today), QList<double> {percent(8, 0)}, QList<double> {percent(9, 0)});
    }

    // The fields of a line are timer, state, year, month, month day, week day, hour and minute,
    // with -1 for every. The year counts from 1900, the month from 0 and the week day from 0 for
    // Sunday, so 131:5:1 is 1 June 2031.
    void dates_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<int>("year");
        QTest::addColumn<QList<QDate>>("shown");
        const QString leap = QStringLiteral("1:1:-1:1:29:-1:8:0");
        QTest::newRow("29 February, not a leap year") << leap << 2026 << QList<QDate> {};
        QTest::newRow("29 February, a leap year") << leap << 2028 << QList<QDate> {QDate(2028, 2, 29)};
        // Month and week day are left open and the first of the month exists twelve times, so the
        // year alone must keep 2030 empty.
        QTest::newRow("2031 in 2030") << "1:1:131:-1:1:-1:8:0" << 2030 << QList<QDate> {};
        QTest::newRow("2031 in 2031") << "1:1:131:5:1:-1:8:0" << 2031 << QList<QDate> {QDate(2031, 6, 1)};
        // QDate counts Sunday as 7, but the program's Sunday is 0, so 7 must match no day.
        QTest::newRow("week day 7") << "1:1:-1:-1:-1:7:8:0" << 2026 << QList<QDate> {};
        // 1 and 8 March are Sundays as well, but they lie before today, the 10th.
        QTest::newRow("Sundays of March")
            << "1:1:-1:2:-1:0:8:0" << 2026 << QList<QDate> {QDate(2026, 3, 15), QDate(2026, 3, 22), QDate(2026, 3, 29)};
    }

    void dates()
    {
        QFETCH(QString, on);
        QFETCH(int, year);
        QFETCH(QList<QDate>, shown);
        yearBox()->setValue(year);
        // A spin box pulls a value outside its range to the nearest limit, which would have the
        // loop below scan a year that is not on screen.
        QCOMPARE(m_calendar->year(), year);
        // Each on is followed by an off on every day, so only the matching days carry a bar.
        QString off = on;
        // Both replacements go by position, so a data row needs a timer of one digit and must end
        // in 8:0. From 1:1:131:5:1:-1:8:0 comes 1:0:131:5:1:-1:9:0.
        off.replace(2, 1, QStringLiteral("0"));
        off.replace(off.size() - 3, 3, QStringLiteral("9:0"));
        m_calendar->updateTimers({on, off});
        QList<QDate> found;
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
            if (!cell(d).onStarts.isEmpty())
                found << d;
        }
        // The scan runs from January on, so the expected dates must be listed in ascending order.
        QCOMPARE(found, shown);
    }

    void grid()
    {
        yearBox()->setValue(2027);
        QStandardItemModel *model = m_calendar->yearModel();
        QCOMPARE(model->rowCount(), 12);
        // The widest month starts on a Sunday and has 31 days: 6 empty columns and 31 days make
        // 37.
        QVERIFY(model->columnCount() <= 37);
        for (QDate d(2027, 1, 1); d.year() == 2027; d = d.addDays(1)) {
            const int column = TimerCalendar::gridColumn(d);
            QCOMPARE(column % 7, d.dayOfWeek() - 1);
            // No program is handed over in this test: the year choice alone must number the days.
            QCOMPARE(cell(d).text, QString::number(d.day()));
        }
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QLocale().dayName(1, QLocale::ShortFormat));
        QCOMPARE(model->headerData(14, Qt::Horizontal).toString(), QLocale().dayName(1, QLocale::ShortFormat));
        // February 2027 starts on a Monday: column 28 onwards is empty.
        QVERIFY(!model->item(1, 28));
        QVERIFY(model->item(1, 27));
        // The fixed today lies in 2026, and earlier years cannot be chosen.
        QCOMPARE(yearBox()->minimum(), 2026);
        QCOMPARE(yearBox()->maximum(), 2299);
    }

    void choicesAskForUpdate()
    {
        QSignalSpy asked(m_calendar.get(), &TimerCalendar::requestUpdate);
        chooseTimer(7);
        QCOMPARE(m_calendar->selectedTimer(), 7);
        yearBox()->setValue(2030);
        // One request for each choice. Both values must differ from the current ones, since Qt's
        // boxes do not signal a value that stays the same.
        QCOMPARE(asked.count(), 2);
    }

    void dayStrip()
    {
        m_calendar->updateTimers({QStringLiteral("1:1:-1:-1:-1:-1:8:0"), QStringLiteral("1:0:-1:-1:-1:-1:17:0")});
        const QDate day(2026, 4, 2);
        const QModelIndex index = m_calendar->yearModel()->index(3, TimerCalendar::gridColumn(day));
        m_calendar->selectedDay(index);
        // The pointer is used again after updateTimers, so the calendar has to keep this item and
        // only change its data.
        QStandardItem *strip = m_calendar->dayModel()->item(0, 0);
        CalData copied = strip->data(Qt::DisplayRole).value<CalData>();
        // The strip's copy differs from the year cell in that it asks for the hours.
        QVERIFY(copied.showHours);
        QVERIFY(!copied.isToday);
        COMPARE_BARS(copied, QList<double> {percent(8, 0)}, QList<double> {percent(17, 0)});
        QCOMPARE(m_calendar->dayModel()->headerData(0, Qt::Vertical).toString(), QStringLiteral("2"));
        QCOMPARE(TimerDelegate().displayText(strip->data(Qt::DisplayRole), QLocale()), QString());

        // An empty cell (before 1 April) changes nothing.
        m_calendar->selectedDay(m_calendar->yearModel()->index(3, 0));
        QVERIFY(!m_calendar->yearModel()->item(3, 0));
        copied = strip->data(Qt::DisplayRole).value<CalData>();
        QCOMPARE(copied.text, QStringLiteral("2"));

        // A recomputation refreshes the strip from the current cell.
        yearView()->setCurrentIndex(index);
        m_calendar->updateTimers({});
        QVERIFY(strip->data(Qt::DisplayRole).value<CalData>().onStarts.isEmpty());
    }

    void paintedBar()
    {
        CalData data;
        data.color = QColor(255, 0, 0);
        // On a cell 40 pixels wide, 25 to 75 percent is about x 10 to 30. The probes below cover x
        // 18 to 22 inside the bar, and 2 to 6 and 34 to 38 outside it.
        data.onStarts = {25};
        data.onEnds = {75};
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QVariant::fromValue(data), Qt::DisplayRole);
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 40, 40);
        option.palette = QPalette();
        TimerDelegate delegate;
        delegate.setTextColor(Qt::black);
        delegate.paint(&painter, option, model.index(0, 0));
        painter.end();
        // One matching pixel in a block of 5 by 5 is enough. White fails on its green and black on
        // its red, while red mixed half with white, about (255, 127, 127), still counts. Keep the
        // centre at least 2 pixels from the edge, so that the block stays inside the image.
        auto reddish = [&image](int x0, int y0) {
            for (int y = y0 - 2; y <= y0 + 2; ++y) {
                for (int x = x0 - 2; x <= x0 + 2; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.red() > 200 && c.green() < 200)
                        return true;
                }
            }
            return false;
        };
        QVERIFY(reddish(20, 20));
        QVERIFY(!reddish(4, 20));
        QVERIFY(!reddish(36, 20));
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output must be included after it.
QTEST_MAIN(tst_TimerCalendar)
#include "tst_timercalendar.moc"
