/*
 * Builds the popup's two buttons and two labels and fills the labels from a certificate. Both
 * buttons end in the same buttonClicked signal, so a receiver cannot tell them apart. Each
 * setCertificate call replaces the details and decides afresh whether the serial number warning
 * shows; without a certificate both labels are emptied and hidden.
 */
#include "connectioninfopopup.h"

#include "devicelink/kxcertificateinfo.h"

#include <QVBoxLayout>

ConnectionInfoPopup::ConnectionInfoPopup(QWidget *parent)
    : QWidget(parent, Qt::NoDropShadowWindowHint | Qt::FramelessWindowHint | Qt::Popup)
{
    const auto setUp = [](QToolButton &button, const char *icon) {
        button.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button.setIcon(QIcon(QString::fromLatin1(icon)));
        button.setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    };
    setUp(encryptionButton, ":/images/lock_l2.png");
    setUp(certificateButton, ":/images/cert.png");
    details.setObjectName(QStringLiteral("certificateDetails"));
    // Names from a certificate are shown literally, never interpreted as rich text.
    details.setTextFormat(Qt::PlainText);
    details.setTextInteractionFlags(Qt::TextSelectableByMouse);
    details.setContentsMargins(6, 2, 6, 2);
    // The popup keeps the light background of its buttons whatever the colour theme gives labels.
    details.setStyleSheet(QStringLiteral("QLabel{color: #303030;}"));
    details.hide();
    warning.setObjectName(QStringLiteral("serialWarning"));
    warning.setTextFormat(Qt::PlainText);
    warning.setWordWrap(true);
    warning.setContentsMargins(6, 2, 6, 4);
    warning.setStyleSheet(QStringLiteral("QLabel{color: #EE3B3B;}"));
    warning.hide();
    // The layout makes the member widgets children of the popup. As members they are destroyed
    // before the QWidget base, which therefore finds none of them left to delete.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(&encryptionButton);
    layout->addWidget(&certificateButton);
    layout->addWidget(&details);
    layout->addWidget(&warning);
    connect(&encryptionButton, &QToolButton::clicked, this, &ConnectionInfoPopup::buttonClicked);
    connect(&certificateButton, &QToolButton::clicked, this, &ConnectionInfoPopup::buttonClicked);
}

void ConnectionInfoPopup::setCertificate(x509_st *leaf, const QString &reportedSerial)
{
    details.setVisible(leaf != nullptr);
    // Hidden first, so a warning from an earlier certificate does not outlast one that matches;
    // serialWarning() reports a hidden label as empty.
    warning.hide();
    if (!leaf) {
        details.clear();
        warning.clear();
        return;
    }
    QStringList lines;
    lines << tr("Issued to: %1").arg(KxCertificateInfo::subject(leaf))
          << tr("Issued by: %1").arg(KxCertificateInfo::issuer(leaf))
          << tr("Certificate serial number: %1").arg(KxCertificateInfo::serialNumber(leaf))
          << tr("Valid from %1 to %2")
                 .arg(KxCertificateInfo::timeText(KxCertificateInfo::notBefore(leaf)),
                     KxCertificateInfo::timeText(KxCertificateInfo::notAfter(leaf)));
    details.setText(lines.join(QLatin1Char('\n')));
    const QString named = KxCertificateInfo::relaySerialNumber(leaf);
    const QString reported = reportedSerial.trimmed();
    // Warns only when both serial numbers are known; a reported "-" counts as unknown, like an
    // empty one. The comparison is exact, with only the reported number trimmed.
    if (!named.isEmpty() && !reported.isEmpty() && reported != QLatin1String("-") && named != reported) {
        warning.setText(tr("The certificate belongs to the relay with serial number %1, but this relay reports "
                           "serial number %2.")
                            .arg(named, reported));
        warning.show();
    }
}
