#ifndef CONNECTIONINFOPOPUP_H
#define CONNECTIONINFOPOPUP_H

#include <QLabel>
#include <QToolButton>
#include <QWidget>

struct x509_st;

// The small popup under the connection bar's lock button: whether the link is encrypted, what
// became of the relay's certificate and whose certificate it is. Either button opens the
// encryption settings.
class ConnectionInfoPopup : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectionInfoPopup(QWidget *parent = nullptr);

    void setEncryptionText(const QString &text) { encryptionButton.setText(text); }
    void setCertificateText(const QString &text) { certificateButton.setText(text); }
    QString encryptionText() const { return encryptionButton.text(); }
    QString certificateText() const { return certificateButton.text(); }

    // Whose certificate the relay presented (`leaf`, read during the call only; null for none):
    // subject, issuer, serial number and validity. The relay is dialled by address and its
    // certificate names none, so the certificate is not matched against the address; where it
    // names the relay's serial number, a `reportedSerial` (what the relay says it is, empty when
    // unknown) that differs is pointed out.
    void setCertificate(x509_st *leaf, const QString &reportedSerial);
    QString certificateDetails() const { return details.text(); }
    QString serialWarning() const { return warning.isHidden() ? QString() : warning.text(); }

signals:
    void buttonClicked();

private:
    QToolButton encryptionButton;
    QToolButton certificateButton;
    QLabel details;
    QLabel warning;
};

#endif // CONNECTIONINFOPOPUP_H
