#ifndef MIMIC450RESOURCES_H
#define MIMIC450RESOURCES_H

// Registers the built-in item libraries. They live in a static library, whose resources the linker
// would drop unless something refers to them; every class that reads them calls this.
void initMimic450Resources();

#endif // MIMIC450RESOURCES_H
