#include "wizardviewloader.h"

#include "conditionparser.h"
#include "logicaloperator.h"
#include "wizarddiagramitem.h"
#include "wizarddiffcharac.h"
#include "wizardgroup.h"
#include "wizarditem.h"
#include "wizardlog.h"
#include "wizardradioitem.h"
#include "wizardrefdiffcharac.h"
#include "wizardresources.h"

#include <QBrush>
#include <QColor>
#include <QDebug>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QList>
#include <QPixmap>
#include <QSpacerItem>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

WizardViewLoader::FaultHandler &installedHandler()
{
    static WizardViewLoader::FaultHandler handler;
    return handler;
}

QString attribute(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributes.value(QLatin1String(name)).toString();
}

bool has(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributes.hasAttribute(QLatin1String(name));
}

int number(const QXmlStreamAttributes &attributes, const char *name)
{
    return attribute(attributes, name).toInt();
}

} // namespace

WizardViewLoader::WizardViewLoader(QWidget *view, QGridLayout *grid, QMap<QString, WizardParam> *params)
    : m_view(view)
    , m_grid(grid)
    , m_params(params)
{
    initWizardResources();
}

WizardViewLoader::~WizardViewLoader() = default;

void WizardViewLoader::setFaultHandler(FaultHandler handler)
{
    installedHandler() = std::move(handler);
}

void WizardViewLoader::fault(const QString &message)
{
    if (m_failed)
        return;
    m_failed = true;
    m_error = message;
    if (const FaultHandler &handler = installedHandler())
        handler(message);
    else
        qFatal("%s", qPrintable(message));
}

WizardParam *WizardViewLoader::find(const QString &name) const
{
    // An empty name is never a parameter, even where a record was once made on demand under it.
    if (!m_params || name.isEmpty())
        return nullptr;
    const auto it = m_params->find(name);
    return it == m_params->end() ? nullptr : &it.value();
}

WizardParam *WizardViewLoader::required(const QString &name)
{
    WizardParam *param = find(name);
    if (!param)
        fault(QStringLiteral("NO PARAM ") + name);
    return param;
}

bool WizardViewLoader::load(const QString &path)
{
    if (!QFile::exists(path)) {
        fault(QStringLiteral("Cannot load view xml file. The file doesn't exist."));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fault(QStringLiteral("Cannot open view xml file: %1").arg(file.errorString()));
        return false;
    }
    if (!m_params || !m_grid) {
        fault(QStringLiteral("Cannot load view xml file: the view has no parameters."));
        return false;
    }
    QXmlStreamReader xml(&file);
    while (!m_failed && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            startElement(xml);
    }
    if (!m_failed && xml.hasError())
        xmlError(xml);
    return !m_failed;
}

void WizardViewLoader::startElement(QXmlStreamReader &xml)
{
    if (xml.name() == QLatin1String("group"))
        readGroup(xml);
    else if (xml.name() == QLatin1String("graph"))
        readGraph(xml);
    else if (xml.name() == QLatin1String("trafo_diagram"))
        readDiagram(xml);
}

void WizardViewLoader::xmlError(QXmlStreamReader &xml)
{
    Q_UNUSED(xml)
}

QString WizardViewLoader::infoPath(const QString &value) const
{
    return QStringLiteral(":/res/info/") + value;
}

QSharedPointer<LogicalOperator> WizardViewLoader::parseVisibility(QXmlStreamReader &xml)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    if (m_failed || !m_params || !has(attributes, "visib"))
        return {};
    QString error;
    QSharedPointer<LogicalOperator> tree = ConditionParser::parse(attribute(attributes, "visib"), *m_params, &error);
    if (!error.isEmpty()) {
        fault(error);
        return {};
    }
    return tree;
}

QString WizardViewLoader::readText(QXmlStreamReader &xml, int *open)
{
    xml.readNext();
    if (xml.isCharacters()) {
        *open = 1;
        return xml.text().toString();
    }
    if (xml.isEndElement())
        *open = 0;
    else if (xml.isStartElement())
        *open = 2;
    else
        *open = xml.atEnd() ? 0 : 1; // a comment first: no text
    return {};
}

void WizardViewLoader::skipOpen(QXmlStreamReader &xml, int open)
{
    for (int i = 0; i < open && !xml.atEnd(); ++i)
        xml.skipCurrentElement();
}

void WizardViewLoader::styleGroup(WizardGroup *group, const QXmlStreamAttributes &attributes)
{
    Q_UNUSED(group)
    Q_UNUSED(attributes)
}

