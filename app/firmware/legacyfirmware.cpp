/*
 * Decides from texts, bytes and the unpacked folder whether an older .zip package fits a relay,
 * and prepares what its upload needs. No result is kept between calls: refusals come back as
 * return values, and texts for the user pass through one translation helper. The environment
 * functions form a chain: the relay runs printenvCommand's line, parsePrintenv reads the file it
 * wrote, and checkEnvironment must accept the values before setenvCommands or the argument
 * converters use them.
 */
#include "legacyfirmware.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QtEndian>

#include <cstring>

namespace LegacyFirmware {

namespace {

// Uses the dialog's translation context, because these free functions have no tr() of their own.
QString translated(const char *text)
{
    return QCoreApplication::translate("FirmwareDialog", text);
}

// The relay's triple: major and minor keep their low 8 bits.
bool numberAt(const QStringList &list, int at, uint *value)
{
    if (at >= list.size())
        return false;
    // A failed conversion still stores 0 in *value, so callers must test the result and not the
    // number.
    bool ok = false;
    *value = list.at(at).trimmed().toUInt(&ok);
    return ok;
}

} // namespace

bool fileNameMatches(const QString &fileName, const QString &identity)
{
    if (fileName.startsWith(QLatin1Char('v')))
        return true;
    static const std::pair<const char *, const char *> markers[]
        = {{"KX-G", "G"}, {"KX-M", "M"}, {"KX-T", "T"}, {"KX-R", "R"}};
    // One known marker in the identity closes the fallback below: "QWRTA1.zip" is refused for an
    // identity with "KX-G" but passes for one without any of the four markers.
    bool anyMarker = false;
    for (const auto &marker : markers) {
        if (!identity.contains(QLatin1String(marker.first)))
            continue;
        anyMarker = true;
        if (fileName.startsWith(QLatin1String(marker.second)))
            return true;
    }
    return !anyMarker && fileName.startsWith(QLatin1String("QWRTA"));
}

bool firmwareTooOld(const QString &version)
{
    if (version.startsWith(QLatin1String("vWORK"), Qt::CaseInsensitive) || version == QLatin1String("1.0c"))
        return false;
    // "v1.0.3-399" splits into "v1.0.3" and 399; mid(1) drops the leading letter, and the relay
    // counts as too old. "v1.0.3-400" does not.
    const QStringList parts = version.split(QLatin1Char('-'));
    uint build = 0;
    // Without a build part there is nothing to compare.
    if (parts.size() < 2 || parts.at(0).mid(1) != QLatin1String("1.0.3") || !numberAt(parts, 1, &build))
        return false;
    return build <= 399;
}

bool metaAccepts(const QByteArray &content)
{
    for (const QByteArray &line : content.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (!text.startsWith(QLatin1String("REQUIRED_TUNEDESK_VERSION")))
            continue;
        // Exactly one space may separate name and level, as a second one makes three parts. A
        // carriage return after the level is harmless, since numberAt trims. A line that fails
        // does not end the search; a later one can still accept.
        const QStringList parts = text.split(QLatin1Char(' '));
        uint level = 0;
        if (parts.size() == 2 && numberAt(parts, 1, &level) && level <= ToolLevel)
            return true;
    }
    return false;
}

bool readKxv(const QByteArray &content, Version *version)
{
    // A short record would read as zeros, and (0, 0, 0) passes the guard.
    if (content.size() < 6)
        return false;
    // Read as unsigned, because a plain char may be signed and a byte from 0x80 up would then
    // widen to a wrong number. Bytes 4-5 of 01 2C give build 300.
    const auto *bytes = reinterpret_cast<const uchar *>(content.constData());
    version->major = bytes[2];
    version->minor = bytes[3];
    version->build = qFromBigEndian<quint16>(bytes + 4);
    return true;
}

Guard downgradeGuard(const QString &relayVersion, bool series450, const Version &package)
{
    if (!relayVersion.contains(QLatin1String("v2.")))
        return Guard::NotApplicable;
    const QStringList parts = relayVersion.split(QLatin1Char('-'));
    const int dotted = series450 ? 0 : 1;
    const int buildPart = series450 ? 1 : 2;
    if (parts.size() <= buildPart)
        return Guard::NotApplicable;
    const QStringList pieces = parts.at(dotted).mid(1).split(QLatin1Char('.'));
    uint major = 0;
    uint minor = 0;
    uint build = 0;
    if (pieces.size() < 4 || !numberAt(pieces, 2, &major) || !numberAt(pieces, 3, &minor)
        || !numberAt(parts, buildPart, &build))
        return Guard::NotApplicable;
    // Cut to the widths kxv.bin has for the same fields, so that both versions compare alike: a
    // major of 260 becomes 4.
    const Version relay {quint16(major & 0xff), quint16(minor & 0xff), quint16(build)};
    const Version threshold = series450 ? Version {7, 1, 68} : Version {1, 3, 148};
    // A relay still below the threshold may take any package; the package's version matters only
    // from the threshold up.
    if (relay < threshold)
        return Guard::Passes;
    // For the 400 series (1, 3, 148) passes and (1, 3, 147) is refused. (0, 0, 0) passes although
    // it is below, while (0, 0, 1), used when there is no kxv.bin, is refused.
    return !(package < threshold) || package == Version {0, 0, 0} ? Guard::Passes : Guard::Refused;
}

QString printenvCommand(bool series450)
{
    return series450
        ? QStringLiteral("fw_printenv netmask_back gatewayip_back ipaddr_back serverip_back > "
                         "/home/firmware/ftp/printenv.txt")
        : QStringLiteral("fw_printenv ethaddr netmask gatewayip ipaddr serverip > /tmp/ftproot/ftp/printenv.txt");
}

Environment parsePrintenv(const QByteArray &content, bool series450)
{
    Environment env;
    const QString suffix = series450 ? QStringLiteral("_back") : QString();
    for (const QByteArray &raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // Without a "=" lastIndexOf gives -1 and the whole line becomes the value, which the
        // address checks then refuse. If several lines hold the same name, the last one wins.
        const QString value = line.mid(line.lastIndexOf(QLatin1Char('=')) + 1).trimmed();
        if (line.contains(QLatin1String("ethaddr")))
            env.backMac = value;
        if (line.contains(QLatin1String("netmask") + suffix))
            env.mask = value;
        if (line.contains(QLatin1String("gatewayip") + suffix))
            env.gateway = value;
        if (line.contains(QLatin1String("ipaddr") + suffix)) {
            // One variable fills both fields; the check and the commands below read only backIp.
            env.backIp = value;
            env.relayIp = value;
        }
    }
    return env;
}

bool isDottedIpv4(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    // The pattern limits only the number of digits, so 256 to 999 are refused here. Group 0 is the
    // whole match, hence the start at 1.
    for (int i = 1; i <= 4; ++i) {
        if (match.captured(i).toUInt() > 255)
            return false;
    }
    return true;
}

bool isHostIpv4(const QString &text)
{
    if (!isDottedIpv4(text))
        return false;
    const uint first = text.section(QLatin1Char('.'), 0, 0).toUInt();
    return first != 0 && first < 224;
}

bool isMacAddress(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    return form.match(text).hasMatch();
}

bool checkEnvironment(const Environment &environment, bool series450, QString *name, QString *value)
{
    const QString suffix = series450 ? QStringLiteral("_back") : QString();
    // The names carry the series' suffix so that a refusal names the variable as the relay knows
    // it. The first bad value ends the check; on success `name` and `value` stay untouched.
    const std::pair<QString, const QString *> addresses[] = {{QStringLiteral("ipaddr") + suffix, &environment.backIp},
        {QStringLiteral("netmask") + suffix, &environment.mask},
        {QStringLiteral("gatewayip") + suffix, &environment.gateway}};
    for (const auto &address : addresses) {
        if (!isDottedIpv4(*address.second)) {
            *name = address.first;
            *value = *address.second;
            return false;
        }
    }
    // The 400 series must give a MAC, as setenvCommands writes it; the 450 series may leave it
    // empty.
    if ((!series450 || !environment.backMac.isEmpty()) && !isMacAddress(environment.backMac)) {
        *name = QStringLiteral("ethaddr");
        *value = environment.backMac;
        return false;
    }
    return true;
}

QStringList setenvCommands(const Environment &environment, const QString &serverIp, bool series450)
{
    if (series450)
        return {QStringLiteral("fw_setenv serverip_back ") + serverIp};
    // Values are joined unquoted into the command lines, so the environment must have passed
    // checkEnvironment. That check does not cover serverIp, which is the caller's to verify.
    return {QStringLiteral("fw_setenv serverip ") + serverIp,
        QStringLiteral("fw_setenv ipaddr_tmp ") + environment.backIp,
        QStringLiteral("fw_setenv netmask_tmp ") + environment.mask,
        QStringLiteral("fw_setenv gatewayip_tmp ") + environment.gateway,
        QStringLiteral("fw_setenv ethaddr_tmp ") + environment.backMac,
        QStringLiteral("fw_setenv serverip_tmp ") + serverIp};
}

quint32 ipv4Argument(const QString &text)
{
    if (!isDottedIpv4(text))
        return 0;
    const QStringList octets = text.split(QLatin1Char('.'));
    uchar bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uchar(octets.at(i).toUInt());
    quint32 value = 0;
    memcpy(&value, bytes, sizeof value);
    return value;
}

void macArgument(const QString &text, quint8 mac[6])
{
    const QStringList parts = text.split(QLatin1Char(':'));
    // A part that is not hex also becomes 0, so callers need isMacAddress to tell a bad text from
    // a real address.
    for (int i = 0; i < 6; ++i)
        mac[i] = i < parts.size() ? quint8(parts.at(i).toUInt(nullptr, 16) & 0xff) : 0;
}

QString chooseArchive400(const QString &folder, const QString &serialNumber, const QString &version, QString *report)
{
    // Cleared first, so that fw.zip and an empty result leave no report from an earlier call.
    report->clear();
    const QString whole = folder + QStringLiteral("/fw.zip");
    if (QFileInfo::exists(whole))
        return whole;
    const QString kickstart = folder + QStringLiteral("/fw_ks.zip");
    if (QFileInfo::exists(kickstart)) {
        // Stays null when the version has no digit, which counts as "not 2" below.
        QChar firstDigit;
        for (const QChar c : version) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
                firstDigit = c;
                break;
            }
        }
        // Both conditions must hold: "v2.0.1" rules the kickstart out whatever the serial number.
        // A serial number that is no number converts to 0 and so counts as below the limit.
        // Otherwise the choice falls through to fw_n.zip.
        if (serialNumber.trimmed().toLongLong() < 1724000000 && firstDigit != QLatin1Char('2')) {
            *report = translated("Selected kickstart upgrade");
            return kickstart;
        }
    }
    const QString normal = folder + QStringLiteral("/fw_n.zip");
    if (QFileInfo::exists(normal)) {
        *report = translated("Selected normal upgrade");
        return normal;
    }
    return QString();
}

