#ifndef GENWIZRESOURCES_H
#define GENWIZRESOURCES_H

#include <QString>

class WizardModel;

namespace GenWizResources {
inline const QString ParamTable = QStringLiteral(":/genwizres/prm_vals.txt");
inline const QString TextTable = QStringLiteral(":/genwizres/prm_texts.txt");
} // namespace GenWizResources

// Registers the generator wizard's built-in tables. They live in a static library, whose resources the
// linker would drop unless something refers to them.
void initGenWizResources();

// Loads both built-in tables into `model`. They are the program's own: on failure the message comes back
// in `error` and the caller ends the program with it.
bool loadGenWizTables(WizardModel &model, QString *error = nullptr);

#endif // GENWIZRESOURCES_H
