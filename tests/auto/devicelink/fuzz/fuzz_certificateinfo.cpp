// libFuzzer target for what the program says about a relay's certificate: the bytes of one
// certificate (DER, or PEM as the relay's chain files are written), described as the connection
// popup does and refused with each verification code the messages tell apart, at the relay's own
// depth and above it. Seeds: tests/data/fuzz/devicelink/certificate and .../cafile (generate.py).
#include "devicelink/kxcertificateinfo.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    X509 *cert = nullptr;
    if (size > 3 && std::memcmp(data, "---", 3) == 0) {
        BIO *bio = BIO_new_mem_buf(data, int(size));
        cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free(bio);
        KxCertificateInfo::pemCommonName(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    } else {
        const unsigned char *p = data;
        cert = d2i_X509(nullptr, &p, long(size));
    }
    if (!cert)
        return 0;
    KxCertificateInfo::subject(cert);
    KxCertificateInfo::issuer(cert);
    KxCertificateInfo::serialNumber(cert);
    KxCertificateInfo::relaySerialNumber(cert);
    KxCertificateInfo::timeText(KxCertificateInfo::notBefore(cert));
    KxCertificateInfo::timeText(KxCertificateInfo::notAfter(cert));
    KxCertificateInfo::keyText(cert);
    for (const int code : {X509_V_ERR_CERT_HAS_EXPIRED, X509_V_ERR_CERT_NOT_YET_VALID,
             X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN, X509_V_ERR_PERMITTED_VIOLATION, X509_V_ERR_INVALID_CA,
             X509_V_ERR_INVALID_PURPOSE, X509_V_ERR_EE_KEY_TOO_SMALL, X509_V_ERR_CA_MD_TOO_WEAK,
             X509_V_ERR_CERT_SIGNATURE_FAILURE, X509_V_ERR_UNSPECIFIED}) {
        for (const int depth : {0, 1})
            KxCertificateInfo::refusalText(code, depth, cert, QStringLiteral("Root"));
    }
    X509_free(cert);
    return 0;
}
