// The zip layer next to 7-Zip on the same 100 MiB of mixed files (text-like, random, zeros),
// generated at start into a temporary folder: writing a deflate archive at level 9 and
// extracting it again. 7-Zip runs as a child process timed around its whole run; it uses
// several threads unless -mmt=1, so both of its runs are shown.
#include <benchmark/benchmark.h>

extern "C" {
#include "zip/kxzip.h"
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;

namespace {

const char *const k7z = "/usr/bin/7z";
const size_t kTotal = 100u << 20;

struct Corpus {
    fs::path root;                  // temporary folder
    fs::path src;                   // the files, relative names below
    std::vector<std::string> names; // relative to src
    ~Corpus()
    {
        std::error_code ec;
        if (!root.empty())
            fs::remove_all(root, ec);
    }
};

void writeFile(const fs::path &p, const std::vector<uint8_t> &b)
{
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Text with the statistics of a settings or log file: words, numbers, line breaks.
std::vector<uint8_t> textLike(std::mt19937_64 &r, size_t n)
{
    static const char *words[] = {"relay", "breaker", "trip", "phase", "current", "voltage", "curve", "IEC",
                                  "setting", "group", "enabled", "disabled", "time", "delay", "ms", "Hz",
                                  "overcurrent", "earth", "fault", "record", "event", "block", "input", "output"};
    std::vector<uint8_t> b;
    b.reserve(n + 64);
    char num[32];
    while (b.size() < n) {
        uint64_t x = r();
        const char *w = words[x % 24];
        b.insert(b.end(), w, w + strlen(w));
        if ((x >> 8) % 3 == 0) {
            int len = snprintf(num, sizeof num, " %u.%02u", static_cast<unsigned>((x >> 12) % 5000),
                               static_cast<unsigned>((x >> 24) % 100));
            b.insert(b.end(), num, num + len);
        }
        b.push_back((x >> 32) % 7 == 0 ? '\n' : ' ');
    }
    b.resize(n);
    return b;
}

const Corpus &corpus()
{
    static Corpus c = [] {
        Corpus k;
        char tmpl[] = "/tmp/bench_zip_XXXXXX";
        if (!mkdtemp(tmpl))
            abort();
        k.root = tmpl;
        k.src = k.root / "src";
        fs::create_directories(k.src / "text");
        fs::create_directories(k.src / "bin");
        fs::create_directories(k.src / "zero");
        std::mt19937_64 r(42);
        // Files of 256 KiB .. 8 MiB, a third of the bytes of each kind.
        const size_t sizes[] = {256u << 10, 1u << 20, 3u << 20, 8u << 20, 512u << 10, 5u << 20};
        size_t made = 0;
        for (int i = 0; made < kTotal; ++i) {
            size_t n = std::min(sizes[i % 6], kTotal - made);
            std::vector<uint8_t> b;
            std::string name;
            switch (i % 3) {
            case 0:
                b = textLike(r, n);
                name = "text/t" + std::to_string(i) + ".txt";
                break;
            case 1:
                b.resize(n);
                for (auto &x : b)
                    x = static_cast<uint8_t>(r());
                name = "bin/r" + std::to_string(i) + ".bin";
                break;
            default:
                b.assign(n, 0);
                name = "zero/z" + std::to_string(i) + ".dat";
                break;
            }
            writeFile(k.src / name, b);
            k.names.push_back(name);
            made += n;
        }
        return k;
    }();
    return c;
}

int run(const std::vector<std::string> &args)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The layer reads each source file when the archive is written (names are relative paths).
int uplinkWrite(const Corpus &c, const fs::path &out, int method)
{
    const fs::path cwd = fs::current_path();
    fs::current_path(c.src);
    zip_archive a;
    zip_init(&a);
    int rc = 0;
    for (const auto &n : c.names)
        if ((rc = zip_add_file(&a, method, n.c_str(), nullptr, 0)) != 0)
            break;
    if (!rc)
        rc = zip_write(&a, out.c_str());
    zip_free(&a);
    fs::current_path(cwd);
    return rc;
}

// Extracts every member into dest, as an unpacker does.
int uplinkExtract(const fs::path &zip, const fs::path &dest)
{
    zip_archive a;
    zip_init(&a);
    int rc = zip_read(&a, zip.c_str());
    for (zip_entry *e = a.first; !rc && e; e = e->next) {
        uint8_t *d = nullptr;
        uint32_t n = 0;
        if ((rc = zip_get_contents(&a, e, 0, &d, &n)) != 0)
            break;
        const fs::path p = dest / e->name;
        fs::create_directories(p.parent_path());
        FILE *f = fopen(p.c_str(), "wb");
        if (!f || (n && fwrite(d, 1, n, f) != n))
            rc = -1;
        if (f)
            fclose(f);
        zip_unload_file(&a, e);
    }
    zip_free(&a);
    return rc;
}

std::vector<std::string> sevenZipAdd(const Corpus &c, const fs::path &out, const char *method, bool oneThread)
{
    std::vector<std::string> cmd = {k7z, "a", "-tzip", "-mx=9", std::string("-mm=") + method};
    if (oneThread)
        cmd.push_back("-mmt=1");
    cmd.push_back(out.string());
    for (const auto &n : c.names)
        cmd.push_back(n);
    return cmd;
}

void Write_Uplink(benchmark::State &st)
{
    const Corpus &c = corpus();
    const int method = static_cast<int>(st.range(0));
    const fs::path out = c.root / (method == ZIP_METHOD_BZIP2 ? "uplink_bz.zip" : "uplink.zip");
    for (auto _ : st) {
        fs::remove(out);
        auto t0 = Clock::now();
        if (uplinkWrite(c, out, method) != 0) {
            st.SkipWithError("zip_write failed");
            return;
        }
        st.SetIterationTime(seconds(t0));
    }
    st.counters["archive_MiB"] = static_cast<double>(fs::file_size(out)) / (1 << 20);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kTotal));
}

void Write_7z(benchmark::State &st)
{
    const Corpus &c = corpus();
    const bool oneThread = st.range(0) != 0;
    const bool bzip2 = st.range(1) == ZIP_METHOD_BZIP2;
    const fs::path out = c.root / (std::string("7z") + (bzip2 ? "_bz" : "") + (oneThread ? "_mt1" : "") + ".zip");
    const auto cmd = sevenZipAdd(c, out, bzip2 ? "BZip2" : "Deflate", oneThread);
    const fs::path cwd = fs::current_path();
    for (auto _ : st) {
        fs::remove(out);
        fs::current_path(c.src);
        auto t0 = Clock::now();
        int rc = run(cmd);
        double t = seconds(t0);
        fs::current_path(cwd);
        if (rc != 0) {
            st.SkipWithError("7z a failed");
            return;
        }
        st.SetIterationTime(t);
    }
    st.counters["archive_MiB"] = static_cast<double>(fs::file_size(out)) / (1 << 20);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kTotal));
}

