#ifndef SHELL_COLORBUTTON_H
#define SHELL_COLORBUTTON_H

// ColorButton lives in the base layer so that the subsystems' editors can use it; this name stays for the
// shell's own code.
#include "base/colorbutton.h"

#endif // SHELL_COLORBUTTON_H
