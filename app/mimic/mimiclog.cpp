#include "mimiclog.h"

Q_LOGGING_CATEGORY(lcMimic, "kalvento.mimic")
