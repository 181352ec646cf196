#ifndef LOGICALOPERATOR_H
#define LOGICALOPERATOR_H

#include <QString>

struct WizardParam;

// A node of a visibility condition over wizard parameters. The nodes only read the records they are
// bound to (the model owns them), so a tree always answers for the current values. Trees are held by
// QSharedPointer only; a node that lacks what it compares or combines answers false.
class LogicalOperator
{
public:
    LogicalOperator() = default;
    virtual ~LogicalOperator();
    LogicalOperator(const LogicalOperator &) = delete;
    LogicalOperator &operator=(const LogicalOperator &) = delete;

    virtual bool evaluate() const = 0;
    virtual void set(WizardParam *param);

    QString operatorText() const { return m_operator; }
    void setOperatorText(const QString &op) { m_operator = op; }
    QString comparisonValue() const { return m_value; }
    void setComparisonValue(const QString &value) { m_value = value; }
    WizardParam *parameter() const { return m_param; }

protected:
    QString m_operator;
    QString m_value;
    WizardParam *m_param = nullptr;
};

#endif // LOGICALOPERATOR_H
