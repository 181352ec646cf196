// Throughput of the relay link on 127.0.0.1: the TLS socket against `openssl s_client`/`s_server`,
// value round trips against a bare TLS ping-pong of the same frame sizes, and file transfer.
#include "benchmain.h"
#include "devicelink/datathread.h"
#include "devicelink/kxtlssocket.h"
#include "paramdb/paramdatabase.h"
#include "simrelay.h"
#include "testca.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {
struct Fixture
{
    QTemporaryDir dir;
    TestCa ca{dir.path()};
    ParamDatabase db;
    SimRelay relay;
    SimRelay secondRelay; // serves the raw client of the paired run (a relay takes one client at a time)
    bool ok = false;

    Fixture()
    {
        ok = ca.generate() && relay.loadParameters(QStringLiteral(KX_BENCH_RELAY "/parameters.txt"))
            && db.loadParameterFile(QStringLiteral(KX_BENCH_RELAY "/parameters.txt")) == 0
            && relay.startTls(ca.leafChainPath(), ca.leafKeyPath())
            && secondRelay.loadParameters(QStringLiteral(KX_BENCH_RELAY "/parameters.txt"))
            && secondRelay.startTls(ca.leafChainPath(), ca.leafKeyPath());
        KxTlsSocket::setDefaultCaCertificate(ca.rootCertPem());
    }
    QList<db_param_handle_t> handles(int n) const
    {
        QList<db_param_handle_t> list;
        for (quint32 h = 1; h <= db.highestHandle() && list.size() < n; ++h) {
            const db_param_desc_t *d = nullptr;
            if (db.descriptor(h, d) == 0 && d)
                list << h;
        }
        return list;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

QByteArray pingFrame(quint16 seq)
{
    QByteArray f = le32(0);
    f += char(seq & 0xFF);
    f += char(seq >> 8);
    f += char(12);
    f += char(0);
    return f + le32(0);
}

// Waits for `n` bytes on the socket, processing the notifier's events.
bool waitFor(KxTlsSocket &s, qint64 n)
{
    QElapsedTimer clock;
    clock.start();
    while (s.bytesAvailable() < n && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return s.bytesAvailable() >= n;
}

// A worker in its own thread, connected to the relay.
struct Worker
{
    QThread thread;
    DataThread *worker = new DataThread(false);
    bool online = false;

    Worker()
    {
        Fixture &f = fixture();
        worker->setParamDatabase(&f.db);
        worker->pingSuppressed = true;
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        QObject::connect(worker, &DataThread::onlineChanged, worker, [this](bool on) { online = on; },
                         Qt::DirectConnection);
        thread.start();
        QMetaObject::invokeMethod(worker, "connectDevice", Qt::BlockingQueuedConnection,
                                  Q_ARG(QString, QStringLiteral("127.0.0.1")), Q_ARG(int, f.relay.port()));
    }
    ~Worker()
    {
        thread.quit();
        thread.wait();
    }
    template<typename F>
    void run(F f)
    {
        QMetaObject::invokeMethod(worker, f, Qt::BlockingQueuedConnection);
    }
};

void BM_KxTlsSocketStream64MiB(benchmark::State &state)
{
    Fixture &f = fixture();
    // 64 MiB of file-chunk frames, which the relay takes without answering; one ping at the end.
    const int frames = (64 << 20) / 1400;
    QByteArray stream;
    stream.reserve(frames * 1416 + 12);
    QByteArray chunk(1416, '\x5A');
    std::memcpy(chunk.data(), le32(62).constData(), 4);
    chunk[6] = char(1416 & 0xFF);
    chunk[7] = char(1416 >> 8);
    std::memcpy(chunk.data() + 8, le32(0).constData(), 4);
    std::memcpy(chunk.data() + 12, le32(1400).constData(), 4);
    for (int i = 0; i < frames; ++i)
        stream += chunk;
    stream += pingFrame(9);
    for (auto _ : state) {
        KxTlsSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), f.relay.port());
        if (socket.state() != QAbstractSocket::ConnectedState) {
            state.SkipWithError("no TLS connection");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        socket.write(stream.constData(), stream.size());
        if (!waitFor(socket, 12)) {
            state.SkipWithError("no answer");
            return;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        socket.close();
    }
    state.SetBytesProcessed(state.iterations() * qint64(frames) * 1400);
}
BENCHMARK(BM_KxTlsSocketStream64MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same 64 MiB through openssl s_client into s_server (stdin to stdout) on loopback.
void BM_OpenSslClientServer64MiB(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString input = f.dir.filePath(QStringLiteral("stream.bin"));
    {
        QFile file(input);
        file.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, '\x5A');
        for (int i = 0; i < 64; ++i)
            file.write(block);
    }
    for (auto _ : state) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        QProcess server;
        server.setStandardOutputFile(QProcess::nullDevice());
        server.start(QStringLiteral("openssl"),
                     {QStringLiteral("s_server"), QStringLiteral("-accept"), QStringLiteral("127.0.0.1:%1").arg(port),
                      QStringLiteral("-cert"), f.ca.leafChainPath(), QStringLiteral("-key"), f.ca.leafKeyPath(),
                      QStringLiteral("-naccept"), QStringLiteral("1"), QStringLiteral("-quiet"), QStringLiteral("-tls1_3")});
        server.waitForStarted(5000);
        QThread::msleep(300); // until it listens
        QProcess client;
        client.setStandardInputFile(input);
        client.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        client.start(QStringLiteral("openssl"), {QStringLiteral("s_client"), QStringLiteral("-connect"),
                                                 QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-tls1_3")});
        if (!client.waitForFinished(60000) || client.exitStatus() != QProcess::NormalExit) {
            state.SkipWithError("s_client failed");
            server.kill();
            server.waitForFinished();
            return;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        server.kill();
        server.waitForFinished(3000);
    }
    state.SetBytesProcessed(state.iterations() * (qint64(64) << 20));
}
BENCHMARK(BM_OpenSslClientServer64MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Round trips of a 64-handle value read through the worker.
void BM_ValueRead64Handles(benchmark::State &state)
{
    Worker w;
    if (!w.online) {
        state.SkipWithError("not online");
        return;
    }
    const QList<db_param_handle_t> list = fixture().handles(64);
    const int batch = 200;
    // The worker's own processor time: the figure to set beside the CPU column of the raw ping-pong.
    double workerCpu = 0;
    for (auto _ : state) {
        int got = 0;
        w.run([&] {
            const double start = threadCpuSeconds();
            for (int i = 0; i < batch; ++i)
                got += w.worker->readParamValues(list).size();
            workerCpu += threadCpuSeconds() - start;
        });
        if (got != batch * 64) {
            state.SkipWithError("short read");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["round_trips/s"] = benchmark::Counter(double(state.iterations() * batch), benchmark::Counter::kIsRate);
    state.counters["worker_cpu_us/rt"] = workerCpu * 1e6 / double(state.iterations() * batch);
}
BENCHMARK(BM_ValueRead64Handles)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// A bare TLS ping-pong of the same sizes: a 268-byte read request, a 524-byte answer.
void BM_BareTlsPingPong(benchmark::State &state)
{
    Fixture &f = fixture();
    KxTlsSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), f.relay.port());
    if (socket.state() != QAbstractSocket::ConnectedState) {
        state.SkipWithError("no TLS connection");
        return;
    }
    QByteArray req(268, '\0');
    std::memcpy(req.data(), le32(1).constData(), 4);
    req[6] = char(268 & 0xFF);
    req[7] = char(268 >> 8);
    std::memcpy(req.data() + 8, le32(64).constData(), 4);
    const QList<db_param_handle_t> list = f.handles(64);
    for (int i = 0; i < 64; ++i)
        std::memcpy(req.data() + 12 + 4 * i, le32(qint32(list.at(i))).constData(), 4);
    char reply[600];
    const int batch = 200;
    quint16 seq = 1;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            req[4] = char(seq & 0xFF);
            req[5] = char(seq >> 8);
            ++seq;
            socket.write(req.constData(), req.size());
            if (!waitFor(socket, 524)) {
                state.SkipWithError("no answer");
                return;
            }
            socket.read(reply, 524);
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["round_trips/s"] = benchmark::Counter(double(state.iterations() * batch), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareTlsPingPong)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The floor of a value round trip: the same request and answer sizes over OpenSSL on a blocking
// socket, with the worker's TLS settings and cipher order, no event loop and no Qt in between.
struct RawTlsClient
{
    SSL_CTX *ctx = nullptr;
    SSL *ssl = nullptr;
    int fd = -1;
    QByteArray req;
    char reply[600];
    quint16 seq = 1;

    explicit RawTlsClient(quint16 port)
    {
        ctx = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_min_proto_version(ctx, TLS1_3_VERSION);
        SSL_CTX_set_ciphersuites(ctx, "TLS_CHACHA20_POLY1305_SHA256:TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384");
        SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
            ssl = SSL_new(ctx);
            SSL_set_fd(ssl, fd);
            if (SSL_connect(ssl) != 1) {
                SSL_free(ssl);
                ssl = nullptr;
            }
        }
        req = QByteArray(268, '\0');
        std::memcpy(req.data(), le32(1).constData(), 4);
        req[6] = char(268 & 0xFF);
        req[7] = char(268 >> 8);
        std::memcpy(req.data() + 8, le32(64).constData(), 4);
        const QList<db_param_handle_t> list = fixture().handles(64);
        for (int i = 0; i < 64; ++i)
            std::memcpy(req.data() + 12 + 4 * i, le32(qint32(list.at(i))).constData(), 4);
    }
    ~RawTlsClient()
    {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::close(fd);
        SSL_CTX_free(ctx);
    }
    RawTlsClient(const RawTlsClient &) = delete;
    RawTlsClient &operator=(const RawTlsClient &) = delete;

    bool connected() const { return ssl != nullptr; }
    bool roundTrip()
    {
        req[4] = char(seq & 0xFF);
        req[5] = char(seq >> 8);
        ++seq;
        if (SSL_write(ssl, req.constData(), req.size()) != req.size())
            return false;
        int got = 0;
        while (got < 524) {
            const int r = SSL_read(ssl, reply + got, 524 - got);
            if (r <= 0)
                return false;
            got += r;
        }
        return true;
    }
};

void BM_RawTlsPingPong(benchmark::State &state)
{
    RawTlsClient raw(fixture().relay.port());
    if (!raw.connected()) {
        state.SkipWithError("no TLS connection");
        return;
    }
    const int batch = 200;
    bool failed = false;
    double clientCpu = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        for (int i = 0; i < batch && !failed; ++i)
            failed = !raw.roundTrip();
        clientCpu += threadCpuSeconds() - start;
        if (failed) {
            state.SkipWithError("no answer");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["round_trips/s"] = benchmark::Counter(double(state.iterations() * batch), benchmark::Counter::kIsRate);
    state.counters["client_cpu_us/rt"] = clientCpu * 1e6 / double(state.iterations() * batch);
}
BENCHMARK(BM_RawTlsPingPong)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The worker's 64-handle reads and the raw ping-pong in turns, a short batch each, against two
// relays alike: both halves of a turn see the same load of the machine. The median of the turns'
// ratios holds even while other work comes and goes on the machine.
void BM_ValueReadAgainstRawPingPong(benchmark::State &state)
{
    Fixture &f = fixture();
    RawTlsClient raw(f.secondRelay.port());
    Worker w;
    if (!raw.connected() || !w.online) {
        state.SkipWithError("no connection");
        return;
    }
    const QList<db_param_handle_t> list = f.handles(64);
    const int batch = 50;
    double rawSeconds = 0, workerSeconds = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < batch; ++i) {
            if (!raw.roundTrip()) {
                state.SkipWithError("no raw answer");
                return;
            }
        }
        const double rawTurn = clock.nsecsElapsed() / 1e9;
        int got = 0;
        double workerTurn = 0;
        w.run([&] {
            QElapsedTimer inWorker;
            inWorker.start();
            for (int i = 0; i < batch; ++i)
                got += w.worker->readParamValues(list).size();
            workerTurn = inWorker.nsecsElapsed() / 1e9;
        });
        if (got != batch * 64) {
            state.SkipWithError("short read");
            return;
        }
        rawSeconds += rawTurn;
        workerSeconds += workerTurn;
        ratios.push_back(rawTurn / workerTurn);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    const double trips = double(state.iterations() * batch);
    state.counters["raw_rt/s"] = trips / rawSeconds;
    state.counters["worker_rt/s"] = trips / workerSeconds;
    state.counters["worker/raw"] = rawSeconds / workerSeconds;
    state.counters["worker/raw_median"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_ValueReadAgainstRawPingPong)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_FileSendReceive10MiB(benchmark::State &state)
{
    const bool send = state.range(0) == 1;
    Fixture &f = fixture();
    QByteArray content(10 << 20, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 31 + (i >> 11));
    const QString local = f.dir.filePath(QStringLiteral("big.bin"));
    {
        QFile file(local);
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
    f.relay.setFile(3, QStringLiteral("big.bin"), content);
    Worker w;
    if (!w.online) {
        state.SkipWithError("not online");
        return;
    }
    bool ok = false;
    QObject::connect(w.worker, &DataThread::fileTransferDone, w.worker, [&ok](bool success) { ok = success; },
                     Qt::DirectConnection);
    for (auto _ : state) {
        ok = false;
        QElapsedTimer clock;
        clock.start();
        // The slots queue the transfer and the pump carries it out before the call returns.
        w.run([&] {
            if (send)
                w.worker->sendFile(local);
            else
                w.worker->receiveFile(QStringLiteral("big.bin"), 3, f.dir.filePath(QStringLiteral("got.bin")));
        });
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!ok) {
            state.SkipWithError("transfer failed");
            return;
        }
    }
    const qint64 chunks = (content.size() + 1399) / 1400;
    state.SetBytesProcessed(state.iterations() * qint64(content.size()));
    state.counters["chunks/s"] = benchmark::Counter(double(state.iterations() * chunks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FileSendReceive10MiB)->Arg(1)->Arg(0)->ArgName("send")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!fixture().ok)
        return 1;
    return kxbench::run(argc, argv);
}
