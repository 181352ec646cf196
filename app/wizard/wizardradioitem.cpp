#include "wizardradioitem.h"

#include "logicaloperator.h"
#include "wizardparam.h"

WizardRadioItem::WizardRadioItem(WizardParam *param, const QString &value, QWidget *parent)
    : QRadioButton(parent)
    , m_param(param)
    , m_value(value)
{
    // A value the option list does not hold gets no text rather than a read past the list.
    setText(param->options.value(value.toInt(nullptr, 10)));
    connect(this, &QRadioButton::toggled, this, &WizardRadioItem::itemToggled);
}

WizardRadioItem::~WizardRadioItem() = default;

void WizardRadioItem::setVisibilityCondition(QSharedPointer<LogicalOperator> condition)
{
    m_condition = std::move(condition);
}

void WizardRadioItem::itemToggled(bool toggle)
{
    if (toggle)
        emit dataChanged(m_param->name, m_value);
}

void WizardRadioItem::updateVisibility()
{
    if (!m_condition)
        return;
    const bool shown = m_condition->evaluate();
    setVisible(shown);
    setEnabled(shown);
    // A hidden choice cannot stay selected. Choice 0 itself is left alone: reporting "0" for it again would
    // come straight back here through the model's refresh, without end.
    if (!shown && m_param->value == m_value && m_value != QLatin1String("0"))
        emit dataChanged(m_param->name, QStringLiteral("0"));
}

void WizardRadioItem::updateItem()
{
    updateVisibility();
    const bool checked = m_param->value == m_value;
    if (checked == isChecked())
        return;
    // The button only shows the model's value here; reporting it back would be a second, empty change.
    const QSignalBlocker blocker(this);
    if (checked) {
        setChecked(true);
    } else {
        // The checked button of an exclusive set cannot be unchecked directly; the model may hold a value
        // that no button of the set selects.
        const bool exclusive = autoExclusive();
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(exclusive);
    }
}
