#include "../printtest.h"

#include "paramdb/paramtypes.h"
#include "shell/viewprinter.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

using PrintTest::Word;

namespace {

// An A4 PDF at the printer's high resolution, as the print commands make it.
struct PdfDocument
{
    explicit PdfDocument(const QString &path)
        : printer(QPrinter::HighResolution)
        , file(path)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        painter.begin(&printer);
        layout.reset(new ViewPrinter(&painter));
        margin = printer.pageLayout().paintRectPixels(printer.resolution()).topLeft();
    }
    void finish() { painter.end(); }

    // Device pixels of the painter to points from the paper's corner, as pdftotext gives them.
    double xPt(int px) const { return (px + margin.x()) * 72.0 / printer.resolution(); }
    double yPt(int px) const { return (px + margin.y()) * 72.0 / printer.resolution(); }
    // The top of row t.
    double rowPt(int t) const
    {
        const ViewPrinter::Geometry &g = layout->geometry();
        return yPt(g.top + t * g.rowHeight);
    }
    double rowHeightPt() const { return layout->geometry().rowHeight * 72.0 / printer.resolution(); }

    QPrinter printer;
    QPainter painter;
    std::unique_ptr<ViewPrinter> layout;
    QString file;
    QPoint margin;
};

// A titled block of `count` rows: its title band and the rows.
PrintContent rows(int count)
{
    PrintContent c;
    c.title = QStringLiteral("Block");
    for (int i = 1; i <= count; ++i) {
        c.texts << QStringLiteral("L%1").arg(i);
        c.values << QString::number(i);
        c.units << QStringLiteral("ms");
    }
    return c;
}

db_param_desc_t textDescriptor(const char *name, int capacity, int words)
{
    db_param_desc_t d;
    std::memset(&d, 0, sizeof d);
    d.flags = PARAM_STRING;
    d.minimum.i = 1;
    d.maximum.i = capacity;
    d.step.i = words;
    qstrncpy(d.name, name, sizeof d.name);
    return d;
}

bool isColor(const QImage &image, int x, int y, const QColor &color)
{
    return image.pixelColor(x, y).rgb() == color.rgb();
}

// Whether any pixel of the box around (x, y) has the colour.
bool hasColorNear(const QImage &image, int x, int y, int radius, const QColor &color)
{
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (isColor(image, x + dx, y + dy, color))
                return true;
        }
    }
    return false;
}

// The figures of an A4 page at 1200 dpi: row, left, right, bottom, top, quarter column.
bool isA4At1200(const ViewPrinter::Geometry &g)
{
    const QList<int> figures {g.rowHeight, g.left, g.right, g.bottom, g.top, g.quarter};
    if (figures == QList<int>({235, 1175, 8695, 13724, 517, 1880}))
        return true;
    qWarning() << "geometry" << figures;
    return false;
}

// A white A4 image at 300 dpi.
QImage a4Image()
{
    QImage image(2480, 3508, QImage::Format_RGB32);
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    image.fill(Qt::white);
    return image;
}

} // namespace

class tst_ViewPrinter : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void geometry();
    void geometryOfPrinter();
    void fonts();
    void fullPageBreaks_data();
    void fullPageBreaks();
    void headerBand();
    void blockTexts();
    void captionAndImageMoveTogether();
    void graphTitleOnce_data();
    void graphTitleOnce();
    void headingsStayWithWhatFollows();
    void parameterPrintsOncePerView();
    void wideImageIsScaledToTheContent();
    void registerColumnsInGroupsOfFour();
    void longHeaderTakesALineAWord();
    void cellLineBreaks();
    void tableWithoutHeaders();
    void matrixSymbols_data();
    void matrixSymbols();
    void matrixWithoutConnections();
    void blocksWithoutTitleOrRows();
    void textParts_data();
    void textParts();
    void listing();
    void listingWithEmptyValuesPrintsBandsOnly();
    void everyViewStartsANewPage();
    void wordsStaySearchable();
    void valuesEndAtTheRightEdge();

