// libFuzzer target for what the pages interpret of the relay's description when they are built and
// refreshed: a row condition from visibility.txt evaluated against the value cache, a page condition of
// the menu, and a parameter's display format, option texts and descriptor words as the rows show,
// range, snap, check and read back values. A shown duration, date or hexadecimal value reads back as
// itself; a value text the check takes, it takes again unchanged.
//
// Input: 17 bytes (type, then minimum, maximum, step and default as little-endian words), then texts
// separated by 0x1E: the display format, a value text, an entered text, the option texts, the row
// condition, the page condition ("op;parameter;value;type") and the cached values of A, B and C
// (";"-separated). Seeds: tests/data/fuzz/pages/pagetexts (generate.py).
#include "pagestest.h"
#include "fuzzinput.h"
#include "fuzzquiet.h"

#include "pages/pagecondition.h"
#include "pages/rowcondition.h"
#include "pages/valuetexts.h"
#include "base/appglobals.h"

#include <QApplication>
#include <QThreadPool>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using pagestest::FakeHost;

namespace {

// A relay of three parameters the conditions read (A 1, B 2, C 3) and the row they govern (TARGET 4).
const char Parameters[] = "A|1|-|-|INT32|0|0|10|1|RW|CONFIG|-|-|-|0|-|1\n"
                          "B|2|-|-|UINT32|0|0|10|1|RW|CONFIG|-|-|-|0|-|1\n"
                          "C|3|-|-|FLOAT|0|0|10|0.1|RW|CONFIG|-|%.1f|-|0|-|1\n"
                          "TARGET|4|-|-|INT32|0|0|10|1|RW|CONFIG|-|-|-|0|VR1|1\n";

struct Fixture
{
    FuzzInput folder {QStringLiteral("visibility.txt")};
    FakeHost *host = nullptr;
};

Fixture *fixture = nullptr;

void roundTrip(const QString &format, quint32 value)
{
    const QString number = QString::number(value);
    bool ok = false;
    const QString shown = ValueTexts::displayText(PARAM_UINT32, format, number);
    const QString read = ValueTexts::writtenText(format, shown, &ok);
    if (!ok || read != number) {
        std::fprintf(stderr, "%s: %s shows as \"%s\", which reads back as \"%s\"\n", qPrintable(format),
            qPrintable(number), qPrintable(shown), qPrintable(read));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The cache's host is a widget-less fake, but the pages' types need an application of their kind.
    new QApplication(*argc, *argv);
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    fixture = new Fixture;
    const QString parameters = fixture->folder.path(QStringLiteral("parameters.txt"));
    if (!fuzzWriteFile(parameters, QByteArray(Parameters))
        || !fuzzWriteFile(fixture->folder.path(QStringLiteral("values.txt")), "HEADER 0\nA 0\nB 0\nC 0.0\nTARGET 0\n")
        || !fuzzWriteFile(fixture->folder.path(QStringLiteral("visibility.txt")), "VR1\t1==1\n"))
        qFatal("cannot write the relay");
    fixture->host = new FakeHost;
    if (fixture->host->db->loadVisibility(fixture->folder.path(QStringLiteral("visibility.txt"))) != 0
        || fixture->host->db->loadParameterFile(parameters) != 0)
        qFatal("cannot load the relay");
    setWorkDirectory(fixture->folder.folder());
    if (!fixture->host->loadValues())
        qFatal("cannot load the values");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 17)
        return 0;
    db_param_desc_t desc;
    std::memset(&desc, 0, sizeof desc);
    desc.flags = quint16(data[0] & db_param_desc_t::TypeMask);
    desc.minimum.u = qFromLittleEndian<quint32>(data + 1);
    desc.maximum.u = qFromLittleEndian<quint32>(data + 5);
    desc.step.u = qFromLittleEndian<quint32>(data + 9);
    desc.defaultValue.u = qFromLittleEndian<quint32>(data + 13);
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data + 17), int(size - 17)).split('\x1e');
    const auto part = [&parts](int i) { return QString::fromUtf8(parts.value(i)); };
    const QString format = part(0);
    std::strncpy(desc.format, parts.value(0).constData(), sizeof desc.format);
    const QString value = part(1);
    const QString entered = part(2);

    // The display format, as a row shows, ranges, snaps and reads back a value.
    const quint16 type = desc.type();
    ValueTexts::displayText(type, format, value);
    bool ok = false;
    ValueTexts::writtenText(format, entered, &ok);
    const QString address = ValueTexts::ipv4Text(entered, &ok);
    if (ok && ValueTexts::ipv4Text(address) != address)
        std::abort();
    const int fit = ValueTexts::utf8Fit(entered, int(data[0]));
    if (fit < 0 || fit > entered.size())
        std::abort();
    ValueTexts::formatDecimals(format);
    const QString step = ValueTexts::stepText(desc, format);
    ValueTexts::rangeText(desc, format);
    ValueTexts::snapToStep(desc, value, step);
    ValueTexts::snapToStep(desc, entered, value);
    for (const db_param_word_t *word : {&desc.minimum, &desc.maximum, &desc.step, &desc.defaultValue})
        ValueTexts::numberOf(desc, *word);
    for (const char *shown : {"%t", "%ts", "%dt", "%X"})
        roundTrip(QLatin1String(shown), desc.defaultValue.u);
    // A shown-form field refuses what the value text check refuses, only worded its own way.
    const QString written = ValueTexts::writtenText(format, entered);
    if (ValueTexts::shownValueProblem(desc, format, entered, written).isEmpty()
        != ValueTexts::valueProblem(desc, written).isEmpty())
        std::abort();

    // The option texts of a list and of a bit field.
    const QString options = part(3);
    ValueTexts::parseOptions(options);
    ValueTexts::parseBitTexts(options);

    // The one check of a value text: what it takes, held or typed, it takes again as the same value text.
    TextEntry optionEntry;
    optionEntry.text = options;
    desc.optionsText = &optionEntry;
    for (const QString &text : {value, entered}) {
        for (const ValueTexts::Reading reading : {ValueTexts::Reading::Held, ValueTexts::Reading::Entered}) {
            QString taken;
            if (!ValueTexts::valueProblem(desc, text, &taken, reading).isEmpty())
                continue;
            QString again;
            const QString problem = ValueTexts::valueProblem(desc, taken, &again);
            if (!problem.isEmpty() || again != taken) {
                std::fprintf(stderr, "\"%s\" is taken as \"%s\", which is %s\n", qPrintable(text), qPrintable(taken),
                    problem.isEmpty() ? qPrintable(QLatin1String("taken as ") + again) : qPrintable(problem));
                std::abort();
            }
        }
        ValueTexts::shownText(desc, text);
    }
    desc.optionsText = nullptr;

    // The row condition, read from visibility.txt with the parameters as a package loads them.
    FakeHost &host = *fixture->host;
    const QByteArray rule = parts.value(4).replace('\n', ' ').replace('\r', ' ');
    if (fuzzWriteFile(fixture->folder.path(QStringLiteral("visibility.txt")), "VR1\t" + rule + '\n')
        && host.db->loadVisibility(fixture->folder.path(QStringLiteral("visibility.txt"))) == 0
        && host.db->loadParameterFile(fixture->folder.path(QStringLiteral("parameters.txt"))) == 0) {
        const QStringList cached = part(6).split(QLatin1Char(';'));
        for (int i = 0; i < 3; ++i)
            host.cache->writeValue(db_param_handle_t(i + 1), cached.value(i, QStringLiteral("0")));
        rowVisible(&host, 4);
        rowVisible(&host, 1);
    }

    // A page condition of the menu.
    const QStringList condition = part(5).split(QLatin1Char(';'));
    ItemStruct node;
    node.conditionOperators << condition.value(0);
    node.conditionParameters << condition.value(1);
    node.conditionValues << condition.value(2).toInt();
    node.conditionTypes << condition.value(3);
    pageCondition(&host, node, 0);
    pageCondition(&host, node, 1);
    int conditionValueRead = 0;
    conditionValue(&host, host.db->handleByName(condition.value(1)), &conditionValueRead);
    return 0;
}
