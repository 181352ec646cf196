// One row of the timer program: its editors to the file line and back, the year editor's limits,
// and the fields a loaded line cannot show.

#include "operation/timerwidget.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QtTest>

// A row is tested from both sides: values put into its editors must come out of timerLine, and a
// line split at its colons and given to setValues must come back unchanged. Fields that no editor
// can show are followed through unreadFields, and fields left without a value through emptyField.
// Each test builds its own rows, so nothing is shared between them.
class tst_TimerWidget : public QObject
{
    Q_OBJECT

private:
    // Finds an editor by its object name. A renamed editor gives a null pointer, which the tests
    // use without a check.
    static QComboBox *box(TimerWidget &row, const char *name) { return row.findChild<QComboBox *>(name); }
    static QLineEdit *year(TimerWidget &row) { return row.findChild<QLineEdit *>(QStringLiteral("lineEdit_YEAR")); }

private slots:
    void newRowLine()
    {
        TimerWidget row;
        // A new row is timer 1, switched off, on every date at 00:00, which is already a complete
        // line.
        QCOMPARE(row.timerLine(), QStringLiteral("1:0:-1:-1:-1:-1:0:0"));
        // -1 stands for no empty field, since 0 is the index of a real one.
        QCOMPARE(row.emptyField(), -1);
        // The item for every day comes first, then seven week days here and 31 month days below.
        QCOMPARE(box(row, "comboBox_WDAY")->count(), 8);
        QCOMPARE(box(row, "comboBox_MDAY")->count(), 32);
    }

    // The columns hold what the editors show, apart from the week day, which is an item index. In
    // the line the year is less 1900, the month less 1, the month day unchanged and the week day
    // its index less 1: 2026, 3, 15 and item 0 become 126:2:15:-1.
    void editedLine_data()
    {
        QTest::addColumn<QString>("timer");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("yearText");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("monthDay");
        QTest::addColumn<int>("weekDayItem");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("line");
        QTest::newRow("dated") << "1"
                               << "1"
                               << "2026"
                               << "3"
                               << "15" << 0 << "7"
                               << "5"
                               << "1:1:126:2:15:-1:7:5";
        // Item 1 gives week day 0, so Sunday must not be confused with item 0, which gives -1 for
        // every day.
        QTest::newRow("sunday") << "10"
                                << "0"
                                << "-"
                                << "-"
                                << "-" << 1 << "23"
                                << "59"
                                << "10:0:-1:-1:-1:0:23:59";
        QTest::newRow("saturday") << "4"
                                  << "1"
                                  << "-"
                                  << "12"
                                  << "31" << 7 << "0"
                                  << "0"
                                  << "4:1:-1:11:31:6:0:0";
        // Year 1900 and month 1 both become 0, a real value that must stay apart from the -1 for
        // every.
        QTest::newRow("first and last years") << "2"
                                              << "1"
                                              << "1900"
                                              << "1"
                                              << "1" << 0 << "0"
                                              << "0"
                                              << "2:1:0:0:1:-1:0:0";
        // The upper limit of the year: 2299 - 1900 = 399.
        QTest::newRow("last year") << "2"
                                   << "1"
                                   << "2299"
                                   << "-"
                                   << "-" << 0 << "0"
                                   << "0"
                                   << "2:1:399:-1:-1:-1:0:0";
    }

    void editedLine()
    {
        QFETCH(QString, timer);
        QFETCH(QString, state);
        QFETCH(QString, yearText);
        QFETCH(QString, month);
        QFETCH(QString, monthDay);
        QFETCH(int, weekDayItem);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, line);
        TimerWidget row;
        box(row, "comboBox_Timer")->setCurrentText(timer);
        box(row, "comboBox_STATE")->setCurrentText(state);
        // Emptied first, because typed keys would otherwise be added to the text a new row starts
        // with.
        year(row)->clear();
        // Typed and not set, because setText passes by the editor's validator. The comparison
        // below proves that no key was refused.
        QTest::keyClicks(year(row), yearText);
        QCOMPARE(year(row)->text(), yearText);
        box(row, "comboBox_MONTH")->setCurrentText(month);
        box(row, "comboBox_MDAY")->setCurrentText(monthDay);
        box(row, "comboBox_WDAY")->setCurrentIndex(weekDayItem);
        box(row, "comboBox_HOUR")->setCurrentText(hour);
        box(row, "comboBox_MIN")->setCurrentText(minute);
        QCOMPARE(row.timerLine(), line);

