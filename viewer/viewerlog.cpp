/*
 * Defines the logging category under the name the filter rules match.
 */
#include "viewerlog.h"

Q_LOGGING_CATEGORY(lcViewer, "kalvento.viewer")
