#ifndef REGMAPPANELLOG_H
#define REGMAPPANELLOG_H

#include <QLoggingCategory>

// The diagnostic lines of the register-map panel.
// QT_LOGGING_RULES="kalvento.regmappanel.debug=false" silences its debug lines,
// "kalvento.regmappanel=false" all of them.
Q_DECLARE_LOGGING_CATEGORY(lcRegMapPanel)

#endif // REGMAPPANELLOG_H
