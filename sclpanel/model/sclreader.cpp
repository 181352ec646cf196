/*
 * Turns an SCL tree, held through a weak reference, into the settings objects that the rest of the
 * code works with. Elements are found by name and attribute, their owners by counting parent
 * levels, and data types by following type references through DataTypeTemplates. The lookup
 * helpers accept null and pass on an empty result, so a missing element mostly ends as an empty
 * list or a default. Node pointers handed out belong to the tree and are valid only while its
 * owner keeps it alive.
 */
#include "sclreader.h"

#include "domnode.h"
#include "ied.h"
#include "logicalnode.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace sclpanel {

namespace {

// Private objects at or above this index are not relay signals.
constexpr qint64 notRelaySignal = 2000000000;

inline QString attr(const DomNode *node, const char *name)
{
    return node ? node->attributes().value(QLatin1String(name)) : QString();
}

// Tells an attribute that is present but empty from one that is absent, which attr() cannot do.
inline bool hasAttr(const DomNode *node, const char *name)
{
    return node && node->attributes().contains(QLatin1String(name));
}

inline DomNode *firstChild(const DomNode *node, const char *name)
{
    return node ? node->firstChildNamed(QLatin1String(name)) : nullptr;
}

// Looks at direct children only; the two empty strings mean that no attribute filter applies.
inline QList<DomNode *> children(const DomNode *node, const char *name)
{
    return node ? node->findChildNodes(QLatin1String(name), QString(), QString()) : QList<DomNode *>();
}

// Gives null when there are fewer parents than levels, so a node in an unexpected place fails the
// comparison that follows instead of crashing.
inline DomNode *ancestor(const DomNode *node, int levels)
{
    DomNode *n = const_cast<DomNode *>(node);
    for (int i = 0; n && i < levels; ++i)
        n = n->parentNode();
    return n;
}

// Field values of the private objects are indexes well past the int range in places.
inline qint64 field(const DomNode *node, const char *name)
{
    return attr(node, name).toLongLong(nullptr, 10);
}

// Text that is missing, not decimal or beyond 32 bits gives 0.
inline quint32 unsignedField(const DomNode *node, const char *name)
{
    return attr(node, name).toUInt(nullptr, 10);
}

// The value element of a DAI (its first child), or null.
inline DomNode *valueElement(const DomNode *dai)
{
    return dai && !dai->childNodes().isEmpty() ? dai->childNodes().first() : nullptr;
}

// Leaves the data attribute out of the comparison, so that a value and its quality, such as
// Ind1.stVal and Ind1.q, count as belonging together.
bool sameDataObject(const ExtRef &a, const ExtRef &b)
{
    return a.iedName() == b.iedName() && a.ldInst() == b.ldInst() && a.prefix() == b.prefix()
        && a.lnClass() == b.lnClass() && a.lnInst() == b.lnInst() && a.doName() == b.doName();
}

// When several children share the name, the first one is returned.
DomNode *childWithName(const DomNode *node, const char *element, const QString &name)
{
    if (!node)
        return nullptr;
    const QList<DomNode *> found = node->findChildNodes(QLatin1String(element), QStringLiteral("name"), name);
    return found.isEmpty() ? nullptr : found.first();
}

// Drops at most two trailing digits: URCB12 -> URCB, A1B2 -> A1B.
QString withoutInstanceDigits(QString name)
{
    // The bound of two keeps digits that belong to the name itself: Rpt2024 becomes Rpt20.
    for (int i = 0; i < 2 && !name.isEmpty() && name.back() >= QLatin1Char('0') && name.back() <= QLatin1Char('9'); ++i)
        name.chop(1);
    return name;
}

} // namespace

// The strong reference ends with this function, so the returned pointer relies on another owner of
// the tree.
DomNode *SclReader::sclElement() const
{
    const QSharedPointer<DomNode> root = m_root.toStrongRef();
    return root ? root->firstChildNamed(QStringLiteral("SCL")) : nullptr;
}

