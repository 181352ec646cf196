#ifndef CALIBRATIONDIALOG_H
#define CALIBRATIONDIALOG_H

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

class OperationHost;

// Trims the connected relay's frequency measurement: reads the measured frequency, suggests a
// coarse and a fine trim for a target frequency, and writes the trims the user enters.
class CalibrationDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CalibrationDialog(QWidget *parent = nullptr);

    void setMainWindow(OperationHost *mainWindow);
    void setOnline(bool online);
    // How long the init sequence waits before its second writes (5000 ms); tests shorten it.
    void setInitDelay(int ms) { initDelayMs = ms; }
    // True while an init sequence waits for its second writes.
    bool initPending() const { return pendingInits > 0; }

    QLineEdit *targetEdit() { return &lineEdit_Target; }
    QLineEdit *measuredEdit() { return &lineEdit_Measured; }
    QLineEdit *suggestedCoarseEdit() { return &lineEdit_SuggestedCoarse; }
    QLineEdit *suggestedFineEdit() { return &lineEdit_SuggestedFine; }
    QLineEdit *coarseEdit() { return &lineEdit_Coarse; }
    QLineEdit *fineEdit() { return &lineEdit_Fine; }
    QPushButton *calibrateButton() { return &pushButton_Calibrate; }
    QPushButton *initButton() { return &pushButton_Init; }
    QPushButton *readButton() { return &pushButton_Read; }

    // What the dialog last told about the relay's trims after a write.
    QString lastReport() const { return m_lastReport; }
    // The nearest integer to `value`, halves upwards.
    static int roundHalfUp(double value);

private:
    void readFrequency();
    void calibrate();
    void initCalibration();
    void setButtonsEnabled(bool enabled);
    void fail(const QString &message);
    bool confirm(const QString &question);
    // Reads the two trims back and tells the user what the relay holds.
    void reportTrims(quint32 coarse, quint32 fine, const QString &coarseText, const QString &fineText);
    bool sameValue(quint32 handle, const QString &a, const QString &b) const;
    // The parameter's handle, 0 when the open package has no such parameter.
    quint32 handleOf(const char *name) const;
    // The text as a value of the parameter within its limits.
    bool acceptable(quint32 handle, const QString &text) const;

    QLineEdit lineEdit_Target;
    QLineEdit lineEdit_Measured;
    QLineEdit lineEdit_SuggestedCoarse;
    QLineEdit lineEdit_SuggestedFine;
    QLineEdit lineEdit_Coarse;
    QLineEdit lineEdit_Fine;
    QPushButton pushButton_Calibrate;
    QPushButton pushButton_Init;
    QPushButton pushButton_Read;
    OperationHost *mainWindow = nullptr;
    int initDelayMs = 5000;
    // Counts the online changes: an init sequence's second writes belong to the link it began on.
    quint64 linkGeneration = 0;
    bool online = false;
    int pendingInits = 0;
    QString m_lastReport;
};

#endif // CALIBRATIONDIALOG_H
