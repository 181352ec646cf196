#ifndef UANODEPANEL_ENCRYPTIONDIALOG_H
#define UANODEPANEL_ENCRYPTIONDIALOG_H

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace uanodepanel {

// Collects the private key file and the certificate file for the relay's OPC UA server. It only hands out
// paths: the key's content is read once to check it and never shown, logged or kept.
class EncryptionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit EncryptionDialog(QWidget *parent);

    QLineEdit *keyPathField() { return &m_keyPath; }
    QLineEdit *certificatePathField() { return &m_certificatePath; }
    QString lastDirectory() const { return m_lastDirectory; }

    // Checks the two files and emits sendCertificateFiles when they fit together; tells the user otherwise.
    void upload();
    // Asks first, then emits purgeCertificateFiles.
    void purge();

signals:
    void sendCertificateFiles(const QString &private_key_file, const QString &certificate_file);
    void purgeCertificateFiles();

private:
    void chooseFile(QLineEdit *target);

    QLabel m_keyLabel;
    QLineEdit m_keyPath;
    QPushButton m_keyBrowse;
    QLabel m_certificateLabel;
    QLineEdit m_certificatePath;
    QPushButton m_certificateBrowse;
    QPushButton m_upload;
    QPushButton m_purge;
    QString m_lastDirectory;
};

} // namespace uanodepanel

#endif // UANODEPANEL_ENCRYPTIONDIALOG_H