// Ids are looked up per element kind, so a DOType and a DAType may share one without being
// confused.
DomNode *SclReader::templateType(const QString &typeElement, const QString &id) const
{
    const DomNode *templates = firstChild(sclElement(), "DataTypeTemplates");
    if (!templates)
        return nullptr;
    const QList<DomNode *> types = templates->findChildNodes(typeElement, QStringLiteral("id"), id);
    return types.isEmpty() ? nullptr : types.first();
}

// Takes the first logical device without a description as the main one, searching the first IED of
// the document. Other methods here start from it to reach the IED, the access point and LN0.
DomNode *SclReader::mainLDevice() const
{
    // The relay's Server need not sit under the IED's first access point: a client-only or a
    // process-bus access point may come before it.
    for (const DomNode *ap : children(firstChild(sclElement(), "IED"), "AccessPoint")) {
        for (DomNode *ld : children(firstChild(ap, "Server"), "LDevice")) {
            if (attr(ld, "desc").isEmpty())
                return ld;
        }
    }
    return nullptr;
}

// Collects logical devices from each access point of the named IED. An empty attrName returns them
// unfiltered.
QList<DomNode *> SclReader::findLDevices(
    const QString &iedName, const QString &attrName, const QString &attrValue) const
{
    QList<DomNode *> result;
    const DomNode *scl = sclElement();
    if (!scl)
        return result;
    const QList<DomNode *> ieds = scl->findChildNodes(QStringLiteral("IED"), QStringLiteral("name"), iedName);
    if (ieds.isEmpty())
        return result;
    for (const DomNode *ap : children(ieds.first(), "AccessPoint")) {
        if (const DomNode *server = firstChild(ap, "Server"))
            result += server->findChildNodes(QStringLiteral("LDevice"), attrName, attrValue);
    }
    return result;
}

// Lists LN0 ahead of the LN elements, wherever it stands in the file. The attribute filter applies
// to both kinds, and an unknown IED or logical device gives an empty list.
QVector<LogicalNode *> SclReader::findLogicalNodes(
    const QString &iedName, const QString &ldInst, const QString &attrName, const QString &attrValue) const
{
    QVector<LogicalNode *> result;
    const QList<DomNode *> lds = findLDevices(iedName, QStringLiteral("inst"), ldInst);
    if (lds.isEmpty())
        return result;
    const DomNode *ld = lds.first();
    // Elements made through DomNode::createElement are LogicalNode objects; the cast checks that.
    for (const char *name : {"LN0", "LN"}) {
        for (DomNode *n : ld->findChildNodes(QLatin1String(name), attrName, attrValue)) {
            // Active in debug builds only; in a release build the static_cast relies on the tree
            // having been made through createElement().
            Q_ASSERT(qobject_cast<LogicalNode *>(n));
            result.append(static_cast<LogicalNode *>(n));
        }
    }
    return result;
}

// Searches each IED of the document, not just the first. LN0 is left out because only LN elements
// are looked at.
QVector<DomNode *> SclReader::findLogicalNodesByClass(const QString &lnClass) const
{
    QVector<DomNode *> result;
    for (const DomNode *ied : children(sclElement(), "IED")) {
        QList<DomNode *> lds;
        for (const DomNode *ap : children(ied, "AccessPoint"))
            lds += children(firstChild(ap, "Server"), "LDevice");
        for (const DomNode *ld : qAsConst(lds)) {
            for (DomNode *ln : ld->findChildNodes(QStringLiteral("LN"), QStringLiteral("lnClass"), lnClass))
                result.append(ln);
        }
    }
    return result;
}

// A CSWI counts as controllable when its Pos object has an Oper structure among its instance data.
QVector<DomNode *> SclReader::controllableSwitches() const
{
    QVector<DomNode *> result;
    for (DomNode *cswi : findLogicalNodesByClass(QStringLiteral("CSWI"))) {
        const DomNode *pos = childWithName(cswi, "DOI", QStringLiteral("Pos"));
        if (pos && childWithName(pos, "SDI", QStringLiteral("Oper")))
            result.append(cswi);
    }
    return result;
}

// The first controllable switch speaks for the whole relay. With no such switch, or no ctlModel
// value on it, the result is direct control with normal security.
ObjectControlModel SclReader::objectControlModel() const
{
    const QVector<DomNode *> switches = controllableSwitches();
    if (switches.isEmpty())
        return ObjectControlModel();
    const DomNode *pos = childWithName(switches.first(), "DOI", QStringLiteral("Pos"));
    const DomNode *value = valueElement(childWithName(pos, "DAI", QStringLiteral("ctlModel")));
    return value ? ObjectControlModel::fromString(value->text()) : ObjectControlModel();
}

