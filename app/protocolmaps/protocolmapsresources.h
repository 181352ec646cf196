#ifndef PROTOCOLMAPSRESOURCES_H
#define PROTOCOLMAPSRESOURCES_H

// Registers the icons of the protocol map dialogs. They live in a static library, whose resources the
// linker would drop unless something refers to them; every window that uses them calls this.
void initProtocolMapsResources();

#endif // PROTOCOLMAPSRESOURCES_H
