#ifndef IEC103MAP_H
#define IEC103MAP_H

#include "base/packageeditor.h"

#include <QDialog>
#include <QItemDelegate>
#include <QString>
#include <QStringList>

#include <functional>

class ParamDatabase;
class QLabel;
class QStandardItemModel;
class QToolButton;
class QTreeView;

// The editor of the indications' GI column: 0 or 1.
class Iec103Delegate : public QItemDelegate
{
public:
    using QItemDelegate::QItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The points the relay offers over IEC 60870-5-103 (iec103map.txt of the settings package, read only)
// with the general-interrogation flag of each indication, kept in the package's iec103_gi.txt. The
// window never talks to the relay: Send saves the table as shown, then asks the main window to upload
// the file and to have the relay apply it.
class Iec103Map : public QDialog, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    Iec103Map(ParamDatabase *db, QWidget *parent = nullptr);

    void setWorkDirectory(const QString &directory) { m_workDirectory = directory; }
    // Replaces the tables with the map's points; false when the file cannot be read, and then the
    // tables stay as they were.
    bool loadMap(const QString &path);
    // Sets the indications' GI cells from a GI file: line k to row k, an empty line leaves its row.
    void loadGI(const QString &path);
    // Empties the three tables, titles included.
    void clear();
    // The largest map or GI file read (tests make it small).
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }

    // Asks for the export's file name; tests answer in place of the file dialog.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    QStandardItemModel *indications() const { return m_indicationsModel; }
    QStandardItemModel *generalCommands() const { return m_commandsModel; }
    QStandardItemModel *measurands() const { return m_measurandsModel; }
    QTreeView *indicationsView() const { return m_indicationsView; }

    // As one of the package's editors: unsaved while the GI column differs from what the package's GI
    // file held when the window last read or wrote it.
    bool hasUnsavedPackageWork() const override;
    QString packageEditorName() const override;
    bool takeInPackageWork() override { return saveGI(); }
    void markPackageWorkSaved() override;

signals:
    void sendToRelayRequested(const QString &filename);
    void uploadGI(const QString &filename);
    void showStatus(const QString &status);

public slots:
    // Writes iec103_gi.txt; false (and said so) when it could not.
    bool saveGI();
    bool sendToRelay();
    void exportToFile();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    // The GI file's lines as the tables show them.
    QStringList giLines() const;

    QTreeView *m_indicationsView = nullptr;
    QTreeView *m_commandsView = nullptr;
    QTreeView *m_measurandsView = nullptr;
    QStandardItemModel *m_indicationsModel = nullptr;
    QStandardItemModel *m_commandsModel = nullptr;
    QStandardItemModel *m_measurandsModel = nullptr;
    ParamDatabase *m_db = nullptr;
    QToolButton *m_saveButton = nullptr;
    QToolButton *m_sendButton = nullptr;
    QToolButton *m_exportButton = nullptr;
    QLabel *m_labels[3] = {};
    QString m_workDirectory;
    qint64 m_maxFileBytes;
    FileChooser m_chooser;
    QStringList m_packageGiLines;
};

#endif // IEC103MAP_H
