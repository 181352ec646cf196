#ifndef XMLTEXT_H
#define XMLTEXT_H

#include "kxcommon_global.h"

#include <QString>

namespace XmlText {

// A text as XML 1.0 can hold it: characters the format forbids (control characters, lone surrogates,
// U+FFFE and U+FFFF) are dropped, and line ends become LF, as any reader would turn them, so that what
// is written reads back as written.
KXCOMMON_EXPORT QString clean(const QString &text);

} // namespace XmlText

#endif // XMLTEXT_H
