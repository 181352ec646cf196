/* The net buffer: storage with read and write positions. */
#include <stdlib.h>
#include <string.h>

#include "kxerror.h"
#include "kxnet.h"

int net_buf_reset(net_buf *buf)
{
    if (!buf)
        return KX_ERR(NET_RESULT_PARAM);
    buf->data_size = 0;
    buf->write_idx = 0;
    buf->read_idx = 0;
    buf->left = 0;
    return 0;
}

int net_buf_consume(net_buf *buf, uint32_t count)
{
    if (!buf || !buf->buffer || buf->read_idx > buf->data_size)
        return KX_ERR(NET_RESULT_PARAM);
    uint32_t unread = buf->data_size - buf->read_idx;
    /* With no message under way, consuming all the unread bytes or more empties the buffer; fewer
       just advance the read position. */
    if (!buf->left) {
        if (count >= unread)
            return net_buf_reset(buf);
        buf->read_idx += count;
        return 0;
    }
    if (count < buf->left) {
        /* Within the current message the read position may not pass the data received. */
        if (count > unread)
            return KX_ERR(NET_RESULT_PARAM);
        buf->read_idx += count;
        buf->left -= count;
        return 0;
    }
    /* The message ends here, so the bytes after it move to the front. With read_idx 10, left 20,
       data_size 100 and count 20, end is 30 and 70 bytes move. The 64-bit sum cannot wrap. */
    uint64_t end = (uint64_t)buf->read_idx + count;
    if (end > buf->buf_size)
        return KX_ERR(NET_RESULT_PARAM);
    uint32_t rest = buf->data_size > end ? buf->data_size - (uint32_t)end : 0;
    if (rest == 0)
        return net_buf_reset(buf);
    memmove(buf->buffer, buf->buffer + end, rest);
    buf->data_size = rest;
    buf->write_idx = rest;
    buf->read_idx = 0;
    buf->left = 0;
    return 0;
}

int net_buf_alloc(net_buf *buf, uint32_t size)
{
    if (!buf)
        return KX_ERR(NET_RESULT_PARAM);
    /* Frees what buf points to, so the struct must be zeroed or hold a live buffer beforehand. */
    net_buf_free(buf);
    if (size == 0)
        return 0;
    buf->buffer = calloc(size, 1);
    if (!buf->buffer)
        return KX_ERR(NET_RESULT_ERROR);
    buf->buf_size = size;
    return 0;
}

void net_buf_free(net_buf *buf)
{
    if (!buf)
        return;
    free(buf->buffer);
    /* Clears the pointer and sizes too, so a second free does nothing. */
    memset(buf, 0, sizeof(*buf));
}

int net_buf_append(net_buf *buf, const void *data, uint32_t n)
{
    if (!buf || (!data && n))
        return NET_RESULT_PARAM;
    /* Testing write_idx first keeps the subtraction from wrapping. */
    if (!buf->buffer || buf->write_idx > buf->buf_size || n > buf->buf_size - buf->write_idx)
        return NET_RESULT_TOO_LARGE_MSG;
    if (n)
        memcpy(buf->buffer + buf->write_idx, data, n);
    buf->write_idx += n;
    /* Writing below data_size overwrites in place; the size grows once the write position passes
       it. */
    if (buf->write_idx > buf->data_size)
        buf->data_size = buf->write_idx;
    return 0;
}
