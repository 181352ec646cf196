// The event window against a stand-in main window with the sample relay's event texts: live
// batches in both reading modes, the filter, the compare marks, the block copies and the save.

#include "operation/eventwidget.h"

#include "operationtest.h"

#include "fulldisk.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <ctime>

namespace {

constexpr quint32 BaseSec = 1700000000; // 2023-11-14 22:13:20 UTC

// The braces set the fields not named here to 0. By default all events share one time, so tests
// about order or sequence numbers give only a code and a number.
db_event_t ev(quint16 code, quint16 seq, quint32 sec = BaseSec, quint32 msec = 0)
{
    db_event_t e {};
    e.code = code;
    e.idx = seq;
    e.sec = sec;
    e.msec = msec;
    return e;
}

// Reads one column from top to bottom. The filter hides rows instead of removing them, so
// visibleOnly tells what the user sees from what the list holds.
QStringList column(QTreeWidget *tree, int c, bool visibleOnly = false)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (!visibleOnly || !tree->topLevelItem(i)->isHidden())
            texts << tree->topLevelItem(i)->text(c);
    }
    return texts;
}

// Returns a marker text for a file that does not open, so that a missing file cannot pass for an
// empty one.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(file.readAll());
}

} // namespace

class tst_EventWidget : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<operationtest::FakeHost> m_host;
    std::unique_ptr<EventWidget> m_widget;

    QTreeWidget *live() const { return m_widget->liveList(); }
    QTreeWidget *history() const { return m_widget->historyList(); }

    // Marks row `row` of `tree` through the context-menu slots of slot 1 or 2.
    void markRow(QTreeWidget *tree, int row, int slot)
    {
        // The slots take no row but work on the list's current item, so it has to be set first.
        tree->setCurrentItem(tree->topLevelItem(row));
        // Each list has its own pair of slots, so the list decides which pair is called and the
        // slot number which of the two.
        const bool fromLive = tree == live();
        if (slot == 1)
            fromLive ? m_widget->addEventToCompare1() : m_widget->addEventToCompareFromHistory1();
        else
            fromLive ? m_widget->addEventToCompare2() : m_widget->addEventToCompareFromHistory2();
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_host = std::make_unique<operationtest::FakeHost>(m_dir.path());
        QVERIFY(m_host->isValid());
        m_host->folder = m_dir.path();
        m_widget = std::make_unique<EventWidget>();
        // The host is set before any event is added, because the descriptions, the time format and
        // the reading mode come from it.
        m_widget->setMainWindow(m_host.get());
    }

    void cleanup()
    {
        // The widget holds a plain pointer to the host and therefore goes first.
        m_widget.reset();
        m_host.reset();
    }

    void formAndRows()
    {
        QCOMPARE(m_widget->windowTitle(), QStringLiteral("Event History"));
        // The window is never shown in this test, so isVisible() would be false for every child.
        // isVisibleTo() asks whether the child would be visible if the window were.
        QVERIFY(!m_widget->findChild<QToolButton *>(QStringLiteral("toolButton_minhist"))->isVisibleTo(m_widget.get()));
        QVERIFY(!history()->isVisibleTo(m_widget.get()));
        QCOMPARE(live()->headerItem()->text(3), QStringLiteral("Code"));
        QCOMPARE(live()->columnWidth(0), 200);
        QCOMPARE(m_widget->filterField()->placeholderText(), QStringLiteral("Filter events by name or id"));

        // A live batch comes oldest first and each event goes on top, so the first event ends in
        // the last row. Its 42 ms must be padded to .042.
        m_widget->addLiveEvents({ev(65, 7, BaseSec, 42), ev(999, 8)});
        QCOMPARE(column(live(), 0).last(), QStringLiteral("14.11.2023 22:13:20.042"));
        QCOMPARE(
            column(live(), 1), QStringList({QStringLiteral("Unknown event"), QStringLiteral("Overcurrent: I> trip")}));
        QCOMPARE(column(live(), 2), QStringList({"8", "7"}));
        QCOMPARE(m_widget->liveEventCount(), 2);
    }

    // Live mode, oldest first: A, B (the restart code), C leaves C above B; the marks go.
    void liveRestartClears()
    {
        m_widget->addLiveEvents({ev(64, 1)});
        // Both marks are set before the restart, because the rows they refer to are about to be
        // removed.
        markRow(live(), 0, 1);
        markRow(live(), 0, 2);
        QVERIFY(!m_widget->differenceText().isEmpty());

        // Event 2 is added and removed again by the restart that follows it in the same batch. The
        // restart's own row stays, and event 4 goes above it.
        m_widget->addLiveEvents({ev(65, 2), ev(30, 3), ev(66, 4)});
        QCOMPARE(column(live(), 2), QStringList({"4", "3"}));
        QVERIFY(!m_widget->compareMark1() && !m_widget->compareMark2());
        QVERIFY(m_widget->differenceText().isEmpty());
    }

    // Backlog, newest first: X, Y (restart), Z shows X and Y; the rest of the backlog nothing;
    // after the read, new events come on top again.
    void backlogStopsAtRestart()
    {
        m_host->backlog = true;
        // In a backlog the events come newest first and go to the bottom. What follows the restart
        // is older than it, so number 28 is not shown.
        m_widget->addLiveEvents({ev(65, 30), ev(30, 29), ev(66, 28)});
        QCOMPARE(column(live(), 2), QStringList({"30", "29"}));
        QVERIFY(m_widget->isBacklogCutOff());
        // The cut-off must outlast the batch it happened in, since a backlog arrives in several.
        m_widget->addLiveEvents({ev(67, 27), ev(68, 26)});
        QCOMPARE(m_widget->liveEventCount(), 2);

        m_host->backlog = false;
        // With the backlog over, the cut-off no longer holds events back, and the new one goes on
        // top.
        m_widget->addLiveEvents({ev(69, 31)});
        QCOMPARE(column(live(), 2), QStringList({"31", "30", "29"}));
    }

    // An event read again (the same sequence number) is not shown twice, in either mode; a
    // restart that empties the list lets the numbers come again.
    void sequenceShownOnce()
    {
        m_host->backlog = true;
        m_widget->addLiveEvents({ev(65, 5), ev(66, 4)});
        // Of the second batch only number 3 is new, and it goes below the two rows already there.
        m_widget->addLiveEvents({ev(65, 5), ev(66, 4), ev(67, 3)});
        QCOMPARE(column(live(), 2), QStringList({"5", "4", "3"}));
        m_host->backlog = false;
        m_widget->addLiveEvents({ev(65, 5)});
        // The numbers seen in the backlog count in live mode too: 5 is skipped and only 6 is
        // added, on top.
        m_widget->addLiveEvents({ev(65, 5), ev(68, 6)});
        QCOMPARE(column(live(), 2), QStringList({"6", "5", "4", "3"}));
        // Clearing the list also forgets the numbers seen, or 5 could never be shown again.
        m_widget->clearLiveEvents();
        m_widget->addLiveEvents({ev(65, 5)});
        QCOMPARE(column(live(), 2), QStringList({"5"}));
    }

    void filter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        // Codes 64 "Overcurrent: I> start", 134 "Earth fault: I0> start", 320 "Digital input: DI1 on".
        QTest::newRow("digit in a code") << "3" << QStringList({"320", "134"});
        QTest::newRow("other letter case") << "OVERCURRENT" << QStringList({"64"});
        // The letter case does not matter for the text either, and the 0 keeps out the similar I>
        // start of code 64.
        QTest::newRow("name part") << "i0>" << QStringList({"134"});
        QTest::newRow("empty shows all") << "" << QStringList({"320", "134", "64"});
    }

    void filter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        m_widget->addLiveEvents({ev(64, 1), ev(134, 2), ev(320, 3)});
        // The history keeps the order it is given while the live list puts the newest on top. The
        // expected history rows are therefore collected below in the order 64, 320.
        m_widget->loadEventHistory({ev(64, 1), ev(320, 3)});
        // Typing applies the filter by itself. The row with an empty text sends no key, so the
        // filter has to be called directly in that case.
        QTest::keyClicks(m_widget->filterField(), text);
        if (text.isEmpty())
            m_widget->filterEvents();
        QCOMPARE(column(live(), 3, true), shown);
        QStringList historyShown;
        for (const QString &code : {QStringLiteral("64"), QStringLiteral("320")}) {
            if (shown.contains(code))
                historyShown << code;
        }
        QCOMPARE(column(history(), 3, true), historyShown);
    }

    // An empty batch adds nothing but applies the filter again.
    void emptyBatchFilters()
    {
        m_widget->addLiveEvents({ev(64, 1), ev(320, 2)});
        // setText() changes the field without applying the filter, unlike typed keys, so both rows
        // are still visible on the next line.
        m_widget->filterField()->setText(QStringLiteral("320"));
        QCOMPARE(column(live(), 3, true).size(), 2);
        m_widget->addLiveEvents({});
        QCOMPARE(m_widget->liveEventCount(), 2);
        QCOMPARE(column(live(), 3, true), QStringList({"320"}));
    }

    void blockCopies()
    {
        // A block covers 64 codes, so block 2 runs from 2 * 64 = 128 to 191. The codes 64 and 192
        // lie in the neighbouring blocks, and 128 and 191 are the two ends that must be included.
        m_widget->addLiveEvents({ev(64, 1), ev(128, 2), ev(150, 3), ev(191, 4), ev(192, 5)});
        m_widget->filterField()->setText(QStringLiteral("191"));
        m_widget->filterEvents();
        const QList<QTreeWidgetItem *> copies = m_widget->sequenceNumbers(2);
        QStringList codes;
        for (QTreeWidgetItem *copy : copies) {
            codes << copy->text(3);
            // The copies belong to no tree, so nobody else deletes them and the caller has to do
            // it. The list must still have all its rows afterwards.
            QVERIFY(!copy->treeWidget());
        }
        // Newest first, hidden rows too.
        QCOMPARE(codes, QStringList({"191", "150", "128"}));
        qDeleteAll(copies);
        QCOMPARE(column(live(), 3), QStringList({"192", "191", "150", "128", "64"}));
    }

    void sameRowTwice()
    {
        m_widget->addLiveEvents({ev(64, 1), ev(65, 2)});
        // Row 1 is the older event. One mark alone gives the first colour and no difference yet.
        markRow(live(), 1, 1);
        QCOMPARE(live()->topLevelItem(1)->background(0).color(), QColor(200, 40, 40, 100));
        QVERIFY(m_widget->differenceText().isEmpty());
        // The second mark on the same row replaces the first colour in all four columns. Both
        // marks then refer to one event, so the difference is zero, not empty.
        markRow(live(), 1, 2);
        for (int c = 0; c < 4; ++c)
            QCOMPARE(live()->topLevelItem(1)->background(c).color(), QColor(40, 200, 40, 100));
        QCOMPARE(live()->topLevelItem(0)->background(0).style(), Qt::NoBrush);
        QCOMPARE(m_widget->differenceText(), QStringLiteral("Time difference: 0 days, 00:00:00.000"));
    }

    void difference_data()
    {
        QTest::addColumn<qint64>("apartMs");
        QTest::addColumn<QString>("laterFormat");
        QTest::addColumn<bool>("laterFromHistory");
        QTest::addColumn<QString>("text");
        // One hour, 2 minutes, 3 seconds and 4 ms, which is 3723004 ms.
        const qint64 hms = ((1 * 60 + 2) * 60 + 3) * 1000 + 4;
        QTest::newRow("same format") << hms << "dd.MM.yyyy" << false << "0 days, 01:02:03.004";
        // Rows shown under two date formats: the difference is the events' own, not the texts'.
        QTest::newRow("format changed between") << hms << "MM/dd/yyyy" << false << "0 days, 01:02:03.004";
        QTest::newRow("across the lists") << hms << "yyyy-MM-dd" << true << "0 days, 01:02:03.004";
        // Whole days are counted separately, so the hours start again at 0, and a single
        // millisecond must not get lost.
        QTest::newRow("over a day") << qint64(86400000) * 3 + 1 << "dd/MM/yyyy" << false << "3 days, 00:00:00.001";
    }

    void difference()
    {
        QFETCH(qint64, apartMs);
        QFETCH(QString, laterFormat);
        QFETCH(bool, laterFromHistory);
        QFETCH(QString, text);
        m_widget->addLiveEvents({ev(64, 1, BaseSec, 500)});
        // Changed after the first event was added, so that only the second one is shown in the
        // other format.
        m_host->format = laterFormat;
        // The first event lies at 500 ms, so the sum has to be split again into seconds and
        // milliseconds: 500 + 3723004 gives 3723 whole seconds and 504 ms.
        const qint64 later = qint64(BaseSec) * 1000 + 500 + apartMs;
        const db_event_t second = ev(65, 2, quint32(later / 1000), quint32(later % 1000));
        if (laterFromHistory)
            m_widget->loadEventHistory({second});
        else
            m_widget->addLiveEvents({second});
        QTreeWidget *tree = laterFromHistory ? history() : live();
        // The first event is in live row 0 if the second went to the history, and in row 1 if the
        // newer one was put above it.
        markRow(live(), laterFromHistory ? 0 : 1, 1);
        markRow(tree, 0, 2);
        QCOMPARE(m_widget->differenceText(), QStringLiteral("Time difference: ") + text);
        // Marked the other way round, the same.
        markRow(tree, 0, 1);
        markRow(live(), laterFromHistory ? 0 : 1, 2);
        QCOMPARE(m_widget->differenceText(), QStringLiteral("Time difference: ") + text);
    }

    // An hour that the local clock shows twice: the texts read the same, the events an hour apart.
    void repeatedHour()
    {
        // Without the zone file the zone name would not give Berlin time and the two texts would
        // differ.
        if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
            QSKIP("no time zone data");
        const QByteArray outside = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // The C library takes over a changed TZ only with this call.
        tzset();
        m_host->spec = Qt::LocalTime;
        // 2023-10-29 00:30 and 01:30 UTC are both 02:30 in Berlin.
        m_widget->addLiveEvents({ev(64, 1, 1698539400), ev(65, 2, 1698543000)});
        // Equal texts are the point of the test: a difference worked out from them would be zero,
        // while the events are 3600 seconds apart.
        QCOMPARE(live()->topLevelItem(0)->text(0), live()->topLevelItem(1)->text(0));
        markRow(live(), 0, 1);
        markRow(live(), 1, 2);
        QCOMPARE(m_widget->differenceText(), QStringLiteral("Time difference: 0 days, 01:00:00.000"));
        // The zone belongs to the whole process, so the old value is put back, and tzset() is
        // called again for the tests that follow.
        if (outside.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", outside);
        tzset();
    }

    void save_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("withHistory");
        QTest::newRow("suffix added") << "events"
                                      << "events.txt" << true;
        // Only the suffix in lower case is recognised, so a name in capitals gets a second one.
        QTest::newRow("other case gets one too") << "events.TXT"
                                                 << "events.TXT.txt" << false;
        QTest::newRow("kept") << "events.txt"
                              << "events.txt" << false;
    }

    void save()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, withHistory);
        m_widget->addLiveEvents({ev(64, 1), ev(65, 2, BaseSec + 1)});
        if (withHistory)
            m_widget->loadEventHistory({ev(320, 9)});
        // Hidden rows are saved too.
        m_widget->filterField()->setText(QStringLiteral("nothing matches"));
        m_widget->filterEvents();
        // A folder of its own, so that the listing below must show exactly one file under the
        // expected name.
        QTemporaryDir saves;
        QVERIFY(saves.isValid());
        const QString folder = saves.path();
        m_widget->setFileChooser([&] { return folder + QLatin1Char('/') + typed; });
        m_widget->findChild<QToolButton *>(QStringLiteral("toolButton_SAVE"))->click();

        // The lines follow the list, newest first, with time, description, sequence number and
        // code.
        QString expected = QStringLiteral("Live events:\n"
                                          "14.11.2023 22:13:21.000, Overcurrent: I> trip, 2, 65\n"
                                          "14.11.2023 22:13:20.000, Overcurrent: I> start, 1, 64\n");
        // The history section, with the empty line before it, is written only if there is a
        // history.
        if (withHistory)
            expected
                += QStringLiteral("\nHistorical events:\n14.11.2023 22:13:20.000, Digital input: DI1 on, 9, 320\n");
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({written}));
        QCOMPARE(readText(folder + QLatin1Char('/') + written), expected);
        QVERIFY(m_host->errors.isEmpty());
    }

    // More events than the file's buffer holds, on a disk with room for the first page only: the old
    // file stays and the error names the cause.
    void saveOnFullDiskKeepsOldFile()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("No right to mount a small file system here");
        const QString path = disk.filePath(QStringLiteral("events.txt"));
        QVERIFY(pagestest::writeAll(path, "old events\n"));
        QVERIFY(disk.fill(4096));
        QList<db_event_t> events;
        // Each event has its own sequence number, because a repeated one would not be added. A
        // saved line takes more than 50 bytes, so the whole text is over 50000 bytes, against the
        // 4096 left on the disk.
        for (int i = 0; i < 1000; ++i)
            events.append(ev(64, quint16(i + 1), BaseSec + quint32(i)));
        m_widget->addLiveEvents(events);
        m_widget->setFileChooser([&] { return path; });
        m_widget->saveEvents();
        QCOMPARE(m_host->errors.size(), 1);
        QVERIFY2(m_host->errors.first().contains(QStringLiteral("No space left on device")),
            qPrintable(m_host->errors.first()));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old events\n"));
    }

    void saveFailureReported()
    {
        m_widget->addLiveEvents({ev(64, 1)});
        // The folders do not exist, so the save fails. It must report one error that names the
        // file and must not create anything.
        const QString path = m_dir.filePath(QStringLiteral("no/such/folder/events.txt"));
        m_widget->setFileChooser([&] { return path; });
        m_widget->saveEvents();
        QCOMPARE(m_host->errors.size(), 1);
        QVERIFY2(m_host->errors.first().contains(QStringLiteral("events.txt")), qPrintable(m_host->errors.first()));
        QVERIFY(!QFile::exists(path));

        // A cancelled dialog: nothing at all.
        m_widget->setFileChooser([] { return QString(); });
        m_widget->saveEvents();
        QCOMPARE(m_host->errors.size(), 1);
    }

    void historyFolds()
    {
        // isVisible() is true only if the window itself is shown, so this has to come first here.
        m_widget->show();
        m_widget->loadEventHistory({ev(64, 1), ev(65, 2)});
        // Unlike the live list, the history shows its events in the order they were given.
        QCOMPARE(column(history(), 2), QStringList({"1", "2"}));
        auto *fold = m_widget->findChild<QToolButton *>(QStringLiteral("toolButton_minhist"));
        QVERIFY(fold->isVisible() && history()->isVisible());
        fold->click();
        // The button stays when the list is folded away, or there would be no way to unfold it.
        QVERIFY(fold->isVisible() && !history()->isVisible());
        fold->click();
        QVERIFY(history()->isVisible());

        // The mark refers to a history row, so clearing the history has to drop it together with
        // the rows. Button and list are then both hidden again.
        markRow(history(), 0, 1);
        m_widget->clearHistory();
        QVERIFY(!m_widget->compareMark1());
        QVERIFY(!fold->isVisible() && !history()->isVisible());
    }

    void showButtons()
    {
        m_host->backlog = true;
        // The restart in the backlog sets the cut-off, so the button below has something to reset.
        m_widget->addLiveEvents({ev(64, 5), ev(30, 4)});
        m_host->backlog = false;
        m_widget->findChild<QPushButton *>(QStringLiteral("pushButton_ShowNewEvents"))->click();
        QCOMPARE(m_widget->liveEventCount(), 0);
        QVERIFY(!m_widget->isBacklogCutOff());
        // Showing new events empties the list and lifts the cut-off, but must not make the host
        // read the backlog again.
        QCOMPARE(m_host->backlogRestarts, 0);

        m_widget->addLiveEvents({ev(64, 6)});
        m_widget->findChild<QPushButton *>(QStringLiteral("pushButton_ShowAllEvents"))->click();
        QCOMPARE(m_widget->liveEventCount(), 0);
        // Showing all events empties the list as well and asks the host, exactly once, to start
        // the backlog over.
        QCOMPARE(m_host->backlogRestarts, 1);
        QVERIFY(m_host->readingEventBacklog());
    }

    void closingHides()
    {
        m_widget->show();
        // close() returns false because the widget refuses the close event and only hides, so the
        // window can be shown again with its events.
        QVERIFY(!m_widget->close());
        QVERIFY(!m_widget->isVisible());
        m_widget->show();
        m_widget->findChild<QPushButton *>(QStringLiteral("pushButtonHide"))->click();
        QVERIFY(!m_widget->isVisible());
    }
};

QTEST_MAIN(tst_EventWidget)
#include "tst_eventwidget.moc"
