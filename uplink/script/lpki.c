/* Script view of the key infrastructure: keys, chains, signature records, verification
 * contexts, key lists, keyrings, boot images and a few byte helpers. Each value is a userdata
 * holding one counted reference to its object. */
#include <errno.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "../crypto/sha512.h"
#include "../pki/bmimg.h"
#include "../pki/kxpki.h"
#include "kxbindings.h"
#include "kxerror.h"
#include "kxutil.h"
#include "lbind.h"

/* No memory for a context made from keys. */
#define LB_ERR_VCTX_MEMORY (-749)

/* Packs an error number in the same way as BE in the box binding. Some methods below return the
   bare number instead, so look at each return before comparing codes. */
#define PK(e) KX_ERR(e)

/* Returns the address of the slot and not the object, so that the collector functions can both
   drop the reference and clear the slot. */
static void **check_ptr(lua_State *L, int idx, const char *type)
{
    return (void **)kx_lua_check_udata(L, idx, type);
}
/* The key is borrowed: it is sure to live only as long as the value stays on the stack. Use
   lb_push_key to give a script a reference of its own. */
static kxkey *check_key(lua_State *L, int idx)
{
    return (kxkey *)*check_ptr(L, idx, LB_KEY);
}

/* Null stands for any value that is not a key, and no error is raised. Functions that take several
   argument forms use this to tell them apart. */
kxkey *lb_test_key(lua_State *L, int idx)
{
    void **p = (void **)kx_lua_test_udata(L, idx, LB_KEY);
    return p ? (kxkey *)*p : NULL;
}

static void **new_ptr(lua_State *L, const char *type)
{
    return (void **)kx_lua_new_udata(L, sizeof(void *), type);
}

/* The value is pushed before the reference is taken. Allocating the userdata can raise, and a
   reference counted earlier would then never be dropped. The two functions below keep the same
   order. */
void lb_push_key(lua_State *L, kxkey *key)
{
    void **p = new_ptr(L, LB_KEY);
    kxkey_add_ref(key);
    *p = key;
}

void lb_push_chain(lua_State *L, kxchain *chain)
{
    void **p = new_ptr(L, LB_CHAIN);
    kxchain_add_ref(chain);
    *p = chain;
}

void lb_push_sign(lua_State *L, kxsign *sig)
{
    void **p = new_ptr(L, LB_SIGN);
    kxsign_add_ref(sig);
    *p = sig;
}

/* Pushes bytes as upper-case hex text. */
static void push_hex(lua_State *L, const uint8_t *bytes, size_t len)
{
    luaL_Buffer b;
    /* One byte more than the digits is reserved for the terminator that hex_encode writes, and the
       final size leaves it out: 20 bytes take 41 bytes of room and push 40 characters. */
    char *out = luaL_buffinitsize(L, &b, len * 2 + 1);
    if (!hex_encode(bytes, len, out, len * 2 + 1))
        luaL_error(L, "kxkey: hex encode");
    luaL_pushresultsize(&b, len * 2);
}

/* ---- argument forms ---- */

static int chain_from_table(lua_State *L, int idx, kxchain *chain)
{
    /* Adds the keys at 1 to n in order and stops at the first entry that is not a key. Keys added
       before that stay in the chain, so a caller with a chain of its own making drops it on
       failure. An empty table adds nothing and succeeds. */
    lua_Integer n = luaL_len(L, idx);
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_geti(L, idx, i);
        kxkey *k = lb_test_key(L, -1);
        /* No Lua call stands between this pop and kxchain_add, so the collector cannot run and
           release the key in between. */
        lua_pop(L, 1);
        if (!k)
            return PK(KXPKI_ERR_ARG);
        int r = kxchain_add(chain, k);
        if (r < 0)
            return r;
    }
    return 0;
}

/* A chain value is shared, so a change made through it is seen by all its holders, while the other
   forms build a chain for this call. In both cases the caller owns one reference and drops it in
   the same way. */
int lb_chain_arg(lua_State *L, int idx, kxchain **out)
{
    *out = NULL;
    idx = lua_absindex(L, idx);
    void **p = (void **)kx_lua_test_udata(L, idx, LB_CHAIN);
    if (p) {
        kxchain_add_ref((kxchain *)*p);
        *out = (kxchain *)*p;
        return 0;
    }
    kxkey *key = lb_test_key(L, idx);
    /* Unsuitable types are turned away before anything is allocated. nil passes and ends as a
       chain without keys. */
    if (!lua_isnoneornil(L, idx) && !key && !lua_istable(L, idx))
        return PK(KXPKI_ERR_ARG);
    kxchain *chain = kxchain_new();
    if (!chain)
        return PK(KXPKI_ERR_MEMORY);
    int r = 0;
    if (key)
        r = kxchain_add(chain, key);
    else if (lua_istable(L, idx))
        r = chain_from_table(L, idx, chain);
    if (r < 0) {
        /* The partly filled chain is dropped here, and *out is still null, so the caller has
           nothing to release after an error. */
        kxchain_del_ref(&chain);
        return r;
    }
    *out = chain;
    return 0;
}

/* Callers must be ready for success with a null context, which is why they test ctx before
   dropping it. nil means no context at all, unlike in lb_chain_arg, where it makes an empty
   object. */
int lb_vctx_arg(lua_State *L, int idx, kxvctx **out)
{
    *out = NULL;
    idx = lua_absindex(L, idx);
    if (lua_isnoneornil(L, idx))
        return 0;
    void **p = (void **)kx_lua_test_udata(L, idx, LB_VCTX);
    if (p) {
        kxvctx_add_ref((kxvctx *)*p);
        *out = (kxvctx *)*p;
        return 0;
    }
    kxkey *key = lb_test_key(L, idx);
    if (!key) {
        if (!lua_istable(L, idx))
            return PK(KXPKI_ERR_ARG);
        /* Only the first entry is looked at here, which is enough to refuse an empty table instead
           of making a context without roots. A wrong entry further on is found by
           chain_from_table. */
        lua_geti(L, idx, 1);
        int first_is_key = lb_test_key(L, -1) != NULL;
        lua_pop(L, 1);
        if (!first_is_key)
            return PK(KXPKI_ERR_ARG);
    }
    kxvctx *ctx = kxvctx_new();
    /* If the context could not be made, roots stays null as well, so a single test covers both
       allocations. */
    kxchain *roots = ctx ? kxchain_new() : NULL;
    if (!roots) {
        if (ctx)
            kxvctx_del_ref(&ctx);
        return PK(LB_ERR_VCTX_MEMORY);
    }
    int r = key ? kxchain_add(roots, key) : chain_from_table(L, idx, roots);
    if (r == 0)
        r = kxvctx_set_roots(ctx, roots);
    /* The local reference to the roots is dropped after success and failure alike. The context
       goes only on failure, since otherwise it passes to the caller. */
    kxchain_del_ref(&roots);
    if (r < 0) {
        kxvctx_del_ref(&ctx);
        return r;
    }
    *out = ctx;
    return 0;
}

/* ---- keys ---- */

static int key_new(lua_State *L)
{
    /* The constructors push the empty value first and fill it last. If Lua runs out of memory
       while making the userdata, no key exists yet that could be lost. */
    void **p = new_ptr(L, LB_KEY);
    kxkey *k = kxkey_new();
    if (!k)
        return luaL_error(L, "kxkey.new: no mem");
    /* The algorithm a new key has until the script sets alg to another one. */
    k->alg = KXSIGN_ALG_ED25519PH;
    *p = k;
    return 1;
}

static int key_gc(lua_State *L)
{
    void **p = check_ptr(L, 1, LB_KEY);
    /* The test covers a value whose constructor stopped before it stored an object. Clearing the
       slot afterwards keeps the dropped pointer from being used again. */
    if (*p)
        kxkey_del_ref((kxkey **)p);
    *p = NULL;
    return 0;
}

