// Must not compile: the device link sits below the shell and cannot see its headers.
#include "shell/mainwindow.h"
