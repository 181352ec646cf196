/* The command-line runner: options, root keys and key lists for verification, then a script
 * file or a signed script box. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "box/kxbox.h"
#include "kxbindings.h"
#include "kxerror.h"
#include "kxhost_p.h"
#include "kxscript.h"
#include "pki/kxpki.h"

/* Where a code printed by the runner came from: small plain numbers mean different things. */
enum source { FROM_KEYS, FROM_SCRIPT_FILE, FROM_BOX };

static const char *error_text(int code, enum source from)
{
    /* Packed codes carry a line and file as well, so the bare number is taken out before matching
       the host's own numbers; unknown ones leave the switch for the general text. */
    if (kx_is_packed(code)) {
        switch (kx_error_number(code)) {
        case KXSCRIPT_ERR_ARG:
            return "invalid argument";
        case KXSCRIPT_ERR_MEMORY:
            return "out of memory";
        case KXSCRIPT_ERR_COMPILE:
            return "the script did not compile";
        case KXSCRIPT_ERR_RUN:
            return "the script raised an error";
        case KXSCRIPT_ERR_EMPTY:
            return "the script is empty";
        default:
            break;
        }
    } else if (code >= -6 && from == FROM_SCRIPT_FILE) {
        /* the results of reading the script file */
        switch (code) {
        case -1:
            return "no script file";
        case -2:
            return "the script file cannot be opened";
        case -5:
            return "out of memory";
        default:
            return "the script file cannot be read";
        }
    } else if (code > -500 && from == FROM_BOX) {
        /* zlib and bzip2 statuses pass through the zip layer unchanged */
        return "a member could not be decompressed";
    }
    /* -510, for a box with no default member, arrives here unpacked because it is not above -500. */
    return kx_error_text(code);
}

static void print_error(int code, enum source from)
{
    /* errno is saved first because error_text and printf may change it. */
    int err = errno;
    const char *text = error_text(code, from);
    if (code < -0x10000)
        printf("error %d, line %d, file %d, errno %d", kx_error_number(code), kx_error_line(code), kx_error_file(code),
            err);
    else
        printf("error %d, errno %d", code, err);
    if (text)
        printf(": %s", text);
    printf("\n");
}

/* Adds the key in path to the root list; 0, or the failure point printed and 1. */
static int add_root(kxchain *roots, const char *path)
{
    kxkey *key = kxkey_new();
    if (!key) {
        printf("line %d\n", 10);
        return 1;
    }
    int r = kxkey_read_file(key, path);
    if (r == 0)
        r = kxchain_add(roots, key);
    kxkey_del_ref(&key);
    if (r) {
        print_error(r, FROM_KEYS);
        printf("line %d\n", 11);
        return 1;
    }
    return 0;
}

/* Reads a key list verified against ctx and adds it to ctx; 0, or the failure point printed and 1. */
static int add_keylist(kxvctx *ctx, const char *path)
{
    kxkeylist *list = kxkeylist_new();
    if (!list) {
        printf("line %d\n", 20);
        return 1;
    }
    /* The list is verified against ctx as it stands, so the -r keys and -L lists it depends on
       must come earlier on the command line. */
    int r = kxkeylist_read_file(list, path, ctx);
    if (r == 0)
        r = kxvctx_add_keylist(ctx, list);
    kxkeylist_del_ref(&list);
    if (r) {
        print_error(r, FROM_KEYS);
        printf("line %d\n", 21);
        return 1;
    }
    return 0;
}

