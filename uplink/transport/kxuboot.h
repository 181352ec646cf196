/* Client for the U-Boot network console: console text carried in UDP datagrams (port 6666 on
 * both sides). Received text collects in a buffer, and the boot loader's prompts are recognised
 * as the text arrives. */
#ifndef UPLINK_KXUBOOT_H
#define UPLINK_KXUBOOT_H

#include <stddef.h>
#include <stdint.h>

#include "uplink_global.h"

UPLINK_BEGIN_DECLS

#define UBOOT_PORT 6666
#define UBOOT_BUFSIZE 2048
#define UBOOT_DGRAM_MAX 2048 /* longest console datagram taken whole */

/* Console flags and receive flags. */
#define UBOOT_FLAG_PROMPT 1 /* a prompt has been seen (console flag) */
#define UBOOT_FLAG_DROP 2 /* a full buffer keeps receiving, overwriting the oldest text */
#define UBOOT_FLAG_POKE 4 /* while waiting for a prompt, send "XYZ\n" after 2 s of silence */

/* Error codes (plain). */
#define UBOOT_ERR_MEMORY (-22)
#define UBOOT_ERR_ARG (-23) /* null argument or empty command */
#define UBOOT_ERR_SOCKET (-24) /* open, send or receive failed */
#define UBOOT_ERR_NO_BANNER (-25) /* the autoboot banner did not appear in time */
#define UBOOT_ERR_STATE (-26) /* no buffer, no socket or no remote address */
#define UBOOT_ERR_FULL (-27) /* the buffer filled up before the banner appeared */
#define UBOOT_ERR_NO_PROMPT (-28) /* no prompt after stopping the automatic boot */

typedef struct uboot_console {
    int sock; /* -1 when closed */
    uint32_t remote_addr; /* IPv4, host byte order; 0 when not set */
    uint16_t port; /* remote port: datagrams go to it and must come from it */
    uint8_t *buf; /* owned */
    uint32_t buf_size;
    uint32_t write_pos; /* bytes stored since the buffer was emptied */
    uint32_t ring_pos; /* next write position once the buffer wrapped; 0 before */
    uint32_t flags;
    int match[2]; /* progress through the two prompt patterns */
    /* The datagram being taken in: what did not fit yet waits here, so that no text is cut at
     * the end of the buffer or lost while it is full. */
    uint8_t pend[UBOOT_DGRAM_MAX];
    uint32_t pend_pos;
    uint32_t pend_len;
} uboot_console;

/* Closed console, port 6666, zeroed 2048-byte buffer; 0, -23 or -22. */
int uboot_init(uboot_console *c);
/* Replaces the buffer by a zeroed one of size bytes and empties it; 0, -23 or -22. */
int uboot_set_buffer(uboot_console *c, uint32_t size);
/* Remote address (host byte order) and port (0 means 6666); 0 or -23. */
int uboot_set_remote(uboot_console *c, uint32_t addr, uint16_t port);
/* Binds the UDP socket to the local port (0 means 6666); 0, -23 or -24. */
int uboot_open(uboot_console *c, int port);
/* Closes the socket; 0 or -23. */
int uboot_close(uboot_console *c);
/* Empties the buffer; 0, -23 or -26. */
int uboot_clear(uboot_console *c);
/* Takes every waiting datagram from the remote into the buffer; the bytes stored, or a code. */
int uboot_receive(uboot_console *c, uint32_t flags);
/* Sends the bytes to the remote; 0 or a code. */
int uboot_send(uboot_console *c, const void *data, size_t len);
/* Sends a command line, with "\n" appended when it does not end in one; 0 or a code. */
int uboot_command(uboot_console *c, const char *line);
/* Copies the buffer's text in arrival order, at most room bytes; the count copied. */
uint32_t uboot_copy_text(const uboot_console *c, char *dst, uint32_t room);
/* The bytes uboot_copy_text would give. */
uint32_t uboot_text_length(const uboot_console *c);
/* 1 when a prompt was seen since the last call, else 0; clears the flag. */
int uboot_take_prompt_flag(uboot_console *c);
/* Waits up to timeout_s seconds (5 when 0 or less) for a prompt; the bytes received, or a code. */
int uboot_wait_prompt(uboot_console *c, int timeout_s, uint32_t flags);
/* Like uboot_wait_prompt with a time-out in ms, but it also returns once a buffer without ring
 * mode is full, so that the caller can take the text out and wait on. */
int uboot_wait_prompt_part(uboot_console *c, int64_t ms, uint32_t flags);
/* Waits for the autoboot banner (timeout_s, 300 when 0 or less), interrupts the boot and waits for
 * the prompt; 0 or a code. */
int uboot_stop_autoboot(uboot_console *c, int timeout_s);
/* Closes the socket and releases the buffer. */
void uboot_free(uboot_console *c);

/* Script module "kx.uboot" (global uboot). */
struct lua_State;
void kx_open_uboot(struct lua_State *L);

UPLINK_END_DECLS

#endif
