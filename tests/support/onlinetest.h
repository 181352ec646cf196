#ifndef ONLINETEST_H
#define ONLINETEST_H

// For the pages tests that run the main window against the simulated relay on 127.0.0.1: the test
// CA, the window with the sample relay and its values loaded, and connecting it.

#include "pagestest.h"

#include "devicelink/kxtlssocket.h"
#include "pages/databaseclient.h"
#include "base/appglobals.h"
#include "shell/mainwindow.h"

#include "simrelay.h"
#include "testca.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUdpSocket>

#include <memory>

namespace onlinetest {

// Clicks `button` of the next message box that shows.
inline void answerMessageBox(QMessageBox::StandardButton button)
{
    QTimer::singleShot(10, [button] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && box->isVisible()) {
                box->button(button)->click();
                return;
            }
        }
        answerMessageBox(button);
    });
}

// Settings of their own, the test CA as the trusted root and device discovery on a free port (given
// back in `discoveryPort` when asked for, so that a test can announce relays there).
inline bool setUp(const QString &product, const QString &folder, std::unique_ptr<TestCa> &ca,
                  quint16 *discoveryPort = nullptr)
{
    QStandardPaths::setTestModeEnabled(true);
    setMakerName(QStringLiteral("Tovenz"));
    setProductName(product);
    ca = std::make_unique<TestCa>(folder);
    if (!ca->generate())
        return false;
    KxTlsSocket::setDefaultCaCertificate(ca->rootCertPem());
    QUdpSocket probe;
    if (!probe.bind(QHostAddress(QHostAddress::LocalHost), 0))
        return false;
    MainWindow::setDeviceDiscovery(probe.localPort(), false);
    if (discoveryPort)
        *discoveryPort = probe.localPort();
    return true;
}

// The sample relay on TLS and a window that has loaded its description and values.
struct Online
{
    std::unique_ptr<SimRelay> relay;
    std::unique_ptr<MainWindow> window;

    bool start(const TestCa &ca)
    {
        relay = std::make_unique<SimRelay>();
        if (!relay->loadParameters(pagestest::relayDir() + QLatin1String("/parameters.txt"))
            || !relay->startTls(ca.leafChainPath(), ca.leafKeyPath()))
            return false;
        QSettings(makerName(), productName()).setValue(QStringLiteral("SettingsDialog/port"), int(relay->port()));
        window = std::make_unique<MainWindow>();
        MainWindow *w = window.get();
        w->paramDatabase().loadTranslations(pagestest::relayDir() + QLatin1String("/language.lan"));
        if (w->guiDescriptionReader().loadGuiParams(pagestest::relayDir()) != 0)
            return false;
        w->session().setBannerTimeout(3000);
        w->session().setFreshReadTimeout(2000);
        if (!pagestest::copyFile(
                pagestest::relayDir() + QLatin1String("/values.txt"), workDirectory() + QLatin1String("/values.txt")))
            return false;
        return w->databaseClient()->loadValuesFile();
    }

    // Connects from the connection bar (to `address`, "host:port" for another port than the
    // configured one); true once the window is online.
    bool connect(const QString &address = QStringLiteral("127.0.0.1"))
    {
        MainWindow *w = window.get();
        w->indicators().addressBox->setEditText(address);
        w->findChild<QPushButton *>(QStringLiteral("conButton"))->click();
        QElapsedTimer clock;
        clock.start();
        while (!w->isOnline() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return w->isOnline();
    }
};

} // namespace onlinetest

#endif // ONLINETEST_H
