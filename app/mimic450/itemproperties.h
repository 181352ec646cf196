#ifndef ITEMPROPERTIES_H
#define ITEMPROPERTIES_H

#include "itemrecords.h"

#include <QColor>
#include <QMetaType>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QVector>

class QDataStream;

// The format versions of item records: process-wide, touched on the GUI thread only. The item writer
// writes the layout of mimicWriteVersion, the item reader reads that of mimicReadVersion; the record
// itself carries no version. hmiMimicVersion is the device's mimic version.
extern int hmiMimicVersion;
extern int mimicWriteVersion;
extern int mimicReadVersion;

// The newest record layout (11 and 12 write the same record).
constexpr int NewestMimicVersion = 12;

// Sets one of the versions above for the reading or writing of one file and puts the old value back
// when it goes out of scope, on every path out of the caller.
class MimicVersionScope
{
public:
    MimicVersionScope(int &version, int value)
        : m_version(version)
        , m_saved(version)
    {
        version = value;
    }
    ~MimicVersionScope() { m_version = m_saved; }
    MimicVersionScope(const MimicVersionScope &) = delete;
    MimicVersionScope &operator=(const MimicVersionScope &) = delete;

private:
    int &m_version;
    int m_saved;
};

// One item of a 450-series mimic: the pictures and texts of an ordinary item, the lines of a measurement
// item, the settings of a measurement bar, and the name, place and control settings every item has. A
// plain value type; its lists are implicitly shared. Indexed setters grow their list up to the index
// they write; reads of an entry that does not exist give empty values and change nothing.
class ItemProperties
{
public:
    ItemProperties();

    // The fewest bytes one record takes in a stream, at any version.
    static constexpr qint64 MinimumStreamBytes = 1 + 3 * 4 + 4 + 11 + 11 + 16 + 4 + 1 + 4 + 1 + 4 + 1 + 4;

    const QVector<ItemImage> &images() const { return m_images; }
    void setImages(const QVector<ItemImage> &images) { m_images = images; }
    const QVector<ItemMeasurement> &measurements() const { return m_measurements; }
    void setMeasurements(const QVector<ItemMeasurement> &measurements) { m_measurements = measurements; }
    const QVector<ItemText> &texts() const { return m_texts; }
    void setTexts(const QVector<ItemText> &texts) { m_texts = texts; }
    const QVector<ItemCondition> &measConditions() const { return m_measConditions; }
    void setMeasConditions(const QVector<ItemCondition> &conditions) { m_measConditions = conditions; }

    int currentImage() const { return m_currentImage; }
    void setCurrentImage(int index) { m_currentImage = index; }
    int currentText() const { return m_currentText; }
    void setCurrentText(int index) { m_currentText = index; }

    // Images.
    int imageCount() const { return m_images.size(); }
    QPixmap imagePixmap(int i) const;
    QString imageFileName(int i) const;
    int imageWidth(int i) const;
    int imageHeight(int i) const;
    QPixmap currentImagePixmap() const { return imagePixmap(m_currentImage); }
    int currentImageWidth() const { return imageWidth(m_currentImage); }
    int currentImageHeight() const { return imageHeight(m_currentImage); }
    void setImagePixmap(int i, const QPixmap &pixmap);
    void setImageFileName(int i, const QString &fileName);
    void setImageWidth(int i, int width);
    void setImageHeight(int i, int height);
    void removeImage(int i);

    int imageConditionCount(int i) const;
    int imageConditionOp(int i, int j) const;
    QString imageConditionParam(int i, int j) const;
    QString imageConditionValue(int i, int j) const;
    void setImageConditionOp(int i, int j, int op);
    void setImageConditionParam(int i, int j, const QString &param);
    void setImageConditionValue(int i, int j, const QString &value);
    void removeImageCondition(int i, int j);

    // Texts.
    int textCount() const { return m_texts.size(); }
    QString textString(int i) const;
    QPointF textPos(int i) const;
    int textFontSize(int i) const;
    QColor textColor(int i) const;
    QColor textBgColor(int i) const;
    QString currentTextString() const { return textString(m_currentText); }
    QPointF currentTextPos() const { return textPos(m_currentText); }
    int currentTextFontSize() const { return textFontSize(m_currentText); }
    QColor currentTextColor() const { return textColor(m_currentText); }
    QColor currentTextBgColor() const { return textBgColor(m_currentText); }
    void setTextString(int i, const QString &text);
    void setTextPos(int i, const QPointF &pos);
    void setTextFontSize(int i, int fontSize);
    void setTextColor(int i, const QColor &color);
    void setTextBgColor(int i, const QColor &color);
    void removeText(int i);

    int textConditionCount(int i) const;
    int textConditionOp(int i, int j) const;
    QString textConditionParam(int i, int j) const;
    QString textConditionValue(int i, int j) const;
    void setTextConditionOp(int i, int j, int op);
    void setTextConditionParam(int i, int j, const QString &param);
    void setTextConditionValue(int i, int j, const QString &value);
    void removeTextCondition(int i, int j);

    // Measurement lines.
    int measurementCount() const { return m_measurements.size(); }
    QString measurementText(int i) const;
    QString measurementParam(int i) const;
    void setMeasurementText(int i, const QString &text);
    void setMeasurementParam(int i, const QString &param);
    void setMeasurementLine(int i, const QString &text, const QString &param);
    void removeMeasurement(int i);
    void moveMeasurement(int from, int to);

