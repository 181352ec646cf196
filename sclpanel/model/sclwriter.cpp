#include "sclwriter.h"

#include "domnode.h"
#include "ied.h"
#include "logicalnode.h"
#include "sclreader.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace sclpanel {

namespace {

inline QString attr(const DomNode *node, const char *name)
{
    return node ? node->attributes().value(QLatin1String(name)) : QString();
}

inline DomNode *firstChild(const DomNode *node, const char *name)
{
    return node ? node->firstChildNamed(QLatin1String(name)) : nullptr;
}

inline QList<DomNode *> children(const DomNode *node, const char *name)
{
    return node ? node->findChildNodes(QLatin1String(name), QString(), QString()) : QList<DomNode *>();
}

DomNode *childWithName(const DomNode *node, const char *element, const QString &name)
{
    if (!node)
        return nullptr;
    const QList<DomNode *> found = node->findChildNodes(QLatin1String(element), QStringLiteral("name"), name);
    return found.isEmpty() ? nullptr : found.first();
}

inline DomNode *valueElement(const DomNode *dai)
{
    return dai && !dai->childNodes().isEmpty() ? dai->childNodes().first() : nullptr;
}

DomNode *newElement(const QString &name)
{
    return DomNode::createElement(name);
}

inline QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void removeChildren(DomNode *parent, const char *name)
{
    for (DomNode *child : children(parent, name))
        parent->removeChild(child);
}

// Relay-internal index of the control attributes of switching object inst.
quint32 controlObjectIndex(int inst)
{
    static const QHash<int, quint32> table
        = {{1, 10}, {2, 11}, {3, 12}, {4, 13}, {5, 14}, {6, 653}, {7, 654}, {8, 655}, {9, 656}, {10, 657}};
    return table.value(inst, 0);
}

} // namespace

QString SclWriter::privateNamespaceUri()
{
    return QStringLiteral("http://www.rizevevo.com/SCL/Generic");
}

int SclWriter::firstIedEdition() const
{
    const QSharedPointer<DomNode> root = m_root.toStrongRef();
    const DomNode *ied = firstChild(firstChild(root.data(), "SCL"), "IED");
    return IED::edition(ied);
}

DomNode *SclWriter::fcdaElement(const Fcda &fcda) const
{
    DomNode *e = newElement(QStringLiteral("FCDA"));
    const QPair<const char *, QString> values[]
        = {{"ldInst", fcda.ldInst()}, {"lnClass", fcda.lnClass()}, {"lnInst", fcda.lnInst()}, {"prefix", fcda.prefix()},
            {"doName", fcda.doName()}, {"daName", fcda.daName()}, {"fc", fcda.fc()}};
    for (const auto &v : values) {
        if (!v.second.isEmpty())
            e->setAttribute(QLatin1String(v.first), v.second);
    }
    return e;
}

DomNode *SclWriter::dataSetElement(const Dataset &dataset) const
{
    DomNode *e = newElement(QStringLiteral("DataSet"));
    e->setAttribute(QStringLiteral("name"), dataset.name());
    for (const Fcda &fcda : dataset.fcdas())
        e->appendChild(fcdaElement(fcda));
    return e;
}

DomNode *SclWriter::reportControlElement(const ReportControl &control, const QString &datasetName) const
{
    DomNode *e = newElement(QStringLiteral("ReportControl"));
    e->setAttribute(QStringLiteral("bufTime"), QString::number(control.bufTime()));
    e->setAttribute(QStringLiteral("buffered"), boolText(control.buffered()));
    e->setAttribute(QStringLiteral("confRev"), QString::number(control.confRev()));
    e->setAttribute(QStringLiteral("datSet"), datasetName);
    e->setAttribute(QStringLiteral("intgPd"), QString::number(control.intgPd()));
    e->setAttribute(QStringLiteral("name"), control.name());
    e->setAttribute(QStringLiteral("rptID"), control.rptId());
    if (firstIedEdition() != 1)
        e->setAttribute(QStringLiteral("indexed"), boolText(control.indexed()));

    DomNode *trgOps = newElement(QStringLiteral("TrgOps"));
    trgOps->setAttribute(QStringLiteral("dchg"), boolText(control.dchg()));
    trgOps->setAttribute(QStringLiteral("dupd"), boolText(control.dupd()));
    trgOps->setAttribute(QStringLiteral("period"), boolText(control.period()));
    trgOps->setAttribute(QStringLiteral("qchg"), boolText(control.qchg()));
    e->appendChild(trgOps);

    DomNode *optFields = newElement(QStringLiteral("OptFields"));
    for (const char *name : {"configRef", "dataSet", "reasonCode", "seqNum", "timeStamp", "dataRef"})
        optFields->setAttribute(QLatin1String(name), QStringLiteral("true"));
    if (control.buffered())
        optFields->setAttribute(QStringLiteral("entryID"), QStringLiteral("true"));
    e->appendChild(optFields);

    DomNode *enabled = newElement(QStringLiteral("RptEnabled"));
    enabled->setAttribute(QStringLiteral("max"), QString::number(control.maxClients()));
    e->appendChild(enabled);
    return e;
}

DomNode *SclWriter::gseControlElement(const GseControl &control, const QString &datasetName) const
{
    DomNode *e = newElement(QStringLiteral("GSEControl"));
    e->setAttribute(QStringLiteral("appID"), control.appId());
    e->setAttribute(QStringLiteral("confRev"), QString::number(control.confRev()));
    e->setAttribute(QStringLiteral("datSet"), datasetName);
    e->setAttribute(QStringLiteral("name"), control.name());
    e->setAttribute(QStringLiteral("type"), QStringLiteral("GOOSE"));
    for (const GseControl::IedName &entry : control.iedNames()) {
        DomNode *iedName = newElement(QStringLiteral("IEDName"));
        iedName->setText(entry.first);
        iedName->setAttributes(NodeAttributes::fromXmlStreamAttributes(entry.second));
        e->appendChild(iedName);
    }
    return e;
}

