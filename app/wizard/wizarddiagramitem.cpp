#include "wizarddiagramitem.h"

#include "logicaloperator.h"

WizardDiagramItem::WizardDiagramItem(QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsPixmapItem(parent)
{ }

WizardDiagramItem::~WizardDiagramItem() = default;

void WizardDiagramItem::setVisibilityCondition(QSharedPointer<LogicalOperator> condition)
{
    m_condition = std::move(condition);
}

void WizardDiagramItem::updateItem()
{
    if (m_condition)
        setVisible(m_condition->evaluate());
}
