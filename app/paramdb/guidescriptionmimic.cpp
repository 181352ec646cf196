// The older-series mimic file: GuiDescription's reader of mimic.xml into the "Mimic" document.

#include "guidescription.h"

#include "paramdblog.h"

#include "base/memberlimits.h"
#include "base/xmldepthlimit.h"
#include "base/xmltext.h"

#include <QDebug>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QVector>
#include <QXmlStreamReader>

namespace {

int number(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// A place: like any number, except that digits too many for an int name no cell (-1) instead of the
// top-left one.
int placeNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    if (ok)
        return value;
    const int digitsFrom = trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+')) ? 1 : 0;
    bool digits = trimmed.size() > digitsFrom;
    for (int i = digitsFrom; digits && i < trimmed.size(); ++i)
        digits = trimmed.at(i) >= QLatin1Char('0') && trimmed.at(i) <= QLatin1Char('9');
    return digits ? -1 : 0;
}

// Earlier writers stored the indicator texts through a byte step: the UTF-8 bytes of the text, each
// taken as one character up to U+00FF. Such a text is recognised by being made only of those
// characters, holding at least one above ASCII, and forming valid UTF-8 as bytes; anything else is
// already the plain text.
QString undoOneByteStep(const QString &text)
{
    bool high = false;
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return text;
        high = high || c.unicode() >= 0x80;
    }
    if (!high)
        return text;
    const QByteArray bytes = text.toLatin1();
    // With its size: the QByteArray form stops at the first NUL.
    const QString decoded = QString::fromUtf8(bytes.constData(), bytes.size());
    if (decoded.contains(QChar::ReplacementCharacter) || decoded.toUtf8() != bytes)
        return text;
    return decoded;
}

// The text judged as the mimic writer would write it (without the characters XML cannot hold), and
// undone until it no longer looks stepped: a text read here is then written and read back as it is.
// Each step shortens the text, so this ends.
QString undoByteStep(const QString &text)
{
    QString current = XmlText::clean(text);
    for (;;) {
        const QString decoded = XmlText::clean(undoOneByteStep(current));
        if (decoded == current)
            return current;
        current = decoded;
    }
}

// One field of an object: the child element's tag and where its text goes.
void setObjectField(MimicObjectEntry &entry, const QStringRef &tag, const QString &text)
{
    if (tag == QLatin1String("r_id"))
        entry.rId = number(text);
    else if (tag == QLatin1String("cintype"))
        entry.cinType = number(text);
    else if (tag == QLatin1String("r_name"))
        entry.rName = text;
    else if (tag == QLatin1String("type"))
        entry.type = text;
    else if (tag == QLatin1String("name"))
        entry.name = text;
    else if (tag == QLatin1String("textdata"))
        entry.textData = text;
    else if (tag == QLatin1String("switchdata1"))
        entry.switchData1 = undoByteStep(text);
    else if (tag == QLatin1String("switchdata2"))
        entry.switchData2 = undoByteStep(text);
    else if (tag == QLatin1String("meas1param"))
        entry.meas1Param = text;
    else if (tag == QLatin1String("meas1text"))
        entry.meas1Text = text;
    else if (tag == QLatin1String("meas2param"))
        entry.meas2Param = text;
    else if (tag == QLatin1String("meas2text"))
        entry.meas2Text = text;
}

MimicDescription failed(const QString &message)
{
    MimicDescription description;
    description.ok = false;
    description.fileFound = true;
    description.errorString = message;
    return description;
}

// A name of ASCII letters, digits and ".-_:", beginning with a letter, "_" or ":".
bool plainName(const QStringRef &name)
{
    if (name.isEmpty())
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool start = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || c == QLatin1Char('_') || c == QLatin1Char(':');
        const bool more = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-');
        if (!start && (i == 0 || !more))
            return false;
    }
    return true;
}