private:
    QString pdfPath(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ViewPrinter::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_ViewPrinter::geometry()
{
    const ViewPrinter::Geometry g = ViewPrinter::Geometry::compute(1200, 1200, QSizeF(210, 297));
    QCOMPARE(g.mmX, 47);
    QCOMPARE(g.mmY, 47);
    QCOMPARE(g.titlePixels, 235);
    QCOMPARE(g.bodyPixels, 141);
    QVERIFY(isA4At1200(g));
}

void tst_ViewPrinter::geometryOfPrinter()
{
    // Measured from the paper's edges, whatever the printer's margins.
    PdfDocument doc(pdfPath("g.pdf"));
    QVERIFY(isA4At1200(doc.layout->geometry()));
    doc.finish();

    QImage image = a4Image();
    QPainter p(&image);
    ViewPrinter onImage(&p);
    QCOMPARE(onImage.geometry().mmX, 11);
    QCOMPARE(onImage.geometry().right, (210 - 25) * 11);
    QCOMPARE(onImage.geometry().bottom, (297 - 5) * 11);
}

void tst_ViewPrinter::fonts()
{
    PdfDocument doc(pdfPath("f.pdf"));
    doc.layout->beginView();
    QCOMPARE(doc.layout->titleFont().pixelSize(), 235);
    QCOMPARE(doc.layout->bodyFont().pixelSize(), 141);
    const QString family = ViewPrinter::fontFamily();
    QVERIFY(family == QLatin1String("DejaVu Sans") || family.compare("Tahoma", Qt::CaseInsensitive) == 0);
    QCOMPARE(doc.layout->bodyFont().family(), family);
    doc.finish();
}

void tst_ViewPrinter::fullPageBreaks_data()
{
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rowAfter");
    // Rows 0 to 55 fit between the content top (517) and the bottom limit (13724); the first page
    // leaves row 0 free and has the title band in row 1.
    QTest::newRow("fits") << 54 << 1 << 56;
    QTest::newRow("one over") << 55 << 2 << 1;
    QTest::newRow("two pages full") << 54 + 56 << 2 << 56;
    QTest::newRow("third page") << 54 + 57 << 3 << 1;
}

void tst_ViewPrinter::fullPageBreaks()
{
    QFETCH(int, labels);
    QFETCH(int, pages);
    QFETCH(int, rowAfter);
    PdfDocument doc(pdfPath("rows.pdf"));
    doc.layout->beginView();
    doc.layout->parameterBlock(rows(labels));
    QCOMPARE(doc.layout->row(), rowAfter);
    QCOMPARE(doc.layout->pageBreaks(), pages - 1);
    doc.finish();
    QVERIFY(doc.layout->ok());

    QCOMPARE(PrintTest::pageCount(doc.file), pages);
    if (pages > 1) {
        // The first label of a following page stands in row 0, at the content top.
        const QList<Word> words = PrintTest::words(doc.file);
        const Word first = PrintTest::findWord(words, QStringLiteral("L55"));
        QCOMPARE(first.page, 2);
        QVERIFY2(first.box.top() >= doc.rowPt(0) && first.box.bottom() <= doc.rowPt(1),
            qPrintable(QString::number(first.box.top())));
        const Word last = PrintTest::findWord(words, QStringLiteral("L54"));
        QCOMPARE(last.page, 1);
        QVERIFY(last.box.top() >= doc.rowPt(55) && last.box.bottom() <= doc.rowPt(56));
    }
}

void tst_ViewPrinter::headerBand()
{
    PdfDocument doc(pdfPath("h.pdf"));
    doc.layout->beginView();
    doc.layout->header(QStringLiteral("Leftid"), QStringLiteral("Righttab"));
    QVERIFY(doc.layout->headerDrawn());
    doc.layout->header(QStringLiteral("Second"), QStringLiteral("Header")); // one per view
    QCOMPARE(doc.layout->row(), 1);
    doc.finish();

    const QList<Word> words = PrintTest::words(doc.file);
    const Word left = PrintTest::findWord(words, QStringLiteral("Leftid"));
    const Word right = PrintTest::findWord(words, QStringLiteral("Righttab"));
    QCOMPARE(left.page, 1);
    QCOMPARE(right.page, 1);
    QVERIFY(PrintTest::findWord(words, QStringLiteral("Second")).text.isEmpty());
    // Between 5 and 11 mm below the top, left text at the left, right text at the right.
    const ViewPrinter::Geometry &g = doc.layout->geometry();
    for (const Word &w : {left, right})
        QVERIFY(w.box.top() >= doc.yPt(g.rowHeight) && w.box.bottom() <= doc.yPt(g.top));
    QVERIFY(left.box.left() >= doc.xPt(g.left) && left.box.left() < doc.xPt(g.left + g.quarter));
    QVERIFY(right.box.right() <= doc.xPt(g.right) && right.box.right() > doc.xPt(g.right - g.quarter));
}

void tst_ViewPrinter::blockTexts()
{
    PdfDocument doc(pdfPath("b.pdf"));
    doc.layout->beginView();
    PrintContent c;
    c.title = QStringLiteral("Overcurrent");
    c.texts << QStringLiteral("Pickup") << QStringLiteral("Delay") << QStringLiteral("Note");
    c.values << QStringLiteral("1.20") << QStringLiteral("40");
    c.units << QStringLiteral("xIn") << QStringLiteral("ms") << QString();
    c.blockTitles << QStringLiteral("Blocking");
    c.blockInputs << QStringList {QStringLiteral("DI1"), QStringLiteral("LOGIC3")};
    doc.layout->parameterBlock(c);
    doc.layout->selectionBlock(QStringLiteral("Release"), {QStringLiteral("DI7")});
    QCOMPARE(doc.layout->row(), 1 + 1 + 3 + 1 + 2 + 1 + 1);
    doc.finish();

    const QString text = PrintTest::pageText(doc.file, 1);
    for (const char *expected : {"Overcurrent", "Pickup", "1.20 xIn", "Delay", "40 ms", "Note", "Blocking", "- DI1",
             "- LOGIC3", "Release", "- DI7"})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);

    // Row by row: the title band in row 1, the label rows below it, each row a row height apart.
    const QList<Word> words = PrintTest::words(doc.file);
    const Word title = PrintTest::findWord(words, QStringLiteral("Overcurrent"));
    const Word pickup = PrintTest::findWord(words, QStringLiteral("Pickup"));
    const Word di7 = PrintTest::findWord(words, QStringLiteral("DI7"));
    QVERIFY(title.box.top() >= doc.rowPt(1) && title.box.bottom() <= doc.rowPt(2));
    QVERIFY(pickup.box.top() >= doc.rowPt(2) && pickup.box.bottom() <= doc.rowPt(3));
    QVERIFY(di7.box.top() >= doc.rowPt(9) && di7.box.bottom() <= doc.rowPt(10));
    // A row's value and unit stand on the right, its label on the left.
    const Word value = PrintTest::findWord(words, QStringLiteral("xIn"));
    QVERIFY2(value.box.right() <= doc.xPt(doc.layout->geometry().right) + 1,
        qPrintable(QString("%1 %2").arg(value.box.right()).arg(doc.xPt(doc.layout->geometry().right))));
    QVERIFY(value.box.left() > doc.xPt(doc.layout->geometry().right - doc.layout->geometry().quarter));
}

