#ifndef SCLPANEL_GOOSEDATATYPE_H
#define SCLPANEL_GOOSEDATATYPE_H

#include <QtGlobal>

namespace sclpanel {

// Type of a subscribed GOOSE value. Only the low two bits fit the relay's input word.
enum class GooseDataType : quint32 { Boolean = 0, Integer = 1, Unsigned = 2, FloatingPoint = 3, Unknown = 4 };

} // namespace sclpanel

#endif // SCLPANEL_GOOSEDATATYPE_H
