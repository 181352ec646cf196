#include "itemrecords.h"

#include "mimiceditorlists.h"
#include "recordvectorreader.h"

#include <QBuffer>
#include <QCache>
#include <QDataStream>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>

using recordvectorreader::checked;

namespace {

qint64 pictureLimit = qint64(8192) * 8192;
qint64 filePictureLimit = qint64(8192) * 8192;
thread_local ItemPictureBudget *currentBudget = nullptr;

// Encoded pictures by cache key, their cost in kilobytes. The key changes whenever a picture's pixels
// do, so a kept entry always holds the bytes of the picture it names.
constexpr int EncodedPictureKilobytes = 64 * 1024;

QMutex &encodedLock()
{
    static QMutex mutex;
    return mutex;
}

QCache<qint64, QByteArray> &encodedPictures()
{
    static QCache<qint64, QByteArray> cache(EncodedPictureKilobytes);
    return cache;
}

// The PNG file Qt's own picture writer would produce.
QByteArray encoded(const QPixmap &pixmap)
{
    const qint64 key = pixmap.cacheKey();
    {
        const QMutexLocker locker(&encodedLock());
        if (const QByteArray *bytes = encodedPictures().object(key))
            return *bytes;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(pixmap.toImage()))
        return QByteArray();
    buffer.close();
    const QMutexLocker locker(&encodedLock());
    encodedPictures().insert(key, new QByteArray(bytes), qMax(1, bytes.size() / 1024));
    return bytes;
}

} // namespace

ItemText::ItemText()
    : color(mimicDefaultTextColor())
{ }

void setMaxItemPicturePixels(qint64 pixels)
{
    pictureLimit = qMax<qint64>(pixels, 1);
}

qint64 maxItemPicturePixels()
{
    return pictureLimit;
}

void setMaxFilePicturePixels(qint64 pixels)
{
    filePictureLimit = qMax<qint64>(pixels, 1);
}

qint64 maxFilePicturePixels()
{
    return filePictureLimit;
}

ItemPictureBudget::ItemPictureBudget()
    : m_outer(currentBudget)
    , m_left(filePictureLimit)
{
    currentBudget = this;
}

ItemPictureBudget::~ItemPictureBudget()
{
    currentBudget = m_outer;
}

ItemPictureBudget *ItemPictureBudget::current()
{
    return currentBudget;
}

bool ItemPictureBudget::take(qint64 pixels)
{
    if (m_exceeded || pixels > m_left) {
        m_exceeded = true;
        return false;
    }
    m_left -= pixels;
    return true;
}

QString ItemPictureBudget::exceededMessage()
{
    return tr("Its pictures have more than %1 pixels in all.").arg(filePictureLimit);
}

void writeItemPicture(QDataStream &stream, const QPixmap &pixmap)
{
    if (pixmap.isNull()) {
        stream << qint32(0);
        return;
    }
    const QByteArray png = encoded(pixmap);
    if (png.isEmpty()) {
        // What Qt's writer makes of a picture that cannot be encoded.
        stream << pixmap;
        return;
    }
    stream << qint32(1);
    if (stream.writeRawData(png.constData(), png.size()) != png.size())
        stream.setStatus(QDataStream::WriteFailed);
}

void clearEncodedItemPictures()
{
    const QMutexLocker locker(&encodedLock());
    encodedPictures().clear();
}

void readItemColor(QDataStream &stream, QColor &color)
{
    qint8 spec = 0;
    quint16 alpha = 0, red = 0, green = 0, blue = 0, pad = 0;
    stream >> spec >> alpha >> red >> green >> blue >> pad;
    color = QColor();
    if (stream.status() != QDataStream::Ok)
        return;
    // Qt stores the colour model it reads without a look; a value outside the enumeration would then
    // travel through every colour conversion.
    if (spec < QColor::Invalid || spec > QColor::ExtendedRgb) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // Extended RGB keeps its components as half-precision floats: a NaN or an infinity is no colour, and a
    // NaN would not even compare equal to itself once written back.
    if (spec == QColor::ExtendedRgb) {
        for (const quint16 bits : {alpha, red, green, blue}) {
            if ((bits & 0x7c00) == 0x7c00) {
                stream.setStatus(QDataStream::ReadCorruptData);
                return;
            }
        }
    }
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << spec << alpha << red << green << blue << pad;
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    in >> color;
}

