/*
 * Declares a modal dialog that edits one trigger count and reports the accepted value by signal,
 * so its owner connects to setTrigger and needs no result code.
 */
#ifndef GC_COUNTERTRIGGERDIALOG_H
#define GC_COUNTERTRIGGERDIALOG_H

#include "gatecanvas_global.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace GC_NAMESPACE {

// The counter gate's dialog: the count at which it triggers, 0 to 2147483647.
class CounterTriggerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CounterTriggerDialog(uint trigger, QWidget *parent = nullptr);

    QLineEdit *edit() const { return triggerEdit; }
    QPushButton *okButtonWidget() const { return okButton; }
    QPushButton *cancelButtonWidget() const { return cancelButton; }
    // The refusal on display, or an empty text when there is none.
    QString refusal() const;

signals:
    // Emitted by okPressed after its checks and before the dialog closes.
    void setTrigger(uint trigger_value);

public slots:
    void okPressed();
    void cancelPressed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLineEdit *triggerEdit = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QLabel *triggerLabel = nullptr;
    // Hidden until OK refuses a count.
    QLabel *refusalLabel = nullptr;
};

} // namespace GC_NAMESPACE

#endif // GC_COUNTERTRIGGERDIALOG_H