void tst_ViewPrinter::captionAndImageMoveTogether()
{
    PdfDocument doc(pdfPath("i.pdf"));
    doc.layout->beginView();
    // Behind 40 label rows and a small image, rows 44 to 55 are left: less than a caption row
    // and 6 x 500 pixels of image.
    PrintContent c = rows(40);
    QPixmap small(20, 10);
    small.fill(Qt::darkGreen);
    QPixmap tall(100, 500);
    tall.fill(Qt::darkBlue);
    c.images << small << tall;
    c.imageTitles << QStringLiteral("Smallgraph") << QStringLiteral("Tallgraph");
    doc.layout->parameterBlock(c);
    // The small one fits on the first page: caption row 42, image 60 pixels, one row more.
    // The tall one starts at row 0 of the next page: caption, then 3000 / 235 + 1 rows.
    QCOMPARE(doc.layout->pageBreaks(), 1);
    QCOMPARE(doc.layout->row(), 1 + 3000 / 235 + 1);
    doc.finish();

    const QList<Word> words = PrintTest::words(doc.file);
    QCOMPARE(PrintTest::findWord(words, QStringLiteral("Smallgraph")).page, 1);
    const Word caption = PrintTest::findWord(words, QStringLiteral("Tallgraph"));
    QCOMPARE(caption.page, 2);
    QVERIFY(caption.box.top() >= doc.rowPt(0) && caption.box.bottom() <= doc.rowPt(1));

    // Both images are in the document: the small one on page 1, the tall one on page 2.
    const QString list = QString::fromUtf8(PrintTest::runTool("pdfimages", {"-list", doc.file}));
    QStringList pages;
    for (const QString &line : list.split('\n').mid(2)) {
        const QStringList fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields.at(2) == QLatin1String("image"))
            pages << fields.at(0) + ":" + fields.at(3) + "x" + fields.at(4);
    }
    QCOMPARE(pages, QStringList({"1:20x10", "2:100x500"}));
}

void tst_ViewPrinter::graphTitleOnce_data()
{
    QTest::addColumn<int>("rowsBefore");
    QTest::addColumn<int>("imageHeight");
    QTest::addColumn<QList<int>>("pages"); // where the title is printed
    // A section holding only its graph, of the section's name: one title band.
    QTest::newRow("graph alone") << 0 << 60 << QList<int> {1};
    // Rows between the section's title and its graph: the graph's caption names it again.
    QTest::newRow("rows between") << 2 << 60 << QList<int> {1, 1};
    // A graph taller than the paper is made as large as fits below its title: the title once, with it.
    QTest::newRow("taller than the paper") << 0 << 3000 << QList<int> {1};
    // The block's rows fill the first page but for the title's row: the title goes to the next page
    // with its graph, never left alone at the foot.
    QTest::newRow("title at the foot") << -53 << 60 << QList<int> {2};
}

