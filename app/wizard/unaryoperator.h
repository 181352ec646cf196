#ifndef UNARYOPERATOR_H
#define UNARYOPERATOR_H

#include "singleoperator.h"

#include <QSharedPointer>

// A node over one operand, the expression it applies to; without one it is incomplete.
class UnaryOperator : public SingleOperator
{
public:
    void setOperand(const QSharedPointer<LogicalOperator> &operand) { m_operand = operand; }
    QSharedPointer<LogicalOperator> operand() const { return m_operand; }

protected:
    QSharedPointer<LogicalOperator> m_operand;
};

#endif // UNARYOPERATOR_H
