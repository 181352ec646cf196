#ifndef RESTOREVALUES_H
#define RESTOREVALUES_H

#include "base/textlines.h"

#include <QByteArray>
#include <QString>

// The parameter values a settings restore sends, made from a package's "values.txt": the relay's
// operating mode is kept apart, set on its own around the values.
class RestoreValues
{
public:
    // Every line of `values` but those of the parameter "RELE_MODE", each ended by a line feed (carriage
    // returns before it are dropped). The last blank-separated piece of the last mode line
    // with a plain value (no control character) goes to `mode`, and `found` tells whether there was one.
    static QByteArray withoutRelayMode(const QByteArray &values, QString *mode, bool *found);
    // The same with the lines (without line feeds and the carriage returns before them) taken from `lines`
    // one at a time.
    static QByteArray withoutRelayMode(const TextLines::ByteSource &lines, QString *mode, bool *found);
};

#endif // RESTOREVALUES_H
