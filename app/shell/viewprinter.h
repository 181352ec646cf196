#ifndef VIEWPRINTER_H
#define VIEWPRINTER_H

#include "pages/printcontent.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPaintDevice;
class QPixmap;
struct db_param_desc_t;

// Lays the printable content of views out on the pages of a document: the header band of a view,
// parameter blocks with their sub-lists and graph images, register tables, matrix connections,
// selection blocks and the parameter listing. It draws on whatever the painter is active on, so
// the layout is the same on a PDF printer and on an image.
//
// Rows are placed by a row counter: row t occupies the band from top + t * rowHeight, one row
// high. A row that would pass the bottom limit goes to the top of a new page.
class ViewPrinter
{
public:
    // Page geometry in device pixels.
    struct Geometry
    {
        int mmX = 0; // pixels per millimetre, truncated
        int mmY = 0;
        int rowHeight = 0; // 5 mm
        int left = 0; // 25 mm
        int right = 0; // 25 mm from the right edge of the page
        int bottom = 0; // 5 mm above the bottom edge
        int top = 0; // 11 mm: the content top
        int quarter = 0; // width of a quarter column
        int titlePixels = 0; // title font's pixel size
        int bodyPixels = 0; // body font's pixel size

        static Geometry compute(int dpiX, int dpiY, const QSizeF &pageMm);
        // From the device's resolution and its full page (the paper, not the printable area).
        static Geometry of(const QPaintDevice *device);
    };

    // One part of a text parameter in the parameter listing: the relay parameter that holds it
    // and its four positions as the value file writes them.
    struct TextPart
    {
        QString name;
        QString text;
    };

    // Finds the descriptor of a listed parameter by its name; null when there is none.
    using DescriptorLookup = std::function<const db_param_desc_t *(const QString &name)>;

    static const QColor BandColor; // header, title bands, row texts, table headers
    static const QColor SubColor; // sub-headings, image captions, sub-items
    static const QColor CellColor; // register cells and their rules
    static const QColor BandTextColor;

    // The painter must be active. New pages come from the device when it is a paged device
    // (printer, PDF writer); setNewPageHandler replaces that.
    explicit ViewPrinter(QPainter *painter);

    void setNewPageHandler(std::function<bool()> handler) { m_newPage = std::move(handler); }

    // A line at the top of every page, above the view's header band: what the printout is of (left)
    // and when it was printed (right). Set before the first view; empty texts draw nothing.
    void setPageHeader(const QString &leftText, const QString &rightText);

    // Starts the next view of the document: geometry and fonts anew, rows from row 1. A view
    // that follows one which drew content on the current page starts on a new page.
    void beginView();

    // The header band of the current view, drawn at its fixed place on the current page. At
    // most one per view: later calls for the same view draw nothing.
    void header(const QString &leftText, const QString &rightText);
    bool headerDrawn() const { return m_headerDrawn; }

    // Title band, rows of labels with values and units, sub-headings with their items, images
    // with their captions.
    void parameterBlock(const PrintContent &content);
    // A sub-heading band with one "- " row per selected input.
    void selectionBlock(const QString &title, const QStringList &inputs);
    // Title band, then the columns in groups of four, each group's header line and its cells.
    void registerTable(const PrintContent &content);
    // One row per connected cell: input left, output right, the connection symbol in between.
    void matrix(const PrintContent &content);
    // Title band, then internal names with their raw values; text parameters in their parts.
    void parameterListing(const PrintContent &content, const DescriptorLookup &lookup);

    // The parts of a text parameter whose first part is `firstName`, `capacity` characters long,
    // held in `words` parameters. A part is four positions: a byte of the text in UTF-8, or "\00"
    // when the text has ended (it always ends with at least one); a space is written "\20" and
    // bytes outside printable ASCII as a backslash and two hex digits, as the value file has
    // them. Only parts that have a parameter are returned.
    static QList<TextPart> textParts(const QString &firstName, const QString &text, int capacity, int words);

    // "Tahoma" where it is installed, else a free sans serif.
    static QString fontFamily();

    const Geometry &geometry() const { return m_geometry; }
    const QFont &titleFont() const { return m_titleFont; }
    const QFont &bodyFont() const { return m_bodyFont; }
    int row() const { return m_row; }
    // Pages begun since construction, the first one not counted.
    int pageBreaks() const { return m_pageBreaks; }
    // False once the device refused a new page.
    bool ok() const { return m_ok; }

private:
    int placeRows(int rows = 1);
    // Begins a new page unless `height` pixels still fit on this one: a heading and what follows it.
    void keepWithNext(int height);
    QSize imageSize(const QPixmap &pixmap) const;
    // Whether the band right above, on this page, has the caption's text.
    bool namedByBandAbove(const QString &caption) const;
    QRect rowRect(int y) const;
    void newPage();
    // Begins the page a new view waits for, before its first band.
    void takePage();
    void startContent();
    // A row filled with the colour, its text in white.
    void band(const QString &text, const QColor &fill);
    void labelRow(const QString &left, const QString &right, const QColor &color);
    void subBlocks(const QStringList &headings, const QList<QStringList> &items);
    void image(const QPixmap &pixmap, const QString &caption);
    void symbol(int top, int mode);
    void drawPageHeader();

    QPainter *m_painter;
    std::function<bool()> m_newPage;
    Geometry m_geometry;
    QFont m_titleFont;
    QFont m_bodyFont;
    int m_row = 1;
    int m_pageBreaks = 0;
    bool m_ok = true;
    bool m_pageUsed = false; // the document has a view on it
    bool m_pageFresh = true; // the current page holds at most a header band
    bool m_breakPending = false; // the view goes to a new page with its first band
    bool m_headerDrawn = false;
    QSet<QString> m_printedNames; // the parameters the view has printed
    // The last band's text and where it ended (row and page), so that a caption that would only
    // repeat the band right above it is left out.
    QString m_lastBand;
    int m_lastBandRow = -1;
    int m_lastBandPage = -1;
    QString m_pageLeft;
    QString m_pageRight;
    bool m_firstPageHeaderDrawn = false;
};

#endif // VIEWPRINTER_H
