#ifndef DEVICELINKLOG_H
#define DEVICELINKLOG_H

#include <QLoggingCategory>

// The diagnostic lines of the device link.
// QT_LOGGING_RULES="kalvento.devicelink.debug=false" silences its debug lines,
// "kalvento.devicelink=false" all of them.
Q_DECLARE_LOGGING_CATEGORY(lcDeviceLink)

#endif // DEVICELINKLOG_H
