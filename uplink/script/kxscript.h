/* The uplink script host: one process-wide Lua state, scripts from files, box members and the
 * command line.
 *
 * The uplink_ functions forward to the app_ ones. Every function taking a state uses the host
 * state when given null. Results follow the library convention: 0 or a negative code, packed
 * below -0x10000. Host error numbers: -1 invalid argument, -2 out of memory, -3 the script did
 * not compile, -4 the script raised an error, -5 the script is empty. */
#ifndef UPLINK_KXSCRIPT_H
#define UPLINK_KXSCRIPT_H

#include <stddef.h>

#include "uplink_global.h"

UPLINK_BEGIN_DECLS

struct lua_State;
struct kxbox;

#define KXSCRIPT_ERR_ARG (-1)
#define KXSCRIPT_ERR_MEMORY (-2)
#define KXSCRIPT_ERR_COMPILE (-3)
#define KXSCRIPT_ERR_RUN (-4)
#define KXSCRIPT_ERR_EMPTY (-5)

/* Process set-up for the socket layer; 0. */
UPLINK_API int uplink_init(void);
/* Undoes every set-up made so far; -1. */
UPLINK_API int uplink_deinit(void);

/* Opens the host state (closing an open one first) with context[1] = progname and every module
 * of the build; 0, or packed -1 (null name) or -2 (no state, or a module failed to open). */
UPLINK_API int app_open_lua(const char *progname);
/* app_open_lua("uplink"). */
UPLINK_API int uplink_open_lua(void);
/* Drops the userdata globals, collects twice and closes the host state. */
UPLINK_API void app_close_lua(void);
UPLINK_API void uplink_close_lua(void);
/* The host state, or null while it is closed. */
UPLINK_API struct lua_State *app_lua_state(void);

/* Compiles and runs one chunk (text or precompiled); 0, packed -1 (null or empty), -3 or -4. */
UPLINK_API int app_run_lua(const char *chunkname, const void *buf, size_t size);
/* Reads the file and runs it under its path; the file reader's negative result unchanged. */
UPLINK_API int app_run_lua_file(const char *path);
UPLINK_API int uplink_run_lua_file(const char *path);
/* Global `arg` = args[0..count-1] at 1..count; packed -1 for a null array, -1 for a null element. */
UPLINK_API int app_set_lua_arg(int count, char **args);
UPLINK_API int uplink_set_lua_arg(int count, char **args);

/* Makes box the current box of the stack (members become loadable with require, the file
 * system no longer is); 0, packed -1 (null box) or -2 (no wrapper). */
UPLINK_API int app_push_kxbox(struct lua_State *L, struct kxbox *box);
UPLINK_API int uplink_push_kxbox(struct kxbox *box);
/* Pops the box stack; the new current box, or null. */
UPLINK_API struct kxbox *app_pop_kxbox(struct lua_State *L);
UPLINK_API struct kxbox *uplink_pop_kxbox(void);
/* Runs member name of box (null: "default.lua", "default.luac" or "default.box"; none: -510
 * unpacked) with the extraction flags. Only a box read through under its policy runs (else
 * packed -1); a nested box is read under the outer one's demands plus signature and brand and
 * must be a script box (else KXBOX_ERR_META_FLAG, packed). */
UPLINK_API int app_kxbox_run(struct kxbox *box, const char *name, unsigned flags);
UPLINK_API int uplink_kxbox_run(struct kxbox *box, const char *name, unsigned flags);

/* The command-line runner: [-C dir] [-S member] [-b] [-D] [-r keyfile] [-L keylist] script
 * [arguments]; the process exit status (0 or 1). */
UPLINK_API int app_lua_main(const char *progname, int argc, char **argv);
UPLINK_API int uplink_lua_main(const char *progname, int argc, char **argv);
/* Prints the usage line to standard output. */
UPLINK_API void app_usage(const char *progname);

/* Stamps and appends text to the default log of the log module; 0, or a negative code (-6 when
 * there is no default log). The host logs compile and run errors through it. */
int log_write_default(const char *text, size_t len);

UPLINK_END_DECLS

#endif
