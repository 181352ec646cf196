// DataThread: the request queue, the exchange of one request with its answer, and each queued code's time-out
// and messages.
#include "datathread.h"
#include "abstractsocketstate.h"

#include "base/appglobals.h"
#include "paramdb/paramdatabase.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>

// Runs the queued requests one after another and turns each outcome into messages and signals.
// sendQueuedRequests() moves the head of the queue into m_current and calls handleQueued(), which
// writes it, waits in the event loop and looks up time-out and texts in a table. exchange() does
// the same wait for direct requests, first on the socket itself. m_requestInFlight keeps the two
// off the wire at the same time. Both must set m_current and reset the response state before
// writing, because readData() delimits answers by m_current and the waits test that state.
void DataThread::enqueue(const tunedesk_request_t &req)
{
    if (req.code == TUNEDESK_REQ_WRITE_BY_HANDLE || req.code == TUNEDESK_REQ_WRITE_BY_NAME) {
        if (!m_queueClock.isValid())
            m_queueClock.start();
        // Kept by sequence number, which the request carries through the queue. handleQueued()
        // takes the entry out again to learn how long the write has waited.
        m_queuedAt.insert(req.sequence, m_queueClock.elapsed());
    }
    // The queue holds its own copy, so the caller's request may be a local variable.
    m_queue.enqueue(std::make_shared<tunedesk_request_t>(req));
}

// Emits only when the state changes: two time-outs in a row give one signal, and the next answer
// gives another with false. m_lastAnswer is updated before that, so the signal carries the new
// time.
void DataThread::noteAnswer(bool answered)
{
    if (answered)
        m_lastAnswer = m_clock();
    if (answered == !m_stalled)
        return;
    m_stalled = !answered;
    emit linkStalled(m_stalled, m_lastAnswer);
}

// A time of 0 or less removes the override, and the table's time-out applies again. The value is
// read when the request's turn comes, so a change also reaches requests already queued.
void DataThread::setQueuedTimeout(int code, int ms)
{
    if (ms > 0)
        m_timeoutOverrides.insert(code, ms);
    else
        m_timeoutOverrides.remove(code);
}

// Both steps are needed: stopping the timer ends the waits that run in the event loop, while the
// flag ends the socket wait in exchange(), during which the timer is not running.
void DataThread::endWait()
{
    m_requestTimer->stop();
    m_waitEnded = true;
}

// Returns true with the answer in m_response. It returns false when the frame was refused, the
// time ran out, the link went down or endWait() was called. The caller sets m_requestInFlight
// around it, because the event loop below can run slots that would otherwise start a request of
// their own.
bool DataThread::exchange(const tunedesk_request_t &req, int timeoutMs, const std::function<void()> &perRound)
{
    std::memcpy(&m_current, &req, sizeof req);
    // Reset before the write, so that an answer left from an earlier request is not taken for this
    // one.
    m_responseFresh = false;
    m_responseLength = 0;
    m_waitEnded = false;
    if (!writeRequest(req))
        return false;
    QElapsedTimer clock;
    clock.start();
    const auto answered = [&] { return m_responseFresh && m_lastSequence == req.sequence; };
    // A relay answers within moments: wait on the socket itself first. That spares the answer a
    // pass of the event loop and the request timer; events of the thread wait at most
    // DirectWaitMs for their turn.
    const int window = qMin(timeoutMs, DirectWaitMs);
    // The time left is worked out from the clock on each round, so frames that arrive in pieces or
    // belong to other requests do not lengthen the wait.
    for (qint64 left = window; !answered() && !m_waitEnded && left > 0; left = window - clock.elapsed()) {
        if (!m_socketState->waitForReadyRead(int(left)))
            break;
        if (perRound)
            perRound();
    }
    if (answered()) {
        noteAnswer(true);
        return true;
    }
    // The link went away meanwhile (its handlers have run), or the wait was ended.
    if (m_waitEnded || m_socketState->state() != QAbstractSocket::ConnectedState)
        return false;
    // Time spent in the direct wait counts against the whole: of 10000 ms with 200 used, 9800
    // remain for the event loop.
    const qint64 left = timeoutMs - clock.elapsed();
    if (left <= 0) {
        noteAnswer(false);
        return false;
    }
    m_requestTimer->start(int(left));
    while (!answered()) {
        // An inactive timer means that the time has run out or that endWait() stopped it; the two
        // are told apart below by m_waitEnded.
        if (!m_requestTimer->isActive())
            break;
        m_loop->processEvents(QEventLoop::WaitForMoreEvents);
        if (perRound)
            perRound();
    }
    // The timer decides before the answer does: if it ran out in the same pass of the event loop
    // that brought the answer, the request counts as unanswered.
    if (!m_requestTimer->isActive()) {
        // Silence is noted as a stall only while the link is up; a wait that was ended or a lost
        // link is reported by other means.
        if (!m_waitEnded && m_connected.load())
            noteAnswer(false);
        return false;
    }
    m_requestTimer->stop();
    noteAnswer(true);
    return true;
}

// Each queued code: its time-out and the messages of its answer.

