/*
 * Defines the category object behind the header's declaration, under its rule name.
 */
#include "settingsfilelog.h"

Q_LOGGING_CATEGORY(lcSettingsFile, "kalvento.settingsfile")
