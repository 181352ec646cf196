#ifndef SCLPANEL_DATASETEXPORT_H
#define SCLPANEL_DATASETEXPORT_H

#include <QString>
#include <QWeakPointer>

namespace sclpanel {

class DomNode;

// Tab-separated list of the relay signals each dataset of the main logical device publishes, one line
// per dataset member, with the block type and the object references.
QString datasetsInfoText(const QWeakPointer<DomNode> &root);

} // namespace sclpanel

#endif // SCLPANEL_DATASETEXPORT_H
