// DataThread: the frames of the protocol (building a request, delimiting and reading an answer) and the
// requests that wait for their answer directly: capability, ping, access level and the value writes.
#include "datathread.h"
#include "abstractsocketstate.h"

#include "paramdb/paramdatabase.h"

#include <QPair>

#include <cstring>
#include <functional>
#include <memory>

// ---- requests and responses ----

void DataThread::initRequest(tunedesk_request_t &req, qint32 code)
{
    // The zeroed frame is relied on later: short names and values, and the unused half of a 16-bit
    // handle entry, go out as zero bytes without being written. The length also stays 0 until the
    // caller sets it, and writeRequest() refuses such a frame.
    std::memset(&req, 0, sizeof req);
    req.code = code;
    req.sequence = m_sequence++;
}

// A result of true means that the frame was handed to the socket, not that the relay has it. False
// means the length was outside HeadSize to RequestSize and nothing was written.
bool DataThread::writeRequest(const tunedesk_request_t &req)
{
    const int length = req.length;
    if (length < Tunedesk::HeadSize || length > Tunedesk::RequestSize)
        return false;
    m_socketState->write(reinterpret_cast<const char *>(&req), length);
    // A buffering socket (plain TCP) would send only when the event loop next runs.
    m_socketState->flush();
    return true;
}

// The first word of an answer's head is its status, and 0 is success. While no complete head is
// held, as after exchange() has reset m_responseLength, the result is -1, so a missing answer
// cannot pass for a success.
qint32 DataThread::responseStatus() const
{
    return m_responseLength >= Tunedesk::HeadSize
        ? tdReadI32(reinterpret_cast<const quint8 *>(m_response.constData()))
        : -1;
}

int DataThread::responseBodySize() const
{
    return qMax(0, m_responseLength - Tunedesk::HeadSize);
}

const quint8 *DataThread::responseBody() const
{
    return reinterpret_cast<const quint8 *>(m_response.constData()) + Tunedesk::HeadSize;
}

// Words are counted from the start of the body, so index 1 needs a body of at least 8 bytes. A
// word beyond the end reads as 0, just like a real 0; callers that must tell them apart check
// responseBodySize() first.
qint32 DataThread::bodyWord(int index) const
{
    if (index < 0 || 4 * index + 4 > responseBodySize())
        return 0;
    return tdReadI32(responseBody() + 4 * index);
}

// The text ends at the first zero byte or at the end of the body, whichever comes first, so the
// relay need not terminate it. An offset of 4 skips one leading word.
QString DataThread::bodyText(int offset) const
{
    const int size = responseBodySize() - offset;
    if (offset < 0 || size <= 0)
        return QString();
    const char *p = reinterpret_cast<const char *>(responseBody() + offset);
    return QString::fromUtf8(p, int(qstrnlen(p, uint(size))));
}

