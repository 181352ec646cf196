/*
 * Shows a number as check boxes, one per bit with the lowest bit first, and turns them back into a
 * decimal string on OK. setBitTexts() makes the boxes and so must be called before setBits(),
 * which only ticks those that exist. The result is written on acceptance alone, so a cancelled
 * dialog keeps the former resultText.
 */
#include "binaryselector.h"

#include "pagesresources.h"
#include "ui_binaryselector.h"

#include <QCheckBox>
#include <QEvent>

BinarySelector::BinarySelector(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::BinarySelector)
{
    initPagesResources();
    // Also connects the on_ slots by the object names of the form.
    ui->setupUi(this);
    ui->pushButton_Close->hide();
}

BinarySelector::~BinarySelector()
{
    delete ui;
}

void BinarySelector::setBitTexts(const QStringList &texts)
{
    // Deleting a box also takes it out of the grid, so the new ones find their cells free.
    qDeleteAll(checkBoxes);
    checkBoxes.clear();
    for (int i = 0; i < texts.size() && i < MaxBits; ++i) {
        auto *box = new QCheckBox(texts.at(i), this);
        // Boxes made after setReadOnlyMode() are locked too, so the two calls may come in either
        // order.
        box->setEnabled(!readOnlyMode);
        checkBoxes << box;
        // Filled row by row: box 7 lands in row 2, column 1, counted from 0.
        ui->gridLayout->addWidget(box, i / 3, i % 3);
    }
}

void BinarySelector::setBits(const QString &digits)
{
    // With "101", boxes 0 and 2 are ticked and box 1 is not; boxes beyond the digits are cleared.
    for (int i = 0; i < checkBoxes.size(); ++i)
        checkBoxes.at(i)->setChecked(digits.size() > i && digits.at(digits.size() - 1 - i) == QLatin1Char('1'));
    ui->pushButtonSelect->setText(digits.contains(QLatin1Char('0')) ? tr("Select all") : tr("Select none"));
}

void BinarySelector::setReadOnlyMode()
{
    // The lamps stand alone: the program's own box and fill of a check box are cleared.
    setStyleSheet(
        QStringLiteral(" QCheckBox::indicator { border: none; background: transparent; }"
                       " QCheckBox::indicator:unchecked {image: url(:/images/oxline.png); width: 10px; height: 10px;}"
                       " QCheckBox::indicator:checked {image: url(:/images/online.png); width: 10px; height: 10px;}"));
    ui->pushButton_Close->show();
    ui->buttonBox->setEnabled(false);
    ui->buttonBox->hide();
    ui->pushButtonSelect->hide();
    for (QCheckBox *box : qAsConst(checkBoxes))
        box->setEnabled(false);
    readOnlyMode = true;
}

void BinarySelector::on_buttonBox_accepted()
{
    QString digits;
    for (int i = checkBoxes.size() - 1; i >= 0; --i)
        digits += checkBoxes.at(i)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    // Ticks in boxes 0 and 2 of three give "101" and so "5"; no boxes give "0". MaxBits keeps the
    // digits within the 32 bits of the conversion.
    resultText = QString::number(digits.toUInt(nullptr, 2));
}

void BinarySelector::on_pushButtonSelect_clicked()
{
    // The caption is the button's only state, so it has to be compared with, and set to, the same
    // translated texts; changeEvent() sets it again after a language change.
    const bool selectAll = ui->pushButtonSelect->text() == tr("Select all");
    for (QCheckBox *box : qAsConst(checkBoxes))
        box->setChecked(selectAll);
    ui->pushButtonSelect->setText(selectAll ? tr("Select none") : tr("Select all"));
}

void BinarySelector::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // The form's own texts again; the title, which the row gave, is kept.
    const QString title = windowTitle();
    ui->retranslateUi(this);
    setWindowTitle(title);
    ui->pushButtonSelect->setText(tr("Select all"));
}
