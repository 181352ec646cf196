/*
 * Loads the menu description and its companion files, and turns parts of the XML tree into records
 * for pages, groups, registers and graphs. loadGuiParams() comes first: it checks and parses the
 * XML, lets the database load its files and only then replaces the documents that everything else
 * reads. Afterwards locate() resolves a dotted menu path to a node, parseMenuElement() reads that
 * node, and buildGroup() and parseGraph() handle the nested content. Names become handles through
 * handleOf() and keys become texts through textOf(), so both depend on the loaded database. The
 * results of logicElements() are cached until the documents change.
 */
#include "guidescription.h"

#include "graphstruct.h"
#include "menurecords.h"
#include "paramdatabase.h"
#include "paramdblog.h"

#include "base/xmldepthlimit.h"

#include <QDebug>

#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

// The tag that the document element must have; loadGuiParams() refuses a well-formed file with any
// other root.
const QString MenuRoot = QStringLiteral("menustruct");

// The text of an element written as <tag>text</tag>: the value of its first child node.
QString entryText(const QDomNode &node)
{
    // An element without content has no first child, and the null node's value is an empty text.
    // Only the first child counts: when that is an element, which has no value of its own, the
    // result is empty too.
    return node.firstChild().nodeValue();
}

QString attributeOf(const QDomNode &node, const QString &name)
{
    // A comment or text node turns into a null element here, and its attribute reads as an empty
    // text. Callers can therefore pass any kind of node without a test.
    return node.toElement().attribute(name);
}

QDomNode nextSiblingSkippingComments(const QDomNode &node)
{
    QDomNode next = node.nextSibling();
    // Ends at the last sibling as well: the null node that follows it is not a comment, so the
    // caller gets a null node and not an endless loop.
    while (next.isComment())
        next = next.nextSibling();
    return next;
}

// A condition text: parameter name, operator, value, without blanks. The operators are tried
// in a fixed order and the first one the text contains wins, so "P>=Q==R" splits at "==".
struct ConditionText
{
    bool hasOperator = false;
    QString op;
    QString parameter; // before the first occurrence of the operator
    QString value;     // after the last one
};

// Splits at every occurrence of the operator and keeps the outer pieces: "A==B==C" gives the
// parameter "A" and the value "C". Empty pieces are kept, so "==5" gives an empty parameter and
// the value "5". When no operator is found, the parameter and value stay empty and hasOperator
// stays false; the caller has to decide what that means.
ConditionText splitCondition(const QString &text, std::initializer_list<const char *> operators)
{
    ConditionText result;
    for (const char *op : operators) {
        const QString o = QLatin1String(op);
        if (!text.contains(o))
            continue;
        const QStringList pieces = text.split(o, Qt::KeepEmptyParts);
        result.hasOperator = true;
        result.op = o;
        result.parameter = pieces.first();
        result.value = pieces.last();
        break;
    }
    return result;
}

ConditionText splitCondition(const QString &text)
{
    // A single "<" or ">" is not an operator here: "P>5" comes back with hasOperator false, while
    // "P>=5" gives "P", ">=" and "5".
    return splitCondition(text, {"==", ">=", "<=", "!="});
}

// Reads a whole number in base 10 and gives 0 for what cannot be read: "12" gives 12, while "1.5",
// "0x10", an empty text and a number too large for an int give 0. A caller cannot tell such a 0
// from a written one.
int decimal(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// The condition that a graph-level "condition" element hands to the sibling right after it.
struct PendingCondition
{
    // Tells a pending condition from none. The handle cannot do that, since a condition without an
    // operator is active with handle 0.
    bool active = false;
    int handle = 0;
    QString value;
    QString op;
};

// Works on any record that has the four condition fields. With nothing pending the record keeps
// its defaults, so hasCondition stays false.
template<typename Record>
void applyCondition(Record &record, const PendingCondition &pending)
{
    if (!pending.active)
        return;
    record.hasCondition = true;
    record.conditionHandle = pending.handle;
    record.conditionValue = pending.value;
    record.conditionOperator = pending.op;
}

// Pairs a tag name with the record member that takes the handle of that child. An initializer_list
// does not keep its entries alive, so such a list has to be written directly in the call that uses
// it and must not be stored.
template<typename Record>
using HandleFields = std::initializer_list<std::pair<const char *, int Record::*>>;

} // namespace

GuiDescription::GuiDescription()
    : menuDocument(QStringLiteral("Menu"))
    , mimicDocument(QStringLiteral("Mimic"))
    , logicDocument(QStringLiteral("LOGIC_EDITOR"))
    , carouselDocument(QStringLiteral("CAROUSEL"))
{
}

// Closing the file and clearing the documents only drops this object's own hold on them; the
// database is left alone here, unlike in clear().
GuiDescription::~GuiDescription()
{
    menuFile.close();
    menuDocument.clear();
    mimicDocument.clear();
    logicDocument.clear();
    carouselDocument.clear();
}

// Without a database each name gives 0, so the parsing methods still return complete records, only
// with empty handles. The lists built from these results keep one handle per name, and 0 holds the
// place of a name that has none.
int GuiDescription::handleOf(const QString &name) const
{
    return db ? int(db->handleByName(name)) : 0;
}

