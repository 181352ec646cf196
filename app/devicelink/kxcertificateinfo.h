#ifndef KXCERTIFICATEINFO_H
#define KXCERTIFICATEINFO_H

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>

struct x509_st;

// What the program tells the user about a certificate of a relay's chain: whose it is, and, when
// OpenSSL refused it, why and what to do about it. Every function takes a null certificate too.
class KxCertificateInfo
{
    Q_DECLARE_TR_FUNCTIONS(KxCertificateInfo)

public:
    // The subject's common name, empty when it has none.
    static QString commonName(x509_st *cert);
    // The subject and issuer names on one line, in the certificate's order ("O = ..., CN = ...").
    static QString subject(x509_st *cert);
    static QString issuer(x509_st *cert);
    // The certificate's serial number in hexadecimal, bytes joined by ":".
    static QString serialNumber(x509_st *cert);
    // The relay's serial number as the subject's serialNumber attribute names it; empty when it names none.
    static QString relaySerialNumber(x509_st *cert);
    static QDateTime notBefore(x509_st *cert);
    static QDateTime notAfter(x509_st *cert);
    // A date and time as the messages show it, in UTC.
    static QString timeText(const QDateTime &time);
    // The subject's common name of the first certificate of a PEM text; empty when there is none.
    static QString pemCommonName(const QByteArray &pem);
    // The key's kind and size, e.g. "RSA, 2048 bits" or "ED25519, 256 bits".
    static QString keyText(x509_st *cert);

    // The sentence for a certificate that OpenSSL refused: X.509 verification code `code` at
    // `depth` (0 is the relay's own certificate), with the advice that fits the code. `rootName`
    // names the root certificate in use.
    static QString refusalText(int code, int depth, x509_st *cert, const QString &rootName);
};

#endif // KXCERTIFICATEINFO_H