// An entity the file does not declare reads as nothing, as it did in the DOM reader, instead of
// ending the read.
class SkipUndeclaredEntities : public QXmlStreamEntityResolver
{
public:
    QString resolveUndeclaredEntity(const QString &) override { return QStringLiteral(""); }
};

// The reader walks the file once with a stream reader and keeps only what the record holds: a
// DOM tree of the whole file costs some thirty times the file, most of it for objects off the
// grid or several to one cell. Only the carousel, which the editor writes back whole, becomes a
// tree of its own in `document`, under a "mimic" root.
class MimicStream
{
public:
    MimicStream(const QByteArray &bytes, QDomDocument &document)
        : reader(bytes)
        , document(document)
    {
        reader.setNamespaceProcessing(false);
        reader.setEntityResolver(&entities);
    }

    // False with `error`, `line` and `column` set when the file is not well-formed, nests too
    // deeply or is no mimic.
    bool read(MimicDescription &d, int depthLimit)
    {
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                if (int(frames.size()) >= depthLimit) {
                    fail(XmlDepthLimit::tooDeepMessage(depthLimit));
                    return false;
                }
                if (!startElement(d))
                    return false;
                break;
            case QXmlStreamReader::EndElement:
                endElement(d);
                break;
            case QXmlStreamReader::Characters:
                characters();
                break;
            case QXmlStreamReader::Comment:
                if (inCarousel())
                    carouselParent().appendChild(document.createComment(reader.text().toString()));
                break;
            case QXmlStreamReader::ProcessingInstruction:
                // Only one whose target is a plain name: it carries no setting, and one named by characters
                // the reader let through once would not read again after the editor writes it back.
                if (inCarousel() && plainName(reader.processingInstructionTarget()))
                    carouselParent().appendChild(document.createProcessingInstruction(
                        reader.processingInstructionTarget().toString(), reader.processingInstructionData().toString()));
                break;
            default:
                break;
            }
        }
        if (reader.hasError()) {
            fail(reader.errorString());
            return false;
        }
        return true;
    }

    QString error;
    int line = 0;
    int column = 0;

