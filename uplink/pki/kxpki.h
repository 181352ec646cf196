/* Key infrastructure: key objects, chains, signature records, key lists, verification contexts,
 * keyrings. Records are big-endian. Internal to the library; scripts reach it through bindings. */
#ifndef UPLINK_KXPKI_H
#define UPLINK_KXPKI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Error numbers (the error field of packed codes) */
#define KXPKI_ERR_INTERNAL (-701)
#define KXPKI_ERR_ARG (-702)
#define KXPKI_ERR_MALFORMED (-703)
#define KXPKI_ERR_MAGIC (-704)
#define KXPKI_ERR_SHORT (-705)
#define KXPKI_ERR_MEMORY (-706)
#define KXPKI_ERR_FILE (-708)
#define KXPKI_ERR_RANDOM (-709)
/* Used for a signer whose id differs from the key's CA id, a signer without the CA or root flag
   its role needs, and a CA id for which no root is found. */
#define KXPKI_ERR_SIGNER (-710)
#define KXPKI_ERR_PUBLIC (-711)
#define KXPKI_ERR_PRIVATE (-712)
/* Used when a signature's length does not fit the signer's algorithm, or when the signature does
   not end exactly where its record ends. */
#define KXPKI_ERR_SIGPOS (-713)
#define KXPKI_ERR_SIGROOM (-714)
#define KXPKI_ERR_ALG (-715)
#define KXPKI_ERR_KEYSIG (-716)
/* kxsign_verify gives this when its search ends without a sub-chain that has the required flags
   and validates; the reason each candidate failed is not passed on. */
#define KXPKI_ERR_NOSUB (-717)
#define KXPKI_ERR_RECSIG (-718)
#define KXPKI_ERR_DATASIG (-719)
#define KXPKI_ERR_DIGEST (-720)
#define KXPKI_ERR_ENCRYPT (-722)
#define KXPKI_ERR_DECRYPT (-723)
#define KXPKI_ERR_PASSWORD (-724)
#define KXPKI_ERR_KDF (-725)
/* A pointer that must lie within the signed bytes lies elsewhere, so the signature would say
   nothing about what it points to. */
#define KXPKI_ERR_OUTSIDE (-726)
#define KXPKI_ERR_FOREST (-728)
#define KXPKI_ERR_STATE (-729)
#define KXPKI_ERR_SIZE (-730)
#define KXPKI_ERR_CLOCK (-731)
#define KXPKI_ERR_NOTYET (-732)
#define KXPKI_ERR_EXPIRED (-733)
#define KXPKI_ERR_DUPALG (-734)
#define KXPKI_ERR_DUPPUB (-735)
#define KXPKI_ERR_NOSMALLSIG (-736)
#define KXPKI_ERR_FLAGS (-737)
#define KXPKI_ERR_ATTRS (-739)
#define KXPKI_ERR_EMPTY (-745)
#define KXPKI_ERR_NOSMALLFLAG (-746)
#define KXPKI_ERR_NORAW (-747)
/* Arises only under KXVCTX_FLAG_REQ_LISTED, when neither the key lists nor the context's roots
   give the key a state. */
#define KXPKI_ERR_UNLISTED (-748)
#define KXPKI_ERR_ID (-750)
#define KXPKI_ERR_BUILTIN (-751)
/* The root flag and self-certification must agree: a key whose CA id is its own id needs the flag,
   and a key with another CA id must not have it. */
#define KXPKI_ERR_ROOTFLAG (-752)

#define KXSIGN_ALG_ED25519 1
/* The message is hashed with SHA-512 and the 64-byte digest is then signed as an ordinary Ed25519
   message, so both sides must agree on this number to get matching signatures. */
#define KXSIGN_ALG_ED25519PH 2
/* kxkey_sign_bytes refuses this and the higher numbers with KXPKI_ERR_ALG, and kxkey_verify_bytes
   reports their signatures as not valid. */
#define KXSIGN_ALG_ED448 3
#define KXSIGN_ALG_ED448PH 4
#define KXSIGN_ALG_X25519 5
#define KXSIGN_ALG_X448 6

/* Forest numbers start at 1 because kxkey_verify_record rejects an id whose forest is 0. A key and
   the CA that certifies it must share a forest. */
