// Boot images: placement rules, small signatures, the whole file round trip.
#include <gtest/gtest.h>

#include <vector>

#include "pki/bmimg.h"
#include "pkitest.h"

using namespace pkitest;
using uplinktest::random_bytes_of;

// Made once for the suite and shared by its tests, so no test may change or release these keys.
static Roots *roots;

// Each test gets a fresh CA under the first root, a small key certified by that CA, and the chain
// of the two. The roots are built only once for the suite.
class BootImage : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { roots = new Roots; }
    static void TearDownTestSuite()
    {
        delete roots;
        roots = nullptr;
    }
    // small key with a small certificate by a development CA
    kxkey *ca = nullptr, *small = nullptr;
    // Holds its own references to both keys, which is why TearDown releases the chain and the keys
    // separately.
    kxchain *chain = nullptr;
    void SetUp() override
    {
        // The CA carries SMALL_CERT as well as the small key, and both are in forest 1, where
        // small certificates are allowed.
        ca = make_key(1, 2000, KXKEY_FLAG_CA | KXKEY_FLAG_SMALL_CERT, roots->key[0], KXSIGN_ALG_ED25519PH);
        small = make_key(1, 2001, KXKEY_FLAG_SMALL_CERT, ca, KXSIGN_ALG_ED25519PH);
        // Has to come before any image is signed with this key. If it fails, the test body is
        // skipped but TearDown still runs, with chain still null.
        ASSERT_EQ(kxkey_small_certify_checked(small, ca), 0);
        chain = kxchain_new();
        // The order is signer first, then its CA.
        kxchain_add(chain, small);
        kxchain_add(chain, ca);
    }
    void TearDown() override
    {
        kxchain_del_ref(&chain);
        kxkey_del_ref(&small);
        kxkey_del_ref(&ca);
    }
    // Signs random bytes for the given placement. Placement is judged inside bmimg_small_sign, so
    // its result is also the verdict on type, memory and address. The image is set up even when
    // signing is refused, so callers free it either way.
    int place(uint32_t type, uint32_t mem, uint32_t storage, size_t len, bmimg *img)
    {
        bmimg_init(img);
        auto data = random_bytes_of(len);
        bmimg_set_image(img, data.data(), data.size());
        img->h.type = type;
        img->mem_type = mem;
        img->h.storage = storage;
        return bmimg_small_sign(img, small);
    }
};

TEST_F(BootImage, PlacementRules)
{
    // BL1 for SPI grows by 16 bytes: 111600 gives 111616, the limit, while 111604 would give
    // 111620. The BL1 RAM limit 0x1B400 is the same 111616. At the flash end 0x0807FFC0 + 64
    // reaches 0x08080000, and one byte more is refused.
    struct Case {
        const char *what;
        uint32_t type, mem, storage;
        size_t len;
        int result;
        // On success the address is rewritten: in all accepted rows but BL1 RAM its top four bits
        // become the memory type, so 0x20003000 with memory 3 turns into 0x30003000.
        uint32_t storage_after;
        size_t len_after;
    } cases[] = {
        {"BL1 SPI wrap", KXIMG_MAGIC_PCPU_FIRST, 1, 0, 100000, 0, 0x10000000, 100016},
        {"BL1 SPI at the limit", KXIMG_MAGIC_PCPU_FIRST, 1, 0, 111600, 0, 0x10000000, 111616},
        {"BL1 SPI too long", KXIMG_MAGIC_PCPU_FIRST, 1, 0, 111604, KXPKI_ERR_ARG, 0, 0},
        {"BL1 RAM exact", KXIMG_MAGIC_PCPU_FIRST, 0, 0x402F0400, 0x1B400, 0, 0x402F0400, 0x1B400},
        {"BL1 RAM one more", KXIMG_MAGIC_PCPU_FIRST, 0, 0x402F0400, 0x1B401, KXPKI_ERR_ARG, 0, 0},
        {"BL1 RAM low", KXIMG_MAGIC_PCPU_FIRST, 0, 0x402F0000, 16, KXPKI_ERR_ARG, 0, 0},
        {"BL1 bad memory", KXIMG_MAGIC_PCPU_FIRST, 3, 0, 16, KXPKI_ERR_ARG, 0, 0},
        {"BL2 RAM", KXIMG_MAGIC_PCPU_SECOND, 0, 0x84000000, 64, 0, 0x04000000, 64},
        {"BL2 RAM low address", KXIMG_MAGIC_PCPU_SECOND, 0, 0x04000000, 64, KXPKI_ERR_ARG, 0, 0},
        {"FW MMC", KXIMG_MAGIC_PCPU_FW, 2, 0x20000, 64, 0, 0x20020000, 64},
        {"MCPU RAM", KXIMG_MAGIC_MCPU, 3, 0x20003000, 64, 0, 0x30003000, 64},
        {"MCPU RAM low", KXIMG_MAGIC_MCPU, 3, 0x20002FFF, 64, KXPKI_ERR_ARG, 0, 0},
        {"MCPU flash end", KXIMG_MAGIC_MCPU, 4, 0x0807FFC0, 64, 0, 0x4807FFC0, 64},
        {"MCPU flash beyond", KXIMG_MAGIC_MCPU, 4, 0x0807FFC0, 65, KXPKI_ERR_ARG, 0, 0},
        {"MCPU other memory", KXIMG_MAGIC_MCPU, 1, 0x08000000, 64, KXPKI_ERR_ARG, 0, 0},
    };
    for (const auto &c : cases) {
        bmimg img;
        int r = place(c.type, c.mem, c.storage, c.len, &img);
        EXPECT_EQ(r, c.result) << c.what;
        // Refused rows hold zeros in the last two columns, which mean nothing and are not
        // compared.
        if (r == 0) {
            EXPECT_EQ(img.h.storage, c.storage_after) << c.what;
            EXPECT_EQ(img.image_len, c.len_after) << c.what;
            // The size in the header must follow the wrapped length, not the length handed in.
            EXPECT_EQ(img.h.img_size, c.len_after) << c.what;
        }
        bmimg_free(&img);
    }
}

