// Must not compile: the base layer sits below every subsystem and cannot see their headers.
#include "paramdb/graphstruct.h"
