#include "datathread.h"
#include "conerrortrigger.h"
#include "kxtlssocket.h"
#include "tcpsocketstate.h"
#include "tlssocketstate.h"

#include "paramdb/paramdatabase.h"
#include "base/appglobals.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTextStream>
#include <QScopeGuard>
#include <QTimer>

#include <blake3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
void registerTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qRegisterMetaType<DataThread::ErrorLevel>("DataThread::ErrorLevel");
    qRegisterMetaType<db_param_value_t>("db_param_value_t");
    qRegisterMetaType<db_event_t>("db_event_t");
    qRegisterMetaType<QList<db_event_t>>("QList<db_event_t>");
    qRegisterMetaType<QList<db_param_handle_t>>("QList<db_param_handle_t>");
    qRegisterMetaType<QList<db_param_value_t>>("QList<db_param_value_t>");
    qRegisterMetaType<QList<QString>>("QList<QString>");
    qRegisterMetaType<tunedesk_fb_rsp_v1_t>("tunedesk_fb_rsp_v1_t");
    qRegisterMetaType<tunedesk_fb_rsp_v2_t>("tunedesk_fb_rsp_v2_t");
    qRegisterMetaType<KxCertificateChain>("KxCertificateChain");
    qRegisterMetaType<quint32>("Uint32");
    qRegisterMetaType<qint32>("dbs_file_id_type");
    qRegisterMetaType<tunedesk_preupdate_req_t>("tunedesk_preupdate_req_t");
    qRegisterMetaType<tunedesk_crypto_file_type_t>("tunedesk_crypto_file_type_t");
    qRegisterMetaType<std::shared_ptr<QByteArray>>("std::shared_ptr<QByteArray>");
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    qRegisterMetaType<QAbstractSocket::SocketState>("QAbstractSocket::SocketState");
}

// The marker of a TLS handshake answered by a peer that speaks no TLS.
const char WrongVersionMarker[] = "error:0A00010B";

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

QString DataThread::frontPortAddress()
{
    // A build setting (KX_FRONT_PORT_ADDRESS), defined in one place: the device link's CMake file.
    return QStringLiteral(KX_FRONT_PORT_ADDRESS);
}

DataThread::DataThread(bool autoReconnect, QObject *parent)
    : QObject(parent)
    , m_autoReconnect(autoReconnect)
    , m_errorTrigger(new ConErrorTrigger(this))
{
    registerTypes();
    std::memset(&m_current, 0, sizeof m_current);
    m_cipherSuites << QStringLiteral("TLS_CHACHA20_POLY1305_SHA256") << QStringLiteral("TLS_AES_128_GCM_SHA256")
                   << QStringLiteral("TLS_AES_256_GCM_SHA384");
    setRecordFile(QStringLiteral("records.txt"));
    m_clock = [] { return QDateTime::currentDateTime(); };
    m_allowUnencrypted.store(QSettings().value(QLatin1String(AllowUnencryptedKey), false).toBool());
    m_response = QByteArray(Tunedesk::ResponseBufferSize, '\0');

    // Children of the worker, so that moveToThread takes them (and their timers) along.
    installSocketState(new TlsSocketState(new KxTlsSocket));
    connect(m_errorTrigger, &ConErrorTrigger::maxErrorsReached, this, [this] {
        emit errorOccurred(Error, tr("Unstable connection, disconnecting."));
        closeConnection();
    });
    m_requestTimer = new QTimer(this);
    m_requestTimer->setSingleShot(true);
    m_loop = new QEventLoop(this);
    m_valueTimer = new QTimer(this);
    m_valueTimer->setSingleShot(true);
    connect(m_valueTimer, &QTimer::timeout, this, &DataThread::updateValues);
    m_criticalTimer = new QTimer(this);
    connect(m_criticalTimer, &QTimer::timeout, this, &DataThread::readCriticalValues);
    m_pingTimer = new QTimer(this);
    connect(m_pingTimer, &QTimer::timeout, this, &DataThread::pingCheck);
}

DataThread::~DataThread()
{
    discardReceiveFile();
    m_queue.clear();
    if (m_socketState) {
        m_socketState->blockSignals(true);
        delete m_socketState;
        m_socketState = nullptr;
    }
}

void DataThread::process()
{
    // The thread's own event loop serves the worker; the timers start in its thread.
    m_valueTimer->start(250);
    m_criticalTimer->start(3000);
    m_pingTimer->start(10000);
}

QString DataThread::localAddress() const
{
    QMutexLocker lock(&m_addressLock);
    return m_sharedLocalAddress;
}

QString DataThread::relayAddress() const
{
    QMutexLocker lock(&m_addressLock);
    return m_sharedRelayAddress;
}

void DataThread::setRecordedParams(const QList<db_param_handle_t> &handles)
{
    QMetaObject::invokeMethod(this, [this, handles] { m_recordedParams = handles; });
}

void DataThread::setCipherSuites(const QStringList &suites)
{
    QMetaObject::invokeMethod(this, [this, suites] { m_cipherSuites = suites; });
}

void DataThread::setPollNames(const QList<QString> &names)
{
    QMetaObject::invokeMethod(this, [this, names] { m_pollNames = names; });
}

int DataThread::requestLength(tunedesk_request_t *req)
{
    return tunedeskRequestLength(req);
}

