// DataThread: the timers of the worker's thread: the periodic value and critical-value reads, the ping, the
// access-level check and the recorder's samples.
#include "datathread.h"

#include "devicelinklog.h"

#include "base/checkedsave.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <limits>

void DataThread::process()
{
    // The thread's own event loop serves the worker; the timers start in its thread.
    m_valueTimer->start(250);
    m_criticalTimer->start(3000);
    m_pingTimer->start(10000);
}

void DataThread::pingCheck()
{
    if (m_connected.load() && !pingSuppressed.load())
        pingDevice();
}

void DataThread::getUACLevelSlot()
{
    m_uacLevel = getUACLevel();
    emit uacDone();
}

void DataThread::updateValues()
{
    m_valueTimer->stop();
    if (livePaused.load()) {
        m_valueTimer->start(5000);
        return;
    }
    if (m_pollList.isEmpty() || !m_connected.load() || !m_pollLock.tryLock()) {
        // The recorder takes its samples itself when no page has values to poll.
        if (recording.load() && m_pollList.isEmpty() && m_connected.load() && m_pollLock.tryLock()) {
            recorderSample();
            m_pollLock.unlock();
        }
        m_valueTimer->start(250);
        sendQueuedRequests();
        return;
    }
    const QList<db_param_handle_t> readList = buildReadList(m_pollList);
    const QList<QString> texts = readValues(readList);
    if (texts.isEmpty()) {
        m_pollLock.unlock();
        m_valueTimer->start(250);
        return;
    }
    if (texts.size() != readList.size())
        qCDebug(lcDeviceLink, "readValues: length differes from expected");
    for (int i = 0; i < texts.size() && i < readList.size(); ++i) {
        const db_param_handle_t h = readList.at(i);
        // Entry 0 is the package's own (its CRC), never a value of the relay.
        if (h != 0 && h < db_param_handle_t(m_pollNames.size()))
            m_pollNames[int(h)] = texts.at(i);
    }
    emit valuesListRead(m_pollNames);
    if (recording.load())
        recorderSample();
    m_pollLock.unlock();
    m_valueTimer->start(250);
    sendQueuedRequests();
}

void DataThread::readCriticalValues()
{
    if (!m_connected.load() || criticalPaused.load())
        return;
    if (!m_pollLock.tryLock())
        return;
    const QList<QString> texts = readValues(QList<QString>{QStringLiteral("SYS_RESPEND"), QStringLiteral("IRF_IRFACTIVE"),
                                                           QStringLiteral("DIAG_STATUS")});
    m_pollLock.unlock();
    if (texts.size() != 3)
        return;
    const double reset = texts.at(0).toDouble();
    if (reset > 0)
        emit resetPendingRead(reset);
    emit irfRead(texts.at(1).toInt());
    emit diagRead(texts.at(2).toUInt());
}

void DataThread::readFreshValues(QList<QString> paramnames)
{
    if (m_freshBusy)
        return;
    m_freshBusy = true;
    if (m_requestInFlight || !m_connected.load()) {
        m_freshBusy = false;
        emit freshValuesRead(QList<QString>());
        return;
    }
    m_requestInFlight = true;
    const QList<QString> texts = readNamesDirect(paramnames, true);
    m_requestInFlight = false;
    m_freshBusy = false;
    if (texts.size() == paramnames.size())
        emit freshValuesRead(texts);
    sendQueuedRequests();
}

void DataThread::readFreshValues(QList<db_param_handle_t> paramids)
{
    if (m_freshBusy) {
        emit freshValuesRead(QList<QString>());
        return;
    }
    m_freshBusy = true;
    // Handle 0 is no parameter: it is not read and answers an empty text in its place.
    QList<db_param_handle_t> asked;
    asked.reserve(paramids.size());
    for (db_param_handle_t h : qAsConst(paramids)) {
        if (h != 0)
            asked << h;
    }
    QList<QString> texts;
    const bool ok = asked.isEmpty() || freshTexts(asked, &texts);
    m_freshBusy = false;
    QList<QString> placed;
    if (ok && texts.size() == asked.size()) {
        placed.reserve(paramids.size());
        int next = 0;
        for (db_param_handle_t h : qAsConst(paramids))
            placed << (h == 0 ? QString() : texts.at(next++));
    } else if (ok) {
        placed = texts; // short: the caller sees the read as failed
    }
    emit freshValuesRead(placed);
    sendQueuedRequests();
}

void DataThread::recorderSample()
{
    const QDateTime now = m_clock();
    const qint64 elapsed = m_lastSample.isValid() ? m_lastSample.msecsTo(now) : std::numeric_limits<qint64>::max() / 2;
    const qint64 interval = recorderInterval.load();
    if (elapsed < interval - recorderLag.load() - 100)
        return;
    const qint64 lag = elapsed - interval;
    recorderLag = (lag >= 0 && lag <= 500000) ? lag : 0;
    if (m_recordedParams.isEmpty())
        return;
    const QList<QString> texts = readValues(m_recordedParams);
    if (texts.size() != m_recordedParams.size())
        qCDebug(lcDeviceLink, "readValues: length differes from expected");
    if (texts.isEmpty())
        return;
    m_lastSample = now;
    const QString line = now.toString(QStringLiteral("dd/MM/yyyy-hh:mm:ss:zzz,")) + texts.join(QLatin1Char(','))
        + QLatin1Char('\n');
    // Every line reaches the file whole or recording stops and says why: none is dropped unseen.
    QString error;
    if (!QDir().mkpath(QFileInfo(m_recordFile).absolutePath())
        || !CheckedSave::append(m_recordFile, line.toUtf8(), &error, QIODevice::Text)) {
        recording = false;
        emit recordFileFailed(m_recordFile, error.isEmpty() ? tr("The folder cannot be made.") : error);
    }
}
