/*
 * Defines two logging categories; the second starts at info level.
 */
#include "paramdblog.h"

Q_LOGGING_CATEGORY(lcParamDb, "kalvento.paramdb")
Q_LOGGING_CATEGORY(lcOrderCode, "kalvento.paramdb.ordercode", QtInfoMsg)