// The header, footer, title and tab attributes in the description are keys, not the shown words;
// the database's event texts supply those. Without a database the text is empty.
QString GuiDescription::textOf(const QString &key) const
{
    return db ? db->eventText(key) : QString();
}

// --- Loading ------------------------------------------------------------------------------------

int GuiDescription::loadGuiParams(const QString &directory)
{
    // Works in two stages. Up to the test of the document element only local variables, the file
    // and the error text change. Then the database loads its three files, and the documents are
    // replaced last, when all of them have succeeded. Until then a failure leaves the previous
    // menu readable. Each exit after a successful open closes the file.
    menuFile.setFileName(directory + QStringLiteral("/menustruct.xml"));
    if (!menuFile.open(QIODevice::ReadOnly))
        return MenuFileMissing;

    // The description is parsed before anything else is loaded, so that a broken file is
    // reported (with its line) instead of leaving the pages empty, and the database keeps what
    // it had.
    const QByteArray content = menuFile.readAll();
    // A local document, so that a failed parse cannot damage menuDocument, which pages may still
    // be read from.
    QDomDocument parsed(QStringLiteral("Menu"));
    QString parseError;
    int errorLine = 0;
    int errorColumn = 0;
    // Measured before the DOM reader builds it: that reader recurses once per level of nesting, and
    // keeps every node.
    const bool deepEnough = XmlDepthLimit::check(content, XmlDepthLimit::fromSettings(), &parseError, &errorLine,
        &errorColumn);
    if (deepEnough) {
        // Limits set on the object go before those from the settings. An empty answer means that
        // the content is within them; any other text is the message to report. This test comes
        // before setContent() because the reader keeps every node in memory.
        const QString tooLarge = (fixedLimits ? *fixedLimits : MenuLimits::fromSettings())
                                     .check(content, QStringLiteral("menustruct.xml"));
        if (!tooLarge.isEmpty()) {
            errorText = tooLarge;
            qCDebug(lcParamDb) << "Unable to read GUI description" << errorText;
            menuFile.close();
            return MenuFileTooLarge;
        }
    }
    // The order of the two tests matters. When the depth check has failed, setContent() is not
    // called, so the tree is not built and the message, line and column from the check stay in
    // place for the error text below. Both kinds of failure are then reported in the same form.
    if (!deepEnough || !parsed.setContent(content, false, &parseError, &errorLine, &errorColumn)) {
        errorText = tr("%1: line %2, column %3: %4")
                        .arg(menuFile.fileName())
                        .arg(errorLine)
                        .arg(errorColumn)
                        .arg(parseError);
        qCDebug(lcParamDb) << "Unable to read GUI description" << errorText;
        menuFile.close();
        return MenuFileMalformed;
    }
    // A well-formed file can still be the wrong one. Without this test locate() would walk an
    // unrelated tree and the pages would come out empty with no message.
    const QDomElement root = parsed.documentElement();
    if (root.tagName() != MenuRoot) {
        errorText = tr("%1: line %2: the document element is <%3>, expected <%4>")
                        .arg(menuFile.fileName())
                        .arg(root.lineNumber())
                        .arg(root.tagName(), MenuRoot);
        qCDebug(lcParamDb) << "Unable to read GUI description" << errorText;
        menuFile.close();
        return MenuFileMalformed;
    }

    // Tested only after the parse, so that a broken description is reported as such even when no
    // database is set.
    if (!db) {
        menuFile.close();
        return VisibilityFailed;
    }
    if (db->loadVisibility(directory + QStringLiteral("/visibility.txt")) != 0) {
        qCDebug(lcParamDb, "Unable to load GUI visibility\n");
        menuFile.close();
        return VisibilityFailed;
    }
    const int parameterResult = db->loadParameterFile(directory + QStringLiteral("/parameters.txt"));
    if (parameterResult != 0) {
        // The database knows why its file could not be read; its message is taken over here so
        // that errorString() can pass it on.
        errorText = tr("Unable to load gui params: %1").arg(db->lastError());
        qCDebug(lcParamDb) << "Unable to load GUI params" << parameterResult;
        menuFile.close();
        return ParametersFailed;
    }
    if (db->loadEventDescriptions(directory + QStringLiteral("/events.txt")) != 0) {
        qCDebug(lcParamDb, "Unable to load GUI event descriptions\n");
        menuFile.close();
        return EventsFailed;
    }

    // The three documents are read-only views of the same file; one parsed tree serves all
    // of them instead of three identical parses.
    menuDocument = parsed;
    // The copies share one tree, so a change made through one of them would show in all. Reading
    // code must leave the nodes as they are.
    logicDocument = parsed;
    carouselDocument = parsed;
    // The cached lists came from the previous tree and would otherwise be served for the new one.
    // Whatever replaces logicDocument has to do the same.
    logicElementCache.clear();
    menuFile.close();
    return Loaded;
}

// The text is written for a description that is too large or malformed and for parameters that
// cannot be loaded. The result code of loadGuiParams() tells the other failures apart.
QString GuiDescription::errorString() const
{
    return errorText;
}

