#ifndef FIRMWARELOG_H
#define FIRMWARELOG_H

#include <QLoggingCategory>

// The diagnostic lines of the firmware updates and the TFTP server.
// QT_LOGGING_RULES="kalvento.firmware.debug=false" silences its debug lines,
// "kalvento.firmware=false" all of them.
Q_DECLARE_LOGGING_CATEGORY(lcFirmware)

#endif // FIRMWARELOG_H