void DataThread::installSocketState(AbstractSocketState *state)
{
    if (m_socketState) {
        // The old state may still be on the call stack (a handler that led here): let the event
        // loop delete it once that has unwound.
        m_socketState->disconnect(this);
        m_socketState->blockSignals(true);
        m_socketState->deleteLater();
    }
    m_socketState = state;
    state->setParent(this);
    state->setCipherSuites(m_cipherSuites);
    // Events the replaced state has queued already (its loss, above all) still arrive after this:
    // they would end the new connection. Only the current state's events count.
    const quint64 generation = ++m_socketGeneration;
    const auto current = [this, generation] { return generation == m_socketGeneration; };
    connect(state, &AbstractSocketState::readyRead, this, [this, current] {
        if (current())
            readData();
    });
    connect(state, &AbstractSocketState::connected, this, [this, current] {
        if (current())
            displayOK();
    });
    // The TLS state reports the loss before its error; hearing it after the error lets the
    // fall-back decision be made before the main window learns that the link is down.
    connect(
        state, &AbstractSocketState::disconnected, this,
        [this, current] {
            if (current())
                displayErr();
        },
        qobject_cast<TlsSocketState *>(state) ? Qt::QueuedConnection : Qt::AutoConnection);
    connect(state, &AbstractSocketState::errorOccurred, this, [this, current](QAbstractSocket::SocketError error) {
        if (current())
            displayError(error);
    });
    connect(state, &AbstractSocketState::stateChanged, this, [this, current](QAbstractSocket::SocketState socketState) {
        if (current())
            onSocketStateChanged(socketState);
    });
}

void DataThread::onSocketStateChanged(QAbstractSocket::SocketState state)
{
    if (state == QAbstractSocket::UnconnectedState && !reconnectBlocked.load())
        emit reconnectSignal();
}

void DataThread::connectDevice(const QString &ip, int port)
{
    connectDevice(ip, port, false);
}

void DataThread::connectDevice(const QString &ipText, int port, bool reconnect)
{
    if (m_requestInFlight) {
        // Never replace the socket under a running exchange: end the wait, then come back.
        endWait();
        QMetaObject::invokeMethod(
            this, [this, ipText, port, reconnect] { connectDevice(ipText, port, reconnect); }, Qt::QueuedConnection);
        return;
    }
    m_reconnectArmed = reconnect;
    QString ip = ipText;
    const QString front = QLatin1Char('(') + frontPortAddress() + QLatin1Char(')');
    if (ip.contains(front))
        ip = frontPortAddress();

    if (m_connected.load()) {
        m_reconnectArmed = false;
        if (m_requestInFlight)
            m_closePending = true;
        else
            dropConnection();
        emit setStatusSignal(tr("Disconnected."));
        return;
    }

    // A link that was up and is being replaced before its loss arrived is reported down now: the
    // loss of the replaced socket is never heard. Quiet reconnection keeps its own reporting.
    if (m_linkUp && !reconnect)
        reportOffline();
    emit setStatusSignal(tr("Connecting..."));
    m_address = ip;
    {
        QMutexLocker lock(&m_addressLock);
        m_sharedRelayAddress = ip;
    }
    m_port = port;
    m_socketState->blockSignals(true);
    m_socketState->abort();
    emptyQueues();
    m_pollList.clear();
    setDeviceCapabilities(DeviceCapabilities());
    m_offlineReported = false;

    AbstractSocketState *state;
    if (m_plainTcpNext.load()) {
        m_tlsInUse = false;
        m_plainTcpNext = false;
        state = new TcpSocketState(new QTcpSocket);
    } else {
        m_tlsInUse = true;
        state = new TlsSocketState(new KxTlsSocket);
    }
    installSocketState(state);
    state->connectToHost(ip, quint16(port));
}

void DataThread::emptyQueues()
{
    m_queue.clear();
    // A write cut off with the queue is over: its wizard hears that it did not go through.
    const QQueue<NamePart> parts = m_nameParts;
    m_nameParts.clear();
    std::shared_ptr<NameWrite> last;
    for (const NamePart &part : parts) {
        if (part.write == last)
            continue;
        last = part.write;
        last->ok = false;
        finishNameWrite(*last);
    }
    m_writeReconfFlags.clear();
    m_receivePaths.clear();
    // A transfer cut off with the queue leaves nothing behind.
    discardReceiveFile();
}

void DataThread::dropConnection()
{
    m_connected = false;
    m_socketState->disconnectFromHost();
    endWait();
    emptyQueues();
    m_pollList.clear();
}

void DataThread::closeConnection()
{
    m_reconnectArmed = false;
    if (!m_connected.load())
        return;
    if (m_requestInFlight) {
        m_closePending = true;
        return;
    }
    dropConnection();
}

