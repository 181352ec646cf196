// Script host, log module, kxcrypt and the command-line runner.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "boxforgery.h"
#include "pkitest.h"
#include "box/kxbox.h"
#include "common/kxerror.h"
#include "script/kxlog.h"
#include "script/kxscript.h"

namespace {

// Makes the directory on the first call and keeps its path in the static, so later calls return
// the same one. The process id in the name keeps test programs that run side by side out of each
// other's files.
std::string tmp_dir()
{
    static std::string dir;
    if (dir.empty()) {
        dir = "/tmp/tst_uplink_host_" + std::to_string(getpid());
        mkdir(dir.c_str(), 0700);
    }
    return dir;
}

// A file that cannot be opened gives an empty string, not an error. ScriptBoxes relies on this: it
// expects "" from the marker file when the script did not run.
std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed at the end
// of the statement and the next line can already read the data back.
void spit(const std::string &path, const std::string &data)
{
    std::ofstream(path, std::ios::binary) << data;
}

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Collects what the host prints to standard output while it lives.
class Capture
{
public:
    // Redirects descriptor 1 itself and not a stream object, so printf in C code and print in Lua
    // both land in the file. The flush comes first, or text still buffered from before would end
    // up in the capture.
    Capture()
    {
        fflush(stdout);
        // Captures share one file and each truncates it, so one has to be finished with text() or
        // destroyed before the next begins.
        path_ = tmp_dir() + "/stdout";
        int fd = open(path_.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        saved_ = dup(1);
        dup2(fd, 1);
        close(fd);
    }
    // Puts standard output back when the test has not asked for the text, for instance after a
    // successful run in runs().
    ~Capture() { text(); }
    // The first call ends the capture: it restores standard output and reads the file. Later calls
    // return the stored text, so a test may use text() both in a comparison and in its failure
    // message, even after another capture has overwritten the file.
    std::string text()
    {
        if (saved_ >= 0) {
            // Has to come before the dup2, or the text still buffered would go to the real
            // standard output and be missing from the capture.
            fflush(stdout);
            dup2(saved_, 1);
            close(saved_);
            saved_ = -1;
            text_ = slurp(path_);
        }
        return text_;
    }

private:
    std::string path_, text_;
    int saved_ = -1;
};

// Error -1 packed with a line: it stays at or above -0x10000, so it reads as a plain number.
bool packed_arg(int r)
{
    // For example -65536 + 7 = -65529 shifts down to -1, the packed error number, with 7 as its
    // line. A bare -1 also shifts to -1 and is therefore excluded by hand; the test holds from
    // -65536 to -2.
    return (r >> 16) == -1 && r != -1;
}

// The leading "=" tells Lua to use the rest of the chunk name as it is, so messages read "t:1:
// boom" and the tests can compare them literally.
int run(const std::string &code, const char *name = "=t")
{
    return app_run_lua(name, code.data(), code.size());
}

// Runs a snippet that reports failures through assert; its message is kept for the test.
::testing::AssertionResult runs(const std::string &code)
{
    // The host prints a script's error to standard output, so capturing it puts the assert message
    // into the test's failure text. After success the captured text is dropped.
    Capture out;
    int r = run(code);
    if (r == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "result " << r << ": " << out.text();
}

// Gives each test its own Lua state with "test" as the first context entry and the scratch
// directory in the global tmp, which the snippets use to build their paths.
class Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(app_open_lua("test"), 0);
        // The path is placed between single quotes in Lua source, which works because it contains
        // neither quotes nor backslashes.
        std::string set = "tmp = '" + tmp_dir() + "'";
        ASSERT_EQ(run(set), 0);
    }
    void TearDown() override { app_close_lua(); }
};

// The name labels failures in the trace; the code is a whole chunk that expects the global tmp to
// be set.
struct Script {
    const char *name;
    const char *code;
};

// Each snippet checks one behaviour from inside the host; a failed assert fails the run.
const Script scripts[] = {
    {"error text of packed and plain codes", R"(
        assert(kxerrstr(-131067) == "error -2, line 5, file 0")
        assert(kxerrstr(-1506) == "error -1506")
        assert(kxerrstr(-65536 + 7) == "error -65529")   -- error number -1 stays a plain number
        assert(kxerrstr(-65536) == "error -65536")
        assert(kxerrstr(-131067, 2) == "error -2, line 5, file 0, errno 2")
        assert(kxerrstr(-1506, 0) == "error -1506, errno 0")
        assert(kxerrstr(-1506, "2") == "error -1506")    -- errno only when it is an integer
        local c = (-566 << 16) | (3 << 12) | 1828
        assert(kxerrstr(c) == "error -566, line 1828, file 3")
    )"},
    {"error parts: error, file, line", R"(
        local e, f, l = kxerror(-131067)
        assert(e == -2 and f == 0 and l == 5)
        e, f, l = kxerror((-566 << 16) | (3 << 12) | 1828)
        assert(e == -566 and f == 3 and l == 1828)
        assert(select('#', kxerror(-1506)) == 1 and kxerror(-1506) == -1506)
        assert(kxerror(-65536) == -65536)
    )"},
    {"context and arg", R"(
        assert(#context == 1 and context[1] == "test")
        assert(arg == nil)
        assert(type(kxcrypt) == "table" and type(log) == "table" and type(brand) == "function")
        assert(type(kxpki) == "table" and type(kxbox) == "table")
        assert(brand(kxbox.new()) == nil and kxerror(brand()) == -552)
        assert(kxbox.new():run() < 0)                   -- a box never read runs nothing
    )"},
    {"log: chunks, save, append and clear modes", R"(
        local p = tmp .. "/a.log"
        os.remove(p)
        local l = log.new(p)
        assert(l:empty() == 1)
        local text = {}
        for i = 1, 5000 do text[i] = string.char(65 + i % 26) end
        text = table.concat(text)
        assert(l:add(text) == nil and l:empty() == 0)
        assert(l:save() == nil and l:empty() == 1)
        assert(io.open(p, "rb"):read("a") == text)
        l:add("y")
        l:save()
        assert(l:file_size() == 5001)                    -- appends by default
        local c = log.new(p, "clear")
        c:add("abc")
        c:save()
        assert(c:file_size() == 3)                       -- replaces in the clear mode
        assert(c:save() == nil and c:file_size() == 0)   -- an empty save still truncates
        l:add("z")
        assert(l:reset() == nil and l:empty() == 1)
        l:save()
        assert(l:file_size() == 0)
        c:add("q")
        c:save()
        assert(c:clear() == nil and c:file_size() == 0)
    )"},
    {"log: no path, unreadable file, time stamp", R"(
        local n = log.new()
        assert(n:save() == -5 and n:file_size() == -5 and n:clear() == -5)
        n:write("hello")
        local p = tmp .. "/b.log"
        assert(n:save(p, "ignored") == nil)
        local t = io.open(p, "rb"):read("a")
        assert(t:match("^\n%d%d%d%d%-%d%d%-%d%d %d%d:%d%d:%d%d [+-]%d%d:%d%d [ND?]> hello$"), t)
        local e, errno = log.new(tmp .. "/no/such/dir/x.log"):file_size()
        assert(e == -4 and errno == 2)
        e, errno = log.new(tmp .. "/no/such/dir/x.log"):clear()
        assert(e == -4 and errno == 2)
        local f = log.new(tmp .. "/no/such/dir/x.log", "clear")
        f:add("kept")
        assert(f:save() == -4 and f:empty() == 0)        -- a failed save keeps the text
        assert(n:add(nil) == -2 and n:write({}) == -2)
    )"},
    {"log: the default log and the module functions", R"(
        local d = log.default()
        assert(d == log.default() and d:empty() == 1)
        assert(log.add("one") == nil and log.write("two") == nil)
        assert(d:empty() == 0)
        local p = tmp .. "/d.log"
        os.remove(p)
        assert(log.save() == -5)
        assert(log.save(p) == nil and d:empty() == 1)
        assert(io.open(p, "rb"):read("a"):match("^one\n[^\n]*> two$"))
    )"},
    {"log: a collected log saves its text", R"(
        local p = tmp .. "/gc.log"
        os.remove(p)
        do
            local g = log.new(p)
            g:add("gc")
        end
        collectgarbage()
        collectgarbage()
        assert(io.open(p, "rb"):read("a") == "gc")
    )"},
    {"kxcrypt hashes and errors", R"(
        local abc = "6437B3AC38465133FFB63B75273A8DB548C558465D79DB03FD359C6CD5BD9D85"
        assert(kxcrypt.blake3_data("abc") == abc)
        assert(kxcrypt.blake3_data("abc", 32) == abc)
        local long = kxcrypt.blake3_data("abc", 64)
        assert(#long == 128 and long:sub(1, 64) == abc)
        local e = tmp .. "/empty"
        io.open(e, "wb"):close()
        assert(kxcrypt.blake3_file(e) == "AF1349B9F5F9A1A6A0404DEA36DCC9499BCB25C9ADC112B7CC9A93CAE41F3262")
        assert(kxcrypt.blake3_file(e) == kxcrypt.blake3_data(""))
        local big = string.rep("k", 32767) .. "!"
        local b = tmp .. "/big"
        local f = io.open(b, "wb") f:write(big) f:close()
        assert(kxcrypt.blake3_file(b) == kxcrypt.blake3_data(big))
        assert(kxcrypt.blake3_file(b, 32, 1000) == kxcrypt.blake3_data(big))
        assert(kxcrypt.blake3_file(b, 48, 7) == kxcrypt.blake3_data(big, 48))
        local h, code = kxcrypt.blake3_file(tmp .. "/nope")
        assert(h == nil and code < -65536 and kxerror(code) == -708)
        h, code = kxcrypt.blake3_data("x", 0)
        assert(h == nil and kxerror(code) == -702)
    )"},
};

TEST_F(Host, ScriptTable)
{
    for (const Script &s : scripts) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(runs(s.code));
        // The table runs inside one test, so SetUp does not run between entries. Reopening by hand
        // keeps globals and default log text of one snippet from reaching the next, and the last
        // round leaves an open state for TearDown to close.
        app_close_lua();
        ASSERT_EQ(app_open_lua("test"), 0);
        ASSERT_EQ(run("tmp = '" + tmp_dir() + "'"), 0);
    }
}

TEST_F(Host, CompileAndRuntimeErrors)
{
    {
        Capture out;
        int r = run("x = = 1");
        EXPECT_LT(r, -0x10000);
        EXPECT_EQ(kx_error_number(r), KXSCRIPT_ERR_COMPILE);
        // rfind with position 0 can match at the start only, so this is a prefix test. The rest of
        // the message is Lua's own wording and is left open.
        EXPECT_EQ(out.text().rfind("Error on compile: t:1:", 0), 0u) << out.text();
    }
    {
        Capture out;
        int r = run("error('boom')");
        EXPECT_EQ(kx_error_number(r), KXSCRIPT_ERR_RUN);
        EXPECT_LT(r, -0x10000);
        EXPECT_EQ(out.text(), "Error in Lua: t:1: boom\n");
    }
    // The state stays usable and the default log holds both texts with their time stamps.
    EXPECT_TRUE(runs(R"(
        local p = tmp .. "/errors.log"
        os.remove(p)
        log.save(p)
        local t = io.open(p, "rb"):read("a")
        assert(t:match("^\n[^\n]*> t:1: [^\n]*\n[^\n]*> t:1: boom$"), t)
    )"));

    // A zero length is reported as an empty script although the pointer is valid, while a null
    // pointer with a length counts as a wrong argument.
    EXPECT_EQ(kx_error_number(app_run_lua("=t", "x", 0)), KXSCRIPT_ERR_EMPTY);
    EXPECT_TRUE(packed_arg(app_run_lua("=t", nullptr, 4)));
}

TEST_F(Host, ScriptFiles)
{
    // These two results are plain numbers, not packed ones: -2 for a file that cannot be opened
    // and -1 for a null path.
    EXPECT_EQ(app_run_lua_file((tmp_dir() + "/missing.lua").c_str()), -2);
    EXPECT_EQ(app_run_lua_file(nullptr), -1);
    std::string path = tmp_dir() + "/s.lua";
    spit(path, "from_file = 7\nerror('x')");
    Capture out;
    EXPECT_EQ(kx_error_number(uplink_run_lua_file(path.c_str())), KXSCRIPT_ERR_RUN);
    EXPECT_EQ(out.text(), "Error in Lua: " + path + ":2: x\n");
    EXPECT_TRUE(runs("assert(from_file == 7)"));
}

TEST_F(Host, Arguments)
{
    // The argument vector holds pointers to non-const char, so the strings are arrays and not
    // literals.
    char a[] = "one", b[] = "two";
    char *args[] = {a, b, nullptr};
    EXPECT_EQ(app_set_lua_arg(2, args), 0);
    EXPECT_TRUE(runs("assert(#arg == 2 and arg[1] == 'one' and arg[2] == 'two' and arg[0] == nil)"));
    // A null vector is accepted when the count is 0, and it leaves an empty table in arg, not nil.
    EXPECT_EQ(uplink_set_lua_arg(0, nullptr), 0);
    EXPECT_TRUE(runs("assert(next(arg) == nil)"));
    EXPECT_TRUE(packed_arg(app_set_lua_arg(1, nullptr)));
    // A null entry within the count gives a plain -1, unlike the null vector above, whose code is
    // packed.
    args[1] = nullptr;
    EXPECT_EQ(app_set_lua_arg(2, args), -1);
    EXPECT_TRUE(runs("assert(#arg == 0)")); // the failed calls left arg alone
}

TEST_F(Host, ClosingCollectsUserdataGlobals)
{
    std::string p = tmp_dir() + "/close.log";
    unlink(p.c_str());
    // The log is held by a global, so no ordinary collection can take it. Only closing the state
    // finalises it, and that is when its text must reach the file.
    ASSERT_EQ(run("keep = log.new('" + p + "') keep:add('kept')"), 0);
    app_close_lua();
    EXPECT_EQ(app_lua_state(), nullptr);
    EXPECT_EQ(slurp(p), "kept");
    // The default log goes away with the state, so a write from C between close and the next open
    // is refused.
    EXPECT_EQ(log_write_default("x", 1), KXLOG_ERR_NOT_INIT);
    app_close_lua(); // closing twice is harmless
    // Opening through this entry point puts "uplink" first in context. The default log must start
    // empty again, with nothing carried over from the closed state.
    ASSERT_EQ(uplink_open_lua(), 0);
    EXPECT_TRUE(runs("assert(context[1] == 'uplink' and log.default():empty() == 1)"));
}

TEST(HostLog, ChunksAndCodes)
{
    kxlog log;
    ASSERT_EQ(log_init(&log, 0), 0);
    std::string text(5000, 'a');
    ASSERT_EQ(log_append(&log, text.data(), text.size()), 0);
    // A chunk takes 4095 bytes, so 5000 bytes fill the first one and leave 5000 - 4095 = 905 for
    // the second. The first chunk is part of the log record itself; further ones hang off next,
    // and tail points at the last.
    EXPECT_EQ(log.first.used, 4095u);
    ASSERT_NE(log.first.next, nullptr);
    EXPECT_EQ(log.first.next->used, 905u);
    EXPECT_EQ(log.tail, log.first.next);
    EXPECT_EQ(log_is_empty(&log), 0);
    // These refused calls must not change the log: the save further down still writes exactly the
    // 5000 bytes.
    EXPECT_EQ(log_save(&log, nullptr), KXLOG_ERR_NO_PATH);
    EXPECT_EQ(log_append(&log, nullptr, 1), KXLOG_ERR_NULL);
    EXPECT_EQ(log_append(nullptr, "x", 1), KXLOG_ERR_NULL);
    std::string p = tmp_dir() + "/chunks.log";
    EXPECT_EQ(log_save(&log, p.c_str()), 0);
    EXPECT_EQ(slurp(p), text);
    // A successful save also drops the added chunks, so the log is back to its built-in first
    // chunk and can be filled again.
    EXPECT_EQ(log.first.next, nullptr);
    EXPECT_EQ(log_is_empty(&log), 1);
    // 4095 bytes fit the first chunk; one more starts a second one.
    std::string room(4095, 'b');
    ASSERT_EQ(log_append(&log, room.data(), room.size()), 0);
    EXPECT_EQ(log.first.used, 4095u);
    EXPECT_EQ(log.first.next, nullptr);
    ASSERT_EQ(log_append(&log, "c", 1), 0);
    ASSERT_NE(log.first.next, nullptr);
    EXPECT_EQ(log.first.next->used, 1u);
    // Breaks by hand the rule that used stays within capacity. An append must notice this and
    // refuse, since the room left in the chunk can no longer be worked out.
    log.tail->used = log.tail->capacity + 1;
    EXPECT_EQ(log_append(&log, "x", 1), KXLOG_ERR_CHUNK);
    // Brings the chunk back within its capacity before the log is freed.
    log.tail->used = 0;
    EXPECT_EQ(log_free(&log), 0);
    // A freed log is told apart from an empty one: append, stamp and the empty check all report
    // that it is not initialised.
    EXPECT_EQ(log_append(&log, "x", 1), KXLOG_ERR_NOT_INIT);
    EXPECT_EQ(log_stamp(&log), KXLOG_ERR_NOT_INIT);
    EXPECT_EQ(log_is_empty(&log), KXLOG_ERR_NOT_INIT);
}

TEST(HostLog, StampCarriesTheZoneOffset)
{
    const char *old = getenv("TZ");
    // The value is copied because the setenv calls below may invalidate the pointer from getenv.
    // After that, old only tells whether the variable was set at all.
    std::string saved = old ? old : "";
    // The sign in a POSIX TZ string is the reverse of the usual offset: "CET-1" is one hour ahead
    // of UTC and must give +01:00, "EST5" five hours behind and -05:00. None of these strings has
    // a daylight saving rule, and each expects N.
    struct Zone {
        const char *tz;
        const char *expect;
    } zones[] = {{"CET-1", " +01:00 N> "}, {"EST5", " -05:00 N> "}, {"IST-5:30", " +05:30 N> "}, {"UTC0", " +00:00 N> "}};
    for (const Zone &z : zones) {
        SCOPED_TRACE(z.tz);
        setenv("TZ", z.tz, 1);
        // Makes the C library take up the changed variable; setenv alone does not promise that for
        // each time function.
        tzset();
        kxlog log;
        ASSERT_EQ(log_init(&log, 1), 0);
        time_t before = time(nullptr);
        ASSERT_EQ(log_stamp(&log), 0);
        std::string head(log.first.data, log.first.used);
        // The stamp is a newline (1), the date (10), a space (1) and the time (8), which makes 20
        // characters, followed by 11 for the zone part such as " +01:00 N> ". That gives the 31
        // here and the offset 20 in the next check.
        ASSERT_EQ(head.size(), 31u) << head;
        EXPECT_EQ(head.substr(20), z.expect);
        // The date and time are UTC whatever the zone.
        struct tm utc;
        gmtime_r(&before, &utc);
        char date[16];
        strftime(date, sizeof date, "\n%Y-%m-%d", &utc);
        EXPECT_EQ(head.substr(0, 11), date);
        log_free(&log);
    }
    // The variable is restored or removed, as it was found, and tzset runs once more, so later
    // tests see the zone they started with.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// ---- boxes ----

// Signing material made at test time: the library's roots and its signing brand key are
// replaced by keys of this process, a development chain signs scripts under those roots, and a
// separate test-forest root anchors a chain that only a root given with -r makes valid.
struct Keys {
    pkitest::Roots roots;
    kxkey *inter = nullptr, *leaf = nullptr, *troot = nullptr, *tleaf = nullptr, *revoked = nullptr, *lister = nullptr;
    kxchain *chain = nullptr, *tchain = nullptr, *rchain = nullptr;
    std::string troot_path, list_path;

    Keys()
    {
        // Both halves of the brand key come from this seed: the public half overwrites the
        // library's table entry and the seed goes as hex into the file named by the environment
        // variable. They have to match, or boxes written here would not verify.
        auto seed = uplinktest::random_bytes_of(32);
        uint8_t pub[32];
        ed25519_public_key(pub, seed.data());
        // The brand key the library signs with when its seed is supplied, made ours for the test.
        memcpy(kxbox_builtin_brand_key(1)->pub, pub, 32);
        std::string seed_path = tmp_dir() + "/brand.seed";
        spit(seed_path, uplinktest::tohex(seed));
        setenv("UPLINK_BRAND_KEY_FILE", seed_path.c_str(), 1);

        const uint32_t script = KXKEY_FLAG_KALVENTO_SCRIPT;
        // This intermediate is certified by the first replaced root and in turn certifies the
        // script signers and the list signer below. It carries the script and key list flags
        // itself as well as the CA flag.
        inter = pkitest::make_key(KXPKI_FOREST_DEV, 3000, KXKEY_FLAG_CA | KXKEY_FLAG_KEYLIST | script, roots.key[0],
            KXSIGN_ALG_ED25519PH);
        leaf = pkitest::make_key(KXPKI_FOREST_DEV, 3001, script, inter);
        chain = kxchain_new();
        // The signer goes in first and its certifier after it. The root is left out, because the
        // verifying side has to know it already.
        kxchain_add(chain, leaf);
        kxchain_add(chain, inter);

        // A second script signer, revoked by a key list that a run may be given with -L.
        revoked = pkitest::make_key(KXPKI_FOREST_DEV, 3002, script, inter);
        rchain = kxchain_new();
        kxchain_add(rchain, revoked);
        kxchain_add(rchain, inter);
        // Signs the key list and has the key list flag only, so it is no script signer.
        lister = pkitest::make_key(KXPKI_FOREST_DEV, 3003, KXKEY_FLAG_KEYLIST, inter);
        kxchain *lchain = kxchain_new();
        kxchain_add(lchain, lister);
        kxchain_add(lchain, inter);
        kxkeylist *list = kxkeylist_new();
        // The key is marked revoked just while the list is built and written, then gets its old
        // state back. Boxes signed with rchain are therefore accepted until a run is given the
        // list file.
        uint32_t state = revoked->state;
        revoked->state = KXKEY_STATE_REVOKED;
        kxkeylist_add(list, revoked);
        kxkeylist_set_signer(list, lchain);
        list_path = tmp_dir() + "/revoked.list";
        int r = kxkeylist_write_file(list, list_path.c_str());
        revoked->state = state;
        kxkeylist_del_ref(&list);
        kxchain_del_ref(&lchain);
        // ASSERT macros cannot be used in a constructor, and without this material the box tests
        // mean nothing, so a failed write ends the process.
        if (r != 0)
            std::abort();

        troot = pkitest::make_key(KXPKI_FOREST_DEV_TEST, 5, KXKEY_FLAG_ROOT | KXKEY_FLAG_CA | script, nullptr);
        // The key was made without a certifier. It is named as its own one first and then
        // certifies itself, which makes it a self-signed root.
        troot->ca_id = troot->id;
        kxkey_certify(troot, troot);
        tleaf = pkitest::make_key(KXPKI_FOREST_DEV_TEST, 6, script, troot);
        // The chain holds the leaf alone. Its root is found nowhere in the box or in the replaced
        // roots, so a run accepts it only when the key file written below is given with -r.
        tchain = kxchain_new();
        kxchain_add(tchain, tleaf);
        troot_path = tmp_dir() + "/troot.key";
        if (kxkey_write_file(troot, troot_path.c_str()) != 0)
            std::abort();
    }
    ~Keys()
    {
        kxchain_del_ref(&chain);
        kxchain_del_ref(&tchain);
        kxchain_del_ref(&rchain);
        for (kxkey **k : {&inter, &leaf, &troot, &tleaf, &revoked, &lister})
            kxkey_del_ref(k);
    }
};

// Built once by whichever of the BoxHost and Runner suites starts first and then shared. Children
// forked by runner() inherit it together with the replaced roots and the brand seed variable.
Keys *keys;

struct Member {
    std::string name, data;
};

// Says which keys write_box uses. Each kind but Unsigned gets the brand keys; Signed, TestForest
// and Revoked add a signature by chain, tchain or rchain, while BrandOnly has a brand and no such
// signature.
enum Signing { Signed, BrandOnly, Unsigned, TestForest, Revoked };

// Writes a box with the given members; 0 or the writer's code.
int write_box(const std::string &path, const std::vector<Member> &members, Signing signing = Signed,
    uint32_t meta = KXBOX_META_FLAG_SCRIPT)
{
    kxbox b;
    kxbox_init(&b);
    if (signing != Unsigned)
        app_add_brand_keys(&b);
    else
        kxbox_set_policy(&b, KXBOX_POLICY_NONE);
    if (signing == Signed)
        kxbox_add_sign_key(&b, keys->chain);
    if (signing == TestForest)
        kxbox_add_sign_key(&b, keys->tchain);
    if (signing == Revoked)
        kxbox_add_sign_key(&b, keys->rchain);
    kxbox_set_meta(&b, meta);
    int r = 0;
    // After the first failure the remaining members and the write are skipped, but the box is
    // still freed, and the caller gets the code of the step that failed.
    for (const Member &m : members)
        if (r == 0)
            r = kxbox_add_file(&b, m.name.c_str(), m.name.c_str(), 8, 0, m.data.data(), (uint32_t)m.data.size());
    if (r == 0)
        r = kxbox_write(&b, path.c_str());
    kxbox_free(&b);
    return r;
}

// Produces a box as a string so that it can become a member of another box. Each call writes over
// the same file, which is why the contents are returned and not the path. The check is an EXPECT
// because ASSERT macros need a function that returns void.
std::string box_bytes(const std::vector<Member> &members, Signing signing = Signed,
    uint32_t meta = KXBOX_META_FLAG_SCRIPT)
{
    std::string path = tmp_dir() + "/inner.box";
    EXPECT_EQ(write_box(path, members, signing, meta), 0);
    return slurp(path);
}

// A chunk precompiled by Lua itself.
std::string luac(const char *code)
{
    // Uses a state of its own, so compiling does not touch the host's state or its globals. Source
    // that does not compile gives an empty string.
    lua_State *L = luaL_newstate();
    std::string out;
    if (luaL_loadstring(L, code) == LUA_OK)
        lua_dump(
            L,
            [](lua_State *, const void *p, size_t n, void *ud) {
                // Lua hands over the compiled chunk in pieces, so each one is appended; returning
                // 0 tells it to go on.
                static_cast<std::string *>(ud)->append(static_cast<const char *>(p), n);
                return 0;
            },
            &out, 0);
    lua_close(L);
    return out;
}

// Adds one box record, owned by the fixture, to the host state. Tests fill it with read() and run
// its members with run_member().
class BoxHost : public Host
{
protected:
    static void SetUpTestSuite()
    {
        if (!keys)
            keys = new Keys;
    }
    void SetUp() override
    {
        Host::SetUp();
        kxbox_init(&box);
    }
    void TearDown() override
    {
        Host::TearDown(); // the host's box values go first
        kxbox_free(&box);
    }
    // Reads path as a script box the way a careful caller does.
    int read(const std::string &path)
    {
        // Freeing and initialising first lets one test read several boxes in turn. The flags, the
        // policy and the brand keys are then set before the read, so that it checks the file
        // against them.
        kxbox_free(&box);
        kxbox_init(&box);
        box.required_flags |= KXKEY_FLAG_KALVENTO_SCRIPT;
        kxbox_set_policy(&box, KXBOX_FLAG_REQ_SIGN | KXBOX_FLAG_REQ_BRAND);
        app_add_brand_keys(&box);
        return kxbox_read_file(&box, path.c_str(), nullptr);
    }
    // A null name leaves the choice to the host, which looks for the default members. The output
    // is kept in printed for the failure messages.
    int run_member(const char *name)
    {
        Capture out;
        int r = app_kxbox_run(&box, name, 0);
        printed = out.text();
        return r;
    }
    // Nil and other values that are neither string nor number come back as "(nil)". The string is
    // copied before the pop, since Lua guarantees the pointer only while the value is on the
    // stack.
    std::string global(const char *name)
    {
        lua_State *L = app_lua_state();
        lua_getglobal(L, name);
        const char *s = lua_tostring(L, -1);
        std::string v = s ? s : "(nil)";
        lua_pop(L, 1);
        return v;
    }
    kxbox box;
    std::string printed;
};

TEST_F(BoxHost, DefaultMembers)
{
    const std::string path = tmp_dir() + "/default.box";
    // Stores the context entries joined by commas, which shows both that this member ran and
    // through which boxes it was reached.
    const char *record = "ran = table.concat(context, ',')";
    // The rows fix the search order: default.lua wins although default.luac was stored before it,
    // and default.luac wins over a default.box that is not even a box. A box with none of these
    // names runs nothing, even if it holds another script.
    struct Case {
        const char *what;
        std::vector<Member> members;
        int result;
        const char *ran;
    } cases[] = {
        {"default.lua first", {{"default.luac", luac("ran = 'luac'")}, {"default.lua", record}}, 0, "test,default.lua"},
        {"precompiled", {{"default.luac", luac("ran = 'luac'")}, {"default.box", "x"}}, 0, "luac"},
        {"nested box", {{"default.box", box_bytes({{"default.lua", record}})}}, 0, "test,default.box,default.lua"},
        {"none of the three", {{"main.lua", record}}, ZIP_NO_FILE, "(nil)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(write_box(path, c.members), 0);
        ASSERT_EQ(read(path), 0);
        // Clears the result of the previous case, or a member that did not run could pass on an
        // old value.
        ASSERT_EQ(run("ran = nil"), 0);
        EXPECT_EQ(run_member(nullptr), c.result) << printed;
        EXPECT_EQ(global("ran"), c.ran);
        EXPECT_TRUE(runs("assert(#context == 1)")); // the member's name is gone after success
    }
}

TEST_F(BoxHost, NamedMembersAndErrors)
{
    const std::string path = tmp_dir() + "/named.box";
    // The last member is a box with a valid signature but meta flags of 0, so the refusal tested
    // below can come only from the missing script flag.
    ASSERT_EQ(write_box(path, {{"bad.lua", "error('in box')"},
                                  {"other.lua", "ran = 'other'"},
                                  {"x.lua.txt", "ran = 'txt'"},
                                  {"odd.box", box_bytes({{"default.lua", "ran = 'odd'"}}, Signed, 0)}}),
        0);
    ASSERT_EQ(read(path), 0);
    EXPECT_EQ(run_member("other.lua"), 0);
    EXPECT_EQ(global("ran"), "other");
    EXPECT_EQ(run_member("missing.lua"), ZIP_NO_FILE);

    ASSERT_EQ(run("ran = nil"), 0);
    // A name with ".lua" inside is a nested box; this one is none, and nothing of it runs.
    EXPECT_LT(run_member("x.lua.txt"), 0);
    EXPECT_EQ(global("ran"), "(nil)");
    // A failed run leaves the member's name in context, where it shows how far the run got. The
    // test removes it by hand so that the later checks start from one entry.
    EXPECT_TRUE(runs("assert(context[#context] == 'x.lua.txt') context[#context] = nil"));
    // A nested box that does not say it holds a script is refused.
    int r = run_member("odd.box");
    EXPECT_EQ(kx_error_number(r), KXBOX_ERR_META_FLAG);
    EXPECT_LT(r, -0x10000);
    EXPECT_EQ(global("ran"), "(nil)");
    EXPECT_TRUE(runs("context[#context] = nil"));

    r = run_member("bad.lua");
    EXPECT_EQ(kx_error_number(r), KXSCRIPT_ERR_RUN);
    // The member's name is given to Lua without a leading "=" or "@", so Lua treats it as source
    // text and shows it as [string "bad.lua"].
    EXPECT_NE(printed.find("Error in Lua: [string \"bad.lua\"]:1: in box"), std::string::npos) << printed;
    // Exactly two entries also means that the missing member left no name behind, as the names of
    // the other failed runs were taken off above.
    EXPECT_TRUE(runs("assert(#context == 2 and context[2] == 'bad.lua')"));

    EXPECT_TRUE(packed_arg(app_kxbox_run(nullptr, nullptr, 0)));
}

TEST_F(BoxHost, NestedBoxesMustVerify)
{
    const std::string path = tmp_dir() + "/outer.box";
    struct Case {
        const char *what;
        Signing signing;
        int error;
    } cases[] = {
        {"unsigned", Unsigned, KXBOX_ERR_NO_BRAND},
        {"brand only", BrandOnly, KXBOX_ERR_NO_SIGNATURE},
        {"chain of an unknown root", TestForest, KXBOX_ERR_NO_SIGNATURE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The outer box is properly signed in each case, so reading it succeeds and the expected
        // error can come only from the box inside.
        ASSERT_EQ(write_box(path, {{"default.box", box_bytes({{"default.lua", "ran = 'inner'"}}, c.signing)}}), 0);
        ASSERT_EQ(read(path), 0);
        // context is reset along with ran, because the failed run of the case before left its
        // member name there.
        ASSERT_EQ(run("ran = nil context = {'test'}"), 0);
        EXPECT_EQ(kx_error_number(run_member(nullptr)), c.error) << printed;
        EXPECT_EQ(global("ran"), "(nil)");
    }
    // A box record that was never read through, or whose read failed, runs nothing.
    kxbox fresh;
    kxbox_init(&fresh);
    EXPECT_TRUE(packed_arg(app_kxbox_run(&fresh, "default.lua", 0)));
    std::string bytes = box_bytes({{"default.lua", "ran = 'tampered'"}});
    // Changes one bit near the end of a valid box. The read reports it, and the run after it must
    // refuse the record although it still exists and has been through a read.
    bytes[bytes.size() - 30] ^= 1;
    spit(path, bytes);
    EXPECT_EQ(kx_error_number(read(path)), KXBOX_ERR_ENVELOPE_HASH);
    EXPECT_LT(run_member(nullptr), 0);
    EXPECT_EQ(global("ran"), "(nil)");
}

TEST_F(BoxHost, RequireFindsBoxMembersOnly)
{
    // Two modules are needed because require caches what it has loaded: fsmod proves that the path
    // works without a box, but would then succeed from the cache, so the later checks use fsmod2,
    // which has not been loaded.
    spit(tmp_dir() + "/fsmod.lua", "return 'fs'");
    spit(tmp_dir() + "/fsmod2.lua", "return 'fs2'");
    ASSERT_TRUE(runs("package.path = tmp .. '/?.lua' assert(require('fsmod') == 'fs')"));
    const std::string path = tmp_dir() + "/req.box";
    // Modules are looked up under lua/ in the box: "mod" is found as lua/mod.lua, "cmod" as the
    // precompiled lua/cmod.luac, and a name that already has its extension as it stands. The parts
    // join to "box" + "+c" + "+ext".
    ASSERT_EQ(write_box(path, {{"default.lua", "v = require('mod').v .. require('cmod') .. require('ext.lua')\n"
                                                  "fs = tostring(pcall(require, 'fsmod2'))"},
                                  {"lua/mod.lua", "return {v = 'box'}"},
                                  {"lua/cmod.luac", luac("return '+c'")},
                                  {"lua/ext.lua", "return '+ext'"},
                                  {"lua/broken.lua", "return {"},
                                  {"uses_broken.lua", "require('broken')"}}),
        0);
    ASSERT_EQ(read(path), 0);
    ASSERT_EQ(app_push_kxbox(nullptr, &box), 0);
    EXPECT_TRUE(runs("assert(kxbox.current() ~= nil and #kxbox.stack() == 1)"));
    EXPECT_EQ(run_member(nullptr), 0) << printed;
    EXPECT_EQ(global("v"), "box+c+ext");
    // tostring uses just the first result of pcall, so "false" means that require raised an error.
    EXPECT_EQ(global("fs"), "false");
    // A member that does not compile raises its error in the requiring script.
    EXPECT_EQ(kx_error_number(run_member("uses_broken.lua")), KXSCRIPT_ERR_RUN);
    EXPECT_NE(printed.find("broken"), std::string::npos) << printed;
    EXPECT_EQ(uplink_pop_kxbox(), nullptr);
    // The file system stays out of reach after the pop; preload still works.
    EXPECT_TRUE(runs("assert(not pcall(require, 'fsmod2')) assert(kxbox.current() == nil)\n"
                     "package.preload.pre = function() return 'pre' end assert(require('pre') == 'pre')"));
}

TEST_F(BoxHost, BoxStack)
{
    EXPECT_TRUE(packed_arg(app_push_kxbox(nullptr, nullptr)));
    EXPECT_EQ(app_pop_kxbox(nullptr), nullptr);
    kxbox other;
    kxbox_init(&other);
    ASSERT_EQ(uplink_push_kxbox(&box), 0);
    // The same record may not be on the stack twice; the refused push leaves the stack as it was,
    // as the count of 2 after the next push shows.
    EXPECT_TRUE(packed_arg(uplink_push_kxbox(&box))); // already on the stack
    ASSERT_EQ(app_push_kxbox(app_lua_state(), &other), 0);
    EXPECT_TRUE(runs("assert(#kxbox.stack() == 2)"));
    // A pop returns the box that is now on top, not the one it removed: with box below other, the
    // first pop gives box and the second, which empties the stack, gives null. Popping an empty
    // stack gives null too.
    EXPECT_EQ(app_pop_kxbox(nullptr), &box);
    EXPECT_EQ(app_pop_kxbox(nullptr), nullptr);
    // The two collections let the script values that wrapped these records be finalised while both
    // still exist; other is freed next, before the state closes.
    EXPECT_TRUE(runs("assert(#kxbox.stack() == 0) collectgarbage() collectgarbage()"));
    kxbox_free(&other);
}

// ---- the runner ----

struct Outcome {
    // Stays -1 when the child could not be started or did not exit normally, so it matches no
    // expected status.
    int status = -1;
    std::string out;
};

// Runs the runner in a child process (sharing this process's keys) and collects its output.
Outcome runner(const std::vector<std::string> &args)
{
    int fds[2];
    Outcome o;
    if (pipe(fds) != 0)
        return o;
    // Text still buffered at the fork would be copied into the child and appear a second time,
    // inside the output under test.
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        // The pointers lead into args, which the child has its own copy of. The closing null is
        // part of the vector but not of the count passed on, hence the size less one.
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>("kxlua"));
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        int status = app_lua_main("kxlua", (int)argv.size() - 1, argv.data());
        // _exit does not flush streams, so this has to be done by hand. _exit itself keeps the
        // child from running the exit handlers and static destructors it inherited from the test
        // program.
        fflush(stdout);
        _exit(status);
    }
    // While the parent held this end open, the read loop would not see the end of the output after
    // the child exits.
    close(fds[1]);
    char buf[4096];
    for (;;) {
        struct pollfd p = {fds[0], POLLIN, 0};
        // Gives up after 20 seconds without new output; the time starts again with each piece that
        // arrives.
        if (poll(&p, 1, 20000) <= 0)
            break;
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        o.out.append(buf, (size_t)n);
    }
    close(fds[0]);
    int st = 0;
    // Waits up to 200 times 50 ms, 10 seconds in all, for the child to exit. WNOHANG returns 0 as
    // long as it is still running.
    for (int i = 0; i < 200 && waitpid(pid, &st, WNOHANG) == 0; ++i)
        usleep(50000);
    // If the loop has already collected the child, this call returns -1 and leaves st alone. A 0
    // means it is still running, so it is killed and then collected, which gives a status of -1
    // below.
    if (waitpid(pid, &st, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &st, 0);
    }
    o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return o;
}

// Runs the command-line entry point in child processes, so the Lua state, working directory and
// options of one run cannot reach the next.
class Runner : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!keys)
            keys = new Keys;
    }
    std::string dir = tmp_dir();
    const std::string usage = "usage: kxlua [options] <lua/box file> [arguments]\n";
};

TEST_F(Runner, CommandLines)
{
    // Without arguments arg is nil, not an empty table, so each field is guarded and the expected
    // output is four times nil.
    spit(dir + "/args.lua", "print(arg and #arg, arg and arg[0], arg and arg[1], arg and arg[2])");
    spit(dir + "/err.lua", "error('bad')");
    mkdir((dir + "/sub").c_str(), 0700);
    // The script opens itself by its bare name, which succeeds only if -C changed the working
    // directory for the script as well as for finding it.
    spit(dir + "/sub/rel.lua", "print(io.open('rel.lua') ~= nil)");
    // Options without a file print the usage, and an option that lacks its value gives error -554.
    // What follows the file belongs to the script, even "-S".
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out; // expected output, or its start when it ends in "*"
    } cases[] = {
        {{}, 1, usage},
        {{"-b", "-D"}, 1, usage},
        {{dir + "/args.lua"}, 0, "nil\tnil\tnil\tnil\n"},
        {{dir + "/args.lua", "a", "b"}, 0, "2\tnil\ta\tb\n"},
        {{"-C", dir + "/sub", "rel.lua"}, 0, "true\n"},
        {{"-C", dir + "/none", "rel.lua"}, 1, ""},
        {{"-C"}, 1, "error -554, line *"},
        {{dir + "/args.lua", "-S"}, 0, "1\tnil\t-S\tnil\n"},
        {{"-r"}, 1, "error -554, line *"},
        {{"-b", "-S"}, 1, "error -554, line *"},
        {{"-L"}, 1, "error -554, line *"},
        {{"-r", dir + "/none.key", "x.lua"}, 1, "error -708, line *"},
        {{"-L", dir + "/none.list", "x.lua"}, 1, "error -708, line *"},
        {{dir + "/err.lua"}, 1, "Error in Lua: " + dir + "/err.lua:1: bad\nerror -4, line *"},
        {{dir + "/missing.lua"}, 1, "error -2, errno 2: the script file cannot be opened\n"},
    };
    for (const Case &c : cases) {
        std::string line;
        for (const std::string &a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        Outcome o = runner(c.args);
        EXPECT_EQ(o.status, c.status);
        // With a star only the start is compared, since the rest holds a source position that may
        // change with the library.
        if (!c.out.empty() && c.out.back() == '*')
            EXPECT_EQ(o.out.rfind(c.out.substr(0, c.out.size() - 1), 0), 0u) << o.out;
        else
            EXPECT_EQ(o.out, c.out);
    }
    // The failure point follows the error line of a key file.
    EXPECT_NE(runner({"-r", dir + "/none.key", "x.lua"}).out.find("\nline "), std::string::npos);
}

// Every error line the runner prints names the failure in words after its numbers.
TEST_F(Runner, ErrorLinesCarryTheirText)
{
    spit(dir + "/err.lua", "error('bad')");
    spit(dir + "/syntax.lua", "if then");
    const std::string box = dir + "/unsigned.box";
    ASSERT_EQ(write_box(box, {{"default.lua", "print('ran')"}}, Unsigned, KXBOX_META_FLAG_SCRIPT), 0);
    const std::string plain = dir + "/plain.box";
    // Properly signed but without the script flag, so the run fails on the flag and not on a
    // signature.
    ASSERT_EQ(write_box(plain, {{"default.lua", "print('ran')"}}, Signed, 0), 0);
    const std::string script = dir + "/script.box";
    ASSERT_EQ(write_box(script, {{"default.lua", "print('ran')"}}), 0);
    const std::string empty = dir + "/empty.box";
    ASSERT_EQ(write_box(empty, {{"default.lua", ""}}), 0);
    spit(dir + "/empty.lua", "");
    struct Case
    {
        std::vector<std::string> args;
        std::string text;
    } cases[] = {
        {{"-r", dir + "/none.key", "x.lua"}, "file open, read or write failure"},
        {{dir + "/missing.box"}, "box file error"},
        {{box}, "no brand signature by a known brand key verified"},
        {{plain}, "the box lacks the meta flag its use requires"},
        {{"-S", "absent.lua", script}, "member not found"},
        {{dir + "/err.lua"}, "the script raised an error"},
        {{dir + "/syntax.lua"}, "the script did not compile"},
        {{dir + "/missing.lua"}, "the script file cannot be opened"},
        {{empty}, "the script is empty"},
        {{dir + "/empty.lua"}, "the script is empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.back());
        Outcome o = runner(c.args);
        EXPECT_EQ(o.status, 1);
        // The host may print "Error in Lua: ..." first. Its capital letter keeps it from matching,
        // so the search lands on the runner's own line.
        const size_t at = o.out.find("error -");
        ASSERT_NE(at, std::string::npos) << o.out;
        const std::string line = o.out.substr(at, o.out.find('\n', at) - at);
        EXPECT_NE(line.find(", errno "), std::string::npos) << line;
        // The line must end with the text, not just contain it. The 2 stands for the ": " in
        // front: for "member not found" the last 16 + 2 = 18 characters are compared.
        EXPECT_EQ(line.substr(line.size() - c.text.size() - 2), ": " + c.text) << line;
    }
}

TEST_F(Runner, ScriptBoxes)
{
    // The script leaves its context in this file, so the test can tell whether it ran without
    // relying on the output alone.
    const std::string marker = dir + "/marker";
    const std::string script = "io.open('" + marker + "', 'wb'):write(table.concat(context, ',')) print('ran')";
    const std::string other = "print('other', arg[1])";
    const std::string path = dir + "/run.box";
    // The skippable brand row shows that -b does not replace the signature: a box with a brand
    // alone still fails with -566, the same as without the option.
    struct Case {
        const char *what;
        Signing signing;
        uint32_t meta;
        std::vector<std::string> options;
        int status;
        std::string out;
    } cases[] = {
        {"signed", Signed, KXBOX_META_FLAG_SCRIPT, {}, 0, "ran\n"},
        {"unsigned", Unsigned, KXBOX_META_FLAG_SCRIPT, {}, 1, "error -564, line *"},
        {"brand only", BrandOnly, KXBOX_META_FLAG_SCRIPT, {}, 1, "error -566, line *"},
        {"brand only, skippable", BrandOnly, KXBOX_META_FLAG_SCRIPT | KXBOX_META_FLAG_SKIPPABLE_BRAND, {"-b"}, 1,
            "error -566, line *"},
        {"not a script box", Signed, 0, {}, 1, "error -583, line *"},
        {"test root not given", TestForest, KXBOX_META_FLAG_SCRIPT, {}, 1, "error -566, line *"},
        {"test root given", TestForest, KXBOX_META_FLAG_SCRIPT, {"-r", keys->troot_path}, 0, "ran\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file left by the previous case, or a refused box would seem to have run.
        unlink(marker.c_str());
        ASSERT_EQ(write_box(path, {{"default.lua", script}, {"other.lua", other}}, c.signing, c.meta), 0);
        std::vector<std::string> args = c.options;
        args.push_back(path);
        Outcome o = runner(args);
        EXPECT_EQ(o.status, c.status);
        if (c.out.back() == '*')
            EXPECT_EQ(o.out.rfind(c.out.substr(0, c.out.size() - 1), 0), 0u) << o.out;
        else
            EXPECT_EQ(o.out, c.out);
        // The first entry is the program's name and the second the member. For a refused box the
        // file must be absent, which slurp returns as an empty string.
        EXPECT_EQ(slurp(marker), c.status == 0 ? "kxlua,default.lua" : "");
    }
    ASSERT_EQ(write_box(path, {{"default.lua", script}, {"other.lua", other}}), 0);
    Outcome o = runner({"-S", "other.lua", path, "x"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "other\tx\n");
    o = runner({"-S", "absent.lua", path});
    EXPECT_EQ(o.status, 1);
    // This code is a plain number and not a packed one, so errno follows it directly with no line
    // part.
    EXPECT_EQ(o.out.rfind("error -510, errno ", 0), 0u) << o.out;

    // A box nested in the run is held to the run's roots and key lists as well.
    unlink(marker.c_str());
    // Both boxes are signed in the test forest, so the single -r has to serve the inner box as
    // well as the outer one.
    ASSERT_EQ(write_box(path, {{"default.box", box_bytes({{"default.lua", script}}, TestForest)}}, TestForest), 0);
    o = runner({"-r", keys->troot_path, path});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "ran\n");
    EXPECT_EQ(slurp(marker), "kxlua,default.box,default.lua");
    unlink(marker.c_str());
    // Here the outer box is valid and only the inner one lacks its brand, so the error has to come
    // from the check of the nested box.
    ASSERT_EQ(write_box(path, {{"default.box", box_bytes({{"default.lua", script}}, Unsigned)}}), 0);
    o = runner({path});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out.rfind("error -564, line ", 0), 0u) << o.out;
    EXPECT_FALSE(exists(marker));

    // A key list given with -L revokes a signer, for the box and for boxes nested in it.
    const std::vector<Member> signedByRevoked = {{"default.lua", script}};
    const struct
    {
        const char *name;
        std::vector<Member> members;
        Signing signing;
    } revoked[] = {
        {"box", signedByRevoked, Revoked},
        {"nested box", {{"default.box", box_bytes(signedByRevoked, Revoked)}}, Signed},
    };
    for (const auto &c : revoked) {
        ASSERT_EQ(write_box(path, c.members, c.signing), 0) << c.name;
        // The same box first runs without the list, which shows that the list alone causes the
        // refusal. That run leaves a marker, so it is removed before the second one.
        EXPECT_EQ(runner({path}).status, 0) << c.name;
        unlink(marker.c_str());
        o = runner({"-L", keys->list_path, path});
        EXPECT_EQ(o.status, 1) << c.name;
        EXPECT_EQ(o.out.rfind("error -566, line ", 0), 0u) << c.name << ": " << o.out;
        EXPECT_FALSE(exists(marker)) << c.name;
    }

    // The path still holds the last box of the loop, whose outer signature is valid. One bit
    // changed in its middle must stop the run before the member is reached.
    std::string bytes = slurp(path);
    bytes[bytes.size() / 2] ^= 0x40;
    spit(path, bytes);
    o = runner({"-r", keys->troot_path, path});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out.rfind("error -557, line ", 0), 0u) << o.out;
}

// A signed script box changed without any key (records of an unknown id added to its brand section, the
// signed directory offset then leading to a directory and script of the forger's there) runs nothing,
// neither as the box run nor as a box nested in a signed one.
TEST_F(Runner, ForgedScriptBoxRunsNothing)
{
    const std::string forged_script = "print('forged')";
    const boxforgery::Bytes forged_bytes(forged_script.begin(), forged_script.end());
    std::string forged, filler;
    // The forged directory must sit between the added records' length fields: a longer script moves it
    // (letters that deflate cannot shorten, so that each one moves it).
    for (uint32_t seed = 1; forged.empty() && filler.size() < 200;) {
        // A fixed generator, wrapping at 32 bits, gives the same letters in each test run. The
        // letter is taken from the upper bits, and the loop stops once a forged box comes out or
        // the filler reaches 200 letters.
        seed = seed * 1103515245u + 12345u;
        filler += char('a' + (seed >> 16) % 26);
        // The filler stands behind "--", so it lengthens the script as a Lua comment without
        // changing what it does.
        const std::string box = box_bytes({{"default.lua", "print('signed') --" + filler}});
        const boxforgery::Bytes out
            = boxforgery::forge(boxforgery::Bytes(box.begin(), box.end()), "default.lua", forged_bytes);
        forged.assign(out.begin(), out.end());
    }
    ASSERT_FALSE(forged.empty());
    const std::string path = dir + "/forged.box";
    const std::string text = "zip records lie outside the box payload, overlap, or leave bytes of it unaccounted for";
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "the box run");
        // For the nested case the forged bytes are a member of a validly signed box, so the
        // refusal has to come from reading the inner box.
        if (nested)
            ASSERT_EQ(write_box(path, {{"default.box", forged}}), 0);
        else
            spit(path, forged);
        Outcome o = runner({path});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out.rfind("error -512, line ", 0), 0u) << o.out;
        EXPECT_NE(o.out.find(text), std::string::npos) << o.out;
        // The word is what the forged script would print. The box's file name contains it too, so
        // the error output must not show the path either.
        EXPECT_EQ(o.out.find("forged"), std::string::npos) << o.out;
    }
}

