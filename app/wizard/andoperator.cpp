#include "andoperator.h"

bool AndOperator::evaluate() const
{
    if (!m_operand || !m_operand->evaluate())
        return false;
    return SingleOperator::evaluate();
}