void tst_ViewPrinter::graphTitleOnce()
{
    QFETCH(int, rowsBefore);
    QFETCH(int, imageHeight);
    QFETCH(QList<int>, pages);
    PdfDocument doc(pdfPath("t.pdf"));
    doc.layout->beginView();
    // A negative count: that many rows of a block before, then the section with its graph alone.
    if (rowsBefore < 0)
        doc.layout->parameterBlock(rows(-rowsBefore));
    PrintContent c = rows(qMax(0, rowsBefore));
    c.title = QStringLiteral("Timecurrent");
    // 3000 pixels are taller than the paper: made as large as fits an empty page, below its caption.
    QPixmap graph(100, imageHeight);
    graph.fill(Qt::darkBlue);
    c.images << graph;
    c.imageTitles << QStringLiteral("Timecurrent");
    doc.layout->parameterBlock(c);
    doc.finish();
    QList<int> printed;
    for (const Word &w : PrintTest::words(doc.file)) {
        if (w.text == QLatin1String("Timecurrent"))
            printed << w.page;
    }
    QCOMPARE(printed, pages);
}

// A heading is never the last thing on a page: a sub-heading, a register table's title and a listing's
// title go to the next page with what follows them.
void tst_ViewPrinter::headingsStayWithWhatFollows()
{
    PdfDocument doc(pdfPath("k.pdf"));
    doc.layout->beginView();
    // Rows 1 to 54: the block's title and 53 rows; row 55, the page's last, stays empty.
    doc.layout->parameterBlock(rows(53));
    QCOMPARE(doc.layout->row(), 55);
    doc.layout->selectionBlock(QStringLiteral("Signals"), {QStringLiteral("DI1"), QStringLiteral("DI2")});
    QCOMPARE(doc.layout->pageBreaks(), 1);
    QCOMPARE(doc.layout->row(), 3);
    PrintContent table;
    table.title = QStringLiteral("Registers");
    table.tableHeaders << QStringLiteral("A");
    table.tableRows << QStringList {QStringLiteral("1")};
    doc.layout->parameterBlock(rows(50));
    QCOMPARE(doc.layout->row(), 54);
    doc.layout->registerTable(table);
    QCOMPARE(doc.layout->pageBreaks(), 2);
    doc.finish();
    const QList<Word> words = PrintTest::words(doc.file);
    QCOMPARE(PrintTest::findWord(words, QStringLiteral("Signals")).page, 2);
    QCOMPARE(PrintTest::findWord(words, QStringLiteral("DI1")).page, 2);
    QCOMPARE(PrintTest::findWord(words, QStringLiteral("Registers")).page, 3);
}

// A parameter prints once in a view: a later block that repeats it (a graph's own rows) leaves it out,
// and a block left with nothing prints nothing; the next view prints it again.
void tst_ViewPrinter::parameterPrintsOncePerView()
{
    PdfDocument doc(pdfPath("once.pdf"));
    doc.layout->beginView();
    PrintContent first = rows(2);
    first.names << QStringLiteral("OC1_DELAY_1") << QStringLiteral("OC1_PICKUP_1");
    doc.layout->parameterBlock(first);
    PrintContent again;
    again.names << QStringLiteral("OC1_DELAY_1") << QString() << QStringLiteral("OC2_DELAY_1");
    again.texts << QStringLiteral("Delayagain") << QString() << QStringLiteral("Delaytwo");
    again.values << QStringLiteral("1") << QStringLiteral("2") << QStringLiteral("3");
    doc.layout->parameterBlock(again);
    QCOMPARE(doc.layout->row(), 1 + 3 + 1);
    PrintContent onlyRepeats;
    onlyRepeats.names << QStringLiteral("OC1_PICKUP_1");
    onlyRepeats.texts << QStringLiteral("Pickupagain");
    onlyRepeats.values << QStringLiteral("1");
    doc.layout->parameterBlock(onlyRepeats);
    QCOMPARE(doc.layout->row(), 5);
    doc.layout->beginView();
    doc.layout->parameterBlock(onlyRepeats);
    doc.finish();
    const QList<Word> words = PrintTest::words(doc.file);
    QCOMPARE(PrintTest::findWord(words, QStringLiteral("Delayagain")).page, 0); // not printed
    QCOMPARE(PrintTest::findWord(words, QStringLiteral("Delaytwo")).page, 1);
    QCOMPARE(PrintTest::findWord(words, QStringLiteral("Pickupagain")).page, 2);
}