void DataThread::displayOK()
{
    if (m_autoReconnect)
        m_reconnectArmed = true;
    m_reconnectAttempts = 0;
    m_localAddress = m_socketState->localAddress().toString();
    {
        QMutexLocker lock(&m_addressLock);
        m_sharedLocalAddress = m_localAddress;
    }
    m_connected = true;

    reportCapability();
    QElapsedTimer guard;
    guard.start();
    while (m_requestInFlight && m_connected.load() && guard.elapsed() < 60000)
        m_loop->processEvents(QEventLoop::WaitForMoreEvents);

    m_relayCrc = pingDevice();
    if (m_relayCrc.load() == -1) {
        // The relay does not answer as one: the link is closed, and its loss ends the attempt.
        emit errorOccurred(Error, tr("Connection failed."));
        m_reconnectArmed = false;
        if (m_connected.load())
            dropConnection();
        m_connected = false;
        return;
    }
    emit setStatusSignal(tr("Connected"));
    m_uacLevel = getUACLevel();
    // The link may have been lost while the level was asked for; its loss has been reported, and
    // a link that is gone is not announced as up.
    if (!m_connected.load())
        return;
    const bool encrypted = m_tlsInUse.load();
    emit linkEncryptedSignal(encrypted);
    if (!encrypted)
        emit errorOccurred(Warning, tr("The connection to the relay is not encrypted."));
    m_offlineReported = false;
    m_linkUp = true;
    emit onlineSignal(true);

    const qint32 dbCrc = m_db ? m_db->crc() : 0;
    if (dbCrc == 0 || dbCrc == m_relayCrc.load()) {
        emit allowLiveSignal(true);
    } else {
        emit allowLiveSignal(false);
        emit errorOccurred(Warning, tr("The setting file used is different than the one in the relay. Please download "
                                       "a new setting file from the relay."));
    }
}

void DataThread::reportOffline()
{
    m_connected = false;
    m_reconnectAttempts = 0;
    if (m_offlineReported)
        return;
    m_offlineReported = true;
    // An attempt that never came up says so, unless the plain-TCP attempt follows at once.
    if (!m_linkUp && !m_plainTcpNext.load())
        emit setStatusSignal(tr("Connection failed."));
    m_linkUp = false;
    emit onlineSignal(false);
}

void DataThread::displayErr()
{
    if (m_reconnectArmed && m_reconnectAttempts < 5) {
        if (m_socketState->state() == QAbstractSocket::UnconnectedState) {
            m_connected = false;
            ++m_reconnectAttempts;
            const QString address = m_address;
            const int port = m_port;
            connectDevice(address, port, true);
        }
        return;
    }
    reportOffline();
}

void DataThread::displayError(QAbstractSocket::SocketError socketError)
{
    const QString text = m_socketState->errorString();
    if (socketError == QAbstractSocket::SslHandshakeFailedError) {
        const bool plainPeer = text.contains(QLatin1String(WrongVersionMarker));
        endWait();
        if (plainPeer) {
            if (m_allowUnencrypted.load()) {
                m_plainTcpNext = true;
                // The main window reconnects at once; nothing to say.
                displayErr();
                return;
            }
            if (!silentConnect.load())
                emit errorOccurred(Error, tr("The relay does not offer an encrypted connection. Unencrypted "
                                             "connections are not allowed; turn on \"Allow unencrypted "
                                             "connections\" in the settings to connect to it."));
            displayErr();
            return;
        }
        if (!silentConnect.load())
            emit errorOccurred(Error, text);
        displayErr();
        return;
    }
    endWait();
    if (!silentConnect.load()) {
        switch (socketError) {
        case QAbstractSocket::RemoteHostClosedError:
            emit errorOccurred(Warning, tr("Connection closed."));
            break;
        case QAbstractSocket::HostNotFoundError:
            emit errorOccurred(Error, tr("Host was not found."));
            break;
        case QAbstractSocket::ConnectionRefusedError:
            emit errorOccurred(Error, tr("The connection was refused by the peer."));
            break;
        default:
            emit errorOccurred(Error, tr("The following error occurred: (%1) ").arg(int(m_socketState->error())) + text);
            break;
        }
    }
    displayErr();
}

KxCertificateChain DataThread::peerCertificateChain()
{
    return m_socketState->peerCertificateChain();
}

KxCertificateChain DataThread::localCertificateChain()
{
    return m_socketState->localCertificateChain();
}

QVector<int> DataThread::tlsVerifyErrors()
{
    return m_socketState->tlsVerifyErrors();
}

QString DataThread::tlsConnectionInfo()
{
    return m_socketState->tlsConnectionInfo();
}

void DataThread::setIdx(QList<db_param_handle_t> idx)
{
    for (db_param_handle_t h : idx) {
        // Handle 0 is no parameter: its answer would land in entry 0 of the value list.
        if (h != 0 && !m_pollList.contains(h))
            m_pollList.append(h);
    }
}

void DataThread::clearIdx()
{
    m_pollList.clear();
}

// ---- requests and responses ----

void DataThread::initRequest(tunedesk_request_t &req, qint32 code)
{
    std::memset(&req, 0, sizeof req);
    req.code = code;
    req.sequence = m_sequence++;
}

void DataThread::enqueue(const tunedesk_request_t &req)
{
    m_queue.enqueue(std::make_shared<tunedesk_request_t>(req));
}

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

void DataThread::endWait()
{
    m_requestTimer->stop();
    m_waitEnded = true;
}

bool DataThread::exchange(const tunedesk_request_t &req, int timeoutMs, const std::function<void()> &perRound)
{
    std::memcpy(&m_current, &req, sizeof req);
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
    for (qint64 left = window; !answered() && !m_waitEnded && left > 0; left = window - clock.elapsed()) {
        if (!m_socketState->waitForReadyRead(int(left)))
            break;
        if (perRound)
            perRound();
    }
    if (answered())
        return true;
    // The link went away meanwhile (its handlers have run), or the wait was ended.
    if (m_waitEnded || m_socketState->state() != QAbstractSocket::ConnectedState)
        return false;
    const qint64 left = timeoutMs - clock.elapsed();
    if (left <= 0)
        return false;
    m_requestTimer->start(int(left));
    while (!answered()) {
        if (!m_requestTimer->isActive())
            break;
        m_loop->processEvents(QEventLoop::WaitForMoreEvents);
        if (perRound)
            perRound();
    }
    if (!m_requestTimer->isActive())
        return false;
    m_requestTimer->stop();
    return true;
}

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

