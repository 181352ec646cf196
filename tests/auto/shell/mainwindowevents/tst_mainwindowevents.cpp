// The event window and the alarm dialog in the main window against the simulated relay on
// 127.0.0.1: the relay's stored events read newest first up to the restart, and Set online.

#include "testpaths.h"
#include "devicelink/datathread.h"
#include "devicelink/tunedeskprotocol.h"
#include "operation/alarmdialog.h"
#include "operation/eventlistdialog.h"
#include "operation/eventwidget.h"
#include "settingsfile/settingspackage.h"
#include "shell/mainwindow.h"

#include "messageboxcatcher.h"
#include "onlinetest.h"
#include "relaywindowtest.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

QString requestText(const QByteArray &request)
{
    return QString::fromLatin1(request.mid(8, 128).constData());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &name, const QByteArray &content)
{
    QFile f(workDirectory() + QLatin1Char('/') + name);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

} // namespace

class tst_MainWindowEvents : public relaywindowtest::OnlineWindowTest
{
    Q_OBJECT

private:
    EventWidget *events() const { return window()->dialogs().eventWidget; }
    AlarmDialog *alarms() const { return window()->dialogs().alarms; }

    // One read of the relay's events as the view refresh makes it; true once its batch was shown.
    // The device link skips a read while another request is under way, as the refresh timer's next
    // tick would find: the refresh is repeated until a batch comes.
    bool readEvents()
    {
        QSignalSpy batches(window()->dataThread(), &DataThread::eventsRead);
        QElapsedTimer clock;
        clock.start();
        while (batches.isEmpty() && clock.elapsed() < 10000) {
            window()->updateView();
            batches.wait(200);
        }
        // Let the window take the batch before the test looks.
        QCoreApplication::processEvents();
        return !batches.isEmpty();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(prepareWindows("KalventoEventsTest"));
    }

    void init()
    {
        QVERIFY(startWindow());
    }

    void cleanup()
    {
        stopWindow();
    }

    // 70 stored events, the relay restarted at sequence 40: the list holds 70 down to 40, newest
    // first, and the rest of the backlog never shows.
    void backlogStopsAtRestart()
    {
        QList<SimRelay::Event> stored;
        for (quint16 seq = 1; seq <= 70; ++seq) {
            const quint16 code = seq == 40 ? 30 : quint16(64 + seq % 6);
            stored.append({code, seq, quint32(seq * 10), 1700000000u + seq});
        }
        relay()->setEvents(stored);
        events()->addLiveEvents({db_event_t {64, 999, 0, 0, 1600000000u}});
        QVERIFY(relaywindowtest::connectAndWait(window()));
        // Going online cleared what was shown before.
        QCOMPARE(events()->liveEventCount(), 0);
        QVERIFY(window()->session().eventsBackwards());

        QVERIFY(readEvents());
        QTreeWidget *live = events()->liveList();
        QCOMPARE(events()->liveEventCount(), 31);
        QCOMPARE(live->topLevelItem(0)->text(2), QStringLiteral("70"));
        QCOMPARE(live->topLevelItem(30)->text(2), QStringLiteral("40"));
        QCOMPARE(live->topLevelItem(30)->text(3), QStringLiteral("30"));
        QCOMPARE(live->topLevelItem(1)->text(1), window()->paramDatabase().eventDescription(64 + 69 % 6));

        // The backlog read ends at the restart: nothing behind it comes in, and new events are read.
        QVERIFY(!window()->session().eventsBackwards());
        QVERIFY(readEvents());
        QVERIFY(readEvents());
        QCOMPARE(events()->liveEventCount(), 31);
        // The pages' copies of one block: codes 64 to 127 here, the restart in block 0.
        const QList<QTreeWidgetItem *> copies = window()->eventSequenceNumbers(1);
        QCOMPARE(copies.size(), 30);
        qDeleteAll(copies);
        const QList<QTreeWidgetItem *> restart = window()->eventSequenceNumbers(0);
        QCOMPARE(restart.size(), 1);
        QCOMPARE(restart.first()->text(2), QStringLiteral("40"));
        qDeleteAll(restart);
        QCOMPARE(events()->liveEventCount(), 31);
    }

