/* The box container: a zip image wrapped in an 88-byte header and typed sections (brand
 * signatures, signature records, tts records, payload hash, meta copy, payload), optionally
 * encrypted with AES-256. The box's own structures are big-endian; offsets in the zip records
 * count from the first byte of the box file.
 *
 * A kxbox lives in caller memory: kxbox_init prepares it, kxbox_free releases what it points to.
 * Results: 0 (or a count) on success, a negative code on failure (packed below -0x10000, see
 * kxerror.h); zip and dependency codes pass through. */
#ifndef UPLINK_KXBOX_H
#define UPLINK_KXBOX_H

#include <stddef.h>
#include <stdint.h>

#include "uplink_global.h"
#include "zip/kxzip.h"

UPLINK_BEGIN_DECLS

struct kxkey;
struct kxkeyid;
struct kxchain;
struct kxsign;
struct kxvctx;

/* ---- error numbers (the error field of packed codes) ---- */
#define KXBOX_ERR_MALFORMED (-551) /* wrong type byte or fixed length, entry without object, ... */
#define KXBOX_ERR_ARG (-552) /* null argument, bad key length, non-Ed25519 brand key, ... */
#define KXBOX_ERR_MEMORY (-553)
#define KXBOX_ERR_FILE (-554)
#define KXBOX_ERR_SHORT (-555) /* section or record longer than what remains; no room */
#define KXBOX_ERR_FRAMING (-556) /* section head, order, record overrun, meta copy differs */
#define KXBOX_ERR_ENVELOPE_HASH (-557)
#define KXBOX_ERR_LENGTH (-558) /* length field differs from the size, or under 88 bytes */
#define KXBOX_ERR_VERSION (-559)
#define KXBOX_ERR_DUPLICATE (-560) /* a section occurs twice */
#define KXBOX_ERR_MISSING (-561) /* a section the others demand is missing */
#define KXBOX_ERR_BRAND_SIG_LEN (-562)
#define KXBOX_ERR_BRAND_SIG (-563) /* a brand signature does not verify */
#define KXBOX_ERR_NO_BRAND (-564) /* brand signature required but none verified / no signer */
#define KXBOX_ERR_META_SIGN (-565) /* the meta flags demand a signature record, none verified */
#define KXBOX_ERR_NO_SIGNATURE (-566) /* a valid signature record is required and none verified */
#define KXBOX_ERR_OBFUSCATION (-567) /* an obfuscated member fails its tag */
#define KXBOX_ERR_SIGN_SIZE (-568) /* the size of a signature record cannot be computed */
#define KXBOX_ERR_PAYLOAD_HASH (-569)
#define KXBOX_ERR_EXISTS (-570) /* a member of that name is already present */
#define KXBOX_ERR_EXTRACT_LOAD (-573) /* script binding: a member to extract could not be loaded */
#define KXBOX_ERR_EXTRACT_MISSING (-574) /* script binding: a member to extract does not exist */
#define KXBOX_ERR_RANDOM (-575)
#define KXBOX_ERR_AES (-577)
#define KXBOX_ERR_LEFTOVER (-578) /* bytes left over inside a section */
#define KXBOX_ERR_DIR (-579) /* script binding: a directory could not be opened */
#define KXBOX_ERR_PATH (-580) /* script binding: unusable path or member name */
#define KXBOX_ERR_MANDATORY (-581) /* unknown section marked mandatory */
#define KXBOX_ERR_TTS_COUNT (-582) /* more than three tts records */
#define KXBOX_ERR_META_FLAG (-583) /* a box lacks the meta flag its use requires */
#define KXBOX_ERR_NO_KEY (-584) /* encrypted box but no box key set */

/* ---- file layout ---- */
#define KXBOX_HEADER_SIZE 88u
#define KXBOX_VERSION 1u
#define KXBOX_MIN_SIZE 182u /* header, empty tts, payload hash, meta copy, payload head, zip end */