DomNode *SclWriter::gseElement(const Gse &gse, const QString &controlBlockName) const
{
    DomNode *e = newElement(QStringLiteral("GSE"));
    e->setAttribute(QStringLiteral("cbName"), controlBlockName);
    e->setAttribute(QStringLiteral("ldInst"), gse.ldInst());
    DomNode *address = newElement(QStringLiteral("Address"));
    const QPair<const char *, QString> ps[] = {{"APPID", gse.appId()}, {"VLAN-PRIORITY", gse.vlanPriority()},
        {"VLAN-ID", gse.vlanId()}, {"MAC-Address", gse.macAddress()}};
    for (const auto &p : ps) {
        DomNode *pe = newElement(QStringLiteral("P"));
        pe->setAttribute(QStringLiteral("type"), QLatin1String(p.first));
        pe->setText(p.second);
        address->appendChild(pe);
    }
    e->appendChild(address);
    const QPair<const char *, quint32> times[] = {{"MinTime", gse.minTime()}, {"MaxTime", gse.maxTime()}};
    for (const auto &t : times) {
        DomNode *te = newElement(QLatin1String(t.first));
        te->setAttribute(QStringLiteral("multiplier"), QStringLiteral("m"));
        te->setAttribute(QStringLiteral("unit"), QStringLiteral("s"));
        te->setText(QString::number(t.second));
        e->appendChild(te);
    }
    return e;
}

DomNode *SclWriter::privateElement(quint32 field1, quint32 field2, quint32 field3, quint32 field4, quint32 field5) const
{
    const QString prefix = QStringLiteral("RizeveVevo_Generic");
    DomNode *e = newElement(QStringLiteral("Private"));
    e->setAttribute(QStringLiteral("type"), prefix);
    DomNode *object = newElement(QStringLiteral("GenericPrivateObject"));
    object->setQualifiedName(prefix + QStringLiteral(":GenericPrivateObject"));
    NodeNamespaceDeclarations declarations;
    declarations.append(NodeNamespaceDeclaration(prefix, privateNamespaceUri()));
    object->setNamespaceDeclarations(declarations);
    const quint32 fields[] = {field1, field2, field3, field4, field5};
    for (int i = 0; i < 5; ++i)
        object->setAttribute(QStringLiteral("Field%1").arg(i + 1), QString::number(fields[i]));
    e->appendChild(object);
    return e;
}

namespace {

DomNode *controlSdi(const SclWriter &writer, const char *name, quint32 index, quint32 field5)
{
    DomNode *sdi = newElement(QStringLiteral("SDI"));
    sdi->setAttribute(QStringLiteral("name"), QLatin1String(name));
    DomNode *dai = newElement(QStringLiteral("DAI"));
    dai->setAttribute(QStringLiteral("name"), QStringLiteral("ctlVal"));
    dai->appendChild(writer.privateElement(index, 1, 0, 0, field5));
    sdi->appendChild(dai);
    return sdi;
}

} // namespace

DomNode *SclWriter::cancelElement(quint32 index) const
{
    return controlSdi(*this, "Cancel", index, 2);
}

DomNode *SclWriter::sbowElement(quint32 index) const
{
    return controlSdi(*this, "SBOw", index, 1);
}

