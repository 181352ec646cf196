#ifndef KXFTP_FTPCONNECTION_H
#define KXFTP_FTPCONNECTION_H

#include <QObject>
#include <QString>

class QIODevice;

namespace kxftp {

class UrlInfo;
class FtpConnectionPrivate;

// An FTP client connection (RFC 959) on QTcpSocket. Every operation is queued as a numbered
// command and runs after the previous one has finished; each start and end is signalled with its
// number (commandStarted, commandFinished). Data transfers use passive (PASV, EPSV on IPv6) or
// active (PORT, EPRT) mode. Listing entries arrive as listInfo, transfer progress as
// dataTransferProgress. Everything runs on the thread that owns the object.
class FtpConnection : public QObject
{
    Q_OBJECT

public:
    enum State { Unconnected = 0, HostLookup = 1, Connecting = 2, Connected = 3, LoggedIn = 4, Closing = 5 };
    Q_ENUM(State)
    enum Error { NoError, UnknownError, HostNotFound, ConnectionRefused, NotConnected };
    Q_ENUM(Error)
    enum Command {
        None = 0,
        SetTransferMode = 1,
        SetProxy = 2,
        ConnectToHost = 3,
        Login = 4,
        Close = 5,
        List = 6,
        Cd = 7,
        Get = 8,
        Put = 9,
        Remove = 10,
        Mkdir = 11,
        Rmdir = 12,
        Rename = 13,
        RawCommand = 14
    };
    Q_ENUM(Command)
    enum TransferMode { Active = 0, Passive = 1 };
    Q_ENUM(TransferMode)
    enum TransferType { Binary = 0, Ascii = 1 };
    Q_ENUM(TransferType)

    explicit FtpConnection(QObject *parent = nullptr);
    ~FtpConnection() override;

    int setProxy(const QString &host, quint16 port);
    int connectToHost(const QString &host, quint16 port = 21);
    int login(const QString &user = QString(), const QString &password = QString());
    int close();
    int setTransferMode(TransferMode mode);
    int list(const QString &dir = QString());
    int cd(const QString &dir);
    // Without a device the data is kept and read with readAll() (readyRead tells when).
    int get(const QString &file, QIODevice *dev = nullptr, TransferType type = Binary);
    int put(const QByteArray &data, const QString &file, TransferType type = Binary);
    int put(QIODevice *dev, const QString &file, TransferType type = Binary);
    int remove(const QString &file);
    int mkdir(const QString &dir);
    int rmdir(const QString &dir);
    int rename(const QString &oldName, const QString &newName);
    int rawCommand(const QString &command);

    qint64 bytesAvailable() const;
    qint64 read(char *data, qint64 maxlen);
    QByteArray readAll();

    int currentId() const;
    QIODevice *currentDevice() const;
    Command currentCommand() const;
    bool hasPendingCommands() const;
    void clearPendingCommands();

    State state() const;
    Error error() const;
    QString errorString() const;

    // A command that sees no traffic on the control or data connection for this long fails and
    // drops the connection. 0 waits forever. Default 60000 ms.
    void setInactivityTimeout(int msecs);
    int inactivityTimeout() const;

public Q_SLOTS:
    // Ends the current command (it finishes with an error, or without one when it was already
    // done at the server) and drops every command still waiting.
    void abort();

Q_SIGNALS:
    void stateChanged(int state);
    void listInfo(const kxftp::UrlInfo &info);
    void readyRead();
    void dataTransferProgress(qint64 done, qint64 total);
    void rawCommandReply(int replyCode, const QString &detail);
    void commandStarted(int id);
    void commandFinished(int id, bool error);
    void done(bool error);

private:
    friend class FtpConnectionPrivate;
    FtpConnectionPrivate *d;
};

} // namespace kxftp

#endif // KXFTP_FTPCONNECTION_H
