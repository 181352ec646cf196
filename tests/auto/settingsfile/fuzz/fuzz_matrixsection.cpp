// libFuzzer target for the output matrix's section of logic.txt: its reader, the rewrite of one cell's
// line and the clearing. The input is the member's text; its first byte also picks the cell's mode.
// The clearing must keep the lines it keeps in their order, hold no connection inside a matrix section,
// report a change exactly when it dropped a line, and stay the same when cleared again. The rewrite must
// change only the cell's lines (and drop empty lines, normalise headers), leave the cell with exactly
// the new line, and give the same lines when done again.
// Built only with clang (-DKX_FUZZ=ON).
#include "settingsfile/matrixsection.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_matrixsection: %s\n", what);
    std::abort();
}

QStringList linesOf(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// A name the page can write a line for: the line reads back as the same target and source.
bool isPlainName(const QString &name)
{
    if (name.startsWith(QLatin1Char('#')))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('=') || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r'))
            return false;
    }
    return true;
}

// The lines the rewrite keeps as they are, in order: every non-empty line outside the matrix
// sections, the headers (normalised) and the lines that end a section.
QStringList keptLines(const QString &text)
{
    QStringList kept;
    bool inMatrix = false;
    for (QString line : linesOf(text)) {
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            inMatrix = line.startsWith(QLatin1String(MatrixSection::Header));
            kept << (inMatrix ? QString::fromLatin1(MatrixSection::Header) : line);
        } else if (!inMatrix) {
            kept << line;
        }
    }
    return kept;
}

QString key(const MatrixSection::Connection &c)
{
    return c.target + QChar(0) + c.keyword + QChar(0) + c.source + QChar(c.hasAssignment ? '1' : '0');
}

// The section's lines split into the cell's own lines and all others.
void split(
    const QString &text, const QStringList &targets, const QString &source, QStringList *cell, QStringList *others)
{
    for (const MatrixSection::Connection &c : MatrixSection::connections(text)) {
        if (c.hasAssignment && c.source == source && targets.contains(c.target))
            *cell << key(c);
        else
            *others << key(c);
    }
}

void checkClearing(const QString &text)
{
    bool changed = false;
    const QString cleared = MatrixSection::withoutConnections(text, &changed);
    if (!cleared.isEmpty() && !cleared.endsWith(QLatin1Char('\n')))
        fail("the last line has no line end");

    const QStringList before = linesOf(text);
    const QStringList after = linesOf(cleared);
    // The kept lines are the input's, in order.
    int at = 0;
    for (const QString &line : after) {
        while (at < before.size() && before.at(at) != line)
            ++at;
        if (at == before.size())
            fail("a line that was not in the text");
        ++at;
    }
    if (changed != (after.size() < before.size()))
        fail("the change is reported wrongly");

    bool inMatrix = false;
    for (const QString &line : after) {
        if (line.startsWith(QLatin1Char('#')))
            inMatrix = line.startsWith(QLatin1String(MatrixSection::Header));
        else if (inMatrix)
            fail("a connection is left in a matrix section");
    }
    if (!MatrixSection::connections(cleared).isEmpty())
        fail("the reader finds a connection in a cleared text");

    bool again = true;
    if (MatrixSection::withoutConnections(cleared, &again) != cleared || again)
        fail("clearing again changes the text");
}

void checkRewrite(const QString &text, int mode)
{
    // The cell: the first line's target and source when the page could have written them.
    QString target = QStringLiteral("LED_U1");
    QString source = QStringLiteral("S1");
    const QVector<MatrixSection::Connection> lines = MatrixSection::connections(text);
    if (!lines.isEmpty() && !lines.first().target.isEmpty() && isPlainName(lines.first().target)
        && isPlainName(lines.first().source)) {
        target = lines.first().target;
        source = lines.first().source;
    }
    const QStringList targets = {target, QStringLiteral("LED_RU1"), QStringLiteral("LED_OU1")};
    const QString newLine = mode == 0 ? QString()
                                      : MatrixSection::line(targets.at((mode + 1) / 2 - 1),
                                          mode % 2 ? QStringLiteral("CONNECT") : QStringLiteral("LATCH"), source);
    const QString rewritten = MatrixSection::withCell(text, targets, source, newLine);

    // Outside the cell's lines nothing changes but empty lines and headers; a section is added
    // when the text had none.
    QStringList expected = keptLines(text);
    if (!expected.contains(QString::fromLatin1(MatrixSection::Header)))
        expected << QString::fromLatin1(MatrixSection::Header);
    if (keptLines(rewritten) != expected)
        fail("the rewrite changed a line outside the cell");
    QStringList cellBefore;
    QStringList othersBefore;
    split(text, targets, source, &cellBefore, &othersBefore);
    QStringList cellAfter;
    QStringList othersAfter;
    split(rewritten, targets, source, &cellAfter, &othersAfter);
    if (othersAfter != othersBefore)
        fail("the rewrite changed another cell's line");
    if (newLine.isEmpty() != cellAfter.isEmpty())
        fail("the cell has no line after a connection, or one after none");
    for (const QString &line : qAsConst(cellAfter)) {
        if (line != key(MatrixSection::parse(newLine)))
            fail("the cell keeps another line");
    }
    if (rewritten.contains(QStringLiteral("\n\n")) || rewritten.startsWith(QLatin1Char('\n')))
        fail("an empty line is left");
    if (linesOf(MatrixSection::withCell(rewritten, targets, source, newLine)) != linesOf(rewritten))
        fail("rewriting again changes the lines");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    checkClearing(text);
    checkRewrite(text, size > 0 ? data[0] % 7 : 0);
    return 0;
}