namespace {
// The kind tells how a failure text is completed: not at all, with the body text appended, with
// the body text as %1, or with the first two body words as %1 and %2. MsgNone leaves the message
// to the code's own case in handleQueued().
enum MessageKind { MsgNone, MsgFixed, MsgPrefixB, MsgArgB, MsgW0W1 };

struct QueuedCode
{
    // The request code is the key of the row; findQueuedCode() returns the first row that matches.
    int code;
    // In milliseconds, and replaced by an entry in m_timeoutOverrides if there is one.
    int timeout;
    MessageKind kind;
    const char *failure;
    // Must contain " request timeout": requestName() cuts that part off to get the name shown when
    // the link is lost.
    const char *timeoutText;
    const char *success; // status text, only after a confirmed success
    bool silent2;        // status 2: the relay does not offer it, no message
};

// Marks the texts for translation but stores them untranslated. tr() looks them up when a message
// is emitted, so the language in force at that moment counts.
#define TR(x) QT_TRANSLATE_NOOP("DataThread", x)
// A queued code without a row here is dropped unsent, so a new request needs one. The streamed
// file chunks are the exception: handleQueued() deals with them before the lookup. A row of any
// kind but MsgNone needs a failure text.
const QueuedCode queuedCodes[] = {
    {3, 10000, MsgFixed, TR("DBWI error writing to device"), TR("DBWI request timeout"), nullptr, false},
    {4, 10000, MsgFixed, TR("DBWN error writing to device"), TR("DBWN request timeout"), nullptr, false},
    {6, 10000, MsgPrefixB, TR("Setup logic error: "), TR("Setup logic request timeout"), DataThread::LogicSetText, false},
    {7, 40000, MsgPrefixB, TR("Write settings error: "), TR("WSET values.txt request timeout"), DataThread::ValuesSetText, false},
    {9, 30000, MsgPrefixB, TR("Write drec error: "), TR("Write drec request timeout"), DataThread::DrecSetText, false},
    {10, 1800000, MsgNone, nullptr, TR("Get DR request timeout"), nullptr, false},
    {11, 90000, MsgPrefixB, TR("Get kxs error: "), TR("Get KXS request timeout"), nullptr, false},
    {12, 50000, MsgArgB, TR("Error resetting to factory settings %1."), TR("Reset settings request timeout"), TR("Default values set."), false},
    {13, 10000, MsgPrefixB, TR("Setup mimic error: "), TR("Setup mimic request timeout"), DataThread::MimicSetText, false},
    {14, 10000, MsgPrefixB, TR("Setup language error: "), TR("Setup language request timeout"), TR("New language has been loaded."), false},
    {15, 10000, MsgFixed, TR("Error executing a linux command."), TR("Execute linux command request timeout"), nullptr, false},
    {16, 10000, MsgFixed, TR("Error setting time."), TR("Set time request timeout"), TR("Time has been synced."), false},
    {17, 20000, MsgNone, nullptr, TR("Valids request timeout"), nullptr, false},
    {18, 20000, MsgPrefixB, TR("Set menu error: "), TR("Set menu request timeout"), nullptr, false},
    {20, 10000, MsgNone, nullptr, TR("UAC login command request timeout"), nullptr, false},
    {21, 10000, MsgFixed, TR("Error executing close UAC command."), TR("Close UAC command request timeout"), nullptr, false},
    {22, 10000, MsgFixed, TR("Error setting the time zone"), TR("Set time zone request timeout"), TR("Time zone has been set."), false},
    {23, 20000, MsgPrefixB, TR("Setup IEC 61850 error: "), TR("Setup IEC 61850 request timeout"), TR("IEC 61850 has been set."), false},
    {24, 10000, MsgPrefixB, TR("Set alarms error: "), TR("Set alarms request timeout"), TR("Alarms have been set."), false},
    {25, 240000, MsgArgB, TR("Error clearing eventbuffer: %1"), TR("Clear eventbuffer request timeout"), TR("Event buffer cleared."), false},
    {26, 10000, MsgPrefixB, TR("Setup logic error: "), TR("Setup recorder request timeout"), TR("Recorder has been configured."), false},
    {27, 10000, MsgPrefixB, TR("Setup timers error: "), TR("Setup timers request timeout"), nullptr, false},
    {28, 10000, MsgFixed, TR("Error executing an object command."), TR("Execute object command request timeout"), nullptr, false},
    {29, 20000, MsgPrefixB, TR("Get defauld cid error: "), TR("Get default .cid file request timeout"), nullptr, false},
    {30, 10000, MsgPrefixB, TR("Set iec103 error: "), TR("Set IEC103 request timeout"), TR("IEC103 has been set."), false},
    {31, 30000, MsgNone, nullptr, TR("Get log request timeout"), nullptr, false},
    {32, 10000, MsgFixed, TR("Error clearing general log"), TR("Clear general log request timeout"), TR("General log cleared."), false},
    {33, 10000, MsgPrefixB, TR("Set DNP error: "), TR("Set DNP request timeout"), TR("DNP3 has been set."), false},
    {34, 10000, MsgPrefixB, TR("Set iec104 error: "), TR("Set IEC104 request timeout"), TR("IEC104 has been set."), false},
    {36, 10000, MsgArgB, TR("Error executing linux file read. %1"), TR("Execute linux file read request timeout"), nullptr, false},
    {37, 10000, MsgPrefixB, TR("Set modbus config error: "), TR("Set modbus config request timeout"), TR("Modbus config has been set."), false},
    {38, 30000, MsgPrefixB, TR("Set cid vendor error: "), TR("Set cid vendor request timeout"), nullptr, false},
    {39, 30000, MsgFixed, TR("Error when trying to get dr info"), TR("Get dr info request timeout"), nullptr, false},
    {40, 1800000, MsgNone, nullptr, TR("Get DRN request timeout"), nullptr, false},
    {41, 10000, MsgPrefixB, TR("VB connect error: "), TR("VB connect request timeout"), TR("VB connected."), false},
    {42, 10000, MsgNone, TR("VB read param error: "), TR("VB read request timeout"), TR("VB value read."), false},
    {43, 10000, MsgPrefixB, TR("VB write param error: "), TR("VB write request timeout"), TR("VB value written."), false},
    {44, 30000, MsgNone, TR("Set subset %1 error: "), TR("Set subset request timeout"), TR("Subset has been set."), false},
    {45, 60000, MsgArgB, TR("Set language fw error: %1"), TR("Set language fw request timeout"), TR("Languages have been set."), false},
    {46, 30000, MsgArgB, TR("Get UAC file error: %1"), TR("Get UAC file request timeout"), nullptr, true},
    {47, 30000, MsgArgB, TR("Set UAC file error: %1"), TR("Set UAC file request timeout"), TR("UAC has been set."), true},
    {48, 10000, MsgPrefixB, TR("Setup modbus gateway error: "), TR("Setup modbus gateway request timeout"), TR("Modbus gateway has been set."), false},
    {50, 50000, MsgFixed, TR("Get framebuffer data error"), TR("Get framebuffer data request timeout"), nullptr, true},
    {51, 10000, MsgFixed, TR("Send keypress error"), TR("Send keypress request timeout"), nullptr, true},
    {52, 10000, MsgNone, nullptr, TR("UAC string login command request timeout"), nullptr, false},
    {53, 10000, MsgW0W1, TR("Error starting file receiving: %1 (%2)."), TR("Start receiving file request timeout"), nullptr, true},
    {55, 30000, MsgFixed, TR("Get banner error"), TR("Get banner request timeout"), nullptr, true},
    {56, 30000, MsgArgB, TR("Set banner error: %1"), TR("Set banner request timeout"), TR("Banner has been set."), true},
    {57, 30000, MsgFixed, TR("Report capability error"), TR("Report capability request timeout"), nullptr, true},
    {58, 30000, MsgArgB, TR("Check UAC file empty error: %1"), TR("Check UAC file empty request timeout"), nullptr, true},
    {59, 60000, MsgW0W1, TR("Error during preupdate: %1 (%2)."), TR("Preupdate request timeout"), nullptr, false},
    {60, 10000, MsgW0W1, TR("Error finishing file receiving: %1 (%2)."), TR("Finish receiving file request timeout"), nullptr, true},
    {61, 10000, MsgW0W1, TR("Error starting file sending: %1 (%2)."), TR("Start sending file request timeout"), nullptr, true},
    {63, 10000, MsgW0W1, TR("Error finishing file sending: %1 (%2)."), TR("Finish sending file request timeout"), nullptr, true},
    {64, 10000, MsgW0W1, TR("Error removing file: %1 (%2)."), TR("Remove file request timeout"), nullptr, true},
    {65, 10000, MsgW0W1, TR("Error finding file: %1 (%2)."), TR("Find file request timeout"), nullptr, true},
    {66, 10000, MsgPrefixB, TR("Setup OPCUA error: "), TR("Setup OPCUA request timeout"), TR("OPCUA has been set."), false},
    {67, 30000, MsgW0W1, TR("Error running box script: %1 (%2)"), TR("Run box script request timeout"), TR("Run box script successfully"), false},
    {69, 50000, MsgFixed, TR("Get framebuffer data error"), TR("Get framebuffer data request timeout"), nullptr, true},
    {70, 10000, MsgNone, nullptr, TR("Crypto file set request timeout"), nullptr, false},
    {71, 10000, MsgNone, nullptr, TR("Crypto file remove request timeout"), nullptr, false},
};
#undef TR

const QueuedCode *findQueuedCode(int code)
{
    for (const QueuedCode &q : queuedCodes) {
        if (q.code == code)
            return &q;
    }
    return nullptr;
}

// What a queued request was for, from its time-out text ("Get DR request timeout": "Get DR").
QString requestName(const QueuedCode *entry)
{
    QString name = QString::fromLatin1(entry->timeoutText);
    name.remove(QLatin1String(" request timeout"));
    return name;
}

// The offset counts from the start of the frame, head included, hence the subtraction. The text
// ends at the first zero byte or after width bytes.
QString requestText(const tunedesk_request_t &req, int offset, int width)
{
    const char *p = reinterpret_cast<const char *>(req.payload + offset - Tunedesk::HeadSize);
    return QString::fromUtf8(p, int(qstrnlen(p, uint(width))));
}
} // namespace

