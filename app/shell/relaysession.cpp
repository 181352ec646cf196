#include "relaysession.h"

#include "base/appglobals.h"

#include <QSettings>

RelaySession::RelaySession()
{
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(IdleTimeoutMs);
}

void RelaySession::setLastConnect(const QString &address, int port)
{
    m_address = address;
    m_port = port;
}

void RelaySession::readHistory()
{
    m_history = QSettings(makerName(), productName()).value(QStringLiteral("iphist")).toStringList();
}

void RelaySession::addToHistory(const QString &address)
{
    m_history.removeAll(address);
    m_history.append(address);
    while (m_history.size() > MaxHistory)
        m_history.removeFirst();
    QSettings settings(makerName(), productName());
    settings.setValue(QStringLiteral("iphist"), m_history);
}

void RelaySession::startEventReading()
{
    m_eventReadSeq = 0;
    m_newestEventSeq = 0;
    m_eventsBackwards = true;
    m_eventTaken = false;
    m_backlogAtOldest = false;
}

void RelaySession::restartEventReading()
{
    m_eventReadSeq = 0;
    m_eventsBackwards = true;
    m_eventTaken = false;
    m_backlogAtOldest = false;
}

int RelaySession::eventRequestSeq() const
{
    // The relay answers from the sequence number asked for on, that event included; 0 asks for the
    // newest (backwards) or the oldest (forwards) it holds.
    if (!m_eventTaken)
        return 0;
    if (m_eventsBackwards)
        return qMax(m_eventReadSeq - 1, 0);
    const int next = (m_eventReadSeq + 1) & 0xFFFF;
    return next == 0 ? 1 : next;
}

void RelaySession::takeEvents(const QList<db_event_t> &events, bool liveListEmpty)
{
    for (int i = 0; i < events.size(); ++i) {
        m_eventReadSeq = events.at(i).idx;
        m_eventTaken = true;
        if (m_eventsBackwards && i == 0 && liveListEmpty)
            m_newestEventSeq = m_eventReadSeq;
    }
    // Below sequence 1 there is nothing older to ask for: 0 would ask for the newest again.
    if (m_eventsBackwards && !events.isEmpty() && m_eventReadSeq <= 1)
        m_backlogAtOldest = true;
}

void RelaySession::endBacklogIfDone(bool batchEmpty, int liveEventCount, bool cutOff)
{
    if (m_eventsBackwards && (batchEmpty || liveEventCount > 200 || m_backlogAtOldest || cutOff)) {
        m_backlogAtOldest = false;
        m_eventsBackwards = false;
        m_eventReadSeq = m_newestEventSeq;
    }
}

bool RelaySession::isFreshReadPending() const
{
    return m_freshInFlight != 0 && m_freshInFlightClock.elapsed() < StaleFreshReadMs;
}

quint64 RelaySession::startFreshRead()
{
    m_freshInFlight = ++m_freshSerial;
    m_freshInFlightClock.start();
    return m_freshInFlight;
}

void RelaySession::receiveFreshAnswer(const QList<QString> &data)
{
    if (m_freshInFlight == 0)
        return;
    m_freshAnswers.insert(m_freshInFlight, data);
    m_freshInFlight = 0;
    // Answers nobody waits for any more (timed out) are not kept.
    while (m_freshAnswers.size() > 8)
        m_freshAnswers.erase(m_freshAnswers.begin());
}

void RelaySession::takeUacSettings(const QStringList &values)
{
    if (values.isEmpty())
        return;
    bool ok = false;
    const uint seconds = values.at(0).toUInt(&ok);
    // An empty or unreadable period keeps the default of a quarter of an hour.
    m_idleTimer.setInterval(ok && seconds > 0 ? int(qMin<uint>(seconds, 2000000u) * 1000) : IdleTimeoutMs);
    if (m_idleTimer.isActive())
        m_idleTimer.start();
    if (values.size() > 1 && !values.at(1).isEmpty())
        m_operatorLoginDisabled = values.at(1).toInt() == 0;
    if (values.size() > 2 && !values.at(2).isEmpty())
        m_configuratorLoginDisabled = values.at(2).toInt() == 0;
}
