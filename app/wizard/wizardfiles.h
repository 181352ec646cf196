#ifndef WIZARDFILES_H
#define WIZARDFILES_H

#include <QString>

// Where the wizard windows' file dialogs start, and the names they hand back.
namespace WizardFiles {

// The settings-file folder of the program's options (as the settings dialog keeps it), or the program's
// own data folder's SettingFiles when none is set.
QString startFolder();

// `path` with `suffix` ("kxwz") added when it ends in none of its own; an empty path stays empty.
QString withSuffix(const QString &path, const QString &suffix);

} // namespace WizardFiles

#endif // WIZARDFILES_H
