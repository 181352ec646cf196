// Zip archive layer: round trips, archives of other writers (7-Zip, Python's zipfile) in both
// directions, refusal of hostile names, sizes and offsets, truncation, the compression wrappers.
#include <gtest/gtest.h>

#include "uplinktest.h"

extern "C" {
#include "crypto/crc32.h"
#include "kxutil.h"
#include "zip/kxzip.h"
}

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Runs a program with an argument list (no shell), captures its standard output, and gives
// up after a bounded time. Returns the exit status, or -1 when it could not run or timed out.
int run(const std::vector<std::string> &args, std::string *out = nullptr, int timeout_s = 60)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return -1;
    }
    fcntl(pipefd[0], F_SETFL, O_NONBLOCK);
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    int status = 0;
    for (;;) {
        char buf[4096];
        ssize_t n;
        while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
            text.append(buf, static_cast<size_t>(n));
        pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            close(pipefd[0]);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    if (out)
        *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have(const char *path) { return access(path, X_OK) == 0; }

const char *const k7z = "/usr/bin/7z";
const char *const kPython = "/usr/bin/python3";

Bytes readFile(const fs::path &p)
{
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

void writeFile(const fs::path &p, const Bytes &b)
{
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes textLike(size_t n)
{
    static const char *words[] = {"relay ", "breaker ", "trip ", "phase ", "current ", "0.25\n", "curve ", "IEC "};
    Bytes b;
    while (b.size() < n) {
        const char *w = words[uplinktest::rng()() % 8];
        b.insert(b.end(), w, w + strlen(w));
    }
    b.resize(n);
    return b;
}

// A temporary folder removed at the end of each test.
class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tst_zip_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        zip_init(&za);
    }
    void TearDown() override
    {
        zip_free(&za);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    zip_archive za;
};

// The members every round trip uses: each method, text, random, zeros, empty, a leading slash.
struct Member {
    std::string name;
    int method;
    Bytes data;
};

std::vector<Member> sampleMembers()
{
    return {
        {"meta.txt", ZIP_METHOD_STORE, textLike(300)},
        {"fw/image.bin", ZIP_METHOD_DEFLATE, uplinktest::random_bytes_of(5000)},
        {"fw/text.cfg", ZIP_METHOD_DEFLATE, textLike(40000)},
        {"zeros.dat", ZIP_METHOD_BZIP2, Bytes(70000, 0)},
        {"notes/log.txt", ZIP_METHOD_BZIP2, textLike(12345)},
        {"empty.txt", ZIP_METHOD_DEFLATE, Bytes()},
        {"/cfg.txt", ZIP_METHOD_STORE, textLike(17)},
    };
}

std::string storedName(const std::string &n) { return n[0] == '/' ? "_" + n.substr(1) : n; }

// Builds an image in memory from members (data lent from the vector).
Bytes buildImage(const std::vector<Member> &ms, uint32_t archiveFlags = 0)
{
    zip_archive a;
    zip_init(&a);
    a.flags |= archiveFlags;
    for (const auto &m : ms)
        EXPECT_EQ(zip_add_file(&a, m.method, m.name.c_str(), m.data.empty() ? "" : (const char *)m.data.data(),
                               static_cast<uint32_t>(m.data.size())),
                  0)
            << m.name;
    EXPECT_EQ(zip_write(&a, nullptr), 0);
    Bytes img(a.image, a.image + a.image_length);
    zip_free(&a);
    return img;
}

// Reads an image held in memory into archive a (lent).
int readImage(zip_archive *a, Bytes &img)
{
    zip_init(a);
    a->image = img.data();
    a->image_capacity = static_cast<uint32_t>(img.size());
    return zip_read(a, nullptr);
}

Bytes contentsOf(zip_archive *a, const std::string &name, int *rc = nullptr)
{
    zip_entry *e = nullptr;
    int r = zip_find_file(a, name.c_str(), &e);
    if (r == 0) {
        uint8_t *d = nullptr;
        uint32_t n = 0;
        r = zip_get_contents(a, e, 0, &d, &n);
        if (rc)
            *rc = r;
        return r == 0 && d ? Bytes(d, d + n) : Bytes();
    }
    if (rc)
        *rc = r;
    return Bytes();
}

int err(int code) { return kx_error_number(code); }

} // namespace

TEST_F(ZipTest, RoundTripInMemoryAndThroughFile)
{
    const auto ms = sampleMembers();
    for (const auto &m : ms)
        ASSERT_EQ(zip_add_file(&za, m.method, m.name.c_str(), m.data.empty() ? "" : (const char *)m.data.data(),
                               static_cast<uint32_t>(m.data.size())),
                  0);
    const fs::path file = dir / "out.zip";
    uint32_t est = zip_est_outsize(&za);
    ASSERT_EQ(zip_write(&za, file.c_str()), 0);
    EXPECT_LE(za.image_length, est);
    EXPECT_EQ(readFile(file).size(), za.image_length);
    EXPECT_EQ(za.count, ms.size());
    // Nothing but the archive is left in the folder (the temporary file was renamed).
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    zip_archive rd;
    zip_init(&rd);
    ASSERT_EQ(zip_read(&rd, file.c_str()), 0);
    EXPECT_EQ(rd.count, ms.size());
    for (size_t i = 0; i < ms.size(); ++i) {
        zip_entry *e = nullptr;
        ASSERT_EQ(zip_get_file(&rd, static_cast<int>(i), &e), 0);
        EXPECT_EQ(e->name, storedName(ms[i].name));
        EXPECT_EQ(e->method, ms[i].method);
        EXPECT_EQ(e->time, 0u);
        EXPECT_EQ(contentsOf(&rd, ms[i].name), ms[i].data) << ms[i].name;
    }
    // The leading slash: stored as "_" and found by both names.
    EXPECT_EQ(zip_find_file(&rd, "_cfg.txt", nullptr), 0);
    EXPECT_EQ(zip_find_file(&rd, "/cfg.txt", nullptr), 0);
    EXPECT_EQ(zip_find_file(&rd, "cfg.txt", nullptr), ZIP_NO_FILE);
    EXPECT_EQ(zip_get_file(&rd, static_cast<int>(ms.size()), nullptr), ZIP_NO_FILE);
    EXPECT_EQ(zip_get_file(&rd, -1, nullptr), ZIP_NO_FILE);
    EXPECT_EQ(err(zip_find_file(&rd, nullptr, nullptr)), ZIP_ERR_ARG);
    // Reading again into a loaded archive from a file is refused.
    EXPECT_EQ(err(zip_read(&rd, file.c_str())), ZIP_ERR_ARG);
    zip_free(&rd);
}

TEST_F(ZipTest, ContentsDetails)
{
    Bytes text = textLike(1000), rnd = uplinktest::random_bytes_of(2000);
    Bytes img = buildImage({{"a.txt", ZIP_METHOD_DEFLATE, text},
                            {"b.bin", ZIP_METHOD_STORE, rnd},
                            {"e.txt", ZIP_METHOD_DEFLATE, {}},
                            {"c.txt", ZIP_METHOD_BZIP2, text}});
    ASSERT_EQ(readImage(&za, img), 0);
    zip_entry *a, *b, *e, *c;
    ASSERT_EQ(zip_find_file(&za, "a.txt", &a), 0);
    ASSERT_EQ(zip_find_file(&za, "b.bin", &b), 0);
    ASSERT_EQ(zip_find_file(&za, "e.txt", &e), 0);
    ASSERT_EQ(zip_find_file(&za, "c.txt", &c), 0);

    // Decompressed members end in one zero byte; the read position is reset.
    uint8_t *d = nullptr;
    uint32_t n = 0;
    a->read_pos = 7;
    ASSERT_EQ(zip_get_contents(&za, a, 0, &d, &n), 0);
    EXPECT_EQ(n, text.size());
    EXPECT_EQ(d[n], 0);
    EXPECT_EQ(a->read_pos, 0u);
    EXPECT_TRUE(a->flags & ZIP_ENTRY_OWN_DATA);
    ASSERT_EQ(zip_get_contents(&za, c, 0, &d, &n), 0);
    EXPECT_EQ(d[n], 0);

    // An empty deflated member: null data and size 0.
    d = reinterpret_cast<uint8_t *>(1);
    n = 1;
    ASSERT_EQ(zip_get_contents(&za, e, 0, &d, &n), 0);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(n, 0u);

    // Hand-over of a stored member lying in the image: a copy the caller frees.
    EXPECT_EQ(err(zip_get_contents(&za, b, ZIP_GET_TAKE, &d, nullptr)), ZIP_ERR_ARG);
    ASSERT_EQ(zip_get_contents(&za, b, ZIP_GET_TAKE, &d, &n), 0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d < img.data() || d >= img.data() + img.size());
    EXPECT_EQ(Bytes(d, d + n), rnd);
    free(d);
    EXPECT_EQ(b->size, 0u);
    EXPECT_EQ(b->data, nullptr);

    // Hand-over of an owned buffer gives that buffer; unloading then frees nothing twice.
    uint8_t *owned = a->data;
    ASSERT_EQ(zip_get_contents(&za, a, ZIP_GET_TAKE, &d, &n), 0);
    EXPECT_EQ(d, owned);
    EXPECT_FALSE(a->flags & ZIP_ENTRY_OWN_DATA);
    free(d);
    EXPECT_EQ(zip_unload_file(&za, a), 0);
    ASSERT_EQ(zip_unload_file(&za, c), 0);
    EXPECT_EQ(c->data, nullptr);
    EXPECT_EQ(c->size, text.size());
    ASSERT_EQ(zip_get_contents(&za, c, 0, &d, &n), 0);
    EXPECT_EQ(Bytes(d, d + n), text);
    EXPECT_EQ(err(zip_unload_file(nullptr, c)), ZIP_ERR_ARG);
}

TEST_F(ZipTest, StoresWhenCompressionDoesNotHelp)
{
    Bytes rnd = uplinktest::random_bytes_of(3000);
    ASSERT_EQ(zip_add_file(&za, ZIP_METHOD_DEFLATE, "r1.bin", rnd.data(), 3000), 0);
    ASSERT_EQ(zip_add_file(&za, ZIP_METHOD_BZIP2, "r2.bin", rnd.data(), 3000), 0);
    ASSERT_EQ(zip_add_file(&za, ZIP_METHOD_DEFLATE, "r3.bin", rnd.data(), 3000), 0);
    // A few bytes that bzip2 cannot shrink: its block overhead exceeds a quarter of the input.
    ASSERT_EQ(zip_add_file(&za, ZIP_METHOD_BZIP2, "r4.bin", rnd.data(), 16), 0);
    zip_entry *e;
    for (int i : {0, 1, 3}) {
        ASSERT_EQ(zip_get_file(&za, i, &e), 0);
        e->flags |= ZIP_ENTRY_STORE_IF_LARGER;
    }
    ASSERT_EQ(zip_write(&za, nullptr), 0);
    Bytes img(za.image, za.image + za.image_length);
    zip_archive rd;
    ASSERT_EQ(readImage(&rd, img), 0);
    const int expect[] = {ZIP_METHOD_STORE, ZIP_METHOD_STORE, ZIP_METHOD_DEFLATE, ZIP_METHOD_STORE};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(zip_get_file(&rd, i, &e), 0);
        EXPECT_EQ(e->method, expect[i]);
        // Both records carry the method.
        EXPECT_EQ(kx_get_le16(img.data() + e->local_offset + 8), expect[i]);
        EXPECT_EQ(contentsOf(&rd, e->name), i == 3 ? Bytes(rnd.begin(), rnd.begin() + 16) : rnd);
    }
    zip_free(&rd);
}

