/*
 * Drives a motor wizard window and checks what it builds, calculates, saves and sends. A fresh
 * wizard is made before a test and torn down after it. Edits enter as the signal a row emits, and
 * results are read back from the model, the editors, the layouts and the chart. Stubs stand in for
 * the file dialog, the URL opener and the exit question, so a test queues its answers first and
 * then calls the view. Loader tests write small pages to a temporary folder and collect the faults
 * instead of letting the program end. Write tests use a bare view and play the relay's part
 * themselves.
 */
#include "../motortest.h"

#include "base/appglobals.h"
#include "wizard/thermalgraph.h"
#include "wizard/thermalwizview.h"
#include "wizard/wizardgroup.h"
#include "wizard/wizarditem.h"
#include "wizard/wizardparam.h"
#include "wizard/wizardproblemline.h"
#include "wizard/wizardviewloader.h"
#include "wizard/wizardwritewatch.h"

#include <QApplication>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The faults the loader reports, in place of ending the program.
struct Faults
{
    // The handler is set on the loader class, not on one view, and captures this object. An
    // instance must therefore exist before the load under test and stay where it is until that
    // load is done.
    Faults()
    {
        WizardViewLoader::setFaultHandler([this](const QString &message) { messages << message; });
    }
    // Runs before the messages member is destroyed, so the handler can't append to a dead list.
    ~Faults() { WizardViewLoader::setFaultHandler({}); }
    QStringList messages;
};

// Gives {row, column, row span, column span}, or an empty vector when the widget is not placed
// directly in this grid. Tests compare with an empty vector to prove that a nested group is not a
// grid item.
QVector<int> cell(QGridLayout *grid, QWidget *widget)
{
    const int index = grid->indexOf(widget);
    if (index < 0)
        return {};
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    return {row, column, rows, columns};
}

// The search is recursive, so nested groups are found as well. It stops at the first match, and a
// title that no group has gives nullptr.
WizardGroup *group(QWidget &view, const QString &title)
{
    for (WizardGroup *g : view.findChildren<WizardGroup *>()) {
        if (g->title() == title)
            return g;
    }
    return nullptr;
}

// Finds the row by its parameter's name at any depth, hidden or not. The result is nullptr when no
// such row was built, which the loader tests use to prove that an item was skipped.
WizardItem *row(QWidget &view, const QString &name)
{
    for (WizardItem *item : view.findChildren<WizardItem *>()) {
        if (item->parameter()->name == name)
            return item;
    }
    return nullptr;
}

// The line of `widget` inside its group: the widgets of the horizontal layout that holds it.
QList<QWidget *> lineOf(WizardGroup *g, QWidget *widget)
{
    // Layouts are QObject children too, so this walks those nested below the group. Only a layout
    // that holds the widget directly counts.
    for (QHBoxLayout *layout : g->findChildren<QHBoxLayout *>()) {
        if (layout->indexOf(widget) < 0)
            continue;
        QList<QWidget *> widgets;
        for (int i = 0; i < layout->count(); ++i) {
            // widget() is null for spacers and sub-layouts, so these drop out. The widgets keep
            // their layout order, which makes a list comparison check their positions too.
            if (QWidget *w = layout->itemAt(i)->widget())
                widgets << w;
        }
        return widgets;
    }
    return {};
}

// An editor that is not a line edit reads as an empty string, just like an empty line edit, so use
// this for rows known to have a text field.
QString editorText(WizardItem *item)
{
    auto *edit = qobject_cast<QLineEdit *>(item->editor());
    return edit ? edit->text() : QString();
}

} // namespace

