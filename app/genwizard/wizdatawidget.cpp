#include "wizdatawidget.h"

#include "wizvaluewidget.h"

#include "wizard/logicaloperator.h"
#include "wizard/wizardparam.h"

#include <QGridLayout>
#include <QLabel>

namespace {

void setShownText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setHidden(text.isEmpty());
}

} // namespace

WizDataWidget::WizDataWidget(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QGridLayout(this))
    , m_unitLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
    , m_value(new WizValueWidget(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_textLabel, 0, 1);
    m_layout->addWidget(m_value, 0, 2);
    m_layout->addWidget(m_unitLabel, 0, 3);
    m_textLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_value->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_value->hide();

    connect(m_value, &WizValueWidget::dataChanged, this, &WizDataWidget::dataChanged);
}

WizDataWidget::~WizDataWidget() = default;

void WizDataWidget::setLeadingWidget(QWidget *widget)
{
    if (widget == m_leading)
        return;
    delete m_leading;
    m_leading = widget;
    if (m_leading)
        m_layout->addWidget(m_leading, 0, 0);
}

void WizDataWidget::setParam(WizardParam *param)
{
    m_value->setParam(param);
    if (param) {
        setShownText(m_unitLabel, param->unit);
        setShownText(m_textLabel, param->text);
    }
    m_value->show();
}

void WizDataWidget::setUnitText(const QString &text)
{
    setShownText(m_unitLabel, text);
}

void WizDataWidget::setLabelText(const QString &text)
{
    setShownText(m_textLabel, text);
}

void WizDataWidget::setVisibilityCondition(const QSharedPointer<LogicalOperator> &condition)
{
    m_condition = condition;
}

void WizDataWidget::updateItem()
{
    m_value->showValue();
    if (m_condition)
        setVisible(m_condition->evaluate());
}