#define KXPKI_FOREST_DEV 1
#define KXPKI_FOREST_DEV_TEST 2
#define KXPKI_FOREST_SSH_USER 3
#define KXPKI_FOREST_SSH_HOST 4
#define KXPKI_FOREST_SSH_TEST 5
#define KXPKI_FOREST_PROD 6
#define KXPKI_FOREST_PROD_TEST 7
#define KXPKI_FOREST_SUPPORT 8
#define KXPKI_FOREST_SUPPORT_TEST 9

/* kxkey_certify sets this on ED25519PH keys before it serializes them. */
#define KXKEY_FLAG_PREHASH 0x1u
#define KXKEY_FLAG_ROOT 0x2u
/* Claims that the key is one of the library's built-in roots. Verification compares it with the
   built-in copy, skips the key-list lookup for it and refuses the flag on test ids. */
#define KXKEY_FLAG_HC 0x4u
#define KXKEY_FLAG_HSM 0x8u
/* A signer of any non-root key must have this; a root that also certifies other keys therefore
   needs both this and the root flag. */
#define KXKEY_FLAG_CA 0x10u
#define KXKEY_FLAG_KEYLIST 0x20u
#define KXKEY_FLAG_RESERVED_1 0x40u
#define KXKEY_FLAG_RESERVED_2 0x80u
/* Needed on the key being certified, not on the CA, before kxkey_small_certify_checked will sign
   it. */
#define KXKEY_FLAG_SMALL_CERT 0x100u
#define KXKEY_FLAG_DATA 0x200u
#define KXKEY_FLAG_RELAY_SCRIPT 0x400u
#define KXKEY_FLAG_FW 0x800u
#define KXKEY_FLAG_TLS 0x1000u
#define KXKEY_FLAG_SSH 0x2000u
#define KXKEY_FLAG_KALVENTO_SCRIPT 0x4000u
#define KXKEY_FLAG_RESERVED_5 0x10000u
#define KXKEY_FLAG_RESERVED_6 0x20000u
#define KXKEY_FLAG_RESERVED_7 0x40000u
#define KXKEY_FLAG_RESERVED_8 0x80000u
#define KXKEY_FLAG_RESERVED_9 0x100000u
#define KXKEY_FLAG_RESERVED_10 0x200000u
#define KXKEY_FLAG_RESERVED_11 0x400000u
#define KXKEY_FLAG_RESERVED_12 0x800000u
#define KXKEY_FLAG_GPG_AUTH 0x1000000u
#define KXKEY_FLAG_OMITTED 0x2000000u
#define KXKEY_FLAG_FIDO 0x4000000u

/* The order of the numbers matters: when several lists name a key, the highest state wins, so
   revoked (4) outweighs active (2). Zero means that nothing is known about the key. */
#define KXKEY_STATE_NONE 0
#define KXKEY_STATE_CREATED 1
/* The one non-zero state that passes verification; created, suspended, revoked and destroyed all
   fail with KXPKI_ERR_STATE. */
#define KXKEY_STATE_ACTIVE 2
#define KXKEY_STATE_SUSPENDED 3
#define KXKEY_STATE_REVOKED 4
#define KXKEY_STATE_DESTROYED 5

/* Turns an unknown state from a pass into a failure. Keys flagged KXKEY_FLAG_HC skip the lookup
   and are not affected. */
#define KXVCTX_FLAG_REQ_LISTED 0x1u

#define KXKEY_RECORD_MAGIC 0x1337B135u
#define KXSIGN_RECORD_MAGIC 0x1337B10Cu
#define KXKEYLIST_MAGIC 0xCA0FF1CEu
#define KXKEYRING_MAGIC 0x1337C318u
/* Unlike the big-endian records, the small statement stores this little-endian, so its first bytes
   are 5E EA 15 0D. */
#define KXSMALLCERT_MAGIC 0x0D15EA5Eu

/* Caps on key-derivation costs read from a file, checked before any work is done. */
#define KXKDF_MAX_TIME 64u
/* 1024 * 1024 KiB is 1 GiB. */
#define KXKDF_MAX_MEMORY_KIB (1024u * 1024u)
#define KXKDF_MAX_LANES 16u

