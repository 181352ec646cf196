#ifndef DATATHREAD_H
#define DATATHREAD_H

#include "kxcertificatechain.h"
#include "sendwatch.h"
#include "tunedeskprotocol.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class AbstractSocketState;
class ConnectionErrorTrigger;
class ParamDatabase;
class QEventLoop;
class QTimer;

// The worker that owns the one connection to the relay. It lives in a QThread of its own; the
// GUI thread reaches it through queued slot calls and hears from it through signals. One request
// is on the wire at a time: direct requests wait for their answer in place, the others go through
// a FIFO queue, each with its own time-out.
class DataThread : public QObject
{
    Q_OBJECT

public:
    enum ErrorLevel { Warning = 0, Error = 1 };
    Q_ENUM(ErrorLevel)

    // Settings keys (group "SettingsDialog").
    static constexpr const char *AllowUnencryptedKey = "SettingsDialog/allow_unencrypted";
    // The front port's fixed address (a build setting), as the connection bar labels it "(...)".
    static QString frontPortAddress();
    // The status texts (context "DataThread") of the relay's acceptance of settings, logic, disturbance
    // recorder and mimic: the firmware write-back counts them.
    static constexpr const char *ValuesSetText = QT_TRANSLATE_NOOP("DataThread", "New settings have been set.");
    static constexpr const char *LogicSetText = QT_TRANSLATE_NOOP("DataThread", "Logic has been set.");
    static constexpr const char *DrecSetText = QT_TRANSLATE_NOOP("DataThread", "Drec has been set.");
    static constexpr const char *MimicSetText = QT_TRANSLATE_NOOP("DataThread", "Mimic has been set.");

    explicit DataThread(bool autoReconnect = false, QObject *parent = nullptr);
    ~DataThread() override;

    void setParamDatabase(ParamDatabase *db) { m_db = db; }
    bool isConnected() const { return m_connected.load(); }
    bool plainTcpNext() const { return m_plainTcpNext.load(); }
    bool isEncrypted() const { return m_tlsInUse.load(); }
    int uacLevel() const { return m_uacLevel.load(); }
    // The connected relay's parameter-set CRC, as its ping last answered; written on the
    // worker's thread, read by the GUI thread when a package is loaded.
    qint32 relayCrc() const { return m_relayCrc.load(); }
    void setUacLevel(int level) { m_uacLevel.store(level); }
    // This computer's address on the link and the relay's address of the current or last connection;
    // written by the worker's thread, safe to read from any other.
    QString localAddress() const;
    QString relayAddress() const;

    // List setters: delivered to the worker's thread, never written from the caller's.
    void setRecordedParams(const QList<db_param_handle_t> &handles);
    void setCipherSuites(const QStringList &suites);
    void setPollNames(const QList<QString> &names);

    // Unencrypted links are refused unless the user allowed them (the setting, off by default).
    void setAllowUnencrypted(bool allow) { m_allowUnencrypted.store(allow); }
    bool allowUnencrypted() const { return m_allowUnencrypted.load(); }

    // Time-out of the direct exchanges (10,000 ms); the queued codes keep their own.
    void setDirectTimeout(int ms) { m_directTimeout = ms; }
    // The wait for the end of a file send: its idle time-out (10,000 ms, plus 7 ms a chunk) runs
    // from the last time the link was seen to take bytes, looked at every `checkMs`, and from when
    // the link, at the rate it showed, has carried the whole file (SendWatch).
    void setSendIdleTimeout(int ms, int checkMs = 500)
    {
        m_sendIdleTimeout = ms;
        m_linkCheckMs = checkMs;
    }
    // The time-out the queue gives a request of `code` before it reports it as failed.
    static int requestTimeoutMs(int code);
    // The message of a queued request of `code` that the dropped link cut off before its answer.
    static QString linkLostText(int code);
    // Replaces the time-out of one queued code (tests shorten it); 0 puts the table's back.
    void setQueuedTimeout(int code, int ms);
    ConnectionErrorTrigger *errorTrigger() const { return m_errorTrigger; }

    // Flags the GUI thread and the firmware update set directly.
    std::atomic<bool> silentConnect{false};
    std::atomic<bool> pingSuppressed{false};
    std::atomic<bool> livePaused{false};
    std::atomic<bool> criticalPaused{false};
    std::atomic<bool> recording{false};
    std::atomic<bool> reconfAfterWrite{false};
    std::atomic<bool> reconnectBlocked{true};
    // Set while the window edits the relay directly (live edit); the GUI thread writes it.
    std::atomic<bool> liveEdit{false};
    std::atomic<int> recorderInterval{1000};
    std::atomic<qint64> recorderLag{0};

