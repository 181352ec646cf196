/*
 * Turns X.509 certificates into text for people: names, serial numbers, validity dates, key
 * descriptions and a full sentence for a failed verification. Three local helpers do the OpenSSL
 * conversions, and the accessors pick the field and pass it to them. The refusal text sits on top
 * and builds its sentence from those accessors. A null certificate is accepted throughout and
 * gives an empty string, an invalid date or a substitute phrase. Certificates passed in are only
 * borrowed, so their reference counts stay as they were.
 */
#include "kxcertificateinfo.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <ctime>

namespace {
// Prints the whole name into a memory BIO and copies the result out. A null name or a failed print
// gives an empty string.
QString nameText(X509_NAME *name)
{
    if (!name)
        return {};
    BIO *bio = BIO_new(BIO_s_mem());
    if (!bio)
        return {};
    // In the certificate's order, as openssl prints it; UTF-8 kept as it is instead of escaped.
    const unsigned long flags = XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB;
    QString text;
    if (X509_NAME_print_ex(bio, name, 0, flags) >= 0) {
        char *data = nullptr;
        // The BIO still owns these bytes and they carry no terminating zero, so the length has to
        // be passed on and the conversion to QString must happen before BIO_free.
        const long n = BIO_get_mem_data(bio, &data);
        text = QString::fromUtf8(data, int(n));
    }
    BIO_free(bio);
    return text;
}

// Returns the first entry of the given type, since the search starts from -1, before the first
// index. Later entries of the same type are ignored. A missing entry and an empty one both come
// back as empty text.
QString nameEntry(X509_NAME *name, int nid)
{
    const int index = name ? X509_NAME_get_index_by_NID(name, nid, -1) : -1;
    if (index < 0)
        return {};
    unsigned char *utf8 = nullptr;
    // Converts from whatever ASN.1 string type the entry uses into a newly allocated UTF-8 buffer.
    // That buffer is ours to release with OPENSSL_free; a negative result leaves nothing to free.
    const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
    if (n < 0)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(utf8), n);
    OPENSSL_free(utf8);
    return text;
}

QDateTime asn1DateTime(const ASN1_TIME *time)
{
    std::tm tm {};
    // The null check must come first: ASN1_TIME_to_tm takes a null time to mean the current time,
    // so a missing date would otherwise read as now.
    if (!time || ASN1_TIME_to_tm(time, &tm) != 1)
        return {};
    // std::tm counts years from 1900 and months from 0, so tm_year 130, tm_mon 0, tm_mday 31
    // becomes 31 January 2030. The fields are already in UTC.
    return QDateTime(
        QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
}
} // namespace

QString KxCertificateInfo::commonName(x509_st *cert)
{
    return cert ? nameEntry(X509_get_subject_name(cert), NID_commonName) : QString();
}

QString KxCertificateInfo::subject(x509_st *cert)
{
    return cert ? nameText(X509_get_subject_name(cert)) : QString();
}

QString KxCertificateInfo::issuer(x509_st *cert)
{
    return cert ? nameText(X509_get_issuer_name(cert)) : QString();
}

// Gives the serial number as hex byte pairs joined by colons, for example 0A1B2C as "0A:1B:2C". If
// a conversion fails, the digits stay empty and so does the result.
QString KxCertificateInfo::serialNumber(x509_st *cert)
{
    if (!cert)
        return {};
    BIGNUM *bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr);
    char *hex = bn ? BN_bn2hex(bn) : nullptr;
    QString digits = hex ? QString::fromLatin1(hex) : QString();
    OPENSSL_free(hex);
    BN_free(bn);
    // The sign is taken off before the digits are paired and put back at the end. Left in place it
    // would shift the pairs, turning "-0A1B" into "-0", "A1", "B".
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    // An odd count would leave a lone digit in the last pair. Zero, for one, arrives as "0" and is
    // shown as "00".
    if (digits.size() % 2)
        digits.prepend(QLatin1Char('0'));
    QStringList bytes;
    for (int i = 0; i < digits.size(); i += 2)
        bytes << digits.mid(i, 2);
    return (negative ? QStringLiteral("-") : QString()) + bytes.join(QLatin1Char(':'));
}

