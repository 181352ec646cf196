#ifndef ARCHIVELISTING_H
#define ARCHIVELISTING_H

#include <QCoreApplication>
#include <QString>
#include <QVector>

class MemberLimits;

// The member list of an archive as 7-Zip's technical listing ("l -slt") prints it, and the check
// that decides whether the archive may be unpacked at all. The listing is outside input: member
// names come from whoever made the archive. The reader is strict: any line it does not understand
// makes the whole listing unreadable, so that no trick of the names can hide a member from the
// check.
class ArchiveListing
{
    Q_DECLARE_TR_FUNCTIONS(ArchiveListing)

public:
    struct Entry
    {
        QString path;
        bool folder = false;
        // The "Attributes" text: Windows attribute letters, then (for archives made on a Unix
        // system) the file mode as "ls -l" shows it.
        QString attributes;
        // A "Symbolic Link" or "Hard Link" target, when 7-Zip names one.
        QString linkTarget;
        // The unpacked size the archive states ("Size"), -1 when it states none.
        qint64 size = -1;
        // The name's bytes are no UTF-8 text; `path` shows each byte that is not as \xHH.
        bool invalidName = false;
    };

    // Longest listing read; an archive that lists more is refused.
    static constexpr int MaxListingBytes = 32 * 1024 * 1024;
    static constexpr int MaxEntries = 100000;
    // The longest member name, and the longest part of one between "/" (in UTF-8 bytes, as the file
    // systems count a file name).
    static constexpr int MaxNameLength = 1024;
    static constexpr int MaxPartLength = 255;

    // Reads the standard output of "7z l -slt". False, with errorString(), when it is no such
    // listing; the entries read so far are then dropped.
    bool parse(const QByteArray &output);
    const QVector<Entry> &entries() const { return m_entries; }
    QString errorString() const { return m_error; }

    // Why a member must not be unpacked, or an empty text when it may: a name that is no UTF-8 text
    // or too long, a link, a special file (device, pipe, socket), an absolute name or a name with a
    // ".." part (with "/" or "\" as separators, as either system reads them).
    static QString refusal(const Entry &entry);
    // The first refusal of the listing as a whole sentence, or an empty text.
    QString check() const;
    // Why the members must not be unpacked for their count or size, or an empty text: more files than
    // the limits allow, a file that states more than the per-member limit, or files that state more
    // than the total limit in all. A member that
    // states no size counts as none here; what the unpack leaves is measured again.
    QString sizeCheck(const MemberLimits &limits) const;
    // The sum of the stated sizes of the files.
    qint64 totalSize() const;

    // `size` bytes as text: UTF-8, except that a byte which is no part of UTF-8 text shows as "\xHH";
    // `valid` tells whether every byte was UTF-8.
    static QString decodedName(const char *bytes, int size, bool *valid = nullptr);

    // The last part of a member's name, as a flat unpack names its file on this system.
    static QString fileName(const QString &path);

private:
    QVector<Entry> m_entries;
    QString m_error;
};

#endif // ARCHIVELISTING_H