    static QString multiPartName(const QString &firstName, int part, int parts);
    QString recordFile() const { return m_recordFile; }
    // The recorder's clock; tests inject their own.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

public slots:
    void process();
    void connectDevice(const QString &ip, int port, bool reconnect);
    void connectDevice(const QString &ip, int port);
    void closeConnection();
    void displayOK();
    void displayErr();
    void displayError(QAbstractSocket::SocketError socketError);
    void readData();
    void clearReconnectCounter() { m_reconnectAttempts = 0; }
    void setIdx(QList<db_param_handle_t> idx);
    void clearIdx();
    int requestLength(tunedesk_request_t *req);

    // Blocking-queued from the main window.
    KxCertificateChain peerCertificateChain();
    KxCertificateChain localCertificateChain();
    QVector<int> tlsVerifyErrors();
    QString tlsConnectionInfo();

    // Direct requests.
    int pingDevice();
    void pingCheck();
    int getUACLevel();
    void getUACLevelSlot();
    QList<db_param_value_t> readParamValues(QList<db_param_handle_t> paramids);
    QList<QString> readValues(QList<db_param_handle_t> paramids);
    QList<QString> readValues(QList<QString> paramnames);
    void writeValues(QList<db_param_handle_t> paramids, QList<QString> values, bool reconf);
    // `wizard` tags the write: 1 to 3 are the wizards (their completions follow), any other non-zero
    // value a caller of its own; writeParamAnswered carries the tag back with the relay's answer.
    QList<int> writeValues(QList<QString> paramnames, QList<QString> values, int wizard);
    QList<int> writeValues(QList<QString> paramnames, QList<QString> values);
    void readEvents(int cnt, int seq, bool reverse);

    // Polling.
    void updateValues();
    void readCriticalValues();
    void readFreshValues(QList<db_param_handle_t> paramids);
    void readFreshValues(QList<QString> paramnames);
    // Reads one block of cache positions (the words of a text each on its own handle, as the poll
    // reads them) and answers valueBlockRead with the request's `tag`. Handle 0 and handles that
    // are no parameter are not asked for.
    void readValueBlock(int tag, QList<db_param_handle_t> handles);

    // Queued requests.
    void reportCapability();
    void setValids();
    void clearEventBuffer();
    void getDefaultCid();
    void setTZ(const QString &filename);
    void setLanguageFw();
    void getUacFile();
    void checkUacFileEmpty();
    void getBanner();
    void vbConnect();
    void resetSettings();
    void getDR();
    void updateDrInfo();
    void clearGeneralLog();
    void closeUAC();
    void getFrameBufferData();
    void sendObjectCMD(int cmd);
    void getDrN(int index);
    void getGeneralLog();
    void getAuditLog();
    void setMenu(const QString &filename);
    void setupMeasRec(const QString &filename);
    void setupLogic(const QString &filename);
    void writeDrec(const QString &filename);
    void setCidVendor(const QString &vendor);
    void getKXS(const QString &filename);
    void writeSettings(const QString &filename);
    void setupMimic(const QString &filename);
    void sendIEC103GI(const QString &filename);
    void sendIEC104GI(const QString &filename);
    void sendModbusMapConfig(const QString &filename);
    void setTimers(const QString &filename);
    void setLanguage(const QString &filename);
    void setDnp(const QString &filename);
    void setSubset(const QString &filename);
    void setUacFile(const QString &filename);
    void setAlarms(const QString &filename);
    void linuxCommand(const QString &lx_cmd);
    void setIEC61850(const QString &filename);
    void setModbusGatewayConfig(const QString &filename);
    void setOpcuaConfig(const QString &filename);
    void executeBoxScript(const QString &filename);
    void syncTime(Uint32 secs, Uint32 msecs);
    void sendKeyPressEvent(Uint32 key);
    void vbRead(uint param);
    void vbWrite(uint param, uint value);
    void loginUAC(int userlevel, int password);
    void loginUACString(int userlevel, const QString &str);
    void setBanner(const QString &banner);
    void startPreupdate(const tunedesk_preupdate_req_t &preupdate_request);

    // File transfer over the device protocol.
    void sendFile(const QString &filename);
    void sendFileContent(std::shared_ptr<QByteArray> content, const QString &filename);
    void receiveFile(const QString &filename, dbs_file_id_type containing_folder, const QString &receive_file_path);
    void findFile(const QString &extension, dbs_file_id_type containing_folder);
    void removeFile(const QString &filename, dbs_file_id_type containing_folder);
    void setCryptoFile(tunedesk_crypto_file_type_t file_type, const QString &filename);
    void removeCryptoFile(tunedesk_crypto_file_type_t file_type);
    void getFtpSpace();

