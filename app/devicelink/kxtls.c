/*
 * Runs a TLS client connection on OpenSSL in small steps, over a socket that the caller has
 * opened. A context is cleared, initialised, given its root, narrowed to TLS 1.3 and finished;
 * kxtls_conn_attach then ties a connection to it and kxtls_handshake_start begins. From there the
 * caller repeats kxtls_poll, which goes on with the handshake or the shutdown as the state number
 * asks, and waits on the socket as the WANT flags say. OpenSSL's callbacks find their kxtls_conn
 * through pointers kept in the SSL object, so the structure must stay at one address while
 * attached.
 */
#include "kxtls.h"
#include "tlsnet.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>

/* This module is source file 0. */
#define KX_FILE 0
#define KXERR(e) ((int)(((unsigned)(e) << 16) | ((unsigned)KX_FILE << 12) | ((unsigned)__LINE__ & 0xFFFu)))

/* The slot under which an SSL object holds its kxtls_conn; -1 until kxtls_init has registered it. */
static int g_conn_idx = -1;

static int verify_callback(int preverify_ok, X509_STORE_CTX *store);

/* Must succeed before kxtls_conn_attach, which stores the connection under the slot registered
   here. Calling it before every connect is fine: later calls find the slot already there. */
int kxtls_init(void)
{
    int idx;
    /* OpenSSL settles once per process whether it reads its configuration file. This call comes
       first and says no; the SSL setup below would otherwise load the file. */
    if (!OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS | OPENSSL_INIT_ADD_ALL_CIPHERS
                                 | OPENSSL_INIT_ADD_ALL_DIGESTS | OPENSSL_INIT_NO_LOAD_CONFIG
                                 | OPENSSL_INIT_ASYNC,
                             NULL))
        return KXERR(KXTLS_E_OPENSSL);
    if (!OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS, NULL))
        return KXERR(KXTLS_E_OPENSSL);
    /* One data slot serves every connection; registering a new one per connect would only
     * grow OpenSSL's per-object tables. */
    if (g_conn_idx < 0) {
        idx = SSL_get_ex_new_index(0, (void *)"KXTLS conn idx", NULL, NULL, NULL);
        if (idx < 0)
            return KXERR(KXTLS_E_OPENSSL);
        g_conn_idx = idx;
    }
    tlsnet_init();
    return 0;
}

void kxtls_ctx_clear(kxtls_ctx *ctx)
{
    if (ctx)
        memset(ctx, 0, sizeof *ctx);
}

void kxtls_conn_clear(kxtls_conn *conn)
{
    if (!conn)
        return;
    memset(conn, 0, sizeof *conn);
    /* 0 is a valid descriptor, so "no socket" has to be -1. */
    conn->sock = -1;
}

/* Expects a cleared context. On failure the objects made so far stay in ctx for kxtls_ctx_free to
   release. Peer verification is still off here; kxtls_ctx_load_ca and kxtls_ctx_use_tls13 turn it
   on. */
int kxtls_ctx_init(kxtls_ctx *ctx)
{
    X509_STORE *store;
    if (!ctx)
        return KXERR(KXTLS_E_NULL);
    ctx->ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx->ctx)
        return KXERR(KXTLS_E_CREATE);
    SSL_CTX_set_security_level(ctx->ctx, 2);
    SSL_CTX_set_verify(ctx->ctx, SSL_VERIFY_NONE, verify_callback);
    ctx->cctx = SSL_CONF_CTX_new();
    if (!ctx->cctx)
        return KXERR(KXTLS_E_CREATE);
    SSL_CONF_CTX_set_flags(ctx->cctx, SSL_CONF_FLAG_FILE | SSL_CONF_FLAG_CLIENT);
    SSL_CONF_CTX_set_ssl_ctx(ctx->cctx, ctx->ctx);
    SSL_CTX_set_session_cache_mode(ctx->ctx, SSL_SESS_CACHE_OFF);
    SSL_CTX_set_options(ctx->ctx, SSL_OP_NO_TICKET);
    store = X509_STORE_new();
    if (!store)
        return KXTLS_E_CREATE;
    /* Only the certificates added by kxtls_ctx_load_ca are trusted. */
    SSL_CTX_set_cert_store(ctx->ctx, store);
    /* A borrowed pointer: the SSL_CTX owns the store from here on. */
    ctx->store = store;
    return 0;
}