/* Section types, in their order in the file. */
#define KXBOX_SECTION_BRAND 0x01u
#define KXBOX_SECTION_SIGN 0x02u
#define KXBOX_SECTION_TTS 0x03u
#define KXBOX_SECTION_HASH 0x40u
#define KXBOX_SECTION_META 0x60u
#define KXBOX_SECTION_PAYLOAD 0x80u
/* Section flags: a reader that does not know the type must refuse the box. */
#define KXBOX_SECTION_FLAG_MANDATORY 0x01u

/* Indexes into kxbox.section[]. */
#define KXBOX_SEC_IDX_BRAND 0
#define KXBOX_SEC_IDX_SIGN 1
#define KXBOX_SEC_IDX_TTS 2
#define KXBOX_SEC_IDX_HASH 3
#define KXBOX_SEC_IDX_META 4
#define KXBOX_SEC_IDX_PAYLOAD 5

/* ---- meta flags (header word and section 0x60) ---- */
#define KXBOX_META_FLAG_ENCRYPTED 0x01u /* sections are encrypted */
#define KXBOX_META_FLAG_SKIPPABLE_BRAND 0x02u /* brand check may be skipped when the policy allows */
#define KXBOX_META_FLAG_REQ_SIGN 0x04u /* a valid signature record is required */
#define KXBOX_META_FLAG_REQ_BRAND 0x08u /* brand check required whatever the policy */
#define KXBOX_META_FLAG_SETTINGS 0x10u /* settings package: signers carry KXKEY_FLAG_DATA */
#define KXBOX_META_FLAG_SCRIPT 0x20u /* the box holds a script */
#define KXBOX_META_FLAG_FW 0x40u /* firmware package: signers carry KXKEY_FLAG_FW */

/* ---- policy bits (the reader's and writer's demands; never stored in the file) ---- */
#define KXBOX_POLICY_NONE 0u
#define KXBOX_FLAG_NO_SECURITY 0x02u /* no signature, chain or meta-copy checks (hashes still) */
#define KXBOX_POLICY_NO_SECURITY 0x02u
#define KXBOX_FLAG_SKIPPABLE_BRAND 0x04u /* brand check may be skipped for a box that allows it */
#define KXBOX_FLAG_REQ_SIGN 0x08u /* a valid signature record is required */
#define KXBOX_FLAG_REQ_BRAND 0x10u /* brand verification is required */
#define KXBOX_POLICY_DEFAULT 0x10u /* what kxbox_init sets */
/* Firmware policy: every read and write adds KXBOX_FLAG_REQ_SIGN | KXBOX_FLAG_REQ_BRAND and
 * demands KXKEY_FLAG_FW of every signature-record signer. */
#define KXBOX_POLICY_FW 0x1000000u
/* Firmware authority: the box must also carry KXBOX_META_FLAG_FW (in its signed meta copy), or
 * the read fails with KXBOX_ERR_META_FLAG. Implies KXBOX_POLICY_FW and overrides
 * KXBOX_FLAG_NO_SECURITY, so that a box signed only by a brand key, or one that does not say it
 * is firmware, never passes as firmware. */
#define KXBOX_POLICY_REQ_FW_META 0x2000000u
#define KXBOX_POLICY_FIRMWARE (KXBOX_POLICY_FW | KXBOX_POLICY_REQ_FW_META)

/* ---- state flags (kxbox.state) ---- */
#define KXBOX_STATE_OWNS_DATA 0x20u /* the record frees data */
#define KXBOX_STATE_SEEN_BRAND 0x40u /* section 0x01 read */
#define KXBOX_STATE_SEEN_SIGN 0x80u /* section 0x02 read */
#define KXBOX_STATE_SEEN_TTS 0x100u /* section 0x03 read */
#define KXBOX_STATE_SEEN_HASH 0x200u /* section 0x40 read */
#define KXBOX_STATE_SEEN_META 0x400u /* section 0x60 read */
#define KXBOX_STATE_SEEN_PAYLOAD 0x800u /* section 0x80 reached and its zip directory read */

/* ---- list entry flags ---- */
#define KXBOX_BRAND_MET 0x01u /* its id was met in section 0x01 */
#define KXBOX_BRAND_VERIFIED 0x02u /* a signature by it verified */
#define KXBOX_BRAND_SIGNED 0x04u /* it signed the box being written */
#define KXBOX_SIGNER_WRITTEN 0x04u /* its signature record was written */
#define KXBOX_SIG_VALID 0x02u /* the signature record read verified */

