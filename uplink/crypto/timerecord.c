/*
 * Builds records that pair a UTC second count with the local zone rules in force at that moment.
 * The current clock, calendar times and raw counts end in time_record_set, which clears the record
 * and lets fill_zone derive the rest from value. time_offset_seconds joins the parts again into
 * one signed number.
 */
#include "timerecord.h"

#include <string.h>

#include "../common/kxerror.h"

#define TIME_ERR_NULL (-702)
#define TIME_ERR_CLOCK (-731)

/* Fills the zone fields from the local time at value. The offset is taken with timegm rather than
 * by comparing hours, so zones beyond +12 and daylight saving west of UTC come out right. */
static void fill_zone(time_record *rec)
{
    time_t t = (time_t)rec->value;
    struct tm local;
    int32_t offset = 0;
    rec->dst = '?';
    if (localtime_r(&t, &local)) {
        /* timegm may rewrite the structure it is given, tm_isdst included, so it works on a copy
           and the daylight test below still reads what localtime_r reported. */
        struct tm copy = local;
        time_t as_utc = timegm(&copy);
        offset = (int32_t)(as_utc - t);
        if (local.tm_isdst > 0) {
            rec->dst = 'D';
            /* The stored offset is standard time. At UTC-5 with daylight saving the difference is
               -14400, which becomes -18000 and is stored as '-', 5, 0, 'D'. */
            offset -= 3600;
        } else if (local.tm_isdst == 0) {
            rec->dst = 'N';
        }
    }
    rec->sign = offset < 0 ? '-' : '+';
    if (offset < 0)
        offset = -offset;
    offset /= 60;
    rec->offset_hours = offset / 60;
    rec->offset_minutes = offset % 60;
}

int time_record_set(time_record *rec, uint32_t value)
{
    if (!rec)
        return KX_ERR(TIME_ERR_NULL);
    memset(rec, 0, sizeof(*rec));
    rec->value = value;
    fill_zone(rec);
    return 0;
}

int time_record_now(time_record *rec)
{
    if (!rec)
        return KX_ERR(TIME_ERR_NULL);
    time_t now = time(NULL);
    if (now == (time_t)-1 || now < 0 || (uint64_t)now > UINT32_MAX)
        return KX_ERR(TIME_ERR_CLOCK);
    return time_record_set(rec, (uint32_t)now);
}

int64_t time_record_value(const time_record *rec)
{
    if (!rec)
        return KX_ERR(TIME_ERR_NULL);
    return rec->value;
}

static int set_from_time_t(time_record *rec, time_t t)
{
    /* A time that does not fit 32 unsigned bits is stored as 0, the unset value, and the caller
       still gets success. */
    if (t == (time_t)-1 || t < 0 || (uint64_t)t > UINT32_MAX)
        t = 0;
    return time_record_set(rec, (uint32_t)t);
}

int time_record_from_local(time_record *rec, const struct tm *local)
{
    if (!rec || !local)
        return KX_ERR(TIME_ERR_NULL);
    struct tm copy = *local;
    return set_from_time_t(rec, mktime(&copy));
}

int time_record_from_utc(time_record *rec, const struct tm *utc)
{
    if (!rec || !utc)
        return KX_ERR(TIME_ERR_NULL);
    struct tm copy = *utc;
    copy.tm_isdst = -1;
    /* tm_year counts from 1900, so 8099 is the year 9999; it is stored as unset. */
    if (copy.tm_year == 8099)
        return time_record_set(rec, 0);
    return set_from_time_t(rec, timegm(&copy));
}

int32_t time_offset_seconds(const time_record *rec)
{
    if (!rec)
        return 0;
    int32_t s = rec->offset_hours * 3600 + rec->offset_minutes * 60;
    if (rec->sign == '-')
        s = -s;
    /* The daylight hour is added after the sign: '-', 5, 0, 'D' gives -18000 + 3600 = -14400. */
    if (rec->dst == 'D')
        s += 3600;
    return s;
}
