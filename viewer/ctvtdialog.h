#ifndef CTVTDIALOG_H
#define CTVTDIALOG_H

#include <QDialog>
#include <QList>
#include <QStringList>

class CFGProperties;
class RatingTableModel;

namespace Ui {
class CTVTDialog;
}

// Lists the analog channels with their transformer ratings; "Set" recomputes the channels'
// primary and secondary display factors from the entered ratings. The entered ratings are also
// the ones a saved span carries. The rows are a table model under one view, so that a record of
// many channels costs their texts, not widgets.
class CTVTDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CTVTDialog(QWidget *parent = nullptr);
    ~CTVTDialog() override;

    // The record whose channel factors "Set" changes.
    void setModel(CFGProperties *model) { model_ = model; }
    void setChannels(const QStringList &names, const QStringList &primaries, const QStringList &secondaries);
    void clearChannels();
    // The rows as the view shows and edits them.
    RatingTableModel *ratings() const { return ratingModel; }

    QStringList primaryTexts;
    QStringList secondaryTexts;

signals:
    void scaleChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void on_pushButton_Set_clicked();
    void on_pushButton_Close_clicked();

private:
    Ui::CTVTDialog *ui;
    void retranslateHeaders();

    CFGProperties *model_ = nullptr;
    RatingTableModel *ratingModel = nullptr;
    QStringList channelNames;
};

#endif // CTVTDIALOG_H
