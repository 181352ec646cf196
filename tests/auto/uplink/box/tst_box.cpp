// The box container: writing and reading back, tampering, the reader's policy decision, member
// contents and the built-in brand keys. Every key is generated when the tests start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "boxforgery.h"
#include "pkitest.h"
#include "box/kxbox.h"
#include "crypto/blake3hash.h"

using namespace pkitest;

namespace {

using Bytes = std::vector<uint8_t>;

// Key material for the whole suite: three brand keys that no other key issued, and one
// intermediate under a test root that issues a firmware leaf and a data leaf. Readers get brand
// and brand2 but never foreign, which stands for a brand they do not know.
struct Keys
{
    // Declared first, so the roots exist before the constructor body uses them to issue the
    // intermediate and are destroyed after the destructor body has released the rest.
    Roots roots;
    kxkey *brand = nullptr, *brand2 = nullptr, *foreign = nullptr;
    kxkey *inter = nullptr, *fw_leaf = nullptr, *data_leaf = nullptr;
    kxchain *fw_chain = nullptr, *data_chain = nullptr;

    // No flags and no issuer: a brand key is recognised because the reader has been given it, not
    // through a chain. It is made with the default algorithm, since a brand key of
    // KXSIGN_ALG_ED25519PH is refused, as WritingRules shows.
    static kxkey *brand_key(uint32_t serial)
    {
        kxkey *k = make_key(KXPKI_FOREST_PROD, serial, 0, nullptr);
        return k;
    }
    // The leaf goes in first and the key that issued it second. The caller owns the chain and
    // releases it with kxchain_del_ref.
    static kxchain *chain_of(kxkey *leaf, kxkey *ca)
    {
        kxchain *c = kxchain_new();
        kxchain_add(c, leaf);
        kxchain_add(c, ca);
        return c;
    }
    Keys()
    {
        brand = brand_key(0xC01);
        brand2 = brand_key(0xC02);
        foreign = brand_key(0xC03);
        // The order matters from here on: the intermediate must exist before it can issue the
        // leaves, and the leaves before they can go into chains. It carries both the firmware and
        // the data flag, as it issues one leaf of either kind.
        inter = make_key(1, 2000, KXKEY_FLAG_CA | KXKEY_FLAG_FW | KXKEY_FLAG_DATA, roots.key[0], KXSIGN_ALG_ED25519PH);
        fw_leaf = make_key(1, 2001, KXKEY_FLAG_FW, inter);
        data_leaf = make_key(1, 2002, KXKEY_FLAG_DATA, inter);
        fw_chain = chain_of(fw_leaf, inter);
        data_chain = chain_of(data_leaf, inter);
    }
    ~Keys()
    {
        // Chains are released before the keys they were built from. The release calls take the
        // address of the pointer, hence the list of addresses in the loop.
        kxchain_del_ref(&fw_chain);
        kxchain_del_ref(&data_chain);
        for (kxkey **k : {&brand, &brand2, &foreign, &fw_leaf, &data_leaf, &inter})
            kxkey_del_ref(k);
    }
};

// Set from SetUpTestSuite to TearDownTestSuite and null outside it, so tables that use it have to
// be built inside a test body and not as globals.
Keys *keys;

// A file that cannot be opened gives an empty result and no error, so a caller that goes on to
// index the bytes should check the size first.
Bytes read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Recomputes the envelope hash, so that a change reaches the checks behind it.
void reseal(Bytes &b)
{
    // Bytes 0 to 31 hold the hash and everything from byte 32 on is covered by it, including the
    // length at 32 and the meta flags at 40. It therefore has to be the last change made to a box,
    // and the box must be at least 32 bytes long.
    blake3_hash(b.data() + 32, b.size() - 32, b.data(), 32);
}

// method is the zip compression method: 0 stored, 8 deflate, 12 bzip2. options are the KXBOX_FILE_
// flags, and reading needs the same ones again to undo an envelope.
struct Member
{
    std::string name;
    int method;
    uint32_t options;
    Bytes data;
};

// The same members for every box of a run.
const std::vector<Member> &sample_members()
{
    // Built once, because two members hold random bytes: the tests compare what they read with
    // this list, so it must be the one that was written.
    static const std::vector<Member> members = [] {
        Bytes text(3000);
        // The text is 15 characters long and is repeated 200 times to fill 3000 bytes, so both
        // compression methods have something to gain.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<uint8_t>("relay settings\n"[i % 15]);
        return std::vector<Member> {
            {"meta.txt", 0, 0, Bytes {'v', '=', '1', '\n'}},
            // incompressible: bzip2 makes it larger inside the envelope
            {"fw/image.bin", 0, KXBOX_FILE_OBFUSCATE | KXBOX_FILE_BZIP2, uplinktest::random_bytes_of(700)},
            {"deflated.txt", 8, 0, text},
            {"bzip2.txt", 12, KXBOX_FILE_STORE_IF_LARGER, text},
            {"secret.bin", 0, KXBOX_FILE_OBFUSCATE, uplinktest::random_bytes_of(33)},
        };
    }();
    return members;
}

// What a box is written with.
struct Writer
{
    // Tests fill this struct by position, as in Writer {true, chain, meta, key, tts}, so a new
    // field belongs at the end; in the middle it would silently shift the values after it.
    bool brand = true;
    kxchain *chain = nullptr;
    uint32_t meta = 0;
    const uint8_t *key = nullptr;
    // Number of tts records to add. Their field1 counts from 1, so the record at index 1 carries
    // 2.
    int tts = 0;
    kxkey *brand_key = nullptr; // default: keys->brand
    // When false no member is added at all, even if the list below has entries.
    bool members = true;
    std::vector<Member> only {}; // when given: these members instead of the sample ones
};

// 32 bytes is the length kxbox_set_enc_key takes; WritingRules shows that 31 are refused.
const uint8_t box_key[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
    26, 27, 28, 29, 30, 31, 32};
// Its 5 bytes fix the size of a tts section with one record: 12 bytes of head and count, 8 of
// record head and 5 of data make 25, or 0x19, a number TamperMatrix builds on.
const uint8_t tts_data[] = {'t', 't', 's', '!', '?'};

std::string temp_box()
{
    return temp_path("box.box");
}

// Writes a box and returns its bytes; the section offsets go to sections when given.
Bytes write_box(const Writer &w, uint32_t *sections = nullptr)
{
    kxbox box;
    kxbox_init(&box);
    // The writer applies the policy as well, and the default one refuses a box without a brand
    // signature. With no policy the helper can write the boxes that the readers are meant to
    // refuse.
    kxbox_set_policy(&box, KXBOX_POLICY_NONE);
    if (w.brand) {
        // EXPECT and not ASSERT throughout, because a fatal assertion needs a function that
        // returns void.
        EXPECT_EQ(kxbox_add_brand_key(&box, w.brand_key ? w.brand_key : keys->brand), 0);
    }
    if (w.chain) {
        EXPECT_EQ(kxbox_add_sign_key(&box, w.chain), 0);
    }
    const auto &members = w.only.empty() ? sample_members() : w.only; // lent until the box is written
    if (w.members) {
        for (const auto &m : members) {
            EXPECT_EQ(kxbox_add_file(&box, nullptr, m.name.c_str(), m.method, m.options, m.data.data(),
                          static_cast<uint32_t>(m.data.size())),
                0)
                << m.name;
        }
    }
    for (int i = 0; i < w.tts; ++i) {
        kxbox_tts t {static_cast<uint16_t>(i + 1), 0xBEEF, sizeof(tts_data), tts_data};
        EXPECT_EQ(kxbox_add_tts(&box, &t), 0);
    }
    kxbox_set_meta(&box, w.meta);
    if (w.key) {
        EXPECT_EQ(kxbox_set_enc_key(&box, w.key, 32), 0);
    }
    std::string path = temp_box();
    int r = kxbox_write(&box, path.c_str());
    EXPECT_EQ(r, 0) << kx_error_number(r);
    // The offsets are known once the box is written and must be copied out before the record is
    // freed. The caller's array has to hold as many entries as box.section, which is six in the
    // tests here.
    if (sections)
        memcpy(sections, box.section, sizeof(box.section));
    kxbox_free(&box);
    Bytes b = read_file(path);
    unlink(path.c_str());
    return b;
}

// What a box is read with.
struct Reader
{
    // Also filled by position: policy, brand keys, key. With brand set the reader knows brand and
    // brand2, in that order, and so bit 0 of the brand mask stands for keys->brand.
    uint32_t policy = KXBOX_POLICY_DEFAULT;
    bool brand = true;
    const uint8_t *key = nullptr;
};

// A box record that reads bytes and releases itself.
struct ReadBox
{
    // The record is given a pointer into bytes, so the two are kept together: the destructor body
    // frees the box first, and the vector goes after it.
    kxbox box;
    Bytes bytes;
    // The raw return value, kept for kx_error_text. Compare error() with the KXBOX_ERR_ and
    // ZIP_ERR_ numbers; it is 0 after a successful read.
    int result;
    ReadBox(Bytes b, const Reader &r = Reader())
        : bytes(std::move(b))
    {
        kxbox_init(&box);
        kxbox_set_policy(&box, r.policy);
        // Policy, brand keys and decryption key all have to be in place before the read, since the
        // read is what judges the box by them.
        if (r.brand) {
            kxbox_add_brand_key(&box, keys->brand);
            kxbox_add_brand_key(&box, keys->brand2);
        }
        if (r.key)
            kxbox_set_enc_key(&box, r.key, 32);
        result = kxbox_read(&box, bytes.data(), bytes.size(), nullptr);
    }
    ~ReadBox() { kxbox_free(&box); }
    int error() const { return kx_error_number(result); }
};

// Signs the box again with keys->brand (its first brand record) after a change behind section 0x01,
// and refreshes the payload hash, the length and the envelope hash.
void resign(Bytes &b, uint32_t brand_off, uint32_t hash_off)
{
    // The steps go from the inside out. The payload hash lies in the part the brand signature
    // covers, so it is refreshed before signing, and the envelope hash covers everything else, so
    // it comes last. In any other order one of them would be stale.
    kx_put_be32(b.data() + 32, static_cast<uint32_t>(b.size()));
    // A hash section is 40 bytes: an 8-byte section head and the 32-byte hash. The hash covers all
    // that follows the section, up to the end of the box.
    blake3_hash(b.data() + hash_off + 40, b.size() - hash_off - 40, b.data() + hash_off + 8, 32);
    // A section starts with its own length, head included, so this is the first byte behind the
    // brand section and the start of what a brand signature covers.
    const uint32_t end = brand_off + kx_get_be32(b.data() + brand_off);
    // The signature lies behind the 8-byte section head and the record's first 20 bytes, a 16-byte
    // key id and a 4-byte signature length. With its 64 bytes a brand record is 84 bytes long.
    kxkey_sign_bytes(keys->brand, b.data() + brand_off + 8 + 20, 64, b.data() + end, b.size() - end);
    reseal(b);
}

} // namespace

