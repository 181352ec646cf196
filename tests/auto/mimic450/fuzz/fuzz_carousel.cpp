// libFuzzer target for the carousel readers: each input is read as carousel.xml of the 450 series and,
// for every fourth input of up to 32 KiB, as a mimic.xml whose carousel element the older designer reads.
// A carousel.xml taken must write and read back to the same pages and views; a refused one must leave
// what it was read into untouched. The older designer never holds more than ten views, and what it
// writes of them reads back to as many.
// Built only with clang (-DKX_FUZZ=ON).
#include "fuzzquiet.h"
#include "mimic450/carouseldata.h"
#include "mimic450/carouseldesigner.h"

#include <QApplication>
#include <QDomDocument>
#include <QStandardPaths>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_carousel: %s\n", what);
    std::abort();
}

constexpr int DesignerBytes = 32 * 1024;
CarouselDesigner *designer = nullptr;

bool sameShape(const QVector<CarouselData> &a, const QVector<CarouselData> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const CarouselData &x = a.at(i);
        const CarouselData &y = b.at(i);
        if (x.viewTypes.size() != y.viewTypes.size() || x.viewWidths != y.viewWidths
            || x.alarmSettings != y.alarmSettings || x.measurements.size() != y.measurements.size())
            return false;
        if (x.viewTypes.size() != x.viewWidths.size() || x.viewTypes.size() != x.measurements.size()
            || x.viewTypes.size() != x.alarmSettings.size())
            return false;
    }
    return true;
}

void readAsCarouselFile(const QByteArray &bytes)
{
    CarouselData marker;
    marker.name = QStringLiteral("marker");
    QVector<CarouselData> data {marker};
    QString error;
    if (!CarouselFile::parse(bytes, &data, &error)) {
        if (data.size() != 1 || data.first() != marker)
            fail("a refused file changed what it was read into");
        if (error.isEmpty())
            fail("a refused file gave no reason");
        return;
    }
    QVector<CarouselData> back;
    if (!CarouselFile::parse(CarouselFile::serialise(data), &back, &error))
        fail("a carousel read does not read back after writing");
    if (!sameShape(data, back))
        fail("a carousel read back to other pages or views");
}

void readAsMimicCarousel(const QByteArray &bytes)
{
    QDomDocument document;
    if (!document.setContent(bytes))
        return;
    const QDomElement carousel = document.elementsByTagName(QStringLiteral("carousel")).item(0).toElement();
    designer->loadCarousel(); // empties the designer: its work directory holds no mimic.xml
    designer->readCarouselElement(carousel);
    const int views = designer->views().size();
    if (views > CarouselDesigner::maximumViews)
        fail("more than ten views");
    QDomDocument written;
    const QDomElement again = designer->carouselElement(written);
    designer->loadCarousel();
    designer->readCarouselElement(again);
    if (designer->views().size() != views)
        fail("the views written do not read back");
    designer->loadCarousel();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static application would take down the designer's widgets at exit.
    new QApplication(*argc, *argv);
    QStandardPaths::setTestModeEnabled(true);
    designer = new CarouselDesigner;
    designer->setWorkDirectory(QStringLiteral("/nonexistent-fuzz-carousel"));
    designer->setViewTypes({"Mimic", "Measurements", "Events", "Alarms", "Leds", "Clock", "Favorites"});
    designer->setViewTypeValues({"TXT_1", "TXT_2", "TXT_3", "TXT_4", "TXT_5", "TXT_6", "TXT_7"});
    designer->setViewTypeTexts({"Mimic", "Measurements", "Events", "Alarms", "Leds", "Clock", "Favorites"});
    designer->setMeasurementNames({"-", "MEAS_IL1", "MEAS_IL2"});
    designer->setMeasurementTexts({"-", "IL1", "IL2"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    readAsCarouselFile(bytes);
    if (size % 4 == 0 && size <= size_t(DesignerBytes))
        readAsMimicCarousel(bytes);
    // The views removed are deleted later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
