// The main window's wiring of the setting wizards. The way into them (the picture menu, the disclaimer)
// is WizardLauncher's; the wizards compute in app/wizard/. The window makes the transformer wizard once at
// start-up, hands its writes to the relay and its completions back, and keeps its window's online state.

#include "mainwindow.h"

#include "devicelink/datathread.h"
#include "genwizard/genwizcalculator.h"
#include "genwizard/genwizcontroller.h"
#include "genwizard/genwizview.h"
#include "wizard/wizardcalculator.h"
#include "wizard/wizardcontroller.h"
#include "wizard/wizardlauncher.h"
#include "wizard/wizardmodel.h"
#include "wizard/wizardview.h"

void MainWindow::setupWizards()
{
    // View, model and calculator first; the controller loads the tables and the page and calculates once, so
    // the wizard is ready before the user first opens it.
    m_dialogs.trafoWizard = new WizardView(this);
    m_dialogs.trafoWizardModel = new WizardModel(this);
    m_dialogs.trafoWizardCalculator = new WizardCalculator(this);
    m_dialogs.trafoWizardController
        = new WizardController(m_dialogs.trafoWizardModel, m_dialogs.trafoWizard, m_dialogs.trafoWizardCalculator);
}

void MainWindow::connectWizards()
{
    WizardView *view = m_dialogs.trafoWizard;
    connect(view, &WizardView::connectRequest, this, qOverload<const QString &>(&MainWindow::connectDevice));
    connect(view, &WizardView::disconnectRequest, this, qOverload<>(&MainWindow::connectDevice));
    connect(this, &MainWindow::connectSignal, view, [view](const QString &ip, int) { view->setIp(ip); });
    // The device link answers in its own thread; what the relay refused comes before the completion.
    connect(
        worker, &DataThread::wizardWriteRefused, view,
        [view](int wizard, const QStringList &names, const QStringList &values) {
            if (wizard == 1)
                view->writeRefused(names, values);
        },
        Qt::QueuedConnection);
    connect(
        worker, &DataThread::writeTrafoWizardParamsComplete, view, &WizardView::valuesWritten, Qt::QueuedConnection);
    connect(m_dialogs.trafoWizardModel, &WizardModel::writeRequest, this,
        [this](const QStringList &names, const QStringList &values, Wizard::WizardRequest wizard) {
            writeParam(names, values, int(wizard));
        });
}

void MainWindow::failWizardWrite(int wizard, const QString &reason)
{
    // Queued: the window is still inside its write click when the request comes back.
    if (wizard == 1 && m_dialogs.trafoWizard) {
        QMetaObject::invokeMethod(
            m_dialogs.trafoWizard, [view = m_dialogs.trafoWizard, reason] { view->writeFailed(reason); },
            Qt::QueuedConnection);
    }
    if (wizard == 2)
        failGeneratorWizardWrite(reason);
}

void MainWindow::setWizardsOnline(bool online)
{
    if (m_dialogs.trafoWizard)
        m_dialogs.trafoWizard->setOnlineMode(online ? WizardView::Online : WizardView::Offline);
    setGeneratorWizardOnline(online);
}

void MainWindow::showWizardSelector()
{
    if (!m_dialogs.wizardLauncher) {
        m_dialogs.wizardLauncher = new WizardLauncher(this, this);
        connect(m_dialogs.wizardLauncher, &WizardLauncher::launchTrafoWiz, this, &MainWindow::showTrafoWizard);
        connect(m_dialogs.wizardLauncher, &WizardLauncher::launchGenWiz, this, &MainWindow::showGeneratorWizard);
    }
    m_dialogs.wizardLauncher->showSelector();
}

void MainWindow::showTrafoWizard()
{
    WizardView *view = m_dialogs.trafoWizard;
    view->show();
    view->raise();
    view->activateWindow();
    WizardLauncher::showDisclaimer();
}

// ---- The generator wizard: made and wired when first opened ----

void MainWindow::showGeneratorWizard()
{
    if (!m_dialogs.genWizard) {
        auto *view = new GenWizView(this);
        auto *model = new WizardModel(this);
        auto *calculator = new GenWizCalculator(this);
        m_dialogs.genWizard = view;
        m_dialogs.genWizardModel = model;
        m_dialogs.genWizardCalculator = calculator;
        m_dialogs.genWizardController = new GenWizController(model, view, calculator, this);
        view->buildView();
        view->setOnlineMode(isOnline() ? 1 : 0);
        view->setIp(m_session.lastAddress());

        connect(view, &GenWizView::connectRequest, this, qOverload<const QString &>(&MainWindow::connectDevice));
        connect(view, &GenWizView::disconnectRequest, this, qOverload<>(&MainWindow::connectDevice));
        connect(this, &MainWindow::connectSignal, view, [view](const QString &ip, int) { view->setIp(ip); });
        // The device link answers in its own thread; what the relay refused comes before the completion, which
        // says whether the relay took every value.
        connect(
            worker, &DataThread::wizardWriteRefused, view,
            [view](int wizard, const QStringList &names, const QStringList &values) {
                if (wizard == 2)
                    view->writeRefused(names, values);
            },
            Qt::QueuedConnection);
        connect(worker, &DataThread::writeGeneratorWizardParamsComplete, view, &GenWizView::valuesWritten,
            Qt::QueuedConnection);
        connect(model, &WizardModel::writeRequest, this,
            [this](const QStringList &names, const QStringList &values, Wizard::WizardRequest wizard) {
                writeParam(names, values, int(wizard));
            });
    }
    GenWizView *view = m_dialogs.genWizard;
    view->show();
    view->raise();
    view->activateWindow();
    WizardLauncher::showDisclaimer();
}

void MainWindow::failGeneratorWizardWrite(const QString &reason)
{
    // Queued: the window is still inside its write when the request comes back.
    if (GenWizView *view = m_dialogs.genWizard) {
        QMetaObject::invokeMethod(
            view, [view, reason] { view->writeFailed(reason); }, Qt::QueuedConnection);
    }
}

void MainWindow::setGeneratorWizardOnline(bool online)
{
    GenWizView *view = m_dialogs.genWizard;
    if (!view)
        return;
    view->setOnlineMode(online ? 1 : 0);
    if (online)
        view->setIp(m_session.lastAddress());
}
