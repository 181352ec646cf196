#include "protectionmodule.h"

#include "genwizparamvalue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>

ProtectionModule::ProtectionModule(const QString &name, int index, const ModuleCondition &condition,
    WizardParam *modifyParam, const QIcon &icon, bool checkable, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_index(index)
    , m_condition(condition)
    , m_modifyParam(modifyParam)
    , m_checkable(checkable)
    , m_label(new QLabel(name, this))
{
    setFixedHeight(16);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft);
    layout->setSpacing(0);
    // The column is narrow: a name longer than the room left ends in an ellipsis and shows in full as the
    // tile's tool tip.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_label->installEventFilter(this);
    setToolTip(name);
    layout->addWidget(m_label, 1);
    if (m_modifyParam) {
        m_button = new QToolButton(this);
        m_button->setCheckable(m_checkable);
        // Flat on the tile, which shows the hover: under the column's transparent background the style
        // would draw the button as a heavy dark frame around its small icon.
        m_button->setStyleSheet(
            QStringLiteral("QToolButton{border: none;} QToolButton:pressed{background-color: #909090;}"));
        m_button->setIcon(icon);
        m_button->setIconSize(QSize(12, 12));
        m_button->setFixedWidth(14);
        m_button->setChecked(GenWizParamValue::toInt(m_modifyParam) != 0);
        connect(m_button, &QToolButton::clicked, this, &ProtectionModule::modifyClicked);
        layout->addWidget(m_button, 2);
    }
    // The condition is first applied by the view's first updateModules().
}

QString ProtectionModule::name() const
{
    return m_name;
}

bool ProtectionModule::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label
        && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange
            || event->type() == QEvent::StyleChange))
        elideName();
    return QWidget::eventFilter(watched, event);
}

void ProtectionModule::elideName()
{
    m_label->setText(m_label->fontMetrics().elidedText(m_name, Qt::ElideRight, m_label->width()));
}

bool ProtectionModule::passes(const WizardParam *param, qint32 value, ModuleCompare compare, bool *made)
{
    *made = false;
    if (!param)
        return true;
    const int actual = GenWizParamValue::toInt(param);
    switch (compare) {
    case CompareEqual:
        *made = true;
        return actual == value;
    case CompareAtLeast:
        *made = true;
        return actual >= value;
    case CompareAtMost:
        *made = true;
        return actual <= value;
    }
    return true;
}

void ProtectionModule::updateModule()
{
    bool made = false;
    if (!passes(m_condition.param1, m_condition.value1, m_condition.compare1, &made)) {
        // Hidden by the first test, a check button keeps its state until the tile shows again.
        hide();
        emit hiddenChanged(true);
        return;
    }
    if (made) {
        show();
        emit hiddenChanged(false);
    }
    const bool second = passes(m_condition.param2, m_condition.value2, m_condition.compare2, &made);
    if (made) {
        setVisible(second);
        emit hiddenChanged(!second);
    }
    if (m_checkable && m_button)
        m_button->setChecked(GenWizParamValue::toInt(m_modifyParam) != 0);
}

void ProtectionModule::modifyClicked(bool checked)
{
    if (!m_modifyParam)
        return;
    // A swap button flips the switch; a check button asks for the state it now shows.
    const int value = m_checkable ? (checked ? 1 : 0) : (GenWizParamValue::toInt(m_modifyParam) ^ 1);
    emit requestWrite(m_modifyParam->name, QString::number(value));
}

void ProtectionModule::mousePressEvent(QMouseEvent *event)
{
    // Taken here so that the page behind the column does not react; the tile answers the release.
    event->accept();
}

void ProtectionModule::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    emit showInfo(m_index);
}

void ProtectionModule::enterEvent(QEvent *event)
{
    setStyleSheet(QStringLiteral("ProtectionModule{background-color: #b0b0b0;}"));
    QWidget::enterEvent(event);
}

void ProtectionModule::leaveEvent(QEvent *event)
{
    setStyleSheet(QString());
    QWidget::leaveEvent(event);
}

void ProtectionModule::paintEvent(QPaintEvent *)
{
    // A plain QWidget subclass paints no style-sheet background of its own.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
