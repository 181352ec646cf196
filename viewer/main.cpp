/*
 * Starts the viewer: shows a splash screen, builds the main window, passes it the file found in
 * the arguments, if any, and enters the event loop.
 */
#include "appglobals.h"
#include "mainwindow.h"
#include "viewerstartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QPixmap>
#include <QSplashScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    ViewerStartup::setNames();
    const QPixmap splashImage(QStringLiteral(":/images/waveform.png"));
    const QIcon icon(QStringLiteral(":/images/logo.png"));

    auto *splash = new QSplashScreen;
    splash->setPixmap(splashImage);
    splash->show();
    // The event loop does not run yet, so the splash needs this to be painted.
    QCoreApplication::processEvents();

    MainWindow window;
    const QString file = ViewerStartup::fileToOpen(QCoreApplication::arguments());
    const QString notOpened = ViewerStartup::notOpenedReason(QCoreApplication::arguments());
    if (!notOpened.isEmpty())
        window.tellWhenShown(notOpened);
    if (!file.isEmpty()) {
        window.setSplashScreen(splash);
        window.loadFile(file);
    } else {
        QElapsedTimer shown;
        shown.start();
        // With nothing to load, the splash stays for two seconds while events are still handled.
        while (shown.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    window.setWindowTitle(productName());
    window.setWindowIcon(icon);
    window.show();
    splash->finish(&window);
    delete splash;
    return QApplication::exec();
}