// Makes the keys once for the suite and not once per test. The tests treat them as read-only and
// give back the references they take.
class Box : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { keys = new Keys; }
    static void TearDownTestSuite()
    {
        delete keys;
        keys = nullptr;
    }
};

TEST_F(Box, SmallestBoxIs182Bytes)
{
    // With no brand, chain or member, what remains is the 88-byte header, a tts section of 12
    // bytes, a hash section of 40, a meta section of 12 and a payload of 8 plus the 22-byte zip
    // end record: 182 in all.
    Writer w;
    w.brand = false;
    w.members = false;
    uint32_t sec[6];
    Bytes b = write_box(w, sec);
    ASSERT_EQ(b.size(), KXBOX_MIN_SIZE);
    // Brand and signature sections are left out when empty and take no bytes, so the tts section
    // follows the header directly.
    EXPECT_EQ(sec[KXBOX_SEC_IDX_TTS], 88u);
    EXPECT_EQ(b[88 + 4], KXBOX_SECTION_TTS);
    EXPECT_EQ(kx_get_be32(b.data() + 32), 182u);
    EXPECT_EQ(kx_get_le32(b.data() + 160), 0x06054B50u); // the zip end record is the last 22 bytes

    ReadBox plain(b, Reader {KXBOX_POLICY_NO_SECURITY, false});
    EXPECT_EQ(plain.result, 0);
    EXPECT_EQ(plain.box.archive.count, 0u);
    ReadBox guarded(b);
    EXPECT_EQ(guarded.error(), KXBOX_ERR_NO_BRAND);

    // One byte is missing, but length and envelope hash are made to fit, so the read gets as far
    // as the payload hash and fails there.
    Bytes cut(b.begin(), b.end() - 1);
    kx_put_be32(cut.data() + 32, static_cast<uint32_t>(cut.size()));
    reseal(cut);
    EXPECT_EQ(ReadBox(cut, Reader {KXBOX_POLICY_NO_SECURITY, false}).error(), KXBOX_ERR_PAYLOAD_HASH);
    // One byte less than the 88-byte header: the length is refused before any hash is looked at.
    Bytes header(b.begin(), b.begin() + 87);
    EXPECT_EQ(ReadBox(header).error(), KXBOX_ERR_LENGTH);
}

TEST_F(Box, RoundTrips)
{
    // Each row pairs a way of writing with a reader that must accept it. The tables are local
    // because they use keys, which is null until the suite is set up.
    struct Case
    {
        const char *what;
        Writer w;
        Reader r;
    } cases[] = {
        {"brand signed", Writer {}, Reader {}},
        {"brand and record signed", Writer {true, keys->fw_chain, KXBOX_META_FLAG_REQ_SIGN}, Reader {}},
        {"record signed, brand skippable", Writer {false, keys->fw_chain, KXBOX_META_FLAG_SKIPPABLE_BRAND},
            Reader {KXBOX_FLAG_SKIPPABLE_BRAND}},
        {"unsigned", Writer {false}, Reader {KXBOX_POLICY_NO_SECURITY, false}},
        {"encrypted", Writer {true, nullptr, 0, box_key, 2}, Reader {KXBOX_POLICY_DEFAULT, true, box_key}},
    };
    const auto &members = sample_members();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = write_box(c.w);
        ReadBox rb(b, c.r);
        ASSERT_EQ(rb.result, 0) << rb.error();
        EXPECT_EQ(rb.box.archive.count, members.size());
        EXPECT_EQ(rb.box.tts_count, static_cast<uint32_t>(c.w.tts));
        for (const auto &m : members) {
            zip_entry *e = nullptr;
            ASSERT_EQ(kxbox_find_file(&rb.box, m.name.c_str(), &e), 0) << m.name;
            EXPECT_EQ(e->owner, &rb.box);
            uint8_t *data = nullptr;
            uint32_t size = 0;
            // The member's own options are passed again so that its envelope and compression are
            // undone. KXBOX_FILE_TAKE hands the buffer over, which is why it is freed below.
            ASSERT_EQ(kxbox_get_contents(&rb.box, e, m.options | KXBOX_FILE_TAKE, &data, &size), 0) << m.name;
            EXPECT_EQ(Bytes(data, data + size), m.data) << m.name;
            free(data);
            if (m.options & KXBOX_FILE_OBFUSCATE) {
                EXPECT_EQ(e->method, 0) << "an envelope is stored";
            }
        }
        if (c.w.chain) {
            EXPECT_EQ(rb.box.sign_read, 1u);
            EXPECT_EQ(rb.box.sign_valid, 1u);
        }
        // Without security the brand signatures are not the reader's concern, so the mask is
        // checked for the other readers. A value of 1 means that the first key given, keys->brand,
        // has signed.
        if (c.w.brand && (c.r.policy & KXBOX_FLAG_NO_SECURITY) == 0) {
            EXPECT_EQ(kxbox_get_brand_mask(&rb.box), 1);
        }
        if (c.w.tts) {
            const kxbox_tts *t = nullptr;
            // The argument is an index from 0, while field1 was written counting from 1, so index
            // 1 gives 2.
            ASSERT_EQ(kxbox_get_tts(&rb.box, 1, &t), 0);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->field1, 2);
            EXPECT_EQ(t->field2, 0xBEEF);
            EXPECT_EQ(Bytes(t->data, t->data + t->len), Bytes(tts_data, tts_data + sizeof(tts_data)));
            // An index past the last record is not an error: the call returns 0 and sets the
            // pointer to null.
            EXPECT_EQ(kxbox_get_tts(&rb.box, 2, &t), 0);
            EXPECT_EQ(t, nullptr);
        }
    }
}

TEST_F(Box, PlainBoxIsAZipAndEncryptedNeedsItsKey)
{
    Bytes b = write_box(Writer {});
    zip_archive z;
    zip_init(&z);
    // The whole box is handed over as the zip image. That works because the zip offsets count from
    // the start of the box and not from the start of the payload, so a general zip reader finds
    // the members behind the other sections.
    Bytes copy = b;
    z.image = copy.data();
    z.image_capacity = static_cast<uint32_t>(copy.size());
    ASSERT_EQ(zip_read(&z, nullptr), 0);
    EXPECT_EQ(z.count, sample_members().size());
    zip_free(&z);

    const uint8_t salt[16] = {9, 9, 9};
    kxbox box;
    kxbox_init(&box);
    kxbox_set_policy(&box, KXBOX_POLICY_NONE);
    // The smallest costs keep the test quick. They travel in the header together with the salt, so
    // a reader needs nothing but the password.
    kxbox_set_kdf_params(&box, 1, 64, 1, salt);
    ASSERT_EQ(kxbox_derive_key(&box, "secret", 6), 0);
    kxbox_add_file(&box, nullptr, "a.txt", 8, 0, "abc", 3);
    std::string path = temp_box();
    ASSERT_EQ(kxbox_write(&box, path.c_str()), 0);
    kxbox_free(&box);

    kxbox_init(&box);
    kxbox_set_policy(&box, KXBOX_POLICY_NO_SECURITY);
    // The first read fails for want of a key but leaves the derivation parameters in the record.
    // That is the intended sequence: try to read, derive the key with the password, read again.
    EXPECT_EQ(kx_error_number(kxbox_read_file(&box, path.c_str(), nullptr)), KXBOX_ERR_NO_KEY);
    // 28 bytes: three 4-byte costs and the 16-byte salt, so the salt starts at index 12.
    uint8_t kdf[28];
    ASSERT_EQ(kxbox_get_kdf_params(&box, kdf), 0);
    uint32_t t, m, p;
    memcpy(&t, kdf, 4);
    memcpy(&m, kdf + 4, 4);
    memcpy(&p, kdf + 8, 4);
    EXPECT_EQ(t, 1u);
    EXPECT_EQ(m, 64u);
    EXPECT_EQ(p, 1u);
    EXPECT_EQ(kdf[12], 9);
    // Deriving a key from a wrong password succeeds, as there is nothing yet to compare it with;
    // the read that follows is what fails.
    ASSERT_EQ(kxbox_derive_key(&box, "wrong", 5), 0);
    EXPECT_LT(kxbox_read_file(&box, path.c_str(), nullptr), 0); // envelope fine, sections not
    ASSERT_EQ(kxbox_derive_key(&box, "secret", 6), 0);
    ASSERT_EQ(kxbox_read_file(&box, path.c_str(), nullptr), 0);
    zip_entry *e = nullptr;
    ASSERT_EQ(kxbox_find_file(&box, "a.txt", &e), 0);
    uint8_t *data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(kxbox_get_contents(&box, e, 0, &data, &size), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(data), size), "abc");

    // costs taken from a file are capped before any work is done
    const uint8_t big[16] = {0};
    kxbox_set_kdf_params(&box, 1000, 64, 1, big);
    EXPECT_LT(kxbox_derive_key(&box, "secret", 6), 0);
    kxbox_set_kdf_params(&box, 1, 0xFFFFFFFFu, 1, big);
    EXPECT_LT(kxbox_derive_key(&box, "secret", 6), 0);
    kxbox_free(&box);
    unlink(path.c_str());
}