    // Measurement recorder: the record file (a relative name lands in the user's data folder)
    // and the start of a recording (the next poll takes a sample).
    void setRecordFile(const QString &path);
    void restartRecorderClock();

signals:
    void liveEditAllowed(bool allow);
    void errorOccurred(DataThread::ErrorLevel error_level, const QString &error_str);
    void onlineChanged(bool onlineMode);
    // Emitted before onlineChanged(true): false when the link runs over plain TCP.
    void linkEncrypted(bool encrypted);
    void progressChanged(int progress);
    void eventsRead(QList<db_event_t> events);
    void kxsReady(bool success);
    void drReady();
    // The relay has no more disturbance records to give (the Get DR cycle is over).
    void allRecordsFetched();
    void drNReady();
    void drInfoReady();
    // The end of a record-list or chosen-record request (after drInfoReady or drNReady when it
    // succeeded; also when it was refused or timed out).
    void recordRequestDone(bool success);
    void generalLogReady();
    void auditLogReady();
    void generalLogCleared(bool success);
    void statusTextChanged(const QString &text);
    void writeParamDone(bool success);
    // The end of a write by name: taken whole, or the names the relay refused (none when it did not
    // answer at all).
    void writeParamAnswered(int tag, bool taken, const QStringList &refusedNames);
    // A live-edit write by handle that was not confirmed: `sent` false when it waited in the queue
    // past its time-out and was withdrawn unsent (the relay keeps its values), true when it went
    // out and its answer did not come in time (the relay may still take it). Either way the
    // values are to be read back from the relay.
    void writeUnconfirmed(QList<db_param_handle_t> handles, bool sent);
    // A live-edit write by handle is over for these handles: the relay answered it, it timed out,
    // it was withdrawn or refused, or the link dropped it with the queue. Whether it was taken is
    // said by the signals above; this one only ends the wait for it.
    void writeEnded(QList<db_param_handle_t> handles);
    // The connected relay stopped answering (a request timed out; `since` is when its last answer
    // came), or answers again.
    void linkStalled(bool stalled, QDateTime since);
    void reconnectNeeded();
    void reconfigurationNeeded();
    void validsDone(const QString &validation, bool success);
    void menuSetDone(bool success);
    void freshValuesRead(QList<QString> values);
    // The answer to readValueBlock: the handles the relay gave a value for, with their texts;
    // `complete` false when the read did not go through (busy, refused, no answer, no link).
    void valueBlockRead(int tag, QList<db_param_handle_t> handles, QList<QString> texts, bool complete);
    void resetPendingRead(double val);
    void irfRead(int val);
    void diagRead(uint val);
    void uacDone();
    void uacClosed(bool success);
    void uacLoginDone(int error);
    void uacStringLoginDone(int error);
    void valuesListRead(QList<QString> values_list);
    void eventBufferCleared(bool success);
    void iec61850Done(bool success);
    void gatewayDone(bool success);
    void opcuaDone(bool success);
    void iecDefaultReady();
    void valuesDone(bool success);
    void recorderSet(int result);
    // A sample line could not be added to the record file (a full disk, the file gone): recording has
    // stopped, the file ends with its last whole line.
    void recordFileFailed(const QString &path, const QString &error);
    void logicDone(bool success);
    void drecDone(bool success);
    void mimicDone(bool success);
    void iec103GIDone(bool success);
    void iec104GIDone(bool success);
    void dnpDone(bool success);
    void modbusConfigDone(bool success);
    void objectCMDcomplete(int error, int cmd);
    void writeTrafoWizardParamsComplete(bool success);
    void writeGeneratorWizardParamsComplete(bool success);
    void writeMotorWizardParamsComplete(bool success);
    // Before a wizard's completion: the parameters of its write that the relay did not take, with their values.
    void wizardWriteRefused(int wizard, QStringList names, QStringList values);
    void ftpSizeAvailable(int size);
    void vbConnected();
    // The relay's answer to a VB-70 write: `status` 0 taken, -1 no answer, else the refusal with its text.
    void vbValueWritten(uint param, int status, const QString &answer);
    void vbValueRead(uint param, uint value);
    void subsetDone(bool success);
    void languageDone(bool success);
    void uacSetFileDone(bool success);
    void bannerSetDone(bool success);
    void defCidVendorDone(bool success);
    void uacGetFileDone(bool success);
    void uacCheckEmptyFileDone(bool is_empty);
    void bannerGetDone(const QString &banner);
    void executeCommandDone(bool success);
    void preupdateDone(bool success);
    void fileTransferDone(bool success);
    // A received file could not be written at `path` (its folder is full or closed to the program):
    // `reason` is the system's own. Its fileTransferDone(false) follows at once; the relay was not
    // at fault.
    void receivedFileNotStored(const QString &path, const QString &reason);
    // Bytes of the running file transfer moved (a send's left the socket, a receive's chunk came);
    // at most about twice a second. A wait on the transfer counts its idle time from here.
    void transferAdvanced();
    void fileFindDone(const QString &filename);
    void fileRemoveDone(bool success);
    // The end of an install or removal of a crypto file (also when refused, timed out or not sent).
    void cryptoFileDone(bool success);
    void frameBufferV1DataReceived(const tunedesk_fb_rsp_v1_t &fb_data);
    void frameBufferV2DataReceived(const tunedesk_fb_rsp_v2_t &fb_data);

protected:
    // Makes `state` the transport (taking it over) and wires it to the handlers: the connection
    // attempts do it with TLS or TCP states; a test hands in a transport of its own, whose
    // connected() then runs the connection checks and whose bytes go through readData().
    void installSocketState(AbstractSocketState *state);