bool SclWriter::writeDatasets(const QVector<Dataset> &datasets, QString *errorText)
{
    SclReader reader;
    reader.setRootNode(m_root);
    DomNode *const ld = reader.mainLDevice();
    DomNode *ln0 = firstChild(ld, "LN0");
    if (!ln0)
        return true;
    const QStringList ln0Order = schemaOrder("LN0", firstIedEdition());
    const QStringList apOrder = schemaOrder("ConnectedAP", firstIedEdition());

    // The GOOSE addresses belong to the ConnectedAP of the relay's own IED and access point; another
    // entry is never touched. Without one there is no place for them: none is written anywhere, and the
    // caller is told, since an entry left elsewhere may still carry old addresses.
    DomNode *cap = reader.mainConnectedAp();
    const QString ldInst = attr(ld, "inst");

    // The elements as read, by the dataset they belong to: what the editors do not edit (descriptions,
    // report clients, optional fields the editor does not show) is carried over from them.
    QHash<QString, DomNode *> oldDataSets;
    QHash<QString, DomNode *> oldReports;
    QHash<QString, DomNode *> oldGoose;
    QHash<QString, DomNode *> oldAddresses;
    for (DomNode *e : children(ln0, "DataSet"))
        oldDataSets.insert(attr(e, "name"), e);
    for (DomNode *e : children(ln0, "ReportControl")) {
        if (!oldReports.contains(attr(e, "datSet")))
            oldReports.insert(attr(e, "datSet"), e);
    }
    for (DomNode *e : children(ln0, "GSEControl")) {
        if (!oldGoose.contains(attr(e, "datSet")))
            oldGoose.insert(attr(e, "datSet"), e);
    }
    for (DomNode *e : children(cap, "GSE")) {
        if (attr(e, "ldInst") == ldInst)
            oldAddresses.insert(attr(e, "cbName"), e);
    }

    QVector<DomNode *> newDataSets;
    QVector<DomNode *> newReports;
    QVector<DomNode *> newGoose;
    QVector<DomNode *> newAddresses;
    QStringList homeless;
    QVector<Dataset> ordered = datasets;
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const Dataset &a, const Dataset &b) { return a.gseControl().name() < b.gseControl().name(); });
    for (const Dataset &ds : qAsConst(ordered)) {
        const QString was = ds.originalName();
        newDataSets.append(keptDataSet(dataSetElement(ds), was.isEmpty() ? nullptr : oldDataSets.value(was)));
        if (!ds.hasGseControl())
            continue;
        const DomNode *oldControl = was.isEmpty() ? nullptr : oldGoose.value(was);
        newGoose.append(keptGseControl(gseControlElement(ds.gseControl(), ds.name()), oldControl));
        if (!cap) {
            homeless.append(ds.gseControl().name());
            continue;
        }
        const DomNode *oldAddress = oldControl ? oldAddresses.value(attr(oldControl, "name")) : nullptr;
        newAddresses.append(keptGse(gseElement(ds.gseControl().gse(), ds.gseControl().name()), oldAddress));
    }
    for (const Dataset &ds : datasets) {
        if (ds.hasGseControl())
            continue;
        const QString was = ds.originalName();
        newReports.append(keptReportControl(
            reportControlElement(ds.reportControl(), ds.name()), was.isEmpty() ? nullptr : oldReports.value(was)));
    }

    removeChildren(ln0, "DataSet");
    removeChildren(ln0, "ReportControl");
    removeChildren(ln0, "GSEControl");
    if (cap) {
        // This logical device's addresses are rewritten and those naming no device of the IED go; the
        // addresses of the IED's other devices stay.
        QSet<QString> devices;
        for (const DomNode *device : ld->parentNode()->findChildNodes(QStringLiteral("LDevice"), QString(), QString()))
            devices.insert(attr(device, "inst"));
        for (DomNode *e : children(cap, "GSE")) {
            if (attr(e, "ldInst") == ldInst || !devices.contains(attr(e, "ldInst")))
                cap->removeChild(e);
        }
    }
    for (DomNode *e : qAsConst(newDataSets))
        insertInSchemaOrder(ln0, e, ln0Order);
    for (DomNode *e : qAsConst(newReports))
        insertInSchemaOrder(ln0, e, ln0Order);
    for (DomNode *e : qAsConst(newGoose))
        insertInSchemaOrder(ln0, e, ln0Order);
    for (DomNode *e : qAsConst(newAddresses))
        insertInSchemaOrder(cap, e, apOrder);

    if (homeless.isEmpty())
        return true;
    if (errorText) {
        const DomNode *accessPoint = ld->parentNode() ? ld->parentNode()->parentNode() : nullptr;
        const DomNode *ied = accessPoint ? accessPoint->parentNode() : nullptr;
        *errorText = QObject::tr("No ConnectedAP for IED %1 and access point %2: the GOOSE addresses of %3 were not "
                                 "written")
                         .arg(attr(ied, "name"), attr(accessPoint, "name"), homeless.join(QStringLiteral(", ")));
    }
    return false;
}

QStringList SclWriter::schemaOrder(const char *parent, int edition)
{
    // The element sequences of the SCL schema: every complex type starts with the base element's Text
    // and Private; elements from other namespaces (xs:any) come before them and rank 0.
    const QString name = QLatin1String(parent);
    const QStringList base = {QStringLiteral("Text"), QStringLiteral("Private")};
    if (name == QLatin1String("LN0")) {
        QStringList order = base
            + QStringList{QStringLiteral("DataSet"), QStringLiteral("ReportControl"), QStringLiteral("LogControl"),
                QStringLiteral("DOI"), QStringLiteral("Inputs")};
        if (edition != 1)
            order << QStringLiteral("Log");
        order << QStringLiteral("GSEControl") << QStringLiteral("SampledValueControl")
              << QStringLiteral("SettingControl");
        if (edition == 1)
            order << QStringLiteral("SCLControl") << QStringLiteral("Log");
        return order;
    }
    if (name == QLatin1String("LN")) {
        QStringList order = base
            + QStringList{QStringLiteral("DataSet"), QStringLiteral("ReportControl"), QStringLiteral("LogControl"),
                QStringLiteral("DOI"), QStringLiteral("Inputs")};
        if (edition != 1)
            order << QStringLiteral("Log");
        return order;
    }
    if (name == QLatin1String("LDevice"))
        return base + QStringList{QStringLiteral("LN0"), QStringLiteral("LN"), QStringLiteral("AccessControl")};
    if (name == QLatin1String("ConnectedAP"))
        return base
            + QStringList{QStringLiteral("Address"), QStringLiteral("GSE"), QStringLiteral("SMV"),
                QStringLiteral("PhysConn")};
    if (name == QLatin1String("ReportControl"))
        return base + QStringList{QStringLiteral("TrgOps"), QStringLiteral("OptFields"), QStringLiteral("RptEnabled")};
    if (name == QLatin1String("GSEControl"))
        return base + QStringList{QStringLiteral("IEDName"), QStringLiteral("Protocol")};
    if (name == QLatin1String("GSE"))
        return base + QStringList{QStringLiteral("Address"), QStringLiteral("MinTime"), QStringLiteral("MaxTime")};
    if (name == QLatin1String("DataSet"))
        return base + QStringList{QStringLiteral("FCDA"), QStringLiteral("FCCB")};
    if (name == QLatin1String("RptEnabled"))
        return base + QStringList{QStringLiteral("ClientLN")};
    return base;
}