// Reads the serialNumber attribute inside the subject name, which is a different value from the
// certificate's own serial number given by serialNumber().
QString KxCertificateInfo::relaySerialNumber(x509_st *cert)
{
    return cert ? nameEntry(X509_get_subject_name(cert), NID_serialNumber).trimmed() : QString();
}

QDateTime KxCertificateInfo::notBefore(x509_st *cert)
{
    return cert ? asn1DateTime(X509_get0_notBefore(cert)) : QDateTime();
}

QDateTime KxCertificateInfo::notAfter(x509_st *cert)
{
    return cert ? asn1DateTime(X509_get0_notAfter(cert)) : QDateTime();
}

QString KxCertificateInfo::timeText(const QDateTime &time)
{
    return time.isValid() ? time.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm 'UTC'")) : tr("an unreadable date");
}

// Reads the first certificate in the PEM data. The BIO works directly on the bytes of pem without
// copying them. Data that does not parse leaves cert null, which commonName() turns into an empty
// string and X509_free accepts.
QString KxCertificateInfo::pemCommonName(const QByteArray &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), pem.size());
    X509 *cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
    const QString name = commonName(cert);
    X509_free(cert);
    BIO_free(bio);
    return name;
}

QString KxCertificateInfo::keyText(x509_st *cert)
{
    // X509_get0_pubkey lends the key that the certificate holds, so it must not be freed here.
    EVP_PKEY *key = cert ? X509_get0_pubkey(cert) : nullptr;
    if (!key)
        return tr("an unreadable key");
    const int id = EVP_PKEY_get_base_id(key);
    // RSA and EC are spelled out because OpenSSL's short names for them are "rsaEncryption" and
    // "id-ecPublicKey". A 3072-bit RSA key thus reads "RSA, 3072 bits".
    const char *name = id == EVP_PKEY_RSA ? "RSA" : id == EVP_PKEY_EC ? "EC" : OBJ_nid2sn(id);
    return tr("%1, %2 bits").arg(QString::fromLatin1(name ? name : "?").toUpper()).arg(EVP_PKEY_get_bits(key));
}

