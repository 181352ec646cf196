// The newer graph in the main window: the window makes one for every graph section that is not of
// the first generation, on its own host and colour theme; the pages refresh and print it; the sample
// relay's directional and phasor graphs draw from its values, each page's of its own group and the
// overview's of the group to edit, and its
// synchro-check group shows the window with the measured differences and the angle.

#include "testpaths.h"
#include "relaywindowtest.h"
#include "../graphstest.h"

#include "graphs/graphnew.h"
#include "graphs/graphview.h"
#include "pages/group.h"

#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QTemporaryDir>
#include <QtTest>

class tst_GraphNewWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;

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

    static void setCached(MainWindow *w, const char *name, const QString &text)
    {
        DatabaseClient *cache = w->databaseClient();
        cache->setCurrentValue(cache->handles().indexOf(qint32(w->paramDatabase().handleByName(name))), text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(onlinetest::setUp("KalventoGraphNewWindowTest", m_dir.path(), m_ca));
    }

    // A newer graph section gets a GraphNew, the first-generation ones keep their Graph.
    void sectionsGetGraphNew()
    {
        std::unique_ptr<MainWindow> w = window(graphstest::graphsDir());
        QVERIFY(w);
        const QList<GraphNew *> graphs = w->findChildren<GraphNew *>();
        QCOMPARE(graphs.size(), 1);
        GraphNew *g = graphs.first();
        QCOMPARE(g->title(), QStringLiteral("Measured vectors"));
        QCOMPARE(g->mainWindow(), static_cast<PageHost *>(w.get()));
        QCOMPARE(g->colorSettings(), &w->options().colorSettings);
        auto *group = qobject_cast<Group *>(g->parentWidget()->parentWidget());
        QVERIFY(group);
        QCOMPARE(w->findChildren<Graph *>().size(), 12); // every other section of the fixture is first-generation

        // Printing grabs it under its title.
        const PrintContent content = group->printContent();
        QCOMPARE(content.imageTitles, QStringList({"Measured vectors"}));
        QCOMPARE(content.images.size(), 1);
        // Drawn for paper at twice the size on screen.
        QCOMPARE(content.images.first().size(), QSize(1400, 700));
    }

    void sampleRelayGraphsDraw()
    {
        std::unique_ptr<MainWindow> w = window(kxTestData("/relay"));
        QVERIFY(w);
        QList<GraphNew *> directional;
        GraphNew *phasors = nullptr;
        for (GraphNew *g : w->findChildren<GraphNew *>()) {
            if (g->title() == QLatin1String("Directional earth fault"))
                directional << g;
            else if (g->title() == QLatin1String("Phasors"))
                phasors = g;
        }
        QCOMPARE(directional.size(), 4);
        QVERIFY(phasors);

        // The phase currents from the origin to their real and imaginary parts.
        QCOMPARE(phasors->tableSize(GraphNew::VectorTable), 3);
        QVERIFY(phasors->vectorItem(0) && phasors->vectorItem(1) && phasors->vectorItem(2));
        QCOMPARE(phasors->vectorItem(0)->line(), QLineF(0, 0, 212, -35));
        QCOMPARE(phasors->vectorItem(2)->line().p2(), QPointF(-75.7f, 201.1f));
        QStringList names;
        for (const GraphLegendEntry &e : phasors->graphView()->legend())
            names << e.name;
        QCOMPARE(names, QStringList({"(V1) Phase current IL1", "(V2) Phase current IL2", "(V3) Phase current IL3"}));

        // The residual current, and the page's characteristic line, hidden until its eye is
        // clicked. Each page names its own group: no group to edit remaps it.
        for (GraphNew *g : directional) {
            QCOMPARE(g->stageNumber(), -1);
            QVERIFY(g->vectorItem(0));
            QCOMPARE(g->vectorItem(0)->line(), QLineF(0, 0, 0.12f, -0.07f));
            QGraphicsPathItem *line = g->polylineItem(0);
            QVERIFY(line);
            QVERIFY(!line->isVisible());
            QCOMPARE(line->path().currentPosition(), QPointF(0.14f, -0.14f));
            QVERIFY(g->circleItem(0) && g->circleItem(1));
            QCOMPARE(g->circleItem(0)->rect(), QRectF(-0.1f, -0.1f, 0.2f, 0.2f));
        }

        // Another group to edit: only the group 3 page's graph draws group 3's line.
        setCached(w.get(), "SG_EDIT", QStringLiteral("2"));
        setCached(w.get(), "EF1_ULINE_RE_3", QStringLiteral("0.5"));
        for (GraphNew *g : directional) {
            g->updateGraph(false);
            const bool third = g->graphStruct()->polylines.first().x.last() == QLatin1String("EF1_ULINE_RE_3");
            QCOMPARE(g->polylineItem(0)->path().currentPosition(), QPointF(third ? 0.5 : 0.14f, -0.14f));
        }
    }

    // With the group to edit at 4, each group's page draws its own group's earth-fault stage, on
    // the screen and in print; the overview's graph of the group to edit draws group 4's.
    void eachPageItsOwnGroup()
    {
        std::unique_ptr<MainWindow> w = window(kxTestData("/relay"));
        QVERIFY(w);
        setCached(w.get(), "EF1_PICKUP_4", QStringLiteral("0.050"));
        setCached(w.get(), "EF1_UANGLE_4", QStringLiteral("60"));
        setCached(w.get(), "SG_EDIT", QStringLiteral("3"));
        // The second stage off, so that it hides nothing of the first.
        setCached(w.get(), "EF2_DIR_1", QStringLiteral("0"));
        setCached(w.get(), "EF2_DIR_4", QStringLiteral("0"));
        const auto graphOf = [&](const QString &title, const QString &pickup) -> GraphNew * {
            const int r = int(w->paramDatabase().handleByName(pickup));
            for (GraphNew *g : w->findChildren<GraphNew *>()) {
                if (g->title() == title && g->graphStruct()->circles.first().r == r)
                    return g;
            }
            return nullptr;
        };
        GraphNew *first = graphOf("Directional earth fault", "EF1_PICKUP_1");
        GraphNew *fourth = graphOf("Directional earth fault", "EF1_PICKUP_4");
        GraphNew *edited = graphOf("Directional earth fault of the group to edit", "EF1_PICKUP_1");
        QVERIFY(first && fourth && edited);
        // Whether the picture has the stage's sector on the circle of `radius`: its colour at some
        // angles of it, away from the residual current's vector (at -30 degrees).
        const auto shows = [](GraphNew *g, const QImage &image, double radius, const QColor &color) {
            int hits = 0;
            for (int degrees = 0; degrees < 360; degrees += 5) {
                if (qAbs(degrees - 330) <= 15)
                    continue;
                const double a = degrees * M_PI / 180.0;
                // The picture may be drawn larger than the view (for paper).
                const int scale = qMax(1, image.width() / qMax(1, g->graphView()->viewport()->width()));
                const QPoint p
                    = scale * g->graphView()->mapFromScene(QPointF(radius * std::cos(a), radius * std::sin(a)));
                bool hit = false;
                for (int dy = -1; dy <= 1 && !hit; ++dy) {
                    for (int dx = -1; dx <= 1 && !hit; ++dx) {
                        const QColor c = image.pixelColor(p + QPoint(dx, dy));
                        hit = qAbs(c.red() - color.red()) < 40 && qAbs(c.green() - color.green()) < 40
                            && qAbs(c.blue() - color.blue()) < 40;
                    }
                }
                hits += hit ? 1 : 0;
            }
            return hits >= 5;
        };
        const QColor printed = GraphColor(1).colors(GraphColor::Circle_1).first();
        const QList<QPair<GraphNew *, QRectF>> cases {{first, QRectF(-0.1f, -0.1f, 0.2f, 0.2f)},
            {fourth, QRectF(-0.05f, -0.05f, 0.1f, 0.1f)}, {edited, QRectF(-0.05f, -0.05f, 0.1f, 0.1f)}};
        for (const auto &c : cases) {
            GraphNew *g = c.first;
            g->updateGraph(false);
            QVERIFY(g->circleItem(0));
            QCOMPARE(g->circleItem(0)->rect(), c.second);
            auto *group = qobject_cast<Group *>(g->parentWidget()->parentWidget());
            QVERIFY(group);
            const PrintContent content = group->printContent();
            QCOMPARE(content.images.size(), 1);
            const QImage image = content.images.first().toImage();
            const bool own4 = c.second.width() < 0.15;
            QVERIFY2(shows(g, image, own4 ? 0.05 : 0.1, printed), qPrintable(g->title()));
            QVERIFY2(!shows(g, image, own4 ? 0.1 : 0.05, printed), qPrintable(g->title()));
        }
        // Back to group 1 to edit: the pages keep theirs, the overview follows.
        setCached(w.get(), "SG_EDIT", QStringLiteral("0"));
        for (GraphNew *g : {first, fourth, edited})
            g->updateGraph(false);
        QCOMPARE(fourth->circleItem(0)->rect(), QRectF(-0.05f, -0.05f, 0.1f, 0.1f));
        QCOMPARE(edited->circleItem(0)->rect(), QRectF(-0.1f, -0.1f, 0.2f, 0.2f));
    }

    // Each axis is titled with its quantity and the unit of the parameters drawn on it, on the
    // screen and in print.
    void axesTitled_data()
    {
        QTest::addColumn<QString>("graph");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("directional") << "Directional earth fault" << QStringList({"Re (xI0n)", "Im (xI0n)"});
        QTest::newRow("phasors") << "Phasors" << QStringList({"Re (A)", "Im (A)"});
        QTest::newRow("synchro-check window") << "Voltage and frequency difference"
                                              << QStringList({"Frequency difference (Hz)", "Voltage difference (%)"});
    }

    void axesTitled()
    {
        QFETCH(QString, graph);
        QFETCH(QStringList, titles);
        std::unique_ptr<MainWindow> w = window(kxTestData("/relay"));
        QVERIFY(w);
        GraphNew *g = nullptr;
        for (GraphNew *candidate : w->findChildren<GraphNew *>()) {
            if (candidate->title() == graph)
                g = candidate;
        }
        QVERIFY(g);
        QCOMPARE(g->graphView()->axisTitles(), titles);
        const auto painted = [g] {
            QStringList texts;
            for (const auto &label : g->graphView()->tickLabels())
                texts << label.second;
            return texts;
        };
        g->graphView()->viewport()->grab();
        for (const QString &t : titles)
            QVERIFY2(painted().contains(t), qPrintable(painted().join(QLatin1Char('|'))));
        auto *group = qobject_cast<Group *>(g->parentWidget()->parentWidget());
        QVERIFY(group);
        QVERIFY(!group->printContent().images.isEmpty());
        for (const QString &t : titles)
            QVERIFY2(painted().contains(t), qPrintable(painted().join(QLatin1Char('|'))));
    }

    void sampleRelaySynchroCheckPage()
    {
        std::unique_ptr<MainWindow> w = window(kxTestData("/relay"));
        QVERIFY(w);
        GraphNew *differences = nullptr;
        GraphNew *angle = nullptr;
        for (GraphNew *g : w->findChildren<GraphNew *>()) {
            if (g->title() == QLatin1String("Voltage and frequency difference"))
                differences = g;
            else if (g->title() == QLatin1String("Angle difference"))
                angle = g;
        }
        QVERIFY(differences && angle);
        QVERIFY(differences->syncPathItem());
        QCOMPARE(differences->syncPathItem()->path().boundingRect(), QRectF(-0.1f, -5.0f, 0.2f + 0.1f, 15.0f));
        QCOMPARE(differences->syncPointCount(), 1);
        QCOMPARE(differences->syncPointItem(0)->pos(), QPointF(0.05f, 3.2f));
        QCOMPARE(differences->graphView()->legend().size(), 1);
        QCOMPARE(differences->graphView()->legend().first().name,
            QStringLiteral("(C1) Measured voltage difference, Measured frequency difference"));
        for (int k = 0; k < 3; ++k)
            QVERIFY(angle->angleLine(k));
        QVERIFY(!angle->graphView()->hasMouseInteraction());

        // The measured differences follow the cache.
        setCached(w.get(), "MEAS_SYNC_UDIFF", QStringLiteral("-2.5"));
        differences->updateGraph(false);
        QCOMPARE(differences->syncPointItem(0)->pos(), QPointF(0.05f, -2.5));

        // For a look by hand: KX_SCREENSHOTS names a folder for the group's picture.
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (!folder.isEmpty()) {
            w->resize(1400, 1000);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            w->central().viewButtons.at(4)->click();
            QTest::qWait(300);
            auto *group = qobject_cast<Group *>(differences->parentWidget()->parentWidget());
            QVERIFY(group);
            group->grab().save(folder + QLatin1String("/sample-synchrocheck-group.png"));
            w->grab().save(folder + QLatin1String("/sample-measurements-page.png"));
        }
    }
};

QTEST_MAIN(tst_GraphNewWindow)
#include "tst_graphnewwindow.moc"
