#include "accessleveldialog.h"

#include "base/dialogkeys.h"

#include "bannereditor.h"
#include "logindialog.h"
#include "operationhost.h"
#include "operationresources.h"
#include "ui_accessleveldialog.h"

#include "devicelink/datathread.h"

#include <QMessageBox>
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
    for (int i = 1; i <= 2; ++i)
        m_buttons[i]->installEventFilter(this);
    DialogKeys::guard(this);
}

AccessLevelDialog::~AccessLevelDialog()
{
    delete ui;
}

// The image as it is, and for the disabled form a faint grey copy: a switched-off level must not
// look like one that can be clicked.
QIcon AccessLevelDialog::lockIcon(const QString &path)
{
    const QPixmap normal(path);
    QPixmap disabled(normal.size());
    disabled.fill(Qt::transparent);
    if (!normal.isNull()) {
        QImage grey = normal.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < grey.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
            for (int x = 0; x < grey.width(); ++x) {
                // Black turns mid grey, lighter parts lighter grey.
                const int g = 128 + qGray(line[x]) / 2;
                line[x] = qRgba(g, g, g, qAlpha(line[x]));
            }
        }
        QPainter painter(&disabled);
        painter.setOpacity(0.45);
        painter.drawImage(0, 0, grey);
    }
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

bool AccessLevelDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A switched-off level takes no click, but says why.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 1; i <= 2; ++i) {
            if (watched == m_buttons[i] && !m_buttons[i]->isEnabled()) {
                QMessageBox::information(this, windowTitle(), m_buttons[i]->toolTip());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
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
    ui->toolButton_OPER->setToolTip(
        disabled ? tr("Operator login is switched off on the relay (DEV_ENABLE_UAC_OPER is 0).") : QString());
}

void AccessLevelDialog::setConfiguratorLoginDisabled(bool disabled)
{
    ui->toolButton_CONF->setEnabled(!disabled);
    ui->toolButton_CONF->setToolTip(
        disabled ? tr("Configurator login is switched off on the relay (DEV_ENABLE_UAC_CONFIG is 0).") : QString());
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
        connect(link, &DataThread::uacLoginDone, login, &LoginDialog::loginSlot);
        connect(link, &DataThread::uacStringLoginDone, login, &LoginDialog::stringLoginSlot);
        connect(login, qOverload<int, int>(&LoginDialog::loginRequested), link, &DataThread::loginUAC);
        connect(login, qOverload<int, const QString &>(&LoginDialog::loginRequested), link, &DataThread::loginUACString);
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
