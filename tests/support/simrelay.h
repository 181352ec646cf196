#ifndef SIMRELAY_H
#define SIMRELAY_H

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <thread>

class ParamDatabase;

// A simulated relay for tests and for trying the program by hand. It listens on 127.0.0.1
// (TLS 1.3 with a given certificate chain, or plain TCP), serves one client at a time on a thread
// of its own, parses request frames and answers them by sequence number. Answers come from a
// scriptable table first (status, body, delay, no answer), then from the relay's own handlers:
// ping, access level, capabilities, values by handle and by name, events, file transfer, and the
// record store (disturbance records and logs).
class SimRelay
{
public:
    enum Transport { Tls, Plain };

    struct Reply
    {
        qint32 status = 0;
        QByteArray body;
        int delayMs = 0;
        bool noAnswer = false;
        bool closeAfter = false;
        QByteArray raw; // sent as it is instead of a frame when not empty
    };
    // Custom handler: returns the frames to send (use frame()).
    using Handler = std::function<QList<QByteArray>(const QByteArray &request)>;

    SimRelay();
    ~SimRelay();
    SimRelay(const SimRelay &) = delete;
    SimRelay &operator=(const SimRelay &) = delete;

    // TLS: the server's certificate chain (leaf first) and key, PEM files.
    bool startTls(const QString &chainPath, const QString &keyPath);
    bool startPlain();
    // The port the next start listens on (0, the default: any free one).
    void setListenPort(quint16 port) { m_listenPort = port; }
    void stop();
    quint16 port() const { return m_port; }
    QString errorString() const;

    // The relay's parameters and their values (defaults from parameters.txt).
    bool loadParameters(const QString &parametersPath);
    ParamDatabase *database() const { return m_db.get(); }
    quint32 value(quint32 handle) const;
    void setValue(quint32 handle, quint32 raw);
    void setValueText(const QString &name, const QString &text);
    QString valueText(const QString &name) const;
    void setWriteProtected(quint32 handle, bool on = true);
    // A text kept in the words stem1 ... stem<words> of four characters each ("\00" after its end),
    // such as the firmware version text in "DEV_SWVERMI_".
    void setTextWords(const QString &stem, const QString &text, int words = 9);

    void setCrc(qint32 crc);
    void setUacLevel(qint32 level);
    qint32 uacLevel() const;
    // The access-level session: LOGIN_UAC (20, level and a 32-bit number) and LOGIN_UAC_STRING (52,
    // level and a 129-byte text field) open the level whose password they carry (status 1 for a
    // wrong one), CLOSE_UAC (21) puts the level back to 0. A level's password is taken in both
    // forms: as its text, and as the number its digits spell. With the text form refused, 52 answers
    // status 2 and changes nothing.
    void setUacPassword(int level, const QString &password);
    void setTextLoginRefused(bool refused);
    // The login banner, kept as the Latin-1 bytes SET_BANNER (56) wrote; GET_BANNER (55) answers
    // them, or status 2 while there is none.
    void setBanner(const QByteArray &latin1);
    void clearBanner();
    QByteArray banner() const;
    // Capability reply words (word 0 the protocol version, word 1 the number of words after it).
    void setCapabilities(const QVector<qint32> &words);

    struct Event
    {
        quint16 code;
        quint16 idx;
        quint32 msec;
        quint32 sec;
    };
    void setEvents(const QList<Event> &events);

    // Files the relay holds, by folder and name.
    void setFile(qint32 folder, const QString &name, const QByteArray &content);
    QByteArray file(qint32 folder, const QString &name) const;
    bool hasFile(qint32 folder, const QString &name) const;
    // Sent files land here: name -> content, with whether the digest matched. The requests that apply
    // a sent file (SET_DNP 33, the GI files 30 and 34, the Modbus list 37, the CID 23) answer status 1,
    // "No such file", unless that file arrived whole.
    QByteArray receivedFile(const QString &name) const;
    bool receivedDigestOk(const QString &name) const;
    // Corrupts byte `offset` of the next served file's chunks (the digest stays the original).
    void corruptNextServedFile(qint64 offset);
    // Answers receive-finish in the older SHA-512 form.
    void setLegacyDigest(bool on);

    // Hostile mode: after the first `spareFirst` answers of each connection (the connection
    // checks), `percent` of the answers are replaced by one of the kinds below, picked by a
    // generator seeded with `seed` so that a run can be repeated. 0 percent turns it off.
    enum HostileKind {
        RandomBytes, // 1 to 64 bytes of noise, heads with any length field included
        TruncatedFrame, // the real answer cut short; the rest never comes
        OversizedFrame, // a frame of the largest length a head can state, its body noise
        TrailingNoise, // the real answer, then noise the worker takes for the next frame
        HangUp, // no answer: the relay closes the connection
        HostileKindCount
    };
    void setHostile(quint32 seed, int percent, int spareFirst = 3);
    // The hostile mode as kxsimrelay-run's --hostile gives it: "SEED:PERCENT[:SPARE]" (seed 0 to
    // 4294967295, percent 0 to 100, spare 3 when left out). False, with the reason in `error`, for
    // anything else.
    struct Hostility
    {
        quint32 seed = 0;
        int percent = 0;
        int spareFirst = 3;
    };
    static bool parseHostility(const QString &text, Hostility *hostility, QString *error);

