/*
 * Keeps the view types and measurements on offer in one store shared by the whole program, and
 * turns carousel pages into XML and back. The setters fill the store, and the designer and its
 * views look names and texts up in it by index. serialise and readView are two sides of one
 * format, so a change to an element's name or place has to be made in both. Reading goes from
 * read, which limits the size, through parse to readView, and the caller's pages are replaced only
 * when everything succeeded.
 */
#include "carouseldata.h"

#include "base/checkedsave.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

struct CarouselLists
{
    QStringList viewTypes;
    QStringList viewTypeTexts;
    QStringList measurementNames;
    QStringList measurementTexts;
};

// A static inside the function is built on first use, so the setters work whatever the order in
// which other globals are initialised.
CarouselLists &lists()
{
    static CarouselLists l;
    return l;
}

// These two names decide which views have content of their own. A view of another type is written
// with its width and name alone, and child elements found in it are skipped on reading.
const QString measurementsType = QStringLiteral("Measurements");
const QString alarmsType = QStringLiteral("Alarms");

void textElement(QXmlStreamWriter &xml, const QString &name, const QString &text)
{
    xml.writeTextElement(name, text);
}

// The element names must match the keys in readAlarmField. A field added to the settings belongs
// in both, and in operator== as well.
void writeAlarms(QXmlStreamWriter &xml, const CarouselAlarmSettings &a)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    textElement(xml, QStringLiteral("columns"), QString::number(a.columns));
    textElement(xml, QStringLiteral("rows"), QString::number(a.rows));
    textElement(xml, QStringLiteral("color_inactive"), QString::number(a.colorInactive));
    textElement(xml, QStringLiteral("color_active"), QString::number(a.colorActive));
    textElement(xml, QStringLiteral("color_active_cleared"), QString::number(a.colorActiveCleared));
    textElement(xml, QStringLiteral("color_inactive_uncleared"), QString::number(a.colorInactiveUncleared));
    textElement(xml, QStringLiteral("active_mode"), flag(a.activeMode));
    textElement(xml, QStringLiteral("active_cleared_mode"), flag(a.activeClearedMode));
    textElement(xml, QStringLiteral("inactive_uncleared_mode"), flag(a.inactiveUnclearedMode));
    textElement(xml, QStringLiteral("blink_time"), QString::number(a.blinkTime));
    textElement(xml, QStringLiteral("zoom_popup_enabled"), flag(a.zoomPopupEnabled));
    textElement(xml, QStringLiteral("pages"), QString::number(a.pages));
}

// Sets the alarm field that `key` names from `text`; false when no field has that name.
bool readAlarmField(CarouselAlarmSettings &a, QStringRef key, const QString &text)
{
    // Text that is not a number reads as 0, and an element that is absent leaves the field's
    // default. A flag is on for a non-zero number only: "2" switches it on, "true" does not.
    const auto signedValue = [&text] { return text.toInt(); };
    const auto colour = [&text] { return text.toUInt(); };
    const auto flag = [&text] { return text.toUInt() != 0; };
    if (key == QLatin1String("columns"))
        a.columns = signedValue();
    else if (key == QLatin1String("rows"))
        a.rows = signedValue();
    else if (key == QLatin1String("color_inactive"))
        a.colorInactive = colour();
    else if (key == QLatin1String("color_active"))
        a.colorActive = colour();
    else if (key == QLatin1String("color_active_cleared"))
        a.colorActiveCleared = colour();
    else if (key == QLatin1String("color_inactive_uncleared"))
        a.colorInactiveUncleared = colour();
    else if (key == QLatin1String("active_mode"))
        a.activeMode = flag();
    else if (key == QLatin1String("active_cleared_mode"))
        a.activeClearedMode = flag();
    else if (key == QLatin1String("inactive_uncleared_mode"))
        a.inactiveUnclearedMode = flag();
    else if (key == QLatin1String("blink_time"))
        a.blinkTime = signedValue();
    else if (key == QLatin1String("zoom_popup_enabled"))
        a.zoomPopupEnabled = flag();
    else if (key == QLatin1String("pages"))
        a.pages = signedValue();
    else
        return false;
    return true;
}

