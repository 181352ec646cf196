#ifndef RECORDVECTORREADER_H
#define RECORDVECTORREADER_H

#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <QVector>
#include <QtEndian>

#include <limits>

// Reading a QVector of mimic records from a stream as Qt's own container reader does (the stored count,
// then the records in order; an empty vector after an error; a status that was bad before the call put
// back), with one difference: Qt reserves whatever count the input states, so a corrupt file asks for
// gigabytes and ends in bad_alloc. Here a count that the rest of the input cannot hold, at the smallest
// size a record takes, is refused before anything is reserved: the vector stays empty and the stream
// reports ReadCorruptData.
namespace recordvectorreader {

// Keeps the stream's status over one container read, as Qt's container readers do.
class StatusKeeper
{
public:
    explicit StatusKeeper(QDataStream &stream)
        : m_stream(stream)
        , m_old(stream.status())
    {
        if (!stream.device() || !stream.device()->isTransactionStarted())
            stream.resetStatus();
    }
    ~StatusKeeper()
    {
        if (m_old != QDataStream::Ok) {
            m_stream.resetStatus();
            m_stream.setStatus(m_old);
        }
    }
    StatusKeeper(const StatusKeeper &) = delete;
    StatusKeeper &operator=(const StatusKeeper &) = delete;

private:
    QDataStream &m_stream;
    QDataStream::Status m_old;
};

// How many records of at least `minimumBytes` each the rest of the stream's device can still hold. A
// sequential device (a socket) may not have received all of it yet: there the bytes at hand bound only
// what is reserved, and the read itself finds the end.
inline bool countFits(QDataStream &stream, quint32 count, qint64 minimumBytes, qint64 *reservable)
{
    QIODevice *device = stream.device();
    if (!device)
        return false;
    if (count > quint32(std::numeric_limits<int>::max()))
        return false;
    const qint64 room = qMax<qint64>(device->bytesAvailable(), 0);
    const qint64 capacity = room / qMax<qint64>(minimumBytes, 1);
    if (!device->isSequential() && qint64(count) > capacity)
        return false;
    *reservable = qMin<qint64>(count, capacity);
    return true;
}

template<typename T> QDataStream &read(QDataStream &stream, QVector<T> &vector, qint64 minimumBytes)
{
    StatusKeeper keeper(stream);
    vector.clear();
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return stream;
    qint64 reservable = 0;
    if (!countFits(stream, count, minimumBytes, &reservable)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    vector.reserve(int(reservable));
    for (quint32 i = 0; i < count; ++i) {
        T record;
        stream >> record;
        if (stream.status() != QDataStream::Ok) {
            vector.clear();
            break;
        }
        vector.append(record);
    }
    return stream;
}

// Qt's string reader grows the string a megabyte at a time up to the length the input states and only
// then finds the input too short, so a few corrupt bytes cost megabytes each. A length the rest of a
// file or buffer cannot hold is refused at once, ending as Qt's reader ends: the rest of the input
// consumed, an empty string and ReadPastEnd (a stream already in error keeps its status, as with Qt's
// reader, which goes on reading after an error). Everything else is read by Qt's own reader.
inline QDataStream &readString(QDataStream &stream, QString &string)
{
    QIODevice *device = stream.device();
    quint32 bytes = 0;
    if (!device || device->isSequential() || stream.version() < 2
        || device->peek(reinterpret_cast<char *>(&bytes), sizeof bytes) != qint64(sizeof bytes))
        return stream >> string;
    bytes = stream.byteOrder() == QDataStream::BigEndian ? qFromBigEndian(bytes) : qFromLittleEndian(bytes);
    const qint64 rest = device->bytesAvailable() - qint64(sizeof bytes);
    if (bytes == 0xffffffffu || (bytes & 1u) || qint64(bytes) <= rest)
        return stream >> string;
    device->skip(device->bytesAvailable());
    string.clear();
    stream.setStatus(QDataStream::ReadPastEnd);
    return stream;
}

// A string member read through readString() inside a chain of >>.
struct CheckedString
{
    QString &string;
};

inline CheckedString checked(QString &string)
{
    return {string};
}

inline QDataStream &operator>>(QDataStream &stream, CheckedString target)
{
    return readString(stream, target.string);
}

} // namespace recordvectorreader

#endif // RECORDVECTORREADER_H
