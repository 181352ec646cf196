#ifndef CAROUSELPAGE_H
#define CAROUSELPAGE_H

#include "carouseldata.h"

#include <QVector>
#include <QWidget>

class Carousel450View;
class QSplitter;

// One page's views between a page and the designer. The per-view lists hold one entry per view.
struct CarouselPageSettings
{
    QVector<int> typeIndexes; // index into the view-type lists, -1 for none
    QVector<int> widths; // percent when read from a page, pixels when given to one
    QVector<QPair<QStringList, QStringList>> measurements; // captions, measurement names
    QVector<CarouselAlarmSettings> alarmSettings;
    // Per view: the type name read for a view whose type the relay lacks (empty otherwise), so that
    // the view is saved under the name it came with.
    QStringList unknownTypeNames;
};

// One carousel page: its views side by side in the relay's 800 x 480 screen.
class CarouselPage : public QWidget
{
    Q_OBJECT

public:
    explicit CarouselPage(QWidget *parent = nullptr);

    CarouselPageSettings settings() const;
    void setSettings(const CarouselPageSettings &settings);

    // For tests.
    QSplitter *splitter() const { return m_splitter; }
    QVector<Carousel450View *> views() const { return m_views; }

    // Each size as a share of their sum in percent, rounded half up; equal shares when the sizes sum
    // to 0 (a splitter never laid out).
    static QVector<int> percentWidths(const QList<int> &sizes);

public slots:
    void addView();
    void removeView(Carousel450View *view);

private:
    QSplitter *m_splitter;
    QVector<Carousel450View *> m_views;
};

#endif // CAROUSELPAGE_H
