#include "wizardfileactions.h"

#include "wizardfiles.h"

#include <QFileDialog>

WizardFileActions::WizardFileActions(QWidget *parent, const QString &filter, const QString &suffix)
    : m_parent(parent), m_filter(filter), m_suffix(suffix)
{
}

QString WizardFileActions::choose(DialogKind kind)
{
    if (m_chooser)
        return m_chooser(kind);
    // The dialogs start in the settings-file folder; a name typed without the wizard's suffix gets it.
    if (kind == OpenDialog)
        return QFileDialog::getOpenFileName(m_parent, tr("Open file"), WizardFiles::startFolder(), m_filter);
    return WizardFiles::withSuffix(
        QFileDialog::getSaveFileName(m_parent, tr("Save file"), WizardFiles::startFolder(), m_filter), m_suffix);
}

QString WizardFileActions::request(const QString &name)
{
    if (!name.isEmpty())
        m_requestedFile = name;
    return name;
}

QString WizardFileActions::chooseOpen()
{
    return request(choose(OpenDialog));
}

QString WizardFileActions::chooseSave()
{
    // The confirmation takes the requested name: after a failed "Save as" that is still the other file.
    if (m_fileKnown)
        return request(m_currentFile);
    return chooseSaveAs();
}

QString WizardFileActions::chooseSaveAs()
{
    return request(choose(SaveDialog));
}

void WizardFileActions::takeRequested()
{
    m_currentFile = m_requestedFile;
    m_fileKnown = 1;
}
