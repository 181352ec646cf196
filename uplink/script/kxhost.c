/* The script host: one process-wide Lua state with the standard libraries and the library's
 * modules, scripts run from buffers, files and box members, and a stack of boxes whose members
 * `require` finds instead of the file system. */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "box/kxbox.h"
#include "kxbindings.h"
#include "kxerror.h"
#include "kxhost_p.h"
#include "kxlua.h"
#include "kxscript.h"
#include "kxutil.h"
#include "pki/kxpki.h"

#include <lualib.h>

#define KX_SCRIPT_MODULE(n) KX_LUA_OPEN(n);
#include "kxmodules_table.h"
#undef KX_SCRIPT_MODULE

#define REG_BOXES "default_kxbox"

static lua_State *g_state;
/* Head of the box stack, threaded through kxbox.next. */
static kxbox *g_boxes;
/* Verification context of the runner's current run, used for boxes nested in it. */
static kxvctx *g_run_vctx;

static lua_State *host(lua_State *L)
{
    return L ? L : g_state;
}

int uplink_init(void)
{
    /* A peer closing a socket must give an error result, not end the process. */
    static int once;
    if (!once) {
        signal(SIGPIPE, SIG_IGN);
        once = 1;
    }
    return 0;
}

int uplink_deinit(void)
{
    return -1;
}

lua_State *app_lua_state(void)
{
    return g_state;
}

void kx_host_set_run_vctx(kxvctx *ctx)
{
    g_run_vctx = ctx;
}

/* ---- globals: brand, kxerrstr, kxerror ---- */

static int g_brand(lua_State *L)
{
    int r = app_add_brand_keys(kx_to_kxbox(L, 1));
    return r ? kx_lua_fail(L, r) : 0;
}

static int g_kxerrstr(lua_State *L)
{
    lua_Integer code = luaL_checkinteger(L, 1);
    char text[1024];
    int n;
    if (code < -0x10000)
        n = snprintf(text, sizeof text, "error %d, line %d, file %d", kx_error_number((int32_t)code),
                     kx_error_line((int32_t)code), kx_error_file((int32_t)code));
    else
        n = snprintf(text, sizeof text, "error %lld", (long long)code);
    if (n >= 0 && n < (int)sizeof text && lua_isinteger(L, 2))
        n += snprintf(text + n, sizeof text - (size_t)n, ", errno %lld", (long long)lua_tointeger(L, 2));
    if (n < 0 || n >= (int)sizeof text)
        return 0;
    lua_pushlstring(L, text, (size_t)n);
    return 1;
}

static int g_kxerror(lua_State *L)
{
    lua_Integer code = luaL_checkinteger(L, 1);
    if (code < -0x10000) {
        lua_pushinteger(L, kx_error_number((int32_t)code));
        lua_pushinteger(L, kx_error_file((int32_t)code));
        lua_pushinteger(L, kx_error_line((int32_t)code));
        return 3;
    }
    lua_pushinteger(L, code);
    return 1;
}

/* ---- opening and closing ---- */

static int open_all(lua_State *L)
{
    const char *progname = lua_touserdata(L, 1);
    luaL_openlibs(L);

    lua_createtable(L, 4, 0);
    lua_pushstring(L, progname);
    lua_rawseti(L, -2, 1);
    lua_setglobal(L, "context");

    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, REG_BOXES);

#define KX_SCRIPT_MODULE(n) kx_open_##n(L);
#include "kxmodules_table.h"
#undef KX_SCRIPT_MODULE

    lua_register(L, "brand", g_brand);
    lua_register(L, "kxerrstr", g_kxerrstr);
    lua_register(L, "kxerror", g_kxerror);
    return 0;
}

int app_open_lua(const char *progname)
{
    if (!progname)
        return KX_ERR(KXSCRIPT_ERR_ARG);
    if (g_state)
        app_close_lua();
    lua_State *L = luaL_newstate();
    if (!L)
        return KX_ERR(KXSCRIPT_ERR_MEMORY);
    g_state = L;
    lua_pushcfunction(L, open_all);
    lua_pushlightuserdata(L, (void *)progname);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        const char *msg = lua_tostring(L, -1);
        printf("Error in Lua: %s\n", msg ? msg : "?");
        lua_pop(L, 1);
        return KX_ERR(KXSCRIPT_ERR_MEMORY);
    }
    return 0;
}