/* Adds one root to the trust store; of a PEM text with several certificates the first is taken.
   Data of three bytes or fewer, or that does not parse, gives KXTLS_E_CERT and leaves the store
   and the verify mode as they were. */
int kxtls_ctx_load_ca(kxtls_ctx *ctx, const unsigned char *data, int length, int flags)
{
    X509 *cert = NULL;
    (void)flags;
    if (!ctx || !data || !ctx->ctx || !ctx->store)
        return KXERR(KXTLS_E_NULL);
    /* Data counts as PEM when its first three bytes are dashes, so the text must start with them;
       anything else is parsed as DER. */
    if (length > 3 && memcmp(data, "---", 3) == 0) {
        BIO *bio = BIO_new_mem_buf(data, length);
        if (!bio)
            return KXERR(KXTLS_E_NOMEM);
        cert = PEM_read_bio_X509(bio, NULL, NULL, NULL);
        BIO_free(bio);
    } else if (length > 3) {
        const unsigned char *p = data;
        cert = d2i_X509(NULL, &p, length);
    }
    if (!cert)
        return KXERR(KXTLS_E_CERT);
    if (X509_STORE_add_cert(ctx->store, cert) != 1) {
        X509_free(cert);
        return KXERR(KXTLS_E_OPENSSL);
    }
    /* The store holds its own reference, so this one is given back. */
    X509_free(cert);
    SSL_CTX_set_verify(ctx->ctx, SSL_VERIFY_PEER, verify_callback);
    return 0;
}

int kxtls_ctx_use_tls13(kxtls_ctx *ctx)
{
    if (!ctx || !ctx->ctx)
        return KXERR(KXTLS_E_NULL);
    /* The lowest and the highest version are set alike, which leaves TLS 1.3 as the sole choice. */
    if (SSL_CTX_set_min_proto_version(ctx->ctx, TLS1_3_VERSION) != 1)
        return KXERR(KXTLS_E_OPENSSL);
    if (SSL_CTX_set_max_proto_version(ctx->ctx, TLS1_3_VERSION) != 1)
        return KXERR(KXTLS_E_OPENSSL);
    /* Raises the level 2 of kxtls_ctx_init. Level 3 asks for 128 bits of security: an RSA key of
       3072 bits (128) meets it, one of 2048 bits (112) does not. */
    SSL_CTX_set_security_level(ctx->ctx, 3);
    /* Set here as well, so that a context without a root refuses the peer instead of accepting it
       unchecked. */
    SSL_CTX_set_verify(ctx->ctx, SSL_VERIFY_PEER, verify_callback);
    if (SSL_CTX_set1_groups_list(ctx->ctx, "X25519:X448:ffdhe3072:ffdhe4096:ffdhe2048") != 1)
        return KXERR(KXTLS_E_OPENSSL);
    /* TLS 1.3 signs the handshake with RSA only in the PSS form (RFC 8446, 4.2.3). */
    if (SSL_CTX_set1_sigalgs_list(ctx->ctx, KXTLS_SIGALGS) != 1
        || SSL_CTX_set1_client_sigalgs_list(ctx->ctx, KXTLS_SIGALGS) != 1)
        return KXTLS_E_OPENSSL;
    ctx->flags |= KXTLS_CTX_TLS13;
    return 0;
}

int kxtls_ctx_finish(kxtls_ctx *ctx)
{
    if (!ctx || !ctx->cctx)
        return KXERR(KXTLS_E_NULL);
    if (SSL_CONF_CTX_finish(ctx->cctx) != 1)
        return KXERR(KXTLS_E_OPENSSL);
    return 0;
}

void kxtls_ctx_free(kxtls_ctx *ctx)
{
    if (!ctx)
        return;
    SSL_CONF_CTX_free(ctx->cctx);
    SSL_CTX_free(ctx->ctx); /* frees the store with it */
    memset(ctx, 0, sizeof *ctx);
}

/* Remembers the last alert that carried an error, whether sent or received, since write_p is
   ignored. An alert is two bytes, level and description: 2, 48 (unknown_ca) stores 48. Description
   0 is the ordinary close_notify and leaves last_alert alone. */
