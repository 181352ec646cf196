/*
 * Decides whether a key file and a certificate file form a usable pair, and gives the first
 * problem found as the answer. The certificate is read and parsed before the key file is opened,
 * so a bad certificate is reported even when the key is bad too. Parsed OpenSSL objects are held
 * by unique_ptr with the deleters below, which frees them on every return.
 */
#include "credentialcheck.h"

#include <QByteArray>
#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace uanodepanel {

namespace {

struct X509Free {
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
struct KeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};

bool readFile(const QString &path, QByteArray *data)
{
    QFile file(path);
    // Unbuffered, so that no copy of a key is left behind in the device's buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const qint64 size = file.size();
    // An empty file counts as unreadable, and so does one above 1 MiB (1048576 bytes), which also
    // keeps the int conversion below in range.
    if (size <= 0 || size > 1024 * 1024)
        return false;
    data->resize(int(size));
    return file.read(data->data(), size) == size;
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

CredentialProblem checkCredentials(const QString &privateKeyFile, const QString &certificateFile)
{
    if (privateKeyFile.isEmpty() || certificateFile.isEmpty())
        return CredentialProblem::MissingPath;

    QByteArray certificateData;
    if (!readFile(certificateFile, &certificateData))
        return CredentialProblem::CertificateUnreadable;
    // One whole DER object: trailing bytes make the file something else.
    const unsigned char *cursor = bytes(certificateData);
    std::unique_ptr<X509, X509Free> certificate(d2i_X509(nullptr, &cursor, long(certificateData.size())));
    // d2i_X509 moves the cursor past what it parsed: a 900-byte certificate in a 901-byte file
    // leaves it one byte short of the end.
    if (!certificate || cursor != bytes(certificateData) + certificateData.size())
        return CredentialProblem::NotDerCertificate;

    QByteArray keyData;
    const bool keyRead = readFile(privateKeyFile, &keyData);
    std::unique_ptr<EVP_PKEY, KeyFree> key;
    bool keyWhole = false;
    if (keyRead) {
        const unsigned char *keyCursor = bytes(keyData);
        key.reset(d2i_AutoPrivateKey(nullptr, &keyCursor, long(keyData.size())));
        keyWhole = keyCursor == bytes(keyData) + keyData.size();
    }
    // The wipe comes before the key's results are judged, so that no return below can skip it; a
    // partly read key is wiped as well.
    if (!keyData.isEmpty())
        OPENSSL_cleanse(keyData.data(), size_t(keyData.size()));
    if (!keyRead)
        return CredentialProblem::KeyUnreadable;
    if (!key || !keyWhole)
        return CredentialProblem::NotDerPrivateKey;
    if (X509_check_private_key(certificate.get(), key.get()) != 1)
        return CredentialProblem::KeyDoesNotMatch;
    return CredentialProblem::None;
}

} // namespace uanodepanel
