// The first-generation graph in the main window: the window makes it for a kind-1 graph section,
// refreshes and prints it with the page, and draws it live from the simulated relay.

#include "relaywindowtest.h"
#include "../graphstest.h"

#include "devicelink/tunedeskprotocol.h"
#include "graphs/graph.h"
#include "pages/group.h"
#include "pages/tabviewmain.h"
#include "shell/errordialog.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>

namespace {

// A stand-in drawer for every kind, as the real drawers work: it reads one value of its element
// (from the relay when live), then places a small picture at x = that value.
class LiveGraph : public Graph
{
public:
    using Graph::Graph;

    int depth = 0;
    int maxDepth = 0;
    QStringList calls;

protected:
    void drawElement(ElementKind kind, int index, const GraphColor &, bool live) override
    {
        const GraphStruct &d = *graphStructure();
        db_param_handle_t handle = 0;
        if (kind == VectorElement)
            handle = db_param_handle_t(d.vectors.at(index).X2);
        else if (kind == CircleElement)
            handle = db_param_handle_t(d.circles.at(index).r);
        else if (kind == HLineElement)
            handle = db_param_handle_t(d.hLines.at(index).value);
        else if (kind == ReadoutElement)
            handle = db_param_handle_t(d.items.value(0));
        if (handle == 0)
            return; // no drawer for the other kinds here
        ++depth;
        maxDepth = qMax(maxDepth, depth);
        calls << QStringLiteral("%1:%2").arg(int(kind)).arg(index);
        const QPointer<LiveGraph> self(this);
        float value = 0.0f;
        const bool read = readValue(handle, live, &value);
        if (!self)
            return;
        --depth;
        if (!read || !std::isfinite(value))
            return;
        QPixmap picture(10, 10);
        picture.fill(Qt::red);
        placePicture(kind, index, picture, QPointF(value, 12 * index));
    }
};

void markItems(const Graph &g)
{
    for (QGraphicsItem *item : g.graphScene()->items())
        item->setData(1, true);
}

bool allItemsKept(const Graph &g)
{
    for (QGraphicsItem *item : g.graphScene()->items()) {
        if (!item->data(1).toBool())
            return false;
    }
    return true;
}

} // namespace

