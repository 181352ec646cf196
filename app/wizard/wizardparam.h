#ifndef WIZARDPARAM_H
#define WIZARDPARAM_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

// One wizard parameter. Every number stays the text the table or the user wrote; it is parsed only where
// it is compared or computed, so a table's "25000.0" or "0.0 " reaches the limits exactly as written.
struct WizardParam
{
    QString name; // empty in a record made on demand for a name no table holds
    QString format; // "%e": an enumeration; "%.1f", "%.2f", "%.3f" fix the decimals; others leave them
    QString min;
    QString max;
    QString step; // "0" or empty: no resolution
    QString defaultValue;
    QString value;
    qint32 access = 0; // 0 "R", 1 "RW", 2 anything else
    QString text; // caption, may hold rich text
    QString unit;
    QStringList options; // an enumeration's texts by index; an empty entry marks an index without one
};

#endif // WIZARDPARAM_H
