/*
 * Gives the declared logging category its single definition and its runtime name.
 */
#include "operationlog.h"

Q_LOGGING_CATEGORY(lcOperation, "kalvento.operation")
