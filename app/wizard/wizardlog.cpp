/*
 * Defines the logging category that the header declares for the wizards.
 */
#include "wizardlog.h"

Q_LOGGING_CATEGORY(lcWizard, "kalvento.wizard")
