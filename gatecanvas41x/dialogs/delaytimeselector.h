#ifndef GC_DELAYTIMESELECTOR_H
#define GC_DELAYTIMESELECTOR_H

#include "gatecanvas_global.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace GC_NAMESPACE {

// The delay gate's dialog: high and low delay times in seconds with three decimals.
class DelayTimeSelector : public QDialog
{
    Q_OBJECT
public:
    DelayTimeSelector(uint low, uint high, QWidget *parent = nullptr);

    QLineEdit *lowEdit() const { return lowTimeEdit; }
    QLineEdit *highEdit() const { return highTimeEdit; }
    QPushButton *okButtonWidget() const { return okButton; }
    QPushButton *cancelButtonWidget() const { return cancelButton; }
    QString refusal() const;

signals:
    void setDelay(int low, int high);

public slots:
    void okPressed();
    void cancelPressed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLineEdit *lowTimeEdit = nullptr;
    QLineEdit *highTimeEdit = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QLabel *highTimeLabel = nullptr;
    QLabel *lowTimeLabel = nullptr;
    // Says why OK was refused; hidden until then.
    QLabel *refusalLabel = nullptr;
};

} // namespace GC_NAMESPACE

#endif // GC_DELAYTIMESELECTOR_H