qint32 DataThread::bodyWord(int index) const
{
    if (index < 0 || 4 * index + 4 > responseBodySize())
        return 0;
    return tdReadI32(responseBody() + 4 * index);
}

QString DataThread::bodyText(int offset) const
{
    const int size = responseBodySize() - offset;
    if (offset < 0 || size <= 0)
        return QString();
    const char *p = reinterpret_cast<const char *>(responseBody() + offset);
    return QString::fromUtf8(p, int(qstrnlen(p, uint(size))));
}

void DataThread::readData()
{
    if (!m_socketState)
        return;
    while (m_socketState->bytesAvailable() >= Tunedesk::HeadSize) {
        qint64 frameSize;
        if (m_current.code == TUNEDESK_REQ_FRAME_BUFFER_V1) {
            frameSize = Tunedesk::FrameBufferV1Size;
        } else if (m_current.code == TUNEDESK_REQ_FRAME_BUFFER_V2) {
            frameSize = Tunedesk::FrameBufferV2Size;
        } else {
            quint8 head[Tunedesk::HeadSize];
            m_socketState->peek(reinterpret_cast<char *>(head), Tunedesk::HeadSize);
            frameSize = tdReadU16(head + 6);
            if (frameSize < Tunedesk::HeadSize) {
                // Nothing after such a head can be delimited: the stream is lost.
                emit errorOccurred(Error, tr("The relay sent a malformed response (length %1); disconnecting.")
                                              .arg(frameSize));
                m_reconnectArmed = false;
                endWait();
                dropConnection();
                return;
            }
        }
        if (m_socketState->bytesAvailable() < frameSize)
            return;
        const qint64 got = m_socketState->read(m_response.data(), frameSize);
        m_responseLength = int(got);
        m_lastSequence = tdReadU16(reinterpret_cast<const quint8 *>(m_response.constData()) + 4);
        m_responseFresh = true;
        if (m_current.code == TUNEDESK_REQ_RECEIVE_FILE_CHUNK
            || (m_current.code == TUNEDESK_REQ_RECEIVE_FILE_FINISH && m_lastSequence != m_current.sequence))
            handleFileChunk();
    }
}

void DataThread::handleFileChunk()
{
    if (!m_receiveFile.isOpen())
        return;
    const qint32 status = responseStatus();
    const quint32 index = quint32(bodyWord(0));
    const quint32 size = quint32(bodyWord(1));
    if (status != 0) {
        emit errorOccurred(Error, tr("Error receiving file chunk: %1 (%2).").arg(index).arg(size));
        return;
    }
    if (size == 0)
        return;
    // A chunk never claims more than it carries, and no index may turn the file into a sparse
    // giant: relay files stay far below the receive limit.
    if (size > quint32(Tunedesk::FileChunkSize) || int(size) > responseBodySize() - 8
        || qint64(index) * Tunedesk::FileChunkSize + size > Tunedesk::MaxReceiveFileSize) {
        emit errorOccurred(Error, tr("Error receiving file chunk: %1 (%2).").arg(index).arg(size));
        m_receiveFile.setProperty("kxBadChunk", true);
        return;
    }
    m_requestTimer->start(10000);
    if (!m_receiveFile.seek(qint64(index) * Tunedesk::FileChunkSize)) {
        emit errorOccurred(Error, tr("Error writing to received file: %1 (%2).").arg(2148).arg(index));
        return;
    }
    const qint64 written = m_receiveFile.write(reinterpret_cast<const char *>(responseBody() + 8), size);
    if (written < qint64(size))
        emit errorOccurred(Error, tr("Error writing to received file: %1 (%2).").arg(2156).arg(written));
}

// ---- the queue ----

namespace {
enum MessageKind { MsgNone, MsgFixed, MsgPrefixB, MsgArgB, MsgW0W1 };

struct QueuedCode
{
    int code;
    int timeout;
    MessageKind kind;
    const char *failure;
    const char *timeoutText;
    const char *success; // status text, only after a confirmed success
    bool silent2;        // status 2: the relay does not offer it, no message
};

#define TR(x) QT_TRANSLATE_NOOP("DataThread", x)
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
    {33, 10000, MsgPrefixB, TR("Set DNP error: "), TR("Set DNP request timeout"), nullptr, false},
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

QString requestText(const tunedesk_request_t &req, int offset, int width)
{
    const char *p = reinterpret_cast<const char *>(req.payload + offset - Tunedesk::HeadSize);
    return QString::fromUtf8(p, int(qstrnlen(p, uint(width))));
}
} // namespace

void DataThread::discardQueuedCodes(int codeA, int codeB)
{
    while (!m_queue.isEmpty() && (m_queue.head()->code == codeA || m_queue.head()->code == codeB))
        m_queue.dequeue();
}