// Extraction of the archive each writer made (written first when the write case did not run).
void Extract_Uplink(benchmark::State &st)
{
    const Corpus &c = corpus();
    const bool bzip2 = st.range(0) == ZIP_METHOD_BZIP2;
    const fs::path zip = c.root / (bzip2 ? "uplink_bz.zip" : "uplink.zip");
    if (!fs::exists(zip) && uplinkWrite(c, zip, bzip2 ? ZIP_METHOD_BZIP2 : ZIP_METHOD_DEFLATE) != 0) {
        st.SkipWithError("zip_write failed");
        return;
    }
    const fs::path dest = c.root / "x_uplink";
    for (auto _ : st) {
        fs::remove_all(dest);
        auto t0 = Clock::now();
        if (uplinkExtract(zip, dest) != 0) {
            st.SkipWithError("extraction failed");
            return;
        }
        st.SetIterationTime(seconds(t0));
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kTotal));
}

void Extract_7z(benchmark::State &st)
{
    const Corpus &c = corpus();
    const bool bzip2 = st.range(0) == ZIP_METHOD_BZIP2;
    const fs::path zip = c.root / (bzip2 ? "7z_bz.zip" : "7z.zip");
    const fs::path cwd = fs::current_path();
    if (!fs::exists(zip)) {
        fs::current_path(c.src);
        int rc = run(sevenZipAdd(c, zip, bzip2 ? "BZip2" : "Deflate", false));
        fs::current_path(cwd);
        if (rc != 0) {
            st.SkipWithError("7z a failed");
            return;
        }
    }
    const fs::path dest = c.root / "x_7z";
    std::vector<std::string> cmd = {k7z, "x", "-y", "-o" + dest.string(), zip.string()};
    if (st.range(1) != 0)
        cmd.insert(cmd.begin() + 2, "-mmt=1");
    for (auto _ : st) {
        fs::remove_all(dest);
        auto t0 = Clock::now();
        int rc = run(cmd);
        double t = seconds(t0);
        if (rc != 0) {
            st.SkipWithError("7z x failed");
            return;
        }
        st.SetIterationTime(t);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kTotal));
}