// Afterwards locate() finds no node, so parseMenu() gives an empty record and the side lists are
// empty until the next load. The cache has to go together with the documents, or logicElements()
// would still return entries of the old tree.
void GuiDescription::clear()
{
    // QDomNode::clear() only drops this handle; fresh documents make sure no copy survives.
    menuDocument = QDomDocument(QStringLiteral("Menu"));
    mimicDocument = QDomDocument(QStringLiteral("Mimic"));
    logicDocument = QDomDocument(QStringLiteral("LOGIC_EDITOR"));
    carouselDocument = QDomDocument(QStringLiteral("CAROUSEL"));
    logicElementCache.clear();
    if (db)
        db->clear();
}

// --- Side lists ---------------------------------------------------------------------------------

QStringList GuiDescription::logicElements(const QString &elementName) const
{
    // The end iterator and not an empty list marks a miss, because a name with no elements is
    // cached as an empty list and need not be searched for again.
    const auto cached = logicElementCache.constFind(elementName);
    if (cached != logicElementCache.constEnd())
        return cached.value();

    QStringList entries;
    // Finds the elements at any depth of the tree. Several elements of the same name are joined
    // into one list in document order.
    const QDomNodeList elements = logicDocument.documentElement().elementsByTagName(elementName);
    for (int i = 0; i < elements.count(); ++i) {
        // Every direct child but a comment gives an entry, whatever its tag. A child without text
        // gives an empty entry and so keeps its position.
        for (QDomNode child = elements.at(i).firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (!child.isComment())
                entries.append(entryText(child));
        }
    }
    logicElementCache.insert(elementName, entries);
    return entries;
}

QStringList GuiDescription::carouselTypes() const
{
    return logicElements(QStringLiteral("carousel_types"));
}

QStringList GuiDescription::carouselTypeValues() const
{
    // Takes the first attribute of each child, whatever its name, so a child is expected to have
    // just one. Children without attributes are skipped here but listed by carouselTypes(); the
    // two lists match index for index only when every child has its attribute.
    QStringList values;
    const QDomNodeList elements = logicDocument.documentElement().elementsByTagName(QStringLiteral("carousel_types"));
    for (int i = 0; i < elements.count(); ++i) {
        for (QDomNode child = elements.at(i).firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.isComment() || !child.hasAttributes())
                continue;
            values.append(child.attributes().item(0).nodeValue());
        }
    }
    return values;
}

QStringList GuiDescription::mimicViewItems() const
{
    QStringList items;
    const QDomNodeList views = carouselDocument.documentElement().elementsByTagName(QStringLiteral("mimicview"));
    for (int i = 0; i < views.count(); ++i) {
        // Only direct "item" children are read, so other elements and comments in the view add
        // nothing to the list.
        for (QDomElement item = views.at(i).firstChildElement(QStringLiteral("item")); !item.isNull();
             item = item.nextSiblingElement(QStringLiteral("item")))
            items.append(entryText(item));
    }
    return items;
}

LogicSignalLists GuiDescription::logicSignalLists() const
{
    LogicSignalLists lists;
    lists.inputs = logicElements(QStringLiteral("inputa"));
    lists.outputs = logicElements(QStringLiteral("outputa"));
    return lists;
}

// --- Menu paths ---------------------------------------------------------------------------------

QDomNode GuiDescription::locate(const QString &menuPath) const
{
    // The start is the first child of the root's first child, and an empty path returns it as it
    // is. Each path part then goes down two levels: it picks an entry by its index and steps into
    // that entry's first child element. "1.0" takes the second entry, enters its content, and
    // takes the first entry there.
    QDomNode node = menuDocument.documentElement().firstChild().firstChild();
    if (menuPath.isEmpty())
        return node;

    QStringList parts = menuPath.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    // A leading dot leaves an empty first part. Without its removal ".2" would be read as "0.2",
    // because decimal() turns the empty text into 0.
    if (parts.first().isEmpty())
        parts.removeFirst();
    const QString condition = QStringLiteral("condition");
    for (const QString &part : qAsConst(parts)) {
        int n = decimal(part);
        node = node.firstChildElement();
        // Indexes count entries, not conditions. When the first child is a condition, one more
        // step is needed: in condition, A, B the part "0" becomes one step and lands on A, and "1"
        // becomes two steps and lands on B.
        if (node.nodeName() == condition)
            ++n;
        for (int i = 0; i < n; ++i) {
            // In A, condition, B the part "1" moves from A to the condition and at once on to B.
            // An index past the last entry ends in a null node, which stays null through all
            // further steps; callers see that as nothing found.
            node = nextSiblingSkippingComments(node);
            if (node.nodeName() == condition)
                node = nextSiblingSkippingComments(node);
        }
        // The entry itself, a tab for example, is only a holder; what the next part or the caller
        // works on is the element inside it.
        node = node.firstChildElement();
    }
    return node;
}

