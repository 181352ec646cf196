/*
 * Tests the transformer wizard's window: building the page from its XML description, showing and
 * hiding parts by parameter values, the file and closing questions, and the animated write to the
 * relay. Loader cases read a small description or a one-off page and collect the reported faults,
 * while cases on the shipped page go through Trafo, which joins model, view, calculator and
 * controller. The file and write cases use a bare view and play the other side themselves, calling
 * fileSaved() or valuesWritten() where an answer is due. They mostly call animate() step by step,
 * so the sequence can be stopped at a chosen point. init() loads a fresh model before every case,
 * and views keep pointers into its parameters, so a view must not outlive its case.
 */
#include "testpaths.h"
#include "../wizardtest.h"
#include "soundsink.h"

#include "base/appglobals.h"
#include "base/appglobals.h"
#include "wizard/wizardfiles.h"
#include "wizard/andoperator.h"
#include "wizard/logicaloperator.h"
#include "wizard/oroperator.h"
#include "wizard/wizardcalculator.h"
#include "wizard/wizardcontroller.h"
#include "wizard/wizarddiagramitem.h"
#include "wizard/wizarddiffcharac.h"
#include "wizard/wizardgroup.h"
#include "wizard/wizarditem.h"
#include "wizard/wizardmodel.h"
#include "wizard/wizardproblemline.h"
#include "wizard/wizardradioitem.h"
#include "wizard/wizardrefdiffcharac.h"
#include "wizard/wizardview.h"
#include "wizard/wizardviewloader.h"
#include "wizard/wizardwritewatch.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

// The cells, rows and pictures the loader cases expect come from view_small.xml in this folder; a
// change to that description has to be matched in them.
const QString DataDir = kxTestData("/wizard");

// The faults the loader reports, in place of ending the program.
struct Faults
{
    // The handler belongs to the loader class and not to one view, so it must be in place before
    // the page is loaded. It captures this, so the object must stay where it is for as long as it
    // is installed.
    Faults()
    {
        WizardViewLoader::setFaultHandler([this](const QString &message) { messages << message; });
    }
    // An empty handler is put back so that a later fault does not write into a list that is gone.
    ~Faults() { WizardViewLoader::setFaultHandler({}); }
    QStringList messages;
};

// The grid cell of `widget`: row, column, row span, column span.
QVector<int> cell(QGridLayout *grid, QWidget *widget)
{
    // A widget outside the grid has index -1 and gives an empty vector, which cannot equal the
    // four expected numbers, so the comparison fails cleanly.
    const int index = grid->indexOf(widget);
    if (index < 0)
        return {};
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    return {row, column, rows, columns};
}

// Returns the first descendant whose title matches exactly, or null. findChildren also matches
// derived classes, so asking for WizardDiffCharac can yield a WizardRefDiffCharac.
template<class T> T *titled(QWidget &view, const QString &title)
{
    for (T *widget : view.findChildren<T *>()) {
        if (widget->title() == title)
            return widget;
    }
    return nullptr;
}

// The search is recursive, so an item nested in another row is found like a row of its own. Each
// item is asked for its parameter, which must not be null.
WizardItem *row(QWidget &view, const QString &name)
{
    for (WizardItem *item : view.findChildren<WizardItem *>()) {
        if (item->parameter()->name == name)
            return item;
    }
    return nullptr;
}

// Callers that use an index rely on the order of the children, which is the order in which the
// choices were built.
QList<WizardRadioItem *> radios(QWidget &view)
{
    return view.findChildren<WizardRadioItem *>();
}

// Closes the modal message box that shows next (showError waits for its user).
void closeNextModal()
{
    // Must be called before the call that blocks, since the timer fires inside the message box's
    // own event loop. If no modal window is up yet it queues itself again, so it keeps polling
    // until one appears and closes that one, whichever it is.
    QTimer::singleShot(0, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        else
            closeNextModal();
    });
}

// Finds boxes that are children of the view, open or already closed. A closed box counts until it
// is deleted, so cases that ask the question twice carry out the deferred deletions in between.
QList<QMessageBox *> boxesWith(QWidget &view, const QString &text)
{
    QList<QMessageBox *> found;
    for (QMessageBox *box : view.findChildren<QMessageBox *>()) {
        if (box->text().contains(text))
            found << box;
    }
    return found;
}

// The transformer wizard put together as the main window does, with the shipped description.
struct Trafo
{
    // Members are destroyed in reverse order: the controller goes first, while the three objects
    // it was given still exist, and the model goes last, after the view that points into its
    // parameters.
    WizardModel model;
    WizardView view;
    WizardCalculator calculator;
    std::unique_ptr<WizardController> controller;

    // The page is built by the time the constructor returns, so a Faults object meant to catch its
    // faults has to be declared before the Trafo.
    Trafo() { controller = std::make_unique<WizardController>(&model, &view, &calculator); }

    // Sends an edit the way a row does, through the view's signal, so the value passes through the
    // controller and the visibility is worked out again. Writing to the model directly would skip
    // both.
    void set(const char *name, const char *value) { emit view.dataChanged(QLatin1String(name), QLatin1String(value)); }
    // The lookup returns a default parameter with an empty value for an unknown name and does not
    // add one to the table.
    QString value(const char *name) { return model.parameters()->value(QLatin1String(name)).value; }
    // isVisibleTo() tells whether the widget would show if the view were shown, so the window can
    // stay closed. A null widget counts as not shown, so names in negative checks must match the
    // description exactly.
    bool shown(QWidget *widget) { return widget && widget->isVisibleTo(&view); }
    bool rowShown(const char *name) { return shown(row(view, QLatin1String(name))); }
    bool groupShown(const char *title) { return shown(titled<WizardGroup>(view, QLatin1String(title))); }
    bool plotShown(const char *title) { return shown(titled<WizardDiffCharac>(view, QLatin1String(title))); }
    bool radioShown(const char *value)
    {
        for (WizardRadioItem *radio : radios(view)) {
            if (radio->value() == QLatin1String(value))
                return shown(radio);
        }
        return false;
    }
    // The diagram's pictures in the description's order.
    QList<QGraphicsItem *> pictures()
    {
        // Ascending order lists the lowest picture first, and pictures of equal height in the
        // order they were added. The Picture positions depend on this.
        auto *diagram = view.findChild<QGraphicsView *>();
        return diagram ? diagram->scene()->items(Qt::AscendingOrder) : QList<QGraphicsItem *>();
    }
    // An index beyond the list yields a null pointer and so false, not a crash.
    bool pictureShown(int index) { return pictures().value(index) && pictures().value(index)->isVisible(); }
};

