// Firmware packages written at test time with the uplink writer. The library's roots are replaced by keys
// made when the program starts, a firmware chain and a data chain are certified under them, and the
// built-in "Kalvento key" brand key is made one whose seed this process holds (through
// UPLINK_BRAND_KEY_FILE, as the library's own tests do), so that uplink_add_brand_keys both signs and
// verifies the test's boxes.
#pragma once

#include "pkitest.h"

#include "box/kxbox.h"
#include "crypto/curve25519.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <blake3.h>

#include <cstdlib>

namespace boxtest {

class Keys
{
public:
    Keys()
    {
        const auto seed = uplinktest::random_bytes_of(32);
        uint8_t pub[32];
        ed25519_public_key(pub, seed.data());
        memcpy(kxbox_builtin_brand_key(1)->pub, pub, 32);
        seedPath = seedDir.filePath(QStringLiteral("brand.seed"));
        QFile file(seedPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(uplinktest::tohex(seed).c_str()) != 64)
            std::abort();
        file.close();
        setenv("UPLINK_BRAND_KEY_FILE", QFile::encodeName(seedPath).constData(), 1);

        inter = pkitest::make_key(KXPKI_FOREST_DEV, 4000, KXKEY_FLAG_CA | KXKEY_FLAG_FW | KXKEY_FLAG_DATA, roots.key[0],
            KXSIGN_ALG_ED25519PH);
        fwLeaf = pkitest::make_key(KXPKI_FOREST_DEV, 4001, KXKEY_FLAG_FW, inter);
        dataLeaf = pkitest::make_key(KXPKI_FOREST_DEV, 4002, KXKEY_FLAG_DATA, inter);
        if (!inter || !fwLeaf || !dataLeaf)
            std::abort();
        fwChain = chainOf(fwLeaf);
        dataChain = chainOf(dataLeaf);
    }
    ~Keys()
    {
        unsetenv("UPLINK_BRAND_KEY_FILE");
        kxchain_del_ref(&fwChain);
        kxchain_del_ref(&dataChain);
        for (kxkey **key : {&fwLeaf, &dataLeaf, &inter})
            kxkey_del_ref(key);
    }
    Keys(const Keys &) = delete;
    Keys &operator=(const Keys &) = delete;

    kxchain *fwChain = nullptr;
    kxchain *dataChain = nullptr;

private:
    kxchain *chainOf(kxkey *leaf)
    {
        kxchain *chain = kxchain_new();
        kxchain_add(chain, leaf);
        kxchain_add(chain, inter);
        return chain;
    }

    pkitest::Roots roots;
    QTemporaryDir seedDir;
    QString seedPath;
    kxkey *inter = nullptr;
    kxkey *fwLeaf = nullptr;
    kxkey *dataLeaf = nullptr;
};

enum class Signing {
    Firmware, // brand signature and a firmware key's signature record
    BrandOnly, // brand signature alone
    DataKey, // brand signature and a data key's signature record
    Unsigned, // nothing
};

struct Package
{
    // Read by the update with flags 0: stored as they are.
    QList<QPair<QString, QByteArray>> plain;
    // Read with 0x9800: in an obfuscation envelope, bzip2 inside.
    QList<QPair<QString, QByteArray>> encoded;
    Signing signing = Signing::Firmware;
    bool firmwareMeta = true; // the box says it is firmware
    bool tamper = false; // one payload byte changed after writing
};

// Writes the package; the error number of a failed library call in *error.
inline bool write(const Keys &keys, const Package &package, const QString &path, int *error = nullptr)
{
    kxbox box;
    kxbox_init(&box);
    kxbox_set_policy(&box, KXBOX_POLICY_NONE);
    int result = 0;
    const auto check = [&result](int r) {
        if (result == 0 && r < 0)
            result = r;
    };
    if (package.signing != Signing::Unsigned)
        check(uplink_add_brand_keys(&box));
    if (package.signing == Signing::Firmware)
        check(kxbox_add_sign_key(&box, keys.fwChain));
    if (package.signing == Signing::DataKey)
        check(kxbox_add_sign_key(&box, keys.dataChain));
    // The member bytes are lent to the box until it is written.
    for (const auto &member : package.plain) {
        const QByteArray name = member.first.toUtf8();
        check(kxbox_add_file(
            &box, nullptr, name.constData(), 0, 0, member.second.constData(), uint32_t(member.second.size())));
    }
    for (const auto &member : package.encoded) {
        const QByteArray name = member.first.toUtf8();
        check(kxbox_add_file(&box, nullptr, name.constData(), 0, KXBOX_FILE_OBFUSCATE | KXBOX_FILE_BZIP2,
            member.second.constData(), uint32_t(member.second.size())));
    }
    kxbox_set_meta(&box, package.firmwareMeta ? KXBOX_META_FLAG_FW : 0);
    if (result == 0)
        check(kxbox_write(&box, QFile::encodeName(path).constData()));
    kxbox_free(&box);
    if (error)
        *error = kx_error_number(result);
    if (result != 0)
        return false;
    if (package.tamper) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return false;
        QByteArray bytes = file.readAll();
        bytes[bytes.size() - 40] = char(bytes.at(bytes.size() - 40) ^ 0x01);
        file.seek(0);
        file.write(bytes);
    }
    return true;
}

// Writes the package as the next of a test's numbered files in `dir`; its path, or an empty one (with a
// warning) when it was not written.
inline QString writeNumbered(const Keys &keys, const Package &package, const QTemporaryDir &dir, int &written)
{
    const QString path = dir.filePath(QStringLiteral("package%1.box").arg(++written));
    int error = 0;
    if (!write(keys, package, path, &error)) {
        qWarning("package not written: %d", error);
        return QString();
    }
    return path;
}

inline QByteArray blake3Of(const QByteArray &bytes)
{
    uint8_t out[BLAKE3_OUT_LEN];
    blake3_hasher hasher;
    blake3_hasher_init(&hasher);
    blake3_hasher_update(&hasher, bytes.constData(), size_t(bytes.size()));
    blake3_hasher_finalize(&hasher, out, BLAKE3_OUT_LEN);
    return QByteArray(reinterpret_cast<const char *>(out), BLAKE3_OUT_LEN);
}

// Bytes that bzip2 cannot make smaller, so that the envelope's length is not the member's.
inline QByteArray randomBytes(int size)
{
    const auto bytes = uplinktest::random_bytes_of(size_t(size));
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), size);
}

} // namespace boxtest