// The installed runner program itself.
TEST(RunnerProgram, UsageAndScript)
{
    std::string script = tmp_dir() + "/prog.lua";
    // Matches part of context[1] because the program is started by its full path here, not by the
    // bare name used in the Runner tests.
    spit(script, "print(context[1]:match('kxlua') ~= nil, arg[1])");
    // The first round starts the program without arguments and expects the usage, the second
    // passes the script and one argument.
    for (int with_script = 0; with_script < 2; ++with_script) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            if (with_script)
                execl(KXLUA_PATH, KXLUA_PATH, script.c_str(), "z", (char *)nullptr);
            else
                execl(KXLUA_PATH, KXLUA_PATH, (char *)nullptr);
            // Reached only when execl fails; 127 differs from both expected statuses, so a program
            // that cannot be started shows up as such.
            _exit(127);
        }
        close(fds[1]);
        std::string out;
        char buf[512];
        struct pollfd p = {fds[0], POLLIN, 0};
        ssize_t n;
        // Ends at the end of the output, on a read error, or after 20 seconds without anything to
        // read.
        while (poll(&p, 1, 20000) > 0 && (n = read(fds[0], buf, sizeof buf)) > 0)
            out.append(buf, (size_t)n);
        close(fds[0]);
        int st = 0;
        waitpid(pid, &st, 0);
        ASSERT_TRUE(WIFEXITED(st));
        if (with_script) {
            EXPECT_EQ(WEXITSTATUS(st), 0);
            EXPECT_EQ(out, "true\tz\n");
        } else {
            EXPECT_EQ(WEXITSTATUS(st), 1);
            // The usage names the program by the path it was started with, where the Runner tests
            // expect the plain "kxlua" they pass in.
            EXPECT_EQ(out, std::string("usage: ") + KXLUA_PATH + " [options] <lua/box file> [arguments]\n");
        }
    }
}

} // namespace