/* Encoded as 16 bytes. Compare ids with kxpki_id_equal; the forest and the serial are both derived
   from it. */
typedef struct kxkeyid {
    uint32_t w[4];
} kxkeyid;

/* Reference-counted bytes that parsed objects point into; freed (wiped) with the last holder. */
typedef struct kxblob {
    int32_t refs;
    uint32_t len;
    uint8_t *data;
} kxblob;

/* Several pointers here are views, not separate allocations: after certification the encoded
   fields refer to the buffer in record. Replacing or freeing that buffer means repointing or
   clearing them first, which is what kxkey_detach is used for. */
typedef struct kxkey {
    /* key core */
    uint32_t alg;
    uint32_t flags;
    kxkeyid id;
    int32_t core_refs;
    /* Seconds since 1970, both ends inclusive, with 0 for no bound. The private pair is checked
       when the key certifies another, the public pair when the key or its signer is verified. */
    uint32_t pub_not_before, pub_not_after, priv_not_before, priv_not_after;
    /* For a record with raw bytes this must point inside raw, or verification fails with
       KXPKI_ERR_OUTSIDE. */
    uint8_t *pub;
    uint32_t pub_len;
    uint8_t *priv;
    uint32_t priv_len;
    char *name;
    uint32_t name_len;
    uint8_t *keygrip;
    uint32_t keygrip_len;
    uint32_t hsm_handle;
    char *rpid;
    uint32_t rpid_len;
    char *credid;
    uint32_t credid_len;
    uint32_t fido_flags;
    uint8_t *material;
    uint32_t material_len;
    /* record part */
    int32_t refs;
    /* Equal to id exactly when the key is a root. */
    kxkeyid ca_id;
    /* Must be the last ca_sig_len bytes of raw; it signs everything in raw before it. */
    uint8_t *ca_sig;
    uint32_t ca_sig_len;
    kxkeyid small_signer;
    /* 64 bytes placed directly after raw, so the CA signature does not cover them and they can be
       added after it. */
    uint8_t *small_sig;
    /* The signed encoding including the trailing CA signature. A key without it can pass
       verification only by matching a built-in root. */
    uint8_t *raw;
    uint32_t raw_len;
    /* The state of a context root is used as a fallback when no key list gives one. */
    uint32_t state, state_flags, timestamp;
    uint32_t carried[2];
    /* Heap buffer owned by the key. It can be longer than raw, because kxkey_certify leaves spare
       room at the end for the small signature. */
    uint8_t *record;
    uint32_t record_len;
    struct kxkey *next;
    uint32_t position;
    /* which text fields this key allocated itself (bit 0 name, 1 rpid, 2 credid) */
    uint32_t owned_text;
    /* bytes of a container this key was parsed from, held while the key lives */
    kxblob *backing;
} kxkey;

/* Holds one or more sub-chains, each ordered from the signing key up towards its root and
   separated by a null entry. */
typedef struct kxchain {
    int32_t refs;
    kxkeyid id;
    uint32_t key_count;
    uint32_t sep_count;
    /* With entries A, B, null, C the sub-chains start at 0 and 3: the first has length 2, and the
       walk moves on by length + 1 to skip the separator. */
    kxkey **entries;
    uint32_t capacity;
    struct kxchain *next;
} kxchain;

/* Takes 8 bytes plus its data rounded up to a multiple of 4 in the record, so 5 bytes of data use
   8 + 8 = 16. */
typedef struct kxsign_attr {
    uint16_t word1, word2;
    const uint8_t *data;
    uint32_t len;
} kxsign_attr;

typedef struct kxsign {
    int32_t refs;
    uint32_t flags;
    uint32_t data_size;
    /* Set from the clock by kxsign_sign before serializing. kxsign_verify does not compare it with
       the current time. */
    uint32_t timestamp;
    uint32_t attr_count;
    kxsign_attr attrs[3];
    kxchain *chain;
    /* Signs the caller's data, which is not itself part of the record. */
    uint8_t *data_sig;
    uint32_t data_sig_len;
    /* Signs the record up to its own start and must be its last rec_sig_len bytes. */
    uint8_t *rec_sig;
    uint32_t rec_sig_len;
    uint8_t *raw;
    uint32_t raw_len;
    /* Heap buffer owned by the object; after signing, raw refers to the same bytes. */
    uint8_t *storage;
    uint32_t storage_len;
    kxblob *backing;
} kxsign;

