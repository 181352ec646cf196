#ifndef SINGLEOPERATOR_H
#define SINGLEOPERATOR_H

#include "logicaloperator.h"

// One comparison: the bound parameter's value against the comparison value, both read as whole
// numbers ("<=", "==" or ">="; a text that is no whole number reads as 0).
class SingleOperator : public LogicalOperator
{
public:
    bool evaluate() const override;
};

#endif // SINGLEOPERATOR_H
