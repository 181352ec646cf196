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
    // Why OK was refused, or an empty text.
    QString refusal() const;

signals:
    void setAnalogValues(uint type, float value);

public slots:
    void okPressed();
    void cancelPressed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    static QString refusalText();

    QComboBox *operatorBox = nullptr;
    QLineEdit *valueEdit = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QLabel *operatorLabel = nullptr;
    QLabel *valueLabel = nullptr;
    // Says why OK was refused; hidden until then.
    QLabel *refusalLabel = nullptr;
};

} // namespace GC_NAMESPACE

#endif // GC_ANALOGCOMPARERDIALOG_H