// Takes every complete frame off the socket. Each frame overwrites the one before in m_response;
// m_responseFresh and m_lastSequence tell the waiting loops what has come in.
void DataThread::readData()
{
    if (!m_socketState)
        return;
    while (m_socketState->bytesAvailable() >= Tunedesk::HeadSize) {
        qint64 frameSize;
        // Frame buffer answers are cut by a fixed size, not by the length in their head. The size
        // follows from the code in m_current, so that must already be the outstanding request when
        // its answer arrives.
        if (m_current.code == TUNEDESK_REQ_FRAME_BUFFER_V1) {
            frameSize = Tunedesk::FrameBufferV1Size;
        } else if (m_current.code == TUNEDESK_REQ_FRAME_BUFFER_V2) {
            frameSize = Tunedesk::FrameBufferV2Size;
        } else {
            quint8 head[Tunedesk::HeadSize];
            // Peeking leaves the head in the socket, so a frame that is not complete yet is
            // measured again on the next call. The length in the head counts the head itself,
            // which is why a smaller value is malformed.
            m_socketState->peek(reinterpret_cast<char *>(head), Tunedesk::HeadSize);
            frameSize = tdReadU16(head + 6);
            if (frameSize < Tunedesk::HeadSize) {
                // Nothing after such a head can be delimited: the stream is lost.
                emit errorOccurred(Error, tr("The relay sent a malformed response (length %1); disconnecting.")
                                              .arg(frameSize));
                m_reconnectArmed = false;
                // Ending the wait before the link is dropped lets a waiting exchange() return
                // false at once, without reporting the link as stalled.
                endWait();
                dropConnection();
                return;
            }
        }
        if (m_socketState->bytesAvailable() < frameSize)
            return;
        const qint64 got = m_socketState->read(m_response.data(), frameSize);
        m_responseLength = int(got);
        // Waiters compare this with their own request's sequence, so a late answer to a request
        // that has timed out is read off the stream and passed over.
        m_lastSequence = tdReadU16(reinterpret_cast<const quint8 *>(m_response.constData()) + 4);
        m_responseFresh = true;
        // Chunks are handled inside the loop because the next frame would overwrite them. While
        // the finish request is outstanding, a frame with another sequence is still a chunk; the
        // one with the finish's own sequence is its answer.
        if (m_current.code == TUNEDESK_REQ_RECEIVE_FILE_CHUNK
            || (m_current.code == TUNEDESK_REQ_RECEIVE_FILE_FINISH && m_lastSequence != m_current.sequence))
            handleFileChunk();
    }
}

void DataThread::reportCapability()
{
    tunedesk_request_t req;
    initRequest(req, TUNEDESK_REQ_REPORT_CAPABILITY);
    tdWriteI32(req.payload, 6); // this program's capability word
    sendRequest(req);
}

// ---- direct requests ----

// A direct request without payload whose answer is one word: -1 when the wire is busy, the link is
// down, the relay refuses or no answer comes (which also drops the link).
int DataThread::directWordRequest(qint32 code, const QString &timeoutText, const QString &errorText)
{
    if (m_requestInFlight || !m_connected.load())
        return -1;
    tunedesk_request_t req;
    initRequest(req, code);
    req.length = quint16(tunedeskRequestLength(&req));
    m_requestInFlight = true;
    const bool answered = exchange(req, m_directTimeout);
    int result = -1;
    if (!answered) {
        emit errorOccurred(Error, timeoutText);
        m_requestInFlight = false;
        m_reconnectArmed = false;
        // The link may already have gone down while exchange() waited; then there is nothing left
        // to drop.
        if (m_connected.load())
            dropConnection();
        return -1;
    }
    if (responseStatus() != 0)
        emit errorOccurred(Error, errorText);
    else
        result = bodyWord(0);
    // The flag must be cleared first: sendQueuedRequests() returns at once while it is set, and
    // what was queued during the wait would stay there.
    m_requestInFlight = false;
    sendQueuedRequests();
    return result;
}

int DataThread::pingDevice()
{
    return directWordRequest(TUNEDESK_REQ_PING, tr("PING request timeout"), tr("PING error"));
}

int DataThread::getUACLevel()
{
    return directWordRequest(TUNEDESK_REQ_GET_UAC_LEVEL, tr("UAC level request timeout"), tr("UAC level request error"));
}