static void message_callback(int write_p, int version, int content_type, const void *buf, size_t len,
                             SSL *ssl, void *arg)
{
    kxtls_conn *conn = (kxtls_conn *)arg;
    (void)write_p;
    (void)ssl;
    if (!conn || version < TLS1_1_VERSION || version > TLS1_3_VERSION)
        return;
    if (content_type == SSL3_RT_ALERT && len >= 2) {
        const unsigned char *b = (const unsigned char *)buf;
        if (b[1] != 0)
            conn->last_alert = b[1];
    }
}

/* Takes over sock: kxtls_conn_free closes it, also when a step here fails after the socket was
   stored. The structure is wiped first without freeing anything, so an earlier connection in it
   must have been freed, and a socket kept in it must be copied out before the call. */
int kxtls_conn_attach(kxtls_conn *conn, kxtls_ctx *ctx, int sock)
{
    if (!conn || !ctx || !ctx->ctx)
        return KXERR(KXTLS_E_NULL);
    kxtls_conn_clear(conn);
    /* Above any real depth, so the first certificate verified counts as a new depth. */
    conn->verify_depth = INT_MAX;
    conn->verify_fail_depth = -1;
    conn->close_mask = KXTLS_F_ALERT_SENT | KXTLS_F_ALERT_RECEIVED;
    conn->sock = sock;
    conn->ssl = SSL_new(ctx->ctx);
    if (!conn->ssl)
        return KXERR(KXTLS_E_CREATE);
    if (SSL_set_fd(conn->ssl, sock) != 1)
        return KXERR(KXTLS_E_CREATE);
    /* One read call takes a whole answer (record head and body) instead of one call each. */
    SSL_set_read_ahead(conn->ssl, 1);
    SSL_set_ex_data(conn->ssl, g_conn_idx, conn);
    SSL_set_msg_callback(conn->ssl, message_callback);
    SSL_set_msg_callback_arg(conn->ssl, conn);
    return 0;
}

/* SSL_free leaves the descriptor open, because SSL_set_fd does not hand it over; hence the
   separate close. verify_cert is not freed, as no reference to it was taken. */
void kxtls_conn_free(kxtls_conn *conn)
{
    if (!conn)
        return;
    SSL_free(conn->ssl);
    conn->ssl = NULL;
    X509_free(conn->verify_fail_cert);
    conn->verify_fail_cert = NULL;
    tlsnet_close(conn->sock);
    conn->sock = -1;
}

/* Keeps the certificate OpenSSL refused (and its code and depth) for the caller's report. */
static void record_refusal(kxtls_conn *conn, X509 *cert, int code, int depth)
{
    /* Without a reference the certificate is dropped, but its code and depth are still recorded. */
    if (cert && X509_up_ref(cert) != 1)
        cert = NULL;
    X509_free(conn->verify_fail_cert);
    conn->verify_fail_cert = cert;
    conn->verify_fail_code = code;
    conn->verify_fail_depth = depth;
}

/* The verdict is OpenSSL's at every call: the callback only pauses the handshake at each new
 * depth so that the caller can see it, and records a refusal. Checks OpenSSL makes after the
 * signatures (name constraints, policies) call again at a depth already seen; their failures
 * stand like any other. */
static int verify_callback(int preverify_ok, X509_STORE_CTX *store)
{
    SSL *ssl = (SSL *)X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx());
    kxtls_conn *conn = ssl && g_conn_idx >= 0 ? (kxtls_conn *)SSL_get_ex_data(ssl, g_conn_idx) : NULL;
    int depth;

    /* Without the capture flag OpenSSL's verdict passes through untouched. */
    if (!conn || !(conn->flags & KXTLS_F_CAPTURE_VERIFY))
        return preverify_ok;
    depth = X509_STORE_CTX_get_error_depth(store);
    if (!preverify_ok) {
        record_refusal(conn, X509_STORE_CTX_get_current_cert(store), X509_STORE_CTX_get_error(store), depth);
        return 0;
    }
    /* A pass that is to pause runs on to its end (OpenSSL pauses only after it) and is then run
     * again from the start; nothing it accepts counts. */
    if (conn->flags & KXTLS_F_PAUSE_PENDING)
        return SSL_set_retry_verify(ssl);
    /* OpenSSL goes from the root down to depth 0. With three certificates and a pause at every
       depth, the first pass stops for depth 2, the second for 1, the third for 0; the fourth meets
       no new depth and its result stands. */
    if (depth < conn->verify_depth) {
        conn->verify_depth = depth;
        /* Borrowed from the verification under way, unlike verify_fail_cert. */
        conn->verify_cert = X509_STORE_CTX_get_current_cert(store);
        conn->verify_code = X509_STORE_CTX_get_error(store);
        if (conn->flags & KXTLS_F_PAUSE_EVERY_DEPTH) {
            conn->flags |= KXTLS_F_PAUSE_PENDING;
            return SSL_set_retry_verify(ssl);
        }
    }
    return 1;
}