/* ---- member option bits (kxbox_add_file, kxbox_get_contents) ---- */
#define KXBOX_FILE_OBFUSCATE 0x0800u /* member data is (to be) an obfuscation envelope */
#define KXBOX_FILE_BZIP2 0x1000u /* with OBFUSCATE: bzip2 inside the envelope */
#define KXBOX_FILE_SINGLE 0x2000u /* script bindings: treat the path as one file */
#define KXBOX_FILE_STORE_IF_LARGER 0x4000u /* store when compression does not make it smaller */
#define KXBOX_FILE_TAKE 0x8000u /* hand the returned buffer over to the caller */
/* kxbox_add_file: data is a C-heap buffer handed over to the box, which frees it on every path
 * (also when adding fails). Without it, data is lent until the box is written or freed. */
#define KXBOX_FILE_GIVE 0x10000u

/* Obfuscation envelope: masked key 32, nonce 12, tag 16, masked length 4, then ciphertext. */
#define KXBOX_ENVELOPE_OVERHEAD 64u

/* One tts record: two opaque 16-bit fields and data (lent by the caller when added, pointing
 * into the box data when read). */
typedef struct kxbox_tts
{
    uint16_t field1;
    uint16_t field2;
    uint32_t len;
    const uint8_t *data;
} kxbox_tts;

/* Brand-key list entry. */
typedef struct kxbox_brand
{
    struct kxkey *key; /* counted reference */
    uint32_t flags; /* KXBOX_BRAND_ */
    uint32_t position; /* while writing: offset of its signature */
    uint32_t ref_kind; /* which reference on the key this entry holds (internal) */
    struct kxbox_brand *next;
} kxbox_brand;

/* Signing-chain list entry (writing). */
typedef struct kxbox_signer
{
    struct kxchain *chain; /* counted reference */
    struct kxsign *sig; /* the signature record made from it while writing */
    uint32_t position;
    uint32_t size;
    uint32_t flags; /* KXBOX_SIGNER_WRITTEN */
    struct kxbox_signer *next;
} kxbox_signer;

/* Signature object read from section 0x02. */
typedef struct kxbox_sigobj
{
    struct kxsign *sig; /* counted reference; self-contained (does not point into data) */
    uint32_t flags; /* KXBOX_SIG_VALID */
    struct kxbox_sigobj *next;
} kxbox_sigobj;

/* The box record. A pointer to a box is a pointer to its archive. */
typedef struct kxbox
{
    zip_archive archive;
    int32_t refs; /* -64 = not counted */
    uint8_t *data; /* box file bytes being read or written */
    uint32_t capacity; /* bytes available at data */
    uint32_t length; /* the box length */
    uint32_t cursor; /* offset of the section being read or written */
    uint32_t policy; /* KXBOX_POLICY_ / KXBOX_FLAG_ bits */
    uint32_t required_flags; /* KXKEY_FLAG_ bits every signature-record signer must carry */
    uint32_t state; /* KXBOX_STATE_ */
    uint32_t kdf_time; /* Argon2id iterations */
    uint32_t kdf_memory; /* Argon2id memory, KiB */
    uint32_t kdf_lanes; /* Argon2id parallelism */
    uint8_t kdf_salt[16];
    uint32_t meta; /* KXBOX_META_FLAG_ */
    uint32_t section[6]; /* offsets of sections 0x01 (88 while writing), 0x02, 0x03, 0x40, 0x60, 0x80 */
    uint32_t tts_count; /* 0..3 */
    kxbox_tts tts[3];
    uint32_t sign_read; /* signature records in section 0x02 */
    uint32_t sign_valid; /* of those, verified */
    const uint8_t *nonce; /* bytes 72..87 of data */
    uint8_t key[32]; /* AES-256 box key; all zero = none */
    kxbox_brand *brands;
    kxbox_signer *signers;
    kxbox_sigobj *sigs;
    struct kxvctx *vctx; /* context for signature records, or null */
    struct kxbox *next; /* the script host's box stack */
} kxbox;

