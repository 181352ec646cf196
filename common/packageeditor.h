#ifndef PACKAGEEDITOR_H
#define PACKAGEEDITOR_H

#include "kxcommon_global.h"

#include <QList>
#include <QObject>
#include <QString>

// A window that edits a member of the open settings package and may hold work that the member does not hold
// yet. Before the package is saved (and so before it is closed, replaced or the program ends) the program asks
// every such window among its children whether it holds such work, names it in one question ("The <name>
// holds changes that are not in the settings file yet.") and, if the user wants it, has the window take it
// in. A window joins by implementing this interface and naming it in its Q_INTERFACES; no list names the
// windows. The interface lives here, below every library, so that the panels implement it too.
class KXCOMMON_EXPORT PackageEditor
{
public:
    virtual ~PackageEditor();

    // True while the window holds work that its member in the work folder does not.
    virtual bool hasUnsavedPackageWork() const = 0;
    // What the question calls the window, as the user knows it ("Modbus Gateway").
    virtual QString packageEditorName() const = 0;
    // Which of its documents holds the work, for a window of several ("Mimic 1"); empty for the others.
    virtual QString unsavedPackagePart() const;
    // Puts that work into its member in the work folder. False when it could not, after the window (or the
    // program that stores the member for it) has said why: the save of the package stops then.
    virtual bool takeInPackageWork() = 0;
    // The member now holds what the window shows: the package has just been loaded, or the program has
    // stored what the window handed it for the package. A window that tells this itself ignores it.
    virtual void markPackageWorkSaved();

    // Every editor among the descendants of `root`, in the order of the object tree; and the objects they are,
    // for a caller that runs events between them and guards them.
    static QList<PackageEditor *> editorsOf(const QObject *root);
    static QList<QObject *> editorObjectsOf(const QObject *root);
    // Whether any of them holds unsaved work.
    static bool anyUnsaved(const QObject *root);
    // Tells each of them that the package holds what it shows.
    static void markAllSaved(const QObject *root);
};

#define PackageEditor_iid "com.tovenz.kalvento.PackageEditor/1.0"
Q_DECLARE_INTERFACE(PackageEditor, PackageEditor_iid)

#endif // PACKAGEEDITOR_H
