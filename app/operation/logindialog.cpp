#include "logindialog.h"

#include "base/dialogkeys.h"

#include "accessleveldialog.h"
#include "operationresources.h"
#include "ui_logindialog.h"

#include "paramdb/paramtypes.h"

#include <QEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
// The relay's answer to a text login that it does not take in that form.
constexpr int TextFormRefused = 2;
} // namespace

LoginDialog::LoginDialog(AccessLevelDialog *parent, int level)
    : QDialog(parent)
    , ui(new Ui_LoginDialog)
    , m_level(level)
{
    initOperationResources();
    ui->setupUi(this);
    ui->label_ULEVEL->setText(userLevelName(level));
    ui->label_ULEVEL->setAlignment(Qt::AlignCenter);
    ui->label_error->hide();
    ui->lineEdit_password->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ -~]{1,128}")), ui->lineEdit_password));
    // Return is the field's alone: as the dialog's default button the Login button would send an
    // empty field too, and a valid one twice.
    ui->pushButton_Login->setAutoDefault(false);
    ui->pushButton_Login->setDefault(false);
    connect(ui->lineEdit_password, &QLineEdit::returnPressed, this, &LoginDialog::login);
    connect(ui->pushButton_Login, &QPushButton::clicked, this, &LoginDialog::login);
    DialogKeys::guard(this);
}

LoginDialog::~LoginDialog()
{
    delete ui;
}

bool LoginDialog::numericPassword(const QString &text, quint32 *number)
{
    // QString::toUInt would also take a sign and surrounding blanks; the relay's number is digits.
    if (text.isEmpty() || text.size() > 10)
        return false;
    quint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + quint64(c.unicode() - '0');
    }
    if (value > 0xffffffffULL)
        return false;
    *number = quint32(value);
    return true;
}

void LoginDialog::login()
{
    emit loginRequested(m_level, ui->lineEdit_password->text());
}

void LoginDialog::stringLoginSlot(int error)
{
    if (error == 0) {
        accept();
        return;
    }
    if (error != TextFormRefused) {
        showError();
        return;
    }
    // A password that is no such number is not sent as 0: that would be a login attempt with a
    // password nobody typed.
    quint32 number = 0;
    if (!numericPassword(ui->lineEdit_password->text(), &number)) {
        showError();
        return;
    }
    emit loginRequested(m_level, static_cast<qint32>(number));
}

void LoginDialog::loginSlot(int error)
{
    if (error == 0)
        accept();
    else
        showError();
}

void LoginDialog::showError()
{
    ui->label_error->show();
}

void LoginDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(tr("Login"));
        ui->label_password->setText(tr("Password:"));
        ui->pushButton_Login->setText(tr("Login"));
    }
    QDialog::changeEvent(event);
}
