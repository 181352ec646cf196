/*
 * Runs FTP commands one at a time from a queue, as a state machine driven by socket signals.
 * Public calls append a command and return its id; startHead() sends the first line for the head
 * of the queue, handleReply() moves `phase` along as replies arrive, and finishCommand() removes
 * the command and starts the next. Transfers use a second socket and must bring together its end
 * and the reply on the control connection. Slots may delete the connection or change the queue, so
 * code that goes on after a signal generally checks a QPointer and the head again. Connecting and
 * logging in have to be queued before the commands that need them.
 */
#include "ftpconnection.h"

#include "urlinfo.h"

#include <QBuffer>
#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace kxftp {

namespace {

// Control replies longer than this without a line end are not FTP.
constexpr int MaxReplyLine = 64 * 1024;
// The source is read in pieces of 64 KiB while less than 256 KiB waits in the socket. A large
// upload therefore never holds 320 KiB or more in that buffer.
constexpr qint64 PutChunk = 64 * 1024;
constexpr qint64 PutHighWater = 256 * 1024;

// Owned by the queue from addCommand() on and deleted by finishCommand(), clearPendingCommands()
// or the destructor. `device` belongs to the caller unless `ownedBuffer` is set; then both point
// to the same object.
struct PendingCommand
{
    int id = 0;
    FtpConnection::Command command = FtpConnection::None;
    QStringList args;
    QIODevice *device = nullptr;
    QBuffer *ownedBuffer = nullptr; // put(QByteArray): the data lives here
    FtpConnection::TransferType type = FtpConnection::Binary;
    bool started = false;
};

// FTP ends a command at the line break, so one inside an argument would make the server see two
// commands.
bool hasLineBreakOrNul(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

// A dual-stack socket reports an IPv4 peer as a mapped IPv6 address. Reducing both sides to plain
// IPv4 lets the same machine compare equal and shows which address family is really in use.
QHostAddress plainAddress(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : address;
}

} // namespace

class FtpConnectionPrivate
{
public:
    // Names the reply that the running command waits for. A download passes through WaitType,
    // WaitSize, WaitDataSetup, WaitTransferStart and WaitTransferEnd; uploads and listings skip
    // WaitSize. In Idle no reply is expected and handleReply() ignores what comes.
    enum Phase {
        Idle,
        WaitGreeting,
        WaitUser,
        WaitPass,
        WaitQuit,
        WaitType,
        WaitSize,
        WaitDataSetup,
        WaitTransferStart,
        WaitTransferEnd,
        WaitSimple,
        WaitRenameFrom,
        WaitRaw,
        WaitAbort
    };

    explicit FtpConnectionPrivate(FtpConnection *owner);

    int addCommand(FtpConnection::Command command, const QStringList &args, QIODevice *device = nullptr,
        QBuffer *buffer = nullptr, FtpConnection::TransferType type = FtpConnection::Binary);
    void scheduleStart();
    void startHead();
    void finishCommand(bool failed);
    void fail(const QString &text, FtpConnection::Error code = FtpConnection::UnknownError);
    void failWithReply(const QString &phrase);
    void setState(FtpConnection::State newState);
    void sendLine(const QString &line);
    void touch();

    void onControlReadyRead();
    void handleReply();
    void onControlDisconnected();
    void onControlError(QAbstractSocket::SocketError socketError);
    void dropConnection();
    bool beginAbort(const QString &message);

    void startTransfer();
    void openDataConnection();
    void sendTransferCommand();
    void attachDataSocket(QTcpSocket *socket);
    void onNewDataConnection();
    void onDataReadyRead();
    void onDataClosed();
    void feedPut();
    void checkTransferDone();
    void closeData();
    void parseListData(bool flushAll);

    QString phraseFor(FtpConnection::Command command) const;
    PendingCommand *head() const { return queue.isEmpty() ? nullptr : queue.first(); }
    bool isTransfer() const;

    FtpConnection *q;
    QTcpSocket *control = nullptr;
    QTcpServer *listener = nullptr;
    QTcpSocket *data = nullptr;
    QTimer inactivity;
    // The first entry is running or about to start; the others wait. Its `started` flag tells the
    // two cases apart.
    QList<PendingCommand *> queue;
    int lastId = 0;
    // Remembers a failure of any command since the last done(), which reports it when the queue
    // runs empty.
    bool batchError = false;

    FtpConnection::State state = FtpConnection::Unconnected;
    FtpConnection::Error error = FtpConnection::NoError;
    QString errorString;
    FtpConnection::TransferMode mode = FtpConnection::Passive;
    QString proxyHost;
    quint16 proxyPort = 0;
    // Remains the real target when a proxy is used: the socket then goes to the proxy and this
    // name travels in the USER line.
    QString host;
    quint16 port = 21;

    QByteArray controlBuffer;
    // The latest complete reply; the lines of a multi-line reply are joined in replyText with line
    // feeds.
    int replyCode = 0;
    QString replyText;
    bool inMultiLine = false;

