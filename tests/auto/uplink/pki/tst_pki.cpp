// Keys, chains, signature records, validation, key lists and keyrings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

#include "pkitest.h"

using namespace pkitest;
using uplinktest::random_bytes_of;

// Shared by the tests of the suite; dev() and prod() lend out its keys.
static Roots *roots;

// The roots are created once and kept for the whole suite, while the tests build and release their
// own keys below them.
class Pki : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { roots = new Roots; }
    static void TearDownTestSuite()
    {
        delete roots;
        roots = nullptr;
    }
    // The returned key still belongs to roots: callers use it as a CA and do not release it. The
    // same holds for prod().
    kxkey *dev() { return roots->key[0]; }
    kxkey *prod() { return roots->key[1]; }
};

TEST_F(Pki, Ids)
{
    kxkeyid id;
    // A forest must fit one byte and not be zero, so 0 and 256 are the nearest values refused on
    // either side.
    EXPECT_EQ(err(kxpki_id_make(&id, 0, 5)), KXPKI_ERR_ARG);
    EXPECT_EQ(err(kxpki_id_make(&id, 256, 5)), KXPKI_ERR_ARG);
    ASSERT_EQ(kxpki_id_make(&id, 1, 0x12345678), 0);
    // Only the low 24 bits of the number are kept: 0x12345678 becomes 0x345678, and forest 1 goes
    // into the top byte.
    EXPECT_EQ(id.w[3], 0x01345678u);
    EXPECT_EQ(kxpki_id_forest(&id), 1u);
    EXPECT_TRUE(kxpki_id_is_dev(&id));
    EXPECT_FALSE(kxpki_id_is_test(&id));
    kxpki_id_make(&id, KXPKI_FOREST_PROD_TEST, 9);
    EXPECT_TRUE(kxpki_id_is_test(&id));
    // An id with something in its first word belongs to no forest, although its last word is still
    // well formed.
    id.w[0] = 1;
    EXPECT_EQ(kxpki_id_forest(&id), 0u);
    uint8_t b[16];
    // An id takes 16 bytes; with room for 15 it is refused.
    EXPECT_EQ(err(kxpki_put_id(&id, b, 15)), KXPKI_ERR_ARG);
    EXPECT_STREQ(kxkey_alg_name(2), "ed25519ph");
    // Numbers without a name give null, so a caller has to check before printing.
    EXPECT_EQ(kxkey_alg_name(0), nullptr);
    EXPECT_STREQ(kxkey_state_name(3), "Suspended");
    EXPECT_EQ(kxkey_state_name(6), nullptr);
}

TEST_F(Pki, KeyRecordRoundTrip)
{
    kxkey *inter = make_key(1, 500, KXKEY_FLAG_CA | KXKEY_FLAG_FW, dev());
    ASSERT_TRUE(inter);
    kxkey *leaf = make_key(1, 501, KXKEY_FLAG_FW, inter, KXSIGN_ALG_ED25519PH);
    ASSERT_TRUE(leaf);
    EXPECT_TRUE(leaf->flags & KXKEY_FLAG_PREHASH);
    // A fixed part of 64 bytes, a public key of 32 and the CA's signature of 64 make 160.
    ASSERT_EQ(leaf->raw_len, 32u + 64 + 64);

    kxkey parsed;
    kxkey_init(&parsed);
    std::vector<uint8_t> two(leaf->raw, leaf->raw + leaf->raw_len);
    // A second record follows directly. Parsing must take only the first and return its length, so
    // that a caller can step on to the next.
    two.insert(two.end(), inter->raw, inter->raw + inter->raw_len);
    EXPECT_EQ(kxkey_parse(&parsed, two.data(), two.size()), static_cast<int>(leaf->raw_len));
    EXPECT_EQ(kxkey_compare(&parsed, leaf), 0);
    EXPECT_TRUE(kxpki_id_equal(&parsed.ca_id, &inter->id));
    EXPECT_EQ(parsed.ca_sig_len, 64u);

    // padding bytes after the algorithm are ignored, and written back as zeros
    two[25] = 0xAB;
    two[27] = 0x01;
    kxkey_init(&parsed);
    ASSERT_GT(kxkey_parse(&parsed, two.data(), two.size()), 0);
    std::vector<uint8_t> out(leaf->raw_len);
    // Without the parsed bytes the record has to be built from the fields, so the altered padding
    // cannot simply be copied through.
    parsed.raw = nullptr;
    ASSERT_EQ(kxkey_serialize(&parsed, out.data(), out.size()), static_cast<int>(leaf->raw_len));
    EXPECT_EQ(out[25], 0);
    EXPECT_EQ(out[27], 0);
    // Offset 28 is the first byte after the algorithm and its padding; from there on the record
    // must come out unchanged.
    EXPECT_EQ(memcmp(out.data() + 28, leaf->raw + 28, leaf->raw_len - 28), 0);

    // a record without a CA signature
    std::vector<uint8_t> bare(leaf->raw, leaf->raw + 96);
    // The word at offset 4 is the record's total length. It must shrink along with the data, from
    // 160 to 96 without the signature, or parsing would report a short record.
    kx_put_be32(bare.data() + 4, 96);
    kxkey_init(&parsed);
    ASSERT_EQ(kxkey_parse(&parsed, bare.data(), bare.size()), 96);
    EXPECT_EQ(parsed.ca_sig, nullptr);
    EXPECT_EQ(parsed.ca_sig_len, 0u);
    // The size worked out from the fields agrees with the length read, so a missing CA signature
    // adds nothing.
    EXPECT_EQ(kxkey_record_size(&parsed), 96);

    // files
    std::string path = temp_path("key.rec");
    ASSERT_EQ(kxkey_write_file(leaf, path.c_str()), 0);
    kxkey *back = kxkey_new();
    ASSERT_EQ(kxkey_read_file(back, path.c_str()), 0);
    EXPECT_EQ(kxkey_compare(back, leaf), 0);
    EXPECT_EQ(back->raw_len, leaf->raw_len);
    kxkey_del_ref(&back);
    unlink(path.c_str());

    kxkey_del_ref(&leaf);
    kxkey_del_ref(&inter);
}