// Reads one view, the reader on its start tag; it ends on the view's end tag.
void readView(QXmlStreamReader &xml, CarouselData &page)
{
    // A missing or non-numeric width becomes 0, so the list of widths still grows with each view.
    page.viewWidths << xml.attributes().value(QLatin1String("width")).toInt();
    xml.readNext();
    QString type;
    // The type is the text directly after the start tag, taken as it stands: surrounding spaces or
    // line breaks stay part of it, and the comparisons below are exact. Text that is only
    // whitespace leaves the type empty.
    if (xml.isCharacters()) {
        if (!xml.isWhitespace())
            type = xml.text().toString();
        xml.readNext();
    }
    // All four per-view lists grow by one entry whatever the type, which keeps index i meaning the
    // same view in each. The references taken below stay valid because nothing is appended to
    // these lists after this.
    page.viewTypes << type;
    page.measurements.append(QPair<QStringList, QStringList>());
    page.alarmSettings.append(CarouselAlarmSettings());
    QPair<QStringList, QStringList> &rows = page.measurements.last();
    CarouselAlarmSettings &alarms = page.alarmSettings.last();

    // Each branch consumes a whole child and stops on its end tag; the readNext at the bottom
    // steps past it, or the loop would take it for the end of the view. Malformed XML makes atEnd
    // true, and parse then reports the error.
    while (!xml.atEnd() && !xml.isEndElement()) {
        if (xml.isStartElement()) {
            const QStringRef name = xml.name();
            if (type == measurementsType && name == QLatin1String("meastext")) {
                rows.first << xml.readElementText(QXmlStreamReader::SkipChildElements);
            } else if (type == measurementsType && name == QLatin1String("measparam")) {
                rows.second << xml.readElementText(QXmlStreamReader::SkipChildElements);
            } else if (type == alarmsType) {
                // The name refers to the reader's own buffer and is valid only until the reader
                // advances, so it is copied before readElementText moves on.
                const QString key = name.toString();
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
                // The result is not needed: the element has been consumed already, and an unknown
                // one is dropped.
                readAlarmField(alarms, QStringRef(&key), text);
            } else {
                xml.skipCurrentElement();
            }
        }
        xml.readNext();
    }
}

} // namespace

bool CarouselAlarmSettings::operator==(const CarouselAlarmSettings &o) const
{
    return columns == o.columns && rows == o.rows && colorInactive == o.colorInactive && colorActive == o.colorActive
        && colorActiveCleared == o.colorActiveCleared && colorInactiveUncleared == o.colorInactiveUncleared
        && activeMode == o.activeMode && activeClearedMode == o.activeClearedMode
        && inactiveUnclearedMode == o.inactiveUnclearedMode && zoomPopupEnabled == o.zoomPopupEnabled
        && blinkTime == o.blinkTime && pages == o.pages;
}

bool CarouselData::operator==(const CarouselData &o) const
{
    return name == o.name && viewTypes == o.viewTypes && viewWidths == o.viewWidths && measurements == o.measurements
        && alarmSettings == o.alarmSettings;
}

void setCarouselViewTypes(const QStringList &types)
{
    lists().viewTypes = types;
}

QStringList carouselViewTypes()
{
    return lists().viewTypes;
}

// Texts pair with the view types by position: Carousel450View finds the selected text's index here
// and takes the type at that index. Both lists therefore need the same order.
void setCarouselViewTypeTexts(const QStringList &texts)
{
    lists().viewTypeTexts = texts;
}

QStringList carouselViewTypeTexts()
{
    return lists().viewTypeTexts;
}

void setCarouselMeasurementNames(const QStringList &names)
{
    lists().measurementNames = names;
}

QStringList carouselMeasurementNames()
{
    return lists().measurementNames;
}

// These must match the measurement names in order and in length. Carousel450View fills its
// selectors with the texts, uses the selected index in the names, and removes entries beyond the
// number of names as ones kept from a file.
void setCarouselMeasurementTexts(const QStringList &texts)
{
    lists().measurementTexts = texts;
}

