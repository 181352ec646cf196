/* Script view of boxes ("kx.kxbox") and of their members ("kx.embf"). A box value holds one
 * counted reference to a heap box record; a member value holds its box value as user value, so
 * the box outlives it. */
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include "../crypto/random.h"
#include "../pki/kxpki.h"
#include "box/kxbox.h"
#include "kxbindings.h"
#include "kxerror.h"
#include "kxscript.h"
#include "kxutil.h"
#include "lbind.h"

/* Like the names in lbind.h these leave out the "kx." prefix, which the registry names carry. */
#define BOX_TYPE "kxbox"
#define EMBF_TYPE "embf"
/* Longest path or member name handled here, in bytes without the terminator. Buffers are declared
   one larger, so a 255-byte path fits and a 256-byte one is refused. */
#define BOX_PATH_MAX 255

/* Option words, and where each is accepted. */
#define W_OBFUSCATE 0x1u
/* These W_ bits only say which words a method accepts. They are separate from the KXBOX_FILE_ bits
   that read_words collects in words.bits, so the two sets must not be mixed. */
#define W_NONE 0x2u
#define W_BZIP2 0x4u
#define W_DEFLATE 0x8u
#define W_FILE 0x10u

/* Packs an error number into the code handed to scripts. Compare a packed code through
   kx_error_number, as box_read does, not with the bare constant. */
#define BE(e) KX_ERR(e)

/* ---- box values ---- */

static kxbox *check_box(lua_State *L, int idx)
{
    /* Fetches a box that must still be there. box_gc leaves a null slot behind, and luaL_error
       does not return, so callers can use the result without a test. The pointer is borrowed from
       the value on the stack. */
    kxbox **p = (kxbox **)kx_lua_check_udata(L, idx, BOX_TYPE);
    if (!*p)
        luaL_error(L, "kxbox: released");
    return *p;
}

/* The quiet form of check_box: a value of another type and a released box both give null, and no
   error is raised. No reference is taken. */
kxbox *kx_to_kxbox(lua_State *L, int idx)
{
    kxbox **p = (kxbox **)kx_lua_test_udata(L, idx, BOX_TYPE);
    return p ? *p : NULL;
}

static void **new_box_value(lua_State *L)
{
    return (void **)kx_lua_new_udata(L, sizeof(void *), BOX_TYPE);
}

/* Pushes a value for a box that already exists. The userdata is made before the reference is
   taken, because its allocation can raise and would then leave a count that no value drops. */
int kxbox_push(lua_State *L, struct kxbox *box)
{
    if (!L || !box)
        return BE(-1);
    if (!lua_checkstack(L, 4))
        return BE(-2);
    void **p = new_box_value(L);
    kxbox_add_ref(&box); /* an uncounted box stays uncounted */
    *p = box;
    return 0;
}

int kx_push_kxbox(lua_State *L, struct kxbox *box)
{
    return kxbox_push(L, box);
}

/* Leaves a new box value on the stack and returns its record as a borrowed pointer; the value owns
   the single reference. When there is no memory for the record the half-made value is popped, so
   the stack is as it was before. */
struct kxbox *kx_new_kxbox(lua_State *L)
{
    if (!L || !lua_checkstack(L, 4))
        return NULL;
    void **p = new_box_value(L);
    kxbox *box = (kxbox *)calloc(1, sizeof(*box));
    if (!box) {
        lua_pop(L, 1);
        return NULL;
    }
    /* The count is set after kxbox_init, so nothing the initialiser writes to the record can
       replace it. */
    kxbox_init(box);
    box->refs = 1;
    *p = box;
    return box;
}

static int box_new(lua_State *L)
{
    if (!kx_new_kxbox(L))
        return luaL_error(L, "kxbox.new: no mem");
    return 1;
}

/* An uncounted box belongs to someone else, so only the slot is cleared for it. Clearing the slot
   in both cases makes a later check_box raise instead of using an old pointer. */
static int box_gc(lua_State *L)
{
    kxbox **p = (kxbox **)kx_lua_check_udata(L, 1, BOX_TYPE);
    if (*p && (*p)->refs != KX_REF_UNCOUNTED)
        kxbox_del_ref(p);
    *p = NULL;
    return 0;
}

/* Treats the registry table "default_kxbox" as a stack whose last element is the current box. A
   missing or empty table gives no value, not an error. */
static int box_current(lua_State *L)
{
    if (lua_getfield(L, LUA_REGISTRYINDEX, "default_kxbox") != LUA_TTABLE)
        return 0;
    lua_Integer n = luaL_len(L, -1);
    if (n < 1)
        return 0;
    lua_geti(L, -1, n);
    return 1;
}

/* Hands out the registry table itself, not a copy, so what a script changes in it is what
   box_current sees next. It is nil while the table has not been set. */
static int box_stack(lua_State *L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, "default_kxbox");
    return 1;
}

