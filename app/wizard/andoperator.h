#ifndef ANDOPERATOR_H
#define ANDOPERATOR_H

#include "singleoperator.h"

#include <QSharedPointer>

// The expression before it AND its own comparison; its own is read only when the operand holds.
class AndOperator : public SingleOperator
{
public:
    bool evaluate() const override;

    void setOperand(const QSharedPointer<LogicalOperator> &operand) { m_operand = operand; }
    QSharedPointer<LogicalOperator> operand() const { return m_operand; }

private:
    QSharedPointer<LogicalOperator> m_operand;
};

#endif // ANDOPERATOR_H