TEST_F(Pki, MalformedKeyRecords)
{
    kxkey *k = make_key(1, 600, 0, dev());
    ASSERT_TRUE(k);
    std::vector<uint8_t> good(k->raw, k->raw + k->raw_len);
    // Each row damages one thing in a good 160-byte record. A total of 200 reaches past the data;
    // 63 is less than the fixed part; 64 covers the fixed part but leaves no room for the 32-byte
    // public key.
    struct Case {
        const char *what;
        size_t offset;
        uint32_t value; // written big-endian at offset (or byte 24 for the algorithm)
        // Zero stands for the whole record.
        size_t len;
        int error;
    } cases[] = {
        {"short", 0, 0, 63, KXPKI_ERR_SHORT},
        {"magic", 0, 0x1337B136, 0, KXPKI_ERR_MAGIC},
        {"total beyond data", 4, 200, 0, KXPKI_ERR_SHORT},
        {"total below 64", 4, 63, 0, KXPKI_ERR_SHORT},
        {"unknown algorithm", 24, 9, 0, KXPKI_ERR_ALG},
        {"name-only algorithm", 24, 3, 0, KXPKI_ERR_ALG},
        {"total below P + 64", 4, 64, 0, KXPKI_ERR_SHORT},
    };
    for (const auto &c : cases) {
        auto b = good;
        // The algorithm is a single byte, the other fields are words. A value of 0 writes nothing,
        // so the first row only shortens the data.
        if (c.offset == 24)
            b[24] = static_cast<uint8_t>(c.value);
        else if (c.value)
            kx_put_be32(b.data() + c.offset, c.value);
        kxkey parsed;
        kxkey_init(&parsed);
        EXPECT_EQ(err(kxkey_parse(&parsed, b.data(), c.len ? c.len : b.size())), c.error) << c.what;
    }
    kxkey_del_ref(&k);
}

TEST_F(Pki, KeyObjects)
{
    kxkey *k = kxkey_new();
    // This algorithm has a name but no support, so allocating, creating and serializing must each
    // refuse it.
    k->alg = KXSIGN_ALG_ED448;
    EXPECT_EQ(err(kxkey_alloc_material(k)), KXPKI_ERR_ALG);
    EXPECT_EQ(err(kxkey_create(k)), KXPKI_ERR_ALG);
    uint8_t buf[200];
    EXPECT_EQ(err(kxkey_serialize(k, buf, sizeof(buf))), KXPKI_ERR_ALG);
    kxkey_del_ref(&k);
    // Releasing through a pointer to the pointer also clears it, which keeps the caller from using
    // a key that is gone.
    EXPECT_EQ(k, nullptr);

    kxkey *a = make_key(1, 700, 0, nullptr), *b = kxkey_new();
    ASSERT_TRUE(a);
    ASSERT_EQ(kxkey_copy(b, a), 0);
    // With all else equal, a differing algorithm alone makes two keys unequal.
    b->alg = KXSIGN_ALG_ED25519PH;
    EXPECT_EQ(err(kxkey_compare(a, b)), KXPKI_ERR_ALG);
    b->alg = a->alg;
    EXPECT_EQ(kxkey_compare(a, b), 0);
    // the copy shares nothing: freeing the original leaves it intact
    std::vector<uint8_t> pub(a->pub, a->pub + 32), priv(a->priv, a->priv + 32);
    kxkey_del_ref(&a);
    EXPECT_EQ(memcmp(b->pub, pub.data(), 32), 0);
    EXPECT_EQ(memcmp(b->priv, priv.data(), 32), 0);
    EXPECT_TRUE(kxkey_can_sign(b));
    memset(b->pub, 0, 32);
    EXPECT_FALSE(kxkey_has_public(b)); // zero bytes count as absent
    kxkey_del_ref(&b);

    // A key on the stack has no reference count. Dropping a reference is refused, as there is
    // nothing to free, and adding one succeeds without touching the mark.
    kxkey stack;
    kxkey_init(&stack);
    kxkey *ps = &stack;
    EXPECT_EQ(err(kxkey_del_ref(&ps)), KXPKI_ERR_ARG); // uncounted
    EXPECT_EQ(kxkey_add_ref(&stack), 0);
    EXPECT_EQ(stack.refs, KX_REF_UNCOUNTED);
}

