#include "conditionparser.h"

#include "andoperator.h"
#include "notoperator.h"
#include "oroperator.h"
#include "singleoperator.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

using Node = QSharedPointer<LogicalOperator>;
using Params = QMap<QString, WizardParam>;

const QString AndSeparator = QStringLiteral(" AND ");

// Adds one comparison to `chain`: it starts the chain when there is none yet, otherwise it is ANDed to
// what the chain holds. A comparison without an operator names no parameter.
bool addComparison(const QString &part, Node &chain, Params &params, QString *error)
{
    QString op;
    for (const char *candidate : {"<=", "==", ">="}) {
        if (part.contains(QLatin1String(candidate))) {
            op = QLatin1String(candidate);
            break;
        }
    }
    QString name;
    QString value;
    if (!op.isEmpty()) {
        const QStringList pieces = part.split(op, Qt::KeepEmptyParts);
        name = pieces.first();
        value = pieces.last();
    }
    // Even a record under the empty name must not receive a node without an operator.
    const auto it = op.isEmpty() ? params.end() : params.find(name);
    if (it == params.end()) {
        if (error)
            *error = QStringLiteral("NO PARAM ") + name;
        return false;
    }
    QSharedPointer<SingleOperator> node;
    if (chain) {
        QSharedPointer<AndOperator> andNode(new AndOperator);
        andNode->setOperand(chain);
        node = andNode;
    } else {
        node.reset(new SingleOperator);
    }
    node->setOperatorText(op);
    node->setComparisonValue(value);
    node->set(&it.value());
    chain = node;
    return true;
}

bool addChain(const QString &text, Qt::SplitBehavior behavior, Node &chain, Params &params, QString *error)
{
    const QStringList parts = text.split(AndSeparator, behavior);
    for (const QString &part : parts) {
        if (!addComparison(part, chain, params, error))
            return false;
    }
    return true;
}

Node failed(QString *error, const char *message)
{
    if (error)
        *error = QLatin1String(message);
    return {};
}

} // namespace

QSharedPointer<LogicalOperator> ConditionParser::parse(const QString &text, Params &params, QString *error)
{
    if (error)
        error->clear();
    Node result;
    if (!text.contains(QLatin1Char('('))) {
        if (!addChain(text, Qt::SkipEmptyParts, result, params, error))
            return {};
        return result;
    }

    static const QRegularExpression groupPattern(QStringLiteral("\\(([^\\)]+)\\)"));
    QStringList groups;
    auto matches = groupPattern.globalMatch(text);
    while (matches.hasNext())
        groups << matches.next().captured(1);

    for (int i = 0; i < groups.size(); ++i) {
        const QString &group = groups.at(i);
        if (group == QLatin1String("OR")) {
            if (!result)
                return failed(error, "(OR) without an expression before it");
            if (i + 1 >= groups.size())
                return failed(error, "(OR) without a group after it");
            result = orOperand(result, groups.at(++i), params, error);
            if (!result)
                return {};
        } else if (group == QLatin1String("NOT")) {
            if (!result)
                return failed(error, "(NOT) without an expression before it");
            QSharedPointer<NotOperator> notNode(new NotOperator);
            notNode->setOperand(result);
            result = notNode;
        } else if (!addChain(group, Qt::SkipEmptyParts, result, params, error)) {
            return {};
        }
    }
    return result;
}

QSharedPointer<LogicalOperator> ConditionParser::andChain(
    const QString &text, const QSharedPointer<LogicalOperator> &chain, Params &params, QString *error)
{
    // A text without comparisons leaves the chain as it was, null included.
    Node result = chain;
    if (!addChain(text, Qt::SkipEmptyParts, result, params, error))
        return {};
    return result;
}

QSharedPointer<LogicalOperator> ConditionParser::orOperand(
    const QSharedPointer<LogicalOperator> &left, const QString &text, Params &params, QString *error)
{
    if (!left)
        return failed(error, "(OR) without an expression before it");
    // The right side is a chain of its own; its empty parts are kept, so one that begins with " AND " names no
    // parameter.
    if (text.trimmed().isEmpty())
        return failed(error, "(OR) with an empty right side");
    Node right;
    if (!addChain(text, Qt::KeepEmptyParts, right, params, error))
        return {};
    QSharedPointer<OrOperator> orNode(new OrOperator);
    orNode->setLeft(left);
    orNode->setRight(right);
    return orNode;
}