// The shipped diagram's pictures, in stacking order.
enum Picture {
    // The values are positions in Trafo::pictures(), counted from 0, so the order must follow the
    // description. Main is 0 and AuxOut is 21, which matches the 22 pictures counted in
    // shippedPageBuildsClean().
    Main,
    HvArrow,
    HvCtP,
    LvArrowThrough,
    LvArrowTowards,
    LvCtPThrough,
    LvCtPTowards,
    TopY,
    BottomY,
    TopTriangle,
    BottomTriangle,
    TopGnd,
    BottomGnd,
    TopRes,
    BottomRes,
    HvRefTrafo,
    HvRefGnd,
    LvRefTrafo,
    LvRefGnd,
    TapLv,
    TapHv,
    AuxOut
};

} // namespace

class tst_WizardView : public QObject
{
    Q_OBJECT

private:
    // Replaced by init() before each case, which frees the parameters the previous case pointed
    // to.
    std::unique_ptr<WizardModel> m_model;
    // Every view's sounds, the views of the controller too.
    SoundSink m_sounds;

    // A window with the transformer wizard's parameters, offline, file dialogs answered by `names` in turn.
    std::unique_ptr<WizardView> newView(QStringList *names = nullptr)
    {
        auto view = std::make_unique<WizardView>();
        // The parameters have to be known before a description is loaded, because the names in it
        // are looked up among them.
        view->setParameters(m_model->parameters());
        // Stops the whole run instead of failing one case: a view with another player would make
        // real sounds, and the sound checks would see nothing.
        if (view->soundPlayer() != &m_sounds)
            qFatal("a view of this test plays through the sound system");
        // Stands in for the file dialogs. An empty string means the user cancelled, which is also
        // the answer once the names run out. The lambda keeps only the pointer, so the caller's
        // list must outlive the view.
        view->setFileChooser([names](WizardView::FileDialogKind) {
            return names && !names->isEmpty() ? names->takeFirst() : QString();
        });
        return view;
    }

    // Runs the animation step by step until `done` holds or `limit` steps have run.
    static int runAnimation(WizardView &view, const std::function<bool()> &done, int limit = 2000)
    {
        // The condition is tested before each step, so one that already holds costs no step, and
        // one that also records something sees the state before the step. Reaching the limit is
        // not reported as a failure; callers check the state afterwards.
        int steps = 0;
        while (!done() && steps < limit) {
            view.animate();
            ++steps;
        }
        return steps;
    }

private slots:
    void initTestCase()
    {
        // The sink must be installed before the first view is made, since newView() insists that
        // the view plays into it.
        SoundPlayer::setProgram(&m_sounds);
        QString error;
        // Loaded here as well as in init(): a failure in initTestCase() ends the run at once, so
        // broken tables are reported once and not by every case.
        m_model = wizardtest::trafoModel(&error);
        QVERIFY2(m_model, qPrintable(error));
    }

    void init()
    {
        // Assigned in place, because the player set in initTestCase() holds the address of this
        // object.
        m_sounds = SoundSink();
        // Each case works on the defaults.
        QString error;
        m_model = wizardtest::trafoModel(&error);
        QVERIFY2(m_model, qPrintable(error));
    }

