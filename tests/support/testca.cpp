#include "testca.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {
struct KeyFree { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509 *c) const { X509_free(c); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

Key makeKey()
{
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
}

bool addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Signs a certificate for `key`, issued by issuer/issuerKey (self-signed when issuer is null).
Cert makeCert(const char *cn, EVP_PKEY *key, X509 *issuer, EVP_PKEY *issuerKey, bool ca, long notBefore,
              long notAfter, long serial)
{
    Cert cert(X509_new());
    if (!cert)
        return nullptr;
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), notBefore);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), notAfter);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Kalvento Test"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(cn), -1, -1, 0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509 *issuerCert = issuer ? issuer : cert.get();
    if (!addExtension(cert.get(), issuerCert, NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE")
        || !addExtension(cert.get(), issuerCert, NID_key_usage,
                         ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature")
        || !addExtension(cert.get(), issuerCert, NID_subject_key_identifier, "hash"))
        return nullptr;
    if (issuer && !addExtension(cert.get(), issuerCert, NID_authority_key_identifier, "keyid:always"))
        return nullptr;
    if (X509_sign(cert.get(), issuerKey ? issuerKey : key, nullptr) <= 0)
        return nullptr;
    return cert;
}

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

QByteArray TestCa::rootCertPem() const
{
    QFile file(rootCertPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestCa::generate()
{
    const long day = 86400;
    Key rootKey = makeKey(), interKey = makeKey(), leafKey = makeKey(), expiredKey = makeKey();
    Key foreignRootKey = makeKey(), foreignKey = makeKey();
    if (!rootKey || !interKey || !leafKey || !expiredKey || !foreignRootKey || !foreignKey) {
        m_error = QStringLiteral("key generation failed");
        return false;
    }
    Cert root = makeCert("Test Relay Root CA", rootKey.get(), nullptr, nullptr, true, -day, 30 * day, 1);
    Cert inter = root ? makeCert("Test Relay Intermediate CA", interKey.get(), root.get(), rootKey.get(), true, -day,
                                 30 * day, 2)
                      : nullptr;
    Cert leaf = inter ? makeCert("127.0.0.1", leafKey.get(), inter.get(), interKey.get(), false, -day, 30 * day, 3)
                      : nullptr;
    Cert expired = inter ? makeCert("127.0.0.1", expiredKey.get(), inter.get(), interKey.get(), false, -10 * day,
                                    -2 * day, 4)
                         : nullptr;
    Cert foreignRoot = makeCert("Other Root CA", foreignRootKey.get(), nullptr, nullptr, true, -day, 30 * day, 5);
    Cert foreign = foreignRoot ? makeCert("127.0.0.1", foreignKey.get(), foreignRoot.get(), foreignRootKey.get(),
                                          false, -day, 30 * day, 6)
                               : nullptr;
    if (!root || !inter || !leaf || !expired || !foreignRoot || !foreign) {
        m_error = QStringLiteral("certificate generation failed");
        return false;
    }
    const bool ok = writePem(rootCertPath(), {root.get()}, nullptr)
        && writePem(intermediateCertPath(), {inter.get()}, nullptr)
        && writePem(leafCertPath(), {leaf.get()}, nullptr)
        && writePem(leafChainPath(), {leaf.get(), inter.get()}, nullptr)
        && writePem(leafKeyPath(), {}, leafKey.get())
        && writePem(expiredChainPath(), {expired.get(), inter.get()}, nullptr)
        && writePem(expiredKeyPath(), {}, expiredKey.get())
        && writePem(foreignChainPath(), {foreign.get(), foreignRoot.get()}, nullptr)
        && writePem(foreignKeyPath(), {}, foreignKey.get());
    if (!ok)
        m_error = QStringLiteral("cannot write the certificates to %1").arg(m_dir);
    return ok;
}
