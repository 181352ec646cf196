/* Conversions shared by the key and box bindings (internal to the script layer). */
#ifndef UPLINK_LBIND_H
#define UPLINK_LBIND_H

#include "kxlua.h"

struct kxkey;
struct kxchain;
struct kxsign;
struct kxvctx;

/* Registry type names without the "kx." prefix. */
#define LB_KEY "key"
#define LB_CHAIN "chain"
#define LB_SIGN "signature"
#define LB_VCTX "vctx"
#define LB_KEYLIST "keylist"
#define LB_KEYRING "keyring"
#define LB_BMIMG "bmimg"

/* Chain argument at idx: a chain (shared), nil (empty chain), a key or a table of keys (a new
 * chain). 0 and a reference the caller drops with kxchain_del_ref, or a packed code. */
int lb_chain_arg(lua_State *L, int idx, struct kxchain **out);
/* Context argument at idx: a context (shared), nil or none (no context: *out null), a key or a
 * non-empty table of keys (a new context with those roots). 0 and a reference the caller drops
 * with kxvctx_del_ref, or a packed code. */
int lb_vctx_arg(lua_State *L, int idx, struct kxvctx **out);
/* Push a script value for an existing object, taking a reference. */
void lb_push_key(lua_State *L, struct kxkey *key);
void lb_push_chain(lua_State *L, struct kxchain *chain);
void lb_push_sign(lua_State *L, struct kxsign *sig);
/* The key of a "kx.key" value at idx, or null. */
struct kxkey *lb_test_key(lua_State *L, int idx);

#endif