// Finds the communication entry of the main logical device by IED name and access point name
// together, as an IED can have one entry for each access point.
DomNode *SclReader::mainConnectedAp() const
{
    const DomNode *ld = mainLDevice();
    const QString apName = attr(ancestor(ld, 2), "name");
    const QString iedName = attr(ancestor(ld, 3), "name");
    if (!ld)
        return nullptr;
    const QSharedPointer<DomNode> root = m_root.toStrongRef();
    const DomNode *communication = root ? root->firstChildNamedRecursively(QStringLiteral("Communication")) : nullptr;
    if (!communication)
        return nullptr;
    for (DomNode *cap : communication->findChildNodesRecursively(QStringLiteral("ConnectedAP"))) {
        if (attr(cap, "iedName") == iedName && attr(cap, "apName") == apName)
            return cap;
    }
    return nullptr;
}

// Returns the datasets of the main LN0 that a report block or a GOOSE block refers to; the others
// are left out. A dataset carries one kind of block, and a report block takes precedence.
QVector<Dataset> SclReader::datasets() const
{
    QVector<Dataset> result;
    const DomNode *ld = mainLDevice();
    const DomNode *ln0 = firstChild(ld, "LN0");
    if (!ln0)
        return result;
    const QString ldInstValue = attr(ld, "inst");

    // GOOSE addresses come from the ConnectedAP of the relay's own IED and access point, the element
    // the dataset writer rewrites.
    QList<DomNode *> candidates;
    if (const DomNode *cap = mainConnectedAp())
        candidates = cap->findChildNodes(QStringLiteral("GSE"), QStringLiteral("ldInst"), ldInstValue);

    const QList<DomNode *> dataSets = children(ln0, "DataSet");
    const QList<DomNode *> reportControls = children(ln0, "ReportControl");
    const QList<DomNode *> gseControls = children(ln0, "GSEControl");
    for (const DomNode *dataSet : dataSets) {
        Dataset ds(dataSet);
        const QString name = ds.name();

        const DomNode *rcElement = nullptr;
        // Counts the blocks that share the dataset, while the settings are taken from the first of
        // them.
        int referencing = 0;
        for (const DomNode *rc : reportControls) {
            if (attr(rc, "datSet") == name) {
                if (!rcElement)
                    rcElement = rc;
                ++referencing;
            }
        }
        if (rcElement) {
            ReportControl rc(rcElement);
            // Three blocks URCB01, URCB02 and URCB03 on one dataset become a single block URCB
            // with 3 clients. When the first has RptEnabled, its own name and maximum are kept.
            if (!firstChild(rcElement, "RptEnabled")) {
                // Numbered instances of one block without their own maximum stand for one block with
                // as many clients.
                rc.setName(withoutInstanceDigits(rc.name()));
                rc.setMaxClients(quint8(referencing));
            }
            ds.setReportControl(rc);
        }
        // A named report block settles the dataset here, and the GOOSE blocks are not looked at.
        if (!ds.reportControl().name().isEmpty()) {
            result.append(ds);
            continue;
        }

        for (const DomNode *gcElement : gseControls) {
            if (attr(gcElement, "datSet") != name)
                continue;
            GseControl gc(gcElement);
            const QString gcLdInst = attr(ancestor(gcElement, 2), "inst");
            // Joins the control block to its address entry by name and logical device. Without a
            // match the block is still returned, just without address data from the communication
            // section.
            for (const DomNode *gse : qAsConst(candidates)) {
                if (attr(gse, "cbName") == gc.name() && attr(gse, "ldInst") == gcLdInst) {
                    gc.setGse(Gse(gse));
                    break;
                }
            }
            ds.setGseControl(gc);
            // The first GOOSE block that names the dataset is used.
            break;
        }
        if (!ds.gseControl().name().isEmpty())
            result.append(ds);
    }
    return result;
}