// The bzip2 figure next to its ceiling: our extraction and 7-Zip's of the same archive, 7-Zip's own,
// in turn (best of three each, so that a loaded machine skews neither), as ratios of 7-Zip's time on
// all threads and on one; the ceiling is 1.2. The library decodes on the caller's thread only.
// 7-Zip stores the members that bzip2 would make larger (the random third) where our writer here
// compresses every member, so our extraction of our own archive, shown beside as
// "own_archive_of_7z", decodes a third more bzip2 data than 7-Zip does.
void Extract_Bzip2_VersusSevenZip(benchmark::State &st)
{
    const Corpus &c = corpus();
    const fs::path ours = c.root / "uplink_bz.zip", theirs = c.root / "7z_bz.zip";
    const fs::path cwd = fs::current_path();
    if (!fs::exists(ours) && uplinkWrite(c, ours, ZIP_METHOD_BZIP2) != 0) {
        st.SkipWithError("zip_write failed");
        return;
    }
    if (!fs::exists(theirs)) {
        fs::current_path(c.src);
        int rc = run(sevenZipAdd(c, theirs, "BZip2", false));
        fs::current_path(cwd);
        if (rc != 0) {
            st.SkipWithError("7z a failed");
            return;
        }
    }
    const fs::path dest = c.root / "x_versus";
    const std::vector<std::string> all = {k7z, "x", "-y", "-o" + dest.string(), theirs.string()};
    const std::vector<std::string> one = {k7z, "x", "-mmt=1", "-y", "-o" + dest.string(), theirs.string()};
    double tUs = 1e30, tOwn = 1e30, tAll = 1e30, tOne = 1e30;
    for (auto _ : st) {
        for (int round = 0; round < 3; ++round) {
            for (const fs::path *zip : {&theirs, &ours}) {
                fs::remove_all(dest);
                const auto t0 = Clock::now();
                if (uplinkExtract(*zip, dest) != 0) {
                    st.SkipWithError("extraction failed");
                    return;
                }
                double &best = zip == &theirs ? tUs : tOwn;
                best = std::min(best, seconds(t0));
            }
            for (auto *cmd : {&all, &one}) {
                fs::remove_all(dest);
                const auto t0 = Clock::now();
                if (run(*cmd) != 0) {
                    st.SkipWithError("7z x failed");
                    return;
                }
                double &best = cmd == &all ? tAll : tOne;
                best = std::min(best, seconds(t0));
            }
        }
        st.SetIterationTime(tUs);
    }
    st.counters["of_7z"] = tUs / tAll;
    st.counters["of_7z_one_thread"] = tUs / tOne;
    st.counters["own_archive_of_7z"] = tOwn / tAll;
    st.counters["ceiling"] = 1.2;
}

} // namespace

BENCHMARK(Write_Uplink)->Arg(ZIP_METHOD_DEFLATE)->Arg(ZIP_METHOD_BZIP2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Write_7z)
    ->Args({0, ZIP_METHOD_DEFLATE})
    ->Args({1, ZIP_METHOD_DEFLATE})
    ->Args({0, ZIP_METHOD_BZIP2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(Extract_Uplink)->Arg(ZIP_METHOD_DEFLATE)->Arg(ZIP_METHOD_BZIP2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// Second argument 1: 7-Zip on one thread (its bzip2 decoder otherwise decodes blocks in parallel).
BENCHMARK(Extract_7z)
    ->Args({ZIP_METHOD_DEFLATE, 0})
    ->Args({ZIP_METHOD_BZIP2, 0})
    ->Args({ZIP_METHOD_BZIP2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(Extract_Bzip2_VersusSevenZip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
