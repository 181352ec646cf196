#ifndef PAGECONDITION_H
#define PAGECONDITION_H

#include "paramdb/paramtypes.h"

class PageHost;
struct ItemStruct;

// What condition `index` of a menu node says about the page it names, with the cached value of its
// parameter read as a decimal integer ("1.5" reads as 0). A condition whose parameter has no value
// shows its page; only "visible" conditions hide one.
enum class PageCondition {
    Shown,
    Hidden,
    // An operator the pages do not evaluate: the page stays as it is.
    Unevaluated
};

PageCondition pageCondition(PageHost *host, const ItemStruct &node, int index);

// The cached value of a condition's parameter as a decimal integer ("1.5" reads as 0). False when
// there is none: no cache, a parameter the relay lacks (handle 0), or no value text for it. A
// condition without a value never hides what it governs.
bool conditionValue(PageHost *host, db_param_handle_t handle, int *value);

#endif // PAGECONDITION_H