void SclWriter::insertInSchemaOrder(DomNode *parent, DomNode *child, const QStringList &order)
{
    // Before the first sibling the schema places after the new element, so that a run of equal
    // elements keeps the order it was written in; a sibling read out of order stays where it is.
    const int rank = order.indexOf(child->name()) + 1;
    const QVector<DomNode *> &siblings = parent->childNodes();
    for (int i = 0; i < siblings.size(); ++i) {
        if (order.indexOf(siblings.at(i)->name()) + 1 > rank) {
            parent->insertChild(i, child);
            return;
        }
    }
    parent->appendChild(child);
}

namespace {

// The attributes of old that fresh does not set are copied to fresh.
void keepAttributes(DomNode *fresh, const DomNode *old)
{
    if (!old)
        return;
    for (const NodeAttribute &a : old->attributes()) {
        if (!fresh->attributes().contains(a.name()))
            fresh->setAttribute(a.name(), a.value());
    }
}

// Children of old whose names fresh does not write (and that are not in edited, the names whose
// absence in fresh is itself the edit) are copied into fresh, each where the schema orders it.
void keepChildren(DomNode *fresh, const DomNode *old, const QStringList &edited, const QStringList &order)
{
    if (!old)
        return;
    for (const DomNode *c : old->childNodes()) {
        if (edited.contains(c->name()) || fresh->firstChildNamed(c->name()))
            continue;
        SclWriter::insertInSchemaOrder(fresh, c->clone(true), order);
    }
}

} // namespace

DomNode *SclWriter::keptDataSet(DomNode *fresh, const DomNode *old)
{
    keepAttributes(fresh, old);
    keepChildren(fresh, old, {QStringLiteral("FCDA"), QStringLiteral("FCCB")}, schemaOrder("DataSet", 2));
    return fresh;
}

DomNode *SclWriter::keptReportControl(DomNode *fresh, const DomNode *old)
{
    if (!old)
        return fresh;
    keepAttributes(fresh, old);
    const QStringList order = schemaOrder("ReportControl", 2);
    keepAttributes(firstChild(fresh, "TrgOps"), firstChild(old, "TrgOps"));
    // The editors do not show the optional fields: they stay as read.
    if (const DomNode *oldFields = firstChild(old, "OptFields")) {
        if (DomNode *freshFields = firstChild(fresh, "OptFields"))
            fresh->removeChild(freshFields);
        insertInSchemaOrder(fresh, oldFields->clone(true), order);
    }
    DomNode *enabled = firstChild(fresh, "RptEnabled");
    const DomNode *oldEnabled = firstChild(old, "RptEnabled");
    if (enabled && oldEnabled) {
        keepAttributes(enabled, oldEnabled);
        keepChildren(enabled, oldEnabled, {}, schemaOrder("RptEnabled", 2));
    } else if (enabled && !oldEnabled && attr(enabled, "max") == QLatin1String("1")) {
        // A block read without RptEnabled is left without it while its client count is the default.
        fresh->removeChild(enabled);
    }
    keepChildren(fresh, old, {}, order);
    return fresh;
}

DomNode *SclWriter::keptGseControl(DomNode *fresh, const DomNode *old)
{
    keepAttributes(fresh, old);
    keepChildren(fresh, old, {QStringLiteral("IEDName")}, schemaOrder("GSEControl", 2));
    return fresh;
}

DomNode *SclWriter::keptGse(DomNode *fresh, const DomNode *old)
{
    if (!old)
        return fresh;
    keepAttributes(fresh, old);
    // Address parameters the editor does not write stay as read.
    DomNode *address = firstChild(fresh, "Address");
    const DomNode *oldAddress = firstChild(old, "Address");
    if (address && oldAddress) {
        keepAttributes(address, oldAddress);
        for (const DomNode *p : oldAddress->childNodes()) {
            if (p->name() != QLatin1String("P")
                || !address->findChildNodes(QStringLiteral("P"), QStringLiteral("type"), attr(p, "type")).isEmpty())
                continue;
            address->appendChild(p->clone(true));
        }
    }
    keepChildren(fresh, old, {}, schemaOrder("GSE", 2));
    return fresh;
}

void SclWriter::writeMainConfig(const MainConfig &config, DomNode *connectedAp)
{
    SclReader reader;
    reader.setRootNode(m_root);
    if (config.objectControlModel().value() != reader.objectControlModel().value())
        writeObjectControlModel(config.objectControlModel());
    if (!connectedAp)
        return;
    const QSharedPointer<DomNode> root = m_root.toStrongRef();
    if (!root)
        return;
    // Only what the dialog changed is written: a value it shows as read stays as it is in the file,
    // also where the dialog could not show it (an empty name is never written).
    const MainConfig before = reader.mainConfig(connectedAp);
    const QString oldName = attr(connectedAp, "iedName");
    DomNode *ied = nullptr;
    if (const DomNode *scl = firstChild(root.data(), "SCL")) {
        const QList<DomNode *> ieds = scl->findChildNodes(QStringLiteral("IED"), QStringLiteral("name"), oldName);
        ied = ieds.isEmpty() ? nullptr : ieds.first();
    }
    if (ied && config.configVersion() != before.configVersion())
        ied->setAttribute(QStringLiteral("configVersion"), config.configVersion());
    if (!config.iedName().isEmpty() && config.iedName() != before.iedName() && config.iedName() != oldName)
        renameIed(oldName, config.iedName());
    if (!config.apName().isEmpty() && config.apName() != before.apName())
        connectedAp->setAttribute(QStringLiteral("apName"), config.apName());
    if (DomNode *subNetwork = connectedAp->parentNode()) {
        if (!config.subNetworkName().isEmpty() && config.subNetworkName() != before.subNetworkName())
            subNetwork->setAttribute(QStringLiteral("name"), config.subNetworkName());
    }
    for (DomNode *p : children(firstChild(connectedAp, "Address"), "P")) {
        const QString type = attr(p, "type");
        if (MainConfig::isAddressType(type) && config.addressValue(type) != before.addressValue(type))
            p->setText(config.addressValue(type));
    }
}

