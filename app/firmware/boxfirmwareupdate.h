#ifndef BOXFIRMWAREUPDATE_H
#define BOXFIRMWAREUPDATE_H

#include "devicelink/tunedeskprotocol.h"

#include "box/kxbox.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <limits>
#include <memory>
#include <vector>

// One firmware update of the connected relay from a .box package, run once in a thread of its own. It
// reads and checks the package, saves what must survive, sends the files, makes the relay start its
// update and waits until the relay has gone and come back. It never touches the device link or the main
// window: each relay operation is a queued request signal, answered from the GUI thread through the
// static answer functions below, on which the update waits with the step's limit.
//
// Every run ends with exactly one cleanUpDone(); a failure is one errorOccurred() before it.
class BoxFirmwareUpdate : public QObject
{
    Q_OBJECT

public:
    // One handshake per kind: the GUI side answers the kind's request through answer().
    enum Request {
        UacCheckRequest, // uacFileCheckEmptyRequired: result true = the relay's user-access file is empty
        UacCopyRequest, // uacFileGetRequired
        KxsFileRequest, // kxsFileGetRequired
        ValidsRequest, // validsSetRequired: answered with answerValids()
        CommandRequest, // linuxCommandExecuteRequired
        PreupdateRequest, // preupdateRequired
        SendFileRequest, // sendFileRequired
        ReceiveFileRequest, // receiveFileRequired
        ConnectionRequest, // connectionRequired: result true = the user gave up waiting (the skip mark)
        DisconnectionRequest, // disconnectionRequired: any answer means the relay has gone
        DowngradeRequest, // downgradeBackupRequired and downgradeWriteBackEverythingRequired
        RequestKinds
    };

    // Waits and sizes, in milliseconds unless named otherwise; tests shorten them. A negative wait has
    // no limit.
    struct Limits
    {
        qint64 kxsFile = 120000;
        qint64 uacFile = 60000; // each of the two user-access requests
        qint64 command = 60000;
        qint64 preupdate = 60000;
        qint64 backUp = -1;
        qint64 writeBack = 900000;
        qint64 sendFile = 480000;
        qint64 valids = 60000;
        qint64 disconnectionRound = 5000; // one round of the disconnection wait
        qint64 errorFileFetch = 5000; // the pre-update error file, fetched between rounds
        // The connection waits are given in seconds; one second lasts this long.
        qint64 second = 1000;
        qint64 disconnectionSeconds = 180;
        qint64 connectionSeconds = 360;
        qint64 downgraderConnectionSeconds = 480;
        // A member is handed on as a QByteArray, which holds at most this many bytes.
        qint64 memberBytes = std::numeric_limits<int>::max();
    };

    static constexpr qint64 NoLimit = std::numeric_limits<qint64>::max();
    static constexpr dbs_file_id_type ErrorFileFolder = 3;

    explicit BoxFirmwareUpdate(QObject *parent = nullptr);
    ~BoxFirmwareUpdate() override;

    // Set before the run starts and never read from the device link while it runs (a reconnection resets
    // the link's record): the relay's parcel version and whether it takes files over the device protocol.
    // The constructor takes the link's current record.
    void setRelayCapabilities(const DeviceCapabilities &capabilities) { relay = capabilities; }
    DeviceCapabilities relayCapabilities() const { return relay; }
    // The work directory ("preupdate.error", "menustruct-new.xml"); the constructor takes the program's.
    void setWorkDirectory(const QString &path) { workDir = path; }
    QString workDirectoryPath() const { return workDir; }
    // The relay's FTP port (21; tests use their own server).
    void setFtpPort(int port) { ftpPort = port; }

    Limits limits;

    bool isDowngrader() const { return downgrader; }
    int packageParcelVersion() const { return parcelVersion; }
    int packageMkmenuVersion() const { return mkmenuVersion; }
    // True when the user gave up waiting for the relay to come back.
    bool connectionSkipped() const { return skipped; }

