// Small helpers shared by the uplink tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace uplinktest {

// Two digits make one byte, high half first, so "1f" gives 1 * 16 + 15 = 31. An odd last digit is
// dropped. The digits are not checked, so callers pass hexadecimal only.
inline std::vector<uint8_t> unhex(const std::string &s)
{
    std::vector<uint8_t> out;
    // Setting bit 0x20 turns 'A'..'F' into 'a'..'f', so both cases are read alike.
    auto val = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        out.push_back(static_cast<uint8_t>(val(s[i]) * 16 + val(s[i + 1])));
    return out;
}

inline std::string tohex(const uint8_t *p, size_t n)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

inline std::string tohex(const std::vector<uint8_t> &v) { return tohex(v.data(), v.size()); }

// Deterministic so that a failure can be reproduced.
inline std::mt19937_64 &rng()
{
    static std::mt19937_64 r(0x6b78'7570'6c69'6e6bULL);
    return r;
}

inline std::vector<uint8_t> random_bytes_of(size_t n)
{
    std::vector<uint8_t> v(n);
    for (auto &b : v)
        b = static_cast<uint8_t>(rng()());
    return v;
}

// Both 0 and `max` can come up; `max` must stay below the largest size_t, or `max + 1` wraps to a
// division by zero.
inline size_t random_len(size_t max) { return static_cast<size_t>(rng()() % (max + 1)); }

} // namespace uplinktest
