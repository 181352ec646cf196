/*
 * Reads an SCD file in up to three passes to build the CID document of one IED. The first pass
 * collects the names to choose from, the second loads the chosen IED and the communication
 * section, and the third, for editions other than 1, looks for GOOSE blocks addressed to that IED.
 * The document combines SCD parts with the type definitions of the edition's template, to which
 * the logical nodes are then matched. Problems gather in m_errorText, and the templates must be
 * set before extraction starts.
 */
#include "scdhandler.h"

#include "domnode.h"
#include "goosesettings.h"
#include "ied.h"
#include "logicalnode.h"
#include "sclreader.h"
#include "sclwriter.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <algorithm>

namespace sclpanel {

namespace {

// The root element counts as level 1, so 512 nested elements pass and the 513th ends the read with
// an error.
constexpr int maximumDepth = 512;

// A null node reads as an empty string, so lookups can be chained without a check after each step.
inline QString attr(const DomNode *node, const char *name)
{
    return node ? node->attributes().value(QLatin1String(name)) : QString();
}

inline DomNode *firstChild(const DomNode *node, const char *name)
{
    return node ? node->firstChildNamed(QLatin1String(name)) : nullptr;
}

// Returns null when the chain of parents ends early, and the node itself for zero levels. The
// const_cast lets callers that hold a const node edit the ancestor.
inline DomNode *ancestor(const DomNode *node, int levels)
{
    DomNode *n = const_cast<DomNode *>(node);
    for (int i = 0; n && i < levels; ++i)
        n = n->parentNode();
    return n;
}

// Reads the SCD into a tree that leaves out the content of the elements the rule skips (they stay as
// empty elements with their attributes). Returns null with the reader's message on an XML error.
DomNode *readReduced(
    QFile &file, const std::function<bool(const QXmlStreamReader &)> &skipContent, bool markEditable, QString &error)
{
    // Allows eight characters for each byte of the file plus 1,048,576, so a file of 1,000,000
    // bytes may yield 9,048,576. Text inside skipped elements is not counted, because it is not
    // stored either.
    const qint64 characterBudget = 8 * file.size() + (1 << 20);
    qint64 characters = 0;
    auto *document = new DomNode(nullptr);
    DomNode *current = document;
    bool skipping = false;
    int skippedDepth = 0;
    int depth = 0;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Counted before the skip test, so the limit holds for the whole file and not just for
            // the part that is kept.
            if (++depth > maximumDepth) {
                reader.raiseError(QObject::tr("Elements are nested too deeply"));
                break;
            }
            // Below a skipped element only the nesting is tracked. For an IED holding AccessPoint
            // and Server, skippedDepth goes 1, 2, 1, 0, and the next end tag is then known to be
            // the IED's own.
            if (skipping) {
                ++skippedDepth;
                continue;
            }
            // Asked before the node is made but applied after it: the element itself is still
            // added with its attributes, and skipping starts with its children.
            skipping = skipContent(reader);
            DomNode *node = DomNode::createElement(reader.name().toString(), current);
            node->setQualifiedName(reader.qualifiedName().toString());
            node->setNamespaceDeclarations(
                NodeNamespaceDeclarations::fromXmlStreamNamespaceDeclarations(reader.namespaceDeclarations()));
            node->setAttributes(NodeAttributes::fromXmlStreamAttributes(reader.attributes()));
            current->appendChild(node);
            // Wanted for the tree whose nodes are cloned into the CID; the tree read for
            // subscriptions is searched but not edited.
            if (markEditable)
                node->setEditableAttributes(DomNode::editableAttributesFor(node->name()));
            current = node;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (skipping && skippedDepth > 0) {
                --skippedDepth;
            } else {
                // The document node has no parent, so current stays on it once the root element
                // has closed.
                if (current->parentNode())
                    current = current->parentNode();
                skipping = false;
            }
        } else if (token == QXmlStreamReader::Characters && !skipping) {
            characters += reader.text().size();
            current->setText(reader.text().toString().trimmed());
        }
        if (characters > characterBudget) {
            reader.raiseError(QObject::tr("Entity expansion exceeds the size the document allows"));
            break;
        }
    }
    // Catches malformed XML as well as the two limits above, since raiseError() puts the reader
    // into the same error state.
    if (reader.hasError()) {
        error = reader.errorString();
        delete document;
        return nullptr;
    }
    return document;
}

} // namespace

ScdHandler::ScdHandler(QWidget *parent)
    : QWidget(parent)
{ }

ScdHandler::~ScdHandler() = default;

