#ifndef SHELLLOG_H
#define SHELLLOG_H

#include <QLoggingCategory>

// The diagnostic lines of the main window and its start-up.
// QT_LOGGING_RULES="kalvento.shell.debug=false" silences its debug lines,
// "kalvento.shell=false" all of them.
Q_DECLARE_LOGGING_CATEGORY(lcShell)

#endif // SHELLLOG_H