    // Conditions of a measurement item or bar.
    int measConditionCount() const { return m_measConditions.size(); }
    int measConditionOp(int i) const;
    QString measConditionParam(int i) const;
    QString measConditionValue(int i) const;
    void setMeasConditionOp(int i, int op);
    void setMeasConditionParam(int i, const QString &param);
    void setMeasConditionValue(int i, const QString &value);
    void removeMeasCondition(int i);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QPointF pos() const { return m_pos; }
    void setPos(const QPointF &pos) { m_pos = pos; }
    bool isMeasurement() const { return m_measurement; }
    void setMeasurement(bool measurement) { m_measurement = measurement; }
    int measurementFontSize() const { return m_measurementFontSize; }
    void setMeasurementFontSize(int size) { m_measurementFontSize = size; }
    QColor measurementColor() const { return m_measurementColor; }
    void setMeasurementColor(const QColor &color) { m_measurementColor = color; }
    QColor measurementBgColor() const { return m_measurementBgColor; }
    void setMeasurementBgColor(const QColor &color) { m_measurementBgColor = color; }

    bool toggle() const { return m_toggle; }
    void setToggle(bool toggle) { m_toggle = toggle; }
    QString toggleParam() const { return m_toggleParam; }
    void setToggleParam(const QString &param) { m_toggleParam = param; }
    bool control() const { return m_control; }
    void setControl(bool control) { m_control = control; }
    int controlObject() const { return m_controlObject; }
    void setControlObject(int object) { m_controlObject = object; }
    bool step() const { return m_step; }
    void setStep(bool step) { m_step = step; }
    bool writeObject() const { return m_writeObject; }
    void setWriteObject(bool writeObject) { m_writeObject = writeObject; }
    QString stepParam() const { return m_stepParam; }
    void setStepParam(const QString &param) { m_stepParam = param; }
    QString writeObjectParam1() const { return m_writeObjectParam1; }
    void setWriteObjectParam1(const QString &param) { m_writeObjectParam1 = param; }
    QString writeObjectParam2() const { return m_writeObjectParam2; }
    void setWriteObjectParam2(const QString &param) { m_writeObjectParam2 = param; }
    QString writeObjectValue1() const { return m_writeObjectValue1; }
    void setWriteObjectValue1(const QString &value) { m_writeObjectValue1 = value; }
    QString writeObjectValue2() const { return m_writeObjectValue2; }
    void setWriteObjectValue2(const QString &value) { m_writeObjectValue2 = value; }
    int rotation() const { return m_rotation; }
    void setRotation(int rotation) { m_rotation = rotation; }

    bool isMeasBar() const { return m_measBar; }
    void setMeasBar(bool measBar) { m_measBar = measBar; }
    QString measBarText() const { return m_measBarText; }
    void setMeasBarText(const QString &text) { m_measBarText = text; }
    QString measBarParam() const { return m_measBarParam; }
    void setMeasBarParam(const QString &param) { m_measBarParam = param; }
    double measBarMin() const { return m_measBarMin; }
    void setMeasBarMin(double minimum) { m_measBarMin = minimum; }
    double measBarMax() const { return m_measBarMax; }
    void setMeasBarMax(double maximum) { m_measBarMax = maximum; }
    int measBarWidth() const { return m_measBarWidth; }
    void setMeasBarWidth(int width) { m_measBarWidth = width; }
    int measBarHeight() const { return m_measBarHeight; }
    void setMeasBarHeight(int height) { m_measBarHeight = height; }
    QColor measBarColor() const { return m_measBarColor; }
    void setMeasBarColor(const QColor &color) { m_measBarColor = color; }
    int measBarType() const { return m_measBarType; }
    void setMeasBarType(int type) { m_measBarType = type; }

    friend QDataStream &operator<<(QDataStream &stream, const ItemProperties &properties);
    friend QDataStream &operator>>(QDataStream &stream, ItemProperties &properties);

private:
    ItemImage *grownImage(int i);
    ItemText *grownText(int i);
    ItemCondition *grownImageCondition(int i, int j);
    ItemCondition *grownTextCondition(int i, int j);

    QVector<ItemImage> m_images;
    QVector<ItemMeasurement> m_measurements;
    QVector<ItemText> m_texts;
    int m_currentImage = 0;
    int m_currentText = 0;
    QString m_name;
    QPointF m_pos;
    bool m_measurement = false;
    int m_measurementFontSize = 12;
    QColor m_measurementColor;
    QColor m_measurementBgColor = QColor(255, 255, 255, 0);
    QVector<ItemCondition> m_measConditions;
    bool m_toggle = false;
    QString m_toggleParam;
    bool m_control = false;
    int m_controlObject = 0;
    bool m_step = false;
    bool m_writeObject = false;
    QString m_stepParam;
    QString m_writeObjectParam1;
    QString m_writeObjectParam2;
    QString m_writeObjectValue1;
    QString m_writeObjectValue2;
    int m_rotation = 0;
    bool m_measBar = false;
    QString m_measBarText;
    QString m_measBarParam;
    double m_measBarMin = 0.0;
    double m_measBarMax = 100.0;
    int m_measBarWidth = 100;
    int m_measBarHeight = 20;
    QColor m_measBarColor = QColor(0, 180, 255);
    int m_measBarType = 0;
};

Q_DECLARE_METATYPE(ItemProperties)

// One record in the layout of mimicWriteVersion, or of mimicReadVersion. Stream errors are not
// reported here: the status tells, and the file code decides.
QDataStream &operator<<(QDataStream &stream, const ItemProperties &properties);
QDataStream &operator>>(QDataStream &stream, ItemProperties &properties);
// The item list of a mimic file: the count-checked vector reader (recordvectorreader.h).
QDataStream &operator>>(QDataStream &stream, QVector<ItemProperties> &items);

#endif // ITEMPROPERTIES_H
