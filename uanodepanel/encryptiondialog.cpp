/*
 * Lets the user pick two credential files, checks them when upload is asked for, and passes the
 * paths on by signal; the transfer and the deletion themselves are left to whoever is connected.
 * Each button leads to one method, and the two path fields carry the choice from chooseFile() to
 * upload(). Neither upload() nor purge() closes the dialog, so the user can correct a path and try
 * again.
 */
#include "encryptiondialog.h"

#include "credentialcheck.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QStandardPaths>

namespace uanodepanel {

// The value(0) lookup gives an empty string instead of failing when the platform names no
// documents folder.
EncryptionDialog::EncryptionDialog(QWidget *parent)
    : QDialog(parent)
    , m_lastDirectory(QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0))
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumWidth(500);

    m_keyLabel.setText(tr("Private key file:"));
    m_certificateLabel.setText(tr("Certificate file:"));
    m_keyBrowse.setText(tr("Browse"));
    m_certificateBrowse.setText(tr("Browse"));
    m_upload.setText(tr("Upload"));
    m_purge.setText(tr("Purge server files"));
    m_keyPath.setObjectName(QStringLiteral("keyPath"));
    m_certificatePath.setObjectName(QStringLiteral("certificatePath"));
    m_upload.setObjectName(QStringLiteral("upload"));
    m_purge.setObjectName(QStringLiteral("purge"));
    // In a QDialog push buttons are auto-default, so Enter in a path field could press one of
    // them; here a button acts only when it is pressed itself.
    for (QPushButton *button : {&m_keyBrowse, &m_certificateBrowse, &m_upload, &m_purge})
        button->setAutoDefault(false);

    // The layout makes the dialog the parent of these member widgets. They are destroyed as
    // members before the QWidget base looks for children to delete, so none is deleted twice.
    auto *grid = new QGridLayout(this);
    grid->addWidget(&m_keyLabel, 0, 0);
    grid->addWidget(&m_keyPath, 0, 1);
    grid->addWidget(&m_keyBrowse, 0, 2);
    grid->addWidget(&m_certificateLabel, 1, 0);
    grid->addWidget(&m_certificatePath, 1, 1);
    grid->addWidget(&m_certificateBrowse, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(&m_purge);
    buttons->addStretch();
    buttons->addWidget(&m_upload);
    grid->addLayout(buttons, 2, 0, 1, 3);

    connect(&m_keyBrowse, &QPushButton::clicked, this, [this] { chooseFile(&m_keyPath); });
    connect(&m_certificateBrowse, &QPushButton::clicked, this, [this] { chooseFile(&m_certificatePath); });
    connect(&m_purge, &QPushButton::clicked, this, &EncryptionDialog::purge);
    connect(&m_upload, &QPushButton::clicked, this, &EncryptionDialog::upload);
}

// Serves both Browse buttons; `target` is the field to fill. Cancelling leaves the field and the
// remembered folder as they were, and a choice for one field sets the folder where the other's
// search starts.
void EncryptionDialog::chooseFile(QLineEdit *target)
{
    const QString answer = QFileDialog::getOpenFileName(this, tr("Select file"), m_lastDirectory,
                                                        tr("DER-Encoded X.509 Certificate (*.der)"));
    if (answer.isEmpty())
        return;
    target->setText(answer);
    m_lastDirectory = QFileInfo(answer).absoluteDir().absolutePath();
}

void EncryptionDialog::upload()
{
    const QString key = m_keyPath.text();
    const QString certificate = m_certificatePath.text();
    QString problem;
    // The paths are checked anew at each call, since they may have been typed by hand and the
    // files may have changed since. Only None emits and returns; every other case sets `problem`
    // and falls out to the warning at the end, which can therefore say that nothing was uploaded.
    switch (checkCredentials(key, certificate)) {
    case CredentialProblem::None:
        emit sendCertificateFiles(key, certificate);
        return;
    case CredentialProblem::MissingPath:
        problem = tr("Choose both the private key file and the certificate file.");
        break;
    case CredentialProblem::CertificateUnreadable:
        // Native separators are for the message alone; the signal carries the paths as the fields
        // hold them.
        problem = tr("The certificate file %1 cannot be read.").arg(QDir::toNativeSeparators(certificate));
        break;
    case CredentialProblem::NotDerCertificate:
        problem = tr("The certificate file %1 is not a DER-encoded X.509 certificate.")
                      .arg(QDir::toNativeSeparators(certificate));
        break;
    case CredentialProblem::KeyUnreadable:
        problem = tr("The private key file %1 cannot be read.").arg(QDir::toNativeSeparators(key));
        break;
    case CredentialProblem::NotDerPrivateKey:
        problem = tr("The private key file %1 is not a DER-encoded private key.").arg(QDir::toNativeSeparators(key));
        break;
    case CredentialProblem::KeyDoesNotMatch:
        problem = tr("The private key does not belong to the certificate.");
        break;
    }
    QMessageBox::warning(this, tr("Setup TLS credentials"), problem + tr("\n\nNothing was uploaded."));
}

void EncryptionDialog::purge()
{
    // No is the default button, so pressing Enter at once deletes nothing.
    const auto answer =
        QMessageBox::question(this, tr("Setup TLS credentials"),
                              tr("Delete the TLS key and certificate files of the relay's OPC UA server?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        emit purgeCertificateFiles();
}

} // namespace uanodepanel
