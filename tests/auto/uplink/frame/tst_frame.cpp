// Result packing, hex helpers and whole-file reads.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/kxerror.h"
#include "common/kxutil.h"
#include "crypto/random.h"

TEST(Frame, PackedErrorRoundTrip)
{
    int32_t code = kx_pack_error(-566, 0, 1828);
    EXPECT_LT(code, -0x10000);
    EXPECT_TRUE(kx_is_packed(code));
    EXPECT_EQ(kx_error_number(code), -566);
    EXPECT_EQ(kx_error_file(code), 0);
    EXPECT_EQ(kx_error_line(code), 1828);

    int32_t other = kx_pack_error(-701, 3, 4095);
    EXPECT_EQ(kx_error_number(other), -701);
    EXPECT_EQ(kx_error_file(other), 3);
    EXPECT_EQ(kx_error_line(other), 4095);

    // Plain codes are left alone.
    EXPECT_FALSE(kx_is_packed(ZIP_NO_FILE));
    EXPECT_EQ(kx_error_number(ZIP_NO_FILE), -510);
    EXPECT_EQ(kx_error_number(-3), -3);
}

TEST(Frame, HexEncode)
{
    const uint8_t in[3] = {0xAB, 0x01, 0xFF};
    char out[8];
    memset(out, '#', sizeof(out));
    EXPECT_EQ(hex_encode(in, 3, out, 5), 0);
    EXPECT_EQ(std::string(out, 4), "AB01");
    EXPECT_EQ(out[4], '#');

    memset(out, '#', sizeof(out));
    EXPECT_EQ(hex_encode(in, 3, out, 6), 1);
    EXPECT_EQ(std::string(out, 6), "AB01FF");
    EXPECT_EQ(out[6], '#'); // no terminator
}

TEST(Frame, HexDecode)
{
    struct Case {
        const char *text;
        int result;
        const char *bytes;
    } cases[] = {
        {"ab:CD", 2, "\xAB\xCD"},
        {"ABC", 1, "\xAB"},
        {"AB C", 0, ""},
        {"A", 0, ""},
        {"00ff7E", 3, "\x00\xFF\x7E"},
        {"zz", 0, ""},
    };
    for (const auto &c : cases) {
        uint8_t out[8] = {0};
        int n = hex_decode(c.text, strlen(c.text), out, sizeof(out));
        EXPECT_EQ(n, c.result) << c.text;
        if (n > 0) {
            EXPECT_EQ(memcmp(out, c.bytes, static_cast<size_t>(n)), 0) << c.text;
        }
    }
    uint8_t small[1];
    EXPECT_EQ(hex_decode("AABB", 4, small, 1), 1); // stops when the output is full
    EXPECT_EQ(small[0], 0xAA);
}

class ReadWholeFile : public ::testing::Test
{
protected:
    std::string path;
    void SetUp() override
    {
        char tmpl[] = "/tmp/tst_uplink_frameXXXXXX";
        int fd = mkstemp(tmpl);
        ASSERT_GE(fd, 0);
        close_fd(fd);
        path = tmpl;
    }
    void TearDown() override { std::remove(path.c_str()); }
    static void close_fd(int fd);
    void write(const std::string &data)
    {
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        fwrite(data.data(), 1, data.size(), f);
        fclose(f);
    }
};

#include <unistd.h>
void ReadWholeFile::close_fd(int fd) { ::close(fd); }

TEST_F(ReadWholeFile, EmptyFileGivesTerminatedBuffer)
{
    uint8_t *buf = nullptr;
    size_t len = 99;
    ASSERT_EQ(read_whole_file(path.c_str(), &buf, &len), 0);
    EXPECT_EQ(len, 0u);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(buf[0], 0);
    free(buf);
}

TEST_F(ReadWholeFile, NewBufferAndCallerBuffer)
{
    write("hello, relay");
    uint8_t *buf = nullptr;
    size_t len = 0;
    ASSERT_EQ(read_whole_file(path.c_str(), &buf, &len), 0);
    EXPECT_EQ(len, 12u);
    EXPECT_STREQ(reinterpret_cast<char *>(buf), "hello, relay");
    free(buf);

    uint8_t mine[32];
    uint8_t *p = mine;
    len = sizeof(mine);
    ASSERT_EQ(read_whole_file(path.c_str(), &p, &len), 0);
    EXPECT_EQ(p, mine);
    EXPECT_EQ(len, 12u);
}

TEST_F(ReadWholeFile, Failures)
{
    write(std::string(20, 'x'));
    uint8_t mine[10];
    uint8_t *p = mine;
    size_t len = sizeof(mine);
    EXPECT_EQ(read_whole_file(path.c_str(), &p, &len), -6);
    EXPECT_EQ(p, mine);

    EXPECT_EQ(read_whole_file(nullptr, &p, &len), -1);
    EXPECT_EQ(read_whole_file(path.c_str(), nullptr, &len), -1);
    EXPECT_EQ(read_whole_file(path.c_str(), &p, nullptr), -1);
    uint8_t *none = nullptr;
    EXPECT_EQ(read_whole_file("/nonexistent/kalvento/file", &none, &len), -2);
    EXPECT_EQ(none, nullptr);
    // A folder opens but cannot be read as a file.
    EXPECT_LT(read_whole_file("/tmp", &none, &len), 0);
    EXPECT_EQ(none, nullptr);
}

TEST(Frame, WipeAndRandom)
{
    uint8_t secret[64];
    memset(secret, 0x5A, sizeof(secret));
    kx_wipe(secret, sizeof(secret));
    for (uint8_t b : secret)
        EXPECT_EQ(b, 0);

    uint8_t a[64] = {0}, b[64] = {0};
    ASSERT_EQ(random_bytes(a, sizeof(a)), 0);
    ASSERT_EQ(random_bytes(b, sizeof(b)), 0);
    EXPECT_NE(memcmp(a, b, sizeof(a)), 0);
    EXPECT_EQ(random_bytes(a, 0), 0);
    // A large request is filled completely (getrandom may return short counts).
    std::string big(1 << 20, '\0');
    ASSERT_EQ(random_bytes(&big[0], big.size()), 0);
    size_t zeros = 0;
    for (char c : big)
        zeros += c == 0;
    EXPECT_LT(zeros, big.size() / 128);
}