// Used for problems that leave parts out but still yield a document, one below the other.
void ScdHandler::addError(const QString &text)
{
    m_errorText = m_errorText.isEmpty() ? text : m_errorText + QLatin1Char('\n') + text;
}

// The outcome is told by both values. A null tree with a message is a failure, a null tree with
// error left untouched means that the choice was cancelled, and a tree with a message is usable
// but lacks the parts that the message names.
QSharedPointer<DomNode> ScdHandler::extractIed(const QString &fileName, QString &error)
{
    m_fileName = fileName;
    const QStringList names = iedNamesOfManufacturer();
    // Tested before the empty list, because a file that cannot be read also returns no names and
    // would otherwise be reported as having no matching IED.
    if (!m_errorText.isEmpty()) {
        error = m_errorText;
        return {};
    }
    if (names.isEmpty()) {
        error = tr("No IED node with manufacturer named %1 found").arg(m_manufacturer);
        return {};
    }
    // A single match is taken without asking, even when a chooser has been set.
    const QString chosen = names.size() == 1 ? names.first() : chooseIed(names);
    if (chosen.isEmpty())
        return {};
    QSharedPointer<DomNode> tree = buildCid(chosen);
    error = m_errorText;
    return tree;
}

// Streams through the file without building a tree, so even a large SCD costs little memory before
// the choice is made. The manufacturer must match exactly, including case.
QStringList ScdHandler::iedNamesOfManufacturer()
{
    QStringList names;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_errorText = tr("Cannot open file");
        return names;
    }
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("IED"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.value(QLatin1String("manufacturer")) == m_manufacturer)
            names.append(attributes.value(QLatin1String("name")).toString());
    }
    file.close();
    // Names found ahead of an XML error are dropped, so a broken file offers nothing to choose.
    if (reader.hasError()) {
        m_errorText = reader.errorString();
        names.clear();
    }
    return names;
}

