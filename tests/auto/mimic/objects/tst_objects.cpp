// The symbol painter of the older-series mimic: the cells of every type in both styles, the relay
// readings they show through a fake window, the multi-cell blocks, and a contact sheet of them all.

#include "testpaths.h"
#include "../mimictest.h"

#include "mimic/objectlist.h"
#include "mimic/objects.h"
#include "mimic/symbolfont.h"

#include <QHash>
#include <QPainter>
#include <QSet>
#include <QtTest>

using namespace mimictest;

Q_DECLARE_METATYPE(SymbolArc)

namespace {

QPixmap drawCode(Objects &objects, int code, bool ansi = false, int state = 0, int secondState = 0, int cinType = 0,
    const QString &text0 = QString(), const QString &text1 = QString())
{
    return objects.draw(code, ansi, state, secondState, text0, text1, cinType, 0, 0);
}

// The cells of a block painted side by side, as the editor's grid shows them.
QImage assemble(Objects &objects, int first, int rows, int columns, bool ansi)
{
    QImage image(columns * W, rows * H, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            painter.drawPixmap(c * W, r * H, drawCode(objects, first + r * columns + c, ansi));
    }
    return image;
}

int maxAlpha(const QImage &image, const QRect &area)
{
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            most = qMax(most, qAlpha(image.pixel(x, y)));
    }
    return most;
}

int maxAlpha(const QPixmap &pixmap, const QRect &area)
{
    return maxAlpha(pixmap.toImage().convertToFormat(QImage::Format_ARGB32), area);
}

// The arms of a star winding of length 17 (H / 3) from its centre.
QList<QLine> star(int x, int y)
{
    return {QLine(x, y, x, y + 17), QLine(x, y, x - 14, y - 8), QLine(x, y, x + 13, y - 8)};
}

bool containsAll(const QList<QLine> &lines, const QList<QLine> &wanted)
{
    for (const QLine &line : wanted) {
        if (!lines.contains(line))
            return false;
    }
    return true;
}

} // namespace

class tst_Objects : public QObject
{
    Q_OBJECT

private:
    FakeHost m_host;
    std::unique_ptr<Objects> m_objects;

    Objects &objects() { return *m_objects; }

private slots:
    void init()
    {
        m_host = FakeHost();
        m_objects = std::make_unique<Objects>();
        m_objects->setMainWindow(&m_host);
        m_objects->setCellSize(W, H, false);
    }

    void symbolFontIsLoadedFromItsFile()
    {
        QVERIFY(SymbolFont::loaded());
        QCOMPARE(SymbolFont::family(), QString("DejaVu Sans"));
        QCOMPARE(SymbolFont::font(8).pixelSize(), 8);
        QCOMPARE(SymbolFont::font(0).pixelSize(), 1);
    }

    void currentObjectIsACopy()
    {
        drawCode(objects(), 4);
        const ObjectData copy = objects().currentObject();
        const ObjectData again = copy;
        drawCode(objects(), 30);
        QCOMPARE(copy, again);
        QCOMPARE(copy.code, 4);
        QCOMPARE(copy.lines.size(), 3);
        QCOMPARE(objects().currentObject().code, 30);
        QVERIFY(objects().currentObject() != copy);
    }

    void stateRectangleCountsOnlyWhenUpright()
    {
        ObjectData d;
        d.occupied = true;
        d.hasStates = true;
        d.primaryStates << SymbolState();
        QCOMPARE(d.primaryStates.first().rect, QRect(QPoint(0, 0), QPoint(-1, -1)));
        QVERIFY(!d.primaryStates.first().hasRect());
        QCOMPARE(inkCount(Objects::render(d, W, H, 0, 0)), 0);
        // The same state with a rectangle that counts paints it.
        d.primaryStates[0].rect = QRect(10, 10, 8, 8);
        d.primaryStates[0].filled = true;
        const QPixmap filled = Objects::render(d, W, H, 0, 0);
        QCOMPARE(alphaAt(filled, 14, 14), 255);
        d.primaryStates[0].filled = false;
        QCOMPARE(alphaAt(Objects::render(d, W, H, 0, 0), 14, 14), 0);
    }

