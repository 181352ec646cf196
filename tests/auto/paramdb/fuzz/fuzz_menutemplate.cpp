// libFuzzer target for the menu template and its filter: the generic menustruct template of a device
// type filtered for the hardware counts, by MenuTemplate (requirement markers) and by mkmenu (markers,
// comment lines, validator blocks and items). Both only leave lines out.
//
// Input: five count bytes (DI, DO, ARC, HSI, HSO; 255 stands for 999), a flag byte (bit 0: the template
// lies in a folder of the device type, bit 1: no validators), validator lines "NAME 0|1" up to a 0x1E
// byte, then the template. Seeds: tests/data/fuzz/paramdb/menutemplate (generate.py).
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "paramdb/menutemplate.h"
#include "paramdb/mkmenu.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void checkFiltered(const char *filter, const QByteArray &input, const QString &outputPath)
{
    const QByteArray output = readFile(outputPath);
    if (output.count('\n') > input.count('\n')) {
        std::fprintf(stderr, "%s wrote more than it read\n", filter);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    static QCoreApplication app(*argc, *argv);
    // mkmenu reports unparsable markers on standard output; libFuzzer talks on standard error.
    std::fclose(stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzInput base(QStringLiteral("KXF35"));
    static const bool folders = QDir(base.folder()).mkpath(QStringLiteral("KXF35"));
    if (size < 6 || !folders)
        return 0;
    quint32 counts[5];
    for (int i = 0; i < 5; ++i)
        counts[i] = data[i] == 255 ? 999 : data[i];
    const bool typeSubfolder = data[5] & 1;
    const bool withValidators = !(data[5] & 2);
    const QByteArray rest(reinterpret_cast<const char *>(data + 6), int(size - 6));
    const int separator = rest.indexOf('\x1e');
    const QByteArray templateText = separator < 0 ? rest : rest.mid(separator + 1);

    ValidatorFlags validators;
    if (separator > 0) {
        for (const QByteArray &line : rest.left(separator).split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() == 2)
                validators.insert(QString::fromUtf8(fields.at(0)), fields.at(1).toInt());
        }
    }

    const MenuTemplate menu(base.folder(), QStringLiteral("KXF35"), typeSubfolder);
    const QString templatePath = menu.genericTemplatePath();
    if (!fuzzWriteFile(templatePath, templateText))
        return 0;
    const QString generated = base.path(QStringLiteral("generated.xml"));
    QString errors;
    menu.generate(counts[0], counts[1], counts[2], counts[3], counts[4], generated, &errors);
    checkFiltered("MenuTemplate", templateText, generated);

    const QString filtered = base.path(QStringLiteral("filtered.xml"));
    if (mkmenu(int(counts[0]), int(counts[1]), int(counts[2]), int(counts[3]), templatePath, filtered,
            withValidators ? &validators : nullptr, &errors)
        == MkmenuDone)
        checkFiltered("mkmenu", templateText, filtered);
    QFile::remove(templatePath);
    return 0;
}