TEST_F(Pki, KeyExchangeAndRawFiles)
{
    kxkey *a = make_key(1, 800, 0, nullptr, KXSIGN_ALG_X25519), *b = make_key(1, 801, 0, nullptr, KXSIGN_ALG_X25519);
    ASSERT_TRUE(a && b);
    uint8_t s1[32], s2[32];
    // Each side combines its own private key with the other's public key, and both must reach the
    // same 32 bytes.
    ASSERT_EQ(kxkey_kex(a, s1, 32, b->pub, 32), 0);
    ASSERT_EQ(kxkey_kex(b, s2, 32, a->pub, 32), 0);
    EXPECT_EQ(memcmp(s1, s2, 32), 0);
    uint8_t zero[32] = {0};
    EXPECT_LT(kxkey_kex(a, s1, 32, zero, 32), 0); // all-zero shared secret refused
    // The output must have room for the whole secret; 31 bytes are refused, not filled with a cut
    // one.
    EXPECT_EQ(err(kxkey_kex(a, s1, 31, b->pub, 32)), KXPKI_ERR_ARG);
    // Created without X25519, so the exchange must turn it down even though its key sizes are the
    // same.
    kxkey *ed = make_key(1, 802, 0, nullptr);
    EXPECT_EQ(err(kxkey_kex(ed, s1, 32, b->pub, 32)), KXPKI_ERR_ARG);

    // a private key is written in clear only on explicit request, into a 0600 file
    std::string path = temp_path("raw.key");
    // The third argument asks for the private key and the fourth permits writing it in clear; with
    // only the first of these the call fails.
    EXPECT_LT(kxkey_write_raw_file(a, path.c_str(), 1, 0), 0);
    ASSERT_EQ(kxkey_write_raw_file(a, path.c_str(), 1, 1), 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // 32 bytes of public key and 32 of private key, with nothing around them.
    EXPECT_EQ(st.st_size, 64);
    unlink(path.c_str());
    kxkey_del_ref(&a);
    kxkey_del_ref(&b);
    kxkey_del_ref(&ed);
}

TEST_F(Pki, ChainShape)
{
    kxchain *c = kxchain_new();
    // A null entry is a separator between sub-chains, and there is nothing to separate yet.
    EXPECT_EQ(err(kxchain_add(c, nullptr)), KXPKI_ERR_EMPTY);
    kxkey *k[4];
    for (int i = 0; i < 4; ++i)
        k[i] = make_key(1, 900 + i, 0, nullptr);
    for (int i = 0; i < 3; ++i)
        kxchain_add(c, k[i]);
    EXPECT_EQ(kxchain_sub_count(c), 1);
    EXPECT_EQ(kxchain_sub_length(c, 0), 3);
    EXPECT_EQ(kxchain_last_start(c), 0);
    ASSERT_EQ(kxchain_add(c, nullptr), 0);
    // Two separators in a row would enclose an empty sub-chain.
    EXPECT_EQ(err(kxchain_add(c, nullptr)), KXPKI_ERR_MALFORMED);
    EXPECT_EQ(kxchain_sub_count(c), 1); // trailing separator adds none
    kxchain_add(c, k[3]);
    EXPECT_EQ(kxchain_sub_count(c), 2);
    // The start is an entry index, not the number of the sub-chain: three keys and the separator
    // fill entries 0 to 3, so the second sub-chain starts at 4.
    EXPECT_EQ(kxchain_sub_length(c, 4), 1);
    kxkey *found = nullptr;
    kxchain_find(c, &k[3]->id, &found);
    EXPECT_EQ(found, k[3]);
    // 20 entries cross the 16-slot boundary
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(kxchain_add(c, k[i % 4]), 0);
    // Three keys, a separator and k[3] make 5 entries, and 16 more give 21, so the separator
    // counts as an entry.
    EXPECT_EQ(kxchain_entries(c), 21u);
    kxchain_del_ref(&c);
    for (auto &p : k) {
        // Each key was added five times in all. Being back at 1 shows that the chain took one
        // reference per entry and dropped them all, repeats included.
        EXPECT_EQ(p->refs, 1);
        kxkey_del_ref(&p);
    }
}

// leaf <- inter <- dev root, as a chain
struct DevChain {
    // Owned by this struct. The chain takes references of its own, so the destructor releases all
    // three.
    kxkey *inter = nullptr, *leaf = nullptr;
    kxchain *chain = nullptr;
    // The root is only used to certify inter and is not kept. The forest has to be the root's own,
    // as a CA may not certify keys of another forest.
    DevChain(const kxkey *root, uint32_t leaf_flags = KXKEY_FLAG_FW | KXKEY_FLAG_DATA, unsigned forest = 1)
    {
        // The wide set of flags lets one intermediate serve firmware, data and key list tests;
        // what a chain may do is then narrowed by leaf_flags.
        inter = make_key(forest, 1000, KXKEY_FLAG_CA | KXKEY_FLAG_FW | KXKEY_FLAG_DATA | KXKEY_FLAG_KEYLIST, root,
            KXSIGN_ALG_ED25519PH);
        leaf = make_key(forest, 1001, leaf_flags, inter);
        chain = kxchain_new();
        kxchain_add(chain, leaf);
        kxchain_add(chain, inter);
    }
    ~DevChain()
    {
        kxchain_del_ref(&chain);
        kxkey_del_ref(&leaf);
        kxkey_del_ref(&inter);
    }
};

TEST_F(Pki, SignatureRecordsRoundTrip)
{
    DevChain a(dev());
    // the same key pair certified by a CA that no root vouches for: its sub-chain ends nowhere
    kxkey *broken_ca = make_key(1, 1100, KXKEY_FLAG_CA, nullptr);
    kxkey *orphan = kxkey_new();
    ASSERT_EQ(kxkey_copy(orphan, a.leaf), 0);
    // The copied record bears the certificate of a.inter. It is dropped so that broken_ca
    // certifies the bare key pair and a new record takes its place.
    orphan->raw = nullptr;
    orphan->raw_len = 0;
    ASSERT_EQ(kxkey_certify(orphan, broken_ca), 0);
    // The entries are orphan at 0, the separator at 1, the leaf at 2 and inter at 3. The indexes
    // passed to the checks below refer to these positions.
    kxchain *two = kxchain_new();
    kxchain_add(two, orphan);
    kxchain_add(two, nullptr);
    kxchain_add(two, a.leaf);
    kxchain_add(two, a.inter);

    auto data = random_bytes_of(3000);
    kxsign *s = kxsign_new();
    ASSERT_EQ(kxsign_sign(s, two, data.data(), data.size()), 0);
    // The size can be worked out from the chain alone, before anything is signed.
    EXPECT_EQ(static_cast<int>(s->raw_len), kxsign_size(two));
    // With -1 any sub-chain that validates will do, so the broken one in front does no harm. Index
    // 0 pins the check to the orphan and fails; index 2 pins it to the good sub-chain.
    EXPECT_EQ(kxsign_verify(s, KXKEY_FLAG_FW, -1, nullptr, data.data(), data.size()), 0);
    EXPECT_EQ(err(kxsign_verify(s, KXKEY_FLAG_FW, 0, nullptr, data.data(), data.size())), KXPKI_ERR_SIGNER);
    EXPECT_EQ(kxsign_verify(s, KXKEY_FLAG_FW, 2, nullptr, data.data(), data.size()), 0);

    // parse it back
    std::vector<uint8_t> bytes(s->raw, s->raw + s->raw_len);
    kxsign *p = kxsign_new();
    ASSERT_EQ(kxsign_parse(p, bytes.data(), bytes.size()), static_cast<int>(bytes.size()));
    // The separator survives the round trip and is counted, so the indexes mean the same after
    // parsing.
    EXPECT_EQ(kxchain_entries(p->chain), 4u);
    EXPECT_EQ(kxchain_sub_count(p->chain), 2);
    EXPECT_EQ(kxsign_verify(p, KXKEY_FLAG_FW, -1, nullptr, data.data(), data.size()), 0);
    // the separator is a zero word right after the first key record
    EXPECT_EQ(kx_get_be32(bytes.data() + 28 + orphan->raw_len), 0u);

    kxchain *good = kxchain_new();
    kxchain_add(good, a.leaf);
    kxchain_add(good, a.inter);
    // The same object is signed a second time, and its earlier record is replaced by one for the
    // new chain.
    ASSERT_EQ(kxsign_sign(s, good, data.data(), data.size()), 0);
    EXPECT_EQ(kxsign_verify(s, KXKEY_FLAG_FW, -1, nullptr, data.data(), data.size()), 0);
    data[7] ^= 0x40;
    // The chain is still good here, so the error must name the data signature and not the signer.
    EXPECT_EQ(err(kxsign_verify(s, KXKEY_FLAG_FW, -1, nullptr, data.data(), data.size())), KXPKI_ERR_DATASIG);
    // The same XOR again restores the byte, and the checks after this need the original data.
    data[7] ^= 0x40;
    std::vector<uint8_t> sb(s->raw, s->raw + s->raw_len);
    sb[28 + 40] ^= 1; // inside the leaf's public key
    kxsign *t = kxsign_new();
    // Parsing looks at structure only, so a damaged key still parses; the damage has to show when
    // the record is verified.
    ASSERT_GT(kxsign_parse(t, sb.data(), sb.size()), 0);
    EXPECT_LT(kxsign_verify(t, KXKEY_FLAG_FW, -1, nullptr, data.data(), data.size()), 0);
    kxsign_del_ref(&t);
    sb[28 + 40] ^= 1;
    // The sum is 241. The leaf's record ends at 28 + 160 = 188, so the byte lies 53 bytes into the
    // record of inter.
    sb[20 + 3 + 4 + 64 + 50 + 100] ^= 1; // somewhere in the chain area
    t = kxsign_new();
    // The changed byte may already stop the parser or be noticed only on verifying. Both outcomes
    // are accepted; a record that passes both steps is not.
    if (kxsign_parse(t, sb.data(), sb.size()) > 0) {
        EXPECT_LT(kxsign_verify(t, KXKEY_FLAG_FW, -1, nullptr, data.data(), data.size()), 0);
    }
    kxsign_del_ref(&t);

    kxsign_del_ref(&p);
    kxsign_del_ref(&s);
    kxchain_del_ref(&good);
    kxchain_del_ref(&two);
    kxkey_del_ref(&orphan);
    kxkey_del_ref(&broken_ca);
}

TEST_F(Pki, MalformedSignatureRecords)
{
    DevChain a(dev());
    auto data = random_bytes_of(10);
    kxsign *s = kxsign_new();
    ASSERT_EQ(kxsign_sign(s, a.chain, data.data(), data.size()), 0);
    std::vector<uint8_t> good(s->raw, s->raw + s->raw_len);
    // Each row overwrites one byte of a good record and, if len is not zero, cuts it to that
    // length. The count of attributes is at 23, of keys at 26 and of sub-chains at 27.
    struct Case {
        const char *what;
        size_t at;
        uint8_t byte;
        size_t len;
        int error;
    } cases[] = {
        {"short", 0, 0, 91, KXPKI_ERR_SHORT},
        {"magic", 3, 0x0D, 0, KXPKI_ERR_MAGIC},
        {"algorithm", 20, 5, 0, KXPKI_ERR_ALG},
        {"four attributes", 23, 4, 0, KXPKI_ERR_ATTRS},
        {"attribute beyond record", 23, 1, 0, KXPKI_ERR_MALFORMED},
        {"no keys", 26, 0, 0, KXPKI_ERR_MALFORMED},
        {"no sub-chains", 27, 0, 0, KXPKI_ERR_MALFORMED},
        {"more keys than present", 26, 3, 0, KXPKI_ERR_SHORT},
    };
    for (const auto &c : cases) {
        auto b = good;
        b[c.at] = c.byte;
        // A count of one attribute is valid by itself, so this row also needs a huge length,
        // placed where the first attribute begins.
        if (!strcmp(c.what, "attribute beyond record"))
            kx_put_be32(b.data() + 28, 0x7FFFFFF0); // its length word
        kxsign *p = kxsign_new();
        int r = kxsign_parse(p, b.data(), c.len ? c.len : b.size());
        EXPECT_EQ(err(r), c.error) << c.what;
        kxsign_del_ref(&p);
    }
    // a total too small to hold the two signatures (found by fuzzing)
    {
        auto b = good;
        b.resize(100);
        // The total in the record is lowered with the data, so the two agree and only the lack of
        // room is left to notice. Two signatures of 64 bytes alone need 128.
        kx_put_be32(b.data() + 4, 100);
        kxsign *p = kxsign_new();
        EXPECT_EQ(err(kxsign_parse(p, b.data(), b.size())), KXPKI_ERR_SHORT);
        kxsign_del_ref(&p);
    }
    // an attribute of 5 bytes takes 16
    s->attr_count = 1;
    // The attribute refers to this array by pointer, so the array has to be there whenever s is
    // signed.
    static const uint8_t five[5] = {1, 2, 3, 4, 5};
    s->attrs[0] = {7, 8, five, 5};
    ASSERT_EQ(kxsign_sign(s, a.chain, data.data(), data.size()), 0);
    // The record grows by 16, yet the parsed length below is 5 again, so overhead and padding are
    // not taken for data.
    EXPECT_EQ(s->raw_len, good.size() + 16);
    kxsign *p = kxsign_new();
    ASSERT_GT(kxsign_parse(p, s->raw, s->raw_len), 0);
    EXPECT_EQ(p->attr_count, 1u);
    EXPECT_EQ(p->attrs[0].len, 5u);
    EXPECT_EQ(memcmp(p->attrs[0].data, five, 5), 0);
    EXPECT_EQ(kxsign_verify(p, 0, -1, nullptr, data.data(), data.size()), 0);
    kxsign_del_ref(&p);
    kxsign_del_ref(&s);
}

// The verdicts of chain validation: roots, windows, listing, usage flags.
TEST_F(Pki, ValidationMatrix)
{
    // Read once, so that the windows below are all set from the same moment.
    uint32_t now = static_cast<uint32_t>(time(nullptr));
    {
        DevChain a(dev());
        EXPECT_EQ(kxchain_verify_sub(a.chain, 0, KXKEY_FLAG_FW, nullptr), 0);
        // The leaf was made for firmware and data only, so a use it does not carry is refused
        // although the chain itself is good.
        EXPECT_EQ(err(kxchain_verify_sub(a.chain, 0, KXKEY_FLAG_TLS, nullptr)), KXPKI_ERR_FLAGS);
        // The chain has two entries, so a start of 5 lies outside it.
        EXPECT_EQ(err(kxchain_verify_sub(a.chain, 5, 0, nullptr)), KXPKI_ERR_ARG);
    }
    {
        // expired leaf and one not yet valid (certified with the window set)
        kxkey *inter = make_key(1, 1200, KXKEY_FLAG_CA, dev(), KXSIGN_ALG_ED25519PH);
        // Built step by step because the window has to be in place before the key is certified;
        // the failure then comes from the clock and not from a changed record.
        kxkey *old = kxkey_new();
        old->alg = 1;
        kxkey_create(old);
        kxpki_id_make(&old->id, 1, 1201);
        // One second in the past is enough: the key has already run out when it is checked.
        old->pub_not_after = now - 1;
        kxkey_certify(old, inter);
        EXPECT_EQ(err(kxkey_verify_record(old, inter, nullptr)), KXPKI_ERR_EXPIRED);
        kxkey *early = make_key(1, 1202, 0, nullptr);
        // An hour ahead, so that a slow run cannot reach the start of the window.
        early->pub_not_before = now + 3600;
        kxkey_certify(early, inter);
        EXPECT_EQ(err(kxkey_verify_record(early, inter, nullptr)), KXPKI_ERR_NOTYET);
        kxkey *ever = make_key(1, 1203, 0, inter); // window (0, 0)
        EXPECT_EQ(kxkey_verify_record(ever, inter, nullptr), 0);
        // ROOT flag must match self-signing
        kxkey *self = make_key(1, 1204, KXKEY_FLAG_CA, nullptr);
        // Signed by itself but without the ROOT flag. The case after it is the reverse, a key with
        // the flag that another key has signed.
        kxkey_certify(self, self);
        EXPECT_EQ(err(kxkey_verify_record(self, self, nullptr)), KXPKI_ERR_ROOTFLAG);
        ever->flags |= KXKEY_FLAG_ROOT;
        EXPECT_EQ(err(kxkey_verify_record(ever, inter, nullptr)), KXPKI_ERR_ROOTFLAG);
        ever->flags &= ~KXKEY_FLAG_ROOT;
        // a CA from another forest
        EXPECT_EQ(err(kxkey_certify_checked(ever, prod())), KXPKI_ERR_FOREST);
        kxkey *plain = make_key(1, 1205, 0, nullptr);
        // Both keys are in forest 1, so the refusal is due to plain lacking the CA flag.
        EXPECT_EQ(err(kxkey_certify_checked(ever, plain)), KXPKI_ERR_SIGNER);
        // The loop works on copies of the pointers, so the originals are not cleared; the block
        // ends here and they are not used again.
        for (kxkey *k : {inter, old, early, ever, self, plain})
            kxkey_del_ref(&k);
    }
    {
        // a production chain wants FW of its root, which the production root lacks
        DevChain p(prod(), KXKEY_FLAG_DATA, KXPKI_FOREST_PROD);
        EXPECT_EQ(kxchain_verify_sub(p.chain, 0, KXKEY_FLAG_DATA, nullptr), 0);
        p.inter->flags |= 0; // unchanged
        EXPECT_EQ(err(kxchain_verify_sub(p.chain, 0, KXKEY_FLAG_FW, nullptr)), KXPKI_ERR_FLAGS);
    }
    {
        // roots from a context anchor only test forests
        for (unsigned forest : {KXPKI_FOREST_PROD, KXPKI_FOREST_PROD_TEST}) {
            kxkey *troot = make_key(forest, 5, KXKEY_FLAG_ROOT | KXKEY_FLAG_CA | KXKEY_FLAG_DATA, nullptr);
            // A root names itself as its CA, and this has to be set before it signs its own
            // record.
            troot->ca_id = troot->id;
            kxkey_certify(troot, troot);
            kxkey *leaf = make_key(forest, 6, KXKEY_FLAG_DATA, troot);
            kxchain *c = kxchain_new();
            kxchain_add(c, leaf);
            kxchain *rc = kxchain_new();
            kxchain_add(rc, troot);
            kxvctx *ctx = kxvctx_new();
            kxvctx_set_roots(ctx, rc);
            // Both passes are built alike and differ only in the forest. A production root handed
            // in through the context is refused, and the one from the test forest is accepted.
            int r = kxchain_verify_sub(c, 0, KXKEY_FLAG_DATA, ctx);
            if (forest == KXPKI_FOREST_PROD)
                EXPECT_EQ(err(r), KXPKI_ERR_ID);
            else
                EXPECT_EQ(r, 0);
            kxvctx_del_ref(&ctx);
            kxchain_del_ref(&rc);
            kxchain_del_ref(&c);
            kxkey_del_ref(&leaf);
            kxkey_del_ref(&troot);
        }
    }
    {
        // listed states
        DevChain a(dev());
        // Checks the chain with one key list for each given state, every list holding the leaf in
        // that state, and returns the verdict. No states means a context without lists.
        auto listed = [&](std::vector<uint32_t> states, uint32_t flags) {
            kxvctx *ctx = kxvctx_new();
            ctx->flags = flags;
            for (uint32_t s : states) {
                kxkeylist *l = kxkeylist_new();
                a.leaf->state = s;
                kxkeylist_add(l, a.leaf);
                kxvctx_add_keylist(ctx, l);
                // The context goes on using the list after this release, so it must hold a
                // reference of its own.
                kxkeylist_del_ref(&l);
            }
            // The key's own state is reset, so that the verdict comes from the lists.
            a.leaf->state = 0;
            int r = kxchain_verify_sub(a.chain, 0, 0, ctx);
            kxvctx_del_ref(&ctx);
            return err(r);
        };
        EXPECT_EQ(listed({KXKEY_STATE_ACTIVE}, 0), 0);
        EXPECT_EQ(listed({KXKEY_STATE_SUSPENDED}, 0), KXPKI_ERR_STATE);
        // One list with a revoked entry outweighs another that calls the same key active.
        EXPECT_EQ(listed({KXKEY_STATE_ACTIVE, KXKEY_STATE_REVOKED}, 0), KXPKI_ERR_STATE);
        // Without any list the key is accepted, unless this flag demands that it be listed.
        EXPECT_EQ(listed({}, KXVCTX_FLAG_REQ_LISTED), KXPKI_ERR_UNLISTED);
        EXPECT_EQ(listed({}, 0), 0);
    }
    {
        // ed25519ph signs the digest: checking as plain ed25519 fails
        kxkey *ph = make_key(1, 1300, 0, nullptr, KXSIGN_ALG_ED25519PH);
        uint8_t sig[64];
        const uint8_t msg[3] = {1, 2, 3};
        ASSERT_EQ(kxkey_sign_bytes(ph, sig, 64, msg, 3), 0);
        EXPECT_TRUE(kxkey_verify_bytes(ph, sig, 64, msg, 3));
        // Only the algorithm changes; key, message and signature stay the same, so nothing else
        // can cause the failure.
        ph->alg = KXSIGN_ALG_ED25519;
        EXPECT_FALSE(kxkey_verify_bytes(ph, sig, 64, msg, 3));
        // A signature takes 64 bytes, and 63 must give an error before anything is written past
        // the end.
        EXPECT_EQ(err(kxkey_sign_bytes(ph, sig, 63, msg, 3)), KXPKI_ERR_SIGROOM);
        kxkey_del_ref(&ph);
    }
}

TEST_F(Pki, KeyListFiles)
{
    // The leaf signs the list, so it needs KEYLIST itself; the intermediate has the flag from
    // DevChain.
    DevChain signer(dev(), KXKEY_FLAG_KEYLIST);
    kxkey *k1 = make_key(1, 1400, 0, signer.inter), *k2 = make_key(1, 1401, 0, signer.inter);
    k1->state = KXKEY_STATE_ACTIVE;
    k2->state = KXKEY_STATE_REVOKED;
    kxkeylist *l = kxkeylist_new();
    kxkeylist_add(l, k1);
    kxkeylist_add(l, k2);
    kxkeylist_add(l, k1); // same id again: the entry is reused
    EXPECT_EQ(l->count, 2u);
    // Only names the chain to sign with; the signature itself is made when the file is written.
    kxkeylist_set_signer(l, signer.chain);
    std::string path = temp_path("keys.list");
    ASSERT_EQ(kxkeylist_write_file(l, path.c_str()), 0);

    kxkeylist *r = kxkeylist_new();
    // No context is given, so the signer has to lead to a built-in root.
    ASSERT_EQ(kxkeylist_read_file(r, path.c_str(), nullptr), 0);
    EXPECT_EQ(r->count, 2u);
    kxkeylist_entry *e = nullptr;
    kxkeylist_find_key(r, k2, &e);
    ASSERT_TRUE(e);
    // The state comes back from the file, not from k2, which only serves to find the entry.
    EXPECT_EQ(e->state, static_cast<uint32_t>(KXKEY_STATE_REVOKED));

    // one changed byte in an entry: refused, entries gone
    uint8_t *bytes = nullptr;
    size_t len = 0;
    ASSERT_EQ(kxpki_read_file(path.c_str(), &bytes, &len), 0);
    bytes[44 + 92 + 0] = KXKEY_STATE_ACTIVE;
    ASSERT_EQ(kxpki_write_file(path.c_str(), bytes, len, 0), 0);
    free(bytes);
    // r still holds the two entries of the good read. The failed read must remove them, or a
    // caller could go on using an old list after an error.
    EXPECT_LT(kxkeylist_read_file(r, path.c_str(), nullptr), 0);
    EXPECT_EQ(r->count, 0u);
    EXPECT_EQ(r->entries, nullptr);

    // a list signed by a chain without KEYLIST is refused
    DevChain other(dev(), 0);
    other.inter->flags &= ~KXKEY_FLAG_KEYLIST;
    kxkeylist *bad = kxkeylist_new();
    kxkeylist_set_signer(bad, other.chain);
    // Writing succeeds with an unfit signer: the flag is checked when the list is read.
    ASSERT_EQ(kxkeylist_write_file(bad, path.c_str()), 0); // empty list: 44 bytes plus signature
    EXPECT_LT(kxkeylist_read_file(r, path.c_str(), nullptr), 0);
    kxkeylist_set_signer(bad, signer.chain);
    // The same empty list with a proper signer is accepted, so the refusal above was due to the
    // signer and not to the missing entries.
    ASSERT_EQ(kxkeylist_write_file(bad, path.c_str()), 0);
    EXPECT_EQ(kxkeylist_read_file(r, path.c_str(), nullptr), 0);
    EXPECT_EQ(r->count, 0u);

    unlink(path.c_str());
    kxkeylist_del_ref(&bad);
    kxkeylist_del_ref(&r);
    kxkeylist_del_ref(&l);
    kxkey_del_ref(&k1);
    kxkey_del_ref(&k2);
}

TEST_F(Pki, Keyrings)
{
    DevChain a(dev());
    kxkeyring *ring = kxkeyring_new();
    std::string path = temp_path("ring");
    // An empty ring is not written, even with clear text allowed by the last argument.
    EXPECT_EQ(err(kxkeyring_write_file(ring, path.c_str(), nullptr, nullptr, 1)), KXPKI_ERR_EMPTY);
    kxkey_set_name(a.leaf, "leaf key", 8);
    // The order of adding is the order in the file: the leaf becomes key 0, which the checks and
    // offsets below rely on.
    ASSERT_EQ(kxkeyring_add(ring, a.leaf), 0);
    ASSERT_EQ(kxkeyring_add(ring, a.inter), 0);
    EXPECT_EQ(err(kxkeyring_add(ring, a.leaf)), KXPKI_ERR_INTERNAL); // already held
    // Both keys of the chain are already in the ring, so what is new is the chain that links them.
    kxkeyring_add_chain(ring, a.chain);

    // private keys are never written in clear by default
    EXPECT_LT(kxkeyring_write_file(ring, path.c_str(), nullptr, nullptr, 0), 0);
    ASSERT_EQ(kxkeyring_write_file_password(ring, path.c_str(), "correct horse"), 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    kxkeyring *back = kxkeyring_new();
    ASSERT_EQ(kxkeyring_read_file_password(back, path.c_str(), "correct horse"), 0);
    kxkey *k0 = nullptr;
    // The key is borrowed from the ring, which is why a reference is added below before the ring
    // goes away.
    kxkeyring_key_at(back, 0, &k0);
    ASSERT_TRUE(k0);
    EXPECT_EQ(kxkey_compare(k0, a.leaf), 0);
    EXPECT_EQ(std::string(k0->name, k0->name_len), "leaf key");
    ASSERT_TRUE(back->chains);
    EXPECT_EQ(kxchain_sub_count(back->chains), 1);
    // The chain comes back linked to its keys and still leads to the built-in root.
    EXPECT_EQ(kxchain_verify_sub(back->chains, 0, 0, nullptr), 0);
    // a key outlives its ring
    kxkey_add_ref(k0);
    // Frees the ring, but k0 stays usable through the reference taken above, private key included.
    kxkeyring_del_ref(&back);
    uint8_t sig[64];
    EXPECT_EQ(kxkey_sign_bytes(k0, sig, 64, sig, 1), 0);
    kxkey_del_ref(&k0);

    back = kxkeyring_new();
    EXPECT_EQ(err(kxkeyring_read_file_password(back, path.c_str(), "wrong")), KXPKI_ERR_PASSWORD);
    // After a wrong password no keys may be left in the ring.
    EXPECT_EQ(back->keys, nullptr);
    // Read as a plain file, the encrypted one fails at the magic word.
    EXPECT_EQ(err(kxkeyring_read_file(back, path.c_str(), nullptr)), KXPKI_ERR_MAGIC);

    // costs asked for by a file are capped before any work is done
    uint8_t *bytes = nullptr;
    size_t len = 0;
    ASSERT_EQ(kxpki_read_file(path.c_str(), &bytes, &len), 0);
    kx_put_be32(bytes + 4, 0x7FFFFFFF); // memory
    std::string greedy = temp_path("greedy");
    kxpki_write_file(greedy.c_str(), bytes, len, 1);
    // The password is the right one, so only the limit on memory can lead to this error.
    EXPECT_EQ(err(kxkeyring_read_file_password(back, greedy.c_str(), "correct horse")), KXPKI_ERR_KDF);
    // Memory goes back to a modest value, leaving the time cost as the only one out of range.
    kx_put_be32(bytes + 4, 65536);
    kx_put_be32(bytes, 1000000); // time
    kxpki_write_file(greedy.c_str(), bytes, len, 1);
    EXPECT_EQ(err(kxkeyring_read_file_password(back, greedy.c_str(), "correct horse")), KXPKI_ERR_KDF);
    free(bytes);
    unlink(greedy.c_str());

    // plain files, written on request: malformed variants
    ASSERT_EQ(kxkeyring_write_file(ring, path.c_str(), nullptr, nullptr, 1), 0);
    ASSERT_EQ(kxpki_read_file(path.c_str(), &bytes, &len), 0);
    std::vector<uint8_t> plain(bytes, bytes + len);
    free(bytes);
    // Parses into a new ring and returns the error. If a failed parse left keys behind it returns
    // 1 instead, so each malformed case also checks the clean-up.
    auto parse = [&](const std::vector<uint8_t> &b) {
        kxkeyring *r = kxkeyring_new();
        int res = kxkeyring_parse(r, b.data(), b.size(), nullptr);
        bool empty = r->keys == nullptr;
        kxkeyring_del_ref(&r);
        return res < 0 && !empty ? 1 : err(res);
    };
    EXPECT_EQ(parse(plain), 0);
    auto b = plain;
    kx_put_be32(b.data() + 24, 0);
    EXPECT_EQ(parse(b), KXPKI_ERR_MALFORMED);
    b = plain;
    // The 8 is the length of "leaf key", so the offset, 72, holds only while the leaf is the first
    // key and keeps that name.
    size_t grip = 28 + 32 + 4 + 8; // first entry: header words, name length, name, then keygrip length
    // Guards the offset: if the layout moved, the test stops here and does not damage some other
    // field.
    ASSERT_EQ(kx_get_be32(b.data() + grip), 0u);
    kx_put_be32(b.data() + grip, 16);
    EXPECT_EQ(parse(b), KXPKI_ERR_MALFORMED);
    b = plain;
    b.resize(100);
    EXPECT_EQ(parse(b), KXPKI_ERR_SHORT);
    b = plain;
    // Chains are stored as positions in the key table. The ring has two keys, at 0 and 1, so 7
    // points at none.
    kx_put_be32(b.data() + b.size() - 4, 7); // chain word: position past the keys
    EXPECT_EQ(parse(b), KXPKI_ERR_MALFORMED);
    b = plain;
    b[0] ^= 1;
    EXPECT_EQ(parse(b), KXPKI_ERR_MAGIC);

    // duplicates
    kxkey *same_pub = kxkey_new();
    kxkey_copy(same_pub, a.leaf);
    // A new id on the same key pair: the ring must notice the public key and not just compare ids.
    kxpki_id_make(&same_pub->id, 1, 4242);
    EXPECT_EQ(err(kxkeyring_add(ring, same_pub)), KXPKI_ERR_DUPPUB);
    a.leaf->id.w[3] = (1u << 24) | 42;
    EXPECT_EQ(err(kxkeyring_add(ring, same_pub)), KXPKI_ERR_INTERNAL);
    kxkey *other_alg = kxkey_new();
    kxkey_copy(other_alg, a.inter);
    // Has the id and public key of a.inter, which was made as ed25519ph, so only the algorithm
    // differs from the key in the ring.
    other_alg->alg = KXSIGN_ALG_ED25519;
    EXPECT_EQ(err(kxkeyring_add(ring, other_alg)), KXPKI_ERR_DUPALG);

    kxkey_del_ref(&same_pub);
    kxkey_del_ref(&other_alg);
    kxkeyring_del_ref(&back);
    kxkeyring_del_ref(&ring);
    unlink(path.c_str());
}

TEST_F(Pki, MergeEncodeAndCopies)
{
    DevChain a(dev());
    // a public-only twin of the leaf, as parsed from a key list or signature record
    kxkey pub_only;
    kxkey_init(&pub_only);
    // A copy of the record that the test owns, so that it can be wiped later.
    std::vector<uint8_t> rec(a.leaf->raw, a.leaf->raw + a.leaf->raw_len);
    ASSERT_GT(kxkey_parse(&pub_only, rec.data(), rec.size()), 0);
    kxkey *merged = nullptr;
    kxkey_set_name(a.leaf, "merged", 6);
    // The record side comes from pub_only, and the private key and the name can only come from the
    // leaf.
    ASSERT_EQ(kxkey_merge(&pub_only, a.leaf, &merged), 0);
    EXPECT_EQ(kxkey_compare(merged, a.leaf), 0);
    EXPECT_TRUE(kxkey_can_sign(merged));
    EXPECT_EQ(std::string(merged->name, merged->name_len), "merged");
    rec.assign(rec.size(), 0); // the merged key owns its bytes
    // Verifying after the source bytes were wiped fails if merged still points into them.
    EXPECT_EQ(kxkey_verify_record(merged, a.inter, nullptr), 0);
    kxkey_del_ref(&merged);

    // encode gives the key its own record storage of exactly the record size
    kxkey *k = make_key(1, 3000, 0, nullptr);
    ASSERT_EQ(kxkey_encode(k), 0);
    // 64 fixed bytes and 32 of public key; this key was never certified, so no CA signature
    // follows.
    EXPECT_EQ(k->record_len, 96u);
    // The key's view of its record must point at its own storage, not at a buffer that someone
    // else may free.
    EXPECT_EQ(k->raw, k->record);
    kxkey_del_ref(&k);

    // a copied signature object survives the original
    auto data = random_bytes_of(50);
    kxsign *s = kxsign_new();
    ASSERT_EQ(kxsign_sign(s, a.chain, data.data(), data.size()), 0);
    // Lives on the stack, so it is set up with kxsign_init and emptied with kxsign_clear, without
    // reference counting.
    kxsign copy;
    kxsign_init(&copy);
    ASSERT_EQ(kxsign_copy(&copy, s), 0);
    // The original goes first; a copy that shared its record or chain without holding them would
    // fail in the check that follows.
    kxsign_del_ref(&s);
    EXPECT_EQ(kxsign_verify(&copy, 0, -1, nullptr, data.data(), data.size()), 0);
    kxsign_clear(&copy);
}
