#include "logicaloperator.h"

LogicalOperator::~LogicalOperator() = default;

void LogicalOperator::set(WizardParam *param)
{
    m_param = param;
}
