#include "matrixsection.h"

#include <QStringList>

QString MatrixSection::withoutConnections(const QString &logicText, bool *changed)
{
    QStringList lines = logicText.split(QLatin1Char('\n'));
    // The line end of the last line does not start another one.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();

    QString result;
    result.reserve(logicText.size() + 1);
    bool inMatrix = false;
    bool removed = false;
    for (const QString &line : qAsConst(lines)) {
        if (line.startsWith(QLatin1Char('#'))) {
            // A header begins a section, any other "#" line ends it and stays.
            inMatrix = line.startsWith(QLatin1String(Header));
        } else if (inMatrix) {
            removed = true;
            continue;
        }
        result += line;
        result += QLatin1Char('\n');
    }
    if (changed)
        *changed = removed;
    return result;
}
