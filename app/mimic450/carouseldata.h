#ifndef CAROUSELDATA_H
#define CAROUSELDATA_H

#include <QCoreApplication>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The settings of one alarm view of the 450-series carousel.
struct CarouselAlarmSettings
{
    qint32 columns = 8;
    qint32 rows = 8;
    quint32 colorInactive = 0xFF858590;
    quint32 colorActive = 0xFFC83232;
    quint32 colorActiveCleared = 0xFFFF5F32;
    quint32 colorInactiveUncleared = 0xFFC8C832;
    bool activeMode = false; // false solid, true blinking
    bool activeClearedMode = false;
    bool inactiveUnclearedMode = false;
    bool zoomPopupEnabled = false;
    qint32 blinkTime = 2000; // ms
    qint32 pages = 1;

    bool operator==(const CarouselAlarmSettings &o) const;
    bool operator!=(const CarouselAlarmSettings &o) const { return !(*this == o); }
};

// One carousel page. The four per-view lists hold one entry per view, in the same order.
struct CarouselData
{
    QString name;
    QStringList viewTypes;
    QVector<int> viewWidths; // percent of the page's view width
    QVector<QPair<QStringList, QStringList>> measurements; // per view: captions, measurement names
    QVector<CarouselAlarmSettings> alarmSettings;

    bool operator==(const CarouselData &o) const;
    bool operator!=(const CarouselData &o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(CarouselData)

// What the relay offers the designer: its view types with their display texts, and the
// measurements with theirs ("-" first). Lists of one kind are parallel. GUI thread only.
void setCarouselViewTypes(const QStringList &types);
QStringList carouselViewTypes();
void setCarouselViewTypeTexts(const QStringList &texts);
QStringList carouselViewTypeTexts();
void setCarouselMeasurementNames(const QStringList &names);
QStringList carouselMeasurementNames();
void setCarouselMeasurementTexts(const QStringList &texts);
QStringList carouselMeasurementTexts();
void clearCarouselLists();

// carousel.xml of the 450 series: the pages as the relay's front panel cycles through them.
class CarouselFile
{
    Q_DECLARE_TR_FUNCTIONS(CarouselFile)

public:
    static QString memberName() { return QStringLiteral("carousel.xml"); }

    // A file above this size is refused unread; settable for tests.
    static qint64 maximumSize;

    // The file's bytes: UTF-8, no declaration, four spaces of indentation per level.
    static QByteArray serialise(const QVector<CarouselData> &data);
    // Writes `path` in one step (the old file stays until the new one is complete); false with the
    // reason in `error` when it could not be written.
    static bool write(const QString &path, const QVector<CarouselData> &data, QString *error);

    // Reads a whole file; false with the reason in `error` (line and column for a malformed file)
    // and `data` untouched when any of it is unusable: a carousel half read would lose the rest at
    // the next save.
    static bool parse(const QByteArray &bytes, QVector<CarouselData> *data, QString *error);
    static bool read(const QString &path, QVector<CarouselData> *data, QString *error);
};

#endif // CAROUSELDATA_H