QStringList carouselMeasurementTexts()
{
    return lists().measurementTexts;
}

// The getters return copies, so lists fetched earlier, and selectors filled from them, keep their
// entries.
void clearCarouselLists()
{
    lists() = CarouselLists();
}

// 4194304 bytes. read is what applies this limit; serialise and parse do not look at it.
qint64 CarouselFile::maximumSize = 4 * 1024 * 1024;

// The designer compares this output byte for byte to detect unsaved work, so it must depend on the
// data alone: anything variable, such as a time, would make each carousel look changed.
QByteArray CarouselFile::serialise(const QVector<CarouselData> &data)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartElement(QStringLiteral("carousel"));
    for (const CarouselData &page : data) {
        xml.writeStartElement(QStringLiteral("page"));
        xml.writeAttribute(QStringLiteral("name"), page.name);
        // Every per-view list is read by the same index; a shorter one gives the view's defaults.
        for (int i = 0; i < page.viewTypes.size(); ++i) {
            const QString &type = page.viewTypes.at(i);
            xml.writeStartElement(QStringLiteral("view"));
            xml.writeAttribute(QStringLiteral("width"), QString::number(page.viewWidths.value(i)));
            // The type has to precede the child elements, since readView looks for it only right
            // after the start tag. Auto-formatting puts no line break next to text, so the name is
            // read back unchanged.
            xml.writeCharacters(type);
            if (type == measurementsType) {
                const QPair<QStringList, QStringList> rows = page.measurements.value(i);
                // The measurement names set the number of rows. With 3 names and 2 captions the
                // third caption is written empty; with 2 names and 3 captions the third caption is
                // left out. Writing the elements in pairs gives both lists equal lengths when read
                // back.
                for (int j = 0; j < rows.second.size(); ++j) {
                    textElement(xml, QStringLiteral("meastext"), rows.first.value(j));
                    textElement(xml, QStringLiteral("measparam"), rows.second.at(j));
                }
            } else if (type == alarmsType) {
                writeAlarms(xml, page.alarmSettings.value(i));
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

bool CarouselFile::write(const QString &path, const QVector<CarouselData> &data, QString *error)
{
    return CheckedSave::write(path, serialise(data), error);
}

// Pages are built in a local list, so on failure the caller's data stays as it was. Both pointers
// may be null, which allows a mere check of the bytes. The root's name is not tested, and elements
// other than page and view are passed over.
bool CarouselFile::parse(const QByteArray &bytes, QVector<CarouselData> *data, QString *error)
{
    QXmlStreamReader xml(bytes);
    QVector<CarouselData> pages;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("page")) {
            CarouselData page;
            page.name = xml.attributes().value(QLatin1String("name")).toString();
            pages << page;
        } else if (xml.name() == QLatin1String("view")) {
            if (pages.isEmpty()) {
                // Raising the error in the reader sends this case through the same report as
                // malformed XML, with line and column.
                xml.raiseError(tr("A view outside any page."));
                break;
            }
            // The view joins the page opened last; readView leaves the reader on the view's end
            // tag, from where the loop goes on.
            readView(xml, pages.last());
        }
    }
    if (xml.hasError()) {
        if (error)
            *error = tr("Line %1, column %2: %3").arg(xml.lineNumber()).arg(xml.columnNumber()).arg(xml.errorString());
        return false;
    }
    if (data)
        *data = pages;
    return true;
}

bool CarouselFile::read(const QString &path, QVector<CarouselData> *data, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Turns an oversized file away before any of it is loaded.
    if (file.size() > maximumSize) {
        if (error)
            *error = tr("The file is larger than %1 bytes.").arg(maximumSize);
        return false;
    }
    // Asking for one byte more than allowed reveals a file that is larger than size() reported,
    // for instance because it grew meanwhile: 4194305 bytes coming back means too large, without
    // reading the rest.
    const QByteArray bytes = file.read(maximumSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maximumSize) {
        if (error)
            *error = bytes.size() > maximumSize ? tr("The file is larger than %1 bytes.").arg(maximumSize)
                                                : file.errorString();
        return false;
    }
    return parse(bytes, data, error);
}
