/* Script bindings of the key infrastructure ("kx.key", "kx.chain", ...) and of boxes ("kx.kxbox",
 * "kx.embf"), and the few entry points the script host needs to wrap its own boxes. */
#ifndef UPLINK_KXBINDINGS_H
#define UPLINK_KXBINDINGS_H

#include "uplink_global.h"

typedef struct lua_State lua_State;
struct kxbox;

UPLINK_BEGIN_DECLS

/* Open functions, called by the host in its module order; each returns no Lua value.
 * kx_open_pki opens every key module and sets the global `kxpki`. */
void kx_open_pki(lua_State *L);
void kx_open_kxbox(lua_State *L);
void kx_open_embf(lua_State *L);

/* Pushes a "kx.kxbox" value around an existing box (the same as kxbox_push of kxlua.h), taking a
 * counted reference (an uncounted box, count -64, is held without one and never released by the
 * value). 0, or a packed -2 when no value could be made (nothing pushed then); a packed -1 for a
 * null state or box. */
int kx_push_kxbox(lua_State *L, struct kxbox *box);

/* Pushes a "kx.kxbox" value around a new heap box (kxbox_init, count 1) and returns the box, or
 * null when memory runs out (nothing pushed then). The value owns the only reference. */
struct kxbox *kx_new_kxbox(lua_State *L);

/* The box of a "kx.kxbox" value at idx, or null when the value is something else. */
struct kxbox *kx_to_kxbox(lua_State *L, int idx);

UPLINK_END_DECLS

#endif
