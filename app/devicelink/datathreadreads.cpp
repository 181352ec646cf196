// DataThread: the readers of values (by handle and by name), of the event buffer and of the value blocks the
// periodic reads ask for.
#include "datathread.h"
#include "connectionerrortrigger.h"

#include "paramdb/paramdatabase.h"

#include <QScopeGuard>

#include <cstring>

namespace {
QString rawText(const ParamDatabase *db, db_param_handle_t handle, const db_param_value_t &value)
{
    return db ? db->formatRawValue(handle, value.raw) : QString::number(value.raw);
}

// The texts of values read by handle, in order; handle 0 (never asked) stands as an empty text.
QList<QString> handleTexts(const ParamDatabase *db, const QList<db_param_handle_t> &handles,
                           const QList<db_param_value_t> &values)
{
    QList<QString> texts;
    for (int i = 0; i < values.size() && i < handles.size(); ++i)
        texts.append(handles.at(i) == 0 ? QString() : rawText(db, handles.at(i), values.at(i)));
    return texts;
}
} // namespace

QList<db_param_value_t> DataThread::readParamValues(QList<db_param_handle_t> paramids)
{
    return readHandles(paramids, nullptr);
}

QList<db_param_value_t> DataThread::readHandles(const QList<db_param_handle_t> &paramids, bool *complete)
{
    if (!paramids.contains(0))
        return readAskedHandles(paramids, complete);
    // Handle 0 names no parameter and is never asked for; its place gets the stand-in of a value
    // the relay did not give.
    QList<db_param_handle_t> asked;
    asked.reserve(paramids.size());
    for (db_param_handle_t h : paramids) {
        if (h != 0)
            asked << h;
    }
    bool whole = true;
    const QList<db_param_value_t> answered
        = asked.isEmpty() ? QList<db_param_value_t>() : readAskedHandles(asked, &whole);
    if (complete)
        *complete = whole && answered.size() == asked.size();
    QList<db_param_value_t> placed;
    if (answered.size() != asked.size())
        return placed;
    placed.reserve(paramids.size());
    int next = 0;
    for (db_param_handle_t h : paramids)
        placed << (h == 0 ? db_param_value_t {0xFFFFFFFFu, -1} : answered.at(next++));
    return placed;
}

QString DataThread::unfitHandleNames(const QList<db_param_handle_t> &handles) const
{
    QStringList names;
    for (db_param_handle_t handle : handles) {
        const db_param_desc_t *desc = nullptr;
        const bool known = m_db && m_db->descriptor(handle, desc) == 0 && desc && desc->handle == handle;
        const QString name = known ? desc->nameString() : tr("a parameter");
        const QString shown = known ? m_db->nameOf(handle) : QString();
        names << (shown.isEmpty() || shown == name
                ? tr("%1 (handle %2)").arg(name, QString::number(handle))
                : tr("%1 (%2, handle %3)").arg(shown, name, QString::number(handle)));
    }
    return names.join(QStringLiteral(", "));
}