// Used after a failed start of a transfer, to drop the chunks and the finish queued behind it. It
// stops at the first request with another code, so requests further back stay, including those of
// a later transfer.
void DataThread::discardQueuedCodes(int codeA, int codeB)
{
    while (!m_queue.isEmpty() && (m_queue.head()->code == codeA || m_queue.head()->code == codeB))
        m_queue.dequeue();
}

// May be called at any time, also from a slot that runs while handleQueued() waits. The nested
// call returns at once, and the outer loop sends what was added in the meantime.
void DataThread::sendQueuedRequests()
{
    if (m_requestInFlight || !m_connected.load())
        return;
    // A close that was asked for goes before the queue: the link is dropped and nothing more is
    // sent.
    if (m_closePending) {
        m_reconnectArmed = false;
        dropConnection();
        m_closePending = false;
        return;
    }
    m_requestInFlight = true;
    while (!m_queue.isEmpty()) {
        std::shared_ptr<tunedesk_request_t> entry = m_queue.dequeue();
        // handleQueued() takes its request from m_current, not as an argument.
        std::memcpy(&m_current, entry.get(), sizeof m_current);
        entry.reset();
        handleQueued();
        // A close asked for during a request takes effect here, once that request has ended and
        // its signals are out. The requests behind it are not sent by this call.
        if (m_closePending) {
            m_requestInFlight = false;
            m_reconnectArmed = false;
            if (m_connected.load())
                dropConnection();
            m_closePending = false;
            return;
        }
        if (!m_connected.load())
            break;
    }
    m_requestInFlight = false;
}