// Gathers the general settings around one ConnectedAP. Without it only the control model is filled
// in.
MainConfig SclReader::mainConfig(DomNode *connectedAp) const
{
    MainConfig config;
    config.setObjectControlModel(objectControlModel());
    if (!connectedAp)
        return config;
    config.setSubNetworkName(attr(connectedAp->parentNode(), "name"));
    config.setApName(attr(connectedAp, "apName"));
    if (const DomNode *scl = sclElement()) {
        const QList<DomNode *> ieds
            = scl->findChildNodes(QStringLiteral("IED"), QStringLiteral("name"), attr(connectedAp, "iedName"));
        // The IED name is taken from the IED element, so it stays unset when the ConnectedAP
        // refers to an IED that the document does not contain.
        if (!ieds.isEmpty()) {
            config.setIedName(attr(ieds.first(), "name"));
            config.setConfigVersion(attr(ieds.first(), "configVersion"));
        }
    }
    for (const DomNode *p : children(firstChild(connectedAp, "Address"), "P"))
        config.setAddressValue(attr(p, "type"), p->text());
    return config;
}

namespace {

// Which attribute names an element's type, and in which template element that type is defined.
void typeKeys(const DomNode *node, const char *&typeAttribute, QString &typeElement)
{
    const QString name = node->name();
    if (name == QLatin1String("DO") || name == QLatin1String("SDO")) {
        typeAttribute = "type";
        typeElement = QStringLiteral("DOType");
    } else if (name == QLatin1String("DA") || name == QLatin1String("BDA")) {
        typeAttribute = "type";
        typeElement = QStringLiteral("DAType");
    } else {
        typeAttribute = "lnType";
        typeElement = QStringLiteral("LNodeType");
    }
}

// Builds dotted names without a leading dot: an empty path and A give A, then phsA gives A.phsA.
QString joined(const QString &path, const QString &name)
{
    return path.isEmpty() ? name : path + QLatin1Char('.') + name;
}

} // namespace

// Fills the FCDA while walking from a logical node along the names in path, which is used up on
// the way. For A, phsA, cVal, mag, f, data objects collect into A.phsA and data attributes into
// cVal.mag.f.
void SclReader::expandFcda(const DomNode *node, QStringList &path, Fcda &fcda) const
{
    // Each level moves one step down the type templates; a template that refers to itself cannot loop
    // for ever because every step consumes one name of the path.
    while (node) {
        const QString name = node->name();
        const char *typeAttribute = nullptr;
        QString typeElement;
        typeKeys(node, typeAttribute, typeElement);
        if (name == QLatin1String("DO") || name == QLatin1String("SDO")) {
            fcda.setDoName(joined(fcda.doName(), attr(node, "name")));
        } else if (name == QLatin1String("DA") || name == QLatin1String("BDA")) {
            fcda.setDaName(joined(fcda.daName(), attr(node, "name")));
        } else {
            fcda.setLdInst(attr(node->parentNode(), "inst"));
            fcda.setPrefix(attr(node, "prefix"));
            fcda.setLnClass(attr(node, "lnClass"));
            fcda.setLnInst(attr(node, "inst"));
            fcda.setDescription(attr(node, "desc"));
        }
        // Read at each level, so the constraint given on a DA stays in force for the BDA elements
        // below it that have none.
        if (hasAttr(node, "fc"))
            fcda.setFc(attr(node, "fc"));
        const QString type = attr(node, typeAttribute);
        // The end of the path, an untyped element or an unresolved type stops the walk, and the
        // FCDA keeps the parts found so far.
        if (path.isEmpty() || type.isEmpty())
            return;
        const DomNode *typeNode = templateType(typeElement, type);
        if (!typeNode)
            return;
        const QString next = path.takeFirst();
        const DomNode *member = nullptr;
        for (const DomNode *child : typeNode->childNodes()) {
            if (attr(child, "name") == next) {
                member = child;
                break;
            }
        }
        // Null when the type has no member of that name, which ends the loop.
        node = member;
    }
}