QList<db_param_value_t> DataThread::readAskedHandles(const QList<db_param_handle_t> &all, bool *complete)
{
    QList<db_param_value_t> result;
    bool answered = false;
    // A handle the relay's width does not hold is never asked: its place keeps the stand-in of a value
    // the relay did not give, and the read is not complete.
    const bool wide = deviceCapabilities().handles32;
    QList<db_param_handle_t> unfit;
    QList<db_param_handle_t> fitting;
    for (db_param_handle_t h : all) {
        if (handleFits(h, wide))
            fitting << h;
        else if (!unfit.contains(h))
            unfit << h;
    }
    const QList<db_param_handle_t> &paramids = unfit.isEmpty() ? all : fitting;
    const auto finish = qScopeGuard([&] {
        if (complete)
            *complete = unfit.isEmpty() && answered && result.size() == paramids.size();
        if (unfit.isEmpty() || (!answered && result.isEmpty()))
            return;
        // The values read in their places among the stand-ins, as far as they came.
        QList<db_param_value_t> placed;
        placed.reserve(all.size());
        int next = 0;
        for (db_param_handle_t h : all) {
            if (!handleFits(h, wide))
                placed << db_param_value_t {0xFFFFFFFFu, -1};
            else if (next < result.size())
                placed << result.at(next++);
            else
                break;
        }
        result = placed;
    });
    if (m_requestInFlight || !m_connected.load())
        return result;
    if (!unfit.isEmpty()) {
        if (m_unfitReadsGeneration != m_socketGeneration) {
            m_unfitReadsGeneration = m_socketGeneration;
            m_unfitReadsSaid.clear();
        }
        QList<db_param_handle_t> unsaid;
        for (db_param_handle_t h : qAsConst(unfit)) {
            if (!m_unfitReadsSaid.contains(h))
                unsaid << h;
        }
        if (!unsaid.isEmpty()) {
            m_unfitReadsSaid += unsaid;
            emit errorOccurred(Error,
                tr("Not read from the relay: %1. The relay takes parameter handles of 16 bits (up to 65535), and a "
                   "higher handle would name another parameter.")
                    .arg(unfitHandleNames(unsaid)));
        }
    }
    if (paramids.isEmpty()) {
        answered = true;
        return result;
    }
    m_requestInFlight = true;
    answered = true;
    result.reserve(paramids.size());
    for (int start = 0; start < paramids.size(); start += Tunedesk::MaxHandlesPerRequest) {
        const int n = qMin(Tunedesk::MaxHandlesPerRequest, paramids.size() - start);
        tunedesk_request_t req;
        initRequest(req, TUNEDESK_REQ_READ_BY_HANDLE);
        tdWriteI32(req.payload, n);
        for (int i = 0; i < n; ++i) {
            if (wide)
                tdWriteU32(req.payload + 4 + 4 * i, paramids.at(start + i));
            else
                tdWriteU16(req.payload + 4 + 2 * i, quint16(paramids.at(start + i)));
        }
        req.length = quint16(tunedeskRequestLength(&req));
        if (!exchange(req, m_directTimeout)) {
            m_errorTrigger->count();
            answered = false;
            break;
        }
        const int received = responseStatus() == 0 ? qBound(0, bodyWord(0), (responseBodySize() - 4) / 8) : 0;
        const int take = qMin(received, n);
        if (take < n)
            answered = false;
        for (int i = 0; i < take; ++i) {
            db_param_value_t v;
            v.raw = tdReadU32(responseBody() + 4 + 8 * i);
            v.error = tdReadI32(responseBody() + 8 + 8 * i);
            if (v.error != 0)
                v.raw = 0xFFFFFFFFu;
            result.append(v);
        }
        // A refused or short answer keeps the positions of the handles it did not answer, so the
        // values of later requests stay on their own handles.
        for (int i = take; i < n; ++i)
            result.append(db_param_value_t{0xFFFFFFFFu, -1});
        if (!m_connected.load())
            break;
    }
    m_requestInFlight = false;
    sendQueuedRequests();
    return result;
}

QList<QString> DataThread::readValues(QList<db_param_handle_t> paramids)
{
    return handleTexts(m_db, paramids, readParamValues(paramids));
}

// Reads the named values over the wire, a request at a time; a name the relay does not know
// gives an empty text. A part without an answer counts for the error trigger and is skipped, or
// ends the read when `stopOnTimeout` is set (or the link is gone).
QList<QString> DataThread::readNamesDirect(const QList<QString> &paramnames, bool stopOnTimeout)
{
    QList<QString> texts;
    for (int start = 0; start < paramnames.size(); start += Tunedesk::MaxNamesPerRequest) {
        const int n = qMin(Tunedesk::MaxNamesPerRequest, paramnames.size() - start);
        tunedesk_request_t req;
        initRequest(req, TUNEDESK_REQ_READ_BY_NAME);
        tdWriteI32(req.payload, n);
        for (int i = 0; i < n; ++i) {
            const QByteArray name = paramnames.at(start + i).toLatin1().left(32);
            std::memcpy(req.payload + 4 + 32 * i, name.constData(), size_t(name.size()));
        }
        req.length = quint16(tunedeskRequestLength(&req));
        if (!exchange(req, m_directTimeout)) {
            m_errorTrigger->count();
            if (stopOnTimeout || !m_connected.load())
                break;
            continue;
        }
        if (responseStatus() != 0) {
            emit errorOccurred(Error, tr("DBRN error reading from device: %1").arg(responseStatus()));
            continue;
        }
        const int count = qBound(0, bodyWord(0), (responseBodySize() - 4) / 36);
        for (int i = 0; i < count; ++i) {
            const quint8 *rec = responseBody() + 4 + 36 * i;
            const char *text = reinterpret_cast<const char *>(rec);
            texts.append(tdReadI32(rec + 32) != 0 ? QString() : QString::fromUtf8(text, int(qstrnlen(text, 32))));
        }
    }
    return texts;
}

QList<QString> DataThread::readValues(QList<QString> paramnames)
{
    if (m_requestInFlight || !m_connected.load())
        return {};
    m_requestInFlight = true;
    const QList<QString> texts = readNamesDirect(paramnames, false);
    m_requestInFlight = false;
    sendQueuedRequests();
    return texts;
}