void tst_ViewPrinter::wideImageIsScaledToTheContent()
{
    QImage image = a4Image();
    QPainter p(&image);
    ViewPrinter layout(&p);
    layout.beginView();
    const ViewPrinter::Geometry &g = layout.geometry();
    PrintContent c;
    c.title = QStringLiteral("Graphs");
    QPixmap wide(1900, 40);
    wide.fill(Qt::blue);
    c.images << wide;
    c.imageTitles << QStringLiteral("Wide");
    layout.parameterBlock(c);
    p.end();
    // Caption in row 2, the image below it from the left to the right edge.
    const int y = g.top + 3 * g.rowHeight + 2;
    QVERIFY(isColor(image, g.left + 2, y, Qt::blue));
    QVERIFY(isColor(image, g.right - 2, y, Qt::blue));
    QVERIFY(!isColor(image, g.right + 3, y, Qt::blue));
}

void tst_ViewPrinter::registerColumnsInGroupsOfFour()
{
    PdfDocument doc(pdfPath("r.pdf"));
    doc.layout->beginView();
    PrintContent c;
    c.tableHeaders << "H1"
                   << "H2"
                   << "H3"
                   << "H4"
                   << "H5"
                   << "H6";
    c.tableRows << QStringList {"a1", "a2", "a3", "a4", "a5", "a6"} << QStringList {"b1", "b2", "b3", "b4", "b5"};
    doc.layout->registerTable(c);
    // Title band, then per group a header line and two cell rows.
    QCOMPARE(doc.layout->row(), 2 + 3 + 3);
    doc.finish();

    const QList<Word> words = PrintTest::words(doc.file);
    auto top = [&](const char *text) { return PrintTest::findWord(words, QLatin1String(text)).box.top(); };
    auto left = [&](const char *text) { return PrintTest::findWord(words, QLatin1String(text)).box.left(); };
    const ViewPrinter::Geometry &g = doc.layout->geometry();
    QVERIFY(top("H1") >= doc.rowPt(2) && top("H1") < doc.rowPt(3));
    for (const char *h : {"H2", "H3", "H4"})
        QCOMPARE(top(h), top("H1"));
    QVERIFY(top("a1") >= doc.rowPt(3) && top("a1") < doc.rowPt(4));
    QVERIFY(top("b4") >= doc.rowPt(4) && top("b4") < doc.rowPt(5));
    // The second group: its headers in the first two quarters below the first group's cells.
    QVERIFY(top("H5") >= doc.rowPt(5) && top("H5") < doc.rowPt(6));
    QCOMPARE(top("H6"), top("H5"));
    QVERIFY(top("a5") >= doc.rowPt(6) && top("a5") < doc.rowPt(7));
    QVERIFY(top("b5") >= doc.rowPt(7) && top("b5") < doc.rowPt(8));
    for (int q = 0; q < 2; ++q) {
        const double from = doc.xPt(g.left + q * g.quarter), to = doc.xPt(g.left + (q + 1) * g.quarter);
        for (const char *w : {q ? "H2" : "H1", q ? "H6" : "H5", q ? "a6" : "a5"})
            QVERIFY2(left(w) > from && left(w) < to, w);
    }
    // b's row has no sixth cell; no cell of the second group stands in the first group's rows.
    QVERIFY(PrintTest::findWord(words, "b6").text.isEmpty());
    QVERIFY(left("a4") > doc.xPt(g.left + 3 * g.quarter));
}

void tst_ViewPrinter::longHeaderTakesALineAWord()
{
    PdfDocument doc(pdfPath("lh.pdf"));
    doc.layout->beginView();
    PrintContent c;
    // 22 characters with three spaces: four lines; 20 characters with spaces: one line.
    c.tableHeaders << "Event time stamp value"
                   << "Trip time of stage A";
    c.tableRows << QStringList {"x1", "x2"};
    doc.layout->registerTable(c);
    QCOMPARE(doc.layout->row(), 2 + 4 + 1);
    doc.finish();

    const QList<Word> words = PrintTest::words(doc.file);
    auto word = [&](const char *text) { return PrintTest::findWord(words, QLatin1String(text)); };
    const double u = doc.rowHeightPt();
    const double first = word("Event").box.top();
    QVERIFY(first >= doc.rowPt(2) && first < doc.rowPt(3));
    // One word a line, the lines below each other, their left edges inside the first quarter.
    QVERIFY(word("time").box.top() > first);
    QVERIFY(word("value").box.top() > word("stamp").box.top());
    QVERIFY(word("stamp").box.top() > word("time").box.top());
    QVERIFY(word("value").box.bottom() <= doc.rowPt(6));
    QCOMPARE(word("Trip").box.top(), first);
    QCOMPARE(word("A").box.top(), first);
    // The cells start four rows below the header line.
    QVERIFY(qAbs(word("x1").box.top() - (first + 4 * u)) < 0.5);
}