TEST_F(Box, TamperMatrix)
{
    // signed: brand and a record, the meta flags demand the record; plain: no signatures, read
    // without security so that the section checks themselves answer
    uint32_t ss[6], ps[6];
    // ss and ps take the section offsets of the two boxes. These differ, because the plain box has
    // no brand or signature section in front of its tts section. Both have one tts record, so that
    // its fields can be changed.
    const Bytes signed_box = write_box(Writer {true, keys->fw_chain, KXBOX_META_FLAG_REQ_SIGN, nullptr, 1}, ss);
    const Bytes plain_box = write_box(Writer {false, nullptr, 0, nullptr, 1}, ps);
    enum Base { Signed, Plain };
    // Keep leaves the envelope hash stale, so the change is caught at once. Reseal refreshes that
    // hash and lets the next check answer. Resign also renews the payload hash and the brand
    // signature, so that what is left to fail is the signature record.
    enum Fix { Keep, Reseal, Resign };
    struct Case
    {
        const char *region;
        Base base;
        uint32_t offset; // absolute, or relative to a section below
        // The value -2 stands for a byte in the signature record's data signature, whose place is
        // worked out in the loop; offset is not used then.
        int section; // -1: absolute
        // Written as old ^ new where a certain value is wanted: 0x19 ^ 0x07 turns the section
        // length 25 into 7, below the 8 bytes of a section head, and 0x05 turns a tts count of 1
        // into 4, one more than allowed.
        uint8_t xor_mask;
        Fix fix;
        int error;
    } cases[] = {
        {"envelope hash", Signed, 5, -1, 0x01, Keep, KXBOX_ERR_ENVELOPE_HASH},
        {"length", Signed, 35, -1, 0x01, Keep, KXBOX_ERR_ENVELOPE_HASH},
        {"length, resealed", Signed, 35, -1, 0x01, Reseal, KXBOX_ERR_LENGTH},
        {"version", Signed, 36, -1, 0x03, Reseal, KXBOX_ERR_VERSION},
        {"reserved header byte", Signed, 38, -1, 0x01, Keep, KXBOX_ERR_ENVELOPE_HASH},
        {"header meta flags", Signed, 43, -1, KXBOX_META_FLAG_SCRIPT, Reseal, KXBOX_ERR_FRAMING},
        {"header meta cipher bit", Signed, 43, -1, KXBOX_META_FLAG_ENCRYPTED, Reseal, KXBOX_ERR_NO_KEY},
        {"brand record id", Signed, 8 + 3, KXBOX_SEC_IDX_BRAND, 0x40, Reseal, KXBOX_ERR_NO_BRAND},
        {"brand signature length", Signed, 8 + 19, KXBOX_SEC_IDX_BRAND, 0x01, Reseal, KXBOX_ERR_BRAND_SIG_LEN},
        {"brand signature", Signed, 8 + 40, KXBOX_SEC_IDX_BRAND, 0x01, Reseal, KXBOX_ERR_BRAND_SIG},
        {"section type zero", Signed, 4, KXBOX_SEC_IDX_BRAND, 0x01, Reseal, KXBOX_ERR_FRAMING},
        {"signature record data signature", Signed, 0, -2, 0x01, Resign, KXBOX_ERR_NO_SIGNATURE},
        {"signed tts data", Signed, 12 + 8, KXBOX_SEC_IDX_TTS, 0x01, Reseal, KXBOX_ERR_BRAND_SIG},
        {"signed payload", Signed, 20, KXBOX_SEC_IDX_PAYLOAD, 0x01, Reseal, KXBOX_ERR_BRAND_SIG},
        {"section length beyond the end", Plain, 0, KXBOX_SEC_IDX_TTS, 0x40, Reseal, KXBOX_ERR_SHORT},
        {"section length below 8", Plain, 3, KXBOX_SEC_IDX_TTS, 0x19 ^ 0x07, Reseal, KXBOX_ERR_FRAMING},
        {"tts count", Plain, 11, KXBOX_SEC_IDX_TTS, 0x05, Reseal, KXBOX_ERR_TTS_COUNT},
        {"tts record length", Plain, 12 + 7, KXBOX_SEC_IDX_TTS, 0x10, Reseal, KXBOX_ERR_SHORT},
        {"tts record shorter than its section", Plain, 12 + 7, KXBOX_SEC_IDX_TTS, 0x01, Reseal, KXBOX_ERR_LEFTOVER},
        {"unknown mandatory section", Plain, 4, KXBOX_SEC_IDX_TTS, 0x03 ^ 0x05, Reseal, KXBOX_ERR_MANDATORY},
        {"sections out of order", Plain, 4, KXBOX_SEC_IDX_HASH, 0x40 ^ 0x02, Reseal, KXBOX_ERR_FRAMING},
        {"payload hash", Plain, 8 + 7, KXBOX_SEC_IDX_HASH, 0x01, Reseal, KXBOX_ERR_PAYLOAD_HASH},
        {"payload hash length", Plain, 3, KXBOX_SEC_IDX_HASH, 0x01, Reseal, KXBOX_ERR_MALFORMED},
        {"meta copy", Plain, 11, KXBOX_SEC_IDX_META, 0x01, Reseal, KXBOX_ERR_PAYLOAD_HASH},
        {"payload member data", Plain, 40, KXBOX_SEC_IDX_PAYLOAD, 0x01, Reseal, KXBOX_ERR_PAYLOAD_HASH},
        {"payload head", Plain, 3, KXBOX_SEC_IDX_PAYLOAD, 0x01, Reseal, KXBOX_ERR_PAYLOAD_HASH},
    };
    // the untouched boxes read
    EXPECT_EQ(ReadBox(signed_box).result, 0);
    EXPECT_EQ(ReadBox(plain_box, Reader {KXBOX_POLICY_NO_SECURITY, false}).result, 0);
    for (const auto &c : cases) {
        Bytes b = c.base == Signed ? signed_box : plain_box;
        // Must be the offsets of the same box that was copied above; the other box's would hit
        // unrelated bytes.
        const uint32_t *sec = c.base == Signed ? ss : ps;
        uint32_t at = c.offset;
        if (c.section >= 0)
            at += sec[c.section];
        else if (c.section == -2) // the record's data signature: 128 bytes before its end
            at = sec[KXBOX_SEC_IDX_TTS] - 128 + 5;
        // Checked before the write, since an offset beyond the vector would damage memory and not
        // the box.
        ASSERT_LT(at, b.size()) << c.region;
        b[at] ^= c.xor_mask;
        if (c.fix == Reseal)
            reseal(b);
        else if (c.fix == Resign)
            resign(b, sec[KXBOX_SEC_IDX_BRAND], sec[KXBOX_SEC_IDX_HASH]);
        Reader r;
        if (c.base == Plain)
            r = Reader {KXBOX_POLICY_NO_SECURITY, false};
        ReadBox rb(b, r);
        EXPECT_EQ(rb.error(), c.error) << c.region << " at " << at;
    }
    // an unknown section that is not mandatory is passed over
    Bytes b = plain_box;
    // Byte 4 of a section is its type and byte 5 carries the mandatory mark. The table changes the
    // type alone and gets KXBOX_ERR_MANDATORY; with the mark cleared as well, the section is
    // skipped and its tts record is not counted.
    b[ps[KXBOX_SEC_IDX_TTS] + 4] = 0x05;
    b[ps[KXBOX_SEC_IDX_TTS] + 5] = 0;
    reseal(b);
    ReadBox skipped(b, Reader {KXBOX_POLICY_NO_SECURITY, false});
    EXPECT_EQ(skipped.result, 0);
    EXPECT_EQ(skipped.box.tts_count, 0u);
}

