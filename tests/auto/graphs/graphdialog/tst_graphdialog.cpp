// The pop-out window of the first-generation graph: its form, sizing, refresh, copy and save, and
// opening from a press on a page graph; offscreen, on the graph relay of tests/data/graphs/.

#include "../graphstest.h"
#include "messageboxcatcher.h"

#include "graphs/graph.h"
#include "graphs/graphcolordialog.h"
#include "graphs/graphdialog.h"
#include "ui_graphdialog.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using graphstest::GraphHost;

// Every test gets a fresh host from init() and builds its page graphs on it; cleanup() takes both
// down again. Most tests make the window through popOut() and call refresh() themselves instead of
// waiting a second for the timer, so they see the result of exactly the step they made.
class tst_GraphDialog : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the run and removed with the test object, so files written by one
    // test are still there for the next.
    QTemporaryDir m_dir;
    std::unique_ptr<GraphHost> m_host;
    // Owns the page graphs; the pointers that pageGraph() returns are good until cleanup().
    std::vector<std::unique_ptr<QWidget>> m_widgets;

    std::shared_ptr<GraphStruct> graph(const char *key) { return graphstest::graphNamed(*m_host, key); }
    // The graph is handed to m_widgets at once, so a check that fails later cannot leak it. The
    // host and theme are set before the description, which is drawn with them.
    Graph *pageGraph(std::shared_ptr<GraphStruct> d)
    {
        auto *g = new Graph;
        m_widgets.emplace_back(g);
        g->setMainWindow(m_host.get(), &m_host->theme);
        g->setGraphStruct(std::move(d), GraphColor());
        return g;
    }
    // Builds a window without a mouse press: first the constructor, then setGraph() to give it the
    // source's graph. The window is not shown, so tests that depend on real window sizes call
    // show() and wait for exposure.
    GraphDialog *popOut(Graph *source)
    {
        auto *dialog = new GraphDialog(source, source);
        dialog->setGraph(source);
        return dialog;
    }
    // findChildren searches the whole tree below the owner, so a window opened from inside another
    // one would be counted too.
    static QList<GraphDialog *> popOuts(QWidget *owner) { return owner->findChildren<GraphDialog *>(); }
    // The background picture: the lowest item, of the background's size for the current plot.
    static QGraphicsPixmapItem *background(const Graph *g)
    {
        // value(0) gives null for an empty scene, and the cast gives null for an item that is not
        // a pixmap, so callers check the result before using it.
        auto *p = dynamic_cast<QGraphicsPixmapItem *>(g->graphScene()->items(Qt::AscendingOrder).value(0));
        // The size test keeps another picture, or a background left from an earlier plot size,
        // from being taken for the current one.
        return p && p->pixmap().size() == g->layout().pictureSize() ? p : nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        m_host = graphstest::graphHost(m_dir.path());
        QVERIFY(m_host);
    }
    void cleanup()
    {
        // The graphs hold plain pointers to the host and its theme, so they must go before the
        // host does.
        m_widgets.clear();
        m_host.reset();
    }

    void form()
    {
        Graph *source = pageGraph(graph("TXT_60"));
        GraphDialog *dialog = popOut(source);
        // The form is set up on a bare QDialog, which shows the size and title the form itself
        // gives, before GraphDialog or a graph can change them.
        Ui::GraphDialog ui;
        QDialog plain;
        ui.setupUi(&plain);
        QCOMPARE(plain.size(), QSize(841, 641));
        QCOMPARE(plain.windowTitle(), QStringLiteral("Dialog"));
        QCOMPARE(ui.settingsButton->size(), QSize(36, 36));
        QCOMPARE(ui.copyToClipboardButton->toolTip(), QStringLiteral("Copy image to clipboard"));
        QCOMPARE(ui.saveImageButton->toolTip(), QStringLiteral("Save image"));
        QCOMPARE(ui.settingsButton->iconSize(), QSize(30, 30));
        // The images the buttons show are there.
        for (const char *image :
            {":/images/DRV/images/clipboard.png", ":/images/DRV/images/screenshot.png", ":/images/settings.png"})
            QVERIFY2(!QImage(QString::fromLatin1(image)).isNull(), image);
        // The window's graph: the same description and host, a plot of 500, no press filter.
        Graph *g = dialog->dialogGraph();
        // The graph is already drawn when setGraph() returns: the vector picture exists although
        // the window was never shown and the timer has not fired.
        QVERIFY(g);
        QCOMPARE(g->graphStructure(), source->graphStructure());
        QCOMPARE(g->pageHost(), source->pageHost());
        QCOMPARE(g->plotPixels(), 500);
        QCOMPARE(g->extentX(), source->extentX());
        QVERIFY(g->pictureItem(Graph::VectorElement, 0));
        QCOMPARE(dialog->refreshTimer()->interval(), 1000);
        QVERIFY(dialog->refreshTimer()->isActive());
        delete dialog;
    }

    void sizeFromScene_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("window");
        // The window is the scene plus 50 each way: 600 + 50 by 400 + 50 gives 650 x 450.
        QTest::newRow("600 x 400") << 600 << QSize(650, 450);
        // 1200 + 50 would make the window 1250 wide; instead it keeps the form's 841 x 641, in
        // height as well, although 400 alone would have fitted.
        QTest::newRow("1200 wide") << 1200 << QSize(841, 641);
    }
    void sizeFromScene()
    {
        QFETCH(int, width);
        QFETCH(QSize, window);
        // A description with nothing to draw: the scene holds only what the test puts there.
        Graph *source = pageGraph(std::make_shared<GraphStruct>());
        GraphDialog *dialog = popOut(source);
        QPixmap content(width, 400);
        content.fill(Qt::red);
        // Put into the scene before show(), because the expected window size follows from what the
        // scene holds when the window appears.
        dialog->dialogGraph()->graphScene()->addPixmap(content);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Confirms that the pixmap is all there is; any further item could widen the scene and
        // falsify the window size below.
        QCOMPARE(dialog->dialogGraph()->graphScene()->sceneRect().size(), QSizeF(width, 400));
        QCOMPARE(dialog->size(), window);
        dialog->close();
    }

    void fitting()
    {
        GraphDialog *dialog = popOut(pageGraph(graph("TXT_60")));
        dialog->resize(841, 641);
        dialog->fitGraph();
        // The graph takes the full width, and 641 - 41 = 600 of the height.
        QCOMPARE(dialog->dialogGraph()->size(), QSize(841, 600));
        // fitGraph() changes the plot size at once but leaves the drawing to refresh(), so this
        // value and the picture size differ until then.
        QCOMPARE(dialog->dialogGraph()->plotPixels(), 544);
        // The next tick draws at that size.
        dialog->refresh();
        // The picture is the plot plus room for the scales, 120 across and 35 down: 664 x 579,
        // which fits into the 841 x 600 of the graph.
        QCOMPARE(dialog->dialogGraph()->layout().pictureSize(), QSize(544 + 120, 544 + 35));
        // The square grid, whose extent did not change, is drawn anew at the new size with the
        // elements on it.
        QVERIFY(background(dialog->dialogGraph()));
        // An element picture left from the old plot would still have the former height and sit
        // wrongly on the new grid.
        QCOMPARE(dialog->dialogGraph()->pictureItem(Graph::VectorElement, 0)->pixmap().height(), 544 + 35);
        delete dialog;
    }

    void refreshUsesItsColours()
    {
        GraphDialog *dialog = popOut(pageGraph(graph("TXT_60")));
        // Draws once first, so that the item marked below comes from a refresh with these colours.
        dialog->refresh();
        QGraphicsPixmapItem *dark = background(dialog->dialogGraph());
        QVERIFY(dark);
        // Marks the item itself. A redrawn background is a new item without the mark; comparing
        // pointers would be less sure, since a new item may get the address of the old one.
        dark->setData(0, true);
        dialog->refresh();
        QVERIFY(background(dialog->dialogGraph())->data(0).toBool()); // same colours: the grid stays
        // New colours reach the square grid's labels and lines too, not only the elements.
        dialog->colors() = GraphColor(1);
        // colors() returns a reference, so the assignment above replaced the window's whole colour
        // set; the scene shows it only after this refresh.
        dialog->refresh();
        QVERIFY(background(dialog->dialogGraph()));
        // data() of an unmarked item is an invalid QVariant, which reads as false, so this means
        // the background was replaced.
        QVERIFY(!background(dialog->dialogGraph())->data(0).toBool());
        QCOMPARE(dialog->dialogGraph()->graphScene()->backgroundBrush().color(),
            GraphColor(1).color(GraphColor::Background));
        delete dialog;
    }

    void copyTexts()
    {
        MessageBoxCatcher boxes;
        GraphDialog *dialog = popOut(pageGraph(graph("TXT_60")));
        // The default background is transparent, which is what selects the long message.
        QCOMPARE(dialog->colors().color(GraphColor::Background), QColor(Qt::transparent));
        QCOMPARE(dialog->copyMessage(),
            QStringLiteral("Copied succesfully.\n\nTransparent background detected!\n\nThe background may appear black "
                           "if transparency isn't supported by the viewer. Background color can be set in color "
                           "settings"));
        dialog->copyToClipboard();
        QCOMPARE(boxes.titles, QStringList({"Copy to clipboard"}));
        // The box must show what copyMessage() returns for the colours in force at the time of the
        // copy.
        QCOMPARE(boxes.texts, QStringList({dialog->copyMessage()}));
        dialog->colors().setColor(GraphColor::Background, Qt::white);
        // The message is worked out from the present colours on each call; no refresh is needed in
        // between.
        QCOMPARE(dialog->copyMessage(), QStringLiteral("Copied succesfully"));
        delete dialog;
    }

    void save()
    {
        MessageBoxCatcher boxes;
        GraphDialog *dialog = popOut(pageGraph(graph("TXT_60")));
        // An opaque background keeps the first saves apart from the handling of a transparent one,
        // which is tested at the end.
        dialog->colors().setColor(GraphColor::Background, Qt::white);
        dialog->show();
        // The viewport has its final size only once the window is exposed, and the saved picture
        // is compared with that size.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // A folder of its own, because the host is given m_dir too and the check for "nothing
        // written" counts every file.
        const QString folder = m_dir.path() + QLatin1String("/pictures");
        QVERIFY(QDir().mkpath(folder));
        QString caption;
        QString filter;
        QString answer;
        // Replaces the file dialog, which would block the test. The lambda holds references to the
        // locals, so changing answer decides what the next save is told.
        dialog->setFileChooser([&](QWidget *, const QString &c, const QString &, const QString &f) {
            caption = c;
            filter = f;
            return answer;
        });
        // Cancelled: nothing written, nothing shown.
        dialog->saveImage();
        // The caption and filter also prove that the chooser was asked, so the empty folder below
        // is not just a save that never began.
        QCOMPARE(caption, QStringLiteral("Save view image"));
        QCOMPARE(filter, QStringLiteral("PNG (*.png)"));
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
        QVERIFY(boxes.texts.isEmpty());
        // A good save: the picture, and no box.
        answer = folder + QLatin1String("/graph.png");
        dialog->saveImage();
        QVERIFY(boxes.texts.isEmpty());
        // Read back from the disk as PNG, so a file in another format or cut short gives a null
        // image.
        const QImage saved(answer, "png");
        QVERIFY(!saved.isNull());
        QCOMPARE(saved.size(), dialog->dialogGraph()->graphView()->viewport()->size());
        // A picture that cannot be written is reported, not lost in silence.
        answer = folder + QLatin1String("/no such folder/graph.png");
        // The missing folder makes the write fail on any platform, without playing with
        // permissions.
        dialog->saveImage();
        QCOMPARE(boxes.texts, QStringList({QStringLiteral("Could not save %1").arg(answer)}));
        QVERIFY(!QFile::exists(answer));
        // The screen's transparent background is saved white with black text: the scale reads in
        // any viewer, no box asks about it, and the window keeps its colours.
        boxes.reset();
        // The catcher was emptied above, so the check for no box after this save is not upset by
        // the failure text recorded before.
        dialog->colors().setColor(GraphColor::Background, Qt::transparent);
        // Brings the transparent background into the scene first; the last checks need the screen
        // to be transparent before the save as well as after it.
        dialog->refresh();
        answer = folder + QLatin1String("/paper.png");
        dialog->saveImage();
        QVERIFY(boxes.texts.isEmpty());
        const QImage paper(answer, "png");
        QVERIFY(!paper.isNull());
        // A point near the corner is taken to read the background, away from the labels and the
        // plot.
        QCOMPARE(paper.pixelColor(1, 1), QColor(Qt::white));
        // Counts nearly black pixels: lightness runs from 0 to 255 and only values below 60 count.
        // More than 100 of them means real text and not a few stray pixels.
        int dark = 0;
        for (int y = 0; y < paper.height(); ++y) {
            for (int x = 0; x < paper.width(); ++x)
                dark += paper.pixelColor(x, y).lightness() < 60 ? 1 : 0;
        }
        QVERIFY2(dark > 100, "the tick labels are printed in black");
        QCOMPARE(dialog->colors().color(GraphColor::Background), QColor(Qt::transparent));
        // The scene is checked besides the colour set, since a save could restore one and leave
        // the other white.
        QCOMPARE(dialog->dialogGraph()->graphScene()->backgroundBrush().color().alpha(), 0);
        dialog->close();
    }

    void pressesOpenWindows()
    {
        Graph *source = pageGraph(graph("TXT_60"));
        source->show();
        QVERIFY(QTest::qWaitForWindowExposed(source));
        for (int i = 0; i < 3; ++i)
            QTest::mousePress(source->graphView()->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
        // QTRY_COMPARE runs the event loop while it polls, so the test holds whether a window
        // opens within the press or shortly after.
        QTRY_COMPARE(popOuts(source).size(), 3);
        for (GraphDialog *d : popOuts(source)) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Vectors and readouts"));
            QVERIFY(d->isVisible());
        }
        // A press inside a pop-out opens nothing.
        GraphDialog *first = popOuts(source).first();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        // The other button is used here, at the same point that opened a window on the page graph.
        QTest::mousePress(first->dialogGraph()->graphView()->viewport(), Qt::RightButton, {}, QPoint(50, 50));
        // Gives a window that would open late its chance, so that the unchanged count means
        // something.
        QCoreApplication::processEvents();
        QCOMPARE(popOuts(source).size(), 3);
        QCOMPARE(popOuts(first).size(), 0);
        // Closing deletes the window.
        QPointer<GraphDialog> closed(first);
        // The QPointer turns null when the window is destroyed. That may happen only in the event
        // loop, hence the polling check after close().
        first->close();
        QTRY_VERIFY(!closed);
        QCOMPARE(popOuts(source).size(), 2);
    }

    void colourDialogCancelRestores()
    {
        // This graph has circles and lines but no polylines, so both the offered and the left-out
        // components can be checked.
        GraphDialog *dialog = popOut(pageGraph(graph("TXT_61")));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->openColorSettings();
        // The colour dialog is a child of the window, which is how the test gets hold of it.
        auto *colours = dialog->findChild<GraphColorDialog *>();
        QVERIFY(colours);
        QVERIFY(colours->isModal());
        QVERIFY(colours->testAttribute(Qt::WA_DeleteOnClose));
        // The graph's circles and lines are offered.
        QVERIFY(colours->components()->button(GraphColor::Circle_1));
        QVERIFY(colours->components()->button(GraphColor::VerticalLine));
        QVERIFY(colours->components()->button(GraphColor::HorizontalLine));
        QVERIFY(!colours->components()->button(GraphColor::Polyline_1));
        colours->lightButton()->click();
        // The preset reaches the window's colours while the dialog is still open. Cancel therefore
        // has to put the old ones back and cannot simply drop a draft.
        QCOMPARE(dialog->colors().color(GraphColor::Background), GraphColor(1).color(GraphColor::Background));
        QPointer<GraphColorDialog> gone(colours);
        colours->cancelButton()->click();
        // The colours are back as soon as the click returns; only the deletion of the dialog is
        // waited for.
        QCOMPARE(dialog->colors().color(GraphColor::Background), GraphColor().color(GraphColor::Background));
        QCOMPARE(dialog->colors().color(GraphColor::Circle_1), GraphColor().color(GraphColor::Circle_1));
        QTRY_VERIFY(!gone);
        // Applied: the colours stay, and the next tick draws with them.
        dialog->openColorSettings();
        // The wait above matters here: with the old dialog gone, findChild can only return the new
        // one.
        colours = dialog->findChild<GraphColorDialog *>();
        colours->lightButton()->click();
        colours->applyButton()->click();
        QCOMPARE(dialog->colors().color(GraphColor::Background), GraphColor(1).color(GraphColor::Background));
        dialog->refresh();
        QCOMPARE(dialog->dialogGraph()->graphScene()->backgroundBrush().color(),
            GraphColor(1).color(GraphColor::Background));
        // For a look by hand: KX_SCREENSHOTS names a folder for the pop-out's pictures.
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        // Skipped unless the variable is set. The folder must exist already, since nothing here
        // creates it.
        if (!folder.isEmpty()) {
            // The order counts: the window gets its size, fitGraph() derives the plot size from
            // it, and refresh() draws at that size.
            dialog->resize(841, 641);
            dialog->fitGraph();
            dialog->refresh();
            // Lets the window repaint before its picture is taken.
            QTest::qWait(200);
            // The folder is captured by value, so the chooser does not depend on a local of this
            // block.
            dialog->setFileChooser([folder](QWidget *, const QString &, const QString &, const QString &) {
                return folder + QLatin1String("/graphdialog-save.png");
            });
            dialog->saveImage();
            dialog->grab().save(folder + QLatin1String("/graphdialog-window.png"));
            // Keeps the window open for that many milliseconds; an unset variable reads as 0 and
            // skips the wait.
            const int hold = qEnvironmentVariableIntValue("KX_HOLD_MS");
            if (hold > 0)
                QTest::qWait(hold);
        }
        dialog->close();
    }
};

QTEST_MAIN(tst_GraphDialog)
#include "tst_graphdialog.moc"
