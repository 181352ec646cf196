// DataThread: construction, the connection and its errors, the TLS peer's details and the worker's settings.
// The other concerns of the class live beside it: the request queue and its time-outs (datathreadqueue.cpp),
// the frames and direct writes (datathreadprotocol.cpp), the value and event readers (datathreadreads.cpp),
// file transfer (datathreadfiles.cpp), the periodic reads (datathreadtimers.cpp) and the queued request
// builders (datathreadrequests.cpp).
#include "datathread.h"
#include "base/wallclock.h"
#include "connectionerrortrigger.h"
#include "kxtlssocket.h"
#include "tcpsocketstate.h"
#include "tlssocketstate.h"

#include "paramdb/paramdatabase.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTcpSocket>
#include <QTimer>

#include <cstring>
#include <memory>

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
} // namespace

QString DataThread::frontPortAddress()
{
    // A build setting (KX_FRONT_PORT_ADDRESS), defined in one place: the device link's CMake file.
    return QStringLiteral(KX_FRONT_PORT_ADDRESS);
}

DataThread::DataThread(bool autoReconnect, QObject *parent)
    : QObject(parent)
    , m_autoReconnect(autoReconnect)
    , m_errorTrigger(new ConnectionErrorTrigger(this))
{
    registerTypes();
    std::memset(&m_current, 0, sizeof m_current);
    m_cipherSuites << QStringLiteral("TLS_CHACHA20_POLY1305_SHA256") << QStringLiteral("TLS_AES_128_GCM_SHA256")
                   << QStringLiteral("TLS_AES_256_GCM_SHA384");
    setRecordFile(QStringLiteral("records.txt"));
    m_clock = [] { return WallClock::now(); };
    m_allowUnencrypted.store(QSettings().value(QLatin1String(AllowUnencryptedKey), false).toBool());
    m_response = QByteArray(Tunedesk::ResponseBufferSize, '\0');
    m_linkClock.start();

    // Children of the worker, so that moveToThread takes them (and their timers) along.
    installSocketState(new TlsSocketState(new KxTlsSocket));
    connect(m_errorTrigger, &ConnectionErrorTrigger::maxErrorsReached, this, [this] {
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
        emit reconnectNeeded();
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
        emit statusTextChanged(tr("Disconnected."));
        return;
    }

    // A link that was up and is being replaced before its loss arrived is reported down now: the
    // loss of the replaced socket is never heard. Quiet reconnection keeps its own reporting.
    if (m_linkUp && !reconnect)
        reportOffline();
    emit statusTextChanged(tr("Connecting..."));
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
    // The writes by handle still waiting are never sent: their wait is over.
    QList<db_param_handle_t> unsent;
    for (const std::shared_ptr<tunedesk_request_t> &queued : qAsConst(m_queue)) {
        if (queued->code == TUNEDESK_REQ_WRITE_BY_HANDLE)
            unsent += requestHandles(*queued);
    }
    m_queue.clear();
    if (!unsent.isEmpty())
        emit writeEnded(unsent);
    m_queuedAt.clear();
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
    m_stalled = false;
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
    emit statusTextChanged(tr("Connected"));
    m_uacLevel = getUACLevel();
    // The link may have been lost while the level was asked for; its loss has been reported, and
    // a link that is gone is not announced as up.
    if (!m_connected.load())
        return;
    const bool encrypted = m_tlsInUse.load();
    emit linkEncrypted(encrypted);
    if (!encrypted)
        emit errorOccurred(Warning, tr("The connection to the relay is not encrypted."));
    m_offlineReported = false;
    m_linkUp = true;
    emit onlineChanged(true);

    const qint32 dbCrc = m_db ? m_db->crc() : 0;
    if (dbCrc == 0 || dbCrc == m_relayCrc.load()) {
        emit liveEditAllowed(true);
    } else {
        emit liveEditAllowed(false);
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
        emit statusTextChanged(tr("Connection failed."));
    m_linkUp = false;
    emit onlineChanged(false);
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
        // From OpenSSL's error code: the text carries names from the relay's certificate.
        const bool plainPeer = m_socketState->peerOffersNoTls();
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
            // A relay that restarts closes its end: nothing reconnects on its own.
            emit errorOccurred(Warning, tr("The relay closed the connection (it may be restarting). Press Connect "
                                           "when the relay is back."));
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
