#ifndef FTPCLIENT_H
#define FTPCLIENT_H

#include "base/textlines.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// One-shot FTP work with the relay: every operation logs in, does one thing and ends, blocking
// the caller until then. Uploads and downloads go over ftp:// URLs; listing and deleting run the
// system's command-line FTP client with a command script on its standard input.
class FtpClient : public QObject
{
    Q_OBJECT

public:
    explicit FtpClient(QObject *parent = nullptr);

    void setHost(const QString &host);
    void setPassiveMode(bool passive);
    // The relay listens on 21; other ports are for test servers.
    void setPort(int port);

    QString errorString() const { return m_errorString; }
    int error() const { return m_error; }

    bool download(const QString &remotePath, const QString &localPath);
    bool upload(const QByteArray &data, const QString &remotePath);
    bool upload(const std::shared_ptr<QByteArray> &data, const QString &remotePath);
    bool listDirectory(const QString &directory, QStringList &names);
    bool removeFiles(const QString &directory, const QStringList &names);

    // The command-line client and how long one run may take (10 s); changed only by tests.
    void setFtpProgram(const QString &program) { m_program = program; }
    void setProcessTimeout(int msecs) { m_processTimeout = msecs; }

    // The relay's FTP login. The user name is the setting "ftpuser" of "SettingsDialog" (default
    // "qxj"). The password is never stored by the program: a value set here lives in memory for
    // this run; without one the setting "ftppassword" is read if an older version left it, else
    // the relay's default "qxj" applies.
    static QString loginUser();
    static QString loginPassword();
    static void setSessionPassword(const QString &password);

    // What a run of the command-line client left: its output checked for the login and the replies to
    // the `expected` commands in order (false, with the error string set, when one failed or is
    // missing), and the names of the list file that "nlist" wrote, up to its first NUL byte and at
    // most MaxListedNames + 1 of them (one more than a listing may hold, so that a longer one is
    // told). Public for the fuzz target, which feeds them without starting a client.
    bool checkReplies(const QString &output, const QStringList &expected);
    static QStringList nameList(const QByteArray &bytes);
    // The names of the lines (without their line feeds and a CR before them) taken from `lines` one at a
    // time, no further than one name past the bound.
    static QStringList nameList(const TextLines::ByteSource &lines);

    // A folder listing of more names, or a list file of more bytes, is refused: the relay's folders
    // hold far fewer files, and the list would take many times the file's size.
    static constexpr int MaxListedNames = 100000;
    static constexpr qint64 MaxListingBytes = 8 * 1024 * 1024;

private:
    bool transfer(bool isUpload, const QByteArray &data, const QString &remotePath, QByteArray *received);
    bool runScript(const QStringList &actions, QString *output);

    QNetworkAccessManager m_manager;
    QString m_user;
    QString m_password;
    QString m_errorString;
    int m_error = 0;
    QString m_host;
    int m_port = 21;
    bool m_passive = false;
    QString m_program = QStringLiteral("ftp");
    int m_processTimeout = 10000;
};

#endif // FTPCLIENT_H
