#include "itemproperties.h"

#include "mimiceditorlists.h"
#include "recordvectorreader.h"

#include <QDataStream>

using recordvectorreader::checked;

int hmiMimicVersion = 0;
int mimicWriteVersion = 0;
int mimicReadVersion = NewestMimicVersion;

namespace {

// The entry at i, appending default entries up to it; none for a negative index.
template<typename T> T *grown(QVector<T> &list, int i)
{
    if (i < 0)
        return nullptr;
    while (list.size() <= i)
        list.append(T());
    return &list[i];
}

template<typename T> const T *entry(const QVector<T> &list, int i)
{
    return i >= 0 && i < list.size() ? &list.at(i) : nullptr;
}

const ItemCondition *conditionOf(const QVector<ItemCondition> *conditions, int j)
{
    return conditions ? entry(*conditions, j) : nullptr;
}

} // namespace

ItemProperties::ItemProperties()
    : m_measurementColor(mimicDefaultTextColor())
{ }

ItemImage *ItemProperties::grownImage(int i)
{
    return grown(m_images, i);
}

ItemText *ItemProperties::grownText(int i)
{
    return grown(m_texts, i);
}

ItemCondition *ItemProperties::grownImageCondition(int i, int j)
{
    if (i < 0 || j < 0)
        return nullptr;
    return grown(grownImage(i)->conditions, j);
}

ItemCondition *ItemProperties::grownTextCondition(int i, int j)
{
    if (i < 0 || j < 0)
        return nullptr;
    return grown(grownText(i)->conditions, j);
}

// ---- Images ----

QPixmap ItemProperties::imagePixmap(int i) const
{
    const ItemImage *image = entry(m_images, i);
    return image ? image->pixmap : QPixmap();
}

QString ItemProperties::imageFileName(int i) const
{
    const ItemImage *image = entry(m_images, i);
    return image ? image->fileName : QString();
}

int ItemProperties::imageWidth(int i) const
{
    const ItemImage *image = entry(m_images, i);
    return image ? image->width : 0;
}

int ItemProperties::imageHeight(int i) const
{
    const ItemImage *image = entry(m_images, i);
    return image ? image->height : 0;
}

void ItemProperties::setImagePixmap(int i, const QPixmap &pixmap)
{
    if (ItemImage *image = grownImage(i))
        image->pixmap = pixmap;
}

void ItemProperties::setImageFileName(int i, const QString &fileName)
{
    if (ItemImage *image = grownImage(i))
        image->fileName = fileName;
}

void ItemProperties::setImageWidth(int i, int width)
{
    if (ItemImage *image = grownImage(i))
        image->width = width;
}

void ItemProperties::setImageHeight(int i, int height)
{
    if (ItemImage *image = grownImage(i))
        image->height = height;
}

void ItemProperties::removeImage(int i)
{
    if (i < 0 || i >= m_images.size())
        return;
    m_images.remove(i);
    if (m_currentImage >= m_images.size())
        m_currentImage = m_images.size() - 1;
}

int ItemProperties::imageConditionCount(int i) const
{
    const ItemImage *image = entry(m_images, i);
    return image ? image->conditions.size() : 0;
}

int ItemProperties::imageConditionOp(int i, int j) const
{
    const ItemImage *image = entry(m_images, i);
    const ItemCondition *condition = conditionOf(image ? &image->conditions : nullptr, j);
    return condition ? condition->op : 0;
}

QString ItemProperties::imageConditionParam(int i, int j) const
{
    const ItemImage *image = entry(m_images, i);
    const ItemCondition *condition = conditionOf(image ? &image->conditions : nullptr, j);
    return condition ? condition->param : QString();
}

QString ItemProperties::imageConditionValue(int i, int j) const
{
    const ItemImage *image = entry(m_images, i);
    const ItemCondition *condition = conditionOf(image ? &image->conditions : nullptr, j);
    return condition ? condition->value : QString();
}

void ItemProperties::setImageConditionOp(int i, int j, int op)
{
    if (ItemCondition *condition = grownImageCondition(i, j))
        condition->op = op;
}

void ItemProperties::setImageConditionParam(int i, int j, const QString &param)
{
    if (ItemCondition *condition = grownImageCondition(i, j))
        condition->param = param;
}

void ItemProperties::setImageConditionValue(int i, int j, const QString &value)
{
    if (ItemCondition *condition = grownImageCondition(i, j))
        condition->value = value;
}

