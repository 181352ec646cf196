#include "mimicimportdialog.h"

#include "mimiclibraryicon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

MimicImportDialog::MimicImportDialog(QWidget *parent)
    : QDialog(parent)
    , importView(new QListView(this))
    , importModel(new QStandardItemModel(this))
{
    setWindowTitle(tr("Import library"));
    resize(800, 800);
    importView->setViewMode(QListView::IconMode);
    // The library's own layout, so that names stay legible under their icons.
    importView->setWordWrap(true);
    importView->setResizeMode(QListView::Adjust);
    importView->setIconSize(QSize(52, 52));
    importView->setGridSize(QSize(84, 96));
    importView->setModel(importModel);

    auto *importButton = new QPushButton(tr("Import"), this);
    auto *cancelButton = new QPushButton(tr("Cancel"), this);
    connect(importButton, &QPushButton::clicked, this, &MimicImportDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(importButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(importView);
    layout->addLayout(buttons);
}

void MimicImportDialog::setItems(const QVector<ItemProperties> &items)
{
    importModel->clear();
    for (const ItemProperties &properties : items) {
        auto *row = new QStandardItem(mimicLibraryIcon(properties.currentImagePixmap()), properties.name());
        row->setData(QVariant::fromValue(properties), Qt::UserRole + 1);
        row->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        row->setCheckState(Qt::Checked);
        importModel->appendRow(row);
    }
}

void MimicImportDialog::okClicked()
{
    QVector<ItemProperties> selected;
    for (int row = 0; row < importModel->rowCount(); ++row) {
        const QModelIndex index = importModel->index(row, 0);
        bool isNumber = false;
        const int state = index.data(Qt::CheckStateRole).toInt(&isNumber);
        if (!isNumber || state != Qt::Checked)
            continue;
        const QVariant record = index.data(Qt::UserRole + 1);
        selected.append(record.canConvert<ItemProperties>() ? record.value<ItemProperties>() : ItemProperties());
    }
    emit importSelected(selected);
    close();
}