private:
    // What an open element is to the record; one element may be several of these at once.
    enum Role {
        Root = 0x01,
        Object = 0x02,
        ObjectField = 0x04,
        Meas = 0x08,
        MeasLabel = 0x10,
        MeasParam = 0x20,
        ShowName = 0x40,
        Gauge = 0x80,
        GaugeColumn = 0x100,
        CollectsText = ObjectField | MeasLabel | MeasParam | ShowName | GaugeColumn,
    };

    struct Frame
    {
        int roles = 0;
        QString text; // the element's own text, when a role needs it
        bool gaugeColumnSeen = false; // a gauge: its first posx child was met
    };

    void fail(const QString &message)
    {
        error = message;
        line = int(reader.lineNumber());
        column = int(reader.columnNumber());
    }

    bool inCarousel() const { return !carouselStack.isEmpty(); }
    QDomNode carouselParent() const { return carouselStack.last(); }

    bool startElement(MimicDescription &d)
    {
        const QStringRef tag = reader.qualifiedName();
        const int depth = int(frames.size()); // of the parent; 0 for the root
        Frame frame;
        if (depth == 0) {
            if (tag != QLatin1String("mimic")) {
                fail(GuiDescription::tr("the document is <%1>, not a mimic.").arg(tag.toString()));
                notMimic = true;
                return false;
            }
            frame.roles = Root;
            const QXmlStreamAttributes attributes = reader.attributes();
            if (attributes.hasAttribute(QLatin1String("charmap")))
                d.charMap = number(attributes.value(QLatin1String("charmap")).toString());
        } else {
            const Frame &parent = frames.last();
            if (parent.roles & Root) {
                if (tag == QLatin1String("object")) {
                    frame.roles |= Object;
                    object = MimicObjectEntry();
                    object.place = placeNumber(reader.attributes().value(QLatin1String("place")).toString());
                } else if (tag == QLatin1String("meas") && !measSeen) {
                    measSeen = true;
                    frame.roles |= Meas;
                    readMeasAttributes(d);
                }
            }
            if (parent.roles & Object)
                frame.roles |= ObjectField;
            if (parent.roles & Meas) {
                if (tag == QLatin1String("attribute"))
                    frame.roles |= MeasLabel;
                else if (tag == QLatin1String("value"))
                    frame.roles |= MeasParam;
            }
            if (tag == QLatin1String("showname"))
                frame.roles |= ShowName;
            if (tag == QLatin1String("voltgauge") && !d.voltageGauge) {
                frame.roles |= Gauge;
                d.voltageGauge = true;
                // The writer keeps the column as an attribute; a file with a posx child is read too.
                const QXmlStreamAttributes attributes = reader.attributes();
                gaugeByAttribute = attributes.hasAttribute(QLatin1String("posx"));
                if (gaugeByAttribute)
                    d.voltageGaugeX = number(attributes.value(QLatin1String("posx")).toString());
            }
            Frame &parentFrame = frames.last();
            if ((parentFrame.roles & Gauge) && !parentFrame.gaugeColumnSeen && tag == QLatin1String("posx")) {
                parentFrame.gaugeColumnSeen = true;
                if (!gaugeByAttribute)
                    frame.roles |= GaugeColumn;
            }
            if (inCarousel()) {
                carouselStack.append(carouselParent().appendChild(carouselElement()));
            } else if (tag == QLatin1String("carousel") && !carouselSeen) {
                carouselSeen = true;
                QDomElement root = document.createElement(QStringLiteral("mimic"));
                document.appendChild(root);
                d.carousel = root.appendChild(carouselElement());
                carouselStack.append(d.carousel);
            }
        }
        frames.append(frame);
        return true;
    }

    QDomElement carouselElement()
    {
        QDomElement element = document.createElement(reader.qualifiedName().toString());
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        return element;
    }

    void readMeasAttributes(MimicDescription &d)
    {
        const QXmlStreamAttributes attributes = reader.attributes();
        d.measEnabled = true;
        d.measX = qBound(0, number(attributes.value(QLatin1String("posx")).toString()),
            MimicDescription::LastBlockColumn);
        if (attributes.hasAttribute(QLatin1String("rows")))
            d.measRows = qBound(1, number(attributes.value(QLatin1String("rows")).toString()),
                MimicDescription::MaxBlockRows);
        // The whole block stays on the grid.
        d.measY = qBound(0, number(attributes.value(QLatin1String("posy")).toString()),
            MimicDescription::Rows - d.measRows);
    }

    void characters()
    {
        // Blanks alone between markup are no text, as the DOM reader had it; CDATA always is.
        const bool cdata = reader.isCDATA();
        if (!cdata && reader.isWhitespace())
            return;
        Frame &frame = frames.last();
        if (frame.roles & CollectsText)
            frame.text += reader.text();
        if (inCarousel()) {
            const QString text = reader.text().toString();
            carouselParent().appendChild(cdata ? QDomNode(document.createCDATASection(text))
                                               : QDomNode(document.createTextNode(text)));
        }
    }

    void endElement(MimicDescription &d)
    {
        if (frames.isEmpty())
            return;
        const Frame frame = frames.takeLast();
        if (inCarousel())
            carouselStack.removeLast();
        if (frame.roles & ShowName)
            d.showName = number(frame.text) != 0;
        if (frame.roles & GaugeColumn)
            d.voltageGaugeX = number(frame.text);
        if (frame.roles & Gauge)
            d.voltageGaugeX = qBound(0, d.voltageGaugeX, MimicDescription::LastGaugeColumn);
        if (frame.roles & MeasLabel)
            d.measLabels.append(frame.text);
        if (frame.roles & MeasParam)
            d.measParams.append(frame.text);
        if (frame.roles & ObjectField)
            setObjectField(object, reader.qualifiedName(), frame.text);
        // A place off the grid names no cell.
        if ((frame.roles & Object) && object.place >= 0 && object.place < MimicDescription::Places)
            d.objects.append(object);
    }

    QXmlStreamReader reader;
    SkipUndeclaredEntities entities;
    QDomDocument &document;
    QVector<Frame> frames;
    QVector<QDomNode> carouselStack;
    MimicObjectEntry object;
    bool measSeen = false;
    bool carouselSeen = false;
    bool gaugeByAttribute = false;

