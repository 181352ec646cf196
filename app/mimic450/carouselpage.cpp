/*
 * Holds the views of one page in a splitter of fixed size and turns them into page settings and
 * back. m_views sets the order of the per-view lists while the splitter knows the widths, so each
 * width is looked up through its view. Widths leave as percentages but come in as pixels.
 */
#include "carouselpage.h"

#include "carousel450view.h"

#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

CarouselPage::CarouselPage(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    // No margins: the splitter has the display's width, which is the page stack's.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *add = new QToolButton(this);
    add->setIcon(QIcon(QStringLiteral(":/images/plus.png")));
    add->setToolTip(tr("Add view"));
    connect(add, &QToolButton::clicked, this, &CarouselPage::addView);
    layout->addWidget(add);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setFixedSize(800, 480);
    layout->addWidget(m_splitter);
}

void CarouselPage::addView()
{
    auto *view = new Carousel450View(m_splitter);
    m_splitter->addWidget(view);
    m_views << view;
    connect(view, &Carousel450View::removeRequest, this, &CarouselPage::removeView);
}

void CarouselPage::removeView(Carousel450View *view)
{
    const int index = m_views.indexOf(view);
    if (index < 0)
        return;
    // The view leaves the list at once, so settings() passes over it, while the widget lives on
    // until the event loop deletes it, as the request can come from the view's own signal.
    m_views.remove(index);
    view->hide();
    view->deleteLater();
}

// Each share is rounded on its own, so the result need not add up to 100: 267, 267 and 266 give 33
// each. Negative sizes count as 0, and an empty list gives an empty result without dividing.
QVector<int> CarouselPage::percentWidths(const QList<int> &sizes)
{
    qint64 sum = 0;
    for (int s : sizes)
        sum += qMax(s, 0);
    QVector<int> widths;
    for (int s : sizes) {
        if (sum <= 0)
            widths << int(std::floor(100.0 / sizes.size() + 0.5));
        else
            widths << int(std::floor(qMax(s, 0) * 100.0 / double(sum) + 0.5));
    }
    return widths;
}

CarouselPageSettings CarouselPage::settings() const
{
    CarouselPageSettings s;
    QList<int> sizes;
    const QList<int> splitterSizes = m_splitter->sizes();
    for (Carousel450View *view : m_views) {
        s.typeIndexes << view->typeIndex();
        s.measurements.append(qMakePair(view->measurementTexts(), view->measurementNames()));
        s.alarmSettings << view->alarmSettings();
        s.unknownTypeNames << view->unknownTypeName();
        // A view removed a moment ago is still in the splitter until it is deleted.
        sizes << splitterSizes.value(m_splitter->indexOf(view));
    }
    s.widths = percentWidths(sizes);
    return s;
}

// Appends to the views present, so the widths match their views just on a page that was empty.
// Lists shorter than typeIndexes give default values for the remaining views.
void CarouselPage::setSettings(const CarouselPageSettings &settings)
{
    for (int i = 0; i < settings.typeIndexes.size(); ++i) {
        addView();
        Carousel450View *view = m_views.last();
        view->setTypeIndex(settings.typeIndexes.at(i));
        view->setUnknownTypeName(settings.unknownTypeNames.value(i));
        const QPair<QStringList, QStringList> rows = settings.measurements.value(i);
        view->setMeasurementNames(rows.second);
        view->setMeasurementTexts(rows.first);
        view->setAlarmSettings(settings.alarmSettings.value(i));
    }
    m_splitter->setSizes(settings.widths.toList());
}