/* ---- records, keys, getters ---- */

/* Clears the record, policy KXBOX_POLICY_DEFAULT, archive cleared, not counted (refs -64: a
 * heap owner sets 1). A null box is ignored. */
UPLINK_API void kxbox_init(kxbox *box);
/* Releases keys, chains, signature objects, the context reference, owned data and the archive;
 * policy, meta flags, key, KDF fields and counters stay. zip_free's result; -552 for null. */
UPLINK_API int kxbox_free(kxbox *box);
/* Reference steps for heap boxes; del_ref frees contents and record at 0 and clears *box. */
UPLINK_API int kxbox_add_ref(kxbox **box);
UPLINK_API int kxbox_del_ref(kxbox **box);

/* The built-in brand keys ("KX Office key", "Kalvento key", "KX KX45x key"), in that order.
 * Stops at the first failure. The "Kalvento key" also signs when the deployment supplies its
 * private half: a file named by the environment variable UPLINK_BRAND_KEY_FILE holding the
 * 32-byte seed as 64 hex digits; a seed that does not match the built-in public key is ignored. */
UPLINK_API int uplink_add_brand_keys(kxbox *box);
UPLINK_API int app_add_brand_keys(kxbox *box);
/* Appends a brand key (Ed25519 only) and takes a counted reference on it. 0, -552, -553. */
UPLINK_API int kxbox_add_brand_key(kxbox *box, struct kxkey *key);
/* The brand-key entry whose key has this id, or null. */
UPLINK_API kxbox_brand *kxbox_get_sign_key(kxbox *box, const struct kxkeyid *id);
/* Bit i set when brand entry i (i < 16) verified or signed the box; -552 for null. */
UPLINK_API int kxbox_get_brand_mask(const kxbox *box);

UPLINK_API uint32_t kxbox_get_policy(const kxbox *box);
UPLINK_API uint32_t kxbox_get_meta(const kxbox *box);
/* Copies time cost, memory cost, lanes (native 32-bit words) and the 16-byte salt: 28 bytes. */
UPLINK_API int kxbox_get_kdf_params(const kxbox *box, uint8_t *out);
/* *tts = record index when below the count, else null. -552 for null arguments or index < 0. */
UPLINK_API int kxbox_get_tts(const kxbox *box, int index, const kxbox_tts **tts);

/* ---- reading ---- */

/* Reads a box from memory (data null: the record's own buffer from kxbox_read_file). Checks
 * envelope hash, decrypts in place, reads and checks every section, decides the policy and
 * reads the zip directory. ctx is used for signature records during this call only. */
UPLINK_API int kxbox_read(kxbox *box, uint8_t *data, size_t size, struct kxvctx *ctx);
/* Reads the whole file into the record's buffer (owned) and calls kxbox_read. */
UPLINK_API int kxbox_read_file(kxbox *box, const char *path, struct kxvctx *ctx);
/* Verifies the signature records of a box already read again with ctx; -561 without section
 * 0x02. The count of valid records is in sign_valid. */
UPLINK_API int kxbox_verify(kxbox *box, struct kxvctx *ctx);
/* zip_find_file on the box's archive; -552 for a null box or result pointer. */
UPLINK_API int kxbox_find_file(kxbox *box, const char *name, zip_entry **entry);
/* Member contents; KXBOX_FILE_OBFUSCATE opens the envelope (KXBOX_FILE_BZIP2: and decompresses),
 * KXBOX_FILE_TAKE hands the buffer over (free() it). Without TAKE the buffer stays the member's
 * until zip_unload_file or kxbox_free. */
UPLINK_API int kxbox_get_contents(kxbox *box, zip_entry *entry, uint32_t flags, uint8_t **data, uint32_t *size);

/* Demands firmware authority of the next reads: policy |= KXBOX_POLICY_FIRMWARE. 0, -552. */
UPLINK_API int kxbox_require_firmware(kxbox *box);
/* Derives the box key from a password with the header's KDF fields (Argon2id 0x13, 32 bytes),
 * costs capped as for keyrings, and sets it with kxbox_set_enc_key. For an encrypted box read
 * without a key (-584): derive, then read again. 0, -552, or the derivation's code. */