void DataThread::sendQueuedRequests()
{
    if (m_requestInFlight || !m_connected.load())
        return;
    if (m_closePending) {
        m_reconnectArmed = false;
        dropConnection();
        m_closePending = false;
        return;
    }
    m_requestInFlight = true;
    while (!m_queue.isEmpty()) {
        std::shared_ptr<tunedesk_request_t> entry = m_queue.dequeue();
        std::memcpy(&m_current, entry.get(), sizeof m_current);
        entry.reset();
        handleQueued();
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

void DataThread::handleQueued()
{
    tunedesk_request_t req;
    std::memcpy(&req, &m_current, sizeof req);
    const int code = req.code;

    // Streamed requests: no answer is awaited.
    if (code == TUNEDESK_REQ_RECEIVE_FILE_CHUNK) {
        writeRequest(req);
        m_socketState->flush();
        return;
    }
    if (code == TUNEDESK_REQ_SEND_FILE_CHUNK) {
        writeRequest(req);
        while (!m_queue.isEmpty() && m_queue.head()->code == TUNEDESK_REQ_SEND_FILE_CHUNK) {
            std::shared_ptr<tunedesk_request_t> next = m_queue.dequeue();
            std::memcpy(&m_current, next.get(), sizeof m_current);
            writeRequest(*next);
        }
        m_socketState->flush();
        return;
    }

    const QueuedCode *entry = findQueuedCode(code);
    if (!entry)
        return; // codes without handling are dropped unsent

    if (code == TUNEDESK_REQ_WRITE_BY_HANDLE || code == TUNEDESK_REQ_WRITE_BY_NAME
        || code == TUNEDESK_REQ_CLOSE_UAC) {
        req.length = quint16(qMax(0, tunedeskRequestLength(&req)));
    }
    const qint32 count = tdReadI32(req.payload);
    const bool reconf3 = code == TUNEDESK_REQ_WRITE_BY_HANDLE && !m_writeReconfFlags.isEmpty()
        ? m_writeReconfFlags.dequeue()
        : false;
    if (code == TUNEDESK_REQ_WRITE_BY_HANDLE && count < 1)
        return;
    // The part of a write by name this request carries; its write reports once its last part is back.
    NamePart namePart;
    if (code == TUNEDESK_REQ_WRITE_BY_NAME && !m_nameParts.isEmpty())
        namePart = m_nameParts.dequeue();
    auto partDone = [&](bool success) {
        if (!namePart.write)
            return;
        NameWrite &write = *namePart.write;
        write.ok = write.ok && success;
        if (--write.partsLeft <= 0)
            finishNameWrite(write);
    };
    if (code == TUNEDESK_REQ_WRITE_BY_NAME && count < 1) {
        partDone(false);
        return;
    }

    int timeout = entry->timeout;
    if (code == TUNEDESK_REQ_SEND_FILE_FINISH)
        timeout = 10000 + 7 * m_sendChunkCount;

    // Progress of the long transfers.
    std::function<void()> perRound;
    int progress = 0;
    int rounds = 0;
    QElapsedTimer clock;
    if (code == TUNEDESK_REQ_GET_DR || code == TUNEDESK_REQ_GET_DR_N) {
        progress = 50;
        perRound = [&] {
            if (++rounds % 100 == 0 && progress < 75)
                emit progressSignal(++progress);
        };
    } else if (code == TUNEDESK_REQ_GET_KXS) {
        clock.start();
        perRound = [&] { emit progressSignal(int(float(clock.elapsed()) / 90000.0f * 89.0f + 10.0f)); };
    }

    if (code == TUNEDESK_REQ_RECEIVE_FILE_FINISH)
        m_receiveFile.setProperty("kxBadChunk", false);

    // Write, then announce progress, then wait.
    std::memcpy(&m_current, &req, sizeof req);
    m_responseFresh = false;
    m_responseLength = 0;
    bool answered = false;
    if (writeRequest(req)) {
        if (code == TUNEDESK_REQ_GET_DR || code == TUNEDESK_REQ_GET_DR_N)
            emit progressSignal(50);
        else if (code == TUNEDESK_REQ_GET_KXS)
            emit progressSignal(10);
        m_requestTimer->start(timeout);
        while (!(m_responseFresh && m_lastSequence == req.sequence)) {
            if (!m_requestTimer->isActive())
                break;
            m_loop->processEvents(QEventLoop::WaitForMoreEvents);
            if (perRound)
                perRound();
        }
        answered = m_requestTimer->isActive();
        m_requestTimer->stop();
    }
    if (code == TUNEDESK_REQ_GET_DR || code == TUNEDESK_REQ_GET_DR_N)
        emit progressSignal(75);
    else if (code == TUNEDESK_REQ_GET_KXS)
        emit progressSignal(99);

    const qint32 status = answered ? responseStatus() : -1;
    const bool success = answered && status == 0;
    if (!answered) {
        emit errorOccurred(Error, tr(entry->timeoutText));
    } else if (code == TUNEDESK_REQ_REPORT_CAPABILITY && status == 7) {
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
        case MsgNone:
            break;
        }
    }
    if (success && entry->success)
        emit setStatusSignal(tr(entry->success));

    switch (code) {
    case TUNEDESK_REQ_WRITE_BY_HANDLE:
        if (success) {
            const int n = bodyWord(0);
            bool denied = false;
            for (int i = 0; i < n && 4 * (i + 2) <= responseBodySize(); ++i)
                denied = denied || bodyWord(1 + i) == 6;
            if (denied)
                emit errorOccurred(Error, tr("Cannot write parameter to device. Permission denied."));
            else if (reconf3)
                emit reconfSignal();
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
                    namePart.write->refusedNames << namePart.names.at(i);
                    namePart.write->refusedValues << namePart.values.value(i);
                }
            }
            taken = taken && results >= namePart.names.size();
        }
        if (namePart.write)
            partDone(taken);
        else
            emit writeParamCompleteSignal(success);
        break;
    }
    case TUNEDESK_REQ_SETUP_LOGIC: emit logicDone(success); break;
    case TUNEDESK_REQ_WRITE_SETTINGS:
        emit valuesDone(success);
        if (success && reconfAfterWrite.load())
            emit reconfSignal();
        break;
    case TUNEDESK_REQ_WRITE_DREC: emit drecDone(success); break;
    case TUNEDESK_REQ_GET_DR:
    case TUNEDESK_REQ_GET_DR_N:
        if (answered && status != 0 && code == TUNEDESK_REQ_GET_DR)
            emit allRecordsFetched();
        if (success)
            code == TUNEDESK_REQ_GET_DR ? emit drReadySignal() : emit drNReady();
        emit progressSignal(100);
        if (code == TUNEDESK_REQ_GET_DR_N)
            emit recordRequestDone(success);
        break;
    case TUNEDESK_REQ_GET_KXS:
        emit progressSignal(100);
        emit kxsReadySignal(success);
        break;
    case TUNEDESK_REQ_RESET_SETTINGS:
        if (success)
            emit reconfSignal();
        break;
    case TUNEDESK_REQ_SETUP_MIMIC: emit mimicDone(success); break;
    case TUNEDESK_REQ_LINUX_COMMAND: emit executeCommandDone(success); break;
    case TUNEDESK_REQ_SET_VALIDS: emit validsSignal(answered ? bodyText() : QString(), success); break;
    case TUNEDESK_REQ_SET_MENU: emit menuSetSignal(success); break;
    case TUNEDESK_REQ_LOGIN_UAC: emit uacLoginSignal(answered ? status : -1); break;
    case TUNEDESK_REQ_CLOSE_UAC: emit uacClosedSignal(success); break;
    case TUNEDESK_REQ_SET_IEC61850: emit iec61850Done(success); break;
    case TUNEDESK_REQ_CLEAR_EVENT_BUFFER: emit eventBufferCleared(success); break;
    case TUNEDESK_REQ_SETUP_MEAS_REC: emit recorderSet(success ? 0 : -1); break;
    case TUNEDESK_REQ_SEND_OBJECT_CMD: {
        const int cmd = tdReadI32(req.payload);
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
    case TUNEDESK_REQ_VB_READ:
        if (success)
            emit vbValueRead(uint(tdReadI32(req.payload + 4)), uint(bodyWord(0)));
        else if (answered)
            emit errorOccurred(Error, tr("VB read param error: ") + bodyText(4));
        break;
    case TUNEDESK_REQ_SET_SUBSET:
        if (answered && !success)
            emit errorOccurred(Error, tr("Set subset %1 error: ").arg(requestText(req, 8, 128)) + bodyText());
        emit subsetDone(success);
        break;
    case TUNEDESK_REQ_SET_LANGUAGE_FW: emit languageDone(success); break;
    case TUNEDESK_REQ_GET_UAC_FILE: emit uacGetFileDone(success); break;
    case TUNEDESK_REQ_SET_UAC_FILE: emit uacSetFileDone(success); break;
    case TUNEDESK_REQ_SET_MODBUS_GATEWAY_CONFIG: emit gatewayDone(success); break;
    case TUNEDESK_REQ_FRAME_BUFFER_V1:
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
    case TUNEDESK_REQ_LOGIN_UAC_STRING: emit uacStringLoginSignal(answered ? status : -1); break;
    case TUNEDESK_REQ_RECEIVE_FILE_START: {
        const QString path = m_receivePaths.isEmpty() ? QString() : m_receivePaths.dequeue();
        bool opened = false;
        if (success && !path.isEmpty())
            opened = openReceiveFile(path);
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
            DeviceCapabilities capabilities = deviceCapabilities();
            capabilities.fillFromReply(responseBody(), responseBodySize(),
                                       tdReadU16(reinterpret_cast<const quint8 *>(m_response.constData()) + 6));
            setDeviceCapabilities(capabilities);
        }
        break;
    case TUNEDESK_REQ_CHECK_UAC_FILE_EMPTY: emit uacCheckEmptyFileDone(success && bodyWord(0) == 1); break;
    case TUNEDESK_REQ_START_PREUPDATE: emit preupdateDone(success); break;
    case TUNEDESK_REQ_RECEIVE_FILE_FINISH: {
        bool ok = false;
        if (success) {
            ok = finishReceive();
        } else {
            // An unfinished transfer leaves no partial file behind, and the old one as it was.
            discardReceiveFile();
        }
        emit fileTransferDone(ok);
        break;
    }
    case TUNEDESK_REQ_SEND_FILE_START:
        if (!success) {
            emit fileTransferDone(false);
            discardQueuedCodes(TUNEDESK_REQ_SEND_FILE_CHUNK, TUNEDESK_REQ_SEND_FILE_FINISH);
        }
        break;
    case TUNEDESK_REQ_SEND_FILE_FINISH: emit fileTransferDone(success); break;
    case TUNEDESK_REQ_REMOVE_FILE: emit fileRemoveDone(success); break;
    case TUNEDESK_REQ_FIND_FILE: emit fileFindDone(success ? bodyText() : QString()); break;
    case TUNEDESK_REQ_SET_OPCUA_CONFIG: emit opcuaDone(success); break;
    case TUNEDESK_REQ_SET_CRYPTO_FILE:
    case TUNEDESK_REQ_REMOVE_CRYPTO_FILE:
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

bool DataThread::finishReceive()
{
    const bool badChunk = m_receiveFile.property("kxBadChunk").toBool();
    bool ok = false;
    if (m_receiveFile.isOpen() && !badChunk && m_receiveFile.seek(0)) {
        const int frameLength = tdReadU16(reinterpret_cast<const quint8 *>(m_response.constData()) + 6);
        const qint32 kind = bodyWord(0);
        if (frameLength == 72 || kind == 0) {
            QCryptographicHash hash(QCryptographicHash::Sha512);
            if (hash.addData(&m_receiveFile) && responseBodySize() >= 64)
                ok = hash.result() == QByteArray(reinterpret_cast<const char *>(responseBody()), 64);
        } else if (kind == 1 && responseBodySize() >= 36) {
            blake3_hasher hasher;
            blake3_hasher_init(&hasher);
            char buffer[65536];
            qint64 n;
            bool readOk = true;
            while ((n = m_receiveFile.read(buffer, sizeof buffer)) > 0)
                blake3_hasher_update(&hasher, buffer, size_t(n));
            if (n < 0)
                readOk = false;
            quint8 digest[32];
            blake3_hasher_finalize(&hasher, digest, sizeof digest);
            ok = readOk && std::memcmp(digest, responseBody() + 4, 32) == 0;
        }
    }
    if (!ok) {
        // A file that does not match the relay's digest is not kept for anyone to trust.
        const QString target = m_receiveTarget;
        discardReceiveFile();
        if (!target.isEmpty())
            emit errorOccurred(
                Error, tr("The received file %1 does not match the relay's digest; it was not saved.").arg(target));
        return false;
    }
    return commitReceiveFile();
}

// A download goes to a new file beside its target; the target is replaced only once the digest
// has matched, so that a failed transfer leaves what was there before.
bool DataThread::openReceiveFile(const QString &target)
{
    discardReceiveFile();
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString part = QStringLiteral("%1/.%2.%3.part")
                                 .arg(info.absolutePath(), info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        m_receiveFile.setFileName(part);
        if (m_receiveFile.open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
            m_receiveTarget = target;
            return true;
        }
        if (!QFileInfo::exists(part))
            break; // not a name clash: the folder cannot be written
    }
    emit errorOccurred(Error, tr("Could not write the received file %1: %2").arg(target, m_receiveFile.errorString()));
    m_receiveFile.setFileName(QString());
    return false;
}

void DataThread::discardReceiveFile()
{
    if (m_receiveFile.fileName().isEmpty())
        return;
    m_receiveFile.close();
    m_receiveFile.remove();
    m_receiveFile.setFileName(QString());
    m_receiveTarget.clear();
}

bool DataThread::commitReceiveFile()
{
    const QString part = m_receiveFile.fileName();
    const QString target = m_receiveTarget;
    bool ok = m_receiveFile.flush();
    m_receiveFile.close();
    // The replaced file keeps its permissions.
    if (ok && QFileInfo::exists(target))
        m_receiveFile.setPermissions(QFile::permissions(target));
    ok = ok && ::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(part);
        emit errorOccurred(Error, tr("Could not write the received file %1: %2").arg(target, reason));
    }
    m_receiveFile.setFileName(QString());
    m_receiveTarget.clear();
    return ok;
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
        if (m_connected.load())
            dropConnection();
        return -1;
    }
    if (responseStatus() != 0)
        emit errorOccurred(Error, errorText);
    else
        result = bodyWord(0);
    m_requestInFlight = false;
    sendQueuedRequests();
    return result;
}