// Handles the request in m_current from write to final signal. Chunks are only written; the others
// are waited for, then reported in two steps: first a message chosen by the table and the way the
// request ended, then the signals of its code in the switch.
void DataThread::handleQueued()
{
    tunedesk_request_t req;
    // A working copy, as the length may be corrected below; it is copied back to m_current before
    // the write.
    std::memcpy(&req, &m_current, sizeof req);
    const int code = req.code;

    // Streamed requests: no answer is awaited.
    if (code == TUNEDESK_REQ_RECEIVE_FILE_CHUNK) {
        // m_current keeps this code after the return, and that is how readData() knows that the
        // frames coming in are file chunks.
        writeRequest(req);
        m_socketState->flush();
        return;
    }
    if (code == TUNEDESK_REQ_SEND_FILE_CHUNK) {
        // The link takes the bytes from here on; the end of the send is waited for by how they go.
        const qint64 startedAt = m_linkClock.elapsed();
        qint64 bytes = req.length;
        writeRequest(req);
        // Chunks directly behind the first go out in the same run, and their bytes are summed up
        // for the watch. Three frames of 1000 bytes are entered as 3000, counted from the time
        // before the first write.
        while (!m_queue.isEmpty() && m_queue.head()->code == TUNEDESK_REQ_SEND_FILE_CHUNK) {
            std::shared_ptr<tunedesk_request_t> next = m_queue.dequeue();
            std::memcpy(&m_current, next.get(), sizeof m_current);
            bytes += next->length;
            writeRequest(*next);
        }
        m_socketState->flush();
        // Later runs of the same file add to the watch; it is reset by the start and the finish of
        // a send.
        if (m_sendWatch.isStarted())
            m_sendWatch.addBytes(bytes);
        else
            m_sendWatch.start(startedAt, bytes);
        return;
    }

    const QueuedCode *entry = findQueuedCode(code);
    if (!entry)
        return; // codes without handling are dropped unsent

    if (code == TUNEDESK_REQ_WRITE_BY_HANDLE || code == TUNEDESK_REQ_WRITE_BY_NAME
        || code == TUNEDESK_REQ_CLOSE_UAC) {
        // A negative length becomes 0, which writeRequest() refuses. Cast directly, -1 would turn
        // into 65535.
        req.length = quint16(qMax(0, tunedeskRequestLength(&req)));
    }
    const qint32 count = tdReadI32(req.payload);
    // The flag is taken before the return for an empty request, so that flags and write requests
    // stay in step.
    const bool reconf3 = code == TUNEDESK_REQ_WRITE_BY_HANDLE && !m_writeReconfFlags.isEmpty()
        ? m_writeReconfFlags.dequeue()
        : false;
    if (code == TUNEDESK_REQ_WRITE_BY_HANDLE && count < 1)
        return;
    // However it ends below, the wait for a write by handle is over when this request is.
    struct WriteEnd
    {
        DataThread &thread;
        QList<db_param_handle_t> handles;
        // Runs after the messages and signals below, so listeners hear how the write went before
        // they hear that it ended. For other codes the list is empty and nothing is emitted.
        ~WriteEnd()
        {
            if (!handles.isEmpty())
                emit thread.writeEnded(handles);
        }
    } writeEnd {*this, code == TUNEDESK_REQ_WRITE_BY_HANDLE ? requestHandles(req) : QList<db_param_handle_t>()};
    // The part of a write by name this request carries; its write reports once its last part is back.
    NamePart namePart;
    // Parts were queued in the order of their requests, so the first one belongs to this request.
    // Without a part, the outcome is reported by a plain writeParamDone.
    if (code == TUNEDESK_REQ_WRITE_BY_NAME && !m_nameParts.isEmpty())
        namePart = m_nameParts.dequeue();
    // Of three parts with the second one failing, partsLeft goes 2, 1, 0 while ok stays false from
    // the second on, and the last one reports the failure for the whole write.
    auto partDone = [&](bool success) {
        if (!namePart.write)
            return;
        NameWrite &write = *namePart.write;
        write.ok = write.ok && success;
        if (--write.partsLeft <= 0)
            finishNameWrite(write);
    };
    // Even an empty part is counted down; otherwise its write would wait for it and not be
    // reported.
    if (code == TUNEDESK_REQ_WRITE_BY_NAME && count < 1) {
        partDone(false);
        return;
    }

    int timeout = m_timeoutOverrides.value(code, entry->timeout);
    // A write that waited in the queue past its time-out has been given up by whoever asked for
    // it: it is withdrawn, so that it can never take effect later.
    bool withdrawn = false;
    // Only the writes have an entry here. With a time-out of 10000 ms, a write that has waited
    // 10000 ms or longer is not sent. take() also removes the entry, so the map does not grow.
    if (m_queuedAt.contains(req.sequence)) {
        const qint64 waited = m_queueClock.elapsed() - m_queuedAt.take(req.sequence);
        withdrawn = waited >= timeout;
    }
    // The relay gets 7 ms more for each chunk sent: 1000 chunks add 7000 ms to the idle time-out.
    if (code == TUNEDESK_REQ_SEND_FILE_FINISH)
        timeout = m_sendIdleTimeout + 7 * m_sendChunkCount;

    // Progress of the long transfers.
    std::function<void()> perRound;
    int progress = 0;
    int rounds = 0;
    QElapsedTimer clock;
    if (code == TUNEDESK_REQ_GET_DR || code == TUNEDESK_REQ_GET_DR_N) {
        progress = 50;
        // There is no measure of how far the relay is, so each hundredth pass of the event loop
        // moves the progress by one, from 50 up to 75 at most.
        perRound = [&] {
            if (++rounds % 100 == 0 && progress < 75)
                emit progressChanged(++progress);
        };
    } else if (code == TUNEDESK_REQ_GET_KXS) {
        clock.start();
        // Progress follows the time instead, from 10 to 99 over 90 seconds: after 45 seconds it is
        // 0.5 * 89 + 10 = 54.5, sent as 54.
        perRound = [&] { emit progressChanged(int(float(clock.elapsed()) / 90000.0f * 89.0f + 10.0f)); };
    }

    if (code == TUNEDESK_REQ_RECEIVE_FILE_FINISH)
        m_receiveFile.setProperty("kxBadChunk", false);

    // Write, then announce progress, then wait.
    std::memcpy(&m_current, &req, sizeof req);
    m_responseFresh = false;
    m_responseLength = 0;
    bool answered = false;
    // An endWait() that belonged to an earlier request must not count against this one.
    m_waitEnded = false;
    // A withdrawn write, or one with a refused length, skips the wait but runs through everything
    // below as unanswered, so its messages and signals still come.
    if (!withdrawn && writeRequest(req)) {
        if (code == TUNEDESK_REQ_GET_DR || code == TUNEDESK_REQ_GET_DR_N)
            emit progressChanged(50);
        else if (code == TUNEDESK_REQ_GET_KXS)
            emit progressChanged(10);
        m_requestTimer->start(timeout);
        // The chunks before the end of a file send may still be on their way over a slow link:
        // until they are all at the relay it cannot answer, so only a link that stops times out.
        QTimer linkCheck;
        if (code == TUNEDESK_REQ_SEND_FILE_FINISH) {
            // A send without chunks has not started the watch yet; it starts here with 0 bytes, so
            // that the finish frame has a base to be counted from.
            if (!m_sendWatch.isStarted())
                m_sendWatch.start(m_linkClock.elapsed(), 0);
            m_sendWatch.addBytes(req.length);
            m_sendWatch.take(m_linkClock.elapsed(), m_socketState->bytesInFlight());
            connect(&linkCheck, &QTimer::timeout, this, [&] {
                // Without this check the restart below would revive a wait that has already run
                // out or was ended.
                if (!m_requestTimer->isActive())
                    return;
                const qint64 now = m_linkClock.elapsed();
                if (m_sendWatch.take(now, m_socketState->bytesInFlight()))
                    noteTransferAdvanced();
                const qint64 left = m_sendWatch.answerDue(timeout) - now;
                // The due time moves on as the watch sees bytes leave. Once it has passed, 1 ms is
                // used, so the timer runs out shortly instead of being given a negative interval;
                // the upper bound keeps the value within an int.
                m_requestTimer->start(int(qBound<qint64>(1, left, std::numeric_limits<int>::max())));
            });
            linkCheck.start(m_linkCheckMs);
        }
        while (!(m_responseFresh && m_lastSequence == req.sequence)) {
            if (!m_requestTimer->isActive())
                break;
            m_loop->processEvents(QEventLoop::WaitForMoreEvents);
            if (perRound)
                perRound();
        }
        // As in exchange(), a timer that is still running is the proof of an answer; one that ran
        // out in the same pass makes the request unanswered.
        answered = m_requestTimer->isActive();
        m_requestTimer->stop();
        // An unanswered request counts as a stall only while the link is still up. A withdrawn
        // write does not get here, as its silence says nothing about the link.
        if (answered || m_connected.load())
            noteAnswer(answered);
    }
    // These marks are sent whatever the outcome, and the switch follows with 100, so the progress
    // also completes after a failure.
    if (code == TUNEDESK_REQ_GET_DR || code == TUNEDESK_REQ_GET_DR_N)
        emit progressChanged(75);
    else if (code == TUNEDESK_REQ_GET_KXS)
        emit progressChanged(99);

    // Here -1 stands for no answer; the relay's own status is used only when there was one.
    const qint32 status = answered ? responseStatus() : -1;
    const bool success = answered && status == 0;
    QList<db_param_handle_t> written;
    if (code == TUNEDESK_REQ_WRITE_BY_HANDLE && !answered)
        written = requestHandles(req);
    const bool receiveEnded = code == TUNEDESK_REQ_RECEIVE_FILE_FINISH && !m_receiveFailure.isEmpty();
    // The first matching branch gives the message, so the order counts. Writes by handle come
    // before the lost link, because a value that may have been taken matters more to the user than
    // the reason for the silence; writes by name go to the lost link's text instead.
    if (receiveEnded) {
        // Said once when it failed; the relay's end of the stream changes nothing.
    } else if (!answered && code == TUNEDESK_REQ_WRITE_BY_HANDLE) {
        const QString names = parameterNames(written);
        if (withdrawn) {
            emit errorOccurred(Error, tr("Writing %1 was given up before it was sent: the relay did not answer in "
                                         "time. The relay keeps its value; check the link and write again.")
                                          .arg(names));
        } else {
            emit errorOccurred(Error, tr("The relay did not confirm writing %1 in time: the value may still "
                                         "take effect. It is read back from the relay; check the link.")
                                          .arg(names));
        }
        // The second argument is false for a withdrawn write, which never left, and true
        // otherwise, as writeInParts() passes it for a write that went out.
        emit writeUnconfirmed(written, !withdrawn);
    } else if (!answered && code == TUNEDESK_REQ_WRITE_BY_NAME && !namePart.names.isEmpty() && !m_waitEnded
               && m_connected.load()) {
        // At most five names are listed: seven names give the first five and ", ...".
        const QStringList names = namePart.names.mid(0, 5);
        const QString listed = names.join(QStringLiteral(", "))
            + (namePart.names.size() > names.size() ? QStringLiteral(", ...") : QString());
        if (withdrawn) {
            emit errorOccurred(Error, tr("Writing %1 was given up before it was sent: the relay did not answer in "
                                         "time. The relay keeps its values; check the link and write again.")
                                          .arg(listed));
        } else {
            emit errorOccurred(Error, tr("The relay did not confirm writing %1 in time: the values may still take "
                                         "effect. Check the link and read them back.")
                                          .arg(listed));
        }
    } else if (!answered && (m_waitEnded || !m_connected.load())) {
        // The link went down under the request: that is no time-out of the relay's.
        emit errorOccurred(Error, linkLostText(code));
    } else if (!answered) {
        emit errorOccurred(Error, tr(entry->timeoutText));
    } else if (code == TUNEDESK_REQ_REPORT_CAPABILITY && status == 7) {
        // Both places marked %1 are filled by the one arg() call.
        emit errorOccurred(Error, tr("%1 version too old. Please update %1.").arg(productName()));
    } else if (!success && !(entry->silent2 && status == 2)) {
        const QString b = bodyText();
        switch (entry->kind) {
        case MsgFixed:
            emit errorOccurred(Error, tr(entry->failure));
            break;
        case MsgPrefixB:
            emit errorOccurred(Error, tr(entry->failure) + b);
            break;
        case MsgArgB:
            emit errorOccurred(Error, tr(entry->failure).arg(b));
            break;
        case MsgW0W1:
            emit errorOccurred(Error, tr(entry->failure).arg(bodyWord(0)).arg(bodyWord(1)));
            break;
        // Some of these codes build their text in the switch, where the request's own data or
        // another body offset is needed; the logins pass their status on in a signal.
        case MsgNone:
            break;
        }
    }
    if (success && entry->success)
        emit statusTextChanged(tr(entry->success));

    // Many cases emit their signal without an answer too, with false or -1, so that whoever waits
    // for the request is released.
    switch (code) {
    case TUNEDESK_REQ_WRITE_BY_HANDLE:
        if (success) {
            const int n = bodyWord(0);
            bool denied = false;
            // The loop is bounded by the relay's count and by the body: result i ends at byte 4 *
            // (i + 2), so the first one needs 8 bytes. A single denied value holds back the
            // reconfigure request.
            for (int i = 0; i < n && 4 * (i + 2) <= responseBodySize(); ++i)
                denied = denied || bodyWord(1 + i) == 6;
            if (denied)
                emit errorOccurred(Error, tr("Cannot write parameter to device. Permission denied."));
            else if (reconf3)
                emit reconfigurationNeeded();
        }
        break;
    case TUNEDESK_REQ_WRITE_BY_NAME: {
        // Each entry's result word: anything but 0 is a value the relay did not take.
        bool taken = success;
        if (success && namePart.write) {
            const int results = qBound(0, bodyWord(0), (responseBodySize() - 4) / 4);
            for (int i = 0; i < results && i < namePart.names.size(); ++i) {
                if (bodyWord(1 + i) != 0) {
                    taken = false;
                    // Collected in the shared record, so that finishNameWrite() can list the
                    // refused entries of all parts together.
                    namePart.write->refusedNames << namePart.names.at(i);
                    namePart.write->refusedValues << namePart.values.value(i);
                }
            }
            // Missing results count as a refusal: ten names with nine results of 0 are not taken
            // as written.
            taken = taken && results >= namePart.names.size();
        }
        if (namePart.write)
            partDone(taken);
        else
            emit writeParamDone(success);
        break;
    }
    case TUNEDESK_REQ_SETUP_LOGIC: emit logicDone(success); break;
    case TUNEDESK_REQ_WRITE_SETTINGS:
        emit valuesDone(success);
        // Read when the answer is in, so a change made while the request was waiting still counts.
        if (success && reconfAfterWrite.load())
            emit reconfigurationNeeded();
        break;
    case TUNEDESK_REQ_WRITE_DREC: emit drecDone(success); break;
    case TUNEDESK_REQ_GET_DR:
    case TUNEDESK_REQ_GET_DR_N:
        // An answer with another status than 0 is how the relay says that there are no more
        // records, which is why the table has no failure text for it. A missing answer does not
        // count as the end.
        if (answered && status != 0 && code == TUNEDESK_REQ_GET_DR)
            emit allRecordsFetched();
        if (success)
            code == TUNEDESK_REQ_GET_DR ? emit drReady() : emit drNReady();
        emit progressChanged(100);
        if (code == TUNEDESK_REQ_GET_DR_N)
            emit recordRequestDone(success);
        break;
    case TUNEDESK_REQ_GET_KXS:
        emit progressChanged(100);
        emit kxsReady(success);
        break;
    case TUNEDESK_REQ_RESET_SETTINGS:
        if (success)
            emit reconfigurationNeeded();
        break;
    case TUNEDESK_REQ_SETUP_MIMIC: emit mimicDone(success); break;
    case TUNEDESK_REQ_LINUX_COMMAND: emit executeCommandDone(success); break;
    case TUNEDESK_REQ_SET_VALIDS: emit validsDone(answered ? bodyText() : QString(), success); break;
    case TUNEDESK_REQ_SET_MENU: emit menuSetDone(success); break;
    // The plain status is passed on, with -1 for no answer, so a refused login can be told from
    // one that was not answered.
    case TUNEDESK_REQ_LOGIN_UAC: emit uacLoginDone(answered ? status : -1); break;
    case TUNEDESK_REQ_CLOSE_UAC: emit uacClosed(success); break;
    case TUNEDESK_REQ_SET_IEC61850: emit iec61850Done(success); break;
    case TUNEDESK_REQ_CLEAR_EVENT_BUFFER: emit eventBufferCleared(success); break;
    case TUNEDESK_REQ_SETUP_MEAS_REC: emit recorderSet(success ? 0 : -1); break;
    case TUNEDESK_REQ_SEND_OBJECT_CMD: {
        const int cmd = tdReadI32(req.payload);
        // 0 is success, -3 a refusal by the relay and -2 no answer. The command word from the
        // request tells the listener which command this was.
        emit objectCMDcomplete(success ? 0 : (answered ? -3 : -2), cmd);
        break;
    }
    case TUNEDESK_REQ_GET_DEFAULT_CID:
        if (success)
            emit iecDefaultReady();
        break;
    case TUNEDESK_REQ_SEND_IEC103_GI: emit iec103GIDone(success); break;
    case TUNEDESK_REQ_GET_LOG:
        if (success) {
            // The first payload word says which log was asked for; any other value gives no
            // signal.
            const int which = tdReadI32(req.payload);
            if (which == 0)
                emit generalLogReady();
            else if (which == 1)
                emit auditLogReady();
        }
        break;
    case TUNEDESK_REQ_CLEAR_GENERAL_LOG: emit generalLogCleared(success); break;
    case TUNEDESK_REQ_SET_DNP: emit dnpDone(success); break;
    case TUNEDESK_REQ_SEND_IEC104_GI: emit iec104GIDone(success); break;
    case TUNEDESK_REQ_GET_FTP_SPACE:
        // Only the read of this one file has a signal here. Its trimmed text must be a whole
        // number, so "2048" with a line break gives 2048; a failed read or any other text gives 0.
        if (requestText(req, 8, 128) == QLatin1String("/tmp/space.txt")) {
            bool ok = false;
            const int n = success ? bodyText().trimmed().toInt(&ok) : 0;
            emit ftpSizeAvailable(ok ? n : 0);
        }
        break;
    case TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG: emit modbusConfigDone(success); break;
    case TUNEDESK_REQ_SET_CID_VENDOR: emit defCidVendorDone(success); break;
    case TUNEDESK_REQ_UPDATE_DR_INFO:
        if (success)
            emit drInfoReady();
        emit recordRequestDone(success);
        break;
    case TUNEDESK_REQ_VB_CONNECT:
        if (success)
            emit vbConnected();
        break;
    case TUNEDESK_REQ_VB_WRITE:
        emit vbValueWritten(
            uint(tdReadI32(req.payload + 4)), answered ? status : -1, answered ? bodyText() : QString());
        break;
    case TUNEDESK_REQ_VB_READ:
        if (success)
            emit vbValueRead(uint(tdReadI32(req.payload + 4)), uint(bodyWord(0)));
        else if (answered)
            emit errorOccurred(Error, tr("VB read param error: ") + bodyText(4));
        break;
    case TUNEDESK_REQ_SET_SUBSET:
        // The text needs the name sent in the request, which the table's kinds cannot supply.
        if (answered && !success)
            emit errorOccurred(Error, tr("Set subset %1 error: ").arg(requestText(req, 8, 128)) + bodyText());
        emit subsetDone(success);
        break;
    case TUNEDESK_REQ_SET_LANGUAGE_FW: emit languageDone(success); break;
    case TUNEDESK_REQ_GET_UAC_FILE: emit uacGetFileDone(success); break;
    case TUNEDESK_REQ_SET_UAC_FILE: emit uacSetFileDone(success); break;
    case TUNEDESK_REQ_SET_MODBUS_GATEWAY_CONFIG: emit gatewayDone(success); break;
    case TUNEDESK_REQ_FRAME_BUFFER_V1:
        // The size is checked before the copy, so a short answer is dropped without a signal and
        // not read beyond its end.
        if (success && m_responseLength >= Tunedesk::FrameBufferV1Size) {
            auto fb = std::make_unique<tunedesk_fb_rsp_v1_t>();
            std::memcpy(fb.get(), responseBody(), sizeof *fb);
            emit frameBufferV1DataReceived(*fb);
        }
        break;
    case TUNEDESK_REQ_FRAME_BUFFER_V2:
        if (success && m_responseLength >= Tunedesk::FrameBufferV2Size) {
            auto fb = std::make_unique<tunedesk_fb_rsp_v2_t>();
            std::memcpy(fb.get(), responseBody(), sizeof *fb);
            emit frameBufferV2DataReceived(*fb);
        }
        break;
    case TUNEDESK_REQ_LOGIN_UAC_STRING: emit uacStringLoginDone(answered ? status : -1); break;
    case TUNEDESK_REQ_RECEIVE_FILE_START: {
        // The path is taken even if the start failed, so that the next start finds its own path at
        // the head.
        const QString path = m_receivePaths.isEmpty() ? QString() : m_receivePaths.dequeue();
        m_receiveFailure.clear();
        m_receiveName = requestText(req, 8, 128);
        bool opened = false;
        if (success && !path.isEmpty())
            opened = openReceiveFile(path);
        // Refused by the relay, no path or a file that could not be opened: in each case the chunk
        // and finish requests behind this one are dropped, as they would refer to a transfer that
        // does not exist.
        if (!opened) {
            emit fileTransferDone(false);
            discardQueuedCodes(TUNEDESK_REQ_RECEIVE_FILE_CHUNK, TUNEDESK_REQ_RECEIVE_FILE_FINISH);
        }
        break;
    }
    case TUNEDESK_REQ_GET_BANNER: emit bannerGetDone(success ? bodyText() : QString()); break;
    case TUNEDESK_REQ_SET_BANNER: emit bannerSetDone(success); break;
    case TUNEDESK_REQ_REPORT_CAPABILITY:
        if (success) {
            // A copy is filled and set back as a whole. Its handles32 decides from then on whether
            // writeValues() sends handles of 32 or 16 bits.
            DeviceCapabilities capabilities = deviceCapabilities();
            capabilities.fillFromReply(responseBody(), responseBodySize(),
                                       tdReadU16(reinterpret_cast<const quint8 *>(m_response.constData()) + 6));
            setDeviceCapabilities(capabilities);
        }
        break;
    // True needs a success and a first word of 1, so a failed check is reported just like a file
    // that is not empty.
    case TUNEDESK_REQ_CHECK_UAC_FILE_EMPTY: emit uacCheckEmptyFileDone(success && bodyWord(0) == 1); break;
    case TUNEDESK_REQ_START_PREUPDATE: emit preupdateDone(success); break;
    case TUNEDESK_REQ_RECEIVE_FILE_FINISH: {
        // A receive that failed here was ended and reported at its failure.
        if (receiveEnded) {
            // Cleared so that the next transfer is not taken for one that has already failed.
            m_receiveFailure.clear();
            break;
        }
        bool ok = false;
        if (success) {
            // The relay's success is not enough: the transfer counts as done only if
            // finishReceive() succeeds as well.
            ok = finishReceive();
        } else {
            // An unfinished transfer leaves no partial file behind, and the old one as it was.
            discardReceiveFile();
        }
        emit fileTransferDone(ok);
        break;
    }
    case TUNEDESK_REQ_SEND_FILE_START:
        // Bytes counted for an earlier send must not enter the time-out of this one.
        m_sendWatch = SendWatch();
        if (!success) {
            emit fileTransferDone(false);
            discardQueuedCodes(TUNEDESK_REQ_SEND_FILE_CHUNK, TUNEDESK_REQ_SEND_FILE_FINISH);
        }
        break;
    case TUNEDESK_REQ_SEND_FILE_FINISH:
        m_sendWatch = SendWatch();
        emit fileTransferDone(success);
        break;
    case TUNEDESK_REQ_REMOVE_FILE: emit fileRemoveDone(success); break;
    case TUNEDESK_REQ_FIND_FILE: emit fileFindDone(success ? bodyText() : QString()); break;
    case TUNEDESK_REQ_SET_OPCUA_CONFIG: emit opcuaDone(success); break;
    case TUNEDESK_REQ_SET_CRYPTO_FILE:
    case TUNEDESK_REQ_REMOVE_CRYPTO_FILE:
        // Without an answer, the time-out or the lost link has already been reported above; only a
        // refusal is explained here. Statuses other than 3, 6 and 2 show the first two body words.
        if (answered && !success) {
            const QString prefix = code == TUNEDESK_REQ_SET_CRYPTO_FILE ? tr("Error setting crypto file: ")
                                                                         : tr("Error removing crypto file: ");
            if (status == 3)
                emit errorOccurred(Error, prefix + tr("Unsupported file. Check firmware version"));
            else if (status == 6)
                emit errorOccurred(Error, prefix + tr("Check UAC level"));
            else if (status == 2)
                emit errorOccurred(Error, prefix + tr("Unsupported command. Check firmware version"));
            else
                emit errorOccurred(Error, prefix + QStringLiteral("%1 (%2)").arg(bodyWord(0)).arg(bodyWord(1)));
        }
        emit cryptoFileDone(success);
        break;
    default:
        break;
    }
}