// Derives a dataset member for each private object that stands for a relay signal, using the names
// of the elements around it.
QVector<Fcda> SclReader::mappedFcdas() const
{
    QVector<Fcda> result;
    const QSharedPointer<DomNode> root = m_root.toStrongRef();
    if (!root)
        return result;
    const QList<DomNode *> objects = root->findChildNodesRecursively(QStringLiteral("GenericPrivateObject"));
    const QString nameKey = QStringLiteral("name");
    for (const DomNode *object : objects) {
        if (field(object, "Field1") >= notRelaySignal)
            continue;
        QStringList path;
        const DomNode *ln = nullptr;
        // Climbs to the logical node and prepends each name, so the path reads from the outside
        // in. An object under DOI A, SDI phsA and DAI q gives A, phsA, q.
        for (const DomNode *n = object; n; n = n->parentNode()) {
            if (n->attributes().contains(nameKey))
                path.prepend(n->attributes().value(nameKey));
            if (n->name() == QLatin1String("LN") || n->name() == QLatin1String("LN0")) {
                ln = n;
                break;
            }
        }
        // A private object outside any logical node maps nothing.
        if (!ln)
            continue;
        Fcda fcda;
        expandFcda(ln, path, fcda);
        result.append(fcda);
    }
    return result;
}

// Rebuilds the configured GOOSE inputs by joining two places: the private objects below the GI
// logical node, and the ExtRef elements in LN0. An input missing from either is left out, and a
// document of edition 1 has none.
GooseSettings SclReader::gooseSettings() const
{
    GooseSettings result;
    const DomNode *ld = mainLDevice();
    if (!ld)
        return result;
    const DomNode *ied = ancestor(ld, 3);
    if (!ied || IED::edition(ied) == 1)
        return result;
    const QString iedName = attr(ied, "name");
    const QString ldInst = attr(ld, "inst");
    const QVector<LogicalNode *> gis
        = findLogicalNodes(iedName, ldInst, QStringLiteral("prefix"), QStringLiteral("GI"));
    if (gis.isEmpty())
        return result;
    const DomNode *gi = gis.first();
    const DomNode *inputs = firstChild(firstChild(ld, "LN0"), "Inputs");
    if (!inputs || inputs->childNodes().isEmpty())
        return result;
    const QString giName = LogicalNode::fullName(gi);
    const QList<DomNode *> extRefs = children(inputs, "ExtRef");

    for (const DomNode *object : gi->findChildNodesRecursively(QStringLiteral("GenericPrivateObject"))) {
        if (field(object, "Field1") > notRelaySignal)
            continue;
        // A zero, absent or unreadable Field3 means that the input has nothing assigned to it.
        if (field(object, "Field3") == 0)
            continue;
        // One element stands between the private object and its DAI, so the DAI is two levels up.
        const DomNode *dai = ancestor(object, 2);
        if (!dai || attr(dai, "name") != QLatin1String("stVal"))
            continue;
        const DomNode *doi = dai->parentNode();
        // Composes the address that ties an ExtRef to its input, for example
        // LD0/GIGGIO1/ST/Ind1/stVal. The text must match intAddr exactly, including case.
        const QString intAddr = ldInst + QLatin1Char('/') + giName + QLatin1String("/ST/") + attr(doi, "name")
            + QLatin1Char('/') + attr(dai, "name");
        const DomNode *extRefElement = nullptr;
        for (const DomNode *e : extRefs) {
            if (attr(e, "intAddr") == intAddr) {
                extRefElement = e;
                break;
            }
        }
        if (!extRefElement)
            continue;
        GooseSetting setting;
        ExtRef extRef(extRefElement);
        extRef.setServiceType(QStringLiteral("GOOSE"));
        setting.setExtRef(extRef);
        // The number comes from the ExtRef, not from the position of the private object, so gaps
        // between inputs are preserved.
        setting.setInputNumber(extRef.gooseInputNumber());
        setting.field3().setValue(unsignedField(object, "Field3"));
        setting.field4().setConfRev(unsignedField(object, "Field4"));
        // The control block reference is stored as the value of the DAI named d, beside stVal in
        // the same data object.
        if (const DomNode *value = valueElement(childWithName(doi, "DAI", QStringLiteral("d"))))
            setting.setGooseControlBlockRef(value->text());
        result.append(setting);
    }
    return result;
}

