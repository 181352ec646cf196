#include "notoperator.h"

bool NotOperator::evaluate() const
{
    // Without an operand there is nothing to negate: false, as every incomplete node answers.
    if (!m_operand)
        return false;
    return !m_operand->evaluate();
}
