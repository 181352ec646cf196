/*
 * Moves channel entries between an available and a chosen list, so an entry sits in one list at a
 * time and the chosen list itself holds the selection for the new graph.
 */
#include "addplotterdialog.h"
#include "ui_addplotterdialog.h"

#include <QEvent>

namespace {

// The selected entries move to the end of the other list, in the order the selection lists them.
void moveSelected(QListWidget *from, QListWidget *to)
{
    const QList<QListWidgetItem *> selected = from->selectedItems();
    for (QListWidgetItem *item : selected) {
        // The row is looked up afresh for each item because every removal shifts the rows below
        // it; takeItem gives up ownership, which insertItem hands to the other list.
        QListWidgetItem *taken = from->takeItem(from->row(item));
        if (taken)
            to->insertItem(to->count(), taken);
    }
}

} // namespace

AddPlotterDialog::AddPlotterDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AddPlotterDialog)
{
    // Also connects the on_<object>_<signal> slots by name, so renaming only the button or only
    // its slot breaks the connection.
    ui->setupUi(this);
}

AddPlotterDialog::~AddPlotterDialog()
{
    delete ui;
}

void AddPlotterDialog::setChannels(const QStringList &names)
{
    clearLists();
    ui->listWidget_unSelected->addItems(names);
}

void AddPlotterDialog::clearLists()
{
    // Deletes the items, so pointers obtained earlier from chosenItems() must not be used
    // afterwards.
    ui->listWidget_Selected->clear();
    ui->listWidget_unSelected->clear();
}

QList<QListWidgetItem *> AddPlotterDialog::chosenItems() const
{
    // The lone wildcard matches any text, so no entry is left out.
    return ui->listWidget_Selected->findItems(QStringLiteral("*"), Qt::MatchWildcard);
}

QString AddPlotterDialog::graphName() const
{
    return ui->lineEdit_graphName->text();
}

void AddPlotterDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(tr("Add Graph"));
        ui->GraphNameLabel->setText(tr("Graph name: "));
        ui->pushButton_add->setText(tr(">>"));
        ui->pushButton_remove->setText(tr("<<"));
    }
    QDialog::changeEvent(event);
}

void AddPlotterDialog::on_pushButton_add_clicked()
{
    moveSelected(ui->listWidget_unSelected, ui->listWidget_Selected);
}

void AddPlotterDialog::on_pushButton_remove_clicked()
{
    moveSelected(ui->listWidget_Selected, ui->listWidget_unSelected);
}
