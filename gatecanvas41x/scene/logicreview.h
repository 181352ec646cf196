#ifndef GC_LOGICREVIEW_H
#define GC_LOGICREVIEW_H

#include "gatecanvas_global.h"

#include "data/logic.h"

#include <QString>

namespace GC_NAMESPACE {

// What the editors check of a logic from outside (a file, a host, the clipboard, an import) before
// they show it, so that what they show is what the user could have made and what they save loses
// nothing of what they were given.
namespace LogicReview {

// Why the logic cannot be shown, or an empty text when it can: more pages than `pageLimit`, a
// delay, counter or comparator setting that its dialog would refuse, a note longer than a note may
// be, a wire joining more pins than a wire may. The text names the page and the element.
QString refusal(const Logic &logic, int pageLimit);
// The same for the records of one page (numbered from 1 in the texts; 0 for the clipboard's).
QString refusal(const QVector<LogicGateData> &records, int page, const QString &pageName);

// Takes out what the editor cannot show: records of a kind it does not know, and the wires that
// lead to no pin (a wire number that no pin the elements will have carries at its other end; its
// pins are left unwired). Returns what was left out, as a sentence, or an empty text.
QString leaveOutUnshown(Logic &logic);

} // namespace LogicReview
} // namespace GC_NAMESPACE

#endif // GC_LOGICREVIEW_H