TEST_F(Box, PolicyMatrix)
{
    // The table crosses what a box carries, what its meta flags claim and what the reader demands.
    // Leaving out the brand takes consent from both sides, and a demand from either side withdraws
    // it.
    enum Chain { NoChain, Fw, Data };
    struct Case
    {
        const char *what;
        bool brand;
        Chain chain;
        uint32_t meta;
        uint32_t policy;
        int error;
    } cases[] = {
        {"brand, defaults", true, NoChain, 0, KXBOX_POLICY_DEFAULT, 0},
        {"record only, defaults", false, Fw, 0, KXBOX_POLICY_DEFAULT, KXBOX_ERR_NO_BRAND},
        {"record only, skippable both sides", false, Fw, KXBOX_META_FLAG_SKIPPABLE_BRAND, KXBOX_FLAG_SKIPPABLE_BRAND,
            0},
        {"nothing, skippable both sides", false, NoChain, KXBOX_META_FLAG_SKIPPABLE_BRAND, KXBOX_FLAG_SKIPPABLE_BRAND,
            KXBOX_ERR_NO_SIGNATURE},
        {"skippable, but the reader demands brands", false, Fw, KXBOX_META_FLAG_SKIPPABLE_BRAND,
            KXBOX_FLAG_SKIPPABLE_BRAND | KXBOX_FLAG_REQ_BRAND, KXBOX_ERR_NO_BRAND},
        {"skippable, but the box demands brands", false, Fw,
            KXBOX_META_FLAG_SKIPPABLE_BRAND | KXBOX_META_FLAG_REQ_BRAND, KXBOX_FLAG_SKIPPABLE_BRAND,
            KXBOX_ERR_NO_BRAND},
        {"only the box allows skipping", false, Fw, KXBOX_META_FLAG_SKIPPABLE_BRAND, KXBOX_POLICY_NONE,
            KXBOX_ERR_NO_BRAND},
        {"box demands a record and has one", true, Fw, KXBOX_META_FLAG_REQ_SIGN, KXBOX_POLICY_DEFAULT, 0},
        {"box demands a record, has none", true, NoChain, KXBOX_META_FLAG_REQ_SIGN, KXBOX_POLICY_DEFAULT,
            KXBOX_ERR_META_SIGN},
        {"reader demands a record, has none", true, NoChain, 0, KXBOX_FLAG_REQ_SIGN, KXBOX_ERR_NO_SIGNATURE},
        {"firmware policy, brand only", true, NoChain, 0, KXBOX_POLICY_FW, KXBOX_ERR_NO_SIGNATURE},
        {"firmware policy, firmware record", true, Fw, 0, KXBOX_POLICY_FW, 0},
        {"firmware policy, data record", true, Data, 0, KXBOX_POLICY_FW, KXBOX_ERR_NO_SIGNATURE},
        {"settings box, data record", true, Data, KXBOX_META_FLAG_SETTINGS | KXBOX_META_FLAG_REQ_SIGN,
            KXBOX_POLICY_DEFAULT, 0},
        {"settings box, firmware record", true, Fw, KXBOX_META_FLAG_SETTINGS | KXBOX_META_FLAG_REQ_SIGN,
            KXBOX_POLICY_DEFAULT, KXBOX_ERR_NO_SIGNATURE},
        // a firmware box that is only brand signed reads under the plain policy ...
        {"firmware box, data record, defaults", true, Data, KXBOX_META_FLAG_FW, KXBOX_POLICY_DEFAULT, 0},
        // ... but never passes when firmware authority is demanded
        {"authority: brand only", true, NoChain, KXBOX_META_FLAG_FW, KXBOX_POLICY_FIRMWARE, KXBOX_ERR_NO_SIGNATURE},
        {"authority: data record", true, Data, KXBOX_META_FLAG_FW, KXBOX_POLICY_FIRMWARE, KXBOX_ERR_NO_SIGNATURE},
        {"authority: not a firmware box", true, Fw, 0, KXBOX_POLICY_FIRMWARE, KXBOX_ERR_META_FLAG},
        {"authority: firmware box, firmware record", true, Fw, KXBOX_META_FLAG_FW, KXBOX_POLICY_FIRMWARE, 0},
        {"authority is not switched off", true, NoChain, KXBOX_META_FLAG_FW,
            KXBOX_POLICY_FIRMWARE | KXBOX_POLICY_NO_SECURITY, KXBOX_ERR_NO_SIGNATURE},
        {"no security, nothing signed", false, NoChain, KXBOX_META_FLAG_REQ_SIGN, KXBOX_POLICY_NO_SECURITY, 0},
        {"no security, unverifiable record", false, Data, KXBOX_META_FLAG_FW | KXBOX_META_FLAG_REQ_SIGN,
            KXBOX_POLICY_NO_SECURITY, 0},
    };
    for (const auto &c : cases) {
        kxchain *chain = c.chain == Fw ? keys->fw_chain : c.chain == Data ? keys->data_chain : nullptr;
        Writer w;
        w.brand = c.brand;
        w.chain = chain;
        w.meta = c.meta;
        // The decision depends on signatures and flags, so the boxes go without members. The
        // reader always has the brand keys here, which makes a missing brand the box's doing.
        w.members = false;
        ReadBox rb(write_box(w), Reader {c.policy, true});
        EXPECT_EQ(rb.error(), c.error) << c.what;
        // Holds for refused boxes too: the firmware demand must be visible in the record whether
        // or not the read succeeded.
        if (c.policy & KXBOX_POLICY_FW) {
            EXPECT_TRUE(rb.box.required_flags & KXKEY_FLAG_FW) << c.what;
        }
    }

    // a brand key the reader does not know counts as no brand at all
    Writer w;
    w.brand_key = keys->foreign;
    w.members = false;
    EXPECT_EQ(ReadBox(write_box(w)).error(), KXBOX_ERR_NO_BRAND);

    // kxbox_require_firmware sets the same demand
    kxbox box;
    kxbox_init(&box);
    EXPECT_EQ(kxbox_require_firmware(&box), 0);
    // Masked first, because the fresh record's own policy bits may be set next to the firmware
    // ones.
    EXPECT_EQ(kxbox_get_policy(&box) & KXBOX_POLICY_FIRMWARE, KXBOX_POLICY_FIRMWARE);
    EXPECT_EQ(kx_error_number(kxbox_require_firmware(nullptr)), KXBOX_ERR_ARG);
}

TEST_F(Box, BoxWithoutPayloadIsNeverVerified)
{
    uint32_t sec[6];
    Bytes b = write_box(Writer {}, sec);
    ASSERT_EQ(ReadBox(b).result, 0);
    // cut the payload off and sign what is left properly: hashes and brand signature all agree
    b.resize(sec[KXBOX_SEC_IDX_PAYLOAD]);
    // What is left behind the hash section is the meta copy alone, and hash and signature are
    // renewed over just that. The read must therefore fail because a section is missing and not
    // because a check value is wrong.
    resign(b, sec[KXBOX_SEC_IDX_BRAND], sec[KXBOX_SEC_IDX_HASH]);
    EXPECT_EQ(ReadBox(b).error(), KXBOX_ERR_MISSING);
    EXPECT_EQ(ReadBox(b, Reader {KXBOX_POLICY_NO_SECURITY, false}).error(), KXBOX_ERR_MISSING);
    // the policy decision is still made, and its own failure reported first
    EXPECT_EQ(ReadBox(b, Reader {KXBOX_FLAG_REQ_SIGN, true}).error(), KXBOX_ERR_NO_SIGNATURE);
}

