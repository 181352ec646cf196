/*
 * Turns a FileRequest into a modal file dialog, runs it and returns the first selected path, or an
 * empty string if the user cancels.
 */
#include "filechooser.h"

#include <QStandardPaths>
#include <QUrl>

namespace sclpanel {

QString runFileDialog(const FileRequest &request)
{
    QFileDialog dialog(nullptr, request.caption, QString(), request.nameFilter);
    dialog.setSidebarUrls({QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)),
        QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))});
    dialog.setAcceptMode(request.acceptMode);
    // Without a suffix in the request, a typed name comes back without one added.
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace sclpanel
