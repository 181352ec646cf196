#ifndef MAINWINDOWSERVICES_H
#define MAINWINDOWSERVICES_H

class QString;

// What the device link's helpers (device discovery) ask of the main window. The main window
// implements it; tests give a small fake.
class MainWindowServices
{
public:
    virtual ~MainWindowServices() = default;
    // True while a relay connection is up, as the main window last set it.
    virtual bool isOnline() const = 0;
    // Connects to the address in the connection bar; while online the device link disconnects.
    virtual void connectDevice() = 0;
    // Puts `ip` into the connection bar and connects to it.
    virtual void connectDevice(const QString &ip) = 0;
};

#endif // MAINWINDOWSERVICES_H
