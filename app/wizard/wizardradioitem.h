#ifndef WIZARDRADIOITEM_H
#define WIZARDRADIOITEM_H

#include <QRadioButton>
#include <QSharedPointer>
#include <QString>

class LogicalOperator;
struct WizardParam;

// One choice of an enumerated wizard parameter as a radio button; the buttons of one parameter stand side
// by side in their group. A choice whose condition turns false while it is selected falls back to choice 0.
class WizardRadioItem : public QRadioButton
{
    Q_OBJECT

public:
    // `value` is the enumeration value the button selects, as decimal text; `param` belongs to the model.
    WizardRadioItem(WizardParam *param, const QString &value, QWidget *parent = nullptr);
    ~WizardRadioItem() override;

    void setVisibilityCondition(QSharedPointer<LogicalOperator> condition);
    WizardParam *parameter() const { return m_param; }
    QString value() const { return m_value; }

public slots:
    void itemToggled(bool toggle);
    void updateVisibility();
    void updateItem();

signals:
    void dataChanged(QString param_name, QString new_value);

private:
    WizardParam *m_param = nullptr;
    QString m_value;
    QSharedPointer<LogicalOperator> m_condition;
};

#endif // WIZARDRADIOITEM_H
