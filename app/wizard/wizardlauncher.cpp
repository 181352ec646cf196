/*
 * Creates the wizard menu on demand and relays its choices signal to signal, so listeners connect
 * to the launcher and need not know the menu.
 */
#include "wizardlauncher.h"

#include "disclaimerdialog.h"
#include "wizardhost.h"
#include "wizardselector.h"

WizardLauncher::WizardLauncher(WizardHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{ }

WizardLauncher::~WizardLauncher() = default;

WizardSelector *WizardLauncher::selector()
{
    // Null before first use and again after the window has deleted the menu; a new one is then
    // made and connected afresh.
    if (!m_selector) {
        m_selector = new WizardSelector(m_host->wizardParent());
        connect(m_selector, &WizardSelector::launchTrafoWiz, this, &WizardLauncher::launchTrafoWiz);
        connect(m_selector, &WizardSelector::launchGenWiz, this, &WizardLauncher::launchGenWiz);
        connect(m_selector, &WizardSelector::launchMotorWiz, this, &WizardLauncher::launchMotorWiz);
    }
    return m_selector;
}

void WizardLauncher::showSelector()
{
    WizardSelector *menu = selector();
    menu->show();
    // Chosen again while it stands behind another window: bring it forward.
    menu->raise();
    menu->activateWindow();
}

DisclaimerDialog *WizardLauncher::showDisclaimer()
{
    auto *disclaimer = new DisclaimerDialog;
    disclaimer->setAttribute(Qt::WA_DeleteOnClose);
    // Set before show(), since changing the modality of a visible window has no effect.
    disclaimer->setModal(true);
    disclaimer->show();
    return disclaimer;
}
