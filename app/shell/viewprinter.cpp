#include "viewprinter.h"

#include "devicelink/datathread.h"
#include "mimic450/matrixmodecolor.h"
#include "paramdb/paramtypes.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPixmap>

namespace {

const int BandInset = 20;
const int ImageScale = 6;
const int LongHeader = 20;

// A register text that is long and has spaces is printed one word a line.
QString brokenText(const QString &text, bool keepBreaks)
{
    if (keepBreaks && text.contains(QLatin1Char('\n'))) {
        // The table puts blank lines between the entries of a bit set; on paper they only
        // stretch the row.
        QStringList lines;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        }
        return lines.join(QLatin1Char('\n'));
    }
    if (text.contains(QLatin1Char(' ')) && text.size() > LongHeader) {
        QString broken = text;
        broken.replace(QLatin1Char(' '), QLatin1Char('\n'));
        return broken;
    }
    return text;
}

int lineCount(const QString &text)
{
    return text.count(QLatin1Char('\n')) + 1;
}

QString positionText(char byte)
{
    const uchar b = uchar(byte);
    if (b > 32 && b < 127)
        return QString(QLatin1Char(char(b)));
    return QStringLiteral("\\%1").arg(uint(b), 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

const QColor ViewPrinter::BandColor(0x00, 0xaa, 0xff);
const QColor ViewPrinter::SubColor(0xaa, 0x00, 0x00);
const QColor ViewPrinter::CellColor(0x55, 0x55, 0x55);
const QColor ViewPrinter::BandTextColor(Qt::white);

ViewPrinter::Geometry ViewPrinter::Geometry::compute(int dpiX, int dpiY, const QSizeF &pageMm)
{
    Geometry g;
    g.mmX = int(dpiX / 25.4);
    g.mmY = int(dpiY / 25.4);
    g.rowHeight = 5 * g.mmY;
    g.left = 25 * g.mmX;
    g.right = (int(pageMm.width()) - 25) * g.mmX;
    g.bottom = (int(pageMm.height()) - 5) * g.mmY;
    g.top = 11 * g.mmY;
    g.quarter = (g.right - g.left + 1) / 4;
    g.titlePixels = 5 * g.mmY;
    g.bodyPixels = 3 * g.mmY;
    return g;
}

ViewPrinter::Geometry ViewPrinter::Geometry::of(const QPaintDevice *device)
{
    if (!device)
        return Geometry();
    QSizeF pageMm(device->widthMM(), device->heightMM());
    // A printer paints inside its margins, but the layout is measured from the paper's edges.
    if (const auto *paged = dynamic_cast<const QPagedPaintDevice *>(device))
        pageMm = paged->pageLayout().fullRect(QPageLayout::Millimeter).size();
    return compute(device->logicalDpiX(), device->logicalDpiY(), pageMm);
}

ViewPrinter::ViewPrinter(QPainter *painter)
    : m_painter(painter)
{
    if (auto *paged = dynamic_cast<QPagedPaintDevice *>(painter->device()))
        m_newPage = [paged] { return paged->newPage(); };
    m_geometry = Geometry::of(m_painter->device());
}

QString ViewPrinter::fontFamily()
{
    const QStringList families = QFontDatabase().families();
    for (const QString &family : families) {
        if (family.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0)
            return family;
    }
    return QStringLiteral("DejaVu Sans");
}

void ViewPrinter::beginView()
{
    m_geometry = Geometry::of(m_painter->device());
    const QString family = fontFamily();
    m_titleFont = QFont(family);
    m_titleFont.setPixelSize(qMax(1, m_geometry.titlePixels));
    m_bodyFont = QFont(family);
    m_bodyFont.setPixelSize(qMax(1, m_geometry.bodyPixels));
    // Without ligatures the words of the PDF stay searchable as typed ("fi", not one glyph).
    m_titleFont.setStyleStrategy(QFont::PreferNoShaping);
    m_bodyFont.setStyleStrategy(QFont::PreferNoShaping);
    m_headerDrawn = false;
    m_row = 1;
    m_printedNames.clear();
    m_lastBand.clear();
    m_lastBandRow = -1;
    // Every view starts on a page of its own, also one without a header band; a page that holds
    // only the previous view's header is used again. The page is begun with the view's first
    // band, so a view that has nothing to print leaves no empty page behind.
    m_breakPending = m_pageUsed && !m_pageFresh;
}

void ViewPrinter::setPageHeader(const QString &leftText, const QString &rightText)
{
    m_pageLeft = leftText;
    m_pageRight = rightText;
}

void ViewPrinter::drawPageHeader()
{
    if (m_pageLeft.isEmpty() && m_pageRight.isEmpty())
        return;
    const Geometry &g = m_geometry;
    // The strip above the view's header band, in a smaller body font.
    const QRect rect(QPoint(g.left, g.mmY), QPoint(g.right, g.rowHeight - 1));
    const QFont saved = m_painter->font();
    const QPen pen = m_painter->pen();
    QFont font = m_bodyFont;
    font.setPixelSize(qMax(1, (5 * g.bodyPixels) / 6));
    m_painter->setFont(font);
    m_painter->setPen(CellColor);
    const QString right = m_pageRight;
    const int rightWidth = m_painter->fontMetrics().horizontalAdvance(right) + 4 * g.mmX;
    const QString left = m_painter->fontMetrics().elidedText(m_pageLeft, Qt::ElideRight, qMax(0, rect.width() - rightWidth));
    m_painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, left);
    m_painter->drawText(rect, Qt::AlignRight | Qt::AlignVCenter, right);
    m_painter->setFont(saved);
    m_painter->setPen(pen);
}

void ViewPrinter::takePage()
{
    if (m_breakPending) {
        m_breakPending = false;
        newPage();
        m_row = 1;
        m_pageFresh = true;
    }
    if (!m_firstPageHeaderDrawn) {
        m_firstPageHeaderDrawn = true;
        drawPageHeader();
    }
    m_pageUsed = true;
}

void ViewPrinter::newPage()
{
    if (m_newPage && !m_newPage())
        m_ok = false;
    ++m_pageBreaks;
    m_row = 0;
    m_firstPageHeaderDrawn = true;
    drawPageHeader();
}

int ViewPrinter::placeRows(int rows)
{
    const Geometry &g = m_geometry;
    const int y = g.top + m_row * g.rowHeight;
    // A fresh page takes what comes even when it is too tall, rather than starting page after page.
    if (m_row > 0 && y + rows * g.rowHeight > g.bottom) {
        newPage();
        return g.top;
    }
    return y;
}

QRect ViewPrinter::rowRect(int y) const
{
    return QRect(QPoint(m_geometry.left, y), QPoint(m_geometry.right, y + m_geometry.rowHeight));
}

void ViewPrinter::startContent()
{
    takePage();
    m_pageFresh = false;
    m_painter->setFont(m_bodyFont);
}

void ViewPrinter::header(const QString &leftText, const QString &rightText)
{
    if (m_headerDrawn)
        return;
    m_headerDrawn = true;
    takePage();
    const Geometry &g = m_geometry;
    const QRect rect(QPoint(g.left, g.rowHeight), QPoint(g.right, g.top));
    m_painter->setFont(m_titleFont);
    m_painter->fillRect(rect, BandColor);
    m_painter->setPen(BandTextColor);
    const QRect text = rect.adjusted(BandInset, 0, -BandInset, 0);
    m_painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, rightText);
    m_painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, leftText);
}

