#ifndef IEC104MAP_H
#define IEC104MAP_H

#include "base/packageeditor.h"

#include <QDialog>
#include <QItemDelegate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ParamDatabase;
class QLabel;
class QStandardItemModel;
class QToolButton;
class QTreeView;

// The editors of a point table's GI flag (column 1: 0 or 1) and group (column 2: 0 to the table's
// highest group).
class Iec104Delegate : public QItemDelegate
{
public:
    using QItemDelegate::QItemDelegate;
    void setMaxGroup(int group) { m_maxGroup = group; }
    int maxGroup() const { return m_maxGroup; }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_maxGroup = 0;
};

// The points the relay offers over IEC 60870-5-101 and -104 (iec104map.txt of the settings package,
// read only) in six tables, with the GI flag and group of every point of the first four, kept in the
// package's iec104_gi.txt. As the IEC 103 window, it never talks to the relay itself.
class Iec104Map : public QDialog, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    // The tables in their order: single points, double points, measured values, integrated
    // totals, single commands, double commands. The first four have GI settings.
    static constexpr int TableCount = 6;
    static constexpr int GiTableCount = 4;

    Iec104Map(ParamDatabase *db, QWidget *parent = nullptr);

    void setWorkDirectory(const QString &directory) { m_workDirectory = directory; }
    // Replaces the tables with the map's points; false when the file cannot be read, and then the
    // tables stay as they were.
    bool loadMap(const QString &path);
    // Sets GI flags and groups from a GI file: a line holding "#" starts the next table's block.
    void loadGI(const QString &path);
    // Empties the six tables, titles included.
    void clear();
    // Sets every GI flag and group of the first four tables to 0; nothing is saved.
    void clearGIAndGroups();
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }

    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    QStandardItemModel *model(int table) const { return m_models.at(table); }
    QTreeView *view(int table) const { return m_views.at(table); }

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
    // Writes iec104_gi.txt; false (and said so) when it could not.
    bool saveGI();
    bool sendToRelay();
    void exportToFile();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    // The GI file's lines as the tables show them.
    QStringList giLines() const;

    QToolButton *m_saveButton = nullptr;
    QToolButton *m_sendButton = nullptr;
    QToolButton *m_exportButton = nullptr;
    QToolButton *m_clearButton = nullptr;
    QString m_workDirectory;
    QList<QTreeView *> m_views;
    QList<QStandardItemModel *> m_models;
    QList<QLabel *> m_labels;
    ParamDatabase *m_db = nullptr;
    qint64 m_maxFileBytes;
    FileChooser m_chooser;
    QStringList m_packageGiLines;
};

#endif // IEC104MAP_H
