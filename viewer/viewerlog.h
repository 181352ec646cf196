#ifndef VIEWERLOG_H
#define VIEWERLOG_H

#include <QLoggingCategory>

// The diagnostic lines of the record viewer.
// QT_LOGGING_RULES="kalvento.viewer.debug=false" silences its debug lines,
// "kalvento.viewer=false" all of them.
Q_DECLARE_LOGGING_CATEGORY(lcViewer)

#endif // VIEWERLOG_H