// Each test works on the wizard and stub state that init() renews, so tests don't depend on the
// order they run in.
class tst_ThermalWizView : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<motortest::MotorWizard> m_wizard;
    // Answers for the file chooser, used from the front. A test queues one name for each dialog it
    // expects, in the order of its calls.
    QStringList m_names;
    // Counts every call of the chooser, including those answered with an empty name.
    int m_asked = 0;
    // URLs the view asked to open, kept here in place of starting a browser.
    QList<QUrl> m_opened;

    ThermalWizView &view() { return m_wizard->view; }
    // isVisibleTo() asks whether the row would be visible if the view were, so the answer doesn't
    // depend on the window being on screen. A row that doesn't exist counts as not shown.
    bool shown(const char *name)
    {
        WizardItem *item = row(view(), QLatin1String(name));
        return item && item->isVisibleTo(&view());
    }
    // An edit as a row makes it: stored, calculated, drawn.
    void edit(const char *name, const QString &value)
    {
        // A failed QVERIFY returns from this helper only: the failure is recorded, but the calling
        // test runs on.
        WizardItem *item = row(view(), QLatin1String(name));
        QVERIFY(item);
        // The signal is emitted directly, without typing into the editor, so the value reaches the
        // view exactly as the test wrote it.
        emit item->dataChanged(QLatin1String(name), value);
    }
    QString messageText() { return view().message() ? view().message()->text() : QString(); }

    // A bare window on a page of ours; the fault handler must be in place.
    std::unique_ptr<ThermalWizView> pageView(const QByteArray &description, QTemporaryDir &dir, bool *loaded)
    {
        const QString path = dir.filePath("page.xml");
        wizardtest::writeAll(path, description);
        auto v = std::make_unique<ThermalWizView>();
        // The parameters go in before the load because the loader looks up the names in the page,
        // both for items and for visibility conditions.
        v->setParameters(m_wizard->model.parameters());
        *loaded = v->loadView(path);
        return v;
    }