void tst_ViewPrinter::cellLineBreaks()
{
    PrintContent c;
    c.tableHeaders << "A"
                   << "B";
    c.tableRows << QStringList {"one\ntwo", "short"} << QStringList {"a b c d e f g h i j k l", "x"}
                << QStringList {"end"}
                // A bit set as the register table shows it: entries ending in breaks, blank lines between.
                << QStringList {"L1\n \nL2\n \nL3\n", " \n"};
    QImage image = a4Image();
    QPainter p(&image);
    ViewPrinter layout(&p);
    layout.beginView();
    layout.registerTable(c);
    // Title, header line, a row of two lines, a row of twelve words, a row of one, the bit set
    // on three lines without its blank ones.
    QCOMPARE(layout.row(), 1 + 1 + 1 + 2 + 12 + 1 + 3);
}

void tst_ViewPrinter::tableWithoutHeaders()
{
    PrintContent c;
    c.tableRows << QStringList {"lost", "cells"};
    PdfDocument doc(pdfPath("t.pdf"));
    doc.layout->beginView();
    doc.layout->registerTable(c);
    QCOMPARE(doc.layout->row(), 2);
    doc.finish();
    QVERIFY(!PrintTest::pageText(doc.file).contains("lost"));
}

void tst_ViewPrinter::matrixSymbols_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("filled");
    QTest::newRow("connect green") << 1 << QColor(50, 255, 50) << false;
    QTest::newRow("latch green") << 2 << QColor(50, 255, 50) << true;
    QTest::newRow("connect red") << 3 << QColor(255, 50, 50) << false;
    QTest::newRow("latch red") << 4 << QColor(255, 50, 50) << true;
    QTest::newRow("connect orange") << 5 << QColor(255, 150, 50) << false;
    QTest::newRow("latch orange") << 6 << QColor(255, 150, 50) << true;
}

void tst_ViewPrinter::matrixSymbols()
{
    QFETCH(int, mode);
    QFETCH(QColor, color);
    QFETCH(bool, filled);
    QImage image = a4Image();
    QPainter p(&image);
    ViewPrinter layout(&p);
    layout.beginView();
    PrintContent c;
    c.matrixInputs << "DI1"
                   << "DI1";
    c.matrixOutputs << "OUT1"
                    << "OUT2";
    c.matrixModes << mode << 0;
    layout.matrix(c);
    QCOMPARE(layout.row(), 3);
    p.end();

    const ViewPrinter::Geometry &g = layout.geometry();
    const int h = g.rowHeight + 1;
    const int top = g.top + g.rowHeight;
    const int cx = g.left + (g.right - g.left + 1) / 2;
    const int cy = top + h / 2;
    QCOMPARE(isColor(image, cx, cy, color), filled);
    QVERIFY(!filled || isColor(image, cx - h / 8, cy + h / 8, color));
    // The ring and both stubs.
    QVERIFY(hasColorNear(image, cx, top + h / 4, 1, color));
    QVERIFY(hasColorNear(image, cx, top + h / 4 + h / 2, 1, color));
    QVERIFY(isColor(image, cx - h / 2, cy, color));
    QVERIFY(isColor(image, cx + h / 2, cy, color));
    QVERIFY(!isColor(image, cx - h - 3, cy, color));
    QVERIFY(!isColor(image, cx + h / 8, cy, color) || filled);
    // Mode 0 (no connection) draws no symbol in its row.
    QVERIFY(!hasColorNear(image, cx - h / 2, cy + g.rowHeight, 2, color));
}

void tst_ViewPrinter::matrixWithoutConnections()
{
    QImage image = a4Image();
    QPainter p(&image);
    ViewPrinter layout(&p);
    layout.beginView();
    layout.matrix(PrintContent());
    QCOMPARE(layout.row(), 2);
    p.end();
    // The row below the header holds a text, not white paper.
    const ViewPrinter::Geometry &g = layout.geometry();
    int inked = 0;
    for (int y = g.top + g.rowHeight; y < g.top + 2 * g.rowHeight; ++y) {
        for (int x = g.left; x < g.right; x += 2)
            inked += image.pixelColor(x, y) != QColor(Qt::white);
    }
    QVERIFY2(inked > 50, qPrintable(QString::number(inked)));
}

// An untitled block draws no empty band over its rows; a titled block with nothing under it (a group
// whose rows the page hides) draws nothing at all.
void tst_ViewPrinter::blocksWithoutTitleOrRows()
{
    QImage image = a4Image();
    QPainter p(&image);
    ViewPrinter layout(&p);
    layout.beginView();
    PrintContent untitled = rows(1);
    untitled.title.clear();
    layout.parameterBlock(untitled);
    QCOMPARE(layout.row(), 2);
    PrintContent empty;
    empty.title = QStringLiteral("Time synchronisation");
    layout.parameterBlock(empty);
    QCOMPARE(layout.row(), 2);
    p.end();
    const ViewPrinter::Geometry &g = layout.geometry();
    // Row 1 holds the label in the band colour on white paper, no band behind it.
    QVERIFY(isColor(image, g.right - 5, g.top + g.rowHeight + 3, Qt::white));
}