/* ---- option words ---- */

typedef struct words
{
    uint32_t bits;
    int method;
    const char *data;
    size_t data_len;
} words;

/* Reads option words from arg from on; with take_data, other strings are the member's data. */
static void read_words(lua_State *L, int from, uint32_t accepted, int take_data, words *w)
{
    int top = lua_gettop(L);
    for (int i = from; i <= top && lua_type(L, i) == LUA_TSTRING; ++i) {
        size_t len = 0;
        const char *s = lua_tolstring(L, i, &len);
        if (!strcmp(s, "obfuscate") && (accepted & W_OBFUSCATE)) {
            w->bits |= KXBOX_FILE_OBFUSCATE | KXBOX_FILE_BZIP2;
        } else if (!strcmp(s, "none") && (accepted & W_NONE)) {
            w->bits &= ~KXBOX_FILE_BZIP2;
            if (take_data) {
                w->method = ZIP_METHOD_STORE;
                w->bits &= ~KXBOX_FILE_STORE_IF_LARGER;
            }
        } else if (!strcmp(s, "bzip2") && (accepted & W_BZIP2)) {
            w->method = ZIP_METHOD_BZIP2;
            w->bits &= ~KXBOX_FILE_STORE_IF_LARGER;
        } else if (!strcmp(s, "deflate") && (accepted & W_DEFLATE)) {
            w->method = ZIP_METHOD_DEFLATE;
            w->bits &= ~KXBOX_FILE_STORE_IF_LARGER;
        } else if (!strcmp(s, "file") && (accepted & W_FILE)) {
            w->bits |= KXBOX_FILE_SINGLE;
        } else if (take_data) {
            /* If several strings are not accepted words, the last one becomes the data. The
               pointer belongs to the Lua string and is valid only while that argument stays on the
               stack. */
            w->data = s;
            w->data_len = len;
        }
    }
}

/* Keeps just the bits that describe how contents are encoded, so that flags such as
   KXBOX_FILE_SINGLE do not reach the content functions. */
static uint32_t content_bits(uint32_t bits)
{
    return bits & (KXBOX_FILE_OBFUSCATE | KXBOX_FILE_BZIP2);
}

/* ---- members ---- */

/* A member value is only used while its entry is still listed in its box: freeing or re-reading
 * the box releases entries that scripts may still hold. */
static int entry_listed(const kxbox *box, const zip_entry *e)
{
    /* Compares addresses only and never follows e, because e may already have been released. The
       walk is linear in the number of members and runs on each use of a member value. */
    for (const zip_entry *x = box->archive.first; x; x = x->next)
        if (x == e)
            return 1;
    return 0;
}

/* Every use of a member goes through here. The box is found through the member's first user value,
   and it stays alive after the pop because the member value still refers to it. */
static zip_entry *check_member(lua_State *L, int idx, kxbox **box)
{
    zip_entry **p = (zip_entry **)kx_lua_check_udata(L, idx, EMBF_TYPE);
    lua_getiuservalue(L, idx, 1);
    kxbox *b = kx_to_kxbox(L, -1);
    lua_pop(L, 1);
    if (!b || !*p || !entry_listed(b, *p))
        luaL_error(L, "embf: member no longer in its box");
    if (box)
        *box = b;
    return *p;
}

/* Pushes a member value for e of the box value at box_idx. */
static void push_member(lua_State *L, int box_idx, zip_entry *e)
{
    /* A relative index such as -1 would point at the new userdata after the next push, so it is
       made absolute first. */
    box_idx = lua_absindex(L, box_idx);
    zip_entry **p = (zip_entry **)kx_lua_new_udata(L, sizeof(void *), EMBF_TYPE);
    *p = e;
    lua_pushvalue(L, box_idx);
    lua_setiuservalue(L, -2, 1);
}

/* The buffer from kxbox_get_contents is not freed here; lua_pushlstring makes the script's own
   copy. Null data becomes an empty string, so an empty member differs from a failure, which gives
   nil and a code. */
static int push_contents(lua_State *L, kxbox *box, zip_entry *e, uint32_t bits)
{
    uint8_t *data = NULL;
    uint32_t size = 0;
    int r = kxbox_get_contents(box, e, bits, &data, &size);
    if (r < 0)
        return kx_lua_fail_nil(L, r);
    lua_pushlstring(L, data ? (const char *)data : "", data ? size : 0);
    return 1;
}

static int embf_read(lua_State *L)
{
    kxbox *box = NULL;
    zip_entry *e = check_member(L, 1, &box);
    words w = {0, 0, NULL, 0};
    read_words(L, 2, W_OBFUSCATE | W_NONE, 0, &w);
    return push_contents(L, box, e, content_bits(w.bits));
}

/* One step of the iterator made by embf_lines. The member is checked again on each step, since the
   loop body may have freed or re-read the box in between. */
