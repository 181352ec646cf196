/* Internal steps of the script host shared by its runner. */
#ifndef UPLINK_KXHOST_P_H
#define UPLINK_KXHOST_P_H

#include <lua.h>

struct kxbox;
struct kxvctx;

/* The verification context boxes nested in the current run are read with (null: built-in roots). */
void kx_host_set_run_vctx(struct kxvctx *ctx);
/* Requires a box read through to its payload and marked as a script box, pushes it, runs member
 * name (null: its default member) and pops it; 0 or an error code. */
int kx_host_run_script_box(lua_State *L, struct kxbox *box, const char *name);
/* 1 when the first ".lua" ends the name, or the first ".luac" does. */
int kx_host_is_script_name(const char *name);

#endif
