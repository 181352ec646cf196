// A 50 MiB get and put through the FTP dialog next to the bare FTP connection it is built on, against
// a local FTP server (python3-pyftpdlib) on 127.0.0.1. The dialog's part is its temporary file, the
// listing around each transfer and the progress dialog; the bytes move the same way.
#include "benchmain.h"
#include "devicelink/ftpclient.h"
#include "devicelink/ftpconnection.h"
#include "operation/ftpdialog.h"
#include "base/appglobals.h"

#include "ftptestserver.h"
#include "nullhost.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// 52,428,800 bytes, a whole number of the 1 MiB blocks the fixture writes, so the source file
// comes out at exactly this size after 50 writes.
constexpr qint64 Size = 50LL * 1024 * 1024;

// The operation dialogs' host with nothing behind it, but for the folders and the address.
class Host : public operationtest::NullHost
{
public:
    // One folder stands behind all three folder queries below. The fixture sets it before any
    // dialog is made.
    QString work;
    QString workFolder() const override { return work; }
    QString recordsFolder() const override { return work; }
    QString settingFilesFolder() const override { return work; }
    QString lastAddress() const override { return QStringLiteral("127.0.0.1"); }
    // Agrees without asking, so no question waits for a user during a timed run.
    bool overwriteSettingsFile(const QString &) override { return true; }
    // Goes to the log instead of a message box, which would halt the benchmark.
    void showErrorMessage(const QString &message, MessageKind) override { qWarning("%s", qPrintable(message)); }
};

struct Fixture
{
    QTemporaryDir local;
    FtpTestServer server;
    Host host;
    QString source;
    // Becomes true only once the source file is open, the server has started and its folder
    // exists. Each benchmark checks it and skips with an error otherwise.
    bool ok = false;

    Fixture()
    {
        host.work = local.filePath(QStringLiteral("work"));
        QDir().mkpath(host.work);
        source = local.filePath(QStringLiteral("big.bin"));
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly))
            return;
        QByteArray block(1024 * 1024, '\0');
        // Fills the block with a fixed pattern instead of zeros. Byte 200, for example, is 26200 ^
        // 1 = 26201, cut to its low eight bits: 89.
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 131) ^ (i >> 7));
        for (qint64 done = 0; done < Size; done += block.size())
            f.write(block);
        // Closed here so that everything is flushed before the copies and puts read the file by
        // its path.
        f.close();
        // The order matters: the folder is made only after the server has started.
        ok = server.start(QStringLiteral("qxj"), QStringLiteral("qxj"))
            && QDir().mkpath(server.path(QStringLiteral("ftp")));
    }
    void placeOnRelay(const QString &name) const
    {
        // QFile::copy does not overwrite an existing file, so the old one has to go first.
        QFile::remove(server.path(QStringLiteral("ftp/") + name));
        QFile::copy(source, server.path(QStringLiteral("ftp/") + name));
    }
};

// Built by the first benchmark that asks for it and destroyed at program exit, so the host
// outlives every dialog that points to it.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

std::unique_ptr<FtpDialog> connectedDialog(Fixture &f)
{
    auto dialog = std::make_unique<FtpDialog>(&f.host);
    dialog->setPauseCap(0);
    dialog->connectToRelay(QStringLiteral("ftp://127.0.0.1:%1/").arg(f.server.port()));
    return dialog;
}

// Runs the connection's queue to its end.
bool runQueue(kxftp::FtpConnection &ftp)
{
    // The callers queue their commands first; this local event loop then lets them run until done
    // arrives and hands over the error flag.
    QEventLoop loop;
    bool failed = false;
    QObject::connect(&ftp, &kxftp::FtpConnection::done, &loop, [&](bool error) {
        failed = error;
        loop.quit();
    });
    // Bounds the wait to 120,000 ms, two minutes. The loop is the receiver, so a timer left over
    // from a finished run cannot fire into a later one.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    return !failed;
}

std::unique_ptr<kxftp::FtpConnection> bareConnection(Fixture &f)
{
    auto ftp = std::make_unique<kxftp::FtpConnection>();
    // The mode the dialog takes from the settings.
    ftp->setTransferMode(ftpTransferMode() == 1 ? kxftp::FtpConnection::Passive : kxftp::FtpConnection::Active);
    // These three calls are queued and carried out by the single runQueue below. The cd enters the
    // folder placeOnRelay fills, so the benchmarks can use bare file names.
    ftp->connectToHost(QStringLiteral("127.0.0.1"), f.server.port());
    ftp->login(FtpClient::loginUser(), FtpClient::loginPassword());
    ftp->cd(QStringLiteral("ftp"));
    runQueue(*ftp);
    return ftp;
}

void BM_DialogGet(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok)
        return state.SkipWithError("no FTP server");
    auto dialog = connectedDialog(f);
    for (auto _ : state) {
        // The file is put in place anew before every get, and the 50 MiB local copy stays out of
        // the time.
        state.PauseTiming();
        f.placeOnRelay(QStringLiteral("big.cid"));
        state.ResumeTiming();
        // Zero means success here, as it does for uploadFile.
        if (dialog->downloadCid() != 0)
            return state.SkipWithError("get failed");
    }
    state.SetBytesProcessed(state.iterations() * Size);
}

void BM_ConnectionGet(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok)
        return state.SkipWithError("no FTP server");
    auto ftp = bareConnection(f);
    // Placed once, before the timing; every iteration fetches the same file.
    f.placeOnRelay(QStringLiteral("big.cid"));
    for (auto _ : state) {
        // The connection writes through a pointer to this local file, so runQueue has to finish
        // before the iteration ends and destroys it.
        QFile target(f.host.work + QStringLiteral("/bare.bin"));
        target.open(QIODevice::WriteOnly | QIODevice::Truncate);
        ftp->get(QStringLiteral("big.cid"), &target);
        if (!runQueue(*ftp))
            return state.SkipWithError("get failed");
    }
    state.SetBytesProcessed(state.iterations() * Size);
}

void BM_DialogPut(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok)
        return state.SkipWithError("no FTP server");
    auto dialog = connectedDialog(f);
    for (auto _ : state) {
        if (dialog->uploadFile(f.source) != 0)
            return state.SkipWithError("put failed");
    }
    state.SetBytesProcessed(state.iterations() * Size);
}

void BM_ConnectionPut(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok)
        return state.SkipWithError("no FTP server");
    auto ftp = bareConnection(f);
    for (auto _ : state) {
        // Opened anew each time, so every put reads from the start; it must stay alive until
        // runQueue returns.
        QFile source(f.source);
        source.open(QIODevice::ReadOnly);
        ftp->put(&source, QStringLiteral("bare.bin"));
        if (!runQueue(*ftp))
            return state.SkipWithError("put failed");
    }
    state.SetBytesProcessed(state.iterations() * Size);
}

// Wall-clock time is used because a transfer is largely waiting on the server and the sockets,
// which the CPU time of this thread would not show. Each benchmark runs for at least two seconds,
// as a single iteration moves 50 MiB.
BENCHMARK(BM_DialogGet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ConnectionGet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DialogPut)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ConnectionPut)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    return kxbench::main<QApplication>(argc, argv);
}