        // The line reads back into the same editors.
        TimerWidget loaded;
        // Loaded into a second row, so that nothing left in the first one's editors can make the
        // comparison succeed.
        loaded.setValues(line.split(QLatin1Char(':')));
        QCOMPARE(loaded.timerLine(), line);
        QCOMPARE(year(loaded)->text(), yearText);
        QCOMPARE(box(loaded, "comboBox_WDAY")->currentIndex(), weekDayItem);
    }

    void weekDayNames()
    {
        // Names and codes are paired by position. The names are the untranslated ones, so the test
        // counts on running without a translation.
        const QStringList names {QStringLiteral("-"), QStringLiteral("Sunday"), QStringLiteral("Saturday")};
        const QStringList codes {QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("6")};
        for (int i = 0; i < codes.size(); ++i) {
            TimerWidget row;
            row.setValues(QStringLiteral("3:1:-1:-1:-1:%1:6:30").arg(codes.at(i)).split(QLatin1Char(':')));
            QCOMPARE(box(row, "comboBox_WDAY")->currentText(), names.at(i));
        }
    }

    // Typed text the year editor does not take is never written as every year.
    void yearEditorRefuses_data()
    {
        // The second column is what is left in the editor once the refused keys are gone. For 1850
        // the 8 is refused, as no year from 1900 on starts with 18, and neither 15 nor 10 can
        // begin one, so the 1 stays alone.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Digits that can no longer become a year are refused as they are typed.
        QTest::newRow("before 1900") << "1850"
                                     << "1";
        // 1899 less 1900 would be -1, the value for every year. The 8 is refused and both nines
        // are taken, which leaves 199.
        QTest::newRow("the any marker's twin") << "1899"
                                               << "199";
        // 23 is beyond 2299, so the 3 is refused and the two zeros make 200.
        QTest::newRow("after 2299") << "2300"
                                    << "200";
        QTest::newRow("letters") << "abc"
                                 << "";
        QTest::newRow("unfinished") << "20"
                                    << "20";
    }

    void yearEditorRefuses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TimerWidget row;
        year(row)->clear();
        QTest::keyClicks(year(row), typed);
        QCOMPARE(year(row)->text(), shown);
        // An unfinished year gives an empty field and not -1, and emptyField names it, so that a
        // caller can refuse the row before it is written.
        QCOMPARE(row.fields().at(TimerWidget::Year), QString());
        QCOMPARE(row.emptyField(), int(TimerWidget::Year));
    }

    // A loaded value no editor item shows is not turned into another (month day 0 or a year "abc"
    // are not "every"): the editor holds nothing, the row names it, and the line keeps it as it came
    // until the user chooses a value.
    void loadedOutside_data()
    {
        // Each line has exactly one field out of range, the one named in the second column, since
        // the test expects a single unread field.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("field");
        QTest::newRow("hour 25") << "1:1:-1:-1:-1:-1:25:0" << int(TimerWidget::Hour);
        QTest::newRow("minute 60") << "1:1:-1:-1:-1:-1:5:60" << int(TimerWidget::Minute);
        QTest::newRow("timer 11") << "11:1:-1:-1:-1:-1:5:0" << int(TimerWidget::Timer);
        QTest::newRow("state 2") << "1:2:-1:-1:-1:-1:5:0" << int(TimerWidget::State);
        // Months count from 0, so December is 11 and 12 is the first value outside.
        QTest::newRow("month 12") << "1:1:-1:12:-1:-1:5:0" << int(TimerWidget::Month);
        QTest::newRow("month day 32") << "1:1:-1:-1:32:-1:5:0" << int(TimerWidget::MonthDay);
        // Month days count from 1, unlike months and week days, so 0 is no day.
        QTest::newRow("month day 0") << "1:1:-1:-1:0:-1:5:0" << int(TimerWidget::MonthDay);
        QTest::newRow("week day 7") << "1:1:-1:-1:-1:7:5:0" << int(TimerWidget::WeekDay);
        QTest::newRow("year 1899") << "1:1:-2:-1:-1:-1:5:0" << int(TimerWidget::Year);
        // 400 stands for 2300, one year past the editor's limit.
        QTest::newRow("year 2300") << "1:1:400:-1:-1:-1:5:0" << int(TimerWidget::Year);
        QTest::newRow("year abc") << "1:1:abc:-1:-1:-1:5:0" << int(TimerWidget::Year);
        QTest::newRow("month x") << "1:1:-1:x:-1:-1:5:0" << int(TimerWidget::Month);
    }

    void loadedOutside()
    {
        QFETCH(QString, line);
        QFETCH(int, field);
        TimerWidget row;
        const QStringList loaded = line.split(QLatin1Char(':'));
        row.setValues(loaded);
        QCOMPARE(row.timerLine(), line);
        QCOMPARE(row.unreadFields().size(), 1);
        // The report must quote the value as loaded, so that the user can recognise it.
        QVERIFY(row.unreadFields().first().contains(loaded.at(field)));
        QVERIFY(row.findChildren<QWidget *>().size() > 0);
        // A value the user chooses replaces the kept one.
        if (field != TimerWidget::Year) {
            // Indexed by the field numbers of TimerWidget, which follow the order of the line. The
            // empty string only holds the place of the year, so the names after it keep their
            // index.
            const char *names[] = {"comboBox_Timer", "comboBox_STATE", "", "comboBox_MONTH", "comboBox_MDAY",
                "comboBox_WDAY", "comboBox_HOUR", "comboBox_MIN"};
            // Choosing an item drops the kept value: for hour 25 the report becomes empty and the
            // field no longer reads 25.
            box(row, names[field])->setCurrentIndex(1);
            QVERIFY(row.unreadFields().isEmpty());
            QVERIFY(row.fields().at(field) != loaded.at(field));
        }
    }

    // Text that is no number is kept as it came, field by field.
    void loadedNonNumbers()
    {
        TimerWidget row;
        row.setValues(QStringLiteral("x:y:z:a:b:c:d:e").split(QLatin1Char(':')));
        QCOMPARE(row.timerLine(), QStringLiteral("x:y:z:a:b:c:d:e"));
        // All eight fields are reported, so one unreadable field does not hide those after it.
        QCOMPARE(row.unreadFields().size(), 8);
    }

    void shortLineFillsNothing()
    {
        TimerWidget row;
        row.setValues(QStringLiteral("5:1:126").split(QLatin1Char(':')));
        // The three fields present would be valid by themselves, but a line with fewer than eight
        // is not taken in part: the row keeps the values of a new one.
        QCOMPARE(row.timerLine(), QStringLiteral("1:0:-1:-1:-1:-1:0:0"));
    }

    void everyEditSignals()
    {
        TimerWidget row;
        QSignalSpy changed(&row, &TimerWidget::edited);
        // The index must really change, as a box does not signal the item it already shows.
        box(row, "comboBox_HOUR")->setCurrentIndex(3);
        // The x is refused, so the text stays as it is and no signal may follow.
        QTest::keyClicks(year(row), QStringLiteral("x"));
        year(row)->setText(QStringLiteral("2030"));
        // One signal for the hour and one for the year. QLineEdit reports setText through
        // textChanged but not through textEdited, so the row has to follow the former.
        QCOMPARE(changed.count(), 2);
    }

    void languageChangeKeepsWeekDays()
    {
        TimerWidget row;
        QComboBox *weekDay = box(row, "comboBox_WDAY");
        weekDay->setCurrentIndex(3);
        const QString before = row.timerLine();
        QEvent change(QEvent::LanguageChange);
        // sendEvent delivers at once, so the names are already refreshed when the checks below
        // run.
        QCoreApplication::sendEvent(&row, &change);
        // Still eight items: names added to the old ones instead of replacing them would show
        // here.
        QCOMPARE(weekDay->count(), 8);
        QCOMPARE(weekDay->itemText(0), QStringLiteral("-"));
        QCOMPARE(weekDay->itemText(1), QStringLiteral("Sunday"));
        QCOMPARE(weekDay->itemText(7), QStringLiteral("Saturday"));
        // The chosen day must outlast the refresh. Item 3 is Tuesday, written as 2.
        QCOMPARE(weekDay->currentIndex(), 3);
        QCOMPARE(row.timerLine(), before);
        QCOMPARE(row.fields().at(TimerWidget::WeekDay), QStringLiteral("2"));
    }
};

QTEST_MAIN(tst_TimerWidget)
#include "tst_timerwidget.moc"