static int embf_lines_next(lua_State *L)
{
    zip_entry *e = check_member(L, lua_upvalueindex(1), NULL);
    /* The flag set by embf_lines picks the buffer, and each buffer has its own size. Null data
       counts as size 0 and ends the loop at once. */
    const int decoded = (e->flags & ZIP_ENTRY_LINES_DECODED) != 0;
    const uint8_t *data = decoded ? e->decoded : e->data;
    const uint32_t size = data ? (decoded ? e->decoded_size : e->size) : 0;
    if (e->read_pos >= size) {
        e->flags &= ~ZIP_ENTRY_LINES_DECODED;
        return 0;
    }
    /* Splits at "\r", "\n" or "\r\n", and the ending is not part of the line. For "a\r\nb\n\nc"
       the steps give "a", "b", "" and "c", with read_pos at 3, 5, 6 and 7. An ending at the very
       end of the data adds no empty line. */
    uint32_t start = e->read_pos, end = start;
    while (end < size && data[end] != '\r' && data[end] != '\n')
        ++end;
    lua_pushlstring(L, (const char *)data + start, end - start);
    if (end < size && data[end] == '\r')
        ++end;
    if (end < size && data[end] == '\n')
        ++end;
    e->read_pos = end;
    return 1;
}

/* Loads the contents once and returns a closure over the member value. The position and the buffer
   choice are kept in the entry, not in the closure, so a second lines call on the same member also
   restarts the first loop. */
static int embf_lines(lua_State *L)
{
    kxbox *box = NULL;
    zip_entry *e = check_member(L, 1, &box);
    words w = {0, 0, NULL, 0};
    read_words(L, 2, W_OBFUSCATE | W_NONE, 0, &w);
    uint8_t *data = NULL;
    uint32_t size = 0;
    int r = kxbox_get_contents(box, e, content_bits(w.bits), &data, &size);
    if (r < 0)
        return luaL_error(L, "embf.lines: %d", r);
    e->read_pos = 0;
    if (w.bits & KXBOX_FILE_OBFUSCATE)
        e->flags |= ZIP_ENTRY_LINES_DECODED;
    else
        e->flags &= ~ZIP_ENTRY_LINES_DECODED;
    lua_pushvalue(L, 1);
    lua_pushcclosure(L, embf_lines_next, 1);
    return 1;
}

/* Methods and fields share one lookup, and an unknown name raises. The fields are read from the
   entry at the time of access, after check_member has confirmed that it is still listed. */
static int embf_index(lua_State *L)
{
    zip_entry *e = check_member(L, 1, NULL);
    const char *key = luaL_checkstring(L, 2);
    if (!strcmp(key, "read"))
        lua_pushcfunction(L, embf_read);
    else if (!strcmp(key, "lines"))
        lua_pushcfunction(L, embf_lines);
    else if (!strcmp(key, "name"))
        lua_pushstring(L, e->name ? e->name : "");
    else if (!strcmp(key, "method"))
        lua_pushinteger(L, e->method);
    else if (!strcmp(key, "size"))
        lua_pushinteger(L, (lua_Integer)e->size);
    else if (!strcmp(key, "compr_size"))
        lua_pushinteger(L, (lua_Integer)e->compressed_size);
    else if (!strcmp(key, "crc32"))
        lua_pushinteger(L, (lua_Integer)e->crc);
    else
        return luaL_error(L, "unknown field %s", key);
    return 1;
}

/* ---- reading ---- */

static int box_read(lua_State *L)
{
    kxbox *box = check_box(L, 1);
    /* a read that fails, even on its arguments, leaves an empty box: never the previous one */
    kxbox_reset_read(box);
    /* Arguments that can raise are read before lb_vctx_arg, because a raise after it would skip
       the drop of the context reference. */
    const char *path = luaL_checkstring(L, 2);
    size_t pw_len = 0;
    const char *password = luaL_optlstring(L, 4, NULL, &pw_len);
    kxvctx *ctx = NULL;
    int r = lb_vctx_arg(L, 3, &ctx);
    if (r < 0)
        return kx_lua_fail_errno(L, r, 0);
    /* Cleared so that an error number left by earlier calls is not reported as the cause of this
       failure. */
    errno = 0;
    r = kxbox_read_file(box, path, ctx);
    /* Only a missing key leads to a second attempt, and only with a password at hand. The first
       read has left the salt and costs in the box, and the derivation needs them. */
    if (r < 0 && kx_error_number(r) == KXBOX_ERR_NO_KEY && password) {
        /* the header's costs are the file's word: derived under the same caps as keyrings */
        kxkdf kdf = {box->kdf_time, box->kdf_memory, box->kdf_lanes, {0}};
        memcpy(kdf.salt, box->kdf_salt, sizeof(kdf.salt));
        uint8_t key[32];
        if (kxkdf_derive(&kdf, password, pw_len, key) < 0) {
            kx_wipe(key, sizeof(key));
            if (ctx)
                kxvctx_del_ref(&ctx);
            return kx_lua_fail(L, BE(KXPKI_ERR_KDF));
        }
        /* The key has to be in the box before the second read. The local copy is wiped at once,
           ahead of the result test, so that no path leaves it on the stack. */
        r = kxbox_set_enc_key(box, key, sizeof(key));
        kx_wipe(key, sizeof(key));
        if (r < 0) {
            if (ctx)
                kxvctx_del_ref(&ctx);
            return kx_lua_fail(L, r);
        }
        errno = 0;
        r = kxbox_read_file(box, path, ctx);
    }
    /* Saved before the context is dropped, as freeing it could change errno. */
    int err = errno;
    if (ctx)
        kxvctx_del_ref(&ctx);
    /* A read that never reached the payload made no policy decision: not a verified box. */
    if (r >= 0 && !(box->state & KXBOX_STATE_SEEN_PAYLOAD) && !(box->policy & KXBOX_FLAG_NO_SECURITY)) {
        r = BE(KXBOX_ERR_MISSING);
        kxbox_reset_read(box);
    }
    return r < 0 ? kx_lua_fail_errno(L, r, err) : 0;
}

