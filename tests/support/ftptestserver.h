#ifndef FTPTESTSERVER_H
#define FTPTESTSERVER_H

// Starts tests/support/ftpserver.py (python3-pyftpdlib) on 127.0.0.1 with a temporary root and
// one account; the server ends with this object.

#include "testpaths.h"
#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class FtpTestServer
{
public:
    FtpTestServer() = default;
    FtpTestServer(const FtpTestServer &) = delete;
    FtpTestServer &operator=(const FtpTestServer &) = delete;
    ~FtpTestServer() { stop(); }

    bool start(const QString &user, const QString &password, bool readOnly = false)
    {
        if (!m_root.isValid()) {
            m_error = QStringLiteral("no temporary folder");
            return false;
        }
        const QString script = kxTestData("/../support/ftpserver.py");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments {script, QStringLiteral("--root"), m_root.path(), QStringLiteral("--user"), user,
            QStringLiteral("--password"), password};
        if (readOnly)
            arguments << QStringLiteral("--read-only");
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
        if (!m_process.waitForStarted(10000)) {
            m_error = m_process.errorString();
            return false;
        }
        QByteArray line;
        while (!line.contains('\n')) {
            if (!m_process.waitForReadyRead(15000)) {
                m_error = QStringLiteral("the FTP server did not start");
                return false;
            }
            line += m_process.readAll();
        }
        line = line.left(line.indexOf('\n')).trimmed();
        if (!line.startsWith("PORT ")) {
            m_error = QString::fromLatin1(line);
            return false;
        }
        m_port = quint16(line.mid(5).toUInt());
        return m_port != 0;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    quint16 port() const { return m_port; }
    QString root() const { return m_root.path(); }
    QString path(const QString &relative) const { return QDir(m_root.path()).filePath(relative); }
    QString errorString() const { return m_error; }

private:
    QTemporaryDir m_root;
    QProcess m_process;
    QString m_error;
    quint16 m_port = 0;
};

#endif // FTPTESTSERVER_H