void WizardViewLoader::readGroup(QXmlStreamReader &xml, WizardGroup *parent)
{
    const QXmlStreamAttributes a = xml.attributes();
    const bool currentCheck = attribute(a, "current_check") == QLatin1String("true");
    auto *group = new WizardGroup(m_view);
    connectGroup(group, currentCheck);
    group->setTitle(attribute(a, "header"));
    styleGroup(group, a);
    if (attribute(a, "info") == QLatin1String("false"))
        group->hideInfoButton();
    if (attribute(a, "trafo_check") == QLatin1String("true"))
        group->setTrafoInfoEnabled(true);
    if (parent) {
        parent->layout()->addWidget(group);
    } else {
        if (!has(a, "posx") || !has(a, "posy") || !has(a, "span")) {
            delete group;
            fault(QStringLiteral("Missing position attributes for group."));
            return;
        }
        const int colspan = has(a, "colspan") ? number(a, "colspan") : 1;
        m_grid->addWidget(group, number(a, "posy"), number(a, "posx"), number(a, "span"), colspan, Qt::AlignTop);
    }

    if (currentCheck) {
        group->setCurrentInfoEnabled(true);
        if (has(a, "current_param")) {
            // Single spaces part the names; an empty piece names no parameter and is a fault.
            const QStringList names = attribute(a, "current_param").split(QLatin1Char(' '), Qt::KeepEmptyParts);
            for (const QString &name : names) {
                WizardParam *param = required(name);
                if (!param)
                    return;
                group->addCurrentParam(param);
            }
        }
    }

    // Every group pushes the page's content up with an expanding row below what is in use.
    m_grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Preferred, QSizePolicy::Expanding), m_grid->rowCount(), 0, 1, 1);

    QSharedPointer<LogicalOperator> condition = parseVisibility(xml);
    if (m_failed)
        return;
    group->setVisibilityCondition(condition);
    group->updateVisibility();

    int depth = 0;
    while (!m_failed && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            readGroupChild(xml, group, &depth);
        } else if (xml.isEndElement()) {
            if (depth == 0)
                return;
            --depth;
        }
    }
}

void WizardViewLoader::readGroupChild(QXmlStreamReader &xml, WizardGroup *group, int *depth)
{
    // Children of other names are not skipped: their content is read as the group's own.
    if (xml.name() == QLatin1String("item"))
        readRow(xml, group);
    else if (xml.name() == QLatin1String("radio_item"))
        readRadio(xml, group);
    else
        ++*depth;
}

// An item's start, shared by rows, nested items and chains: its information page, its visibility rule and its
// parameter, then the item itself. A row's item may also name the parameter of its transformer check. Null when the
// description failed, or for an unknown parameter, which is skipped with all it holds. For a known one `open` is
// the number of elements its text left open, which the caller reads on or skips; `name` (when given) is the name
// that was read.
WizardItem *WizardViewLoader::readItem(QXmlStreamReader &xml, bool rowStart, int *open, QString *name)
{
    const QXmlStreamAttributes a = xml.attributes();
    const QString info = has(a, "info") ? infoPath(attribute(a, "info")) : QString();
    WizardParam *trafo = nullptr;
    if (rowStart && has(a, "trafo_check")) {
        trafo = required(attribute(a, "trafo_check"));
        if (!trafo)
            return nullptr;
    }
    QSharedPointer<LogicalOperator> condition = parseVisibility(xml);
    if (m_failed)
        return nullptr;
    *open = 0;
    const QString text = readText(xml, open);
    if (name)
        *name = text;
    WizardParam *param = find(text);
    if (!param) {
        skipOpen(xml, *open);
        *open = 0;
        return nullptr;
    }
    auto *item = new WizardItem(param, m_view);
    if (rowStart)
        item->setTrafoParam(trafo);
    else
        item->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    connectItem(item);
    item->setInfoPath(info);
    item->setVisibilityCondition(condition);
    item->applyVisibility();
    return item;
}

void WizardViewLoader::readRow(QXmlStreamReader &xml, WizardGroup *group)
{
    int open = 0;
    WizardItem *row = readItem(xml, true, &open);
    if (!row)
        return;
    group->addItem(row);

    // At most two nested items stand on the row's line; further children are passed over.
    int nested = 0;
    while (!m_failed && !xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement())
            return;
        if (!xml.isStartElement())
            continue;
        if (nested < 2) {
            readNested(xml, row);
            ++nested;
        } else {
            xml.skipCurrentElement();
            xml.skipCurrentElement();
            return;
        }
    }
}

void WizardViewLoader::readNested(QXmlStreamReader &xml, WizardItem *row)
{
    // An unknown one is skipped with all it holds; it still takes one of the row's two places.
    int open = 0;
    if (WizardItem *item = readItem(xml, false, &open))
        row->rowLayout()->addWidget(item);
    skipOpen(xml, open);
}

void WizardViewLoader::readChainRow(QXmlStreamReader &xml, WizardGroup *group)
{
    int open = 0;
    QString name;
    WizardItem *row = readItem(xml, true, &open, &name);
    if (!row) {
        if (!m_failed)
            qCDebug(lcWizard) << "missing parameter" << name;
        return;
    }
    QList<QWidget *> line {row};

    // The next item of the chain is looked for inside the one before. Only the items built stay open: an
    // unknown one is skipped with all it holds, so the end tags consumed below never reach past the row.
    int built = 0;
    while (!m_failed && !xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement())
            break;
        if (!xml.isStartElement())
            continue;
        int nestedOpen = 0;
        WizardItem *item = readItem(xml, false, &nestedOpen);
        if (m_failed)
            return;
        if (!item)
            continue;
        line << item;
        ++built;
    }

    if (line.size() == 1)
        group->addItem(row);
    else
        group->addRow(line);
    // The reader stands on the end tag of the innermost item built (or of the row): close the others.
    skipOpen(xml, built);
}

