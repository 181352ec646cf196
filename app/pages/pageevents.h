#ifndef PAGEEVENTS_H
#define PAGEEVENTS_H

#include <QObject>

// The main window's announcements that the pages follow. The main window owns one and passes its
// own signals on to it, so that the pages connect without knowing the window's class.
class PageEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // The settings dialog's values were applied.
    void settingsChanged();
    // The values were saved while offline, or the relay reported new settings set.
    void saved();
    // The interface language or the signal names changed.
    void translationChanged();
    // The logic was written to the relay.
    void logicSent();
};

#endif // PAGEEVENTS_H
