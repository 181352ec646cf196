#ifndef WIZARDLAUNCHER_H
#define WIZARDLAUNCHER_H

#include <QObject>
#include <QPointer>

class DisclaimerDialog;
class WizardHost;
class WizardSelector;

// Leads into the setting wizards: the picture menu, made once on the host's window and shown not modal,
// whose choices come out as the launch signals below, and the disclaimer put over a wizard as it opens.
class WizardLauncher : public QObject
{
    Q_OBJECT

public:
    explicit WizardLauncher(WizardHost *host, QObject *parent = nullptr);
    ~WizardLauncher() override;

    // The menu, made on first use with the host's window as parent and kept.
    WizardSelector *selector();
    // Shows the kept menu, not modal, in front of the window.
    void showSelector();
    // A new disclaimer without parent, modal, deleted when it is closed; shown after the wizard's window.
    static DisclaimerDialog *showDisclaimer();

signals:
    // The menu's choices, after the menu has gone.
    void launchTrafoWiz();
    void launchGenWiz();
    void launchMotorWiz();

private:
    WizardHost *m_host = nullptr;
    // The window owns the menu; it may be gone before the launcher is.
    QPointer<WizardSelector> m_selector;
};

#endif // WIZARDLAUNCHER_H