private slots:
    // Qt Test calls this before each test function and again for each data row. The wizard loads
    // and calculates while it is constructed, so that has already happened when the stubs are set.
    void init()
    {
        m_wizard = std::make_unique<motortest::MotorWizard>();
        m_names.clear();
        m_asked = 0;
        m_opened.clear();
        view().setFileChooser([this](ThermalWizView::FileDialogKind) {
            ++m_asked;
            // An empty name stands for a cancelled dialog, so a test cancels simply by queuing no
            // more names.
            return m_names.isEmpty() ? QString() : m_names.takeFirst();
        });
        view().setUrlOpener([this](const QUrl &url) {
            m_opened << url;
            // True tells the view that the URL was opened.
            return true;
        });
    }

    void cleanup()
    {
        // The wizard goes first, with the view and its child windows. Any top-level window still
        // visible is then closed, so that it can't disturb the next test. Qt Test runs this after
        // a failed test as well.
        m_wizard.reset();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                w->close();
        }
    }

    // ---- The shipped description ----

    void shippedPageBuildsClean()
    {
        // Must stand before the local wizard, whose construction loads the shipped page. The
        // wizard from init() was built without this handler, so it can't serve here.
        Faults faults;
        motortest::MotorWizard w;
        QVERIFY2(faults.messages.isEmpty(), qPrintable(faults.messages.join('\n')));
        QCOMPARE(w.view.findChildren<WizardGroup *>().size(), 9);
        // Every parameter but the ten without a row has one; each built once.
        QCOMPARE(w.view.findChildren<WizardItem *>().size(), 96 - 10);
    }

    void fourItemsStandOnOneLine()
    {
        WizardGroup *curves = group(view(), "Cold / Hot thermal curve");
        QVERIFY(curves);
        WizardItem *first = row(view(), "WIZ3_CCP10");
        // The lists hold pointers in layout order, so this checks both which rows share the line
        // and that the cold pair comes before the hot pair.
        QCOMPARE(lineOf(curves, first),
            (QList<QWidget *> {
                first, row(view(), "WIZ3_CCP11"), row(view(), "WIZ3_HCP10"), row(view(), "WIZ3_HCP11")}));
        QCOMPARE(row(view(), "WIZ3_HCP11")->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
        QCOMPARE(row(view(), "WIZ3_HCP11")->infoPath(), QStringLiteral("16"));
        // The hot pair follows its own condition.
        QVERIFY(shown("WIZ3_HCP10") && shown("WIZ3_CCP10"));
        // The four rows share one line, yet visibility is decided item by item: the value 0 hides
        // the hot pair and leaves the cold pair standing.
        edit("TOLM1_TCONST", "0");
        QVERIFY(!shown("WIZ3_HCP10") && !shown("WIZ3_HCP11"));
        QVERIFY(shown("WIZ3_CCP10") && shown("WIZ3_CCP11"));
    }

    void oneNestedItemMakesATwoWidgetLine()
    {
        WizardGroup *image = group(view(), "Machine thermal image");
        WizardItem *primary = row(view(), "M1CT1_PRI");
        WizardItem *secondary = row(view(), "M1CT1_SEC");
        QCOMPARE(lineOf(image, primary), (QList<QWidget *> {primary, secondary}));
        // Beside the row, not inside it.
        QCOMPARE(primary->rowLayout()->indexOf(secondary), -1);
        QCOMPARE(secondary->infoPath(), QStringLiteral("7"));
        // Only the selected CT's line is shown.
        QVERIFY(shown("M1CT1_SEC") && !shown("M2CT1_PRI") && !shown("M3CT1_SEC"));
        // The selector picks one pair of rows: by default M1CT1 is shown, and the value 2 swaps it
        // for M3CT1. The edit alone must update the visibility, without a reload.
        edit("WIZ3_INPUTSEL", "2");
        QVERIFY(!shown("M1CT1_SEC") && shown("M3CT1_PRI") && shown("M3CT1_SEC"));
    }

    void nestedGroupStandsInsideItsParent()
    {
        WizardGroup *outer = group(view(), "Relay settings");
        WizardGroup *inner = group(view(), "Machine thermal image");
        QVERIFY(outer && inner);
        QCOMPARE(inner->parentWidget(), outer);
        QVERIFY(outer->layout()->indexOf(inner) >= 0);
        // The inner group lives in its parent's layout, so the page grid doesn't know it and
        // cell() comes back empty. The outer group starts at row 0, column 0 and spans five rows
        // and one column.
        QCOMPARE(cell(view().grid(), inner), QVector<int>());
        QCOMPARE(cell(view().grid(), outer), (QVector<int> {0, 0, 5, 1}));
        // Every group, the nested one too, adds a spacer row.
        int spacers = 0;
        for (int i = 0; i < view().grid()->count(); ++i)
            spacers += view().grid()->itemAt(i)->spacerItem() ? 1 : 0;
        QCOMPARE(spacers, 9);
    }

    void frameNoDrawsNoFrame()
    {
        for (const char *title : {"Relay settings", "Machine thermal characteristic", "Calculated values"}) {
            WizardGroup *g = group(view(), title);
            QCOMPARE(g->objectName(), QStringLiteral("BorderlessGroup"));
            // A style sheet set on a widget also reaches its children. The selector by object name
            // confines the missing border to this group, so "Machine thermal image" keeps its
            // frame inside the borderless "Relay settings".
            QVERIFY(g->styleSheet().contains("#BorderlessGroup{border: transparent;}"));
        }
        for (const char *title : {"Machine thermal image", "Environmental settings", "Cold / Hot stall curve"}) {
            WizardGroup *g = group(view(), title);
            QVERIFY(g->objectName().isEmpty());
            QVERIFY(!g->styleSheet().contains("BorderlessGroup"));
        }
        QCOMPARE(cell(view().grid(), group(view(), "Calculated values")), (QVector<int> {5, 1, 1, 1}));
    }

    void graphCoversFourRowsOfTheSecondColumn()
    {
        QVERIFY(view().graph());
        // Row 0, column 1, four rows high, one column wide. The series are already there because
        // the wizard calculates and draws when it is built.
        QCOMPARE(cell(view().grid(), view().graph()), (QVector<int> {0, 1, 4, 1}));
        QVERIFY(!view().graph()->chart()->series().isEmpty());
    }

    void calculatedRowsHoldTheDefaultResults()
    {
        const QList<QPair<const char *, const char *>> expected = {{"WIZ3_IC", "400.0"}, {"WIZ3_ICS", "6.67"},
            {"WIZ3_SCALED_I", "1.64"}, {"WIZ3_I2_EFF", "0.00"}, {"WIZ3_AMBIENT", "1.00"}, {"WIZ3_IEM_CALC", "1.64"},
            {"WIZ3_TM", "40"}, {"WIZ3_TMM", "155"}, {"WIZ3_TTRIP", "226.9"}};
        // Compared as text, so the number of decimals counts: "400.0" is not "400". Model and
        // editor are checked separately, since a result could be stored without reaching the
        // screen.
        for (const auto &pair : expected) {
            QCOMPARE(m_wizard->value(pair.first), QString::fromLatin1(pair.second));
            QCOMPARE(editorText(row(view(), pair.first)), QString::fromLatin1(pair.second));
        }
        // isHidden() reports the line's own state, where isVisible() would also be false just
        // because the window isn't shown.
        QVERIFY(view().problemLine()->isHidden());
    }

    void anEditIsStoredCalculatedAndDrawn()
    {
        edit("TOLM1_TCONST", "0");
        // The default result is 226.9, so 245.7 proves that the edit led to a new calculation.
        QCOMPARE(m_wizard->value("WIZ3_TTRIP"), QStringLiteral("245.7"));
        // The hot curve and its target are gone from the chart.
        QCOMPARE(view().graph()->chart()->series().size(), 3);
    }

    void waterCooledShowsItsSixRows()
    {
        // The first list must appear only after the curve selector is set to 1, and the second
        // must then be gone. The names in the last loop belong to neither list and have to stay
        // visible.
        const char *const water[] = {"CURVEX_TOP", "CURVEX_BOTTOM", "CURVEX_K", "TAUH", "TAUC", "COOLL"};
        const char *const thermal[] = {"TOLM1_TCONST", "WIZ3_COLDTAU", "WIZ3_HOTTAU", "WIZ3_COOLTAU", "WIZ3_STOPTAU",
            "MST1_KSF", "WIZ3_AMBT", "WIZ3_MALT", "MST1_CURIN", "MST1_MINLRC", "MST1_LRCNOM", "MST1_SSTC", "MST1_SSTH",
            "WIZ3_HCP10", "WIZ3_HCP11", "WIZ3_CACP10", "WIZ3_HSTP21"};
        for (const char *name : water)
            QVERIFY2(!shown(name), name);
        edit("WIZ3_CURVESEL", "1");
        for (const char *name : water)
            QVERIFY2(shown(name), name);
        for (const char *name : thermal)
            QVERIFY2(!shown(name), name);
        for (const char *name : {"WIZ3_INJECTED_I", "MST1_MAXLRC", "TOLM1_NEMACL", "WIZ3_CCP10", "WIZ3_TTRIP"})
            QVERIFY2(shown(name), name);
    }

    void problemsShowUnderTheToolRow()
    {
        // A class no entry gives, as a wizard file may hold it.
        m_wizard->params()["TOLM1_NEMACL"].value = "7";
        // Writing into the parameter map emits no signal, so the calculation has to be started by
        // hand. The second round puts a valid class back and checks that the line hides again.
        view().calculateValues();
        QVERIFY(!view().problemLine()->isHidden());
        QVERIFY(view().problemLine()->text().contains("insulation class 7"));
        m_wizard->params()["TOLM1_NEMACL"].value = "2";
        view().calculateValues();
        QVERIFY(view().problemLine()->isHidden());
    }

    // ---- The loader on descriptions of ours ----

    // A nested item the map lacks takes no end tag with it: the rows after it stay in their group.
    void unknownNestedItemEndsNothingButItself()
    {
        Faults faults;
        QTemporaryDir dir;
        bool loaded = false;
        // The cases in turn: an unknown item that holds a known one, an unknown item at the end of
        // a chain, and a sound chain of three. MST1_SSTC and the second group follow to show that
        // the reader is still at the right depth.
        auto v
            = pageView("<page><group header=\"G\" posx=\"0\" posy=\"0\" span=\"1\">"
                       "<item>MST1_INPRI<item>NO_SUCH<item>TOLM1_IN</item></item></item>"
                       "<item>MST1_THOT<item>MST1_KSF<item>NO_SUCH</item></item></item>"
                       "<item>WIZ3_AMBT<item>WIZ3_MALT<item>FREQS_NOMFREQ</item></item></item>"
                       "<item>MST1_SSTC</item></group>"
                       "<group header=\"After\" posx=\"0\" posy=\"1\" span=\"1\"><item>MST1_SSTH</item></group></page>",
                dir, &loaded);
        QVERIFY(loaded);
        QVERIFY(faults.messages.isEmpty());
        WizardGroup *g = group(*v, "G");
        // The unknown one is skipped with what it holds.
        QVERIFY(!row(*v, "TOLM1_IN"));
        QCOMPARE(lineOf(g, row(*v, "MST1_THOT")), (QList<QWidget *> {row(*v, "MST1_THOT"), row(*v, "MST1_KSF")}));
        QCOMPARE(lineOf(g, row(*v, "WIZ3_AMBT")),
            (QList<QWidget *> {row(*v, "WIZ3_AMBT"), row(*v, "WIZ3_MALT"), row(*v, "FREQS_NOMFREQ")}));
        // A row's parent is the widget of its line, and the parent of that is the group, hence the
        // two steps up.
        for (const char *name : {"MST1_INPRI", "MST1_SSTC"})
            QCOMPARE(row(*v, name)->parentWidget()->parentWidget(), g);
        QCOMPARE(row(*v, "MST1_SSTH")->parentWidget()->parentWidget(), group(*v, "After"));
    }

    // Children of other names build nothing, and nothing inside them is built.
    void otherChildrenOfAGroupAreSkipped()
    {
        Faults faults;
        QTemporaryDir dir;
        bool loaded = false;
        // The inner group has no position attributes and still loads, because it goes into its
        // parent's layout. A top-level group without them is a fault, as the data of the next test
        // shows.
        auto v = pageView("<page><group header=\"G\" posx=\"0\" posy=\"0\" span=\"1\">"
                          "<radio_item value=\"0\">WIZ3_CURVESEL</radio_item>"
                          "<note><item>MST1_INPRI</item></note><item>TOLM1_IN</item>"
                          "<group header=\"Inner\"><item>MST1_THOT</item></group></group></page>",
            dir, &loaded);
        QVERIFY(loaded);
        QVERIFY(!row(*v, "WIZ3_CURVESEL"));
        QVERIFY(!row(*v, "MST1_INPRI"));
        QVERIFY(row(*v, "TOLM1_IN"));
        QCOMPARE(group(*v, "Inner")->parentWidget(), group(*v, "G"));
        QCOMPARE(row(*v, "MST1_THOT")->parentWidget()->parentWidget(), group(*v, "Inner"));
    }

    // The fault column holds only the beginning of the message, since the reader's own error text
    // may follow it. The malformed page has one sound group before the broken tag, so the fault
    // comes when part of the page has been read.
    void faultsInTheDescription_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QString>("fault");
        QTest::newRow("top-level group without position")
            << QByteArray("<page><group header=\"G\" posx=\"0\"><item>TOLM1_IN</item></group></page>")
            << "Missing position attributes for group.";
        QTest::newRow("condition naming an unknown parameter")
            << QByteArray("<page><group header=\"G\" posx=\"0\" posy=\"0\" span=\"1\">"
                          "<item visib=\"NO_SUCH==1\">TOLM1_IN</item></group></page>")
            << "NO PARAM NO_SUCH";
        QTest::newRow("malformed") << QByteArray("<page><group header=\"G\" posx=\"0\" posy=\"0\" span=\"1\">"
                                                 "<item>TOLM1_IN</item></group><group")
                                   << "Cannot read view xml file:";
    }

    void faultsInTheDescription()
    {
        QFETCH(QByteArray, description);
        QFETCH(QString, fault);
        Faults faults;
        QTemporaryDir dir;
        // Starts as true, so the false checked below can only come from loadView().
        bool loaded = true;
        auto v = pageView(description, dir, &loaded);
        QVERIFY(!loaded);
        QCOMPARE(faults.messages.size(), 1);
        QVERIFY2(faults.messages.first().startsWith(fault), qPrintable(faults.messages.first()));
        // Nothing is calculated or drawn after a fault.
        QVERIFY(!v->graph());
    }

    // ---- Files ----

    void saveAsksOnceThenNotAgain()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("motor.kxwz");
        m_names << file;
        QSignalSpy saves(&view(), &ThermalWizView::saveRequested);
        view().saveFile();
        QCOMPARE(m_asked, 1);
        QCOMPARE(view().currentFile(), file);
        // With the file known, the second save goes straight to the same path. The chooser count
        // stays at 1 while the save signal comes twice.
        QCOMPARE(view().fileKnown(), 1);
        QVERIFY(QFile::exists(file));
        view().saveFile();
        QCOMPARE(m_asked, 1);
        QCOMPARE(saves.count(), 2);
        QCOMPARE(saves.last().first().toString(), file);
    }

    void saveAsAlwaysAsks()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath("first.kxwz");
        const QString second = dir.filePath("second.kxwz");
        m_names << first << second;
        view().saveFileAs();
        view().saveFileAs();
        QCOMPARE(m_asked, 2);
        QCOMPARE(view().currentFile(), second);
        // A cancelled dialog changes nothing.
        view().saveFileAs();
        // The queue is empty by now, so the chooser was called a third time but gave no name.
        QCOMPARE(m_asked, 3);
        QCOMPARE(view().currentFile(), second);
    }

    void failedOpenKeepsTheCurrentFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("motor.kxwz");
        // The first name answers the save and the second the open. The second file is never
        // created, which makes the open fail.
        m_names << file << dir.filePath("missing.kxwz");
        view().saveFileAs();
        view().openFile();
        QCOMPARE(view().currentFile(), file);
        QVERIFY(view().message());
        QCOMPARE(view().message()->icon(), QMessageBox::Critical);
        QCOMPARE(view().message()->windowTitle(), QStringLiteral("Error"));
    }

    void openedFileIsCalculatedAndDrawn()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("motor.kxwz");
        // The same path twice, once for saving and once for opening. The file is saved with
        // TOLM1_TCONST at 0, then the model goes back to 1 and 226.9, so 245.7 after the opening
        // can only come from the file.
        m_names << file << file;
        edit("TOLM1_TCONST", "0");
        view().saveFileAs();
        edit("TOLM1_TCONST", "1");
        QCOMPARE(m_wizard->value("WIZ3_TTRIP"), QStringLiteral("226.9"));
        view().openFile();
        QCOMPARE(m_wizard->value("WIZ3_TTRIP"), QStringLiteral("245.7"));
        QCOMPARE(view().graph()->chart()->series().size(), 3);
        QCOMPARE(view().currentFile(), file);
    }

    // Values the model corrects on opening, and parameters the file does not set, are named in a warning.
    void openingWarnings()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("motor.kxwz");
        m_names << file << file;
        view().saveFileAs();
        QByteArray content = wizardtest::readAll(file);
        // The tab after the name is part of the search, so a longer name that begins the same way
        // can't match.
        const int at = content.indexOf("TOLM1_TCONST\t");
        QVERIFY(at >= 0);
        const int end = content.indexOf('\n', at);
        content.replace(at, end - at, "TOLM1_TCONST\tnan");
        // And the last line is gone.
        content.chop(1);
        // The chop removed the final line break, so the last break left is the one before the last
        // line. For example, "a\nb\n" becomes "a\nb" and then "a\n".
        content = content.left(content.lastIndexOf('\n') + 1);
        QVERIFY(wizardtest::writeAll(file, content));
        view().openFile();
        // One opening can raise both warnings, so each box is looked up by its object name and not
        // through message().
        auto *corrected = view().findChild<QMessageBox *>("motorWizCorrections");
        QVERIFY(corrected && corrected->isVisible());
        QVERIFY2(corrected->text().contains("TOLM1_TCONST: nan in the file"), qPrintable(corrected->text()));
        auto *missing = view().findChild<QMessageBox *>("motorWizMissing");
        QVERIFY(missing && missing->isVisible());
        QVERIFY2(missing->text().contains("does not set 1 parameter(s) of this wizard"), qPrintable(missing->text()));
    }

    // ---- The relay ----

    void connectSendsTheEditedAddress()
    {
        QSignalSpy connects(&view(), &ThermalWizView::connectRequested);
        QSignalSpy disconnects(&view(), &ThermalWizView::disconnectRequested);
        view().setIp("192.168.0.10");
        // Typed over the address given by setIp(), so the signal must carry the field's present
        // text.
        view().addressField()->setText("192.168.0.11");
        view().connectButton()->click();
        QCOMPARE(connects.count(), 1);
        QCOMPARE(connects.first().first().toString(), QStringLiteral("192.168.0.11"));
        view().setOnlineMode(1);
        // The same button now asks to disconnect, because the online mode is 1. The connect count
        // must stay at 1.
        view().connectButton()->click();
        QCOMPARE(connects.count(), 1);
        QCOMPARE(disconnects.count(), 1);
    }

    // The program's exit asks about what the user entered (not about calculated values): save, discard, stay.
    void exitAsksAboutUnsavedEdits_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("saved");
        QTest::newRow("save") << int(QMessageBox::Save) << true << true;
        QTest::newRow("discard") << int(QMessageBox::Discard) << true << false;
        QTest::newRow("stay") << int(QMessageBox::Cancel) << false << false;
    }
    void exitAsksAboutUnsavedEdits()
    {
        QFETCH(int, answer);
        QFETCH(bool, ends);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("motor.kxwz"));
        // Replaces the chooser from init() with a fixed path, which only the "save" answer should
        // lead to.
        view().setFileChooser([path](ThermalWizView::FileDialogKind) { return path; });
        int asked = 0;
        // Answers in place of a modal box, which would otherwise wait for a user.
        view().exitQuestion = [&asked, answer] {
            ++asked;
            return answer;
        };
        // Calculated on construction: nothing unsaved yet.
        QVERIFY(view().confirmExit());
        QCOMPARE(asked, 0);
        WizardItem *row = nullptr;
        for (WizardItem *item : view().findChildren<WizardItem *>()) {
            if (item->parameter() && item->parameter()->name == QLatin1String("MST1_INPRI"))
                row = item;
        }
        QVERIFY(row);
        emit row->dataChanged(QStringLiteral("MST1_INPRI"), QStringLiteral("153"));
        // Save and Discard let the program end and Cancel keeps it open. The file may exist only
        // after Save.
        QCOMPARE(view().confirmExit(), ends);
        QCOMPARE(asked, 1);
        QCOMPARE(QFile::exists(path), saved);
    }

    // Online the write goes to the relay, offline into the open package: Write is on in both.
    void writeIsEnabledOnlineAndOffline()
    {
        QVERIFY(view().writeButton()->isEnabled());
        const QImage connectIcon = QIcon(":/thermalwiz/res/connect.png").pixmap(32).toImage();
        const QImage disconnectIcon = QIcon(":/thermalwiz/res/disconnect.png").pixmap(32).toImage();
        // A check on the test itself: if the icons failed to load or were alike, the comparisons
        // below would prove nothing. They are compared as images because QIcon has no equality
        // operator.
        QVERIFY(!connectIcon.isNull() && connectIcon != disconnectIcon);
        QCOMPARE(view().connectButton()->icon().pixmap(32).toImage(), connectIcon);
        view().setOnlineMode(1);
        QVERIFY(view().writeButton()->isEnabled());
        QCOMPARE(view().connectButton()->icon().pixmap(32).toImage(), disconnectIcon);
        QCOMPARE(view().connectButton()->toolTip(), QStringLiteral("Connect"));
        view().setOnlineMode(0);
        QVERIFY(view().writeButton()->isEnabled());
        QCOMPARE(view().connectButton()->icon().pixmap(32).toImage(), connectIcon);
    }

    // The confirmation tells the truth: only a write the relay took is confirmed.
    void writeOutcomeIsToldAsItWas_data()
    {
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("written") << true << int(QMessageBox::Information) << "Motor Wizard"
                                 << "Values have been written to the relay.";
        QTest::newRow("failed") << false << int(QMessageBox::Critical) << "Error" << WizardWriteWatch::failedText();
    }

    void writeOutcomeIsToldAsItWas()
    {
        QFETCH(bool, success);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // Here only the spy listens to the write request, so the test reports the outcome itself
        // through valuesWritten().
        ThermalWizView bare;
        QSignalSpy requests(&bare, &ThermalWizView::writeToRelayRequested);
        bare.setOnlineMode(1);
        bare.writeButton()->click();
        QCOMPARE(requests.count(), 1);
        bare.valuesWritten(success);
        QVERIFY(bare.message());
        QCOMPARE(int(bare.message()->icon()), icon);
        QCOMPARE(bare.message()->windowTitle(), title);
        QCOMPARE(bare.message()->text(), text);
        // A second completion without a write says nothing more.
        bare.message()->close();
        // The closed box need not be gone at once, so this runs the event loop until message() is
        // null. Otherwise the last check could see the old box.
        QTRY_VERIFY(!bare.message());
        bare.valuesWritten(true);
        QVERIFY(!bare.message());
    }

    void linkLostDuringTheWriteIsAFailure()
    {
        ThermalWizView bare;
        bare.setOnlineMode(1);
        bare.writeClicked();
        // A refused value is reported while the write is still pending. Going offline then has to
        // end that write as a failure, with a message that names the lost link.
        bare.writeRefused({"TOLM1_IN"}, {"1.05"});
        bare.setOnlineMode(0);
        QVERIFY(bare.message());
        QCOMPARE(bare.message()->icon(), QMessageBox::Critical);
        QVERIFY(bare.message()->text().contains("lost"));
    }

    // ---- The manual ----

    void manualLinkLeadsToThePage_data()
    {
        // The folder names hold characters with a meaning in HTML, in script strings or in URLs.
        // "100%2" looks like the start of a percent escape, so the percent sign must itself be
        // encoded.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("page");
        QTest::newRow("plain") << "program"
                               << "11";
        QTest::newRow("quote and angle") << "pro\"gr<am>"
                                         << "11";
        QTest::newRow("apostrophe, ampersand, percent") << "it's & 100%2"
                                                        << "7";
        QTest::newRow("no page") << "program"
                                 << "";
    }

    void manualLinkLeadsToThePage()
    {
        QFETCH(QString, folder);
        QFETCH(QString, page);
        QTemporaryDir work;
        QTemporaryDir programs;
        const QString program = programs.filePath(folder);
        QVERIFY(QDir().mkpath(program));
        const QString before = QDir::currentPath();
        setWorkDirectory(work.path());
        // The manual is looked for in the current folder, so that is switched just for the call.
        // It is restored before any check, because a failing check leaves the test at once.
        QVERIFY(QDir::setCurrent(program));
        view().openManual(page);
        QDir::setCurrent(before);

        const QString link = work.filePath("redirect.html");
        // What gets opened is the redirect page in the work folder, not the manual itself.
        QCOMPARE(m_opened, (QList<QUrl> {QUrl::fromLocalFile(link)}));
        QVERIFY(!view().message());
        const QString html = QString::fromUtf8(wizardtest::readAll(link));
        QVERIFY(html.contains("Page Redirection"));
        // Every target in the page (refresh, script, link) is the same, and it leads to the manual in the
        // program's folder at the page's anchor.
        const QRegularExpression target("(file://[^\"; <]*)");
        // A target ends at a quote, semicolon, space or angle bracket, so one of these left
        // unencoded in the path would cut it short and fail the comparison with the real folder.
        QStringList targets;
        for (auto it = target.globalMatch(html); it.hasNext();)
            targets << it.next().captured(1);
        QCOMPARE(targets.size(), 3);
        QCOMPARE(targets.count(targets.first()), 3);
        const QUrl url(targets.first());
        QCOMPARE(QFileInfo(url.toLocalFile()).absoluteFilePath(),
            QFileInfo(program + "/motor_manual.html").absoluteFilePath());
        // Page "11" gives the anchor "pf11", and an empty page gives just "pf".
        QCOMPARE(url.fragment(), "pf" + page);
    }

    void manualLinkThatCannotBeWrittenOpensNothing()
    {
        QTemporaryDir work;
        // This folder is never created, so the redirect page can't be written. The view must then
        // report the error and open nothing.
        setWorkDirectory(work.filePath("gone"));
        view().openManual("11");
        QVERIFY(m_opened.isEmpty());
        QVERIFY(view().message());
        QCOMPARE(view().message()->icon(), QMessageBox::Critical);
        QVERIFY(view().message()->text().startsWith("Cannot open manual, error when creating link: "));
    }

    void infoModeOpensTheRowsPage()
    {
        QTemporaryDir work;
        setWorkDirectory(work.path());
        WizardGroup *environment = group(view(), "Environmental settings");
        emit row(view(), "TOLM1_NEMACL")->infoRequested("11");
        emit environment->infoRequested(QString());
        QCOMPARE(m_opened.size(), 2);
        // The second request wrote over the page of the first. The quote right after "pf" shows
        // that the group's empty page was used, since the row's request would give "pf11".
        QVERIFY(wizardtest::readAll(work.filePath("redirect.html")).contains("motor_manual.html#pf\""));
    }

    // ---- The window ----

    void windowIsBuiltAsItsParts()
    {
        QVERIFY(view().windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(view().windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(view().size(), QSize(1500, 800));
        QVERIFY(view().findChild<QWidget *>("scrollWidget"));
        QCOMPARE(view().openButton()->toolTip(), QStringLiteral("Open"));
        QCOMPARE(view().saveAsButton()->toolTip(), QStringLiteral("Save as.."));
        QCOMPARE(view().writeButton()->toolTip(), QStringLiteral("Write values to the relay"));
        QCOMPARE(view().openButton()->iconSize(), QSize(32, 32));
    }

    void secondShowKeepsTheValues()
    {
        QTemporaryDir dir;
        m_names << dir.filePath("motor.kxwz");
        edit("WIZ3_INJECTED_I", "500");
        view().saveFileAs();
        view().show();
        // Closing must only hide the window: the same view is used and shown again below, with its
        // value, editor text and file name intact.
        view().close();
        QVERIFY(!view().isVisible());
        view().show();
        QCOMPARE(m_wizard->value("WIZ3_INJECTED_I"), QStringLiteral("500"));
        QCOMPARE(editorText(row(view(), "WIZ3_INJECTED_I")), QStringLiteral("500"));
        QCOMPARE(view().currentFile(), dir.filePath("motor.kxwz"));
    }
};

// The macro supplies main() and the application object the widgets need. The class is declared in
// a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(tst_ThermalWizView)
#include "tst_thermalwizview.moc"