RegisterDescription GuiDescription::registers(const QString &menuPath) const
{
    // A path that leads nowhere gives a null node without children, so the loop does not run and
    // the description stays empty.
    RegisterDescription description;
    const QDomNode node = locate(menuPath);
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const QString name = child.nodeName();
        if (name == QLatin1String("item")) {
            const QString itemName = entryText(child);
            description.itemNames.append(itemName);
            description.itemHandles.append(handleOf(itemName));
        } else if (name == QLatin1String("registers")) {
            // The last child of a register table is not a name.
            const QDomNodeList names = child.childNodes();
            QStringList baseNames;
            for (int k = 0; k < names.count() - 1; ++k) {
                const QDomNode entry = names.at(k);
                if (entry.isComment())
                    continue;
                // Handle 0 means that no lead has been found yet. The names after the lead are the
                // patterns for the values of each register.
                if (description.leadHandle == 0)
                    description.leadHandle = handleOf(entryText(entry));
                else
                    baseNames.append(entryText(entry));
            }
            // Together with the loops below this gives the layout of valueNames and valueHandles:
            // all values of register 1, then all of register 2. With the bases "A1" and "B1" the
            // order is A1, B1, A2, B2, so for one table value k of register r is at (r - 1) *
            // valuesPerRegister + k, and B2 is at 3.
            description.valuesPerRegister = baseNames.size();
            // Every register's name is looked up on its own: a register the relay lacks gets
            // handle 0 rather than a neighbour's handle plus one.
            for (int r = 1; r <= RegisterCount; ++r) {
                for (const QString &base : qAsConst(baseNames)) {
                    // The last character of the base name stands for the register number and is
                    // replaced: "X1" gives "X1" for register 1 and "X10" for register 10. A base
                    // name must therefore end in exactly one digit.
                    const QString valueName = base.left(base.size() - 1) + QString::number(r);
                    description.valueNames.append(valueName);
                    description.valueHandles.append(handleOf(valueName));
                }
            }
        }
    }
    return description;
}

// --- Menu, view and group records ---------------------------------------------------------------

void GuiDescription::readSelection(const QDomNode &element, QStringList &names) const
{
    // An "item" adds its own text, and a "list" adds every entry of the side list it names, at the
    // place where it stands. Conditions, comments and other children add nothing. The names are
    // appended to what the caller's list holds already, and duplicates are kept.
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QString name = child.nodeName();
        if (name == QLatin1String("item"))
            names.append(entryText(child));
        else if (name == QLatin1String("list"))
            names.append(logicElements(entryText(child)));
    }
}

std::shared_ptr<ItemStruct> GuiDescription::parseMenu(const QString &menuPath) const
{
    return parseMenuElement(menuPath, false);
}

std::shared_ptr<ItemStruct> GuiDescription::parseMenuEntries(const QString &menuPath) const
{
    // Leaves out conditions, rows, selections and groups, which spares reading a page's whole
    // content when only its kind and tabs are wanted. The menu path is resolved in the same way as
    // in parseMenu().
    return parseMenuElement(menuPath, true);
}

std::shared_ptr<ItemStruct> GuiDescription::parseMenuElement(const QString &menuPath, bool entriesOnly) const
{
    // The record and its blockInput are made before the path is looked up, so callers get both as
    // valid pointers even when the path leads nowhere.
    auto item = std::make_shared<ItemStruct>();
    item->blockInput = std::make_shared<BlockInputStruct>();
    const QDomNode node = locate(menuPath);
    if (node.isNull())
        return item;

    const QString nodeName = node.nodeName();
    // Decided by the element's tag name, in any case of letters. Only such an element fills the
    // tab lists and the kind; for others the kind stays at its default.
    const bool isView = nodeName.contains(QLatin1String("view"), Qt::CaseInsensitive);
    // Counts the entries passed so far, without comments and conditions. It is the index that a
    // condition stores as its target and, in a view, also the index into tabIcons and tabNames.
    int n = 0;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QString name = child.nodeName();
        const bool isComment = child.isComment();
        const bool isCondition = name == QLatin1String("condition");

        if (entriesOnly) {
            // The content is not read: only the entries, below.
        } else if (isCondition) {
            const ConditionText condition = splitCondition(entryText(child));
            if (condition.hasOperator) {
                item->conditionTypes.append(attributeOf(child, QStringLiteral("type")));
                item->conditionParameters.append(condition.parameter);
                item->conditionValues.append(decimal(condition.value));
                item->conditionOperators.append(condition.op);
                // The target is the entry that follows the condition, as n has not moved on yet:
                // in tab, condition, tab the condition gets target 1, the second tab.
                item->conditionTargets.append(n);
                item->conditionFlags.append(true);
            } else {
                // A test without an operator cannot be evaluated; storing only part of it would
                // leave the six condition lists out of step.
                qCDebug(lcParamDb) << "Ignoring page condition without an operator:" << entryText(child);
            }
        } else if (name == QLatin1String("registers")) {
            item->sizes.append(child.childNodes().count());
            item->header = textOf(attributeOf(node, QStringLiteral("header")));
            item->footer = textOf(attributeOf(node, QStringLiteral("footer")));
        } else if (name == QLatin1String("eventslist")) {
            // The block number is the text of the list's first child, one level below the
            // "eventslist" element itself. A text that is no number gives block 0.
            item->eventLists.append(decimal(entryText(child.firstChild())));
        } else if (name == QLatin1String("debug_table")) {
            QVector<int> handles;
            // Each child makes one column. A name without a handle is kept as 0, so that the
            // columns stay in the order of the description; View::addTable() gives such a column
            // an empty header.
            for (QDomNode entry = child.firstChild(); !entry.isNull(); entry = entry.nextSibling())
                handles.append(handleOf(entryText(entry)));
            item->debugTables.append(handles);
        } else if (name == QLatin1String("group")) {
            // A page takes its title from the tab element that holds it.
            item->header = textOf(attributeOf(node.parentNode(), QStringLiteral("name")));
            parseView(child, *item);
        } else if (name == QLatin1String("item")) {
            const QString itemName = entryText(child);
            item->itemNames.append(itemName);
            item->itemHandles.append(handleOf(itemName));
        }

        if (isView) {
            if (name == QLatin1String("tab") || name == QLatin1String("icon"))
                ++item->tabCount;
            if (!isComment && !isCondition) {
                // Set before the matrix and block input tests below, which replace it with their
                // own kind. In the other order the element's tag name would overwrite theirs.
                item->kind = nodeName;
                // Both lists grow by one for each counted child, with an empty text where the
                // attribute is missing. That keeps them in step with n and so with the condition
                // targets.
                item->tabIcons.append(attributeOf(child, QStringLiteral("icon")));
                item->tabNames.append(textOf(attributeOf(child, QStringLiteral("name"))));
                item->footer = textOf(attributeOf(node, QStringLiteral("footer")));
                item->header = textOf(attributeOf(node, QStringLiteral("header")));
            }
            if (name == QLatin1String("matrix")) {
                if (!entriesOnly) {
                    readSelection(child, item->matrixEntries);
                    item->sizes.append(item->matrixEntries.size());
                }
                item->kind = QStringLiteral("matrix");
            } else if (name == QLatin1String("blockinput")) {
                if (!entriesOnly) {
                    readSelection(child, item->blockInput->names);
                    item->blockInput->count = item->blockInput->names.size();
                }
                item->kind = QStringLiteral("blockinput");
            }
        }

        // Has to stay at the end of the pass: the condition branch above relies on the value from
        // before the current child.
        if (!isComment && !isCondition)
            ++n;
    }
    return item;
}

