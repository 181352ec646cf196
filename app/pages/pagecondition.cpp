#include "pagecondition.h"

#include "databaseclient.h"
#include "pagehost.h"

#include "paramdb/menurecords.h"
#include "paramdb/paramdatabase.h"

PageCondition pageCondition(PageHost *host, const ItemStruct &node, int index)
{
    const QString op = node.conditionOperators.value(index);
    if (op != QLatin1String("==") && op != QLatin1String(">=") && op != QLatin1String("<="))
        return PageCondition::Unevaluated;
    if (!host || !host->databaseClient())
        return PageCondition::Shown;
    const QList<QString> value
        = host->databaseClient()->values({host->paramDatabase().handleByName(node.conditionParameters.value(index))});
    if (value.isEmpty())
        return PageCondition::Shown;
    const int v = value.first().toInt();
    const int c = node.conditionValues.value(index);
    const bool holds = op == QLatin1String("==") ? v == c : (op == QLatin1String(">=") ? v >= c : v <= c);
    return holds || node.conditionTypes.value(index) != QLatin1String("visible") ? PageCondition::Shown
                                                                                 : PageCondition::Hidden;
}