QString ScdHandler::chooseIed(const QStringList &names)
{
    if (m_chooser)
        return m_chooser(names);

    // The dialog lives on the stack and is the parent of its widgets, so they are destroyed with
    // it when the function returns.
    QDialog dialog(this);
    dialog.setWindowTitle(tr("IEC 61850"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(tr("Choose an IED to extract from SCD"), &dialog));
    auto *group = new QButtonGroup(&dialog);
    group->setExclusive(true);

    for (int i = 0; i < names.size(); ++i) {
        auto *button = new QRadioButton(names.at(i), &dialog);
        // The chosen name stands out by itself too: under some styles the checked indicator is hard to see.
        connect(button, &QRadioButton::toggled, button, [button](bool on) {
            QFont font = button->font();
            font.setBold(on);
            button->setFont(font);
        });
        // Must come after the connection: checking the first button emits toggled, which sets its
        // bold font before the dialog is shown.
        button->setChecked(i == 0);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    auto *extract = new QPushButton(tr("Extract"), &dialog);
    connect(extract, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(extract);
    // Closing the dialog without Extract gives an empty name, which extractIed() treats as a
    // cancel.
    if (dialog.exec() != QDialog::Accepted || !group->checkedButton())
        return QString();
    return group->checkedButton()->text();
}

// Assembles the CID from copies: the SCL shell and type definitions come from the template, while
// the header, the communication part and the IED come from the SCD. Pointers into m_scdTree are
// valid only until it is reset, so what the result needs is cloned before that.
QSharedPointer<DomNode> ScdHandler::buildCid(const QString &chosen)
{
    {
        QFile file(m_fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            m_errorText = tr("Cannot open file");
            return {};
        }
        // Other IEDs and the SCD's own type templates are kept as empty elements only.
        QString error;
        DomNode *tree = readReduced(
            file,
            [&chosen](const QXmlStreamReader &reader) {
                // Keeps the content of the chosen IED alone; the others remain as empty elements.
                if (reader.name() == QLatin1String("IED"))
                    return reader.attributes().value(QLatin1String("name")) != chosen;
                return reader.name() == QLatin1String("DataTypeTemplates");
            },
            true, error);
        if (!tree) {
            m_errorText = error;
            return {};
        }
        m_scdTree.reset(tree);
    }

    const QString missingConnectedAp = tr("No ConnectedAP@iedName %1 found").arg(chosen);
    QSharedPointer<DomNode> result(new DomNode(nullptr));
    const DomNode *scdScl = firstChild(m_scdTree.data(), "SCL");
    const QList<DomNode *> ieds
        = scdScl ? scdScl->findChildNodes(QStringLiteral("IED"), QStringLiteral("name"), chosen) : QList<DomNode *>();
    if (ieds.isEmpty()) {
        m_errorText = missingConnectedAp;
        m_scdTree.reset();
        return {};
    }
    DomNode *copy = ieds.first()->clone(true);
    const int edition = IED::edition(copy);
    // Whatever edition is not 1 uses the edition 2 template. assignLnTypes() and the GOOSE writer
    // later work with the same choice.
    m_currentTemplate = edition == 1 ? m_edition1Template : m_edition2Template;

    // The strong reference keeps the template alive while its nodes are cloned; it is null when no
    // template was set or its owner has gone.
    const QSharedPointer<DomNode> templateRoot = m_currentTemplate.toStrongRef();
    const DomNode *templateScl = firstChild(templateRoot.data(), "SCL");
    if (!templateScl) {
        m_errorText = tr("No CID template for edition %1").arg(edition);
        // The copy has not been attached to the result yet, so nothing else would free it.
        delete copy;
        m_scdTree.reset();
        return {};
    }
    // Cloned without children, which are then appended in the order that the SCL schema asks for:
    // Header, Communication, IED, DataTypeTemplates.
    DomNode *scl = templateScl->clone(false);
    result->appendChild(scl);
    if (const DomNode *header = firstChild(scdScl, "Header"))
        scl->appendChild(header->clone(false));
    const DomNode *scdCommunication = firstChild(scdScl, "Communication");
    DomNode *communication = nullptr;
    if (scdCommunication) {
        communication = scdCommunication->clone(false);
        scl->appendChild(communication);
    }
    scl->appendChild(copy);
    if (const DomNode *types = firstChild(templateScl, "DataTypeTemplates"))
        scl->appendChild(types->clone(true));

    const DomNode *connectedAp = nullptr;
    if (scdCommunication) {
        // The first sub-network that holds a ConnectedAP of the IED wins. The other sub-networks,
        // and further access points of the IED, are not carried over.
        for (const DomNode *subNetwork :
            scdCommunication->findChildNodes(QStringLiteral("SubNetwork"), QString(), QString())) {
            const QList<DomNode *> caps
                = subNetwork->findChildNodes(QStringLiteral("ConnectedAP"), QStringLiteral("iedName"), chosen);
            if (!caps.isEmpty()) {
                connectedAp = caps.first();
                break;
            }
        }
    }
    if (!connectedAp) {
        m_errorText = missingConnectedAp;
        m_scdTree.reset();
        return {};
    }
    DomNode *subNetwork = connectedAp->parentNode()->clone(false);
    subNetwork->appendChild(connectedAp->clone(true));
    // communication cannot be null here, because connectedAp is searched for only when the SCD has
    // a Communication element, and that element was cloned above.
    communication->appendChild(subNetwork);

    assignLnTypes(result);
    // The third pass loads a differently reduced tree into the same member, so this one is
    // released first. scdScl, connectedAp and the other pointers into it must not be used after
    // this.
    m_scdTree.reset();
    if (edition != 1)
        importGooseSubscriptions(result);
    return result;
}

// Gives each logical node of the result the lnType of the template node with the same private
// index. This is needed because the type definitions come from the template, where the type names
// used in the SCD need not exist.
void ScdHandler::assignLnTypes(const QSharedPointer<DomNode> &result)
{
    struct Indexed
    {
        int index;
        const DomNode *node;
    };
    // Nodes without private objects have no index to match by.
    auto hasPrivateObjects = [](const DomNode *n) {
        return n->firstChildNamedRecursively(QStringLiteral("GenericPrivateObject")) != nullptr;
    };

    SclReader templateReader;
    templateReader.setRootNode(m_currentTemplate);
    const DomNode *tld = templateReader.mainLDevice();
    QVector<Indexed> templateNodes;
    // Three levels up from an LDevice are Server, AccessPoint and IED, which supplies the name for
    // the search.
    for (const LogicalNode *n :
        templateReader.findLogicalNodes(attr(ancestor(tld, 3), "name"), attr(tld, "inst"), QString(), QString())) {
        if (hasPrivateObjects(n))
            templateNodes.append({LogicalNode::privateIndex(n), n});
    }
    // Sorted for the binary search below. Stable sorting keeps nodes with equal indexes in
    // template order, so the first of them supplies the type.
    std::stable_sort(templateNodes.begin(), templateNodes.end(),
        [](const Indexed &a, const Indexed &b) { return a.index < b.index; });

    SclReader reader;
    reader.setRootNode(result.toWeakRef());
    const QString iedName = attr(ancestor(reader.mainLDevice(), 3), "name");
    QVector<LogicalNode *> nodes;
    for (const DomNode *ld : reader.findLDevices(iedName, QString(), QString()))
        nodes += reader.findLogicalNodes(iedName, attr(ld, "inst"), QString(), QString());

    // A node the relay's model does not hold has no type in the template's type definitions: it is left
    // out, with the dataset members that name it, so that no reference in the result points nowhere.
    QStringList unknown;
    QVector<LogicalNode *> leftOut;
    for (LogicalNode *n : qAsConst(nodes)) {
        const int k = LogicalNode::privateIndex(n);
        const auto found = std::lower_bound(templateNodes.cbegin(), templateNodes.cend(), k,
            [](const Indexed &a, int index) { return a.index < index; });
        // lower_bound gives the first index not below k, so equality must be tested too. With
        // template indexes 3, 7, 7 and 12, k = 7 finds the first 7, while k = 8 lands on 12 and is
        // rejected.
        if (hasPrivateObjects(n) && found != templateNodes.cend() && found->index == k) {
            n->setAttribute(QStringLiteral("lnType"), attr(found->node, "lnType"));
        } else if (attr(n, "lnClass") == QLatin1String("LLN0")) {
            // LLN0 and LPHD nodes without a match are kept under fixed type names, which the
            // template's type definitions must contain.
            n->setAttribute(QStringLiteral("lnType"), QStringLiteral("LLN0_0"));
        } else if (attr(n, "lnClass") == QLatin1String("LPHD")) {
            n->setAttribute(QStringLiteral("lnType"), QStringLiteral("LPHD_1"));
        } else {
            unknown.append(tr("%1/%2 (private field 1: %3)")
                               .arg(attr(n->parentNode(), "inst"), LogicalNode::fullName(n))
                               .arg(k));
            leftOut.append(n);
        }
    }
    if (!leftOut.isEmpty()) {
        const DomNode *ied = ancestor(reader.mainLDevice(), 3);
        QStringList members;
        for (const LogicalNode *n : qAsConst(leftOut)) {
            const QString ldInst = attr(n->parentNode(), "inst");
            for (DomNode *fcda : ied->findChildNodesRecursively(QStringLiteral("FCDA"))) {
                // These four attributes with ldInst identify the logical node. An absent attribute
                // reads as empty, so a member without a prefix matches a node without one.
                if (attr(fcda, "ldInst") == ldInst && attr(fcda, "prefix") == attr(n, "prefix")
                    && attr(fcda, "lnClass") == attr(n, "lnClass") && attr(fcda, "lnInst") == attr(n, "inst")) {
                    members.append(attr(fcda->parentNode(), "name"));
                    fcda->parentNode()->removeChild(fcda);
                }
            }
        }
        // Done after the dataset search, which still needs the parent of each node for its ldInst.
        for (LogicalNode *n : qAsConst(leftOut))
            n->parentNode()->removeChild(n);
        // A dataset that lost several members is named once.
        members.removeDuplicates();
        QString text = tr("These logical nodes are not in the relay's model (no private field 1 the CID template "
                          "knows) and were left out:\n%1")
                           .arg(unknown.join(QLatin1Char('\n')));
        if (!members.isEmpty())
            text += QLatin1Char('\n') + tr("Their members were removed from the datasets %1.").arg(members.join(QStringLiteral(", ")));
        addError(text);
    }

    SclWriter writer;
    writer.setRootNode(result.toWeakRef());
    // Reads the model after the removals, so it comes from a switch that is still in the document,
    // or is the default when none is left.
    writer.writeObjectControlModel(reader.objectControlModel());
}

// Adds the subscriptions found in the SCD to the inputs that the IED already has, without moving
// those. It must run after assignLnTypes(), which has settled the logical nodes by then.
void ScdHandler::importGooseSubscriptions(const QSharedPointer<DomNode> &result)
{
    SclReader reader;
    reader.setRootNode(result.toWeakRef());
    const QString iedName = attr(ancestor(reader.mainLDevice(), 3), "name");
    QVector<GooseSetting> subscriptions = scdSubscriptions(iedName);
    if (subscriptions.isEmpty())
        return;
    GooseSettings settings = reader.gooseSettings();

    // The relay has 64 inputs: the subscriptions take the free ones in order, and what does not fit is
    // reported rather than numbered past the last input.
    int next = 0;
    // Walks inputs and subscriptions together. If the first and third inputs are taken, the first
    // two subscriptions get the second and the fourth. The end number is exclusive.
    for (int i = GooseSetting::inputNumberBegin(); i < GooseSetting::inputNumberEnd() && next < subscriptions.size();
         ++i) {
        if (settings.findGooseInput(i).isValid())
            continue;
        GooseSetting s = subscriptions.at(next++);
        s.setInputNumber(i);
        settings.append(s);
    }
    // next counts the subscriptions that were placed: with 70 of them and 60 free inputs, 10 are
    // reported.
    if (next < subscriptions.size())
        addError(tr("%1 GOOSE subscriptions could not be imported: the relay has no free GOOSE input left")
                     .arg(subscriptions.size() - next));

    SclWriter writer;
    writer.setRootNode(result.toWeakRef());
    QString writeError;
    if (!writer.writeGooseSettings(settings, m_currentTemplate, &writeError))
        addError(writeError);
}

// Returns the published signals meant for the named IED, in the order in which they will fill the
// inputs.
QVector<GooseSetting> ScdHandler::scdSubscriptions(const QString &iedName)
{
    QVector<GooseSetting> result;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_errorText = tr("Cannot open file");
        return result;
    }
    QString error;
    // Drops the content of LN elements but keeps LN0, which holds the datasets and GOOSE control
    // blocks. The type templates and the attributes of each LN also stay, as they are needed to
    // find the data type of a member.
    DomNode *tree = readReduced(
        file, [](const QXmlStreamReader &reader) { return reader.name() == QLatin1String("LN"); }, false, error);
    if (!tree) {
        m_errorText = error;
        return result;
    }
    m_scdTree.reset(tree);

    SclReader reader;
    reader.setRootNode(m_scdTree.toWeakRef());
    // The same rule as the subscription editor's import: a member the relay's input word cannot hold
    // (a data index above 127, a data type it has no code for, such as a double-point position) is
    // left out and named.
    QStringList refused;
    // Passing the IED name limits the search to blocks addressed to it, so signals meant for other
    // devices are not listed as refused.
    const GooseSettings published = reader.publishedGooseSignals(&refused, iedName);
    if (!refused.isEmpty())
        addError(tr("These published signals cannot be GOOSE inputs of the relay and were not imported:\n%1")
                     .arg(refused.join(QLatin1Char('\n'))));
    const DomNode *communication = firstChild(firstChild(tree, "SCL"), "Communication");
    const QList<DomNode *> gses
        = communication ? communication->findChildNodesRecursively(QStringLiteral("GSE")) : QList<DomNode *>();

    for (const DomNode *ref : tree->findChildNodesRecursively(QStringLiteral("IEDName"))) {
        if (ref->text() != iedName)
            continue;
        // The parents of an IEDName are GSEControl, LN0, LDevice, Server, AccessPoint and IED,
        // hence the level numbers 3, 5 and 6.
        const DomNode *gc = ref->parentNode();
        const DomNode *ld = ancestor(ref, 3);
        const DomNode *ap = ancestor(ref, 5);
        const DomNode *publisher = ancestor(ref, 6);
        const DomNode *gse = nullptr;
        for (const DomNode *candidate : gses) {
            const DomNode *cap = candidate->parentNode();
            // Control block names may repeat between devices, so the logical device, access point
            // and IED must agree as well.
            if (attr(candidate, "cbName") == attr(gc, "name") && attr(candidate, "ldInst") == attr(ld, "inst")
                && attr(cap, "apName") == attr(ap, "name") && attr(cap, "iedName") == attr(publisher, "name")) {
                gse = candidate;
                break;
            }
        }
        const DomNode *address = firstChild(gse, "Address");
        const QList<DomNode *> appIds = address
            ? address->findChildNodes(QStringLiteral("P"), QStringLiteral("type"), QStringLiteral("APPID"))
            : QList<DomNode *>();
        // Also covers a block without a GSE: a null gse gives no address and so no APPID. Below
        // this line gse is not null.
        if (appIds.isEmpty())
            continue;
        // APPID is written in hexadecimal: the text 3001 is 12289.
        const unsigned int appId = appIds.first()->text().toUInt(nullptr, 16);
        const QString capIedName = attr(gse->parentNode(), "iedName");
        const QString cbName = attr(gse, "cbName");
        for (const GooseSetting &s : published) {
            // The control block name is what follows the last dollar sign, so IED1LD0/LLN0$GO$gcb1
            // compares as gcb1.
            if (s.extRef().iedName() == capIedName && s.gooseControlBlockRef().split(QLatin1Char('$')).last() == cbName
                && s.field3().appId() == appId)
                result.append(s);
        }
    }
    // The order decides which input each signal gets: by APPID, then by position in the dataset.
    // Full ties keep the order in which they were found.
    std::stable_sort(result.begin(), result.end(), [](const GooseSetting &a, const GooseSetting &b) {
        if (a.field3().appId() != b.field3().appId())
            return a.field3().appId() < b.field3().appId();
        return a.field3().dataIdx() < b.field3().dataIdx();
    });
    return result;
}

} // namespace sclpanel
