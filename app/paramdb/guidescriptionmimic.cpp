// The older-series mimic file: GuiDescription's reader of mimic.xml into the "Mimic" document.

#include "guidescription.h"

#include "base/memberlimits.h"
#include "base/xmldepthlimit.h"
#include "base/xmltext.h"

#include <QDebug>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>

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

// The element's own text, all of it: an unknown entity reference or a CDATA section splits it into
// several nodes, and the writer writes the whole text back.
QString elementText(const QDomElement &element)
{
    QString text;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText() || child.isCDATASection())
            text += child.nodeValue();
    }
    return text;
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

void readObject(const QDomElement &element, MimicObjectEntry &entry)
{
    entry.place = placeNumber(element.attribute(QStringLiteral("place")));
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        const QString text = elementText(child);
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
}

MimicDescription failed(const QString &message)
{
    MimicDescription description;
    description.ok = false;
    description.fileFound = true;
    description.errorString = message;
    return description;
}

} // namespace

MimicDescription GuiDescription::parseMimic(const QByteArray &bytes, const QString &fileName, QDomDocument &document)
{
    document = QDomDocument(QStringLiteral("Mimic"));
    QString parseError;
    int line = 0;
    int column = 0;
    if (!XmlDepthLimit::parse(&document, bytes, false, &parseError, &line, &column)) {
        document = QDomDocument(QStringLiteral("Mimic"));
        return failed(tr("%1, line %2, column %3: %4").arg(fileName).arg(line).arg(column).arg(parseError));
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("mimic")) {
        const QString message = tr("%1, line %2, column %3: the document is <%4>, not a mimic.")
                                    .arg(fileName)
                                    .arg(root.lineNumber())
                                    .arg(root.columnNumber())
                                    .arg(root.tagName());
        document = QDomDocument(QStringLiteral("Mimic"));
        return failed(message);
    }

    MimicDescription d;
    d.fileFound = true;
    if (root.hasAttribute(QStringLiteral("charmap")))
        d.charMap = number(root.attribute(QStringLiteral("charmap")));

    const QDomNodeList shownames = root.elementsByTagName(QStringLiteral("showname"));
    for (int i = 0; i < shownames.count(); ++i)
        d.showName = number(elementText(shownames.at(i).toElement())) != 0;

    const QDomElement gauge = root.elementsByTagName(QStringLiteral("voltgauge")).at(0).toElement();
    if (!gauge.isNull()) {
        d.voltageGauge = true;
        // The writer keeps the column as an attribute; a file with a posx child is read too.
        if (gauge.hasAttribute(QStringLiteral("posx")))
            d.voltageGaugeX = number(gauge.attribute(QStringLiteral("posx")));
        else
            d.voltageGaugeX = number(elementText(gauge.firstChildElement(QStringLiteral("posx"))));
        d.voltageGaugeX = qBound(0, d.voltageGaugeX, MimicDescription::LastGaugeColumn);
    }

    // Only the block of the mimic itself: the carousel's views hold "meas" elements of their own.
    const QDomElement meas = root.firstChildElement(QStringLiteral("meas"));
    if (!meas.isNull()) {
        d.measEnabled = true;
        d.measX = qBound(0, number(meas.attribute(QStringLiteral("posx"))), MimicDescription::LastBlockColumn);
        if (meas.hasAttribute(QStringLiteral("rows")))
            d.measRows = qBound(1, number(meas.attribute(QStringLiteral("rows"))), MimicDescription::MaxBlockRows);
        // The whole block stays on the grid.
        d.measY = qBound(0, number(meas.attribute(QStringLiteral("posy"))), MimicDescription::Rows - d.measRows);
        for (QDomElement child = meas.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            if (child.tagName() == QLatin1String("attribute"))
                d.measLabels.append(elementText(child));
            else if (child.tagName() == QLatin1String("value"))
                d.measParams.append(elementText(child));
        }
    }

    // The mimic's own objects: the carousel's views, kept whole, may hold elements of that name too.
    for (QDomElement object = root.firstChildElement(QStringLiteral("object")); !object.isNull();
         object = object.nextSiblingElement(QStringLiteral("object"))) {
        MimicObjectEntry entry;
        readObject(object, entry);
        // A place off the grid names no cell.
        if (entry.place < 0 || entry.place >= MimicDescription::Places)
            continue;
        d.objects.append(entry);
    }

    d.carousel = root.elementsByTagName(QStringLiteral("carousel")).at(0);
    return d;
}

MimicDescription GuiDescription::mimicObjects(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.exists()) {
        qDebug() << "No mimic found";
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
