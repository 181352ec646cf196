// Time records in several zones, set through TZ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "common/kxerror.h"
#include "crypto/timerecord.h"

// Changes the zone for the whole process, so the setting outlasts the calling test unless it is
// put back; the zone tests finish by selecting UTC0.
static void use_zone(const char *tz)
{
    setenv("TZ", tz, 1);
    // Makes the C library reread TZ; localtime_r is not required to do this itself.
    tzset();
}

// POSIX TZ strings count hours west of UTC as positive, so the signs look reversed: "XXX-2" lies
// two hours east and expects '+', 2 and 7200.
TEST(TimeRecord, ZoneOffsets)
{
    struct Case {
        const char *tz;
        uint32_t when;
        char sign;
        // Magnitude of the standard offset, leaving out daylight saving. Only total includes it:
        // New York in July keeps '-' and 5, but 'D' adds an hour, giving -4 * 3600.
        int hours, minutes;
        char dst;
        int32_t total;
    } cases[] = {
        {"UTC0", 0, '+', 0, 0, 'N', 0},
        {"XXX-2", 0, '+', 2, 0, 'N', 7200},
        {"XXX-13", 0, '+', 13, 0, 'N', 13 * 3600}, // comparing hours alone would give -11
        {"XXX-14", 1700000000, '+', 14, 0, 'N', 14 * 3600},
        {"XXX+3:30", 1000, '-', 3, 30, 'N', -(3 * 3600 + 1800)},
        {"XXX-5:45", 1000, '+', 5, 45, 'N', 5 * 3600 + 45 * 60},
        // New York: winter -5, summer -4 with daylight saving
        {"EST5EDT,M3.2.0,M11.1.0", 1705000000, '-', 5, 0, 'N', -5 * 3600}, // January 2024
        {"EST5EDT,M3.2.0,M11.1.0", 1720000000, '-', 5, 0, 'D', -4 * 3600}, // July 2024
        // Berlin in summer
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1720000000, '+', 1, 0, 'D', 2 * 3600},
    };
    for (const auto &c : cases) {
        use_zone(c.tz);
        time_record r;
        ASSERT_EQ(time_record_set(&r, c.when), 0);
        EXPECT_EQ(r.value, c.when);
        EXPECT_EQ(r.sign, c.sign) << c.tz;
        EXPECT_EQ(r.offset_hours, c.hours) << c.tz;
        EXPECT_EQ(r.offset_minutes, c.minutes) << c.tz;
        EXPECT_EQ(r.dst, c.dst) << c.tz;
        EXPECT_EQ(time_offset_seconds(&r), c.total) << c.tz;
    }
    use_zone("UTC0");
}

TEST(TimeRecord, FromUtcAndLocal)
{
    const char *zones[] = {"UTC0", "XXX-13", "EST5EDT,M3.2.0,M11.1.0", "XXX+11"};
    for (const char *z : zones) {
        use_zone(z);
        struct tm t = {};
        // tm_year counts from 1900 and tm_mon from 0, so this is 3 July 2024, 09:46:40 UTC, or
        // 1720000000.
        t.tm_year = 2024 - 1900;
        t.tm_mon = 6;
        t.tm_mday = 3;
        t.tm_hour = 9;
        t.tm_min = 46;
        t.tm_sec = 40;
        time_record r;
        ASSERT_EQ(time_record_from_utc(&r, &t), 0);
        EXPECT_EQ(r.value, 1720000000u) << z; // independent of the local zone

        // local broken-down time of the same instant converts back to it
        time_t v = 1720000000;
        struct tm local;
        // Also fills tm_isdst; New York gets 05:46:40 with daylight saving on.
        localtime_r(&v, &local);
        time_record l;
        ASSERT_EQ(time_record_from_local(&l, &local), 0);
        EXPECT_EQ(l.value, 1720000000u) << z;

        // Year 9999 is beyond an unsigned 32-bit count of seconds, which ends in 2106. The call
        // still returns 0, and only the zero value shows it.
        t.tm_year = 8099;
        ASSERT_EQ(time_record_from_utc(&r, &t), 0);
        EXPECT_EQ(r.value, 0u);
    }
    use_zone("UTC0");
}

TEST(TimeRecord, NowAndNulls)
{
    time_record r;
    ASSERT_EQ(time_record_now(&r), 0);
    EXPECT_GT(r.value, 1700000000u);
    EXPECT_EQ(time_record_value(&r), static_cast<int64_t>(r.value));
    // The error code comes back through the 64-bit result, so it is narrowed before decoding.
    EXPECT_EQ(kx_error_number(static_cast<int32_t>(time_record_value(nullptr))), -702);
    EXPECT_EQ(kx_error_number(time_record_set(nullptr, 5)), -702);
    EXPECT_EQ(kx_error_number(time_record_now(nullptr)), -702);
    // Null yields 0 here, the same result as UTC, not an error code.
    EXPECT_EQ(time_offset_seconds(nullptr), 0);
}
