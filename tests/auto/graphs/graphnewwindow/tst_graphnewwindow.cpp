// The newer graph in the main window: the window makes one for every graph section that is not of
// the first generation, on its own host and colour theme; the pages refresh and print it; the sample
// relay's directional and phasor graphs draw from its values, remapped to the group to edit, and its
// synchro-check group shows the window with the measured differences and the angle.

#include "testpaths.h"
#include "../../shell/relaywindowtest.h"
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
        QCOMPARE(content.images.first().size(), QSize(700, 350));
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

        // The residual current, and the characteristic line of the group to edit (stage 1 of
        // SG_EDIT 0), hidden until its eye is clicked.
        for (GraphNew *g : directional) {
            QCOMPARE(g->stageNumber(), 1);
            QVERIFY(g->vectorItem(0));
            QCOMPARE(g->vectorItem(0)->line(), QLineF(0, 0, 0.12f, -0.07f));
            QGraphicsPathItem *line = g->polylineItem(0);
            QVERIFY(line);
            QVERIFY(!line->isVisible());
            QCOMPARE(line->path().currentPosition(), QPointF(0.14f, -0.14f));
            QVERIFY(g->circleItem(0) && g->circleItem(1));
            QCOMPARE(g->circleItem(0)->rect(), QRectF(-0.1f, -0.1f, 0.2f, 0.2f));
        }

        // Another group to edit: every page's graph draws that group's line.
        setCached(w.get(), "SG_EDIT", QStringLiteral("2"));
        setCached(w.get(), "EF1_ULINE_RE_3", QStringLiteral("0.5"));
        for (GraphNew *g : directional) {
            g->updateGraph(false);
            QCOMPARE(g->stageNumber(), 3);
            QCOMPARE(g->polylineItem(0)->path().currentPosition(), QPointF(0.5, -0.14f));
        }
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
