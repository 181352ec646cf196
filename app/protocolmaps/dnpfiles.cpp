/*
 * Converts between the text of the two DNP3 files and plain lists, without any state of its own.
 * readLines comes first and yields the lines that parseMasterMap or parseConfig then turns into
 * entries; composeConfig goes the other way, and its output reads back through parseConfig. The
 * parsers skip lines that do not fit, without a message.
 */
#include "dnpfiles.h"
#include "mapfiles.h"

#include <QDir>

namespace {

// In the order of the Kind enum, since the lookups below use the kind as the index.
const char *const KindKeys[DnpFiles::KindCount] = {"BI", "AI", "DBI", "CMD", "CNTR"};

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

} // namespace

QString DnpFiles::kindKey(int kind)
{
    if (kind < 0 || kind >= KindCount)
        return QString();
    return QString::fromLatin1(KindKeys[kind]);
}

// A result of -1 must be checked for before it is used as an index.
int DnpFiles::kindOf(const QString &key)
{
    for (int kind = 0; kind < KindCount; ++kind) {
        if (key == QLatin1String(KindKeys[kind]))
            return kind;
    }
    return -1;
}

bool DnpFiles::readLines(const QString &path, qint64 maxBytes, QStringList *lines, QString *error)
{
    QByteArray bytes;
    if (!MapFiles::readBytes(path, maxBytes, tr("%1 is larger than the %2 a DNP3 file may have."), &bytes, error))
        return false;
    // A NUL byte belongs to no line of these files: the file is refused whole rather than read up to it,
    // so that a Save or Send never writes back a list cut short.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) {
        *error = tr("%1 holds a NUL byte in line %2; it is no DNP3 text file and was not read.")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(bytes.left(nul).count('\n') + 1);
        return false;
    }
    // A text that ends with a line end yields one empty last line, which both parsers skip.
    QStringList result = QString::fromUtf8(bytes.constData(), bytes.size()).split(QLatin1Char('\n'));
    for (QString &line : result) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    *lines = result;
    return true;
}

QVector<DnpFiles::MasterEntry> DnpFiles::parseMasterMap(const QStringList &lines)
{
    QVector<MasterEntry> entries;
    for (int i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 3)
            continue;
        entries.append({fields.at(0), fields.at(1), fields.at(2)});
    }
    return entries;
}

QVector<DnpFiles::ConfigLine> DnpFiles::parseConfig(const QStringList &lines)
{
    QVector<ConfigLine> result;
    int section = -1;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The name runs from the last '[' to the next ']', or to the end of the line when
            // there is none: "[AI" still opens the AI section. An unknown name gives -1, so its
            // lines are ignored rather than added to the section before.
            const int open = line.lastIndexOf(QLatin1Char('['));
            const int close = line.indexOf(QLatin1Char(']'), open + 1);
            section = kindOf(close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1));
            continue;
        }
        if (section < 0)
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        // A field that is not a number counts as 0; a single field is both number and class.
        const int number = fields.first().toInt();
        const int pointClass = section == Command ? 0 : fields.last().toInt();
        result.append({section, number, pointClass});
    }
    return result;
}

QByteArray DnpFiles::composeConfig(const QVector<PointList> &lists)
{
    QByteArray out;
    for (int kind = 0; kind < KindCount; ++kind) {
        out += '[' + QByteArray(KindKeys[kind]) + ']' + LineEnd;
        // A caller may pass fewer lists than there are kinds; the missing sections are written as
        // a heading without rows.
        const PointList points = kind < lists.size() ? lists.at(kind) : PointList();
        for (int row = 0; row < points.size() && row < MaxPoints; ++row) {
            out += QByteArray::number(points.at(row).first);
            // Commands have one field, the others two: a row under [CMD] looks like "12", one
            // under [BI] like "12,2".
            if (kind != Command)
                out += ',' + QByteArray::number(points.at(row).second);
            out += LineEnd;
        }
    }
    return out;
}

QByteArray DnpFiles::composeMapExport(const QVector<QStringList> &rows)
{
    QByteArray out = QByteArrayLiteral("ID\tType\tDescription") + LineEnd;
    for (const QStringList &row : rows)
        out += row.join(QLatin1Char('\t')).toUtf8() + LineEnd;
    return out;
}
