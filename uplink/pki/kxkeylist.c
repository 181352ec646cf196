/*
 * Keeps a reference-counted, signed list of key entries, each holding an id, state, flags,
 * timestamp and a SHA-512 digest of the key's raw bytes. Entries come from kxkeylist_add, which
 * ties them to a live key, or from kxkeylist_parse, which fills them from list->file and leaves
 * e->key NULL. Serializing needs a signer to be set first; it refreshes the live entries, signs
 * header and entries together, and replaces list->file and list->sig. Reading runs the other way:
 * the file bytes become list->file, the signature is checked, and then the entries are built.
 */
#include "../crypto/sha512.h"
#include "kxcommon.h"

kxkeylist *kxkeylist_new(void)
{
    kxkeylist *l = (kxkeylist *)calloc(1, sizeof(*l));
    if (l)
        l->refs = 1;
    return l;
}

int kxkeylist_add_ref(kxkeylist *list)
{
    if (!list)
        return PKI_ERR(KXPKI_ERR_ARG);
    kx_ref_inc(&list->refs);
    return 0;
}

static void free_entries(kxkeylist *list)
{
    while (list->entries) {
        kxkeylist_entry *e = list->entries;
        list->entries = e->next;
        if (e->key)
            kxkey_del_ref(&e->key);
        free(e);
    }
    list->count = 0;
}

/* Leaves refs, id and the header words alone, so other holders of the list keep a valid, empty
   object. */
int kxkeylist_clear(kxkeylist *list)
{
    if (!list)
        return PKI_ERR(KXPKI_ERR_ARG);
    free_entries(list);
    if (list->signer)
        kxchain_del_ref(&list->signer);
    if (list->sig)
        kxsign_del_ref(&list->sig);
    kxblob_del_ref(&list->file);
    return 0;
}

/* The caller's pointer is set to NULL even when other references keep the list alive. A list
   marked KX_REF_UNCOUNTED is refused. */
int kxkeylist_del_ref(kxkeylist **plist)
{
    if (!plist || !*plist || (*plist)->refs == KX_REF_UNCOUNTED)
        return PKI_ERR(KXPKI_ERR_ARG);
    kxkeylist *l = *plist;
    *plist = NULL;
    if (--l->refs <= 0) {
        kxkeylist_clear(l);
        free(l);
    }
    return 0;
}

int kxkeylist_set_signer(kxkeylist *list, kxchain *chain)
{
    if (!list)
        return PKI_ERR(KXPKI_ERR_ARG);
    /* The new reference is taken before the old one is dropped, so passing the chain that is
       already set cannot free it. A NULL chain just removes the signer. */
    if (chain)
        kxchain_add_ref(chain);
    if (list->signer)
        kxchain_del_ref(&list->signer);
    list->signer = chain;
    return 0;
}

/* An entry with the same id is updated in place and keeps its position; otherwise a new one goes
   to the end. list->file and list->sig do not change until the next kxkeylist_serialize. */
int kxkeylist_add(kxkeylist *list, kxkey *key)
{
    if (!list || !key || !key->raw)
        return PKI_ERR(KXPKI_ERR_ARG);
    kxkeylist_entry *e = NULL;
    kxkeylist_find(list, &key->id, &e);
    if (!e) {
        e = (kxkeylist_entry *)calloc(1, sizeof(*e));
        if (!e)
            return PKI_ERR(KXPKI_ERR_MEMORY);
        kxkeylist_entry **tail = &list->entries;
        while (*tail)
            tail = &(*tail)->next;
        *tail = e;
        list->count++;
    }
    /* Taken before the old key is released, because both may be the same object. */
    kxkey_add_ref(key);
    if (e->key)
        kxkey_del_ref(&e->key);
    e->key = key;
    e->id = key->id;
    e->state = key->state;
    e->state_flags = key->state_flags;
    e->timestamp = key->timestamp;
    sha512_hash(key->raw, key->raw_len, e->digest);
    return 0;
}

/* Returns 0 whether or not the id is found, so callers must look at *entry. */
int kxkeylist_find(const kxkeylist *list, const kxkeyid *id, kxkeylist_entry **entry)
{
    if (!list || !id || !entry)
        return PKI_ERR(KXPKI_ERR_ARG);
    *entry = NULL;
    for (kxkeylist_entry *e = list->entries; e; e = e->next)
        if (kxpki_id_equal(&e->id, id)) {
            *entry = e;
            break;
        }
    return 0;
}

