#ifndef UANODEPANEL_CREDENTIALCHECK_H
#define UANODEPANEL_CREDENTIALCHECK_H

#include <QString>

namespace uanodepanel {

// Why a private key file and a certificate file cannot serve the relay's TLS server together.
enum class CredentialProblem {
    None,
    MissingPath,
    CertificateUnreadable,
    NotDerCertificate,
    KeyUnreadable,
    NotDerPrivateKey,
    KeyDoesNotMatch
};

// Reads both files (the key's bytes are wiped after use) and checks that the certificate is one DER X.509
// certificate and the key a DER private key that belongs to it.
CredentialProblem checkCredentials(const QString &privateKeyFile, const QString &certificateFile);

} // namespace uanodepanel

#endif // UANODEPANEL_CREDENTIALCHECK_H
