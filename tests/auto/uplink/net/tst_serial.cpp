// Serial ports over a pseudo-terminal pair: names, line settings, time-outs, data and the
// serial script module.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "net/kxnet.h"
#include "net/kxserial.h"
#include "netlua.h"

namespace {

// The master side stays with the test; the port opens the slave by its /dev/pts name.
struct Pty
{
    // Stays -1 when openpty fails, and the destructor then closes nothing. A test that closes the
    // master itself must set it back to -1.
    int master = -1;
    // Left empty when no pair could be made. A constructor cannot report failure, so the tests
    // assert on this before they open the port.
    std::string name;
    Pty()
    {
        int slave = -1;
        char buf[128];
        // No termios is passed, so the slave starts with the system's default line settings; raw
        // mode has to come from serial_configure.
        if (openpty(&master, &slave, buf, nullptr, nullptr) != 0)
            return;
        name = buf;
        // Opening the slave once more keeps it from hanging up when the test's copy closes.
        close(slave);
        // With O_NONBLOCK a read on the master returns even when nothing is there, so the loop in
        // take keeps its deadline.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~Pty()
    {
        if (master >= 0)
            close(master);
    }
    // Reads what the port sent, waiting at most a second.
    std::string take(size_t want)
    {
        std::string out;
        uint32_t start = timer_ms();
        // Polling in slices of 50 ms brings the loop back to this check on a silent line, so the
        // wait overruns the second by about one slice at most.
        while (out.size() < want && timer_ms_since(start) < 1000) {
            struct pollfd p = {master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            char buf[256];
            ssize_t n = read(master, buf, sizeof(buf));
            // A failed read adds nothing and the loop goes on to its deadline; the caller then
            // sees a short string.
            if (n > 0)
                out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    // ASSERT_EQ returns only from the function it stands in, so a failed or short write marks the
    // test as failed but the test body runs on.
    void put(const std::string &s) { ASSERT_EQ(write(master, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
};

// Folds result and path into one string, with "-" for a refusal, so that a table row needs a
// single expected value.
std::string devicePath(const char *name)
{
    char path[256];
    return serial_device_path(name, path, sizeof(path)) == 0 ? std::string(path) : std::string("-");
}

// The same folding as devicePath, for port numbers in place of names.
std::string numberPath(int n)
{
    char path[64];
    return serial_number_path(n, path, sizeof(path)) == 0 ? std::string(path) : std::string("-");
}

} // namespace

TEST(SerialNames, MapToDeviceFiles)
{
    // COM names match in either case and stop at 63. Bare tty names get "/dev/" put in front,
    // while names already under /dev/ stay as they are. A "..", a slash in a bare name, a blank or
    // a path outside /dev/ is refused.
    const struct
    {
        const char *name;
        const char *path;
    } cases[] = {
        {"COM0", "/dev/ttyS0"},
        {"COM3", "/dev/ttyS3"},
        {"com12", "/dev/ttyS12"},
        {"COM63", "/dev/ttyS63"},
        {"COM64", "-"},
        {"COM", "-"},
        {"COM1x", "-"},
        {"COM-1", "-"},
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"ttyACM1", "/dev/ttyACM1"},
        {"/dev/ttyUSB2", "/dev/ttyUSB2"},
        {"/dev/pts/4", "/dev/pts/4"},
        {"/dev/../etc/passwd", "-"},
        {"/dev/pts/..", "-"},
        {"/etc/passwd", "-"},
        {"..", "-"},
        {"a/b", "-"},
        {"tty S0", "-"},
        {"", "-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(devicePath(c.name), c.path) << c.name;
    EXPECT_EQ(serial_device_path(nullptr, nullptr, 0), -1);
    // "/dev/ttyUSB10" needs 13 characters and a terminator, 14 bytes in all, so 8 must give an
    // error and not a cut path.
    char small[8];
    EXPECT_EQ(serial_device_path("ttyUSB10", small, sizeof(small)), -1);

    // Numbers fall into three blocks of 64: ttyS from 0, ttyUSB from 64, ttyACM from 128. So 127
    // is ttyUSB63 (127 - 64) and 191 is ttyACM63 (191 - 128).
    EXPECT_EQ(numberPath(0), "/dev/ttyS0");
    EXPECT_EQ(numberPath(63), "/dev/ttyS63");
    EXPECT_EQ(numberPath(64), "/dev/ttyUSB0");
    EXPECT_EQ(numberPath(127), "/dev/ttyUSB63");
    EXPECT_EQ(numberPath(128), "/dev/ttyACM0");
    EXPECT_EQ(numberPath(191), "/dev/ttyACM63");
    // The first number past the last block; like -1 it has no path.
    EXPECT_EQ(numberPath(192), "-");
    EXPECT_EQ(numberPath(-1), "-");
}

TEST(SerialList, OrderAndCapacity)
{
    int all[SERIAL_PORT_MAX], vcp[SERIAL_PORT_MAX], two[2];
    // The count depends on the machine and may be 0. The loops then do nothing and the other
    // comparisons still hold.
    int n = serial_list_ports(all, SERIAL_PORT_MAX, 0);
    ASSERT_GE(n, 0);
    // Strictly rising numbers also rule out duplicates.
    for (int i = 1; i < n; ++i)
        EXPECT_LT(all[i - 1], all[i]);
    // A last argument of 1 keeps only ports numbered from SERIAL_VCP_FIRST up, so this list cannot
    // be longer than the full one.
    int v = serial_list_ports(vcp, SERIAL_PORT_MAX, 1);
    for (int i = 0; i < v; ++i)
        EXPECT_GE(vcp[i], SERIAL_VCP_FIRST);
    EXPECT_LE(v, n);
    // A short array gets the lowest ports, the same ones that open the full list. The comparison
    // needs the set of ports to stay the same between the calls.
    int t = serial_list_ports(two, 2, 0);
    EXPECT_EQ(t, n < 2 ? n : 2);
    for (int i = 0; i < t; ++i)
        EXPECT_EQ(two[i], all[i]);
    // No room, or no array at all, counts as an empty result and not as an error.
    EXPECT_EQ(serial_list_ports(all, 0, 0), 0);
    EXPECT_EQ(serial_list_ports(nullptr, 4, 0), 0);
}

TEST(SerialPort, OpenRefusals)
{
    // Valid numbers run from 0 to SERIAL_PORT_MAX - 1; these two lie just outside.
    EXPECT_EQ(serial_open(-1), nullptr);
    EXPECT_EQ(serial_open(SERIAL_PORT_MAX), nullptr);
    // The name itself is well formed, so the refusal has to come from opening it. This relies on
    // the machine having no such device.
    EXPECT_EQ(serial_open_name("/dev/ttyUSB63"), nullptr);
    EXPECT_EQ(serial_open_name("/dev/null"), nullptr); // a character device, but no terminal
    EXPECT_EQ(serial_open_name("../etc/passwd"), nullptr);
    EXPECT_EQ(serial_configure(nullptr, 0, 0, 0), -1);
    EXPECT_EQ(serial_set_timeouts(nullptr, 0, 0), -1);
    EXPECT_EQ(serial_read(nullptr, nullptr, 0), -1);
    EXPECT_EQ(serial_write(nullptr, "x", 1), -1);
    // A null port gives -2 here, where serial_read and serial_write give -1.
    EXPECT_EQ(serial_read_timed(nullptr, nullptr, 1, 0), -2);
    EXPECT_EQ(serial_fd(nullptr), -1);
    // Closing null must do nothing; SocatPair closes its ports without checking whether they were
    // opened.
    serial_close(nullptr);
}

TEST(SerialPort, LineSettings)
{
    Pty pty;
    ASSERT_FALSE(pty.name.empty());
    serial_port *p = serial_open_name(pty.name.c_str());
    ASSERT_NE(p, nullptr);
    // Only one user at a time.
    EXPECT_EQ(serial_open_name(pty.name.c_str()), nullptr);

    struct termios t;
    // Zero or negative values ask for the defaults, which the checks below spell out: 115200 baud,
    // 8 data bits, no parity, one stop bit.
    ASSERT_EQ(serial_configure(p, 0, -1, -1), 0);
    ASSERT_EQ(tcgetattr(serial_fd(p), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B115200));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
    // Raw: no echo, no line editing, no translation of CR and LF, no signals.
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IXON), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);

    // Mark parity is CMSPAR with PARODD, space parity is CMSPAR without it. The last row has an
    // invalid baud rate and so leaves the port at 115200, which the check after the refusals
    // depends on.
    const struct
    {
        int baud, parity, stop;
        speed_t speed;
        tcflag_t bits;
    } settings[] = {
        {9600, SERIAL_PARITY_ODD, SERIAL_STOP_ONE, B9600, PARENB | PARODD},
        {19200, SERIAL_PARITY_EVEN, SERIAL_STOP_TWO, B19200, PARENB | CSTOPB},
        {57600, SERIAL_PARITY_MARK, SERIAL_STOP_ONE, B57600, PARENB | PARODD | CMSPAR},
        {230400, SERIAL_PARITY_SPACE, SERIAL_STOP_ONE, B230400, PARENB | CMSPAR},
        {-5, SERIAL_PARITY_NONE, SERIAL_STOP_ONE, B115200, 0},
    };
    for (const auto &s : settings) {
        ASSERT_EQ(serial_configure(p, s.baud, s.parity, s.stop), 0) << s.baud;
        ASSERT_EQ(tcgetattr(serial_fd(p), &t), 0);
        EXPECT_EQ(cfgetospeed(&t), s.speed) << s.baud;
        // A pseudo-terminal always reports parity off; the other bits are kept as set.
        EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR | CSTOPB), s.bits & ~static_cast<tcflag_t>(PARENB)) << s.baud;
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    }
    // Settings a port cannot take are refused and change nothing.
    EXPECT_EQ(serial_configure(p, 12345, 0, 0), -2);
    EXPECT_EQ(serial_configure(p, 9600, 5, 0), -2);
    EXPECT_EQ(serial_configure(p, 9600, 0, SERIAL_STOP_ONE_HALF), -2);
    EXPECT_EQ(serial_configure(p, 9600, 0, 3), -2);
    // Two of the refused calls asked for 9600, a rate the port does take. Had the rate been
    // applied before parity and stop bits were checked, B9600 would show here and not the 115200
    // of the last table row.
    ASSERT_EQ(tcgetattr(serial_fd(p), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
    // Closing must give up the exclusive hold that made the second open fail above.
    serial_close(p);

    // Closed again, the port can be opened once more.
    p = serial_open_name(pty.name.c_str());
    EXPECT_NE(p, nullptr);
    serial_close(p);
}

TEST(SerialPort, DataAndTimeouts)
{
    Pty pty;
    ASSERT_FALSE(pty.name.empty());
    serial_port *p = serial_open_name(pty.name.c_str());
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(serial_configure(p, 115200, 0, 0), 0);

    // Bytes pass unchanged both ways.
    const std::string bin("\r\n\x03\x00\xff\x11\x13 end", 11);
    // The string is built with its length, 11, because it holds a zero byte. It also has the
    // interrupt character 0x03 and the flow control characters 0x11 and 0x13, which a line not in
    // raw mode would act on or swallow.
    ASSERT_EQ(serial_write(p, bin.data(), static_cast<int>(bin.size())), static_cast<int>(bin.size()));
    EXPECT_EQ(pty.take(bin.size()), bin);
    pty.put(bin);
    char buf[64];
    int got = 0;
    // A read may return only part of the bytes, so they are gathered over several calls. Twenty
    // tries, each ended by the port's time-out, keep a lost byte from hanging the test.
    for (int i = 0; i < 20 && got < static_cast<int>(bin.size()); ++i) {
        int r = serial_read(p, buf + got, static_cast<int>(sizeof(buf)) - got);
        ASSERT_GE(r, 0);
        got += r;
    }
    EXPECT_EQ(std::string(buf, static_cast<size_t>(got)), bin);

    // Nothing waiting: the read waits its time-out and returns nothing.
    uint32_t start = timer_ms();
    EXPECT_EQ(serial_read(p, buf, sizeof(buf)), 0);
    EXPECT_GE(timer_ms_since(start), 80u);
    // A negative read time-out is accepted, and a read on the silent line still comes back with 0.
    EXPECT_EQ(serial_set_timeouts(p, -1, 100), 0);
    EXPECT_EQ(serial_read(p, buf, sizeof(buf)), 0);
    // The port's time-out is set to 300 ms, ten times that of the timed read below, so the elapsed
    // time shows which of the two was used.
    EXPECT_EQ(serial_set_timeouts(p, 300, 100), 0);
    start = timer_ms();
    EXPECT_EQ(serial_read_timed(p, buf, sizeof(buf), 30), 0);
    EXPECT_LT(timer_ms_since(start), 290u); // its own time-out, not the port's
    // Data waiting: the read returns at once with it.
    pty.put("xyz");
    // Three bytes are returned although 64 were asked for: the read does not wait for the buffer
    // to fill.
    EXPECT_EQ(serial_read_timed(p, buf, sizeof(buf), 2000), 3);
    EXPECT_EQ(serial_read(p, buf, 0), 0);

    // A line whose other end went away reads as a failure, not as endless silence.
    close(pty.master);
    // Without this the destructor would close the same descriptor number a second time.
    pty.master = -1;
    EXPECT_EQ(serial_read(p, buf, sizeof(buf)), -1);
    serial_close(p);
}

// A pair of linked pseudo-terminals made by socat, so that both ends are our ports.
TEST(SerialPort, SocatPair)
{
    // GTEST_SKIP leaves the test here, before any pipe or process exists that would need cleaning
    // up.
    if (access("/usr/bin/socat", X_OK) != 0)
        GTEST_SKIP() << "socat is not installed";
    // Carries socat's standard error: the child writes to err[1], the test reads from err[0].
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    // The doubled -d makes socat report the names of the pseudo-terminals it creates, which the
    // loop below needs.
    const char *argv[] = {"socat", "-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0", nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, "/usr/bin/socat", &fa, nullptr, const_cast<char *const *>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    // With the test's own write end closed, the read below sees end of file if socat exits early,
    // and the loop stops before its 5 seconds are up.
    close(err[1]);

    // socat names each pseudo-terminal on a line "... PTY is /dev/pts/N".
    std::string text, names[2];
    int found = 0;
    uint32_t start = timer_ms();
    while (found < 2 && timer_ms_since(start) < 5000) {
        struct pollfd p = {err[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[256];
        ssize_t n = read(err[0], buf, sizeof(buf));
        if (n <= 0)
            break;
        // Text is collected across reads, because a line can arrive in pieces.
        text.append(buf, static_cast<size_t>(n));
        size_t at;
        while (found < 2 && (at = text.find("PTY is ")) != std::string::npos) {
            size_t end = text.find('\n', at);
            // The name is still incomplete, so the text stays in place until the next read brings
            // the line end.
            if (end == std::string::npos)
                break;
            // "PTY is " has 7 characters. In "x PTY is /dev/pts/5" the match is at 2 and the line
            // end at 19, so 19 - 2 - 7 = 10 characters are taken from position 9.
            names[found++] = text.substr(at + 7, end - at - 7);
            // Dropping the line lets the next search find the second name and not the first again.
            text.erase(0, end + 1);
        }
    }
    serial_port *a = found == 2 ? serial_open_name(names[0].c_str()) : nullptr;
    serial_port *b = found == 2 ? serial_open_name(names[1].c_str()) : nullptr;
    // These are EXPECT and not ASSERT, because a return here would skip the clean-up below and
    // leave socat running.
    EXPECT_EQ(found, 2);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    if (a && b) {
        EXPECT_EQ(serial_configure(a, 115200, 0, 0), 0);
        EXPECT_EQ(serial_configure(b, 115200, 0, 0), 0);
        // Nine bytes with a zero among them, so the length has to be given.
        const std::string msg("\x01\x00line\r\n\xfe", 9);
        EXPECT_EQ(serial_write(a, msg.data(), static_cast<int>(msg.size())), static_cast<int>(msg.size()));
        std::string got;
        char buf[64];
        for (int i = 0; i < 20 && got.size() < msg.size(); ++i) {
            int r = serial_read_timed(b, buf, sizeof(buf), 100);
            if (r > 0)
                got.append(buf, static_cast<size_t>(r));
        }
        EXPECT_EQ(got, msg);
    }
    serial_close(a);
    serial_close(b);
    kill(pid, SIGTERM);
    int status = 0;
    // Collects the ended child, which would otherwise remain as a zombie.
    waitpid(pid, &status, 0);
    close(err[0]);
}

namespace {

// A script state with the serial module loaded; the scripts reach it through the global "serial".
struct Lua : uplinktest::LuaState
{
    Lua() : LuaState({kx_open_serial}) {}
};

} // namespace

TEST(SerialModule, Scripts)
{
    Pty pty;
    ASSERT_FALSE(pty.name.empty());
    // One state serves all the scripts, so globals such as PTY and P last from one run to the
    // next. Declared after pty, it is destroyed first, while the master is still open.
    Lua lua;
    lua_pushstring(lua.L, pty.name.c_str());
    lua_setglobal(lua.L, "PTY");

    // serial.open gives nil for a port it cannot open or set up, but raises an error when the name
    // is missing. An open refused for its settings must not keep the port held, as the later
    // scripts open the same PTY. In the last script only garbage collection can release the first
    // port; while it is held, the second open would be refused.
    const struct
    {
        const char *name;
        const char *code;
    } scripts[] = {
        {"listing", R"(
            local all = serial.list_ports(0)
            local vcp = serial.list_ports(true)
            assert(all == nil or #all >= 1)
            if vcp then for _, n in ipairs(vcp) do assert(n >= 64) end end
        )"},
        {"open refusals", R"(
            assert(serial.open("/dev/ttyUSB63") == nil)
            assert(serial.open("/dev/null") == nil)
            assert(serial.open(PTY, 115200, 9) == nil)       -- parity the line cannot take
            assert(serial.open(PTY, 12345) == nil)           -- no such baud rate
            assert(not pcall(serial.open))
        )"},
        {"write, read and close", R"(
            local p = assert(serial.open(PTY))
            assert(serial.open(PTY) == nil)                  -- one user at a time
            assert(p:write("hello\r\n") == 7)
            assert(p:read() == nil)                          -- nothing came within 100 ms
            assert(p:read(0) == nil)
            p:close()
            assert(p:read() == -1 and p:write("x") == -1)
            p:close()                                        -- closing twice is harmless
            p = assert(serial.open(PTY, 9600.0, 2.5, "x"))   -- non-integers give the defaults
            p:close()
        )"},
        {"forgotten ports are released", R"(
            do local p = assert(serial.open(PTY)) end
            collectgarbage(); collectgarbage()
            local q = assert(serial.open(PTY))
            q:close()
        )"},
    };
    for (const auto &s : scripts)
        EXPECT_EQ(lua.run(s.code), "") << s.name;
    // The bytes written by the third script have waited on the master since then, and no other
    // script's write succeeds, so exactly these 7 arrive.
    EXPECT_EQ(pty.take(7), "hello\r\n");

    // Data from the other end reaches the script, limited by the count.
    ASSERT_EQ(lua.run("P = assert(serial.open(PTY))"), "");
    // P is a global, so the port opened in the run before is still open for the next script.
    pty.put(std::string("ab\0cdef", 7));
    // Seven bytes are sent and the first read may take 3, zero byte included. The other four,
    // "cdef", must stay for the later reads, which may get them in pieces.
    EXPECT_EQ(lua.run(R"(
        local s = P:read(3)
        assert(s == "ab\0", #s)
        local rest = ""
        for i = 1, 10 do
            local t = P:read(); if t then rest = rest .. t end
            if #rest >= 4 then break end
        end
        assert(rest == "cdef")
        P:close()
    )"),
        "");
}
