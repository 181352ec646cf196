#ifndef GC_ANALOGCOMPARERDIALOG_H
#define GC_ANALOGCOMPARERDIALOG_H

#include "gatecanvas_global.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace GC_NAMESPACE {

// The analog comparator's dialog: the operator (codes 0 to 5) and the value a single input is
// compared with.
class AnalogComparerDialog : public QDialog
{
    Q_OBJECT
public:
    AnalogComparerDialog(uint code, float value, QWidget *parent = nullptr);

    QComboBox *operatorCombo() const { return operatorBox; }
    QLineEdit *edit() const { return valueEdit; }
    QPushButton *okButtonWidget() const { return okButton; }
    QPushButton *cancelButtonWidget() const { return cancelButton; }

signals:
    void setAnalogValues(uint type, float value);

public slots:
    void okPressed();
    void cancelPressed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QComboBox *operatorBox = nullptr;
    QLineEdit *valueEdit = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QLabel *operatorLabel = nullptr;
    QLabel *valueLabel = nullptr;
};

} // namespace GC_NAMESPACE

#endif // GC_ANALOGCOMPARERDIALOG_H
