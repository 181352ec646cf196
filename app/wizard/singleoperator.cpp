#include "singleoperator.h"

#include "wizardparam.h"

#include <QtGlobal>

bool SingleOperator::evaluate() const
{
    if (!m_param)
        return false;
    const int left = m_param->value.toInt(nullptr, 10);
    const int right = m_value.toInt(nullptr, 10);
    if (m_operator == QLatin1String("<="))
        return left <= right;
    if (m_operator == QLatin1String("=="))
        return left == right;
    if (m_operator == QLatin1String(">="))
        return left >= right;
    // The parser stores only the three operators: another one is a node built wrongly in code.
    qFatal("Unknow operator");
}