    // Refresh after refresh, each stored event is shown once; a new one comes once, on top, and
    // the relay is asked from the event after the last one taken.
    void eachEventOnce()
    {
        QList<SimRelay::Event> stored;
        for (quint16 seq = 1; seq <= 90; ++seq)
            stored.append({quint16(64 + seq % 6), seq, 0, 1700000000u + seq});
        relay()->setEvents(stored);
        QVERIFY(relaywindowtest::connectAndWait(window()));
        for (int i = 0; i < 6; ++i)
            QVERIFY(readEvents());
        QVERIFY(!window()->session().eventsBackwards());
        QCOMPARE(events()->liveEventCount(), 90);
        stored.append({65, 91, 0, 1700000091u});
        relay()->setEvents(stored);
        for (int i = 0; i < 4; ++i)
            QVERIFY(readEvents());
        QCOMPARE(events()->liveEventCount(), 91);
        QCOMPARE(events()->liveList()->topLevelItem(0)->text(2), QStringLiteral("91"));
        const QByteArray last = relay()->requests(5).last();
        QCOMPARE(qFromLittleEndian<quint16>(last.constData() + 12), quint16(92));
        QCOMPARE(int(last.at(14)), 0);
    }

    // An empty backlog ends the read; forwards, new events come on top.
    void emptyBacklogEndsRead()
    {
        QVERIFY(relaywindowtest::connectAndWait(window()));
        QVERIFY(readEvents());
        QVERIFY(!window()->session().eventsBackwards());
        relay()->setEvents({{65, 1, 0, 1700000001u}, {66, 2, 0, 1700000002u}});
        QVERIFY(readEvents());
        QCOMPARE(events()->liveEventCount(), 2);
        QCOMPARE(events()->liveList()->topLevelItem(0)->text(2), QStringLiteral("2"));

        // "Show All Events" reads the stored events again from the newest.
        events()->findChild<QPushButton *>(QStringLiteral("pushButton_ShowAllEvents"))->click();
        QVERIFY(window()->session().eventsBackwards());
        QCOMPARE(events()->liveEventCount(), 0);
        QVERIFY(readEvents());
        QCOMPARE(events()->liveList()->topLevelItem(0)->text(2), QStringLiteral("2"));
    }

    // The package's event files reach the three windows; closing the file empties them.
    void packageFilesAndClose()
    {
        QVERIFY(writeFile(QStringLiteral("alarms.txt"), "65\n#Popups:\n2,TIMER2_IN\n"));
        QVERIFY(
            writeFile(QStringLiteral("events.txt"), "# code|tag\n64|OC|TXT_209|TXT_210|0|\n65|OC|TXT_209|TXT_72|1|\n"));
        QVERIFY(writeFile(QStringLiteral("eventhistory.txt"), "64 1 1700000000.250\n65 2 1700000001.000\n"));
        window()->loadEventList();
        window()->loadEventHistory();

        QTreeWidget *definitions = window()->dialogs().eventList->list();
        QCOMPARE(definitions->topLevelItemCount(), 2);
        QCOMPARE(definitions->topLevelItem(1)->text(3), QStringLiteral("1E1"));
        QCOMPARE(alarms()->eventList()->topLevelItemCount(), 2);
        QCOMPARE(alarms()->eventList()->topLevelItem(0)->checkState(0), Qt::Unchecked);
        QCOMPARE(alarms()->eventList()->topLevelItem(1)->checkState(0), Qt::Checked);
        QTreeWidget *popups = alarms()->popupList();
        QCOMPARE(popups->topLevelItemCount(), 3);
        QCOMPARE(popups->topLevelItem(1)->text(0), QStringLiteral("Timer 2 input"));
        QCOMPARE(popups->topLevelItem(1)->checkState(0), Qt::Checked);
        QCOMPARE(popups->topLevelItem(0)->checkState(0), Qt::Unchecked);
        QCOMPARE(events()->historyList()->topLevelItemCount(), 2);
        QVERIFY(events()->historyList()->isVisibleTo(events()));

        events()->addLiveEvents({db_event_t {64, 9, 0, 0, 1700000000u}});
        QVERIFY(window()->closeFile(false));
        QCOMPARE(definitions->topLevelItemCount(), 0);
        QCOMPARE(alarms()->eventList()->topLevelItemCount(), 0);
        QCOMPARE(popups->topLevelItemCount(), 0);
        QVERIFY(alarms()->storedAlarms().isEmpty());
        QCOMPARE(events()->liveEventCount(), 0);
        QCOMPARE(events()->historyList()->topLevelItemCount(), 0);
        QVERIFY(!events()->historyList()->isVisibleTo(events()));
    }