typedef struct kxkeylist_entry {
    kxkeyid id;
    uint32_t state, state_flags, timestamp;
    /* SHA-512 of the key's raw bytes. An entry applies only if this and the id both match, so a
       re-certified key with different bytes is not covered by the old entry. */
    uint8_t digest[64];
    kxkey *key;
    struct kxkeylist_entry *next;
} kxkeylist_entry;

typedef struct kxkeylist {
    uint32_t header1, header2;
    int32_t refs;
    kxkeyid id;
    uint32_t header3, header4;
    uint32_t count;
    kxkeylist_entry *entries;
    kxchain *signer;
    kxsign *sig;
    kxblob *file;
} kxkeylist;

typedef struct kxkeyring {
    int32_t refs;
    uint32_t header;
    kxkeyid id;
    kxkey *keys;
    kxchain *chains;
    kxblob *file;
} kxkeyring;

/* The item has no type tag; the list that holds the node decides whether it is a key list or a
   keyring, and it carries one reference. */
typedef struct kxvctx_node {
    void *item;
    struct kxvctx_node *next;
} kxvctx_node;

typedef struct kxvctx {
    int32_t refs;
    uint32_t flags;
    kxchain *roots;
    kxvctx_node *keylists;
    /* Held and released with the context, but not consulted by the root and state lookups. */
    kxvctx_node *keyrings;
} kxvctx;

typedef struct kxkdf {
    uint32_t t, m, p;
    uint8_t salt[16];
} kxkdf;

/* ---- blobs ---- */
kxblob *kxblob_new(const void *data, size_t len); /* copies data (may be null: zeroed) */
kxblob *kxblob_take(uint8_t *data, size_t len); /* takes a heap buffer */
void kxblob_add_ref(kxblob *b);
void kxblob_del_ref(kxblob **b);

/* ---- ids ---- */
int kxpki_get_id(kxkeyid *id, const uint8_t *buf, size_t len);
int kxpki_put_id(const kxkeyid *id, uint8_t *buf, size_t len);
int kxpki_id_make(kxkeyid *id, unsigned forest, uint32_t serial);
int kxpki_id_equal(const kxkeyid *a, const kxkeyid *b);
void kxpki_id_copy(kxkeyid *dst, const kxkeyid *src);
unsigned kxpki_id_forest(const kxkeyid *id);
uint32_t kxpki_id_serial(const kxkeyid *id);
int kxpki_id_is_test(const kxkeyid *id);
int kxpki_id_is_dev(const kxkeyid *id);
int kxpki_id_is_release(const kxkeyid *id);
int kxpki_id_same_forest(const kxkeyid *a, const kxkeyid *b);

/* ---- algorithms, names ---- */
const char *kxkey_alg_name(uint32_t alg);
const char *kxkey_state_name(uint32_t state);
uint32_t kxkey_public_size(uint32_t alg);
uint32_t kxkey_private_size(uint32_t alg);
/* Zero marks an algorithm that cannot sign; callers must test for it before using it as a length. */
uint32_t kxkey_signature_size(uint32_t alg);

/* ---- key objects ---- */
int kxkey_init(kxkey *key);
kxkey *kxkey_new(void);
int kxkey_add_ref(kxkey *key);
int kxkey_del_ref(kxkey **key);
int kxkey_core_add_ref(kxkey *key);
int kxkey_core_del_ref(kxkey **key);
int kxkey_clear(kxkey *key);
int kxkey_core_clear(kxkey *key);
int kxkey_alloc_material(kxkey *key);
int kxkey_random(uint8_t *out, size_t len);
int kxkey_create(kxkey *key);
int kxkey_kex(const kxkey *key, uint8_t *out, size_t out_len, const uint8_t *peer, size_t peer_len);
int kxkey_parse(kxkey *key, const uint8_t *bytes, size_t len);
int kxkey_record_size(const kxkey *key);
int kxkey_serialize(kxkey *key, uint8_t *buf, size_t size);
int kxkey_alloc_record(kxkey *key, size_t size, uint8_t **ptr);
int kxkey_encode(kxkey *key);
int kxkey_detach(kxkey *key, const uint8_t *buf, size_t size);
int kxkey_read_file(kxkey *key, const char *path);
int kxkey_write_file(kxkey *key, const char *path);
/* Public key, and the private key on request. A private key is written only when allow_clear is
 * set; such files are created 0600. */
