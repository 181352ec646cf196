// The main window's wiring of the setting wizards. The way into them (the picture menu, the disclaimer)
// is WizardLauncher's; the window only answers its command and gives it the window as WizardHost.

#include "mainwindow.h"

#include "wizard/wizardlauncher.h"

void MainWindow::showWizardSelector()
{
    if (!m_dialogs.wizardLauncher)
        m_dialogs.wizardLauncher = new WizardLauncher(this, this);
    m_dialogs.wizardLauncher->showSelector();
}