/* A member lookup's answer: nothing when there is no such member, nil and the code when the
 * lookup failed, else the member of the box at argument 1. */
static int push_lookup(lua_State *L, int r, zip_entry *e)
{
    if (r == ZIP_NO_FILE)
        return 0;
    if (r < 0)
        return kx_lua_fail_nil(L, r);
    push_member(L, 1, e);
    return 1;
}

static int box_find(lua_State *L)
{
    kxbox *box = check_box(L, 1);
    const char *name = luaL_checkstring(L, 2);
    zip_entry *e = NULL;
    int r = kxbox_find_file(box, name, &e);
    return push_lookup(L, r, e);
}

/* Scripts count members from 1 and the archive from 0, so idx 1 asks for position 0. Index 0 is an
   argument error with nil and a code, whereas negative or too large indexes are simply no member.
   The upper limit also keeps the cast to int in range. */
static int box_idx(lua_State *L)
{
    kxbox *box = check_box(L, 1);
    lua_Integer i = luaL_checkinteger(L, 2);
    if (i == 0)
        return kx_lua_fail_nil(L, BE(KXBOX_ERR_ARG));
    zip_entry *e = NULL;
    int r = i > 0x7FFFFFFF || i < 0 ? ZIP_NO_FILE : zip_get_file(&box->archive, (int)(i - 1), &e);
    return push_lookup(L, r, e);
}

static int box_decompress(lua_State *L)
{
    kxbox *box = check_box(L, 1);
    const char *name = luaL_checkstring(L, 2);
    words w = {0, 0, NULL, 0};
    read_words(L, 3, W_OBFUSCATE | W_NONE, 0, &w);
    zip_entry *e = NULL;
    /* Unlike box_find, a missing member is a failure here and gives nil and the code. */
    int r = kxbox_find_file(box, name, &e);
    if (r < 0)
        return kx_lua_fail_nil(L, r);
    return push_contents(L, box, e, content_bits(w.bits));
}

/* ---- adding ---- */

static int add_tree(lua_State *L, kxbox *box, const char *dir, const char *prefix, const words *w)
{
    /* Adds a directory recursively. The return value is the number of Lua results already pushed:
       0 means success, and anything else is a failure that each level passes up unchanged. Files
       added before the failure stay in the box. */
    DIR *d = opendir(dir);
    if (!d)
        return kx_lua_fail(L, BE(KXBOX_ERR_DIR));
    int results = 0;
    struct dirent *ent;
    char path[BOX_PATH_MAX + 1], name[BOX_PATH_MAX + 1];
    while ((ent = readdir(d)) != NULL) {
        if (!strcmp(ent->d_name, ".") || !strcmp(ent->d_name, ".."))
            continue;
        int pl = snprintf(path, sizeof(path), "%s/%s", dir, ent->d_name);
        int nl = snprintf(name, sizeof(name), "%s/%s", prefix, ent->d_name);
        /* snprintf returns the length it wanted, so a result above BOX_PATH_MAX means the text was
           cut. This limit also bounds the recursion, since each level makes the path at least two
           bytes longer. */
        if (pl < 0 || nl < 0 || pl > BOX_PATH_MAX || nl > BOX_PATH_MAX) {
            results = kx_lua_fail(L, BE(KXBOX_ERR_PATH));
            break;
        }
        struct stat st;
        errno = 0;
        /* stat follows symbolic links, so a linked file is added with the contents of its target.
           Entries that are neither directories nor regular files are passed over without an error. */
        if (stat(path, &st) != 0) {
            results = kx_lua_fail_errno(L, BE(KXBOX_ERR_FILE), errno);
            break;
        }
        if (S_ISDIR(st.st_mode)) {
            results = add_tree(L, box, path, name, w);
            if (results)
                break;
        } else if (S_ISREG(st.st_mode)) {
            errno = 0;
            int r = kxbox_add_file(box, path, name, w->method, w->bits, NULL, 0);
            if (r < 0) {
                results = kx_lua_fail_errno(L, r, errno);
                break;
            }
        }
    }
    /* The loop is left with break and not with return so that the directory handle is closed on
       each path. */
    closedir(d);
    return results;
}

