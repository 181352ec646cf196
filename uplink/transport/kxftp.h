/* Minimal FTP client: passive mode only, IPv4, transfers held in memory.
 *
 * A non-blocking state machine over the socket layer: a caller prepares one command
 * (ftp_user, ftp_list, ...) and calls ftp_run until it stops returning 1. Arguments holding CR,
 * LF or NUL are refused, so that a path or a password can never smuggle a second command onto
 * the control connection; the PASS line is never echoed. */
#ifndef UPLINK_KXFTP_H
#define UPLINK_KXFTP_H

#include <stdint.h>

#include "uplink_global.h"

UPLINK_BEGIN_DECLS

#define FTP_DEFAULT_PORT 21
#define FTP_CMD_BUFFER_SIZE 2048

/* Flags. */
#define FTP_FLAG_CONNECTED 1u /* control connection started */
#define FTP_FLAG_TRANSFER 2u  /* the current command has a data transfer */
#define FTP_FLAG_RECEIVE 4u
#define FTP_FLAG_SEND 8u
#define FTP_FLAG_OVERFLOW 16u /* received data did not fit in the buffer */

/* Control states: the command in progress. 0 means not connected. */
#define FTP_STATE_NONE 0
#define FTP_STATE_IDLE 1
#define FTP_STATE_CONNECTING 2
#define FTP_STATE_GREETING 3
#define FTP_STATE_LOGIN 4
#define FTP_STATE_LIST 6
#define FTP_STATE_RETR 7
#define FTP_STATE_STOR 8
#define FTP_STATE_DELE 9
#define FTP_STATE_CWD 10
#define FTP_STATE_MKD 11
#define FTP_STATE_RMD 12
#define FTP_STATE_QUIT 13

/* Phases of a command. */
#define FTP_PHASE_SEND_PASV 0u
#define FTP_PHASE_PASV_REPLY 1u
#define FTP_PHASE_DATA_CONNECT 2u
#define FTP_PHASE_SEND_CMD 4u
#define FTP_PHASE_CMD_REPLY 5u
#define FTP_PHASE_SEND_DATA 6u
#define FTP_PHASE_RECV_DATA 7u

/* Error codes (plain). Socket-layer codes pass through. */
#define FTP_ERR_PRELIMINARY (-21) /* 1xx reply to a command without a transfer direction */
#define FTP_ERR_ARG (-22)         /* null argument, or one holding CR, LF or NUL */
#define FTP_ERR_CONTROL (-23)     /* control connection failed */
#define FTP_ERR_REPLY (-24)       /* 4xx or 5xx reply, or a passive-mode reply without a port */
#define FTP_ERR_SYNTAX (-25)      /* reply line not three digits and a space */
#define FTP_ERR_BUSY (-26)        /* client not idle */
#define FTP_ERR_DATA (-28)        /* data connection failed */
#define FTP_ERR_OVERFLOW (-29)    /* received data did not fit in the buffer */
#define FTP_ERR_TOO_LONG (-30)    /* command text too long, or reply buffer full */

typedef struct ftp_client
{
    int ctrl_socket;      /* -1 when none */
    int data_socket;      /* -1 when none */
    uint32_t flags;       /* FTP_FLAG_* */
    uint32_t server_addr; /* IPv4, host byte order */
    uint16_t data_port;   /* 20 after connect, then the port of the passive-mode reply */
    int state;            /* FTP_STATE_* */
    uint32_t phase;       /* FTP_PHASE_* */
    int last_reply;       /* code of the last reply line */
    uint8_t *xfer_buf;    /* caller's data to store, or room for the data received */
    uint32_t xfer_pos;    /* bytes moved so far (a receive counts also those that did not fit) */
    uint32_t xfer_size;
    uint32_t reply_count; /* bytes of the current reply received */
    uint32_t sent_count;  /* bytes of the current command sent */
    /* First half: command text, then its reply (which may run on to 2044 bytes). For transfer
     * commands the second half holds the passive-mode command and its reply. */
    char cmd[FTP_CMD_BUFFER_SIZE];
} ftp_client;

/* Clears the record and starts the control connection; the greeting is awaited by ftp_run. */
int ftp_connect(ftp_client *c, uint32_t address, int port);
int ftp_user(ftp_client *c, const char *user);
int ftp_pass(ftp_client *c, const char *password);
/* TYPE: "I" asks for image (binary) transfers, so that a server never rewrites line ends. */
int ftp_type(ftp_client *c, const char *type);
/* path may be null for LIST without an argument. */
int ftp_list(ftp_client *c, const char *path, void *buf, uint32_t size);
int ftp_retr(ftp_client *c, const char *path, void *buf, uint32_t size);
int ftp_stor(ftp_client *c, const char *path, const void *data, uint32_t size);
int ftp_dele(ftp_client *c, const char *path);
int ftp_cwd(ftp_client *c, const char *path);
int ftp_mkd(ftp_client *c, const char *path);
int ftp_rmd(ftp_client *c, const char *path);
int ftp_quit(ftp_client *c);
/* One step: 1 busy, 0 completed, negative failure. */
int ftp_run(ftp_client *c);
/* Bytes of the current or last transfer moved so far. */
uint32_t ftp_transferred(const ftp_client *c);
/* Closes both sockets; the client is then not connected. */
void ftp_close_sockets(ftp_client *c);
/* Forgets the transfer buffer of a command still in progress: data still arriving is dropped. */
void ftp_detach_buffer(ftp_client *c);

struct lua_State;
/* Script module "kx.ftp": global table ftp with new. */
void kx_open_ftp(struct lua_State *L);

UPLINK_END_DECLS

#endif
