#ifndef MIMIC450LOG_H
#define MIMIC450LOG_H

#include <QLoggingCategory>

// The diagnostic lines of the 450-series mimic and its editors.
// QT_LOGGING_RULES="kalvento.mimic450.debug=false" silences its debug lines,
// "kalvento.mimic450=false" all of them.
Q_DECLARE_LOGGING_CATEGORY(lcMimic450)

#endif // MIMIC450LOG_H