static int run_box_file(lua_State *L, const char *path, const char *member, uint32_t policy, kxvctx *ctx)
{
    /* top marks the stack so that the box and whatever the run leaves are dropped after both
       success and failure. */
    int top = lua_gettop(L);
    kxbox *box = kx_new_kxbox(L);
    if (!box)
        return KX_ERR(KXSCRIPT_ERR_MEMORY);
    box->required_flags |= KXKEY_FLAG_KALVENTO_SCRIPT;
    /* Signature and brand are demanded whatever the options say; policy can only add flags, such
       as the one from -b. */
    kxbox_set_policy(box, policy | KXBOX_FLAG_REQ_SIGN | KXBOX_FLAG_REQ_BRAND);
    int r = app_add_brand_keys(box);
    if (r == 0)
        r = kxbox_read_file(box, path, ctx);
    if (r == 0) {
        /* Nested boxes are read with ctx only while this box runs; clearing it afterwards leaves
           no pointer to a context the caller releases. */
        kx_host_set_run_vctx(ctx);
        r = kx_host_run_script_box(L, box, member);
        kx_host_set_run_vctx(NULL);
    }
    lua_settop(L, top);
    return r;
}

int app_lua_main(const char *progname, int argc, char **argv)
{
    if (!progname)
        return -1;
    if (argc <= 1 || !argv) {
        app_usage(progname);
        return 1;
    }
    srand((unsigned)time(NULL));
    if (app_open_lua(progname) != 0) {
        printf("low mem, %d\n", 1);
        return 1;
    }

    /* Stays 1 until a script has run, so an early exit through out reports failure without setting
       it. */
    int status = 1;
    kxchain *roots = NULL;
    kxvctx *ctx = kxvctx_new();
    if (!ctx) {
        printf("low mem, %d\n", 2);
        goto out;
    }
    roots = kxchain_new();
    if (!roots) {
        printf("low mem %d\n", 3);
        goto out;
    }
    /* Attached before the options are read, because -L uses ctx as soon as it is met. */
    kxvctx_set_roots(ctx, roots);

    const char *script = NULL;
    const char *member = NULL;
    uint32_t policy = 0;
    /* Options take effect in order, so -C changes the directory for later relative paths, the
       script's included. The first other word is the script; an option that needs a value but
       comes last counts as that word. */
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        int has_value = i + 1 < argc;
        if (has_value && strcmp(a, "-C") == 0) {
            if (chdir(argv[++i]) != 0)
                goto out;
        } else if (has_value && strcmp(a, "-S") == 0) {
            member = argv[++i];
        } else if (strcmp(a, "-b") == 0) {
            policy |= KXBOX_FLAG_SKIPPABLE_BRAND;
        } else if (strcmp(a, "-D") == 0) {
            policy |= KXBOX_FLAG_REQ_SIGN;
        } else if (has_value && strcmp(a, "-r") == 0) {
            if (add_root(roots, argv[++i]))
                goto out;
        } else if (has_value && strcmp(a, "-L") == 0) {
            if (add_keylist(ctx, argv[++i]))
                goto out;
        } else {
            script = a;
            /* For "kxlua -r k s.lua a b", argc is 6 and i is 3 here, so the 2 arguments from argv
               + 4 are passed on; with none, the call is skipped. */
            if (i + 1 < argc && app_set_lua_arg(argc - i - 1, argv + i + 1) != 0) {
                printf("low mem %d\n", 4);
                goto out;
            }
            break;
        }
    }
    if (!script) {
        app_usage(progname);
        goto out;
    }

    lua_State *L = app_lua_state();
    int r;
    /* Only the first ".lua" is looked at: "a.lua" runs as a file, while "a.luac" and "a.lua.lua"
       go to the box reader. The -S and -b options matter only there. */
    const char *ext = strstr(script, ".lua");
    const enum source from = ext && ext[4] == '\0' ? FROM_SCRIPT_FILE : FROM_BOX;
    if (from == FROM_SCRIPT_FILE)
        r = app_run_lua_file(script);
    else
        r = run_box_file(L, script, member, policy, ctx);
    if (r < 0)
        print_error(r, from);
    status = r < 0 ? 1 : 0;

out:
    fflush(stdout);
    /* The state is closed first, so that objects it finalizes go while the roots and the context
       still exist. */
    app_close_lua();
    kxchain_del_ref(&roots);
    kxvctx_del_ref(&ctx);
    return status;
}

int uplink_lua_main(const char *progname, int argc, char **argv)
{
    return app_lua_main(progname, argc, argv);
}
