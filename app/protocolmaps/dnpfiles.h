#ifndef DNPFILES_H
#define DNPFILES_H

#include <QCoreApplication>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The two files of the DNP3 point configuration, without widgets: the relay's master map
// (dnp3_mastermap.txt, the points it can offer) and the configuration (dnp3.cfg, the points chosen,
// per kind, with their classes). Both are read as UTF-8 with either line end; what is written has
// CRLF line ends, as the relay reads it.
class DnpFiles
{
    Q_DECLARE_TR_FUNCTIONS(DnpFiles)

public:
    // The point kinds, in the order of the configuration's sections and of the dialog's lists.
    enum Kind { BinaryInput, AnalogInput, DoubleBitInput, Command, Counter, KindCount };
    // The most points of one kind the relay takes.
    static constexpr int MaxPoints = 100;
    // The largest file read: far above a master map of a few thousand points or five full lists,
    // and small enough that a hostile file cannot fill the memory with rows.
    static constexpr qint64 DefaultMaxFileBytes = 1024 * 1024;

    // "BI", "AI", "DBI", "CMD", "CNTR"; the section names of dnp3.cfg and the type names of the map.
    static QString kindKey(int kind);
    // The kind of a key (case-sensitive), -1 for any other text.
    static int kindOf(const QString &key);

    // Reads a text file whole as its lines (UTF-8, a CR before the LF dropped). False with `error`
    // when it cannot be opened, holds more than `maxBytes` or holds a NUL byte.
    static bool readLines(const QString &path, qint64 maxBytes, QStringList *lines, QString *error);

    // One point of the master map: its tab-separated fields 1 to 3 as written.
    struct MasterEntry
    {
        QString id;
        QString kind;
        QString name;
    };
    // The entries of a master map's lines: the first line (a header) and empty lines are skipped, and
    // so is a line of fewer than three fields, which names no point.
    static QVector<MasterEntry> parseMasterMap(const QStringList &lines);

    // One data line of a configuration, as the reading rules take it.
    struct ConfigLine
    {
        int kind;
        int number;
        int pointClass; // 0 for a command
    };
    // The accepted data lines in file order: lines before the first known section and in sections
    // of other names are ignored.
    static QVector<ConfigLine> parseConfig(const QStringList &lines);

    // Point number and class of each row of one kind, in row order.
    using PointList = QVector<QPair<int, int>>;
    // The configuration file: all five sections in their order, each with at most MaxPoints rows.
    static QByteArray composeConfig(const QVector<PointList> &lists);

    // The map window's export: a header line, then the three cells of each row, tab-separated.
    static QByteArray composeMapExport(const QVector<QStringList> &rows);
};

#endif // DNPFILES_H
