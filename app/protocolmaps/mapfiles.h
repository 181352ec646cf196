#ifndef MAPFILES_H
#define MAPFILES_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QStandardItemModel;

// What the IEC, SPA and Modbus map windows share of their files: the maps come with the settings
// package and are read as text (UTF-8 unless a byte-order mark names another encoding, either line
// end); what the windows write has CRLF line ends and replaces a file only when it is complete.
class MapFiles
{
    Q_DECLARE_TR_FUNCTIONS(MapFiles)

public:
    // The largest map file read: far above a relay's map of a few thousand points, small enough that
    // a hostile file cannot fill the memory with rows.
    static constexpr qint64 DefaultMaxFileBytes = 4 * 1024 * 1024;
    // The lines of a map file read, and the fields of a line shown: a relay's map has a few thousand
    // points of fewer than ten fields. Within the size limit, a file of short lines would otherwise
    // make two million rows (some 430 bytes each), and a line of a million tabs as many columns, each
    // measured to fit (minutes).
    static constexpr int MaxLines = 100000;
    static constexpr int MaxFields = 64;

    // Reads a text file whole as its lines (a CR before the LF dropped; a last empty line after the
    // final line end is not a line), the first MaxLines of them: the number of lines left out is said
    // on the diagnostics output. False with `error` when it cannot be opened, cannot be read, or
    // holds more than `maxBytes`.
    static bool readLines(const QString &path, qint64 maxBytes, QStringList *lines, QString *error);
    // The first MaxFields fields of `line` split at `separator`, as QString::split gives them;
    // `cut` is set when the line has more.
    static QStringList splitFields(const QString &line, QChar separator, bool *cut = nullptr);
    // Says on the diagnostics output that `lines` lines of `path` had more fields than are shown.
    static void reportCutLines(const QString &path, int lines);
    // Reads a file whole into `bytes`, refusing one of more than `maxBytes` (also one whose size is not
    // known before it is read: a pipe, a device). False with `error` when it cannot be opened or read,
    // or with `tooLarge` (%1 the file, %2 the limit) when it is larger.
    static bool readBytes(const QString &path, qint64 maxBytes, const QString &tooLarge, QByteArray *bytes,
        QString *error);

    // Says on the diagnostics output why a map file of the package was not read (`error` from readLines or
    // readBytes). A file that is not there is no news: the package's map members are optional, and an
    // absent one is simply not shown. Only a file that is there and could not be read is named.
    static void reportUnread(const QString &path, const QString &error);

    // Each line followed by CR LF, as UTF-8.
    static QByteArray composeLines(const QStringList &lines);
    // Writes `lines` to `path` through a temporary file; false with `error` when it could not.
    static bool writeLines(const QString &path, const QStringList &lines, QString *error);

    // Copies `source` byte for byte to `destination`; an existing destination is replaced only by a
    // complete copy. False with `error` when the source cannot be read or the copy not written.
    static bool copyFile(const QString &source, const QString &destination, QString *error);

    // The text of a column title, empty for a column without one (the model would give its number).
    static QString columnTitle(const QStandardItemModel *model, int column);
    // A model as one block of an export: its object name, its titles and its rows, tab-separated.
    static QStringList exportBlock(const QStandardItemModel *model);
};

#endif // MAPFILES_H
