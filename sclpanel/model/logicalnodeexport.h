#ifndef SCLPANEL_LOGICALNODEEXPORT_H
#define SCLPANEL_LOGICALNODEEXPORT_H

#include <QString>
#include <QWeakPointer>

namespace sclpanel {

class DomNode;

// Tab-separated table of the relay signals the tree maps: one row per data object (or structured
// control attribute), followed by the references of its mapped attributes. Starts with a header line.
QString logicalNodesInfoText(const QWeakPointer<DomNode> &root);

} // namespace sclpanel

#endif // SCLPANEL_LOGICALNODEEXPORT_H