TEST_F(ZipTest, MembersFromFilesAndFileErrors)
{
    const fs::path src = dir / "src.txt";
    Bytes text = textLike(5000);
    writeFile(src, text);
    ASSERT_EQ(zip_add_file(&za, ZIP_METHOD_DEFLATE, src.c_str(), nullptr, 0), 0);
    EXPECT_EQ(za.first->size, text.size());
    EXPECT_EQ(za.first->name[0], '_');
    EXPECT_EQ(err(zip_add_file(&za, ZIP_METHOD_DEFLATE, (dir / "missing").c_str(), nullptr, 0)), ZIP_ERR_FILE);
    EXPECT_EQ(err(zip_add_file(&za, 9, "x.txt", "x", 1)), ZIP_ERR_METHOD);
    EXPECT_EQ(err(zip_add_file(&za, 0, nullptr, "x", 1)), ZIP_ERR_ARG);
    EXPECT_EQ(za.count, 1u);

    // A path that cannot be written: an error, and no temporary file left behind.
    fs::create_directory(dir / "sub");
    EXPECT_EQ(err(zip_write(&za, (dir / "sub").c_str())), ZIP_ERR_FILE);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    (void)zip_write(&za, nullptr); // a second write has no member data left: no crash

    zip_archive rd;
    zip_init(&rd);
    EXPECT_EQ(err(zip_read(&rd, (dir / "missing").c_str())), ZIP_ERR_FILE);
    EXPECT_EQ(err(zip_read(&rd, nullptr)), ZIP_ERR_ARG);
    EXPECT_EQ(err(zip_read(nullptr, nullptr)), ZIP_ERR_ARG);
    zip_free(&rd);
}

