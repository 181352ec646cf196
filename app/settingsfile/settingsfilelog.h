#ifndef SETTINGSFILELOG_H
#define SETTINGSFILELOG_H

#include <QLoggingCategory>

// The diagnostic lines of the settings packages.
// QT_LOGGING_RULES="kalvento.settingsfile.debug=false" silences its debug lines,
// "kalvento.settingsfile=false" all of them.
Q_DECLARE_LOGGING_CATEGORY(lcSettingsFile)

#endif // SETTINGSFILELOG_H
