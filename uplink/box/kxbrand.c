/* The built-in brand keys: the only keys whose brand signatures a box reader accepts by
 * default. Their ids and public keys come from the build's brand key set. */
#include <stdio.h>
#include <stdlib.h>

#include "kxboxint.h"

#include "crypto/curve25519.h"
#include "kxbrand_keys.h"

static uint8_t brand_pub[3][32] = {KXBRAND_PUB_1, KXBRAND_PUB_2, KXBRAND_PUB_3};
static char brand_name[3][16] = {"KX Office key", "Kalvento key", "KX KX45x key"};

#define BRAND_KEY(i, id_words, text)                                                                                   \
    {                                                                                                                  \
        .alg = KXSIGN_ALG_ED25519, .id = {id_words}, .core_refs = KX_REF_UNCOUNTED, .pub = brand_pub[i],               \
        .pub_len = 32, .name = brand_name[i], .name_len = sizeof(text) - 1, .refs = KX_REF_UNCOUNTED                   \
    }

static kxkey brand_keys[3] = {
    BRAND_KEY(0, KXBRAND_ID_1, "KX Office key"),
    BRAND_KEY(1, KXBRAND_ID_2, "Kalvento key"),
    BRAND_KEY(2, KXBRAND_ID_3, "KX KX45x key"),
};

const kxkey *kxbox_builtin_brand_key(int index)
{
    return index >= 0 && index < 3 ? &brand_keys[index] : NULL;
}

/* The deployment may supply the private half of the "Kalvento key": a file named by
 * UPLINK_BRAND_KEY_FILE holding its 32-byte seed in hex. Only a seed that belongs to the built-in
 * public key is taken; the result is a counted key of its own, never the shared constant. */
static kxkey *deployment_signer(void)
{
    const char *path = secure_getenv("UPLINK_BRAND_KEY_FILE");
    if (!path || !*path)
        return NULL;
    uint8_t *text = NULL;
    size_t len = 0;
    if (read_whole_file(path, &text, &len) < 0)
        return NULL;
    uint8_t seed[32], pub[32];
    int n = hex_decode((const char *)text, len, seed, sizeof(seed));
    kx_free_secret(text, len + 1);
    kxkey *key = NULL;
    if (n == 32) {
        ed25519_public_key(pub, seed);
        if (kxbox_equal(pub, brand_pub[1], 32) && (key = kxkey_new()) != NULL) {
            key->alg = KXSIGN_ALG_ED25519;
            key->id = brand_keys[1].id;
            if (kxkey_alloc_material(key) < 0 || kxkey_set_name(key, brand_name[1], strlen(brand_name[1])) < 0) {
                kxkey_del_ref(&key);
            } else {
                memcpy(key->pub, pub, 32);
                memcpy(key->priv, seed, 32);
            }
        }
    }
    kx_wipe(seed, sizeof(seed));
    return key;
}

int uplink_add_brand_keys(kxbox *box)
{
    if (!box)
        return BOX_ERR(KXBOX_ERR_ARG);
    for (int i = 0; i < 3; ++i) {
        kxkey *signer = i == 1 ? deployment_signer() : NULL;
        int r = kxbox_add_brand_key(box, signer ? signer : &brand_keys[i]);
        if (signer)
            kxkey_del_ref(&signer); /* the box holds its own reference */
        if (r < 0)
            return r;
    }
    return 0;
}

int app_add_brand_keys(kxbox *box)
{
    return uplink_add_brand_keys(box);
}
