#ifndef RELAYREQUESTS_H
#define RELAYREQUESTS_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>

// The relay requests the main window waits on: one record per kind of request, set by the device
// link's done signal of that kind and read by the wait. A new kind of request is one more row of
// Kind, answered by its done slot with finish().
//
// The device link answers the requests it sent one after the other, each exactly once, except
// those it drops unsent when the link goes. A wait that gave up (time-out) therefore leaves an
// answer still to come: arming the kind again counts it as owed, and that late answer is dropped
// instead of being taken for the answer of the request armed after it.
class RelayRequests
{
public:
    enum Kind {
        Drec, // writeDrec: drecDone
        Iec61850, // setIEC61850: iec61850Done
        FileTransfer, // sendFile, sendFileContent, receiveFile: fileTransferDone
        FileFind, // findFile: fileFindDone; the answer is the name found
        FileRemove, // removeFile: fileRemoveDone
        Gateway, // setModbusGatewayConfig: gatewayDone
        Opcua, // setOpcuaConfig: opcuaDone
        Iec103, // setIEC103: iec103GIDone
        Iec104, // setIEC104: iec104GIDone
        Dnp, // setDnp: dnpDone
        ModbusConfig, // setModbusConf: modbusConfigDone
        Banner, // getBanner, setBanner: bannerGetDone (the answer is the banner), bannerSetDone
        Logic, // setupLogic: logicDone
        Mimic, // setupMimic: mimicDone
        Values, // writeSettingsFile: valuesDone
        CryptoFile, // setCryptoFile, removeCryptoFile: cryptoFileDone
        RecordFile, // requestRecordList, requestRecord: recordRequestDone
        Restore, // one request of the settings restore: the done signal of whichever it sent
        Script, // a script's VALIDS and MENUSET: DataThread::validsDone (the answer is the report), menuSetDone
        KindCount
    };
    // How a wait for a request ended.
    enum class Wait { Done, TimedOut, LinkDropped };
    // True while the link to the relay is up; a wait ends when it is not.
    using LinkCheck = std::function<bool()>;

    explicit RelayRequests(LinkCheck linkUp = LinkCheck());
    void setLinkCheck(LinkCheck linkUp) { m_linkUp = std::move(linkUp); }

    // Called just before the request is emitted: clears the record and starts its generation.
    void arm(Kind kind);
    // The done slots' one shape: the device link's answer to a request of this kind.
    void finish(Kind kind, bool succeeded = true, const QString &answer = QString());
    // The link went or came anew: nothing sent before it is answered any more.
    void forgetOutstanding();
    // A request given up as lost (a stalled transfer): no answer is owed for it.
    void abandon(Kind kind);

    bool isDone(Kind kind) const { return m_records.at(kind).done; }
    // Done, and the device link said the relay did it.
    bool succeeded(Kind kind) const { return m_records.at(kind).done && m_records.at(kind).succeeded; }
    QString answer(Kind kind) const { return m_records.at(kind).answer; }
    // A wait on the kind runs: its answer belongs to that wait.
    bool isWaiting(Kind kind) const { return m_records.at(kind).waiting; }
    // How many requests of the kind were armed; answers of earlier ones still to come.
    quint64 generation(Kind kind) const { return m_records.at(kind).generation; }
    quint64 owedAnswers(Kind kind) const;

    // Processes events until the kind is done, `requestTimeoutMs` (the device link's own time-out
    // of the request) plus the margin has passed, or the link is gone: a request dropped unsent
    // gets no done signal.
    Wait waitFor(Kind kind, int requestTimeoutMs);
    // The same within exactly `limitMs`.
    Wait waitWithin(Kind kind, int limitMs);
    // The same within the answer limit; true when done.
    bool waitForAnswer(Kind kind) { return waitWithin(kind, m_answerLimitMs) == Wait::Done; }

    // What a wait allows beyond the device link's own time-out of the request (tests shorten it).
    void setWaitMargin(int ms) { m_marginMs = ms; }
    int waitMargin() const { return m_marginMs; }
    // Longest wait for the relay's answer to a file find or removal or a record file (the device
    // link's own time-outs are shorter; tests shorten it).
    void setAnswerLimit(int ms) { m_answerLimitMs = ms; }
    int answerLimit() const { return m_answerLimitMs; }
    // Each wait asks `clock` for the function that tells the milliseconds since the wait began (the
    // wall clock when none is given; tests give their own).
    using Clock = std::function<std::function<qint64()>()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    struct Record
    {
        bool done = false;
        bool succeeded = false;
        bool waiting = false;
        QString answer;
        // Requests armed and answers received since the link last changed.
        quint64 generation = 0;
        quint64 answered = 0;
    };

    bool linkUp() const { return !m_linkUp || m_linkUp(); }

    std::array<Record, KindCount> m_records;
    LinkCheck m_linkUp;
    int m_marginMs = 5000;
    int m_answerLimitMs = 30000;
    Clock m_clock;
};

#endif // RELAYREQUESTS_H
