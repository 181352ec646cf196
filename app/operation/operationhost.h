#ifndef OPERATIONHOST_H
#define OPERATIONHOST_H

#include "base/messagekind.h"
#include "paramdb/paramtypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

class DataThread;
class DatabaseClient;
class ParamDatabase;

// What the dialogs that operate the relay ask of the main window: the access-level session and the
// relay's login banner, each request waited for until the relay answers, the link drops or the
// wait's limit passes. The main window implements it; tests give a fake. Requests the dialogs send
// without waiting go as their own signals, which the window connects to the device link.
class OperationHost
{
public:
    virtual ~OperationHost() = default;

    // The device link's worker, for the dialogs whose requests and answers are queued connections
    // of their own (the login); null when there is none (tests).
    virtual DataThread *deviceLink() const = 0;

    // The relay's access level asked for afresh: 0 to 4, or -1 offline or without a valid answer.
    virtual int readAccessLevel() = 0;
    // Asks the relay to close the access-level session; the device link's close signal follows.
    virtual void closeAccessSession() = 0;
    // A login went through: the session's idle time starts anew.
    virtual void restartSessionTimer() = 0;

    // Sends the login banner and waits for the relay's answer; true only when the relay took it.
    virtual bool sendBanner(const QString &text) = 0;
    // Reads the relay's banner again; the window hands it to the access-level dialog.
    virtual void readBanner() = 0;

    // ---- The event window, the event list and the alarms ----
    // The relay's description (event texts, parameter names) and the value cache.
    virtual ParamDatabase &paramDatabase() = 0;
    virtual DatabaseClient *databaseClient() const = 0;
    // How event times are shown: the settings' date format ("dd.MM.yyyy" when none is chosen) and
    // whether they are local time or UTC.
    virtual QString dateFormat() const = 0;
    virtual Qt::TimeSpec eventTimeSpec() const = 0;
    // The folder where settings files are kept; the event window saves there.
    virtual QString settingFilesFolder() const = 0;
    virtual bool isOnline() const = 0;
    // Sends the file at `path` to the relay and waits for the transfer's end; true when it arrived.
    virtual bool uploadFile(const QString &path) = 0;
    virtual void setStatusText(const QString &text) = 0;
    virtual void showErrorMessage(const QString &message, MessageKind kind = MessageKind::Warning) = 0;
    // True while the relay's stored events are read, newest first.
    virtual bool readingEventBacklog() const = 0;
    // Reads the relay's stored events again from the newest backwards.
    virtual void restartEventBacklog() = 0;

    // ---- The FTP dialog ----
    // The work directory and the disturbance-record folder (the settings-file folder is above).
    virtual QString workFolder() const = 0;
    virtual QString recordsFolder() const = 0;
    // The relay's address as the window last connected to it (the one-shot fetches go there).
    virtual QString lastAddress() const = 0;
    // A fetched settings file would replace one of that name in the settings-file folder: true
    // keeps the name (the file is replaced), false has the download take a new one. The window
    // answers true without asking when it does not want the question.
    virtual bool overwriteSettingsFile(const QString &name) = 0;
    // The new one: the path the user chooses for the fetched settings file in place of `suggested`,
    // empty when the user chose none (the file then stays on the relay).
    virtual QString otherSettingsFilePath(const QString &suggested) = 0;
    // The open settings file: whether there is one, closing it (false when the user kept it) and
    // opening a fetched one.
    virtual bool isFileOpen() const = 0;
    virtual bool closeSettingsFile() = 0;
    virtual void openSettingsFile(const QString &path) = 0;

    // ---- The rear panel, the calibration, the VB-70 configurator and the digital-input settings ----
    // Queues the write of one parameter value on the relay; nothing is waited for.
    virtual void writeIdxParam(db_param_handle_t idx, const QString &value) = 0;
    // The relay's current values, one text per handle in order; empty when the read failed (time-out,
    // dropped link, offline).
    virtual QList<QString> getFreshData(const QList<db_param_handle_t> &handles) = 0;
    // ---- The measurement recorder, the disturbance-record list and the configuration change log ----
    // With bodies of their own, so that the window and the fakes that predate them stay complete.
    // The measurements of the relay's mimic view, which the recorder offers.
    virtual QStringList recordableMeasurements() { return {}; }
    // Writes one relay parameter through the device link.
    virtual void writeParameter(const QString & /*name*/, const QString & /*value*/) { }
    // Reads the named parameters afresh from the relay and waits for them; empty without an answer.
    virtual QStringList readFreshValues(const QStringList & /*names*/) { return {}; }
    // Shows or hides the window's "Recording..." label.
    virtual void showRecording(bool /*shown*/) { }
    // The folder that holds the work directories, which go when the program ends.
    virtual QString temporaryFolder() const { return {}; }
};

#endif // OPERATIONHOST_H
