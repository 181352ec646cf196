/*
 * Folds bytes into a CRC-32 one table lookup at a time; crc32_compute adds the all-ones start and
 * final inversion.
 */
#include "crc32.h"

#include "crc32_table.h"

uint32_t crc32_update(uint32_t crc, const void *data, size_t len)
{
    const uint8_t *p = (const uint8_t *)data;
    while (len--)
        crc = crc32_table[(crc ^ *p++) & 0xff] ^ (crc >> 8);
    return crc;
}

uint32_t crc32_compute(const void *data, size_t len) { return ~crc32_update(0xFFFFFFFFu, data, len); }
