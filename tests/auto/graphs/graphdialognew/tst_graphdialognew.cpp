// The pop-out window of the newer graph: its controls, bounds, colours, copy and save, Apply and
// Cancel, sizing, opening from a press on a page graph, and the user markers inside it; offscreen,
// on the newer graph relay of tests/data/graphs/newgraph/.

#include "../graphstest.h"
#include "messageboxcatcher.h"

#include "graphs/graphcolordialog.h"
#include "graphs/graphdialognew.h"
#include "graphs/graphnew.h"
#include "graphs/graphview.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using graphstest::GraphHost;

// Tests the window through its own controls and reads the effect on two graphs: the page's graph
// and the window's copy of it. Edits go to the copy first and reach the page only on Apply. As
// with the older window, init() and cleanup() give every test a fresh host, and refresh() is
// called in place of a timer tick.
class tst_GraphDialogNew : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Declared before m_widgets, so that even without cleanup() the graphs are destroyed before
    // the host they point to.
    std::unique_ptr<GraphHost> m_host;
    // Owns the page graphs until cleanup().
    std::vector<std::unique_ptr<QWidget>> m_widgets;

    // A page graph of the fixture's graph at `index` (0: vectors, circles and lines).
    GraphNew *pageGraph(int index = 0)
    {
        auto *g = new GraphNew;
        m_widgets.emplace_back(g);
        g->setMainWindow(m_host.get(), &m_host->theme);
        // Comes after setMainWindow(), so that the host and theme are known when the description
        // is drawn.
        g->setGraphStruct(graphstest::newGraphAt(*m_host, index));
        return g;
    }
    // Searches the whole tree below the owner, so nested windows count as well.
    static QList<GraphDialogNew *> popOuts(QWidget *owner) { return owner->findChildren<GraphDialogNew *>(); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        m_host = graphstest::newGraphHost(m_dir.path());
        QVERIFY(m_host);
    }
    void cleanup()
    {
        // The graphs go first because they hold plain pointers to the host and its theme.
        m_widgets.clear();
        m_host.reset();
    }

    void form()
    {
        GraphNew *page = pageGraph();
        // The constructor alone takes over the page's description, bounds and host; unlike the
        // older window, no separate call hands over the graph.
        auto *dialog = new GraphDialogNew(page);
        QCOMPARE(dialog->minimumSize(), QSize(1200, 500));
        QVERIFY(!dialog->isModal());
        dialog->show();
        // The editors are measured below, and their widths are settled only when the window has
        // been laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Unset bounds: four zeros.
        for (QDoubleSpinBox *box : {dialog->xMinBox(), dialog->xMaxBox(), dialog->yMinBox(), dialog->yMaxBox()}) {
            QCOMPARE(box->value(), 0.0);
            // A bound such as -100 shows whole beside the arrows.
            box->setValue(-100.0);
            // The accessor for a spin box's editor is protected, so the editor is looked up as a
            // child.
            auto *edit = box->findChild<QLineEdit *>();
            QVERIFY(edit);
            // With six decimals -100 becomes text of eleven characters, such as -100.000000, and
            // all of it has to fit.
            QVERIFY2(edit->width() >= edit->fontMetrics().horizontalAdvance(edit->text()),
                qPrintable(QStringLiteral("%1 in %2").arg(edit->text()).arg(edit->width())));
            // Back to zero, so the bounds are as they were for the checks that follow.
            box->setValue(0.0);
            QCOMPARE(box->decimals(), 6);
            // A QDoubleSpinBox stops at 99.99 unless told otherwise and would silently cut larger
            // bounds down to that.
            QCOMPARE(box->maximum(), double(std::numeric_limits<float>::max()));
        }
        for (QToolButton *b : {dialog->colorButton(), dialog->copyButton(), dialog->saveButton()}) {
            QCOMPARE(b->size(), QSize(36, 36));
            QCOMPARE(b->iconSize(), QSize(30, 30));
            QVERIFY(!b->icon().isNull());
        }
        QVERIFY(dialog->snapBox()->isChecked());
        QVERIFY(dialog->snapBox()->text().isEmpty());
        // An auto-default button in a dialog reacts to Enter, so finishing a number in a bounds
        // box with Enter would also apply and close the window.
        QVERIFY(!dialog->applyButton()->autoDefault() && !dialog->applyButton()->isDefault());
        QCOMPARE(dialog->applyButton()->text(), QStringLiteral("Apply"));
        QCOMPARE(dialog->refreshTimer()->interval(), 1000);
        QVERIFY(dialog->refreshTimer()->isActive());
        // The copy: the page's description and host, drawn, without a pop-out of its own.
        GraphNew *copy = dialog->dialogGraph();
        // The window's graph shows the page's own description and is not given a duplicate of it;
        // only bounds and colours are its own.
        QCOMPARE(copy->graphStruct(), page->graphStruct());
        QCOMPARE(copy->mainWindow(), page->mainWindow());
        QVERIFY(copy->vectorItem(0));
        // Set bounds come over.
        page->setBounds(1, 2, 3, 5);
        // setBounds takes both minima first, then both maxima: (1, 2, 3, 5) means x from 1 to 3
        // and y from 2 to 5. A second window is built because the boxes are filled from the page's
        // bounds at construction.
        auto *second = new GraphDialogNew(page);
        QCOMPARE(second->xMinBox()->value(), 1.0);
        QCOMPARE(second->xMaxBox()->value(), 3.0);
        QCOMPARE(second->yMinBox()->value(), 2.0);
        QCOMPARE(second->yMaxBox()->value(), 5.0);
        // The texts come again on a language change.
        dialog->applyButton()->setText(QStringLiteral("x"));
        // The wrong text set above shows whether the event is handled: without new texts the
        // button would still say "x". sendEvent delivers at once, so an event on the stack will
        // do.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(dialog, &change);
        QCOMPARE(dialog->applyButton()->text(), QStringLiteral("Apply"));
        delete second;
        delete dialog;
    }

    void boundsAndApply()
    {
        GraphNew *page = pageGraph();
        // The fit before any bounds are set, kept to show that the page does not change until
        // Apply.
        const QTransform pageBefore = page->graphView()->transform();
        auto *dialog = new GraphDialogNew(page);
        GraphNew *copy = dialog->dialogGraph();
        dialog->xMaxBox()->setValue(10);
        dialog->yMinBox()->setValue(-1);
        dialog->yMaxBox()->setValue(5);
        // The rectangle is given by corner and size, so y from -1 to 5 appears as a height of 6. x
        // min was never touched and stays 0.
        QCOMPARE(copy->bounds(), QRectF(0, -1, 10, 6));
        // Shown at the next tick: the fit of x 0 ... 10, y -1 ... 5.
        GraphNew expected;
        // A separate graph given the same bounds directly, without the window, supplies the
        // transform that both the copy and later the page must reach.
        expected.setMainWindow(m_host.get(), &m_host->theme);
        expected.setBounds(0, -1, 10, 5);
        expected.setGraphStruct(page->graphStruct());
        // The boxes change the copy's bounds at once, but its view is fitted to them only here.
        dialog->refresh();
        QCOMPARE(copy->graphView()->transform(), expected.graphView()->transform());
        // Without this check, bounds that had no effect anywhere would make the comparison above
        // pass.
        QVERIFY(copy->graphView()->transform() != pageBefore);
        // The page's graph only after Apply.
        QCOMPARE(page->bounds(), QRectF());
        // A null rectangle stands for unset bounds, so the page still has none.
        QCOMPARE(page->graphView()->transform(), pageBefore);
        // Changed on the copy alone, to see that Apply hands over colours together with bounds.
        copy->colors()->setColor(GraphColor::Background, Qt::white);
        QPointer<GraphDialogNew> watched(dialog);
        dialog->applyButton()->click();
        QCOMPARE(page->bounds(), QRectF(0, -1, 10, 6));
        QCOMPARE(page->graphView()->transform(), expected.graphView()->transform());
        QCOMPARE(page->colors()->color(GraphColor::Background), QColor(Qt::white));
        // The result can still be read because the window is deleted later, from the event loop.
        // This line has to stay before the polling check, which runs that loop.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QTRY_VERIFY(!watched);
    }

    void cancelHandsNothingBack()
    {
        GraphNew *page = pageGraph();
        auto *dialog = new GraphDialogNew(page);
        dialog->show();
        // These edits do change the copy; the check below is that none of them gets through to the
        // page.
        dialog->xMaxBox()->setValue(10);
        dialog->yMaxBox()->setValue(10);
        QPointer<GraphDialogNew> watched(dialog);
        dialog->cancelButton()->click();
        QCOMPARE(page->bounds(), QRectF());
        QTRY_VERIFY(!watched);
    }

    void colourCancelRestores()
    {
        GraphNew *page = pageGraph();
        auto *dialog = new GraphDialogNew(page);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        GraphNew *copy = dialog->dialogGraph();
        // Noted before the colour dialog opens, as the value that Cancel has to bring back.
        const QColor background = copy->colors()->color(GraphColor::Background);
        dialog->colorButton()->click();
        auto *colours = dialog->findChild<GraphColorDialog *>();
        QVERIFY(colours);
        QVERIFY(colours->isModal());
        QVERIFY(colours->testAttribute(Qt::WA_DeleteOnClose));
        // The graph at index 0 has vectors and circles, so both must be on offer.
        QVERIFY(colours->components()->button(GraphColor::Vector_1));
        QVERIFY(colours->components()->button(GraphColor::Circle_1));
        colours->lightButton()->click();
        // The preset is written into the copy's colours immediately, before Apply or Cancel is
        // chosen.
        QCOMPARE(copy->colors()->color(GraphColor::Background), GraphColor(1).color(GraphColor::Background));
        QPointer<GraphColorDialog> gone(colours);
        colours->cancelButton()->click();
        QCOMPARE(copy->colors()->color(GraphColor::Background), background);
        // Also needed for the next part: the old dialog must be gone before findChild looks for
        // the new one.
        QTRY_VERIFY(!gone);
        // Applied colours stay, and reach the screen at the next tick.
        dialog->colorButton()->click();
        colours = dialog->findChild<GraphColorDialog *>();
        colours->lightButton()->click();
        colours->applyButton()->click();
        // Applying changes the colour set only; the scene's brush follows with this redraw.
        dialog->refresh();
        QCOMPARE(copy->graphScene()->backgroundBrush().color(), GraphColor(1).color(GraphColor::Background));
        dialog->close();
    }

    void copyTexts()
    {
        MessageBoxCatcher boxes;
        auto *dialog = new GraphDialogNew(pageGraph());
        // The colours are untouched here, so the background is transparent and the long message is
        // due.
        QCOMPARE(dialog->copyMessage(),
            QStringLiteral("Copied succesfully.\n\nTransparent background detected!\n\nThe background may appear black "
                           "if transparency isn't supported by the viewer. Background color can be set in color "
                           "settings"));
        dialog->copyButton()->click();
        QCOMPARE(boxes.titles, QStringList({"Copy to clipboard"}));
        QCOMPARE(boxes.texts, QStringList({dialog->copyMessage()}));
        // In this window the colours belong to the graph copy, so they are changed there and
        // copyMessage() follows at once.
        dialog->dialogGraph()->colors()->setColor(GraphColor::Background, Qt::white);
        QCOMPARE(dialog->copyMessage(), QStringLiteral("Copied succesfully"));
        delete dialog;
    }

    void save()
    {
        MessageBoxCatcher boxes;
        auto *dialog = new GraphDialogNew(pageGraph());
        // Opaque for the first saves; the transparent case comes last.
        dialog->dialogGraph()->colors()->setColor(GraphColor::Background, Qt::white);
        dialog->show();
        // The saved picture is compared with the viewport, whose size is final only after
        // exposure.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // A separate folder, since m_dir is also handed to the host and the file list must show
        // nothing but this test's pictures.
        const QString folder = m_dir.path() + QLatin1String("/pictures");
        QVERIFY(QDir().mkpath(folder));
        QString caption;
        QString filter;
        QString answer;
        // Takes the place of the blocking file dialog. It reads answer by reference: left unset it
        // is a cancelled dialog, and later it is the path to write.
        dialog->setFileChooser([&](QWidget *, const QString &c, const QString &, const QString &f) {
            caption = c;
            filter = f;
            return answer;
        });
        dialog->saveButton()->click();
        // Shows that the chooser was really asked before the empty folder is taken as proof of a
        // cancelled save.
        QCOMPARE(caption, QStringLiteral("Save as image"));
        QCOMPARE(filter, QStringLiteral("PNG (*.png)"));
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
        QVERIFY(boxes.texts.isEmpty());
        answer = folder + QLatin1String("/graph.png");
        dialog->saveButton()->click();
        QVERIFY(boxes.texts.isEmpty());
        // Reading the file back as PNG tests the written bytes and not just that a file exists.
        const QImage saved(answer, "png");
        QVERIFY(!saved.isNull());
        QCOMPARE(saved.size(), dialog->dialogGraph()->graphView()->viewport()->size());
        // A picture that cannot be written is reported.
        answer = folder + QLatin1String("/no such folder/graph.png");
        // The folder in the path does not exist, so the write fails in the same way everywhere.
        dialog->saveButton()->click();
        QCOMPARE(boxes.texts, QStringList({QStringLiteral("Could not save %1").arg(answer)}));
        QVERIFY(!QFile::exists(answer));
        // The screen's transparent background is saved white with black text: the scale reads in
        // any viewer, no box asks about it, and the window keeps its colours.
        boxes.reset();
        dialog->dialogGraph()->colors()->setColor(GraphColor::Background, Qt::transparent);
        // Draws the copy at once, so the scene's background is transparent before the save and the
        // last check can tell that it still is afterwards.
        dialog->dialogGraph()->updateGraph(false);
        answer = folder + QLatin1String("/paper.png");
        dialog->saveButton()->click();
        QVERIFY(boxes.texts.isEmpty());
        const QImage paper(answer, "png");
        QVERIFY(!paper.isNull());
        // Near the corner there is only background.
        QCOMPARE(paper.pixelColor(1, 1), QColor(Qt::white));
        // Counts pixels with a lightness below 60 out of 255; labels in a light colour would leave
        // the count near zero.
        int dark = 0;
        for (int y = 0; y < paper.height(); ++y) {
            for (int x = 0; x < paper.width(); ++x)
                dark += paper.pixelColor(x, y).lightness() < 60 ? 1 : 0;
        }
        QVERIFY2(dark > 100, "the tick labels are saved in black");
        QCOMPARE(dialog->dialogGraph()->colors()->color(GraphColor::Background), QColor(Qt::transparent));
        // The scene's brush and the colour set are separate, so both must be shown to have kept
        // the transparent background.
        QCOMPARE(dialog->dialogGraph()->graphScene()->backgroundBrush().color().alpha(), 0);
        dialog->close();
    }

    void snapToggle()
    {
        auto *dialog = new GraphDialogNew(pageGraph());
        GraphView *view = dialog->dialogGraph()->graphView();
        // The check box and the view have opposite senses: checked means snapping is on, so the
        // view's "disabled" flag is false.
        QVERIFY(!view->isSnapDisabled());
        dialog->snapBox()->setChecked(false);
        QVERIFY(view->isSnapDisabled());
        dialog->snapBox()->setChecked(true);
        QVERIFY(!view->isSnapDisabled());
        delete dialog;
    }

    void plotFollowsTheWindow()
    {
        auto *dialog = new GraphDialogNew(pageGraph());
        dialog->resize(1600, 800);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        GraphView *view = dialog->dialogGraph()->graphView();
        // Polled because the layout may settle only after the window is exposed.
        QTRY_VERIFY(view->width() > 700);
        QVERIFY(view->height() >= 350);
        // The view may grow up to the size of the window, a limit that has to be renewed whenever
        // the window is resized.
        QCOMPARE(view->maximumSize(), dialog->size());
        // Asks for less than the window's minimum of 1200 x 500, so Qt holds the window there; the
        // view must keep its own 700 x 350.
        dialog->resize(600, 200);
        QCoreApplication::processEvents();
        QVERIFY(view->width() >= 700);
        QVERIFY(view->height() >= 350);
        dialog->close();
    }

    void pressOpensAPopOut()
    {
        GraphNew *page = pageGraph();
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QWidget *viewport = page->graphView()->viewport();
        // The limit is taken from the view's width, and the two presses around it differ by one
        // pixel: half + 1 opens nothing, half does.
        const int half = page->graphView()->width() / 2;
        // In the legend half: nothing.
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(half + 1, 100));
        // Runs pending events first, so a window opening late would be counted.
        QCoreApplication::processEvents();
        QCOMPARE(popOuts(page).size(), 0);
        // At exactly half the width: a window titled with the graph's name; each press another.
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(half, 100));
        // The right button opens a window too, so two presses of different buttons give two
        // windows.
        QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(10, 10));
        QTRY_COMPARE(popOuts(page).size(), 2);
        GraphDialogNew *first = popOuts(page).first();
        QCOMPARE(first->windowTitle(), QStringLiteral("Phasors and stages"));
        QVERIFY(first->isVisible());
        // A press inside the window opens nothing more.
        QVERIFY(QTest::qWaitForWindowExposed(first));
        // (10, 10) opened a window on the page graph a moment ago, so only being inside a pop-out
        // can make the difference.
        QTest::mousePress(first->dialogGraph()->graphView()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QCoreApplication::processEvents();
        QCOMPARE(popOuts(page).size(), 2);
        QCOMPARE(popOuts(first).size(), 0);
        QPointer<GraphDialogNew> closed(first);
        first->close();
        QTRY_VERIFY(!closed);
        QCOMPARE(popOuts(page).size(), 1);
        // A page graph takes no markers.
        emit page->graphView()->leftClicked(QPointF(1, 1));
        // The signal was emitted directly, without a mouse press, so this tests what the page
        // graph does with a click on its view: nothing.
        QVERIFY(page->graphView()->labels().isEmpty());
    }

    void userMarkers()
    {
        auto *dialog = new GraphDialogNew(pageGraph(3));
        GraphNew *copy = dialog->dialogGraph();
        GraphView *view = copy->graphView();
        // The view keeps the graph's own labels and the user's markers together, so later counts
        // are taken relative to this number.
        const int drawn = view->labels().size(); // the synchro-check angle's "0", "90", ...
        QCOMPARE(drawn, 4);
        // The point is in scene coordinates, and the marker's key is its text, "x, y".
        emit view->leftClicked(QPointF(1.5, 2.25));
        QVERIFY(view->labels().contains(QStringLiteral("1.5, 2.25")));
        // value() would return a default label for a missing key; the check above rules that out.
        const GraphLabel label = view->labels().value(QStringLiteral("1.5, 2.25"));
        QCOMPARE(label.marker, 1);
        QCOMPARE(label.alignment, int(Qt::AlignRight | Qt::AlignBottom));
        QCOMPARE(label.position, QPointF(1.5, 2.25));
        emit view->leftClicked(QPointF(1.5, 2.25));
        // The same point gives the same key, so a second click on it adds nothing.
        QCOMPARE(view->labels().size(), drawn + 1);
        emit view->leftClicked(QPointF(-3, 0.1));

        // Nearest first; the drawers' labels are not offered.
        const QPoint nearFirst = view->mapFromScene(QPointF(1.4, 2.2));
        // In scene units the point is about 0.11 from the first marker and about 4.9 from the
        // second, which fixes the order. The four labels of the graph itself must be absent from
        // the list.
        QCOMPARE(copy->markerKeys(nearFirst), QStringList({"1.5, 2.25", "-3, 0.1"}));
        // The same two markers asked for from the other side: the order follows the position and
        // not the order of creation.
        QCOMPARE(copy->markerKeys(view->mapFromScene(QPointF(-3, 0))), QStringList({"-3, 0.1", "1.5, 2.25"}));
        QStringList offered;
        // Takes the place of showing the menu, which would block. It notes the entries and
        // triggers the first one, which removes the nearest marker.
        copy->setMenuRunner([&](QMenu *menu, const QPoint &) {
            for (QAction *a : menu->actions())
                offered << a->text();
            menu->actions().first()->trigger();
        });
        emit view->customContextMenuRequested(nearFirst);
        // The signal is handled before emit returns, so the entries are already recorded.
        QCOMPARE(offered, QStringList({"Remove 1.5, 2.25", "Remove -3, 0.1"}));
        QVERIFY(!view->labels().contains(QStringLiteral("1.5, 2.25")));
        QCOMPARE(view->labels().size(), drawn + 1);
        // Without markers no menu runs.
        view->removeLabel(QStringLiteral("-3, 0.1"));
        // The last marker was removed straight through the view. The graph's own labels are still
        // there, yet they must not bring up a menu.
        offered.clear();
        emit view->customContextMenuRequested(nearFirst);
        QVERIFY(offered.isEmpty());

        // For a look by hand: KX_SCREENSHOTS names a folder for the pop-out's pictures.
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (!folder.isEmpty()) {
            // A new window replaces the tested one for the pictures. The same variable is used
            // again, so the delete at the end is right on both paths.
            delete dialog;
            GraphNew *page = pageGraph(3);
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page));
            QTest::qWait(100);
            page->grabImage().save(folder + QLatin1String("/graphnew-synchro.png"));
            dialog = new GraphDialogNew(page);
            // Set by hand, since this window is built directly and not opened by a press, which
            // would give it the graph's name.
            dialog->setWindowTitle(page->title());
            dialog->xMinBox()->setValue(-0.5);
            dialog->xMaxBox()->setValue(0.5);
            dialog->yMinBox()->setValue(-10);
            dialog->yMaxBox()->setValue(15);
            dialog->resize(1400, 700);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            // Fits the view to the new bounds before the marker is set at (0.1, 4), which lies
            // within them.
            dialog->refresh();
            emit dialog->dialogGraph()->graphView()->leftClicked(QPointF(0.1, 4));
            // Lets the window paint itself before it is grabbed.
            QTest::qWait(200);
            dialog->grab().save(folder + QLatin1String("/graphdialognew-window.png"));
            dialog->setFileChooser([folder](QWidget *, const QString &, const QString &, const QString &) {
                return folder + QLatin1String("/graphdialognew-save.png");
            });
            // Done after the window's picture is taken, so that one shows the screen colours and
            // the saved file has a white background.
            dialog->dialogGraph()->colors()->setColor(GraphColor::Background, Qt::white);
            dialog->refresh();
            dialog->saveAsImage();
            // Leaves the window on the screen for the given milliseconds; unset means 0 and no
            // wait.
            const int hold = qEnvironmentVariableIntValue("KX_HOLD_MS");
            if (hold > 0)
                QTest::qWait(hold);
        }
        delete dialog;
    }
};

QTEST_MAIN(tst_GraphDialogNew)
#include "tst_graphdialognew.moc"
