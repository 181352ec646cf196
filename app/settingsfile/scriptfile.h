#ifndef SCRIPTFILE_H
#define SCRIPTFILE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Commissioning scripts (".scr"): the stored form, the command lines and the items the runner
// reads from the relay's valids report. Everything here is pure so that the runner stays small.
//
// A script is stored scrambled: the byte at index k holds the plain character plus k modulo
// ScrambleModulus. A carriage return directly before a line feed is dropped before counting, as
// the tool that prepares scripts reads them in text mode.
class ScriptFile
{
public:
    // Shared with the tool that prepares the scripts: changing it breaks every existing script.
    static constexpr int ScrambleModulus = 7;
    // Longest script file that is read; a commissioning script has a few hundred lines.
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

    enum Command {
        Unknown,
        Pchk,
        Dbwn,
        Reboot,
        Valids,
        FwUnzip,
        MenuSet,
        FtpUp,
        LogicUp,
        DrUp,
        I61850Up,
        MimicSet,
        DrGet,
        SetDefaults,
        LxCmd,
        Sleep,
    };

    struct CommandInfo
    {
        const char *word;
        Command command;
        int minTokens; // the command word included
    };

    // The items of the valids report's last "Type:" part.
    struct ValidsItems
    {
        QString deviceType;
        QString di;
        QString dout;
        QString arc; // empty when the report names none
    };

    static QString descramble(const QByteArray &stored);
    // False (and nothing written to `stored`) when a character cannot be stored: one beyond
    // Latin-1 after its offset, or one that would store a carriage return before a line feed.
    static bool scramble(const QString &plain, QByteArray *stored);
    // The command lines: comment lines ("#...") and empty lines dropped, a trailing carriage
    // return cut, lines of blanks only kept.
    static QStringList keptLines(const QString &text);
    // Reads and descrambles a script file; false with `error` set when it cannot be read.
    static bool read(const QString &path, QStringList *lines, QString *error);

    // Cut at every single blank, empty tokens kept.
    static QStringList tokens(const QString &line);
    // The table entry of a command word (compared case-sensitively); Unknown for any other word.
    static CommandInfo command(const QString &word);
    static const CommandInfo *commandTable(int *count);
    // "LXCMD" arguments: every token after the word, each followed by one blank.
    static QString shellCommand(const QStringList &tokens);
    // "DBWN" value: tokens 2 to the last joined with single blanks.
    static QString joinedValue(const QStringList &tokens);

    static ValidsItems validsItems(const QString &report);
    // Capital "R"s in the last "-" part of the first word after the last "Ordercode:".
    static int rCount(const QString &report);
    // Letters, digits and "_" only, not empty: a device type may become part of a path.
    static bool isValidDeviceType(const QString &deviceType);
    // Decimal digits only, not empty.
    static bool isCount(const QString &count);
    // Both checks on every item that names a file; the ARC count may be empty.
    static bool isUsable(const ValidsItems &items);
    // "XY-16DI-8DO-1ARC-menustruct.xml", or without the ARC part when the report has none.
    static QString deviceMenuFileName(const ValidsItems &items);
    static QString genericMenuFileName(const QString &deviceType);

    // A file argument names a file directly in the script's folder: not empty, no "/" or "\",
    // not "." or "..".
    static bool isPlainFileName(const QString &argument);
    // The path of such a file in `directory`, empty when the argument is refused or the file
    // resolves (through links) outside the folder.
    static QString fileInDirectory(const QString &directory, const QString &argument);
};

#endif // SCRIPTFILE_H
