#ifndef MIMIC450TEST_H
#define MIMIC450TEST_H

#include "mimic450/itemproperties.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>

// What the mimic item tests share: streams pinned to the relay's format, a picture, and a field-by-field
// comparison of records.
namespace mimic450test {

inline QByteArray written(const ItemProperties &item, int version)
{
    const MimicVersionScope scope(mimicWriteVersion, version);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << item;
    return bytes;
}

template<typename T> QByteArray streamed(const T &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << value;
    return bytes;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QPixmap picture(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(2, 2, width - 4, height - 4, colour);
    painter.end();
    return QPixmap::fromImage(image);
}

inline bool samePixels(const QPixmap &a, const QPixmap &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

inline bool sameConditions(const QVector<ItemCondition> &a, const QVector<ItemCondition> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].op != b[i].op || a[i].param != b[i].param || a[i].value != b[i].value)
            return false;
    return true;
}

// Every member but the current picture and text, which files do not keep.
inline void compareRecords(const ItemProperties &a, const ItemProperties &b)
{
    QCOMPARE(a.imageCount(), b.imageCount());
    for (int i = 0; i < a.imageCount(); ++i) {
        const ItemImage &x = a.images().at(i);
        const ItemImage &y = b.images().at(i);
        QCOMPARE(x.width, y.width);
        QCOMPARE(x.height, y.height);
        QVERIFY(samePixels(x.pixmap, y.pixmap));
        QCOMPARE(x.fileName, y.fileName);
        QVERIFY(sameConditions(x.conditions, y.conditions));
    }
    QCOMPARE(a.measurementCount(), b.measurementCount());
    for (int i = 0; i < a.measurementCount(); ++i) {
        QCOMPARE(a.measurementText(i), b.measurementText(i));
        QCOMPARE(a.measurementParam(i), b.measurementParam(i));
    }
    QCOMPARE(a.textCount(), b.textCount());
    for (int i = 0; i < a.textCount(); ++i) {
        const ItemText &x = a.texts().at(i);
        const ItemText &y = b.texts().at(i);
        QCOMPARE(x.text, y.text);
        QCOMPARE(x.pos, y.pos);
        QCOMPARE(x.fontSize, y.fontSize);
        QCOMPARE(x.color, y.color);
        QCOMPARE(x.bgColor, y.bgColor);
        QVERIFY(sameConditions(x.conditions, y.conditions));
    }
    QCOMPARE(a.name(), b.name());
    QCOMPARE(a.pos(), b.pos());
    QCOMPARE(a.isMeasurement(), b.isMeasurement());
    QCOMPARE(a.measurementFontSize(), b.measurementFontSize());
    QCOMPARE(a.measurementColor(), b.measurementColor());
    QCOMPARE(a.measurementBgColor(), b.measurementBgColor());
    QVERIFY(sameConditions(a.measConditions(), b.measConditions()));
    QCOMPARE(a.toggle(), b.toggle());
    QCOMPARE(a.toggleParam(), b.toggleParam());
    QCOMPARE(a.control(), b.control());
    QCOMPARE(a.controlObject(), b.controlObject());
    QCOMPARE(a.step(), b.step());
    QCOMPARE(a.writeObject(), b.writeObject());
    QCOMPARE(a.stepParam(), b.stepParam());
    QCOMPARE(a.writeObjectParam1(), b.writeObjectParam1());
    QCOMPARE(a.writeObjectParam2(), b.writeObjectParam2());
    QCOMPARE(a.writeObjectValue1(), b.writeObjectValue1());
    QCOMPARE(a.writeObjectValue2(), b.writeObjectValue2());
    QCOMPARE(a.rotation(), b.rotation());
    QCOMPARE(a.isMeasBar(), b.isMeasBar());
    QCOMPARE(a.measBarText(), b.measBarText());
    QCOMPARE(a.measBarParam(), b.measBarParam());
    QCOMPARE(a.measBarMin(), b.measBarMin());
    QCOMPARE(a.measBarMax(), b.measBarMax());
    QCOMPARE(a.measBarWidth(), b.measBarWidth());
    QCOMPARE(a.measBarHeight(), b.measBarHeight());
    QCOMPARE(a.measBarColor(), b.measBarColor());
    QCOMPARE(a.measBarType(), b.measBarType());
}

// An item with a name and `pictures` pictures, as the editor would add it to the library.
inline ItemProperties userItem(const QString &name, int pictures = 1)
{
    ItemProperties item;
    item.setName(name);
    for (int i = 0; i < pictures; ++i) {
        item.setImagePixmap(i, picture(24 + i, 20, QColor::fromHsv((i * 37) % 360, 200, 220)));
        item.setImageWidth(i, 24 + i);
        item.setImageHeight(i, 20);
        item.setImageFileName(i, QStringLiteral("picture%1.png").arg(i));
    }
    item.setRotation(90);
    item.setMeasBarType(1);
    return item;
}

} // namespace mimic450test

#endif // MIMIC450TEST_H