// Sends total entries in parts and waits for each. With total 25 and perRequest 10, build is
// called with (0, 10), (10, 10) and (20, 5). A part that fails makes the result false but does not
// stop the parts after it, unless the link is gone. With total 0 nothing is sent and the result is
// true.
bool DataThread::writeInParts(int total, int perRequest, const BuildPart &build, const QString &timeoutText,
    const QString &statusText, const std::function<bool(int results)> &takeResults)
{
    bool allConfirmed = true;
    for (int start = 0; start < total; start += perRequest) {
        const int count = qMin(perRequest, total - start);
        tunedesk_request_t req;
        build(start, count, req);
        m_requestInFlight = true;
        const bool answered = exchange(req, m_directTimeout);
        m_requestInFlight = false;
        if (!answered) {
            allConfirmed = false;
            if (req.code == TUNEDESK_REQ_WRITE_BY_HANDLE) {
                // It went out: the relay may still take it.
                const QList<db_param_handle_t> written = requestHandles(req);
                emit errorOccurred(Error, tr("The relay did not confirm writing %1 in time: the value may still "
                                             "take effect. It is read back from the relay; check the link.")
                                              .arg(parameterNames(written)));
                emit writeUnconfirmed(written, true);
            } else {
                emit errorOccurred(Error, timeoutText);
            }
            if (!m_connected.load())
                break;
            continue;
        }
        if (responseStatus() != 0) {
            allConfirmed = false;
            emit errorOccurred(Error, statusText);
            continue;
        }
        // The relay's own count is not taken beyond what the body holds: with 20 bytes there are
        // at most (20 - 4) / 4 = 4 results, even if the first word says 10.
        if (!takeResults(qBound(0, bodyWord(0), (responseBodySize() - 4) / 4)))
            allConfirmed = false;
    }
    return allConfirmed;
}

// A write ends in one of three ways: nothing is sent, its parts are queued behind a running
// exchange, or they are sent here and waited for. Entries beyond the shorter list are ignored. The
// nonzero handles get their writeEnded in each case, also those whose text was rejected.
void DataThread::writeValues(QList<db_param_handle_t> paramids, QList<QString> values, bool reconf)
{
    // Parse first: a text that is no valid value for its parameter is never sent.
    QList<QPair<db_param_handle_t, quint32>> pairs;
    const int n = qMin(paramids.size(), values.size());
    const bool wide = deviceCapabilities().handles32;
    QList<db_param_handle_t> unfit;
    for (int i = 0; i < n; ++i) {
        // Handle 0 is no parameter of the relay: nothing is written to it.
        if (paramids.at(i) == 0)
            continue;
        // Cut to the relay's 16 bits, the handle would be another parameter's.
        if (!handleFits(paramids.at(i), wide)) {
            unfit << paramids.at(i);
            continue;
        }
        bool ok = true;
        // Without a database only a plain decimal number is accepted: "12" gives 12, while "1.5"
        // is rejected.
        const quint32 raw = m_db ? m_db->parseValue(paramids.at(i), values.at(i), &ok) : values.at(i).toUInt(&ok);
        if (!ok) {
            const QString name = m_db ? m_db->nameOf(paramids.at(i)) : QString::number(paramids.at(i));
            emit errorOccurred(Error, tr("\"%1\" is not a valid value for %2; it was not written.")
                                          .arg(values.at(i), name.isEmpty() ? QString::number(paramids.at(i)) : name));
            continue;
        }
        pairs.append(qMakePair(paramids.at(i), raw));
    }
    // Nothing of such a write goes: a text with a word cut short would be worse than none.
    if (!unfit.isEmpty()) {
        pairs.clear();
        if (m_connected.load()) {
            emit errorOccurred(Error,
                tr("Not written to the relay: %1. The relay takes parameter handles of 16 bits (up to 65535), and a "
                   "higher handle would name another parameter.")
                    .arg(unfitHandleNames(unfit)));
        }
    }
    // The handles whose wait ends when this call returns: all of them unless a part goes through
    // the queue, which ends its own.
    QList<db_param_handle_t> endedHere = paramids.mid(0, n);
    endedHere.removeAll(0);
    struct WriteEnd
    {
        DataThread &thread;
        QList<db_param_handle_t> &handles;
        // The destructor covers the early returns. It refers to endedHere instead of copying it,
        // so handles removed or cleared further down are not announced here.
        ~WriteEnd()
        {
            if (!handles.isEmpty())
                emit thread.writeEnded(handles);
        }
    } writeEnd {*this, endedHere};
    if (!m_connected.load() || pairs.isEmpty())
        return;

    // The payload is a count word followed by entries of 8 bytes: the value, then the handle in 32
    // or 16 bits. Entry 1 thus starts at payload byte 12 and its handle at byte 16.
    // requestHandles() reads the same layout back.
    auto build = [&](int start, int count, tunedesk_request_t &req) {
        initRequest(req, TUNEDESK_REQ_WRITE_BY_HANDLE);
        tdWriteI32(req.payload, count);
        for (int i = 0; i < count; ++i) {
            quint8 *entry = req.payload + 4 + 8 * i;
            tdWriteU32(entry, pairs.at(start + i).second);
            if (wide)
                tdWriteU32(entry + 4, pairs.at(start + i).first);
            else
                tdWriteU16(entry + 4, quint16(pairs.at(start + i).first));
        }
        req.length = quint16(tunedeskRequestLength(&req));
    };

    if (m_requestInFlight) {
        // Another exchange holds the wire: every part of the write goes through the queue, and
        // the last one carries the reconfigure request.
        for (int start = 0; start < pairs.size(); start += Tunedesk::MaxHandlesPerRequest) {
            const int count = qMin(Tunedesk::MaxHandlesPerRequest, pairs.size() - start);
            tunedesk_request_t req;
            build(start, count, req);
            enqueue(req);
            // One flag is queued per part, in the order of the requests, because handleQueued()
            // takes one for each write by handle. Three parts with reconf give false, false, true.
            m_writeReconfFlags.enqueue(reconf && start + count >= pairs.size());
            // One occurrence is removed per pair, so a handle that also stands in the list with a
            // rejected text still has that entry ended here.
            for (int i = start; i < start + count; ++i)
                endedHere.removeOne(pairs.at(i).first);
        }
        return;
    }

    const bool allConfirmed = writeInParts(pairs.size(), Tunedesk::MaxHandlesPerRequest, build,
        tr("Write values request timeout"), tr("Write values error writing to device"), [this](int results) {
            for (int i = 0; i < results; ++i) {
                // The first denied entry ends the scan, so a part gives one message however many
                // of its values were denied. The false result also holds back the reconfigure
                // request.
                if (bodyWord(1 + i) == 6) {
                    emit errorOccurred(Error, tr("Cannot write parameter to device. Permission denied."));
                    return false;
                }
            }
            return true;
        });
    // The write is over before the requests queued meanwhile go out.
    emit writeEnded(endedHere);
    // Cleared so that the destructor of writeEnd does not announce the same handles again.
    endedHere.clear();
    sendQueuedRequests();
    if (reconf && allConfirmed)
        emit reconfigurationNeeded();
}

