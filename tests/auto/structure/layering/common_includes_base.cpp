// Must not compile: the common library sits below the program and every library, and cannot see their headers.
#include "base/colorsettings.h"
