#ifndef CHANGEDPARAMSDIALOG_H
#define CHANGEDPARAMSDIALOG_H

#include <QDialog>
#include <QStringList>

class ParamDatabase;
class ChangedRowDelegate;
namespace Ui {
class ChangedParamsDialog;
}

// The confirmation before changed settings are written: every changed parameter with its old
// (red) and new (green) value, and one check box per part that is to be written.
class ChangedParamsDialog : public QDialog
{
    Q_OBJECT

public:
    // `database` gives the parameters' display texts.
    ChangedParamsDialog(QWidget *parent, const ParamDatabase *database);
    ~ChangedParamsDialog() override;

    void showLogicOption();
    void hideLogicOption();
    void showDrecOption();
    void hideDrecOption();
    // One row per "name|old|new" line.
    void setChanges(const QStringList &changes);

    bool isParamsChecked() const;
    bool isLogicChecked() const;
    bool isDrecChecked() const;

    Ui::ChangedParamsDialog *form() const { return ui; }
    ChangedRowDelegate *rowDelegate() const { return delegate; }

private slots:
    void on_pushButton_WC_clicked();
    void on_pushButton_CANCEL_clicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::ChangedParamsDialog *ui;
    const ParamDatabase *db;
    ChangedRowDelegate *delegate;
};

#endif // CHANGEDPARAMSDIALOG_H
