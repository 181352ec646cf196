#ifndef WIZARDFILES_H
#define WIZARDFILES_H

#include <QString>

#include <functional>

class QWidget;

// Where the wizard windows' file dialogs start, and the names they hand back.
namespace WizardFiles {

// The settings-file folder of the program's options (as the settings dialog keeps it), or the program's
// own data folder's SettingFiles when none is set.
QString startFolder();

// `path` with `suffix` ("kxwz") added when it ends in none of its own; an empty path stays empty.
QString withSuffix(const QString &path, const QString &suffix);

// The question before the program ends with unsaved edits in the wizard called `wizard` ("transformer"):
// `question` when set (tests answer it), else a box over `parent`. Save runs `save`, which says whether the
// edits are saved now. True when the program may end.
bool confirmExit(QWidget *parent, const QString &wizard, const std::function<int()> &question,
    const std::function<bool()> &save);

} // namespace WizardFiles

#endif // WIZARDFILES_H
