/*
 * Defines the logging category through which the device link writes its diagnostics.
 */
#include "devicelinklog.h"

Q_LOGGING_CATEGORY(lcDeviceLink, "kalvento.devicelink")
