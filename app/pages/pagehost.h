#ifndef PAGEHOST_H
#define PAGEHOST_H

#include "paramdb/paramtypes.h"

#include <QList>
#include <QString>

class ParamDatabase;

// What the settings pages and the value cache ask of the main window. The main window implements
// it; tests give a small fake.
class PageHost
{
public:
    virtual ~PageHost() = default;

    // The open relay's parameters.
    virtual ParamDatabase &paramDatabase() = 0;
    // True while edits go to the relay at once (the live-edit switch is on).
    virtual bool isLiveEdit() const = 0;
    // True while a settings file is open.
    virtual bool isFileOpen() const = 0;
    // True while a relay connection is up, as the main window last set it.
    virtual bool isOnline() const = 0;

    // Reports a message to the user: type 1 an error, 0 an information.
    virtual void showErrorMessage(const QString &message, int type = 0) = 0;
    // Shows a short result in the status bar.
    virtual void setStatusText(const QString &text) = 0;
    // Tells the pages that the values were saved (the rows take their shown values as saved).
    virtual void emitSaved() = 0;
    // Rebuilds the signal-name lists of the editors after a user text changed.
    virtual void updateTrans() = 0;
};

#endif // PAGEHOST_H
