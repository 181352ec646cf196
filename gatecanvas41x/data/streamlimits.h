#ifndef GC_STREAMLIMITS_H
#define GC_STREAMLIMITS_H

#include "gatecanvas_global.h"

#include <QDataStream>
#include <QPointF>
#include <QVector>

#include <cmath>

namespace GC_NAMESPACE {
namespace StreamLimits {

// Logic files and clipboard payloads come from outside. Counts above these are taken as damage:
// they lie far beyond anything the editors make (a page of some thousands of elements, gates of
// at most ten inputs) and keep a forged count from driving a long read loop.
constexpr quint32 maxPages = 1000;
constexpr quint32 maxElementsPerPage = 100000;
constexpr quint32 maxPinsPerElement = 256;
// The pins one wire number may join on a page (an output and the inputs it feeds). The editors
// refuse a logic beyond it (LogicReview): restoring and drawing such a wire costs with its pins.
constexpr int maxPinsPerWire = 4096;
// Element places beyond this (or not finite) are damage too: the canvas works in whole pixels.
constexpr double maxCoordinate = 1e7;

inline bool isPlace(const QPointF &pos)
{
    return std::isfinite(pos.x()) && std::isfinite(pos.y()) && std::fabs(pos.x()) <= maxCoordinate
        && std::fabs(pos.y()) <= maxCoordinate;
}

// Reads a count and that many records one by one (never reserving from the count). The vector is
// emptied first; when a record fails or the count is over the limit it is left empty and the
// stream keeps a failed status.
template<typename T> void readRecords(QDataStream &in, QVector<T> &records, quint32 limit)
{
    records.clear();
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return;
    if (count > limit) {
        in.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    for (quint32 i = 0; i < count; ++i) {
        T record;
        in >> record;
        if (in.status() != QDataStream::Ok) {
            records.clear();
            return;
        }
        records.append(record);
    }
    // The growth left room for as many again: a page of many elements held while its scene is made
    // would keep it.
    if (records.capacity() > records.size())
        records.squeeze();
}

template<typename T> void writeRecords(QDataStream &out, const QVector<T> &records)
{
    out << quint32(records.size());
    for (const T &record : records)
        out << record;
}

} // namespace StreamLimits
} // namespace GC_NAMESPACE

#endif // GC_STREAMLIMITS_H