static int box_add(lua_State *L)
{
    kxbox *box = check_box(L, 1);
    const char *path = luaL_checkstring(L, 2);
    const char *name = lua_type(L, 3) == LUA_TSTRING ? lua_tostring(L, 3) : NULL;
    /* Without option words a member is compressed with bzip2 unless that makes it larger. Any of
       "none", "bzip2" and "deflate" fixes the method and removes that choice. */
    words w = {KXBOX_FILE_STORE_IF_LARGER, ZIP_METHOD_BZIP2, NULL, 0};
    read_words(L, 4, W_OBFUSCATE | W_NONE | W_BZIP2 | W_DEFLATE | W_FILE, 1, &w);
    if (w.method == ZIP_METHOD_STORE)
        w.bits &= ~KXBOX_FILE_BZIP2;
    const uint32_t bits = w.bits & ~KXBOX_FILE_SINGLE;
    /* With a data string nothing is read from disk, and path is only passed along. An empty string
       is still data: the pointer is not null, and malloc(1) avoids a null result that would look
       like lack of memory. */
    if (w.data) {
        /* The member size is passed as 32 bits, so longer data is refused before the cast could
           shorten it. */
        if (w.data_len > 0xFFFFFFF0u)
            return kx_lua_fail_errno(L, BE(KXBOX_ERR_ARG), 0);
        uint8_t *copy = (uint8_t *)malloc(w.data_len ? w.data_len : 1);
        if (!copy)
            return kx_lua_fail_errno(L, BE(KXBOX_ERR_MEMORY), ENOMEM);
        memcpy(copy, w.data, w.data_len);
        errno = 0;
        /* With KXBOX_FILE_GIVE the copy is handed over, and it is not freed here on either
           outcome. */
        int r = kxbox_add_file(box, path, name, w.method, bits | KXBOX_FILE_GIVE, copy, (uint32_t)w.data_len);
        return r < 0 ? kx_lua_fail_errno(L, r, errno) : 0;
    }
    struct stat st;
    errno = 0;
    int s = stat(path, &st);
    if (s != 0) {
        lua_pushinteger(L, BE(KXBOX_ERR_FILE));
        lua_pushinteger(L, errno);
        lua_pushinteger(L, s);
        return 3;
    }
    if (S_ISDIR(st.st_mode) && !(w.bits & KXBOX_FILE_SINGLE)) {
        /* The tree gets a copy of the options without the "file" bit, which matters only for the
           choice made here. If no name is given, the path itself is the prefix of the member
           names. */
        words tw = w;
        tw.bits = bits;
        return add_tree(L, box, path, name ? name : path, &tw);
    }
    if (!S_ISREG(st.st_mode))
        return kx_lua_fail(L, BE(KXBOX_ERR_ARG));
    errno = 0;
    int r = kxbox_add_file(box, path, name, w.method, bits, NULL, 0);
    return r < 0 ? kx_lua_fail_errno(L, r, errno) : 0;
}

/* ---- extracting ---- */

static int is_absolute(const char *p)
{
    /* Matches a leading slash or backslash and also a drive prefix such as "c:". "c:x" therefore
       counts as absolute as well. */
    if (p[0] == '/' || p[0] == '\\')
        return 1;
    return ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z')) && p[1] == ':';
}

/* Creates the directories leading to path; 0 or a code, *err the C error number. */
static int make_dirs(const char *path, int *err)
{
    char buf[BOX_PATH_MAX + 1];
    size_t len = strlen(path);
    *err = 0;
    if (len > BOX_PATH_MAX)
        return BE(KXBOX_ERR_PATH);
    memcpy(buf, path, len + 1);
    /* Each slash is cut to a terminator in turn: "a/b/c.txt" makes "a" and "a/b" and leaves the
       last part alone. A leading slash is skipped, as cutting there would give an empty path. */
    for (size_t i = buf[0] == '/' ? 1 : 0; i < len; ++i) {
        if (buf[i] != '/')
            continue;
        buf[i] = '\0';
        struct stat st;
        errno = 0;
        if (stat(buf, &st) == 0) {
            /* Something that is not a directory is in the way. *err stays 0 here, and box_extract
               then reports the code without an error number. */
            if (!S_ISDIR(st.st_mode))
                return BE(KXBOX_ERR_PATH);
        } else if (errno != ENOENT || mkdir(buf, 0777) != 0) {
            *err = errno;
            return BE(KXBOX_ERR_FILE);
        }
        buf[i] = '/';
    }
    return 0;
}

