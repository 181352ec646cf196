#ifndef OPERATIONRESOURCES_H
#define OPERATIONRESOURCES_H

// Registers the images of the relay operation dialogs. They live in a static library, whose
// resources the linker would drop unless something refers to them; every dialog that uses them
// calls this.
void initOperationResources();

#endif // OPERATIONRESOURCES_H