/* Stricter than kxkeylist_find: the digest of the raw bytes must match as well as the id. A key
   without raw bytes gives 0 and a NULL entry. */
int kxkeylist_find_key(const kxkeylist *list, const kxkey *key, kxkeylist_entry **entry)
{
    if (!list || !key || !entry)
        return PKI_ERR(KXPKI_ERR_ARG);
    *entry = NULL;
    if (!key->raw)
        return 0;
    uint8_t d[64];
    sha512_hash(key->raw, key->raw_len, d);
    for (kxkeylist_entry *e = list->entries; e; e = e->next)
        if (kxpki_id_equal(&e->id, &key->id) && memcmp(e->digest, d, 64) == 0) {
            *entry = e;
            break;
        }
    return 0;
}

int kxkeylist_parse(kxkeylist *list, kxvctx *ctx)
{
    if (!list || !list->file)
        return PKI_ERR(KXPKI_ERR_ARG);
    const uint8_t *b = list->file->data;
    const size_t len = list->file->len;
    /* Old entries go first, so a parse that fails its checks leaves none from the previous
       contents. */
    free_entries(list);
    if (len < 136)
        return PKI_ERR(KXPKI_ERR_SHORT);
    if (kx_get_be32(b) != KXKEYLIST_MAGIC)
        return PKI_ERR(KXPKI_ERR_MAGIC);
    uint32_t total = kx_get_be32(b + 4);
    /* total may be smaller than len, and bytes beyond it are ignored. Its lower bound also keeps
       total - 44 below from wrapping. */
    if (total > len || total < 136)
        return PKI_ERR(KXPKI_ERR_SHORT);
    list->header1 = kx_get_be32(b + 8);
    list->header2 = kx_get_be32(b + 12);
    list->header3 = kx_get_be32(b + 16);
    list->header4 = kx_get_be32(b + 20);
    kxpki_get_id(&list->id, b + 24, 16);
    uint32_t n = kx_get_be32(b + 40);
    /* The 64-bit product cannot overflow for any 32-bit n. With n = 2 the entries take 184 bytes
       and the signature starts at 44 + 184 = 228. */
    uint64_t entries_len = (uint64_t)n * 92;
    if (total - 44 < entries_len)
        return PKI_ERR(KXPKI_ERR_SHORT);
    if (list->sig)
        kxsign_del_ref(&list->sig);
    list->sig = kxsign_new();
    if (!list->sig)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    size_t sig_off = 44 + (size_t)entries_len;
    int r = kxsign_parse_backed(list->sig, b + sig_off, total - sig_off, list->file);
    if (r < 0)
        return r;
    /* The signature covers everything before itself, and no entry is built until it verifies. */
    r = kxsign_verify(list->sig, KXKEY_FLAG_KEYLIST, -1, ctx, b, sig_off);
    if (r < 0)
        return r;
    kxkeylist_entry **tail = &list->entries;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t *p = b + 44 + 92 * (size_t)i;
        kxkeylist_entry *e = (kxkeylist_entry *)calloc(1, sizeof(*e));
        if (!e)
            return PKI_ERR(KXPKI_ERR_MEMORY);
        e->state = p[0];
        e->state_flags = kx_get_be32(p + 4);
        e->timestamp = kx_get_be32(p + 8);
        kxpki_get_id(&e->id, p + 12, 16);
        memcpy(e->digest, p + 28, 64);
        *tail = e;
        tail = &e->next;
        list->count++;
    }
    return (int)total;
}

