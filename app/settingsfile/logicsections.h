#ifndef LOGICSECTIONS_H
#define LOGICSECTIONS_H

#include "logiceditor.h"

#include "base/textlines.h"

#include <QString>
#include <QStringList>

// The sections of the package's logic.txt and the line forms in them, as functions on texts.
// Marker lines divide the file: "#Logic script:" (the gate logic), "#Matrix script:" (the output
// matrix) and "#Block script:" (inputs of the blocking and control blocks). A logic section runs
// from its marker to the next line that begins with "#".
class LogicSections
{
public:
    static QString logicMarker() { return QStringLiteral("#Logic script:"); }
    static QString matrixMarker() { return QStringLiteral("#Matrix script:"); }
    static QString blockMarker() { return QStringLiteral("#Block script:"); }

    // The lines of a text, split at line feeds; a final line feed ends the last line and CRs
    // before a line feed belong to the line end.
    static QStringList lines(const QString &text);
    // Calls `each` with the lines of `text` as lines() gives them, one at a time: a list of all
    // lines of a file of short lines takes many times the file's size.
    template<typename Each> static void forEachLine(const QString &text, Each each);
    // The lines of `text` as lines() gives them, as a source that gives them one at a time.
    static TextLines::Source source(const QString &text)
    {
        return TextLines::source(text, TextLines::LastPart::Dropped, TextLines::CarriageReturns::DropAll);
    }
    // The lines of `text` as lines() gives them, each followed by a line feed.
    static QString withLineFeeds(const QString &text) { return withLineFeeds(source(text)); }
    static QString withLineFeeds(const TextLines::Source &lines);

    // `fileText` with its logic section replaced by `script`: empty lines are dropped everywhere,
    // old script lines (those with "=") of the section go, other lines of the section stay right
    // after the marker. A text without a logic section gets one at its end. Every line of the
    // result ends with a line feed.
    static QString merged(const QString &fileText, const QString &script)
    {
        return merged(source(fileText), script);
    }
    // The same with the file's lines taken from `fileLines` one at a time.
    static QString merged(const TextLines::Source &fileLines, const QString &script);
    // The lines of the logic section (of every logic section, in order), each with a line feed;
    // empty lines skipped.
    static QString logicScript(const QString &fileText);

    // Line forms "output=KEYWORD(input1,input2,...)": the output is the text before the first "="
    // (the whole line without one); the inputs are the text after the last "(" (the whole line
    // without one) with every ")" removed, split at ","; the keyword is the text after the last
    // "=" up to the first "(" after it.
    static QString outputOf(const QString &line);
    static QString inputTextOf(const QString &line);
    static QStringList inputsOf(const QString &line);
    static QString keywordOf(const QString &line);

    // The relay parameters of a diagram's delay and counter gates: "LOGIC_DLYLO_<id>" and
    // "LOGIC_DLYHI_<id>" for each delay, "LOGIC_CNTRTRIGG_<id>" for each counter, in gate order,
    // the values as unsigned decimal texts.
    static void timerParameters(const QVector<LogicTimerGate> &gates, QStringList *names, QStringList *values);
};

template<typename Each> void LogicSections::forEachLine(const QString &text, Each each)
{
    const TextLines::Source lines = source(text);
    for (QString line; lines(&line);)
        each(line);
}

// Drops the lines of the output-matrix section whose output is not in `outputs` or whose input
// (everything between the first "(" and the last ")") is not in `inputs`, appending each dropped
// line to `removed`. Only the exact marker lines switch sections here. Every kept part of the
// script, split at line feeds, is returned followed by a line feed.
QString filterLogicScript(
    const QString &script, const QStringList &outputs, const QStringList &inputs, QStringList &removed);
// The same with the script's parts between line feeds taken from `parts` one at a time.
QString filterLogicScript(
    const TextLines::Source &parts, const QStringList &outputs, const QStringList &inputs, QStringList &removed);

#endif // LOGICSECTIONS_H
