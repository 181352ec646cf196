#ifndef VALIDATORFLAGS_H
#define VALIDATORFLAGS_H

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

class OrderCode;

// Validator name -> 1 (on) or 0 (off), for one order code.
typedef QMap<QString, qint32> ValidatorFlags;

// A named group of validators in auto_validators.bin ("FP_..." or a device type).
struct FunctionPack
{
    QString name;
    QList<quint16> validatorIndices;
};

// Reads auto_validators.bin and returns the flags of every validator for `code`: the function
// packs "FP_DEFAULT", the device type's (or for the KX-ONE each software option's "FP_" pack)
// and those of its measurement and option cards are switched on. Any fault in the file gives an
// empty map; the file is never partly used.
ValidatorFlags readValidators(const QString &path, const OrderCode &code);

// Switches on the validators of the first pack called `name`; a missing pack is only logged.
void enableFunctionPack(const QString &name, QVector<quint8> &flags, const QList<FunctionPack> &packs);

#endif // VALIDATORFLAGS_H