    // Request building and the queue, shared by the request operations.
    void initRequest(tunedesk_request_t &req, qint32 code);
    int directWordRequest(qint32 code, const QString &timeoutText, const QString &errorText);
    void enqueue(const tunedesk_request_t &req);
    void sendQueuedRequests();
    void dropConnection();

    // Response access, bounded by what was received.
    qint32 responseStatus() const;
    int responseBodySize() const;
    const quint8 *responseBody() const;
    qint32 bodyWord(int index) const;
    QString bodyText(int offset = 0) const;

private:
    enum TimeoutKind { TimeoutDrop, TimeoutCount, TimeoutReport };
    // How long a direct exchange waits on the socket alone before it turns to the event loop.
    static constexpr int DirectWaitMs = 5;

    bool writeRequest(const tunedesk_request_t &req);
    // Ends the wait of the request on the wire (a lost link, a replaced socket): it fails.
    void endWait();
    // Writes the request and waits for the answer with its sequence number; false on time-out.
    bool exchange(const tunedesk_request_t &req, int timeoutMs, const std::function<void()> &perRound = {});
    // The parameters a write by handle carries, and their names for a message.
    QList<db_param_handle_t> requestHandles(const tunedesk_request_t &req) const;
    QString parameterNames(const QList<db_param_handle_t> &handles) const;
    QList<QString> readNamesDirect(const QList<QString> &paramnames, bool stopOnTimeout);
    // readParamValues; `complete` tells whether the relay answered every handle (no part refused,
    // short or lost).
    QList<db_param_value_t> readHandles(const QList<db_param_handle_t> &paramids, bool *complete);
    // readHandles for a list without handle 0.
    QList<db_param_value_t> readAskedHandles(const QList<db_param_handle_t> &paramids, bool *complete);
    // Whether a request by handle can carry this handle: a relay that does not report 32-bit handles
    // takes 16 bits, and a higher handle cut to them would be another parameter's.
    static bool handleFits(db_param_handle_t handle, bool wide) { return wide || handle <= 0xFFFFu; }
    // The parameters of handles that do not fit, as "NAME (handle N)", for the message that refuses them.
    QString unfitHandleNames(const QList<db_param_handle_t> &handles) const;
    using BuildPart = std::function<void(int start, int count, tunedesk_request_t &req)>;
    // Sends `total` items directly, `perRequest` at a time. A part that gets no answer or a failing
    // status reports its text and counts as failed, and a lost link ends the run; `takeResults`
    // reads the result words of each answered part and says whether they confirmed it. True when
    // every part was confirmed.
    bool writeInParts(int total, int perRequest, const BuildPart &build, const QString &timeoutText,
        const QString &statusText, const std::function<bool(int results)> &takeResults);
    // One write by name that went through the queue in parts: its wizard, what every part had the relay refuse,
    // and whether all went through. The last part to come back reports the whole write, once.
    struct NameWrite
    {
        int wizard = 0;
        int partsLeft = 0;
        int total = 0;
        bool ok = true;
        bool reported = false;
        QStringList refusedNames;
        QStringList refusedValues;
    };
    struct NamePart
    {
        std::shared_ptr<NameWrite> write;
        QStringList names;
        QStringList values;
    };
    void handleQueued();
    // The end of a write by name: one message naming what the relay refused, then the completions.
    void finishNameWrite(NameWrite &write);
    void handleFileChunk();
    void discardQueuedCodes(int codeA, int codeB);
    void emptyQueues();
    void reportOffline();
    void onSocketStateChanged(QAbstractSocket::SocketState state);
    QList<db_param_handle_t> buildReadList(const QList<db_param_handle_t> &handles) const;
    // The texts of a fresh read by handles, one per handle (a text parameter's words joined);
    // false when the relay did not answer every handle.
    bool freshTexts(const QList<db_param_handle_t> &paramids, QList<QString> *results);
    void recorderSample();
    // Sets the request's length, queues it and sends what the wire allows.
    void sendRequest(tunedesk_request_t &req);
    void queueText(qint32 code, const QString &text, bool utf8);
    void queueWord(qint32 code, qint32 word);
    bool finishReceive();
    bool openReceiveFile(const QString &target);
    void discardReceiveFile();
    bool commitReceiveFile();
    // Ends the running receive at a write that failed: reported once, the partial file gone, the
    // rest of the relay's stream passed over.
    void failReceive(const QString &reason);

