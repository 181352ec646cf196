#ifndef KXFTP_URLINFO_H
#define KXFTP_URLINFO_H

#include "base/wallclock.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

namespace kxftp {

// One entry of an FTP directory listing, as FtpConnection::listInfo reports it.
class UrlInfo
{
public:
    // Unix permission bits, as the listing shows them.
    enum PermissionSpec {
        ReadOwner = 00400,
        WriteOwner = 00200,
        ExeOwner = 00100,
        ReadGroup = 00040,
        WriteGroup = 00020,
        ExeGroup = 00010,
        ReadOther = 00004,
        WriteOther = 00002,
        ExeOther = 00001
    };

    UrlInfo() = default;

    bool isValid() const { return m_valid; }
    QString name() const { return m_name; }
    int permissions() const { return m_permissions; }
    QString owner() const { return m_owner; }
    QString group() const { return m_group; }
    qint64 size() const { return m_size; }
    QDateTime lastModified() const { return m_lastModified; }
    QDateTime lastRead() const { return m_lastRead; }
    bool isDir() const { return m_dir; }
    bool isFile() const { return m_file; }
    bool isSymLink() const { return m_symLink; }
    bool isWritable() const { return m_writable; }
    bool isReadable() const { return m_readable; }
    bool isExecutable() const { return m_executable; }

    void setName(const QString &name);
    void setPermissions(int permissions) { m_permissions = permissions; }
    void setOwner(const QString &owner) { m_owner = owner; }
    void setGroup(const QString &group) { m_group = group; }
    void setSize(qint64 size) { m_size = size; }
    void setLastModified(const QDateTime &time) { m_lastModified = time; }
    void setLastRead(const QDateTime &time) { m_lastRead = time; }
    void setDir(bool dir) { m_dir = dir; }
    void setFile(bool file) { m_file = file; }
    void setSymLink(bool symLink) { m_symLink = symLink; }
    void setWritable(bool writable) { m_writable = writable; }
    void setReadable(bool readable) { m_readable = readable; }
    void setExecutable(bool executable) { m_executable = executable; }

    bool operator==(const UrlInfo &other) const;
    bool operator!=(const UrlInfo &other) const { return !(*this == other); }

    // Parses one line of a LIST reply (Unix "ls -l" or DOS/IIS style); an invalid entry when the
    // line is neither, or names "." or "..". `now` decides the year of Unix entries that show a time.
    static UrlInfo fromListLine(const QString &line, const QDateTime &now = WallClock::now());

    // True when `name` is one plain file or folder name that may be joined to a local folder:
    // not empty, not "." or "..", no "/" or "\", no control characters.
    static bool isPlainName(const QString &name);

private:
    QString m_name;
    QString m_owner;
    QString m_group;
    QDateTime m_lastModified;
    QDateTime m_lastRead;
    qint64 m_size = 0;
    int m_permissions = 0;
    bool m_valid = false;
    bool m_dir = false;
    bool m_file = false;
    bool m_symLink = false;
    bool m_writable = false;
    bool m_readable = false;
    bool m_executable = false;
};

} // namespace kxftp

Q_DECLARE_METATYPE(kxftp::UrlInfo)

#endif // KXFTP_URLINFO_H
