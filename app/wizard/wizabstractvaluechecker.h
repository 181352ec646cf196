#ifndef WIZABSTRACTVALUECHECKER_H
#define WIZABSTRACTVALUECHECKER_H

#include <QObject>
#include <QString>

struct WizardParam;

// A wizard's own rules between parameters: after the model has stored a value it hands the record
// here, and the checker may ask for further changes, which the model applies before it returns.
class WizAbstractValueChecker : public QObject
{
    Q_OBJECT

public:
    explicit WizAbstractValueChecker(QObject *parent = nullptr);

    virtual void checkValue(WizardParam *param) = 0;

signals:
    void requestChange(QString pname, QString value);
};

#endif // WIZABSTRACTVALUECHECKER_H
