#ifndef ROWCONDITION_H
#define ROWCONDITION_H

#include "paramdb/paramtypes.h"

class PageHost;

// A parameter's row condition from visibility.txt, evaluated against the value cache: terms
// separated by ";", each a comparison "<handle><op><number>" (op "==", "!=", "<=" or ">="), a joiner
// "AND" or "OR", or anything else, which makes the whole condition true. Joiners pair with the
// results by position, strictly left to right. True when the parameter has no condition.
bool rowVisible(PageHost *host, db_param_handle_t handle);

#endif // ROWCONDITION_H
