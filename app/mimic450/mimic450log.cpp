#include "mimic450log.h"

Q_LOGGING_CATEGORY(lcMimic450, "kalvento.mimic450")
