#include "pagecondition.h"

#include "databaseclient.h"
#include "pagehost.h"

#include "paramdb/menurecords.h"
#include "paramdb/paramdatabase.h"

bool conditionValue(PageHost *host, db_param_handle_t handle, int *value)
{
    // Handle 0 is no parameter: the cache answers it with an empty text, which must not read as 0.
    if (!host || !host->databaseClient() || handle == 0)
        return false;
    const QList<QString> answer = host->databaseClient()->values({handle});
    if (answer.isEmpty() || answer.first().isEmpty())
        return false;
    *value = answer.first().toInt();
    return true;
}

PageCondition pageCondition(PageHost *host, const ItemStruct &node, int index)
{
    const QString op = node.conditionOperators.value(index);
    if (op != QLatin1String("==") && op != QLatin1String(">=") && op != QLatin1String("<="))
        return PageCondition::Unevaluated;
    int v = 0;
    if (!host || !conditionValue(host, host->paramDatabase().handleByName(node.conditionParameters.value(index)), &v))
        return PageCondition::Shown;
    const int c = node.conditionValues.value(index);
    const bool holds = op == QLatin1String("==") ? v == c : (op == QLatin1String(">=") ? v >= c : v <= c);
    return holds || node.conditionTypes.value(index) != QLatin1String("visible") ? PageCondition::Shown
                                                                                 : PageCondition::Hidden;
}
