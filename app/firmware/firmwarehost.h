#ifndef FIRMWAREHOST_H
#define FIRMWAREHOST_H

#include "devicelink/tunedeskprotocol.h"

#include <QByteArray>
#include <QString>

#include <memory>

// What the firmware dialog asks of the main window and of its device link: the link's state, the
// window's relay operations (each one the window already offers) and its reporting. The main window
// implements it; tests give a small fake.
class FirmwareHost
{
public:
    virtual ~FirmwareHost() = default;

    // The window's online state.
    virtual bool isOnline() const = 0;
    // The device link's own state, safe to read from the GUI thread.
    virtual bool linkConnected() const = 0;
    virtual QString relayAddress() const = 0;
    virtual int relayAccessLevel() const = 0;
    // The device link's automatic reconnection after a dropped link.
    virtual void setAutoReconnect(bool on) = 0;
    // While set, the device link skips its periodic critical-value request.
    virtual void setCriticalPaused(bool paused) = 0;

    // Set while a firmware update runs: the access level does not time out meanwhile, and the window's
    // own periodic relay work waits.
    virtual void setFirmwareUpdateRunning(bool running) = 0;

    // Reports into the window's error history, or into the firmware dialog's log while it is busy
    // (type 0 warning, 1 critical, 2 information).
    virtual void showErrorMessage(const QString &message, int type = 0) = 0;

    // Connects again to the last relay, without asking; nothing when connected.
    virtual void forceConnect() = 0;
    // The relay packs its settings package; the device link answers with its package-ready signal.
    virtual void getKxs() = 0;
    // The validation request; answered with the device link's validation signal.
    virtual void emitValids() = 0;
    // A shell command line on the relay; answered with the device link's command-done signal.
    virtual void executeLinuxCmd(const QString &command) = 0;
    // Sends the bytes under that name and waits for the transfer's end; true when the relay took them.
    virtual bool uploadFileContent(std::shared_ptr<QByteArray> content, const QString &filename) = 0;
    // Fetches a relay file into the local path and waits for the transfer's end.
    virtual bool downloadRelayFile(const QString &name, dbs_file_id_type folder, const QString &path) = 0;
    // Asks the relay to delete its file; no wait.
    virtual void discardRelayFile(const QString &name, dbs_file_id_type folder) = 0;
};

#endif // FIRMWAREHOST_H