TEST_F(Box, MemberContents)
{
    Bytes b = write_box(Writer {});
    ReadBox rb(b);
    ASSERT_EQ(rb.result, 0);
    zip_entry *fw = nullptr, *meta = nullptr;
    ASSERT_EQ(kxbox_find_file(&rb.box, "fw/image.bin", &fw), 0);
    ASSERT_EQ(kxbox_find_file(&rb.box, "meta.txt", &meta), 0);
    // The failed lookup is given the address of fw, so the entry is looked up afresh on the next
    // line and the old value is not relied on.
    EXPECT_EQ(kxbox_find_file(&rb.box, "absent", &fw), ZIP_NO_FILE);
    ASSERT_EQ(kxbox_find_file(&rb.box, "fw/image.bin", &fw), 0);

    const uint32_t take = KXBOX_FILE_TAKE | KXBOX_FILE_BZIP2 | KXBOX_FILE_OBFUSCATE;
    uint8_t *first = nullptr, *second = nullptr;
    uint32_t n1 = 0, n2 = 0;
    ASSERT_EQ(kxbox_get_contents(&rb.box, fw, take, &first, &n1), 0);
    ASSERT_EQ(kxbox_get_contents(&rb.box, fw, take, &second, &n2), 0);
    // Each call that takes the contents makes a buffer of its own, with equal bytes, and both have
    // to be freed.
    EXPECT_NE(first, second);
    EXPECT_EQ(Bytes(first, first + n1), Bytes(second, second + n2));
    EXPECT_EQ(n1, 700u);
    free(first);
    free(second);
    // Taking a buffer needs a place for its size. For this enveloped member the box layer refuses;
    // for the plain member further down the refusal carries the zip layer's error number.
    EXPECT_EQ(kx_error_number(kxbox_get_contents(&rb.box, fw, take, &first, nullptr)), KXBOX_ERR_ARG);
    // the envelope's tag guards the member: without the option the raw envelope comes back
    uint8_t *raw = nullptr;
    uint32_t raw_len = 0;
    ASSERT_EQ(kxbox_get_contents(&rb.box, fw, 0, &raw, &raw_len), 0);
    EXPECT_GT(raw_len, KXBOX_ENVELOPE_OVERHEAD);
    // Without KXBOX_FILE_TAKE the buffer is lent and still belongs to the member, so the damage is
    // done to a copy.
    Bytes bad(raw, raw + raw_len);
    bad[70] ^= 1;
    uint8_t *plain = nullptr;
    uint32_t plain_len = 0, orig = 0;
    EXPECT_EQ(
        kx_error_number(kxbox_deobfuscate(bad.data(), raw_len, &plain, &plain_len, &orig)), KXBOX_ERR_OBFUSCATION);
    // An envelope cut to 63 bytes gives the same error as one with a changed byte.
    EXPECT_EQ(kx_error_number(kxbox_deobfuscate(bad.data(), 63, &plain, &plain_len, &orig)), KXBOX_ERR_OBFUSCATION);

    uint8_t *text = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(kxbox_get_contents(&rb.box, meta, 0, &text, &size), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(text), size), "v=1\n");
    uint8_t *again = nullptr;
    ASSERT_EQ(kxbox_get_contents(&rb.box, meta, 0, &again, &size), 0);
    EXPECT_EQ(again, text); // lent, stays the member's
    EXPECT_EQ(kx_error_number(kxbox_get_contents(&rb.box, meta, KXBOX_FILE_TAKE, &again, nullptr)), ZIP_ERR_ARG);
    EXPECT_EQ(kx_error_number(kxbox_get_contents(&rb.box, nullptr, 0, &again, &size)), KXBOX_ERR_ARG);
}

TEST_F(Box, WritingRules)
{
    kxbox box;
    kxbox_init(&box);
    std::string path = temp_box();
    // the default policy demands a brand signature
    EXPECT_EQ(kx_error_number(kxbox_write(&box, path.c_str())), KXBOX_ERR_NO_BRAND);
    kxbox_free(&box);
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "no partial box is left behind";

    kxbox_init(&box);
    // Replaces the default policy, so the missing brand no longer matters and the demand for a
    // signature record is the one that fails.
    kxbox_set_policy(&box, KXBOX_FLAG_REQ_SIGN);
    EXPECT_EQ(kx_error_number(kxbox_write(&box, path.c_str())), KXBOX_ERR_NO_SIGNATURE);
    kxbox_free(&box);

    // two signing brand keys: section 0x01 holds two records and the next section starts at 264
    kxbox_init(&box);
    ASSERT_EQ(kxbox_add_brand_key(&box, keys->brand), 0);
    ASSERT_EQ(kxbox_add_brand_key(&box, keys->brand2), 0);
    ASSERT_EQ(kxbox_add_file(&box, nullptr, "a", 0, 0, "1", 1), 0);
    // A name is refused on its own, even though method and contents differ from the first
    // member's.
    EXPECT_EQ(kx_error_number(kxbox_add_file(&box, nullptr, "a", 8, 0, "22", 2)), KXBOX_ERR_EXISTS);
    // An empty member still gets an envelope, and it has to come back as 0 bytes and not as an
    // error.
    ASSERT_EQ(kxbox_add_file(&box, nullptr, "empty", 0, KXBOX_FILE_OBFUSCATE | KXBOX_FILE_BZIP2, "", 0), 0);
    // A tts record may be empty, with a null data pointer. Three records are the most a box takes;
    // the fourth is refused.
    kxbox_tts t {1, 2, 0, nullptr};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(kxbox_add_tts(&box, &t), 0);
    EXPECT_EQ(kx_error_number(kxbox_add_tts(&box, &t)), KXBOX_ERR_TTS_COUNT);
    uint8_t key[31] = {0};
    EXPECT_EQ(kx_error_number(kxbox_set_enc_key(&box, key, 31)), KXBOX_ERR_ARG);
    kxkey *not_ed25519 = make_key(1, 3000, 0, nullptr, KXSIGN_ALG_ED25519PH);
    EXPECT_EQ(kx_error_number(kxbox_add_brand_key(&box, not_ed25519)), KXBOX_ERR_ARG);
    // The refused key stays with the caller, so the reference is released here.
    kxkey_del_ref(&not_ed25519);
    ASSERT_EQ(kxbox_write(&box, path.c_str()), 0);
    // The 88-byte header, the 8-byte section head and two records of 84 bytes make 264.
    EXPECT_EQ(box.section[KXBOX_SEC_IDX_SIGN], 264u);
    EXPECT_EQ(kxbox_get_brand_mask(&box), 3);
    // the record keeps what it wrote, and reads it back in place
    ASSERT_EQ(kxbox_read(&box, box.data, box.length, nullptr), 0);
    EXPECT_EQ(box.archive.count, 2u);
    EXPECT_EQ(kxbox_get_brand_mask(&box), 3);
    kxbox_free(&box);

    kxbox_init(&box);
    // This reader knows only the key of the second brand record; the unknown first record does not
    // stop the box from being accepted.
    ASSERT_EQ(kxbox_add_brand_key(&box, keys->brand2), 0);
    ASSERT_EQ(kxbox_read_file(&box, path.c_str(), nullptr), 0);
    EXPECT_EQ(kx_get_be32(box.data + 88), 8u + 2 * 84);
    EXPECT_EQ(box.tts_count, 3u);
    zip_entry *e = nullptr;
    ASSERT_EQ(kxbox_find_file(&box, "a", &e), 0);
    uint8_t *d = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(kxbox_get_contents(&box, e, 0, &d, &n), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(d), n), "1");
    ASSERT_EQ(kxbox_find_file(&box, "empty", &e), 0);
    ASSERT_EQ(kxbox_get_contents(&box, e, KXBOX_FILE_OBFUSCATE | KXBOX_FILE_BZIP2, &d, &n), 0);
    EXPECT_EQ(n, 0u);
    // Bits follow the order in which the reader was given its keys, not the order of records in
    // the box: brand2 was bit 1 for the writer with two keys and is bit 0 here.
    EXPECT_EQ(kxbox_get_brand_mask(&box), 1);
    EXPECT_EQ(kx_error_number(kxbox_verify(&box, nullptr)), KXBOX_ERR_MISSING); // no signature records
    kxbox_free(&box);
    unlink(path.c_str());
}

// The writer refuses a second member of a name; a signed payload that holds two anyway (written around
// it) is refused whole, not read as its first.
TEST_F(Box, PayloadWithTwoMembersOfOneNameIsRefused)
{
    kxbox box;
    kxbox_init(&box);
    ASSERT_EQ(kxbox_add_brand_key(&box, keys->brand), 0);
    ASSERT_EQ(kxbox_add_file(&box, nullptr, "default.lua", 8, 0, "print(1)", 8), 0);
    ASSERT_EQ(kxbox_add_file(&box, nullptr, "other.lua", 8, 0, "print(3)", 8), 0);
    // Goes to the archive directly, past the name check in kxbox_add_file. other.lua lies between
    // the two, so the check has to find duplicates that are not neighbours. The box is signed
    // afterwards, so its signature is good.
    ASSERT_EQ(zip_add_file(&box.archive, 8, "default.lua", "print(2)", 8), 0);
    const std::string path = temp_box();
    ASSERT_EQ(kxbox_write(&box, path.c_str()), 0);
    kxbox_free(&box);
    const Bytes b = read_file(path);
    unlink(path.c_str());
    ReadBox rb(b);
    EXPECT_EQ(rb.error(), ZIP_ERR_DUPLICATE);
    EXPECT_EQ(rb.box.archive.count, 0u);
    EXPECT_STREQ(kx_error_text(rb.result), "two members of the box payload have the same name");
}