class tst_GraphWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    std::unique_ptr<SimRelay> m_relay;

    // A window with the description and values of `relay` (a folder) and its pages built.
    std::unique_ptr<MainWindow> window(const QString &relay)
    {
        auto w = std::make_unique<MainWindow>();
        w->paramDatabase().loadTranslations(relay + "/language.lan");
        if (w->guiDescriptionReader().loadGuiParams(relay) != 0)
            return nullptr;
        if (!pagestest::copyFile(relay + "/values.txt", workDirectory() + "/values.txt")
            || !w->databaseClient()->loadValuesFile())
            return nullptr;
        w->loadMenuStructure();
        w->central().refreshTimer->stop();
        return w;
    }

    // The graph relay on TLS and a window connected to it, its reads waiting at most 1000 ms.
    std::unique_ptr<MainWindow> online()
    {
        m_relay = std::make_unique<SimRelay>();
        if (!m_relay->loadParameters(graphstest::graphsDir() + "/parameters.txt")
            || !m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()))
            return nullptr;
        QSettings(makerName(), productName()).setValue("SettingsDialog/port", int(m_relay->port()));
        std::unique_ptr<MainWindow> w = window(graphstest::graphsDir());
        if (!w)
            return nullptr;
        w->session().setBannerTimeout(3000);
        w->session().setFreshReadTimeout(1000);
        w->dialogs().errorHistory->hide();
        if (!relaywindowtest::connectAndWait(w.get()))
            return nullptr;
        return w;
    }

    static void setCached(MainWindow *w, const char *name, const QString &text)
    {
        DatabaseClient *cache = w->databaseClient();
        const int at = cache->handles().indexOf(qint32(w->paramDatabase().handleByName(name)));
        QVERIFY2(at >= 0, name);
        cache->setCurrentValue(at, text);
    }

    // The sample relay's time-current graph of setting group `group` (each group's page has one).
    static Graph *timeCurrentGraph(MainWindow *w, int group)
    {
        const db_param_handle_t delayType
            = w->paramDatabase().handleByName(QStringLiteral("OC1_DELAYTYPE_%1").arg(group));
        for (Graph *g : w->findChildren<Graph *>()) {
            const std::shared_ptr<GraphStruct> d = g->graphStructure();
            if (d && !d->characs.isEmpty() && db_param_handle_t(d->characs.first().delaytype) == delayType)
                return g;
        }
        return nullptr;
    }

    // The graph's scale as the plot shows it, written here and not taken from the drawer: the
    // plot's square of 250 pixels from (80, 10), multiples 0 ... 40 across, 0 ... tmax seconds up.
    static QPointF onPlot(double multiple, double seconds, double tmax)
    {
        return QPointF(80.0 + 250.0 * multiple / 40.0, 10.0 + 250.0 - 250.0 * seconds / tmax);
    }

    // Whether the view shows `color` within a pixel of the scene point `at`.
    static bool showsNear(Graph *g, const QImage &shown, const QPointF &at, const QColor &color)
    {
        const QPoint p = g->graphView()->mapFromScene(at);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c = shown.pixelColor(p + QPoint(dx, dy));
                if (c.alpha() > 200 && qAbs(c.red() - color.red()) < 40 && qAbs(c.green() - color.green()) < 40
                    && qAbs(c.blue() - color.blue()) < 40)
                    return true;
            }
        }
        return false;
    }

    static LiveGraph *liveGraph(MainWindow *w, QWidget *parent, const char *key)
    {
        const QDomNodeList graphs = [] {
            QFile file(graphstest::graphsDir() + "/menustruct.xml");
            QDomDocument document;
            file.open(QIODevice::ReadOnly);
            document.setContent(&file);
            return document.elementsByTagName("graph");
        }();
        for (int i = 0; i < graphs.count(); ++i) {
            if (graphs.at(i).toElement().attribute("name") == QLatin1String(key)) {
                auto *g = new LiveGraph(parent);
                g->setMainWindow(w, &w->options().colorSettings);
                g->setGraphStruct(w->guiDescriptionReader().parseGraph(graphs.at(i)), GraphColor());
                return g;
            }
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(onlinetest::setUp("KalventoGraphWindowTest", m_dir.path(), m_ca));
    }
    void cleanup() { m_relay.reset(); }

    // A kind-1 graph section gets a Graph from the window (a newer one gets a GraphNew).
    void sectionsGetGraphs()
    {
        std::unique_ptr<MainWindow> w = window(graphstest::graphsDir());
        QVERIFY(w);
        const QList<Graph *> graphs = w->findChildren<Graph *>();
        QStringList titles;
        for (Graph *g : graphs) {
            titles << g->title();
            QCOMPARE(g->pageHost(), static_cast<PageHost *>(w.get()));
            QCOMPARE(g->colorSettings(), &w->options().colorSettings);
            QVERIFY(qobject_cast<Group *>(g->parentWidget()->parentWidget()));
        }
        titles.sort();
        QCOMPARE(titles,
            QStringList({"Circles and lines", "Differential", "Every element", "Impedance circles", "Only a y limit",
                "Point-defined time", "Polyline and corner", "Ride-through", "Ride-through per group", "Synchro-check",
                "Time characteristic", "Vectors and readouts"}));
        Graph *impedance = nullptr;
        for (Graph *g : graphs)
            impedance = g->title() == QLatin1String("Impedance circles") ? g : impedance;
        QVERIFY(impedance);
        QCOMPARE(impedance->extentX(), 160.0f);

        // A page refresh redraws it from the cache.
        Group *group = qobject_cast<Group *>(impedance->parentWidget()->parentWidget());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->central().viewButtons.at(0)->click();
        QTRY_VERIFY(group->isVisible());
        w->setActiveViewPath(group->accessibleName());
        w->databaseClient()->writeValue(w->paramDatabase().handleByName("LIMIT_V"), "1");
        w->databaseClient()->writeValue(w->paramDatabase().handleByName("GRID_MAX"), "20");
        w->updateView();
        QCOMPARE(impedance->extentX(), 20.0f);
        // Printing grabs it under its title.
        const PrintContent content = group->printContent();
        QCOMPARE(content.imageTitles, QStringList({"Impedance circles"}));
        QCOMPARE(content.images.size(), 1);
        // Drawn for paper at twice the size on screen.
        QCOMPARE(content.images.first().size(), impedance->graphView()->viewport()->size() * 2);
    }

    // With the relay slow to answer, a redraw fired by a timer during a live redraw runs after it:
    // the graph ends with the items of one drawing, the relay's values on them.
    void timerDuringALiveRedraw()
    {
        std::unique_ptr<MainWindow> w = online();
        QVERIFY(w);
        m_relay->setValueText("GRID_MAX", "20");
        m_relay->setValueText("LIMIT_V", "1");
        m_relay->setValueText("MEAS_X", "4");
        w->databaseClient()->writeValue(w->paramDatabase().handleByName("GRID_MAX"), "20");
        w->databaseClient()->writeValue(w->paramDatabase().handleByName("LIMIT_V"), "1");
        QWidget page;
        LiveGraph *g = liveGraph(w.get(), &page, "TXT_50");
        QVERIFY(g);
        QCOMPARE(g->extentX(), 20.0f);
        const int items = g->graphScene()->items().size();
        QCOMPARE(items, 1 + 6); // two circles, the line, two vectors, the readouts
        g->calls.clear();
        m_relay->setAnswerDelay(TUNEDESK_REQ_READ_BY_HANDLE, 120);
        int fired = 0;
        bool insideAnUpdate = false;
        QTimer timer;
        timer.setInterval(60);
        connect(&timer, &QTimer::timeout, g, [&] {
            ++fired;
            insideAnUpdate = insideAnUpdate || g->isUpdating();
            g->updateGraph(false);
        });
        timer.start();
        g->updateGraph(true);
        timer.stop();
        m_relay->setAnswerDelay(TUNEDESK_REQ_READ_BY_HANDLE, 0);
        QVERIFY(fired >= 2);
        QVERIFY(insideAnUpdate);
        QCOMPARE(g->maxDepth, 1);
        QCOMPARE(g->calls.count("5:0"), 2); // the live drawing, then one for all asked meanwhile
        QCOMPARE(g->graphScene()->items().size(), items);
        QCOMPARE(g->pictureItem(Graph::VectorElement, 0)->pos(), QPointF(1.5, 0)); // the cached pass was last
        QVERIFY(w->dialogs().errorHistory->isHidden());
        g->updateGraph(true);
        QCOMPARE(g->pictureItem(Graph::VectorElement, 0)->pos(), QPointF(4, 0));
    }

    // A silent relay ends the live redraw at its first read: one time-out, not one per value, and the
    // pictures stay.
    void silentRelay()
    {
        std::unique_ptr<MainWindow> w = online();
        QVERIFY(w);
        w->databaseClient()->writeValue(w->paramDatabase().handleByName("GRID_MAX"), "20");
        w->databaseClient()->writeValue(w->paramDatabase().handleByName("LIMIT_V"), "1");
        QWidget page;
        LiveGraph *g = liveGraph(w.get(), &page, "TXT_50");
        QVERIFY(g);
        markItems(*g);
        const int items = g->graphScene()->items().size();
        const db_param_handle_t gridmax = w->paramDatabase().handleByName("GRID_MAX");
        m_relay->clearRequests();
        SimRelay::Reply silence;
        silence.noAnswer = true;
        m_relay->scriptReply(TUNEDESK_REQ_READ_BY_HANDLE, silence, 0);
        const int errors = w->dialogs().errorHistory->messageCount();
        g->updateGraph(true);
        // One time-out, told by its message and by the one read, however slow the machine.
        QCOMPARE(w->dialogs().errorHistory->messageCount(), errors + 1);
        const QString message = w->dialogs().errorHistory->messageAt(errors);
        QVERIFY2(message.endsWith(QLatin1String("DB read timeout.")), qPrintable(message));
        int gridmaxReads = 0;
        int otherGraphReads = 0;
        for (const QByteArray &r : m_relay->requests(TUNEDESK_REQ_READ_BY_HANDLE)) {
            const QList<quint32> handles = SimRelay::readHandles(r);
            gridmaxReads += handles == QList<quint32> {gridmax} ? 1 : 0;
            for (const char *name : {"ST1_RADIUS_1", "ST2_RADIUS_1", "LIMIT_H", "MEAS_X", "ST1_LINE_1"})
                otherGraphReads += handles == QList<quint32> {w->paramDatabase().handleByName(name)} ? 1 : 0;
        }
        QCOMPARE(gridmaxReads, 1);
        QCOMPARE(otherGraphReads, 0);
        QVERIFY(allItemsKept(*g));
        QCOMPARE(g->graphScene()->items().size(), items);
        m_relay->clearScripts();
    }

    // The sample relay's time-current graph: each curve choice on its own formula, each group's page
    // on its own group whichever is active, one scale, the instantaneous stage's corner where its
    // values are, and a printout that reads on paper.
    void sampleTimeCurrent()
    {
        std::unique_ptr<MainWindow> w = window(pagestest::relayDir());
        QVERIFY(w);
        w->resize(1500, 950);
        w->dialogs().errorHistory->hide();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->central().viewButtons.at(1)->click(); // the protection pages
        Graph *graphs[4] = {};
        for (int group = 1; group <= 4; ++group) {
            graphs[group - 1] = timeCurrentGraph(w.get(), group);
            QVERIFY(graphs[group - 1]);
            graphs[group - 1]->show();
        }
        Graph *g = graphs[0];
        const QColor curveColor = GraphColor().color(GraphColor::Charac);
        const auto check = [&](Graph *graph, const QList<QPointF> &points) {
            graph->updateGraph(false);
            const QImage shown = graph->graphView()->viewport()->grab().toImage();
            for (const QPointF &p : points) {
                if (!showsNear(graph, shown, p, curveColor))
                    return false;
            }
            return true;
        };
        const QList<double> multiples {1.5, 2, 3, 5, 10, 20, 40};
        const auto curvePoints = [&](const std::function<double(double)> &t, double from) {
            double tmax = 0;
            for (int i = 2; i <= 41; ++i)
                tmax = qMax(tmax, t(i));
            tmax *= 1.2;
            QList<QPointF> points;
            for (double m : multiples) {
                if (m >= from)
                    points << onPlot(m, t(m), tmax);
            }
            return points;
        };

        // Definite time 0.3 s: flat from the pick-up to 40 at 0.3 s of a 0.36 s scale.
        setCached(w.get(), "OC1_DELAY_1", "0.300");
        QVERIFY(check(g, curvePoints([](double) { return 0.3; }, 1.0) << onPlot(1, 0.3, 0.36)));
        // One scale: the axes' own labels make way for the characteristic's.
        QVERIFY(g->backgroundPicture());
        QVERIFY(!g->backgroundPicture()->isVisible());

        // Each inverse curve on its standard formula.
        struct Curve
        {
            const char *series;
            const char *iec;
            const char *ieee;
            double a, b, p;
        };
        const Curve curves[] = {
            {"0", "0", "3", 0.14, 0, 0.02}, // IEC normal inverse
            {"0", "2", "3", 13.5, 0, 1}, // IEC very inverse
            {"0", "1", "3", 80, 0, 2}, // IEC extremely inverse
            {"0", "3", "3", 120, 0, 1}, // IEC long time inverse
            {"1", "0", "3", 0.0515, 0.114, 0.02}, // IEEE moderately inverse
            {"1", "0", "4", 19.61, 0.491, 2}, // IEEE very inverse
            {"1", "0", "5", 28.2, 0.1217, 2}, // IEEE extremely inverse
        };
        setCached(w.get(), "OC1_DELAYTYPE_1", "1");
        setCached(w.get(), "OC1_TMS_1", "0.50");
        for (const Curve &c : curves) {
            setCached(w.get(), "OC1_DELAYSER_1", c.series);
            setCached(w.get(), "OC1_CURVEIEC_1", c.iec);
            setCached(w.get(), "OC1_CURVEIEEE_1", c.ieee);
            const auto t = [&c](double m) { return 0.5 * (c.a / (std::pow(m, c.p) - 1.0) + c.b); };
            QVERIFY2(check(g, curvePoints(t, 2.0)), c.iec);
            const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
            if (!folder.isEmpty())
                g->graphView()->viewport()->grab().save(
                    folder + QStringLiteral("/sample_time_current_%1_%2_%3.png").arg(c.series, c.iec, c.ieee));
        }

        // Each page draws its own group, whichever is active.
        for (int group = 1; group <= 4; ++group)
            setCached(w.get(), qPrintable(QStringLiteral("OC1_DELAY_%1").arg(group)), QString::number(0.1 * group));
        for (const char *active : {"1", "4"}) {
            setCached(w.get(), "ACTIVE_GROUP", active);
            for (int group = 2; group <= 4; ++group) {
                const double dt = 0.1 * group;
                QVERIFY2(check(graphs[group - 1], {onPlot(1, dt, 1.2 * dt), onPlot(20, dt, 1.2 * dt)}), active);
            }
        }

        // The instantaneous stage's corner at 8 x In and 0.05 s, on the definite time's scale of
        // 0.36 s: its two reference lines and its point all there.
        setCached(w.get(), "OC1_DELAYTYPE_1", "0");
        setCached(w.get(), "OC1_DELAY_1", "0.300");
        setCached(w.get(), "OC3_ENABLE_1", "1");
        setCached(w.get(), "OC3_PICKUP_1", "8.00");
        setCached(w.get(), "OC3_DELAY_1", "0.050");
        g->updateGraph(false);
        const QImage shown = g->graphView()->viewport()->grab().toImage();
        const QPointF corner = onPlot(8, 0.05, 0.36);
        const QColor lineColor = GraphColor().color(GraphColor::VerticalLine);
        QVERIFY(showsNear(g, shown, QPointF(corner.x(), 40), lineColor));
        QVERIFY(showsNear(g, shown, QPointF(corner.x(), 250), lineColor));
        QVERIFY(showsNear(g, shown, QPointF(100, corner.y()), GraphColor().color(GraphColor::HorizontalLine)));
        QVERIFY(showsNear(g, shown, QPointF(300, corner.y()), GraphColor().color(GraphColor::HorizontalLine)));
        QVERIFY(g->pictureItem(Graph::PointElement, 0));
        const QImage point = g->pictureItem(Graph::PointElement, 0)->pixmap().toImage();
        QVERIFY(point.pixelColor((corner + QPointF(5, 0)).toPoint()).alpha() > 0);

        // Printed: a white page with a black scale, while the screen keeps its colours.
        auto *group = qobject_cast<Group *>(g->parentWidget()->parentWidget());
        QVERIFY(group);
        const PrintContent content = group->printContent();
        QCOMPARE(content.images.size(), 1);
        const QImage printed = content.images.first().toImage();
        QCOMPARE(printed.pixelColor(1, 1), QColor(Qt::white));
        int black = 0;
        for (int y = 0; y < 10 + 250 + 30; ++y) {
            for (int x = 0; x < 80; ++x)
                black += printed.pixelColor(x, y).lightness() < 80 ? 1 : 0;
        }
        QVERIFY2(black > 50, "the time scale's labels are printed in black");
        QCOMPARE(g->graphScene()->backgroundBrush().color().alpha(), 0);

        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QVERIFY(printed.save(folder + "/sample_time_current_printed.png"));
            QVERIFY(shown.save(folder + "/sample_time_current_screen.png"));
        }
    }

    // The sample relay's time-current graph with I> (IEC normal inverse, k 0.1), I>> (a corner at
    // 1.2 and 0.3 s) and I>>> (8 x at 0.05 s) all on: every stage on one scale that holds them all,
    // the readouts beside the plot, on the screen and in print. With I> off the scale still
    // reaches the I>>> stage.
    void sampleEveryStage_data()
    {
        QTest::addColumn<bool>("inverse"); // I> on
        QTest::addColumn<float>("xmax");
        QTest::addColumn<float>("ymax");
        // With I>: its 40 multiples; its Tmax 1.2 x 1.003 s rounded to steps of 0.2.
        QTest::newRow("three stages") << true << 40.0f << 1.6f;
        // I>> alone has 0 ... 6 in both; I>>> at 8 widens x to 1.1 x 8, rounded: 10.
        QTest::newRow("I> off") << false << 10.0f << 6.0f;
    }
    // For paper the time-current graph is drawn at twice its size on screen, axis labels and all,
    // so that the printout fills the page's width and stays readable.
    void printImageIsLargeWithItsLabels()
    {
        std::unique_ptr<MainWindow> w = window(pagestest::relayDir());
        QVERIFY(w);
        w->resize(1200, 800);
        w->dialogs().errorHistory->hide();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->central().viewButtons.at(1)->click();
        Graph *g = timeCurrentGraph(w.get(), 1);
        QVERIFY(g);
        g->show();
        g->updateGraph(false);
        const QSize screen = g->graphView()->viewport()->size();
        const QImage image = g->printImage(false).toImage();
        QCOMPARE(image.size(), screen * 2);
        // The vertical axis' title and figures stand in the left tenth: dark ink on the light background.
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width() / 10; ++x)
                dark += qGray(image.pixel(x, y)) < 96;
        }
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    }

    void sampleEveryStage()
    {
        QFETCH(bool, inverse);
        QFETCH(float, xmax);
        QFETCH(float, ymax);
        std::unique_ptr<MainWindow> w = window(pagestest::relayDir());
        QVERIFY(w);
        w->resize(1200, 800);
        w->dialogs().errorHistory->hide();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->central().viewButtons.at(1)->click();
        Graph *g = timeCurrentGraph(w.get(), 1);
        QVERIFY(g);
        g->show();
        setCached(w.get(), "OC1_ENABLE_1", inverse ? "1" : "0");
        setCached(w.get(), "OC1_DELAYTYPE_1", "1");
        setCached(w.get(), "OC1_TMS_1", "0.10");
        setCached(w.get(), "OC2_ENABLE_1", "1");
        setCached(w.get(), "OC3_ENABLE_1", "1");
        setCached(w.get(), "OC3_PICKUP_1", "8.00");
        setCached(w.get(), "OC3_DELAY_1", "0.050");
        g->updateGraph(false);

        const Graph::PlotScale &scale = g->characteristicScale();
        QVERIFY(scale.valid);
        QCOMPARE(scale.xmax, xmax);
        QVERIFY2(qAbs(scale.ymax - ymax) < 1e-5f, qPrintable(QString::number(double(scale.ymax))));
        // A point-defined stage makes the plot twice as wide as high.
        QCOMPARE(scale.width, 500);
        const auto at = [&](double multiple, double seconds) {
            return QPointF(80.0 + 500.0 * multiple / xmax, 10.0 + 250.0 - 250.0 * seconds / ymax);
        };
        const auto inverseTime = [](double m) { return 0.1 * 0.14 / (std::pow(m, 0.02) - 1.0); };
        const auto stagesShown = [&](const QImage &image, const GraphColor &colors) {
            const QColor curve = colors.color(GraphColor::Charac);
            const QColor corner = colors.color(GraphColor::ColCharac_1);
            const QColor vline = colors.color(GraphColor::VerticalLine);
            const QColor hline = colors.color(GraphColor::HorizontalLine);
            QStringList missing;
            if (inverse) {
                for (double m : {3.0, 5.0, 10.0, 30.0}) {
                    if (!showsNear(g, image, at(m, inverseTime(m)), curve))
                        missing << QStringLiteral("I> at %1").arg(m);
                }
            }
            if (!showsNear(g, image, at(1.2, 0.6 * ymax), corner) || !showsNear(g, image, at(0.7 * xmax, 0.3), corner))
                missing << QStringLiteral("I>> corner");
            if (!showsNear(g, image, at(8, 0.6 * ymax), vline) || !showsNear(g, image, at(0.8 * xmax, 0.05), hline))
                missing << QStringLiteral("I>>> lines");
            return missing.join(QLatin1String(", "));
        };
        const QImage shown = g->graphView()->viewport()->grab().toImage();
        QCOMPARE(stagesShown(shown, GraphColor()), QString());
        // The readout column stands right of the plot and its last tick label.
        QVERIFY(g->pictureItem(Graph::ReadoutElement));
        QVERIFY(g->pictureItem(Graph::ReadoutElement)->pos().x() >= 80 + 500 + 30);

        // Printed through the page's group, in the print colours, the same.
        auto *group = qobject_cast<Group *>(g->parentWidget()->parentWidget());
        QVERIFY(group);
        const PrintContent content = group->printContent();
        QCOMPARE(content.images.size(), 1);
        // Printed at twice the screen's size: looked at in the screen's pixels.
        const QImage printed = content.images.first().toImage().scaled(
            g->graphView()->viewport()->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QCOMPARE(stagesShown(printed, GraphColor(1)), QString());
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QVERIFY(shown.save(folder + QStringLiteral("/sample_stages_%1.png").arg(inverse)));
            QVERIFY(content.images.first().save(folder + QStringLiteral("/sample_stages_%1_printed.png").arg(inverse)));
        }
    }

    // For a look by hand: KX_SCREENSHOTS names a folder for the grabbed window; KX_HOLD_MS keeps the
    // window on the screen that long for an outside screenshot.
    void picture()
    {
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS not set");
        std::unique_ptr<MainWindow> w = window(pagestest::relayDir());
        QVERIFY(w);
        w->resize(1500, 950);
        w->dialogs().errorHistory->hide();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The protection page of setting group 1, with its time-current graph section.
        w->central().viewButtons.at(1)->click();
        QTest::qWait(300);
        Graph *timeCurrent = nullptr;
        for (Graph *g : w->findChildren<Graph *>())
            timeCurrent = !timeCurrent && g->isVisible() ? g : timeCurrent;
        QVERIFY(timeCurrent);
        for (QWidget *p = timeCurrent->parentWidget(); p; p = p->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(p)) {
                area->ensureWidgetVisible(timeCurrent);
                break;
            }
        }
        QTest::qWait(qEnvironmentVariableIntValue("KX_HOLD_MS") + 300);
        QVERIFY(w->grab().save(folder + "/graph_protection_page.png"));
        QVERIFY(timeCurrent->grabImage().save(folder + "/graph_time_current.png"));
        // A square grid of the graph relay.
        w = window(graphstest::graphsDir());
        QVERIFY(w);
        w->resize(1500, 950);
        w->dialogs().errorHistory->hide();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->central().viewButtons.at(0)->click();
        QTest::qWait(300);
        for (Graph *g : w->findChildren<Graph *>()) {
            if (g->title() == QLatin1String("Impedance circles"))
                QVERIFY(g->grab().save(folder + "/graph_square_grid.png"));
        }
    }
};

QTEST_MAIN(tst_GraphWindow)
#include "tst_graphwindow.moc"
