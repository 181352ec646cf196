#ifndef BASERESOURCES_H
#define BASERESOURCES_H

// Registers the base layer's icons. They live in a static library, whose resources the linker would drop
// unless something refers to them; every class that shows them calls this.
void initBaseResources();

#endif // BASERESOURCES_H