void tst_ViewPrinter::textParts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("words");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("parts");
    const QString e = QStringLiteral("\\00");
    QTest::newRow("N=4") << "DEV_TXT_1"
                         << "ABCD" << 4 << 2 << QStringList {"DEV_TXT_1", "DEV_TXT_2"}
                         << QStringList {"ABCD", e + e + e + e};
    QTest::newRow("N=6") << "DEV_TXT_1"
                         << "AB CD" << 6 << 2 << QStringList {"DEV_TXT_1", "DEV_TXT_2"}
                         << QStringList {"AB\\20C", "D" + e + e + e};
    QTest::newRow("N=8") << "DEV_TXT_1"
                         << "ABCD EFG" << 8 << 3 << QStringList {"DEV_TXT_1", "DEV_TXT_2", "DEV_TXT_3"}
                         << QStringList {"ABCD", "\\20EFG", e + e + e + e};
    QTest::newRow("space in the last part")
        << "T_1"
        << "ABCD E" << 6 << 2 << QStringList {"T_1", "T_2"} << QStringList {"ABCD", "\\20E" + e + e};
    QTest::newRow("longer than the capacity")
        << "T_1"
        << "ABCDEFGH" << 6 << 2 << QStringList {"T_1", "T_2"} << QStringList {"ABCD", "EF" + e + e};
    QTest::newRow("bytes of UTF-8") << "T_1" << QString::fromUtf8("Ä") << 4 << 2 << QStringList {"T_1", "T_2"}
                                    << QStringList {"\\C3\\84" + e + e, e + e + e + e};
    QTest::newRow("twelve words") << "NAME_TXT_1"
                                  << "X" << 44 << 12
                                  << QStringList {"NAME_TXT_1", "NAME_TXT_02", "NAME_TXT_03", "NAME_TXT_04",
                                         "NAME_TXT_05", "NAME_TXT_06", "NAME_TXT_07", "NAME_TXT_08", "NAME_TXT_09",
                                         "NAME_TXT_10", "NAME_TXT_11", "NAME_TXT_12"}
                                  << (QStringList {"X" + e + e + e}
                                         + QStringList(QVector<QString>(11, e + e + e + e).toList()));
    // Parts without a parameter of their own are left out.
    QTest::newRow("fewer words than parts")
        << "T_1"
        << "ABCDEFGH" << 8 << 2 << QStringList {"T_1", "T_2"} << QStringList {"ABCD", "EFGH"};
    QTest::newRow("no capacity") << "T_1"
                                 << "AB" << 0 << 1 << QStringList() << QStringList();
}

void tst_ViewPrinter::textParts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, capacity);
    QFETCH(int, words);
    QFETCH(QStringList, names);
    QFETCH(QStringList, parts);
    QStringList gotNames, gotParts;
    for (const ViewPrinter::TextPart &p : ViewPrinter::textParts(name, text, capacity, words)) {
        gotNames << p.name;
        gotParts << p.text;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotParts, parts);
}

void tst_ViewPrinter::listing()
{
    const db_param_desc_t text = textDescriptor("DEV_TXT_1", 6, 2);
    db_param_desc_t number;
    std::memset(&number, 0, sizeof number);
    number.flags = PARAM_INT32;
    qstrncpy(number.name, "I_PICKUP_1", sizeof number.name);
    const ViewPrinter::DescriptorLookup lookup = [&](const QString &name) -> const db_param_desc_t * {
        if (name == QLatin1String("DEV_TXT_1"))
            return &text;
        if (name == QLatin1String("I_PICKUP_1"))
            return &number;
        return nullptr;
    };

    PrintContent c;
    c.title = QStringLiteral("Device");
    c.names << "I_PICKUP_1"
            << "DEV_TXT_1"
            << "NOT_LISTED"
            << "UNKNOWN_NAME";
    c.texts << "Pickup"
            << "Name"
            << "Hidden"
            << "Unknown";
    c.values << "1.5"
             << "AB CD"
             << ""
             << "7 ms";
    c.rawValues << "150"
                << "AB CD"
                << ""
                << "7";
    c.units << ""
            << ""
            << ""
            << "";
    PdfDocument doc(pdfPath("l.pdf"));
    doc.layout->beginView();
    doc.layout->parameterListing(c, lookup);
    // Title, the number, two text parts, the name without a descriptor as a plain row.
    QCOMPARE(doc.layout->row(), 1 + 1 + 1 + 2 + 1);
    doc.finish();

    const QString page = PrintTest::pageText(doc.file, 1);
    const QStringList lines = page.split('\n', Qt::SkipEmptyParts);
    auto lineWith = [&](const QString &name) {
        for (const QString &line : lines) {
            if (line.contains(name))
                return line.simplified();
        }
        return QString();
    };
    QCOMPARE(lineWith("I_PICKUP_1"), QStringLiteral("I_PICKUP_1 150"));
    QCOMPARE(lineWith("DEV_TXT_1"), QStringLiteral("DEV_TXT_1 AB\\20C"));
    QCOMPARE(lineWith("DEV_TXT_2"), QStringLiteral("DEV_TXT_2 D\\00\\00\\00"));
    QCOMPARE(lineWith("UNKNOWN_NAME"), QStringLiteral("UNKNOWN_NAME 7"));
    QVERIFY(!page.contains("NOT_LISTED"));
    QVERIFY(!page.contains("Pickup"));
}

