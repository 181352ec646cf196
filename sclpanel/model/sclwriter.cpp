#include "sclwriter.h"

#include "domnode.h"
#include "ied.h"
#include "logicalnode.h"
#include "sclreader.h"

#include <QCoreApplication>
#include <QHash>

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

// Index of the first child named like one of the anchors, tried in order; -1 when there is none.
int anchorIndex(const DomNode *parent, std::initializer_list<const char *> anchors)
{
    for (const char *anchor : anchors) {
        const DomNode *found = firstChild(parent, anchor);
        if (found)
            return parent->childNodes().indexOf(const_cast<DomNode *>(found));
    }
    return -1;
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
    removeChildren(ln0, "DataSet");
    removeChildren(ln0, "ReportControl");
    removeChildren(ln0, "GSEControl");

    // The GOOSE addresses belong to the ConnectedAP of the relay's own IED and access point; another
    // entry is never touched. Without one there is no place for them: none is written anywhere, and the
    // caller is told, since an entry left elsewhere may still carry old addresses.
    DomNode *cap = reader.mainConnectedAp();
    if (cap)
        removeChildren(cap, "GSE");
    QStringList homeless;

    QVector<Dataset> copy(datasets.crbegin(), datasets.crend());
    for (const Dataset &ds : qAsConst(copy)) {
        if (!ds.hasGseControl())
            ln0->insertChild(0, reportControlElement(ds.reportControl(), ds.name()));
    }
    int p = anchorIndex(ln0, {"SampledValueControl", "SettingControl", "SCLControl"});
    int q = cap ? anchorIndex(cap, {"SMV", "PhysConn"}) : -1;
    std::stable_sort(copy.begin(), copy.end(),
        [](const Dataset &a, const Dataset &b) { return a.gseControl().name() > b.gseControl().name(); });
    for (const Dataset &ds : qAsConst(copy)) {
        ln0->insertChild(0, dataSetElement(ds));
        if (!ds.hasGseControl())
            continue;
        DomNode *gc = gseControlElement(ds.gseControl(), ds.name());
        if (p < 0) {
            ln0->appendChild(gc);
            p = ln0->childNodes().size() - 1;
        } else {
            ln0->insertChild(++p, gc);
        }
        if (!cap) {
            homeless.prepend(ds.gseControl().name());
            continue;
        }
        DomNode *gse = gseElement(ds.gseControl().gse(), ds.gseControl().name());
        if (q < 0) {
            cap->appendChild(gse);
            q = cap->childNodes().size() - 1;
        } else {
            cap->insertChild(q, gse);
        }
    }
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

void SclWriter::writeMainConfig(const MainConfig &config, DomNode *connectedAp)
{
    writeObjectControlModel(config.objectControlModel());
    if (!connectedAp)
        return;
    const QSharedPointer<DomNode> root = m_root.toStrongRef();
    if (!root)
        return;
    const QString oldName = attr(connectedAp, "iedName");
    if (const DomNode *scl = firstChild(root.data(), "SCL")) {
        const QList<DomNode *> ieds = scl->findChildNodes(QStringLiteral("IED"), QStringLiteral("name"), oldName);
        if (!ieds.isEmpty()) {
            ieds.first()->setAttribute(QStringLiteral("configVersion"), config.configVersion());
            ieds.first()->setAttribute(QStringLiteral("name"), config.iedName());
        }
    }
    connectedAp->setAttribute(QStringLiteral("iedName"), config.iedName());
    if (!config.apName().isEmpty())
        connectedAp->setAttribute(QStringLiteral("apName"), config.apName());
    if (DomNode *subNetwork = connectedAp->parentNode())
        subNetwork->setAttribute(QStringLiteral("name"), config.subNetworkName());
    for (DomNode *p : children(firstChild(connectedAp, "Address"), "P")) {
        const QString type = attr(p, "type");
        if (MainConfig::isAddressType(type))
            p->setText(config.addressValue(type));
    }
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
    for (DomNode *old : ld->findChildNodes(QStringLiteral("LN"), QStringLiteral("prefix"), QStringLiteral("GI")))
        ld->removeChild(old);
    if (!gi)
        return true;
    ld->appendChild(gi);

    if (edition != 1) {
        DomNode *inputs = inputsElement(settings, gi);
        const int at = anchorIndex(ln0, {"Log", "GSEControl", "SampledValueControl", "SettingControl", "SCLControl"});
        if (at < 0)
            ln0->appendChild(inputs);
        else
            ln0->insertChild(at, inputs);
    }
    if (!refused.isEmpty())
        return fail(refused.join(QLatin1Char('\n')));
    return true;
}

} // namespace sclpanel
