#ifndef WARNINGDIALOG_H
#define WARNINGDIALOG_H

#include <QDialog>

class Ui_WarningDialog;

// A small modal OK/Cancel question that its callers fill and run themselves.
class WarningDialog : public QDialog
{
    Q_OBJECT

public:
    explicit WarningDialog(QWidget *parent = nullptr);
    ~WarningDialog() override;

    void setWarningText(const QString &text);
    QString warningHtml() const;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Sizes the box to its text, in the fonts and margins it is shown with.
    void fitToText();

    Ui_WarningDialog *ui;
    QString m_text;
};

#endif // WARNINGDIALOG_H