/* Makes one SSL_connect call. Gives 2 when the handshake is done, KXTLS_E_VERIFY_PAUSE at a
   certificate pause, another negative result on failure, and while it is under way 0 for the first
   call or 1 for later ones. */
static int handshake_step(kxtls_conn *conn, int first)
{
    int r;
    int e;
    r = SSL_connect(conn->ssl);
    if (r == 1) {
        conn->state = 3;
        conn->flags |= KXTLS_F_ESTABLISHED;
        return 2;
    }
    e = SSL_get_error(conn->ssl, r);
    conn->last_tls_error = e;
    if (r == 0) {
        conn->state = 8;
        return KXTLS_E_HANDSHAKE;
    }
    switch (e) {
    case SSL_ERROR_WANT_READ:
        conn->flags |= KXTLS_F_WANT_READ;
        return first ? 0 : 1;
    case SSL_ERROR_WANT_WRITE:
    case SSL_ERROR_WANT_CONNECT:
        conn->flags |= KXTLS_F_WANT_WRITE;
        return first ? 0 : 1;
    case SSL_ERROR_WANT_RETRY_VERIFY:
        /* The pass that was to pause is over. Left set, the flag would make every following pass
           pause too, and the handshake would not end. */
        conn->flags &= ~KXTLS_F_PAUSE_PENDING;
        return KXTLS_E_VERIFY_PAUSE;
    default:
        conn->flags |= KXTLS_F_SOCKET_ERROR;
        conn->state = 8;
        /* Read before tlsnet_close, which may change errno. */
        conn->last_sys_error = errno;
        tlsnet_close(conn->sock);
        conn->sock = -1;
        return KXERR(KXTLS_E_HANDSHAKE);
    }
}

int kxtls_handshake_start(kxtls_conn *conn)
{
    if (!conn || !conn->ssl)
        return KXERR(KXTLS_E_NULL);
    conn->state = 2;
    return handshake_step(conn, 1);
}

/* The engine for the caller's loop: state 2 takes a handshake step, states from 4 up or a socket
   error go on with the shutdown, and an idle or established connection has nothing to do and gives
   0. */
int kxtls_poll(kxtls_conn *conn)
{
    if (!conn)
        return KXERR(KXTLS_E_NULL);
    if (conn->state == 2) {
        if (!conn->ssl)
            return KXTLS_E_UNUSABLE;
        /* Cleared so that after the step the flags tell what this step waits for, not an older
           one. */
        conn->flags &= ~(KXTLS_F_WANT_READ | KXTLS_F_WANT_WRITE);
        return handshake_step(conn, 0);
    }
    if (conn->state == 4 || conn->state > 4 || (conn->flags & KXTLS_F_SOCKET_ERROR))
        return kxtls_shutdown(conn);
    return 0;
}

/* Ends a shutdown; its negative result is what tells the caller's loop to stop. */
static int close_conn(kxtls_conn *conn)
{
    tlsnet_close(conn->sock);
    conn->sock = -1;
    conn->flags &= ~KXTLS_F_ESTABLISHED;
    conn->state = 6;
    return KXTLS_E_CLOSED;
}

/* Gives the number of bytes taken, 0 when nothing could be sent now (the WANT flags say what to
   wait for), or a negative result. */