void DataThread::readEvents(int cnt, int seq, bool reverse)
{
    cnt = qMin(cnt, Tunedesk::MaxEventsPerRequest);
    if (cnt <= 0 || m_requestInFlight || !m_connected.load())
        return;
    tunedesk_request_t req;
    initRequest(req, TUNEDESK_REQ_READ_EVENTS);
    tdWriteI32(req.payload, cnt);
    tdWriteU16(req.payload + 4, quint16(seq));
    req.payload[6] = reverse ? 1 : 0;
    req.payload[7] = seq == 0 ? 1 : 0;
    req.length = quint16(tunedeskRequestLength(&req));
    m_requestInFlight = true;
    QList<db_event_t> events;
    if (!exchange(req, m_directTimeout)) {
        emit errorOccurred(Error, tr("The relay did not answer the request for its events in time. Check the link; "
                                     "the events are asked again."));
    } else if (responseStatus() == 0) {
        const int count = qBound(0, bodyWord(0), (responseBodySize() - 8) / 16);
        for (int i = 0; i < count; ++i) {
            const quint8 *rec = responseBody() + 8 + 16 * i;
            db_event_t e;
            e.code = tdReadU16(rec);
            e.idx = tdReadU16(rec + 2);
            e.reserved = tdReadU32(rec + 4);
            e.msec = tdReadU32(rec + 8);
            e.sec = tdReadU32(rec + 12);
            events.append(e);
        }
    }
    m_requestInFlight = false;
    sendQueuedRequests();
    emit eventsRead(events);
}

QList<db_param_handle_t> DataThread::buildReadList(const QList<db_param_handle_t> &handles) const
{
    QList<db_param_handle_t> list;
    if (!m_db)
        return handles;
    for (db_param_handle_t h : handles) {
        const db_param_desc_t *desc = nullptr;
        // The database answers handle 0 with its first record: only a parameter that really has
        // the handle is read.
        if (h == 0 || m_db->descriptor(h, desc) != 0 || !desc || desc->handle != h)
            continue;
        list.append(h);
        if (desc->type() == PARAM_STRING && desc->minimum.i == 1 && desc->step.i > 1) {
            const int parts = desc->step.i;
            const QString first = desc->nameString();
            // A word the parameter set lacks keeps its place as handle 0: it is not asked for,
            // reads as an empty text and ends the text.
            for (int k = 2; k <= parts; ++k)
                list.append(m_db->handleByName(multiPartName(first, k, parts)));
        }
    }
    return list;
}

void DataThread::readValueBlock(int tag, QList<db_param_handle_t> handles)
{
    QList<db_param_handle_t> asked;
    asked.reserve(handles.size());
    for (db_param_handle_t h : qAsConst(handles)) {
        const db_param_desc_t *desc = nullptr;
        if (h != 0 && (!m_db || (m_db->descriptor(h, desc) == 0 && desc && desc->handle == h)))
            asked << h;
    }
    bool complete = asked.isEmpty() && m_connected.load();
    QList<db_param_value_t> values;
    if (!asked.isEmpty())
        values = readHandles(asked, &complete);
    QList<db_param_handle_t> read;
    QList<QString> texts;
    if (complete) {
        read.reserve(asked.size());
        texts.reserve(asked.size());
        for (int i = 0; i < values.size() && i < asked.size(); ++i) {
            // A value the relay refuses (one it does not hold) is left as it is.
            if (values.at(i).error != 0)
                continue;
            read << asked.at(i);
            texts << rawText(m_db, asked.at(i), values.at(i));
        }
    }
    emit valueBlockRead(tag, read, texts, complete);
    sendQueuedRequests();
}

bool DataThread::freshTexts(const QList<db_param_handle_t> &paramids, QList<QString> *results)
{
    const QList<db_param_handle_t> readList = buildReadList(paramids);
    bool complete = false;
    const QList<db_param_value_t> values = readHandles(readList, &complete);
    // A read the relay refused or answered short has no values for some handles: it fails as a
    // whole, instead of passing the stand-ins of the missing ones off as the relay's values.
    if (!complete)
        return false;
    if (!m_pollLock.tryLock())
        return false;
    QList<QString> texts = handleTexts(m_db, readList, values);
    if (texts.isEmpty()) {
        m_pollLock.unlock();
        return false;
    }
    int pos = 0;
    while (pos < readList.size()) {
        const db_param_handle_t h = readList.at(pos);
        const db_param_desc_t *desc = nullptr;
        const bool haveDesc = m_db && m_db->descriptor(h, desc) == 0 && desc;
        if (haveDesc && desc->type() == PARAM_STRING) {
            const int parts = desc->minimum.i == 1 ? qMax(1, desc->step.i) : 1;
            QString joined;
            for (int k = 0; k < parts; ++k) {
                if (pos + k >= texts.size() || texts.at(pos + k).isEmpty())
                    break;
                joined += texts.at(pos + k);
            }
            const int cut = joined.indexOf(QLatin1String("\\00"));
            if (cut >= 0)
                joined.truncate(cut);
            joined.replace(QLatin1String("\\20"), QLatin1String(" "));
            const QByteArray bytes = joined.toLatin1();
            results->append(QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size())))));
            pos += parts;
        } else {
            results->append(pos < texts.size() ? texts.at(pos) : QString());
            ++pos;
        }
    }
    m_pollLock.unlock();
    return true;
}
