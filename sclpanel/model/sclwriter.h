#ifndef SCLPANEL_SCLWRITER_H
#define SCLPANEL_SCLWRITER_H

#include "dataset.h"
#include "goosesettings.h"
#include "mainconfig.h"
#include "objectcontrolmodel.h"

#include <QVector>
#include <QWeakPointer>

namespace sclpanel {

class DomNode;

// Writes the editors' results back into one SCL tree, in place, through the tree's own operations.
// Holds only a weak reference to the document node.
class SclWriter
{
public:
    SclWriter() = default;

    void setRootNode(const QWeakPointer<DomNode> &root) { m_root = root; }

    // Returns false, with the reason in errorText, when GOOSE addresses had no place: the relay's IED
    // and access point have no ConnectedAP. Everything else is written all the same.
    bool writeDatasets(const QVector<Dataset> &datasets, QString *errorText = nullptr);
    void writeMainConfig(const MainConfig &config, DomNode *connectedAp);
    void writeObjectControlModel(ObjectControlModel model);
    // Renames an IED and every reference the document holds to it.
    void renameIed(const QString &oldName, const QString &newName);
    // ld already carries its new inst, ln its new prefix and inst: every reference the document holds to
    // the old name (dataset members, input addresses, other IEDs' inputs and report clients, GOOSE
    // receivers, control block addresses and IDs) is made to name the new one.
    void renameLogicalDevice(DomNode *ld, const QString &oldInst);
    void renameLogicalNode(DomNode *ln, const QString &oldPrefix, const QString &oldInst);
    // In every IED: dataset members that name no logical node of their IED go, then datasets left
    // empty, then the control blocks whose dataset is not there, with their GOOSE and sampled-value
    // addresses. Returns what was removed, as "<IED>/<LD>/<element> <name>" texts.
    QStringList removeDanglingReferences();
    // Returns false, with the reason in errorText, when a subscription could not be written; the
    // subscriptions that have their place are written all the same.
    bool writeGooseSettings(
        const GooseSettings &settings, const QWeakPointer<DomNode> &templateRoot, QString *errorText = nullptr);

    DomNode *dataSetElement(const Dataset &dataset) const;
    DomNode *fcdaElement(const Fcda &fcda) const;
    DomNode *reportControlElement(const ReportControl &control, const QString &datasetName) const;
    DomNode *gseControlElement(const GseControl &control, const QString &datasetName) const;
    DomNode *gseElement(const Gse &gse, const QString &controlBlockName) const;
    DomNode *privateElement(quint32 field1, quint32 field2, quint32 field3, quint32 field4, quint32 field5) const;
    DomNode *cancelElement(quint32 index) const;
    DomNode *sbowElement(quint32 index) const;

    DomNode *gooseInputLogicalNode(
        const GooseSettings &settings, const QWeakPointer<DomNode> &templateRoot, QStringList *refused = nullptr) const;
    DomNode *inputsElement(const GooseSettings &settings, const DomNode *gi) const;

    // The namespace the relay's private objects live in.
    static QString privateNamespaceUri();

    // The SCL schema's order of the child elements of parent ("LN0", "LDevice", "ConnectedAP", ...), and
    // the insertion that keeps it.
    static QStringList schemaOrder(const char *parent, int edition);
    static void insertInSchemaOrder(DomNode *parent, DomNode *child, const QStringList &order);

    // A freshly written element with what old, the element read from the file, holds and the editors
    // do not edit: attributes, Text and Private, report clients, optional fields, address parameters.
    static DomNode *keptDataSet(DomNode *fresh, const DomNode *old);
    static DomNode *keptReportControl(DomNode *fresh, const DomNode *old);
    static DomNode *keptGseControl(DomNode *fresh, const DomNode *old);
    static DomNode *keptGse(DomNode *fresh, const DomNode *old);

private:
    int firstIedEdition() const;

    QWeakPointer<DomNode> m_root;
};

} // namespace sclpanel

#endif // SCLPANEL_SCLWRITER_H
