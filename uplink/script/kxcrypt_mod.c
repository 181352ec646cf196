/* The kxcrypt module: BLAKE3 hashes of files and strings as upper-case hex text. */
#include <stdio.h>
#include <stdlib.h>

#include "crypto/blake3hash.h"
#include "kxerror.h"
#include "kxlua.h"
#include "kxutil.h"
#include "pki/kxpki.h"

/* Longest hash output a script may ask for. */
#define KXCRYPT_MAX_OUT (1u << 20)

/* Pushes the hex text of the finished hash, or nil and a packed code. */
static int push_hash(lua_State *L, const blake3_hasher *hasher, lua_Integer size)
{
    /* Both callers pass a size that check_size has accepted, 1 to KXCRYPT_MAX_OUT, so neither
       request is for zero bytes and the doubling cannot overflow. */
    uint8_t *out = malloc((size_t)size);
    char *hex = malloc((size_t)size * 2 + 1);
    int code = 0;
    if (!out || !hex) {
        code = KX_ERR(KXPKI_ERR_MEMORY);
    } else {
        blake3_hash_final(hasher, out, (size_t)size);
        if (!hex_encode(out, (size_t)size, hex, (size_t)size * 2 + 1))
            code = KX_ERR(KXPKI_ERR_INTERNAL);
        else
            lua_pushlstring(L, hex, (size_t)size * 2);
    }
    /* Lua keeps its own copy of the hex text, so both buffers can go here on each path; free
       accepts the null of a failed malloc. */
    free(out);
    free(hex);
    return code ? kx_lua_fail_nil(L, code) : 1;
}

/* Returns 0 when the size is out of range, for the caller to report; an absent or nil argument
   gives 32, and a non-integer raises a Lua error. */
static int check_size(lua_State *L, int arg, lua_Integer *size)
{
    *size = luaL_optinteger(L, arg, 32);
    return *size >= 1 && *size <= (lua_Integer)KXCRYPT_MAX_OUT;
}

static int f_blake3_file(lua_State *L)
{
    const char *path = luaL_checkstring(L, 1);
    lua_Integer size;
    if (!check_size(L, 2, &size))
        return kx_lua_fail_nil(L, KX_ERR(KXPKI_ERR_ARG));
    lua_Integer chunk = luaL_optinteger(L, 3, 32768);
    /* Raising chunk to size also turns zero or a negative value into at least 1, which the read
       loop needs to advance. With size 64, a chunk of 0 becomes 64. */
    if (chunk < size)
        chunk = size;
    if (chunk > (lua_Integer)KXCRYPT_MAX_OUT)
        chunk = KXCRYPT_MAX_OUT;

    FILE *f = fopen(path, "rb");
    if (!f)
        return kx_lua_fail_nil(L, KX_ERR(KXPKI_ERR_FILE));
    uint8_t *buf = malloc((size_t)chunk);
    if (!buf) {
        fclose(f);
        return kx_lua_fail_nil(L, KX_ERR(KXPKI_ERR_MEMORY));
    }
    blake3_hasher hasher;
    blake3_hash_init(&hasher);
    int code = 0;
    /* A short read ends the loop. A 65536-byte file with the default chunk takes three reads:
       32768, 32768 and 0. */
    for (;;) {
        size_t n = fread(buf, 1, (size_t)chunk, f);
        blake3_hash_update(&hasher, buf, n);
        if (n < (size_t)chunk) {
            if (ferror(f))
                code = KX_ERR(KXPKI_ERR_FILE);
            break;
        }
    }
    free(buf);
    fclose(f);
    if (code)
        return kx_lua_fail_nil(L, code);
    return push_hash(L, &hasher, size);
}

static int f_blake3_data(lua_State *L)
{
    size_t len;
    const char *data = luaL_checklstring(L, 1, &len);
    lua_Integer size;
    if (!check_size(L, 2, &size))
        return kx_lua_fail_nil(L, KX_ERR(KXPKI_ERR_ARG));
    blake3_hasher hasher;
    blake3_hash_init(&hasher);
    /* The explicit length keeps zero bytes inside the string part of the hash. */
    blake3_hash_update(&hasher, data, len);
    return push_hash(L, &hasher, size);
}

KX_LUA_OPEN(kxcrypt)
{
    static const luaL_Reg funcs[] = {{"blake3_file", f_blake3_file}, {"blake3_data", f_blake3_data}, {NULL, NULL}};
    kx_lua_check_version(L);
    kx_lua_set_global_table(L, "kxcrypt", funcs);
}
