#ifndef MIMICITEMLIBRARY_H
#define MIMICITEMLIBRARY_H

#include "itemproperties.h"

#include <QDialog>
#include <QItemSelection>
#include <QModelIndex>
#include <QVector>

class MimicImportDialog;
class QListView;
class QPushButton;
class QStandardItem;
class QStandardItemModel;

// The library of ready-made mimic items: the two built-in libraries and the user's own (predef.kxmlib in
// the per-user application data folder) as icons with names. The user picks one for the mimic, renames
// or removes items, and exports and imports .kxmlib files. Built once with its three libraries, then
// only shown and hidden.
class MimicItemLibrary : public QDialog
{
    Q_OBJECT

public:
    // Where a row came from; any other value given to loadLibrary fills the import dialog.
    enum LoadType { WhiteLibrary = 0, BlackLibrary = 1, UserLibrary = 2, Imported = 3 };
    Q_ENUM(LoadType)

    static constexpr int RecordRole = Qt::UserRole + 1;
    static constexpr int LoadTypeRole = Qt::UserRole + 2;

    explicit MimicItemLibrary(QWidget *parent = nullptr);

    // 1 hides the Import button (after the editor added an item), anything else shows it.
    void showLibrary(int mode);
    void addUserItem(const ItemProperties &properties);
    // True when the whole file was read. An import of a file that is unreadable, no library or damaged
    // is told to the user; the other libraries only log it.
    bool loadLibrary(const QString &filename, LoadType type);
    // Writes the user's rows; the old file stays and `error` says why when the write fails.
    bool saveLibrary(const QString &filename, QString *error = nullptr);
    bool saveUserLibrary();
    void loadUserLibrary();
    static QString userLibraryPath();

    // The export and import without their file dialogs.
    void exportLibraryTo(const QString &filename);
    void importLibraryFrom(const QString &filename);

    QListView *view() const { return libraryView; }
    QStandardItemModel *model() const { return libraryModel; }
    MimicImportDialog *importer() const { return importDialog; }
    QPushButton *importItemButton() const { return importButton; }
    QPushButton *removeItemButton() const { return removeButton; }

public slots:
    void okClicked();
    void itemSelected(const QItemSelection &selection);
    void removeClicked();
    void exportLibrary();
    void importLibrary();
    void addItemsToLibrary(const QVector<ItemProperties> &properties);
    void itemChanged(const QModelIndex &index);

signals:
    void itemImported(ItemProperties properties);

private:
    static ItemProperties recordOf(const QModelIndex &index);
    QStandardItem *rowFor(const ItemProperties &properties, LoadType type) const;

    QListView *libraryView = nullptr;
    QStandardItemModel *libraryModel = nullptr;
    QPushButton *importButton = nullptr;
    QPushButton *removeButton = nullptr;
    MimicImportDialog *importDialog = nullptr;
};

Q_DECLARE_METATYPE(MimicItemLibrary::LoadType)

#endif // MIMICITEMLIBRARY_H