// Reads one group element completely: its direct children first, then its nested groups through
// parseGroup(), which calls this method again. The recursion is as deep as the groups nest, and
// the depth check at load time puts a bound on that.
std::shared_ptr<GroupStruct> GuiDescription::buildGroup(const QDomNode &groupElement) const
{
    auto group = std::make_shared<GroupStruct>();
    QStringList rowNames;
    int comments = 0;
    int index = 0;
    // A selection record (block, select or disturbance-recorder inputs, select outputs): its
    // entries and their count, and the group's note that it has one.
    const auto addSelection = [this](const QDomNode &element, auto &records, bool &present) -> auto & {
        using Record = typename std::decay_t<decltype(records)>::value_type::element_type;
        // The record type is taken from the list passed in, so one lambda serves four kinds of
        // selection. The returned reference stays valid after the return because the list shares
        // ownership of the record.
        auto record = std::make_shared<Record>();
        readSelection(element, record->names);
        record->count = record->names.size();
        records.append(record);
        present = true;
        return *record;
    };
    for (QDomNode child = groupElement.firstChild(); !child.isNull(); child = child.nextSibling(), ++index) {
        const QString name = child.nodeName();
        if (name == QLatin1String("graph")) {
            std::shared_ptr<GraphStruct> graph = parseGraph(child);
            // The test can only be made after the whole graph has been read, since a single
            // element of one of these kinds anywhere in it decides for the first kind.
            if (graph->characs.isEmpty() && graph->colChars.isEmpty() && graph->singlePoints.isEmpty())
                graph->graphKind = 2;
            group->graphs.append(graph);
            group->hasGraph = true;
        } else if (name == QLatin1String("blockinput")) {
            addSelection(child, group->blockInputs, group->hasBlockInput);
        } else if (name == QLatin1String("selectinput")) {
            // Nested groups read the element's condition too, so that a selection behaves the
            // same at every depth.
            SelectInputStruct &record = addSelection(child, group->selectInputs, group->hasSelectInput);
            // A selection holds one condition, so with several the last one stands. A text without
            // an operator still sets hasCondition, but with an empty operator, handle 0 and value
            // 0.
            for (QDomNode entry = child.firstChild(); !entry.isNull(); entry = entry.nextSibling()) {
                if (entry.nodeName() == QLatin1String("condition")) {
                    const ConditionText condition = splitCondition(entryText(entry));
                    record.hasCondition = true;
                    record.conditionOperator = condition.op;
                    record.conditionHandle = condition.hasOperator ? handleOf(condition.parameter) : 0;
                    record.conditionValue = condition.hasOperator ? decimal(condition.value) : 0;
                }
            }
        } else if (name == QLatin1String("selectoutput")) {
            addSelection(child, group->selectOutputs, group->hasSelectOutput);
        } else if (name == QLatin1String("drinput")) {
            addSelection(child, group->drInputs, group->hasDRInput);
        } else if (name == QLatin1String("item")) {
            rowNames.append(entryText(child));
        } else if (name == QLatin1String("condition")) {
            // Only the first condition sets the index, so the flag must be tested before it is set
            // below. Comments do not count: in comment, item, condition the index is 2 and one
            // comment has passed, which gives 1.
            if (!group->hasConditions)
                group->firstConditionIndex = index - comments;
            group->conditionRanges.append(attributeOf(child, QStringLiteral("range")));
            group->conditionTypes.append(attributeOf(child, QStringLiteral("type")));
            // Group conditions know "==" only; a text without it still gets a value (0) so that
            // the condition lists stay parallel.
            const QStringList pieces = entryText(child).split(QStringLiteral("=="), Qt::KeepEmptyParts);
            // One parameter name is kept for the whole group, so its conditions are taken to test
            // the same parameter and the last name stands. "P==3" gives "P" and 3; "P>=3" is not
            // split, gives the whole text as the name, and the value 0.
            group->conditionParameter = pieces.first();
            group->conditionValues.append(pieces.size() > 1 ? decimal(pieces.last()) : 0);
            group->hasConditions = true;
        } else if (child.isComment()) {
            ++comments;
        }
    }

    // The handles are looked up in the order of the names, with 0 for a name that has none, so
    // both lists can be read with one index.
    group->itemNames = rowNames;
    for (const QString &row : qAsConst(rowNames))
        group->itemHandles.append(handleOf(row));
    group->header = textOf(attributeOf(groupElement, QStringLiteral("header")));

    // Nested groups are collected in a walk of their own and only among the direct children. Their
    // position between the rows is not recorded; their order among themselves is.
    for (QDomElement nested = groupElement.firstChildElement(QStringLiteral("group")); !nested.isNull();
         nested = nested.nextSiblingElement(QStringLiteral("group")))
        parseGroup(nested, *group);
    return group;
}