int uplink_open_lua(void)
{
    return app_open_lua("uplink");
}

void app_close_lua(void)
{
    lua_State *L = g_state;
    if (!L)
        return;
    /* The boxes on the stack are held by the registry table and go with the state. */
    while (g_boxes) {
        kxbox *next = g_boxes->next;
        g_boxes->next = NULL;
        g_boxes = next;
    }
    lua_settop(L, 0);
    lua_pushglobaltable(L);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        int udata = lua_type(L, -1) == LUA_TUSERDATA;
        lua_pop(L, 1);
        if (udata) {
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, -4); /* assigning to an existing field keeps the traversal valid */
        }
    }
    lua_pop(L, 1);
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_close(L);
    g_state = NULL;
    g_run_vctx = NULL;
}

void uplink_close_lua(void)
{
    app_close_lua();
}

/* ---- running chunks ---- */

static int report(lua_State *L, const char *format)
{
    size_t len = 0;
    const char *msg = lua_tolstring(L, -1, &len);
    if (!msg) {
        msg = "(error object is not a string)";
        len = strlen(msg);
    }
    log_write_default(msg, len);
    printf(format, msg);
    fflush(stdout);
    lua_pop(L, 1);
    return 0;
}

int app_run_lua(const char *chunkname, const void *buf, size_t size)
{
    lua_State *L = g_state;
    if (!L)
        return KX_ERR(KXSCRIPT_ERR_ARG);
    /* A script of no bytes is a package or file made wrong, not a script that does nothing. */
    if (size == 0)
        return KX_ERR(KXSCRIPT_ERR_EMPTY);
    if (!buf)
        return KX_ERR(KXSCRIPT_ERR_ARG);
    int top = lua_gettop(L);
    int r = 0;
    if (luaL_loadbufferx(L, (const char *)buf, size, chunkname ? chunkname : "=?", NULL) != LUA_OK) {
        report(L, "Error on compile: %s\n");
        r = KX_ERR(KXSCRIPT_ERR_COMPILE);
    } else if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        report(L, "Error in Lua: %s\n");
        r = KX_ERR(KXSCRIPT_ERR_RUN);
    }
    lua_settop(L, top);
    return r;
}

int app_run_lua_file(const char *path)
{
    uint8_t *buf = NULL;
    size_t len = 0;
    int r = read_whole_file(path, &buf, &len);
    if (r < 0)
        return r;
    /* "@" makes Lua name the file itself in its messages. */
    size_t n = strlen(path);
    char *name = malloc(n + 2);
    if (!name) {
        free(buf);
        return KX_ERR(KXSCRIPT_ERR_MEMORY);
    }
    name[0] = '@';
    memcpy(name + 1, path, n + 1);
    r = app_run_lua(name, buf, len);
    free(name);
    free(buf);
    return r;
}

int uplink_run_lua_file(const char *path)
{
    return app_run_lua_file(path);
}

int app_set_lua_arg(int count, char **args)
{
    lua_State *L = g_state;
    if (!L)
        return KX_ERR(KXSCRIPT_ERR_ARG);
    if (count > 0 && !args)
        return KX_ERR(KXSCRIPT_ERR_ARG);
    for (int i = 0; i < count; ++i)
        if (!args[i])
            return KXSCRIPT_ERR_ARG;
    lua_createtable(L, count > 0 ? count : 0, 0);
    for (int i = 0; i < count; ++i) {
        lua_pushstring(L, args[i]);
        lua_rawseti(L, -2, i + 1);
    }
    lua_setglobal(L, "arg");
    return 0;
}

int uplink_set_lua_arg(int count, char **args)
{
    return app_set_lua_arg(count, args);
}

/* ---- the box stack ---- */

