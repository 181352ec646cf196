#include "mimicfile.h"

#include "paramdb/guidescription.h"
#include "settingsfile/packagemembers.h"
#include "base/checkedsave.h"
#include "base/xmltext.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// The text of an element. A reader of XML drops text made only of blanks, so such a text is written
// empty: what is written then reads back as written.
QString contentText(const QString &text)
{
    const QString clean = XmlText::clean(text);
    return clean.trimmed().isEmpty() ? QString() : clean;
}

void textElement(QXmlStreamWriter &xml, const QString &name, const QString &text)
{
    xml.writeTextElement(name, contentText(text));
}

// An element the reader takes as absent when it is empty: left out when nothing of its text can be
// written, so that reading the file back and writing it again gives the same bytes.
void optionalTextElement(QXmlStreamWriter &xml, const QString &name, const QString &text)
{
    const QString clean = contentText(text);
    if (!clean.isEmpty())
        xml.writeTextElement(name, clean);
}

// A kept DOM node written through the stream writer. Attributes go out sorted by name: the DOM of
// Qt 5 keeps them in hash order, which would change the bytes from one run to the next.
void writeNode(QXmlStreamWriter &xml, const QDomNode &node)
{
    if (node.isElement()) {
        const QDomElement element = node.toElement();
        xml.writeStartElement(element.tagName());
        const QDomNamedNodeMap attributes = element.attributes();
        QList<QPair<QString, QString>> sorted;
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            sorted.append({attribute.name(), attribute.value()});
        }
        std::sort(sorted.begin(), sorted.end());
        for (const auto &attribute : sorted)
            xml.writeAttribute(attribute.first, XmlText::clean(attribute.second));
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            writeNode(xml, child);
        xml.writeEndElement();
    } else if (node.isCDATASection()) {
        xml.writeCDATA(XmlText::clean(node.nodeValue()));
    } else if (node.isText()) {
        const QString text = contentText(node.nodeValue());
        if (!text.isEmpty())
            xml.writeCharacters(text);
    } else if (node.isComment()) {
        // A comment that XML could not hold again is left out; it carries no setting.
        const QString comment = XmlText::clean(node.nodeValue());
        if (!comment.contains(QLatin1String("--")) && !comment.endsWith(QLatin1Char('-')))
            xml.writeComment(comment);
    } else if (node.isProcessingInstruction()) {
        const QString data = XmlText::clean(node.nodeValue());
        if (!data.contains(QLatin1String("?>")))
            xml.writeProcessingInstruction(node.nodeName(), data);
    }
}

QString measurementName(const QStringList &names, int index)
{
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    return QDir::cleanPath(fa.absolutePath()) == QDir::cleanPath(fb.absolutePath())
        && fa.fileName().compare(fb.fileName(), Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray MimicFile::serialise(const MimicFileContent &c)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("mimic"));
    xml.writeAttribute(QStringLiteral("charmap"), QString::number(c.charMap));
    if (c.voltageGauge) {
        xml.writeEmptyElement(QStringLiteral("voltgauge"));
        xml.writeAttribute(QStringLiteral("posx"), QString::number(c.voltageGaugeX));
    }
    if (c.measEnabled) {
        xml.writeStartElement(QStringLiteral("meas"));
        xml.writeAttribute(QStringLiteral("posx"), QString::number(c.measX));
        xml.writeAttribute(QStringLiteral("posy"), QString::number(c.measY));
        xml.writeAttribute(QStringLiteral("rows"), QString::number(c.measRows));
        for (int i = 0; i < c.measLabels.size(); ++i) {
            textElement(xml, QStringLiteral("attribute"), c.measLabels.at(i));
            textElement(xml, QStringLiteral("value"), c.measParams.value(i));
        }
        xml.writeEndElement();
    }
    textElement(xml, QStringLiteral("showname"), c.showName ? QStringLiteral("1") : QStringLiteral("0"));

    const int places = std::min(c.cells.size(), c.occupied.size());
    for (int p = 0; p < places; ++p) {
        if (!c.occupied.at(p))
            continue;
        const ObjectData &d = c.cells.at(p);
        xml.writeStartElement(QStringLiteral("object"));
        xml.writeAttribute(QStringLiteral("place"), QString::number(p));
        if (d.code != 0)
            textElement(xml, QStringLiteral("r_id"), QString::number(d.code));
        optionalTextElement(xml, QStringLiteral("r_name"), d.relayName);
        optionalTextElement(xml, QStringLiteral("type"), d.type);
        if (d.code >= 25 && d.code <= 29)
            textElement(xml, QStringLiteral("cintype"), QString::number(d.cinType));
        if (d.hasText) {
            // Plain UTF-8 like every other text: the reader still undoes the byte step of older files.
            if (d.code >= 39 && d.code <= 43) {
                textElement(xml, QStringLiteral("switchdata1"), d.textData0);
                textElement(xml, QStringLiteral("switchdata2"), d.textData1);
            } else {
                textElement(xml, QStringLiteral("textdata"), d.textData0);
            }
        }
        if (d.hasMeasurements) {
            textElement(xml, QStringLiteral("meas1param"), measurementName(c.measurementNames, d.meas1Index));
            textElement(xml, QStringLiteral("meas1text"), d.meas1Text);
            textElement(xml, QStringLiteral("meas2param"), measurementName(c.measurementNames, d.meas2Index));
            textElement(xml, QStringLiteral("meas2text"), d.meas2Text);
        }
        optionalTextElement(xml, QStringLiteral("name"), d.name);
        xml.writeEndElement();
    }
    if (!c.carousel.isNull() && c.carousel.isElement())
        writeNode(xml, c.carousel);
    xml.writeEndElement();
    xml.writeEndDocument();

    // The relay's files end their lines in CR LF; the texts hold no CR of their own (XmlText::clean).
    bytes.replace('\n', "\r\n");
    return bytes;
}

QDomNode MimicFile::carouselOf(const QString &path)
{
    const QFileInfo info(path);
    const QString found = PackageMembers::path(info.absolutePath(), info.fileName());
    if (!QFileInfo(found).isFile())
        return QDomNode();
    // The node shares the reader's document, which lives on with it.
    GuiDescription reader;
    const MimicDescription description = reader.mimicObjects(found);
    return description.ok ? description.carousel : QDomNode();
}

bool MimicFile::write(
    const QString &path, const QString &workDirectory, const MimicFileContent &content, QString *error)
{
    MimicFileContent c = content;
    // The carousel belongs to the package: a file written anywhere takes the one the package's
    // mimic.xml holds now, not one that an older file at the target once held.
    QString source = c.carouselSource;
    if (source.isEmpty())
        source = workDirectory.isEmpty() ? path : QDir(workDirectory).filePath(memberName());
    const QDomNode current = carouselOf(source);
    if (!current.isNull())
        c.carousel = current;

    QString reason;
    if (!CheckedSave::write(path, serialise(c), &reason)) {
        if (error)
            *error = tr("Could not write %1: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    const QFileInfo written(path);
    PackageMembers::removeOtherSpellings(written.absolutePath(), written.absoluteFilePath());
    if (!workDirectory.isEmpty()) {
        const QString workCopy = QDir(workDirectory).filePath(workCopyName());
        if (!sameFile(path, workCopy)) {
            for (const QString &spelling : PackageMembers::spellings(workDirectory, workCopyName()))
                QFile::remove(spelling);
        }
    }
    return true;
}
