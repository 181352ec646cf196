#ifndef PROTOCOLMAPSLOG_H
#define PROTOCOLMAPSLOG_H

#include <QLoggingCategory>

// The diagnostic lines of the protocol maps.
// QT_LOGGING_RULES="kalvento.protocolmaps.debug=false" silences its debug lines,
// "kalvento.protocolmaps=false" all of them.
Q_DECLARE_LOGGING_CATEGORY(lcProtocolMaps)

#endif // PROTOCOLMAPSLOG_H
