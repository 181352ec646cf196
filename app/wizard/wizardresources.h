#ifndef WIZARDRESOURCES_H
#define WIZARDRESOURCES_H

// Registers the wizards' built-in tables. They live in a static library, whose resources the linker
// would drop unless something refers to them; the wizard model calls this.
void initWizardResources();

#endif // WIZARDRESOURCES_H