void GuiDescription::parseView(const QDomNode &groupElement, ItemStruct &page) const
{
    page.pageGroups.append(buildGroup(groupElement));
}

void GuiDescription::parseGroup(const QDomNode &groupElement, GroupStruct &parent) const
{
    parent.subGroups.append(buildGroup(groupElement));
}

// --- Graphs -------------------------------------------------------------------------------------

// A setting group shown with a graph: rows and conditions only. Here the conditions know all four
// operators and the condition index counts comments too.
std::shared_ptr<GroupStruct> GuiDescription::parseGraphGroup(const QDomNode &groupElement) const
{
    // Fills conditionOperators as well, which buildGroup() does not, since "==" is the only test
    // there. Header and nested groups are not read.
    auto group = std::make_shared<GroupStruct>();
    int index = 0;
    for (QDomNode child = groupElement.firstChild(); !child.isNull(); child = child.nextSibling(), ++index) {
        const QString name = child.nodeName();
        if (name == QLatin1String("condition")) {
            // The index is that of the first condition among all children, counted from 0. Testing
            // the flag before it is set keeps later conditions from moving it.
            if (!group->hasConditions)
                group->firstConditionIndex = index;
            group->hasConditions = true;
            group->conditionRanges.append(attributeOf(child, QStringLiteral("range")));
            group->conditionTypes.append(attributeOf(child, QStringLiteral("type")));
            const QString text = entryText(child);
            const ConditionText condition = splitCondition(text);
            // Without an operator the whole text names the parameter; value 0 and an empty
            // operator keep the lists parallel with the ranges and types.
            group->conditionParameter = condition.hasOperator ? condition.parameter : text;
            group->conditionValues.append(condition.hasOperator ? decimal(condition.value) : 0);
            group->conditionOperators.append(condition.op);
        } else if (name == QLatin1String("item")) {
            group->itemNames.append(entryText(child));
        }
    }
    for (const QString &row : qAsConst(group->itemNames))
        group->itemHandles.append(handleOf(row));
    return group;
}

