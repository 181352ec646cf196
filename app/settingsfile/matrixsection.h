#ifndef MATRIXSECTION_H
#define MATRIXSECTION_H

#include "base/textlines.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The output matrix's section of "logic.txt": from a line that begins with "#Matrix script:" up
// to the next line that begins with "#" (or the end of the text). Its lines are the matrix's
// connections, each "target=KEYWORD(source)". A text may hold several such sections; all of them
// are the matrix's. Lines end with "\n"; carriage returns before it are dropped.
class MatrixSection
{
public:
    static constexpr const char *Header = "#Matrix script:";

    // One line of a section, split as the matrix reads it: the target is the text before the
    // first "=" (the whole line without one); the source is the text after the last "(" with
    // every ")" removed (the whole line without ")" when it has no "("); the keyword is the text
    // between the last "=" and the first "(" after it (empty without "=").
    struct Connection
    {
        QString target;
        QString keyword;
        QString source;
        // False for a line without "=", which names no keyword.
        bool hasAssignment = false;
    };

    static Connection parse(const QString &line);
    // The connection line written for a cell.
    static QString line(const QString &target, const QString &keyword, const QString &source);

    // Every non-empty line of the matrix sections, in text order.
    static QVector<Connection> connections(const QString &logicText);

    // The text rewritten for one cell: every section line whose target is one of `targets` and
    // whose source is `source` is replaced by `newLine`, or dropped when `newLine` is empty. When
    // the text has no such line, `newLine` goes at the end of the first matrix section, and a
    // section is added at the end of the text when there is none. Header lines lose what follows
    // "#Matrix script:", empty lines are dropped from the whole text and every line gets "\n",
    // except a new line added at the very end.
    static QString withCell(
        const QString &logicText, const QStringList &targets, const QString &source, const QString &newLine);

    // The text without the connections of every matrix section: the header lines, the line that
    // ends a section and every line outside the sections stay, each followed by "\n"; `changed`
    // (when given) tells whether a connection was removed.
    static QString withoutConnections(const QString &logicText, bool *changed = nullptr);
    // The same with the text's lines (without their line feeds) taken from `lines` one at a time.
    static QString withoutConnections(const TextLines::Source &lines, bool *changed = nullptr);
};

#endif // MATRIXSECTION_H