    // Commissioning scripts: SET_VALIDS (17) answers this text (UTF-8, zero-terminated); the
    // reset-settings (12), shell command (15), set-menu (18) and box-script (67) requests are
    // answered with status 0 and recorded like every request (requests(code)).
    void setValidsText(const QString &text) { m_validsText = text; }
    // The firmware update's user-access requests: CHECK_UAC_FILE_EMPTY (58) answers whether the relay's
    // user-access file is empty (word 1) or not (word 0, the default); GET_UAC_FILE (46) puts a copy of it
    // into folder 3 as "uac.pwd".
    void setUacFileEmpty(bool empty);
    void setUacFileContent(const QByteArray &content);
    // A reboot: the client is dropped, every connection in the next `downMs` is closed at once, and the
    // relay comes back reporting `capabilities` (empty: those it had). Safe from a handler.
    void reboot(int downMs, const QVector<qint32> &capabilities = {});
    int rebootCount() const { return m_reboots.load(); }
    // How many answers of each kind the hostile mode has sent.
    QVector<int> hostileCounts() const;

    // Disturbance records, oldest first, each with the index the record list gives it (from 1, in
    // the order added). GET_DR puts the oldest into the record folder (2) and answers status 1 when
    // none is left; GET_DR_N puts the one with the asked index there; UPDATE_DR_INFO writes the list
    // as "rec_info.txt" into folder 2 ("<index> <name without .zip>" a line); a write of
    // DR_CLEAR_DR_OLD drops the oldest record, one of DR_CLEAR_DR_IDX the record with that index.
    int addRecord(const QString &name, const QByteArray &zip);
    QStringList recordNames() const;
    // The logs GET_LOG puts into folder 3: "general.log" (0) and "audit.log" (1).
    void setLog(int which, const QByteArray &content);

    // The relay's own package and default CID. GET_KXS puts the package, when one is set, into
    // folder 3 under `name` (status 1 and nothing put while refused); GET_DEFAULT_CID puts the CID
    // there (status 1 while none is set).
    void setPackage(const QByteArray &content, const QString &name = QStringLiteral("settingfile.kxs"));
    void setPackageRefused(bool refused);
    void setDefaultCid(const QByteArray &content, const QString &name = QStringLiteral("server.cid"));
    // Corrupts byte `offset` of the next `count` served files (the digests stay the originals).
    void corruptServedFiles(int count, qint64 offset);

    void scriptReply(qint32 code, const Reply &reply, int times = 1);
    // Holds back the relay's own answer (a handler's or the built-in one) to every request with this
    // code for `ms` before it is made and sent, as a busy relay does; 0 answers at once again.
    // Scripted replies keep their own delay.
    void setAnswerDelay(qint32 code, int ms);
    // Holds back the relay's own answers to requests with this code, however long it takes, until they are
    // released (or the relay stops or drops its client): a relay busy for exactly as long as a test wants,
    // whatever the speed of the machine. The requests are recorded as they come.
    void holdAnswers(qint32 code);
    void releaseAnswers(qint32 code);
    void setHandler(qint32 code, Handler handler);
    void clearScripts();

    // The accessory behind the relay: code 41 connects it, 42 reads a numbered value (status 1 while
    // not connected or for a number it does not hold, its text from body offset 4), 43 writes one
    // with its write command, which is the read command less AccessoryReadOffset; values are kept
    // by read command. Errors are scripted with scriptReply.
    static constexpr quint32 AccessoryReadOffset = 0x80;
    void setAccessoryValue(quint32 id, quint32 value);
    quint32 accessoryValue(quint32 id) const;
    bool accessoryConnected() const;

    // Every request frame received, in order.
    QList<QByteArray> requests() const;
    QList<QByteArray> requests(qint32 code) const;
    void clearRequests();
    bool waitForRequest(qint32 code, int timeoutMs) const;
    int connectionCount() const { return m_connections.load(); }
    bool clientConnected() const { return m_clientConnected.load(); }
    // Closes the current client connection from the relay's side.
    void dropClient();

    // Writing to the relay. WRITE_SETTINGS applies the named file sent before ("name value" lines
    // as values.txt has them) to the stored values; a refusal is scripted with scriptReply. The
    // number of applied files, and the last clock SYNC_TIME gave with the number of syncs.
    int settingsWrites() const;
    int syncTime(quint32 *secs, quint32 *msecs) const;

