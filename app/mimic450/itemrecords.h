#ifndef ITEMRECORDS_H
#define ITEMRECORDS_H

#include <QColor>
#include <QCoreApplication>
#include <QMetaType>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QVector>

class QDataStream;

// The element records of a 450-series mimic item: its pictures, texts and measurement lines, and the
// display conditions that pictures, texts and measurement items carry. Plain values; their stream form
// is the same in every mimic-file version (the item record around them carries the version gates).

// 0 "==", 1 "<=", 2 ">=", 3 "!=": the condition editor's texts in this order.
enum ConditionOperator { Equal = 0, LessOrEqual = 1, GreaterOrEqual = 2, NotEqual = 3 };

struct ItemCondition
{
    int op = 0;
    QString param;
    QString value;

    // op, param and value with their smallest encodings.
    static constexpr qint64 MinimumStreamBytes = 4 + 4 + 4;
};

struct ItemImage
{
    int width = 0;
    int height = 0;
    QPixmap pixmap;
    QString fileName;
    QVector<ItemCondition> conditions;

    // Two ints, the null-picture marker, an empty name and an empty condition list.
    static constexpr qint64 MinimumStreamBytes = 4 + 4 + 4 + 4 + 4;
};

struct ItemText
{
    ItemText();

    QString text;
    QPointF pos;
    int fontSize = 0;
    QColor color;
    QColor bgColor;
    QVector<ItemCondition> conditions;

    // Position, empty text, font size, two colours and an empty condition list.
    static constexpr qint64 MinimumStreamBytes = 16 + 4 + 4 + 11 + 11 + 4;
};

struct ItemMeasurement
{
    QString text;
    QString param;

    static constexpr qint64 MinimumStreamBytes = 4 + 4;
};

// The largest picture a record may bring, in pixels (width times height): a larger one is refused as
// corrupt before any memory is taken for it. A mimic display has 800 x 480 pixels; the default leaves
// room for photographs of 8192 x 8192.
void setMaxItemPicturePixels(qint64 pixels);
qint64 maxItemPicturePixels();

// The pixels all pictures of one file may bring together (default 8192 x 8192, some 256 MB decoded). The
// file readers open a budget for the file they read; while it is open, a picture that would pass it is
// refused as corrupt before its pixels are read, and the budget remembers that it was passed.
void setMaxFilePicturePixels(qint64 pixels);
qint64 maxFilePicturePixels();

class ItemPictureBudget
{
    Q_DECLARE_TR_FUNCTIONS(ItemPictureBudget)

public:
    ItemPictureBudget();
    ~ItemPictureBudget();
    ItemPictureBudget(const ItemPictureBudget &) = delete;
    ItemPictureBudget &operator=(const ItemPictureBudget &) = delete;

    // The budget the current thread reads against; null when no file reader opened one.
    static ItemPictureBudget *current();
    // False, and exceeded() from then on, when `pixels` more would pass the budget.
    bool take(qint64 pixels);
    bool exceeded() const { return m_exceeded; }
    // "The pictures of the file have more than ... pixels in all."
    static QString exceededMessage();

private:
    ItemPictureBudget *m_outer;
    qint64 m_left;
    bool m_exceeded = false;
};

// Pictures are written as Qt writes them (a marker, then a PNG file), but each picture is encoded once:
// the PNG bytes are kept by the picture's cache key (up to a few megabytes, the least recently used
// dropped first), so that rewriting a library after every change does not encode every picture again.
void writeItemPicture(QDataStream &stream, const QPixmap &pixmap);
// Forgets the encoded pictures (for measuring the first save).
void clearEncodedItemPictures();

// The Qt colour and picture encodings, read with the checks Qt's own readers lack: a colour of an
// unknown colour model and a picture over the size limit are refused (ReadCorruptData), an undecodable
// picture reads as a null one with ReadPastEnd, as Qt does.
void readItemColor(QDataStream &stream, QColor &color);
void readItemPicture(QDataStream &stream, QPixmap &pixmap);

QDataStream &operator<<(QDataStream &stream, const ItemCondition &condition);
QDataStream &operator>>(QDataStream &stream, ItemCondition &condition);
QDataStream &operator<<(QDataStream &stream, const ItemImage &image);
QDataStream &operator>>(QDataStream &stream, ItemImage &image);
QDataStream &operator<<(QDataStream &stream, const ItemText &text);
QDataStream &operator>>(QDataStream &stream, ItemText &text);
QDataStream &operator<<(QDataStream &stream, const ItemMeasurement &measurement);
QDataStream &operator>>(QDataStream &stream, ItemMeasurement &measurement);

// The vector readers: chosen over Qt's template for these element types, they refuse a count that the
// rest of the input cannot hold (recordvectorreader.h). Writing uses Qt's template (count, then records).
QDataStream &operator>>(QDataStream &stream, QVector<ItemCondition> &conditions);
QDataStream &operator>>(QDataStream &stream, QVector<ItemImage> &images);
QDataStream &operator>>(QDataStream &stream, QVector<ItemText> &texts);
QDataStream &operator>>(QDataStream &stream, QVector<ItemMeasurement> &measurements);

#endif // ITEMRECORDS_H
