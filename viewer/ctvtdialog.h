#ifndef CTVTDIALOG_H
#define CTVTDIALOG_H

#include <QDialog>
#include <QList>
#include <QStringList>

class CFGProperties;
class QLabel;
class QLineEdit;

namespace Ui {
class CTVTDialog;
}

// Lists the analog channels with their transformer ratings; "Set" recomputes the channels'
// primary and secondary display factors from the entered ratings. The entered ratings are also
// the ones a saved span carries.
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
    CFGProperties *model_ = nullptr;
    QList<QLineEdit *> primaryEdits;
    QList<QLineEdit *> secondaryEdits;
    QList<QLabel *> rowLabels;
    QStringList channelNames;
};

#endif // CTVTDIALOG_H