QList<int> DataThread::writeValues(QList<QString> paramnames, QList<QString> values)
{
    return writeValues(paramnames, values, 0);
}

void DataThread::finishNameWrite(NameWrite &write)
{
    if (write.reported)
        return;
    write.reported = true;
    if (!write.refusedNames.isEmpty()) {
        QStringList entries;
        for (int i = 0; i < write.refusedNames.size(); ++i)
            entries << QStringLiteral("%1 = %2").arg(write.refusedNames.at(i), write.refusedValues.value(i));
        emit errorOccurred(Error, tr("The relay did not accept %1 of %2 parameters: %3")
                                      .arg(write.refusedNames.size())
                                      .arg(write.total)
                                      .arg(entries.join(QLatin1String(", "))));
        if (write.wizard >= 1 && write.wizard <= 3)
            emit wizardWriteRefused(write.wizard, write.refusedNames, write.refusedValues);
    }
    // A write without entries counts as not done, although writeInParts() returns true for it.
    emit writeParamDone(write.ok && write.total > 0);
    if (write.wizard != 0)
        emit writeParamAnswered(write.wizard, write.ok && write.total > 0, write.refusedNames);
    if (write.wizard == 1)
        emit writeTrafoWizardParamsComplete(write.ok);
    else if (write.wizard == 2)
        emit writeGeneratorWizardParamsComplete(write.ok);
    else if (write.wizard == 3)
        emit writeMotorWizardParamsComplete(write.ok);
}

