// libFuzzer target for what the relay hands over when its package and default CID are fetched and
// its settings restored: the file names it answers with and the "values.txt" of its package. A
// name taken as plain must be a single safe local name; the restore's copy must hold no mode line,
// end every line, and stay the same when filtered again. Built only with clang (-DKX_FUZZ=ON).
#include "settingsfile/relayfilename.h"
#include "settingsfile/restorevalues.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_relayfetch: %s\n", what);
    std::abort();
}

void checkName(const QString &name, const QString &suffix)
{
    if (!RelayFileName::isPlain(name, suffix))
        return;
    const QString folder = QStringLiteral("/base/folder");
    const QString joined = QDir::cleanPath(folder + QLatin1Char('/') + name);
    if (QFileInfo(joined).path() != folder || QFileInfo(joined).fileName() != name)
        fail("a plain name leaves its folder");
    if (name.startsWith(QLatin1Char('.')) || !name.endsWith(suffix, Qt::CaseInsensitive))
        fail("a plain name is hidden or has another suffix");
    const QString stamped = RelayFileName::stampedName(name, 1733150000123, 3, QStringLiteral(".kxs"));
    if (!RelayFileName::isPlain(stamped, QStringLiteral(".kxs")) && stamped.size() <= RelayFileName::MaxLength)
        fail("a stamped name is not plain");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    // A relay's answer is a zero-ended text of at most 128 bytes.
    const QString name = QString::fromUtf8(bytes.left(128).split('\0').first());
    checkName(name, QStringLiteral(".kxs"));
    checkName(name, QStringLiteral(".cid"));

    QString mode;
    bool found = false;
    const QByteArray copy = RestoreValues::withoutRelayMode(bytes, &mode, &found);
    if (!copy.isEmpty() && !copy.endsWith('\n'))
        fail("the last line has no line end");
    if (copy.contains("\r\n"))
        fail("a carriage return stayed at a line end");
    for (const QByteArray &line : copy.split('\n')) {
        if (line.startsWith("RELE_MODE") && line.simplified().split(' ').first() == "RELE_MODE")
            fail("a mode line stayed");
    }
    if (found && (mode.isEmpty() || mode.contains(QLatin1Char(' '))))
        fail("the mode is empty or not one piece");
    QString again;
    bool foundAgain = true;
    if (RestoreValues::withoutRelayMode(copy, &again, &foundAgain) != copy || foundAgain)
        fail("filtering twice changes the copy");
    return 0;
}