UPLINK_API int kxbox_derive_key(kxbox *box, const char *password, size_t password_len);

/* ---- writing ---- */

/* Appends a signing chain (its first key signs one signature record); counted reference. */
UPLINK_API int kxbox_add_sign_key(kxbox *box, struct kxchain *chain);
/* Copies a tts record (its data stays the caller's until written); -582 past three. */
UPLINK_API int kxbox_add_tts(kxbox *box, const kxbox_tts *tts);
/* Copies the 32-byte box key and sets KXBOX_META_FLAG_ENCRYPTED; -552 unless len is 32. */
UPLINK_API int kxbox_set_enc_key(kxbox *box, const uint8_t *key, size_t len);
/* Stores the KDF fields for the header. */
UPLINK_API int kxbox_set_kdf_params(
    kxbox *box, uint32_t time_cost, uint32_t memory_kib, uint32_t lanes, const uint8_t *salt);
/* Null boxes are ignored. Setting the meta flags never clears KXBOX_META_FLAG_ENCRYPTED once it
 * is set (by kxbox_set_enc_key or a read): the encryption choice outlives later flag changes. */
UPLINK_API void kxbox_set_policy(kxbox *box, uint32_t policy);
UPLINK_API void kxbox_set_meta(kxbox *box, uint32_t meta);
/* Adds a member: name defaults to path; without data the file is read now. method 0, 8 or 12;
 * options KXBOX_FILE_OBFUSCATE, _BZIP2, _STORE_IF_LARGER, _GIVE. -570 for a duplicate name. */
UPLINK_API int kxbox_add_file(
    kxbox *box, const char *path, const char *name, int method, uint32_t options, const void *data, uint32_t size);
/* Lays out, fills, signs, encrypts and seals the box, then writes it to path (through a
 * temporary file renamed into place). The record keeps the written box until kxbox_free. A box
 * with a key is always encrypted; one whose meta flags say encrypted, or that carries KDF
 * fields, but has no key is refused with -584 before anything is built. */
UPLINK_API int kxbox_write(kxbox *box, const char *path);

/* ---- steps, internal to the library (reachable from its tests) ---- */

void kxbox_apply_policy(kxbox *box);
/* Drops what a previous read left: signature objects, members, tts records, per-read flags and
 * counters (meta flags, KDF fields and key stay). Every failed read ends with it. */
void kxbox_reset_read(kxbox *box);
int kxbox_parse_header(kxbox *box);
/* Box counter mode over data in place (encryption and decryption are the same). */
int kxbox_crypt(const uint8_t key[32], const uint8_t nonce[16], uint8_t *data, size_t len);
int kxbox_read_signatures(kxbox *box);
int kxbox_read_chains(kxbox *box);
int kxbox_verify_chains(kxbox *box);
int kxbox_read_tts(kxbox *box);
int kxbox_read_hash(kxbox *box);
int kxbox_read_meta(kxbox *box);
int kxbox_check_policy(kxbox *box);
int kxbox_brand_needed(const kxbox *box);
int kxbox_chains_needed(const kxbox *box);
int kxbox_chain_sign_required(const kxbox *box);
/* Opens an envelope: *plain (C heap, plain_len bytes) and the unmasked length. */
int kxbox_deobfuscate(const uint8_t *data, uint32_t len, uint8_t **plain, uint32_t *plain_len, uint32_t *orig_len);
int kxbox_bzip2_unpack(const uint8_t *data, uint32_t len, uint32_t orig_len, uint8_t **out, uint32_t *out_len);
int kxbox_bzip2_pack(const uint8_t *data, uint32_t len, uint8_t **out, uint32_t *out_len);
/* Wraps data (orig_len: its length before bzip2) in an envelope of len + 64 bytes (C heap). */
int kxbox_obfuscate(const uint8_t *data, uint32_t len, uint32_t orig_len, uint8_t **out, uint32_t *out_len);
int kxbox_layout(kxbox *box);
/* The three built-in brand key cores (index 0..2), or null. */
const struct kxkey *kxbox_builtin_brand_key(int index);

UPLINK_END_DECLS

#endif
