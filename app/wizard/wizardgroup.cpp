#include "wizardgroup.h"

#include "logicaloperator.h"
#include "wizarditem.h"
#include "wizardparam.h"
#include "wizardresources.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

WizardGroup::WizardGroup(QWidget *parent)
    : QGroupBox(parent)
{
    initWizardResources();
    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->setAlignment(Qt::AlignTop);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->setAlignment(Qt::AlignRight);
    m_infoButton = new QToolButton(this);
    m_infoButton->setCheckable(true);
    QIcon icon(QStringLiteral(":/res/info.png"));
    icon.addFile(QStringLiteral(":/res/info_dark.png"), QSize(16, 16), QIcon::Normal, QIcon::Off);
    m_infoButton->setIcon(icon);
    m_infoButton->setIconSize(QSize(16, 16));
    setStyleSheet(QStringLiteral("QToolButton{border: 0px solid transparent;}"));
    connect(m_infoButton, &QToolButton::toggled, this, &WizardGroup::infoButtonToggled);
    header->addWidget(m_infoButton);
    mainLayout->addLayout(header);

    m_rowContainer = new QWidget(this);
    m_containerLayout = new QHBoxLayout(m_rowContainer);
    m_itemColumn = new QVBoxLayout;
    m_containerLayout->addLayout(m_itemColumn);
    mainLayout->addWidget(m_rowContainer);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

WizardGroup::~WizardGroup() = default;

void WizardGroup::addItem(QWidget *item)
{
    m_items << item;
    m_itemColumn->addWidget(item);
    if (m_trafoInfoEnabled) {
        if (auto *row = qobject_cast<WizardItem *>(item))
            connect(row, &WizardItem::trafoStatusUpdated, this, &WizardGroup::updateTrafoInfo);
    }
}

void WizardGroup::addRow(const QList<QWidget *> &widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    m_itemColumn->addLayout(row);
}

void WizardGroup::addRadioItem(QWidget *item)
{
    m_containerLayout->addWidget(item);
}

void WizardGroup::addSpacer()
{
    m_itemColumn->addItem(new QSpacerItem(0, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

void WizardGroup::hideInfoButton()
{
    m_infoButton->hide();
}

QToolButton *WizardGroup::makeStatusButton()
{
    auto *button = new QToolButton(this);
    button->hide();
    button->setIconSize(QSize(100, 100));
    m_containerLayout->addWidget(button);
    return button;
}

void WizardGroup::setTrafoInfoEnabled(bool enabled)
{
    m_trafoInfoEnabled = enabled;
    if (enabled && !m_trafoButton) {
        m_trafoButton = makeStatusButton();
        connect(m_trafoButton, &QToolButton::clicked, this, &WizardGroup::showTrafoInfo);
    }
}

void WizardGroup::setCurrentInfoEnabled(bool enabled)
{
    if (enabled && !m_currentButton) {
        m_currentButton = makeStatusButton();
        connect(m_currentButton, &QToolButton::clicked, this, &WizardGroup::showCurrentInfo);
    }
}

void WizardGroup::addCurrentParam(WizardParam *param)
{
    if (param)
        m_currentParams << param;
}

void WizardGroup::setVisibilityCondition(QSharedPointer<LogicalOperator> condition)
{
    m_condition = std::move(condition);
}

void WizardGroup::infoButtonToggled(bool checked)
{
    m_rowContainer->setEnabled(!checked);
    if (checked)
        setCursor(QCursor(QPixmap(QStringLiteral(":/res/info_cursor.png"))));
    else
        setCursor(Qt::ArrowCursor);
}

void WizardGroup::showTrafoInfo()
{
    if (m_trafoStatus == WizardItem::Green)
        emit infoRequested(QStringLiteral(":/res/info/trafo_green.txt"));
}

void WizardGroup::showCurrentInfo()
{
    if (m_currentState == CurrentCaution)
        emit infoRequested(QStringLiteral(":/res/info/currentcaution.txt"));
    else if (m_currentState == CurrentDanger)
        emit infoRequested(QStringLiteral(":/res/info/currentdanger.txt"));
}

void WizardGroup::updateTrafoInfo()
{
    if (m_items.isEmpty() || !m_trafoButton)
        return;
    int combined = 0;
    for (QWidget *item : qAsConst(m_items)) {
        if (auto *row = qobject_cast<WizardItem *>(item))
            combined |= row->trafoStatus();
    }
    // The group's own button stands for "all rated rows green"; a red or yellow row shows its own button.
    if (combined & WizardItem::Red) {
        m_trafoStatus = WizardItem::Red;
        m_trafoButton->setIcon(QIcon(QStringLiteral(":/res/trafo_red.png")));
        m_trafoButton->hide();
    } else if (combined & WizardItem::Yellow) {
        m_trafoStatus = WizardItem::Yellow;
        m_trafoButton->setIcon(QIcon(QStringLiteral(":/res/trafo_yellow.png")));
        m_trafoButton->hide();
    } else if (combined & WizardItem::Green) {
        m_trafoStatus = WizardItem::Green;
        m_trafoButton->setIcon(QIcon(QStringLiteral(":/res/trafo_green.png")));
        m_trafoButton->show();
    }
}

void WizardGroup::updateCurrentInfo()
{
    bool danger = false;
    bool caution = false;
    for (const WizardParam *param : qAsConst(m_currentParams)) {
        // 250 A is the relay's measuring limit.
        const float current = param->value.toFloat();
        if (current >= 250)
            danger = true;
        else if (current >= 104)
            caution = true;
    }
    if (!m_currentButton)
        return;
    if (danger) {
        if (m_currentState == CurrentDanger)
            return;
        m_currentState = CurrentDanger;
        m_currentButton->setIcon(QIcon(QStringLiteral(":/res/c_danger.png")));
        m_currentButton->show();
    } else if (caution) {
        if (m_currentState == CurrentCaution)
            return;
        m_currentState = CurrentCaution;
        m_currentButton->setIcon(QIcon(QStringLiteral(":/res/c_caution.png")));
        m_currentButton->show();
    } else if (m_currentState != CurrentNone) {
        m_currentState = CurrentNone;
        m_currentButton->setIcon(QIcon());
        m_currentButton->hide();
    }
}

void WizardGroup::updateVisibility()
{
    if (m_condition)
        setVisible(m_condition->evaluate());
}