/* require's searcher over the members "lua/NAME.lua" and "lua/NAME.luac" of the stacked boxes. */
static int app_box_searcher(lua_State *L)
{
    const char *name = luaL_checkstring(L, 1);
    if (!g_boxes)
        return 0;
    size_t n = strlen(name);
    char path[1025];
    int len;
    if (n > 4 && strcmp(name + n - 4, ".lua") == 0)
        len = snprintf(path, sizeof path, "lua/%s", name);
    else
        len = snprintf(path, sizeof path, "lua/%s.lua", name);
    if (len < 0 || len > 1022)
        return luaL_error(L, "too long package name");
    for (kxbox *box = g_boxes; box; box = box->next) {
        for (int compiled = 0; compiled < 2; ++compiled) {
            path[len] = compiled ? 'c' : '\0';
            path[len + 1] = '\0';
            zip_entry *entry = NULL;
            uint8_t *data = NULL;
            uint32_t size = 0;
            if (zip_find_file(&box->archive, path, &entry) != 0 || !entry)
                continue;
            if (zip_get_contents(&box->archive, entry, 0, &data, &size) != 0)
                continue;
            int r = luaL_loadbufferx(L, data ? (const char *)data : "", size, name, NULL);
            zip_unload_file(&box->archive, entry);
            if (r != LUA_OK)
                return lua_error(L);
            return 1;
        }
    }
    return 0;
}

static int on_stack(const kxbox *box)
{
    for (const kxbox *b = g_boxes; b; b = b->next)
        if (b == box)
            return 1;
    return 0;
}

int app_push_kxbox(lua_State *L, kxbox *box)
{
    L = host(L);
    if (!L || !box || on_stack(box))
        return KX_ERR(KXSCRIPT_ERR_ARG);
    int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, REG_BOXES);
    if (!lua_istable(L, -1) || kx_push_kxbox(L, box) != 0) {
        lua_settop(L, top);
        return KX_ERR(KXSCRIPT_ERR_MEMORY);
    }
    lua_rawseti(L, -2, (lua_Integer)lua_rawlen(L, -2) + 1);
    box->next = g_boxes;
    g_boxes = box;

    /* From now on require looks in package.preload and the stacked boxes only. */
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "searchers");
        if (lua_istable(L, -1)) {
            for (lua_Integer i = (lua_Integer)lua_rawlen(L, -1); i >= 2; --i) {
                lua_pushnil(L);
                lua_rawseti(L, -2, i);
            }
            lua_pushcfunction(L, app_box_searcher);
            lua_rawseti(L, -2, 2);
        }
    }
    lua_settop(L, top);
    return 0;
}

int uplink_push_kxbox(kxbox *box)
{
    return app_push_kxbox(NULL, box);
}

kxbox *app_pop_kxbox(lua_State *L)
{
    L = host(L);
    if (!L || !g_boxes)
        return NULL;
    kxbox *top_box = g_boxes;
    g_boxes = top_box->next;
    top_box->next = NULL;
    int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, REG_BOXES);
    if (lua_istable(L, -1)) {
        lua_Integer n = (lua_Integer)lua_rawlen(L, -1);
        if (n > 0) {
            lua_pushnil(L);
            lua_rawseti(L, -2, n);
        }
    }
    lua_settop(L, top);
    return g_boxes;
}

kxbox *uplink_pop_kxbox(void)
{
    return app_pop_kxbox(NULL);
}

/* ---- running box members ---- */

/* 1 when the first ".lua" ends the name, or the first ".luac" does. */
int kx_host_is_script_name(const char *name)
{
    size_t n = strlen(name);
    const char *p = strstr(name, ".lua");
    if (p && (size_t)(p - name) + 4 == n)
        return 1;
    p = strstr(name, ".luac");
    return p && (size_t)(p - name) + 5 == n;
}

static void context_push(lua_State *L, const char *name)
{
    lua_getglobal(L, "context");
    if (lua_istable(L, -1)) {
        lua_pushstring(L, name);
        lua_rawseti(L, -2, (lua_Integer)lua_rawlen(L, -2) + 1);
    }
    lua_pop(L, 1);
}

static void context_pop(lua_State *L)
{
    lua_getglobal(L, "context");
    if (lua_istable(L, -1)) {
        lua_Integer n = (lua_Integer)lua_rawlen(L, -1);
        if (n > 0) {
            lua_pushnil(L);
            lua_rawseti(L, -2, n);
        }
    }
    lua_pop(L, 1);
}