void SclWriter::renameIed(const QString &oldName, const QString &newName)
{
    const QSharedPointer<DomNode> root = m_root.toStrongRef();
    const DomNode *scl = firstChild(root.data(), "SCL");
    if (!scl || oldName.isEmpty() || newName.isEmpty())
        return;
    // The IED, its access points' entries and everything that names it: other devices' inputs and
    // report clients, GOOSE receivers, and the IDs that start with the IED's name.
    for (DomNode *ied : scl->findChildNodes(QStringLiteral("IED"), QStringLiteral("name"), oldName))
        ied->setAttribute(QStringLiteral("name"), newName);
    for (const char *name : {"ConnectedAP", "ExtRef", "ClientLN", "LNode"}) {
        for (DomNode *e : scl->findChildNodesRecursively(QLatin1String(name))) {
            if (attr(e, "iedName") == oldName)
                e->setAttribute(QStringLiteral("iedName"), newName);
        }
    }
    for (DomNode *e : scl->findChildNodesRecursively(QStringLiteral("IEDName"))) {
        if (e->text() == oldName)
            e->setText(newName);
    }
    const DomNode *ied = nullptr;
    const QList<DomNode *> renamed = scl->findChildNodes(QStringLiteral("IED"), QStringLiteral("name"), newName);
    ied = renamed.isEmpty() ? nullptr : renamed.first();
    for (const DomNode *ld : ied ? ied->findChildNodesRecursively(QStringLiteral("LDevice")) : QList<DomNode *>()) {
        const QString oldStem = oldName + attr(ld, "inst") + QLatin1Char('/');
        const QString newStem = newName + attr(ld, "inst") + QLatin1Char('/');
        for (const char *name : {"ReportControl", "GSEControl", "SampledValueControl"}) {
            const char *idName = name[0] == 'R' ? "rptID" : name[0] == 'G' ? "appID" : "smvID";
            for (DomNode *e : ld->findChildNodesRecursively(QLatin1String(name))) {
                const QString id = attr(e, idName);
                if (id.startsWith(oldStem))
                    e->setAttribute(QLatin1String(idName), newStem + id.mid(oldStem.size()));
            }
        }
    }
}

namespace {

void setChanged(DomNode *e, const char *name, const QString &value)
{
    if (attr(e, name) != value)
        e->setAttribute(QLatin1String(name), value);
}

// The elements that name a data object of another (or the same) IED by iedName, ldInst, prefix,
// lnClass and lnInst: inputs, report clients, substation functions.
QList<DomNode *> referencesTo(const DomNode *scl, const QString &iedName, const QString &ldInst)
{
    QList<DomNode *> result;
    for (const char *name : {"ExtRef", "ClientLN", "LNode"}) {
        for (DomNode *e : scl->findChildNodesRecursively(QLatin1String(name))) {
            if (attr(e, "iedName") == iedName && attr(e, "ldInst") == ldInst)
                result.append(e);
        }
    }
    return result;
}

// An internal address "<ldInst>/<logical node>/..." that starts with from, given with its slash,
// starts with to instead.
void renameAddress(DomNode *extRef, const QString &from, const QString &to)
{
    const QString address = attr(extRef, "intAddr");
    if (address.startsWith(from))
        extRef->setAttribute(QStringLiteral("intAddr"), to + address.mid(from.size()));
}

} // namespace

