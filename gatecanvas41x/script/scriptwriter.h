#ifndef GC_SCRIPTWRITER_H
#define GC_SCRIPTWRITER_H

#include "gatecanvas_global.h"

#include <QString>
#include <QVector>

namespace GC_NAMESPACE {

class LogicGate;

// The logic script and the details text: the gates' lines, the numbers in them, and the details
// (positions and notes) that the script cannot carry.
namespace ScriptWriter {

// How a gate's inputs stand in its argument list.
enum ArgumentForm {
    Joined, // "," between the names: X=AND(A,B)
    Single, // the one name alone: X=NOT(A)
    Continued, // each name followed by ",", then the tail: X=ANCOMPS(A,12.5,3)
};

// The gate's lines, one per output signal plus one for its internal wire, joined by line feeds
// (no final one). On a failed test *ok is false and the message is returned instead.
QString gateLines(
    LogicGate *gate, bool *ok, const QString &keyword, ArgumentForm form, const QString &tail = QString());

// How many script lines the gate writes (0 when its output leads nowhere complete).
int statementCount(const LogicGate *gate);

// The shortest decimal form that reads back as the same float: 0.1, 12.5, 1234567, 1e+07.
QString floatText(float value);
// As C's %g: positions in the details text.
QString coordinateText(double value);

// A note's text between double quotes, with quote, backslash and line breaks escaped.
QString quotedNote(const QString &text);

// The details text of a diagram: one position line per script line (so that a gate written as
// several lines keeps its place, and an element without lines moves nothing), then the notes. A
// position line "x@places@y" carries between x and y the places of the signal elements of its
// script line ("ox,oy;ix,iy;..."): the output element, then one per input, empty where there is none.
QString details(const QVector<LogicGate *> &elementsInOrder);

} // namespace ScriptWriter
} // namespace GC_NAMESPACE

#endif // GC_SCRIPTWRITER_H
