/*
 * Builds the signal list by matching two sources: the mapped signals that SclReader delivers,
 * sorted by key, and the FCDA members of the DataSet elements under LN0 of the main logical
 * device. Each member's key is looked up in the sorted signals by binary search, and a match
 * becomes one line. Lines therefore follow the order of the document, not of the keys.
 */
#include "datasetexport.h"

#include "domnode.h"
#include "sclreader.h"

#include <algorithm>

namespace sclpanel {

namespace {

// The key leaves out daName, so all mapped attributes of one data object share a key and end up
// next to each other after sorting.
QString signalKey(const Fcda &f)
{
    return QStringList {f.ldInst(), f.prefix(), f.lnClass(), f.lnInst(), f.doName(), f.fc()}.join(QLatin1Char('.'));
}

struct KeyedSignal
{
    QString key;
    Fcda fcda;
};

} // namespace

QString datasetsInfoText(const QWeakPointer<DomNode> &root)
{
    SclReader reader;
    reader.setRootNode(root);

    QVector<KeyedSignal> signalList;
    for (const Fcda &f : reader.mappedFcdas())
        signalList.append({signalKey(f), f});
    // Stable, so that the attributes of one data object keep the order the file maps them in.
    std::stable_sort(
        signalList.begin(), signalList.end(), [](const KeyedSignal &a, const KeyedSignal &b) { return a.key < b.key; });

    const DomNode *ld = reader.mainLDevice();
    const DomNode *ln0 = ld ? ld->firstChildNamed(QStringLiteral("LN0")) : nullptr;
    if (!ln0)
        return QString();
    // Climbs three levels, from LDevice over Server and AccessPoint to the IED; a shorter chain
    // leaves the IED name empty.
    const DomNode *ied
        = ld->parentNode() && ld->parentNode()->parentNode() ? ld->parentNode()->parentNode()->parentNode() : nullptr;
    const QString iedName = ied ? ied->attributes().value(QStringLiteral("name")) : QString();

    const QString tab = QStringLiteral("\t");
    QString text;
    for (const DomNode *dataSet : ln0->findChildNodes(QStringLiteral("DataSet"), QString(), QString())) {
        const QString name = dataSet->attributes().value(QStringLiteral("name"));
        const QList<DomNode *> reports
            = ln0->findChildNodes(QStringLiteral("ReportControl"), QStringLiteral("datSet"), name);
        // GOOSE stands unless a ReportControl names this dataset in datSet; the first such block
        // then decides between BR and UR.
        QString blockType = QStringLiteral("GOOSE");
        if (!reports.isEmpty())
            blockType = reports.first()->attributes().value(QStringLiteral("buffered")) == QLatin1String("true")
                ? QStringLiteral("BR")
                : QStringLiteral("UR");

        for (const DomNode *member : dataSet->findChildNodes(QStringLiteral("FCDA"), QString(), QString())) {
            const QString key = signalKey(Fcda(member));
            // Both searches rely on the sort by key above.
            const auto range = std::make_pair(std::lower_bound(signalList.cbegin(), signalList.cend(), key,
                                                  [](const KeyedSignal &l, const QString &r) { return l.key < r; }),
                std::upper_bound(signalList.cbegin(), signalList.cend(), key,
                    [](const QString &l, const KeyedSignal &r) { return l < r.key; }));
            // A member without a mapped signal gets no line.
            if (range.first == range.second)
                continue;
            const Fcda &s = range.first->fcda;
            const QString reference = iedName + s.ldInst() + QLatin1Char('/') + s.prefix() + s.lnClass() + s.lnInst()
                + QLatin1Char('.') + s.fc() + QLatin1Char('.') + s.doName();
            QStringList columns {s.description(), iedName, s.ldInst(), s.prefix(), s.lnClass(), s.lnInst(), s.doName(),
                s.fc(), blockType, reference};
            // Ten fixed columns are followed by one reference per mapped attribute, so a data
            // object with two mapped attributes gives twelve columns.
            for (auto it = range.first; it != range.second; ++it)
                columns.append(reference + QLatin1Char('.') + it->fcda.daName());
            text += columns.join(tab) + QLatin1Char('\n');
        }
    }
    return text;
}

} // namespace sclpanel