TEST_F(ZipTest, NoRoomAndLongNames)
{
    Bytes text = textLike(2000);
    ASSERT_EQ(zip_add_file(&za, ZIP_METHOD_STORE, "a.txt", text.data(), 2000), 0);
    uint8_t small[100];
    za.image = small;
    za.image_capacity = sizeof small;
    EXPECT_EQ(err(zip_write(&za, nullptr)), ZIP_ERR_ROOM);
    za.image = nullptr;
    zip_free(&za);

    zip_init(&za);
    std::string longName(257, 'n');
    ASSERT_EQ(zip_add_file(&za, ZIP_METHOD_STORE, longName.c_str(), "x", 1), 0);
    EXPECT_EQ(err(zip_write(&za, nullptr)), ZIP_ERR_ARG);
}

TEST_F(ZipTest, ReferenceCounts)
{
    zip_archive *heap = static_cast<zip_archive *>(calloc(1, sizeof(zip_archive)));
    zip_init(heap);
    EXPECT_EQ(err(zip_del_ref(&heap)), ZIP_ERR_ARG); // not counted after init
    heap->refs = 1;
    ASSERT_EQ(zip_add_file(heap, ZIP_METHOD_STORE, "a", "abc", 3), 0);
    zip_archive *second = heap;
    ASSERT_EQ(zip_add_ref(&second), 0);
    EXPECT_EQ(heap->refs, 2);
    ASSERT_EQ(zip_del_ref(&second), 0);
    EXPECT_EQ(second, nullptr);
    ASSERT_EQ(zip_del_ref(&heap), 0);
    EXPECT_EQ(heap, nullptr);
    EXPECT_EQ(err(zip_add_ref(&heap)), ZIP_ERR_ARG);
    EXPECT_EQ(err(zip_add_ref(nullptr)), ZIP_ERR_ARG);
}

