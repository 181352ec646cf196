#ifndef GRAPHRULES_H
#define GRAPHRULES_H

#include <QList>
#include <QString>

// The two small rules a graph applies to its description's elements, apart from where the values
// come from: an element's display condition, and the name of a parameter in another setting group.
namespace GraphRules {

// Whether an element with this condition is drawn, given what the cache answered for the condition
// parameter (`values`; empty when it has no value). "==" compares texts; ">=", "<=" and "!="
// compare base-10 integers (a text that is none counts as 0); any other operator, the empty one
// included, lets the element be drawn.
bool conditionHolds(const QList<QString> &values, const QString &op, const QString &conditionValue);

// The setting group the active-group parameter's value selects: the value as a base-10 integer
// plus one; -1 (no group) for -2.
int selectedGroup(const QString &activeGroupValue);

// A per-group parameter's name in `group`: its last character replaced by the group's number (two
// digits from group 10 on).
QString groupParameterName(const QString &name, int group);

} // namespace GraphRules

#endif // GRAPHRULES_H