// Reads back the entries that writeValues() built. The handle width comes from the current
// capabilities, so these must be the ones the request was built with. The count is limited to what
// a request can hold.
QList<db_param_handle_t> DataThread::requestHandles(const tunedesk_request_t &req) const
{
    QList<db_param_handle_t> handles;
    const bool wide = deviceCapabilities().handles32;
    const int count = qBound(0, int(tdReadI32(req.payload)), Tunedesk::MaxHandlesPerRequest);
    for (int i = 0; i < count; ++i) {
        const quint8 *entry = req.payload + 4 + 8 * i;
        handles << (wide ? tdReadU32(entry + 4) : tdReadU16(entry + 4));
    }
    return handles;
}

// Up to five values are listed in full. Beyond that four are named and the rest counted: seven
// give four names and 3 others. A handle without a name appears as its number.
QString DataThread::parameterNames(const QList<db_param_handle_t> &handles) const
{
    QStringList names;
    for (db_param_handle_t handle : handles) {
        const QString name = m_db ? m_db->nameOf(handle) : QString();
        names << (name.isEmpty() ? QString::number(handle) : name);
    }
    if (names.size() > 5)
        return tr("%1 and %n other value(s)", nullptr, names.size() - 4).arg(names.mid(0, 4).join(QStringLiteral(", ")));
    return names.join(QStringLiteral(", "));
}

// The name of the request comes from its time-out text, so code 10 appears as "Get DR"; a code
// without a row appears as its number.
QString DataThread::linkLostText(int code)
{
    const QueuedCode *entry = findQueuedCode(code);
    return tr("The connection to the relay was lost before it answered: %1 was not completed. Press Connect when the "
              "relay is back.")
        .arg(entry ? requestName(entry) : QString::number(code));
}

// This is the table's value, or 10000 ms for a code without a row; overrides set by
// setQueuedTimeout() are not included.
int DataThread::requestTimeoutMs(int code)
{
    const QueuedCode *entry = findQueuedCode(code);
    return entry ? entry->timeout : 10000;
}