TEST_F(BootImage, WrapAndSwap)
{
    bmimg img;
    bmimg_init(&img);
    // Six bytes are no multiple of 4, so both the padding and the swap of a partly filled word can
    // be seen.
    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    bmimg_set_image(&img, data, 6);
    ASSERT_EQ(bmimg_wrap_bl1(&img), 0);
    ASSERT_EQ(img.image_len, 24u); // 6 + 16 rounded up to 4
    // The two leading words take 8 bytes and the data starts at offset 8; 16 is what remains of
    // the 24. The second word is the lowest address PlacementRules accepts for BL1 in RAM.
    EXPECT_EQ(kx_get_le32(img.image), 16u);
    EXPECT_EQ(kx_get_le32(img.image + 4), 0x402F0400u);
    EXPECT_EQ(img.image[8], 1);
    // Bytes are reversed within each word of four: 1 2 3 4 becomes 4 3 2 1, and the padded 5 6 0 0
    // becomes 0 0 6 5, which puts 6 at offset 14.
    ASSERT_EQ(bmimg_swap_words(&img), 0);
    EXPECT_EQ(img.image[8], 4);
    EXPECT_EQ(img.image[11], 1);
    EXPECT_EQ(img.image[12], 0);
    EXPECT_EQ(img.image[14], 6);
    bmimg_free(&img);
}

TEST_F(BootImage, SignWriteReadVerify)
{
    bmimg img;
    ASSERT_EQ(place(KXIMG_MAGIC_PCPU_FW, 2, 0x20000, 5000, &img), 0);
    EXPECT_EQ(bmimg_small_sign(&img, small), KXPKI_ERR_STATE); // twice
    EXPECT_TRUE(bmimg_check_small_sign(&img.h, ca->pub));
    EXPECT_FALSE(bmimg_check_small_sign(&img.h, roots->key[0]->pub)); // another CA
    // The full signature comes after the small one and is made with the chain, small key first.
    ASSERT_EQ(bmimg_sign(&img, chain), 0);
    std::string path = temp_path("boot.img");
    ASSERT_EQ(bmimg_write(&img, path.c_str()), 0);

    bmimg back;
    bmimg_init(&back);
    ASSERT_EQ(bmimg_read(&back, path.c_str()), 0);
    EXPECT_EQ(back.h.img_size, 5000u);
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int stage = -1;
    EXPECT_EQ(bmimg_verify(&back, nullptr, ca, &stage), 0);
    EXPECT_EQ(stage, 0);
    // without a CA key the built-in root with small_ca is looked for: this CA is not one
    EXPECT_EQ(err(bmimg_verify(&back, nullptr, nullptr, &stage)), KXPKI_ERR_SIGNER);

    // changed image bytes fail at the signature record, before any digest
    back.file[BMIMG_HEADER_SIZE + 10] ^= 1;
    EXPECT_EQ(err(bmimg_verify(&back, nullptr, ca, &stage)), KXPKI_ERR_DATASIG);
    bmimg_free(&back);

    // a truncated file
    uint8_t *bytes = nullptr;
    size_t len = 0;
    // The intact bytes are kept in memory, since the file is about to be cut and then damaged.
    ASSERT_EQ(kxpki_read_file(path.c_str(), &bytes, &len), 0);
    // 3000 bytes are fewer than the 5000 of the image alone, so reading must stop with a length
    // error.
    ASSERT_EQ(kxpki_write_file(path.c_str(), bytes, 3000, 0), 0);
    bmimg_init(&back);
    EXPECT_EQ(bmimg_read(&back, path.c_str()), KXPKI_ERR_SHORT);
    bmimg_free(&back);
    bytes[0] ^= 1;
    // The full length is written again, so the flipped bit in the first byte is the only thing
    // wrong with the file.
    ASSERT_EQ(kxpki_write_file(path.c_str(), bytes, len, 0), 0);
    bmimg_init(&back);
    EXPECT_EQ(bmimg_read(&back, path.c_str()), KXPKI_ERR_MALFORMED);
    bmimg_free(&back);
    free(bytes);
    unlink(path.c_str());
    bmimg_free(&img);
}

TEST_F(BootImage, SmallCertificatesOnlyInDevelopmentForests)
{
    bmimg img;
    ASSERT_EQ(place(KXIMG_MAGIC_PCPU_FW, 2, 0x20000, 100, &img), 0);
    EXPECT_TRUE(bmimg_check_small_cert(&img.h, ca->pub));
    // The changes go into a copy of the header, so the signed original can serve again for the
    // second case.
    bmimg_header h = img.h;
    // The top byte of the last word is the forest and the low 24 bits are the number. Number 2001
    // stays and only the forest changes from 1 to 6.
    h.small_id.w[3] = (6u << 24) | 2001;
    EXPECT_FALSE(bmimg_check_small_cert(&h, ca->pub));
    // Starting again from the signed header undoes the first change, so this case differs only in
    // the CA's forest.
    h = img.h;
    h.small_ca.w[3] = (8u << 24) | 2000;
    EXPECT_FALSE(bmimg_check_small_cert(&h, ca->pub));
    // a key without SMALL_CERT gets no small certificate
    kxkey *plain = make_key(1, 2100, 0, ca);
    EXPECT_EQ(err(kxkey_small_certify_checked(plain, ca)), KXPKI_ERR_NOSMALLFLAG);
    kxkey_del_ref(&plain);
    bmimg_free(&img);
}
