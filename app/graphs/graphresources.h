#ifndef GRAPHRESOURCES_H
#define GRAPHRESOURCES_H

// Registers the images of the graph pop-out windows. They live in a static library, whose resources
// the linker would drop unless something refers to them; every window that uses them calls this.
void initGraphResources();

#endif // GRAPHRESOURCES_H