/* Writes the member's contents to target (through a temporary file renamed into place, so a
 * failure leaves no partial file). 0 or a code; *err the C error number. */
static int write_member(kxbox *box, zip_entry *e, uint32_t bits, const char *target, int *err)
{
    uint8_t *data = NULL;
    uint32_t size = 0;
    *err = 0;
    int r = kxbox_get_contents(box, e, bits, &data, &size);
    if (r < 0)
        return r;
    errno = 0;
    r = kxpki_write_file(target, data ? data : (const uint8_t *)"", data ? size : 0, 0);
    *err = errno;
    /* Unloaded after each write, so that extracting many members does not keep all their contents
       in memory. errno has been saved by then. */
    zip_unload_file(&box->archive, e);
    return r < 0 ? BE(KXBOX_ERR_FILE) : 0;
}

static int box_extract(lua_State *L)
{
    kxbox *box = check_box(L, 1);
    const char *name = luaL_optstring(L, 2, NULL);
    const char *dest = luaL_optstring(L, 3, NULL);
    words w = {0, 0, NULL, 0};
    read_words(L, 4, W_OBFUSCATE | W_NONE | W_FILE, 0, &w);
    const uint32_t bits = content_bits(w.bits);
    size_t name_len = name ? strlen(name) : 0;
    /* A name not ending in "/" is one member. No name, an empty name or one ending in "/" is a
       prefix that selects many members. */
    if (name && name_len && name[name_len - 1] != '/') {
        const char *target = dest ? dest : name;
        if (is_absolute(target))
            return kx_lua_fail(L, BE(KXBOX_ERR_PATH));
        zip_entry *e = NULL;
        if (kxbox_find_file(box, name, &e) < 0)
            return kx_lua_fail(L, BE(KXBOX_ERR_EXTRACT_MISSING));
        /* Loading is tried before any directory is made, so a member that cannot be loaded leaves
           no empty directories behind. */
        if (zip_get_contents(&box->archive, e, 0, NULL, NULL) < 0)
            return kx_lua_fail(L, BE(KXBOX_ERR_EXTRACT_LOAD));
        int err = 0;
        int r = make_dirs(target, &err);
        if (r < 0)
            return err ? kx_lua_fail_errno(L, r, err) : kx_lua_fail(L, r);
        r = write_member(box, e, bits, target, &err);
        return r < 0 ? kx_lua_fail_errno(L, r, err) : 0;
    }
    /* A prefix needs a directory as destination, written with a final "/". The test for an empty
       dest comes first, because strlen(dest) - 1 would wrap on it. */
    if ((w.bits & KXBOX_FILE_SINGLE) || (dest && (!*dest || dest[strlen(dest) - 1] != '/')))
        return kx_lua_fail(L, BE(KXBOX_ERR_ARG));
    if (dest && is_absolute(dest))
        return kx_lua_fail(L, BE(KXBOX_ERR_PATH));
    char target[BOX_PATH_MAX + 1];
    /* With the prefix "a/" and dest "out/", the member "a/b/c.txt" leaves "b/c.txt" and goes to
       "out/b/c.txt"; without dest it goes to "a/b/c.txt". The first failure ends the call, and
       members written before it stay on disk. */
    for (zip_entry *e = box->archive.first; e; e = e->next) {
        /* A member whose name equals the prefix is skipped too, since nothing would be left to
           name the target. */
        if (!e->name || strlen(e->name) <= name_len || strncmp(e->name, name ? name : "", name_len))
            continue;
        const char *rest = e->name + name_len;
        if (!zip_name_is_safe(rest))
            return kx_lua_fail(L, BE(KXBOX_ERR_PATH));
        if (dest) {
            int tl = snprintf(target, sizeof(target), "%s%s", dest, rest);
            if (tl < 0 || tl > BOX_PATH_MAX)
                return kx_lua_fail(L, BE(KXBOX_ERR_PATH));
        } else {
            if (strlen(e->name) > BOX_PATH_MAX)
                return kx_lua_fail(L, BE(KXBOX_ERR_PATH));
            strcpy(target, e->name);
        }
        /* Needed although dest was tested: without dest the target is the full member name. A
           member "/x/y" under the prefix "/x/" leaves just "y" to the check above, and its leading
           slash is found only here. */
        if (is_absolute(target))
            return kx_lua_fail(L, BE(KXBOX_ERR_PATH));
        if (zip_get_contents(&box->archive, e, 0, NULL, NULL) < 0)
            return kx_lua_fail(L, BE(KXBOX_ERR_EXTRACT_LOAD));
        int err = 0;
        int r = make_dirs(target, &err);
        if (r == 0)
            r = write_member(box, e, bits, target, &err);
        if (r < 0)
            return kx_lua_fail(L, r);
    }
    return 0;
}

/* ---- running, keys, passwords ---- */

