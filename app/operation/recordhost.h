#ifndef RECORDHOST_H
#define RECORDHOST_H

#include "devicelink/tunedeskprotocol.h"

#include <QString>
#include <QStringList>

class QWidget;

// What fetching disturbance records, their index and the relay's logs asks of the main window: the
// relay's file requests (each waited for until the relay answers, the link drops or the wait's limit
// passes), a few of its settings and its reporting. The main window implements it; tests give a fake.
class RecordHost
{
public:
    // What the FTP branch fetches.
    enum FtpFetch { FtpRecords, FtpRecordIndex, FtpGeneralLog, FtpAuditLog };
    // The result of an FTP fetch the program cannot make: nothing was fetched, and the user was told.
    static constexpr int FtpUnavailable = -2;

    virtual ~RecordHost() = default;

    // True when the relay offers file transfer over the device protocol.
    virtual bool fileTransferCapable() const = 0;
    // The relay's access level as the device link last read it (1 operator, 2 configurator, ...).
    virtual int relayAccessLevel() const = 0;
    // Where records are stored (the "DRFilesPath" setting), and the work directory that takes the
    // index and the logs.
    virtual QString recordsFolder() const = 0;
    virtual QString workFolder() const = 0;

    // A file of that extension in the relay folder; empty when there is none or the request failed.
    virtual QString findRelayFile(const QString &extension, dbs_file_id_type folder) = 0;
    // Fetches the relay file into `path`; false when the transfer failed.
    virtual bool downloadRelayFile(const QString &name, dbs_file_id_type folder, const QString &path) = 0;
    // Why the last download that failed could not be written here, in the system's words (a full
    // disk); empty when the relay or the link failed it.
    virtual QString downloadNotStoredReason() const = 0;
    // True when the relay says it removed the file.
    virtual bool removeRelayFile(const QString &name, dbs_file_id_type folder) = 0;
    // Asks the relay to remove the file and does not wait for its answer.
    virtual void discardRelayFile(const QString &name, dbs_file_id_type folder) = 0;
    // Writes named parameters to the relay.
    virtual void writeRelayParameters(const QStringList &names, const QStringList &values) = 0;
    // Asks the relay to put its oldest record into the record folder; it answers with the device
    // link's record-ready signal, or reports that none is left.
    virtual void requestNextRecord() = 0;
    // Asks the relay to put its record list ("rec_info.txt") into the record folder, and waits for
    // its answer; true when it did.
    virtual bool prepareRecordList() = 0;
    // Asks the relay to put the record with this index (of its record list) into the record
    // folder, and waits for its answer; true when it did.
    virtual bool prepareRecord(int index) = 0;
    // The same fetch over the relay's FTP service, into the same place: 0 when something was fetched.
    virtual int fetchOverFtp(FtpFetch what) = 0;

    // The parent of the message boxes.
    virtual QWidget *dialogParent() = 0;
    // Shows a short result in the status bar.
    virtual void setStatusText(const QString &text) = 0;
};

#endif // RECORDHOST_H