public:
    bool notMimic = false;
};

// What the DOM reader this file once went through let pass and the stream reader stops at: bytes XML
// cannot hold at all (control characters but tab and the line ends), which never belong to a text
// the editor keeps, and bytes that are no UTF-8, which read as U+FFFD. Empty when there is nothing
// to mend.
QByteArray mended(const QByteArray &bytes)
{
    QByteArray kept;
    bool dropped = false;
    kept.reserve(bytes.size());
    for (const char c : bytes) {
        const uchar u = uchar(c);
        if (u >= 0x20 || u == '\t' || u == '\n' || u == '\r')
            kept.append(c);
        else
            dropped = true;
    }
    // Only a file without a byte-order mark of UTF-16 or UTF-32 is UTF-8 unless it says otherwise.
    const bool wide = bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff") || bytes.startsWith(QByteArray("\0\0", 2));
    if (!wide) {
        const QByteArray utf8 = QString::fromUtf8(kept).toUtf8();
        if (utf8 != kept) {
            kept = utf8;
            dropped = true;
        }
    }
    return dropped ? kept : QByteArray();
}

} // namespace

MimicDescription GuiDescription::parseMimic(const QByteArray &bytes, const QString &fileName, QDomDocument &document)
{
    const int depthLimit = XmlDepthLimit::fromSettings();
    const auto attempt = [&](const QByteArray &input, MimicDescription &d, QString *error) {
        document = QDomDocument(QStringLiteral("Mimic"));
        d = MimicDescription();
        d.fileFound = true;
        MimicStream stream(input, document);
        if (stream.read(d, depthLimit))
            return true;
        *error = tr("%1, line %2, column %3: %4").arg(fileName).arg(stream.line).arg(stream.column).arg(stream.error);
        return false;
    };
    MimicDescription d;
    QString error;
    if (attempt(bytes, d, &error))
        return d;
    // A file with control bytes or broken UTF-8 in it is read without them, as it always was; what
    // stops it then is what the user has to hear of.
    const QByteArray repaired = mended(bytes);
    if (!repaired.isEmpty() && attempt(repaired, d, &error))
        return d;
    document = QDomDocument(QStringLiteral("Mimic"));
    return failed(error);
}

MimicDescription GuiDescription::mimicObjects(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.exists()) {
        qCDebug(lcParamDb) << "No mimic found";
        mimicDocument = QDomDocument(QStringLiteral("Mimic"));
        return MimicDescription();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        mimicDocument = QDomDocument(QStringLiteral("Mimic"));
        return failed(tr("Could not read %1: %2").arg(fileName, file.errorString()));
    }
    const qint64 limit = MemberLimits::memberLimit();
    if (file.size() > limit) {
        mimicDocument = QDomDocument(QStringLiteral("Mimic"));
        return failed(MemberLimits::tooLarge(fileName, file.size(), limit));
    }
    // In pieces, never more than the limit, also of a file that grows meanwhile.
    QByteArray bytes;
    while (bytes.size() <= limit) {
        const QByteArray piece = file.read(qMin<qint64>(64 * 1024, limit + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > limit) {
        mimicDocument = QDomDocument(QStringLiteral("Mimic"));
        return failed(MemberLimits::tooLarge(fileName, bytes.size(), limit));
    }
    if (file.error() != QFileDevice::NoError) {
        mimicDocument = QDomDocument(QStringLiteral("Mimic"));
        return failed(tr("Could not read %1: %2").arg(fileName, file.errorString()));
    }
    return parseMimic(bytes, fileName, mimicDocument);
}
