#ifndef OROPERATOR_H
#define OROPERATOR_H

#include "singleoperator.h"

#include <QSharedPointer>

// Left OR right; the right side is not read while the left one holds. Its own comparison stays empty.
class OrOperator : public SingleOperator
{
public:
    bool evaluate() const override;

    void setLeft(const QSharedPointer<LogicalOperator> &left) { m_left = left; }
    void setRight(const QSharedPointer<LogicalOperator> &right) { m_right = right; }
    QSharedPointer<LogicalOperator> left() const { return m_left; }
    QSharedPointer<LogicalOperator> right() const { return m_right; }

private:
    QSharedPointer<LogicalOperator> m_left;
    QSharedPointer<LogicalOperator> m_right;
};

#endif // OROPERATOR_H