QString chooseArchive450(const QString &folder)
{
    // The order is the preference: fw.zip wins when both are there.
    for (const char *name : {"/fw.zip", "/fw_45x_1.1.0.zip"}) {
        const QString path = folder + QLatin1String(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

bool isSingleArchive(const QString &folder)
{
    // Hidden and system entries are listed too, so that any extra entry beside fw.zip makes the
    // answer false.
    const QStringList entries
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return entries.size() == 1 && QFileInfo::exists(folder + QStringLiteral("/fw.zip"));
}

QString resultText(int code)
{
    switch (code) {
    case 0:
        return QString();
    case -2:
        return translated("Firmware unzipping error");
    case -3:
        return translated("Error creating TFTP server. Check firewall rules");
    case -4:
        return translated("Error starting NetConsole");
    case -5:
        return translated("Error while stopping boot");
    case -6:
        return translated("Error on setenv filesize command");
    case -7:
        return translated("Error during setting environment");
    case -8:
        return translated("Error during TFTP upload");
    case -9:
        return translated("Error during ip config & reset");
    case -11:
        return translated("Error initializing winsocket");
    case -12:
        return translated("Error creating socket");
    case -13:
        return translated("Error connecting to update server");
    case -14:
        return translated("Error setting ipconfig");
    case -55:
        return translated("Timeout while stopping boot");
    case -100:
        return translated("Timeout while waiting for callback");
    default:
        // Codes without a text, such as -1 or -10, show as the bare number, so only success gives
        // an empty string.
        return QString::number(code);
    }
}

} // namespace LegacyFirmware
