/*
 * Builds small certificate hierarchies with OpenSSL and writes them, with their private keys, as
 * PEM files into one directory. Key and certificate making, extensions and PEM output are free
 * helpers, and a CertSpec carries what differs from one certificate to the next. generate() makes
 * a root, an intermediate and their leaves, plus a second, unrelated hierarchy. generateVariants()
 * reads the root and intermediate back from the files and issues one more chain for each case, so
 * generate() has to succeed first. Both return false on failure and leave a message in m_error.
 */
#include "testca.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <utility>
#include <vector>

namespace {
// These deleters let unique_ptr own OpenSSL objects, so the early returns below release whatever
// was already made.
struct KeyFree { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509 *c) const { X509_free(c); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// EVP_PKEY_Q_keygen() is variadic and the type decides what it reads next: a size_t for RSA, a
// curve name for EC, nothing for Ed25519. A non-zero `bits` picks the first form whatever the
// type, so pass it for RSA only. The result is null on failure.
Key makeKey(const char *type = "ED25519", unsigned bits = 0)
{
    // The cast matters: a variadic argument isn't converted to the expected size_t by itself.
    if (bits > 0)
        return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, type, size_t(bits)));
    if (qstrcmp(type, "EC") == 0)
        return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, type, "P-256"));
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, type));
}

// `value` is written in OpenSSL's configuration syntax. Values such as "hash" and "keyid:always"
// are computed from the certificates in the context, so the public key of `cert` must be set
// before this is called.
bool addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    // The context starts uninitialised; this clears its configuration database, which the values
    // used here don't need.
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext() stores a copy, so the original is freed whether or not it was added.
    X509_EXTENSION_free(ext);
    return ok;
}

// What a certificate is made of beyond its name and key; the defaults give a sound certificate.
struct CertSpec
{
    bool ca = false;
    // A start one day in the past makes the certificate valid at once.
    long notBefore = -86400; // seconds from now
    long notAfter = 30 * 86400;
    long serial = 1;
    // Null leaves the attribute out of the subject.
    const char *relaySerial = nullptr; // the subject's serialNumber attribute
    const char *keyUsage = nullptr; // replaces the usual key usage
    // Pairs of extension NID and value, added after the usual ones and not in place of them.
    std::vector<std::pair<int, const char *>> extra; // further extensions
    const EVP_MD *digest = nullptr; // for RSA and EC issuers; Ed25519 signs without one
};

