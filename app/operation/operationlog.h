#ifndef OPERATIONLOG_H
#define OPERATIONLOG_H

#include <QLoggingCategory>

// The diagnostic lines of the records, logs and event files.
// QT_LOGGING_RULES="kalvento.operation.debug=false" silences its debug lines,
// "kalvento.operation=false" all of them.
Q_DECLARE_LOGGING_CATEGORY(lcOperation)

#endif // OPERATIONLOG_H
