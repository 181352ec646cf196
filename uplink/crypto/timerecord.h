/* Time records: a 32-bit UTC time value with the local zone offset and daylight-saving mark in
 * force at that time. */
#ifndef UPLINK_TIMERECORD_H
#define UPLINK_TIMERECORD_H

#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct time_record {
    uint32_t value; /* seconds since 1970-01-01 00:00 UTC, 0 = unset */
    int32_t offset_hours; /* standard zone offset, magnitude */
    int32_t offset_minutes;
    char sign; /* '+' or '-' */
    char dst; /* 'N', 'D' or '?' */
} time_record;

int time_record_now(time_record *rec);
int time_record_set(time_record *rec, uint32_t value);
/* The stored value, or a negative error for a null record. */
int64_t time_record_value(const time_record *rec);
int time_record_from_local(time_record *rec, const struct tm *local);
int time_record_from_utc(time_record *rec, const struct tm *utc);
/* Signed offset of local time from UTC in seconds, daylight saving included. */
int32_t time_offset_seconds(const time_record *rec);

#ifdef __cplusplus
}
#endif

#endif
