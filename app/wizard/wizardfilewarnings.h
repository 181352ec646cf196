#ifndef WIZARDFILEWARNINGS_H
#define WIZARDFILEWARNINGS_H

#include "wizardmodel.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

// What a wizard window says after opening a file: the values the model had to correct and the parameters
// the file did not name (they keep what they had). Each shows as a warning box over the window.
class WizardFileWarnings
{
    Q_DECLARE_TR_FUNCTIONS(WizardFileWarnings)

public:
    // The most names or values a box lists; the rest are counted.
    static constexpr int MaxListedNames = 20;

    static QString correctionsText(const QVector<WizardModel::Correction> &corrections);
    static QString missingText(const QStringList &names);

    // Shows the model's warnings over `window`, in boxes named `<prefix>Corrections` and `<prefix>Missing`.
    static void connectTo(WizardModel *model, QWidget *window, const QString &prefix);
};

#endif // WIZARDFILEWARNINGS_H
