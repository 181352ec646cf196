#ifndef FIRMWAREHOST_H
#define FIRMWAREHOST_H

#include "base/messagekind.h"
#include "devicelink/tunedeskprotocol.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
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

    // Reports into the window's error history, or into the firmware dialog's log while it is busy.
    virtual void showErrorMessage(const QString &message, MessageKind kind = MessageKind::Warning) = 0;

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

    // ---- The older .zip update. A window without them answers nothing. ----
    // The relay's firmware version text and the lowest tool level it accepts.
    virtual QString readFirmwareVersion() { return QString(); }
    virtual uint readMinToolVersion() { return 0; }
    // This computer's own address on the connection to the relay.
    virtual QString localLinkAddress() const { return QString(); }
    // The relay's "printenv.txt" over its FTP service into the work directory, for relays that take no
    // files over the device protocol; returns when the fetch has ended.
    virtual void downloadPrintenvOverFtp() {}

    // ---- The configuration kept around an update (backup before, write-back after). A window without
    // them does nothing and answers "failed". ----
    // The named parameters' current values as texts, in name order; empty when the relay did not answer.
    virtual QStringList getFreshData(const QStringList &names)
    {
        Q_UNUSED(names)
        return {};
    }
    // Writes parameters by name; the device link's completion clears the pending mark below.
    virtual void writeParam(const QStringList &names, const QStringList &values, int wizard = 0)
    {
        Q_UNUSED(names)
        Q_UNUSED(values)
        Q_UNUSED(wizard)
    }
    virtual void setFwParamWritePending(bool pending) { Q_UNUSED(pending) }
    virtual bool fwParamWritePending() const { return false; }
    // Clears the device link's connect-in-progress mark.
    virtual void clearConnectingMark() {}
    // The relay's settings package into "fwtmp/fw.kxs" of the work directory, without questions; the end
    // of the download clears the dialog's settingsFetchPending (and sets ftpConnectFailed when it failed).
    virtual void getKxsIntoFirmwareFolder() {}
    // Unpacks a package into "fwtmp" beside what is there; the end is the dialog's packageUnpackEnded().
    virtual void openFile(const QString &filePath, bool tmp = false, bool fw = false)
    {
        Q_UNUSED(filePath)
        Q_UNUSED(tmp)
        Q_UNUSED(fw)
    }
    // The relay's "ftp/uac.pwd" over its FTP service into the work directory: 0 or 1 fetched, 2 failed.
    virtual int fetchUacFileOverFtp() { return 2; }
    // Sends a local file (full path) to the relay and waits for the end; true when the relay took it.
    virtual bool uploadFile(const QString &filename)
    {
        Q_UNUSED(filename)
        return false;
    }
    virtual void emitSetSubset(const QString &filename) { Q_UNUSED(filename) }
    virtual void emitSetLanguageFile() {}
    virtual void emitSetMenu(const QString &filename) { Q_UNUSED(filename) }
    virtual void setTimeZoneFW() {}
    // Sends the settings members of "fwtmp" and waits for each; true when all went.
    virtual bool writeAllSettingsFW() { return false; }
    // A protocol file sent before is applied: the window arms its wait for that file's answer, calls
    // `request` (or, when it is empty, emits its own request for the file) and waits within the device
    // link's limit of the request; true when answered, false on time-out or a dropped link.
    virtual bool applyProtocolFile(const QString &filename, const std::function<void()> &request)
    {
        Q_UNUSED(filename)
        Q_UNUSED(request)
        return false;
    }
};

#endif // FIRMWAREHOST_H