static int box_run(lua_State *L)
{
    kxbox *box = check_box(L, 1);
    const char *name = luaL_optstring(L, 2, NULL);
    words w = {0, 0, NULL, 0};
    read_words(L, 3, W_OBFUSCATE | W_NONE, 0, &w);
    int r = app_kxbox_run(box, name, content_bits(w.bits));
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int box_add_key(lua_State *L)
{
    kxbox *box = check_box(L, 1);
    kxchain *chain = NULL;
    int r = lb_chain_arg(L, 2, &chain);
    if (r < 0)
        return kx_lua_fail(L, r);
    /* The reference from lb_chain_arg is dropped whatever the result, so the box must not depend
       on it. */
    r = kxbox_add_sign_key(box, chain);
    kxchain_del_ref(&chain);
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static double seconds_of(clock_t ticks)
{
    return (double)ticks / (double)CLOCKS_PER_SEC;
}

/* Derives the encryption key from a password. With time, memory and lanes given, these costs are
   used as they are; with fewer arguments the third is a target in seconds, 2.0 by default, and the
   costs grow until one derivation takes that long. */
static int box_password(lua_State *L)
{
    kxbox *box = check_box(L, 1);
    size_t pw_len = 0;
    const char *password = luaL_checklstring(L, 2, &pw_len);
    kxkdf kdf = {15, 65536, 8, {0}};
    if (random_bytes(kdf.salt, sizeof(kdf.salt)) != 0)
        return kx_lua_fail(L, BE(-743));
    uint8_t key[32];
    int r;
    if (lua_gettop(L) >= 5) {
        /* costs from the script are capped like costs read from files */
        lua_Integer t = luaL_checkinteger(L, 3), m = luaL_checkinteger(L, 4), p = luaL_checkinteger(L, 5);
        /* The range is tested on the signed Lua integers, because a negative value would become a
           large cost after the cast. */
        if (t < 0 || t > KXKDF_MAX_TIME || m < 0 || m > KXKDF_MAX_MEMORY_KIB || p < 0 || p > KXKDF_MAX_LANES)
            return kx_lua_fail(L, BE(KXPKI_ERR_KDF));
        kdf.t = (uint32_t)t;
        kdf.m = (uint32_t)m;
        kdf.p = (uint32_t)p;
        r = kxkdf_derive(&kdf, password, pw_len, key);
    } else {
        double target = lua_isnumber(L, 3) ? lua_tonumber(L, 3) : 2.0;
        for (;;) {
            /* clock() counts processor time, not elapsed time. The rounds use costs 15 and 65536,
               then 30 and 98304, then 45 and 131072, all with the same salt, and the key of the
               last round is the one kept. */
            clock_t start = clock();
            r = kxkdf_derive(&kdf, password, pw_len, key);
            double took = seconds_of(clock() - start);
            if (r < 0 || took >= target)
                break;
            /* stop at the caps: the last derivation stands */
            if (kdf.t + 15 > KXKDF_MAX_TIME || kdf.m + 32768 > KXKDF_MAX_MEMORY_KIB)
                break;
            kdf.t += 15;
            kdf.m += 32768;
        }
    }
    if (r < 0) {
        kx_wipe(key, sizeof(key));
        return kx_lua_fail(L, BE(KXPKI_ERR_KDF));
    }
    /* The salt and costs are stored together with the key they produced. A reader has only the
       password and these values to derive the same key, as box_read does. */
    r = kxbox_set_kdf_params(box, kdf.t, kdf.m, kdf.p, kdf.salt);
    if (r == 0)
        r = kxbox_set_enc_key(box, key, sizeof(key));
    kx_wipe(key, sizeof(key));
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

static int box_get_signatures(lua_State *L)
{
    kxbox *box = check_box(L, 1);
    lua_newtable(L);
    lua_Integer i = 0;
    /* Stops at the first entry without a signature record, so the table is a sequence without
       holes. The records are shared with the box, not copied. */
    for (kxbox_sigobj *s = box->sigs; s; s = s->next) {
        if (!s->sig)
            break;
        lb_push_sign(L, s->sig);
        lua_rawseti(L, -2, ++i);
    }
    return 1;
}

static int box_write(lua_State *L)
{
    kxbox *box = check_box(L, 1);
    const char *path = luaL_checkstring(L, 2);
    errno = 0;
    int r = kxbox_write(box, path);
    return r < 0 ? kx_lua_fail_errno(L, r, errno) : 0;
}

/* Empties the box, but the value remains and can be filled again. Member values taken from it
   earlier are then turned down by check_member. */
static int box_free_l(lua_State *L)
{
    int r = kxbox_free(check_box(L, 1));
    return r < 0 ? kx_lua_fail(L, r) : 0;
}

/* Accepts the call and any arguments and returns nothing, which is how the other methods report
   success. */
static int box_brand_noop(lua_State *L)
{
    (void)L;
    return 0;
}

static const luaL_Reg box_methods[] = {
    {"read", box_read},
    {"find", box_find},
    {"idx", box_idx},
    {"add", box_add},
    {"decompress", box_decompress},
    {"extract", box_extract},
    {"run", box_run},
    {"add_key", box_add_key},
    {"password", box_password},
    {"get_signatures", box_get_signatures},
    {"write", box_write},
    {"free", box_free_l},
    {"brand", box_brand_noop},
    {NULL, NULL},
};

/* Methods are searched before fields, so a field added under the name of a method would never be
   reached. */
static int box_index(lua_State *L)
{
    kxbox *box = check_box(L, 1);
    const char *key = luaL_checkstring(L, 2);
    for (const luaL_Reg *m = box_methods; m->name; ++m)
        if (!strcmp(key, m->name)) {
            lua_pushcfunction(L, m->func);
            return 1;
        }
    if (!strcmp(key, "meta_flags")) {
        lua_pushinteger(L, (lua_Integer)kxbox_get_meta(box));
    } else if (!strcmp(key, "policy")) {
        lua_pushinteger(L, (lua_Integer)kxbox_get_policy(box));
    } else if (!strcmp(key, "hash")) {
        /* The hash is the first 32 bytes of the box data as 64 hex digits; nothing is computed
           here. The length is tested before those bytes are read, and a box without a full header
           gives no value. */
        if (!box->data || box->length < KXBOX_HEADER_SIZE)
            return 0;
        char hex[65];
        if (!hex_encode(box->data, 32, hex, sizeof(hex)))
            return 0;
        lua_pushlstring(L, hex, 64);
    } else {
        return luaL_error(L, "unknown field %s", key);
    }
    return 1;
}

/* Only these two fields can be set. Values are cut to their low 32 bits. */
static int box_newindex(lua_State *L)
{
    kxbox *box = check_box(L, 1);
    const char *key = luaL_checkstring(L, 2);
    if (!strcmp(key, "policy"))
        kxbox_set_policy(box, (uint32_t)luaL_checkinteger(L, 3));
    else if (!strcmp(key, "meta_flags"))
        kxbox_set_meta(box, (uint32_t)luaL_checkinteger(L, 3));
    else
        return luaL_error(L, "unknown field %s", key);
    return 0;
}

static const kx_lua_const box_constants[] = {
    {"KXBOX_FLAG_NO_SECURITY", KXBOX_FLAG_NO_SECURITY},
    {"KXBOX_FLAG_SKIPPABLE_BRAND", KXBOX_FLAG_SKIPPABLE_BRAND},
    {"KXBOX_FLAG_REQ_SIGN", KXBOX_FLAG_REQ_SIGN},
    {"KXBOX_FLAG_REQ_BRAND", KXBOX_FLAG_REQ_BRAND},
    {"KXBOX_META_FLAG_SKIPPABLE_BRAND", KXBOX_META_FLAG_SKIPPABLE_BRAND},
    {"KXBOX_META_FLAG_REQ_SIGN", KXBOX_META_FLAG_REQ_SIGN},
    {"KXBOX_META_FLAG_SETTINGS", KXBOX_META_FLAG_SETTINGS},
    {"KXBOX_META_FLAG_SCRIPT", KXBOX_META_FLAG_SCRIPT},
    {"KXBOX_META_FLAG_FW", KXBOX_META_FLAG_FW},
    {"KXBOX_POLICY_NONE", KXBOX_POLICY_NONE},
    {"KXBOX_POLICY_NO_SECURITY", KXBOX_POLICY_NO_SECURITY},
    {"KXBOX_POLICY_DEFAULT", KXBOX_POLICY_DEFAULT},
    {"KXBOX_POLICY_FW", KXBOX_POLICY_FW},
    {"ZIP_NO_FILE", ZIP_NO_FILE},
    {"KXBOX_ERR_META_FLAG", KXBOX_ERR_META_FLAG},
    {NULL, 0},
};

void kx_open_kxbox(lua_State *L)
{
    kx_lua_check_version(L);
    static const luaL_Reg meta[] = {{"__index", box_index}, {"__newindex", box_newindex}, {NULL, NULL}};
    kx_lua_new_type(L, BOX_TYPE, meta, box_gc);
    static const luaL_Reg funcs[] = {{"new", box_new}, {"current", box_current}, {"stack", box_stack}, {NULL, NULL}};
    kx_lua_set_global_table(L, "kxbox", funcs);
    kx_lua_set_constants(L, box_constants);
}

/* No collector function is given because a member value owns nothing: the entry belongs to the
   box, and Lua itself tracks the user value. */
void kx_open_embf(lua_State *L)
{
    kx_lua_check_version(L);
    static const luaL_Reg meta[] = {{"__index", embf_index}, {NULL, NULL}};
    kx_lua_new_type(L, EMBF_TYPE, meta, NULL);
}
