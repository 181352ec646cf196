// The main window's wiring of the setting wizards. The way into them (the picture menu, the disclaimer)
// is WizardLauncher's; the wizards compute in app/wizard/. The window makes the transformer wizard once at
// start-up and the motor wizard on first use, hands their writes to the relay and each completion back to the
// wizard it belongs to, and keeps their windows' online state.

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "devicelink/datathread.h"
#include "genwizard/genwizcalculator.h"
#include "genwizard/genwizcontroller.h"
#include "genwizard/genwizview.h"
#include "wizard/thermalwizcontroller.h"
#include "wizard/thermalwizview.h"
#include "wizard/wizardcalculator.h"
#include "wizard/wizardcontroller.h"
#include "wizard/wizardlauncher.h"
#include "wizard/wizardmodel.h"
#include "wizard/wizardview.h"

#include <QCheckBox>

namespace area {
struct Wizards;
}

// The steps of the wizard menu and the generator wizard.
template<> struct MainWindow::Steps<area::Wizards>
{
    // The generator wizard's part of failWizardWrite() and setWizardsOnline(), once its window exists.
    static void failGeneratorWizardWrite(MainWindow &mw, const QString &reason);
    static void setGeneratorWizardOnline(MainWindow &mw, bool online);
    // The wizards' picture menu, made once and shown not modal.
    static void showWizardSelector(MainWindow &mw);
};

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
    connect(this, &MainWindow::connectToRelay, view, [view](const QString &ip, int) { view->setIp(ip); });
    // The device link answers in its own thread; what the relay refused comes before the completion.
    connect(
        m_worker, &DataThread::wizardWriteRefused, view,
        [view](int wizard, const QStringList &names, const QStringList &values) {
            if (wizard == 1)
                view->writeRefused(names, values);
        },
        Qt::QueuedConnection);
    connect(
        m_worker, &DataThread::writeTrafoWizardParamsComplete, view, &WizardView::valuesWritten, Qt::QueuedConnection);
    connect(m_dialogs.trafoWizardModel, &WizardModel::writeRequest, this,
        [this](const QStringList &names, const QStringList &values, Wizard::WizardRequest wizard) {
            writeParam(names, values, int(wizard));
        });
    connect(m_ui->actionWizard, &QAction::triggered, this, [this] { Steps<area::Wizards>::showWizardSelector(*this); });
}

void MainWindow::failWizardWrite(int wizard, const QString &reason)
{
    // Queued: the window is still inside its write click when the request comes back.
    if (wizard == 1 && m_dialogs.trafoWizard) {
        QMetaObject::invokeMethod(
            m_dialogs.trafoWizard, [view = m_dialogs.trafoWizard, reason] { view->writeFailed(reason); },
            Qt::QueuedConnection);
    } else if (wizard == 3 && m_dialogs.motorWizard) {
        QMetaObject::invokeMethod(
            m_dialogs.motorWizard, [view = m_dialogs.motorWizard, reason] { view->writeFailed(reason); },
            Qt::QueuedConnection);
    }
    if (wizard == 2)
        Steps<area::Wizards>::failGeneratorWizardWrite(*this, reason);
}

void MainWindow::finishWizardWrite(int wizard, bool success)
{
    // Queued, as the device link's completion would come: the window is still inside its write.
    if (wizard == 1 && m_dialogs.trafoWizard) {
        QMetaObject::invokeMethod(
            m_dialogs.trafoWizard, [view = m_dialogs.trafoWizard, success] { view->valuesWritten(success); },
            Qt::QueuedConnection);
    } else if (wizard == 3 && m_dialogs.motorWizard) {
        QMetaObject::invokeMethod(
            m_dialogs.motorWizard, [view = m_dialogs.motorWizard, success] { view->valuesWritten(success); },
            Qt::QueuedConnection);
    } else if (wizard == 2 && m_dialogs.genWizard) {
        QMetaObject::invokeMethod(
            m_dialogs.genWizard, [view = m_dialogs.genWizard, success] { view->valuesWritten(success); },
            Qt::QueuedConnection);
    }
}

bool MainWindow::wizardsAllowExit()
{
    if (m_dialogs.trafoWizard && !m_dialogs.trafoWizard->confirmExit())
        return false;
    if (m_dialogs.motorWizard && !m_dialogs.motorWizard->confirmExit())
        return false;
    if (m_dialogs.genWizard && !m_dialogs.genWizard->confirmExit())
        return false;
    return true;
}

