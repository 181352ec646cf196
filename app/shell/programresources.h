#ifndef PROGRAMRESOURCES_H
#define PROGRAMRESOURCES_H

// Registers every resource file that the program's subsystems compile in. Each subsystem is a static
// library, and the linker keeps a resource file's object only when something refers to it: an image or
// certificate that nothing registers is simply missing from the program. The main window calls this
// first; a new .qrc file of the program gets its line here.
void registerProgramResources();

#endif // PROGRAMRESOURCES_H
