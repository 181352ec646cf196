// libFuzzer target for the commissioning-script reader: descrambling, the kept lines, their tokens
// and the valids items read from a relay's report. Scrambling the result again must give the input
// back wherever it can be stored. Built only with clang (-DKX_FUZZ=ON).
#include "settingsfile/scriptfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_scriptfile: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray stored(reinterpret_cast<const char *>(data), int(size));
    const QString plain = ScriptFile::descramble(stored);
    QByteArray again;
    if (!stored.contains("\r\n") && ScriptFile::scramble(plain, &again) && again != stored)
        fail("scrambling does not give the stored bytes back");

    const QStringList lines = ScriptFile::keptLines(plain);
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.contains(QLatin1Char('\n')))
            fail("a dropped line was kept");
        const QStringList tokens = ScriptFile::tokens(line);
        if (tokens.join(QLatin1Char(' ')) != line)
            fail("the tokens do not make the line");
        const ScriptFile::CommandInfo info = ScriptFile::command(tokens.first());
        if (info.command != ScriptFile::Unknown && QLatin1String(info.word) != tokens.first())
            fail("a command word matched another");
        ScriptFile::shellCommand(tokens);
        ScriptFile::joinedValue(tokens);
        ScriptFile::fileInDirectory(QStringLiteral("/nonexistent-folder"), tokens.value(1));
    }

    const ScriptFile::ValidsItems items = ScriptFile::validsItems(plain);
    if (ScriptFile::isUsable(items)) {
        const QString name = ScriptFile::deviceMenuFileName(items);
        if (!ScriptFile::isPlainFileName(name))
            fail("a checked report names a path");
    }
    if (ScriptFile::rCount(plain) < 0)
        fail("negative R count");
    return 0;
}
