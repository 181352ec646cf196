#ifndef MATRIXSECTION_H
#define MATRIXSECTION_H

#include <QString>

// The output matrix's section of "logic.txt": from a line that begins with "#Matrix script:" up
// to the next line that begins with "#" (or the end of the text). Its lines are the matrix's
// connections.
class MatrixSection
{
public:
    static constexpr const char *Header = "#Matrix script:";

    // The text without the connections of every matrix section: the header lines, the line that
    // ends a section and every line outside the sections stay, each followed by "\n"; `changed`
    // (when given) tells whether a connection was removed.
    static QString withoutConnections(const QString &logicText, bool *changed = nullptr);
};

#endif // MATRIXSECTION_H
