#include "accessleveldialog.h"

#include "shell/base/dialogkeys.h"

#include "bannereditor.h"
#include "logindialog.h"
#include "operationhost.h"
#include "operationresources.h"
#include "ui_accessleveldialog.h"

#include "devicelink/datathread.h"

#include <QBitmap>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>

AccessLevelDialog::AccessLevelDialog(QWidget *parent, OperationHost *host)
    : QDialog(parent)
    , ui(new Ui_AccessLevelDialog)
    , m_host(host)
{
    initOperationResources();
    m_lockedIcon = lockIcon(QStringLiteral(":/images/lock_l.png"));
    m_unlockedIcon = lockIcon(QStringLiteral(":/images/lock_u.png"));
    ui->setupUi(this);
    // The relay's banner is its text, never markup to render.
    ui->label_banner->setTextFormat(Qt::PlainText);
    m_buttons = {ui->toolButton_USER, ui->toolButton_OPER, ui->toolButton_CONF, ui->toolButton_SUPER};
    for (int i = 1; i <= LockedLevels; ++i)
        m_buttons[i]->setIcon(m_lockedIcon);
    DialogKeys::guard(this);
}

AccessLevelDialog::~AccessLevelDialog()
{
    delete ui;
}

// The image as it is, and for the disabled form the same with every pixel that is not opaque black
// painted grey.
QIcon AccessLevelDialog::lockIcon(const QString &path)
{
    const QPixmap normal(path);
    QPixmap disabled = normal;
    if (!normal.isNull()) {
        const QBitmap notBlack = QBitmap::fromImage(normal.toImage()
                                                        .convertToFormat(QImage::Format_ARGB32)
                                                        .createMaskFromColor(qRgba(0, 0, 0, 255), Qt::MaskInColor));
        QPainter painter(&disabled);
        painter.setPen(QColor(0x5d, 0x5d, 0x5d));
        painter.drawPixmap(0, 0, notBlack);
    }
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

QToolButton *AccessLevelDialog::lockButton(int level) const
{
    return level >= 0 && level <= LockedLevels ? m_buttons[level] : nullptr;
}

QString AccessLevelDialog::bannerText() const
{
    return ui->label_banner->text();
}

void AccessLevelDialog::setBannerText(const QString &banner)
{
    ui->label_banner->setText(banner);
}

void AccessLevelDialog::setOperatorLoginDisabled(bool disabled)
{
    ui->toolButton_OPER->setEnabled(!disabled);
}

void AccessLevelDialog::setConfiguratorLoginDisabled(bool disabled)
{
    ui->toolButton_CONF->setEnabled(!disabled);
}

void AccessLevelDialog::updateLevels()
{
    // -1 and 0 lock all three; 4 opens all three. USER stays as the form shows it.
    for (int i = 1; i <= LockedLevels; ++i) {
        m_unlocked[i] = m_level >= i;
        m_buttons[i]->setIcon(m_unlocked[i] ? m_unlockedIcon : m_lockedIcon);
    }
}

void AccessLevelDialog::readLevel()
{
    m_level = m_host->readAccessLevel();
    updateLevels();
}

void AccessLevelDialog::closedLevel()
{
    readLevel();
}

void AccessLevelDialog::showEvent(QShowEvent *event)
{
    readLevel();
    event->accept();
}

void AccessLevelDialog::on_toolButton_OPER_clicked()
{
    lockClicked(1);
}

void AccessLevelDialog::on_toolButton_CONF_clicked()
{
    lockClicked(2);
}

void AccessLevelDialog::on_toolButton_SUPER_clicked()
{
    lockClicked(3);
}

void AccessLevelDialog::lockClicked(int level)
{
    if (m_unlocked[level]) {
        // Closes the whole session, whichever open level was clicked; the relay's answer reaches
        // closedLevel().
        m_host->closeAccessSession();
        return;
    }
    QPointer<LoginDialog> login = new LoginDialog(this, level);
    login->setAttribute(Qt::WA_DeleteOnClose);
    if (DataThread *link = m_host->deviceLink()) {
        connect(link, &DataThread::uacLoginSignal, login, &LoginDialog::loginSlot);
        connect(link, &DataThread::uacStringLoginSignal, login, &LoginDialog::stringLoginSlot);
        connect(login, qOverload<int, int>(&LoginDialog::loginSignal), link, &DataThread::loginUAC);
        connect(login, qOverload<int, const QString &>(&LoginDialog::loginSignal), link, &DataThread::loginUACString);
    }
    m_login = login;
    const int result = login->exec();
    m_login = nullptr;
    if (result != QDialog::Accepted)
        return;
    readLevel();
    m_host->restartSessionTimer();
}

void AccessLevelDialog::on_toolButton_BANNER_clicked()
{
    BannerEditor editor(this);
    editor.setText(bannerText());
    if (editor.exec() != QDialog::Accepted)
        return;
    const QString text = editor.text();
    setBannerText(text);
    // A banner the relay did not take (refused, or no answer in time) is not left on screen as if
    // it were set: the relay's own is read back.
    if (!m_host->sendBanner(text))
        m_host->readBanner();
}