int DataThread::pingDevice()
{
    return directWordRequest(TUNEDESK_REQ_PING, tr("PING request timeout"), tr("PING error"));
}

void DataThread::pingCheck()
{
    if (m_connected.load() && !pingSuppressed.load())
        pingDevice();
}

int DataThread::getUACLevel()
{
    return directWordRequest(TUNEDESK_REQ_GET_UAC_LEVEL, tr("UAC level request timeout"), tr("UAC level request error"));
}

void DataThread::getUACLevelSlot()
{
    m_uacLevel = getUACLevel();
    emit uacDoneSignal();
}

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

QList<db_param_value_t> DataThread::readAskedHandles(const QList<db_param_handle_t> &paramids, bool *complete)
{
    QList<db_param_value_t> result;
    bool answered = false;
    const auto finish = qScopeGuard([&] {
        if (complete)
            *complete = answered && result.size() == paramids.size();
    });
    if (m_requestInFlight || !m_connected.load())
        return result;
    m_requestInFlight = true;
    answered = true;
    result.reserve(paramids.size());
    for (int start = 0; start < paramids.size(); start += Tunedesk::MaxHandlesPerRequest) {
        const int n = qMin(Tunedesk::MaxHandlesPerRequest, paramids.size() - start);
        tunedesk_request_t req;
        initRequest(req, TUNEDESK_REQ_READ_BY_HANDLE);
        tdWriteI32(req.payload, n);
        const bool wide = deviceCapabilities().handles32;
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
            emit errorOccurred(Error, timeoutText);
            if (!m_connected.load())
                break;
            continue;
        }
        if (responseStatus() != 0) {
            allConfirmed = false;
            emit errorOccurred(Error, statusText);
            continue;
        }
        if (!takeResults(qBound(0, bodyWord(0), (responseBodySize() - 4) / 4)))
            allConfirmed = false;
    }
    return allConfirmed;
}