int kxkeylist_serialize(kxkeylist *list, const uint8_t **bytes)
{
    if (!list || !list->signer)
        return PKI_ERR(KXPKI_ERR_ARG);
    int ss = kxsign_size(list->signer);
    /* The signature size must be known up front, because the total length is written into the
       signed header. */
    if (ss < 0)
        return ss;
    uint64_t size = 44 + (uint64_t)list->count * 92 + (uint64_t)ss;
    if (size <= 135)
        return PKI_ERR(KXPKI_ERR_SHORT);
    if (size > 0x7FFFFFFF)
        return PKI_ERR(KXPKI_ERR_SHORT);
    kxblob *file = kxblob_new(NULL, (size_t)size);
    if (!file)
        return PKI_ERR(KXPKI_ERR_MEMORY);
    uint8_t *b = file->data;
    kx_put_be32(b, KXKEYLIST_MAGIC);
    kx_put_be32(b + 4, (uint32_t)size);
    kx_put_be32(b + 8, list->header1);
    kx_put_be32(b + 12, list->header2);
    kx_put_be32(b + 16, list->header3);
    kx_put_be32(b + 20, list->header4);
    kxpki_put_id(&list->id, b + 24, 16);
    kx_put_be32(b + 40, list->count);
    size_t off = 44;
    for (kxkeylist_entry *e = list->entries; e; e = e->next) {
        /* Stops the write if the linked entries outnumber list->count, from which the size was
           computed. */
        if (off + 92 > size) {
            kxblob_del_ref(&file);
            return PKI_ERR(KXPKI_ERR_SHORT);
        }
        /* Entries with a live key are refreshed from it, so state changes made since kxkeylist_add
           reach the file. Parsed entries are written as they were read. */
        if (e->key) {
            if (!e->key->raw) {
                kxblob_del_ref(&file);
                return PKI_ERR(KXPKI_ERR_NORAW);
            }
            e->state = e->key->state;
            e->state_flags = e->key->state_flags;
            e->timestamp = e->key->timestamp;
            sha512_hash(e->key->raw, e->key->raw_len, e->digest);
        }
        uint8_t *p = b + off;
        p[0] = (uint8_t)e->state;
        p[1] = p[2] = p[3] = 0;
        kx_put_be32(p + 4, e->state_flags);
        kx_put_be32(p + 8, e->timestamp);
        kxpki_put_id(&e->id, p + 12, 16);
        memcpy(p + 28, e->digest, 64);
        off += 92;
    }
    kxsign *sig = kxsign_new();
    if (!sig) {
        kxblob_del_ref(&file);
        return PKI_ERR(KXPKI_ERR_MEMORY);
    }
    int r = kxsign_sign(sig, list->signer, b, off);
    /* A signature of another length would contradict the total already signed in the header. */
    if (r >= 0 && sig->raw_len != size - off)
        r = PKI_ERR(KXPKI_ERR_SIZE);
    if (r < 0) {
        kxsign_del_ref(&sig);
        kxblob_del_ref(&file);
        return r;
    }
    memcpy(b + off, sig->raw, sig->raw_len);
    /* the list's signature refers to the copy inside its file bytes */
    kxsign *placed = kxsign_new();
    if (!placed || kxsign_parse_backed(placed, b + off, sig->raw_len, file) < 0) {
        if (placed)
            kxsign_del_ref(&placed);
        kxsign_del_ref(&sig);
        kxblob_del_ref(&file);
        return PKI_ERR(KXPKI_ERR_MEMORY);
    }
    /* The list's own signature and file are replaced only from here on, so the failures above
       leave both as they were. */
    kxsign_del_ref(&sig);
    if (list->sig)
        kxsign_del_ref(&list->sig);
    list->sig = placed;
    kxblob_del_ref(&list->file);
    list->file = file;
    /* The caller gets a borrowed pointer into list->file; it must not be freed and lasts only as
       long as that blob. */
    if (bytes)
        *bytes = b;
    return (int)size;
}

int kxkeylist_read_file(kxkeylist *list, const char *path, kxvctx *ctx)
{
    if (!list || !path)
        return PKI_ERR(KXPKI_ERR_ARG);
    uint8_t *data = NULL;
    size_t len = 0;
    int r = kxpki_read_file(path, &data, &len);
    if (r < 0)
        return r;
    kxblob *blob = kxblob_take(data, len);
    if (!blob) {
        kx_free_secret(data, len);
        return PKI_ERR(KXPKI_ERR_MEMORY);
    }
    kxblob_del_ref(&list->file);
    list->file = blob;
    r = kxkeylist_parse(list, ctx);
    /* kxkeylist_parse returns the byte count on success, which becomes 0 here. */
    return r < 0 ? r : 0;
}

int kxkeylist_write_file(kxkeylist *list, const char *path)
{
    if (!list || !path)
        return PKI_ERR(KXPKI_ERR_ARG);
    const uint8_t *bytes = NULL;
    int n = kxkeylist_serialize(list, &bytes);
    if (n < 0)
        return n;
    return kxpki_write_file(path, bytes, (size_t)n, 0);
}