std::shared_ptr<GraphStruct> GuiDescription::parseGraph(const QDomNode &graphElement) const
{
    auto graph = std::make_shared<GraphStruct>();
    const QDomElement element = graphElement.toElement();
    if (element.hasAttribute(QStringLiteral("name")))
        graph->title = textOf(element.attribute(QStringLiteral("name")));

    // Handle fields of an element record, filled from the children of the same name (the
    // later of two children wins).
    const auto readHandles = [this](const QDomNode &node, auto &record, auto fields) {
        // Children whose tag is not in the table are ignored, and a field without a child keeps
        // its default. A tag matches one field at most, so the search stops there.
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
            const QString name = child.nodeName();
            for (const auto &field : fields) {
                if (name == QLatin1String(field.first)) {
                    record.*(field.second) = handleOf(entryText(child));
                    break;
                }
            }
        }
    };
    const auto readFlags = [](const QDomNode &node, auto &record) {
        // Only the exact text "true" sets a flag; a missing attribute, "TRUE" or "1" leaves it
        // false.
        record.defaultHidden = attributeOf(node, QStringLiteral("defaultHidden")) == QLatin1String("true");
        record.ignoreBoundingRect = attributeOf(node, QStringLiteral("ignoreBoundingRect")) == QLatin1String("true");
    };
    // The "l" entries of the differential and synchronism characteristics.
    const auto readPairs = [this](const QDomNode &node, QList<HandlePair> &pairs, const char *firstName,
                                  const char *secondName) {
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.nodeName() != QLatin1String("l"))
                continue;
            // A fresh pair for each "l" element, so a missing half stays 0 and does not take the
            // handle of the pair before it. The pair is added even then.
            HandlePair pair;
            for (QDomNode part = child.firstChild(); !part.isNull(); part = part.nextSibling()) {
                if (part.nodeName() == QLatin1String(firstName))
                    pair.first = handleOf(entryText(part));
                else if (part.nodeName() == QLatin1String(secondName))
                    pair.second = handleOf(entryText(part));
            }
            pairs.append(pair);
        }
    };
    const auto readCoordinates = [](const QDomNode &node, QStringList &x, QStringList &y) {
        // Point k of the line is x[k] with y[k], in document order. Nothing here checks that both
        // lists have the same length, so a reader has to bound its index by the shorter one.
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.nodeName() == QLatin1String("x"))
                x.append(entryText(child));
            else if (child.nodeName() == QLatin1String("y"))
                y.append(entryText(child));
        }
    };

    // Carries a condition from one pass of the loop to the next. Each element branch copies it
    // into its record first; the end of the pass then sets or drops it.
    PendingCondition pending;
    for (QDomNode child = graphElement.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QString name = child.nodeName();
        if (name == QLatin1String("group")) {
            graph->groups.append(parseGraphGroup(child));
        } else if (name == QLatin1String("sgsa")) {
            graph->sgsa = handleOf(entryText(child));
        } else if (name == QLatin1String("gridmax")) {
            graph->gridmax = handleOf(entryText(child));
        } else if (name == QLatin1String("defaultxmin")) {
            // Read with a decimal point whatever the user's locale; a text that is no number gives
            // 0.
            graph->defaultxmin = entryText(child).toFloat();
        } else if (name == QLatin1String("defaultxmax")) {
            graph->defaultxmax = entryText(child).toFloat();
        } else if (name == QLatin1String("defaultymin")) {
            graph->defaultymin = entryText(child).toFloat();
        } else if (name == QLatin1String("defaultymax")) {
            graph->defaultymax = entryText(child).toFloat();
        } else if (name == QLatin1String("item")) {
            graph->items.append(handleOf(entryText(child)));
        } else if (name == QLatin1String("point")) {
            PointRecord record;
            // The coordinates of a point are kept as texts, unlike the handles of most other
            // elements, so nothing is looked up for them here.
            applyCondition(record, pending);
            for (QDomNode part = child.firstChild(); !part.isNull(); part = part.nextSibling()) {
                if (part.nodeName() == QLatin1String("x"))
                    record.x = entryText(part);
                else if (part.nodeName() == QLatin1String("y"))
                    record.y = entryText(part);
            }
            graph->singlePoints.append(record);
        } else if (name == QLatin1String("polyline")) {
            PolylineRecord record;
            applyCondition(record, pending);
            readHandles(child, record, HandleFields<PolylineRecord>{{"name", &PolylineRecord::name}});
            readCoordinates(child, record.x, record.y);
            readFlags(child, record);
            graph->polylines.append(record);
        } else if (name == QLatin1String("lvrtgraph")) {
            GraphPointRecord record;
            applyCondition(record, pending);
            readHandles(child, record,
                        HandleFields<GraphPointRecord>{{"points", &GraphPointRecord::points},
                                                       {"varx", &GraphPointRecord::varx},
                                                       {"vary", &GraphPointRecord::vary}});
            readCoordinates(child, record.x, record.y);
            graph->lvrtGraphs.append(record);
        } else if (name == QLatin1String("vline") || name == QLatin1String("hline")) {
            AxisLineRecord record;
            applyCondition(record, pending);
            // The handle comes from the element's own text, not from a child, so readHandles() is
            // not used. The tag then picks the list.
            record.value = handleOf(entryText(child));
            (name == QLatin1String("vline") ? graph->vLines : graph->hLines).append(record);
        } else if (name == QLatin1String("sync_charac")) {
            GraphLineRecord record;
            applyCondition(record, pending);
            readHandles(child, record,
                        HandleFields<GraphLineRecord>{{"ulimsethi", &GraphLineRecord::ulimsethi},
                                                      {"ulimsetlo", &GraphLineRecord::ulimsetlo},
                                                      {"flimsethi", &GraphLineRecord::flimsethi},
                                                      {"flimsetlo", &GraphLineRecord::flimsetlo}});
            readPairs(child, record.l, "vdiff", "fdiff");
            graph->syncCharacs.append(record);
        } else if (name == QLatin1String("sync2_charac")) {
            Sync2CharacRecord record;
            applyCondition(record, pending);
            readHandles(child, record,
                        HandleFields<Sync2CharacRecord>{{"anglimset", &Sync2CharacRecord::anglimset},
                                                        {"vdrawang", &Sync2CharacRecord::vdrawang}});
            graph->sync2Characs.append(record);
        } else if (name == QLatin1String("diff_charac")) {
            DiffCharacRecord record;
            applyCondition(record, pending);
            readHandles(child, record,
                        HandleFields<DiffCharacRecord>{{"pickup", &DiffCharacRecord::pickup},
                                                       {"enainst", &DiffCharacRecord::enainst},
                                                       {"pickup_inst", &DiffCharacRecord::pickup_inst},
                                                       {"turnpoint1", &DiffCharacRecord::turnpoint1},
                                                       {"turnpoint2", &DiffCharacRecord::turnpoint2},
                                                       {"slope1", &DiffCharacRecord::slope1},
                                                       {"slope2", &DiffCharacRecord::slope2}});
            readPairs(child, record.l, "bias", "diff");
            graph->diffCharacs.append(record);
        } else if (name == QLatin1String("colchar")) {
            ColCharRecord record;
            applyCondition(record, pending);
            using R = ColCharRecord;
            // The table ties each tag to the member of the same name. A tag that is missing here
            // is silently ignored, and its member keeps handle 0.
            readHandles(child, record,
                        HandleFields<R>{{"delaytype", &R::delaytype},     {"pickup", &R::pickup},
                                        {"definitetime", &R::definitetime}, {"timedialk", &R::timedialk},
                                        {"points", &R::points},           {"crv12style", &R::crv12style},
                                        {"crv1im", &R::crv1im},           {"crv1t", &R::crv1t},
                                        {"crv2im", &R::crv2im},           {"crv2t", &R::crv2t},
                                        {"crv23style", &R::crv23style},   {"crv3im", &R::crv3im},
                                        {"crv3t", &R::crv3t},             {"crv34style", &R::crv34style},
                                        {"crv4im", &R::crv4im},           {"crv4t", &R::crv4t},
                                        {"crv45style", &R::crv45style},   {"crv5im", &R::crv5im},
                                        {"crv5t", &R::crv5t},             {"crv56style", &R::crv56style},
                                        {"crv6im", &R::crv6im},           {"crv6t", &R::crv6t},
                                        {"crv67style", &R::crv67style},   {"crv7im", &R::crv7im},
                                        {"crv7t", &R::crv7t},             {"crv78style", &R::crv78style},
                                        {"crv8im", &R::crv8im},           {"crv8t", &R::crv8t},
                                        {"crv89style", &R::crv89style},   {"crv9im", &R::crv9im},
                                        {"crv9t", &R::crv9t},             {"crv910style", &R::crv910style},
                                        {"crv10im", &R::crv10im},         {"crv10t", &R::crv10t},
                                        {"IMISET", &R::IMISET},           {"OPTIMESET", &R::OPTIMESET}});
            graph->colChars.append(record);
        } else if (name == QLatin1String("charac")) {
            CharacRecord record;
            applyCondition(record, pending);
            using R = CharacRecord;
            readHandles(child, record,
                        HandleFields<R>{{"delaytype", &R::delaytype},       {"definitetime", &R::definitetime},
                                        {"delayser", &R::delayser},         {"delaychariec", &R::delaychariec},
                                        {"delaycharieee", &R::delaycharieee}, {"timedialk", &R::timedialk},
                                        {"A", &R::A},                       {"B", &R::B},
                                        {"C", &R::C},                       {"IMISET", &R::IMISET},
                                        {"OPTIMESET", &R::OPTIMESET},       {"UMUSET", &R::UMUSET},
                                        {"timeconst", &R::timeconst}});
            const QDomElement characElement = child.toElement();
            // The type is an attribute and a plain number, so it does not go through the handle
            // table. The default of 1 stands only while the attribute is absent.
            if (characElement.hasAttribute(QStringLiteral("type")))
                record.type = decimal(characElement.attribute(QStringLiteral("type")));
            graph->characs.append(record);
        } else if (name == QLatin1String("vector")) {
            VectorRecord record;
            applyCondition(record, pending);
            readHandles(child, record,
                        HandleFields<VectorRecord>{{"name", &VectorRecord::name},
                                                   {"X1", &VectorRecord::X1},
                                                   {"Y1", &VectorRecord::Y1},
                                                   {"X2", &VectorRecord::X2},
                                                   {"Y2", &VectorRecord::Y2}});
            readFlags(child, record);
            graph->vectors.append(record);
        } else if (name == QLatin1String("circle")) {
            CircleRecord record;
            applyCondition(record, pending);
            using R = CircleRecord;
            readHandles(child, record,
                        HandleFields<R>{{"name", &R::name},
                                        {"r", &R::r},
                                        {"origx", &R::origx},
                                        {"origy", &R::origy},
                                        {"stad", &R::stad},
                                        {"stod", &R::stod},
                                        {"direct", &R::direct},
                                        {"sectsize", &R::sectsize},
                                        {"centerangle", &R::centerangle}});
            readFlags(child, record);
            graph->circles.append(record);
        }

        // A condition applies to the node right after it and to no other.
        if (name == QLatin1String("condition")) {
            // Comes after the element branches, so a condition reaches the next pass and not its
            // own. In condition, vector, circle the vector gets it and the circle does not. Of two
            // conditions in a row the second replaces the first.
            const ConditionText condition = splitCondition(entryText(child));
            // A test without an operator still marks the next element as conditional, but
            // carries no parameter of its own (not the one of a condition before it).
            pending.active = true;
            pending.handle = condition.hasOperator ? handleOf(condition.parameter) : 0;
            // Kept as text, while the conditions of pages and groups are turned into whole numbers
            // by decimal().
            pending.value = condition.value;
            pending.op = condition.op;
        } else {
            // Any other node uses the condition up, including a comment and elements that take
            // none, such as "item" or "group". A comment between a condition and its element would
            // therefore leave that element unconditional.
            pending = PendingCondition();
        }
    }
    return graph;
}