void SclWriter::renameLogicalDevice(DomNode *ld, const QString &oldInst)
{
    const QString inst = attr(ld, "inst");
    const DomNode *accessPoint = ld && ld->parentNode() ? ld->parentNode()->parentNode() : nullptr;
    const DomNode *ied = accessPoint ? accessPoint->parentNode() : nullptr;
    const QSharedPointer<DomNode> root = m_root.toStrongRef();
    const DomNode *scl = firstChild(root.data(), "SCL");
    if (!ied || !scl || oldInst == inst)
        return;
    const QString iedName = attr(ied, "name");
    // Inside the IED: dataset members (data and control blocks), the devices that hold the logs and
    // the internal addresses of its inputs.
    for (const char *name : {"FCDA", "FCCB", "LogControl"}) {
        for (DomNode *e : ied->findChildNodesRecursively(QLatin1String(name))) {
            if (attr(e, "ldInst") == oldInst)
                e->setAttribute(QStringLiteral("ldInst"), inst);
        }
    }
    for (DomNode *extRef : ied->findChildNodesRecursively(QStringLiteral("ExtRef")))
        renameAddress(extRef, oldInst + QLatin1Char('/'), inst + QLatin1Char('/'));
    // Anywhere in the document: what names this device of this IED.
    for (DomNode *e : referencesTo(scl, iedName, oldInst))
        e->setAttribute(QStringLiteral("ldInst"), inst);
    for (DomNode *e : scl->findChildNodesRecursively(QStringLiteral("ExtRef"))) {
        if (attr(e, "iedName") == iedName && attr(e, "srcLDInst") == oldInst)
            e->setAttribute(QStringLiteral("srcLDInst"), inst);
    }
    for (DomNode *e : scl->findChildNodesRecursively(QStringLiteral("IEDName"))) {
        if (e->text() == iedName && attr(e, "ldInst") == oldInst)
            e->setAttribute(QStringLiteral("ldInst"), inst);
    }
    // The addresses of its control blocks, under the ConnectedAP of its own access point.
    for (DomNode *cap : scl->findChildNodesRecursively(QStringLiteral("ConnectedAP"))) {
        if (attr(cap, "iedName") != iedName || attr(cap, "apName") != attr(accessPoint, "name"))
            continue;
        for (const char *name : {"GSE", "SMV"}) {
            for (DomNode *e : cap->findChildNodes(QLatin1String(name), QStringLiteral("ldInst"), oldInst))
                e->setAttribute(QStringLiteral("ldInst"), inst);
        }
    }
    // Control block IDs made of the IED's name and the device's inst, and values of the IED that hold
    // an object reference into the device (a GOOSE input fed by the relay's own control block).
    const QString oldStem = iedName + oldInst + QLatin1Char('/');
    const QString newStem = iedName + inst + QLatin1Char('/');
    for (DomNode *value : ied->findChildNodesRecursively(QStringLiteral("Val"))) {
        const QString text = value->text();
        if (text.startsWith(oldStem))
            value->setText(newStem + text.mid(oldStem.size()));
    }
    const QPair<const char *, const char *> ids[]
        = {{"ReportControl", "rptID"}, {"GSEControl", "appID"}, {"SampledValueControl", "smvID"}};
    for (const auto &id : ids) {
        for (DomNode *e : ld->findChildNodesRecursively(QLatin1String(id.first))) {
            const QString value = attr(e, id.second);
            if (value.startsWith(oldStem))
                e->setAttribute(QLatin1String(id.second), newStem + value.mid(oldStem.size()));
        }
    }
}

void SclWriter::renameLogicalNode(DomNode *ln, const QString &oldPrefix, const QString &oldInst)
{
    const DomNode *ld = ln ? ln->parentNode() : nullptr;
    const DomNode *ied = ld && ld->parentNode() && ld->parentNode()->parentNode()
        ? ld->parentNode()->parentNode()->parentNode()
        : nullptr;
    const QSharedPointer<DomNode> root = m_root.toStrongRef();
    const DomNode *scl = firstChild(root.data(), "SCL");
    if (!ied || !scl)
        return;
    const QString iedName = attr(ied, "name");
    const QString ldInst = attr(ld, "inst");
    const QString lnClass = attr(ln, "lnClass");
    const QString prefix = attr(ln, "prefix");
    const QString inst = attr(ln, "inst");
    if (prefix == oldPrefix && inst == oldInst)
        return;
    auto names = [&](const DomNode *e, const char *instName) {
        return attr(e, "prefix") == oldPrefix && attr(e, "lnClass") == lnClass && attr(e, instName) == oldInst;
    };
    for (DomNode *fcda : ied->findChildNodesRecursively(QStringLiteral("FCDA"))) {
        if (attr(fcda, "ldInst") == ldInst && names(fcda, "lnInst")) {
            setChanged(fcda, "prefix", prefix);
            setChanged(fcda, "lnInst", inst);
        }
    }
    const QString from = ldInst + QLatin1Char('/') + oldPrefix + lnClass + oldInst + QLatin1Char('/');
    const QString to = ldInst + QLatin1Char('/') + prefix + lnClass + inst + QLatin1Char('/');
    for (DomNode *extRef : ied->findChildNodesRecursively(QStringLiteral("ExtRef")))
        renameAddress(extRef, from, to);
    for (DomNode *e : referencesTo(scl, iedName, ldInst)) {
        if (names(e, "lnInst")) {
            setChanged(e, "prefix", prefix);
            setChanged(e, "lnInst", inst);
        }
    }
}

QStringList SclWriter::removeDanglingReferences()
{
    QStringList removed;
    const QSharedPointer<DomNode> root = m_root.toStrongRef();
    const DomNode *scl = firstChild(root.data(), "SCL");
    if (!scl)
        return removed;
    const DomNode *communication = firstChild(scl, "Communication");
    for (const DomNode *ied : children(scl, "IED")) {
        const QString iedName = attr(ied, "name");
        QSet<QString> nodes;
        const QList<DomNode *> devices = ied->findChildNodesRecursively(QStringLiteral("LDevice"));
        for (const DomNode *ld : devices) {
            for (const DomNode *n : ld->childNodes()) {
                if (n->name() == QLatin1String("LN0") || n->name() == QLatin1String("LN"))
                    nodes.insert(attr(ld, "inst") + QLatin1Char('/') + LogicalNode::fullName(n));
            }
        }
        for (const DomNode *ld : devices) {
            for (DomNode *n : ld->childNodes()) {
                for (DomNode *dataSet : children(n, "DataSet")) {
                    bool pruned = false;
                    for (DomNode *fcda : children(dataSet, "FCDA")) {
                        const QString name = attr(fcda, "ldInst") + QLatin1Char('/') + attr(fcda, "prefix")
                            + attr(fcda, "lnClass") + attr(fcda, "lnInst");
                        if (!nodes.contains(name)) {
                            dataSet->removeChild(fcda);
                            pruned = true;
                        }
                    }
                    // A dataset the file had empty stays; one emptied here goes.
                    if (pruned && !dataSet->firstChildNamed(QStringLiteral("FCDA"))
                        && !dataSet->firstChildNamed(QStringLiteral("FCCB"))) {
                        removed.append(QStringLiteral("%1/%2/DataSet %3").arg(iedName, attr(ld, "inst"), attr(dataSet, "name")));
                        n->removeChild(dataSet);
                    }
                }
                for (const char *block : {"ReportControl", "LogControl", "GSEControl", "SampledValueControl"}) {
                    for (DomNode *control : children(n, block)) {
                        const QString dataSet = attr(control, "datSet");
                        if (dataSet.isEmpty() || childWithName(n, "DataSet", dataSet))
                            continue;
                        const QString name = attr(control, "name");
                        removed.append(QStringLiteral("%1/%2/%3 %4").arg(iedName, attr(ld, "inst"), QLatin1String(block), name));
                        n->removeChild(control);
                        if (!communication || block[0] == 'R' || block[0] == 'L')
                            continue;
                        const QString address = block[0] == 'G' ? QStringLiteral("GSE") : QStringLiteral("SMV");
                        for (DomNode *cap : communication->findChildNodesRecursively(QStringLiteral("ConnectedAP"))) {
                            if (attr(cap, "iedName") != iedName)
                                continue;
                            for (DomNode *e : cap->findChildNodes(address, QStringLiteral("cbName"), name)) {
                                if (attr(e, "ldInst") == attr(ld, "inst"))
                                    cap->removeChild(e);
                            }
                        }
                    }
                }
            }
        }
    }
    return removed;
}

