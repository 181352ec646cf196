/*
 * Defines the logging category its header declares, under its runtime name.
 */
#include "firmwarelog.h"

Q_LOGGING_CATEGORY(lcFirmware, "kalvento.firmware")