    void typesWithoutPicture_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("occupied");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("57") << 57 << true;
        QTest::newRow("1000") << 1000 << true;
        QTest::newRow("-1") << -1 << true;
        QTest::newRow("1246") << 1246 << true;
        QTest::newRow("1280") << 1280 << true;
    }

    void typesWithoutPicture()
    {
        QFETCH(int, code);
        QFETCH(bool, occupied);
        for (bool ansi : {false, true}) {
            const QPixmap pixmap = drawCode(objects(), code, ansi);
            QCOMPARE(pixmap.size(), QSize(W, H));
            QCOMPARE(inkCount(pixmap), 0);
            const ObjectData d = objects().currentObject();
            QCOMPARE(d.occupied, occupied);
            QCOMPARE(d.code, 0);
            QVERIFY(d.relayName.isEmpty());
            QVERIFY(d.lines.isEmpty() && d.arcs.isEmpty() && d.primaryStates.isEmpty());
        }
    }

    void beforeTheCellSizeNothingIsPainted()
    {
        Objects fresh;
        fresh.setMainWindow(&m_host);
        QVERIFY(fresh.draw(1, false, 0, 0, QString(), QString(), 0, 0, 0).isNull());
        QCOMPARE(fresh.currentObject().code, 1);
    }

    void junctionDotsAreSolid_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("y"); // the junction's height
        QTest::newRow("down 1") << 4 << 12;
        QTest::newRow("down 2") << 5 << 38;
        QTest::newRow("up 1") << 6 << 12;
        QTest::newRow("up 2") << 7 << 38;
    }

    void junctionDotsAreSolid()
    {
        QFETCH(int, code);
        QFETCH(int, y);
        const QPixmap pixmap = drawCode(objects(), code);
        // Beside the busbar and the branch, the dot's wide pen still covers the pixels.
        QVERIFY2(alphaAt(pixmap, 26, y + 1) > 150, qPrintable(QString::number(alphaAt(pixmap, 26, y + 1))));
        QVERIFY(alphaAt(pixmap, 23, y - 2) > 150);
        // Far from the dot the busbar is a thin line.
        QCOMPARE(alphaAt(pixmap, 10, y + 2), 0);
        // The same circle with the thin pen of the other symbols leaves those pixels nearly bare.
        ObjectData thin = objects().currentObject();
        thin.code = 0;
        const QPixmap thinDot = Objects::render(thin, W, H, 0, 0);
        QVERIFY2(alphaAt(thinDot, 26, y + 1) < 60, qPrintable(QString::number(alphaAt(thinDot, 26, y + 1))));
        QVERIFY(alphaAt(thinDot, 23, y - 2) < 60);
    }

    void measuringPointCirclesKeepTheThinPen()
    {
        const QPixmap pixmap = drawCode(objects(), 17);
        // The circle (19, 19, 12, 12) crosses row 25 at x = 19: at most two pixels of ink there,
        // and none inside it.
        int ink = 0;
        for (int x = 14; x <= 23; ++x)
            ink += alphaAt(pixmap, x, 25) != 0;
        QVERIFY2(ink <= 2, qPrintable(QString::number(ink)));
        QCOMPARE(alphaAt(pixmap, 22, 22), 0);
        QVERIFY(maxAlpha(pixmap, QRect(18, 24, 3, 3)) > 0);
    }

    void symbolTable_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("ansi");
        QTest::addColumn<QString>("relayName");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("arcCount");
        QTest::addColumn<int>("lineIndex");
        QTest::addColumn<QLine>("line");
        QTest::addColumn<int>("arcIndex");
        QTest::addColumn<SymbolArc>("arc");
        const SymbolArc none;
        QTest::newRow("3") << 3 << false << "horizontaldouble" << 2 << 0 << 1 << QLine(0, 38, 51, 38) << -1 << none;
        QTest::newRow("4") << 4 << false << "horizontaldoubledown1" << 3 << 1 << 2 << QLine(25, 12, 25, 51) << 0
                           << SymbolArc {24, 11, 2, 2, 0, 5760};
        QTest::newRow("7 ANSI") << 7 << true << "horizontaldoubleup2" << 3 << 1 << 2 << QLine(25, 38, 25, 0) << 0
                                << SymbolArc {24, 37, 2, 2, 0, 5760};
        QTest::newRow("13") << 13 << false << "t-intersectleft" << 2 << 0 << 1 << QLine(25, 25, 0, 25) << -1 << none;
        QTest::newRow("16") << 16 << false << "gnd" << 4 << 0 << 1 << QLine(10, 6, 40, 6) << -1 << none;
        QTest::newRow("17") << 17 << false << "mpoint1" << 1 << 1 << 0 << QLine(25, 0, 25, 51) << 0
                            << SymbolArc {19, 19, 12, 12, 0, 5760};
        QTest::newRow("17 ANSI") << 17 << true << "mpoint1" << 3 << 2 << 1 << QLine(50, 9, 33, 9) << 0
                                 << SymbolArc {17, 9, 34, 17, 80 * 16, 180 * 16};
        QTest::newRow("18 ANSI") << 18 << true << "mpoint2" << 11 << 2 << 3 << QLine(24, 51, 24, 6) << 1
                                 << SymbolArc {17, 24, 34, 17, 100 * 16, 180 * 16};
        QTest::newRow("19") << 19 << false << "mpoint3" << 2 << 2 << 1 << QLine(25, 25, 25, 34) << 0
                            << SymbolArc {17, 34, 16, 16, 0, 180 * 16};
        QTest::newRow("19 ANSI") << 19 << true << "mpoint3" << 2 << 4 << 1 << QLine(40, 25, 51, 25) << 0
                                 << SymbolArc {0, 25, 20, 17, -90 * 16, 180 * 16};
        QTest::newRow("30") << 30 << true << "motor" << 5 << 2 << 0 << QLine(25, 0, 25, 6) << 1
                            << SymbolArc {8, 8, 34, 34, 0, 5760};
        QTest::newRow("36") << 36 << false << "trafo" << 2 << 2 << 1 << QLine(25, 41, 25, 51) << 1
                            << SymbolArc {16, 22, 19, 19, 0, 5760};
        QTest::newRow("36 ANSI") << 36 << true << "trafo" << 2 << 8 << 1 << QLine(25, 34, 25, 51) << 4
                                 << SymbolArc {0, 30, 12, 17, 0, 180 * 16};
        QTest::newRow("44") << 44 << false << "mpoint4" << 2 << 2 << 1 << QLine(25, 25, 34, 25) << 1
                            << SymbolArc {37, 19, 12, 12, 0, 5760};
        QTest::newRow("44 ANSI") << 44 << true << "mpoint4" << 2 << 4 << 1 << QLine(25, 40, 25, 51) << 3
                                 << SymbolArc {8, 30, 17, 20, 0, 180 * 16};
        QTest::newRow("45") << 45 << false << "fuse" << 6 << 0 << 2 << QLine(12, 8, 38, 8) << -1 << none;
        QTest::newRow("46") << 46 << false << "vtmeas" << 2 << 4 << 1 << QLine(12, 19, 38, 19) << 2
                            << SymbolArc {4, 22, 25, 25, 0, 5760};
        QTest::newRow("49") << 49 << false << "petersencoil" << 6 << 1 << 1 << QLine(0, 51, 51, 0) << 0
                            << SymbolArc {6, 6, 38, 38, 270 * 16, -270 * 16};
        QTest::newRow("56") << 56 << false << "reactor" << 4 << 1 << 0 << QLine(6, 25, 25, 25) << 0
                            << SymbolArc {6, 6, 38, 38, 270 * 16, 270 * 16};
    }

    void symbolTable()
    {
        QFETCH(int, code);
        QFETCH(bool, ansi);
        QFETCH(QString, relayName);
        QFETCH(int, lineCount);
        QFETCH(int, arcCount);
        QFETCH(int, lineIndex);
        QFETCH(QLine, line);
        QFETCH(int, arcIndex);
        QFETCH(SymbolArc, arc);
        drawCode(objects(), code, ansi);
        const ObjectData d = objects().currentObject();
        QCOMPARE(d.code, code);
        QCOMPARE(d.relayName, relayName);
        QVERIFY(d.occupied);
        QCOMPARE(d.lines.size(), lineCount);
        QCOMPARE(d.arcs.size(), arcCount);
        QCOMPARE(d.lines.value(lineIndex), line);
        if (arcIndex >= 0)
            QVERIFY(d.arcs.value(arcIndex) == arc);
    }

    void filledTrianglesOfTheRegulator()
    {
        drawCode(objects(), 48);
        const ObjectData d = objects().currentObject();
        QCOMPARE(d.paths.size(), 2);
        QCOMPARE(d.pathFilled, (QList<bool> {true, true}));
        const QPixmap pixmap = drawCode(objects(), 48);
        QCOMPARE(alphaAt(pixmap, 25, 10), 255);
        QCOMPARE(alphaAt(pixmap, 25, 42), 255);
        QCOMPARE(alphaAt(pixmap, 25, 25), 0);
    }

    // Among the fixed symbols only the measuring points and the transformer have an ANSI form.
    void ansiChangesOnlyFiveFixedSymbols()
    {
        const QList<int> changing {17, 18, 19, 36, 44};
        for (int code = 0; code <= 56; ++code) {
            if ((code >= 20 && code <= 24) || (code >= 51 && code <= 55))
                continue; // the configurable objects follow the style of the last cell size
            const QPixmap iec = drawCode(objects(), code, false);
            const ObjectData iecRecord = objects().currentObject();
            const QPixmap ansi = drawCode(objects(), code, true);
            const ObjectData ansiRecord = objects().currentObject();
            QVERIFY2((iecRecord != ansiRecord) == changing.contains(code), qPrintable(QString::number(code)));
            QVERIFY2(sameImage(iec, ansi) != changing.contains(code), qPrintable(QString::number(code)));
        }
    }

    void ansiChangesKindsZeroAndOneAndTheTransformer()
    {
        for (int n = 1; n <= 4; ++n)
            m_host.set(QStringLiteral("OBJ%1_OBJECTTYPE").arg(n), QString::number(n - 1));
        objects().setCellSize(W, H, false);
        QList<QPixmap> iec;
        for (int code : {20, 21, 22, 23})
            iec << drawCode(objects(), code);
        objects().setCellSize(W, H, true);
        QList<QPixmap> ansi;
        for (int code : {20, 21, 22, 23})
            ansi << drawCode(objects(), code);
        QVERIFY(!sameImage(iec.at(0), ansi.at(0)));
        QVERIFY(!sameImage(iec.at(1), ansi.at(1)));
        QVERIFY(sameImage(iec.at(2), ansi.at(2)));
        QVERIFY(sameImage(iec.at(3), ansi.at(3)));
        // Of the blocks only the transformer has an ANSI form.
        m_host.load(fixture("transformer.txt"));
        for (int code = Objects::MotorFirst; code <= Objects::VtMeasLast; ++code) {
            const bool trafo = code >= Objects::TrafoFirst && code <= Objects::TrafoLast;
            const bool changes = !sameImage(drawCode(objects(), code, false), drawCode(objects(), code, true));
            QVERIFY2(changes == trafo, qPrintable(QString::number(code)));
        }
    }

    void cinObjects_data()
    {
        QTest::addColumn<int>("cinType");
        QTest::addColumn<int>("status");
        QTest::addColumn<QPoint>("inked"); // a pixel that only this status paints; (-1, -1) none
        QTest::addColumn<bool>("mark"); // a "?" or "#" beside the axis
        // Breaker: 1 the open blade, 2 the closed blade, 0 "?" and 3 "#"; 4 only the fixed lines.
        QTest::newRow("breaker 0") << 0 << 0 << QPoint(-1, -1) << true;
        QTest::newRow("breaker 1") << 0 << 1 << QPoint(15, 18) << false;
        QTest::newRow("breaker 2") << 0 << 2 << QPoint(25, 34) << false;
        QTest::newRow("breaker 3") << 0 << 3 << QPoint(-1, -1) << true;
        QTest::newRow("breaker 4") << 0 << 4 << QPoint(-1, -1) << false;
        // Cart: 1 no upper connection, 2 the line from the contact to the top edge.
        QTest::newRow("cart 0") << 1 << 0 << QPoint(-1, -1) << true;
        QTest::newRow("cart 1") << 1 << 1 << QPoint(-1, -1) << false;
        QTest::newRow("cart 2") << 1 << 2 << QPoint(25, 8) << false;
        QTest::newRow("cart 3") << 1 << 3 << QPoint(-1, -1) << true;
        QTest::newRow("cart 4") << 1 << 4 << QPoint(-1, -1) << false;
    }

    void cinObjects()
    {
        QFETCH(int, cinType);
        QFETCH(int, status);
        QFETCH(QPoint, inked);
        QFETCH(bool, mark);
        m_host.set("CIN2_OBJECTNAME_1", "Q2");
        m_host.set("CIN2_STATUS", "4");
        const QPixmap fixedOnly = drawCode(objects(), 26, false, 0, 0, cinType);
        m_host.set("CIN2_STATUS", QString::number(status));
        // The state argument is replaced by the relay's status.
        const QPixmap pixmap = drawCode(objects(), 26, false, 2, 0, cinType);
        const ObjectData d = objects().currentObject();
        QCOMPARE(d.name, QString("Q2"));
        QCOMPARE(d.cinType, cinType);
        QCOMPARE(d.relayName, QString("cinobj2"));
        QVERIFY(d.hasStates);
        QCOMPARE(d.primaryStates.size(), 4);
        const bool nothingMore = !mark && inked == QPoint(-1, -1);
        QCOMPARE(sameImage(pixmap, fixedOnly), nothingMore);
        if (inked != QPoint(-1, -1)) {
            QVERIFY(alphaAt(pixmap, inked.x(), inked.y()) > 100);
            QCOMPARE(alphaAt(fixedOnly, inked.x(), inked.y()), 0);
        }
        // The mark sits right of the axis, where no line runs.
        const QRect markArea = cinType == 0 ? QRect(26, 20, 5, 9) : QRect(26, 8, 4, 6);
        QCOMPARE(maxAlpha(pixmap, markArea) > 0, mark);
    }

    void cinMarksDiffer()
    {
        m_host.set("CIN1_STATUS", "0");
        const QPixmap unknown = drawCode(objects(), 25);
        m_host.set("CIN1_STATUS", "3");
        QVERIFY(!sameImage(unknown, drawCode(objects(), 25)));
    }

    void anyOtherCinTypeShowsOnlyTheName()
    {
        m_host.set("CIN5_OBJECTNAME_1", "Q5");
        m_host.set("CIN5_STATUS", "2");
        drawCode(objects(), 29, false, 0, 0, 2);
        const ObjectData d = objects().currentObject();
        QCOMPARE(d.name, QString("Q5"));
        QVERIFY(d.lines.isEmpty() && d.arcs.isEmpty() && d.primaryStates.isEmpty());
    }

    void switchShowsItsCrossInStateOne()
    {
        m_host.set("PCS3_SWITCHNAME_1", "Local");
        const QPixmap open = drawCode(objects(), 33, false, 0);
        const QPixmap crossed = drawCode(objects(), 33, false, 1);
        const ObjectData d = objects().currentObject();
        QCOMPARE(d.name, QString("Local"));
        QCOMPARE(d.relayName, QString("virtual3"));
        QCOMPARE(d.lines.size(), 4);
        QCOMPARE(d.primaryStates.value(1).lines, (QList<QLine> {QLine(0, 12, 25, 36), QLine(0, 36, 25, 12)}));
        QCOMPARE(alphaAt(open, 12, 24), 0);
        QVERIFY(alphaAt(crossed, 12, 24) > 100);
        // A state beyond the list shows the box alone.
        QVERIFY(sameImage(drawCode(objects(), 33, false, 2), open));
    }

    void indicatorTextFollowsTheState()
    {
        const QPixmap first = drawCode(objects(), 38, false, 0, 0, 0, "Open");
        const QPixmap second = drawCode(objects(), 38, false, 0, 0, 0, "Closed");
        QVERIFY(!sameImage(first, second));
        QVERIFY(inkCount(first) > 0);
        QVERIFY(sameImage(drawCode(objects(), 41, false, 0, 0, 0, "Open", "Closed"), first));
        const ObjectData d = objects().currentObject();
        QCOMPARE(d.textData0, QString("Open"));
        QCOMPARE(d.textData1, QString("Closed"));
        QVERIFY(d.hasText);
        QVERIFY(sameImage(drawCode(objects(), 41, false, 1, 0, 0, "Open", "Closed"), second));
        QVERIFY(sameImage(drawCode(objects(), 41, false, 7, 0, 0, "Open", "Closed"), second));
    }

    void measurementObjectKeepsItsSelections()
    {
        const QPixmap pixmap = objects().draw(47, false, 0, 0, "IL1", "U12", 0, 3, 5);
        const ObjectData d = objects().currentObject();
        QVERIFY(d.hasMeasurements);
        QCOMPARE(d.meas1Text, QString("IL1"));
        QCOMPARE(d.meas2Text, QString("U12"));
        QCOMPARE(d.meas1Index, 3);
        QCOMPARE(d.meas2Index, 5);
        QVERIFY(maxAlpha(pixmap, QRect(0, 0, W, H / 2)) > 0);
        QVERIFY(maxAlpha(pixmap, QRect(0, H / 2, W, H / 2)) > 0);
    }

    void readingsWithoutAHostAreEmpty()
    {
        Objects bare;
        bare.setCellSize(W, H, false);
        drawCode(bare, 25);
        QVERIFY(bare.currentObject().name.isEmpty());
        QVERIFY(bare.currentObject().hasStates);
        drawCode(bare, 31);
        QVERIFY(bare.currentObject().name.isEmpty());
        const VectorGroup g = bare.vectorGroup();
        QVERIFY(g.name.isEmpty() && !g.hvStar && !g.lvStar);
        QCOMPARE(bare.vtMode().residual, false);
        QCOMPARE(bare.vtMode().mode, 0);
        // Every symbol paints without one.
        for (int code = -1; code <= 1280; ++code) {
            if (code == 58)
                code = Objects::MotorFirst - 1;
            for (bool ansi : {false, true})
                QCOMPARE(drawCode(bare, code, ansi).size(), QSize(W, H));
        }
        // The configurable objects become breakers on carts without names.
        drawCode(bare, 20);
        QCOMPARE(bare.currentObject().arcs.size(), 2);
        QVERIFY(bare.currentObject().name.isEmpty());
    }

    void emptyCacheReadsAsEmpty()
    {
        m_host.load(fixture("transformer.txt"));
        m_host.set("CIN1_OBJECTNAME_1", "Q1");
        m_host.emptyCache = true;
        drawCode(objects(), 25);
        QVERIFY(objects().currentObject().name.isEmpty());
        QVERIFY(objects().vectorGroup().name.isEmpty());
        drawCode(objects(), Objects::TrafoFirst);
        QVERIFY(objects().currentObject().texts.isEmpty());
    }

    void vectorGroup_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("flags"); // hvStar, lvStar, hvDelta, lvDelta, hvNeutral, lvNeutral
        const QList<int> none {0, 0, 0, 0, 0, 0};
        const struct
        {
            int value;
            const char *name;
            QList<int> flags;
        } table[] = {{1, "Yy0", {1, 1, 0, 0, 0, 0}}, {2, "Yyn0", {1, 1, 0, 0, 0, 1}}, {3, "YNy0", {1, 1, 0, 0, 1, 0}},
            {4, "YNyn0", {1, 1, 0, 0, 1, 1}}, {5, "", none}, {6, "", none}, {7, "YNy6", {1, 1, 0, 0, 1, 0}},
            {8, "YNyn6", {1, 1, 0, 0, 1, 1}}, {9, "Yd1", {1, 0, 0, 1, 0, 0}}, {10, "YNd1", {1, 0, 0, 1, 1, 0}},
            {11, "Yd7", {1, 0, 0, 1, 0, 0}}, {12, "YNd7", {1, 0, 0, 1, 1, 0}}, {13, "Yd11", {1, 0, 0, 1, 0, 0}},
            {14, "YNd11", {1, 0, 0, 1, 1, 0}}, {15, "Yd5", {1, 0, 0, 1, 0, 0}}, {16, "YNd5", {1, 0, 0, 1, 1, 0}},
            {17, "Dy1", {0, 1, 1, 0, 0, 0}}, {18, "Dyn1", {0, 1, 1, 0, 0, 1}}, {19, "Dy7", {0, 1, 1, 0, 0, 0}},
            {20, "Dyn7", {0, 1, 1, 0, 0, 1}}, {21, "Dy11", {0, 1, 1, 0, 0, 0}}, {22, "Dyn11", {0, 1, 1, 0, 0, 1}},
            {23, "Dy5", {0, 1, 1, 0, 0, 0}}, {24, "Dyn5", {0, 1, 1, 0, 0, 1}}, {25, "Dd0", {0, 0, 1, 1, 0, 0}},
            {26, "Dd6", {0, 0, 1, 1, 0, 0}}, {27, "", none}, {-1, "", none}};
        for (const auto &row : table)
            QTest::newRow(qPrintable(QString::number(row.value))) << row.value << QString(row.name) << row.flags;
    }

    void vectorGroup()
    {
        QFETCH(int, value);
        QFETCH(QString, name);
        QFETCH(QList<int>, flags);
        m_host.load(fixture("transformer.txt"));
        m_host.set("DIF1_VECTGROUP", QString::number(value));
        const VectorGroup g = objects().vectorGroup();
        QCOMPARE(g.name, name);
        QCOMPARE((QList<int> {g.hvStar, g.lvStar, g.hvDelta, g.lvDelta, g.hvNeutral, g.lvNeutral}), flags);
    }

    void manualVectorGroup_data()
    {
        QTest::addColumn<QStringList>("values"); // HSYD, HSG, LSYD, LSG
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("flags");
        QTest::newRow("YNd") << QStringList {"0", "1", "1", "0"} << ""
                             << "Manual" << QList<int> {1, 0, 0, 1, 1, 0};
        QTest::newRow("Dyn") << QStringList {"1", "0", "0", "1"} << ""
                             << "Manual" << QList<int> {0, 1, 1, 0, 0, 1};
        QTest::newRow("three answers") << QStringList {"0", "1", "1", "0"} << "DIF1_LSYD"
                                       << "" << QList<int> {0, 0, 0, 0, 0, 0};
        QTest::newRow("first missing") << QStringList {"0", "1", "1", "0"} << "DIF1_HSYD"
                                       << "" << QList<int> {0, 0, 0, 0, 0, 0};
    }

    void manualVectorGroup()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, missing);
        QFETCH(QString, name);
        QFETCH(QList<int>, flags);
        m_host.load(fixture("transformer.txt"));
        m_host.set("DIF1_VECTGROUP", "0");
        const QStringList names {"DIF1_HSYD", "DIF1_HSG", "DIF1_LSYD", "DIF1_LSG"};
        for (int i = 0; i < names.size(); ++i)
            m_host.set(names.at(i), values.at(i));
        if (!missing.isEmpty())
            m_host.dropDescriptor(missing);
        const VectorGroup g = objects().vectorGroup();
        QCOMPARE(g.name, name);
        QCOMPARE((QList<int> {g.hvStar, g.lvStar, g.hvDelta, g.lvDelta, g.hvNeutral, g.lvNeutral}), flags);
    }

    void vtMode_data()
    {
        QTest::addColumn<int>("m13");
        QTest::addColumn<int>("m4");
        QTest::addColumn<int>("m3");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<bool>("residual");
        QTest::addColumn<int>("mode");
        QTest::newRow("star") << 0 << 0 << 0 << "" << false << 0;
        QTest::newRow("delta") << 1 << 0 << 1 << "" << false << 1;
        QTest::newRow("open delta") << 2 << 0 << 0 << "" << false << 2;
        QTest::newRow("star with residual") << 0 << 1 << 0 << "" << true << 0;
        QTest::newRow("open delta, VTMODE3 on") << 2 << 0 << 1 << "" << true << 2;
        QTest::newRow("delta, VTMODE3 on") << 1 << 0 << 1 << "" << false << 1;
        QTest::newRow("13 = 3") << 3 << 1 << 1 << "" << false << 0;
        QTest::newRow("13 = -1") << -1 << 1 << 1 << "" << false << 0;
        QTest::newRow("two answers") << 1 << 1 << 0 << "M1VT1_VTMODE4" << false << 0;
    }

    void vtMode()
    {
        QFETCH(int, m13);
        QFETCH(int, m4);
        QFETCH(int, m3);
        QFETCH(QString, missing);
        QFETCH(bool, residual);
        QFETCH(int, mode);
        m_host.set("M1VT1_VTMODE13", QString::number(m13));
        m_host.set("M1VT1_VTMODE4", QString::number(m4));
        m_host.set("M1VT1_VTMODE3", QString::number(m3));
        if (!missing.isEmpty())
            m_host.dropDescriptor(missing);
        const VtMode vt = objects().vtMode();
        QCOMPARE(vt.residual, residual);
        QCOMPARE(vt.mode, mode);
    }

    void transformerModelGatesTheWindings()
    {
        m_host.load(fixture("transformer.txt"));
        for (bool ansi : {false, true}) {
            m_host.set("DEV_HWCONF_1", "KX-T510-3A1B-0014");
            const QImage kxt = assemble(objects(), Objects::TrafoFirst, 3, 3, ansi);
            drawCode(objects(), Objects::TrafoFirst, ansi);
            QCOMPARE(objects().currentObject().texts.value(0).text, QString("YNd11"));
            // Another model (the case of the letters counts) shows only the circles or coils and stems.
            m_host.set("DEV_HWCONF_1", "kx-t510");
            const QImage plain = assemble(objects(), Objects::TrafoFirst, 3, 3, ansi);
            QVERIFY(kxt != plain);
            for (int code = Objects::TrafoFirst; code <= Objects::TrafoLast; ++code) {
                drawCode(objects(), code, ansi);
                const ObjectData d = objects().currentObject();
                QVERIFY(d.texts.isEmpty());
                const int cell = code - Objects::TrafoFirst;
                const bool stem = cell == 1 || cell == 7;
                QCOMPARE(d.lines.size(), stem ? 1 : 0);
                QCOMPARE(d.relayName.left(6), QString("trafo_"));
            }
        }
    }

    void yNd11DrawsTheStarWithItsNeutralAndTheTriangle()
    {
        m_host.load(fixture("transformer.txt"));
        const auto cell = [this](int index) {
            drawCode(objects(), Objects::TrafoFirst + index);
            return objects().currentObject();
        };
        QCOMPARE(cell(0).texts, (QList<SymbolText> {{QPoint(0, 12), "YNd11"}}));
        // The HV circle's centre is (76, 45) of the block, (25, 45) of the top centre cell.
        const QList<QLine> top = cell(1).lines;
        QVERIFY(top.contains(QLine(25, 0, 25, 10)));
        QVERIFY(containsAll(top, star(25, 45)));
        QVERIFY(top.contains(QLine(25, 45, 102, 76)));
        QCOMPARE(top.size(), 5);
        // The neutral line runs on through the middle row to the block's right edge at 1.5 H.
        QVERIFY(cell(4).lines.contains(QLine(25, -6, 102, 25)));
        QVERIFY(cell(5).lines.contains(QLine(-26, -6, 51, 25)));
        QVERIFY(cell(2).lines.isEmpty());
        // The LV triangle about (76, 107): all three sides below, the two from the apex above.
        const QList<QLine> triangle {QLine(25, -12, 8, 22), QLine(25, -12, 42, 22), QLine(8, 22, 42, 22)};
        QCOMPARE(cell(7).lines, QList<QLine> {QLine(25, 41, 25, 51)} + triangle);
        QVERIFY(containsAll(cell(4).lines, {QLine(25, 39, 8, 73), QLine(25, 39, 42, 73)}));
        QVERIFY(!cell(4).lines.contains(QLine(8, 73, 42, 73)));
        // No LV neutral.
        QVERIFY(cell(8).lines.isEmpty());
        const QImage block = assemble(objects(), Objects::TrafoFirst, 3, 3, false);
        QVERIFY(maxAlpha(block, QRect(148, 72, 3, 6)) > 0);
        QCOMPARE(maxAlpha(block, QRect(120, 115, 31, 20)), 0);
    }

    void ansiTransformerLegend()
    {
        m_host.load(fixture("transformer.txt"));
        m_host.set("DIF1_VECTGROUP", "22"); // Dyn11
        drawCode(objects(), Objects::TrafoFirst, true);
        ObjectData d = objects().currentObject();
        QCOMPARE(d.texts, (QList<SymbolText> {{QPoint(34, 12), "Dyn11"}}));
        // The HV delta about (17, 24).
        QCOMPARE(d.lines, (QList<QLine> {QLine(17, 7, 0, 41), QLine(17, 7, 34, 41), QLine(0, 41, 34, 41)}));
        drawCode(objects(), Objects::TrafoFirst + 6, true);
        d = objects().currentObject();
        QVERIFY(containsAll(d.lines, star(17, 24)));
        QVERIFY(d.lines.contains(QLine(17, 24, 102, 76)));
        // The coils' turns along the middle row.
        drawCode(objects(), Objects::TrafoFirst + 4, true);
        QCOMPARE(objects().currentObject().arcs.size(), 4);
        drawCode(objects(), Objects::TrafoFirst + 1, true);
        QCOMPARE(objects().currentObject().lines, QList<QLine> {QLine(25, 0, 25, 51)});
    }

    // The ANSI legend's name starts two thirds across the top left cell: what does not fit there
    // goes on in the top centre cell instead of being cut at the edge.
    void ansiGroupNameRunsOnAcrossTheCellEdge()
    {
        m_host.load(fixture("transformer.txt"));
        m_host.set("DIF1_VECTGROUP", "22");
        drawCode(objects(), Objects::TrafoFirst + 1, true);
        QCOMPARE(objects().currentObject().texts, (QList<SymbolText> {{QPoint(34 - W, 12), "Dyn11"}}));
        const QImage block = assemble(objects(), Objects::TrafoFirst, 3, 3, true);
        QVERIFY(maxAlpha(block, QRect(W, 5, 8, 10)) > 0);
        // Left of the stem the rest of the top centre cell stays empty.
        QCOMPARE(maxAlpha(block, QRect(W + 12, 0, 10, H)), 0);
        // The IEC name fits in its cell: the top centre cell draws none.
        drawCode(objects(), Objects::TrafoFirst + 1, false);
        QVERIFY(objects().currentObject().texts.isEmpty());
    }

    void motorCentreDrawsOnlyTheLetter()
    {
        for (int code = Objects::MotorFirst; code <= Objects::MotorLast; ++code) {
            const QPixmap pixmap = drawCode(objects(), code);
            const ObjectData d = objects().currentObject();
            QVERIFY(d.occupied);
            if (code == Objects::MotorFirst + 4) {
                QCOMPARE(d.centreText, QString("M"));
                QCOMPARE(d.relayName, QString("motor_mc"));
                QVERIFY(d.lines.isEmpty() && d.arcs.isEmpty());
                // The letter alone: no ink near the corners, where the circle would pass.
                QCOMPARE(maxAlpha(pixmap, QRect(0, 0, 8, 8)), 0);
                QVERIFY(inkCount(pixmap) > 0);
            } else {
                QVERIFY(d.centreText.isEmpty());
                QCOMPARE(d.arcs.size(), 1);
                QVERIFY(inkCount(pixmap) > 0);
            }
        }
        drawCode(objects(), Objects::MotorFirst + 1);
        QCOMPARE(objects().currentObject().lines, QList<QLine> {QLine(25, 0, 25, 25)});
        QVERIFY(objects().currentObject().arcs.first() == (SymbolArc {-26, 25, 102, 102, 0, 5760}));
    }

    void generatorLetterArcs()
    {
        for (int code = Objects::GeneratorFirst; code <= Objects::GeneratorLast; ++code) {
            drawCode(objects(), code);
            const ObjectData d = objects().currentObject();
            const int cell = code - Objects::GeneratorFirst;
            QCOMPARE(d.arcs.size(), cell % 3 == 1 ? 2 : 1);
            QCOMPARE(d.arcs.first().span, 5760);
        }
        drawCode(objects(), Objects::GeneratorFirst + 1);
        ObjectData d = objects().currentObject();
        QVERIFY(d.arcs.at(1) == (SymbolArc {13, 39, 25, 25, 50 * 16, 270 * 16}));
        QCOMPARE(d.lines, QList<QLine> {QLine(25, 0, 25, 11)});
        drawCode(objects(), Objects::GeneratorFirst + 4);
        d = objects().currentObject();
        QVERIFY(d.arcs.at(1) == (SymbolArc {13, -12, 25, 25, 45 * 16, 270 * 16}));
        QVERIFY(containsAll(d.lines, {QLine(25, 40, 25, 51), QLine(34, 0, 34, 9)}));
    }

    void generatorTransformerLetters_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("texts"); // top left, top right, bottom right
        QTest::newRow("YNd11") << 14 << QStringList {"YNd11", "YN", "d"};
        QTest::newRow("Yy0") << 1 << QStringList {"Yy0", "Y", "y"};
        QTest::newRow("Dyn5") << 24 << QStringList {"Dyn5", "D", "yn"};
        QTest::newRow("none") << 5 << QStringList {"", "", ""};
    }

    void generatorTransformerLetters()
    {
        QFETCH(int, value);
        QFETCH(QStringList, texts);
        m_host.load(fixture("transformer.txt"));
        m_host.set("DEV_HWCONF_1", "KX410"); // independent of the model
        m_host.set("DIF1_VECTGROUP", QString::number(value));
        const int cells[] = {0, 2, 5};
        for (int i = 0; i < 3; ++i) {
            drawCode(objects(), Objects::GenTrafoFirst + cells[i], true);
            const ObjectData d = objects().currentObject();
            QCOMPARE(d.texts.value(0).text, texts.at(i));
            if (!texts.at(i).isEmpty())
                QCOMPARE(d.texts.value(0).point, QPoint(0, 12));
        }
        drawCode(objects(), Objects::GenTrafoFirst + 3);
        QVERIFY(objects().currentObject().texts.isEmpty());
        drawCode(objects(), Objects::GenTrafoFirst + 1);
        QCOMPARE(objects().currentObject().arcs.size(), 2);
        QCOMPARE(objects().currentObject().lines, QList<QLine> {QLine(25, 0, 25, 5)});
    }

    void vtOpenDeltaDotsOneSide()
    {
        m_host.set("M1VT1_VTMODE13", "2");
        m_host.set("M1VT1_VTMODE4", "0");
        m_host.set("M1VT1_VTMODE3", "0");
        drawCode(objects(), Objects::VtMeasFirst + 1);
        const ObjectData d = objects().currentObject();
        QCOMPARE(d.dottedLines, QList<QLine> {QLine(13, 38, 25, 17)});
        QCOMPARE(d.lines, (QList<QLine> {QLine(25, 0, 25, 6), QLine(25, 17, 37, 38), QLine(37, 38, 13, 38)}));
        QCOMPARE(d.arcs.size(), 2);
        // Without a residual winding the side cells stay empty.
        drawCode(objects(), Objects::VtMeasFirst);
        QVERIFY(objects().currentObject().arcs.isEmpty());
        QCOMPARE(objects().currentObject().relayName, QString("vtmeasl"));
    }

    void vtResidualWindingSpansThreeCells()
    {
        m_host.set("M1VT1_VTMODE13", "0");
        m_host.set("M1VT1_VTMODE4", "1");
        m_host.set("M1VT1_VTMODE3", "0");
        drawCode(objects(), Objects::VtMeasFirst + 1);
        ObjectData d = objects().currentObject();
        QVERIFY(d.lines.contains(QLine(0, 6, 51, 6)));
        QVERIFY(d.arcs.contains(SymbolArc {-9, 12, 38, 38, 0, 5760}));
        QVERIFY(d.arcs.contains(SymbolArc {22, 12, 38, 38, 0, 5760}));
        QCOMPARE(d.lines.size(), 1 + 1 + 3 + 3);
        drawCode(objects(), Objects::VtMeasFirst);
        d = objects().currentObject();
        QVERIFY(d.arcs.contains(SymbolArc {42, 12, 38, 38, 0, 5760}));
        QCOMPARE(d.lines.size(), 3);
        drawCode(objects(), Objects::VtMeasFirst + 2);
        d = objects().currentObject();
        QVERIFY(d.arcs.contains(SymbolArc {-29, 12, 38, 38, 0, 5760}));
        QCOMPARE(d.lines.size(), 3);
    }

    // Every type in both styles, the states and the blocks on one sheet, with what it shows checked:
    // which cells hold ink, which change with the style or the state. The sheet is kept in the build
    // folder for a look by eye.
    void contactSheet()
    {
        const auto ink = [](const QImage &image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += qAlpha(image.pixel(x, y)) > 0;
            return n;
        };
        QHash<int, QImage> iec;
        m_host.load(fixture("transformer.txt"));
        const QStringList kinds {"0", "1", "2", "3", "5", "0", "1", "2", "3", "0"};
        for (int n = 1; n <= 10; ++n) {
            m_host.set(QStringLiteral("OBJ%1_OBJECTTYPE").arg(n), kinds.at(n - 1),
                "0=CB cart;1=CB;2=MDisc;3=Disc;4=Not in use");
            m_host.set(QStringLiteral("OBJ%1_OBJECTNAME_1").arg(n), QStringLiteral("Q%1").arg(n));
        }
        for (int n = 1; n <= 5; ++n) {
            m_host.set(QStringLiteral("CIN%1_OBJECTNAME_1").arg(n), QStringLiteral("C%1").arg(n));
            m_host.set(QStringLiteral("CIN%1_STATUS").arg(n), QString::number(n - 1));
            m_host.set(QStringLiteral("PCS%1_SWITCHNAME_1").arg(n), QStringLiteral("S%1").arg(n));
        }
        const int gap = 8;
        const int pitch = W + gap;
        const int perRow = 20;
        QImage sheet(perRow * pitch + gap, 1400, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.setFont(SymbolFont::font(9));
        int y = gap;
        const auto label = [&](int x, int atY, const QString &text) {
            painter.setPen(Qt::darkBlue);
            painter.drawText(QPoint(x, atY), text);
        };
        const auto cellFrame = [&](int x, int atY) {
            painter.setPen(QColor(220, 220, 220));
            painter.drawRect(x - 1, atY - 1, W + 1, H + 1);
        };
        for (bool ansi : {false, true}) {
            objects().setCellSize(W, H, ansi);
            label(gap, y + 9, ansi ? "ANSI" : "IEC");
            y += 14;
            for (int code = 0; code <= 56; ++code) {
                const int x = gap + (code % perRow) * pitch;
                const int top = y + (code / perRow) * (pitch + 10);
                const QPixmap cell = objects().draw(code, ansi, 0, 0, "Text item", "Other", code % 2, 0, 0);
                QCOMPARE(cell.size(), QSize(W, H));
                const QImage image = cell.toImage();
                // Only the empty cell is blank; every object leaves a mark.
                if (code == 0)
                    QCOMPARE(ink(image), 0);
                else
                    QVERIFY2(ink(image) >= 10, qPrintable(QStringLiteral("type %1: %2").arg(code).arg(ink(image))));
                // The style changes the measuring points, the transformer and the configurable objects
                // of kinds 0 and 1 (objects 1, 2, 6, 7 and 10 here); nothing else.
                static const QSet<int> styled {17, 18, 19, 36, 44, 20, 21, 51, 52, 55};
                if (!ansi)
                    iec.insert(code, image);
                else
                    QVERIFY2((image != iec.value(code)) == styled.contains(code), qPrintable(QString::number(code)));
                cellFrame(x, top);
                painter.drawPixmap(x, top, cell);
                label(x, top + H + 10, QString::number(code));
            }
            y += 3 * (pitch + 10);
        }
        // States: the configurable breaker on a cart in each state pair, the CIN objects in their
        // relay states, the switch crossed, the fuse blown.
        objects().setCellSize(W, H, false);
        label(gap, y + 9, "States");
        y += 14;
        int x = gap;
        const auto put = [&](const QPixmap &cell, const QString &text) {
            cellFrame(x, y);
            painter.drawPixmap(x, y, cell);
            label(x, y + H + 10, text);
            x += pitch;
        };
        for (bool ansi : {false, true}) {
            objects().setCellSize(W, H, ansi);
            QSet<QByteArray> pictures;
            for (int s = 0; s < 4; ++s) {
                const QPixmap cell = objects().draw(20, ansi, s, 1, QString(), QString(), 0, 0, 0);
                const QImage image = cell.toImage();
                pictures.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes())));
                put(cell, QStringLiteral("20 %1/1").arg(s));
            }
            // Each of the breaker's four states has a picture of its own.
            QCOMPARE(pictures.size(), 4);
        }
        objects().setCellSize(W, H, false);
        for (int cin = 0; cin < 2; ++cin) {
            QList<QImage> states;
            for (int code = 25; code <= 29; ++code) {
                const QPixmap cell = objects().draw(code, false, 0, 0, QString(), QString(), cin, 0, 0);
                states << cell.toImage();
                put(cell, QStringLiteral("%1 st%2").arg(code).arg(code - 25));
            }
            // Status 0 to 3 ("?", open, closed, "#") differ; status 4 shows the fixed part only, less ink.
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b)
                    QVERIFY2(states.at(a) != states.at(b), qPrintable(QStringLiteral("cin %1: %2/%3").arg(cin).arg(a).arg(b)));
            QVERIFY(ink(states.at(4)) < ink(states.at(2)));
        }
        const QPixmap crossed = objects().draw(31, false, 1, 0, QString(), QString(), 0, 0, 0);
        const QPixmap blown = objects().draw(45, false, 1, 0, QString(), QString(), 0, 0, 0);
        QVERIFY(ink(crossed.toImage()) > ink(objects().draw(31, false, 0, 0, QString(), QString(), 0, 0, 0).toImage()));
        QVERIFY(ink(blown.toImage()) < ink(objects().draw(45, false, 0, 0, QString(), QString(), 0, 0, 0).toImage()));
        put(crossed, "31 st1");
        put(blown, "45 st1");
        y += pitch + 14;

        // The blocks, each assembled from its cells, then again with the cell edges marked.
        struct Block
        {
            const char *title;
            int first;
            int rows;
            int columns;
            bool ansi;
            const char *hwconf;
            const char *group;
            const char *vt; // VTMODE13, VTMODE4, VTMODE3
        };
        const Block blocks[] = {{"Motor", Objects::MotorFirst, 3, 3, false, "KX-T", "14", "000"},
            {"Trafo IEC YNd11", Objects::TrafoFirst, 3, 3, false, "KX-T", "14", "000"},
            {"Trafo IEC Dyn11", Objects::TrafoFirst, 3, 3, false, "KX-T", "22", "000"},
            {"Trafo IEC other", Objects::TrafoFirst, 3, 3, false, "KX410", "14", "000"},
            {"Trafo ANSI YNd11", Objects::TrafoFirst, 3, 3, true, "KX-T", "14", "000"},
            {"Trafo ANSI Dyn11", Objects::TrafoFirst, 3, 3, true, "KX-T", "22", "000"},
            {"Generator", Objects::GeneratorFirst, 2, 3, false, "KX-T", "14", "000"},
            {"Gen trafo YNd11", Objects::GenTrafoFirst, 2, 3, false, "KX-T", "14", "000"},
            {"VT star", Objects::VtMeasFirst, 1, 3, false, "KX-T", "14", "000"},
            {"VT delta", Objects::VtMeasFirst, 1, 3, false, "KX-T", "14", "100"},
            {"VT open delta", Objects::VtMeasFirst, 1, 3, false, "KX-T", "14", "200"},
            {"VT star+res", Objects::VtMeasFirst, 1, 3, false, "KX-T", "14", "010"},
            {"VT open+res", Objects::VtMeasFirst, 1, 3, false, "KX-T", "14", "201"}};
        x = gap;
        int rowHeight = 0;
        for (const Block &b : blocks) {
            m_host.set("DEV_HWCONF_1", b.hwconf);
            m_host.set("DIF1_VECTGROUP", b.group);
            m_host.set("M1VT1_VTMODE13", QString(QChar::fromLatin1(b.vt[0])));
            m_host.set("M1VT1_VTMODE4", QString(QChar::fromLatin1(b.vt[1])));
            m_host.set("M1VT1_VTMODE3", QString(QChar::fromLatin1(b.vt[2])));
            const QImage block = assemble(objects(), b.first, b.rows, b.columns, b.ansi);
            // Assembled, the block is one picture across its cells: its middle column has ink in every row.
            for (int r = 0; r < b.rows; ++r)
                QVERIFY2(ink(block.copy(W, r * H, W, H)) > 0, qPrintable(QStringLiteral("%1 row %2").arg(b.title).arg(r)));
            if (x + block.width() > sheet.width()) {
                x = gap;
                y += rowHeight;
                rowHeight = 0;
            }
            label(x, y + 9, b.title);
            painter.drawImage(x, y + 14, block);
            const int marked = y + 14 + block.height() + 4;
            painter.drawImage(x, marked, block);
            painter.setPen(QPen(QColor(255, 0, 0, 110), 1, Qt::DotLine));
            for (int c = 0; c <= b.columns; ++c)
                painter.drawLine(x + c * W, marked, x + c * W, marked + block.height());
            for (int r = 0; r <= b.rows; ++r)
                painter.drawLine(x, marked + r * H, x + block.width(), marked + r * H);
            x += block.width() + 2 * gap;
            rowHeight = qMax(rowHeight, 14 + 2 * block.height() + 4 + gap);
        }
        y += rowHeight;
        painter.end();
        const QString path = kxBinaryDir("/mimic-contact-sheet.png");
        QVERIFY(sheet.copy(0, 0, sheet.width(), qMin(y + gap, sheet.height())).save(path));
        qInfo("Contact sheet: %s", qPrintable(path));
    }
};

QTEST_MAIN(tst_Objects)
#include "tst_objects.moc"
