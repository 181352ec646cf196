// libFuzzer target for the hardware configuration writer's input: a package's values.txt and
// auto_validators.bin rewritten for an order code and a firmware version. The writer only replaces
// lines: the rewritten file has as many lines as the one read.
//
// Input: the order code and the firmware version, a line each, then values.txt, a 0x1E byte and
// auto_validators.bin. Seeds: tests/data/fuzz/paramdb/hardwareconfig (generate.py).
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "paramdb/hardwareconfigwriter.h"
#include "paramdb/ordercode.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray takeLine(QByteArray &bytes)
{
    const int end = bytes.indexOf('\n');
    const QByteArray line = end < 0 ? bytes : bytes.left(end);
    bytes = end < 0 ? QByteArray() : bytes.mid(end + 1);
    return line;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzInput package(QStringLiteral("values.txt"));
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const OrderCode code(QString::fromUtf8(takeLine(bytes)));
    const QString version = QString::fromUtf8(takeLine(bytes));
    const int separator = bytes.indexOf('\x1e');
    const QByteArray values = separator < 0 ? bytes : bytes.left(separator);
    const QByteArray validators = separator < 0 ? QByteArray() : bytes.mid(separator + 1);
    const QString output = package.path(QStringLiteral("values.out"));
    if (!fuzzWriteFile(package.path(QStringLiteral("values.txt")), values)
        || !fuzzWriteFile(package.path(QStringLiteral("auto_validators.bin")), validators))
        return 0;
    QFile::remove(output);

    ValidatorFlags flags;
    QString errors;
    HardwareConfigWriter(package.folder() + QLatin1Char('/'), code).writeValues(output, flags, &errors, version);
    if (!errors.isEmpty())
        return 0;

    // Lines are replaced, never joined, split, added or dropped; a replaced last line gets its line end.
    const QByteArray written = readFile(output);
    const int before = values.count('\n');
    const int after = written.count('\n');
    if (after != before && !(after == before + 1 && !values.isEmpty() && !values.endsWith('\n'))) {
        std::fprintf(stderr, "%d lines read, %d written\n", before, after);
        std::abort();
    }
    return 0;
}