// Builds one sentence from whose certificate failed, what is wrong with it and OpenSSL's own
// wording. The code selects the advice; rootName is used only where the chain misses the root. The
// values go into one multi-argument arg() call, so a "%2" inside a certificate's name is not taken
// for a placeholder.
QString KxCertificateInfo::refusalText(int code, int depth, x509_st *cert, const QString &rootName)
{
    const QString name = commonName(cert);
    QString whose;
    // Depth 0 is the relay's own certificate and higher depths are the CAs above it. Without a
    // common name the depth identifies the CA: at depth 2 the text is "the CA certificate at depth
    // 2 of the relay's chain".
    if (!cert)
        whose = tr("a certificate of the relay's chain");
    else if (depth == 0)
        whose = name.isEmpty() ? tr("the relay's certificate") : tr("the relay's certificate \"%1\"").arg(name);
    else
        whose = name.isEmpty() ? tr("the CA certificate at depth %1 of the relay's chain").arg(depth)
                               : tr("the CA certificate \"%1\" of the relay's chain").arg(name);
    // OpenSSL's own words and code, for whoever looks the failure up.
    const QString openssl
        = QStringLiteral("OpenSSL: %1, %2").arg(QString::fromLatin1(X509_verify_cert_error_string(code))).arg(code);
    const QString prefix = tr("Certificate error: ");
    switch (code) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return prefix
            + tr("%1 expired on %2 (%3). Check the computer's clock and the relay's certificate.")
                  .arg(whose, timeText(notAfter(cert)), openssl);
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return prefix
            + tr("%1 is not valid before %2 (%3). Check the computer's clock and the relay's certificate.")
                  .arg(whose, timeText(notBefore(cert)), openssl);
    // These codes differ in where the chain stopped, at a missing issuer, a self-signed
    // certificate or an untrusted one, but the remedy is the same, so they share one text.
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
        return prefix
            + tr("%1 does not lead to the root certificate in use, \"%2\" (%3). If the relay is to be trusted, "
                 "name the relays' root certificate as the CA file in Settings (Encryption).")
                  .arg(whose, rootName, openssl);
    case X509_V_ERR_PERMITTED_VIOLATION:
    case X509_V_ERR_EXCLUDED_VIOLATION:
    case X509_V_ERR_SUBTREE_MINMAX:
    case X509_V_ERR_UNSUPPORTED_CONSTRAINT_TYPE:
    case X509_V_ERR_UNSUPPORTED_CONSTRAINT_SYNTAX:
    case X509_V_ERR_UNSUPPORTED_NAME_SYNTAX:
        return prefix
            + tr("%1 names the relay outside the names that its issuing CA may certify (%2). The relay needs a "
                 "certificate issued within its CA's name constraints.")
                  .arg(whose, openssl);
    case X509_V_ERR_INVALID_CA:
    case X509_V_ERR_INVALID_NON_CA:
    case X509_V_ERR_KEYUSAGE_NO_CERTSIGN:
    case X509_V_ERR_PATH_LENGTH_EXCEEDED:
        return prefix
            + tr("%1 is not a CA certificate that may issue the certificates below it (%2). The relay needs a "
                 "chain of CA certificates up to the root.")
                  .arg(whose, openssl);
    case X509_V_ERR_INVALID_PURPOSE:
        return prefix
            + tr("%1 is not meant for the relay's side of a connection: its key usage does not allow a TLS "
                 "server (%2). The relay needs a server certificate.")
                  .arg(whose, openssl);
    // The relay signs the handshake itself, and the handshake offers Ed25519, Ed448 and RSA-PSS only
    // (KXTLS_SIGALGS); a CA's key only signs certificates.
    case X509_V_ERR_EE_KEY_TOO_SMALL:
        return prefix
            + tr("%1 has a key too weak for this program (%2; %3). The relay's own certificate needs an Ed25519 or "
                 "Ed448 key, or an RSA key of at least 3072 bits: the connection offers no other signatures, so an "
                 "EC key does not serve there.")
                  .arg(whose, keyText(cert), openssl);
    case X509_V_ERR_CA_KEY_TOO_SMALL:
        return prefix
            + tr("%1 has a key too weak for this program (%2; %3). A CA certificate needs an RSA key of at least "
                 "3072 bits, or an Ed25519, Ed448 or EC key of 256 bits or more.")
                  .arg(whose, keyText(cert), openssl);
    case X509_V_ERR_CA_MD_TOO_WEAK: {
        int digest = NID_undef;
        // The digest is looked up only if OpenSSL could read the signature's details; otherwise
        // the name stays null and is shown as "?".
        const char *digestName = cert && X509_get_signature_info(cert, &digest, nullptr, nullptr, nullptr) == 1
            ? OBJ_nid2sn(digest)
            : nullptr;
        return prefix
            + tr("%1 is signed with a digest too weak for this program (%2; %3). Certificates must be signed with "
                 "SHA-256 or stronger, or with Ed25519 or Ed448.")
                  .arg(whose, QString::fromLatin1(digestName ? digestName : "?"), openssl);
    }
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
        return prefix
            + tr("the signature on %1 does not verify (%2): the certificate is damaged or forged.").arg(whose, openssl);
    // Any code without its own advice still gets a sentence, with OpenSSL's text and number to
    // look it up by.
    default:
        return prefix + tr("%1 does not verify (%2).").arg(whose, openssl);
    }
}
