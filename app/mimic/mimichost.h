#ifndef MIMICHOST_H
#define MIMICHOST_H

#include "mimiclog.h"

#include "paramdb/guidescription.h"
#include "paramdb/paramtypes.h"

#include <QDebug>
#include <QList>
#include <QString>
#include <QStringList>

// What the older-series mimic asks of the main window: the open relay's parameters by name, their
// descriptors and their values in the value cache, and the status bar. The main window implements
// it; tests give a small fake.
class MimicHost
{
public:
    virtual ~MimicHost() = default;

    // The handle of the parameter of that name (taken as Latin-1); 0 when the relay has none.
    virtual db_param_handle_t paramHandle(const QString &name) const = 0;
    // The parameter's descriptor; null for handle 0 and for a handle without a parameter. It
    // belongs to the parameter database and is read at once, never kept.
    virtual const db_param_desc_t *paramDescriptor(db_param_handle_t handle) const = 0;
    // The value cache's display texts of these parameters, in their order. A handle without a
    // descriptor gives no entry, so the answer may be shorter than the question; it is empty while
    // the cache is empty. Online, the device link also polls the parameters asked for.
    virtual QList<QString> cachedValues(const QList<db_param_handle_t> &handles) = 0;

    // Shows a short text in the status bar.
    virtual void setStatusText(const QString &text) = 0;
    // Shows the status bar's progress at `value` percent; at 100 the bar goes again shortly after.
    virtual void setProgress(int value) = 0;

    // The mimic editor's side of the window. The defaults serve a window that has not wired them yet.
    // The measurement parameters the relay's GUI description offers to the mimic.
    virtual QStringList mimicMeasurementItems() { return QStringList(); }
    // Reads a mimic.xml through the window's GUI description.
    virtual MimicDescription readMimicFile(const QString &path)
    {
        GuiDescription reader;
        return reader.mimicObjects(path);
    }
    // Tells the user of a failure (the window's error dialog and history): a mimic that could not be read,
    // or one that could not be saved.
    virtual void reportMimicError(const QString &message) { qCWarning(lcMimic).noquote() << message; }
    virtual void reportMimicSaveFailure(const QString &message) { qCWarning(lcMimic).noquote() << message; }
};

#endif // MIMICHOST_H