    // The front panel. Codes 50 and 69 answer this image (at most 800 x 480; false, and nothing changed,
    // for a larger or null one), code 69 followed by the 36 state bytes (F1 to F12, LED1 to LED16, ERROR,
    // START, TRIP, the I and O keys, the L/R key's upper and lower lamp, one unused). Raw sizes put any
    // width and height words into the record over the pixels held, for malformed records. The key codes
    // code 51 brought, in arrival order.
    bool setPanelImage(const QImage &image);
    void setPanelRawSize(qint32 width, qint32 height);
    void setPanelStates(const QByteArray &states);
    QList<quint32> keyCodes() const;

    static QByteArray frame(qint32 status, quint16 sequence, const QByteArray &body);
    static qint32 code(const QByteArray &request);
    static quint16 sequence(const QByteArray &request);
    // The handles a read-by-handle request asks for, in narrow form (a relay that reports no
    // capabilities); as many as the request holds.
    static QList<quint32> readHandles(const QByteArray &request);

private:
    struct Conn;
    struct ScriptEntry
    {
        Reply reply;
        int times;
    };
    struct ServedFile;

    bool start(Transport transport, const QString &chainPath, const QString &keyPath);
    void run();
    void serve(Conn &conn);
    QList<QByteArray> answer(const QByteArray &request, bool *closeAfter);
    // The hostile mode's replacement of an answer, or the answer itself.
    QList<QByteArray> hostile(const QByteArray &request, QList<QByteArray> frames, bool *closeAfter);
    QList<QByteArray> builtIn(const QByteArray &request);
    // What a written value does besides being stored (the record store's clear commands).
    void valueWritten(quint32 handle, quint32 raw);
    // Writing to the relay: applies a received values file, 0 or a status with its reason.
    qint32 applyValuesFile(const QString &name, QByteArray *reason);

    mutable QMutex m_mutex;
    Transport m_transport = Tls;
    int m_listenFd = -1;
    quint16 m_port = 0;
    quint16 m_listenPort = 0;
    void *m_sslCtx = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_drop{false};
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_clientConnected{false};
    std::atomic<qint64> m_downUntil{0}; // steady-clock ms until which connections are refused
    std::atomic<int> m_reboots{0};
    bool m_uacFileEmpty = false;
    QByteArray m_uacFile = QByteArray("admin:x:3\n");
    QString m_error;

    std::unique_ptr<ParamDatabase> m_db;
    QHash<quint32, quint32> m_values;
    QHash<quint32, bool> m_protected;
    qint32 m_crc = 0;
    qint32 m_uacLevel = 0;
    QHash<int, QString> m_uacPasswords;
    bool m_textLoginRefused = false;
    bool m_hasBanner = false;
    QByteArray m_banner;
    QVector<qint32> m_capabilities;
    QList<Event> m_events;
    QHash<qint32, QList<ScriptEntry>> m_scripts;
    QHash<qint32, Handler> m_handlers;
    QHash<qint32, int> m_answerDelays;
    QSet<qint32> m_heldAnswers;
    QHash<quint32, quint32> m_accessoryValues;
    bool m_accessoryConnected = false;
    QList<QByteArray> m_requests;
    QString m_validsText; // commissioning scripts
    QHash<QString, QByteArray> m_files; // "folder/name"
    QHash<QString, QByteArray> m_received;
    QHash<QString, bool> m_receivedOk;
    struct Record
    {
        int index;
        QString name;
        QByteArray zip;
    };
    QList<Record> m_records;
    int m_nextRecordIndex = 1;
    QByteArray m_logs[2];
    qint64 m_corruptOffset = -1;
    int m_corruptCount = 0;
    // The relay's own package and default CID.
    QByteArray m_package;
    QString m_packageName;
    bool m_packageRefused = false;
    QByteArray m_defaultCid;
    QString m_defaultCidName;
    bool m_legacyDigest = false;
    // Transfer in progress.
    QString m_sendName;
    quint32 m_sendSize = 0;
    QByteArray m_sendData;
    QByteArray m_serveData;
    bool m_serveValid = false;
    // Hostile mode.
    std::mt19937 m_hostileRandom;
    int m_hostilePercent = 0;
    int m_hostileSpare = 3;
    int m_answersThisConnection = 0;
    QVector<int> m_hostileCounts = QVector<int>(HostileKindCount, 0);
    // Writing to the relay.
    int m_settingsWrites = 0;
    quint32 m_syncSecs = 0;
    quint32 m_syncMsecs = 0;
    int m_syncCount = 0;
    // The front panel: the record's width and height words, its pixel bytes and its state bytes.
    qint32 m_panelWidth = 2;
    qint32 m_panelHeight = 2;
    QByteArray m_panelPixels;
    QByteArray m_panelStates;
};

#endif // SIMRELAY_H
