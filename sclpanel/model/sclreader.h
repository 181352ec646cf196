#ifndef SCLPANEL_SCLREADER_H
#define SCLPANEL_SCLREADER_H

#include "dataset.h"
#include "goosedatatype.h"
#include "goosesettings.h"
#include "mainconfig.h"
#include "objectcontrolmodel.h"

#include <QList>
#include <QStringList>
#include <QVector>
#include <QWeakPointer>

namespace sclpanel {

class DomNode;
class LogicalNode;

// Queries over one SCL tree. The reader holds only a weak reference to the document node; the owner
// of the tree keeps it alive. Nothing here changes the tree.
class SclReader
{
public:
    SclReader() = default;

    void setRootNode(const QWeakPointer<DomNode> &root) { m_root = root; }

    DomNode *mainLDevice() const;
    QList<DomNode *> findLDevices(const QString &iedName, const QString &attrName, const QString &attrValue) const;
    QVector<LogicalNode *> findLogicalNodes(
        const QString &iedName, const QString &ldInst, const QString &attrName, const QString &attrValue) const;
    QVector<DomNode *> findLogicalNodesByClass(const QString &lnClass) const;
    QVector<DomNode *> controllableSwitches() const;
    ObjectControlModel objectControlModel() const;
    QVector<Dataset> datasets() const;
    MainConfig mainConfig(DomNode *connectedAp) const;
    void expandFcda(const DomNode *node, QStringList &path, Fcda &fcda) const;
    QVector<Fcda> mappedFcdas() const;

    GooseSettings gooseSettings() const;
    // With refused given, members the relay's input word cannot hold (a data index above 127, an
    // unknown data type) are left out and named there; without it they are kept as they fit.
    // With subscriber given, only the control blocks that name it among their IEDName receivers.
    GooseSettings publishedGooseSignals(QStringList *refused = nullptr, const QString &subscriber = QString()) const;
    GooseSettings datasetGooseSignals(
        const DomNode *dataSet, const GooseSetting &pattern, QStringList *refused = nullptr) const;
    GooseDataType gooseDataType(const ExtRef &extRef) const;
    QString basicType(const DomNode *node, QStringList &path) const;

    // The ConnectedAP of the IED and access point that hold the main LDevice; null when there is none.
    DomNode *mainConnectedAp() const;

private:
    DomNode *sclElement() const;
    DomNode *templateType(const QString &typeElement, const QString &id) const;

    QWeakPointer<DomNode> m_root;
};

} // namespace sclpanel

#endif // SCLPANEL_SCLREADER_H
