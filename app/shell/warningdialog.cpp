#include "warningdialog.h"

#include "ui_warningdialog.h"

WarningDialog::WarningDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_WarningDialog)
{
    ui->setupUi(this);
}

WarningDialog::~WarningDialog()
{
    delete ui;
}

void WarningDialog::setWarningText(const QString &text)
{
    // The texts break their lines with line feeds, which HTML would fold into spaces.
    ui->textBrowser->setHtml(QLatin1String("<center>")
        + text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")) + QLatin1String("</center>"));
}

QString WarningDialog::warningHtml() const
{
    return ui->textBrowser->toPlainText();
}

void WarningDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
