#ifndef NOTOPERATOR_H
#define NOTOPERATOR_H

#include "unaryoperator.h"

// The negation of its operand.
class NotOperator : public UnaryOperator
{
public:
    bool evaluate() const override;
};

#endif // NOTOPERATOR_H
