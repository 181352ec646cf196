#ifndef SHELLBASERESOURCES_H
#define SHELLBASERESOURCES_H

// Registers the base layer's icons. They live in a static library, whose resources the linker would drop
// unless something refers to them; every class that shows them calls this.
void initShellBaseResources();

#endif // SHELLBASERESOURCES_H
