#ifndef PAGESLOG_H
#define PAGESLOG_H

#include <QLoggingCategory>

// The diagnostic lines of the settings pages and their value cache.
// QT_LOGGING_RULES="kalvento.pages.debug=false" silences its debug lines,
// "kalvento.pages=false" all of them.
Q_DECLARE_LOGGING_CATEGORY(lcPages)

#endif // PAGESLOG_H
