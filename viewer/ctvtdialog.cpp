#include "ctvtdialog.h"
#include "ui_ctvtdialog.h"

#include "cfgproperties.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

CTVTDialog::CTVTDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CTVTDialog)
{
    ui->setupUi(this);
    // The rows stay together under their header however tall the dialog is.
    ui->horizontalLayout->setAlignment(ui->gridLayout, Qt::AlignTop);
}

CTVTDialog::~CTVTDialog()
{
    delete ui;
}

void CTVTDialog::setChannels(const QStringList &names, const QStringList &primaries, const QStringList &secondaries)
{
    channelNames = names;
    primaryTexts = primaries;
    secondaryTexts = secondaries;
    while (primaryTexts.size() < names.size())
        primaryTexts.append(QString());
    while (secondaryTexts.size() < names.size())
        secondaryTexts.append(QString());
    for (int i = 0; i < names.size(); ++i) {
        auto *label = new QLabel(names.at(i), this);
        auto *primary = new QLineEdit(primaries.value(i), this);
        auto *secondary = new QLineEdit(secondaries.value(i), this);
        ui->gridLayout->addWidget(label, i + 1, 0);
        ui->gridLayout->addWidget(primary, i + 1, 1);
        ui->gridLayout->addWidget(secondary, i + 1, 2);
        rowLabels.append(label);
        primaryEdits.append(primary);
        secondaryEdits.append(secondary);
    }
}

void CTVTDialog::clearChannels()
{
    qDeleteAll(rowLabels);
    qDeleteAll(primaryEdits);
    qDeleteAll(secondaryEdits);
    rowLabels.clear();
    primaryEdits.clear();
    secondaryEdits.clear();
    channelNames.clear();
    primaryTexts.clear();
    secondaryTexts.clear();
}

void CTVTDialog::showEvent(QShowEvent *event)
{
    // Edits that were never applied are dropped.
    for (int i = 0; i < primaryEdits.size(); ++i) {
        primaryEdits.at(i)->setText(primaryTexts.value(i));
        secondaryEdits.at(i)->setText(secondaryTexts.value(i));
    }
    QDialog::showEvent(event);
}

void CTVTDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

// A row whose ratings are not usable numbers (empty, text, 0) keeps its last applied ratings:
// a ratio of zero or infinity would make the plots meaningless and a saved span unreadable.
void CTVTDialog::on_pushButton_Set_clicked()
{
    for (int i = 0; i < primaryEdits.size(); ++i) {
        bool okP = false, okS = false;
        const double p = primaryEdits.at(i)->text().trimmed().toDouble(&okP);
        const double s = secondaryEdits.at(i)->text().trimmed().toDouble(&okS);
        if (okP && okS && model_ && model_->applyRatings(i, p, s)) {
            primaryTexts[i] = primaryEdits.at(i)->text();
            secondaryTexts[i] = secondaryEdits.at(i)->text();
        } else {
            primaryEdits.at(i)->setText(primaryTexts.value(i));
            secondaryEdits.at(i)->setText(secondaryTexts.value(i));
        }
    }
    emit scaleChanged();
}

void CTVTDialog::on_pushButton_Close_clicked()
{
    close();
}