void ItemProperties::removeImageCondition(int i, int j)
{
    if (i < 0 || i >= m_images.size())
        return;
    QVector<ItemCondition> &conditions = m_images[i].conditions;
    if (j >= 0 && j < conditions.size())
        conditions.remove(j);
}

// ---- Texts ----

QString ItemProperties::textString(int i) const
{
    const ItemText *text = entry(m_texts, i);
    return text ? text->text : QString();
}

QPointF ItemProperties::textPos(int i) const
{
    const ItemText *text = entry(m_texts, i);
    return text ? text->pos : QPointF();
}

int ItemProperties::textFontSize(int i) const
{
    const ItemText *text = entry(m_texts, i);
    return text ? text->fontSize : 0;
}

QColor ItemProperties::textColor(int i) const
{
    const ItemText *text = entry(m_texts, i);
    return text ? text->color : QColor(0, 0, 0);
}

QColor ItemProperties::textBgColor(int i) const
{
    const ItemText *text = entry(m_texts, i);
    return text ? text->bgColor : QColor();
}

void ItemProperties::setTextString(int i, const QString &string)
{
    if (ItemText *text = grownText(i))
        text->text = string;
}

void ItemProperties::setTextPos(int i, const QPointF &pos)
{
    if (ItemText *text = grownText(i))
        text->pos = pos;
}

void ItemProperties::setTextFontSize(int i, int fontSize)
{
    if (ItemText *text = grownText(i))
        text->fontSize = fontSize;
}

void ItemProperties::setTextColor(int i, const QColor &color)
{
    if (ItemText *text = grownText(i))
        text->color = color;
}

void ItemProperties::setTextBgColor(int i, const QColor &color)
{
    if (ItemText *text = grownText(i))
        text->bgColor = color;
}

void ItemProperties::removeText(int i)
{
    if (i < 0 || i >= m_texts.size())
        return;
    m_texts.remove(i);
    if (m_currentText >= m_texts.size())
        m_currentText = m_texts.size() - 1;
}

int ItemProperties::textConditionCount(int i) const
{
    const ItemText *text = entry(m_texts, i);
    return text ? text->conditions.size() : 0;
}

int ItemProperties::textConditionOp(int i, int j) const
{
    const ItemText *text = entry(m_texts, i);
    const ItemCondition *condition = conditionOf(text ? &text->conditions : nullptr, j);
    return condition ? condition->op : 0;
}

QString ItemProperties::textConditionParam(int i, int j) const
{
    const ItemText *text = entry(m_texts, i);
    const ItemCondition *condition = conditionOf(text ? &text->conditions : nullptr, j);
    return condition ? condition->param : QString();
}

QString ItemProperties::textConditionValue(int i, int j) const
{
    const ItemText *text = entry(m_texts, i);
    const ItemCondition *condition = conditionOf(text ? &text->conditions : nullptr, j);
    return condition ? condition->value : QString();
}

void ItemProperties::setTextConditionOp(int i, int j, int op)
{
    if (ItemCondition *condition = grownTextCondition(i, j))
        condition->op = op;
}

void ItemProperties::setTextConditionParam(int i, int j, const QString &param)
{
    if (ItemCondition *condition = grownTextCondition(i, j))
        condition->param = param;
}

void ItemProperties::setTextConditionValue(int i, int j, const QString &value)
{
    if (ItemCondition *condition = grownTextCondition(i, j))
        condition->value = value;
}

void ItemProperties::removeTextCondition(int i, int j)
{
    if (i < 0 || i >= m_texts.size())
        return;
    QVector<ItemCondition> &conditions = m_texts[i].conditions;
    if (j >= 0 && j < conditions.size())
        conditions.remove(j);
}

// ---- Measurement lines ----

QString ItemProperties::measurementText(int i) const
{
    const ItemMeasurement *line = entry(m_measurements, i);
    return line ? line->text : QString();
}

QString ItemProperties::measurementParam(int i) const
{
    const ItemMeasurement *line = entry(m_measurements, i);
    return line ? line->param : QString();
}

void ItemProperties::setMeasurementText(int i, const QString &text)
{
    if (ItemMeasurement *line = grown(m_measurements, i))
        line->text = text;
}

void ItemProperties::setMeasurementParam(int i, const QString &param)
{
    if (ItemMeasurement *line = grown(m_measurements, i))
        line->param = param;
}

