#ifndef SETTINGSFILERESOURCES_H
#define SETTINGSFILERESOURCES_H

// Registers the images of the settings-file tools. They live in a static library, whose resources
// the linker would drop unless something refers to them; every widget that uses them calls this.
void initSettingsFileResources();

#endif // SETTINGSFILERESOURCES_H