void ViewPrinter::band(const QString &text, const QColor &fill)
{
    const QRect rect = rowRect(placeRows());
    m_painter->fillRect(rect, fill);
    m_painter->setPen(BandTextColor);
    m_painter->drawText(rect.adjusted(BandInset, 0, -BandInset, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    ++m_row;
    m_lastBand = text;
    m_lastBandRow = m_row;
    m_lastBandPage = m_pageBreaks;
}

void ViewPrinter::labelRow(const QString &left, const QString &right, const QColor &color)
{
    const QRect rect = rowRect(placeRows());
    m_painter->setPen(color);
    m_painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, left);
    if (!right.isNull())
        m_painter->drawText(rect, Qt::AlignRight | Qt::AlignVCenter, right);
    ++m_row;
}

void ViewPrinter::subBlocks(const QStringList &headings, const QList<QStringList> &items)
{
    for (int j = 0; j < headings.size(); ++j) {
        keepWithNext((items.value(j).isEmpty() ? 1 : 2) * m_geometry.rowHeight);
        band(headings.at(j), SubColor);
        for (const QString &item : items.value(j))
            labelRow(QStringLiteral("- ") + item, QString(), SubColor);
    }
}

QSize ViewPrinter::imageSize(const QPixmap &pixmap) const
{
    const Geometry &g = m_geometry;
    QSize size = pixmap.size() * ImageScale;
    // A graph grabbed from a wide window would run off the paper at the usual scale: it is made
    // as large as fits an empty page below a heading and a caption instead, so that it never has
    // to leave its heading behind.
    const QSize room(g.right - g.left + 1, g.bottom - g.top - 2 * g.rowHeight);
    if (!size.isEmpty() && room.width() > 0 && room.height() > 0
        && (size.width() > room.width() || size.height() > room.height()))
        size.scale(room, Qt::KeepAspectRatio);
    return size;
}

bool ViewPrinter::namedByBandAbove(const QString &caption) const
{
    return caption == m_lastBand && m_row == m_lastBandRow && m_pageBreaks == m_lastBandPage;
}

void ViewPrinter::keepWithNext(int height)
{
    // A heading and what follows it go to a new page together, unless they would not fit on an
    // empty one either; nothing is drawn here.
    const Geometry &g = m_geometry;
    if (m_row > 0 && g.top + m_row * g.rowHeight + height > g.bottom && height <= g.bottom - g.top)
        newPage();
}

void ViewPrinter::image(const QPixmap &pixmap, const QString &caption)
{
    const Geometry &g = m_geometry;
    const QSize size = imageSize(pixmap);
    // A graph that is all its section holds has the section's title: the title band right above
    // names it already, a caption band would say it twice.
    const bool named = namedByBandAbove(caption);
    // The caption goes with its image.
    if (m_row > 0 && g.top + (m_row + (named ? 0 : 1)) * g.rowHeight + size.height() > g.bottom)
        newPage();
    if (!namedByBandAbove(caption))
        band(caption, SubColor);
    if (!size.isEmpty())
        m_painter->drawPixmap(QRect(QPoint(g.left, g.top + m_row * g.rowHeight), size), pixmap);
    m_row += size.height() / qMax(1, g.rowHeight) + 1;
}

void ViewPrinter::parameterBlock(const PrintContent &content)
{
    // A block with nothing under its title (a group whose rows the page hides) prints nothing, and a
    // block without a title no empty band.
    if (content.texts.isEmpty() && content.blockTitles.isEmpty() && content.images.isEmpty())
        return;
    // A parameter prints once in a view: a graph's own rows repeat parameters of the blocks above.
    QList<int> rows;
    bool repeated = false;
    for (int k = 0; k < content.texts.size(); ++k) {
        const QString name = content.names.value(k);
        if (!name.isEmpty()) {
            repeated = m_printedNames.contains(name);
            m_printedNames.insert(name);
        }
        if (!repeated)
            rows << k;
    }
    if (rows.isEmpty() && content.blockTitles.isEmpty() && content.images.isEmpty())
        return;
    startContent();
    if (!content.title.isEmpty()) {
        // The heading stays with what follows it: its first row, sub-heading or graph.
        const int row = m_geometry.rowHeight;
        int next = row;
        if (rows.isEmpty() && content.blockTitles.isEmpty()) {
            const bool named = content.imageTitles.value(0) == content.title;
            next = (named ? 0 : row) + imageSize(content.images.first()).height();
        } else if (rows.isEmpty()) {
            next = 2 * row;
        }
        keepWithNext(row + next);
        band(content.title, BandColor);
    }
    for (int k : qAsConst(rows)) {
        QString value;
        // Without a unit no space is left after the value: the values end at one edge.
        if (k < content.values.size())
            value = content.units.value(k).isEmpty() ? content.values.at(k)
                                                     : content.values.at(k) + QLatin1Char(' ') + content.units.at(k);
        labelRow(content.texts.at(k), value, BandColor);
    }
    subBlocks(content.blockTitles, content.blockInputs);
    for (int k = 0; k < content.images.size(); ++k)
        image(content.images.at(k), content.imageTitles.value(k));
}

void ViewPrinter::selectionBlock(const QString &title, const QStringList &inputs)
{
    startContent();
    subBlocks(QStringList {title}, QList<QStringList> {inputs});
}

void ViewPrinter::registerTable(const PrintContent &content)
{
    startContent();
    // The title with the first group's header line and first row.
    const int titleAndFirst = content.tableHeaders.isEmpty() ? 1 : (content.tableRows.isEmpty() ? 2 : 3);
    keepWithNext(titleAndFirst * m_geometry.rowHeight);
    band(content.title, BandColor);
    const Geometry &g = m_geometry;
    const int columns = content.tableHeaders.size();
    for (int first = 0; first < columns; first += 4) {
        const int end = qMin(first + 4, columns);

        QStringList headers;
        int headerLines = 1;
        for (int c = first; c < end; ++c) {
            headers << brokenText(content.tableHeaders.at(c), false);
            headerLines = qMax(headerLines, lineCount(headers.last()));
        }
        int y = placeRows(headerLines);
        m_painter->setPen(BandColor);
        for (int c = first; c < end; ++c) {
            const QRect span(g.left + (c % 4) * g.quarter, y, g.quarter, g.rowHeight * headerLines);
            m_painter->drawText(span, Qt::AlignHCenter | Qt::AlignTop, headers.at(c - first));
        }
        m_row += headerLines;

        for (const QStringList &cells : content.tableRows) {
            QStringList texts;
            int lines = 1;
            for (int c = first; c < end && c < cells.size(); ++c) {
                texts << brokenText(cells.at(c), true);
                lines = qMax(lines, lineCount(texts.last()));
            }
            y = placeRows(lines);
            m_painter->setPen(CellColor);
            for (int i = 0; i < texts.size(); ++i) {
                const int x = g.left + ((first + i) % 4) * g.quarter;
                m_painter->drawLine(x, y, x + g.quarter, y);
                m_painter->drawText(QRect(x, y, g.quarter, g.rowHeight * lineCount(texts.at(i))),
                    Qt::AlignHCenter | Qt::AlignTop, texts.at(i));
            }
            m_row += lines;
        }
    }
}

void ViewPrinter::symbol(int top, int mode)
{
    const QColor color = matrixModeColor(mode);
    if (!color.isValid())
        return;
    const Geometry &g = m_geometry;
    const int h = g.rowHeight + 1;
    const int cy = top + h / 2;
    const int cx = g.left + (g.right - g.left + 1) / 2;
    m_painter->save();
    m_painter->setPen(QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_painter->drawLine(cx - h, cy, cx - h / 4, cy);
    m_painter->drawLine(cx + h / 4, cy, cx + h, cy);
    // Connections draw the circle hollow, latches filled.
    m_painter->setBrush(mode % 2 ? QBrush(Qt::NoBrush) : QBrush(color));
    m_painter->drawEllipse(QRect(cx - h / 4, top + h / 4, h / 2, h / 2));
    m_painter->restore();
}

void ViewPrinter::matrix(const PrintContent &content)
{
    startContent();
    // A matrix without a connection says so: a page with only its header band looks like a failed print.
    if (content.matrixInputs.isEmpty()) {
        labelRow(QCoreApplication::translate("ViewPrinter", "No input is connected to an output."), QString(), BandColor);
        return;
    }
    for (int k = 0; k < content.matrixInputs.size(); ++k) {
        const int y = placeRows();
        const QRect rect = rowRect(y);
        m_painter->setPen(BandColor);
        m_painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, content.matrixInputs.at(k));
        m_painter->drawText(rect, Qt::AlignRight | Qt::AlignVCenter, content.matrixOutputs.value(k));
        symbol(y, content.matrixModes.value(k));
        ++m_row;
    }
}

QList<ViewPrinter::TextPart> ViewPrinter::textParts(
    const QString &firstName, const QString &text, int capacity, int words)
{
    QList<TextPart> parts;
    if (capacity <= 0)
        return parts;
    QByteArray bytes = text.toUtf8();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    const QString empty = QStringLiteral("\\00");
    const int count = qMin(capacity / 4 + 1, qMax(1, words));
    for (int part = 0; part < count; ++part) {
        QString partText;
        for (int position = part * 4; position < part * 4 + 4; ++position)
            partText += position < capacity && position < bytes.size() ? positionText(bytes.at(position)) : empty;
        const QString name = part == 0 ? firstName : DataThread::multiPartName(firstName, part + 1, words);
        parts.append(TextPart {name, partText});
    }
    return parts;
}

void ViewPrinter::parameterListing(const PrintContent &content, const DescriptorLookup &lookup)
{
    startContent();
    // The title with its first listed parameter.
    bool listed = false;
    for (const QString &raw : content.rawValues)
        listed = listed || !raw.isEmpty();
    keepWithNext((listed ? 2 : 1) * m_geometry.rowHeight);
    band(content.title, BandColor);
    for (int i = 0; i < content.texts.size(); ++i) {
        const QString raw = content.rawValues.value(i);
        if (raw.isEmpty())
            continue;
        const QString name = content.names.value(i);
        const db_param_desc_t *desc = lookup ? lookup(name) : nullptr;
        QList<TextPart> parts;
        if (desc && desc->type() == PARAM_STRING && desc->minimum.i == 1)
            parts = textParts(name, content.values.value(i), desc->maximum.i, desc->step.i);
        if (parts.isEmpty()) {
            labelRow(name, raw, BandColor);
            continue;
        }
        for (const TextPart &part : qAsConst(parts))
            labelRow(part.name, part.text, BandColor);
    }
}
