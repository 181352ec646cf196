#include "pageslog.h"

Q_LOGGING_CATEGORY(lcPages, "kalvento.pages")
