#include "data/logic.h"

#include "data/streamlimits.h"

#include <QDataStream>

namespace GC_NAMESPACE {

const qint32 Logic::current_version = 2;
qint32 Logic::loaded_version = 0;

Logic::Logic() = default;

void Logic::addLogicData(const LogicData &page)
{
    pages.append(page);
}

QVector<LogicData> &Logic::dataVector()
{
    return pages;
}

const QVector<LogicData> &Logic::dataVector() const
{
    return pages;
}

QDataStream &operator<<(QDataStream &stream, const Logic &logic)
{
    stream << Logic::current_version;
    StreamLimits::writeRecords(stream, logic.dataVector());
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Logic &logic)
{
    qint32 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok)
        return stream;
    Logic::loaded_version = version;
    // A newer writer may have changed the layout: refuse it so that no host takes it for an empty logic.
    if (version > Logic::current_version) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    StreamLimits::readRecords(stream, logic.dataVector(), StreamLimits::maxPages);
    return stream;
}

} // namespace GC_NAMESPACE
