#ifndef TESTCA_H
#define TESTCA_H

#include <QByteArray>
#include <QString>

// A throw-away certificate hierarchy for tests, written into a folder the test owns (a
// QTemporaryDir): root CA -> intermediate CA -> relay leaf, all Ed25519, plus an expired leaf
// under the same intermediate and a leaf from an unrelated CA.
class TestCa
{
public:
    explicit TestCa(const QString &directory);

    bool generate();
    QString errorString() const { return m_error; }

    QString rootCertPath() const { return path("root.pem"); }
    QByteArray rootCertPem() const;
    // Leaf certificate followed by the intermediate: what a server presents.
    QString leafChainPath() const { return path("leaf-chain.pem"); }
    QString leafCertPath() const { return path("leaf.pem"); }
    QString intermediateCertPath() const { return path("intermediate.pem"); }
    QString leafKeyPath() const { return path("leaf-key.pem"); }
    QString expiredChainPath() const { return path("expired-chain.pem"); }
    QString expiredKeyPath() const { return path("expired-key.pem"); }
    QString foreignChainPath() const { return path("foreign-chain.pem"); }
    QString foreignKeyPath() const { return path("foreign-key.pem"); }

private:
    QString path(const char *name) const;

    QString m_dir;
    QString m_error;
};

#endif // TESTCA_H
