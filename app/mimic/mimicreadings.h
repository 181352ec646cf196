#ifndef MIMICREADINGS_H
#define MIMICREADINGS_H

#include "paramdb/paramtypes.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class MimicHost;

// The relay readings of the mimic symbols, through the window's value cache. The cache leaves out
// the parameters it has no descriptor for, so its texts are matched back to the parameters by
// handle, never by position; without a host, for a parameter the relay lacks, or while the cache is
// empty, a reading is an empty text.
namespace MimicReadings {

// The value texts of the parameters, one per handle, from one request. `present` (when given) tells
// for each whether the cache answered for it; the others are empty.
QStringList values(MimicHost *host, const QList<db_param_handle_t> &handles, QVector<bool> *present = nullptr);
// The same for parameters given by name.
QStringList valuesByName(MimicHost *host, const QStringList &names, QVector<bool> *present = nullptr);
// One parameter's value text, empty when there is none.
QString value(MimicHost *host, const QString &name);
// A value text read as a decimal integer; 0 when it is no number.
int number(const QString &text);
// "0=CB cart;1=CB;2=;3=Disc" as value -> name, the name being what follows the entry's last "=".
// Entries without "=" or without a numeric value are skipped; the first entry of a value counts.
QMap<int, QString> optionNames(const QString &options);

} // namespace MimicReadings

#endif // MIMICREADINGS_H
