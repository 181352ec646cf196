#ifndef HOSTEDEDITOR_H
#define HOSTEDEDITOR_H

#include "base/packageeditor.h"

#include <QObject>

#include <functional>

// An editor whose unsaved work the main window itself measures and takes in, standing for it among the
// package's editors: the logic editors, whose diagram goes into the package through the logic handler, and
// the older mimic's work copy, which an editor that is gone left in the work folder.
class HostedEditor : public QObject, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    HostedEditor(
        std::function<QString()> name, std::function<bool()> unsaved, std::function<bool()> takeIn, QObject *parent);

    bool hasUnsavedPackageWork() const override { return m_unsaved(); }
    QString packageEditorName() const override { return m_name(); }
    bool takeInPackageWork() override { return m_takeIn(); }

private:
    std::function<QString()> m_name;
    std::function<bool()> m_unsaved;
    std::function<bool()> m_takeIn;
};

#endif // HOSTEDEDITOR_H
