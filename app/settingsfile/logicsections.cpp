#include "logicsections.h"

QStringList LogicSections::lines(const QString &text)
{
    QStringList result = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')) || text.isEmpty())
        result.removeLast();
    for (QString &line : result) {
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return result;
}

QString LogicSections::withLineFeeds(const TextLines::Source &lines)
{
    QString result;
    for (QString line; lines(&line);) {
        result += line;
        result += QLatin1Char('\n');
    }
    return result;
}

QString LogicSections::merged(const TextLines::Source &fileLines, const QString &script)
{
    QString block = script;
    // A script line without its line break would swallow the line after it.
    if (!block.isEmpty() && !block.endsWith(QLatin1Char('\n')))
        block += QLatin1Char('\n');

    const QString marker = logicMarker();
    QString result;
    bool inside = false;
    bool placed = false;
    const auto take = [&](const QString &line) {
        if (line.isEmpty())
            return;
        if (line.startsWith(marker)) {
            // A second logic section (or a repeated marker) would get the script a second time;
            // its old script lines go and the one section keeps the script.
            if (!inside && !placed)
                result += marker + QLatin1Char('\n');
            inside = true;
            return;
        }
        if (inside && line.startsWith(QLatin1Char('#'))) {
            if (!placed)
                result += block;
            placed = true;
            inside = false;
            result += line + QLatin1Char('\n');
            return;
        }
        if (inside && line.contains(QLatin1Char('=')))
            return;
        result += line + QLatin1Char('\n');
    };
    for (QString line; fileLines(&line);)
        take(line);
    if (!placed) {
        if (!inside)
            result += marker + QLatin1Char('\n');
        result += block;
    }
    return result;
}

QString LogicSections::logicScript(const QString &fileText)
{
    QString script;
    bool inside = false;
    const QString marker = logicMarker();
    forEachLine(fileText, [&](const QString &line) {
        if (line.isEmpty())
            return;
        if (line.startsWith(marker)) {
            inside = true;
            return;
        }
        if (line.startsWith(QLatin1Char('#'))) {
            inside = false;
            return;
        }
        if (inside)
            script += line + QLatin1Char('\n');
    });
    return script;
}

QString LogicSections::outputOf(const QString &line)
{
    const int equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? line : line.left(equals);
}

QString LogicSections::inputTextOf(const QString &line)
{
    QString text = line.mid(line.lastIndexOf(QLatin1Char('(')) + 1);
    text.remove(QLatin1Char(')'));
    return text;
}

QStringList LogicSections::inputsOf(const QString &line)
{
    return inputTextOf(line).split(QLatin1Char(','));
}

QString LogicSections::keywordOf(const QString &line)
{
    const QString rest = line.mid(line.lastIndexOf(QLatin1Char('=')) + 1);
    const int bracket = rest.indexOf(QLatin1Char('('));
    return bracket < 0 ? rest : rest.left(bracket);
}

void LogicSections::timerParameters(const QVector<LogicTimerGate> &gates, QStringList *names, QStringList *values)
{
    for (const LogicTimerGate &gate : gates) {
        const QString id = QString::number(gate.id);
        if (gate.kind == LogicTimerGate::Delay) {
            *names << QStringLiteral("LOGIC_DLYLO_") + id << QStringLiteral("LOGIC_DLYHI_") + id;
            *values << QString::number(gate.delayLow) << QString::number(gate.delayHigh);
        } else {
            *names << QStringLiteral("LOGIC_CNTRTRIGG_") + id;
            *values << QString::number(gate.counterTrigger);
        }
    }
}

namespace {

// Whether a matrix line's output is in `outputs` and its input (everything between the first "(" and
// the last ")", as a greedy "\((.*)\)" takes it) in `inputs`.
bool keptInMatrix(const QString &part, const QStringList &outputs, const QStringList &inputs)
{
    const int open = part.indexOf(QLatin1Char('('));
    const int close = part.lastIndexOf(QLatin1Char(')'));
    const QString input = open >= 0 && close > open ? part.mid(open + 1, close - open - 1) : QString();
    return outputs.contains(LogicSections::outputOf(part)) && inputs.contains(input);
}

} // namespace

QString filterLogicScript(
    const QString &script, const QStringList &outputs, const QStringList &inputs, QStringList &removed)
{
    // Every part between line feeds, the one after the last too, as split() would give them.
    return filterLogicScript(TextLines::source(script, TextLines::LastPart::Kept, TextLines::CarriageReturns::Kept),
        outputs, inputs, removed);
}

QString filterLogicScript(
    const TextLines::Source &parts, const QStringList &outputs, const QStringList &inputs, QStringList &removed)
{
    enum Section { None, Logic, Matrix, Block };
    Section section = None;
    QString result;
    // Taken one at a time, since a list of all parts of a script of short lines takes many times its size.
    for (QString part; parts(&part);) {
        if (part.startsWith(QLatin1Char('#'))) {
            if (part == LogicSections::logicMarker())
                section = Logic;
            else if (part == LogicSections::matrixMarker())
                section = Matrix;
            else if (part == LogicSections::blockMarker())
                section = Block;
            result += part + QLatin1Char('\n');
        } else if (section == Matrix && !keptInMatrix(part, outputs, inputs)) {
            removed << part;
        } else {
            result += part + QLatin1Char('\n');
        }
    }
    return result;
}