void readItemPicture(QDataStream &stream, QPixmap &pixmap)
{
    pixmap = QPixmap();
    qint32 marker = 0;
    stream >> marker;
    if (stream.status() != QDataStream::Ok || marker == 0 || !stream.device())
        return;
    QImageReader reader(stream.device(), "png");
    reader.setAutoDetectImageFormat(false);
    // The header alone tells the size; the pixels are only read for a picture within the limit.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > pictureLimit) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // A header without a size is decoded before it counts; one with a size counts before.
    ItemPictureBudget *budget = ItemPictureBudget::current();
    if (budget && size.isValid() && !budget->take(qint64(size.width()) * size.height())) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return;
    }
    if (budget && !size.isValid() && !budget->take(qint64(image.width()) * image.height())) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    pixmap = QPixmap::fromImage(image);
}

QDataStream &operator<<(QDataStream &stream, const ItemCondition &condition)
{
    return stream << qint32(condition.op) << condition.param << condition.value;
}

QDataStream &operator>>(QDataStream &stream, ItemCondition &condition)
{
    qint32 op = 0;
    stream >> op >> checked(condition.param) >> checked(condition.value);
    condition.op = op;
    return stream;
}

QDataStream &operator<<(QDataStream &stream, const ItemImage &image)
{
    stream << qint32(image.width) << qint32(image.height);
    writeItemPicture(stream, image.pixmap);
    return stream << image.fileName << image.conditions;
}

QDataStream &operator>>(QDataStream &stream, ItemImage &image)
{
    qint32 width = 0;
    qint32 height = 0;
    stream >> width >> height;
    image.width = width;
    image.height = height;
    readItemPicture(stream, image.pixmap);
    return stream >> checked(image.fileName) >> image.conditions;
}

// The position comes first in the stream, before the text.
QDataStream &operator<<(QDataStream &stream, const ItemText &text)
{
    return stream << text.pos << text.text << qint32(text.fontSize) << text.color << text.bgColor << text.conditions;
}

QDataStream &operator>>(QDataStream &stream, ItemText &text)
{
    qint32 fontSize = 0;
    stream >> text.pos >> checked(text.text) >> fontSize;
    text.fontSize = fontSize;
    readItemColor(stream, text.color);
    readItemColor(stream, text.bgColor);
    return stream >> text.conditions;
}

QDataStream &operator<<(QDataStream &stream, const ItemMeasurement &measurement)
{
    return stream << measurement.text << measurement.param;
}

QDataStream &operator>>(QDataStream &stream, ItemMeasurement &measurement)
{
    return stream >> checked(measurement.text) >> checked(measurement.param);
}

QDataStream &operator>>(QDataStream &stream, QVector<ItemCondition> &conditions)
{
    return recordvectorreader::read(stream, conditions, ItemCondition::MinimumStreamBytes);
}

QDataStream &operator>>(QDataStream &stream, QVector<ItemImage> &images)
{
    return recordvectorreader::read(stream, images, ItemImage::MinimumStreamBytes);
}

QDataStream &operator>>(QDataStream &stream, QVector<ItemText> &texts)
{
    return recordvectorreader::read(stream, texts, ItemText::MinimumStreamBytes);
}

QDataStream &operator>>(QDataStream &stream, QVector<ItemMeasurement> &measurements)
{
    return recordvectorreader::read(stream, measurements, ItemMeasurement::MinimumStreamBytes);
}
