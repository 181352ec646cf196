/*
 * Finds the package editors below a root object and asks or tells all of them at once.
 * editorObjectsOf() does the search, editorsOf() casts its result, and anyUnsaved() and
 * markAllSaved() loop over that. A null root gives an empty list, so nothing counts as unsaved.
 */
#include "packageeditor.h"

PackageEditor::~PackageEditor() = default;

QString PackageEditor::unsavedPackagePart() const
{
    return QString();
}

void PackageEditor::markPackageWorkSaved() { }

// findChildren() searches descendants only, so root itself is never listed, even when it is an
// editor.
QList<QObject *> PackageEditor::editorObjectsOf(const QObject *root)
{
    QList<QObject *> editors;
    if (!root)
        return editors;
    // Found by the interface's name, not by a type known here: the panels' libraries declare their own.
    const QList<QObject *> objects = root->findChildren<QObject *>();
    for (QObject *object : objects) {
        if (qobject_cast<PackageEditor *>(object))
            editors.append(object);
    }
    return editors;
}

QList<PackageEditor *> PackageEditor::editorsOf(const QObject *root)
{
    QList<PackageEditor *> editors;
    const QList<QObject *> objects = editorObjectsOf(root);
    for (QObject *object : objects)
        editors.append(qobject_cast<PackageEditor *>(object));
    return editors;
}

bool PackageEditor::anyUnsaved(const QObject *root)
{
    const QList<PackageEditor *> editors = editorsOf(root);
    for (const PackageEditor *editor : editors) {
        if (editor->hasUnsavedPackageWork())
            return true;
    }
    return false;
}

void PackageEditor::markAllSaved(const QObject *root)
{
    const QList<PackageEditor *> editors = editorsOf(root);
    for (PackageEditor *editor : editors)
        editor->markPackageWorkSaved();
}
