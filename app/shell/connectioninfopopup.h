#ifndef CONNECTIONINFOPOPUP_H
#define CONNECTIONINFOPOPUP_H

#include <QToolButton>
#include <QWidget>

// The small popup under the connection bar's lock button: whether the link is encrypted and what
// became of the relay's certificate. Either button opens the encryption settings.
class ConnectionInfoPopup : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectionInfoPopup(QWidget *parent = nullptr);

    void setEncryptionText(const QString &text) { encryptionButton.setText(text); }
    void setCertificateText(const QString &text) { certificateButton.setText(text); }
    QString encryptionText() const { return encryptionButton.text(); }
    QString certificateText() const { return certificateButton.text(); }

signals:
    void buttonClicked();

private:
    QToolButton encryptionButton;
    QToolButton certificateButton;
};

#endif // CONNECTIONINFOPOPUP_H
