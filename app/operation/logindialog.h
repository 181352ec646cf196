#ifndef LOGINDIALOG_H
#define LOGINDIALOG_H

#include <QDialog>

class AccessLevelDialog;
class Ui_LoginDialog;

// The password of one access level. The first attempt is always the text login; a relay that does
// not take the text form (answer 2) gets the password again as the number its digits spell. The
// relay decides: 0 accepts the dialog, anything else shows the error mark and the dialog stays.
// The password goes only into the login signals, never into a message.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    LoginDialog(AccessLevelDialog *parent, int level);
    ~LoginDialog() override;

    int level() const { return m_level; }
    // The numeric login's form of a password: an unsigned 32-bit decimal number, digits only.
    // False for anything else (empty, a sign, a letter, too large).
    static bool numericPassword(const QString &text, quint32 *number);

signals:
    void loginRequested(int level, int password);
    void loginRequested(int level, const QString &password);

public slots:
    void login();
    void stringLoginSlot(int error);
    void loginSlot(int error);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showError();

    Ui_LoginDialog *ui;
    int m_level;
};

#endif // LOGINDIALOG_H