void DataThread::writeValues(QList<db_param_handle_t> paramids, QList<QString> values, bool reconf)
{
    // Parse first: a text that is no valid value for its parameter is never sent.
    QList<QPair<db_param_handle_t, quint32>> pairs;
    const int n = qMin(paramids.size(), values.size());
    for (int i = 0; i < n; ++i) {
        // Handle 0 is no parameter of the relay: nothing is written to it.
        if (paramids.at(i) == 0)
            continue;
        bool ok = true;
        const quint32 raw = m_db ? m_db->parseValue(paramids.at(i), values.at(i), &ok) : values.at(i).toUInt(&ok);
        if (!ok) {
            const QString name = m_db ? m_db->nameOf(paramids.at(i)) : QString::number(paramids.at(i));
            emit errorOccurred(Error, tr("\"%1\" is not a valid value for %2; it was not written.")
                                          .arg(values.at(i), name.isEmpty() ? QString::number(paramids.at(i)) : name));
            continue;
        }
        pairs.append(qMakePair(paramids.at(i), raw));
    }
    if (!m_connected.load() || pairs.isEmpty())
        return;

    const bool wide = deviceCapabilities().handles32;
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
            m_writeReconfFlags.enqueue(reconf && start + count >= pairs.size());
        }
        return;
    }

    const bool allConfirmed = writeInParts(pairs.size(), Tunedesk::MaxHandlesPerRequest, build,
        tr("Write values request timeout"), tr("Write values error writing to device"), [this](int results) {
            for (int i = 0; i < results; ++i) {
                if (bodyWord(1 + i) == 6) {
                    emit errorOccurred(Error, tr("Cannot write parameter to device. Permission denied."));
                    return false;
                }
            }
            return true;
        });
    sendQueuedRequests();
    if (reconf && allConfirmed)
        emit reconfSignal();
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
    emit writeParamCompleteSignal(write.ok && write.total > 0);
    if (write.wizard == 1)
        emit writeTrafoWizardParamsComplete(write.ok);
    else if (write.wizard == 2)
        emit writeGeneratorWizardParamsComplete(write.ok);
    else if (write.wizard == 3)
        emit writeMotorWizardParamsComplete(write.ok);
}

