// libFuzzer target for what loading and the Modbus send read from outside: the relay's firmware
// version text, "timezone.txt", "timerconf.txt" and the DI entries of the GUI description. The
// input is used as each of them. The readers must not crash, and their results must agree with
// what they read. Built only with clang (-DKX_FUZZ=ON).
#include "fuzzinput.h"
#include "settingsfile/packagememberreaders.h"
#include "settingsfile/relayfirmwareversion.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_packagemembers: %s\n", what);
    std::abort();
}

QTemporaryDir *folder()
{
    static QTemporaryDir dir(fuzzScratchTemplate(QStringLiteral("members")));
    return &dir;
}

void write(const QString &name, const QByteArray &bytes)
{
    QFile f(folder()->filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("cannot write the member");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString text = QString::fromUtf8(bytes);

    const RelayFirmwareVersion version(text);
    if (version.version().isEmpty() && (version.build() != 0 || version.partCount() > 1))
        fail("no version but a build or parts");
    if (!version.version().isEmpty() && !text.contains(QLatin1String("v") + version.version()))
        fail("a version the text does not hold");
    if (version.partCount() <= 3 && !version.supportsEdition2Cid())
        fail("a short version tested for the CID");
    if (version.partCount() != 4 && version.modbusEditor() != RelayFirmwareVersion::ModbusEditor::Ask)
        fail("a Modbus answer without four parts");
    for (int i = -1; i <= version.partCount(); ++i)
        (void)version.part(i);

    write(QStringLiteral("timezone.txt"), bytes);
    // The zone is the last line that is not empty (without its CR), decoded on its own: decoding the whole
    // file at once may swallow what follows a byte that is no UTF-8.
    const QString zone = PackageMemberReaders::timeZone(folder()->path());
    QString lastLine;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lastLine = QString::fromUtf8(line.constData(), line.size());
    }
    if (zone != lastLine)
        fail("a zone that is not the last line of the file");

    write(QStringLiteral("timerconf.txt"), bytes);
    QString error;
    const QString timers = PackageMemberReaders::timerConfig(folder()->path(), &error);
    if (!error.isEmpty() || timers.contains(QChar(0)) || timers.size() > bytes.size())
        fail("the timer text keeps a zero, grew, or was not read");

    const QStringList entries = text.split(QLatin1Char('\n'));
    int digi = 0;
    for (const QString &entry : entries)
        digi += entry.startsWith(QLatin1String("DIGI")) ? 1 : 0;
    if (PackageMemberReaders::digitalInputNumbers(entries).size() != digi)
        fail("not one number per DIGI entry");
    return 0;
}
