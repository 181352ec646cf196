// libFuzzer target for the OPC UA panel's key and certificate files: the private key and the
// certificate the relay's TLS server is to use, read as DER and checked against each other.
//
// Input: a 16-bit little-endian length, that many bytes of the key file, then the certificate file.
// Seeds: tests/data/fuzz/uanodepanel/credentials (generate.py).
#include "credentialcheck.h"
#include "fuzzinput.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using uanodepanel::CredentialProblem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzInput files(QStringLiteral("key.der"));
    if (size < 2)
        return 0;
    const size_t keySize = qMin<size_t>(size_t(data[0] | data[1] << 8), size - 2);
    const QString key = files.path(QStringLiteral("key.der"));
    const QString certificate = files.path(QStringLiteral("certificate.der"));
    if (!fuzzWriteFile(key, reinterpret_cast<const char *>(data + 2), qint64(keySize))
        || !fuzzWriteFile(certificate, reinterpret_cast<const char *>(data + 2 + keySize), qint64(size - 2 - keySize)))
        return 0;
    const CredentialProblem problem = uanodepanel::checkCredentials(key, certificate);
    // An empty file is no credential.
    if (problem == CredentialProblem::None && (keySize == 0 || keySize + 2 == size))
        std::abort();
    if (uanodepanel::checkCredentials(QString(), certificate) != CredentialProblem::MissingPath)
        std::abort();
    return 0;
}
