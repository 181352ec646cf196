#include "connectioninfopopup.h"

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
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(&encryptionButton);
    layout->addWidget(&certificateButton);
    connect(&encryptionButton, &QToolButton::clicked, this, &ConnectionInfoPopup::buttonClicked);
    connect(&certificateButton, &QToolButton::clicked, this, &ConnectionInfoPopup::buttonClicked);
}
