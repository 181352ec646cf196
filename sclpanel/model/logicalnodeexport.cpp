/*
 * Turns the mapped dataset members of a tree into a tab-separated table. Each member gets a group
 * key, the members are sorted by it, and the first of each group becomes a row. The rows are then
 * put into a reading order for people, and each one looks up its whole group again in the
 * key-sorted list to append the references. A tree without mapped members gives the header line
 * alone.
 */
#include "logicalnodeexport.h"

#include "domnode.h"
#include "sclreader.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace sclpanel {

namespace {

// Attributes of one data object fall into one row; Oper, SBOw, Cancel and the like form rows of their
// own, while analogue values (…mag.f) stay with their data object.
QString signalGroupKey(const Fcda &f)
{
    // "Oper.ctlVal" adds "Oper" to the key, as in LD0.A.CSWI.1.Pos.Oper, while "stVal" and "mag.f"
    // both leave it at the data object.
    QStringList parts {f.ldInst(), f.prefix(), f.lnClass(), f.lnInst(), f.doName()};
    const QStringList daParts = f.daName().split(QLatin1Char('.'));
    if (daParts.size() >= 2 && !f.daName().endsWith(QLatin1String(".f")))
        parts.append(daParts.first());
    return parts.join(QLatin1Char('.'));
}

struct Member
{
    QString key;
    Fcda fcda;
};

} // namespace

QString logicalNodesInfoText(const QWeakPointer<DomNode> &root)
{
    SclReader reader;
    reader.setRootNode(root);
    QVector<Member> members;
    for (const Fcda &f : reader.mappedFcdas())
        members.append({signalGroupKey(f), f});
    // Being stable, the sort keeps the reader's order inside a group, so the first member listed
    // supplies the row's description and FC. The plain string order used here is also what the
    // binary searches below rely on.
    std::stable_sort(members.begin(), members.end(), [](const Member &a, const Member &b) { return a.key < b.key; });

    QVector<Member> rows;
    for (int i = 0; i < members.size(); ++i) {
        if (i == 0 || members.at(i).key != members.at(i - 1).key)
            rows.append(members.at(i));
    }
    QCollator collator {QLocale()};
    // Numeric mode puts instance 2 before instance 10.
    collator.setNumericMode(true);
    std::stable_sort(rows.begin(), rows.end(), [&collator](const Member &a, const Member &b) {
        const int byPrefix = collator.compare(a.fcda.prefix(), b.fcda.prefix());
        if (byPrefix != 0)
            return byPrefix < 0;
        // Neither the logical device nor the class is compared, so rows that tie here stay in key
        // order.
        return collator.compare(a.fcda.lnInst() + a.fcda.doName(), b.fcda.lnInst() + b.fcda.doName()) < 0;
    });

    const auto byKey = [](const Member &m, const QString &key) { return m.key < key; };
    const auto keyBefore = [](const QString &key, const Member &m) { return key < m.key; };
    QVector<QStringList> lines;
    // Starts at the number of fixed columns, which is also the length of the header before
    // padding.
    int widest = 7;
    for (const Member &row : qAsConst(rows)) {
        const Fcda &r = row.fcda;
        QStringList columns {r.ldInst(), r.prefix(), r.description(), r.lnClass(), r.lnInst(), r.doName(), r.fc()};
        // Finds the group by binary search, which is why members must stay sorted by key and only
        // rows may be reordered.
        const auto first = std::lower_bound(members.begin(), members.end(), row.key, byKey);
        const auto last = std::upper_bound(first, members.end(), row.key, keyBefore);
        for (auto it = first; it != last; ++it) {
            const Fcda &m = it->fcda;
            // Gives references such as ACSWI1$CO$Pos.Oper.ctlVal.
            columns.append(m.prefix() + m.lnClass() + m.lnInst() + QLatin1Char('$') + m.fc() + QLatin1Char('$')
                + m.doName() + QLatin1Char('.') + m.daName());
        }
        widest = std::max(widest, int(columns.size()));
        lines.append(columns);
    }

    QStringList header {QStringLiteral("LdInst"), QStringLiteral("Prefix"), QStringLiteral("Signal name"),
        QStringLiteral("LnClass"), QStringLiteral("LnInst"), QStringLiteral("DoName"), QStringLiteral("FC")};
    // Pads the header to the longest row: with three references in a row there are ten columns, so
    // three empty titles are added. Shorter data rows are not padded.
    while (header.size() < widest)
        header.append(QString());
    const QString tab = QStringLiteral("\t");
    QString text = header.join(tab) + QLatin1Char('\n');
    for (const QStringList &columns : qAsConst(lines))
        text += columns.join(tab) + QLatin1Char('\n');
    return text;
}

} // namespace sclpanel