void ItemProperties::setMeasurementLine(int i, const QString &text, const QString &param)
{
    if (ItemMeasurement *line = grown(m_measurements, i)) {
        line->text = text;
        line->param = param;
    }
}

void ItemProperties::removeMeasurement(int i)
{
    if (i >= 0 && i < m_measurements.size())
        m_measurements.remove(i);
}

void ItemProperties::moveMeasurement(int from, int to)
{
    const int count = m_measurements.size();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    m_measurements.move(from, to);
}

// ---- Measurement conditions ----

int ItemProperties::measConditionOp(int i) const
{
    const ItemCondition *condition = entry(m_measConditions, i);
    return condition ? condition->op : 0;
}

QString ItemProperties::measConditionParam(int i) const
{
    const ItemCondition *condition = entry(m_measConditions, i);
    return condition ? condition->param : QString();
}

QString ItemProperties::measConditionValue(int i) const
{
    const ItemCondition *condition = entry(m_measConditions, i);
    return condition ? condition->value : QString();
}

void ItemProperties::setMeasConditionOp(int i, int op)
{
    if (ItemCondition *condition = grown(m_measConditions, i))
        condition->op = op;
}

void ItemProperties::setMeasConditionParam(int i, const QString &param)
{
    if (ItemCondition *condition = grown(m_measConditions, i))
        condition->param = param;
}

void ItemProperties::setMeasConditionValue(int i, const QString &value)
{
    if (ItemCondition *condition = grown(m_measConditions, i))
        condition->value = value;
}

void ItemProperties::removeMeasCondition(int i)
{
    if (i >= 0 && i < m_measConditions.size())
        m_measConditions.remove(i);
}

// ---- Stream form ----

QDataStream &operator<<(QDataStream &stream, const ItemProperties &p)
{
    const int version = mimicWriteVersion;
    stream << p.m_measurement << p.m_images << p.m_measurements << p.m_texts << qint32(p.m_measurementFontSize)
           << p.m_measurementColor << p.m_measurementBgColor << p.m_pos << p.m_name << p.m_toggle << p.m_toggleParam
           << p.m_control << qint32(p.m_controlObject) << p.m_step << p.m_stepParam;
    if (version >= 3)
        stream << p.m_measConditions;
    if (version >= 4)
        stream << p.m_writeObject << p.m_writeObjectParam1 << p.m_writeObjectParam2 << p.m_writeObjectValue1
               << p.m_writeObjectValue2;
    if (version >= 8)
        stream << qint32(p.m_rotation);
    if (version >= 9)
        stream << p.m_measBar << p.m_measBarText << p.m_measBarParam << p.m_measBarMin << p.m_measBarMax
               << qint32(p.m_measBarWidth) << qint32(p.m_measBarHeight) << p.m_measBarColor;
    if (version >= 11)
        stream << qint32(p.m_measBarType);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, ItemProperties &p)
{
    const int version = mimicReadVersion;
    qint32 number = 0;
    stream >> p.m_measurement >> p.m_images >> p.m_measurements >> p.m_texts >> number;
    p.m_measurementFontSize = number;
    readItemColor(stream, p.m_measurementColor);
    readItemColor(stream, p.m_measurementBgColor);
    stream >> p.m_pos >> checked(p.m_name) >> p.m_toggle >> checked(p.m_toggleParam) >> p.m_control >> number;
    p.m_controlObject = number;
    stream >> p.m_step >> checked(p.m_stepParam);
    if (version >= 3)
        stream >> p.m_measConditions;
    if (version >= 4)
        stream >> p.m_writeObject >> checked(p.m_writeObjectParam1) >> checked(p.m_writeObjectParam2)
            >> checked(p.m_writeObjectValue1) >> checked(p.m_writeObjectValue2);
    if (version >= 8) {
        stream >> number;
        p.m_rotation = number;
    }
    if (version >= 9) {
        qint32 width = 0;
        qint32 height = 0;
        stream >> p.m_measBar >> checked(p.m_measBarText) >> checked(p.m_measBarParam) >> p.m_measBarMin >> p.m_measBarMax >> width
            >> height;
        p.m_measBarWidth = width;
        p.m_measBarHeight = height;
        readItemColor(stream, p.m_measBarColor);
    }
    if (version >= 11) {
        stream >> number;
        p.m_measBarType = number;
    }
    return stream;
}

QDataStream &operator>>(QDataStream &stream, QVector<ItemProperties> &items)
{
    return recordvectorreader::read(stream, items, ItemProperties::MinimumStreamBytes);
}
