#ifndef UANODEPANEL_UANODEPANEL_H
#define UANODEPANEL_UANODEPANEL_H

#include "uanodepanel_global.h"
#include "encryptiondialog.h"

#include <packageeditor.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace sclpanel {
class CenterCheckboxDelegate;
}

namespace uanodepanel {

// Chooses the IEC 61850 logical nodes that the relay's OPC UA server publishes (opcua.csv) and the TLS
// files of that server. The host drives it through the setters and listens to its signals. As one of the
// package's editors it holds unsaved work while its selection differs from what the host last told it the
// package holds (markPackageWorkSaved, after loading the package and after storing saveToKxs's text).
class UANODEPANEL_EXPORT UaNodePanel : public QDialog, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    explicit UaNodePanel(QWidget *parent = nullptr);
    ~UaNodePanel() override;

    // False when the file cannot be read; the check boxes then stay as they are.
    bool openConfigFile(const QString &path);
    void setFileName(const QString &name);
    QString fileName() const { return m_fileName; }
    QString getConfigFileContent() const;
    void setKxsActionsEnabled(bool enabled);
    void setNetworkActionsEnabled(bool enabled);

    void loadFromFile();
    void saveFile();
    void saveAs();
    void saveKxsHandler();
    void sendToRelayHandler();
    void selectAllLns();
    void search();
    void filterChecked();
    void filterUnchecked();

    // Writes the selection text to a file; reports a failure and returns false.
    bool writeSelection(const QString &path);

    bool hasUnsavedPackageWork() const override;
    QString packageEditorName() const override;
    bool takeInPackageWork() override;
    void markPackageWorkSaved() override;

    QTableView *table() { return &m_table; }
    QStandardItemModel *model() { return &m_model; }
    int rowCount() const { return m_rowCount; }
    // The filter menu holds these; until it is first shown they have no parent to be found through.
    QCheckBox *checkedFilterBox() { return &m_checkedBox; }
    QCheckBox *uncheckedFilterBox() { return &m_uncheckedBox; }

signals:
    void saveToKxs(const QString &content);
    void sendConfigContent(const QString &content);
    void sendCertificateFiles(const QString &private_key_file, const QString &certificate_file);
    void purgeCertificateFiles();

private:
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    void applyCaptionRule(bool visibleOnly);
    void setSelectAllCaption(bool allSelected);
    void setFilterIcon(bool filtered);
    void clearSearchQuietly();
    void filterRows(const QCheckBox &box, QCheckBox &other, bool checked);
    void loadNodeList();
    // The names checked, in alphabetical order: a table sorted by a header is no other selection.
    QStringList checkedNames() const;

    QString m_fileName;
    QToolBar m_toolBar;
    QTableView m_table;
    QStandardItemModel m_model;
    int m_rowCount = 0;
    bool m_allSelected = false;
    QToolButton m_openButton;
    QToolButton m_saveButton;
    QToolButton m_saveKxsButton;
    QToolButton m_saveAsButton;
    QToolButton m_tlsButton;
    QToolButton m_sendButton;
    QToolButton m_filterButton;
    QPushButton m_selectAllButton;
    QLineEdit m_searchField;
    QMenu m_filterMenu;
    QCheckBox m_uncheckedBox;
    QCheckBox m_checkedBox;
    sclpanel::CenterCheckboxDelegate *m_delegate = nullptr;
    EncryptionDialog m_encryptionDialog;
    // The selection as the package holds it.
    QStringList m_packageSelection;
};

} // namespace uanodepanel

#endif // UANODEPANEL_UANODEPANEL_H
