// libFuzzer target for the check of the settings file (.conf) that runs before any QSettings parses it.
// The input is read twice: as the stream bytes of one "@Variant(...)" value, which, when the check says it
// reads whole, Qt's own reader then reads; and as a whole settings file, which the check mends and Qt's
// reader then parses value by value. Qt's reader sizes its lists by the counts the bytes state: a value
// the check lets through that claims more than it holds ends the run on the memory limit. The mended
// file has nothing more to take out. Built only with clang (-DKX_FUZZ=ON).
// Seeds: tests/data/fuzz/common/settingsfile.
#include "settingsfilecheck.h"

#include "fuzzinput.h"
#include "fuzzquiet.h"

#include <QByteArray>
#include <QDataStream>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QVector<SettingsFileCheck::UserType> &userTypes()
{
    static const QVector<SettingsFileCheck::UserType> types = {{"ShortcutList", 20, 0}, {"ColorSettings", 0, 121}};
    return types;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (fuzzQuietMessages(), true);
    Q_UNUSED(quiet)
    static QTemporaryDir scratch(fuzzScratchTemplate(QStringLiteral("settingsfile")));
    static int run = 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    for (bool modern : {false, true}) {
        if (!SettingsFileCheck::variantReadsWhole(bytes, userTypes(), modern))
            continue;
        QDataStream in(bytes);
        in.setVersion(modern ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
        QVariant value;
        in >> value;
    }

    const QVector<SettingsFileCheck::Value> values = SettingsFileCheck::unreadableValues(bytes, userTypes());
    const QByteArray mended = SettingsFileCheck::withoutValues(bytes, values);
    if (!SettingsFileCheck::unreadableValues(mended, userTypes()).isEmpty()) {
        std::fprintf(stderr, "fuzz_settingsfile: the mended file still has values to take out\n");
        std::abort();
    }
    // A new name each run: QSettings keeps what it read of a file by its name.
    const QString path = scratch.filePath(QStringLiteral("run%1.conf").arg(++run));
    if (!fuzzWriteFile(path, mended))
        return 0;
    {
        QSettings settings(path, QSettings::IniFormat);
        for (const QString &key : settings.allKeys())
            settings.value(key);
    }
    QFile::remove(path);
    return 0;
}
