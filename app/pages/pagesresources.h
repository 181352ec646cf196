#ifndef PAGESRESOURCES_H
#define PAGESRESOURCES_H

// Registers the images of the settings pages. They live in a static library, whose resources the
// linker would drop unless something refers to them; every widget that uses them calls this.
void initPagesResources();

#endif // PAGESRESOURCES_H
