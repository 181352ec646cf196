#ifndef ADDPLOTTERDIALOG_H
#define ADDPLOTTERDIALOG_H

#include <QDialog>
#include <QList>
#include <QStringList>

class QListWidgetItem;

namespace Ui {
class AddPlotterDialog;
}

// "Add Graph": the channels still available on the left, the chosen ones on the right in the
// order they were moved, and the new plot's name.
class AddPlotterDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AddPlotterDialog(QWidget *parent = nullptr);
    ~AddPlotterDialog() override;

    // Empties both lists and offers the names on the left; the name field keeps its text.
    void setChannels(const QStringList &names);
    void clearLists();
    // The entries of the right list, in list order.
    QList<QListWidgetItem *> chosenItems() const;
    QString graphName() const;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_pushButton_add_clicked();
    void on_pushButton_remove_clicked();

private:
    Ui::AddPlotterDialog *ui;
};

#endif // ADDPLOTTERDIALOG_H