void MainWindow::setWizardsOnline(bool online)
{
    if (m_dialogs.trafoWizard)
        m_dialogs.trafoWizard->setOnlineMode(online ? WizardView::Online : WizardView::Offline);
    if (ThermalWizView *motor = m_dialogs.motorWizard) {
        motor->setOnlineMode(online ? 1 : 0);
        if (online)
            motor->setIp(m_session.lastAddress());
    }
    Steps<area::Wizards>::setGeneratorWizardOnline(*this, online);
}

void MainWindow::Steps<area::Wizards>::showWizardSelector(MainWindow &mw)
{
    if (!mw.m_dialogs.wizardLauncher) {
        mw.m_dialogs.wizardLauncher = new WizardLauncher(&mw, &mw);
        connect(mw.m_dialogs.wizardLauncher, &WizardLauncher::launchTrafoWiz, &mw, &MainWindow::showTrafoWizard);
        connect(mw.m_dialogs.wizardLauncher, &WizardLauncher::launchMotorWiz, &mw, &MainWindow::showMotorWizard);
        connect(mw.m_dialogs.wizardLauncher, &WizardLauncher::launchGenWiz, &mw, &MainWindow::showGeneratorWizard);
    }
    mw.m_dialogs.wizardLauncher->showSelector();
}

void MainWindow::showTrafoWizard()
{
    WizardView *view = m_dialogs.trafoWizard;
    view->show();
    view->raise();
    view->activateWindow();
    WizardLauncher::showDisclaimer();
}

void MainWindow::showMotorWizard()
{
    // Every time, also when the window exists: the wizard's write goes to the relay, not through live edit.
    m_indicators.liveEditSwitch->setChecked(false);
    if (!m_dialogs.motorWizard) {
        auto *view = new ThermalWizView(this);
        auto *model = new WizardModel(this);
        m_dialogs.motorWizard = view;
        m_dialogs.motorWizardModel = model;
        // Loads the tables and the page, which calculates and draws once.
        m_dialogs.motorWizardController = new ThermalWizController(model, view, this);
        view->setOnlineMode(isOnline() ? 1 : 0);
        view->setIp(m_session.lastAddress());
        connect(view, &ThermalWizView::connectRequested, this, qOverload<const QString &>(&MainWindow::connectDevice));
        connect(view, &ThermalWizView::disconnectRequested, this, qOverload<>(&MainWindow::connectDevice));
        connect(this, &MainWindow::connectToRelay, view, [view](const QString &ip, int) { view->setIp(ip); });
        // The device link answers in its own thread; what the relay refused comes before the completion.
        connect(
            m_worker, &DataThread::wizardWriteRefused, view,
            [view](int wizard, const QStringList &names, const QStringList &values) {
                if (wizard == 3)
                    view->writeRefused(names, values);
            },
            Qt::QueuedConnection);
        connect(m_worker, &DataThread::writeMotorWizardParamsComplete, view, &ThermalWizView::valuesWritten,
            Qt::QueuedConnection);
        connect(model, &WizardModel::writeRequest, this,
            [this](const QStringList &names, const QStringList &values, Wizard::WizardRequest wizard) {
                writeParam(names, values, int(wizard));
            });
    }
    ThermalWizView *view = m_dialogs.motorWizard;
    view->show();
    view->raise();
    view->activateWindow();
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
        connect(this, &MainWindow::connectToRelay, view, [view](const QString &ip, int) { view->setIp(ip); });
        // The device link answers in its own thread; what the relay refused comes before the completion, which
        // says whether the relay took every value.
        connect(
            m_worker, &DataThread::wizardWriteRefused, view,
            [view](int wizard, const QStringList &names, const QStringList &values) {
                if (wizard == 2)
                    view->writeRefused(names, values);
            },
            Qt::QueuedConnection);
        connect(m_worker, &DataThread::writeGeneratorWizardParamsComplete, view, &GenWizView::valuesWritten,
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

void MainWindow::Steps<area::Wizards>::failGeneratorWizardWrite(MainWindow &mw, const QString &reason)
{
    // Queued: the window is still inside its write when the request comes back.
    if (GenWizView *view = mw.m_dialogs.genWizard) {
        QMetaObject::invokeMethod(
            view, [view, reason] { view->writeFailed(reason); }, Qt::QueuedConnection);
    }
}

void MainWindow::Steps<area::Wizards>::setGeneratorWizardOnline(MainWindow &mw, bool online)
{
    GenWizView *view = mw.m_dialogs.genWizard;
    if (!view)
        return;
    view->setOnlineMode(online ? 1 : 0);
    if (online)
        view->setIp(mw.m_session.lastAddress());
}
