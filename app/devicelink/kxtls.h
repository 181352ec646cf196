#ifndef KXTLS_H
#define KXTLS_H

/* TLS 1.3 client for the relay link on OpenSSL 3: one trusted root, step-by-step handshake and
 * shutdown on a non-blocking socket, per-depth certificate verification results.
 *
 * Results: 0 (or a count) on success, negative on failure. Failed checks are packed as
 * (E << 16) | (file << 12) | line; recover E with (code >> 16). Connection-state results
 * (-1707, -1709, -1710, -1711, -1716) are plain numbers. */

#ifdef __cplusplus
extern "C" {
#endif

struct ssl_st;
struct ssl_ctx_st;
struct ssl_conf_ctx_st;
struct x509_store_st;
struct x509_st;
struct evp_pkey_st;

#define KXTLS_E_NULL (-1701)
#define KXTLS_E_CREATE (-1702)
#define KXTLS_E_NOMEM (-1703)
#define KXTLS_E_OPENSSL (-1704)
#define KXTLS_E_CERT (-1705)
#define KXTLS_E_UNUSABLE (-1707)
#define KXTLS_E_HANDSHAKE (-1708)
#define KXTLS_E_CLOSED (-1709)
#define KXTLS_E_CLOSE_ALERT (-1710)
#define KXTLS_E_BROKEN (-1711)
#define KXTLS_E_BUFFER (-1712)
#define KXTLS_E_NO_PEER_CERT (-1713)
#define KXTLS_E_TIMEOUT (-1714)
#define KXTLS_E_VERIFY_PAUSE (-1716)

#define KXTLS_CTX_TLS13 4

/* Signature algorithms offered for the handshake, in order of preference. */
#define KXTLS_SIGALGS "ed25519:ed448:rsa_pss_rsae_sha256"

#define KXTLS_F_ESTABLISHED 0x10
#define KXTLS_F_WANT_READ 0x20
#define KXTLS_F_WANT_WRITE 0x40
#define KXTLS_F_ALERT_SENT 0x80
#define KXTLS_F_ALERT_RECEIVED 0x100
#define KXTLS_F_SOCKET_ERROR 0x400
#define KXTLS_F_CAPTURE_VERIFY 0x800
#define KXTLS_F_PAUSE_EVERY_DEPTH 0x2000
#define KXTLS_F_PAUSE_PENDING 0x4000

typedef struct kxtls_ctx
{
    int flags;
    struct ssl_ctx_st *ctx;
    struct ssl_conf_ctx_st *cctx;
    struct x509_store_st *store;
} kxtls_ctx;

typedef struct kxtls_conn
{
    int flags;
    int state; /* 0 idle, 2 connecting, 3 established, 4 shutting down, 6 closed,
                  7 closed unexpectedly, 8 failed, 9 closed after a socket error */
    int sock;
    struct ssl_st *ssl;
    int last_tls_error;
    int last_sys_error;
    int close_mask;
    int last_alert;
    struct x509_st *verify_cert;
    int verify_code;
    int verify_depth;
    /* The certificate OpenSSL refused (a reference held until kxtls_conn_free), its X.509 code
     * (0 when none was refused) and its depth (-1 when none). */
    struct x509_st *verify_fail_cert;
    int verify_fail_code;
    int verify_fail_depth;
} kxtls_conn;

int kxtls_init(void);
void kxtls_ctx_clear(kxtls_ctx *ctx);
void kxtls_conn_clear(kxtls_conn *conn);
int kxtls_ctx_init(kxtls_ctx *ctx);
int kxtls_ctx_load_ca(kxtls_ctx *ctx, const unsigned char *data, int length, int flags);
int kxtls_ctx_use_tls13(kxtls_ctx *ctx);
int kxtls_ctx_finish(kxtls_ctx *ctx);
void kxtls_ctx_free(kxtls_ctx *ctx);
int kxtls_conn_attach(kxtls_conn *conn, kxtls_ctx *ctx, int sock);
void kxtls_conn_free(kxtls_conn *conn);

int kxtls_handshake_start(kxtls_conn *conn);
int kxtls_poll(kxtls_conn *conn);
int kxtls_write(kxtls_conn *conn, const void *data, int length);
int kxtls_read(kxtls_conn *conn, void *buffer, int size);
int kxtls_shutdown(kxtls_conn *conn);
int kxtls_is_active(const kxtls_conn *conn);
int kxtls_is_closed(const kxtls_conn *conn);

int kxtls_err_pending(void);
int kxtls_err_next(char *buffer, int size);
/* As kxtls_err_next, and the error's packed OpenSSL code into *code (when code is not null). */
int kxtls_err_take(unsigned long *code, char *buffer, int size);

/* What an OpenSSL error code says of the peer, decided by the code alone (never by its text, which
 * may carry names a peer chose): */
#define KXTLS_PEER_NOT_TLS 1 /* it answered with bytes that are no TLS record: a plain TCP peer */
#define KXTLS_PEER_EOF 2 /* it closed the connection before the handshake was over */
int kxtls_err_peer(unsigned long code);

int kxtls_describe(kxtls_conn *conn, char *buffer, int size);
int kxtls_describe_key(struct evp_pkey_st *key, char *buffer, int size);
int kxtls_local_chain(kxtls_conn *conn, struct x509_st **array, int count);
int kxtls_peer_chain(kxtls_conn *conn, struct x509_st **array, int count);

#ifdef __cplusplus
}
#endif

#endif /* KXTLS_H */