TEST_F(Box, BuiltInBrandKeysAndReferences)
{
    kxbox box;
    kxbox_init(&box);
    ASSERT_EQ(uplink_add_brand_keys(&box), 0);
    const char *names[3] = {"KX Office key", "Kalvento key", "KX KX45x key"};
    int i = 0;
    for (kxbox_brand *e = box.brands; e; e = e->next, ++i) {
        // Stops before names[i] is read out of range, should the list ever be longer than three.
        ASSERT_LT(i, 3);
        EXPECT_EQ(e->key, kxbox_builtin_brand_key(i));
        EXPECT_EQ(std::string(e->key->name, e->key->name_len), names[i]);
        EXPECT_EQ(e->key->alg, static_cast<uint32_t>(KXSIGN_ALG_ED25519));
        // The built-in keys have the public half alone: they can check a box but not sign one.
        EXPECT_TRUE(kxkey_has_public(e->key));
        EXPECT_FALSE(kxkey_can_sign(e->key));
        EXPECT_EQ(kxbox_get_sign_key(&box, &e->key->id), e);
    }
    EXPECT_EQ(i, 3);
    // a box from a brand key outside the built-in set is refused
    Bytes b = write_box(Writer {});
    // The box is signed with a key made for this run, which the built-in set cannot contain.
    EXPECT_EQ(kx_error_number(kxbox_read(&box, b.data(), b.size(), nullptr)), KXBOX_ERR_NO_BRAND);
    kxbox_free(&box);

    // a deployment seed that does not belong to the built-in key is ignored: nothing can sign
    std::string seed_file = temp_path("brand.seed");
    {
        // The inner block closes the stream, so the seed is on disk before app_add_brand_keys
        // looks for the file.
        std::ofstream out(seed_file);
        out << uplinktest::tohex(uplinktest::random_bytes_of(32)) << "\n";
    }
    setenv("UPLINK_BRAND_KEY_FILE", seed_file.c_str(), 1);
    kxbox_init(&box);
    ASSERT_EQ(app_add_brand_keys(&box), 0);
    std::string path = temp_box();
    // A key that cannot sign adds no brand record, and the default policy demands one. The
    // variable is unset afterwards so that later tests do not see it.
    EXPECT_EQ(kx_error_number(kxbox_write(&box, path.c_str())), KXBOX_ERR_NO_BRAND);
    kxbox_free(&box);
    unsetenv("UPLINK_BRAND_KEY_FILE");
    unlink(seed_file.c_str());

    // heap boxes are counted; embedded ones are not
    kxbox *heap = static_cast<kxbox *>(calloc(1, sizeof(kxbox)));
    kxbox_init(heap);
    heap->refs = 1;
    kxbox *other = heap;
    ASSERT_EQ(kxbox_add_ref(&other), 0);
    EXPECT_EQ(heap->refs, 2);
    // Drops one of the two references and clears the pointer passed in, while heap still points to
    // a live record.
    ASSERT_EQ(kxbox_del_ref(&other), 0);
    EXPECT_EQ(other, nullptr);
    ASSERT_EQ(kxbox_add_brand_key(heap, keys->brand), 0);
    // The box holds a reference of its own to each brand key, so the count goes from 1 to 2 and
    // falls back when the box is released.
    EXPECT_EQ(keys->brand->refs, 2);
    ASSERT_EQ(kxbox_del_ref(&heap), 0);
    EXPECT_EQ(heap, nullptr);
    EXPECT_EQ(keys->brand->refs, 1);
    kxbox embedded;
    kxbox_init(&embedded);
    kxbox *p = &embedded;
    EXPECT_EQ(kx_error_number(kxbox_del_ref(&p)), KXBOX_ERR_ARG);
    EXPECT_EQ(kx_error_number(kxbox_free(nullptr)), KXBOX_ERR_ARG);
    EXPECT_EQ(kx_error_number(kxbox_get_brand_mask(nullptr)), KXBOX_ERR_ARG);
    EXPECT_EQ(kx_error_number(kxbox_read(nullptr, nullptr, 0, nullptr)), KXBOX_ERR_ARG);
    EXPECT_EQ(kx_error_number(kxbox_read_file(&embedded, "/nonexistent/box.box", nullptr)), KXBOX_ERR_FILE);
}

TEST_F(Box, EncryptionSurvivesLaterMetaChanges)
{
    const uint8_t salt[16] = {7, 7, 7};
    std::string path = temp_box();
    kxbox box;
    kxbox_init(&box);
    kxbox_set_policy(&box, KXBOX_POLICY_NONE);
    ASSERT_EQ(kxbox_add_file(&box, nullptr, "a.txt", 0, 0, "abc", 3), 0);
    ASSERT_EQ(kxbox_set_kdf_params(&box, 1, 64, 1, salt), 0);
    ASSERT_EQ(kxbox_set_enc_key(&box, box_key, 32), 0);
    // the flags a script sets after choosing a password
    kxbox_set_meta(&box, KXBOX_META_FLAG_SCRIPT);
    // kxbox_set_meta replaces the caller's flags but keeps the cipher bit that setting a key
    // turned on, even when 0 is passed. Without that, a later call could leave a header that
    // denies the encryption.
    EXPECT_EQ(kxbox_get_meta(&box), KXBOX_META_FLAG_SCRIPT | KXBOX_META_FLAG_ENCRYPTED);
    kxbox_set_meta(&box, 0);
    EXPECT_EQ(kxbox_get_meta(&box), KXBOX_META_FLAG_ENCRYPTED);
    kxbox_set_meta(&box, KXBOX_META_FLAG_SCRIPT);
    ASSERT_EQ(kxbox_write(&box, path.c_str()), 0);
    kxbox_free(&box);

    Bytes b = read_file(path);
    ASSERT_GE(b.size(), KXBOX_MIN_SIZE);
    EXPECT_EQ(kx_get_be32(b.data() + 40), KXBOX_META_FLAG_SCRIPT | KXBOX_META_FLAG_ENCRYPTED);
    // Bytes 72 to 87, the last 16 of the header, hold the nonce and must not all be zero in an
    // encrypted box.
    EXPECT_FALSE(std::all_of(b.begin() + 72, b.begin() + 88, [](uint8_t c) { return c == 0; })) << "a nonce";
    EXPECT_EQ(ReadBox(b, Reader {KXBOX_POLICY_NO_SECURITY, false}).error(), KXBOX_ERR_NO_KEY);
    ReadBox keyed(b, Reader {KXBOX_POLICY_NO_SECURITY, false, box_key});
    ASSERT_EQ(keyed.result, 0) << keyed.error();
    EXPECT_EQ(keyed.box.archive.count, 1u);

    // a header that would say encrypted, or carry key-derivation fields, is never written in clear
    struct Case
    {
        const char *what;
        bool kdf;
        uint32_t meta;
    } refused[] = {
        {"KDF fields without a key", true, 0},
        {"cipher bit without a key", false, KXBOX_META_FLAG_ENCRYPTED},
    };
    for (const auto &c : refused) {
        // Removes the file of the round before, so that the access check below speaks of this
        // write alone.
        unlink(path.c_str());
        kxbox_init(&box);
        kxbox_set_policy(&box, KXBOX_POLICY_NONE);
        ASSERT_EQ(kxbox_add_file(&box, nullptr, "a.txt", 0, 0, "abc", 3), 0);
        if (c.kdf) {
            ASSERT_EQ(kxbox_set_kdf_params(&box, 1, 64, 1, salt), 0);
        }
        kxbox_set_meta(&box, c.meta);
        EXPECT_EQ(kx_error_number(kxbox_write(&box, path.c_str())), KXBOX_ERR_NO_KEY) << c.what;
        EXPECT_NE(access(path.c_str(), F_OK), 0) << c.what;
        kxbox_free(&box);
    }
}

TEST_F(Box, FailedReadLeavesAnEmptyBox)
{
    uint32_t sec[6];
    const Bytes good = write_box(Writer {false}, sec);
    // the second central record's name made unsafe: the directory fails after its first member
    Bytes unsafe = good;
    // Looks for the second central directory record by its signature, starting at the payload.
    // Zero can mean "not found" because the search begins well behind byte 0.
    uint32_t central = 0;
    int seen = 0;
    for (uint32_t i = sec[KXBOX_SEC_IDX_PAYLOAD]; i + 4 <= unsafe.size(); ++i)
        if (kx_get_le32(unsafe.data() + i) == 0x02014B50u && ++seen == 2) {
            central = i;
            break;
        }
    ASSERT_NE(central, 0u);
    // A central record has 46 fixed bytes before its name. Three bytes replace three, so no length
    // changes: fw/image.bin becomes ../image.bin.
    memcpy(unsafe.data() + central + 46, "../", 3);
    const uint32_t hash = sec[KXBOX_SEC_IDX_HASH];
    // The payload hash is renewed by hand, since resign() writes into a brand record and this box
    // has none.
    blake3_hash(unsafe.data() + hash + 40, unsafe.size() - hash - 40, unsafe.data() + hash + 8, 32);
    reseal(unsafe);

    enum How { OwnBufferTooShort, UnsafeDirectory, DamagedFile };
    struct Case
    {
        const char *what;
        How how;
        int error;
    } cases[] = {
        {"more bytes than the record's buffer holds", OwnBufferTooShort, KXBOX_ERR_LENGTH},
        {"zip directory fails after its first member", UnsafeDirectory, ZIP_ERR_UNSAFE_NAME},
        {"damaged box", DamagedFile, KXBOX_ERR_ENVELOPE_HASH},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes other = c.how == UnsafeDirectory ? unsafe : good; // outlives the record that reads it
        // The byte is changed without resealing, so the envelope hash no longer fits.
        if (c.how == DamagedFile)
            other[200] ^= 1;
        // A good read comes first, so that the failed one has members to clear: no entry of the
        // earlier box may remain listed afterwards.
        ReadBox rb(good, Reader {KXBOX_POLICY_NO_SECURITY, false});
        ASSERT_EQ(rb.result, 0);
        ASSERT_EQ(rb.box.archive.count, sample_members().size());
        // A null data pointer means the record's own buffer, and one byte more than its capacity
        // must be refused before anything is read.
        int r = c.how == OwnBufferTooShort ? kxbox_read(&rb.box, nullptr, rb.box.capacity + 1, nullptr)
                                           : kxbox_read(&rb.box, other.data(), other.size(), nullptr);
        EXPECT_EQ(kx_error_number(r), c.error);
        EXPECT_EQ(rb.box.archive.count, 0u);
        EXPECT_EQ(rb.box.archive.first, nullptr);
        zip_entry *e = nullptr;
        EXPECT_EQ(kxbox_find_file(&rb.box, "meta.txt", &e), ZIP_NO_FILE);
        EXPECT_EQ(rb.box.state & KXBOX_STATE_SEEN_PAYLOAD, 0u);
    }
}

