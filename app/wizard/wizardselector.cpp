#include "wizardselector.h"

#include "wizardresources.h"
#include "wizardselectoritem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

WizardSelector::WizardSelector(QWidget *parent)
    : QDialog(parent)
{
    initWizardResources();
    setWindowTitle(QStringLiteral("Wizard"));
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *middle = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    layout->addLayout(left, 0);
    layout->addLayout(middle, 0);
    layout->addLayout(right, 0);
    middle->setAlignment(Qt::AlignCenter);

    // The order of the connections is the order of a click: the menu goes away before the wizard comes.
    const auto makeItem
        = [this](const QString &name, void (WizardSelector::*hovered)(), void (WizardSelector::*launch)()) {
              auto *item = new WizardSelectorItem;
              item->setNormalPixmap(QPixmap(QStringLiteral(":/ws/images/wiz_%1_n.png").arg(name)));
              item->setHoverPixmap(QPixmap(QStringLiteral(":/ws/images/wiz_%1_s.png").arg(name)));
              connect(item, &WizardSelectorItem::hovered, this, hovered);
              connect(item, &WizardSelectorItem::cleared, this, &WizardSelector::selectionCleared);
              connect(item, &WizardSelectorItem::clicked, this, &QDialog::close);
              connect(item, &WizardSelectorItem::clicked, this, launch);
              return item;
          };
    WizardSelectorItem *generator
        = makeItem(QStringLiteral("gen"), &WizardSelector::generatorHovered, &WizardSelector::launchGenWiz);
    WizardSelectorItem *trafo
        = makeItem(QStringLiteral("traf"), &WizardSelector::trafoHovered, &WizardSelector::launchTrafoWiz);
    WizardSelectorItem *motor
        = makeItem(QStringLiteral("motor"), &WizardSelector::motorHovered, &WizardSelector::launchMotorWiz);
    generator->setObjectName(QStringLiteral("generatorItem"));
    trafo->setObjectName(QStringLiteral("trafoItem"));
    motor->setObjectName(QStringLiteral("motorItem"));

    middle->addWidget(generator, 0);
    left->addWidget(trafo, 0);
    right->addWidget(motor, 0);

    m_centre = new QLabel;
    m_centre->setAlignment(Qt::AlignCenter);
    m_centre->setPixmap(QPixmap(QStringLiteral(":/ws/images/wiz.png")));
    middle->addWidget(m_centre);
}

WizardSelector::~WizardSelector() = default;

void WizardSelector::generatorHovered()
{
    m_centre->setPixmap(QPixmap(QStringLiteral(":/ws/images/wiz_gen.png")));
}

void WizardSelector::trafoHovered()
{
    m_centre->setPixmap(QPixmap(QStringLiteral(":/ws/images/wiz_traf.png")));
}

void WizardSelector::motorHovered()
{
    m_centre->setPixmap(QPixmap(QStringLiteral(":/ws/images/wiz_motor.png")));
}

void WizardSelector::selectionCleared()
{
    m_centre->setPixmap(QPixmap(QStringLiteral(":/ws/images/wiz.png")));
}
