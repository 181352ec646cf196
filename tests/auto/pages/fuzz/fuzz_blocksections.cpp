// libFuzzer target for the block selectors' reading and rewriting of logic.txt and drec.cfg. The
// first byte picks the section (block script, matrix script, recorder list) and how many signals
// are chosen; the rest is the member's text. A rewrite must leave everything outside the section
// as it was, read back to the chosen signals first, and give the same text when done again. The
// index of logic.txt that the selectors share gives the same lines and selections as a plain read.
// Built only with clang (-DKX_FUZZ=ON).
#include "pages/blocksections.h"
#include "pages/logicfileindex.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_blocksections: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const char *const headers[] = {"#Block script:", "#Matrix script:", ""};
    const int which = data[0] % 3;
    const int count = (data[0] / 3) % 4;
    const QString header = QString::fromLatin1(headers[which]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const bool bySource = which == 1;
    const QString element = QStringLiteral("IN1");

    const QStringList plain = BlockSections::lines(text, header);
    if (which != 2) {
        LogicFileIndex index([] { return QStringLiteral("/nonexistent/logic.txt"); }, [&text] { return text; });
        if (index.lines(header) != plain)
            fail("the index gives other lines than a plain read");
        // The element of the first line, and a fixed one.
        for (const QString &wanted : {element, plain.isEmpty() ? QString() : BlockSections::targetOf(plain.first()),
                 plain.isEmpty() ? QString() : BlockSections::sourceOf(plain.first())}) {
            QStringList expected;
            for (const QString &line : plain) {
                if ((bySource ? BlockSections::sourceOf(line) : BlockSections::targetOf(line)) == wanted)
                    expected << (bySource ? BlockSections::targetOf(line) : BlockSections::sourceOf(line));
            }
            if (index.selection(header, wanted, bySource) != expected)
                fail("the index gives another selection than a plain read");
        }
        if (index.reads() != 1)
            fail("the index read the text more than once");
    }
    QStringList chosen;
    QStringList newLines;
    for (int i = 0; i < count; ++i) {
        const QString signal = QStringLiteral("SIG_%1").arg(i);
        chosen << signal;
        if (which == 2)
            newLines << signal;
        else if (bySource)
            newLines << signal + QStringLiteral("=CONNECT(") + element + QLatin1Char(')');
        else
            newLines << element + QStringLiteral("=CONNECT(") + signal + QLatin1Char(')');
    }
    const QString out = BlockSections::rewritten(text, header, element, bySource, newLines);
    const QStringList section = BlockSections::lines(out, header);
    if (section.mid(0, newLines.size()) != newLines)
        fail("the chosen signals do not stand first");
    int matching = 0;
    for (const QString &line : section) {
        if (which == 2 || (bySource ? BlockSections::sourceOf(line) : BlockSections::targetOf(line)) == element)
            ++matching;
    }
    if (matching != newLines.size())
        fail("other lines of the element were kept");
    if (BlockSections::rewritten(out, header, element, bySource, newLines) != out)
        fail("a second rewrite changed the text");
    // What lies behind the section's end is passed on unchanged.
    const int end = [&] {
        int at = 0;
        if (!header.isEmpty()) {
            at = -1;
            int start = 0;
            while (start <= text.size()) {
                const int next = text.indexOf(QLatin1Char('\n'), start);
                const QString line = text.mid(start, next < 0 ? -1 : next - start);
                if (line.contains(header)) {
                    at = next < 0 ? text.size() : next + 1;
                    break;
                }
                if (next < 0)
                    break;
                start = next + 1;
            }
            if (at < 0)
                return -1;
        }
        while (at < text.size()) {
            const int next = text.indexOf(QLatin1Char('\n'), at);
            if (text.mid(at, next < 0 ? -1 : next - at).contains(QLatin1Char('#')))
                return at;
            if (next < 0)
                return int(text.size());
            at = next + 1;
        }
        return int(text.size());
    }();
    if (end >= 0 && out.right(text.size() - end) != text.mid(end))
        fail("the text after the section changed");
    return 0;
}
