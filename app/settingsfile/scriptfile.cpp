/*
 * Reads script files and takes their lines apart. read() loads a size-limited file, undoes the
 * scrambling and drops empty lines and comments; tokens() splits a line, command() looks a word
 * up, and shellCommand() or joinedValue() puts arguments together again. Other functions extract
 * device figures from a report, check them and build a menu file name, or confine a file argument
 * to one folder.
 */
#include "scriptfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const ScriptFile::CommandInfo Commands[] = {
    {"PCHK", ScriptFile::Pchk, 3},
    {"DBWN", ScriptFile::Dbwn, 3},
    {"REBOOT", ScriptFile::Reboot, 1},
    {"VALIDS", ScriptFile::Valids, 1},
    {"FWUNZIP", ScriptFile::FwUnzip, 1},
    {"MENUSET", ScriptFile::MenuSet, 1},
    {"FTPUP", ScriptFile::FtpUp, 2},
    {"LOGICUP", ScriptFile::LogicUp, 2},
    {"DRUP", ScriptFile::DrUp, 2},
    {"I61850UP", ScriptFile::I61850Up, 2},
    {"MIMICSET", ScriptFile::MimicSet, 2},
    {"DRGET", ScriptFile::DrGet, 1},
    {"SETDEFAULTS", ScriptFile::SetDefaults, 1},
    {"LXCMD", ScriptFile::LxCmd, 1},
    {"SLEEP", ScriptFile::Sleep, 2},
};

const QLatin1Char Blank(' ');

// The text after the last ":" of an item, the whole item without one.
QString afterColon(const QString &item)
{
    const int colon = item.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? item : item.mid(colon + 1);
}

} // namespace

QString ScriptFile::descramble(const QByteArray &stored)
{
    QString plain;
    plain.reserve(stored.size());
    int index = 0;
    for (int i = 0; i < stored.size(); ++i) {
        const uchar byte = uchar(stored.at(i));
        // The carriage return of a CR LF pair is skipped without advancing `index`, so a file
        // whose line feeds were converted to CR LF still decodes with the right offsets.
        if (byte == '\r' && i + 1 < stored.size() && stored.at(i + 1) == '\n')
            continue;
        // With a modulus above 1, the bytes "AC" become "AB": 67 - 1 = 66.
        plain.append(QChar(ushort(int(byte) - index % ScrambleModulus)));
        ++index;
    }
    return plain;
}

bool ScriptFile::scramble(const QString &plain, QByteArray *stored)
{
    QByteArray out;
    out.reserve(plain.size());
    for (int k = 0; k < plain.size(); ++k) {
        const int code = plain.at(k).unicode() + k % ScrambleModulus;
        // Refuses what could not be read back: a code beyond one byte, or a CR LF pair, whose CR
        // descramble() would skip. `stored` then stays unchanged.
        if (code > 0xFF || (code == '\n' && out.endsWith('\r')))
            return false;
        out.append(char(code));
    }
    *stored = out;
    return true;
}

QStringList ScriptFile::keptLines(const QString &text)
{
    QStringList kept;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Chopped first, so a line holding just a carriage return counts as empty. A line of
        // blanks is kept, and "#" marks a comment only in the first column.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        kept.append(line);
    }
    return kept;
}

bool ScriptFile::read(const QString &path, QStringList *lines, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.size() > MaxFileBytes) {
        *error = QStringLiteral("file too large");
        return false;
    }
    // Asking for one byte over the limit catches a file that grew after the size check.
    const QByteArray stored = file.read(MaxFileBytes + 1);
    if (stored.size() > MaxFileBytes || file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    *lines = keptLines(descramble(stored));
    return true;
}

QStringList ScriptFile::tokens(const QString &line)
{
    // Empty parts are kept so that joinedValue() can restore runs of blanks: "PCHK a b  c" gives
    // back "b  c".
    return line.split(Blank, Qt::KeepEmptyParts);
}

const ScriptFile::CommandInfo *ScriptFile::commandTable(int *count)
{
    *count = int(sizeof(Commands) / sizeof(Commands[0]));
    return Commands;
}

ScriptFile::CommandInfo ScriptFile::command(const QString &word)
{
    for (const CommandInfo &info : Commands) {
        if (word == QLatin1String(info.word))
            return info;
    }
    return CommandInfo {"", Unknown, 1};
}

