/*
 * Declares a tool bar whose actions are created once in the constructor and kept as pointers for
 * the enable setters, the accessors and the retranslation.
 */
#ifndef GATEWAY_TOOLBAR_H
#define GATEWAY_TOOLBAR_H

#include "bridgepanel/bridgepanel_global.h"

#include <QToolBar>

class QAction;

namespace gateway {

// The file and send actions above the slave tree; it only turns clicks into signals.
class BRIDGEPANEL_EXPORT ToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit ToolBar(QWidget *parent = nullptr);

    void setSaveToKxsEnabled(bool enabled);
    void setSendActionsEnabled(bool enabled);

    // The accessors hand out the live actions, for instance to trigger them or read their enabled
    // state; ownership stays with the tool bar.
    QAction *openAction() const { return m_openAction; }
    QAction *saveAction() const { return m_saveAction; }
    QAction *saveAsAction() const { return m_saveAsAction; }
    QAction *saveKxsAction() const { return m_saveKxsAction; }
    QAction *sendAction() const { return m_sendAction; }

signals:
    void openFileTriggerred();
    void saveTriggerred();
    void saveKxsTriggerred();
    void saveAsTriggerred();
    void sendTriggerred();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    // Null just until the constructor body fills them; the setters and retranslate use them
    // without a check.
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_saveKxsAction = nullptr;
    QAction *m_sendAction = nullptr;
};

} // namespace gateway

#endif // GATEWAY_TOOLBAR_H
