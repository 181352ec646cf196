// Opening and saving an 80,000-parameter settings package: the program's unpack (listing, checks,
// private folder, move) and load, and its save (values.txt, a new archive, the rename), each next
// to 7-Zip alone doing the same ("e" and "a" of the same files).
#include "benchmain.h"
#include "pagestest.h"

#include "pages/databaseclient.h"
#include "paramdb/guidescription.h"
#include "paramdb/paramdatabase.h"
#include "settingsfile/packagearchiver.h"
#include "settingsfile/settingspackage.h"
#include "base/appglobals.h"
#include "base/memberlimits.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString PackageDir = QStringLiteral(KX_BENCH_PACKAGE_DIR);
const QString Package = PackageDir + QStringLiteral("/package.kxs");

struct Fixture
{
    Fixture()
        : package(*host.db, host.description, *host.cache)
    {
        setWorkDirectory(PackageDir + QStringLiteral("/work"));
    }
    pagestest::FakeHost host;
    SettingsPackage package;
};

Fixture &fixture()
{
    static Fixture *f = new Fixture;
    return *f;
}

bool run7z(const QStringList &arguments, const QString &folder = QString())
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(PackageArchiver::defaultProgram(), arguments);
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Unpacks the package into the work directory and waits for the end.
bool openPackage(SettingsPackage &package)
{
    QEventLoop loop;
    int state = -100;
    const auto c = QObject::connect(&package, &SettingsPackage::zipEnded, &loop, [&](int s) {
        state = s;
        loop.quit();
    });
    package.open(Package, false, false);
    loop.exec();
    QObject::disconnect(c);
    return state == 0;
}

void BM_Unpack(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        if (!openPackage(f.package))
            state.SkipWithError("unpack failed");
    }
}
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->UseRealTime();

// Unpack with its checks, then texts, description, parameters and values.
void BM_OpenAndLoad(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        if (!openPackage(f.package) || !f.package.loadEnglishTexts() || !f.package.loadDescription().isEmpty())
            state.SkipWithError("open failed");
    }
    if (f.host.cache->count() != 80000)
        state.SkipWithError("not every value was loaded");
}
BENCHMARK(BM_OpenAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: 7-Zip alone, "e" into an emptied folder.
void BM_Plain7zExtract(benchmark::State &state)
{
    const QString folder = PackageDir + QStringLiteral("/plain");
    for (auto _ : state) {
        QDir(folder).removeRecursively();
        if (!run7z({QStringLiteral("e"), QStringLiteral("-y"), QStringLiteral("-o") + folder, Package}))
            state.SkipWithError("7z e failed");
    }
}
BENCHMARK(BM_Plain7zExtract)->Unit(benchmark::kMillisecond)->UseRealTime();

// values.txt from the cache, a new archive beside the target, the rename over it.
void BM_Save(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!openPackage(f.package) || !f.package.loadEnglishTexts() || !f.package.loadDescription().isEmpty()) {
        state.SkipWithError("open failed");
        return;
    }
    const QString target = PackageDir + QStringLiteral("/saved.kxs");
    for (auto _ : state) {
        if (!f.package.save(target))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: 7-Zip alone, "a" of the same files into a new archive.
void BM_Plain7zPack(benchmark::State &state)
{
    const QString members = PackageDir + QStringLiteral("/members");
    const QString target = PackageDir + QStringLiteral("/plain.zip");
    const QStringList files = QDir(members).entryList(QDir::Files, QDir::Name);
    for (auto _ : state) {
        QFile::remove(target);
        if (!run7z(QStringList {QStringLiteral("a"), QStringLiteral("-tzip"), target} + files, members))
            state.SkipWithError("7z a failed");
    }
}
BENCHMARK(BM_Plain7zPack)->Unit(benchmark::kMillisecond)->UseRealTime();

// A package of many small members (range(0)), made here: the unpack lists, extracts, checks and moves
// every one of them, the last two on the archiver's own thread in time linear in their count.
void BM_UnpackManyMembers(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QString members = dir.filePath(QStringLiteral("members"));
    QDir().mkpath(members);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("m%1.txt").arg(i);
        QFile file(members + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(100, 'x')) != 100)
            state.SkipWithError("cannot write the members");
        names << name;
    }
    const QString archive = dir.filePath(QStringLiteral("many.kxs"));
    if (!run7z({QStringLiteral("a"), QStringLiteral("-tzip"), archive, members + QStringLiteral("/*")}))
        state.SkipWithError("cannot pack the members");
    MemberLimits limits;
    limits.members = count;
    int progressReports = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = dir.filePath(QStringLiteral("target"));
        QDir(target).removeRecursively();
        PackageArchiver archiver;
        archiver.setLimits(limits);
        QObject::connect(&archiver, &PackageArchiver::progress, [&progressReports] { ++progressReports; });
        progressReports = 0;
        state.ResumeTiming();
        if (!archiver.unpack(archive, target, PackageArchiver::Flat))
            state.SkipWithError(qPrintable(archiver.errorString()));
    }
    state.counters["members"] = count;
    state.counters["progress"] = progressReports;
}
BENCHMARK(BM_UnpackManyMembers)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return kxbench::main<QCoreApplication>(argc, argv);
}
