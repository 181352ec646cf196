/*
 * Builds a tool bar of five actions and forwards each action's trigger to a signal of its own, so
 * the owner decides what a click does. Two setters enable or disable single actions from outside.
 * A language change rewrites the texts in place, leaving actions, icons and connections as they
 * were.
 */
#include "bridgepanel/widgets/toolbar.h"

#include <QAction>
#include <QEvent>
#include <QIcon>

namespace gateway {

ToolBar::ToolBar(QWidget *parent)
    : QToolBar(parent)
{
    // addAction makes the tool bar the owner of the action, so the stored pointer needs no delete.
    m_openAction = addAction(QIcon(QStringLiteral(":/icons/open.png")), tr("Open configuration file"));
    connect(m_openAction, &QAction::triggered, this, &ToolBar::openFileTriggerred);
    m_saveAction = addAction(QIcon(QStringLiteral(":/icons/save.png")), tr("Save configuration file"));
    connect(m_saveAction, &QAction::triggered, this, &ToolBar::saveTriggerred);
    m_saveKxsAction = addAction(QIcon(QStringLiteral(":/icons/savekxs.png")), tr("Save to .kxs"));
    connect(m_saveKxsAction, &QAction::triggered, this, &ToolBar::saveKxsTriggerred);
    m_saveAsAction = addAction(QIcon(QStringLiteral(":/icons/saveas.png")), tr("Save configuration file as.."));
    connect(m_saveAsAction, &QAction::triggered, this, &ToolBar::saveAsTriggerred);
    addSeparator();
    m_sendAction = addAction(QIcon(QStringLiteral(":/icons/send.png")), tr("Send to relay"));
    connect(m_sendAction, &QAction::triggered, this, &ToolBar::sendTriggerred);
}

void ToolBar::setSaveToKxsEnabled(bool enabled)
{
    m_saveKxsAction->setEnabled(enabled);
}

void ToolBar::setSendActionsEnabled(bool enabled)
{
    m_sendAction->setEnabled(enabled);
}

void ToolBar::showEvent(QShowEvent *event)
{
    setStyleSheet(QStringLiteral("QToolBar{    background-color: transparent;    border: none;    border-bottom: 1px "
                                 "solid #26C6DA;    min-width: 3em;}QToolBar::separator{    background-color: "
                                 "#26C6DA;    width: 1px;    height: 4em;}"));
    QToolBar::showEvent(event);
}

void ToolBar::changeEvent(QEvent *event)
{
    // The event type is checked because changeEvent also arrives for other changes, such as style
    // or enabled state.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QToolBar::changeEvent(event);
}

void ToolBar::retranslate()
{
    // tr looks up by source text, so these strings must stay identical to those in the
    // constructor.
    m_openAction->setText(tr("Open configuration file"));
    m_saveAction->setText(tr("Save configuration file"));
    m_saveKxsAction->setText(tr("Save to .kxs"));
    m_saveAsAction->setText(tr("Save configuration file as.."));
    m_sendAction->setText(tr("Send to relay"));
}

} // namespace gateway
