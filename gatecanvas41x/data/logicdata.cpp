/*
 * Keeps one page's elements and its name, and streams them as a counted run of element records
 * followed by the name.
 */
#include "data/logicdata.h"

#include "data/streamlimits.h"

#include <QDataStream>

namespace GC_NAMESPACE {

LogicData::LogicData() = default;

void LogicData::setData(const QVector<LogicGateData> &data)
{
    gates = data;
}

QVector<LogicGateData> &LogicData::gateDataVector()
{
    return gates;
}

const QVector<LogicGateData> &LogicData::gateDataVector() const
{
    return gates;
}

void LogicData::setSchemeName(const QString &schemeName)
{
    name = schemeName;
}

QString LogicData::schemeName() const
{
    return name;
}

QDataStream &operator<<(QDataStream &stream, const LogicData &page)
{
    StreamLimits::writeRecords(stream, page.gateDataVector());
    return stream << page.schemeName();
}

QDataStream &operator>>(QDataStream &stream, LogicData &page)
{
    // Start from an empty page, so that a reused object keeps no old name when the read stops
    // early.
    page = LogicData();
    StreamLimits::readRecords(stream, page.gateDataVector(), StreamLimits::maxElementsPerPage);
    if (stream.status() != QDataStream::Ok)
        return stream;
    QString name;
    stream >> name;
    // A name cut short leaves the elements just read with an empty name, and only the status shows
    // the failure.
    if (stream.status() == QDataStream::Ok)
        page.setSchemeName(name);
    return stream;
}

} // namespace GC_NAMESPACE