// ---- the payload's records: nothing of the zip may lie outside the payload's own bytes ----

namespace {

Bytes bytes_of(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

// The one member of a box and its contents, as a reader that follows every offset lists it.
struct Listed
{
    // Stays 0 when the zip cannot be read, so a caller can tell that from an empty member.
    uint32_t count = 0;
    std::string name;
    Bytes data;
};

// Treats the whole box as one zip image, so any offset within the box is followed, even into other
// sections. b is taken by value because the archive points into it until zip_free, and the
// contents are copied out before that.
Listed unbounded_zip_view(Bytes b)
{
    Listed l;
    zip_archive z;
    zip_init(&z);
    z.image = b.data();
    z.image_capacity = static_cast<uint32_t>(b.size());
    if (zip_read(&z, nullptr) == 0 && z.first) {
        l.count = z.count;
        l.name = z.first->name;
        uint8_t *d = nullptr;
        uint32_t n = 0;
        if (zip_get_contents(&z, z.first, 0, &d, &n) == 0)
            l.data.assign(d, d + n);
    }
    zip_free(&z);
    return l;
}

// Asks for the member names of both tests that use it, so that a lookup by name is covered as well
// as the count and the list.
void expect_nothing_listed(ReadBox &rb)
{
    EXPECT_EQ(rb.box.archive.count, 0u);
    EXPECT_EQ(rb.box.archive.first, nullptr);
    zip_entry *e = nullptr;
    EXPECT_EQ(kxbox_find_file(&rb.box, "default.lua", &e), ZIP_NO_FILE);
    EXPECT_EQ(kxbox_find_file(&rb.box, "a.txt", &e), ZIP_NO_FILE);
}

} // namespace

// A signed box changed without any key: records of an unknown key id added to the brand section (or a
// brand section added to a box that has none) move the signed bytes intact, and the signed directory
// offset then leads into the added records, to a directory and member of the forger's.
TEST_F(Box, ForgedDirectoryInTheBrandSectionIsRefused)
{
    struct Case
    {
        const char *what;
        Writer w;
        Reader r;
    } cases[] = {
        {"brand signed, records added to its brand section", Writer {}, Reader {}},
        {"record signed, a brand section added", Writer {false, keys->fw_chain, KXBOX_META_FLAG_SKIPPABLE_BRAND},
            Reader {KXBOX_FLAG_SKIPPABLE_BRAND}},
    };
    const Bytes forged_script = bytes_of("print('forged')");
    // Not const, because every attempt below puts another member into the row's writer.
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes forged;
        // The forged directory must sit between the added records' length fields: a longer script moves it.
        for (size_t filler = 0; filler < 84 && forged.empty(); ++filler) {
            // Lengthens the signed script by one byte a round. Brand records are 84 bytes long, so
            // 84 rounds try every position of the directory relative to them, and the loop ends at
            // the first that fits.
            c.w.only = {{"default.lua", 0, 0, bytes_of("print('signed') --" + std::string(filler, 'x'))}};
            const Bytes good = write_box(c.w);
            ASSERT_EQ(ReadBox(good, c.r).result, 0);
            forged = boxforgery::forge(good, "default.lua", forged_script);
        }
        ASSERT_FALSE(forged.empty());
        // What a reader that follows the offsets wherever they lead would run.
        const Listed seen = unbounded_zip_view(forged);
        ASSERT_EQ(seen.count, 1u);
        EXPECT_EQ(seen.name, "default.lua");
        EXPECT_EQ(seen.data, forged_script);

        ReadBox rb(forged, c.r);
        // The signed bytes are intact, so the signature check passes and the layout check is what
        // has to refuse the box.
        EXPECT_EQ(rb.error(), ZIP_ERR_LAYOUT);
        expect_nothing_listed(rb);
        EXPECT_NE(kx_error_text(rb.result), nullptr);
    }
}