    // Answers from the GUI thread. They store the result, set the done mark and wake the update; an
    // answer to a kind that nobody waits for is kept only until that kind's next request clears it.
    static void answer(Request kind, bool result);
    static void answerValids(const QString &validation, bool success);
    // The progress window's Close button: the relay need not be waited for any longer.
    static void skipConnectionWait() { answer(ConnectionRequest, true); }

    // Steps; those with a result return true on success and report their failure with errorOccurred().
    bool readPackage(const QString &path);
    bool readMeta();
    // A member's bytes as the box gives them with `flags`, no larger than a member may be; the failure codes
    // are reported under the caller's sites.
    bool memberContents(
        const QString &name, uint32_t flags, int findSite, int contentsSite, uint8_t **data, uint32_t *size);
    bool readMember(const QString &name, QByteArray &content, quint8 *hash = nullptr);
    // The menu file into `out`, unless the package names an mkmenu version: the relay then builds its own
    // and `out` stays empty.
    bool menuStructure(const std::shared_ptr<QByteArray> &out);
    bool createMenuStructure(const std::shared_ptr<QByteArray> &out);
    void freeBox();
    static int requiredCount(const QString &line, const QString &marker, bool &ok);

    bool getKxsFile();
    bool copyUacFile();
    bool executeLinuxCommand(const QString &command);
    bool waitForConnection(qint64 seconds);
    bool waitForDisconnection(qint64 seconds);
    bool sendPreupdate(const tunedesk_preupdate_req_t &request);
    bool backUpEverything();
    bool writeBackEverything();
    bool sendFile(const std::shared_ptr<QByteArray> &content, const QString &filename);

public Q_SLOTS:
    // flags: 32 for a full update, else 0.
    void updateFromNewFirmware(const QString &filename, const QString &ip, uint flags);
    void updateFromOldFirmware(const QString &filename, const QString &ip);
    // Ends the run: releases the package and every member buffer and emits cleanUpDone(), once.
    void cleanUp();

Q_SIGNALS:
    void infoMessage(QString info_msg);
    void errorOccurred(QString error_msg);
    void cleanUpDone();
    void uacFileCheckEmptyRequired();
    void uacFileGetRequired();
    void kxsFileGetRequired();
    void validsSetRequired();
    void linuxCommandExecuteRequired(QString linux_command);
    void disconnectionRequired();
    void connectionRequired();
    void preupdateRequired(tunedesk_preupdate_req_t preupdate_request);
    void sendFileRequired(std::shared_ptr<QByteArray> content, QString filename);
    void receiveFileRequired(QString filename, dbs_file_id_type containing_folder, QString save_file_path);
    void downgradeBackupRequired();
    void downgradeWriteBackEverythingRequired();

private:
    enum class Answer { TimedOut, Answered };
    struct File
    {
        QString name;
        std::shared_ptr<QByteArray> content;
        QString ftpFailure; // the text before FtpClient's reason
    };

    // The handshake of one request: clears the kind's done mark and result, emits the request and waits for
    // the answer or the limit. Defined where the steps are.
    template<typename Emit>
    Answer ask(Request kind, qint64 limit, Emit emitRequest, bool *result = nullptr, QString *text = nullptr);
    template<typename Emit>
    bool askStep(Request kind, qint64 limit, const QString &timeoutText, const QString &failureText, Emit emitRequest);
    bool fail(const QString &text);
    // The start of a run: an empty package with the library's defaults, failures wired to the clean-up.
    void begin();
    bool sendFiles(const QString &ip, const std::vector<File> &files);
    void freeContentBuffers();
    void finish();
    // The connection waits' seconds in milliseconds of limits.second; -1 (no limit) for NoLimit.
    qint64 milliseconds(qint64 seconds) const;
    // Reads the relay's pre-update exit code from the fetched file; 0 when there is none to read.
    qint64 preupdateExitCode(const QString &path) const;

    kxbox box;
    std::vector<void *> contentBuffers;
    int parcelVersion = 0;
    bool downgrader = false;
    int mkmenuVersion = 0;

    DeviceCapabilities relay;
    QString workDir;
    int ftpPort = 21;
    bool skipped = false;
    bool cleanedUp = false;
    QMetaObject::Connection cleanUpOnError;
};

#endif // BOXFIRMWAREUPDATE_H
