#ifndef KXCERTIFICATECHAIN_H
#define KXCERTIFICATECHAIN_H

#include <QByteArray>
#include <QMetaType>
#include <QSharedPointer>
#include <QVector>

struct x509_st;

// A certificate handed out of the device link. It holds its own reference to the OpenSSL
// certificate, so it stays valid after the worker has closed the connection it came from.
class KxCertificate
{
public:
    KxCertificate() = default;
    // Takes a new reference on `cert` (null stays null).
    explicit KxCertificate(x509_st *cert);

    bool isNull() const { return !m_cert; }
    x509_st *handle() const { return m_cert.data(); }
    QByteArray toDer() const;

private:
    QSharedPointer<x509_st> m_cert;
};

typedef QVector<KxCertificate> KxCertificateChain;

Q_DECLARE_METATYPE(KxCertificate)
Q_DECLARE_METATYPE(KxCertificateChain)

#endif // KXCERTIFICATECHAIN_H
