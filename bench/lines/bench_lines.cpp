// The settings-file readers of logic.txt, its details and values.txt on texts of four million two-byte
// lines, next to cutting the same text into its lines and doing nothing else (the floor), and to the older
// form that split the text into a list of all lines first.
#include "linesbench.h"

#include "settingsfile/logicsections.h"
#include "settingsfile/matrixsection.h"
#include "settingsfile/restorevalues.h"

#include <QList>
#include <QStringList>

namespace {

// Times each reader through linesbench::measure, which divides the time of one run by a floor and
// reports how far peak memory grew. The texts and both floors are made once, on the first call of
// texts(), and every benchmark shares them unchanged. Readers of QString text are set against
// floor, those of raw bytes against byteFloor.
constexpr int Lines = 4 * 1000 * 1000;

struct Texts
{
    Texts()
    {
        const QByteArray lines = linesbench::shortLines(Lines);
        // The matrix section comes after all four million short lines, so a reader has to pass the
        // whole logic section before it meets the one connection, A=B(C).
        logic = QString::fromLatin1("#Logic script:\n" + lines + "#Matrix script:\nA=B(C)\n#END\n");
        details = QString::fromLatin1(QByteArray("1@2\r\n").repeated(Lines));
        values = lines + "RELE_MODE 2\n";
        // The floors are taken last because they read the finished texts. Both fall outside the
        // benchmarks, as texts() returns before measure starts its clock.
        floor = linesbench::seconds([this] { cut(logic); });
        byteFloor = linesbench::seconds([this] { cutBytes(values); });
    }

    static void cut(const QString &text)
    {
        // The sum exists only to give the loop a result, so that the compiler cannot drop the
        // cutting.
        int size = 0;
        const TextLines::Source lines = LogicSections::source(text);
        for (QString line; lines(&line);)
            size += line.size();
        benchmark::DoNotOptimize(size);
    }
    static void cutBytes(const QByteArray &text)
    {
        int size = 0;
        const TextLines::ByteSource lines
            = TextLines::byteSource(text, TextLines::LastPart::Dropped, TextLines::CarriageReturns::DropAll);
        for (QByteArray line; lines(&line);)
            size += line.size();
        benchmark::DoNotOptimize(size);
    }

    QString logic;
    QString details;
    QByteArray values;
    double floor = 0;
    double byteFloor = 0;
};

Texts &texts()
{
    static Texts *t = new Texts;
    return *t;
}

void BM_CutLines(benchmark::State &state)
{
    // Runs the very work the floor was taken from, so the ratio should lie near 1. A little more
    // is normal, since the floor is the best of three runs and this is an average.
    Texts &t = texts();
    linesbench::measure(state, t.floor, [&] { Texts::cut(t.logic); });
}

void BM_MatrixWithoutConnections(benchmark::State &state)
{
    Texts &t = texts();
    linesbench::measure(state, t.floor, [&] {
        bool changed = false;
        benchmark::DoNotOptimize(MatrixSection::withoutConnections(t.logic, &changed).size());
    });
}

void BM_LogicMerged(benchmark::State &state)
{
    Texts &t = texts();
    linesbench::measure(state, t.floor, [&] {
        benchmark::DoNotOptimize(LogicSections::merged(t.logic, QStringLiteral("A=NOT(B)")).size());
    });
}

void BM_DetailsWithLineFeeds(benchmark::State &state)
{
    Texts &t = texts();
    // The reference is the cut of the logic text, which has about as many lines but two characters
    // in each against five here; the ratio includes that difference.
    linesbench::measure(
        state, t.floor, [&] { benchmark::DoNotOptimize(LogicSections::withLineFeeds(t.details).size()); });
}

void BM_FilterLogicScript(benchmark::State &state)
{
    Texts &t = texts();
    linesbench::measure(state, t.floor, [&] {
        // No line of the text names LED1 or DI1, so this is the cost of looking through a script
        // that uses neither.
        QStringList removed;
        benchmark::DoNotOptimize(filterLogicScript(t.logic, {"LED1"}, {"DI1"}, removed).size());
    });
}

void BM_RestoreValues(benchmark::State &state)
{
    Texts &t = texts();
    // The RELE_MODE line is the last one, so the whole text is passed before the mode turns up.
    linesbench::measure(state, t.byteFloor, [&] {
        QString mode;
        bool found = false;
        benchmark::DoNotOptimize(RestoreValues::withoutRelayMode(t.values, &mode, &found).size());
    });
}

// The older forms: a list of all lines first, then the same work on it.
void BM_MatrixWithoutConnectionsFromAList(benchmark::State &state)
{
    Texts &t = texts();
    linesbench::measure(state, t.floor, [&] {
        const QStringList lines = t.logic.split(QLatin1Char('\n'));
        QString result;
        bool inMatrix = false;
        for (const QString &line : lines) {
            // Any line with # ends the section before it and is itself kept, so a matrix header
            // stays while the lines below it go, up to the next #.
            if (line.startsWith(QLatin1Char('#')))
                inMatrix = line.startsWith(QLatin1String(MatrixSection::Header));
            else if (inMatrix)
                continue;
            result += line + QLatin1Char('\n');
        }
        benchmark::DoNotOptimize(result.size());
    });
}

void BM_RestoreValuesFromAList(benchmark::State &state)
{
    Texts &t = texts();
    linesbench::measure(state, t.byteFloor, [&] {
        const QList<QByteArray> lines = t.values.split('\n');
        QByteArray copy;
        // Each line is taken by value, so chop leaves the list untouched.
        for (QByteArray line : lines) {
            while (line.endsWith('\r'))
                line.chop(1);
            if (!line.startsWith("RELE_MODE"))
                copy += line + '\n';
        }
        benchmark::DoNotOptimize(copy.size());
    });
}

} // namespace

// The order matters: a process's peak memory never falls, so a hungry list form run first would
// hide the growth of the readers after it. The list forms therefore stay last.
BENCHMARK(BM_CutLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixWithoutConnections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogicMerged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailsWithLineFeeds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterLogicScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixWithoutConnectionsFromAList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreValuesFromAList)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