/* Reads data (C heap, taken over) as a script box nested in outer and runs its default member. */
static int run_nested(lua_State *L, kxbox *outer, uint8_t *data, uint32_t size)
{
    kxbox *box = kx_new_kxbox(L);
    if (!box) {
        free(data);
        return KX_ERR(KXSCRIPT_ERR_MEMORY);
    }
    /* The nested box is held to at least what its outer box was read under: never less than a
     * signed, branded script box, verified against the same context. */
    box->required_flags |= KXKEY_FLAG_KALVENTO_SCRIPT | outer->required_flags;
    box->policy = (box->policy | (outer->policy & ~KXBOX_FLAG_NO_SECURITY)) | KXBOX_FLAG_REQ_SIGN |
                  KXBOX_FLAG_REQ_BRAND;
    int r = app_add_brand_keys(box);
    if (r) {
        free(data);
        return r;
    }
    r = kxbox_read(box, data, size, outer->vctx ? outer->vctx : g_run_vctx);
    if (box->data == data)
        box->state |= KXBOX_STATE_OWNS_DATA; /* the record frees the buffer with itself */
    else
        free(data);
    if (r)
        return r;
    return kx_host_run_script_box(L, box, NULL);
}

int kx_host_run_script_box(lua_State *L, kxbox *box, const char *name)
{
    if (!(box->state & KXBOX_STATE_SEEN_PAYLOAD))
        return KX_ERR(KXSCRIPT_ERR_ARG);
    if (!(kxbox_get_meta(box) & KXBOX_META_FLAG_SCRIPT))
        return KX_ERR(KXBOX_ERR_META_FLAG);
    int r = app_push_kxbox(L, box);
    if (r)
        return r;
    r = app_kxbox_run(box, name, 0);
    app_pop_kxbox(L);
    return r;
}

int app_kxbox_run(kxbox *box, const char *name, unsigned flags)
{
    lua_State *L = g_state;
    if (!box || !L)
        return KX_ERR(KXSCRIPT_ERR_ARG);
    /* Nothing of a box runs unless it was read through to its payload, which the reader only
     * reaches once the box passed the verification its policy demands. */
    if (!(box->state & KXBOX_STATE_SEEN_PAYLOAD))
        return KX_ERR(KXSCRIPT_ERR_ARG);

    zip_entry *entry = NULL;
    int r;
    if (name) {
        r = kxbox_find_file(box, name, &entry);
        if (r)
            return r;
    } else {
        static const char *const defaults[] = {"default.lua", "default.luac", "default.box"};
        r = ZIP_NO_FILE;
        for (size_t i = 0; i < sizeof defaults / sizeof defaults[0] && r == ZIP_NO_FILE; ++i)
            r = kxbox_find_file(box, defaults[i], &entry);
        if (r)
            return r;
    }
    if (!entry || !entry->name)
        return ZIP_NO_FILE;

    uint8_t *data = NULL;
    uint32_t size = 0;
    r = kxbox_get_contents(box, entry, flags | KXBOX_FILE_TAKE, &data, &size);
    if (r)
        return r;

    /* The member's name may go with the entry when the box is released during the run. */
    size_t name_len = strlen(entry->name);
    char *member = malloc(name_len + 1);
    if (!member) {
        free(data);
        return KX_ERR(KXSCRIPT_ERR_MEMORY);
    }
    memcpy(member, entry->name, name_len + 1);

    int top = lua_gettop(L);
    context_push(L, member);
    if (kx_host_is_script_name(member)) {
        r = app_run_lua(member, data, size);
        free(data);
    } else {
        r = run_nested(L, box, data, size);
    }
    lua_settop(L, top);
    if (r == 0)
        context_pop(L);
    free(member);
    return r;
}

int uplink_kxbox_run(kxbox *box, const char *name, unsigned flags)
{
    return app_kxbox_run(box, name, flags);
}

void app_usage(const char *progname)
{
    printf("usage: %s [options] <lua/box file> [arguments]\n", progname ? progname : "");
    fflush(stdout);
}
