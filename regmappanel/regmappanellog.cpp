/*
 * Defines the logging category that the panel's diagnostic lines go through.
 */
#include "regmappanellog.h"

Q_LOGGING_CATEGORY(lcRegMapPanel, "kalvento.regmappanel")