void tst_ViewPrinter::listingWithEmptyValuesPrintsBandsOnly()
{
    PrintContent c = rows(5);
    c.names = QStringList {"A", "B", "C", "D", "E"};
    c.rawValues = QStringList {"", "", "", "", ""};
    c.title = QStringLiteral("Bandonly");
    PdfDocument doc(pdfPath("e.pdf"));
    doc.layout->beginView();
    doc.layout->header(QString(), QStringLiteral("Tab"));
    doc.layout->parameterListing(c, {});
    QCOMPARE(doc.layout->row(), 2);
    doc.finish();
    const QString page = PrintTest::pageText(doc.file).simplified();
    QCOMPARE(page, QStringLiteral("Tab Bandonly"));
}

void tst_ViewPrinter::everyViewStartsANewPage()
{
    PdfDocument doc(pdfPath("v.pdf"));
    ViewPrinter &layout = *doc.layout;
    // With a header and content.
    layout.beginView();
    layout.header("V1", "Tab1");
    layout.parameterBlock(rows(2));
    QCOMPARE(layout.pageBreaks(), 0);
    // Without a header: a page of its own all the same, begun with its first band.
    layout.beginView();
    QCOMPARE(layout.row(), 1);
    QVERIFY(!layout.headerDrawn());
    layout.parameterBlock(rows(1));
    QCOMPARE(layout.pageBreaks(), 1);
    QCOMPARE(layout.row(), 1 + 2);
    // A header and nothing below it ...
    layout.beginView();
    layout.header("V3", "Tab3");
    QCOMPARE(layout.pageBreaks(), 2);
    // ... leaves its page to the next view, whose header takes the band.
    layout.beginView();
    QCOMPARE(layout.pageBreaks(), 2);
    layout.header("V4", "Tab4");
    layout.parameterBlock(rows(1));
    // A last view with nothing to print leaves no empty page.
    layout.beginView();
    layout.beginView();
    QCOMPARE(layout.pageBreaks(), 2);
    doc.finish();

    QCOMPARE(PrintTest::pageCount(doc.file), 3);
    const QList<Word> words = PrintTest::words(doc.file);
    QCOMPARE(PrintTest::findWord(words, "Tab1").page, 1);
    QCOMPARE(PrintTest::findWord(words, "Tab4").page, 3);
    QCOMPARE(PrintTest::findWord(words, "L1", 2).box.top(), PrintTest::findWord(words, "L1", 1).box.top());
}

void tst_ViewPrinter::wordsStaySearchable()
{
    // No ligatures: "fi" and "ff" stay two letters in the document's text.
    PdfDocument doc(pdfPath("w.pdf"));
    doc.layout->beginView();
    doc.layout->header("Definite", "Offset");
    PrintContent c;
    c.title = QStringLiteral("Difference");
    c.texts << QStringLiteral("Definite time");
    c.values << QStringLiteral("Off");
    c.units << QString();
    doc.layout->parameterBlock(c);
    doc.finish();
    QCOMPARE(
        PrintTest::pageText(doc.file).simplified(), QStringLiteral("Definite Offset Difference Definite time Off"));
}

void tst_ViewPrinter::valuesEndAtTheRightEdge()
{
    // A value without a unit ends where one with a unit does: no space is left after it.
    PdfDocument doc(pdfPath("r.pdf"));
    doc.layout->beginView();
    PrintContent c;
    c.texts << QStringLiteral("Pickup") << QStringLiteral("Stage");
    c.values << QStringLiteral("1.20") << QStringLiteral("On");
    c.units << QStringLiteral("xIn") << QString();
    doc.layout->parameterBlock(c);
    doc.finish();
    const QList<Word> words = PrintTest::words(doc.file);
    const double unit = PrintTest::findWord(words, QStringLiteral("xIn")).box.right();
    const double plain = PrintTest::findWord(words, QStringLiteral("On")).box.right();
    QVERIFY2(qAbs(unit - plain) < 0.5, qPrintable(QString("%1 %2").arg(unit).arg(plain)));
}

QTEST_MAIN(tst_ViewPrinter)
#include "tst_viewprinter.moc"