int kxkey_write_raw_file(const kxkey *key, const char *path, int with_private, int allow_clear);
int kxkey_set_name(kxkey *key, const char *name, size_t len);
int kxkey_copy(kxkey *dst, const kxkey *src);
int kxkey_core_copy(kxkey *dst, const kxkey *src);
int kxkey_merge(const kxkey *a, const kxkey *b, kxkey **out);
int kxkey_compare(const kxkey *a, const kxkey *b);
int kxkey_compare_record(const kxkey *a, const kxkey *b);
int kxkey_has_public(const kxkey *key);
int kxkey_has_private(const kxkey *key);
int kxkey_can_sign(const kxkey *key);
int kxkey_same_public(const kxkey *a, const kxkey *b);
const kxkey *kxpki_builtin_root(const kxkeyid *id);

/* ---- chains ---- */
kxchain *kxchain_new(void);
int kxchain_add_ref(kxchain *chain);
int kxchain_del_ref(kxchain **chain);
int kxchain_add(kxchain *chain, kxkey *key);
int kxchain_get(const kxchain *chain, int n, kxkey **key);
int kxchain_set(kxchain *chain, int n, kxkey *key);
int kxchain_find(const kxchain *chain, const kxkeyid *id, kxkey **key);
int kxchain_sub_count(const kxchain *chain);
int kxchain_sub_length(const kxchain *chain, int i);
/* Start of the last sub-chain, used as the inclusive end of the search in kxsign_verify. */
int kxchain_last_start(const kxchain *chain);
int kxchain_clear(kxchain *chain);
uint32_t kxchain_entries(const kxchain *chain);

/* ---- signature records ---- */
kxsign *kxsign_new(void);
int kxsign_init(kxsign *sig);
int kxsign_add_ref(kxsign *sig);
int kxsign_del_ref(kxsign **sig);
int kxsign_parse(kxsign *sig, const uint8_t *bytes, size_t len);
int kxsign_parse_backed(kxsign *sig, const uint8_t *bytes, size_t len, kxblob *backing);
int kxsign_serialize(kxsign *sig, uint8_t *buf, size_t size);
int kxsign_size(const kxchain *chain);
int kxsign_alloc_buffer(kxsign *sig, size_t size, uint8_t **ptr);
int kxsign_copy(kxsign *dst, const kxsign *src);
int kxsign_clear(kxsign *sig);
int kxsign_detach(kxsign *sig, const uint8_t *buf, size_t size);

/* ---- key lists ---- */
kxkeylist *kxkeylist_new(void);
int kxkeylist_add_ref(kxkeylist *list);
int kxkeylist_del_ref(kxkeylist **list);
int kxkeylist_add(kxkeylist *list, kxkey *key);
int kxkeylist_find(const kxkeylist *list, const kxkeyid *id, kxkeylist_entry **entry);
int kxkeylist_find_key(const kxkeylist *list, const kxkey *key, kxkeylist_entry **entry);
int kxkeylist_set_signer(kxkeylist *list, kxchain *chain);
int kxkeylist_parse(kxkeylist *list, kxvctx *ctx);
int kxkeylist_serialize(kxkeylist *list, const uint8_t **bytes);
int kxkeylist_clear(kxkeylist *list);
int kxkeylist_read_file(kxkeylist *list, const char *path, kxvctx *ctx);
int kxkeylist_write_file(kxkeylist *list, const char *path);

/* ---- signing and verification ---- */
int kxpki_now(uint32_t *now);
int kxpki_check_validity(uint32_t not_before, uint32_t not_after);
int kxkey_sign_bytes(const kxkey *key, uint8_t *sig, size_t sig_size, const uint8_t *msg, size_t msg_len);
/* Returns 1 for a valid signature and 0 for anything else, so the usual test for a negative result
   does not work here. */