// The returned list holds result words only for a write that was sent here. It is empty when the
// parts were queued or there is no link; the outcome then comes through the signals of
// finishNameWrite().
QList<int> DataThread::writeValues(QList<QString> paramnames, QList<QString> values, int wizard)
{
    QList<int> results;
    const int n = qMin(paramnames.size(), values.size());
    // Shared, because queued parts refer to this record after the call has returned.
    auto write = std::make_shared<NameWrite>();
    write->wizard = wizard;
    write->total = n;
    if (!m_connected.load()) {
        // Without a link nothing goes out; a wizard that waits for the write hears so.
        write->ok = false;
        if (wizard != 0)
            finishNameWrite(*write);
        return results;
    }
    int partStart = 0;
    auto build = [&](int start, int count, tunedesk_request_t &req) {
        partStart = start;
        initRequest(req, TUNEDESK_REQ_WRITE_BY_NAME);
        tdWriteI32(req.payload, count);
        for (int i = 0; i < count; ++i) {
            // Each entry is 64 bytes, the value in the first half and the name in the second, both
            // Latin-1 and cut at 32 bytes. A text that fills its half has no terminating zero.
            quint8 *entry = req.payload + 4 + 64 * i;
            const QByteArray value = values.at(start + i).toLatin1().left(32);
            const QByteArray name = paramnames.at(start + i).toLatin1().left(32);
            std::memcpy(entry, value.constData(), size_t(value.size()));
            std::memcpy(entry + 32, name.constData(), size_t(name.size()));
        }
        req.length = quint16(tunedeskRequestLength(&req));
    };

    if (m_requestInFlight && n > 0) {
        // Every queued part points at the one write; the last one back reports it with all parts' results.
        for (int start = 0; start < n; start += Tunedesk::MaxNamesPerRequest) {
            const int count = qMin(Tunedesk::MaxNamesPerRequest, n - start);
            tunedesk_request_t req;
            build(start, count, req);
            // Nothing is sent inside this loop, so all parts are counted before the first can be
            // answered, and partsLeft reaches 0 with the last one.
            ++write->partsLeft;
            m_nameParts.enqueue({write, paramnames.mid(start, count), values.mid(start, count)});
            enqueue(req);
        }
        sendQueuedRequests();
        return results;
    }

    write->ok = writeInParts(n, Tunedesk::MaxNamesPerRequest, build, tr("Write value request timeout"),
        tr("DBWN error writing to device"), [&](int got) {
            bool confirmed = true;
            for (int i = 0; i < got; ++i) {
                results.append(bodyWord(1 + i));
                if (bodyWord(1 + i) != 0) {
                    confirmed = false;
                    // Result i belongs to entry partStart + i: in a second part that starts at 10,
                    // result 2 is entry 12. value() yields an empty text if the relay returns more
                    // results than names were sent.
                    write->refusedNames << paramnames.value(partStart + i);
                    write->refusedValues << values.value(partStart + i);
                }
            }
            return confirmed;
        });
    finishNameWrite(*write);
    sendQueuedRequests();
    return results;
}

// ---- polling ----

QString DataThread::multiPartName(const QString &firstName, int part, int parts)
{
    // Whatever follows the last underscore is replaced by the part number, padded to the width of
    // the part count. "REC_1" or "REC" with part 7 of 12 becomes "REC_07".
    const int underscore = firstName.lastIndexOf(QLatin1Char('_'));
    const int width = parts >= 100 ? 3 : (parts >= 10 ? 2 : 1);
    const QString stem = underscore >= 0 ? firstName.left(underscore + 1) : firstName + QLatin1Char('_');
    return stem + QStringLiteral("%1").arg(part, width, 10, QLatin1Char('0'));
}
