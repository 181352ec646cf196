// The older mimic's view of the window: its parameters and the value cache's texts of them, the GUI
// description's measurement items and mimic file, and the error dialog.

#include "mainwindow.h"

#include "pages/databaseclient.h"

const db_param_desc_t *MainWindow::paramDescriptor(db_param_handle_t handle) const
{
    const db_param_desc_t *desc = nullptr;
    // The database answers handle 0 with its first record; only a parameter that has the handle counts,
    // as for the value cache.
    if (handle == 0 || m_paramDb.descriptor(handle, desc) != 0 || !desc || desc->handle != handle)
        return nullptr;
    return desc;
}

QList<QString> MainWindow::cachedValues(const QList<db_param_handle_t> &handles)
{
    return m_dbClient ? m_dbClient->values(handles) : QList<QString>();
}

QStringList MainWindow::mimicMeasurementItems()
{
    return m_guiDescription.mimicViewItems();
}

MimicDescription MainWindow::readMimicFile(const QString &path)
{
    return m_guiDescription.mimicObjects(path);
}

void MainWindow::reportMimicError(const QString &message)
{
    showErrorMessage(message, MessageKind::Warning);
}
