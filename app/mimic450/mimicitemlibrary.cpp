#include "mimicitemlibrary.h"

#include "mimic450log.h"
#include "mimic450resources.h"
#include "mimicimportdialog.h"
#include "mimiclibraryfile.h"
#include "mimiclibraryicon.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const char WhiteResource[] = ":/files/mimic_lib_white.kxmlib";
const char BlackResource[] = ":/files/mimic_lib_black.kxmlib";

QString libraryFilter()
{
    return MimicItemLibrary::tr("Mimic library") + QStringLiteral(" (*.kxmlib)");
}

} // namespace

MimicItemLibrary::MimicItemLibrary(QWidget *parent)
    : QDialog(parent)
    , libraryView(new QListView(this))
    , libraryModel(new QStandardItemModel(this))
{
    initMimic450Resources();
    qRegisterMetaType<ItemProperties>("ItemProperties");
    qRegisterMetaType<QVector<ItemProperties>>("QVector<ItemProperties>");
    qRegisterMetaType<MimicItemLibrary::LoadType>("MimicItemLibrary::LoadType");
    resize(1200, 800);
    setWindowTitle(tr("Mimic library"));

    auto *exportButton = new QPushButton(tr("Export library"), this);
    auto *importFileButton = new QPushButton(tr("Import library"), this);
    connect(exportButton, &QPushButton::clicked, this, &MimicItemLibrary::exportLibrary);
    connect(importFileButton, &QPushButton::clicked, this, &MimicItemLibrary::importLibrary);
    auto *fileButtons = new QHBoxLayout;
    fileButtons->addWidget(exportButton);
    fileButtons->addWidget(importFileButton);

    libraryView->setWordWrap(true);
    libraryView->setViewMode(QListView::IconMode);
    libraryView->setResizeMode(QListView::Adjust);
    libraryView->setIconSize(QSize(52, 52));
    libraryView->setGridSize(QSize(84, 96));
    libraryView->setModel(libraryModel);

    importButton = new QPushButton(tr("Import"), this);
    auto *cancelButton = new QPushButton(tr("Cancel"), this);
    removeButton = new QPushButton(tr("Remove"), this);
    connect(importButton, &QPushButton::clicked, this, &MimicItemLibrary::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(removeButton, &QPushButton::clicked, this, &MimicItemLibrary::removeClicked);
    auto *itemButtons = new QHBoxLayout;
    itemButtons->addWidget(importButton);
    itemButtons->addWidget(cancelButton);
    itemButtons->addWidget(removeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileButtons);
    layout->addWidget(libraryView);
    layout->addLayout(itemButtons);

    connect(
        libraryView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MimicItemLibrary::itemSelected);
    connect(libraryModel, &QStandardItemModel::dataChanged, this, &MimicItemLibrary::itemChanged);

    importDialog = new MimicImportDialog(this);
    importDialog->setWindowModality(Qt::WindowModal);
    connect(importDialog, &MimicImportDialog::importSelected, this, &MimicItemLibrary::addItemsToLibrary);

    loadLibrary(QString::fromLatin1(WhiteResource), WhiteLibrary);
    loadLibrary(QString::fromLatin1(BlackResource), BlackLibrary);
    loadUserLibrary();
}

void MimicItemLibrary::showLibrary(int mode)
{
    importButton->setVisible(mode != 1);
    show();
}

QStandardItem *MimicItemLibrary::rowFor(const ItemProperties &properties, LoadType type) const
{
    auto *row = new QStandardItem(mimicLibraryIcon(properties.currentImagePixmap()), properties.name());
    row->setData(QVariant::fromValue(properties), RecordRole);
    row->setData(QVariant::fromValue(type), LoadTypeRole);
    return row;
}

ItemProperties MimicItemLibrary::recordOf(const QModelIndex &index)
{
    const QVariant record = index.data(RecordRole);
    return record.userType() == qMetaTypeId<ItemProperties>() ? record.value<ItemProperties>() : ItemProperties();
}

void MimicItemLibrary::addUserItem(const ItemProperties &properties)
{
    QStandardItem *row = rowFor(properties, Imported);
    row->setDragEnabled(false);
    libraryModel->appendRow(row);
    libraryView->selectionModel()->clearSelection();
    libraryView->selectionModel()->select(row->index(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    libraryView->scrollTo(row->index());
    saveUserLibrary();
}

bool MimicItemLibrary::loadLibrary(const QString &filename, LoadType type)
{
    QVector<ItemProperties> records;
    QString error;
    const MimicLibraryFile::Status status = MimicLibraryFile::read(filename, &records, &error);
    const bool imported = type != WhiteLibrary && type != BlackLibrary && type != UserLibrary;
    if (status != MimicLibraryFile::Complete) {
        if (imported) {
            const QString what = status == MimicLibraryFile::Damaged ? tr("The library %1 is damaged.\n%2")
                                                                     : tr("The library %1 could not be read.\n%2");
            QMessageBox::warning(this, tr("Import library"), what.arg(QDir::toNativeSeparators(filename), error));
        } else if (status != MimicLibraryFile::NotOpened || type != UserLibrary)
            qCWarning(lcMimic450).noquote() << "mimic library" << filename << error;
    }
    if (status == MimicLibraryFile::NotOpened || status == MimicLibraryFile::NotLibrary)
        return false;

    if (imported) {
        // Nothing to choose from: the message says why, and no empty dialog follows it.
        if (records.isEmpty()) {
            if (status == MimicLibraryFile::Complete)
                QMessageBox::information(this, tr("Import library"),
                    tr("The library %1 holds no items.").arg(QDir::toNativeSeparators(filename)));
            return false;
        }
        importDialog->setItems(records);
        importDialog->show();
    } else {
        for (const ItemProperties &record : qAsConst(records)) {
            // A user item without a name lasts only until the program ends.
            if (type == UserLibrary && record.name().isEmpty())
                continue;
            libraryModel->appendRow(rowFor(record, type));
        }
    }
    return status == MimicLibraryFile::Complete;
}

bool MimicItemLibrary::saveLibrary(const QString &filename, QString *error)
{
    QVector<ItemProperties> records;
    for (int row = 0; row < libraryModel->rowCount(); ++row) {
        const QModelIndex index = libraryModel->index(row, 0);
        const QVariant type = index.data(LoadTypeRole);
        if (type.userType() != qMetaTypeId<LoadType>())
            continue;
        const LoadType loadType = type.value<LoadType>();
        if (loadType == WhiteLibrary || loadType == BlackLibrary)
            continue;
        records.append(recordOf(index));
    }
    return MimicLibraryFile::write(filename, records, error);
}

QString MimicItemLibrary::userLibraryPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/predef.kxmlib");
}

bool MimicItemLibrary::saveUserLibrary()
{
    QString error;
    if (saveLibrary(userLibraryPath(), &error))
        return true;
    // The save file kept the previous library; the change lasts until the program ends.
    QMessageBox::warning(this, tr("Mimic library"),
        tr("The user library could not be saved; it keeps its previous items.\n%1").arg(error));
    return false;
}

void MimicItemLibrary::loadUserLibrary()
{
    const QString path = userLibraryPath();
    if (!QFile::exists(path) || loadLibrary(path, UserLibrary))
        return;
    // The next save rewrites the file from the rows that could be read: a copy keeps what could not.
    const QString copy = path + QStringLiteral(".damaged");
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        qCWarning(lcMimic450).noquote() << "mimic library: no copy of the damaged user library" << copy;
}

void MimicItemLibrary::exportLibraryTo(const QString &filename)
{
    QString error;
    if (saveLibrary(filename, &error))
        QMessageBox::information(this, tr("Export library"), tr("Library exported."), QMessageBox::Ok);
    else
        QMessageBox::warning(this, tr("Export library"),
            tr("The library could not be exported to %1.\n%2").arg(QDir::toNativeSeparators(filename), error));
}

void MimicItemLibrary::importLibraryFrom(const QString &filename)
{
    loadLibrary(filename, Imported);
}

void MimicItemLibrary::okClicked()
{
    const QModelIndexList selected = libraryView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const QModelIndex index = selected.first();
    if (!index.isValid() || index.row() >= libraryModel->rowCount())
        return;
    emit itemImported(recordOf(index));
    close();
}

void MimicItemLibrary::itemSelected(const QItemSelection &selection)
{
    const bool any = !selection.indexes().isEmpty();
    importButton->setEnabled(any);
    removeButton->setEnabled(any);
}

void MimicItemLibrary::removeClicked()
{
    const QModelIndexList selected = libraryView->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || selected.first().row() < 0 || selected.first().row() >= libraryModel->rowCount()) {
        close();
        return;
    }
    const int row = selected.first().row();
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Remove item"),
        tr("Are you sure you want to remove this item from the library?"), QMessageBox::Yes | QMessageBox::No,
        QMessageBox::No);
    if (answer == QMessageBox::No)
        return;
    libraryModel->removeRow(row);
    saveUserLibrary();
}

void MimicItemLibrary::exportLibrary()
{
    const QString filename = QFileDialog::getSaveFileName(this, tr("Export library"), QString(), libraryFilter());
    if (!filename.isEmpty())
        exportLibraryTo(filename);
}

void MimicItemLibrary::importLibrary()
{
    const QString filename = QFileDialog::getOpenFileName(this, tr("Import library"), QString(), libraryFilter());
    if (!filename.isEmpty())
        importLibraryFrom(filename);
}

void MimicItemLibrary::addItemsToLibrary(const QVector<ItemProperties> &properties)
{
    for (const ItemProperties &record : properties)
        addUserItem(record);
}

void MimicItemLibrary::itemChanged(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    ItemProperties record = recordOf(index);
    const QString text = index.data(Qt::DisplayRole).toString();
    // Storing the record back reports the row as changed once more; by then the names agree.
    if (record.name() == text)
        return;
    record.setName(text);
    libraryModel->setData(index, QVariant::fromValue(record), RecordRole);
    saveUserLibrary();
}
