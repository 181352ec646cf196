#ifndef PRINTROWS_H
#define PRINTROWS_H

#include "printcontent.h"

#include "paramdb/paramtypes.h"

#include <QList>
#include <QStringList>

class PageHost;

// How pages and groups print their parameter rows.
namespace PrintRows {

// Appends one line per printed parameter (and one more per further set bit of an event mask) to
// the row lists of `content`. Values come fresh from the relay in live edit, from the value cache
// otherwise; a fresh read that fails leaves the values empty. A handle without a parameter adds no
// line, so the row lists stay parallel.
void collect(PageHost *host, const QList<db_param_handle_t> &handles, PrintContent &content);

// The printed value of a value text, one text per printed line: several for an event mask with
// several bits set. Empty when the parameter is not printed at all (an event mask's high half
// without texts).
QStringList printedValues(PageHost *host, const db_param_desc_t &desc, const QString &value);

} // namespace PrintRows

#endif // PRINTROWS_H