    // Connection.
    QString m_address;
    int m_port = 0;
    AbstractSocketState *m_socketState = nullptr;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_tlsInUse{false};
    std::atomic<bool> m_plainTcpNext{false};
    std::atomic<bool> m_allowUnencrypted{false};
    bool m_autoReconnect;
    bool m_reconnectArmed = false;
    int m_reconnectAttempts = 0;
    bool m_offlineReported = true;
    bool m_linkUp = false; // online has been reported for the current link
    quint64 m_socketGeneration = 0; // the installed socket state's number
    QString m_localAddress;
    // Copies of the two addresses for other threads, under m_addressLock.
    mutable QMutex m_addressLock;
    QString m_sharedLocalAddress;
    QString m_sharedRelayAddress;
    std::atomic<qint32> m_relayCrc{0};
    QStringList m_cipherSuites;
    ParamDatabase *m_db = nullptr;
    ConnectionErrorTrigger *m_errorTrigger;

    // Requests.
    quint16 m_sequence = 1;
    QQueue<std::shared_ptr<tunedesk_request_t>> m_queue;
    // When each queued write (by sequence number) entered the queue: a write that waited past its
    // time-out is withdrawn, never sent late.
    QHash<quint16, qint64> m_queuedAt;
    QElapsedTimer m_queueClock;
    QHash<int, int> m_timeoutOverrides;
    // Whether the last request went unanswered, and when the relay last answered.
    bool m_stalled = false;
    QDateTime m_lastAnswer;
    void noteAnswer(bool answered);
    tunedesk_request_t m_current;
    bool m_requestInFlight = false;
    bool m_closePending = false;
    QTimer *m_requestTimer;
    QEventLoop *m_loop;
    QByteArray m_response;
    int m_responseLength = 0;
    quint16 m_lastSequence = 0;
    bool m_responseFresh = false;
    bool m_waitEnded = false;
    int m_directTimeout = 10000;
    int m_sendIdleTimeout = 10000;
    int m_linkCheckMs = 500;
    QQueue<QString> m_receivePaths;
    QFile m_receiveFile; // the new file beside the target while a download runs
    QString m_receiveTarget; // the file it replaces once complete
    QString m_receiveName; // the relay's name of the file being received
    QString m_receiveFailure; // why the running receive could not be written here; it has ended
    QQueue<NamePart> m_nameParts;
    QQueue<bool> m_writeReconfFlags;
    int m_sendChunkCount = 0;
    SendWatch m_sendWatch;
    QElapsedTimer m_linkClock; // the times of m_sendWatch and of the transfer's moves
    qint64 m_advancedAt = -1;
    void noteTransferAdvanced();
    // The handles whose read was refused for their width, said once a link (by socket generation):
    // the polls ask again every few hundred milliseconds.
    QList<db_param_handle_t> m_unfitReadsSaid;
    quint64 m_unfitReadsGeneration = 0;

    // Polling.
    QList<db_param_handle_t> m_pollList;
    QList<QString> m_pollNames;
    QList<db_param_handle_t> m_recordedParams;
    QString m_recordFile;
    QDateTime m_lastSample;
    std::function<QDateTime()> m_clock;
    bool m_freshBusy = false;
    QMutex m_pollLock;
    std::atomic<int> m_uacLevel{0};
    QTimer *m_valueTimer;
    QTimer *m_criticalTimer;
    QTimer *m_pingTimer;
};

Q_DECLARE_METATYPE(DataThread::ErrorLevel)

#endif // DATATHREAD_H
