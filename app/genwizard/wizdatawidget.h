#ifndef WIZDATAWIDGET_H
#define WIZDATAWIDGET_H

#include <QSharedPointer>
#include <QString>
#include <QWidget>

class LogicalOperator;
class QGridLayout;
class QLabel;
class WizValueWidget;
struct WizardParam;

// One value row on the generator schematic: an optional leading widget (the rows before it on the same
// line), the parameter's caption, its value and its unit. It refreshes itself and shows or hides itself by
// its visibility condition on every updateItem().
class WizDataWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WizDataWidget(QWidget *parent = nullptr);
    ~WizDataWidget() override;

    // Takes ownership; the previous leading widget is deleted.
    void setLeadingWidget(QWidget *widget);
    QWidget *leadingWidget() const { return m_leading; }
    // The record in the wizard model's map; not owned.
    void setParam(WizardParam *param);
    // Replace the table's unit or caption; an empty text hides it.
    void setUnitText(const QString &text);
    void setLabelText(const QString &text);
    // Null: always shown.
    void setVisibilityCondition(const QSharedPointer<LogicalOperator> &condition);

    QLabel *textLabel() const { return m_textLabel; }
    QLabel *unitLabel() const { return m_unitLabel; }
    WizValueWidget *valueWidget() const { return m_value; }

public slots:
    void updateItem();

signals:
    void dataChanged(QString param_name, QString new_value);

private:
    QGridLayout *m_layout;
    QWidget *m_leading = nullptr;
    QLabel *m_unitLabel;
    QLabel *m_textLabel;
    WizValueWidget *m_value;
    QSharedPointer<LogicalOperator> m_condition;
};

#endif // WIZDATAWIDGET_H
