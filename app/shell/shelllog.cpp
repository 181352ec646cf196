/*
 * Defines the logging category that the shell's diagnostic lines go through.
 */
#include "shelllog.h"

Q_LOGGING_CATEGORY(lcShell, "kalvento.shell")