void WizardViewLoader::readRadio(QXmlStreamReader &xml, WizardGroup *group)
{
    const QString value = attribute(xml.attributes(), "value");
    QSharedPointer<LogicalOperator> condition = parseVisibility(xml);
    if (m_failed)
        return;
    int open = 0;
    WizardParam *param = find(readText(xml, &open));
    if (param) {
        auto *radio = new WizardRadioItem(param, value, m_view);
        connectRadio(radio);
        radio->setVisibilityCondition(condition);
        radio->updateVisibility();
        group->addRadioItem(radio);
    }
    skipOpen(xml, open);
}

void WizardViewLoader::readGraph(QXmlStreamReader &xml)
{
    const QXmlStreamAttributes a = xml.attributes();
    const QString title = attribute(a, "name");
    if (!has(a, "posx") || !has(a, "posy")) {
        fault(QStringLiteral("Missing position attributes for graph."));
        return;
    }
    QSharedPointer<LogicalOperator> condition = parseVisibility(xml);
    if (m_failed)
        return;

    // The first child chooses the plot; a graph without one, or with another, builds nothing.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement())
            return;
        if (xml.isStartElement())
            break;
    }
    if (xml.atEnd())
        return;
    const bool restricted = xml.name() == QLatin1String("diff_charac_ref");
    if (!restricted && xml.name() != QLatin1String("diff_charac")) {
        xml.skipCurrentElement();
        xml.skipCurrentElement();
        return;
    }
    WizardParam *parts[7] = {};
    readCharacteristic(xml, parts);
    if (m_failed || xml.atEnd())
        return;
    xml.skipCurrentElement();

    WizardDiffCharac *plot = restricted
        ? new WizardRefDiffCharac(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6], title, m_view)
        : new WizardDiffCharac(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6], title, m_view);
    plot->setVisibilityCondition(condition);
    connectPlot(plot);
    m_grid->addWidget(plot, number(a, "posy"), number(a, "posx"), 1, 1, Qt::AlignTop);
    plot->updateVisibility();
}

void WizardViewLoader::readCharacteristic(QXmlStreamReader &xml, WizardParam *parts[7])
{
    static const char *const Names[] = {"pickup", "turnpoint1", "turnpoint2", "slope1", "slope2", "bias", "diff"};
    // One part: the record its text names, which the map must hold; then on to the part's end tag.
    auto readPart = [&](int index) {
        int open = 0;
        const QString name = readText(xml, &open);
        parts[index] = required(name);
        if (!m_failed)
            skipOpen(xml, open);
    };
    auto indexOf = [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            if (xml.name() == QLatin1String(Names[i]))
                return i;
        }
        return -1;
    };

    while (!m_failed && !xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement())
            return;
        if (!xml.isStartElement())
            continue;
        const int index = indexOf(0, 4);
        if (index >= 0) {
            readPart(index);
        } else if (xml.name() == QLatin1String("l")) {
            while (!m_failed && !xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement())
                    break;
                if (!xml.isStartElement())
                    continue;
                const int point = indexOf(5, 6);
                if (point >= 0)
                    readPart(point);
                else
                    xml.skipCurrentElement();
            }
            // The line is the characteristic's last part: what follows it is not read.
            if (!m_failed && !xml.atEnd())
                xml.skipCurrentElement();
            return;
        } else {
            xml.skipCurrentElement();
        }
    }
}

void WizardViewLoader::readDiagram(QXmlStreamReader &xml)
{
    const QXmlStreamAttributes a = xml.attributes();
    const bool placed = has(a, "posx") && has(a, "posy");
    const int row = placed ? number(a, "posy") : 0;
    const int column = placed ? number(a, "posx") : 0;
    const int span = has(a, "span") ? number(a, "span") : 1;

    auto *diagram = new QGraphicsView(m_view);
    diagram->setBackgroundBrush(QBrush(QColor(162, 188, 208)));
    diagram->setFixedSize(303, 603);
    // The pictures are drawn to the view's full size.
    diagram->setFrameShape(QFrame::NoFrame);
    auto *scene = new QGraphicsScene(m_view);
    diagram->setScene(scene);
    diagram->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    diagram->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->addWidget(diagram, row, column, span, 1, Qt::AlignTop);

    int depth = 0;
    while (!m_failed && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() != QLatin1String("item")) {
                ++depth;
                continue;
            }
            QSharedPointer<LogicalOperator> condition = parseVisibility(xml);
            if (m_failed)
                return;
            int open = 0;
            const QString file = readText(xml, &open);
            // All pictures lie at the origin; the later ones are drawn over the earlier.
            auto *picture = new WizardDiagramItem;
            picture->setPixmap(QPixmap(QStringLiteral(":/res/diagram/") + file));
            connectPicture(picture);
            picture->setVisibilityCondition(condition);
            picture->updateItem();
            scene->addItem(picture);
            skipOpen(xml, open);
        } else if (xml.isEndElement()) {
            if (depth == 0)
                return;
            --depth;
        }
    }
}
