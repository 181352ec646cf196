#ifndef GC_LOGICIMPORT_H
#define GC_LOGICIMPORT_H

#include "gatecanvas_global.h"

#include "data/logic.h"

#include "textlines.h"

#include <QString>

#include <functional>

namespace GC_NAMESPACE {

// Rebuilds a diagram from the logic script and the details text. A pure function: the relay
// parameters of delays and counters come through the lookup, nothing touches a scene.
namespace LogicImport {

// Gives the value of a relay parameter, or false when there is none.
using ValueLookup = std::function<bool(const QString &name, qint64 *value)>;

struct Result
{
    bool ok = false;
    // "Logic script line N: ..." when a line cannot be read, "Logic details line N: ..." when a note
    // there is longer than a note may be.
    QString error;
    Logic logic;
    // How far the leftmost input element lies left of the scene origin (0 when none does).
    double leftOverhang = 0;
};

// The script is a bare logic script, or a whole logic.txt with sections: then only its
// "#Logic script:" section is read, and a text without one is refused.
Result read(const QString &script, const QString &details, const ValueLookup &lookup);
// The same with the lines of both texts (the parts between line feeds, a CR at their end dropped) taken
// from the sources one at a time.
Result read(const TextLines::Source &script, const TextLines::Source &details, const ValueLookup &lookup);

// The note text of one notes line after its second "@": the escaped form this editor writes, or
// the older verbatim form (which may go on over further lines; they are taken from lines at *next).
QString readNoteText(const QStringList &lines, int *next, const QString &rest);

} // namespace LogicImport
} // namespace GC_NAMESPACE

#endif // GC_LOGICIMPORT_H
