// The logic import of a script and a details text of four million comment lines each (lines that make
// nothing), next to cutting both texts into their lines and doing nothing else (the floor).
#include "benchmain.h"
#include "linesbench.h"

#include "script/logicimport.h"

#include <QCoreApplication>

using namespace GC_NAMESPACE;

namespace {

constexpr int Lines = 4 * 1000 * 1000;

struct Texts
{
    Texts()
    {
        const QByteArray comments = QByteArray("#c\n").repeated(Lines);
        script = QString::fromLatin1("#Logic script:\nA=NOT(B)\n" + comments);
        details = QString::fromLatin1("10@20\n#Notes\n" + comments + "1@2@older\n" + comments + "form\"\n");
        floor = linesbench::seconds([this] {
            cut(script);
            cut(details);
        });
    }

    static void cut(const QString &text)
    {
        int size = 0;
        const TextLines::Source lines
            = TextLines::source(text, TextLines::LastPart::Kept, TextLines::CarriageReturns::DropOne);
        for (QString line; lines(&line);)
            size += line.size();
        benchmark::DoNotOptimize(size);
    }

    QString script;
    QString details;
    double floor = 0;
};

void BM_ImportCommentLines(benchmark::State &state)
{
    static Texts *t = new Texts;
    linesbench::measure(state, t->floor, [&] {
        const LogicImport::Result result = LogicImport::read(t->script, t->details, {});
        if (!result.ok)
            state.SkipWithError(qPrintable(result.error));
        benchmark::DoNotOptimize(result.logic.dataVector().size());
    });
}

} // namespace

BENCHMARK(BM_ImportCommentLines)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return kxbench::main<QCoreApplication>(argc, argv);
}