void SclWriter::writeObjectControlModel(ObjectControlModel model)
{
    SclReader reader;
    reader.setRootNode(m_root);
    const ObjectControlModel::ObjectControlModelEnum value = model.value();
    const QString lnType = value == ObjectControlModel::SboWithNormalSecurity ? QStringLiteral("CSWI_2")
        : value == ObjectControlModel::SboWithEnhancedSecurity                ? QStringLiteral("CSWI_3")
                                                                              : QStringLiteral("CSWI_1");
    const QString text = model.toString();
    for (DomNode *cswi : reader.controllableSwitches()) {
        cswi->setAttribute(QStringLiteral("lnType"), lnType);
        DomNode *pos = childWithName(cswi, "DOI", QStringLiteral("Pos"));
        if (!pos)
            continue;
        if (DomNode *value = valueElement(childWithName(pos, "DAI", QStringLiteral("ctlModel"))))
            value->setText(text);
        for (const char *name : {"Cancel", "SBOw"}) {
            for (DomNode *sdi : pos->findChildNodes(QStringLiteral("SDI"), QStringLiteral("name"), QLatin1String(name)))
                pos->removeChild(sdi);
        }
        if (value == ObjectControlModel::SboWithNormalSecurity
            || value == ObjectControlModel::SboWithEnhancedSecurity) {
            const quint32 index = controlObjectIndex(attr(cswi, "inst").toInt(nullptr, 10));
            pos->appendChild(cancelElement(index));
            if (value == ObjectControlModel::SboWithEnhancedSecurity)
                pos->appendChild(sbowElement(index));
        }
    }
    for (DomNode *yltc : reader.findLogicalNodesByClass(QStringLiteral("YLTC"))) {
        const DomNode *tapChg = childWithName(yltc, "DOI", QStringLiteral("TapChg"));
        if (DomNode *value = valueElement(childWithName(tapChg, "DAI", QStringLiteral("ctlModel"))))
            value->setText(text);
    }
}

DomNode *SclWriter::gooseInputLogicalNode(
    const GooseSettings &settings, const QWeakPointer<DomNode> &templateRoot, QStringList *refused) const
{
    SclReader templateReader;
    templateReader.setRootNode(templateRoot);
    const DomNode *tld = templateReader.mainLDevice();
    if (!tld)
        return nullptr;
    const QList<DomNode *> gis
        = tld->findChildNodes(QStringLiteral("LN"), QStringLiteral("prefix"), QStringLiteral("GI"));
    if (gis.isEmpty())
        return nullptr;
    DomNode *gi = gis.first()->clone(true);

    // Edition 1 files name the input objects In1 to In64, edition 2 files Ind1 to Ind64.
    const QString stem = firstIedEdition() == 1 ? QStringLiteral("In") : QStringLiteral("Ind");
    for (const GooseSetting &s : settings) {
        if (!s.isValid())
            continue;
        const QString name = stem + QString::number(s.inputNumber());
        DomNode *doi = childWithName(gi, "DOI", name);
        if (!doi) {
            const DomNode *first = childWithName(gi, "DOI", stem + QLatin1Char('1'));
            if (!first) {
                if (refused)
                    refused->append(QCoreApplication::translate("QObject",
                        "GOOSE input %1 has no place in the "
                        "CID template and was not written")
                                        .arg(s.inputNumber()));
                continue;
            }
            doi = first->clone(true);
            doi->setAttribute(QStringLiteral("name"), name);
            gi->appendChild(doi);
        }
        for (DomNode *object : doi->findChildNodesRecursively(QStringLiteral("GenericPrivateObject"))) {
            const int kind = attr(object, "Field2").toInt(nullptr, 10);
            if (kind == 1) {
                object->setAttribute(QStringLiteral("Field3"), QString::number(s.field3().value()));
                object->setAttribute(QStringLiteral("Field4"), QString::number(s.field4().confRev()));
            } else if (kind == 2 && s.field3().nextIndexQuality()) {
                // The quality is the dataset member right after the value.
                GooseInputField3 quality = s.field3();
                quality.setNextIndexQuality(0);
                quality.setDataType(GooseDataType::Boolean);
                quality.setDataIdx(s.field3().dataIdx() + 1);
                object->setAttribute(QStringLiteral("Field3"), QString::number(quality.value()));
                object->setAttribute(QStringLiteral("Field4"), QString::number(s.field4().confRev()));
            }
        }
        if (DomNode *value = valueElement(childWithName(doi, "DAI", QStringLiteral("d"))))
            value->setText(s.gooseControlBlockRef());
    }
    return gi;
}