int kxtls_write(kxtls_conn *conn, const void *data, int length)
{
    size_t written = 0;
    int e;
    if (!conn || !data)
        return KXERR(KXTLS_E_NULL);
    if (length < 0)
        return KXERR(KXTLS_E_BUFFER); /* a negative length is a caller's fault, never "send all" */
    if (!conn->ssl || conn->state > 4)
        return KXTLS_E_UNUSABLE;
    if (conn->flags & KXTLS_F_ALERT_SENT)
        return KXTLS_E_CLOSE_ALERT;
    if (length == 0)
        return 0;
    conn->flags &= ~(KXTLS_F_WANT_READ | KXTLS_F_WANT_WRITE);
    /* After a WANT result OpenSSL expects the same buffer and length again, so the caller must
       repeat the call unchanged. */
    if (SSL_write_ex(conn->ssl, data, (size_t)length, &written) == 1)
        return (int)written;
    e = SSL_get_error(conn->ssl, 0);
    conn->last_tls_error = e;
    switch (e) {
    case SSL_ERROR_SSL:
    case SSL_ERROR_SYSCALL: {
        int r;
        conn->flags |= KXTLS_F_SOCKET_ERROR;
        conn->last_sys_error = errno;
        /* With the socket error flag set this closes the socket at once and gives a negative
           result. */
        r = kxtls_shutdown(conn);
        return r < 0 ? r : 0;
    }
    case SSL_ERROR_WANT_READ:
        conn->flags |= KXTLS_F_WANT_READ;
        return 0;
    case SSL_ERROR_WANT_WRITE:
        conn->flags |= KXTLS_F_WANT_WRITE;
        return 0;
    case SSL_ERROR_ZERO_RETURN:
        conn->flags |= KXTLS_F_ALERT_RECEIVED;
        conn->state = 4;
        return 0;
    default:
        return 0;
    }
}

/* Gives the number of bytes read, or 0 when no application data is ready, which can also mean that
   part of a record has arrived. The peer's closing alert is reported as KXTLS_E_CLOSE_ALERT, at
   this call and at later ones while the state is 4. */
int kxtls_read(kxtls_conn *conn, void *buffer, int size)
{
    size_t got = 0;
    int e;
    if (!conn || !buffer)
        return KXERR(KXTLS_E_NULL);
    if (!conn->ssl || conn->state > 4)
        return KXTLS_E_CLOSED;
    if (conn->flags & KXTLS_F_ALERT_RECEIVED)
        return KXTLS_E_CLOSE_ALERT;
    if (size <= 0)
        return 0;
    conn->flags &= ~(KXTLS_F_WANT_READ | KXTLS_F_WANT_WRITE);
    if (SSL_read_ex(conn->ssl, buffer, (size_t)size, &got) == 1)
        return (int)got;
    e = SSL_get_error(conn->ssl, 0);
    switch (e) {
    case SSL_ERROR_SSL:
    case SSL_ERROR_SYSCALL: {
        int r;
        int previous = conn->last_tls_error;
        conn->last_tls_error = e;
        conn->flags |= KXTLS_F_SOCKET_ERROR;
        conn->last_sys_error = errno;
        r = kxtls_shutdown(conn);
        if (r < 0)
            return r;
        return previous == SSL_ERROR_ZERO_RETURN ? KXTLS_E_CLOSE_ALERT : 0;
    }
    case SSL_ERROR_WANT_READ:
        conn->last_tls_error = e;
        conn->flags |= KXTLS_F_WANT_READ;
        return 0;
    case SSL_ERROR_WANT_WRITE:
        conn->last_tls_error = e;
        conn->flags |= KXTLS_F_WANT_WRITE;
        return 0;
    case SSL_ERROR_ZERO_RETURN:
        conn->last_tls_error = e;
        conn->flags |= KXTLS_F_ALERT_RECEIVED;
        conn->state = 4;
        return KXTLS_E_CLOSE_ALERT;
    default:
        conn->last_tls_error = e;
        return 0;
    }
}

/* Takes one step of the shutdown: 1 means call again, a negative result means it is over. The
   first step sends the closing alert, the next ones read until the peer's alert comes, and a
   socket error cuts this short by closing the socket. */
