#ifndef ANDOPERATOR_H
#define ANDOPERATOR_H

#include "unaryoperator.h"

// The expression before it AND its own comparison; its own is read only when the operand holds.
class AndOperator : public UnaryOperator
{
public:
    bool evaluate() const override;
};

#endif // ANDOPERATOR_H