QList<int> DataThread::writeValues(QList<QString> paramnames, QList<QString> values, int wizard)
{
    QList<int> results;
    const int n = qMin(paramnames.size(), values.size());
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
        emit errorOccurred(Error, tr("DBE request timeout"));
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
    emit sendEventsSignal(events);
}

// ---- polling ----

QString DataThread::multiPartName(const QString &firstName, int part, int parts)
{
    const int underscore = firstName.lastIndexOf(QLatin1Char('_'));
    const int width = parts >= 100 ? 3 : (parts >= 10 ? 2 : 1);
    const QString stem = underscore >= 0 ? firstName.left(underscore + 1) : firstName + QLatin1Char('_');
    return stem + QStringLiteral("%1").arg(part, width, 10, QLatin1Char('0'));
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

void DataThread::updateValues()
{
    m_valueTimer->stop();
    if (livePaused.load()) {
        m_valueTimer->start(5000);
        return;
    }
    if (m_pollList.isEmpty() || !m_connected.load() || !m_pollLock.tryLock()) {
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
        qDebug("readValues: length differes from expected");
    for (int i = 0; i < texts.size() && i < readList.size(); ++i) {
        const db_param_handle_t h = readList.at(i);
        // Entry 0 is the package's own (its CRC), never a value of the relay.
        if (h != 0 && h < db_param_handle_t(m_pollNames.size()))
            m_pollNames[int(h)] = texts.at(i);
    }
    emit sendValuesListSignal(m_pollNames);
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
        emit resetPendingSingal(reset);
    emit irfSignal(texts.at(1).toInt());
    emit diagSignal(texts.at(2).toUInt());
}

void DataThread::readFreshValues(QList<QString> paramnames)
{
    if (m_freshBusy)
        return;
    m_freshBusy = true;
    if (m_requestInFlight || !m_connected.load()) {
        m_freshBusy = false;
        emit sendFreshData(QList<QString>());
        return;
    }
    m_requestInFlight = true;
    const QList<QString> texts = readNamesDirect(paramnames, true);
    m_requestInFlight = false;
    m_freshBusy = false;
    if (texts.size() == paramnames.size())
        emit sendFreshData(texts);
    sendQueuedRequests();
}

void DataThread::readFreshValues(QList<db_param_handle_t> paramids)
{
    if (m_freshBusy) {
        emit sendFreshData(QList<QString>());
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
    emit sendFreshData(placed);
    sendQueuedRequests();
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
        qDebug("readValues: length differes from expected");
    if (texts.isEmpty())
        return;
    m_lastSample = now;
    QFile file(m_recordFile);
    QDir().mkpath(QFileInfo(m_recordFile).absolutePath());
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << now.toString(QStringLiteral("dd/MM/yyyy-hh:mm:ss:zzz,")) << texts.join(QLatin1Char(',')) << '\n';
}

int DataThread::requestTimeoutMs(int code)
{
    const QueuedCode *entry = findQueuedCode(code);
    return entry ? entry->timeout : 10000;
}
