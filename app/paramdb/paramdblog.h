#ifndef PARAMDBLOG_H
#define PARAMDBLOG_H

#include <QLoggingCategory>

// The diagnostic lines of the parameter database, the GUI description and the hardware configuration.
// QT_LOGGING_RULES="kalvento.paramdb.debug=false" silences its debug lines,
// "kalvento.paramdb=false" all of them.
Q_DECLARE_LOGGING_CATEGORY(lcParamDb)
// The order code's fields and the validators it enables, for a developer: off unless the logging rules
// turn "kalvento.paramdb.ordercode.debug" on ("kalvento.paramdb*.debug=true" shows both).
Q_DECLARE_LOGGING_CATEGORY(lcOrderCode)

#endif // PARAMDBLOG_H
