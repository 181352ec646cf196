#include "data/logicpindata.h"

#include <QDataStream>

namespace GC_NAMESPACE {

// Position first, then direction, then the wire: the order of the file format.
QDataStream &operator<<(QDataStream &stream, const LogicPinData &pin)
{
    return stream << pin.pos() << qint32(pin.direction()) << pin.wireId();
}

QDataStream &operator>>(QDataStream &stream, LogicPinData &pin)
{
    pin = LogicPinData();
    QPointF pos;
    stream >> pos;
    if (stream.status() != QDataStream::Ok)
        return stream;
    pin.setPos(pos);
    qint32 direction = 0;
    stream >> direction;
    if (stream.status() != QDataStream::Ok)
        return stream;
    pin.setDirection(direction);
    WireId id;
    stream >> id;
    if (stream.status() != QDataStream::Ok)
        return stream;
    pin.setWireId(id);
    return stream;
}

} // namespace GC_NAMESPACE
