#include "sgcopydialog.h"

#include "ui_sgcopydialog.h"

SGCopyDialog::SGCopyDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_SGCopyDialog)
{
    ui->setupUi(this);
    connect(ui->pushButton_Close, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->pushButton_Copy, &QPushButton::clicked, this, &SGCopyDialog::copySG);
}

SGCopyDialog::~SGCopyDialog()
{
    delete ui;
}

void SGCopyDialog::copySG()
{
    // Copying a group onto itself is passed on: the cache then writes the same values again.
    emit copySGsig(ui->comboBox_From->currentIndex() + 1, ui->comboBox_To->currentIndex() + 1);
}