QString ScriptFile::shellCommand(const QStringList &tokens)
{
    QString line;
    // The last argument gets a blank after it too: "LXCMD ls -l" gives "ls -l ".
    for (int i = 1; i < tokens.size(); ++i)
        line += tokens.at(i) + Blank;
    return line;
}

QString ScriptFile::joinedValue(const QStringList &tokens)
{
    return tokens.mid(2).join(Blank);
}

ScriptFile::ValidsItems ScriptFile::validsItems(const QString &report)
{
    const QString marker = QStringLiteral("Type:");
    const int at = report.lastIndexOf(marker);
    QString rest = at < 0 ? report : report.mid(at + marker.size());
    rest.remove(QLatin1Char('\n'));
    // "Type:KX DI:8 DO:4 ARC:1" gives KX, 8, 4 and 1. A missing piece becomes an empty text, which
    // isUsable() rejects except for the fourth.
    const QStringList pieces = rest.split(Blank, Qt::KeepEmptyParts);
    ValidsItems items;
    items.deviceType = pieces.value(0);
    items.di = afterColon(pieces.value(1));
    items.dout = afterColon(pieces.value(2));
    if (pieces.size() > 3)
        items.arc = afterColon(pieces.at(3));
    return items;
}

int ScriptFile::rCount(const QString &report)
{
    const QString marker = QStringLiteral("Ordercode:");
    const int at = report.lastIndexOf(marker);
    const QString rest = at < 0 ? report : report.mid(at + marker.size());
    const QString code = rest.split(Blank, Qt::KeepEmptyParts).value(0);
    // "Ordercode:KX-R1-RR2" counts 2, from the piece after the last "-". split() returns at least
    // one piece, so constLast() has one even for an empty code.
    return code.split(QLatin1Char('-')).constLast().count(QLatin1Char('R'));
}

bool ScriptFile::isValidDeviceType(const QString &deviceType)
{
    if (deviceType.isEmpty())
        return false;
    for (const QChar c : deviceType) {
        // The ASCII test is needed because isLetterOrNumber() also accepts letters and digits of
        // other scripts.
        if (c.unicode() > 0x7F || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

bool ScriptFile::isCount(const QString &count)
{
    if (count.isEmpty() || count.size() > 9)
        return false;
    for (const QChar c : count) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool ScriptFile::isUsable(const ValidsItems &items)
{
    return isValidDeviceType(items.deviceType) && isCount(items.di) && isCount(items.dout)
        && (items.arc.isEmpty() || isCount(items.arc));
}

QString ScriptFile::deviceMenuFileName(const ValidsItems &items)
{
    // KX, 8, 4 and 1 give "KX-8DI-4DO-1ARC-menustruct.xml"; without the last,
    // "KX-8DI-4DO-menustruct.xml".
    QString name = items.deviceType + QLatin1Char('-') + items.di + QStringLiteral("DI-") + items.dout;
    if (!items.arc.isEmpty())
        return name + QStringLiteral("DO-") + items.arc + QStringLiteral("ARC-menustruct.xml");
    return name + QStringLiteral("DO-menustruct.xml");
}

QString ScriptFile::genericMenuFileName(const QString &deviceType)
{
    return deviceType + QStringLiteral("-999DI-999DO-1ARC-menustruct.xml");
}

bool ScriptFile::isPlainFileName(const QString &argument)
{
    return !argument.isEmpty() && !argument.contains(QLatin1Char('/')) && !argument.contains(QLatin1Char('\\'))
        && argument != QLatin1String(".") && argument != QLatin1String("..") && !argument.contains(QChar(0))
        && !argument.contains(QLatin1Char(':'));
}

QString ScriptFile::fileInDirectory(const QString &directory, const QString &argument)
{
    if (!isPlainFileName(argument) || directory.isEmpty())
        return QString();
    const QString path = QDir(directory).absoluteFilePath(argument);
    const QFileInfo info(path);
    // exists() is false for a dangling link, so isSymLink() sends that on to the refusal below; a
    // free name is returned.
    if (!info.exists() && !info.isSymLink())
        return path;
    const QString folder = QFileInfo(directory).canonicalFilePath();
    const QString resolved = info.canonicalFilePath();
    // A link is accepted when its target lies directly in the folder. Both sides are canonical, so
    // a `directory` that is itself a link still compares equal.
    if (folder.isEmpty() || resolved.isEmpty() || QFileInfo(resolved).absolutePath() != folder)
        return QString();
    return path;
}