    // Opening a package empties both lists before the package's own history (none in the sample)
    // would come; the event list and the pop-ups take the package's definitions.
    void openingPackageClearsLists()
    {
        events()->addLiveEvents({db_event_t{64, 9, 0, 0, 1700000000u}});
        events()->loadEventHistory({db_event_t{65, 3, 0, 0, 1700000000u}});
        const QString copy = m_dir.filePath(QStringLiteral("sample.kxs"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(kxTestData("/relay/sample.kxs"), copy));
        QSignalSpy ended(window()->package(), &SettingsPackage::zipEnded);
        window()->openFile(copy);
        QVERIFY(ended.wait(30000));
        QCOMPARE(ended.first().first().toInt(), 0);
        QCOMPARE(events()->liveEventCount(), 0);
        QCOMPARE(events()->historyList()->topLevelItemCount(), 0);
        QVERIFY(!events()->historyList()->isVisibleTo(events()));
        QCOMPARE(window()->dialogs().eventList->list()->topLevelItemCount(),
                 window()->paramDatabase().eventDescriptions().size());
        QCOMPARE(alarms()->popupList()->topLevelItemCount(), 3);
        QCOMPARE(alarms()->popupList()->topLevelItem(0)->text(0), QStringLiteral("Timer 1 input"));
    }

    void setOnline_data()
    {
        QTest::addColumn<bool>("uploadRefused");
        QTest::newRow("upload arrives") << false;
        QTest::newRow("upload refused") << true;
    }

    // Online, Set sends alarms.txt and then asks the relay (code 24) to apply it by name; a refused
    // upload asks nothing.
    void setOnline()
    {
        QFETCH(bool, uploadRefused);
        QVERIFY(relaywindowtest::connectAndWait(window()));
        alarms()->setTimerInputs({"1", "2"}, {"TIMER1_IN", "TIMER2_IN"});
        alarms()->setEventList({"64|OC|TXT_209|TXT_210|0|", "65|OC|TXT_209|TXT_72|1|"});
        alarms()->popupList()->topLevelItem(1)->setCheckState(0, Qt::Checked);
        alarms()->eventList()->topLevelItem(1)->setCheckState(0, Qt::Checked);
        if (uploadRefused) {
            SimRelay::Reply refusal;
            refusal.status = 1;
            relay()->scriptReply(TUNEDESK_REQ_SEND_FILE_START, refusal);
        }
        relay()->clearRequests();
        alarms()->findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();

        QCOMPARE(readFile(workDirectory() + QStringLiteral("/alarms.txt")), QByteArray("65\n#Popups:\n2,TIMER2_IN\n"));
        if (uploadRefused) {
            // Whatever is under way settles; the request never comes.
            QVERIFY(!relay()->waitForRequest(TUNEDESK_REQ_SET_ALARMS, 1500));
            QVERIFY(relay()->requests(TUNEDESK_REQ_SET_ALARMS).isEmpty());
            return;
        }
        QCOMPARE(relay()->receivedFile(QStringLiteral("alarms.txt")), QByteArray("65\n#Popups:\n2,TIMER2_IN\n"));
        QTRY_COMPARE_WITH_TIMEOUT(relay()->requests(TUNEDESK_REQ_SET_ALARMS).size(), 1, 10000);
        QCOMPARE(requestText(relay()->requests(TUNEDESK_REQ_SET_ALARMS).first()), QStringLiteral("alarms.txt"));
    }
};

QTEST_MAIN(tst_MainWindowEvents)
#include "tst_mainwindowevents.moc"
