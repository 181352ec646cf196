#ifndef SCLPANEL_FILECHOOSER_H
#define SCLPANEL_FILECHOOSER_H

#include "sclpanel_global.h"

#include <QFileDialog>
#include <QString>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace sclpanel {

// One file question of the panel or of one of its editors.
struct FileRequest
{
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QString caption;
    QString nameFilter;
    // Appended by the dialog to a typed name without one (save dialogs).
    QString defaultSuffix;
};

// Answers a file question with the chosen path; an empty path cancels. The panel asks every file
// question through one of these, so that a caller (a test, a script) can answer without a dialog.
using FileChooser = std::function<QString(const FileRequest &request)>;

// The dialog the panel shows by default: a QFileDialog without parent whose side bar holds the home
// and desktop folders.
SCLPANEL_EXPORT QString runFileDialog(const FileRequest &request);

} // namespace sclpanel

#endif // SCLPANEL_FILECHOOSER_H