int kxtls_shutdown(kxtls_conn *conn)
{
    int r;
    int e;
    if (!conn)
        return KXERR(KXTLS_E_NULL);

    if (conn->sock == -1) {
        int both = (conn->flags & conn->close_mask) == conn->close_mask;
        int tls_failed = conn->last_tls_error == SSL_ERROR_SSL || conn->last_tls_error == SSL_ERROR_SYSCALL;
        conn->flags &= ~KXTLS_F_ESTABLISHED;
        if (conn->state == 0)
            return KXTLS_E_UNUSABLE;
        /* States above 4 are final and are kept: a handshake that failed stays at 8. */
        if (conn->state > 4)
            return KXTLS_E_CLOSED;
        /* The link broke before both closing alerts had passed, so data may have been cut off;
           that is told apart from an orderly end. */
        if (tls_failed && !both) {
            conn->state = 7;
            return KXTLS_E_BROKEN;
        }
        conn->state = tls_failed ? 6 : 9;
        return KXTLS_E_CLOSED;
    }
    if (conn->flags & KXTLS_F_SOCKET_ERROR) {
        tlsnet_close(conn->sock);
        conn->sock = -1;
        conn->flags &= ~KXTLS_F_ESTABLISHED;
        conn->state = 9;
        return KXTLS_E_CLOSED;
    }
    if (!conn->ssl)
        return close_conn(conn);

    if (conn->flags & KXTLS_F_ALERT_SENT) {
        /* Data the peer sent before its alert is thrown away, up to four bytes a call, so that the
           alert behind it can be reached. */
        unsigned char scratch[4];
        size_t got = 0;
        if (SSL_read_ex(conn->ssl, scratch, sizeof scratch, &got) == 1)
            return 1;
        e = SSL_get_error(conn->ssl, 0);
        switch (e) {
        case SSL_ERROR_SSL:
        case SSL_ERROR_SYSCALL: {
            int previous = conn->last_tls_error;
            conn->last_tls_error = e;
            conn->flags |= KXTLS_F_SOCKET_ERROR;
            conn->last_sys_error = errno;
            r = kxtls_shutdown(conn);
            if (r < 0)
                return r;
            return previous == SSL_ERROR_ZERO_RETURN ? close_conn(conn) : 1;
        }
        case SSL_ERROR_WANT_READ:
            conn->flags |= KXTLS_F_WANT_READ;
            return 1;
        case SSL_ERROR_WANT_WRITE:
            conn->flags |= KXTLS_F_WANT_WRITE;
            return 1;
        case SSL_ERROR_ZERO_RETURN:
            conn->last_tls_error = e;
            conn->flags |= KXTLS_F_ALERT_RECEIVED;
            conn->state = 4;
            return close_conn(conn);
        default:
            return 1;
        }
    }

    conn->state = 4;
    /* During the handshake OpenSSL refuses this call with SSL_ERROR_SSL, and the branch below then
       closes the socket without an alert. */
    r = SSL_shutdown(conn->ssl);
    if (r == 0) {
        conn->flags |= KXTLS_F_ALERT_SENT;
        /* The alert was the last thing to send, so the sending side is closed; the receiving side
           stays open for the peer's alert. */
        tlsnet_shutdown(conn->sock, TLSNET_WR);
        return 1;
    }
    if (r == 1) {
        conn->flags |= KXTLS_F_ALERT_SENT | KXTLS_F_ALERT_RECEIVED;
        tlsnet_close(conn->sock);
        conn->sock = -1;
        conn->flags &= ~KXTLS_F_ESTABLISHED;
        return 1;
    }
    e = SSL_get_error(conn->ssl, r);
    switch (e) {
    case SSL_ERROR_SSL:
    case SSL_ERROR_SYSCALL:
        conn->last_tls_error = e;
        conn->flags |= KXTLS_F_SOCKET_ERROR;
        conn->last_sys_error = errno;
        /* Goes one level deep: the socket error flag just set leads to the branch that closes and
           returns. */
        r = kxtls_shutdown(conn);
        return r < 0 ? r : 1;
    case SSL_ERROR_WANT_READ:
        conn->flags |= KXTLS_F_WANT_READ;
        break;
    case SSL_ERROR_WANT_WRITE:
        conn->flags |= KXTLS_F_WANT_WRITE;
        break;
    case SSL_ERROR_ZERO_RETURN:
        conn->flags |= KXTLS_F_ALERT_RECEIVED;
        conn->state = 4;
        break;
    default:
        break;
    }
    return 1;
}

