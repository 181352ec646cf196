#ifndef GATEWAY_BRIDGEPANEL_H
#define GATEWAY_BRIDGEPANEL_H

#include "bridgepanel/bridgepanel_global.h"
#include "bridgepanel/records/virtualinput.h"
#include "bridgepanel/widgets/slaveeditor.h"
#include "bridgepanel/widgets/slavetree.h"
#include "bridgepanel/widgets/toolbar.h"
#include "bridgepanel/widgets/virtualinputeditor.h"

#include <packageeditor.h>

#include <QDialog>
#include <QStackedWidget>
#include <QString>
#include <QVector>

namespace gateway {

class Slave;

// The serial Modbus gateway configuration window: slaves, their imported values and the file they live in.
// The host drives it through the setters and listens to its three signals; it never talks to the relay. As
// one of the package's editors it holds unsaved work while its configuration differs from what the host
// last told it the package holds (markPackageWorkSaved, after loading the package and after storing
// saveToKxs's text).
class BRIDGEPANEL_EXPORT BridgePanel : public QDialog, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    explicit BridgePanel(QWidget *parent = nullptr);

    void setKxsActionsEnabled(bool enabled);
    void setNetworkActionsEnabled(bool enabled);

    QVector<gateway::VirtualInput *> *getInputVector(gateway::VirtualInput::DataType type);
    int getTypeMaxInputNumber(gateway::VirtualInput::DataType type) const;
    int getFirstAvailableInputNumber(gateway::VirtualInput::DataType type);
    gateway::VirtualInput *createVirtualInputOfType(gateway::VirtualInput::DataType type);
    gateway::VirtualInput *createVirtualInput();
    int getFirstAvailableSlaveNumber() const;

    void clear();
    void setCurrentConfigFile(const QString &path);
    QString currentConfigFile() const { return m_currentConfigFile; }
    // False when the last read could not be completed; the panel then still holds what it held before it.
    bool openConfigFile();
    void parseLine(const QString &line, gateway::VirtualInput **lastInput);

    // The configuration text that is saved, stored into the settings file and sent.
    QString configurationText() const;
    QVector<gateway::Slave *> slaves() const { return m_slaves; }

    bool hasUnsavedPackageWork() const override;
    QString packageEditorName() const override;
    bool takeInPackageWork() override;
    void markPackageWorkSaved() override;

    // For tests and tools.
    ToolBar *toolBar() { return &m_toolBar; }
    SlaveTree *slaveTree() { return &m_slaveTree; }
    SlaveEditor *slaveEditor() { return &m_slaveEditor; }
    VirtualInputEditor *virtualInputEditor() { return &m_virtualInputEditor; }
    QStackedWidget *editorStack() { return &m_editorStack; }

signals:
    void setStatusText(QString text);
    void saveToKxs(QString text);
    void sendToRelay(QString text);

public slots:
    void openFileActionHandler();
    void saveActionHandler();
    void saveAsActionHandler();
    void saveKxsActionHandler();
    void sendActionHandler();
    void slaveTreeLeftClicked(int slave_index, int virtual_input_index);
    void slaveTreeRightClicked(const QModelIndex &index);
    void slaveAddClicked();
    void virtualInputAddClicked(int slave_index);
    void slaveDeleted(int slave_index);
    void virtualInputDeleted(int slave_index, int virtual_input_index);
    void virtualInputTypeChanged(gateway::VirtualInput::DataType old_data_type);
    void virtualInputNumberChanged(int old_input_number);
    void virtualInputDescriptionChanged();
    void slaveNumberChanged(int old_slave_number);
    void duplicateSlave(int slave_index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reserveEditorRoom();
    void showMessage(const QString &text);
    void takeInSlave(gateway::Slave *slave);
    void connectInput(gateway::VirtualInput *input);
    void suspendSlave(gateway::Slave *slave);
    void resumeSlave(gateway::Slave *slave);
    void suspendInput(gateway::VirtualInput *input);
    void resumeInput(gateway::VirtualInput *input);
    void insertIntoPool(gateway::VirtualInput *input);
    void removeFromPool(gateway::VirtualInput *input, gateway::VirtualInput::DataType type);
    bool isNumberTaken(gateway::VirtualInput::DataType type, int number, gateway::VirtualInput *except);
    int slaveRow(gateway::Slave *slave) const;
    int inputRow(gateway::VirtualInput *input) const;
    bool writeConfigFile(const QString &path);
    bool chooseFile(bool save, QString *path);

    ToolBar m_toolBar;
    QStackedWidget m_editorStack;
    SlaveEditor m_slaveEditor;
    VirtualInputEditor m_virtualInputEditor;
    SlaveTree m_slaveTree;
    QVector<Slave *> m_slaves;
    QVector<VirtualInput *> m_counterPool;
    QVector<VirtualInput *> m_integerPool;
    QVector<VirtualInput *> m_measurementPool;
    QVector<VirtualInput *> m_singleBitPool;
    QVector<VirtualInput *> m_doubleBitPool;
    QString m_currentConfigFile;
    // The file the shown configuration was read from or last saved to; empty after clear().
    QString m_configSource;
    // The configuration text as the package holds it; empty (no slave) after clear().
    QString m_packageText;
};

} // namespace gateway

#endif // GATEWAY_BRIDGEPANEL_H
