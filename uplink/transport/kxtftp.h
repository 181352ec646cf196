/* In-memory TFTP server (RFC 1350 with the "blksize" and "timeout" options of RFC 2347).
 *
 * A caller registers files held in memory, opens the server on a UDP port and calls tftp_run
 * repeatedly; a client can then read the registered files or write files, which stay in memory.
 * One transfer is served at a time. Nothing here blocks: every socket is non-blocking. */
#ifndef UPLINK_KXTFTP_H
#define UPLINK_KXTFTP_H

#include <stdint.h>

#include "uplink_global.h"

UPLINK_BEGIN_DECLS

/* Results of tftp_run. */
#define TFTP_OK 0 /* nothing to do */
#define TFTP_AGAIN 1 /* a transfer is in progress */
#define TFTP_START 2 /* a new transfer was accepted */
#define TFTP_CANCEL 3 /* the transfer ended with an error packet */
#define TFTP_FINISH 4 /* the transfer completed */

/* Error codes (plain). */
#define TFTP_ERR_STATE (-21) /* no current file */
#define TFTP_ERR_ARG (-22) /* null argument */
#define TFTP_ERR_SOCKET (-23) /* socket failure; errno kept in last_error */
#define TFTP_ERR_REQUEST (-24) /* malformed request */
#define TFTP_ERR_OPCODE (-25) /* neither RRQ nor WRQ on the server port */
#define TFTP_ERR_BUSY (-26) /* a request during a transfer, or nothing to build */
#define TFTP_ERR_NOT_FOUND (-27) /* read request for an unregistered name */
#define TFTP_ERR_READ_ONLY (-28) /* write request for a file that may not be replaced */
#define TFTP_ERR_NAME (-29) /* a name that would leave the server's root (absolute, "..") */
#define TFTP_ERR_MEMORY (-31) /* out of memory */
#define TFTP_ERR_NOTHING (-32) /* nothing to send */

#define TFTP_DEFAULT_PORT 69
#define TFTP_DEFAULT_BLKSIZE 512
#define TFTP_DEFAULT_TIMEOUT 10 /* seconds */
#define TFTP_MAX_BLKSIZE 2012
#define TFTP_RECV_SIZE 2044 /* bytes of the packet buffer usable for receiving */
#define TFTP_WRITE_SIZE 1048576 /* room of a file created by a write request */

/* File entry flags. */
#define TFTP_FILE_REPLACEABLE 1 /* a write request may replace it */
#define TFTP_FILE_OWNED 64 /* the server owns the data */

/* Server flags. */
#define TFTP_FLAG_BLKSIZE 4 /* "blksize" was accepted */
#define TFTP_FLAG_TIMEOUT 8 /* "timeout" was accepted */
#define TFTP_FLAG_PENDING 16 /* a packet is waiting to be sent */
#define TFTP_FLAG_LAST 32 /* the last block has been built or received */

/* Transfer states and packet phases. */
#define TFTP_STATE_IDLE 1
#define TFTP_STATE_READ 3 /* serving a read request: the server sends */
#define TFTP_STATE_WRITE 4 /* serving a write request: the server receives */
#define TFTP_PHASE_OACK 2
#define TFTP_PHASE_DATA 3
#define TFTP_PHASE_ACK 6
#define TFTP_PHASE_ERROR 7

typedef struct tftp_file {
    struct tftp_file *next;
    uint32_t flags;
    char *name; /* owned copy */
    uint8_t *data;
    uint32_t size; /* bytes of the file */
    uint32_t position; /* bytes transferred so far */
    uint32_t capacity; /* bytes a write request may store (the room of the data) */
} tftp_file;

typedef struct tftp_server {
    int listen_sock; /* -1 when closed */
    int xfer_sock; /* -1 when no transfer */
    uint32_t client_addr; /* IPv4, host byte order */
    uint16_t client_port;
    uint16_t local_port; /* of the transfer socket */
    int state;
    int phase;
    uint32_t flags;
    uint32_t block_size;
    uint32_t timeout; /* seconds */
    int64_t last_activity; /* seconds of the monotonic clock */
    uint32_t send_count;
    uint16_t block;
    tftp_file *current; /* the file of the transfer (also the one added last) */
    tftp_file *files;
    int error_code; /* TFTP error code to send, or the one the client sent */
    int last_error; /* errno of the last socket failure */
    uint32_t packet_len;
    uint32_t send_pos;
    /* A write request collects into this buffer; the file takes it over only once the last
     * block arrived, so a cancelled upload leaves the file as it was. */
    uint8_t *incoming;
    uint32_t incoming_new; /* 1 when the entry was created by the running write request */
    uint8_t packet[TFTP_RECV_SIZE + 4];
} tftp_server;

/* Prepares a closed, idle server; 0 or -22. */
int tftp_init(tftp_server *s);
/* Opens the listening socket on port (0 means 69); 0, -22 or -23. */
int tftp_open(tftp_server *s, int port);
/* Registers a file at the end of the list and makes it the current file. With data the bytes
 * are lent and must outlive the entry; with null data the server allocates size zero bytes,
 * owns them and marks the entry replaceable. 0, -22 or -31. */
int tftp_add_file(tftp_server *s, const char *name, const void *data, uint32_t size);
/* One step; a TFTP_ result or a negative code. */
int tftp_run(tftp_server *s);
/* The percentage of the current file not yet transferred (0 for an empty file), or -21. */
int tftp_progress(const tftp_server *s);
/* Ends any transfer and closes the listening socket; 0 or -22. */
int tftp_close(tftp_server *s);
/* tftp_close, then releases every file entry (and the data the server owns). */
void tftp_free(tftp_server *s);

/* 1 when a requested name stays inside the server's root: not empty, not absolute (no leading
 * separator or drive letter) and without a ".." component; else 0. */
int tftp_name_ok(const char *name);

/* Steps of tftp_run, exposed for tests. */
void tftp_reset(tftp_server *s);
int tftp_send(tftp_server *s);
int tftp_handle_request(tftp_server *s, uint32_t len);
int tftp_handle_packet(tftp_server *s, uint32_t len);
int tftp_build(tftp_server *s);

/* Script module "kx.tftp" (global tftp). */
struct lua_State;
void kx_open_tftp(struct lua_State *L);

UPLINK_END_DECLS

#endif
