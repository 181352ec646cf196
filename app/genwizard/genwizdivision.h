#ifndef GENWIZDIVISION_H
#define GENWIZDIVISION_H

#include <QSharedPointer>
#include <QWidget>

class LogicalOperator;
class QGridLayout;

// A ratio of two quantities each divided by root three, as a voltage transformer's primary/√3 over
// secondary/√3: the two value rows side by side, a √3 under each, a fraction bar under each value and a
// slash between them.
class GenWizDivision : public QWidget
{
    Q_OBJECT

public:
    explicit GenWizDivision(QWidget *parent = nullptr);
    ~GenWizDivision() override;

    // Take ownership; the widget that was on that side before is deleted once control returns to the
    // event loop.
    void setLeftWidget(QWidget *widget);
    void setRightWidget(QWidget *widget);
    QWidget *leftWidget() const { return m_left; }
    QWidget *rightWidget() const { return m_right; }
    // Null: always shown.
    void setVisibilityCondition(const QSharedPointer<LogicalOperator> &condition);

public slots:
    void updateVisibility();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void replace(QWidget *&side, QWidget *widget, int column);

    QGridLayout *m_layout;
    QWidget *m_left = nullptr;
    QWidget *m_right = nullptr;
    QSharedPointer<LogicalOperator> m_condition;
};

#endif // GENWIZDIVISION_H
