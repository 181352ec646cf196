/*
 * Declares a tool bar whose actions are created once and kept as pointers, so that they can be
 * enabled and renamed later. A click leaves through a signal, while the setters carry state the
 * other way, from the owner to the actions.
 */
#ifndef SCLPANEL_TOOLBAR_H
#define SCLPANEL_TOOLBAR_H

#include <QPushButton>
#include <QToolBar>

QT_BEGIN_NAMESPACE
class QAction;
class QMenu;
class QToolButton;
QT_END_NAMESPACE

namespace sclpanel {

// The IEC 61850 panel's command row. It holds no document state: each command only emits its signal,
// and the panel switches groups of commands on and off.
class ToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit ToolBar(QWidget *parent = nullptr);
    ~ToolBar() override;

    void setFileEditActionsEnabled(bool enabled);
    void setSaveToKxsEnabled(bool enabled);
    void setSendToRelayEnabled(bool enabled);
    void setEditGooseEnabled(bool enabled);
    // Reads the action's own state, so there is no separate flag to keep in step with
    // setSaveToKxsEnabled.
    bool isSaveToKxsEnabled() const;
    // Shows the edition indicator of 1 or 2; other values change nothing.
    void setFileEdition(int edition);

signals:
    void openExistingFileTriggerred();
    void openEmptyFileTriggered(int edition);
    // The edition is 1 or 2, fixed by the menu entry that was clicked.
    void openIcdFileTriggered(int edition);
    void saveTriggerred();
    void saveKxsTriggerred();
    void saveAsTriggerred();
    void exportDatasetTriggerred();
    void exportLogicalNodeTriggerred();
    void editConfigurationTriggerred();
    void editDatasetTriggerred();
    void editLogicalNodeTriggerred();
    void sendToRelayTriggerred();
    void gooseSetttingTriggerred();
    void getDefaultFileTriggerred(int edition);

protected:
    void changeEvent(QEvent *event) override;

private:
    // Needs every action and both tool buttons to exist, as it uses them unchecked.
    void retranslate();

    // These pointers are null only until the constructor body fills them. The actions belong to
    // the bar or to their menu, so nothing here deletes them.
    QAction *m_openExisting = nullptr;
    QAction *m_openEmptyEd1 = nullptr;
    QAction *m_openEmptyEd2 = nullptr;
    QAction *m_openIcdEd1 = nullptr;
    QAction *m_openIcdEd2 = nullptr;
    QAction *m_save = nullptr;
    QAction *m_saveAs = nullptr;
    QAction *m_saveKxs = nullptr;
    QAction *m_exportDatasets = nullptr;
    QAction *m_exportLogicalNodes = nullptr;
    QAction *m_editConfiguration = nullptr;
    QAction *m_editDatasets = nullptr;
    QAction *m_editLogicalNodes = nullptr;
    QAction *m_gooseSettings = nullptr;
    QAction *m_sendToRelay = nullptr;
    QAction *m_defaultEd1 = nullptr;
    QAction *m_defaultEd2 = nullptr;
    QToolButton *m_defaultButton = nullptr;
    QToolButton *m_openButton = nullptr;
    QPushButton m_editionIndicator;
    QMenu *m_openMenu = nullptr;
};

} // namespace sclpanel

#endif // SCLPANEL_TOOLBAR_H
