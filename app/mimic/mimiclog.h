#ifndef MIMICLOG_H
#define MIMICLOG_H

#include <QLoggingCategory>

// The diagnostic lines of the older series' mimic.
// QT_LOGGING_RULES="kalvento.mimic.debug=false" silences its debug lines,
// "kalvento.mimic=false" all of them.
Q_DECLARE_LOGGING_CATEGORY(lcMimic)

#endif // MIMICLOG_H
