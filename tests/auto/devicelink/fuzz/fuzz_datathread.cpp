// libFuzzer target for the relay's response frames as the device worker reads and dispatches
// them. A transport of the test's own stands in for the socket: once the worker has written its
// first request, it hands over one piece of the input per event round, as a relay's bytes arrive,
// and closes the link like a relay that hangs up when the input is used up. The worker runs its
// real connection checks (capabilities, ping, access level) and then the operations the input
// asks for, in its own event loop, exactly as it does against a relay.
//
// Input: one byte n, then n operation records of two bytes (operation, argument), then the bytes
// the relay sends: pieces of a two-byte little-endian length and that many bytes. A length with
// its top bit set is a piece after which the relay hangs up at once.
#include "devicelink/abstractsocketstate.h"
#include "devicelink/datathread.h"
#include "devicelink/tunedeskprotocol.h"
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "paramdb/paramdatabase.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QQueue>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A piece of what the relay sends, and whether it hangs up right after it.
struct Piece
{
    QByteArray bytes;
    bool last = false;
};

// The relay's side of the link, fed from the input.
class FuzzTransport : public AbstractSocketState
{
public:
    explicit FuzzTransport(QQueue<Piece> pieces)
        : m_pieces(std::move(pieces))
    { }

    bool finished() const { return m_state == QAbstractSocket::UnconnectedState; }

    void open()
    {
        m_state = QAbstractSocket::ConnectedState;
        emit stateChanged(m_state);
        emit connected();
    }

    void connectToHost(const QString &, quint16) override { }
    void disconnectFromHost() override { hangUp(false); }
    void abort() override { hangUp(false); }
    void close() override { hangUp(false); }
    qint64 peek(char *data, qint64 maxlen) override
    {
        const qint64 n = qMin<qint64>(maxlen, m_buffer.size());
        if (n > 0)
            std::memcpy(data, m_buffer.constData(), size_t(n));
        return qMax<qint64>(n, 0);
    }
    qint64 read(char *data, qint64 maxlen) override
    {
        const qint64 n = peek(data, maxlen);
        m_buffer.remove(0, int(n));
        return n;
    }
    qint64 write(const char *, qint64 len) override
    {
        if (m_state != QAbstractSocket::ConnectedState) {
            // As the TLS socket does: a write on a closed link reports the error.
            m_error = QAbstractSocket::UnknownSocketError;
            emit errorOccurred(m_error);
            return -1;
        }
        if (!m_streaming) {
            m_streaming = true;
            QTimer::singleShot(0, this, [this] { deliver(); });
        }
        return len;
    }
    bool flush() override { return true; }
    qint64 bytesAvailable() const override { return m_buffer.size(); }
    QAbstractSocket::SocketError error() const override { return m_error; }
    QAbstractSocket::SocketState state() const override { return m_state; }
    QHostAddress localAddress() const override { return QHostAddress::LocalHost; }
    QString errorString() const override { return QStringLiteral("The remote host closed the connection"); }

private:
    void deliver()
    {
        if (m_state != QAbstractSocket::ConnectedState)
            return;
        if (m_pieces.isEmpty()) {
            hangUp(true);
            return;
        }
        const Piece piece = m_pieces.dequeue();
        m_buffer += piece.bytes;
        QPointer<FuzzTransport> guard(this);
        emit readyRead();
        if (guard && piece.last)
            hangUp(true); // read together with the bytes before it, as a TLS socket reads a close
        else if (guard)
            QTimer::singleShot(0, this, [this] { deliver(); });
    }

    void hangUp(bool byPeer)
    {
        if (m_state == QAbstractSocket::UnconnectedState)
            return;
        m_state = QAbstractSocket::UnconnectedState;
        m_buffer.clear();
        m_pieces.clear();
        QPointer<FuzzTransport> guard(this);
        if (byPeer) {
            m_error = QAbstractSocket::RemoteHostClosedError;
            emit errorOccurred(m_error);
        }
        if (guard)
            emit stateChanged(m_state);
        if (guard)
            emit disconnected();
    }

    QQueue<Piece> m_pieces;
    QByteArray m_buffer;
    QAbstractSocket::SocketState m_state = QAbstractSocket::UnconnectedState;
    QAbstractSocket::SocketError m_error = QAbstractSocket::UnknownSocketError;
    bool m_streaming = false;
};

class FuzzWorker : public DataThread
{
public:
    using DataThread::DataThread;
    using DataThread::installSocketState;
};

struct Fixture
{
    ParamDatabase db;
    QTemporaryDir dir {fuzzScratchTemplate(QStringLiteral("datathread"))};
    QList<db_param_handle_t> handles;
    QList<db_param_handle_t> strings; // text parameters read in several parts
    QList<QString> names;
    QList<QString> pollNames;
    std::unique_ptr<FuzzWorker> worker;
    QList<bool> online; // what the worker reported of the current input's link
};

