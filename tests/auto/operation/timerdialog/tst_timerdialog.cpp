// The timer program editor: rows from the stored program at every show, the 50 rows that can be
// added, and what Set writes and sends.

#include "operation/timercalendar.h"
#include "operation/timerdialog.h"
#include "operation/timerwidget.h"

#include "messageboxcatcher.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

class tst_TimerDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TimerDialog> m_dialog;
    bool m_storeWorks = true;

    QToolButton *addButton() const { return m_dialog->findChild<QToolButton *>(QStringLiteral("toolButton_Add")); }
    QAbstractButton *setButton() const
    {
        return m_dialog->findChild<QAbstractButton *>(QStringLiteral("pushButton_Set"));
    }
    void reopen()
    {
        m_dialog->hide();
        m_dialog->show();
    }

private slots:
    void init()
    {
        m_dialog = std::make_unique<TimerDialog>(QColor(Qt::white));
        m_dialog->calendar()->setClock([] { return QDate(2026, 3, 10); });
        // As the main window does: the program counts as stored once it is.
        m_storeWorks = true;
        connect(m_dialog.get(), &TimerDialog::saveFileRequested, this, [this] {
            if (m_storeWorks)
                m_dialog->markPackageWorkSaved();
        });
    }

    void cleanup() { m_dialog.reset(); }

    void emptyProgramStillSends()
    {
        QSignalSpy saved(m_dialog.get(), &TimerDialog::saveFileRequested);
        QSignalSpy sent(m_dialog.get(), &TimerDialog::sendTimersRequested);
        m_dialog->show();
        QVERIFY(m_dialog->rows().isEmpty());
        setButton()->click();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(0).toString(), QStringLiteral("timerconf.txt"));
        QCOMPARE(saved.at(0).at(1).toString(), QString());
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toString(), QStringLiteral("timerconf.txt"));
    }

    void rowsJoinedWithoutTrailingBreak()
    {
        const QString program = QStringLiteral("1:1:126:2:15:-1:7:5\n3:1:-1:-1:-1:1:6:30\n3:0:126:11:24:-1:18:0");
        m_dialog->setTimerConfig(program);
        QSignalSpy saved(m_dialog.get(), &TimerDialog::saveFileRequested);
        m_dialog->show();
        QCOMPARE(m_dialog->rows().size(), 3);
        setButton()->click();
        QCOMPARE(saved.at(0).at(1).toString(), program);
        QCOMPARE(m_dialog->timerConfig(), program);
    }

    // Lines with fewer than eight fields are skipped, never read past; fields after the eighth
    // are dropped; a file's CR LF ends and its last line break make no row of their own.
    void shortLinesSkipped()
    {
        m_dialog->setTimerConfig(
            QStringLiteral("2:1:-1:-1:-1:-1:8:0:extra\r\n\r\n2:0:-1\r\n:::::::\r\n2:0:-1:-1:-1:-1:17:0\r\n"));
        m_dialog->show();
        QCOMPARE(m_dialog->rows().size(), 3);
        QCOMPARE(m_dialog->rows().at(0)->timerLine(), QStringLiteral("2:1:-1:-1:-1:-1:8:0"));
        QCOMPARE(m_dialog->rows().at(2)->timerLine(), QStringLiteral("2:0:-1:-1:-1:-1:17:0"));
    }

    void fiftyRowsByHand()
    {
        m_dialog->show();
        for (int i = 0; i < 49; ++i)
            addButton()->click();
        QVERIFY(addButton()->isEnabled());
        addButton()->click();
        QCOMPARE(m_dialog->rows().size(), 50);
        QVERIFY(!addButton()->isEnabled());
        m_dialog->on_toolButton_Add_clicked();
        QCOMPARE(m_dialog->rows().size(), 50);

        m_dialog->rows().at(17)->findChild<QToolButton *>(QStringLiteral("toolButton_Delete"))->click();
        QCOMPARE(m_dialog->rows().size(), 49);
        QVERIFY(addButton()->isEnabled());

        // 50 unsaved rows give way to a program of three.
        addButton()->click();
        m_dialog->setTimerConfig(QStringLiteral("1:1:-1:-1:-1:-1:1:0\n1:0:-1:-1:-1:-1:2:0\n1:1:-1:-1:-1:-1:3:0"));
        reopen();
        QCOMPARE(m_dialog->rows().size(), 3);
        QVERIFY(addButton()->isEnabled());
    }

    void longProgramKeepsEveryLine()
    {
        QStringList lines;
        for (int i = 0; i < 60; ++i)
            lines << QStringLiteral("%1:1:-1:-1:-1:-1:%2:%3").arg(i % 10 + 1).arg(i % 24).arg(i);
        m_dialog->setTimerConfig(lines.join(QLatin1Char('\n')));
        m_dialog->show();
        QCOMPARE(m_dialog->rows().size(), 60);
        QVERIFY(!addButton()->isEnabled());
        QSignalSpy saved(m_dialog.get(), &TimerDialog::saveFileRequested);
        setButton()->click();
        QCOMPARE(saved.at(0).at(1).toString(), lines.join(QLatin1Char('\n')));
    }

    void editsDroppedAtNextShow()
    {
        m_dialog->setTimerConfig(QStringLiteral("4:1:-1:-1:-1:-1:6:0"));
        m_dialog->show();
        m_dialog->rows().at(0)->findChild<QComboBox *>(QStringLiteral("comboBox_HOUR"))->setCurrentIndex(9);
        addButton()->click();
        QCOMPARE(m_dialog->rows().size(), 2);
        reopen();
        QCOMPARE(m_dialog->rows().size(), 1);
        QCOMPARE(m_dialog->rows().at(0)->timerLine(), QStringLiteral("4:1:-1:-1:-1:-1:6:0"));
    }

    // A loaded field no editor shows is not written as an empty field: Set names the row and the
    // field and writes and sends nothing.
    void setRefusesEmptyField()
    {
        MessageBoxCatcher boxes;
        const QString program = QStringLiteral("1:1:-1:-1:-1:-1:7:0\n1:0:-1:-1:-1:-1:5:0");
        m_dialog->setTimerConfig(program);
        QSignalSpy saved(m_dialog.get(), &TimerDialog::saveFileRequested);
        QSignalSpy sent(m_dialog.get(), &TimerDialog::sendTimersRequested);
        m_dialog->show();
        auto *year = m_dialog->rows().at(1)->findChild<QLineEdit *>(QStringLiteral("lineEdit_YEAR"));
        year->setText(QStringLiteral("20"));
        setButton()->click();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.at(0).contains(QStringLiteral("Row 2")), qPrintable(boxes.texts.at(0)));
        QVERIFY2(boxes.texts.at(0).contains(QStringLiteral("Year")), qPrintable(boxes.texts.at(0)));
        QCOMPARE(saved.count(), 0);
        QCOMPARE(sent.count(), 0);
        QCOMPARE(m_dialog->timerConfig(), program);

        // Mended by hand, the row goes through.
        year->setText(QStringLiteral("2030"));
        setButton()->click();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(1).toString(), QStringLiteral("1:1:-1:-1:-1:-1:7:0\n1:0:130:-1:-1:-1:5:0"));
    }

    // A program the main window could not store (a full disk, say, which it has told) is not sent:
    // the relay would take the old program while the user takes it for the new one.
    void unstoredProgramIsNotSent()
    {
        const QString program = QStringLiteral("1:1:-1:-1:-1:-1:7:0");
        m_dialog->setTimerConfig(program);
        QSignalSpy saved(m_dialog.get(), &TimerDialog::saveFileRequested);
        QSignalSpy sent(m_dialog.get(), &TimerDialog::sendTimersRequested);
        m_dialog->show();
        m_dialog->rows().at(0)->findChild<QLineEdit *>(QStringLiteral("lineEdit_YEAR"))->setText(QStringLiteral("2030"));
        m_storeWorks = false;
        setButton()->click();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(sent.count(), 0);
        QCOMPARE(m_dialog->timerConfig(), program);
        QVERIFY(m_dialog->hasUnsavedPackageWork());

        m_storeWorks = true;
        setButton()->click();
        QCOMPARE(saved.count(), 2);
        QCOMPARE(sent.count(), 1);
        QVERIFY(!m_dialog->hasUnsavedPackageWork());
    }

    // Values the rows cannot show are named once the dialog is up, and Set writes them back as
    // they came.
    void unreadValuesReportedAndKept()
    {
        MessageBoxCatcher boxes;
        const QString program = QStringLiteral("1:1:abc:-1:0:-1:7:0\n1:0:-1:-1:-1:-1:25:0");
        m_dialog->setTimerConfig(program);
        QSignalSpy saved(m_dialog.get(), &TimerDialog::saveFileRequested);
        m_dialog->show();
        QTRY_COMPARE(boxes.texts.size(), 1);
        const QString text = boxes.texts.at(0);
        QVERIFY2(text.contains(QStringLiteral("Row 1")) && text.contains(QStringLiteral("\"abc\""))
                && text.contains(QStringLiteral("\"0\"")) && text.contains(QStringLiteral("Row 2"))
                && text.contains(QStringLiteral("\"25\"")),
            qPrintable(text));
        setButton()->click();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(1).toString(), program);
    }

    // A program of thousands of lines (each row a widget) shows its first MaxShownRows lines as rows;
    // the rest is told, kept as it came, and written after the rows by Set. 3000 rows took 34 s and
    // 1.2 GB before.
    void longProgramShowsItsFirstRows()
    {
        MessageBoxCatcher boxes;
        QStringList lines;
        for (int i = 0; i < TimerDialog::MaxShownRows + 4900; ++i)
            lines << QStringLiteral("%1:1:-1:-1:-1:-1:%2:%3").arg(i % 10 + 1).arg(i % 24).arg(i % 60);
        lines.insert(TimerDialog::MaxShownRows + 5, QStringLiteral("short:line\r"));
        const QString program = lines.join(QLatin1Char('\n'));
        m_dialog->setTimerConfig(program);
        QSignalSpy saved(m_dialog.get(), &TimerDialog::saveFileRequested);
        m_dialog->show();
        QCOMPARE(m_dialog->rows().size(), TimerDialog::MaxShownRows);
        QCOMPARE(m_dialog->rows().last()->timerLine(), lines.at(TimerDialog::MaxShownRows - 1));
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.at(0).contains(QStringLiteral("4900 switching times more than the 100 shown")),
            qPrintable(boxes.texts.at(0)));
        setButton()->click();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(1).toString(), program);

        // Within the bound nothing is kept aside.
        m_dialog->setTimerConfig(lines.mid(0, 3).join(QLatin1Char('\n')));
        reopen();
        QCOMPARE(m_dialog->rows().size(), 3);
        setButton()->click();
        QCOMPARE(saved.at(1).at(1).toString(), lines.mid(0, 3).join(QLatin1Char('\n')));
    }

    // The wheel over a row's editor scrolls the list and changes nothing, with the focus or
    // without it (the box just used keeps the focus under the pointer); the arrow keys still do. Over the
    // calendar's year and timer choices it changes nothing either.
    void wheelOnlyScrolls()
    {
        QString program;
        for (int i = 0; i < 12; ++i)
            program += QStringLiteral("1:1:-1:-1:-1:-1:8:0\n");
        m_dialog->setTimerConfig(program.trimmed());
        m_dialog->resize(900, 600);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        auto *hour = m_dialog->rows().at(0)->findChild<QComboBox *>(QStringLiteral("comboBox_HOUR"));
        auto *year = m_dialog->rows().at(0)->findChild<QLineEdit *>(QStringLiteral("lineEdit_YEAR"));
        QCOMPARE(hour->currentIndex(), 8);
        QCOMPARE(hour->focusPolicy(), Qt::StrongFocus);
        // Not taken by the box: Qt hands it on to the scroll area, which scrolls.
        auto wheel = [](QWidget *over) {
            const QPoint at(over->width() / 2, over->height() / 2);
            QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(over, &event);
            return event.isAccepted();
        };
        QVERIFY(!wheel(hour));
        QCOMPARE(hour->currentIndex(), 8);
        m_dialog->activateWindow();
        hour->setFocus();
        QTRY_VERIFY(hour->hasFocus());
        for (int notch = 0; notch < 3; ++notch)
            QVERIFY(!wheel(hour));
        QCOMPARE(hour->currentIndex(), 8);
        // The calendar's year and timer choices, focused or not, alike.
        auto *calendarYear = m_dialog->findChild<QSpinBox *>(QStringLiteral("spinBox_Year"));
        auto *calendarTimer = m_dialog->findChild<QComboBox *>(QStringLiteral("comboBox_Timers"));
        QVERIFY(calendarYear && calendarTimer && calendarTimer->count() > 1);
        const int shownYear = calendarYear->value();
        for (QWidget *choice : {static_cast<QWidget *>(calendarYear), static_cast<QWidget *>(calendarTimer)}) {
            QVERIFY(!wheel(choice));
            choice->setFocus();
            QTRY_VERIFY(choice->hasFocus());
            QVERIFY(!wheel(choice));
        }
        QCOMPARE(calendarYear->value(), shownYear);
        QCOMPARE(calendarTimer->currentIndex(), 0);

        QSignalSpy saved(m_dialog.get(), &TimerDialog::saveFileRequested);
        setButton()->click();
        QCOMPARE(saved.at(0).at(1).toString().section(QLatin1Char('\n'), 0, 0), QStringLiteral("1:1:-1:-1:-1:-1:8:0"));

        // Typing and the arrow keys edit as before.
        QTest::keyClick(hour, Qt::Key_Down);
        QCOMPARE(hour->currentIndex(), 9);
        year->setFocus();
        QTRY_VERIFY(year->hasFocus());
        year->selectAll();
        QTest::keyClicks(year, QStringLiteral("2027"));
        setButton()->click();
        QCOMPARE(saved.at(1).at(1).toString().section(QLatin1Char('\n'), 0, 0), QStringLiteral("1:1:127:-1:-1:-1:9:0"));
    }

    // The rows keep a share of the height at the opening size and enlarged.
    void rowsKeepHeight()
    {
        m_dialog->setTimerConfig(QStringLiteral("1:1:-1:-1:-1:-1:8:0\n1:0:-1:-1:-1:-1:9:0"));
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        auto *rows = m_dialog->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
        TimerCalendar *calendar = m_dialog->calendar();
        // Both rows whole at the opening size and enlarged; the calendar keeps the rest.
        for (const QSize size : {QSize(813, 444), QSize(1300, 900)}) {
            m_dialog->resize(size);
            QTRY_COMPARE(rows->verticalScrollBar()->maximum(), 0);
            QTRY_VERIFY(rows->height() >= 140);
            QVERIFY(calendar->height() >= rows->height() / 2);
        }
        // Many rows take at most half of the height.
        QString many;
        for (int i = 0; i < 12; ++i)
            many += QStringLiteral("1:1:-1:-1:-1:-1:8:0\n");
        m_dialog->hide();
        m_dialog->setTimerConfig(many.trimmed());
        m_dialog->show();
        QTRY_COMPARE(m_dialog->rows().size(), 12);
        QTRY_VERIFY(rows->height() >= 300);
        QVERIFY(calendar->height() >= rows->height() - 10);
    }

    // The calendar follows the rows on screen, edits included.
    void calendarFollowsRows()
    {
        m_dialog->setTimerConfig(QStringLiteral("1:1:-1:-1:-1:-1:12:0"));
        m_dialog->show();
        TimerCalendar *calendar = m_dialog->calendar();
        const QDate today(2026, 3, 10);
        auto cell = [calendar](const QDate &date) {
            return calendar->yearModel()
                ->item(date.month() - 1, TimerCalendar::gridColumn(date))
                ->data(Qt::DisplayRole)
                .value<CalData>();
        };
        QCOMPARE(cell(today).onStarts, QList<double> {50.0});
        m_dialog->rows().at(0)->findChild<QComboBox *>(QStringLiteral("comboBox_HOUR"))->setCurrentIndex(6);
        QCOMPARE(cell(today).onStarts, QList<double> {25.0});
        m_dialog->rows().at(0)->findChild<QToolButton *>(QStringLiteral("toolButton_Delete"))->click();
        QVERIFY(cell(today).onStarts.isEmpty());
    }

    // KX_SCREENSHOTS names a folder for a look by hand: timer 5 on from Monday 22:00 to Tuesday
    // 06:00, a Monday chosen for the day strip.
    void screenshot()
    {
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS is not set");
        m_dialog->setTimerConfig(QStringLiteral("5:1:-1:-1:-1:1:22:0\n5:0:-1:-1:-1:2:6:0"));
        m_dialog->resize(1000, 760);
        m_dialog->show();
        TimerCalendar *calendar = m_dialog->calendar();
        calendar->findChild<QComboBox *>(QStringLiteral("comboBox_Timers"))->setCurrentIndex(4);
        auto *view = calendar->findChild<QTableView *>(QStringLiteral("tableView_Year"));
        const QDate monday(2026, 3, 16);
        view->setCurrentIndex(calendar->yearModel()->index(2, TimerCalendar::gridColumn(monday)));
        calendar->selectedDay(view->currentIndex());
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        // The rows are laid out once their queued show has run.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(m_dialog->grab().save(folder + QStringLiteral("/timerdialog.png")));
    }
};

QTEST_MAIN(tst_TimerDialog)
#include "tst_timerdialog.moc"