static int key_make_id(lua_State *L)
{
    lua_Integer forest = luaL_checkinteger(L, 1);
    lua_Integer serial = luaL_optinteger(L, 2, 0);
    /* The forest is checked on the full Lua integer, before the cast could turn a value outside 1
       to 255 into one inside it. */
    if (forest < 1 || forest > 255)
        return kx_lua_fail_nil(L, PK(KXPKI_ERR_ARG));
    kxkeyid id;
    int r = kxpki_id_make(&id, (unsigned)forest, (uint32_t)serial);
    if (r < 0)
        return kx_lua_fail_nil(L, r);
    /* Only the last word of the id is returned. That is the form set_id accepts as an integer,
       where it sets the other three words to zero. */
    lua_pushinteger(L, (lua_Integer)id.w[3]);
    return 1;
}

/* verify_data(ctx, signature, data [, flags [, sub_index]]); as a key method the key is ctx. */
static int key_verify_data(lua_State *L)
{
    kxsign *sig = (kxsign *)*check_ptr(L, 2, LB_SIGN);
    size_t len = 0;
    const char *data = luaL_checklstring(L, 3, &len);
    /* Flags and sub_index count only when they are real integers; otherwise they fall back to 0
       and -1. */
    uint32_t flags = lua_isinteger(L, 4) ? (uint32_t)lua_tointeger(L, 4) : 0;
    int sub = lua_isinteger(L, 5) ? (int)lua_tointeger(L, 5) : -1;
    kxvctx *ctx = NULL;
    /* Comes after the other arguments because those can raise, and the context reference would
       then not be dropped. A key as first argument becomes a new context with that key as its only
       root. */
    int r = lb_vctx_arg(L, 1, &ctx);
    if (r < 0)
        return kx_lua_fail(L, r);
    r = kxsign_verify(sig, flags, sub, ctx, (const uint8_t *)data, len);
    if (ctx)
        kxvctx_del_ref(&ctx);
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int key_alloc(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    int r = kxkey_alloc_material(k);
    if (r < 0)
        return kx_lua_fail(L, r);
    /* The length that the keygrip field works with: set_binary then wants exactly 20 bytes, that
       is 40 hex digits, and push_binary gives as many back. */
    k->keygrip_len = 20;
    return 0;
}

static int key_create(lua_State *L)
{
    int r = kxkey_create(check_key(L, 1));
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

/* Makes an independent key, not a second reference as lb_push_key does. The copy stays in a local
   until it is complete, so a failure drops it and leaves the slot unfilled. */
static int key_dup(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    void **p = new_ptr(L, LB_KEY);
    kxkey *copy = kxkey_new();
    if (!copy)
        return kx_lua_fail_nil(L, PK(KXPKI_ERR_MEMORY));
    int r = kxkey_copy(copy, k);
    if (r < 0) {
        kxkey_del_ref(&copy);
        return kx_lua_fail_nil(L, r);
    }
    /* Set after kxkey_copy so that a count taken over from the source cannot remain. The new value
       is the only holder. */
    copy->refs = 1;
    *p = copy;
    return 1;
}

static int key_clear_private(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    /* The bytes are wiped while pointer and length are still known. Nothing is freed here.
       Afterwards private_size reads 0, and reading the private field raises, because push_binary
       does not accept a null pointer. */
    if (k->priv)
        kx_wipe(k->priv, k->priv_len);
    k->priv = NULL;
    k->priv_len = 0;
    return 0;
}

static int key_sign(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    kxkey *ca = check_key(L, 2);
    int r = kxkey_certify(k, ca);
    /* The small certificate comes second and only when both keys carry the flag. If it fails, its
       code is returned although the first certification succeeded. */
    if (r == 0 && (k->flags & KXKEY_FLAG_SMALL_CERT) && (ca->flags & KXKEY_FLAG_SMALL_CERT))
        r = kxkey_small_certify(k, ca);
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int key_verify(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    /* The signer is optional, and any value that is not a key counts as none. The context at index
       3 is stricter: lb_vctx_arg refuses a value of the wrong type. */
    kxkey *signer = lb_test_key(L, 2);
    kxvctx *ctx = NULL;
    int r = lb_vctx_arg(L, 3, &ctx);
    if (r < 0)
        return kx_lua_fail(L, r);
    r = kxkey_verify_record(k, signer, ctx);
    if (ctx)
        kxvctx_del_ref(&ctx);
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int key_sign_data(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    size_t len = 0;
    const char *data = luaL_checklstring(L, 2, &len);
    /* Asked before anything is allocated, so a key that cannot sign needs no cleanup. */
    if (!kxkey_can_sign(k))
        return kx_lua_fail_nil(L, PK(KXPKI_ERR_ARG));
    void **p = new_ptr(L, LB_SIGN);
    kxsign *sig = kxsign_new();
    if (!sig)
        return luaL_error(L, "kxsign.new: no mem");
    kxchain *chain = kxchain_new();
    /* Signing works on chains, so the single key is wrapped in a temporary one. That chain is
       dropped on both outcomes before the result is looked at. */
    int r = chain ? kxchain_add(chain, k) : PK(KXPKI_ERR_MEMORY);
    if (r == 0)
        r = kxsign_sign(sig, chain, (const uint8_t *)data, len);
    if (chain)
        kxchain_del_ref(&chain);
    if (r < 0) {
        kxsign_del_ref(&sig);
        return kx_lua_fail_nil(L, r);
    }
    *p = sig;
    return 1;
}

static int key_sign_raw(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    size_t len = 0;
    const char *data = luaL_checklstring(L, 2, &len);
    if (!kxkey_can_sign(k))
        return kx_lua_fail_nil(L, PK(KXPKI_ERR_ARG));
    /* The size depends on the algorithm, and 0 means that it has no signature. The largest case,
       64 bytes, gives 128 digits and fills hex[129] together with the terminator. */
    uint32_t s = kxkey_signature_size(k->alg);
    uint8_t sig[64];
    if (!s || s > sizeof(sig))
        return kx_lua_fail_nil(L, PK(KXPKI_ERR_ALG));
    int r = kxkey_sign_bytes(k, sig, s, (const uint8_t *)data, len);
    if (r < 0)
        return kx_lua_fail_nil(L, r);
    char hex[129];
    if (!hex_encode(sig, s, hex, sizeof(hex)))
        return kx_lua_fail_nil(L, PK(KXPKI_ERR_INTERNAL));
    lua_pushlstring(L, hex, s * 2);
    return 1;
}

static int key_verify_raw(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    size_t len = 0, hex_len = 0;
    const char *data = luaL_checklstring(L, 2, &len);
    const char *hex = luaL_checklstring(L, 3, &hex_len);
    /* Two digits make one byte; the extra byte keeps the size above zero for empty text. Nothing
       between here and free can raise, so the buffer is released on each path. */
    uint8_t *sig = (uint8_t *)malloc(hex_len / 2 + 1);
    if (!sig)
        return kx_lua_fail(L, PK(KXPKI_ERR_MEMORY));
    int n = hex_decode(hex, hex_len, sig, hex_len / 2 + 1);
    /* Text that does not decode and a signature that does not match give the same answer. Success
       returns no value, as with the other methods. */
    int ok = n > 0 && kxkey_verify_bytes(k, sig, (size_t)n, (const uint8_t *)data, len);
    free(sig);
    return ok ? 0 : kx_lua_fail(L, KXPKI_ERR_NOSUB);
}

static int key_kex(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    /* Both sides must be X25519 keys. The peer is either a key value, whose algorithm is compared,
       or hex text, which carries no algorithm to compare. */
    if (k->alg != KXSIGN_ALG_X25519)
        return kx_lua_fail_nil(L, PK(KXPKI_ERR_ALG));
    uint8_t peer_buf[64];
    const uint8_t *peer = NULL;
    size_t peer_len = 0;
    kxkey *pk = lb_test_key(L, 2);
    if (pk) {
        if (pk->alg != k->alg)
            return kx_lua_fail_nil(L, PK(KXPKI_ERR_ALG));
        peer = pk->pub;
        peer_len = pk->pub_len;
    } else {
        size_t hex_len = 0;
        const char *hex = luaL_checklstring(L, 2, &hex_len);
        /* More than 128 digits would not fit in peer_buf. peer_len then stays 0, and kxkey_kex
           receives an empty peer. */
        if (hex_len <= 2 * sizeof(peer_buf))
            peer_len = (size_t)hex_decode(hex, hex_len, peer_buf, sizeof(peer_buf));
        peer = peer_buf;
    }
    uint8_t secret[32];
    int r = kxkey_kex(k, secret, sizeof(secret), peer, peer_len);
    if (r < 0)
        return kx_lua_fail_nil(L, r);
    char hex[65];
    int ok = hex_encode(secret, sizeof(secret), hex, sizeof(hex));
    /* The secret and, after the push, its hex form are wiped from the C stack. The Lua string
       remains as the script's copy. */
    kx_wipe(secret, sizeof(secret));
    if (!ok)
        return kx_lua_fail_nil(L, PK(KXPKI_ERR_INTERNAL));
    lua_pushlstring(L, hex, 64);
    kx_wipe(hex, sizeof(hex));
    return 1;
}

/* Clearing or re-reading a key must not cut it out of a keyring it is linked into. */
static int key_clear_keep_link(kxkey *k)
{
    kxkey *next = k->next;
    uint32_t pos = k->position;
    int r = kxkey_clear(k);
    k->next = next;
    k->position = pos;
    return r;
}

static int key_read(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    const char *path = luaL_checkstring(L, 2);
    /* Kept across the read for the same reason as in key_clear_keep_link: keyring_keys walks the
       ring through next, and a lost link would cut off the keys behind this one. */
    kxkey *next = k->next;
    uint32_t pos = k->position;
    errno = 0;
    int r = kxkey_read_file(k, path);
    /* Taken right after the read, before another call can change errno. */
    int err = errno;
    k->next = next;
    k->position = pos;
    if (r == 0)
        return 0;
    int e = kx_error_number(r);
    /* Scripts see file and short-read failures as bare numbers, and only the file failure carries
       the C error number. All other codes are passed on as they come. */
    if (e == KXPKI_ERR_FILE)
        return kx_lua_fail_errno(L, KXPKI_ERR_FILE, err);
    if (e == KXPKI_ERR_SHORT)
        return kx_lua_fail(L, KXPKI_ERR_SHORT);
    return kx_lua_fail(L, r);
}

static int key_write(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    const char *path = luaL_checkstring(L, 2);
    errno = 0;
    int r = kxkey_write_file(k, path);
    int err = errno;
    if (r == 0)
        return 0;
    /* A file failure is again returned as the bare number with errno, the same as in key_read. */
    if (kx_error_number(r) == KXPKI_ERR_FILE)
        return kx_lua_fail_errno(L, KXPKI_ERR_FILE, err);
    return kx_lua_fail(L, r);
}

static int key_write_raw(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    const char *path = luaL_checkstring(L, 2);
    /* only an explicit true writes the private half (the file is then created 0600) */
    int with_private = lua_isboolean(L, 3) && lua_toboolean(L, 3);
    errno = 0;
    int r = kxkey_write_raw_file(k, path, with_private, with_private);
    int err = errno;
    if (r == 0)
        return 0;
    if (kx_error_number(r) == KXPKI_ERR_FILE)
        return kx_lua_fail_errno(L, KXPKI_ERR_FILE, err);
    return kx_lua_fail(L, r);
}

/* Empties the key object but keeps the value and its place in a keyring. Other holders of the same
   key see it emptied too. */
static int key_free(lua_State *L)
{
    int r = key_clear_keep_link(check_key(L, 1));
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static const luaL_Reg key_methods[] = {
    {"alloc", key_alloc},
    {"create", key_create},
    {"dup", key_dup},
    {"clear_private", key_clear_private},
    {"sign", key_sign},
    {"verify", key_verify},
    {"sign_data", key_sign_data},
    {"verify_data", key_verify_data},
    {"sign_raw", key_sign_raw},
    {"verify_raw", key_verify_raw},
    {"kex", key_kex},
    {"read", key_read},
    {"write", key_write},
    {"write_raw", key_write_raw},
    {"free", key_free},
    {NULL, NULL},
};

static void push_id(lua_State *L, const kxkeyid *id)
{
    /* An id whose first three words are zero is given as an integer, the rest as 32 hex digits
       with each word in little-endian order. The words 1, 0, 0, 2 give "01000000", two groups of
       eight zeros, then "02000000". set_id reads both forms back. */
    if (!id->w[0] && !id->w[1] && !id->w[2]) {
        lua_pushinteger(L, (lua_Integer)id->w[3]);
        return;
    }
    uint8_t b[16];
    for (int i = 0; i < 4; ++i)
        kx_put_le32(b + 4 * i, id->w[i]);
    push_hex(L, b, sizeof(b));
}

/* Combines all bytes with OR, so the running time does not depend on where a nonzero byte stands.
   A length of 0 counts as all zero. */
static int all_zero(const uint8_t *p, size_t n)
{
    uint8_t acc = 0;
    for (size_t i = 0; i < n; ++i)
        acc |= p[i];
    return acc == 0;
}

static int push_binary(lua_State *L, const uint8_t *p, uint32_t len)
{
    if (!p)
        return luaL_error(L, "kxkey: internal error");
    /* A field of zero bytes reads as no value. This matches set_binary, where assigning nil wipes
       the bytes and keeps the length. */
    if (all_zero(p, len))
        return 0;
    push_hex(L, p, len);
    return 1;
}

/* A null pointer gives no value, while text of length 0 gives an empty string, so scripts can tell
   unset from empty. */
static int push_text(lua_State *L, const char *s, uint32_t len)
{
    if (!s)
        return 0;
    lua_pushlstring(L, s, len);
    return 1;
}

/* Integer fields of a key, by name. */
static uint32_t *key_u32_field(kxkey *k, const char *name)
{
    /* key_index and key_newindex both use this table, so a field listed here can be read and also
       written by scripts. The pointer is returned as uint32_t, so only members of that type may be
       added. */
    static const struct
    {
        const char *name;
        size_t offset;
    } fields[] = {
        {"alg", offsetof(kxkey, alg)},
        {"flags", offsetof(kxkey, flags)},
        {"pub_not_before", offsetof(kxkey, pub_not_before)},
        {"pub_not_after", offsetof(kxkey, pub_not_after)},
        {"priv_not_before", offsetof(kxkey, priv_not_before)},
        {"priv_not_after", offsetof(kxkey, priv_not_after)},
        {"state", offsetof(kxkey, state)},
        {"state_flags", offsetof(kxkey, state_flags)},
        {"timestamp", offsetof(kxkey, timestamp)},
        {"fido_flags", offsetof(kxkey, fido_flags)},
    };
    for (size_t i = 0; i < sizeof(fields) / sizeof(fields[0]); ++i)
        if (!strcmp(name, fields[i].name))
            return (uint32_t *)((char *)k + fields[i].offset);
    return NULL;
}

/* Names are tried in a fixed order: integer fields, ids and derived values, binary, text and last
   the methods. A method with the name of a field could not be reached. */
static int key_index(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    const char *name = luaL_checkstring(L, 2);
    uint32_t *u = key_u32_field(k, name);
    if (u) {
        lua_pushinteger(L, (lua_Integer)*u);
        return 1;
    }
    if (!strcmp(name, "id") || !strcmp(name, "ca_id")) {
        /* Only "id" and "ca_id" get here, so the first letter is enough to tell them apart. */
        push_id(L, name[0] == 'i' ? &k->id : &k->ca_id);
        return 1;
    }
    if (!strcmp(name, "forest")) {
        lua_pushinteger(L, (lua_Integer)kxpki_id_forest(&k->id));
        return 1;
    }
    if (!strcmp(name, "is_test")) {
        /* An integer and not a boolean. In Lua 0 counts as true, so scripts have to compare the
           value. */
        lua_pushinteger(L, kxpki_id_is_test(&k->id) ? 1 : 0);
        return 1;
    }
    if (!strcmp(name, "private_size")) {
        lua_pushinteger(L, (lua_Integer)k->priv_len);
        return 1;
    }
    if (!strcmp(name, "public"))
        return push_binary(L, k->pub, k->pub_len);
    if (!strcmp(name, "private"))
        return push_binary(L, k->priv, k->priv_len);
    if (!strcmp(name, "keygrip"))
        return push_binary(L, k->keygrip, k->keygrip_len);
    if (!strcmp(name, "name"))
        return push_text(L, k->name, k->name_len);
    if (!strcmp(name, "rpid"))
        return push_text(L, k->rpid, k->rpid_len);
    if (!strcmp(name, "credid"))
        return push_text(L, k->credid, k->credid_len);
    /* Methods live in the table that new_field_type stored in the metatable, because __index is
       this function and Lua does not search a table by itself. */
    lua_getmetatable(L, 1);
    lua_getfield(L, -1, "methods");
    if (lua_getfield(L, -1, name) != LUA_TNIL)
        return 1;
    return luaL_error(L, "unknown field %s", name);
}

static void set_id(lua_State *L, kxkeyid *id)
{
    /* An integer sets the last word from its low 32 bits and clears the other three, so nothing of
       the former id is left over. */
    if (lua_isinteger(L, 3)) {
        id->w[0] = id->w[1] = id->w[2] = 0;
        id->w[3] = (uint32_t)lua_tointeger(L, 3);
        return;
    }
    size_t len = 0;
    const char *hex = luaL_checklstring(L, 3, &len);
    uint8_t b[16];
    /* The text must decode to exactly 16 bytes. luaL_error does not return, so the id is left
       unchanged when it does not. */
    if (len > 64 || hex_decode(hex, len, b, sizeof(b)) != (int)sizeof(b))
        luaL_error(L, "kxkey: hex decode");
    for (int i = 0; i < 4; ++i)
        id->w[i] = kx_get_le32(b + 4 * i);
}

/* which selects the field: 0 public, 1 private, 2 keygrip. The target is storage inside the key
   with a fixed length, so new bytes are copied over the old ones and the pointer does not change. */
static void set_binary(lua_State *L, kxkey *k, int which)
{
    if (!k->material) {
        int r = kxkey_alloc_material(k);
        if (r < 0)
            luaL_error(L, "kxkey: alloc %d", r);
    }
    uint8_t *p = which == 0 ? k->pub : which == 1 ? k->priv : k->keygrip;
    uint32_t len = which == 0 ? k->pub_len : which == 1 ? k->priv_len : k->keygrip_len;
    if (!p)
        luaL_error(L, "kxkey: null after alloc");
    /* nil wipes the bytes but leaves pointer and length, so the field can be set again and reads
       as no value until then. */
    if (lua_isnil(L, 3)) {
        kx_wipe(p, len);
        return;
    }
    size_t hex_len = 0;
    const char *hex = luaL_checklstring(L, 3, &hex_len);
    size_t room = hex_len / 2 + 1;
    /* The scratch buffer is a userdata because the errors below leave the function without
       returning; the collector then frees it. It is wiped on each path, as it may hold a private
       key. */
    uint8_t *tmp = (uint8_t *)lua_newuserdatauv(L, room, 0);
    int n = hex_decode(hex, hex_len, tmp, room);
    /* Nonempty text that gives 0 bytes is not valid hex. Empty text passes this test and is then
       judged by its length. */
    if (n == 0 && hex_len > 0) {
        kx_wipe(tmp, room);
        luaL_error(L, "kxkey: hex decode");
    }
    /* The length must match exactly: a 32-byte field takes 64 digits, and 62 digits decode to 31
       bytes and raise. Nothing has been copied into the key by then. */
    if ((uint32_t)n != len) {
        kx_wipe(tmp, room);
        luaL_error(L, "kxkey: binary setter value length");
    }
    if (len)
        memcpy(p, tmp, len);
    kx_wipe(tmp, room);
    lua_pop(L, 1);
}

/* Copies a text field into storage the key owns (bit 1: rpid, bit 2: credid). */
static void set_owned_text(lua_State *L, kxkey *k, char **field, uint32_t *field_len, uint32_t bit)
{
    char *copy = NULL;
    size_t len = 0;
    if (!lua_isnil(L, 3)) {
        const char *s = luaL_checklstring(L, 3, &len);
        if (len > 0xFFFF)
            luaL_error(L, "kxkey: text too long");
        /* The copy is complete before the old text is touched, so an error up to here leaves the
           field as it was. calloc with one byte more supplies the terminator. */
        copy = (char *)calloc(len + 1, 1);
        if (!copy)
            luaL_error(L, "low mem");
        memcpy(copy, s, len);
    }
    /* The old text is freed only if the key owns it; without the bit the pointer refers to storage
       that must not be freed here. The old length is needed for this, so both fields are replaced
       afterwards. */
    if ((k->owned_text & bit) && *field)
        kx_free_secret(*field, *field_len);
    *field = copy;
    *field_len = (uint32_t)len;
    /* The bit follows the new state. After nil the field is null and the bit is off, so the next
       assignment frees nothing. */
    k->owned_text = copy ? (k->owned_text | bit) : (k->owned_text & ~bit);
}

/* Only stored fields can be assigned. forest, is_test and private_size are derived when read, so
   setting them raises as an unknown field. */
static int key_newindex(lua_State *L)
{
    kxkey *k = check_key(L, 1);
    const char *name = luaL_checkstring(L, 2);
    uint32_t *u = key_u32_field(k, name);
    if (u) {
        *u = (uint32_t)luaL_checkinteger(L, 3);
    } else if (!strcmp(name, "id")) {
        set_id(L, &k->id);
    } else if (!strcmp(name, "ca_id")) {
        set_id(L, &k->ca_id);
    } else if (!strcmp(name, "public")) {
        set_binary(L, k, 0);
    } else if (!strcmp(name, "private")) {
        set_binary(L, k, 1);
    } else if (!strcmp(name, "keygrip")) {
        set_binary(L, k, 2);
    } else if (!strcmp(name, "name")) {
        size_t len = 0;
        const char *s = lua_isnil(L, 3) ? NULL : luaL_checklstring(L, 3, &len);
        if (kxkey_set_name(k, s, len) < 0)
            return luaL_error(L, "low mem");
    } else if (!strcmp(name, "rpid")) {
        /* The bits 2 and 4 are 1 << 1 and 1 << 2, the bits 1 and 2 named at set_owned_text. */
        set_owned_text(L, k, &k->rpid, &k->rpid_len, 2);
    } else if (!strcmp(name, "credid")) {
        set_owned_text(L, k, &k->credid, &k->credid_len, 4);
    } else {
        return luaL_error(L, "unknown field %s", name);
    }
    return 0;
}

/* ---- chains ---- */

static kxchain *check_chain(lua_State *L, int idx)
{
    return (kxchain *)*check_ptr(L, idx, LB_CHAIN);
}

static int chain_new(lua_State *L)
{
    void **p = new_ptr(L, LB_CHAIN);
    kxchain *c = kxchain_new();
    if (!c)
        return luaL_error(L, "kxchain.new: no mem");
    *p = c;
    return 1;
}

static int chain_gc(lua_State *L)
{
    void **p = check_ptr(L, 1, LB_CHAIN);
    if (*p)
        kxchain_del_ref((kxchain **)p);
    *p = NULL;
    return 0;
}

static int chain_add(lua_State *L)
{
    kxchain *c = check_chain(L, 1);
    int r = 0;
    /* A null entry separates sub-chains. If the chain already holds keys, one is added first, so
       adding C to a chain of A and B gives A, B, null, C, and C begins sub-chain 2. */
    if (c->key_count)
        r = kxchain_add(c, NULL);
    if (r == 0) {
        kxkey *k = lb_test_key(L, 2);
        if (k)
            r = kxchain_add(c, k);
        else if (lua_istable(L, 2))
            r = chain_from_table(L, 2, c);
    }
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

/* Returns the keys of sub-chain n, counted from 1, as a new table of shared keys. */
static int chain_get_sub(lua_State *L)
{
    kxchain *c = check_chain(L, 1);
    lua_Integer n = luaL_checkinteger(L, 2);
    if (n < 1)
        return kx_lua_fail_nil(L, PK(KXPKI_ERR_ARG));
    /* For the entries A, B, null, C and n = 2, start runs to the null at 2 and then to 3, where C
       is found. For n = 3 it goes on to 5, past the 4 entries, and the call fails. start may thus
       exceed entries, which is why it is compared with >=. */
    uint32_t entries = kxchain_entries(c), start = 0;
    for (lua_Integer sub = 1; sub < n && start < entries; ++sub) {
        while (start < entries && c->entries[start])
            ++start;
        ++start; /* over the separator */
    }
    if (start >= entries || !c->entries[start])
        return kx_lua_fail_nil(L, PK(KXPKI_ERR_ARG));
    lua_newtable(L);
    lua_Integer i = 0;
    for (uint32_t e = start; e < entries && c->entries[e]; ++e) {
        lb_push_key(L, c->entries[e]);
        lua_rawseti(L, -2, ++i);
    }
    return 1;
}

static const luaL_Reg chain_methods[] = {
    {"add", chain_add},
    {"get_sub", chain_get_sub},
    {NULL, NULL},
};

/* ---- signature records ---- */

static kxsign *check_sign(lua_State *L, int idx)
{
    return (kxsign *)*check_ptr(L, idx, LB_SIGN);
}

static int sign_gc(lua_State *L)
{
    void **p = check_ptr(L, 1, LB_SIGN);
    if (*p)
        kxsign_del_ref((kxsign **)p);
    *p = NULL;
    return 0;
}

static int sign_chain_count(lua_State *L)
{
    kxsign *s = check_sign(L, 1);
    lua_pushinteger(L, s->chain ? kxchain_sub_count(s->chain) : 0);
    return 1;
}

/* The script gets the record's own chain, not a copy, so keys added through it appear in the
   record as well. */
static int sign_get_chain(lua_State *L)
{
    kxsign *s = check_sign(L, 1);
    if (!s->chain)
        return kx_lua_fail_nil(L, PK(KXPKI_ERR_ARG));
    lb_push_chain(L, s->chain);
    return 1;
}

static const luaL_Reg sign_methods[] = {
    {"chain_count", sign_chain_count},
    {"get_chain", sign_get_chain},
    {NULL, NULL},
};

/* Fields of a record can only be read, since the type is registered without a __newindex function. */
static int sign_index(lua_State *L)
{
    kxsign *s = check_sign(L, 1);
    const char *name = luaL_checkstring(L, 2);
    if (!strcmp(name, "flags"))
        lua_pushinteger(L, (lua_Integer)s->flags);
    else if (!strcmp(name, "timestamp"))
        lua_pushinteger(L, (lua_Integer)s->timestamp);
    else if (!strcmp(name, "data_size"))
        lua_pushinteger(L, (lua_Integer)s->data_size);
    else {
        lua_getmetatable(L, 1);
        lua_getfield(L, -1, "methods");
        if (lua_getfield(L, -1, name) == LUA_TNIL)
            return luaL_error(L, "unknown field %s", name);
    }
    return 1;
}

/* ---- verification contexts ---- */

static kxvctx *check_vctx(lua_State *L, int idx)
{
    return (kxvctx *)*check_ptr(L, idx, LB_VCTX);
}

static int vctx_new(lua_State *L)
{
    void **p = new_ptr(L, LB_VCTX);
    kxvctx *c = kxvctx_new();
    if (!c)
        return luaL_error(L, "kxvctx.new: no mem");
    *p = c;
    return 1;
}

static int vctx_gc(lua_State *L)
{
    void **p = check_ptr(L, 1, LB_VCTX);
    if (*p)
        kxvctx_del_ref((kxvctx **)p);
    *p = NULL;
    return 0;
}

static int vctx_set_roots(lua_State *L)
{
    kxvctx *c = check_vctx(L, 1);
    kxchain *chain = NULL;
    /* nil gives an empty chain here, so the context ends up with a roots chain that has no keys,
       not with no chain. */
    int r = lb_chain_arg(L, 2, &chain);
    if (r < 0)
        return kx_lua_fail(L, r);
    r = kxvctx_set_roots(c, chain);
    kxchain_del_ref(&chain);
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int vctx_get_roots(lua_State *L)
{
    kxvctx *c = check_vctx(L, 1);
    /* A context without roots gives an empty table and not nil. Either result can be passed back
       to set_roots, as lb_chain_arg accepts both. */
    if (!c->roots)
        lua_newtable(L);
    else
        lb_push_chain(L, c->roots);
    return 1;
}

static int vctx_add(lua_State *L)
{
    kxvctx *c = check_vctx(L, 1);
    void **p;
    int r;
    /* The type of the argument decides which list it joins; a key or a chain is refused. Roots are
       set through set_roots instead. */
    if ((p = (void **)kx_lua_test_udata(L, 2, LB_KEYLIST)) != NULL)
        r = kxvctx_add_keylist(c, (kxkeylist *)*p);
    else if ((p = (void **)kx_lua_test_udata(L, 2, LB_KEYRING)) != NULL)
        r = kxvctx_add_keyring(c, (kxkeyring *)*p);
    else
        r = PK(KXPKI_ERR_ARG);
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static const luaL_Reg vctx_methods[] = {
    {"set_roots", vctx_set_roots},
    {"get_roots", vctx_get_roots},
    {"add", vctx_add},
    {NULL, NULL},
};

/* ---- key lists ---- */

static kxkeylist *check_keylist(lua_State *L, int idx)
{
    return (kxkeylist *)*check_ptr(L, idx, LB_KEYLIST);
}

static int keylist_new(lua_State *L)
{
    void **p = new_ptr(L, LB_KEYLIST);
    kxkeylist *l = kxkeylist_new();
    if (!l)
        return luaL_error(L, "kxkeylist.new: no mem");
    *p = l;
    return 1;
}

static int keylist_gc(lua_State *L)
{
    void **p = check_ptr(L, 1, LB_KEYLIST);
    if (*p)
        kxkeylist_del_ref((kxkeylist **)p);
    *p = NULL;
    return 0;
}

static int keylist_add(lua_State *L)
{
    int r = kxkeylist_add(check_keylist(L, 1), check_key(L, 2));
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int keylist_set_chain(lua_State *L)
{
    kxkeylist *l = check_keylist(L, 1);
    /* Handled ahead of lb_chain_arg, which would turn nil into an empty chain. Here nil has to
       mean no signer at all. */
    if (lua_isnoneornil(L, 2)) {
        int r = kxkeylist_set_signer(l, NULL);
        return r < 0 ? kx_lua_fail(L, r) : 0;
    }
    kxchain *chain = NULL;
    int r = lb_chain_arg(L, 2, &chain);
    if (r < 0)
        return kx_lua_fail(L, r);
    r = kxkeylist_set_signer(l, chain);
    kxchain_del_ref(&chain);
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int keylist_read(lua_State *L)
{
    kxkeylist *l = check_keylist(L, 1);
    const char *path = luaL_checkstring(L, 2);
    /* Only a context value is used here. Anything else, a key or a table of keys included, counts
       as no context, unlike the arguments that go through lb_vctx_arg. */
    void **c = (void **)kx_lua_test_udata(L, 3, LB_VCTX);
    errno = 0;
    int r = kxkeylist_read_file(l, path, c ? (kxvctx *)*c : NULL);
    return r < 0 ? kx_lua_fail_errno(L, r, errno) : 0;
}

static int keylist_write(lua_State *L)
{
    kxkeylist *l = check_keylist(L, 1);
    const char *path = luaL_checkstring(L, 2);
    errno = 0;
    int r = kxkeylist_write_file(l, path);
    return r < 0 ? kx_lua_fail_errno(L, r, errno) : 0;
}

static const luaL_Reg keylist_methods[] = {
    {"add", keylist_add},
    {"set_chain", keylist_set_chain},
    {"read", keylist_read},
    {"write", keylist_write},
    {NULL, NULL},
};

/* ---- keyrings ---- */

static kxkeyring *check_keyring(lua_State *L, int idx)
{
    return (kxkeyring *)*check_ptr(L, idx, LB_KEYRING);
}

static int keyring_new(lua_State *L)
{
    void **p = new_ptr(L, LB_KEYRING);
    kxkeyring *r = kxkeyring_new();
    if (!r)
        return luaL_error(L, "kxkeyring.new: no mem");
    *p = r;
    return 1;
}

static int keyring_gc(lua_State *L)
{
    void **p = check_ptr(L, 1, LB_KEYRING);
    if (*p)
        kxkeyring_del_ref((kxkeyring **)p);
    *p = NULL;
    return 0;
}

/* Key-derivation and random failures are reported alone, file failures with errno. */
static int keyring_result(lua_State *L, int r, int err)
{
    if (r >= 0)
        return 0;
    int e = kx_error_number(r);
    /* For these two errno would hold nothing that belongs to the failure, so it is left out. */
    if (e == KXPKI_ERR_KDF || e == KXPKI_ERR_RANDOM)
        return kx_lua_fail(L, r);
    return kx_lua_fail_errno(L, r, err);
}

static int keyring_read(lua_State *L)
{
    kxkeyring *ring = check_keyring(L, 1);
    const char *path = luaL_checkstring(L, 2);
    /* Passed on as a C string, so the password ends at its first zero byte. An empty string is
       still a password, because only a missing one or nil gives null. */
    const char *password = luaL_optstring(L, 3, NULL);
    errno = 0;
    int r = password ? kxkeyring_read_file_password(ring, path, password) : kxkeyring_read_file(ring, path, NULL);
    return keyring_result(L, r, errno);
}

/* write(path [, password [, clear]]): without a password private keys are written only when
 * the script asks for it with a third argument true. The refusal says why beside its code. */
static int keyring_write(lua_State *L)
{
    kxkeyring *ring = check_keyring(L, 1);
    const char *path = luaL_checkstring(L, 2);
    const char *password = luaL_optstring(L, 3, NULL);
    /* Only the boolean true counts; 1 or a string does not, although Lua would treat both as true.
       The index is 4 because the keyring itself is argument 1. */
    int allow_clear = lua_isboolean(L, 4) && lua_toboolean(L, 4);
    if (!password && !allow_clear && kxkeyring_has_private(ring)) {
        /* Pushes two values, the code and 0, and the text below makes the third. */
        kx_lua_fail_errno(L, PK(KXPKI_ERR_ARG), 0);
        lua_pushstring(L,
            "private keys are not written to a keyring without a password: give a password, "
            "or true as the third argument to write them in clear");
        return 3;
    }
    errno = 0;
    int r = password ? kxkeyring_write_file_password(ring, path, password)
                     : kxkeyring_write_file(ring, path, NULL, NULL, allow_clear);
    return keyring_result(L, r, errno);
}

static int keyring_add(lua_State *L)
{
    int r = kxkeyring_add(check_keyring(L, 1), check_key(L, 2));
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int keyring_remove(lua_State *L)
{
    int r = kxkeyring_remove(check_keyring(L, 1), check_key(L, 2));
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int keyring_find(lua_State *L)
{
    kxkeyring *ring = check_keyring(L, 1);
    kxkey *k = check_key(L, 2);
    kxkey *found = NULL;
    /* The result is the ring's own key, not a copy, so changes made through it reach the ring. No
       match gives no value, while a failed search gives nil and a code. */
    int r = kxkeyring_locate(ring, k, &found);
    if (r < 0)
        return kx_lua_fail_nil(L, r);
    if (!found)
        return 0;
    lb_push_key(L, found);
    return 1;
}

static int keyring_keys(lua_State *L)
{
    kxkeyring *ring = check_keyring(L, 1);
    lua_newtable(L);
    lua_Integer i = 0;
    /* Follows the next links of the keys themselves, the links that key_read and key_free
       preserve. The table is made at the time of the call, but its keys are shared with the ring. */
    for (kxkey *k = ring->keys; k; k = k->next) {
        lb_push_key(L, k);
        lua_rawseti(L, -2, ++i);
    }
    return 1;
}

/* Clears the ring and keeps the value. Key values a script has already taken from it hold
   references of their own. */
static int keyring_free(lua_State *L)
{
    int r = kxkeyring_clear(check_keyring(L, 1));
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static const luaL_Reg keyring_methods[] = {
    {"read", keyring_read},
    {"write", keyring_write},
    {"add", keyring_add},
    {"remove", keyring_remove},
    {"find", keyring_find},
    {"keys", keyring_keys},
    {"free", keyring_free},
    {NULL, NULL},
};

/* ---- boot images ---- */

static bmimg *check_bmimg(lua_State *L, int idx)
{
    /* A boot image is not counted: one value owns it, so it is never pushed a second time. The
       null test catches a value whose image was already freed. */
    bmimg *img = (bmimg *)*check_ptr(L, idx, LB_BMIMG);
    if (!img)
        luaL_error(L, "bmimg: released");
    return img;
}

static int bmimg_new_l(lua_State *L)
{
    void **p = new_ptr(L, LB_BMIMG);
    bmimg *img = (bmimg *)malloc(sizeof(*img));
    if (!img)
        return luaL_error(L, "bmimg.new: no mem");
    /* malloc leaves the record unset, so bmimg_init must run before the value takes it over and
       bmimg_gc can see it. */
    bmimg_init(img);
    *p = img;
    return 1;
}

static int bmimg_gc(lua_State *L)
{
    void **p = check_ptr(L, 1, LB_BMIMG);
    if (*p) {
        /* What the image holds is released first and then the record from bmimg_new_l. */
        bmimg_free((bmimg *)*p);
        free(*p);
    }
    *p = NULL;
    return 0;
}

static int bmimg_image_l(lua_State *L)
{
    int r = bmimg_load_image(check_bmimg(L, 1), luaL_checkstring(L, 2));
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int bmimg_small_sign_l(lua_State *L)
{
    int r = bmimg_small_sign(check_bmimg(L, 1), check_key(L, 2));
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int bmimg_sign_l(lua_State *L)
{
    bmimg *img = check_bmimg(L, 1);
    kxchain *chain = NULL;
    int r = lb_chain_arg(L, 2, &chain);
    if (r < 0)
        return kx_lua_fail(L, r);
    /* The chain is needed only during the call, and its reference is dropped whatever the result. */
    r = bmimg_sign(img, chain);
    kxchain_del_ref(&chain);
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int bmimg_write_l(lua_State *L)
{
    bmimg *img = check_bmimg(L, 1);
    const char *path = luaL_checkstring(L, 2);
    errno = 0;
    int r = bmimg_write(img, path);
    if (r == KXPKI_ERR_FILE)
        return kx_lua_fail_errno(L, r, errno);
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int bmimg_read_l(lua_State *L)
{
    bmimg *img = check_bmimg(L, 1);
    const char *path = luaL_checkstring(L, 2);
    errno = 0;
    int r = bmimg_read(img, path);
    if (r == KXPKI_ERR_FILE)
        return kx_lua_fail_errno(L, r, errno);
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int bmimg_verify_l(lua_State *L)
{
    bmimg *img = check_bmimg(L, 1);
    /* ca at index 3 is optional, and anything but a key counts as none. It is read before the
       context is made, so there is nothing to drop if reading it should fail. */
    kxkey *ca = lb_test_key(L, 3);
    kxvctx *ctx = NULL;
    int r = lb_vctx_arg(L, 2, &ctx);
    if (r < 0)
        return kx_lua_fail(L, r);
    int stage = 0;
    r = bmimg_verify(img, ctx, ca, &stage);
    if (ctx)
        kxvctx_del_ref(&ctx);
    if (r == 0)
        return 0;
    /* A digest mismatch returns a second value, the stage that bmimg_verify reported. Other
       failures return only the code. */
    if (r == KXPKI_ERR_DIGEST) {
        lua_pushinteger(L, r);
        lua_pushinteger(L, stage);
        return 2;
    }
    return kx_lua_fail(L, r);
}

static const luaL_Reg bmimg_methods[] = {
    {"image", bmimg_image_l},
    {"small_sign", bmimg_small_sign_l},
    {"sign", bmimg_sign_l},
    {"write", bmimg_write_l},
    {"read", bmimg_read_l},
    {"verify", bmimg_verify_l},
    {NULL, NULL},
};

/* Pushes the id and sets *results to 1 only if the first three words are zero. Otherwise the field
   reads as no value, where push_id would give hex text. */
static void push_wellknown(lua_State *L, const kxkeyid *id, int *results)
{
    if (!id->w[0] && !id->w[1] && !id->w[2]) {
        lua_pushinteger(L, (lua_Integer)id->w[3]);
        *results = 1;
    }
}

static int bmimg_index(lua_State *L)
{
    bmimg *img = check_bmimg(L, 1);
    const char *name = luaL_checkstring(L, 2);
    int results = 1;
    if (!strcmp(name, "type")) {
        lua_pushinteger(L, (lua_Integer)img->h.type);
    } else if (!strcmp(name, "storage")) {
        lua_pushinteger(L, (lua_Integer)img->h.storage);
    } else if (!strcmp(name, "img_size")) {
        lua_pushinteger(L, (lua_Integer)img->h.img_size);
    } else if (!strcmp(name, "small_flags")) {
        lua_pushinteger(L, (lua_Integer)img->h.small_flags);
    } else if (!strcmp(name, "small_id") || !strcmp(name, "small_ca")) {
        results = 0;
        /* Index 6 is the first letter after "small_", which tells "small_id" from "small_ca".
           results starts at 0 because the id may push nothing. */
        push_wellknown(L, name[6] == 'i' ? &img->h.small_id : &img->h.small_ca, &results);
    } else if (!strcmp(name, "signature")) {
        /* The record is part of the image and has no lifetime of its own, so the script gets a
           copy that outlives the image. Changes to the image do not show in it. */
        void **p = new_ptr(L, LB_SIGN);
        kxsign *copy = kxsign_new();
        if (!copy)
            return luaL_error(L, "bmimg.signature: no mem");
        int r = kxsign_copy(copy, &img->sig);
        if (r < 0) {
            kxsign_del_ref(&copy);
            return kx_lua_fail_nil(L, r);
        }
        /* Set after the copy, which may have brought the count of the embedded record along. */
        copy->refs = 1;
        *p = copy;
    } else {
        lua_getmetatable(L, 1);
        lua_getfield(L, -1, "methods");
        if (lua_getfield(L, -1, name) == LUA_TNIL)
            return luaL_error(L, "unknown field %s", name);
    }
    return results;
}

static int bmimg_newindex(lua_State *L)
{
    bmimg *img = check_bmimg(L, 1);
    const char *name = luaL_checkstring(L, 2);
    /* The name selects a target, either u for a number or id for a key id, and the value is stored
       below. mem_type can be set here but is not among the fields bmimg_index reads. */
    uint32_t *u = NULL;
    kxkeyid *id = NULL;
    if (!strcmp(name, "type"))
        u = &img->h.type;
    else if (!strcmp(name, "mem_type"))
        u = &img->mem_type;
    else if (!strcmp(name, "storage"))
        u = &img->h.storage;
    else if (!strcmp(name, "img_size"))
        u = &img->h.img_size;
    else if (!strcmp(name, "small_flags"))
        u = &img->h.small_flags;
    else if (!strcmp(name, "small_id"))
        id = &img->h.small_id;
    else if (!strcmp(name, "small_ca"))
        id = &img->h.small_ca;
    else
        return luaL_error(L, "unknown field %s", name);
    if (u) {
        *u = (uint32_t)luaL_checkinteger(L, 3);
    } else if (lua_isinteger(L, 3)) {
        id->w[0] = id->w[1] = id->w[2] = 0;
        id->w[3] = (uint32_t)lua_tointeger(L, 3);
    }
    return 0;
}

/* ---- byte helpers ---- */

static int utils_hex_enc(lua_State *L)
{
    size_t len = 0;
    const char *s = luaL_checklstring(L, 1, &len);
    /* Room for two digits per byte and the terminator. Only the digits are pushed, so 3 bytes give
       a string of 6 characters. */
    char *out = (char *)malloc(len * 2 + 1);
    if (!out)
        return kx_lua_fail_nil(L, KXPKI_ERR_MEMORY);
    if (!hex_encode(s, len, out, len * 2 + 1)) {
        free(out);
        return kx_lua_fail_nil(L, PK(KXPKI_ERR_INTERNAL));
    }
    lua_pushlstring(L, out, len * 2);
    free(out);
    return 1;
}

static int utils_hex_dec(lua_State *L)
{
    size_t len = 0;
    const char *s = luaL_checklstring(L, 1, &len);
    uint8_t *out = (uint8_t *)malloc(len / 2 + 1);
    if (!out)
        return kx_lua_fail_nil(L, KXPKI_ERR_MEMORY);
    /* n is the number of bytes decoded. The result is a Lua string of raw bytes and may contain
       zeros, so the length is passed explicitly. */
    int n = hex_decode(s, len, out, len / 2 + 1);
    lua_pushlstring(L, (const char *)out, (size_t)n);
    free(out);
    return 1;
}

static int utils_hash(lua_State *L)
{
    const char *name = luaL_checkstring(L, 1);
    size_t len = 0;
    const char *s = luaL_checklstring(L, 2, &len);
    /* Both spellings name the same hash, and any other name is refused. The result is 64 raw
       bytes; hex_enc turns it into 128 digits. */
    if (strcmp(name, "SHA2-512") && strcmp(name, "SHA-512"))
        return kx_lua_fail_nil(L, KXPKI_ERR_ALG);
    uint8_t d[64];
    sha512_hash(s, len, d);
    lua_pushlstring(L, (const char *)d, sizeof(d));
    return 1;
}

/* The answer is the integer 0, which Lua counts as true, so a script must compare it with 0. */
static int pki_is_release(lua_State *L)
{
    lua_pushinteger(L, 0);
    return 1;
}

/* ---- registration ---- */

/* A metatable whose __index (and __newindex) are functions; methods live in its "methods". */
static void new_field_type(lua_State *L, const char *name, const luaL_Reg *methods, lua_CFunction index,
    lua_CFunction newindex, lua_CFunction gc)
{
    /* Sized for both functions and a terminator. Without a newindex function the second name
       becomes null and ends the list one entry earlier. */
    luaL_Reg meta[4] = {{"__index", index}, {"__newindex", newindex}, {NULL, NULL}, {NULL, NULL}};
    if (!newindex)
        meta[1].name = NULL;
    kx_lua_new_type(L, name, meta, gc);
    /* lua_pushfstring leaves the name on the stack below the metatable, so the final pop removes
       two values. The "kx." prefix must match the one kx_lua_new_type registers under. */
    luaL_getmetatable(L, lua_pushfstring(L, "kx.%s", name));
    lua_newtable(L);
    luaL_setfuncs(L, methods, 0);
    lua_setfield(L, -2, "methods");
    lua_pop(L, 2);
}

/* Gives a constant the same name in Lua as in C. The # operator uses the name as written, while
   the second use expands to its value. */
#define C(name)                                                                                                        \
    {                                                                                                                  \
#name, name                                                                                                    \
    }

static const kx_lua_const key_constants[] = {
    C(KXPKI_FOREST_DEV),
    C(KXPKI_FOREST_DEV_TEST),
    C(KXPKI_FOREST_SSH_USER),
    C(KXPKI_FOREST_SSH_HOST),
    C(KXPKI_FOREST_SSH_TEST),
    C(KXPKI_FOREST_PROD),
    C(KXPKI_FOREST_PROD_TEST),
    C(KXPKI_FOREST_SUPPORT),
    C(KXPKI_FOREST_SUPPORT_TEST),
    C(KXKEY_FLAG_PREHASH),
    C(KXKEY_FLAG_ROOT),
    C(KXKEY_FLAG_HC),
    C(KXKEY_FLAG_HSM),
    C(KXKEY_FLAG_CA),
    C(KXKEY_FLAG_KEYLIST),
    C(KXKEY_FLAG_RESERVED_1),
    C(KXKEY_FLAG_RESERVED_2),
    C(KXKEY_FLAG_SMALL_CERT),
    C(KXKEY_FLAG_DATA),
    C(KXKEY_FLAG_RELAY_SCRIPT),
    C(KXKEY_FLAG_FW),
    C(KXKEY_FLAG_TLS),
    C(KXKEY_FLAG_SSH),
    C(KXKEY_FLAG_KALVENTO_SCRIPT),
    C(KXKEY_FLAG_RESERVED_5),
    C(KXKEY_FLAG_RESERVED_6),
    C(KXKEY_FLAG_RESERVED_7),
    C(KXKEY_FLAG_RESERVED_8),
    C(KXKEY_FLAG_RESERVED_9),
    C(KXKEY_FLAG_RESERVED_10),
    C(KXKEY_FLAG_RESERVED_11),
    C(KXKEY_FLAG_RESERVED_12),
    C(KXKEY_FLAG_GPG_AUTH),
    C(KXKEY_FLAG_OMITTED),
    C(KXKEY_FLAG_FIDO),
    C(KXSIGN_ALG_ED25519),
    C(KXSIGN_ALG_ED25519PH),
    C(KXSIGN_ALG_X25519),
    C(KXKEY_STATE_NONE),
    C(KXKEY_STATE_CREATED),
    C(KXKEY_STATE_ACTIVE),
    C(KXKEY_STATE_SUSPENDED),
    C(KXKEY_STATE_REVOKED),
    C(KXKEY_STATE_DESTROYED),
    {NULL, 0},
};

/* Entries written out in full have a script name that differs from the C constant or a value given
   right here. The null name ends the list. */
static const kx_lua_const bmimg_constants[] = {
    C(KXIMG_MAGIC_PCPU_FIRST),
    C(KXIMG_MAGIC_PCPU_FIRST_UPGRADE),
    C(KXIMG_MAGIC_PCPU_SECOND),
    C(KXIMG_MAGIC_PCPU_SECOND_UPGRADE),
    C(KXIMG_MAGIC_PCPU_FW),
    C(KXIMG_MAGIC_MCPU),
    {"PCPU_RAM", KXIMG_MEM_PCPU_RAM},
    {"PCPU_SPI", KXIMG_MEM_PCPU_SPI},
    {"PCPU_MMC", KXIMG_MEM_PCPU_MMC},
    {"MCPU_RAM", KXIMG_MEM_MCPU_RAM},
    {"MCPU_FLASH", KXIMG_MEM_MCPU_FLASH},
    {"PCPU_BL1_SPI", 0},
    {"PCPU_BL1_MMC", 0},
    {"PCPU_BL1_RAM", 0x402F0400},
    {"PCPU_BL2_FLASH1", 0x20000},
    {"PCPU_BL2_FLASH2", 0x120000},
    {"PCPU_BL2_RAM", 0x84000000},
    {"PCPU_FW_FLASH", 0x20000},
    {"PCPU_FW_RAM", 0x80000000},
    {"MCPU_FLASH_START", 0x8000000},
    {"KXIMG_MEM_MCPU_RAM", 0x20003000},
    {NULL, 0},
};

static const kx_lua_const vctx_constants[] = {
    {"KXVCTX_FLAG_REQ_LISTED", KXVCTX_FLAG_REQ_LISTED},
    {NULL, 0},
};

void kx_open_pki(lua_State *L)
{
    kx_lua_check_version(L);

    static const luaL_Reg pki_funcs[] = {{"is_release", pki_is_release}, {NULL, NULL}};
    kx_lua_set_global_table(L, "kxpki", pki_funcs);

    /* Types with readable fields go through new_field_type, which adds the "methods" table that
       their index functions look up. Types with methods only are registered directly. */
    new_field_type(L, LB_KEY, key_methods, key_index, key_newindex, key_gc);
    /* verify_data is also among the key methods. Called as a function it takes a context, key,
       table or nil first; called on a key, that key takes the same place. */
    static const luaL_Reg key_funcs[]
        = {{"new", key_new}, {"make_id", key_make_id}, {"verify_data", key_verify_data}, {NULL, NULL}};
    kx_lua_set_global_table(L, "kxkey", key_funcs);
    kx_lua_set_constants(L, key_constants);

    kx_lua_new_type(L, LB_KEYRING, keyring_methods, keyring_gc);
    static const luaL_Reg keyring_funcs[] = {{"new", keyring_new}, {NULL, NULL}};
    kx_lua_set_global_table(L, "kxkeyring", keyring_funcs);

    kx_lua_new_type(L, LB_CHAIN, chain_methods, chain_gc);
    static const luaL_Reg chain_funcs[] = {{"new", chain_new}, {NULL, NULL}};
    kx_lua_set_global_table(L, "kxchain", chain_funcs);

    kx_lua_new_type(L, LB_KEYLIST, keylist_methods, keylist_gc);
    static const luaL_Reg keylist_funcs[] = {{"new", keylist_new}, {NULL, NULL}};
    kx_lua_set_global_table(L, "kxkeylist", keylist_funcs);

    new_field_type(L, LB_BMIMG, bmimg_methods, bmimg_index, bmimg_newindex, bmimg_gc);
    static const luaL_Reg bmimg_funcs[] = {{"new", bmimg_new_l}, {NULL, NULL}};
    kx_lua_set_global_table(L, "bmimg", bmimg_funcs);
    kx_lua_set_constants(L, bmimg_constants);

    /* No global table and no constructor: scripts get signature records from sign_data, from a box
       or from a boot image. */
    new_field_type(L, LB_SIGN, sign_methods, sign_index, NULL, sign_gc);

    static const luaL_Reg utils_funcs[]
        = {{"hex_enc", utils_hex_enc}, {"hex_dec", utils_hex_dec}, {"hash", utils_hash}, {NULL, NULL}};
    kx_lua_set_global_table(L, "kxutils", utils_funcs);

    kx_lua_new_type(L, LB_VCTX, vctx_methods, vctx_gc);
    static const luaL_Reg vctx_funcs[] = {{"new", vctx_new}, {NULL, NULL}};
    kx_lua_set_global_table(L, "kxvctx", vctx_funcs);
    kx_lua_set_constants(L, vctx_constants);
}
