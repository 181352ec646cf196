// libFuzzer target for what the older .zip update reads from the relay and the package: printenv.txt for both
// series with the check of its values and the command lines made from them, kxv.bin with the downgrade guard
// on any version text, meta.txt, the firmware-level test and the file-name rule. Seeds:
// tests/data/fuzz/legacyfirmware. Built only with clang (-DKX_FUZZ=ON).
#include "firmware/legacyfirmware.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A command line made of accepted values has nothing in it a shell would take for more.
bool plainLine(const QString &line, int prefixWords)
{
    const QStringList words = line.split(QLatin1Char(' '));
    if (words.size() != prefixWords + 1)
        return false;
    for (const QChar c : words.constLast()) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(':') || (c.toLower() >= QLatin1Char('a')
                                                                                    && c.toLower() <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (bool series450 : {false, true}) {
        const LegacyFirmware::Environment env = LegacyFirmware::parsePrintenv(bytes, series450);
        QString name;
        QString value;
        if (!LegacyFirmware::checkEnvironment(env, series450, &name, &value)) {
            if (name.isEmpty())
                std::abort();
            continue;
        }
        if (LegacyFirmware::ipv4Argument(env.backIp) == 0 && env.backIp != QLatin1String("0.0.0.0"))
            std::abort();
        for (const QString &line : LegacyFirmware::setenvCommands(env, QStringLiteral("10.0.0.2"), series450)) {
            if (!plainLine(line, 2))
                std::abort();
        }
        quint8 mac[6];
        LegacyFirmware::macArgument(env.backMac, mac);
    }

    LegacyFirmware::Version package {0, 0, 1};
    const bool read = LegacyFirmware::readKxv(bytes.left(6), &package);
    if (read != (size >= 6))
        std::abort();
    const QString text = QString::fromUtf8(bytes);
    for (bool series450 : {false, true}) {
        const LegacyFirmware::Guard guard = LegacyFirmware::downgradeGuard(text, series450, package);
        if (guard != LegacyFirmware::Guard::NotApplicable && !text.contains(QLatin1String("v2.")))
            std::abort();
    }
    LegacyFirmware::metaAccepts(bytes);
    LegacyFirmware::firmwareTooOld(text);
    const int cut = text.indexOf(QLatin1Char('\n'));
    LegacyFirmware::fileNameMatches(text.left(cut), text.mid(cut + 1));
    return 0;
}
