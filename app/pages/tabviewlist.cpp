#include "tabviewlist.h"

#include "databaseclient.h"
#include "pagecondition.h"
#include "pagehost.h"

#include "paramdb/guidescription.h"
#include "paramdb/menurecords.h"
#include "paramdb/paramdatabase.h"

#include <QCommandLinkButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

TabViewList::TabViewList(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TabViewList"));
    setWindowTitle(QStringLiteral("Form"));
    resize(240, 320);
    auto *layout = new QHBoxLayout(this);
    m_buttonColumn = new QVBoxLayout;
    m_buttonColumn->setAlignment(Qt::AlignLeft);
    layout->addLayout(m_buttonColumn);
}

TabViewList::~TabViewList() = default;

void TabViewList::build(QWidget *container)
{
    if (!m_node || !m_host)
        return;
    m_stack = new QStackedWidget(this);
    layout()->addWidget(m_stack);
    m_stack->setAccessibleName(accessibleName());
    m_host->registerViewList(m_stack);
    const QString base = m_host->currentViewPath();
    const ItemStruct &node = *m_node;
    const int n = node.tabCount;
    const int nameLength = container ? container->accessibleName().size() : 0;
    const int level = nameLength >= 1 && nameLength <= 2 ? 1 : (nameLength >= 3 && nameLength <= 4 ? 2 : 0);

    for (int i = 0; i < n; ++i) {
        const QString path = base + QLatin1Char('.') + QString::number(i);
        m_host->setCurrentViewPath(path);
        m_host->addPrintItem(path, node.tabNames.value(i));
        auto *button = new QCommandLinkButton(node.tabNames.value(i), this);
        button->setObjectName(QStringLiteral("tabButton"));
        button->setIcon(QIcon(QLatin1String(":/images/") + node.tabIcons.value(i)));
        button->setCheckable(true);
        button->setFixedSize(200, 35);
        m_buttons << button;
        if (!m_host->systemColorsSetting()) {
            auto *shadow = new QGraphicsDropShadowEffect(button);
            shadow->setBlurRadius(1.0);
            shadow->setOffset(1.0, 1.0);
            shadow->setColor(m_host->textShadowColor());
            button->setGraphicsEffect(shadow);
        }
        connect(button, &QCommandLinkButton::clicked, this, &TabViewList::buttonClicked);
        m_buttonColumn->addWidget(button);
        // Only equality at first; the full rule comes with the first update.
        const int k = node.conditionTargets.indexOf(i);
        int value = 0;
        if (k >= 0
            && conditionValue(m_host, m_host->paramDatabase().handleByName(node.conditionParameters.value(k)), &value)
            && value != node.conditionValues.value(k) && node.conditionTypes.value(k) == QLatin1String("visible"))
            button->hide();
        if (level > 0)
            m_host->stepLoadProgress(level, n);
    }
    for (int j = 0; j < n; ++j) {
        const QString path = base + QLatin1Char('.') + QString::number(j);
        m_host->setCurrentViewPath(path);
        auto *page = new QWidget(m_stack);
        page->setAccessibleName(path);
        page->setLayout(new QVBoxLayout);
        m_pages << page;
        const std::shared_ptr<ItemStruct> child = m_host->guiDescriptionReader().parseMenu(path);
        m_stack->addWidget(page);
        m_stack->hide();
        m_host->createViewWidget(child, page);
    }
    m_buttonColumn->addSpacerItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void TabViewList::buttonClicked()
{
    if (m_current >= 0 && m_current < m_buttons.size())
        m_buttons.at(m_current)->setChecked(true);
    int last = m_current;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i != m_current && m_buttons.at(i)->isChecked()) {
            if (m_current >= 0)
                m_buttons.at(m_current)->setChecked(false);
            last = i;
        }
    }
    m_current = last;
    if (m_current < 0)
        return;
    if (m_host)
        m_host->setActiveViewPath(m_viewId + QLatin1Char('.') + QString::number(m_current));
    if (m_followUp)
        updateButtons();
    if (m_host) {
        m_host->updateView();
        m_host->switchStackPage(m_viewId, m_current, m_buttons.at(m_current)->isHidden());
    }
}

void TabViewList::updateButtons()
{
    m_followUp = false;
    if (m_node) {
        const ItemStruct &node = *m_node;
        for (int i = 0; i < node.conditionTargets.size(); ++i) {
            const int page = node.conditionTargets.at(i);
            if (page < 0 || page >= m_buttons.size())
                continue;
            const PageCondition outcome = pageCondition(m_host, node, i);
            if (outcome != PageCondition::Unevaluated)
                m_buttons.at(page)->setHidden(outcome == PageCondition::Hidden);
        }
    }
    for (QCommandLinkButton *button : qAsConst(m_buttons)) {
        if (!button->isChecked() || !button->isHidden())
            continue;
        QCommandLinkButton *visible = nullptr;
        for (QCommandLinkButton *other : qAsConst(m_buttons)) {
            if (!other->isHidden()) {
                visible = other;
                break;
            }
        }
        if (visible) {
            visible->click();
        } else if (!m_buttons.isEmpty()) {
            m_buttons.first()->click();
            m_buttons.first()->setChecked(false);
        }
        break;
    }
    for (QCommandLinkButton *button : qAsConst(m_buttons)) {
        if (button->isChecked() && !button->isHidden())
            button->click();
    }
    m_followUp = true;
}

QString TabViewList::buttonText(QWidget *page) const
{
    const int i = m_pages.indexOf(page);
    return i >= 0 && i < m_buttons.size() ? m_buttons.at(i)->text() : QString();
}

void TabViewList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_host || m_viewId.size() < m_host->activeViewPath().size() - 2)
        return;
    for (QCommandLinkButton *button : qAsConst(m_buttons)) {
        if (button->isChecked() && !button->isHidden())
            button->click();
    }
}
