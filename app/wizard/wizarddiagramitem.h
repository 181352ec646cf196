#ifndef WIZARDDIAGRAMITEM_H
#define WIZARDDIAGRAMITEM_H

#include <QGraphicsPixmapItem>
#include <QObject>
#include <QSharedPointer>

class LogicalOperator;

// One picture of a wizard's diagram, shown while its condition holds; the loader gives it its picture and
// puts it into the diagram's scene.
class WizardDiagramItem : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT

public:
    explicit WizardDiagramItem(QGraphicsItem *parent = nullptr);
    ~WizardDiagramItem() override;

    void setVisibilityCondition(QSharedPointer<LogicalOperator> condition);

public slots:
    void updateItem();

private:
    QSharedPointer<LogicalOperator> m_condition;
};

#endif // WIZARDDIAGRAMITEM_H
