#ifndef CONDITIONPARSER_H
#define CONDITIONPARSER_H

#include "wizardparam.h"

#include <QMap>
#include <QSharedPointer>
#include <QString>

class LogicalOperator;

// Reads the visibility condition texts of the wizard views into operator trees.
//
// A text without "(" is one chain of comparisons joined by " AND ". A text with "(" is a row of groups,
// each in parentheses: "(OR)" joins what came before with the chain of the next group, "(NOT)" negates
// what came before, any other group adds its chain by AND (or starts the expression). Groups apply left
// to right without precedence. A comparison is name, "<=", "==" or ">=", value, nothing trimmed.
//
// The texts come from the program's own view descriptions, so a fault in one is a fault of the build:
// the parser gives the message back and the view stops the program with it. It never builds a node
// without its parameter or its operands.
class ConditionParser
{
public:
    // Returns the root of the tree; a null pointer for a text without comparisons (always shown) or on
    // a fault, which `error` then names ("NO PARAM <name>", an "(OR)"/"(NOT)" without an operand, or an "(OR)"
    // whose right side is blank).
    static QSharedPointer<LogicalOperator> parse(
        const QString &text, QMap<QString, WizardParam> &params, QString *error = nullptr);

    // The two steps of parse, for a window that builds its trees piece by piece. andChain adds the comparisons
    // of `text` (joined by " AND ", empty parts dropped) to `chain`, starting it when it is null; orOperand
    // returns `left` OR the fresh chain of `text` (empty parts kept). Both return null on a fault, named in
    // `error`.
    static QSharedPointer<LogicalOperator> andChain(const QString &text, const QSharedPointer<LogicalOperator> &chain,
        QMap<QString, WizardParam> &params, QString *error = nullptr);
    static QSharedPointer<LogicalOperator> orOperand(const QSharedPointer<LogicalOperator> &left, const QString &text,
        QMap<QString, WizardParam> &params, QString *error = nullptr);
};

#endif // CONDITIONPARSER_H