    void cleanup()
    {
        // The edition is global state. It is put back here because cleanup also runs after a case
        // that failed half way.
        setEdition(EditionOwn);
        // Closes message boxes still open at the top level, so that none stays modal over the next
        // case. The list is a copy, so closing boxes while walking it does no harm.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(w))
                box->close();
        }
    }

    // ---- The loader on small descriptions of ours ----

    void groupsTakeTheirAttributes()
    {
        auto view = newView();
        Faults faults;
        QVERIFY(view->loadView(DataDir + "/view_small.xml"));
        QVERIFY(faults.messages.isEmpty());

        auto *plain = titled<WizardGroup>(*view, "Plain");
        auto *options = titled<WizardGroup>(*view, "Options");
        QVERIFY(plain && options);
        // Without colspan a group covers one column; span is the number of rows.
        QCOMPARE(cell(view->grid(), plain), (QVector<int> {1, 0, 2, 1}));
        // Row 0, column 1, one row high and two columns wide: here colspan is given, unlike for
        // the group above.
        QCOMPARE(cell(view->grid(), options), (QVector<int> {0, 1, 1, 2}));
        QVERIFY(view->grid()->itemAt(view->grid()->indexOf(plain))->alignment() & Qt::AlignTop);
        // The view is never shown, so isVisible() would be false for every button. isHidden()
        // tells only whether a widget was hidden on purpose or not yet shown in its own right.
        QVERIFY(!plain->infoButton()->isHidden());
        QVERIFY(options->infoButton()->isHidden());
        QVERIFY(!plain->trafoStatusButton());
        QVERIFY(options->trafoStatusButton());
        QVERIFY(options->currentWarningButton());
        // The comparison below is on addresses: the group must refer to the model's own entries,
        // in the order the description names them, and not to copies.
        auto *params = m_model->parameters();
        QCOMPARE(options->currentParams(),
            (QList<WizardParam *> {&(*params)["WIZ1_LV3FLTC2"], &(*params)["WIZ1_HV3FLTC2"]}));
        // "WIZ1_ENATC>=1" holds for the default 1.
        QVERIFY(options->isVisibleTo(view.get()));
    }

    void rowsSkipUnknownNamesAndKeepTheirConditions()
    {
        auto view = newView();
        Faults faults;
        QVERIFY(view->loadView(DataDir + "/view_small.xml"));
        WizardItem *first = row(*view, "TRF1_NOMMVA");
        WizardItem *wire = row(*view, "WIZ1_HVCTWIRER");
        QVERIFY(first && wire);
        QCOMPARE(first->infoPath(), QStringLiteral(":/res/info/first.txt"));
        QCOMPARE(wire->infoPath(), QString());
        // The unknown name builds nothing; the row after it is still built. The wire type is 1 by default.
        QVERIFY(!wire->isVisibleTo(view.get()));
        (*m_model->parameters())["WIZ1_HVCTWTYPE"].value = "0";
        // The value was written straight into the model, so nobody knows of it yet. This signal
        // makes the conditions run again; with wire type 0 in place of 1 the row appears.
        emit view->updateItems();
        QVERIFY(wire->isVisibleTo(view.get()));
    }

    void threeNestedItemsBuildTwo()
    {
        auto view = newView();
        Faults faults;
        QVERIFY(view->loadView(DataDir + "/view_small.xml"));
        WizardItem *line = row(*view, "WIZ1_HV3FLTC");
        QVERIFY(line);
        WizardItem *second = row(*view, "WIZ1_HV3FLTC2");
        WizardItem *third = row(*view, "WIZ1_HV3FLTC3");
        QVERIFY(second && third);
        // The row takes two nested items and no more; this one gets no widget at all.
        QVERIFY(!row(*view, "WIZ1_LV3FLTC"));
        // indexOf() gives -1 for a widget outside the layout. Together the two checks say that
        // both items stand on the line, in the order of the description.
        QVERIFY(line->rowLayout()->indexOf(second) >= 0);
        QVERIFY(line->rowLayout()->indexOf(third) > line->rowLayout()->indexOf(second));
        QCOMPARE(second->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
        QCOMPARE(second->infoPath(), QStringLiteral(":/res/info/second.txt"));
        // Its own condition: tap changer on the HV side only.
        QVERIFY(!third->isVisibleTo(view.get()));
        // The row reports edits through the window.
        QSignalSpy edits(view.get(), &WizardView::dataChanged);
        // Sent from the nested item, the edit must come out of the view exactly once, with the
        // name as argument 0 and the value as argument 1.
        emit second->dataChanged("WIZ1_HV3FLTC2", "12");
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits.first().at(1).toString(), QStringLiteral("12"));
    }

    void radioItemsSelectTheirValues()
    {
        auto view = newView();
        Faults faults;
        QVERIFY(view->loadView(DataDir + "/view_small.xml"));
        const QList<WizardRadioItem *> choices = radios(*view);
        QCOMPARE(choices.size(), 2);
        QCOMPARE(choices.at(0)->value(), QStringLiteral("0"));
        QCOMPARE(choices.at(1)->value(), QStringLiteral("1"));
        QVERIFY(choices.at(0)->isVisibleTo(view.get()));
        QVERIFY(!choices.at(1)->isVisibleTo(view.get()));
        // The spy starts before the refresh below, so the count of 1 after the click also shows
        // that updating the items reports no edit.
        QSignalSpy edits(view.get(), &WizardView::dataChanged);
        (*m_model->parameters())["DIF1_ENAHVREF"].value = "1";
        emit view->updateItems();
        QVERIFY(choices.at(1)->isVisibleTo(view.get()));
        // click() acts like the user's press. The choice reports the value it stands for under the
        // shared name _WIZ1_DIFFSELECT.
        choices.at(1)->click();
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits.first().at(0).toString(), QStringLiteral("_WIZ1_DIFFSELECT"));
        QCOMPARE(edits.first().at(1).toString(), QStringLiteral("1"));
    }

    void graphCoversOneRowWhateverItsSpan()
    {
        auto view = newView();
        Faults faults;
        QVERIFY(view->loadView(DataDir + "/view_small.xml"));
        auto *plot = titled<WizardDiffCharac>(*view, "Plot");
        QVERIFY(plot);
        // A plain characteristic must not be built as the REF kind, which titled() alone would not
        // notice.
        QVERIFY(!qobject_cast<WizardRefDiffCharac *>(plot));
        QCOMPARE(cell(view->grid(), plot), (QVector<int> {1, 1, 1, 1}));
        // The parts have seven fixed places. One that the description leaves out stays null and
        // does not shift those after it: places 2 to 4 are null here, while 5 and 6 are filled.
        auto *params = m_model->parameters();
        // An unknown child is skipped; "l" is the last part read, so the slope after it stays null.
        QCOMPARE(plot->parts(),
            (QVector<WizardParam *> {&(*params)["DIF1_PICKUP_1"], &(*params)["DIF1_TP1_1"], nullptr, nullptr, nullptr,
                &(*params)["WIZ1_BIAS_INST"], &(*params)["DIF1_PICKUP_INST_1"]}));
        QVERIFY(plot->isVisibleTo(view.get()));
        // A graph whose first child is no characteristic builds nothing.
        QVERIFY(!titled<WizardDiffCharac>(*view, "Nothing"));
        // The search by title would miss a plot built without one; the count of 1 rules that out
        // too.
        QCOMPARE(view->findChildren<WizardDiffCharac *>().size(), 1);
    }

    void diagramWithoutColumnGoesToTheFirstCell()
    {
        auto view = newView();
        Faults faults;
        QVERIFY(view->loadView(DataDir + "/view_small.xml"));
        auto *diagram = view->findChild<QGraphicsView *>();
        QVERIFY(diagram);
        QCOMPARE(cell(view->grid(), diagram), (QVector<int> {0, 0, 1, 1}));
        QCOMPARE(diagram->size(), QSize(303, 603));
        QCOMPARE(diagram->backgroundBrush().color(), QColor(162, 188, 208));
        // The picture that cannot be loaded still takes its place in the list, so the positions of
        // the others do not depend on the resources.
        const QList<QGraphicsItem *> pictures = diagram->scene()->items(Qt::AscendingOrder);
        QCOMPARE(pictures.size(), 3);
        // QGraphicsItem is no QObject, so qobject_cast cannot be used on it.
        auto *main = dynamic_cast<WizardDiagramItem *>(pictures.at(0));
        auto *missing = dynamic_cast<WizardDiagramItem *>(pictures.at(2));
        QVERIFY(main && missing);
        QCOMPARE(main->pixmap().size(), QSize(303, 603));
        // A picture the resources lack is empty, and no fault.
        QVERIFY(missing->pixmap().isNull());
        QVERIFY(pictures.at(1)->isVisible());
        (*m_model->parameters())["WIZ1_ENATC"].value = "0";
        emit view->updateItems();
        QVERIFY(!pictures.at(1)->isVisible());
    }

    void parseVisibilityReadsTheConditionOfTheElement()
    {
        auto view = newView();
        QXmlStreamReader xml(
            QStringLiteral("<item visib=\"(DIF1_VECTGROUP&gt;=1) ( AND DIF1_VECTGROUP&lt;=16)\">x</item>"));
        // Attributes can be read only while the reader stands on a start element, so it has to be
        // moved there first.
        xml.readNextStartElement();
        QSharedPointer<LogicalOperator> tree = view->parseVisibility(xml);
        // The last condition becomes the root and holds the earlier one as its operand: "(A>=1) (
        // AND A<=16)" gives an AND node with "<=" and 16, whose operand is the ">=" test.
        auto *node = dynamic_cast<AndOperator *>(tree.data());
        QVERIFY(node);
        QCOMPARE(node->operatorText(), QStringLiteral("<="));
        QCOMPARE(node->comparisonValue(), QStringLiteral("16"));
        QCOMPARE(node->operand()->operatorText(), QStringLiteral(">="));
        QCOMPARE(node->operand()->parameter(), &(*m_model->parameters())["DIF1_VECTGROUP"]);
        // No attribute, or an empty one: no condition.
        QXmlStreamReader bare(QStringLiteral("<a><item>x</item><item visib=\"\">y</item></a>"));
        // The first call enters the outer element, the second reaches the item without an
        // attribute.
        bare.readNextStartElement();
        bare.readNextStartElement();
        QVERIFY(!view->parseVisibility(bare));
        // Leaves the first item behind. Without it the next call would meet that item's end tag
        // and return false instead of reaching the second item.
        bare.skipCurrentElement();
        bare.readNextStartElement();
        QVERIFY(!view->parseVisibility(bare));
    }

    void faultsInTheDescription_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        // %1 takes the attributes under test. The item inside names a valid parameter, so the
        // fault can come only from those attributes.
        const QString group = QStringLiteral("<page><group %1><item>TRF1_NOMMVA</item></group></page>");
        // A complete position, so that rows built on it get past the position check and reach the
        // fault they are after. The trailing space separates the attribute added next.
        const QString pos = QStringLiteral("posx=\"0\" posy=\"0\" span=\"1\" ");
        QTest::newRow("group without posx")
            << group.arg("posy=\"0\" span=\"1\"") << "Missing position attributes for group.";
        // A colspan does not make up for the missing span.
        QTest::newRow("group without span, with colspan")
            << group.arg("posx=\"0\" posy=\"0\" colspan=\"2\"") << "Missing position attributes for group.";
        QTest::newRow("graph without posy") << "<page><graph posx=\"0\"><diff_charac/></graph></page>"
                                            << "Missing position attributes for graph.";
        // The name runs up to the operator, space included. "TRF1_NOMMVA " with a trailing space
        // is no known parameter, hence the space at the end of the message.
        QTest::newRow("spaces around ==") << group.arg(pos + "visib=\"TRF1_NOMMVA == 1\"") << "NO PARAM TRF1_NOMMVA ";
        // No operator is recognised in a single "=", so the name comes out empty and the message
        // ends after its space.
        QTest::newRow("single equals sign") << group.arg(pos + "visib=\"TRF1_NOMMVA=1\"") << "NO PARAM ";
        // The first name is valid, so the message has to name the second one.
        QTest::newRow("unknown current") << group.arg(
            pos + "current_check=\"true\" current_param=\"WIZ1_LV3FLTC2 NOPE\"")
                                         << "NO PARAM NOPE";
        // The names are split at single spaces. Two in a row leave an empty name between them,
        // which is looked up like any other.
        QTest::newRow("double space in currents")
            << group.arg(pos + "current_check=\"true\" current_param=\"WIZ1_LV3FLTC2  WIZ1_HV3FLTC2\"") << "NO PARAM ";
        QTest::newRow("unknown transformer check")
            << ("<page><group " + pos + "><item trafo_check=\"NOPE\">TRF1_NOMMVA</item></group></page>")
            << "NO PARAM NOPE";
        QTest::newRow("unknown characteristic part")
            << "<page><graph posx=\"0\" posy=\"0\"><diff_charac><pickup>NOPE</pickup></diff_charac></graph></page>"
            << "NO PARAM NOPE";
        QTest::newRow("unknown point of the line")
            << "<page><graph posx=\"0\" posy=\"0\"><diff_charac><l><bias>DIF1_TP1_1</bias><diff>NOPE</diff></l>"
               "</diff_charac></graph></page>"
            << "NO PARAM NOPE";
        // An OR joins what stands before it with the group after it. This row and the next two
        // leave out the left side, the right side and the content of the right side.
        QTest::newRow("OR first") << group.arg(pos + "visib=\"(OR) (TRF1_NOMMVA==1)\"")
                                  << "(OR) without an expression before it";
        QTest::newRow("OR last") << group.arg(pos + "visib=\"(TRF1_NOMMVA==1) (OR)\"")
                                 << "(OR) without a group after it";
        QTest::newRow("OR with an empty right side")
            << group.arg(pos + "visib=\"(TRF1_NOMMVA==1) (OR) ( )\"") << "(OR) with an empty right side";
        QTest::newRow("row condition naming no parameter")
            << ("<page><group " + pos + "><item visib=\"NOPE==1\">TRF1_NOMMVA</item></group></page>")
            << "NO PARAM NOPE";
    }

    void faultsInTheDescription()
    {
        QFETCH(QString, description);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("page.xml");
        QVERIFY(wizardtest::writeAll(path, description.toUtf8()));
        auto view = newView();
        Faults faults;
        // Comparing the whole list asks for exactly one message: a second fault reported after the
        // first would fail the case too.
        QVERIFY(!view->loadView(path));
        QCOMPARE(faults.messages, QStringList {message});
    }

    void missingDescriptionIsAFault()
    {
        auto view = newView();
        Faults faults;
        QVERIFY(!view->loadView(DataDir + "/no_such_description.xml"));
        QCOMPARE(faults.messages, QStringList {"Cannot load view xml file. The file doesn't exist."});
    }

    void malformedDescriptionKeepsWhatWasBuilt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("page.xml");
        // The text breaks off inside the second group's start tag. The reader's error is not
        // treated as a fault: loadView() still returns true and the finished first group stays.
        QVERIFY(wizardtest::writeAll(
            path, "<page><group header=\"A\" posx=\"0\" posy=\"0\" span=\"1\"><item>TRF1_NOMMVA</item></group><group"));
        auto view = newView();
        Faults faults;
        QVERIFY(view->loadView(path));
        QVERIFY(faults.messages.isEmpty());
        QVERIFY(titled<WizardGroup>(*view, "A"));
        QVERIFY(row(*view, "TRF1_NOMMVA"));
    }

    // ---- The shipped description ----

    void shippedPageBuildsClean()
    {
        // Declared before the Trafo, whose constructor already builds the page; faults raised
        // there would otherwise go unrecorded.
        Faults faults;
        Trafo t;
        QVERIFY2(faults.messages.isEmpty(), qPrintable(faults.messages.join('\n')));
        // This and the next counts mirror the shipped description, so adding a group, plot, choice
        // or picture there means adjusting them. The 2 REF plots are among the 3 characteristics.
        QCOMPARE(t.view.findChildren<WizardGroup *>().size(), 13);
        QCOMPARE(t.view.findChildren<WizardDiffCharac *>().size(), 3);
        QCOMPARE(t.view.findChildren<WizardRefDiffCharac *>().size(), 2);
        QCOMPARE(radios(t.view).size(), 3);
        QCOMPARE(t.pictures().size(), 22);
        for (QGraphicsItem *item : t.pictures())
            QVERIFY(!static_cast<WizardDiagramItem *>(item)->pixmap().isNull());
        // Every help file the rows name is there.
        int helped = 0;
        for (WizardItem *item : t.view.findChildren<WizardItem *>()) {
            if (item->infoPath().isEmpty())
                continue;
            ++helped;
            QVERIFY2(QFile::exists(item->infoPath()), qPrintable(item->infoPath()));
        }
        // A lower bound on the rows with a help file, so that the loop cannot pass by finding
        // hardly any, while rows added later do not break it.
        QVERIFY(helped > 53);
        // The diagram starts in row 0, column 1 and runs down three rows.
        QCOMPARE(cell(t.view.grid(), t.view.findChild<QGraphicsView *>()), (QVector<int> {0, 1, 3, 1}));
        QCOMPARE(cell(t.view.grid(), titled<WizardGroup>(t.view, "IED settings")), (QVector<int> {0, 2, 1, 3}));
        QCOMPARE(cell(t.view.grid(), titled<WizardDiffCharac>(t.view, "Characteristic LV REF")),
            (QVector<int> {2, 4, 1, 1}));
        QCOMPARE(cell(t.view.grid(), titled<WizardGroup>(t.view, "Low voltage side REF current transformer")),
            (QVector<int> {2, 5, 1, 1}));
        // Rows and their nested items stand on one line.
        QVERIFY(row(t.view, "M1CT1_PRI")->rowLayout()->indexOf(row(t.view, "M1CT1_SEC")) >= 0);
        QCOMPARE(titled<WizardGroup>(t.view, "Current transformer saturation limits")->currentParams().size(), 2);
    }

    void vectorGroupOneHasNoEarthFaultParts()
    {
        Trafo t;
        t.set("DIF1_VECTGROUP", "1");
        QCOMPARE(t.value("DIF1_VECTGROUP"), QStringLiteral("1"));
        QVERIFY(!t.rowShown("DIF1_ENAHVREF"));
        QVERIFY(!t.rowShown("DIF1_ENALVREF"));
        QVERIFY(!t.groupShown("High voltage side REF current transformer"));
        QVERIFY(!t.groupShown("Low voltage side REF current transformer"));
        QVERIFY(!t.rowShown("WIZ1_HV1FLTC"));
        QVERIFY(!t.rowShown("WIZ1_LV1FLTC"));
        // Only the choice for the plain characteristic is left; the HV and LV REF choices go
        // together with the earth fault parts.
        QVERIFY(t.radioShown("0"));
        QVERIFY(!t.radioShown("1"));
        QVERIFY(!t.radioShown("2"));
        QVERIFY(t.pictureShown(TopY));
        QVERIFY(t.pictureShown(BottomY));
        QVERIFY(!t.pictureShown(TopTriangle));
        QVERIFY(!t.pictureShown(BottomTriangle));
        QVERIFY(!t.pictureShown(TopGnd));
        QVERIFY(!t.pictureShown(BottomGnd));
    }

    void vectorGroupFourWithHvRefOnly()
    {
        Trafo t;
        // The group is set first: only with one that has earth fault parts do the REF switches set
        // next have an effect to look at.
        t.set("DIF1_VECTGROUP", "4");
        t.set("DIF1_ENAHVREF", "1");
        t.set("DIF1_ENALVREF", "0");
        QVERIFY(t.rowShown("DIF1_ENAHVREF"));
        QVERIFY(t.rowShown("DIF1_ENALVREF"));
        QVERIFY(t.rowShown("DIF1_HVREFI0SEL"));
        QVERIFY(!t.rowShown("DIF1_LVREFI0SEL"));
        QVERIFY(t.groupShown("High voltage side REF current transformer"));
        QVERIFY(!t.groupShown("Low voltage side REF current transformer"));
        QVERIFY(t.radioShown("1"));
        QVERIFY(!t.radioShown("2"));
        QVERIFY(t.rowShown("WIZ1_HV1FLTC"));
        QVERIFY(!t.rowShown("WIZ1_LV1FLTC"));
        QVERIFY(t.rowShown("_WIZ1_ALFACT_HVREF"));
        QVERIFY(!t.rowShown("_WIZ1_ALFACT_LVREF"));
        QVERIFY(t.pictureShown(TopGnd));
        QVERIFY(t.pictureShown(BottomGnd));
        // On two bools != means exactly one. Either the earth side or the transformer side picture
        // is drawn, and the case leaves open which.
        QVERIFY(t.pictureShown(HvRefGnd) != t.pictureShown(HvRefTrafo));
        QVERIFY(!t.pictureShown(LvRefGnd) && !t.pictureShown(LvRefTrafo));
    }

    void diffSelectOneShowsTheHvRefPair()
    {
        Trafo t;
        t.set("DIF1_VECTGROUP", "4");
        t.set("DIF1_ENAHVREF", "1");
        // The value picks one plot and its settings group together. All three pairs are checked,
        // so a pair left over from the default choice 0 would show.
        t.set("_WIZ1_DIFFSELECT", "1");
        QCOMPARE(t.value("_WIZ1_DIFFSELECT"), QStringLiteral("1"));
        QVERIFY(t.plotShown("Characteristic HV REF"));
        QVERIFY(!t.plotShown("Characteristic"));
        QVERIFY(!t.plotShown("Characteristic LV REF"));
        QVERIFY(t.groupShown("Differential characteristic HV REF settings"));
        QVERIFY(!t.groupShown("Differential characteristic settings"));
        QVERIFY(!t.groupShown("Differential characteristic LV REF settings"));
    }

    void tapChangerOnTheHvSide()
    {
        Trafo t;
        t.set("WIZ1_ENATC", "2");
        QVERIFY(t.rowShown("WIZ1_TCSTEPS"));
        QVERIFY(t.rowShown("WIZ1_TCSTEPSIZE"));
        QVERIFY(t.pictureShown(TapHv));
        QVERIFY(!t.pictureShown(TapLv));
        // Going from 2 to 0 checks that parts already shown are taken away again, and that neither
        // side keeps its tap changer picture.
        t.set("WIZ1_ENATC", "0");
        QVERIFY(!t.rowShown("WIZ1_TCSTEPS"));
        QVERIFY(!t.rowShown("WIZ1_TCSTEPSIZE"));
        QVERIFY(!t.pictureShown(TapHv));
        QVERIFY(!t.pictureShown(TapLv));
    }

    void vectorGroupNineDrawsStarOverDelta()
    {
        Trafo t;
        // Each winding has a star and a triangle picture. The two negative checks make sure the
        // other shape is not drawn as well.
        t.set("DIF1_VECTGROUP", "9");
        QVERIFY(t.pictureShown(TopY));
        QVERIFY(t.pictureShown(BottomTriangle));
        QVERIFY(!t.pictureShown(BottomY));
        QVERIFY(!t.pictureShown(TopTriangle));
    }

    // ---- Files and closing ----

    void saveWithTheDialogCancelled()
    {
        // Without a list of names every file dialog counts as cancelled.
        auto view = newView();
        view->show();
        QSignalSpy saves(view.get(), &WizardView::saveRequested);
        // No file is known yet, so a plain save has to ask for a name. Cancelled, it returns false
        // and sends no request.
        QVERIFY(!view->saveFile());
        QCOMPARE(saves.count(), 0);
        // Closing with unsaved changes, Save, and the dialog cancelled again: the window stays.
        view->dataModified();
        // close() does not wait for an answer: it puts up the question, refuses to close for now
        // and returns.
        view->close();
        QVERIFY(view->isVisible());
        QCOMPARE(boxesWith(*view, "unsaved changes").size(), 1);
        // Hands in the answer directly, as if the button had been pressed.
        view->quitResult(QMessageBox::Save);
        QCOMPARE(saves.count(), 0);
        // The wish to close must be dropped along with the cancelled save; if it were kept, a
        // later plain save would close the window.
        QVERIFY(!view->closesAfterSave());
        QCOMPARE(view->quitAnswer(), 0);
        QVERIFY(view->isVisible());
    }

    void saveWithAKnownFileClosesAfterTheConfirmation()
    {
        // Only a name: the view just sends requests, and with no controller attached no file is
        // read or written.
        QStringList names {"/tmp/a.kxwz"};
        auto view = newView(&names);
        view->show();
        QSignalSpy opens(view.get(), &WizardView::openRequested);
        QSignalSpy saves(view.get(), &WizardView::saveRequested);
        view->openFile();
        QCOMPARE(opens.count(), 1);
        // The chosen name is not taken over until fileOpened() confirms it, so a failed open
        // leaves the old one in place.
        QCOMPARE(view->currentFile(), QString());
        view->fileOpened();
        QCOMPARE(view->currentFile(), QStringLiteral("/tmp/a.kxwz"));
        QCOMPARE(view->fileKnown(), 1);

        view->dataModified();
        view->close();
        QVERIFY(view->isVisible());
        view->quitResult(QMessageBox::Save);
        QCOMPARE(saves.count(), 1);
        QCOMPARE(saves.first().first().toString(), QStringLiteral("/tmp/a.kxwz"));
        // Save has been asked for but not confirmed. Closing already would lose the edits if the
        // write then failed.
        QVERIFY(view->isVisible());
        view->fileSaved();
        QVERIFY(!view->isVisible());
        QVERIFY(!view->isModified());

        // A later plain save keeps the window.
        view->show();
        // The wish to close was used up by the save before, so this one must leave the window
        // open.
        QVERIFY(view->saveFile());
        view->fileSaved();
        QVERIFY(view->isVisible());
    }

    void discardClosesAndTheQuestionComesAgain()
    {
        auto view = newView();
        view->show();
        view->dataModified();
        view->close();
        QCOMPARE(boxesWith(*view, "unsaved changes").size(), 1);
        boxesWith(*view, "unsaved changes").first()->button(QMessageBox::Discard)->click();
        QVERIFY(!view->isVisible());
        QVERIFY(view->isModified());
        // Deletes the answered box now. A box awaiting deletion is still a child of the view and
        // would be counted with the new one, giving 2 where the last check expects 1.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view->show();
        view->close();
        QVERIFY(view->isVisible());
        QCOMPARE(boxesWith(*view, "unsaved changes").size(), 1);
    }

    // Discard in the window's question gives the edits up: the program's exit asked about them once more.
    // A new edit is asked about again.
    void exitDoesNotAskAgainAfterDiscard()
    {
        auto view = newView();
        int asked = 0;
        // Replaces the question asked at the program's exit: it counts how often it is asked and
        // answers Cancel, so confirmExit() returns false whenever it asks.
        view->exitQuestion = [&asked] {
            ++asked;
            return int(QMessageBox::Cancel);
        };
        view->show();
        view->dataModified();
        QVERIFY(!view->confirmExit());
        QCOMPARE(asked, 1);
        view->close();
        boxesWith(*view, "unsaved changes").first()->button(QMessageBox::Discard)->click();
        QVERIFY(!view->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Returns true without asking, although discarding does not clear isModified(), as the
        // case before shows. The view has to remember the answer separately.
        QVERIFY(view->confirmExit());
        QCOMPARE(asked, 1);
        // A new edit makes the earlier Discard void, so the count goes from 1 to 2.
        view->dataModified();
        QVERIFY(!view->confirmExit());
        QCOMPARE(asked, 2);
    }

    void failedSaveKeepsTheOldName()
    {
        QStringList names {"/tmp/a.kxwz", "/tmp/b.kxwz"};
        auto view = newView(&names);
        QSignalSpy saves(view.get(), &WizardView::saveRequested);
        view->openFile();
        view->fileOpened();
        // Takes the second name from the list and asks for a save under it. The current file stays
        // a.kxwz until the save is confirmed.
        view->saveFileAs();
        QCOMPARE(saves.last().first().toString(), QStringLiteral("/tmp/b.kxwz"));
        // Has to be queued first, because showError() does not return until its box is closed.
        closeNextModal();
        view->showError("Cannot write /tmp/b.kxwz");
        QCOMPARE(view->currentFile(), QStringLiteral("/tmp/a.kxwz"));
        // The next plain save goes to the file still current, and keeps its name.
        QVERIFY(view->saveFile());
        QCOMPARE(saves.last().first().toString(), QStringLiteral("/tmp/a.kxwz"));
        view->fileSaved();
        QCOMPARE(view->currentFile(), QStringLiteral("/tmp/a.kxwz"));
    }

    // ---- Online ----

    // What the save dialogs hand back: the wizard's suffix added where the name has none of its own; the
    // dialogs start in the settings-file folder of the program's options.
    void savedNamesGetTheSuffix_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("saved");
        QTest::newRow("none") << "/tmp/trafo" << "kxwz" << "/tmp/trafo.kxwz";
        QTest::newRow("own") << "/tmp/trafo.kxwz" << "kxwz" << "/tmp/trafo.kxwz";
        // The suffix is compared without regard to case, and the name keeps its own spelling.
        QTest::newRow("own, capitals") << "/tmp/T.KXGWZ" << "kxgwz" << "/tmp/T.KXGWZ";
        // A foreign suffix is kept and the wizard's is added after it, so gen.txt becomes
        // gen.txt.kxgwz.
        QTest::newRow("another") << "/tmp/gen.txt" << "kxgwz" << "/tmp/gen.txt.kxgwz";
        // A cancelled dialog must stay an empty name and not turn into ".kxwz", which would look
        // like a file to save.
        QTest::newRow("cancelled") << "" << "kxwz" << "";
    }
    void savedNamesGetTheSuffix()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, suffix);
        QFETCH(QString, saved);
        QCOMPARE(WizardFiles::withSuffix(chosen, suffix), saved);
    }

    void dialogsStartInTheSettingFilesFolder()
    {
        QSettings settings(makerName(), productName());
        // The key lives in the real settings of whoever runs the test, so its value is kept here
        // and written back at the end.
        const QVariant before = settings.value(QStringLiteral("SettingsDialog/settingFilesPath"));
        settings.setValue(QStringLiteral("SettingsDialog/settingFilesPath"), QStringLiteral("/tmp/kx-settings"));
        QCOMPARE(WizardFiles::startFolder(), QStringLiteral("/tmp/kx-settings"));
        settings.remove(QStringLiteral("SettingsDialog/settingFilesPath"));
        // With the key removed, the built-in default folder is used.
        QVERIFY(WizardFiles::startFolder().endsWith(QLatin1String("/SettingFiles")));
        // The value is invalid when the key did not exist; then it stays removed, as it was found.
        if (before.isValid())
            settings.setValue(QStringLiteral("SettingsDialog/settingFilesPath"), before);
    }

    void connectButtonFollowsTheOnlineMode()
    {
        auto view = newView();
        QSignalSpy connects(view.get(), &WizardView::connectRequest);
        QSignalSpy disconnects(view.get(), &WizardView::disconnectRequest);
        view->setIp("10.0.0.5");
        // Typed over the address set before: the request must carry what the field shows at the
        // click.
        view->addressField()->setText("127.0.0.9");
        // Offline the write goes into the open package.
        QVERIFY(view->writeButton()->isEnabled());
        view->connectButton()->click();
        QCOMPARE(connects.count(), 1);
        QCOMPARE(connects.first().first().toString(), QStringLiteral("127.0.0.9"));
        view->setOnlineMode(WizardView::Online);
        QVERIFY(view->writeButton()->isEnabled());
        // Online the same button asks to disconnect, so the count of connect requests must stay at
        // 1.
        view->connectButton()->click();
        QCOMPARE(connects.count(), 1);
        QCOMPARE(disconnects.count(), 1);
        view->setOnlineMode(WizardView::Offline);
        QVERIFY(view->writeButton()->isEnabled());
    }

    // ---- The write animation ----

    void animationTakesTheEditionsPictures_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("normal");
        QTest::newRow("own") << int(EditionOwn) << ":/res/write_anim_normal.png";
        QTest::newRow("partner") << 2 << ":/res/write_anim_normal_b.png";
    }

    void animationTakesTheEditionsPictures()
    {
        QFETCH(int, edition);
        QFETCH(QString, normal);
        // Set before the view is made; cleanup() puts the own edition back.
        setEdition(edition);
        auto view = newView();
        view->setOnlineMode(WizardView::Online);
        view->writeClicked();
        // The click starts the write, and the first step brings up the label with the start
        // picture.
        view->animate();
        QCOMPARE(view->animationPicture(), QStringLiteral(":/res/write_anim_start.png"));
        QVERIFY(view->animationLabel()->isVisible());
        view->animate();
        QCOMPARE(view->animationPicture(), normal);
        QVERIFY(!QPixmap(normal).isNull());
        // Every picture of the sequence is in the resources.
        view->valuesWritten(true);
        QStringList seen;
        // The condition also collects the pictures. It looks before each step, so the normal
        // picture already on show comes first and the light-on picture is still added before the
        // run stops. The start picture was shown earlier and is not among the 8.
        runAnimation(*view, [&] {
            if (!seen.contains(view->animationPicture()))
                seen << view->animationPicture();
            return view->animationPicture().contains("lighton");
        });
        for (const QString &picture : seen)
            QVERIFY2(!QPixmap(picture).isNull(), qPrintable(picture));
        // From the normal picture on: eight pictures, the start picture besides.
        QCOMPARE(seen.size(), 8);
        // Going offline ends the sequence, and the step after it puts the start picture back for
        // the next write.
        view->setOnlineMode(WizardView::Offline);
        view->animate();
        QCOMPARE(view->animationPicture(), QStringLiteral(":/res/write_anim_start.png"));
    }

    void completionComesAfterAtLeastEightyFlickers()
    {
        auto view = newView();
        view->setOnlineMode(WizardView::Online);
        QSignalSpy writes(view.get(), &WizardView::writeToRelayRequest);
        view->writeClicked();
        QCOMPARE(writes.count(), 1);
        QVERIFY(view->writeWatch()->isPending());
        // Confirmed at once, in the stick phase: the whole sequence still runs.
        runAnimation(*view, [&] { return view->animationStep() == 8; });
        view->valuesWritten(true);
        // The answer ends the watch at once, although the animation has a long way to go.
        QVERIFY(!view->writeWatch()->isPending());
        runAnimation(*view, [&] { return view->completionIsShown(); });
        // An early answer must not cut the flickering short, so at least 80 are counted, while the
        // stick phase has a fixed length of 13.
        QVERIFY(view->flickerCount() >= 80);
        QCOMPARE(view->stickCount(), 13);
        QCOMPARE(boxesWith(*view, "Writing data to the relay complete.").size(), 1);
        // The completion box is a box of its own; writeMessage() stays null after a successful
        // write.
        QVERIFY(!view->writeMessage());
        // Until the message is closed the lights go on and off; then the label closes.
        const int before = view->flickerCount();
        runAnimation(*view, [&] { return view->animationPicture().contains("lighton"); });
        // Closing the message is what finishes the animation. The sequence then moves to step 13,
        // and the step after that closes the label.
        boxesWith(*view, "Writing data to the relay complete.").first()->accept();
        QVERIFY(view->animationIsFinished());
        runAnimation(*view, [&] { return view->animationStep() == 13; });
        view->animate();
        // Hiding may need the event loop, so the check is repeated until it holds or times out.
        QTRY_VERIFY(!view->animationLabel()->isVisible());
        QCOMPARE(view->flickerCount(), before);
    }

    // The sounds of a whole animation: the two blinks on two voices, the raise, the hit, and the scanner
    // stopped and started again at every light-on; the first step stops what an earlier run left playing.
    void animationPlaysItsSounds()
    {
        auto view = newView();
        view->setOnlineMode(WizardView::Online);
        view->writeClicked();
        runAnimation(*view, [&] { return view->animationStep() == 8; });
        view->valuesWritten(true);
        runAnimation(*view, [&] { return view->completionIsShown(); });
        QCOMPARE(m_sounds.stopped, (QStringList {"blink.wav", "blink.wav#1", "hit.wav"}));
        // "#1" marks the second voice of the same sound, which lets the two blinks overlap.
        QCOMPARE(m_sounds.played, (QStringList {"blink.wav", "blink.wav#1", "argh.wav", "hit.wav"}));
        runAnimation(*view, [&] { return view->animationPicture().contains("lighton"); });
        // Skips the four sounds compared above, leaving what the first light-on added. For the
        // stopped list below the number to skip is three.
        QCOMPARE(m_sounds.played.mid(4), QStringList {"scanner.wav"});
        QCOMPARE(m_sounds.stopped.mid(3), QStringList {"scanner.wav"});
        // A scanner that still plays after its stop holds the step: it is tried again at once, and the
        // sound starts again only once it has stopped.
        m_sounds.stillPlayingAfterStop.insert("scanner.wav", 2);
        runAnimation(*view, [&] { return view->animationPicture().contains("lightoff"); });
        runAnimation(*view, [&] { return view->animationPicture().contains("lighton"); });
        // The light is on, but the step does not move on while the scanner still sounds.
        QCOMPARE(view->animationStep(), 12);
        QCOMPARE(m_sounds.played.mid(5), QStringList {});
        // The second try finds the sound still playing and holds the step again; the try after it
        // finds it stopped and starts it anew.
        view->animate();
        QCOMPARE(view->animationStep(), 12);
        view->animate();
        QCOMPARE(m_sounds.played.mid(5), QStringList {"scanner.wav"});
        // One stop for each of the three tries, after the four stops checked before.
        QCOMPARE(m_sounds.stopped.mid(4), (QStringList {"scanner.wav", "scanner.wav", "scanner.wav"}));
        QVERIFY(view->animationStep() == 11);
    }

    void unconfirmedWriteKeepsFlickering()
    {
        auto view = newView();
        view->setOnlineMode(WizardView::Online);
        view->writeClicked();
        // The condition never holds, so exactly 600 steps run, far beyond the 80 flickers after
        // which a confirmed write would move on.
        runAnimation(
            *view, [] { return false; }, 600);
        QVERIFY(view->flickerCount() > 80);
        QVERIFY(!view->completionIsShown());
        // Without an answer the sequence swings between these two steps.
        QVERIFY(view->animationStep() == 10 || view->animationStep() == 11);
    }

    void offlineEndsTheAnimationWithoutCompletion()
    {
        auto view = newView();
        view->setOnlineMode(WizardView::Online);
        view->writeClicked();
        // Stops in the middle of the flickering, with the write still unanswered.
        runAnimation(*view, [&] { return view->flickerCount() == 20; });
        view->setOnlineMode(WizardView::Offline);
        // Losing the connection jumps straight to the last step, which takes down the label when
        // it runs.
        QCOMPARE(view->animationStep(), 13);
        QVERIFY(view->animationIsFinished());
        view->animate();
        QTRY_VERIFY(!view->animationLabel()->isVisible());
        QVERIFY(boxesWith(*view, "complete").isEmpty());
        QVERIFY(view->writeMessage());
        QVERIFY(view->writeMessage()->text().contains("not confirmed"));
        // A completion that still comes shows nothing more.
        view->valuesWritten(true);
        QVERIFY(boxesWith(*view, "complete").isEmpty());
    }

    void failedWriteEndsTheAnimationWithTheRefusal()
    {
        auto view = newView();
        view->setOnlineMode(WizardView::Online);
        view->writeClicked();
        runAnimation(*view, [&] { return view->animationStep() == 6; });
        // Names and values are two lists matched by position; the details pair them up as
        // "DIF1_MODE = 1". They arrive before the final answer, so that its message can list them.
        view->writeRefused({"DIF1_MODE"}, {"1"});
        view->valuesWritten(false);
        QCOMPARE(view->animationStep(), 13);
        QVERIFY(view->writeMessage());
        QCOMPARE(view->writeMessage()->icon(), QMessageBox::Critical);
        QVERIFY(view->writeMessage()->text().startsWith(WizardWriteWatch::failedText()));
        // A short text; the refused settings are in the details, one a line.
        QVERIFY(view->writeMessage()->text().contains("did not accept 1 setting"));
        QCOMPARE(view->writeMessage()->detailedText(), QStringLiteral("DIF1_MODE = 1"));
        view->animate();
        QTRY_VERIFY(!view->animationLabel()->isVisible());
        QVERIFY(boxesWith(*view, "complete").isEmpty());
    }

    void anEndThatComesDuringAStepStands()
    {
        // Showing the label may run the event loop, which can deliver the write's failure inside step 0.
        auto view = newView();
        view->setOnlineMode(WizardView::Online);
        // Reports the failure at the moment the label is shown, in the middle of the running
        // animate() call. It needs no Q_OBJECT, as it only overrides a virtual function.
        struct FailOnShow : QObject
        {
            WizardView *view = nullptr;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Show)
                    view->valuesWritten(false);
                // False lets the event go on to the label, which is therefore really shown.
                return false;
            }
        } filter;
        filter.view = view.get();
        view->animationLabel()->installEventFilter(&filter);
        view->writeClicked();
        view->animate();
        QVERIFY(view->writeMessage());
        // The failure set step 13 while step 0 was still running. When step 0 returns it must not
        // write its own next step over that, or the ended animation would start off again.
        QCOMPARE(view->animationStep(), 13);
        view->animationLabel()->removeEventFilter(&filter);
        view->animate();
        QTRY_VERIFY(!view->animationLabel()->isVisible());
    }

    void writeThatCannotGoOutFailsAtOnce()
    {
        auto view = newView();
        view->writeClicked();
        // The reason given here has to appear in the message, and the sequence goes to its last
        // step without a single animation step having run.
        view->writeFailed("No relay is connected.");
        QVERIFY(view->writeMessage());
        QVERIFY(view->writeMessage()->text().contains("No relay is connected."));
        QCOMPARE(view->animationStep(), 13);
    }

    void unconfirmedWriteEndsAfterTheGuard()
    {
        auto view = newView();
        view->setOnlineMode(WizardView::Online);
        // Set before the click, so that this write is already timed with the short limit and the
        // case does not wait for the normal one.
        view->writeWatch()->setGuardMs(200);
        view->writeClicked();
        QTRY_VERIFY(view->writeMessage());
        QVERIFY(view->writeMessage()->text().contains("did not confirm"));
        QVERIFY(view->animationIsFinished());
        // No step is run by hand in this case: the label has to close through the view's own event
        // handling.
        QTRY_VERIFY(!view->animationLabel()->isVisible());
        QVERIFY(boxesWith(*view, "complete").isEmpty());
    }

    void writeIsRefusedWhileTheCalculationHasSentProblems()
    {
        auto view = newView();
        view->setOnlineMode(WizardView::Online);
        QSignalSpy writes(view.get(), &WizardView::writeToRelayRequest);
        // The second argument tells whether a value that is sent is affected. True blocks the
        // write, false only shows the problem line.
        view->setCalculationProblems({"Slope 1 cannot be computed: the rated current is 0."}, true);
        QVERIFY(view->problemLine()->isVisibleTo(view.get()));
        QVERIFY(view->problemLine()->text().contains("Slope 1"));
        view->writeClicked();
        QCOMPARE(writes.count(), 0);
        // The write is refused before anything goes out, so there is no request and nothing to
        // wait for.
        QVERIFY(!view->writeWatch()->isPending());
        QVERIFY(view->writeMessage());
        QVERIFY(view->writeMessage()->detailedText().contains("Slope 1 cannot be computed"));
        // A problem with a value that is not sent only warns.
        view->writeMessage()->close();
        view->setCalculationProblems({"Check value is outside its field."}, false);
        view->writeClicked();
        QCOMPARE(writes.count(), 1);
        // An empty list takes the problem line away again.
        view->setCalculationProblems({}, false);
        QVERIFY(!view->problemLine()->isVisibleTo(view.get()));
    }
};

// Runs the slots in a QApplication, which the widgets and message boxes need.
QTEST_MAIN(tst_WizardView)
#include "tst_wizardview.moc"
