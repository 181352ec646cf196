/* CRC-32 of ISO-HDLC / IEEE 802.3 (reflected 0xEDB88320). */
#ifndef UPLINK_CRC32_H
#define UPLINK_CRC32_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint32_t crc32_compute(const void *data, size_t len);
/* The table step alone: no initial value, no final inversion. */
uint32_t crc32_update(uint32_t crc, const void *data, size_t len);

#ifdef __cplusplus
}
#endif

#endif
