#ifndef LEGACYFIRMWARE_H
#define LEGACYFIRMWARE_H

// The rules of the older .zip firmware update that need no relay: the package's file name against the
// relay's identity, the firmware and tool levels, meta.txt, the downgrade guard with kxv.bin, the relay's
// boot-loader environment (printenv.txt) and the commands and upload arguments made from it, the choice of
// the inner archive, and the texts of the upload's result codes. The update itself (FirmwareDialog) calls
// them; each is pure so that tables can test it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <tuple>

namespace LegacyFirmware {

// A version as (major, minor, build), compared element by element.
struct Version
{
    quint16 major = 0;
    quint16 minor = 0;
    quint16 build = 0;
    bool operator<(const Version &other) const
    {
        return std::tie(major, minor, build) < std::tie(other.major, other.minor, other.build);
    }
    bool operator==(const Version &other) const
    {
        return std::tie(major, minor, build) == std::tie(other.major, other.minor, other.build);
    }
};

// The 400 series' rule: a name beginning with a lower-case "v" always passes; otherwise its first letters
// must match the marker the identity (hardware configuration and serial number, joined) carries.
bool fileNameMatches(const QString &fileName, const QString &identity);
// A relay whose firmware is too old for this update (1.0.3 up to build 399); a version text without the
// parts this reads is not too old.
bool firmwareTooOld(const QString &version);
// The highest tool level a relay may ask of this program.
constexpr uint ToolLevel = 6;
// meta.txt's content: true when some line gives REQUIRED_TUNEDESK_VERSION a level this program has.
bool metaAccepts(const QByteArray &content);

// kxv.bin: six bytes, the version in bytes 2, 3 and 4-5 (big-endian). False when the content is short.
bool readKxv(const QByteArray &content, Version *version);
enum class Guard { NotApplicable, Passes, Refused };
// The downgrade guard: `package` is kxv.bin's version ((0, 0, 1) without the file).
Guard downgradeGuard(const QString &relayVersion, bool series450, const Version &package);

// The command that has the relay write its boot-loader variables into printenv.txt.
QString printenvCommand(bool series450);

// What printenv.txt gives, as the dialog's address fields show it.
struct Environment
{
    QString relayIp;
    QString backMac;
    QString backIp;
    QString mask;
    QString gateway;
};
Environment parsePrintenv(const QByteArray &content, bool series450);
// Whether the values may go into a command line or the upload: dotted IPv4 addresses and mask, six hex
// pairs for the MAC (the 450 series' environment gives none; a given one is checked). On refusal `name`
// is the relay's variable and `value` what it gave.
bool checkEnvironment(const Environment &environment, bool series450, QString *name, QString *value);
bool isDottedIpv4(const QString &text);
// A dotted IPv4 address that names one host: not 0.x.x.x (no address), not multicast, not from 240 up
// (reserved, and the broadcast address).
bool isHostIpv4(const QString &text);
bool isMacAddress(const QString &text);
// The boot loader's temporary variables, one command line each.
QStringList setenvCommands(const Environment &environment, const QString &serverIp, bool series450);

// The upload's arguments: IPv4 in network byte order (the first octet in the lowest-addressed byte), 0
// for a text that is no address; the MAC from colon-separated hex parts (missing ones 0, extra ignored,
// each its low 8 bits).
quint32 ipv4Argument(const QString &text);
void macArgument(const QString &text, quint8 mac[6]);

// The inner archive to upload from the unpacked package in `folder`, or empty. The 400 series' choice may
// come with a report for the log.
QString chooseArchive400(const QString &folder, const QString &serialNumber, const QString &version, QString *report);
QString chooseArchive450(const QString &folder);
// A package that is nothing but fw.zip.
bool isSingleArchive(const QString &folder);

// The text the dialog shows for an upload's result code (0 is success and has none).
QString resultText(int code);

} // namespace LegacyFirmware

#endif // LEGACYFIRMWARE_H
