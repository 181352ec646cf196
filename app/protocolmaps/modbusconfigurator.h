#ifndef MODBUSCONFIGURATOR_H
#define MODBUSCONFIGURATOR_H

#include "base/packageeditor.h"

#include <QDialog>
#include <QItemSelection>
#include <QMap>
#include <QStandardItemModel>
#include <QTreeView>

class QAction;
class QLabel;
class QPushButton;
class QStatusBar;

// The user Modbus register list (mb.cfg of the settings package): entries of the relay's default map,
// each named by its source holding register and as long as the map says, laid out one after another
// from holding register 8001 on. Belongs to the Modbus map window, which gives it the map's register
// lengths; Send to relay saves the list and asks for mb.cfg to be sent. As one of the package's editors
// it holds unsaved work while its rows differ from what they were when mb.cfg was last read or written.
class ModbusConfigurator : public QDialog, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    static constexpr int FirstRegister = 8001;
    static constexpr int LastRegister = 65535;
    enum Column { HrColumn, SourceColumn, LengthColumn };

    explicit ModbusConfigurator(QWidget *parent = nullptr);
    ~ModbusConfigurator() override;

    // The default map's holding registers and their lengths. Without them (no default map) the list
    // is shown as loaded and cannot be saved or sent.
    // Map rows named in refused have no usable length and are listed in the window's note.
    void setRegisterLengths(const QMap<int, int> &lengths, const QStringList &refused = QStringList());
    // A register number or length as the files and the list write it: decimal digits only, no sign,
    // no blanks, at most five digits. ok is false for anything else.
    static int plainNumber(const QString &text, bool *ok);
    // Rebuilds the list from the work directory's mb.cfg.
    void loadConfig();
    // Empties the list (titles included) and the register lengths.
    void clear();
    void setNetworkActionsEnabled(bool enabled);
    // 8001 for an empty list, else the register after the last row.
    int nextFreeRegister() const;
    // The largest mb.cfg read (tests make it small).
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }

    QStandardItemModel *listModel() { return &model; }
    QTreeView *listView() { return &view; }
    QAction *addAction() const { return addItemAction; }
    QAction *removeAction() const { return removeItemAction; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *removeButton() const { return m_removeButton; }
    QPushButton *sendToRelayButton() const { return sendButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QLabel *noteLabel() const { return m_note; }
    QLabel *refusedRowsLabel() const { return m_refusedNote; }
    QStatusBar *status() const { return statusBar; }

    bool hasUnsavedPackageWork() const override;
    QString packageEditorName() const override;
    bool takeInPackageWork() override { return saveConfig(); }
    void markPackageWorkSaved() override;

signals:
    void uploadModbusConfig(const QString &filename);

public slots:
    void addItem();
    void removeItem();
    void selectionChanged(const QItemSelection &selected);
    void regChanged(QStandardItem *item);
    void fixMapping();
    // Writes mb.cfg; false (and said so) when the list cannot be saved as shown or the file not written.
    bool saveConfig();
    void uploadToRelay();

protected:
    void changeEvent(QEvent *event) override;

private:
    void setTitles();
    void appendRow(const QString &source, int length);
    void updateSaveState();
    void warn(const QString &text);
    void retranslate();
    int cellNumber(int row, int column) const;
    // Each row's source register and length as shown.
    QStringList rowTexts() const;

    QTreeView view;
    QStandardItemModel model;
    QAction *addItemAction = nullptr;
    QAction *removeItemAction = nullptr;
    QMap<int, int> registerLengths;
    QStatusBar *statusBar = nullptr;
    QPushButton *sendButton = nullptr;

    QPushButton *m_saveButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_refusedNote = nullptr;
    QStringList m_refused;
    bool m_online = false;
    bool m_updating = false;
    qint64 m_maxFileBytes;
    QStringList m_packageRows;
};

#endif // MODBUSCONFIGURATOR_H
