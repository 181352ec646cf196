// The firmware update's side of the window: the firmware dialog's host (the device link's state and the
// window's relay operations it asks for), its reach from the menu, and the check for a newer program.

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "devicelink/datathread.h"
#include "firmware/checkforupdates.h"
#include "firmware/firmwaredialog.h"

void MainWindow::setupFirmware()
{
    m_dialogs.firmware = new FirmwareDialog(this, this);
    m_dialogs.firmware->setModal(true);
    m_dialogs.firmware->connectDeviceLink(worker);
    m_dialogs.updateCheck = new CheckForUpdates;
}

void MainWindow::connectFirmware()
{
    connect(ui->actionUpgrade_Firmware, &QAction::triggered, this, [this] {
        m_dialogs.firmware->show();
        m_dialogs.firmware->raise();
    });
    connect(ui->actionCheck_For_Updates, &QAction::triggered, this, &MainWindow::checkUpdates);
}

void MainWindow::checkUpdates()
{
    m_dialogs.updateCheck->checkForUpdates();
}

bool MainWindow::linkConnected() const
{
    return worker->isConnected();
}

QString MainWindow::relayAddress() const
{
    return worker->relayAddress();
}

void MainWindow::setAutoReconnect(bool on)
{
    worker->reconnectBlocked = !on;
}

void MainWindow::setCriticalPaused(bool paused)
{
    worker->criticalPaused = paused;
}

void MainWindow::setFirmwareUpdateRunning(bool running)
{
    m_session.setFirmwareUpdateRunning(running);
}