int kxkey_verify_bytes(const kxkey *key, const uint8_t *sig, size_t sig_len, const uint8_t *msg, size_t msg_len);
/* Applies no policy on forests or CA flags; use the checked form unless the caller has already
   done so. */
int kxkey_certify(kxkey *key, const kxkey *ca);
int kxkey_certify_checked(kxkey *key, const kxkey *ca);
int kxkey_small_certify(kxkey *key, const kxkey *ca);
int kxkey_small_certify_checked(kxkey *key, const kxkey *ca);
void kxkey_small_statement(uint8_t out[56], const kxkeyid *id, uint32_t flags, const uint8_t pub[32]);
int kxkey_verify_record(const kxkey *key, const kxkey *signer, const kxvctx *ctx);
/* start must be the index of a key, not of a separator. */
int kxchain_verify_sub(const kxchain *chain, int start, uint32_t required, const kxvctx *ctx);
int kxsign_sign(kxsign *sig, kxchain *chain, const uint8_t *data, size_t len);
/* A negative sub_index searches for a usable sub-chain; otherwise the one starting at that entry
   must pass. */
int kxsign_verify(const kxsign *sig, uint32_t required, int sub_index, const kxvctx *ctx, const uint8_t *data,
    size_t len);

int kxvctx_init(kxvctx *ctx);
kxvctx *kxvctx_new(void);
int kxvctx_add_ref(kxvctx *ctx);
int kxvctx_del_ref(kxvctx **ctx);
/* Replaces the earlier roots; a null chain removes them. */
int kxvctx_set_roots(kxvctx *ctx, kxchain *chain);
int kxvctx_add_keylist(kxvctx *ctx, kxkeylist *list);
int kxvctx_add_keyring(kxvctx *ctx, kxkeyring *ring);
int kxvctx_find_root(const kxvctx *ctx, const kxkeyid *id, kxkey **key);
int kxvctx_key_state(const kxvctx *ctx, const kxkey *key, uint32_t *state);
int kxvctx_clear(kxvctx *ctx);

/* ---- keyrings ---- */
kxkeyring *kxkeyring_new(void);
int kxkeyring_add_ref(kxkeyring *ring);
int kxkeyring_del_ref(kxkeyring **ring);
int kxkeyring_clear(kxkeyring *ring);
int kxkeyring_size(const kxkeyring *ring, uint32_t *key_count, uint32_t *chain_count);
int kxkeyring_serialize(kxkeyring *ring, uint8_t *buf, size_t size, const uint8_t *key, const kxkdf *kdf);
int kxkeyring_parse(kxkeyring *ring, const uint8_t *bytes, size_t len, const uint8_t *key);
int kxkeyring_read_file(kxkeyring *ring, const char *path, const uint8_t *key);
/* Without a key, a ring that holds private keys is written only when allow_clear is set. Files are
 * created 0600. */
int kxkeyring_write_file(kxkeyring *ring, const char *path, const uint8_t *key, const kxkdf *kdf, int allow_clear);
/* 1 when a key of the ring holds a private part (which a plain keyring would carry in clear). */
int kxkeyring_has_private(const kxkeyring *ring);
int kxkeyring_locate(const kxkeyring *ring, const kxkey *key, kxkey **found);
int kxkeyring_key_at(const kxkeyring *ring, int n, kxkey **key);
int kxkeyring_add(kxkeyring *ring, kxkey *key);
int kxkeyring_remove(kxkeyring *ring, kxkey *key);
int kxkeyring_add_chain(kxkeyring *ring, kxchain *chain);
int kxkdf_derive(const kxkdf *kdf, const char *password, size_t password_len, uint8_t key[32]);
int kxkeyring_read_file_password(kxkeyring *ring, const char *path, const char *password);
int kxkeyring_write_file_password(kxkeyring *ring, const char *path, const char *password);

/* ---- files ---- */
int kxpki_read_file(const char *path, uint8_t **data, size_t *len);
/* Writes through a temporary file in the same folder and renames it over path. */
int kxpki_write_file(const char *path, const uint8_t *data, size_t len, int private_mode);

#ifdef __cplusplus
}
#endif

#endif