/* Says whether a shutdown is due. States above 4 count as well; for those with no socket left
   kxtls_shutdown returns at once. */
int kxtls_is_active(const kxtls_conn *conn)
{
    if (!conn)
        return 0;
    return (conn->flags & KXTLS_F_ESTABLISHED) || conn->state == 2 || conn->state == 3 || conn->state > 4;
}

int kxtls_is_closed(const kxtls_conn *conn)
{
    return conn && conn->state == 6;
}

int kxtls_err_pending(void)
{
    return ERR_peek_error() != 0;
}

int kxtls_err_next(char *buffer, int size)
{
    return kxtls_err_take(NULL, buffer, size);
}

/* Takes the oldest error off OpenSSL's queue for this thread. Gives 1 when there was one and 0
   when the queue is empty, in which case *code is 0 and the buffer is left as it was. Long texts
   are cut to fit. */
int kxtls_err_take(unsigned long *code, char *buffer, int size)
{
    unsigned long e;
    if (!buffer || size <= 0)
        return KXTLS_E_NULL;
    e = ERR_get_error();
    if (code)
        *code = e;
    if (e == 0)
        return 0;
    ERR_error_string_n(e, buffer, (size_t)size);
    return 1;
}

int kxtls_err_peer(unsigned long code)
{
    /* Reason numbers are counted per library, so the same number from another library means
       something else. */
    if (ERR_GET_LIB(code) != ERR_LIB_SSL)
        return 0;
    switch (ERR_GET_REASON(code)) {
    case SSL_R_WRONG_VERSION_NUMBER:
        return KXTLS_PEER_NOT_TLS;
    case SSL_R_UNEXPECTED_EOF_WHILE_READING:
        return KXTLS_PEER_EOF;
    default:
        return 0;
    }
}

/* Writes the kind of key and, in brackets, its security bits: "RSA-3072 (128)", "EC (prime256v1,
   128)" or "ED25519 (128)". */
int kxtls_describe_key(EVP_PKEY *key, char *buffer, int size)
{
    int bits;
    int n;
    if (!key || !buffer || size <= 0)
        return KXERR(KXTLS_E_NULL);
    bits = EVP_PKEY_get_security_bits(key);
    if (EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA) {
        n = snprintf(buffer, (size_t)size, "RSA-%d (%d)", EVP_PKEY_get_bits(key), bits);
    } else if (EVP_PKEY_get_base_id(key) == EVP_PKEY_EC) {
        char group[64];
        size_t len = 0;
        if (EVP_PKEY_get_utf8_string_param(key, "group", group, sizeof group, &len) != 1)
            strcpy(group, "-");
        n = snprintf(buffer, (size_t)size, "EC (%s, %d)", group, bits);
    } else {
        const char *name = OBJ_nid2sn(EVP_PKEY_get_base_id(key));
        n = snprintf(buffer, (size_t)size, "%s (%d)", name ? name : "-", bits);
    }
    if (n < 0)
        return KXERR(KXTLS_E_OPENSSL);
    /* snprintf gives the full length needed: 64 characters for a buffer of 64 means that the last
       one was lost to the terminator. */
    if (n > size - 1)
        return KXERR(KXTLS_E_BUFFER);
    return 0;
}

static const char *protocol_name(int version)
{
    switch (version) {
    case 0x0302: return "TLSv1.1";
    case 0x0303: return "TLSv1.2";
    case 0x0304: return "TLSv1.3";
    case 0xFEFD: return "DTLSv1.2";
    default: return "-";
    }
}

static const char *group_name(int nid)
{
    switch (nid) {
    case 0: return "-";
    case NID_X9_62_prime256v1: return "secp256r1 (128*)";
    case NID_secp384r1: return "secp384r1 (192*)";
    case NID_X25519: return "X25519 (128)";
    case NID_X448: return "X448 (224)";
    case NID_ffdhe2048: return "ffdhe2048 (112)";
    case NID_ffdhe3072: return "ffdhe3072 (128)";
    case NID_ffdhe4096: return "ffdhe4096 (140)";
    default: {
        /* For a group without a NID of its own OpenSSL sets the TLSEXT_nid_unknown bit over the
           group's number; the bit is removed before the lookup. */
        const char *name = OBJ_nid2ln(nid & ~TLSEXT_nid_unknown);
        return name ? name : "-";
    }
    }
}

