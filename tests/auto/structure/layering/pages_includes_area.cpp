// Must not compile: the main window's area headers are its own, even where the shell's include root is
// visible; a subsystem reaches the window through its host interface.
#include "shell/relaysession.h"
