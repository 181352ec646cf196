#include "rowcondition.h"

#include "databaseclient.h"
#include "pagehost.h"

#include "paramdb/paramdatabase.h"

#include <QStringList>

bool rowVisible(PageHost *host, db_param_handle_t handle)
{
    if (!host)
        return true;
    const QString text = host->paramDatabase().visibilityRuleOf(handle).simplified();
    if (text.isEmpty())
        return true;
    static const char *const operators[] = {"==", "!=", "<=", ">="};
    DatabaseClient *cache = host->databaseClient();
    QList<bool> results;
    QStringList joiners;
    int value = 0;
    const QStringList terms = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &term : terms) {
        if (term == QLatin1String("AND") || term == QLatin1String("OR")) {
            joiners << term;
            continue;
        }
        QString op;
        for (const char *candidate : operators) {
            if (term.contains(QLatin1String(candidate))) {
                op = QLatin1String(candidate);
                break;
            }
        }
        if (op.isEmpty())
            return true;
        const QStringList pieces = term.split(op);
        const db_param_handle_t left = db_param_handle_t(pieces.first().toUInt());
        const int number = pieces.last().toInt();
        // Without an answer the value of the previous comparison stands.
        const QList<QString> answer = cache ? cache->values({left}) : QList<QString>();
        if (!answer.isEmpty())
            value = answer.first().toInt();
        if (op == QLatin1String("=="))
            results << (value == number);
        else if (op == QLatin1String("!="))
            results << (value != number);
        else if (op == QLatin1String("<="))
            results << (value <= number);
        else
            results << (value >= number);
    }
    if (results.isEmpty())
        return true;
    bool acc = results.first();
    for (int k = 1; k < results.size() && k - 1 < joiners.size(); ++k) {
        if (joiners.at(k - 1) == QLatin1String("AND"))
            acc = acc && results.at(k);
        else
            acc = acc || results.at(k);
    }
    return acc;
}