DomNode *SclWriter::inputsElement(const GooseSettings &settings, const DomNode *gi) const
{
    DomNode *inputs = newElement(QStringLiteral("Inputs"));
    const QString ldInst = attr(gi ? gi->parentNode() : nullptr, "inst");
    const QString giName = LogicalNode::fullName(gi);
    for (const GooseSetting &s : settings) {
        const ExtRef &e = s.extRef();
        DomNode *extRef = newElement(QStringLiteral("ExtRef"));
        inputs->appendChild(extRef);
        if (!e.serviceType().isEmpty())
            extRef->setAttribute(QStringLiteral("serviceType"), e.serviceType());
        if (!e.description().isEmpty())
            extRef->setAttribute(QStringLiteral("desc"), e.description());
        extRef->setAttribute(QStringLiteral("iedName"), e.iedName());
        extRef->setAttribute(QStringLiteral("ldInst"), e.ldInst());
        extRef->setAttribute(QStringLiteral("prefix"), e.prefix());
        extRef->setAttribute(QStringLiteral("lnClass"), e.lnClass());
        extRef->setAttribute(QStringLiteral("lnInst"), e.lnInst());
        extRef->setAttribute(QStringLiteral("doName"), e.doName());
        extRef->setAttribute(QStringLiteral("daName"), e.daName());
        const QString number = QString::number(s.inputNumber());
        extRef->setAttribute(
            QStringLiteral("intAddr"), QStringLiteral("%1/%2/ST/Ind%3/stVal").arg(ldInst, giName, number));
        const QPair<const char *, QString> sources[] = {{"srcLDInst", e.srcLDInst()}, {"srcPrefix", e.srcPrefix()},
            {"srcLNClass", e.srcLNClass()}, {"srcLNInst", e.srcLNInst()}, {"srcCBName", e.srcCBName()}};
        for (const auto &source : sources) {
            if (!source.second.isEmpty())
                extRef->setAttribute(QLatin1String(source.first), source.second);
        }
        if (s.field3().nextIndexQuality()) {
            DomNode *quality = extRef->clone(true);
            quality->setAttribute(QStringLiteral("daName"), QStringLiteral("q"));
            quality->setAttribute(
                QStringLiteral("intAddr"), QStringLiteral("%1/%2/ST/Ind%3/q").arg(ldInst, giName, number));
            inputs->appendChild(quality);
        }
    }
    return inputs;
}

bool SclWriter::writeGooseSettings(
    const GooseSettings &settings, const QWeakPointer<DomNode> &templateRoot, QString *errorText)
{
    SclReader reader;
    reader.setRootNode(m_root);
    DomNode *ld = reader.mainLDevice();
    const bool anyValid
        = std::any_of(settings.cbegin(), settings.cend(), [](const GooseSetting &s) { return s.isValid(); });
    auto fail = [errorText](const QString &message) {
        if (errorText)
            *errorText = message;
        return false;
    };
    if (!ld)
        return anyValid ? fail(QCoreApplication::translate("QObject",
                   "The file has no relay logical device; "
                   "the GOOSE subscriptions were not written"))
                        : true;
    const int edition = firstIedEdition();
    DomNode *ln0 = firstChild(ld, "LN0");

    // Everything the new subscriptions need is checked before the old ones are removed, so that a
    // refusal leaves the file as it was.
    QStringList refused;
    DomNode *gi = nullptr;
    if (anyValid) {
        gi = gooseInputLogicalNode(settings, templateRoot, &refused);
        if (!gi)
            return fail(QCoreApplication::translate("QObject",
                "The CID template has no GOOSE input logical node; "
                "the GOOSE subscriptions were not written"));
        const int validCount
            = int(std::count_if(settings.cbegin(), settings.cend(), [](const GooseSetting &s) { return s.isValid(); }));
        if (refused.size() == validCount) {
            delete gi;
            return fail(refused.join(QLatin1Char('\n')));
        }
        if (edition != 1 && !ln0) {
            delete gi;
            return fail(QCoreApplication::translate("QObject",
                "The relay logical device has no LN0; "
                "the GOOSE subscriptions were not written"));
        }
    }

    if (ln0) {
        if (DomNode *inputs = firstChild(ln0, "Inputs"))
            ln0->removeChild(inputs);
    }
    const QList<DomNode *> oldGis
        = ld->findChildNodes(QStringLiteral("LN"), QStringLiteral("prefix"), QStringLiteral("GI"));
    // Dataset members, the substation's LNode and the inputs' addresses name the node by its instance:
    // the rebuilt node keeps the one the file gave it.
    const QString oldInst = oldGis.isEmpty() ? QString() : attr(oldGis.first(), "inst");
    for (DomNode *old : oldGis)
        ld->removeChild(old);
    if (!gi)
        return true;
    if (!oldInst.isEmpty())
        gi->setAttribute(QStringLiteral("inst"), oldInst);
    insertInSchemaOrder(ld, gi, schemaOrder("LDevice", edition));

    if (edition != 1) {
        DomNode *inputs = inputsElement(settings, gi);
        insertInSchemaOrder(ln0, inputs, schemaOrder("LN0", edition));
    }
    if (!refused.isEmpty())
        return fail(refused.join(QLatin1Char('\n')));
    return true;
}

} // namespace sclpanel
