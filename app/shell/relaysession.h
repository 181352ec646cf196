#ifndef RELAYSESSION_H
#define RELAYSESSION_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include "devicelink/tunedeskprotocol.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

// The main window's side of the session with one relay: whether the link is up, where the last
// connect went and the addresses used before, the relay's event read position, the fresh read
// with the device link, and the access-level session with its idle timer, banner, login
// switches, the suppressed errors around a protection reset and the firmware update's state.
class RelaySession
{
public:
    // The device protocol's port unless the settings name another.
    static constexpr int DefaultPort = 1551;
    // The addresses the connection bar remembers.
    static constexpr int MaxHistory = 5;
    // The access-level session ends after this long without input unless the relay sets another.
    static constexpr int IdleTimeoutMs = 900000;
    // A fresh read unanswered for longer than the device link's own exchange time-out (10 s) gets
    // no answer any more.
    static constexpr qint64 StaleFreshReadMs = 12000;

    RelaySession();
    RelaySession(const RelaySession &) = delete;
    RelaySession &operator=(const RelaySession &) = delete;

    bool isOnline() const { return m_online; }
    void setOnline(bool online) { m_online = online; }

    // The last connect request: the address as typed or chosen, and the port it went to.
    QString lastAddress() const { return m_address; }
    int lastPort() const { return m_port; }
    void setLastConnect(const QString &address, int port);

    // Recently used addresses, oldest first, kept in QSettings "iphist".
    QStringList addressHistory() const { return m_history; }
    void readHistory();
    // `address` becomes the newest entry (moved there when it is listed already); the oldest go
    // beyond MaxHistory. The history is stored at once.
    void addToHistory(const QString &address);

    // Where the next event read starts: a new link reads backwards from sequence 0 until a batch
    // comes back empty or more than 200 events are shown, then forwards from the newest event of
    // the first batch.
    void startEventReading();
    // A package loaded: the next read starts anew from the newest event backwards.
    void restartEventReading();
    // A batch read: the read position follows it; the first event of a backlog batch that finds the
    // live list empty is the newest the relay holds.
    void takeEvents(const QList<db_event_t> &events, bool liveListEmpty);
    // After the batch is shown: the backlog read ends on an empty batch or once more than 200
    // events are shown, and reading goes on forwards from the newest.
    // It also ends once the live list has stopped at a restart (`cutOff`): nothing older is shown.
    void endBacklogIfDone(bool batchEmpty, int liveEventCount, bool cutOff = false);
    // The sequence number of the last event taken.
    int eventReadSeq() const { return m_eventReadSeq; }
    // Where the next read asks the relay to start: the event after the last one taken (before it,
    // backwards), so that no event is read twice; 0 before any was taken.
    int eventRequestSeq() const;
    bool eventsBackwards() const { return m_eventsBackwards; }

    // One fresh read is with the device link at a time; its answer belongs to it alone.
    bool isFreshReadPending() const;
    // The next read's number; it is with the device link from now on.
    quint64 startFreshRead();
    // The device link's answer, for the read it is with.
    void receiveFreshAnswer(const QList<QString> &data);
    bool hasFreshAnswer(quint64 read) const { return m_freshAnswers.contains(read); }
    QList<QString> takeFreshAnswer(quint64 read) { return m_freshAnswers.take(read); }
    // The link went: the read with the device link gets no answer that counts.
    void dropFreshRead() { m_freshInFlight = 0; }
    int freshReadTimeout() const { return m_freshReadTimeoutMs; }
    void setFreshReadTimeout(int ms) { m_freshReadTimeoutMs = ms; }

    // The access-level session: its idle timer, the level shown, the login switches.
    QTimer &idleTimer() { return m_idleTimer; }
    // The relay's session period (seconds), operator and configurator switches ("0": disabled),
    // as read from DEV_PWD_TDESK_SESSION_PERIOD, DEV_ENABLE_UAC_OPER and DEV_ENABLE_UAC_CONFIG.
    void takeUacSettings(const QStringList &values);
    int shownAccessLevel() const { return m_shownLevel; }
    void setShownAccessLevel(int level) { m_shownLevel = level; }
    bool isOperatorLoginDisabled() const { return m_operatorLoginDisabled; }
    bool isConfiguratorLoginDisabled() const { return m_configuratorLoginDisabled; }
    bool isUacWaiting() const { return m_uacWaiting; }
    void setUacWaiting(bool waiting) { m_uacWaiting = waiting; }
    int uacWaitTimeout() const { return m_uacWaitTimeoutMs; }
    void setUacWaitTimeout(int ms) { m_uacWaitTimeoutMs = ms; }

    QString bannerText() const { return m_banner; }
    void setBannerText(const QString &text) { m_banner = text; }
    int bannerTimeout() const { return m_bannerTimeoutMs; }
    void setBannerTimeout(int ms) { m_bannerTimeoutMs = ms; }

    // Around a protection reset the relay's expected complaints stay off the screen.
    bool areErrorsSuppressed() const { return m_errorsSuppressed; }
    void setErrorsSuppressed(bool suppressed) { m_errorsSuppressed = suppressed; }
    // The reconfigure question is on screen.
    bool isReconfQuestionOpen() const { return m_reconfQuestionOpen; }
    void setReconfQuestionOpen(bool open) { m_reconfQuestionOpen = open; }
    // The reconfigure command is sent and its answer not yet in: the status bar tells it.
    bool isReconfSent() const { return m_reconfSent; }
    void setReconfSent(bool sent) { m_reconfSent = sent; }
    // Set by the firmware update while it runs; the session and the reports follow it.
    bool isFirmwareUpdateRunning() const { return m_firmwareUpdateRunning; }
    void setFirmwareUpdateRunning(bool running) { m_firmwareUpdateRunning = running; }
    // A parameter write of the settings restore after a firmware update waits for its answer.
    bool isFwParamWritePending() const { return m_fwParamWritePending; }
    void setFwParamWritePending(bool pending) { m_fwParamWritePending = pending; }

private:
    bool m_online = false;
    QString m_address;
    int m_port = DefaultPort;
    QStringList m_history;

    int m_eventReadSeq = 0;
    int m_newestEventSeq = 0;
    bool m_eventsBackwards = true;
    bool m_eventTaken = false;
    bool m_backlogAtOldest = false;

    quint64 m_freshSerial = 0;
    quint64 m_freshInFlight = 0;
    QElapsedTimer m_freshInFlightClock;
    QHash<quint64, QList<QString>> m_freshAnswers;
    int m_freshReadTimeoutMs = 5000;

    QTimer m_idleTimer;
    int m_shownLevel = 0;
    bool m_operatorLoginDisabled = false;
    bool m_configuratorLoginDisabled = false;
    bool m_uacWaiting = false;
    int m_uacWaitTimeoutMs = 15000;
    QString m_banner;
    int m_bannerTimeoutMs = 35000;
    bool m_errorsSuppressed = false;
    bool m_reconfQuestionOpen = false;
    bool m_reconfSent = false;
    bool m_firmwareUpdateRunning = false;
    bool m_fwParamWritePending = false;
};

#endif // RELAYSESSION_H
