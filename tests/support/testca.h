#ifndef TESTCA_H
#define TESTCA_H

#include <QByteArray>
#include <QString>

// A throw-away certificate hierarchy for tests, written into a folder the test owns (a
// QTemporaryDir): root CA -> intermediate CA -> relay leaf, all Ed25519, plus an expired leaf
// under the same intermediate and a leaf from an unrelated CA. The relay leaf names the sample
// relay's serial number in its subject.
class TestCa
{
public:
    // Chains that each break one rule a relay's chain must keep (and RSA leaves of three sizes),
    // under the same root; made by generateVariants() after generate(). Each chain file holds the
    // leaf and its issuer, each key file the leaf's key.
    enum Variant {
        NameOutsideConstraints, // the issuer permits names under .relays.test only
        NotYetValidLeaf,
        ExpiredIntermediate,
        NotYetValidIntermediate,
        IntermediateNotCa, // may sign certificates by its key usage, but is no CA
        ClientOnlyLeaf, // extended key usage: TLS client only
        Sha1SignedLeaf, // signed by an EC intermediate with ECDSA-SHA1
        Rsa1024Leaf,
        Rsa2048Leaf,
        Rsa3072Leaf,
        OtherRelaySerial, // valid, but names another relay's serial number
        Rsa2048Intermediate, // an Ed25519 leaf under an intermediate with an RSA key of 2048 bits
        // Leaf and issuer of an unrelated CA, both named like OpenSSL's error for a peer that speaks
        // no TLS (MarkerName), so that the refusal's text carries it.
        MarkerNamedChain,
        VariantCount
    };
    static constexpr const char *RelaySerialNumber = "24071187";
    static constexpr const char *MarkerName = "error:0A00010B:SSL routines::wrong version number";

    explicit TestCa(const QString &directory);

    bool generate();
    // Takes a second or two for the RSA keys; only the tests that use the chains ask for them.
    bool generateVariants();
    static QString variantName(Variant variant);
    QString variantChainPath(Variant variant) const;
    QString variantKeyPath(Variant variant) const;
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
