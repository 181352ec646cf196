#include "protocolmapslog.h"

Q_LOGGING_CATEGORY(lcProtocolMaps, "kalvento.protocolmaps")
