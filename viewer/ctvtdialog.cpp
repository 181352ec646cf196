#include "ctvtdialog.h"
#include "ui_ctvtdialog.h"

#include "cfgproperties.h"

#include "ratingtablemodel.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>

CTVTDialog::CTVTDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CTVTDialog)
    , ratingModel(new RatingTableModel(this))
{
    ui->setupUi(this);
    ui->tableView_ratings->setModel(ratingModel);
    ui->tableView_ratings->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Rows of one height: the view then never asks every row for its size.
    ui->tableView_ratings->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    retranslateHeaders();
}

CTVTDialog::~CTVTDialog()
{
    delete ui;
}

void CTVTDialog::retranslateHeaders()
{
    ratingModel->setHeaders({tr("Signal"), tr("Primary"), tr("Secondary")});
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
    ratingModel->setRows(names, primaryTexts, secondaryTexts);
}

void CTVTDialog::clearChannels()
{
    ratingModel->clear();
    channelNames.clear();
    primaryTexts.clear();
    secondaryTexts.clear();
}

void CTVTDialog::showEvent(QShowEvent *event)
{
    // Edits that were never applied are dropped.
    ratingModel->resetEdits(primaryTexts, secondaryTexts);
    QDialog::showEvent(event);
}

void CTVTDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retranslateHeaders();
    }
    QDialog::changeEvent(event);
}

// A row whose ratings are not usable numbers (empty, text, 0) keeps its last applied ratings:
// a ratio of zero or infinity would make the plots meaningless and a saved span unreadable.
void CTVTDialog::on_pushButton_Set_clicked()
{
    // An edit still open in the table is taken as typed.
    QWidget *focus = QApplication::focusWidget();
    if (focus && ui->tableView_ratings->isAncestorOf(focus))
        ui->pushButton_Set->setFocus();
    for (int i = 0; i < ratingModel->rowCount(); ++i) {
        const QString primary = ratingModel->primaryText(i);
        const QString secondary = ratingModel->secondaryText(i);
        bool okP = false, okS = false;
        const double p = primary.trimmed().toDouble(&okP);
        const double s = secondary.trimmed().toDouble(&okS);
        if (okP && okS && model_ && model_->applyRatings(i, p, s)) {
            primaryTexts[i] = primary;
            secondaryTexts[i] = secondary;
        } else {
            ratingModel->setRatingTexts(i, primaryTexts.value(i), secondaryTexts.value(i));
        }
    }
    emit scaleChanged();
}

void CTVTDialog::on_pushButton_Close_clicked()
{
    close();
}