Fixture *fixture = nullptr;

// Every request that goes through the worker's queue, by number.
void queuedOperation(FuzzWorker &worker, quint8 argument)
{
    const QString name = QStringLiteral("file_%1.txt").arg(argument);
    const QString local = fixture->dir.filePath(QStringLiteral("upload.txt"));
    using Call = void (*)(FuzzWorker &, quint8, const QString &, const QString &);
    static const Call calls[] = {
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.reportCapability(); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.setValids(); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.getBanner(); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.checkUacFileEmpty(); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.getDR(); },
        [](FuzzWorker &w, quint8 a, const QString &, const QString &) { w.getDrN(a); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.getGeneralLog(); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.getAuditLog(); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.resetSettings(); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.getKXS(n); },
        [](FuzzWorker &w, quint8 a, const QString &, const QString &) { w.sendObjectCMD(a); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.clearEventBuffer(); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.getFtpSpace(); },
        [](FuzzWorker &w, quint8 a, const QString &, const QString &) { w.findFile(QStringLiteral("cid"), a % 4); },
        [](FuzzWorker &w, quint8 a, const QString &n, const QString &) { w.removeFile(n, a % 4); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setSubset(n); },
        [](FuzzWorker &w, quint8 a, const QString &, const QString &) { w.vbRead(a); },
        [](FuzzWorker &w, quint8 a, const QString &, const QString &) {
            w.loginUACString(a % 5, QStringLiteral("secret"));
        },
        [](FuzzWorker &w, quint8 a, const QString &, const QString &) { w.loginUAC(a % 5, 1234); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setBanner(n); },
        [](FuzzWorker &w, quint8 a, const QString &, const QString &) {
            w.removeCryptoFile(tunedesk_crypto_file_type_t(a & 1));
        },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.writeSettings(n); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.getDefaultCid(); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setTZ(n); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.setLanguageFw(); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.getUacFile(); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.vbConnect(); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.updateDrInfo(); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.clearGeneralLog(); },
        [](FuzzWorker &w, quint8, const QString &, const QString &) { w.closeUAC(); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setMenu(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setupMeasRec(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setupLogic(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.writeDrec(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setCidVendor(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setupMimic(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.sendIEC103GI(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.sendIEC104GI(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.sendModbusMapConfig(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setTimers(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setLanguage(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setDnp(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setUacFile(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setAlarms(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.linuxCommand(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setIEC61850(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setModbusGatewayConfig(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.setOpcuaConfig(n); },
        [](FuzzWorker &w, quint8, const QString &n, const QString &) { w.executeBoxScript(n); },
        [](FuzzWorker &w, quint8 a, const QString &, const QString &) { w.sendKeyPressEvent(a); },
        [](FuzzWorker &w, quint8 a, const QString &, const QString &) { w.vbWrite(a, a); },
        [](FuzzWorker &w, quint8 a, const QString &, const QString &) {
            tunedesk_preupdate_req_t request;
            std::memset(&request, a, sizeof request);
            w.startPreupdate(request);
        },
        [](FuzzWorker &w, quint8, const QString &, const QString &l) { w.sendFile(l); },
        [](FuzzWorker &w, quint8 a, const QString &, const QString &l) {
            w.setCryptoFile(tunedesk_crypto_file_type_t(a & 1), l);
        },
    };
    calls[argument % (sizeof calls / sizeof calls[0])](worker, argument, name, local);
}

void run(FuzzWorker &worker, quint8 operation, quint8 argument)
{
    const Fixture &f = *fixture;
    switch (operation % 20) {
    case 0:
        worker.readValues(f.handles.mid(0, argument % 70 + 1));
        break;
    case 1:
        worker.readValues(f.names.mid(0, argument % 20 + 1));
        break;
    case 2: {
        const QList<db_param_handle_t> handles = f.handles.mid(argument % 8, 3);
        worker.writeValues(
            handles, QList<QString> {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2.5")}, argument & 1);
        break;
    }
    case 3:
        worker.writeValues(
            f.names.mid(0, argument % 18 + 1), QList<QString>(f.names.mid(0, argument % 18 + 1)), argument % 4);
        break;
    case 4:
        worker.readEvents(argument % 70, argument, argument & 0x80);
        break;
    case 5:
        worker.pingDevice();
        break;
    case 6:
        worker.getUACLevelSlot();
        break;
    case 7:
        worker.readFreshValues(argument & 1 ? f.strings : f.handles.mid(0, 5));
        break;
    case 8:
        worker.readFreshValues(f.names.mid(0, argument % 20 + 1));
        break;
    case 9:
        worker.setPollNames(f.pollNames);
        worker.setIdx(argument & 1 ? f.strings : f.handles.mid(0, 10));
        worker.recording = argument & 2;
        worker.updateValues();
        break;
    case 10:
        worker.readCriticalValues();
        break;
    case 11:
        worker.receiveFile(QStringLiteral("rec_%1.zip").arg(argument), 2 + (argument & 1),
            f.dir.filePath(QStringLiteral("received.bin")));
        break;
    case 12: {
        auto content = std::make_shared<QByteArray>(argument * 23, char(argument));
        worker.sendFileContent(content, QStringLiteral("upload.bin"));
        break;
    }
    case 13:
        worker.getFrameBufferData();
        break;
    case 14:
        queuedOperation(worker, argument);
        break;
    case 15:
        // Requests made while another is on the wire: the worker queues them (writes included)
        // and sends them after it.
        QTimer::singleShot(0, &worker, [&worker, &f, argument] {
            queuedOperation(worker, argument);
            worker.writeValues(f.handles.mid(0, 2), QList<QString> {QStringLiteral("1"), QStringLiteral("2")}, true);
            worker.writeValues(f.names.mid(0, 2), QList<QString>(f.names.mid(0, 2)), argument % 4);
        });
        worker.readValues(f.handles.mid(0, 4));
        break;
    case 16:
        worker.closeConnection();
        break;
    case 17:
        worker.readParamValues(f.handles.mid(argument % 60, 10));
        break;
    case 18:
        worker.syncTime(argument, argument);
        break;
    default:
        worker.reconfAfterWrite = argument & 1;
        worker.writeValues(f.strings.mid(0, 1), QList<QString> {QStringLiteral("ABCD")}, true);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    static QCoreApplication app(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KalventoFuzz"));
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    fixture = new Fixture;
    if (fixture->db.loadTranslations(QStringLiteral(KX_TEST_DATA "/relay/English.lan")) != 0
        || fixture->db.loadParameterFile(QStringLiteral(KX_TEST_DATA "/relay/parameters.txt")) != 0)
        qFatal("cannot load the sample relay");
    for (db_param_handle_t h = 1; h <= fixture->db.highestHandle(); ++h) {
        const db_param_desc_t *desc = nullptr;
        if (fixture->db.descriptor(h, desc) != 0 || !desc)
            continue;
        if (fixture->handles.size() < 70)
            fixture->handles.append(h);
        if (fixture->names.size() < 20)
            fixture->names.append(desc->nameString());
        if (desc->type() == PARAM_STRING && desc->minimum.i == 1 && fixture->strings.size() < 4)
            fixture->strings.append(h);
    }
    for (db_param_handle_t h = 0; h <= fixture->db.highestHandle(); ++h)
        fixture->pollNames.append(QString());
    fixture->worker = std::make_unique<FuzzWorker>(false);
    fixture->worker->setParamDatabase(&fixture->db);
    fixture->worker->setRecordFile(fixture->dir.filePath(QStringLiteral("records.txt")));
    QObject::connect(fixture->worker.get(), &DataThread::onlineChanged, [](bool on) { fixture->online.append(on); });
    QFile upload(fixture->dir.filePath(QStringLiteral("upload.txt")));
    if (!upload.open(QIODevice::WriteOnly) || upload.write(QByteArray(3000, 'u')) != 3000)
        qFatal("cannot write the file to send");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t operations = qMin<size_t>(data[0] % 16, (size - 1) / 2);
    size_t at = 1 + 2 * operations;
    QQueue<Piece> pieces;
    while (at < size) {
        const size_t field = at + 2 <= size ? size_t(data[at]) | (size_t(data[at + 1]) << 8) : 0;
        at = qMin(at + 2, size);
        const size_t length = qMin(field & 0x7FFF, size - at);
        pieces.enqueue(
            Piece {QByteArray(reinterpret_cast<const char *>(data + at), int(length)), (field & 0x8000) != 0});
        at += length;
    }

    // Every connection starts from the defaults; so does every input. The worker serves one
    // connection after another, as the program's one worker does: making one (with its TLS socket's
    // buffers) for every input would be most of the run.
    setDeviceCapabilities(DeviceCapabilities());
    FuzzWorker &worker = *fixture->worker;
    QPointer<FuzzTransport> transport = new FuzzTransport(pieces);
    worker.installSocketState(transport);
    // The replaced transport goes with the next round of deferred deletes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fixture->online.clear();
    transport->open();
    for (size_t i = 0; i < operations; ++i)
        run(worker, data[1 + 2 * i], data[2 + 2 * i]);
    // The relay's remaining bytes, until it hangs up.
    while (transport && !transport->finished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    // Once the link is gone the worker knows it, and a link it reported up is reported down.
    const QList<bool> &online = fixture->online;
    if (worker.isConnected() || (online.contains(true) && online.last()))
        __builtin_trap();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
