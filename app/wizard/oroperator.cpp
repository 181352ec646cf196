#include "oroperator.h"

bool OrOperator::evaluate() const
{
    if (!m_left || !m_right)
        return false;
    return m_left->evaluate() || m_right->evaluate();
}
