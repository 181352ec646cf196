/*
 * Decides whether an element is drawn and turns the active group's value into a parameter name.
 * Both rely on one lenient integer reader, so an unreadable group value counts as 0 and selects
 * group 1.
 */
#include "graphrules.h"

#include <limits>

namespace GraphRules {

namespace {

int integer(const QString &text)
{
    bool ok = false;
    // A fraction does not parse either: "2.5" reads as 0, so "2.5" >= "1" does not hold.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

bool conditionHolds(const QList<QString> &values, const QString &op, const QString &conditionValue)
{
    if (values.isEmpty())
        return false;
    const QString &value = values.first();
    if (op == QLatin1String("=="))
        return value == conditionValue;
    if (op == QLatin1String(">="))
        return integer(value) >= integer(conditionValue);
    if (op == QLatin1String("<="))
        return integer(value) <= integer(conditionValue);
    if (op == QLatin1String("!="))
        return integer(value) != integer(conditionValue);
    return true;
}

int selectedGroup(const QString &activeGroupValue)
{
    const int g = integer(activeGroupValue);
    // The largest integer has no successor: no group rather than an overflow.
    return g == std::numeric_limits<int>::max() ? -1 : g + 1;
}

QString groupParameterName(const QString &name, int group)
{
    QString renamed = name;
    renamed.chop(1);
    return renamed + QString::number(group);
}

} // namespace GraphRules