// Walks the type templates like expandFcda() but returns the bType of the element at the end. The
// path is used up on the way.
QString SclReader::basicType(const DomNode *node, QStringList &path) const
{
    while (node) {
        const char *typeAttribute = nullptr;
        QString typeElement;
        typeKeys(node, typeAttribute, typeElement);
        const QString type = attr(node, typeAttribute);
        // An element without a type reference is a leaf and states its basic type directly.
        if (type.isEmpty())
            return attr(node, "bType");
        // The path ends on something that still refers to a type, such as a whole data object or
        // an Enum attribute, so there is no simple type to return.
        if (path.isEmpty())
            return QString();
        const DomNode *typeNode = templateType(typeElement, type);
        if (!typeNode)
            return QString();
        const QString next = path.takeFirst();
        const DomNode *member = nullptr;
        for (const DomNode *child : typeNode->childNodes()) {
            if (attr(child, "name") == next) {
                member = child;
                break;
            }
        }
        node = member;
    }
    return QString();
}

// Finds the publishing logical node of the reference and maps the basic type of its attribute to
// one of four data types. Nodes or paths that cannot be resolved give Unknown, and so do types
// such as Dbpos or Quality.
GooseDataType SclReader::gooseDataType(const ExtRef &extRef) const
{
    const QString wanted = extRef.prefix() + extRef.lnClass() + extRef.lnInst();
    const DomNode *ln = nullptr;
    for (const LogicalNode *n : findLogicalNodes(extRef.iedName(), extRef.ldInst(), QString(), QString())) {
        if (LogicalNode::fullName(n) == wanted) {
            ln = n;
            break;
        }
    }
    if (!ln)
        return GooseDataType::Unknown;
    QStringList path = extRef.doName().split(QLatin1Char('.'));
    // A member without a data attribute names a whole object; its path then ends early and the
    // type is Unknown.
    if (!extRef.daName().isEmpty())
        path += extRef.daName().split(QLatin1Char('.'));
    const QString b = basicType(ln, path);
    static const QRegularExpression unsignedInt(QStringLiteral("INT[0-9]*U"));
    if (b.contains(QLatin1String("FLOAT")))
        return GooseDataType::FloatingPoint;
    if (b == QLatin1String("BOOLEAN"))
        return GooseDataType::Boolean;
    // Must be tested before the plain INT check, because INT32U contains INT as well and would be
    // taken for a signed integer.
    if (b.contains(unsignedInt))
        return GooseDataType::Unsigned;
    if (b.contains(QLatin1String("INT")))
        return GooseDataType::Integer;
    return GooseDataType::Unknown;
}

// Makes one setting for each usable member of a dataset, copying the publisher's data from
// pattern. For Ind1.stVal, Ind1.q, Ind2.stVal it returns two settings: data index 0 with the
// quality flag set, and data index 2.
GooseSettings SclReader::datasetGooseSignals(
    const DomNode *dataSet, const GooseSetting &pattern, QStringList *refused) const
{
    GooseSettings result;
    const QList<DomNode *> members = children(dataSet, "FCDA");
    // The member before this one when it was refused: its quality goes with it.
    ExtRef refusedValue;
    bool previousRefused = false;
    for (int i = 0; i < members.size(); ++i) {
        GooseSetting s = pattern;
        ExtRef ext(members.at(i));
        ext.setIedName(pattern.extRef().iedName());
        s.setExtRef(ext);
        const GooseDataType type = gooseDataType(ext);
        // The index is the position in the dataset, counting members that get no setting of their
        // own, because a GOOSE message carries its values in dataset order.
        s.field3().setDataIdx(unsigned(i));
        s.field3().setDataType(type);
        s.field3().setNextIndexQuality(0);
        // Remembered for one member only, so a refusal affects just the quality directly behind
        // it.
        const bool wasRefused = previousRefused;
        previousRefused = false;
        if (ext.daName() == QLatin1String("q")) {
            // Dropped silently, as the refused value has already been reported.
            if (wasRefused && sameDataObject(refusedValue, ext))
                continue;
            if (!result.isEmpty()) {
                // A quality right after its own value travels with that value.
                GooseSetting &last = result.last();
                if (sameDataObject(last.extRef(), ext)) {
                    last.field3().setNextIndexQuality(1);
                    continue;
                }
            }
        }
        // The relay's input word holds a data index of 7 bits and one of four data types.
        if (refused && (i > 127 || type == GooseDataType::Unknown)) {
            refused->append(
                QCoreApplication::translate("QObject", "%1/%2%3%4.%5%6 (data index %7%8)")
                    .arg(ext.iedName() + QLatin1Char(' ') + ext.ldInst(), ext.prefix(), ext.lnClass(), ext.lnInst(),
                        ext.doName(), ext.daName().isEmpty() ? QString() : QLatin1Char('.') + ext.daName())
                    .arg(i)
                    .arg(type == GooseDataType::Unknown ? QCoreApplication::translate("QObject", ", unknown data type")
                                                        : QString()));
            refusedValue = ext;
            previousRefused = true;
            continue;
        }
        result.append(s);
    }
    return result;
}

