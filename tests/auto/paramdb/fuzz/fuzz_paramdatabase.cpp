// libFuzzer target for the parameter database's loaders: the language file, visibility.txt,
// parameters.txt and events.txt, loaded in that order as a settings package does, then the
// lookups and value conversions the pages use.
//
// Input: one mask byte, then the files it marks, separated by the byte 0x1E. Bit 0 is the language
// file, bit 1 visibility.txt, bit 2 parameters.txt, bit 3 events.txt; a file whose bit is clear is
// the head of the sample relay's own (tests/data/relay), so that one file can be fuzzed against
// coherent others without loading the whole sample relay every run. Bit 4 loads the language file
// and parameters.txt a second time, bit 5 clears the database before the loads.
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "paramdb/paramdatabase.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Fixture
{
    // One database for the whole run, as the program keeps one: its tables are large, and every
    // load is meant to replace what the one before left.
    ParamDatabase db;
    QTemporaryDir dir {fuzzScratchTemplate(QStringLiteral("paramdb"))};
    QString files[4];
    QByteArray samples[4];
};

Fixture *fixture = nullptr;

const char *const sampleNames[4] = {"language.lan", "visibility.txt", "parameters.txt", "events.txt"};

// The first `lines` lines of a sample file (the seeds of generate.py start from the same heads).
QByteArray readSample(const char *name, int lines)
{
    QFile file(QStringLiteral(KX_TEST_DATA "/relay/") + QLatin1String(name));
    QByteArray head;
    if (file.open(QIODevice::ReadOnly)) {
        for (int i = 0; i < lines && !file.atEnd(); ++i)
            head += file.readLine();
    }
    return head;
}

void exercise(ParamDatabase &db)
{
    static const quint32 raws[] = {0u, 1u, 0xFFFFFFFFu, 0x7FC00000u, 0x7F800000u, 0x80000000u, 0x20414243u};
    static const char *const texts[] = {"1", "-1.5", "abc", "\\41\\42\\00", "1e40", " 7 ", "", "\\"};

    // The conversions of the first descriptors and of the last one: each goes through the same code.
    const quint32 last = qMin<quint32>(db.highestHandle(), 2048);
    int converted = 0;
    for (quint32 h = 0; h <= last + 1; ++h) {
        const db_param_desc_t *desc = nullptr;
        if (db.descriptor(h, desc) != 0 || !desc)
            continue;
        if (++converted > 48 && h != db.highestHandle())
            continue;
        db.nameOf(h);
        db.visibilityRuleOf(h);
        db.nameOfDescriptor(desc);
        desc->unitText();
        const QString name = desc->nameString();
        db.handleByName(name);
        db.descriptorByName(name.toUtf8().constData(), desc);
        for (quint32 raw : raws)
            db.formatRawValue(h, raw);
        for (const char *text : texts) {
            bool ok = false;
            db.parseValue(h, QString::fromLatin1(text), &ok);
        }
    }
    db.formatRawValue(db.highestHandle(), 1);
    db.parseValue(db.highestHandle(), QStringLiteral("1"));

    const QVector<EventRecord> events = db.eventDescriptions();
    for (int i = 0; i < events.size() && i < 48; ++i) {
        db.eventDescription(events.at(i).code);
        db.eventDescription(quint16(events.at(i).code + 1));
        const QByteArray tag(events.at(i).tag, int(qstrnlen(events.at(i).tag, sizeof events.at(i).tag)));
        db.eventMaskTexts(tag.constData());
    }
    db.eventDescription(0);
    db.eventDescription(0xFFFF);
    db.eventMaskTexts("OC");
    db.eventText(QStringLiteral("TXT_1"));
    db.eventText(QStringLiteral("TXT_65535"));
    db.eventText(QStringLiteral("TXT_-1"));
    if (!events.isEmpty()) {
        db.setEventDescription(events.first().code, QStringLiteral("Feeder 1"));
        db.setEventDescription(events.first().code, QStringLiteral("Feeder 2"));
        db.eventDescription(events.first().code);
    }
    db.crc();
    db.lastError();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    static QCoreApplication app(*argc, *argv);
    fixture = new Fixture;
    // One thread: the loaders' parallel parts would only hand work across the fuzzer's one core.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    static const int headLines[4] = {60, 12, 40, 20};
    for (int i = 0; i < 4; ++i) {
        fixture->files[i] = fixture->dir.filePath(QLatin1String(sampleNames[i]));
        fixture->samples[i] = readSample(i == 0 ? "English.lan" : sampleNames[i], headLines[i]);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || !fixture->dir.isValid())
        return 0;
    const quint8 mask = data[0];
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1)).split('\x1e');
    int next = 0;
    for (int i = 0; i < 4; ++i) {
        QByteArray content = fixture->samples[i];
        if (mask & (1 << i))
            content = next < parts.size() ? parts.at(next++) : QByteArray();
        if (!fuzzWriteFile(fixture->files[i], content))
            return 0;
    }

    // Each load replaces what the one before left, as loading another package does; bit 5 empties the
    // database first, as closing the package does (its name table is made anew: costly under ASan).
    ParamDatabase &db = fixture->db;
    if (mask & 0x20)
        db.clear();
    db.clearCrc();
    db.loadTranslations(fixture->files[0]);
    db.loadVisibility(fixture->files[1]);
    db.loadParameterFile(fixture->files[2]);
    db.loadEventDescriptions(fixture->files[3]);
    exercise(db);

    // The same files once more without clearing, as loading a package again does.
    if (mask & 0x10) {
        db.loadTranslations(fixture->files[0]);
        db.loadParameterFile(fixture->files[2]);
        exercise(db);
    }
    return 0;
}