    Phase phase = Idle;
    bool abortRequested = false;
    bool dropping = false;
    // Final replies still to come before an aborted transfer may end.
    int abortRepliesLeft = 0;
    QString abortMessage;
    // The final reply and the end of the data arrive on different sockets in either order, so each
    // has its own flag, this one and dataDone.
    bool transferReplyDone = false;
    bool dataConnected = false;
    bool dataDone = false;
    // Set once the whole upload has been handed to the socket. closeData() must then let the rest
    // drain instead of cutting it off.
    bool putClosing = false;
    qint64 transferred = 0;
    // 0 stands for an unknown size: a listing, a sequential source or a server that does not
    // answer SIZE.
    qint64 total = 0;
    QByteArray getBuffer; // get() without a device
    QMetaObject::Connection sourceReady; // put() from a sequential device
    // Holds the start of a listing line whose end has not arrived yet.
    QByteArray listBuffer;
};

FtpConnectionPrivate::FtpConnectionPrivate(FtpConnection *owner)
    : q(owner)
{
    errorString = FtpConnection::tr("Unknown error");
    inactivity.setSingleShot(true);
    inactivity.setInterval(60000);
    QObject::connect(&inactivity, &QTimer::timeout, q, [this] {
        if (!head() || !head()->started)
            return;
        // Set ahead of dropConnection(), which emits stateChanged, so that a slot there already
        // finds the reason.
        error = FtpConnection::UnknownError;
        errorString = FtpConnection::tr("Connection timed out");
        dropConnection();
        finishCommand(true);
    });
}

// Each phrase has one %1 for the reason. Commands without a phrase of their own, such as a raw
// command, give the reason alone.
QString FtpConnectionPrivate::phraseFor(FtpConnection::Command command) const
{
    switch (command) {
    case FtpConnection::ConnectToHost:
        return FtpConnection::tr("Connecting to host failed:\n%1");
    case FtpConnection::Login:
        return FtpConnection::tr("Login failed:\n%1");
    case FtpConnection::List:
        return FtpConnection::tr("Listing directory failed:\n%1");
    case FtpConnection::Cd:
        return FtpConnection::tr("Changing directory failed:\n%1");
    case FtpConnection::Get:
        return FtpConnection::tr("Downloading file failed:\n%1");
    case FtpConnection::Put:
        return FtpConnection::tr("Uploading file failed:\n%1");
    case FtpConnection::Remove:
        return FtpConnection::tr("Removing file failed:\n%1");
    case FtpConnection::Mkdir:
        return FtpConnection::tr("Creating directory failed:\n%1");
    case FtpConnection::Rmdir:
        return FtpConnection::tr("Removing directory failed:\n%1");
    case FtpConnection::Rename:
        return FtpConnection::tr("Renaming file failed:\n%1");
    default:
        return QStringLiteral("%1");
    }
}

bool FtpConnectionPrivate::isTransfer() const
{
    const PendingCommand *c = head();
    return c
        && (c->command == FtpConnection::Get || c->command == FtpConnection::Put || c->command == FtpConnection::List);
}

// Never fails by itself: problems show up later as commandFinished with an error. Ids count up
// from 1, which leaves 0 free for currentId() to mean that there is no command.
int FtpConnectionPrivate::addCommand(FtpConnection::Command command, const QStringList &args, QIODevice *device,
    QBuffer *buffer, FtpConnection::TransferType type)
{
    auto *c = new PendingCommand;
    c->id = ++lastId;
    c->command = command;
    c->args = args;
    c->device = buffer ? buffer : device;
    c->ownedBuffer = buffer;
    c->type = type;
    queue.append(c);
    // With more than one entry, finishCommand() starts the next command when its turn comes.
    if (queue.size() == 1)
        scheduleStart();
    return c->id;
}

void FtpConnectionPrivate::scheduleStart()
{
    // Commands start from the event loop, so that the caller has its id before commandStarted.
    QTimer::singleShot(0, q, [this] {
        // The command may be running by now: if a slot on commandFinished queues it into an empty
        // queue, finishCommand() starts it right after the signal, and it must not start twice.
        if (head() && !head()->started)
            startHead();
    });
}

void FtpConnectionPrivate::setState(FtpConnection::State newState)
{
    if (state == newState)
        return;
    state = newState;
    emit q->stateChanged(newState);
}

void FtpConnectionPrivate::touch()
{
    // Only a running command is timed, so an idle connection may stay quiet for as long as it
    // likes. An interval of 0 turns the limit off.
    if (inactivity.interval() > 0 && head() && head()->started)
        inactivity.start();
}

void FtpConnectionPrivate::sendLine(const QString &line)
{
    touch();
    control->write(line.toUtf8() + "\r\n");
}

// Ends the command but leaves the connection alone; callers whose connection is unusable drop it
// first. The error is stored before finishCommand() signals, so slots can read it.
void FtpConnectionPrivate::fail(const QString &text, FtpConnection::Error code)
{
    error = code;
    errorString = text;
    finishCommand(true);
}

void FtpConnectionPrivate::failWithReply(const QString &phrase)
{
    // For example, a 550 reply to DELE becomes "Removing file failed:", a line break and "550 No
    // such file".
    fail(phrase.arg(QString::number(replyCode) + QLatin1Char(' ') + replyText));
}

void FtpConnectionPrivate::startHead()
{
    PendingCommand *c = head();
    c->started = true;
    phase = Idle;
    abortRequested = false;
    abortRepliesLeft = 0;
    QPointer<FtpConnection> guard(q);
    emit q->commandStarted(c->id);
    // A slot on commandStarted may have deleted this object or ended the command.
    if (!guard || head() != c)
        return;
    touch();

    // Checked here for all commands alike, before anything is sent, so a bad argument ends like
    // any other failed command and the connection stays usable.
    for (const QString &arg : qAsConst(c->args)) {
        if (hasLineBreakOrNul(arg)) {
            fail(FtpConnection::tr("Invalid character in an FTP command argument"));
            return;
        }
    }

    // These four work without a connection; the rest would write to a socket that is not open.
    const bool needsLink = c->command != FtpConnection::SetTransferMode && c->command != FtpConnection::SetProxy
        && c->command != FtpConnection::ConnectToHost && c->command != FtpConnection::Close;
    if (needsLink && state != FtpConnection::Connected && state != FtpConnection::LoggedIn) {
        fail(FtpConnection::tr("Not connected"), FtpConnection::NotConnected);
        return;
    }

    switch (c->command) {
    // Mode and proxy change when their turn in the queue comes, so transfers queued earlier still
    // use the old values.
    case FtpConnection::SetTransferMode:
        mode = FtpConnection::TransferMode(c->args.value(0).toInt());
        finishCommand(false);
        return;
    case FtpConnection::SetProxy:
        proxyHost = c->args.value(0);
        proxyPort = quint16(c->args.value(1).toUInt());
        finishCommand(false);
        return;
    case FtpConnection::ConnectToHost: {
        if (state != FtpConnection::Unconnected) {
            fail(FtpConnection::tr("Already connected"));
            return;
        }
        host = c->args.value(0);
        port = quint16(c->args.value(1).toUInt());
        // Bytes left from an earlier connection would otherwise be read as the new server's
        // greeting.
        controlBuffer.clear();
        inMultiLine = false;
        phase = WaitGreeting;
        // Has to precede connectToHost(), because the socket's state handler moves on to
        // Connecting only from HostLookup.
        setState(FtpConnection::HostLookup);
        if (proxyHost.isEmpty())
            control->connectToHost(host, port);
        else
            control->connectToHost(proxyHost, proxyPort);
        return;
    }
    case FtpConnection::Login: {
        QString user = c->args.value(0);
        if (user.isEmpty())
            user = QStringLiteral("anonymous");
        // A proxy learns the real server from the login name: "joe" for the host "files" is sent
        // as "joe@files".
        if (!proxyHost.isEmpty())
            user += QLatin1Char('@') + host;
        phase = WaitUser;
        sendLine(QStringLiteral("USER ") + user);
        return;
    }
    case FtpConnection::Close:
        if (state == FtpConnection::Unconnected) {
            finishCommand(false);
            return;
        }
        // With this state set, onControlDisconnected() takes a server that hangs up without
        // answering QUIT as a successful close.
        setState(FtpConnection::Closing);
        // A socket that is not connected cannot carry QUIT, so it is simply dropped.
        if (control->state() != QAbstractSocket::ConnectedState) {
            dropConnection();
            finishCommand(false);
            return;
        }
        phase = WaitQuit;
        sendLine(QStringLiteral("QUIT"));
        return;
    case FtpConnection::List:
    case FtpConnection::Get:
    case FtpConnection::Put:
        startTransfer();
        return;
    case FtpConnection::Cd:
        phase = WaitSimple;
        sendLine(QStringLiteral("CWD ") + c->args.value(0));
        return;
    case FtpConnection::Remove:
        phase = WaitSimple;
        sendLine(QStringLiteral("DELE ") + c->args.value(0));
        return;
    case FtpConnection::Mkdir:
        phase = WaitSimple;
        sendLine(QStringLiteral("MKD ") + c->args.value(0));
        return;
    case FtpConnection::Rmdir:
        phase = WaitSimple;
        sendLine(QStringLiteral("RMD ") + c->args.value(0));
        return;
    case FtpConnection::Rename:
        // Renaming takes two commands: RNFR names the old file, and handleReply() sends RNTO after
        // a 350.
        phase = WaitRenameFrom;
        sendLine(QStringLiteral("RNFR ") + c->args.value(0));
        return;
    case FtpConnection::RawCommand:
        phase = WaitRaw;
        sendLine(c->args.value(0));
        return;
    case FtpConnection::None:
        break;
    }
    finishCommand(false);
}

// Every started command ends here, whether it succeeded or not. The data sockets, the timer and
// the phase are reset before the signal, because a slot may queue new work at once.
void FtpConnectionPrivate::finishCommand(bool failed)
{
    inactivity.stop();
    QObject::disconnect(sourceReady);
    closeData();
    phase = Idle;
    abortRequested = false;
    PendingCommand *c = queue.isEmpty() ? nullptr : queue.takeFirst();
    if (!c)
        return;
    if (failed)
        batchError = true;
    // Copied because the command is deleted before its id is signalled.
    const int id = c->id;
    delete c->ownedBuffer;
    delete c;

    QPointer<FtpConnection> guard(q);
    emit q->commandFinished(id, failed);
    if (!guard)
        return;
    // A failure does not empty the queue: the commands behind it still run, and done() reports the
    // failure at the end.
    if (queue.isEmpty()) {
        const bool anyError = batchError;
        // Reset before the signal, so that commands queued from a slot on done() begin with a
        // clean record.
        batchError = false;
        emit q->done(anyError);
    } else if (!head()->started) {
        startHead();
    }
}

// Closes both connections but leaves the running command in the queue; the caller has to finish
// it.
void FtpConnectionPrivate::dropConnection()
{
    closeData();
    controlBuffer.clear();
    inMultiLine = false;
    if (control->state() != QAbstractSocket::UnconnectedState) {
        // abort() reports the disconnection synchronously; it is ours, not the server's.
        dropping = true;
        control->abort();
        dropping = false;
    }
    setState(FtpConnection::Unconnected);
}

bool FtpConnectionPrivate::beginAbort(const QString &message)
{
    // A transfer is under way: close the data connection and send ABOR. The transfer command's
    // own reply (unless already in) and the reply to ABOR both come before the next command.
    abortMessage = message;
    // A download stopped midway gives 1 + 1 = 2, one for RETR and one for ABOR. If the 226 for
    // RETR has already come, only the answer to ABOR is awaited, so the count is 1.
    abortRepliesLeft = (transferReplyDone ? 0 : 1) + 1;
    // Makes closeData() cut the connection at once, even if an upload was already draining.
    putClosing = false;
    closeData();
    phase = WaitAbort;
    sendLine(QStringLiteral("ABOR"));
    return true;
}

void FtpConnectionPrivate::onControlReadyRead()
{
    touch();
    controlBuffer += control->readAll();
    int end;
    // Handles every complete line; an unfinished one stays in the buffer until the rest arrives.
    while ((end = controlBuffer.indexOf('\n')) >= 0) {
        QByteArray line = controlBuffer.left(end);
        controlBuffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        const bool hasCode = text.size() >= 3 && text.at(0).isDigit() && text.at(1).isDigit() && text.at(2).isDigit();
        // A bare code such as "230" without any text counts as a complete single-line reply.
        const QChar sep = text.size() > 3 ? text.at(3) : QLatin1Char(' ');
        if (!inMultiLine) {
            if (!hasCode)
                continue; // not a reply line; ignore
            replyCode = text.leftRef(3).toInt();
            replyText = text.mid(4);
            if (sep == QLatin1Char('-')) {
                inMultiLine = true;
                continue;
            }
        } else {
            // Only the opening code followed by a space ends a multi-line reply. "211-Features", "
            // SIZE", "211 End" becomes code 211 with the three texts joined, while a line starting
            // with another code in between is just text.
            if (hasCode && text.leftRef(3).toInt() == replyCode && sep == QLatin1Char(' ')) {
                inMultiLine = false;
                replyText += QLatin1Char('\n') + text.mid(4);
            } else {
                replyText += QLatin1Char('\n') + text;
                continue;
            }
        }
        QPointer<FtpConnection> guard(q);
        handleReply();
        // Handling the reply may have deleted this object, and then not even the buffer may be
        // touched.
        if (!guard || control->state() == QAbstractSocket::UnconnectedState)
            return;
    }
    // Complete lines were taken out above, so what is measured here is a single line without an
    // end.
    if (controlBuffer.size() > MaxReplyLine) {
        error = FtpConnection::UnknownError;
        errorString = FtpConnection::tr("The server's reply is not FTP");
        dropConnection();
        if (head() && head()->started)
            finishCommand(true);
    }
}

void FtpConnectionPrivate::handleReply()
{
    PendingCommand *c = head();
    const int code = replyCode;
    const int kind = code / 100;
    if (!c || !c->started || phase == Idle)
        return; // unsolicited (for example a late reply after an abort)

    if (phase == WaitAbort) {
        // A 1xx reply only announces that another will follow, so it does not count as an answer.
        if (kind == 1)
            return;
        if (--abortRepliesLeft <= 0)
            fail(abortMessage);
        return;
    }
    // Any final reply ends the command here, including a 331 or the 200 to TYPE, so the next step
    // is not sent.
    if (abortRequested && kind != 1 && phase != WaitQuit) {
        // The server has logged us in even though the command is reported as aborted, and the
        // state has to say so.
        if ((phase == WaitUser || phase == WaitPass) && code == 230)
            setState(FtpConnection::LoggedIn);
        fail(FtpConnection::tr("Operation aborted"));
        return;
    }

    switch (phase) {
    case WaitGreeting:
        // A 1xx greeting says that the server will be ready later; the real greeting is still to
        // come.
        if (kind == 1)
            return;
        if (kind == 2) {
            finishCommand(false);
        } else {
            // Any other greeting, such as 421, is a refusal, so the connection is given up along
            // with the command.
            const QString phrase = phraseFor(FtpConnection::ConnectToHost);
            const QString text = phrase.arg(QString::number(code) + QLatin1Char(' ') + replyText);
            dropConnection();
            fail(text);
        }
        return;
    case WaitUser:
    case WaitPass:
        // A 230 directly after USER means that no password is wanted; 202 to PASS also counts as
        // logged in. A 331 is accepted only for USER, so the password is never sent twice.
        if (code == 230 || (phase == WaitPass && code == 202)) {
            setState(FtpConnection::LoggedIn);
            finishCommand(false);
        } else if (phase == WaitUser && code == 331) {
            phase = WaitPass;
            QString password = c->args.value(1);
            if (c->args.value(0).isEmpty() && password.isEmpty())
                password = QStringLiteral("anonymous@");
            sendLine(QStringLiteral("PASS ") + password);
        } else if (kind != 1) {
            failWithReply(phraseFor(FtpConnection::Login));
        }
        return;
    case WaitQuit:
        if (kind == 1)
            return;
        // Whatever final code QUIT gets, the connection is closed and the command succeeds.
        dropConnection();
        finishCommand(false);
        return;
    case WaitType:
        if (kind == 1)
            return;
        if (kind != 2) {
            failWithReply(phraseFor(c->command));
            return;
        }
        // SIZE follows TYPE because the size a server reports depends on the transfer type in
        // force.
        if (c->command == FtpConnection::Get) {
            phase = WaitSize;
            sendLine(QStringLiteral("SIZE ") + c->args.value(0));
        } else {
            openDataConnection();
        }
        return;
    case WaitSize:
        if (kind == 1)
            return;
        // A server without SIZE still transfers; the total is then unknown (0).
        total = code == 213 ? replyText.trimmed().toLongLong() : 0;
        // A negative number in the reply becomes 0, the value for an unknown total.
        if (total < 0)
            total = 0;
        openDataConnection();
        return;
    case WaitDataSetup: {
        if (kind == 1)
            return;
        if (kind != 2) {
            failWithReply(phraseFor(c->command));
            return;
        }
        if (mode == FtpConnection::Passive) {
            quint16 dataPort = 0;
            if (code == 227) {
                static const QRegularExpression re(QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
                const QRegularExpressionMatch m = re.match(replyText);
                if (m.hasMatch()) {
                    // The last two numbers are the high and low byte of the port: 19 and 137 give
                    // 19 * 256 + 137 = 5001. A number above 255 leaves the port at 0, which is
                    // refused below.
                    const uint p1 = m.captured(5).toUInt();
                    const uint p2 = m.captured(6).toUInt();
                    if (p1 < 256 && p2 < 256)
                        dataPort = quint16(p1 * 256 + p2);
                }
            } else if (code == 229) {
                // The reply looks like "(|||5001|)". The delimiter may be any character as long as
                // it is the same one each time, which the back-references check. A number too
                // large to convert yields 0 and is refused as well.
                static const QRegularExpression re(QStringLiteral("\\((.)\\1\\1(\\d+)\\1\\)"));
                const QRegularExpressionMatch m = re.match(replyText);
                if (m.hasMatch() && m.captured(2).toUInt() < 65536)
                    dataPort = quint16(m.captured(2).toUInt());
            }
            if (dataPort == 0) {
                fail(phraseFor(c->command).arg(FtpConnection::tr("The server gave no usable data port")));
                return;
            }
            // The data connection goes to the host we are talking to, whatever address the
            // reply names: a server cannot send us to a third machine.
            auto *socket = new QTcpSocket(q);
            // Attached before connecting, so that no signal of the socket is missed.
            attachDataSocket(socket);
            socket->connectToHost(control->peerAddress(), dataPort);
        }
        // Passive transfers do not wait for the data socket to connect first, since feedPut()
        // holds back until it has. Active ones get here once PORT or EPRT is accepted.
        sendTransferCommand();
        return;
    }
    case WaitTransferStart:
    case WaitTransferEnd:
        // Upload data flows only after this go-ahead, so a server that refuses STOR gets none. For
        // downloads and listings feedPut() does nothing.
        if (kind == 1) {
            phase = WaitTransferEnd;
            feedPut();
            return;
        }
        if (kind != 2) {
            failWithReply(phraseFor(c->command));
            return;
        }
        // This reply may overtake the last data bytes, so the command does not necessarily end
        // here.
        transferReplyDone = true;
        checkTransferDone();
        return;
    case WaitSimple:
        if (kind == 1)
            return;
        if (kind == 2)
            finishCommand(false);
        else
            failWithReply(phraseFor(c->command));
        return;
    case WaitRenameFrom:
        if (kind == 1)
            return;
        if (code == 350) {
            // RNTO needs just one final reply, like the simple commands; an error still gets the
            // rename phrase because the command is unchanged.
            phase = WaitSimple;
            sendLine(QStringLiteral("RNTO ") + c->args.value(1));
        } else {
            failWithReply(phraseFor(FtpConnection::Rename));
        }
        return;
    case WaitRaw: {
        if (kind == 1)
            return;
        // The command counts as successful whatever the code is, even 500; the receiver of
        // rawCommandReply has to judge it.
        QPointer<FtpConnection> guard(q);
        emit q->rawCommandReply(code, replyText);
        if (guard && head() == c)
            finishCommand(false);
        return;
    }
    case Idle:
    case WaitAbort:
        return;
    }
}

void FtpConnectionPrivate::onControlDisconnected()
{
    if (dropping)
        return;
    // Noted before setState() overwrites it.
    const bool closing = state == FtpConnection::Closing;
    closeData();
    setState(FtpConnection::Unconnected);
    PendingCommand *c = head();
    // A connection lost between commands shows only as a state change; the next command that needs
    // it fails as not connected.
    if (!c || !c->started)
        return;
    if (closing && c->command == FtpConnection::Close) {
        finishCommand(false);
        return;
    }
    fail(FtpConnection::tr("Connection closed"));
}

void FtpConnectionPrivate::onControlError(QAbstractSocket::SocketError socketError)
{
    if (socketError == QAbstractSocket::RemoteHostClosedError || dropping)
        return; // handled by disconnected, or our own abort
    // Failures while connecting get messages that name the host; other errors matter only if they
    // cost us the connection.
    PendingCommand *c = head();
    const bool connecting = c && c->started && c->command == FtpConnection::ConnectToHost
        && control->state() != QAbstractSocket::ConnectedState;
    if (!connecting) {
        // Errors that leave the socket connected are passed over, and so is one that arrives when
        // the loss is already recorded.
        if (control->state() == QAbstractSocket::UnconnectedState && state != FtpConnection::Unconnected) {
            const QString text = control->errorString();
            closeData();
            setState(FtpConnection::Unconnected);
            if (c && c->started)
                fail(text);
        }
        return;
    }
    // With a proxy it is the proxy's name that was looked up or refused, so the message names it.
    const QString target = proxyHost.isEmpty() ? host : proxyHost;
    FtpConnection::Error code = FtpConnection::UnknownError;
    QString text;
    if (socketError == QAbstractSocket::HostNotFoundError) {
        code = FtpConnection::HostNotFound;
        text = FtpConnection::tr("Host %1 not found").arg(target);
    } else if (socketError == QAbstractSocket::ConnectionRefusedError) {
        code = FtpConnection::ConnectionRefused;
        text = FtpConnection::tr("Connection refused to host %1").arg(target);
    } else {
        text = phraseFor(FtpConnection::ConnectToHost).arg(control->errorString());
    }
    dropConnection();
    fail(text, code);
}

// Clears what the last transfer left and sends TYPE; handleReply() then leads on through the data
// connection to the transfer command itself.
void FtpConnectionPrivate::startTransfer()
{
    PendingCommand *c = head();
    transferReplyDone = false;
    dataConnected = false;
    dataDone = false;
    putClosing = false;
    transferred = 0;
    total = 0;
    listBuffer.clear();
    // Cleared only when another download starts, so the bytes of a finished one can still be read
    // while other commands run.
    if (c->command == FtpConnection::Get)
        getBuffer.clear();
    if (c->command == FtpConnection::Put) {
        if (!c->device || !c->device->isReadable()) {
            fail(phraseFor(FtpConnection::Put).arg(FtpConnection::tr("The local file is not open for reading")));
            return;
        }
        // Counts from the current position, where feedPut() starts reading: a file of 1000 bytes
        // at position 200 gives 800.
        total = c->device->isSequential() ? 0 : c->device->size() - c->device->pos();
        // Such a source can run dry for a while, and this signal resumes the upload.
        // finishCommand() removes the connection again.
        if (c->device->isSequential())
            sourceReady = QObject::connect(c->device, &QIODevice::readyRead, q, [this] { feedPut(); });
    }
    phase = WaitType;
    // Listings are text and use ASCII mode whatever type was asked for.
    const bool ascii = c->command == FtpConnection::List || c->type == FtpConnection::Ascii;
    sendLine(ascii ? QStringLiteral("TYPE A") : QStringLiteral("TYPE I"));
}

void FtpConnectionPrivate::openDataConnection()
{
    PendingCommand *c = head();
    phase = WaitDataSetup;
    // PASV and PORT can express only IPv4 addresses; IPv6 needs EPSV and EPRT.
    const bool v4 = control->peerAddress().protocol() == QAbstractSocket::IPv4Protocol
        || plainAddress(control->peerAddress()).protocol() == QAbstractSocket::IPv4Protocol;
    if (mode == FtpConnection::Passive) {
        sendLine(v4 ? QStringLiteral("PASV") : QStringLiteral("EPSV"));
        return;
    }
    listener = new QTcpServer(q);
    QObject::connect(listener, &QTcpServer::newConnection, q, [this] { onNewDataConnection(); });
    // Listens on the address the control connection already uses, since the server can reach us
    // there. Port 0 lets the system choose a free one, which is known only after listen().
    const QHostAddress local = plainAddress(control->localAddress());
    if (!listener->listen(local, 0)) {
        fail(phraseFor(c->command).arg(listener->errorString()));
        return;
    }
    const quint16 dataPort = listener->serverPort();
    if (local.protocol() == QAbstractSocket::IPv4Protocol) {
        QString hostPart = local.toString();
        hostPart.replace(QLatin1Char('.'), QLatin1Char(','));
        // The port is sent as two bytes: 5001 becomes 19 (5001 >> 8) and 137 (5001 & 0xff). The
        // dots of the address become commas too.
        sendLine(QStringLiteral("PORT %1,%2,%3").arg(hostPart).arg(dataPort >> 8).arg(dataPort & 0xff));
    } else {
        // The 2 is the protocol number that EPRT uses for IPv6.
        sendLine(QStringLiteral("EPRT |2|%1|%2|").arg(local.toString()).arg(dataPort));
    }
}

void FtpConnectionPrivate::sendTransferCommand()
{
    PendingCommand *c = head();
    phase = WaitTransferStart;
    switch (c->command) {
    case FtpConnection::List:
        // Without a folder name the server lists its current one.
        sendLine(c->args.value(0).isEmpty() ? QStringLiteral("LIST") : QStringLiteral("LIST ") + c->args.value(0));
        break;
    case FtpConnection::Get:
        sendLine(QStringLiteral("RETR ") + c->args.value(0));
        break;
    default:
        sendLine(QStringLiteral("STOR ") + c->args.value(0));
        break;
    }
}

// Each handler compares its socket with `data`, because a socket given up by closeData() lives
// until the event loop deletes it and must not disturb the next transfer.
void FtpConnectionPrivate::attachDataSocket(QTcpSocket *socket)
{
    data = socket;
    QObject::connect(socket, &QTcpSocket::connected, q, [this, socket] {
        if (socket != data)
            return;
        dataConnected = true;
        touch();
        feedPut();
    });
    QObject::connect(socket, &QTcpSocket::readyRead, q, [this, socket] {
        if (socket == data)
            onDataReadyRead();
    });
    QObject::connect(socket, &QTcpSocket::bytesWritten, q, [this, socket](qint64 written) {
        if (socket != data)
            return;
        touch();
        // Upload progress counts bytes the socket has really written, not those merely queued. The
        // same signal makes room for more from the source.
        transferred += written;
        QPointer<FtpConnection> guard(q);
        emit q->dataTransferProgress(transferred, total);
        if (guard && socket == data)
            feedPut();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, q, [this, socket] {
        if (socket == data)
            onDataClosed();
    });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, q, [this, socket](QAbstractSocket::SocketError e) {
        if (socket != data)
            return;
        // The server closing the data connection is the normal end of a download or listing.
        // `disconnected` reports it again, and dataDone makes the second call do nothing.
        if (e == QAbstractSocket::RemoteHostClosedError) {
            onDataClosed();
            return;
        }
        // Once all the data is through, trouble while closing is no failure; the reply on the
        // control connection decides.
        if (putClosing || dataDone)
            return;
        PendingCommand *c = head();
        if (c && c->started)
            fail(phraseFor(c->command).arg(socket->errorString()));
    });
}

void FtpConnectionPrivate::onNewDataConnection()
{
    while (listener && listener->hasPendingConnections()) {
        QTcpSocket *socket = listener->nextPendingConnection();
        // Only the server we are logged in to may open the data connection.
        if (data || plainAddress(socket->peerAddress()) != plainAddress(control->peerAddress())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // An accepted socket starts as a child of the listener and would be deleted with it.
        socket->setParent(q);
        attachDataSocket(socket);
        // An accepted socket is already connected and will not emit `connected`, so the flag is
        // set by hand.
        dataConnected = true;
        listener->close();
        touch();
        feedPut();
        // Bytes that came in before the handlers were attached may not be signalled again.
        if (data == socket && socket->bytesAvailable() > 0)
            onDataReadyRead();
    }
}

void FtpConnectionPrivate::onDataReadyRead()
{
    PendingCommand *c = head();
    if (!c || !data)
        return;
    touch();
    const QByteArray chunk = data->readAll();
    if (chunk.isEmpty())
        return;
    if (c->command == FtpConnection::List) {
        listBuffer += chunk;
        parseListData(false);
        return;
    }
    if (c->command != FtpConnection::Get)
        return;
    transferred += chunk.size();
    QPointer<FtpConnection> guard(q);
    if (c->device) {
        // A short write, for example on a full disk, stops the transfer. The reason is reported
        // only after the server has answered the abort.
        if (c->device->write(chunk) != chunk.size()) {
            const QString reason = c->device->errorString();
            beginAbort(
                phraseFor(FtpConnection::Get).arg(FtpConnection::tr("Writing the local file failed: %1").arg(reason)));
            return;
        }
    } else {
        getBuffer += chunk;
        emit q->readyRead();
        // A slot on readyRead may have deleted the connection or ended this download.
        if (!guard || head() != c)
            return;
    }
    emit q->dataTransferProgress(transferred, total);
}

// Emits one listInfo for each complete line that parses as an entry and skips the others. With
// flushAll a last line without a line feed is taken as well, which is right only once the
// connection has closed.
void FtpConnectionPrivate::parseListData(bool flushAll)
{
    PendingCommand *c = head();
    int end;
    QPointer<FtpConnection> guard(q);
    while (true) {
        end = listBuffer.indexOf('\n');
        QByteArray line;
        if (end >= 0) {
            line = listBuffer.left(end);
            // Removed before the signal, so the buffer is consistent whatever a slot does.
            listBuffer.remove(0, end + 1);
        } else if (flushAll && !listBuffer.isEmpty()) {
            line = listBuffer;
            listBuffer.clear();
        } else {
            break;
        }
        const UrlInfo info = UrlInfo::fromListLine(QString::fromUtf8(line));
        if (info.isValid()) {
            emit q->listInfo(info);
            if (!guard || head() != c)
                return;
        }
    }
}

void FtpConnectionPrivate::onDataClosed()
{
    PendingCommand *c = head();
    if (!c || !data || dataDone)
        return;
    // The socket can close with bytes still unread, and they belong to the file or listing.
    if (data->bytesAvailable() > 0) {
        QPointer<FtpConnection> guard(q);
        QTcpSocket *socket = data;
        onDataReadyRead();
        // Reading may have failed to write the local file and begun an abort, which has already
        // given up this socket.
        if (!guard || head() != c || data != socket)
            return;
    }
    if (c->command == FtpConnection::List)
        parseListData(true);
    if (head() != c)
        return;
    dataDone = true;
    checkTransferDone();
}

// Called when the data socket connects, on the server's go-ahead, after each write and when the
// source has more. Calls that come too early return here, so the order of these events does not
// matter.
void FtpConnectionPrivate::feedPut()
{
    PendingCommand *c = head();
    if (!c || c->command != FtpConnection::Put || !data || !dataConnected || phase != WaitTransferEnd || putClosing)
        return;
    while (data->bytesToWrite() < PutHighWater) {
        const QByteArray chunk = c->device->read(PutChunk);
        if (chunk.isEmpty()) {
            if (c->device->isSequential() && !c->device->atEnd())
                return; // more will come with readyRead of the device
            // An empty file gets here on the first read and is stored as an empty file. Closing
            // the connection is what tells the server that the file is complete;
            // disconnectFromHost() first sends what is still queued.
            putClosing = true;
            dataDone = true;
            data->disconnectFromHost();
            return;
        }
        data->write(chunk);
    }
}

// Called on the final reply and on the end of the data; whichever comes second finishes the
// command. An upload needs the reply alone, as the server sends it after taking in the file.
void FtpConnectionPrivate::checkTransferDone()
{
    PendingCommand *c = head();
    if (!c || !transferReplyDone)
        return;
    if (c->command == FtpConnection::Put || dataDone)
        finishCommand(false);
}

void FtpConnectionPrivate::closeData()
{
    if (listener) {
        listener->close();
        // Deleted later because this may run inside a signal of the same object.
        listener->deleteLater();
        listener = nullptr;
    }
    if (data) {
        QTcpSocket *socket = data;
        // Cleared before abort(), which can emit `disconnected` at once; the handlers then see a
        // foreign socket and do nothing.
        data = nullptr;
        if (putClosing && socket->state() != QAbstractSocket::UnconnectedState)
            socket->disconnectFromHost();
        else
            socket->abort();
        socket->deleteLater();
    }
    putClosing = false;
}

FtpConnection::FtpConnection(QObject *parent)
    : QObject(parent)
    , d(new FtpConnectionPrivate(this))
{
    qRegisterMetaType<UrlInfo>();
    d->control = new QTcpSocket(this);
    connect(d->control, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
        // Only the first connecting step counts; in other states the socket's own steps are not
        // passed on.
        if (s == QAbstractSocket::ConnectingState && d->state == HostLookup)
            d->setState(Connecting);
    });
    connect(d->control, &QTcpSocket::connected, this, [this] {
        d->touch();
        // The network connection stands, but the ConnectToHost command ends only with the server's
        // greeting.
        d->setState(Connected);
    });
    connect(d->control, &QTcpSocket::readyRead, this, [this] { d->onControlReadyRead(); });
    connect(d->control, &QTcpSocket::bytesWritten, this, [this] { d->touch(); });
    connect(d->control, &QTcpSocket::disconnected, this, [this] { d->onControlDisconnected(); });
    connect(d->control, &QAbstractSocket::errorOccurred, this,
        [this](QAbstractSocket::SocketError e) { d->onControlError(e); });
}

// Unfinished commands are freed without commandFinished. The sockets are children and are
// destroyed after `d`, so their handlers, which use it, are cut off first.
FtpConnection::~FtpConnection()
{
    d->inactivity.stop();
    // No signals from the sockets while we tear down.
    d->control->disconnect(this);
    if (d->data)
        d->data->disconnect(this);
    for (PendingCommand *c : qAsConst(d->queue)) {
        delete c->ownedBuffer;
        delete c;
    }
    delete d;
}

// Numbers are stored as text, so that every command has the same kind of argument list;
// startHead() converts them back.
int FtpConnection::setProxy(const QString &host, quint16 port)
{
    return d->addCommand(SetProxy, {host, QString::number(port)});
}

int FtpConnection::connectToHost(const QString &host, quint16 port)
{
    return d->addCommand(ConnectToHost, {host, QString::number(port)});
}

int FtpConnection::login(const QString &user, const QString &password)
{
    return d->addCommand(Login, {user, password});
}

int FtpConnection::close()
{
    return d->addCommand(Close, {});
}

int FtpConnection::setTransferMode(TransferMode mode)
{
    return d->addCommand(SetTransferMode, {QString::number(int(mode))});
}

int FtpConnection::list(const QString &dir)
{
    return d->addCommand(List, {dir});
}

int FtpConnection::cd(const QString &dir)
{
    return d->addCommand(Cd, {dir});
}

// With a device the bytes are written straight to it, so it must be open for writing and stay
// alive until the command ends. Without one they collect in memory for read() and readAll().
int FtpConnection::get(const QString &file, QIODevice *dev, TransferType type)
{
    return d->addCommand(Get, {file}, dev, nullptr, type);
}

int FtpConnection::put(const QByteArray &data, const QString &file, TransferType type)
{
    // The buffer holds its own reference to the bytes, so the caller's array may go away at once;
    // finishCommand() deletes it.
    auto *buffer = new QBuffer;
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    return d->addCommand(Put, {file}, nullptr, buffer, type);
}

// The device remains the caller's and has to exist until the command ends. Whether it is readable
// is tested only when the transfer starts.
int FtpConnection::put(QIODevice *dev, const QString &file, TransferType type)
{
    return d->addCommand(Put, {file}, dev, nullptr, type);
}

int FtpConnection::remove(const QString &file)
{
    return d->addCommand(Remove, {file});
}

int FtpConnection::mkdir(const QString &dir)
{
    return d->addCommand(Mkdir, {dir});
}

int FtpConnection::rmdir(const QString &dir)
{
    return d->addCommand(Rmdir, {dir});
}

int FtpConnection::rename(const QString &oldName, const QString &newName)
{
    return d->addCommand(Rename, {oldName, newName});
}

// The text is sent as one line just as given, apart from the check for line breaks.
int FtpConnection::rawCommand(const QString &command)
{
    return d->addCommand(RawCommand, {command});
}

qint64 FtpConnection::bytesAvailable() const
{
    return d->getBuffer.size();
}

qint64 FtpConnection::read(char *data, qint64 maxlen)
{
    // With 5 bytes waiting and room for 3, 3 are copied and 2 stay. An empty buffer or a limit of
    // 0 or less gives 0, not an error.
    const qint64 n = qMin<qint64>(maxlen, d->getBuffer.size());
    if (n <= 0)
        return 0;
    memcpy(data, d->getBuffer.constData(), size_t(n));
    d->getBuffer.remove(0, int(n));
    return n;
}

QByteArray FtpConnection::readAll()
{
    QByteArray result;
    // Hands over the bytes without copying and leaves the buffer empty.
    result.swap(d->getBuffer);
    return result;
}

int FtpConnection::currentId() const
{
    return d->head() ? d->head()->id : 0;
}

QIODevice *FtpConnection::currentDevice() const
{
    const PendingCommand *c = d->head();
    // An internal buffer is not shown, since it is deleted as soon as its command ends.
    return c && !c->ownedBuffer ? c->device : nullptr;
}

FtpConnection::Command FtpConnection::currentCommand() const
{
    return d->head() ? d->head()->command : None;
}

bool FtpConnection::hasPendingCommands() const
{
    // The head does not count, so a single running command gives false.
    return d->queue.size() > 1;
}

void FtpConnection::clearPendingCommands()
{
    // The command at the head stays: it runs or is about to.
    while (d->queue.size() > 1) {
        // Dropped commands never started and get no commandFinished.
        PendingCommand *c = d->queue.takeLast();
        delete c->ownedBuffer;
        delete c;
    }
}

FtpConnection::State FtpConnection::state() const
{
    return d->state;
}

FtpConnection::Error FtpConnection::error() const
{
    return d->error;
}

QString FtpConnection::errorString() const
{
    return d->errorString;
}

void FtpConnection::setInactivityTimeout(int msecs)
{
    // A negative value is stored as 0. The timer must also be stopped then, because a Qt timer
    // with interval 0 fires at once.
    d->inactivity.setInterval(qMax(0, msecs));
    if (msecs <= 0)
        d->inactivity.stop();
}

int FtpConnection::inactivityTimeout() const
{
    return d->inactivity.interval();
}

// Drops the waiting commands and then ends the running one in the way its phase allows. A head
// that has not started stays and will run, and a second call during an abort does nothing.
void FtpConnection::abort()
{
    if (d->queue.isEmpty())
        return;
    clearPendingCommands();
    PendingCommand *c = d->head();
    if (!c->started || d->abortRequested || d->phase == FtpConnectionPrivate::WaitAbort)
        return;
    switch (d->phase) {
    case FtpConnectionPrivate::Idle:
    case FtpConnectionPrivate::WaitQuit:
        return;
    // No command can be sent before the greeting, so the whole connection is dropped.
    case FtpConnectionPrivate::WaitGreeting:
        d->error = UnknownError;
        d->errorString = tr("Operation aborted");
        d->dropConnection();
        d->finishCommand(true);
        return;
    case FtpConnectionPrivate::WaitTransferStart:
    case FtpConnectionPrivate::WaitTransferEnd:
        // Everything has already arrived, so the transfer ends as a success.
        if (d->transferReplyDone && (c->command == Put || d->dataDone)) {
            d->finishCommand(false);
            return;
        }
        d->beginAbort(tr("Operation aborted"));
        return;
    // This also covers the steps that prepare a transfer, where no data flows yet and ABOR is not
    // needed.
    default:
        // A plain command is already at the server: its reply ends it as aborted.
        d->abortRequested = true;
        return;
    }
}

} // namespace kxftp
