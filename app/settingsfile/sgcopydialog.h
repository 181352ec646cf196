#ifndef SGCOPYDIALOG_H
#define SGCOPYDIALOG_H

#include <QDialog>

class Ui_SGCopyDialog;

// Chooses two setting groups and asks for the values of the first to be copied to the second. The
// copy itself is the value cache's; this dialog only names the groups, 1 to 8.
class SGCopyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SGCopyDialog(QWidget *parent = nullptr);
    ~SGCopyDialog() override;

    Ui_SGCopyDialog *form() const { return ui; }

public slots:
    void copySG();

signals:
    void copySGsig(int from, int to);

private:
    Ui_SGCopyDialog *ui;
};

#endif // SGCOPYDIALOG_H
