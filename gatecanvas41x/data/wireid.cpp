#include "data/wireid.h"

#include "data/logic.h"

#include <QDataStream>

namespace GC_NAMESPACE {

QDataStream &operator<<(QDataStream &stream, const WireId &id)
{
    return stream << qint32(id.number()) << qint32(id.scriptNumber());
}

// The script number came with version 2; older streams hold the wire number only.
QDataStream &operator>>(QDataStream &stream, WireId &id)
{
    id = WireId();
    qint32 number = 0;
    stream >> number;
    if (stream.status() != QDataStream::Ok)
        return stream;
    id.setNumber(number);
    if (Logic::loaded_version >= 2) {
        qint32 scriptNumber = 0;
        stream >> scriptNumber;
        if (stream.status() != QDataStream::Ok)
            return stream;
        id.setScriptNumber(scriptNumber);
    }
    return stream;
}

} // namespace GC_NAMESPACE
