#ifndef NOTOPERATOR_H
#define NOTOPERATOR_H

#include "singleoperator.h"

#include <QSharedPointer>

// The negation of its operand.
class NotOperator : public SingleOperator
{
public:
    bool evaluate() const override;

    void setOperand(const QSharedPointer<LogicalOperator> &operand) { m_operand = operand; }
    QSharedPointer<LogicalOperator> operand() const { return m_operand; }

private:
    QSharedPointer<LogicalOperator> m_operand;
};

#endif // NOTOPERATOR_H