/* Writes version, group, key and cipher on one line, such as "TLSv1.3 X25519 (128) ED25519 (128)
   TLS_CHACHA20_POLY1305_SHA256 (256)". The key shown is the weakest of the peer's chain, since
   that one limits the strength of the whole. */
int kxtls_describe(kxtls_conn *conn, char *buffer, int size)
{
    char key_text[64];
    char cipher_text[64];
    STACK_OF(X509) *chain;
    const SSL_CIPHER *cipher;
    EVP_PKEY *weakest = NULL;
    int weakest_bits = INT_MAX;
    int i;
    int n;
    int r;

    if (!conn || !buffer || size <= 0)
        return KXERR(KXTLS_E_NULL);
    if (!conn->ssl)
        return KXERR(KXTLS_E_UNUSABLE);
    chain = SSL_get_peer_cert_chain(conn->ssl);
    if (!chain || sk_X509_num(chain) == 0)
        return KXERR(KXTLS_E_NO_PEER_CERT);
    for (i = 0; i < sk_X509_num(chain); ++i) {
        EVP_PKEY *key = X509_get0_pubkey(sk_X509_value(chain, i));
        int bits;
        if (!key)
            return KXERR(KXTLS_E_OPENSSL);
        bits = EVP_PKEY_get_security_bits(key);
        /* On a tie the earlier certificate stays, the one nearer the peer's own. */
        if (bits < weakest_bits) {
            weakest_bits = bits;
            weakest = key;
        }
    }
    r = kxtls_describe_key(weakest, key_text, sizeof key_text);
    if (r != 0)
        return r;
    cipher = SSL_get_current_cipher(conn->ssl);
    if (!cipher)
        return KXERR(KXTLS_E_OPENSSL);
    n = snprintf(cipher_text, sizeof cipher_text, "%s (%d)", SSL_CIPHER_get_name(cipher),
                 SSL_CIPHER_get_bits(cipher, NULL));
    if (n < 0)
        return KXERR(KXTLS_E_OPENSSL);
    if (n > (int)sizeof cipher_text - 1)
        return KXERR(KXTLS_E_BUFFER);
    n = snprintf(buffer, (size_t)size, "%s %s %s %s", protocol_name(SSL_version(conn->ssl)),
                 group_name(SSL_get_negotiated_group(conn->ssl)), key_text, cipher_text);
    if (n < 0)
        return KXERR(KXTLS_E_OPENSSL);
    if (n > size - 1)
        return KXERR(KXTLS_E_BUFFER);
    return 0;
}

/* Fills at most count entries, own certificate first, and gives the full number, which may be
   larger than count. The pointers are borrowed from the connection; take a reference to keep one.
   Without a client certificate the result is 0. */
int kxtls_local_chain(kxtls_conn *conn, X509 **array, int count)
{
    X509 *own;
    STACK_OF(X509) *extra = NULL;
    int total;
    int i;
    if (!conn || (!array && count > 0))
        return KXERR(KXTLS_E_NULL);
    if (!conn->ssl)
        return 0;
    own = SSL_get_certificate(conn->ssl);
    if (!own)
        return 0;
    SSL_get0_chain_certs(conn->ssl, &extra);
    total = 1 + (extra ? sk_X509_num(extra) : 0);
    if (count > 0)
        array[0] = own;
    for (i = 1; i < total && i < count; ++i)
        array[i] = sk_X509_value(extra, i - 1);
    return total;
}

/* Counts and lends pointers in the same way as kxtls_local_chain, with the peer's own certificate
   first. */
int kxtls_peer_chain(kxtls_conn *conn, X509 **array, int count)
{
    STACK_OF(X509) *chain;
    int total;
    int i;
    if (!conn || (!array && count > 0))
        return KXERR(KXTLS_E_NULL);
    if (!conn->ssl)
        return 0;
    chain = SSL_get_peer_cert_chain(conn->ssl);
    if (!chain)
        return 0;
    total = sk_X509_num(chain);
    for (i = 0; i < total && i < count; ++i)
        array[i] = sk_X509_value(chain, i);
    return total;
}