// Collects the signals of the GOOSE blocks that have both an address entry and a dataset. A
// non-empty subscriber limits this to blocks that list it as a receiver.
GooseSettings SclReader::publishedGooseSignals(QStringList *refused, const QString &subscriber) const
{
    GooseSettings result;
    const DomNode *scl = sclElement();
    if (!scl)
        return result;
    const QList<DomNode *> gses = firstChild(scl, "Communication")
        ? firstChild(scl, "Communication")->findChildNodesRecursively(QStringLiteral("GSE"))
        : QList<DomNode *>();
    const QList<DomNode *> gcs = scl->findChildNodesRecursively(QStringLiteral("GSEControl"));
    for (const DomNode *gse : gses) {
        const DomNode *cap = gse->parentNode();
        const DomNode *gc = nullptr;
        for (const DomNode *candidate : gcs) {
            // Counted from GSEControl, the LDevice is 2 levels up, the AccessPoint 4 and the IED
            // 5. The four comparisons together single out the block, as names alone can repeat
            // between devices.
            if (attr(gse, "cbName") == attr(candidate, "name")
                && attr(gse, "ldInst") == attr(ancestor(candidate, 2), "inst")
                && attr(cap, "apName") == attr(ancestor(candidate, 4), "name")
                && attr(cap, "iedName") == attr(ancestor(candidate, 5), "name")) {
                gc = candidate;
                break;
            }
        }
        if (!gc)
            continue;
        if (!subscriber.isEmpty()) {
            const QList<DomNode *> receivers = gc->findChildNodes(QStringLiteral("IEDName"), QString(), QString());
            if (std::none_of(receivers.cbegin(), receivers.cend(),
                    [&subscriber](const DomNode *r) { return r->text() == subscriber; }))
                continue;
        }
        // The dataset is looked up beside the control block, in the same logical node.
        const DomNode *ds = childWithName(gc->parentNode(), "DataSet", attr(gc, "datSet"));
        if (!ds)
            continue;

        GooseSetting pattern;
        QString appIdText;
        if (const DomNode *address = firstChild(gse, "Address")) {
            const QList<DomNode *> ps
                = address->findChildNodes(QStringLiteral("P"), QStringLiteral("type"), QStringLiteral("APPID"));
            if (!ps.isEmpty())
                appIdText = ps.first()->text();
        }
        // Parsed as hexadecimal, so 3001 becomes 12289; a missing or unreadable APPID becomes 0.
        pattern.field3().setAppId(appIdText.toUInt(nullptr, 16));
        pattern.field4().setConfRev(unsignedField(gc, "confRev"));
        pattern.extRef().setIedName(attr(cap, "iedName"));
        // An explicit ldName replaces the usual device name made of IED name and instance. Without
        // it, IED1 with LD0 and block gcb1 gives IED1LD0/LLN0$GO$gcb1.
        QString ldName = attr(ancestor(gc, 2), "ldName");
        if (ldName.isEmpty())
            ldName = attr(cap, "iedName") + attr(gse, "ldInst");
        pattern.setGooseControlBlockRef(QStringLiteral("%1/LLN0$GO$%2").arg(ldName, attr(gse, "cbName")));
        result += datasetGooseSignals(ds, pattern, refused);
    }
    return result;
}

} // namespace sclpanel