// Signs a certificate for `key`, issued by issuer/issuerKey (self-signed when issuer is null).
Cert makeCert(const char *cn, EVP_PKEY *key, X509 *issuer, EVP_PKEY *issuerKey, const CertSpec &spec)
{
    Cert cert(X509_new());
    if (!cert)
        return nullptr;
    // The version field counts from zero: 2 means X.509 v3, the version that has extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), spec.serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), spec.notBefore);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), spec.notAfter);
    X509_set_pubkey(cert.get(), key);
    // This pointer belongs to the certificate, so the entries added below change its subject in
    // place.
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Kalvento Test"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(cn), -1, -1, 0);
    if (spec.relaySerial)
        X509_NAME_add_entry_by_txt(
            name, "serialNumber", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(spec.relaySerial), -1, -1, 0);
    // The name is copied, so this has to follow the last subject entry; a self-signed certificate
    // would otherwise have an issuer that differs from its subject.
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509 *issuerCert = issuer ? issuer : cert.get();
    const char *usage
        = spec.keyUsage ? spec.keyUsage : (spec.ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    if (!addExtension(cert.get(), issuerCert, NID_basic_constraints, spec.ca ? "critical,CA:TRUE" : "critical,CA:FALSE")
        || !addExtension(cert.get(), issuerCert, NID_key_usage, usage)
        || !addExtension(cert.get(), issuerCert, NID_subject_key_identifier, "hash"))
        return nullptr;
    // The identifier is taken from the issuer's subject key identifier, which makeCert() gives to
    // every certificate it makes; "always" turns its absence into an error.
    if (issuer && !addExtension(cert.get(), issuerCert, NID_authority_key_identifier, "keyid:always"))
        return nullptr;
    for (const auto &e : spec.extra) {
        if (!addExtension(cert.get(), issuerCert, e.first, e.second))
            return nullptr;
    }
    // The signature covers all that was set above, so it comes last. Without an issuer key the
    // certificate's own key signs.
    if (X509_sign(cert.get(), issuerKey ? issuerKey : key, spec.digest) <= 0)
        return nullptr;
    return cert;
}

CertSpec caSpec(long serial)
{
    CertSpec spec;
    spec.ca = true;
    spec.serial = serial;
    return spec;
}

CertSpec leafSpec(long serial)
{
    CertSpec spec;
    spec.serial = serial;
    return spec;
}

// Writes the certificates in list order, then the key, unencrypted. An empty list gives a key file
// and a null key a certificate file. Everything is encoded in memory first, so a failed encoding
// leaves an existing file untouched. The pointers stay the caller's.
bool writePem(const QString &path, const QList<X509 *> &certs, EVP_PKEY *key)
{
    BIO *bio = BIO_new(BIO_s_mem());
    bool ok = bio != nullptr;
    for (X509 *c : certs)
        ok = ok && PEM_write_bio_X509(bio, c) == 1;
    if (key)
        ok = ok && PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (ok) {
        char *data = nullptr;
        // `data` points into the BIO's own buffer, so the BIO may be freed only after the file is
        // written.
        const long n = BIO_get_mem_data(bio, &data);
        QFile file(path);
        ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(data, n) == n;
        if (key)
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    BIO_free(bio);
    return ok;
}
} // namespace

TestCa::TestCa(const QString &directory)
    : m_dir(directory)
{
}

QString TestCa::path(const char *name) const
{
    return QDir(m_dir).filePath(QLatin1String(name));
}

// Empty when the file can't be opened, for instance before generate() has run.
QByteArray TestCa::rootCertPem() const
{
    QFile file(rootCertPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Issues root, intermediate, then two leaves under the intermediate, and separately a foreign root
// with one leaf.
bool TestCa::generate()
{
    const long day = 86400;
    Key rootKey = makeKey(), interKey = makeKey(), leafKey = makeKey(), expiredKey = makeKey();
    Key foreignRootKey = makeKey(), foreignKey = makeKey();
    // Checked before any signing, because makeCert() takes a null issuer key to mean "sign with
    // the certificate's own key".
    if (!rootKey || !interKey || !leafKey || !expiredKey || !foreignRootKey || !foreignKey) {
        m_error = QStringLiteral("key generation failed");
        return false;
    }
    Cert root = makeCert("Test Relay Root CA", rootKey.get(), nullptr, nullptr, caSpec(1));
    // A null issuer would make makeCert() produce a self-signed certificate, so a failed issuer
    // must stop here and pass null on.
    Cert inter
        = root ? makeCert("Test Relay Intermediate CA", interKey.get(), root.get(), rootKey.get(), caSpec(2)) : nullptr;
    CertSpec leafAsRelay = leafSpec(3);
    leafAsRelay.relaySerial = RelaySerialNumber;
    Cert leaf = inter ? makeCert("127.0.0.1", leafKey.get(), inter.get(), interKey.get(), leafAsRelay) : nullptr;
    CertSpec expiredSpec = leafSpec(4);
    // The validity ran from ten days ago to two days ago, while the intermediate above it is still
    // valid.
    expiredSpec.notBefore = -10 * day;
    expiredSpec.notAfter = -2 * day;
    Cert expired = inter ? makeCert("127.0.0.1", expiredKey.get(), inter.get(), interKey.get(), expiredSpec) : nullptr;
    // This leaf has the same common name as the others, but its chain ends at a root that has
    // nothing to do with the first one.
    Cert foreignRoot = makeCert("Other Root CA", foreignRootKey.get(), nullptr, nullptr, caSpec(5));
    Cert foreign = foreignRoot
        ? makeCert("127.0.0.1", foreignKey.get(), foreignRoot.get(), foreignRootKey.get(), leafSpec(6))
        : nullptr;
    if (!root || !inter || !leaf || !expired || !foreignRoot || !foreign) {
        m_error = QStringLiteral("certificate generation failed");
        return false;
    }
    // Chain files hold the leaf first, then its issuer. The root and intermediate keys are stored
    // too, since generateVariants() signs with them. The first failure ends the writing, and files
    // already written remain.
    const bool ok = writePem(rootCertPath(), {root.get()}, nullptr) && writePem(path("root-key.pem"), {}, rootKey.get())
        && writePem(intermediateCertPath(), {inter.get()}, nullptr)
        && writePem(path("intermediate-key.pem"), {}, interKey.get()) && writePem(leafCertPath(), {leaf.get()}, nullptr)
        && writePem(leafChainPath(), {leaf.get(), inter.get()}, nullptr) && writePem(leafKeyPath(), {}, leafKey.get())
        && writePem(expiredChainPath(), {expired.get(), inter.get()}, nullptr)
        && writePem(expiredKeyPath(), {}, expiredKey.get())
        && writePem(foreignChainPath(), {foreign.get(), foreignRoot.get()}, nullptr)
        && writePem(foreignKeyPath(), {}, foreignKey.get());
    if (!ok)
        m_error = QStringLiteral("cannot write the certificates to %1").arg(m_dir);
    return ok;
}

namespace {
// T is the pointer type itself, such as X509 *, and `read` the matching PEM_read_bio function. The
// caller owns the result, which is null when the file can't be opened or holds no such object.
template<typename T> T readPem(const QString &path, T (*read)(BIO *, T *, pem_password_cb *, void *))
{
    BIO *bio = BIO_new_file(QFile::encodeName(path).constData(), "r");
    if (!bio)
        return nullptr;
    T object = read(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return object;
}
} // namespace

// The enum value is the index, so the names must stand in the order of Variant. The assertion
// catches a wrong number of names but not a wrong order, and VariantCount itself is no valid
// argument.
QString TestCa::variantName(Variant variant)
{
    static const char *const names[] = {"name-outside-constraints", "not-yet-valid-leaf", "expired-intermediate",
        "not-yet-valid-intermediate", "intermediate-not-ca", "client-only-leaf", "sha1-signed-leaf", "rsa1024-leaf",
        "rsa2048-leaf", "rsa3072-leaf", "other-relay-serial", "rsa2048-intermediate", "marker-named-chain"};
    static_assert(sizeof names / sizeof *names == VariantCount, "one name a variant");
    return QLatin1String(names[variant]);
}

QString TestCa::variantChainPath(Variant variant) const
{
    return QDir(m_dir).filePath(variantName(variant) + QLatin1String("-chain.pem"));
}

QString TestCa::variantKeyPath(Variant variant) const
{
    return QDir(m_dir).filePath(variantName(variant) + QLatin1String("-key.pem"));
}

// Each block below makes one chain, or a loop of similar ones. Once `ok` is false the later blocks
// write nothing more.
bool TestCa::generateVariants()
{
    const long day = 86400;
    Key rootKey(readPem<EVP_PKEY *>(path("root-key.pem"), PEM_read_bio_PrivateKey));
    Key interKey(readPem<EVP_PKEY *>(path("intermediate-key.pem"), PEM_read_bio_PrivateKey));
    Cert root(readPem<X509 *>(rootCertPath(), PEM_read_bio_X509));
    Cert inter(readPem<X509 *>(intermediateCertPath(), PEM_read_bio_X509));
    if (!rootKey || !interKey || !root || !inter) {
        m_error = QStringLiteral("generate() first: the root and intermediate are not readable");
        return false;
    }
    // Starts clear of the serials 1 to 6 used by generate() and goes up with each certificate: the
    // first block takes 100 and 101, the next 102.
    long serial = 100;
    // One chain: a leaf (of `leafKey`, made for it when null) under `issuer`, which is itself
    // issued by the root unless it is the intermediate of generate().
    const auto write = [&](Variant variant, Key leafKey, const CertSpec &leaf, X509 *issuer, EVP_PKEY *issuerKey,
                           const char *cn = "127.0.0.1") {
        if (!leafKey)
            leafKey = makeKey();
        Cert cert = leafKey ? makeCert(cn, leafKey.get(), issuer, issuerKey, leaf) : nullptr;
        return cert && writePem(variantChainPath(variant), {cert.get(), issuer}, nullptr)
            && writePem(variantKeyPath(variant), {}, leafKey.get());
    };
    // Hands the new key back through `key`, because the caller needs it to sign the leaf. The
    // certificate itself is signed by the root.
    const auto intermediate = [&](const char *cn, Key &key, const CertSpec &spec, const char *keyType = "ED25519") {
        key = makeKey(keyType);
        return key ? makeCert(cn, key.get(), root.get(), rootKey.get(), spec) : nullptr;
    };

    bool ok = true;
    {
        CertSpec spec = caSpec(serial++);
        // The CA may only vouch for DNS names under .relays.test, and the leaf below names
        // relay.elsewhere.test.
        spec.extra = {{NID_name_constraints, "critical,permitted;DNS:.relays.test"}};
        Key key;
        Cert ca = intermediate("Test Relays-Only CA", key, spec);
        CertSpec leaf = leafSpec(serial++);
        leaf.extra = {{NID_subject_alt_name, "DNS:relay.elsewhere.test"}};
        ok = ok && ca && write(NameOutsideConstraints, nullptr, leaf, ca.get(), key.get());
    }
    {
        CertSpec leaf = leafSpec(serial++);
        // Valid from two days ahead until the default end at 30 days.
        leaf.notBefore = 2 * day;
        ok = ok && write(NotYetValidLeaf, nullptr, leaf, inter.get(), interKey.get());
    }
    // Only the intermediate's dates are shifted; the leaf below it keeps the default dates and is
    // valid now.
    const struct
    {
        Variant variant;
        long notBefore, notAfter;
    } dated[] = {{ExpiredIntermediate, -10 * day, -2 * day}, {NotYetValidIntermediate, 2 * day, 30 * day}};
    for (const auto &d : dated) {
        CertSpec spec = caSpec(serial++);
        spec.notBefore = d.notBefore;
        spec.notAfter = d.notAfter;
        Key key;
        Cert ca = intermediate("Test Relay Dated CA", key, spec);
        ok = ok && ca && write(d.variant, nullptr, leafSpec(serial++), ca.get(), key.get());
    }
    {
        // Allowed to sign certificates by its key usage, but no CA.
        CertSpec spec = leafSpec(serial++);
        // leafSpec() leaves `ca` false, so basic constraints say CA:FALSE although the key usage
        // permits signing certificates.
        spec.keyUsage = "critical,keyCertSign,digitalSignature";
        Key key;
        Cert notCa = intermediate("Test Relay Not-A-CA", key, spec);
        ok = ok && notCa && write(IntermediateNotCa, nullptr, leafSpec(serial++), notCa.get(), key.get());
    }
    {
        CertSpec leaf = leafSpec(serial++);
        // The other leaves have no extended key usage, which leaves their purpose open; this one
        // is limited to client authentication.
        leaf.extra = {{NID_ext_key_usage, "clientAuth"}};
        ok = ok && write(ClientOnlyLeaf, nullptr, leaf, inter.get(), interKey.get());
    }
    {
        // Ed25519 signs without a digest: SHA-1 needs an EC issuer.
        Key key;
        Cert ca = intermediate("Test Relay EC CA", key, caSpec(serial++), "EC");
        CertSpec leaf = leafSpec(serial++);
        // The digest belongs to the signature made by the issuer's key, so it is set on the leaf;
        // the EC CA is itself signed by the Ed25519 root and needs none.
        leaf.digest = EVP_sha1();
        ok = ok && ca && write(Sha1SignedLeaf, nullptr, leaf, ca.get(), key.get());
    }
    const struct
    {
        Variant variant;
        unsigned bits;
    } rsa[] = {{Rsa1024Leaf, 1024}, {Rsa2048Leaf, 2048}, {Rsa3072Leaf, 3072}};
    // Only the leaf's key is RSA. The Ed25519 intermediate signs, so the digest stays null.
    for (const auto &r : rsa) {
        CertSpec leaf = leafSpec(serial++);
        leaf.relaySerial = RelaySerialNumber;
        ok = ok && write(r.variant, makeKey("RSA", r.bits), leaf, inter.get(), interKey.get());
    }
    {
        CertSpec leaf = leafSpec(serial++);
        leaf.relaySerial = "99000001";
        ok = ok && write(OtherRelaySerial, nullptr, leaf, inter.get(), interKey.get());
    }
    {
        // Made without intermediate(), which passes a key type but no size.
        Key key = makeKey("RSA", 2048);
        Cert ca = key ? makeCert("Test Relay RSA-2048 CA", key.get(), root.get(), rootKey.get(), caSpec(serial++))
                      : nullptr;
        ok = ok && ca && write(Rsa2048Intermediate, nullptr, leafSpec(serial++), ca.get(), key.get());
    }
    {
        Key key = makeKey();
        // With no issuer this CA signs itself and doesn't lead to the root. Its leaf gets the same
        // common name, so the leaf's subject and issuer read alike though their keys differ.
        Cert ca = key ? makeCert(MarkerName, key.get(), nullptr, nullptr, caSpec(serial++)) : nullptr;
        ok = ok && ca && write(MarkerNamedChain, nullptr, leafSpec(serial++), ca.get(), key.get(), MarkerName);
    }
    if (!ok)
        m_error = QStringLiteral("cannot make or write the chains of faults in %1").arg(m_dir);
    return ok;
}