TEST(ZipNames, SafetyTable)
{
    struct Case {
        const char *name;
        int safe;
    } cases[] = {
        {"meta.txt", 1},     {"fw/a/b.bin", 1},  {"a..b", 1},        {"..a/b", 1},       {"a/.../b", 0},
        {"dir/", 1},         {"a b", 1},         {"/etc/passwd", 0}, {"../x", 0},        {"a/../b", 0},
        {"a/..", 0},         {"..", 0},          {"a\\b", 0},        {"..\\x", 0},       {"C:/x", 0},
        {"c:x", 0},          {"tab\tname", 0},   {"line\nx", 0},     {"cr\rx", 0},       {"\x7f", 0},
        {"caf\xc3\xa9", 0},  {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zip_name_is_safe(c.name), c.safe) << c.name;
    EXPECT_EQ(zip_name_is_safe(nullptr), 0);

    zip_archive a;
    zip_init(&a);
    for (const auto &c : cases) {
        std::string n = c.name;
        int want = c.safe || (n.size() > 1 && n[0] == '/') ? 0 : ZIP_ERR_UNSAFE_NAME;
        EXPECT_EQ(err(zip_add_file(&a, ZIP_METHOD_STORE, c.name, "x", 1)), want) << c.name;
    }
    // A leading slash becomes "_"; what follows must still be safe.
    EXPECT_EQ(err(zip_add_file(&a, ZIP_METHOD_STORE, "/../x", "x", 1)), ZIP_ERR_UNSAFE_NAME);
    EXPECT_EQ(err(zip_add_file(&a, ZIP_METHOD_STORE, "/", "x", 1)), 0);
    zip_free(&a);
}

// Names another writer may have stored (patched into both records over a placeholder) are
// refused by the reader, NUL inside a name included; the archive flag switches the check off.
TEST(ZipNames, ReaderRefusesUnsafeStoredNames)
{
    const std::string bad[] = {"/abs.txt", "../up.txt", "a/../b", "a\\b.txt", "C:/w.txt", "t\tx", "a/..",
                               std::string("ab\0cd", 5), "caf\xc3\xa9"};
    for (const auto &n : bad) {
        const std::string placeholder(n.size(), 'Q');
        Bytes img = buildImage({{"ok.txt", ZIP_METHOD_STORE, textLike(10)}, {placeholder, ZIP_METHOD_DEFLATE, textLike(50)}});
        int patched = 0;
        for (size_t i = 0; i + n.size() <= img.size(); ++i)
            if (memcmp(&img[i], placeholder.data(), n.size()) == 0) {
                memcpy(&img[i], n.data(), n.size());
                ++patched;
            }
        ASSERT_EQ(patched, 2);
        zip_archive a;
        EXPECT_EQ(err(readImage(&a, img)), ZIP_ERR_UNSAFE_NAME) << n;
        EXPECT_EQ(a.count, 1u) << n; // the member before stays, the unsafe one is not appended
        zip_free(&a);
        zip_init(&a);
        a.flags |= ZIP_FLAG_NO_NAME_CHECK;
        a.image = img.data();
        a.image_capacity = static_cast<uint32_t>(img.size());
        EXPECT_EQ(zip_read(&a, nullptr), 0) << n;
        zip_free(&a);
    }
}

namespace {

// Offsets into an image built from two members: locate the records to damage.
struct Layout {
    Bytes img;
    size_t end, dir, central2, local2;
};

Layout twoMembers()
{
    Layout l;
    l.img = buildImage({{"one.txt", ZIP_METHOD_DEFLATE, textLike(3000)}, {"two.bin", ZIP_METHOD_STORE, textLike(500)}});
    l.end = l.img.size() - 22;
    l.dir = kx_get_le32(&l.img[l.end + 16]);
    l.central2 = l.dir + 46 + 7;
    l.local2 = kx_get_le32(&l.img[l.central2 + 42]);
    return l;
}

} // namespace

// Damaged directories: each patch must be refused with its code, never read past the image.
TEST(ZipDamage, RefusalTable)
{
    struct Case {
        const char *what;
        std::function<void(Layout &)> patch;
        int read_error; // error of zip_read, or 0 when reading succeeds
        int get_error;  // then the error of getting "one.txt" (0 = fine)
    };
    auto le16 = [](Bytes &b, size_t at, uint16_t v) { kx_put_le16(&b[at], v); };
    auto le32 = [](Bytes &b, size_t at, uint32_t v) { kx_put_le32(&b[at], v); };
    const Case cases[] = {
        {"directory offset beyond the image", [&](Layout &l) { le32(l.img, l.end + 16, 0xFFFFFF00u); }, ZIP_ERR_ROOM, 0},
        {"directory size beyond the image", [&](Layout &l) { le32(l.img, l.end + 12, 0xFFFFFFF0u); }, ZIP_ERR_ROOM, 0},
        {"directory size wraps", [&](Layout &l) { le32(l.img, l.end + 16, 0xFFFFFFFFu); le32(l.img, l.end + 12, 2); }, ZIP_ERR_ROOM, 0},
        {"member count differs", [&](Layout &l) { le16(l.img, l.end + 10, 3); }, ZIP_ERR_INCONSISTENT, 0},
        {"central signature", [&](Layout &l) { l.img[l.central2] ^= 1; }, ZIP_ERR_SIGNATURE, 0},
        {"central name length beyond", [&](Layout &l) { le16(l.img, l.central2 + 28, 0xFFFF); }, ZIP_ERR_ROOM, 0},
        {"central comment length beyond", [&](Layout &l) { le16(l.img, l.central2 + 32, 0xFFFF); }, ZIP_ERR_ROOM, 0},
        {"local offset beyond", [&](Layout &l) { le32(l.img, l.central2 + 42, 0xFFFFFFF0u); }, ZIP_ERR_ROOM, 0},
        {"local offset near the end", [&](Layout &l) { le32(l.img, l.central2 + 42, static_cast<uint32_t>(l.img.size() - 10)); }, ZIP_ERR_ROOM, 0},
        {"local offset at no header", [&](Layout &l) { le32(l.img, l.central2 + 42, 5); }, ZIP_ERR_SIGNATURE, 0},
        {"compressed size beyond (both records)", [&](Layout &l) { le32(l.img, l.central2 + 20, 0x7FFFFFFFu); le32(l.img, l.local2 + 18, 0x7FFFFFFFu); }, ZIP_ERR_ROOM, 0},
        {"local CRC differs", [&](Layout &l) { l.img[l.local2 + 14] ^= 1; }, ZIP_ERR_INCONSISTENT, 0},
        {"local method differs", [&](Layout &l) { le16(l.img, l.local2 + 8, 8); }, ZIP_ERR_INCONSISTENT, 0},
        {"local flags differ", [&](Layout &l) { le16(l.img, l.local2 + 6, 8); }, ZIP_ERR_INCONSISTENT, 0},
        {"local name differs", [&](Layout &l) { l.img[l.local2 + 30] ^= 0x20; }, ZIP_ERR_INCONSISTENT, 0},
        {"local name shorter", [&](Layout &l) { le16(l.img, l.local2 + 26, 3); }, ZIP_ERR_INCONSISTENT, 0},
        {"local extra beyond", [&](Layout &l) { le16(l.img, l.local2 + 28, 0xFFFF); }, ZIP_ERR_ROOM, 0},
        {"no end record", [&](Layout &l) { l.img[l.end] = 0; }, ZIP_ERR_SIGNATURE, 0},
        {"data damaged: CRC", [&](Layout &l) { l.img[40] ^= 0xFF; }, 0, -1 /* zlib data error or CRC */},
        {"recorded CRC wrong in both", [&](Layout &l) { l.img[14] ^= 1; l.img[l.dir + 16] ^= 1; }, 0, ZIP_ERR_CRC},
        {"size larger in both", [&](Layout &l) { le32(l.img, 22, 3001); le32(l.img, l.dir + 24, 3001); }, 0, ZIP_ERR_INCONSISTENT},
        {"size smaller in both", [&](Layout &l) { le32(l.img, 22, 2999); le32(l.img, l.dir + 24, 2999); }, 0, ZIP_ERR_INCONSISTENT},
        {"size beyond deflate's ratio", [&](Layout &l) { le32(l.img, 22, 0xFFFFFFFFu); le32(l.img, l.dir + 24, 0xFFFFFFFFu); }, 0, ZIP_ERR_INCONSISTENT},
        {"unknown method in both", [&](Layout &l) { le16(l.img, 8, 14); le16(l.img, l.dir + 10, 14); }, 0, ZIP_ERR_METHOD},
    };
    for (const auto &c : cases) {
        Layout l = twoMembers();
        c.patch(l);
        zip_archive a;
        int rc = readImage(&a, l.img);
        EXPECT_EQ(err(rc), c.read_error) << c.what;
        if (rc == 0) {
            int grc = 0;
            Bytes got = contentsOf(&a, "one.txt", &grc);
            if (c.get_error == -1)
                EXPECT_NE(grc, 0) << c.what;
            else
                EXPECT_EQ(err(grc), c.get_error) << c.what;
            // A failed member keeps no data that a second request would hand out.
            zip_entry *e = nullptr;
            ASSERT_EQ(zip_find_file(&a, "one.txt", &e), 0);
            if (grc != 0) {
                EXPECT_EQ(e->data, nullptr) << c.what;
                EXPECT_NE(zip_get_contents(&a, e, 0, nullptr, nullptr), 0) << c.what;
            }
        }
        zip_free(&a);
    }
}

TEST(ZipDamage, StoredSizesDifferAndTinyImages)
{
    Layout l = twoMembers();
    kx_put_le32(&l.img[l.local2 + 22], 499);
    kx_put_le32(&l.img[l.central2 + 24], 499);
    zip_archive a;
    ASSERT_EQ(readImage(&a, l.img), 0);
    int rc = 0;
    contentsOf(&a, "two.bin", &rc);
    EXPECT_EQ(err(rc), ZIP_ERR_INCONSISTENT);
    zip_free(&a);

    // The end record alone, and a buffer of every shorter length.
    Bytes empty = buildImage({});
    ASSERT_EQ(empty.size(), 22u);
    EXPECT_EQ(err(readImage(&a, empty)), ZIP_ERR_SIGNATURE);
    zip_free(&a);
    Bytes one(1, 0);
    EXPECT_EQ(err(readImage(&a, one)), ZIP_ERR_SIGNATURE);
    zip_free(&a);
}

// Every truncation of an archive is refused (or reads fine only when nothing was lost),
// and no member of a refused read is left half made.
TEST(ZipDamage, TruncatedArchives)
{
    Bytes full = buildImage({{"a.txt", ZIP_METHOD_DEFLATE, textLike(700)},
                             {"b.bin", ZIP_METHOD_BZIP2, textLike(900)},
                             {"c.dat", ZIP_METHOD_STORE, uplinktest::random_bytes_of(300)}});
    for (size_t len = 0; len < full.size(); ++len) {
        Bytes cut(full.begin(), full.begin() + static_cast<long>(len));
        zip_archive a;
        EXPECT_NE(readImage(&a, cut), 0) << len;
        zip_free(&a);
    }
    // Cutting inside the member data but keeping a well-formed tail: the directory is moved
    // to the front is not possible, so truncate compressed data in place by shrinking sizes.
    Layout l = twoMembers();
    uint32_t cs = kx_get_le32(&l.img[18]);
    kx_put_le32(&l.img[18], cs / 2);
    kx_put_le32(&l.img[l.dir + 20], cs / 2);
    zip_archive a;
    ASSERT_EQ(readImage(&a, l.img), 0);
    int rc = 0;
    contentsOf(&a, "one.txt", &rc);
    EXPECT_EQ(err(rc), ZIP_ERR_INCONSISTENT);
    zip_free(&a);
}

// A bzip2 member of several 900 k blocks: whole, it reads back; cut short or damaged in any of
// its blocks or in the stream's own check value, it is refused with bzip2's status and keeps no data.
TEST(ZipDamage, MultiBlockBzip2Members)
{
    const Bytes text = textLike(2500000);
    const Bytes full = buildImage({{"big.txt", ZIP_METHOD_BZIP2, text}});
    const uint32_t csize = kx_get_le32(&full[18]);
    const size_t data = 30 + strlen("big.txt");
    const size_t dir = kx_get_le32(&full[full.size() - 22 + 16]);
    {
        Bytes img = full;
        zip_archive a;
        ASSERT_EQ(readImage(&a, img), 0);
        int rc = -1;
        EXPECT_EQ(contentsOf(&a, "big.txt", &rc), text);
        EXPECT_EQ(rc, 0);
        zip_free(&a);
    }
    struct Case {
        const char *what;
        uint32_t keep;   // compressed bytes left (both records say so)
        size_t flip;     // offset into the compressed data of a byte to damage, or SIZE_MAX
        int status;      // bzip2's status, or 0 for any failure
    };
    const Case cases[] = {
        {"cut in the first block", csize / 5, SIZE_MAX, -7},
        {"cut in the middle block", csize / 2, SIZE_MAX, -7},
        {"cut in the last block", csize - csize / 5, SIZE_MAX, -7},
        {"cut in the end marker", csize - 1, SIZE_MAX, -7},
        {"damage in the first block", csize, 100, 0},
        {"damage in the middle block", csize, csize / 2, 0},
        {"damage in the last block", csize, csize - csize / 5, 0},
        {"damage in the stream's check value", csize, csize - 2, -4},
    };
    for (const auto &c : cases) {
        Bytes img = full;
        kx_put_le32(&img[18], c.keep);
        kx_put_le32(&img[dir + 20], c.keep);
        if (c.flip != SIZE_MAX)
            img[data + c.flip] ^= 0x10;
        zip_archive a;
        ASSERT_EQ(readImage(&a, img), 0) << c.what;
        int rc = 0;
        EXPECT_TRUE(contentsOf(&a, "big.txt", &rc).empty()) << c.what;
        if (c.status)
            EXPECT_EQ(rc, c.status) << c.what;
        else
            EXPECT_NE(rc, 0) << c.what;
        zip_entry *e = nullptr;
        ASSERT_EQ(zip_find_file(&a, "big.txt", &e), 0);
        EXPECT_EQ(e->data, nullptr) << c.what;
        EXPECT_NE(zip_get_contents(&a, e, 0, nullptr, nullptr), 0) << c.what;
        zip_free(&a);
    }
}

namespace {

// One bzip2 member whose stated size (both records) is patched.
struct Bzip2Member {
    Bytes text;
    Bytes img;
    size_t dir;
};

Bzip2Member bzip2Member(const Bytes &text)
{
    Bzip2Member m;
    m.text = text;
    m.img = buildImage({{"b.txt", ZIP_METHOD_BZIP2, text}});
    m.dir = kx_get_le32(&m.img[m.img.size() - 22 + 16]);
    return m;
}

void stateSize(Bzip2Member &m, uint32_t size)
{
    kx_put_le32(&m.img[22], size);
    kx_put_le32(&m.img[m.dir + 24], size);
}

} // namespace

// The stated size of a bzip2 member is only a claim: the stream must end exactly there, and the
// reader's member limit refuses a larger claim before anything is decoded.
TEST(ZipDamage, Bzip2StatedSizes)
{
    struct Case {
        const char *what;
        int64_t delta;      // stated size = real size + delta; INT64_MAX: 0xF0000000
        uint32_t limit;     // the reader's member limit, 0 for none
        int error;          // 0 for a good read
    };
    const Case cases[] = {
        {"as stated", 0, 0, 0},
        {"as stated, at the limit", 0, 5000, 0},
        // One byte over the stated size fits the buffer, and the stream ends there: a size mismatch.
        {"stated one byte short", -1, 0, ZIP_ERR_INCONSISTENT},
        // The stream runs on past the room of the stated size: bzip2's output-full status.
        {"stated far short: the stream runs past", -4000, 0, -8},
        {"stated one byte more: the stream ends before", 1, 0, ZIP_ERR_INCONSISTENT},
        {"stated gigabytes for a few bytes", INT64_MAX, 0, ZIP_ERR_INCONSISTENT},
        {"stated above the limit", 0, 4999, ZIP_ERR_TOO_LARGE},
        {"stated gigabytes above the limit", INT64_MAX, 1u << 20, ZIP_ERR_TOO_LARGE},
    };
    for (const auto &c : cases) {
        Bzip2Member m = bzip2Member(textLike(5000));
        stateSize(m, c.delta == INT64_MAX ? 0xF0000000u : static_cast<uint32_t>(5000 + c.delta));
        zip_archive a;
        ASSERT_EQ(readImage(&a, m.img), 0) << c.what;
        ASSERT_EQ(zip_set_member_limit(&a, c.limit), 0);
        int rc = -1;
        const Bytes got = contentsOf(&a, "b.txt", &rc);
        EXPECT_EQ(err(rc), c.error) << c.what;
        if (c.error == 0) {
            EXPECT_EQ(got, m.text) << c.what;
        }
        zip_entry *e = nullptr;
        ASSERT_EQ(zip_find_file(&a, "b.txt", &e), 0);
        if (c.error) {
            EXPECT_EQ(e->data, nullptr) << c.what;
        } else {
            // Decoded data ends in one zero byte.
            ASSERT_NE(e->data, nullptr);
            EXPECT_EQ(e->data[e->size], 0) << c.what;
        }
        zip_free(&a);
    }
    // A member far larger than its stream, with a run of one byte that bzip2 packs tightly: the
    // buffer grows through several steps and the bytes come back whole.
    const Bytes zeros(3u << 20, 0);
    Bzip2Member z = bzip2Member(zeros);
    zip_archive a;
    ASSERT_EQ(readImage(&a, z.img), 0);
    int rc = -1;
    EXPECT_EQ(contentsOf(&a, "b.txt", &rc), zeros);
    EXPECT_EQ(rc, 0);
    zip_free(&a);
    EXPECT_EQ(err(zip_set_member_limit(nullptr, 1)), ZIP_ERR_ARG);
}

#if defined(__SANITIZE_ADDRESS__)
#define KX_ZIP_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define KX_ZIP_UNDER_SANITIZER 1
#endif
#endif

// A member of a few hundred bytes that claims gigabytes costs what its stream decodes to: with the
// data segment held to 256 MiB, the claim is refused as a stream that ends early, not as memory
// that could not be had.
TEST(ZipDamageDeathTest, Bzip2ClaimCostsNoMoreThanItsStream)
{
#ifdef KX_ZIP_UNDER_SANITIZER
    GTEST_SKIP() << "the sanitizer's own mappings count against the data limit";
#else
    Bzip2Member m = bzip2Member(textLike(500));
    stateSize(m, 0xF0000000u);
    const auto claim = [&m] {
        const rlimit held {256u << 20, 256u << 20};
        setrlimit(RLIMIT_DATA, &held);
        zip_archive a;
        int rc = readImage(&a, m.img);
        if (rc == 0)
            contentsOf(&a, "b.txt", &rc);
        std::exit(err(rc) == ZIP_ERR_INCONSISTENT ? 0 : 1);
    };
    EXPECT_EXIT(claim(), ::testing::ExitedWithCode(0), "");
#endif
}

TEST(ZipWrappers, RoundTripsAndLimits)
{
    Bytes text = textLike(100000);
    for (int framing : {ZIP_FRAMING_RAW, ZIP_FRAMING_ZLIB, ZIP_FRAMING_GZIP}) {
        Bytes c(text.size() + 1000), d(text.size());
        uint32_t clen = static_cast<uint32_t>(c.size()), dlen = static_cast<uint32_t>(d.size());
        ASSERT_EQ(deflate_buffer(framing, text.data(), static_cast<uint32_t>(text.size()), c.data(), &clen), 0);
        EXPECT_LT(clen, text.size() / 2);
        ASSERT_EQ(inflate_buffer(framing, c.data(), clen, d.data(), &dlen), 0);
        EXPECT_EQ(dlen, text.size());
        EXPECT_EQ(d, text);
        // Too little room is a failure, not a truncated stream reported as done.
        uint32_t small = clen / 2;
        EXPECT_NE(deflate_buffer(framing, text.data(), static_cast<uint32_t>(text.size()), c.data(), &small), 0);
        // Damaged input.
        c[clen / 2] ^= 0x55;
        c[clen / 2 + 1] ^= 0x55;
        dlen = static_cast<uint32_t>(d.size());
        int rc = inflate_buffer(framing, c.data(), clen, d.data(), &dlen);
        EXPECT_TRUE(rc != 0 || d != text);
    }
    uint32_t n = 10;
    EXPECT_EQ(deflate_buffer(4, "x", 1, &n, &n), ZIP_WRAP_ERR_ARG);
    EXPECT_EQ(deflate_buffer(ZIP_FRAMING_RAW, "x", 1, nullptr, &n), ZIP_WRAP_ERR_ARG);

    Bytes c(text.size() + text.size() / 4 + 61), d(text.size());
    uint32_t clen = static_cast<uint32_t>(c.size()), dlen = static_cast<uint32_t>(d.size());
    ASSERT_EQ(bzip2_compress_buffer(text.data(), static_cast<uint32_t>(text.size()), c.data(), &clen), 0);
    ASSERT_EQ(bzip2_decompress_buffer(c.data(), clen, d.data(), &dlen), 0);
    EXPECT_EQ(d, text);
    dlen = static_cast<uint32_t>(d.size());
    EXPECT_EQ(bzip2_decompress_buffer(c.data(), clen / 2, d.data(), &dlen), -7); // stream stops early
    dlen = static_cast<uint32_t>(d.size() / 2);
    EXPECT_EQ(bzip2_decompress_buffer(c.data(), clen, d.data(), &dlen), -8); // output full
}

TEST_F(ZipTest, FileWrappers)
{
    Bytes text = textLike(700000); // more than two chunks
    writeFile(dir / "in", text);
    for (int framing : {ZIP_FRAMING_RAW, ZIP_FRAMING_ZLIB, ZIP_FRAMING_GZIP}) {
        FILE *in = fopen((dir / "in").c_str(), "rb");
        FILE *mid = fopen((dir / "mid").c_str(), "w+b");
        FILE *out = fopen((dir / "out").c_str(), "w+b");
        ASSERT_TRUE(in && mid && out);
        EXPECT_EQ(deflate_file(framing, in, mid), 0);
        fflush(mid);
        EXPECT_EQ(inflate_file(framing, mid, out), 0);
        fclose(in);
        fclose(mid);
        fclose(out);
        EXPECT_EQ(readFile(dir / "out"), text);
    }
    // The gzip framing is what gzip itself reads.
    FILE *in = fopen((dir / "in").c_str(), "rb");
    FILE *gz = fopen((dir / "in.gz").c_str(), "w+b");
    ASSERT_EQ(deflate_file(ZIP_FRAMING_GZIP, in, gz), 0);
    fclose(in);
    fclose(gz);
    if (have(kPython)) {
        std::string out;
        ASSERT_EQ(run({kPython, "-c", "import gzip,sys,zlib; print(zlib.crc32(gzip.open(sys.argv[1]).read()))",
                       (dir / "in.gz").string()},
                      &out),
                  0);
        EXPECT_EQ(std::stoul(out), crc32_compute(text.data(), text.size()));
    }
}

// ---- other archivers ---------------------------------------------------------------------

TEST_F(ZipTest, OthersReadOurArchives)
{
    if (!have(k7z) || !have(kPython))
        GTEST_SKIP() << "7z or python3 missing";
    const auto ms = sampleMembers();
    for (const auto &m : ms)
        ASSERT_EQ(zip_add_file(&za, m.method, m.name.c_str(), m.data.empty() ? "" : (const char *)m.data.data(),
                               static_cast<uint32_t>(m.data.size())),
                  0);
    const fs::path file = dir / "ours.zip";
    ASSERT_EQ(zip_write(&za, file.c_str()), 0);

    std::string out;
    EXPECT_EQ(run({k7z, "t", file.string()}, &out), 0) << out;
    EXPECT_NE(out.find("Everything is Ok"), std::string::npos) << out;
    ASSERT_EQ(run({k7z, "l", "-slt", file.string()}, &out), 0);
    for (const auto &m : ms) {
        std::string path = "Path = " + storedName(m.name) + "\n";
        EXPECT_NE(out.find(path), std::string::npos) << m.name;
    }
    // Python: the archive tests clean and each member's size and CRC-32 match.
    const char *script = "import sys, zipfile, zlib\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "assert z.testzip() is None\n"
                         "for i in z.infolist():\n"
                         "    d = z.read(i.filename)\n"
                         "    assert i.external_attr >> 16 == 0o100644, oct(i.external_attr)\n"
                         "    print(i.filename, i.compress_type, len(d), zlib.crc32(d))\n";
    ASSERT_EQ(run({kPython, "-c", script, file.string()}, &out), 0) << out;
    std::string expect;
    for (const auto &m : ms)
        expect += storedName(m.name) + " " + std::to_string(m.method) + " " + std::to_string(m.data.size()) + " " +
                  std::to_string(crc32_compute(m.data.data(), m.data.size())) + "\n";
    EXPECT_EQ(out, expect);
}

TEST_F(ZipTest, WeReadOthersArchives)
{
    if (!have(k7z) || !have(kPython))
        GTEST_SKIP() << "7z or python3 missing";
    std::map<std::string, Bytes> files = {
        {"readme.txt", textLike(20000)},
        {"blob.bin", uplinktest::random_bytes_of(9000)},
        {"zeros.dat", Bytes(50000, 0)},
        {"tiny.txt", textLike(3)},
    };
    fs::create_directories(dir / "src" / "sub");
    std::vector<std::string> names;
    for (const auto &f : files) {
        std::string n = (f.first == "zeros.dat" ? "sub/" : "") + f.first;
        writeFile(dir / "src" / n, f.second);
        names.push_back(n);
    }
    struct Archiver {
        std::string label;
        std::vector<std::string> cmd;
    };
    std::vector<Archiver> archivers;
    for (const char *mm : {"-mm=Deflate", "-mm=BZip2", "-mm=Copy"}) {
        std::vector<std::string> cmd = {k7z, "a", "-tzip", mm, "-mx=9", (dir / (std::string("7z") + mm + ".zip")).string()};
        for (const auto &n : names)
            cmd.push_back(n);
        archivers.push_back({std::string("7z ") + mm, cmd});
    }
    for (const char *ct : {"ZIP_DEFLATED", "ZIP_BZIP2", "ZIP_STORED"}) {
        std::string script = std::string("import sys, zipfile\n"
                                         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.") +
                             ct +
                             ") as z:\n"
                             "    for n in sys.argv[2:]:\n"
                             "        z.write(n)\n";
        std::vector<std::string> cmd = {kPython, "-c", script, (dir / (std::string("py_") + ct + ".zip")).string()};
        for (const auto &n : names)
            cmd.push_back(n);
        archivers.push_back({std::string("python ") + ct, cmd});
    }
    const fs::path cwd = fs::current_path();
    fs::current_path(dir / "src");
    for (const auto &arc : archivers) {
        std::string out;
        EXPECT_EQ(run(arc.cmd, &out), 0) << arc.label << out;
    }
    fs::current_path(cwd);

    for (const auto &arc : archivers) {
        zip_archive a;
        zip_init(&a);
        ASSERT_EQ(zip_read(&a, arc.cmd[arc.label[0] == '7' ? 5 : 3].c_str()), 0) << arc.label;
        EXPECT_EQ(a.count, names.size()) << arc.label;
        for (const auto &n : names) {
            int rc = 0;
            Bytes got = contentsOf(&a, n, &rc);
            EXPECT_EQ(rc, 0) << arc.label << " " << n;
            EXPECT_EQ(got, files[fs::path(n).filename().string()]) << arc.label << " " << n;
        }
        zip_free(&a);
    }
}

TEST(ZipTime, DosFields)
{
    const char *old = getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    uint16_t t = 0, d = 0;
    zip_dos_time(1709646330u, &t, &d); // 2024-03-05 13:45:30
    EXPECT_EQ(t, 15 | (45 << 5) | (13 << 11));
    EXPECT_EQ(d, 5 | (3 << 5) | (44 << 9));
    zip_dos_time(0, &t, &d); // before 1980: the earliest date the fields can hold
    EXPECT_EQ(t, 0);
    EXPECT_EQ(d, 1 | (1 << 5));
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