namespace {

Bytes operator+(Bytes x, const Bytes &y)
{
    x.insert(x.end(), y.begin(), y.end());
    return x;
}

// One member of a payload built record by record, for layouts the writer never makes.
struct Rec
{
    std::string name;
    Bytes data;
    // The zip general purpose flags. Bit 3, value 8, announces a data descriptor behind the
    // member's data.
    uint16_t gp = 0;
    Bytes local_extra {}, central_extra {}, comment {};
};

Bytes zip_local(const Rec &r)
{
    // The 30 fixed bytes of a local header start as zeros, and fields not set below stay that way.
    // The method is one of them, so members are stored and both size fields take the same value.
    Bytes h(30, 0);
    const uint32_t crc = crc32_compute(r.data.data(), r.data.size());
    boxforgery::put_le(h, 0, 0x04034B50u, 4);
    boxforgery::put_le(h, 4, 46, 2);
    boxforgery::put_le(h, 6, r.gp, 2);
    boxforgery::put_le(h, 14, crc, 4);
    boxforgery::put_le(h, 18, static_cast<uint32_t>(r.data.size()), 4);
    boxforgery::put_le(h, 22, static_cast<uint32_t>(r.data.size()), 4);
    boxforgery::put_le(h, 26, static_cast<uint32_t>(r.name.size()), 2);
    boxforgery::put_le(h, 28, static_cast<uint32_t>(r.local_extra.size()), 2);
    h.insert(h.end(), r.name.begin(), r.name.end());
    h.insert(h.end(), r.local_extra.begin(), r.local_extra.end());
    h.insert(h.end(), r.data.begin(), r.data.end());
    // The descriptor is 16 bytes with its signature. The header keeps the checksum and sizes as
    // well, so the flag and the descriptor are the only unusual things about such a member.
    if (r.gp & 8) { // a data descriptor after the data
        Bytes d(16, 0);
        boxforgery::put_le(d, 0, 0x08074B50u, 4);
        boxforgery::put_le(d, 4, crc, 4);
        boxforgery::put_le(d, 8, static_cast<uint32_t>(r.data.size()), 4);
        boxforgery::put_le(d, 12, static_cast<uint32_t>(r.data.size()), 4);
        h.insert(h.end(), d.begin(), d.end());
    }
    return h;
}

// local_offset counts from the start of the box, like the offsets that put() and lay_spare()
// return in crafted_box.
Bytes zip_central(const Rec &r, uint32_t local_offset)
{
    Bytes c(46, 0);
    boxforgery::put_le(c, 0, 0x02014B50u, 4);
    // The low byte, 0x2E, is 46, the same version as in the next field; the high byte, 3, means
    // Unix.
    boxforgery::put_le(c, 4, 0x032E, 2);
    boxforgery::put_le(c, 6, 46, 2);
    boxforgery::put_le(c, 8, r.gp, 2);
    boxforgery::put_le(c, 16, crc32_compute(r.data.data(), r.data.size()), 4);
    boxforgery::put_le(c, 20, static_cast<uint32_t>(r.data.size()), 4);
    boxforgery::put_le(c, 24, static_cast<uint32_t>(r.data.size()), 4);
    boxforgery::put_le(c, 28, static_cast<uint32_t>(r.name.size()), 2);
    boxforgery::put_le(c, 30, static_cast<uint32_t>(r.central_extra.size()), 2);
    boxforgery::put_le(c, 32, static_cast<uint32_t>(r.comment.size()), 2);
    boxforgery::put_le(c, 42, local_offset, 4);
    c.insert(c.end(), r.name.begin(), r.name.end());
    c.insert(c.end(), r.central_extra.begin(), r.central_extra.end());
    c.insert(c.end(), r.comment.begin(), r.comment.end());
    return c;
}

// comment is just the length to declare; the caller appends the bytes itself, or leaves them out.
// disk goes into both disk fields and count into both counts, so the record agrees with itself.
Bytes zip_end(uint32_t count, uint32_t dir_size, uint32_t dir_offset, uint32_t comment = 0, uint32_t disk = 0)
{
    Bytes e(22, 0);
    boxforgery::put_le(e, 0, 0x06054B50u, 4);
    boxforgery::put_le(e, 4, disk, 2);
    boxforgery::put_le(e, 6, disk, 2);
    boxforgery::put_le(e, 8, count, 2);
    boxforgery::put_le(e, 10, count, 2);
    boxforgery::put_le(e, 12, dir_size, 4);
    boxforgery::put_le(e, 16, dir_offset, 4);
    boxforgery::put_le(e, 20, comment, 2);
    return e;
}

// Every value but the first departs from the writer's layout in one way. A new one needs its
// branch in crafted_box and a row in PayloadRecordsStayInsideThePayload.
enum class Layout {
    AsWritten,
    MemberBeforePayload,
    DirectoryInBrandSection,
    OverlappingMembers,
    SharedLocalHeader,
    PrependedBytes,
    BytesBetweenMembers,
    Zip64Locator,
    SecondEndRecord,
    BytesAfterEndRecord,
    EndRecordComment,
    SecondDisk,
    DataDescriptor,
    LocalExtraField,
    CentralExtraField,
    CentralComment,
};

// A box signed by keys->brand whose payload holds the members a.txt and b.txt laid out as `layout`
// says. The brand section carries a second record of an unknown key id, 64 bytes of which a layout may
// use; the box is signed after its payload is in place.
Bytes crafted_box(Layout layout)
{
    uint32_t sec[6];
    Writer w;
    w.members = false;
    Bytes b = write_box(w, sec);
    const uint32_t brand = sec[KXBOX_SEC_IDX_BRAND];
    const uint32_t brand_end = brand + kx_get_be32(b.data() + brand);
    // Made like a real brand record: 16 bytes of key id, a 4-byte length of 64 and 64 signature
    // bytes. The filler gives an id that no reader here knows, so the record is passed over and
    // its last 64 bytes are free to use.
    Bytes spare_record(84, 0xE7);
    boxforgery::put_be32(spare_record, 16, 64);
    const uint32_t spare = brand_end + 20; // its signature bytes
    b.insert(b.begin() + brand_end, spare_record.begin(), spare_record.end());
    // The brand section starts at 88 and grows from 92 to 176 bytes, and what follows moves up by
    // 84. The offsets in sec date from before the insertion, hence the 84 added to those used
    // below.
    kx_put_be32(b.data() + brand, brand_end + 84 - brand);
    const uint32_t hash = sec[KXBOX_SEC_IDX_HASH] + 84, payload = sec[KXBOX_SEC_IDX_PAYLOAD] + 84;
    // Keeps the 8-byte head of the payload section and drops the end record of the empty zip. The
    // new records start at ps, which is 336 here.
    b.resize(payload + 8);
    const uint32_t ps = payload + 8;

    Rec a {"a.txt", bytes_of("first")}, c {"b.txt", bytes_of("second")};
    if (layout == Layout::DataDescriptor)
        a.gp = 8;
    if (layout == Layout::LocalExtraField)
        a.local_extra = {0xFE, 0xCA, 0, 0};
    if (layout == Layout::CentralExtraField)
        a.central_extra = {0xFE, 0xCA, 0, 0};
    if (layout == Layout::CentralComment)
        a.comment = bytes_of("note");
    // Must come after c is complete, as the copy inside a.txt's data has to be the very record
    // that the directory will point to.
    if (layout == Layout::OverlappingMembers)
        a.data = zip_local(c); // b.txt's local header and data inside a.txt's data

    Bytes zip;
    // Appends to the zip and returns where the piece will lie in the finished box, counted from
    // the box's first byte. The offset is taken before the insertion, so it is the start of the
    // piece and not its end.
    const auto put = [&](const Bytes &x) {
        const uint32_t at = ps + static_cast<uint32_t>(zip.size());
        zip.insert(zip.end(), x.begin(), x.end());
        return at;
    };
    // The spare record has room for 64 bytes. The local record of a.txt takes 40 and one central
    // record 51; two central records would take 102, so the directory placed here lists a single
    // member.
    const auto lay_spare = [&](const Bytes &x) {
        EXPECT_LE(x.size(), 64u);
        std::copy(x.begin(), x.end(), b.begin() + spare);
        return spare;
    };
    if (layout == Layout::PrependedBytes)
        put(Bytes(16, 0));
    uint32_t oa = layout == Layout::MemberBeforePayload ? lay_spare(zip_local(a)) : put(zip_local(a));
    if (layout == Layout::BytesBetweenMembers)
        put(Bytes(8, 0));
    uint32_t oc = 0;
    // a.txt's data starts behind its 30 header bytes and its 5-byte name, so with oa at 336 the
    // inner header of b.txt is at 371.
    if (layout == Layout::OverlappingMembers)
        oc = oa + 30 + static_cast<uint32_t>(a.name.size());
    else if (layout == Layout::SharedLocalHeader)
        oc = oa;
    else
        oc = put(zip_local(c));
    Bytes dir = zip_central(a, oa);
    // Both directory entries are a.txt with the same offset. The layout error is expected all the
    // same, so the shared header is noticed before the repeated name.
    if (layout == Layout::SharedLocalHeader)
        dir = dir + zip_central(a, oc);
    else if (layout != Layout::DirectoryInBrandSection)
        dir = dir + zip_central(c, oc);
    const uint32_t count = layout == Layout::DirectoryInBrandSection ? 1 : 2;
    const uint32_t doff = layout == Layout::DirectoryInBrandSection ? lay_spare(dir) : put(dir);
    const uint32_t dsize = static_cast<uint32_t>(dir.size());
    switch (layout) {
    case Layout::Zip64Locator: {
        // The 20 bytes of a zip64 end locator, placed directly before the end record, where a
        // reader with 64-bit support would look for it.
        Bytes locator(20, 0);
        boxforgery::put_le(locator, 0, 0x07064B50u, 4);
        boxforgery::put_le(locator, 8, doff, 4);
        boxforgery::put_le(locator, 16, 1, 4);
        put(locator);
        put(zip_end(count, dsize, doff));
        break;
    }
    case Layout::SecondEndRecord:
        // The first end record declares a comment of 22 bytes, which is exactly the second end
        // record, so either could be taken for the real one.
        put(zip_end(count, dsize, doff, 22));
        put(zip_end(count, dsize, doff));
        break;
    case Layout::BytesAfterEndRecord:
        // These 6 bytes are not declared as a comment, unlike the 4 in the next case.
        put(zip_end(count, dsize, doff));
        put(Bytes(6, 0));
        break;
    case Layout::EndRecordComment:
        put(zip_end(count, dsize, doff, 4));
        put(bytes_of("note"));
        break;
    case Layout::SecondDisk:
        put(zip_end(count, dsize, doff, 0, 1));
        break;
    default:
        put(zip_end(count, dsize, doff));
        break;
    }
    b.insert(b.end(), zip.begin(), zip.end());
    // The payload length is itself covered by the payload hash, so it has to be set before
    // resign(). After that all hashes and the brand signature agree, and a refusal can come from
    // the zip records alone.
    kx_put_be32(b.data() + payload, static_cast<uint32_t>(b.size() - payload));
    resign(b, brand, hash);
    return b;
}

} // namespace

// Signed or not, a payload whose records lead outside it, overlap, leave bytes unaccounted for or use
// what the writer never writes is refused before any member is listed.
TEST_F(Box, PayloadRecordsStayInsideThePayload)
{
    struct Case
    {
        const char *what;
        Layout layout;
        int error;
    } cases[] = {
        {"as the writer lays it out", Layout::AsWritten, 0},
        {"a member before the payload", Layout::MemberBeforePayload, ZIP_ERR_LAYOUT},
        {"the directory inside the brand section", Layout::DirectoryInBrandSection, ZIP_ERR_LAYOUT},
        {"overlapping members", Layout::OverlappingMembers, ZIP_ERR_LAYOUT},
        {"two members of one local header", Layout::SharedLocalHeader, ZIP_ERR_LAYOUT},
        {"bytes before the first member", Layout::PrependedBytes, ZIP_ERR_LAYOUT},
        {"bytes between two members", Layout::BytesBetweenMembers, ZIP_ERR_LAYOUT},
        {"a 64-bit end locator before the end record", Layout::Zip64Locator, ZIP_ERR_LAYOUT},
        {"a second end record in the first one's comment", Layout::SecondEndRecord, ZIP_ERR_LAYOUT},
        {"bytes after the end record", Layout::BytesAfterEndRecord, ZIP_ERR_LAYOUT},
        {"an end record comment", Layout::EndRecordComment, ZIP_ERR_LAYOUT},
        {"a second disk", Layout::SecondDisk, ZIP_ERR_FEATURE},
        {"a data descriptor", Layout::DataDescriptor, ZIP_ERR_FEATURE},
        {"a local extra field", Layout::LocalExtraField, ZIP_ERR_FEATURE},
        {"a central extra field", Layout::CentralExtraField, ZIP_ERR_FEATURE},
        {"a central comment", Layout::CentralComment, ZIP_ERR_FEATURE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes b = crafted_box(c.layout);
        // Each box is read with signature checks and again without security: the same error both
        // times shows that the layout rules do not depend on the policy.
        for (const Reader &r : {Reader {}, Reader {KXBOX_POLICY_NO_SECURITY, false}}) {
            ReadBox rb(b, r);
            EXPECT_EQ(rb.error(), c.error) << kx_error_text(rb.result);
            if (c.error) {
                expect_nothing_listed(rb);
                continue;
            }
            ASSERT_EQ(rb.box.archive.count, 2u);
            zip_entry *e = nullptr;
            // Looks up the second member, whose data can be reached only if its own offset is
            // followed correctly.
            ASSERT_EQ(kxbox_find_file(&rb.box, "b.txt", &e), 0);
            uint8_t *data = nullptr;
            uint32_t size = 0;
            ASSERT_EQ(kxbox_get_contents(&rb.box, e, 0, &data, &size), 0);
            EXPECT_EQ(Bytes(data, data + size), bytes_of("second"));
        }
    }
}
