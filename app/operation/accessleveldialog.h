#ifndef ACCESSLEVELDIALOG_H
#define ACCESSLEVELDIALOG_H

#include <QDialog>
#include <QIcon>

#include <array>

class LoginDialog;
class OperationHost;
class QToolButton;
class Ui_AccessLevelDialog;

// The relay's access levels, one lock button each, and its login banner. The buttons follow the
// relay's answers only: a successful login, a close the relay answered, each showing of the dialog.
// A click on a locked level opens the login of that level; a click on an open one closes the whole
// session. The banner is shown as plain text, whatever markup it holds.
class AccessLevelDialog : public QDialog
{
    Q_OBJECT

public:
    // The levels with a lock button of their own (USER is always open).
    static constexpr int LockedLevels = 3;

    AccessLevelDialog(QWidget *parent, OperationHost *host);
    ~AccessLevelDialog() override;

    // The level as last read (-1 not read), and whether a level's button shows it open.
    int level() const { return m_level; }
    bool isUnlocked(int level) const { return level >= 1 && level <= LockedLevels && m_unlocked[level]; }
    QToolButton *lockButton(int level) const;

    QString bannerText() const;
    void setBannerText(const QString &banner);
    void setOperatorLoginDisabled(bool disabled);
    void setConfiguratorLoginDisabled(bool disabled);

    // The login dialog that runs, null between logins (tests answer it).
    LoginDialog *activeLogin() const { return m_login; }

public slots:
    void updateLevels();
    void closedLevel();

private slots:
    void on_toolButton_OPER_clicked();
    void on_toolButton_CONF_clicked();
    void on_toolButton_SUPER_clicked();
    void on_toolButton_BANNER_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lockClicked(int level);
    void readLevel();
    static QIcon lockIcon(const QString &path);

    Ui_AccessLevelDialog *ui;
    OperationHost *m_host;
    int m_level = -1;
    std::array<bool, LockedLevels + 1> m_unlocked {};
    std::array<QToolButton *, LockedLevels + 1> m_buttons {};
    QIcon m_lockedIcon;
    QIcon m_unlockedIcon;
    LoginDialog *m_login = nullptr;
};

#endif // ACCESSLEVELDIALOG_H
