#ifndef WIZARDLOG_H
#define WIZARDLOG_H

#include <QLoggingCategory>

// The diagnostic lines of the setting wizards.
// QT_LOGGING_RULES="kalvento.wizard.debug=false" silences its debug lines,
// "kalvento.wizard=false" all of them.
Q_DECLARE_LOGGING_CATEGORY(lcWizard)

#endif // WIZARDLOG_H
