/*
 * Tests how a Group turns the GroupStruct of a menu page into LabelItem rows, and how those rows
 * follow the value cache, against a FakeHost with a sample relay. init() makes a new host for each
 * test; most tests then build a group on m_page through group(), write values into the host's
 * cache and call updateVisibility() to have the rows take them up. What they check is which
 * parameter each row is bound to, where it stands, whether it is hidden and what an edit writes
 * back. The number of rows built per slice is a static setting of Group, so tests that change it
 * rely on cleanup() to put it back.
 */
#include "pagestest.h"

#include "pages/binaryselector.h"
#include "pages/group.h"
#include "pages/labelitem.h"
#include "pages/selectblock.h"
#include "paramdb/graphstruct.h"
#include "paramdb/menurecords.h"
#include "ui_group.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using pagestest::FakeHost;

// Where a widget stands in a grid layout, as (column, row).
static QPoint gridPosition(QGridLayout *grid, QWidget *w)
{
    // A widget that is not in the grid has index -1, for which Qt leaves these as they are: the
    // result is then (-1, -1), which matches no expected place.
    int row = -1, column = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(w), &row, &column, &rs, &cs);
    return QPoint(column, row);
}

class tst_Group : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Declared ahead of m_page, so that destruction too takes the page and its groups before the
    // host whose raw pointer they were given.
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<QWidget> m_page;
    // The setting as it was before the first test, for cleanup() to restore.
    int m_rowsPerSlice = 0;

    db_param_handle_t h(const char *name) const { return m_host->h(name); }
    std::shared_ptr<GroupStruct> overviewGroup(int k) const
    {
        // Of the menu "9" the tests use group 0, the grid of trip stages, group 1, rebound by
        // SG_EDIT, and group 2, with rows tied to TIME_SYNC. An index past the end gives a null
        // record.
        return m_host->description.parseMenu("9")->pageGroups.value(k);
    }
    // A group set up on a page as the settings pages do it, and shown (its rows are built).
    Group *group(std::shared_ptr<GroupStruct> record, bool show = true)
    {
        // Replacing the page deletes the one before with its group and rows, so pointers from an
        // earlier call of group() are dead after this. A test that compares two builds has to copy
        // what it needs first.
        m_page = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_page.get());
        Group *g = Group::setUp(m_host.get(), m_page.get(), layout, record, "9");
        if (show) {
            m_page->show();
            // Only a warning, because QVERIFY returns without a value and so cannot stand in a
            // function that returns a pointer.
            if (!QTest::qWaitForWindowExposed(m_page.get()))
                qWarning("page not shown");
        }
        return g;
    }
    static std::shared_ptr<GroupStruct> record(const QStringList &names, FakeHost &host)
    {
        auto r = std::make_shared<GroupStruct>();
        r->header = "Test group";
        r->itemNames = names;
        // Names and handles run in parallel, with an entry for an unknown name too; this is how
        // missingParameterShiftsNothing gets a gap into the record.
        for (const QString &name : names)
            r->itemHandles << int(host.db->handleByName(name));
        return r;
    }
    static QStringList texts(const QList<LabelItem *> &rows)
    {
        QStringList list;
        for (LabelItem *row : rows)
            list << row->attributeText();
        return list;
    }

    // What a settled page shows: each row's text, editor text, shown state and place.
    struct Shown
    {
        // One entry per row in each list, held as plain values, so that they outlive the page they
        // were read from.
        QStringList texts, values;
        QList<bool> visible;
        QList<QRect> places;
    };
    static Shown shown(Group *g)
    {
        Shown s;
        // rows() first builds whatever slices are still left, so this must not be called where a
        // test wants to see a half-built group.
        for (LabelItem *row : g->rows()) {
            s.texts << row->attributeText();
            s.values << row->lineEditText();
            s.visible << row->isVisible();
            s.places << row->geometry();
        }
        return s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_rowsPerSlice = Group::rowsPerSlice();
    }
    void init()
    {
        m_host = pagestest::sampleHost(m_dir.path());
        QVERIFY(m_host);
    }
    void cleanup()
    {
        // QtTest runs this after a failed test as well, so a slice size set by one test does not
        // reach the next. The page goes before the host that its widgets work with.
        Group::setRowsPerSlice(m_rowsPerSlice);
        m_page.reset();
        m_host.reset();
    }

    void form()
    {
        // No host, no record and no show: what is checked here comes from the form and the
        // constructor alone.
        Group g;
        QCOMPARE(g.objectName(), QString("Group"));
        QCOMPARE(g.size(), QSize(192, 86));
        QCOMPARE(g.font().pointSize(), 14);
        QVERIFY(g.font().bold());
        QCOMPARE(g.form()->toggleButton->text(), QString("-"));
        QCOMPARE(g.form()->toggleButton->maximumSize(), QSize(25, 25));
        QVERIFY(!g.form()->pushButton_popup->icon().isNull());
        // The pop-out button shows only where a builder connects it.
        QVERIFY(g.form()->pushButton_popup->isHidden());
        QVERIFY(!g.form()->pushButton_popup->isEnabled());
        g.setPopUpEnabled(true);
        QVERIFY(!g.form()->pushButton_popup->isHidden());
        QVERIFY(g.isExpanded());
        // Rows come with the first show, and this group is never shown.
        QVERIFY(!g.isBuilt());
    }

    void listRowsOnFirstShow()
    {
        const auto general = m_host->description.parseMenu("0")->pageGroups.at(1); // measuring transformers
        // Left unshown, so that what setUp() does by itself can be told from what the first show
        // adds: title, registration with the host and default values are there while the list of
        // rows is still empty.
        Group *g = group(general, false);
        QVERIFY(g->rows().isEmpty());
        QCOMPARE(g->title(), QString("Measuring transformers"));
        // The path comes from the "9" that group() passes to setUp(), not from the menu "0" that
        // the record was taken from.
        QCOMPARE(g->accessibleName(), QString("9"));
        QCOMPARE(m_host->viewWidgets, QList<QWidget *>({g}));
        QCOMPARE(g->defaultValues().first(), QString("400"));
        m_page->show();
        QTRY_VERIFY(g->isBuilt());
        QCOMPARE(g->rows().size(), 6);
        QCOMPARE(g->rows().first()->attributeText(), QString("Phase CT primary current"));
        QCOMPARE(g->rows().first()->lineEditText(), QString("400"));
        QCOMPARE(g->rowHandles().first(), h("CT_PRI"));
        // Rows stand ahead of anything else in the content.
        QCOMPARE(g->contentLayout()->indexOf(g->rows().first()), 0);
        // A second show builds nothing.
        QList<LabelItem *> rows = g->rows();
        m_page->hide();
        m_page->show();
        // The lists hold pointers, so being equal means that the same row widgets are still there,
        // not merely rows that look alike.
        QCOMPARE(g->rows(), rows);
        // Each show hands the page path to the window a moment later.
        QTRY_COMPARE(m_host->viewPath, QString("9"));
    }

    void requiredGrid()
    {
        Group *g = group(overviewGroup(0));
        QVERIFY(g->isRequired());
        QVERIFY(g->styleSheet().contains("LabelItem{max-width: 190px;"));
        QCOMPARE(g->rows().size(), 13);
        auto *grid = g->findChild<QGridLayout *>();
        QVERIFY(grid);
        const auto at = [grid](QWidget *w) { return gridPosition(grid, w); };
        // Value rows 1, 3, 5 without their own labels.
        for (int i = 0; i < 13; ++i) {
            // Six columns to a band, and two grid rows to a band with the heading above the value.
            // Row 7 is in column 7 % 6 = 1 and grid row 2 * (7 / 6) + 1 = 3; row 12, the last, is
            // in column 0 and grid row 5.
            QCOMPARE(at(g->rows().at(i)), QPoint(i % 6, 2 * (i / 6) + 1));
            QVERIFY(g->rows().at(i)->findChild<QLabel *>("label_Attribute")->isHidden());
        }
        // Headings in rows 0, 2, 4: every band's first column, and the first band's other columns
        // without the band's text.
        QCOMPARE(texts(g->headingLabels()),
                 QStringList({"Trip 1", "current", "delay", "direction", "output", "LED", "Trip 2", "Trip 3"}));
        // Headings 0 to 5 belong to the first band, 6 and 7 start the second and third. Each of
        // them is in the even grid row just above the values of its band.
        QCOMPARE(at(g->headingLabels().at(0)), QPoint(0, 0));
        QCOMPARE(at(g->headingLabels().at(5)), QPoint(5, 0));
        QCOMPARE(at(g->headingLabels().at(6)), QPoint(0, 2));
        QCOMPARE(at(g->headingLabels().at(7)), QPoint(0, 4));
        QCOMPARE(grid->columnMinimumWidth(3), 200);
    }

    void requiredGridBandOfAnUnknownParameter()
    {
        // The parameter that starts the second band is one the relay lacks: the band still takes its own
        // rows, so that nothing is drawn over the first band.
        auto r = std::make_shared<GroupStruct>(*overviewGroup(0));
        // Changes a copy: the record itself belongs to the parsed description. Item 6 is the first
        // of the second band, as 6 / 6 = 1.
        r->itemNames[6] = "NO_SUCH_PARAMETER";
        r->itemHandles[6] = 0;
        Group *g = group(r);
        QCOMPARE(g->rows().size(), 12);
        auto *grid = g->findChild<QGridLayout *>();
        QVERIFY(grid);
        const auto at = [grid](QWidget *w) { return gridPosition(grid, w); };
        for (int i = 0; i < 12; ++i) {
            // The rows after the missing one keep the places they have in the record. Row 6 is
            // item 7 and stands in column 1, grid row 3, which leaves column 0 of that band empty;
            // row 11 is item 12 and stands in column 0, grid row 5.
            const int position = i < 6 ? i : i + 1;
            QCOMPARE(at(g->rows().at(i)), QPoint(position % 6, 2 * (position / 6) + 1));
        }
        QCOMPARE(texts(g->headingLabels()),
            QStringList({"Trip 1", "current", "delay", "direction", "output", "LED", "Trip 3"}));
        // "Trip 2" went with the parameter that carried it, yet "Trip 3" stays in grid row 4 and
        // does not move up.
        QCOMPARE(at(g->headingLabels().last()), QPoint(0, 4));
    }

    void collapseAndExpand()
    {
        Group *g = group(overviewGroup(0));
        g->form()->toggleButton->click();
        QVERIFY(!g->isExpanded());
        QVERIFY(g->content()->isHidden());
        QCOMPARE(g->form()->toggleButton->text(), QString("+"));
        // Hiding the content is not enough to make the group small: its height is capped as well,
        // and expanding has to lift the cap.
        QCOMPARE(g->maximumHeight(), 60);
        g->form()->toggleButton->click();
        QVERIFY(g->isExpanded());
        QVERIFY(!g->content()->isHidden());
        QCOMPARE(g->form()->toggleButton->text(), QString("-"));
        // QWIDGETSIZE_MAX, the value by which Qt means no limit.
        QCOMPARE(g->maximumHeight(), 16777215);
    }

    void useIndexRebinds()
    {
        Group *g = group(overviewGroup(1));
        QVERIFY(g->usesIndex());
        QCOMPARE(g->indexKind(), QString("useindex"));
        QCOMPARE(g->indexHandles(), QList<db_param_handle_t>({h("SG_EDIT")}));
        QCOMPARE(g->rowHandles(), QList<db_param_handle_t>({h("SG_EDIT"), h("CBFP_ENABLE_1"), h("CBFP_CURRENT_1"),
                                                           h("CBFP_DELAY_1")}));
        // Gives instance 3 a value of its own, so that the text in the row tells which instance is
        // shown; instance 1 holds 0.20.
        m_host->cache->writeValue(h("CBFP_CURRENT_3"), "0.55");
        m_host->cache->writeValue(h("SG_EDIT"), "2");
        g->updateVisibility();
        // The index counts from 0 and the names from 1, so index 2 selects the names that end in
        // 3.
        QCOMPARE(g->currentIndex(), 2);
        // Names ending in 1 show the instance the index selects; SG_EDIT ends in no digits.
        QCOMPARE(g->rowHandles(), QList<db_param_handle_t>({h("SG_EDIT"), h("CBFP_ENABLE_3"), h("CBFP_CURRENT_3"),
                                                           h("CBFP_DELAY_3")}));
        // The descriptor of the row has to move along with the handle list of the group, or the
        // row would show one instance and write another.
        QCOMPARE(g->rows().at(2)->descriptor()->handle, h("CBFP_CURRENT_3"));
        QCOMPARE(g->rows().at(2)->lineEditText(), QString("0.55"));
        QCOMPARE(g->rows().at(2)->attributeText(), QString("Breaker failure current"));
        // An edit writes the instance shown.
        g->rows().at(2)->lineEdit()->setText("0.60");
        g->rows().at(2)->editValReturn();
        QCOMPARE(m_host->cached("CBFP_CURRENT_3"), QString("0.60"));
        QCOMPARE(m_host->cached("CBFP_CURRENT_1"), QString("0.20"));
        // Return starts a pause in which the row ignores refreshes. Ending it by hand lets the
        // next updateVisibility() show the new instance without a wait.
        g->rows().at(2)->updateDisableTimeout();
        m_host->cache->writeValue(h("SG_EDIT"), "0");
        g->updateVisibility();
        QCOMPARE(g->rowHandles().at(2), h("CBFP_CURRENT_1"));
        QCOMPARE(g->rows().at(2)->lineEditText(), QString("0.20"));
        // An instance the relay lacks hides the row, and the way back stays.
        m_host->cache->writeValue(h("SG_EDIT"), "3");
        // Index 3 asks for CBFP_CURRENT_4, which the relay has, so the row stays.
        g->updateVisibility();
        QVERIFY(!g->rows().at(2)->isHidden());
        // Index 8 asks for CBFP_CURRENT_9, which it has not.
        m_host->cache->writeValue(h("SG_EDIT"), "8");
        g->updateVisibility();
        QVERIFY(g->rows().at(2)->isHidden());
        // SG_EDIT is a row of this same group; were it hidden with the others, the user could no
        // longer choose a valid index.
        QVERIFY(!g->rows().at(0)->isHidden());
        m_host->cache->writeValue(h("SG_EDIT"), "0");
        g->updateVisibility();
        QVERIFY(!g->rows().at(2)->isHidden());
        QCOMPARE(g->rowHandles().at(2), h("CBFP_CURRENT_1"));
    }

    void printingUseIndexPrintsTheRecordsInstance()
    {
        Group *g = group(overviewGroup(1));
        m_host->cache->writeValue(h("SG_EDIT"), "2");
        g->updateVisibility();
        // The rows are bound to instance 3 by now, but the names printed are those of the record,
        // which end in 1.
        const PrintContent c = g->printContent();
        QCOMPARE(c.title, QString("Breaker failure of the group to edit"));
        QCOMPARE(c.names, QStringList({"SG_EDIT", "CBFP_ENABLE_1", "CBFP_CURRENT_1", "CBFP_DELAY_1"}));
    }

    void visibleIndexTags_data()
    {
        QTest::addColumn<QString>("sync");
        // One flag for each row, in the order of the rows.
        QTest::addColumn<QList<bool>>("visible");
        // Rows: TIME_SYNC, SYNC_TOLERANCE, SNTP_ADDR_1, SNTP_INTERVAL (tag 1), IRIG_* (tag 2), SYNC_LOSS_ALARM.
        QTest::newRow("none") << "0" << QList<bool>({true, true, false, false, false, false, false, true});
        QTest::newRow("SNTP") << "1" << QList<bool>({true, true, true, true, false, false, false, true});
        QTest::newRow("IRIG-B") << "2" << QList<bool>({true, true, false, false, true, true, true, true});
    }
    void visibleIndexTags()
    {
        QFETCH(QString, sync);
        QFETCH(QList<bool>, visible);
        Group *g = group(overviewGroup(2));
        QCOMPARE(g->indexKind(), QString("visible"));
        QList<int> tags;
        for (LabelItem *row : g->rows())
            tags << row->indexTag();
        // -1 marks a row tied to no index value, which stays shown whatever TIME_SYNC holds; the
        // others show only while it equals their tag.
        QCOMPARE(tags, QList<int>({-1, -1, 1, 1, 2, 2, 2, -1}));
        m_host->cache->writeValue(h("TIME_SYNC"), sync);
        g->updateVisibility();
        QList<bool> shown;
        // isHidden() reads the flag of the row itself, so the result does not depend on whether
        // its parents are on the screen.
        for (LabelItem *row : g->rows())
            shown << !row->isHidden();
        QCOMPARE(shown, visible);
        // Printing leaves out the spans of the other index values.
        const PrintContent c = g->printContent();
        // The print follows the index as the rows do: with "1" only the SNTP rows are added to the
        // untagged ones, with "2" only the IRIG ones.
        QCOMPARE(c.names.contains("IRIG_FORMAT"), sync == "2");
        QCOMPARE(c.names.contains("SYNC_LOSS_ALARM"), true);
    }

    void groupCondition_data()
    {
        QTest::addColumn<QString>("op");
        // The value of TIME_SYNC while the group is built. It has to meet the condition, since the
        // test first checks that the group is shown; so the row for != starts from 2, not from 3.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("visible");
        QTest::newRow("== 3 with 3") << "==" << "3" << "3" << true;
        QTest::newRow("== 3 with 4") << "==" << "3" << "4" << false;
        // -1 decides nothing: the group stays as it was, here shown although -1 is not 3.
        QTest::newRow("== 3 with -1 leaves it") << "==" << "3" << "-1" << true;
        QTest::newRow(">= 3 with 2") << ">=" << "3" << "2" << false;
        QTest::newRow(">= 3 with 4") << ">=" << "3" << "4" << true;
        QTest::newRow("<= 3 with 4") << "<=" << "3" << "4" << false;
        QTest::newRow("!= 3 with 3") << "!=" << "2" << "3" << false;
    }
    void groupCondition()
    {
        QFETCH(QString, op);
        QFETCH(QString, start);
        QFETCH(QString, value);
        QFETCH(bool, visible);
        auto r = record({"CT_PRI"}, *m_host);
        // The value of TIME_SYNC stands on the left of the operator and 3 on the right: ">= 3 with
        // 2" asks whether 2 >= 3, and the group hides.
        r->hasRule = true;
        r->ruleType = "visible";
        r->ruleHandle = int(h("TIME_SYNC"));
        r->ruleOperator = op;
        r->ruleValue = 3;
        m_host->cache->writeValue(h("TIME_SYNC"), start);
        Group *g = group(r);
        QVERIFY(g->isVisible());
        // Applied again at every refresh, with every operator.
        m_host->cache->writeValue(h("TIME_SYNC"), value);
        g->updateVisibility();
        QCOMPARE(g->isVisible(), visible);
        // -1 after hiding changes nothing either.
        if (!visible) {
            // The other half of the -1 rule: the data row with -1 begins with a shown group, this
            // one with a hidden group, and neither changes.
            m_host->cache->writeValue(h("TIME_SYNC"), "-1");
            g->updateVisibility();
            QVERIFY(!g->isVisible());
        }
    }

    void longGroupBuiltInSlices_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("sync");
        QTest::addColumn<int>("count");
        QTest::newRow("list") << "0" << 1 << "0" << 6;
        // A span tied to an index value falls across the slices.
        QTest::newRow("visible index, SNTP") << "9" << 2 << "1" << 8;
        QTest::newRow("visible index, IRIG-B") << "9" << 2 << "2" << 8;
    }
    void longGroupBuiltInSlices()
    {
        QFETCH(QString, page);
        QFETCH(int, index);
        QFETCH(QString, sync);
        QFETCH(int, count);
        const std::shared_ptr<GroupStruct> record = m_host->description.parseMenu(page)->pageGroups.value(index);
        QVERIFY(record);
        // Set before both builds, so that the whole and the sliced group start from the same
        // values and hide the same rows.
        m_host->cache->writeValue(h("TIME_SYNC"), sync);
        // Built whole, as every short group is, on a page of a fixed size as in the window.
        Group *g = group(record, false);
        m_page->resize(700, 900);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QCoreApplication::processEvents();
        // Copied now, because the next call of group() deletes this page.
        const Shown whole = shown(g);
        QCOMPARE(whole.texts.size(), count);

        // With 3 rows to a slice the list of 6 takes two slices, and the 8 rows of the index group
        // take slices of 3, 3 and 2.
        Group::setRowsPerSlice(3);
        g = group(record, false);
        m_page->resize(700, 900);
        m_page->show();
        // The show builds the first slice; the rest follow in the idle time.
        QVERIFY(g->isBuilt());
        // Nothing between the show and here may run the event loop, as it would build further
        // slices; so the wait for the window comes only later.
        QVERIFY(g->hasRowsLeft());
        // Counts the child widgets instead of asking rows(), which would finish the build and
        // always find them all.
        QCOMPARE(g->findChildren<LabelItem *>().size(), 3);
        QTRY_VERIFY(!g->hasRowsLeft());
        QCOMPARE(g->findChildren<LabelItem *>().size(), count);
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QCoreApplication::processEvents();
        const Shown sliced = shown(g);
        QCOMPARE(sliced.texts, whole.texts);
        QCOMPARE(sliced.values, whole.values);
        QCOMPARE(sliced.visible, whole.visible);
        QCOMPARE(sliced.places, whole.places);

        // The rest needs VT_PRI, which is looked up in the list of menu "0".
        if (page != "0")
            return;
        // A row of the last slice writes its own parameter and reads a refresh.
        const int k = g->rowHandles().indexOf(h("VT_PRI"));
        // Rows 0 to 2 come from the first slice; from 3 on, a row was built in the idle time.
        QVERIFY(k >= 3);
        LabelItem *row = g->rows().at(k);
        row->lineEdit()->setText("22.0");
        row->editValReturn();
        QCOMPARE(m_host->cached("VT_PRI"), QString("22.0"));
        // Without this the pause after Return would hold back the refresh to 21.0 below.
        row->updateDisableTimeout();
        m_host->cache->writeValue(h("VT_PRI"), "21.0");
        g->updateVisibility();
        QCOMPARE(row->lineEditText(), QString("21.0"));
    }

    void rowsReadRightAfterTheShowAreEveryRow()
    {
        Group::setRowsPerSlice(2);
        Group *g = group(m_host->description.parseMenu("0")->pageGroups.at(1), false);
        m_page->show();
        QVERIFY(g->hasRowsLeft());
        // Whatever walks the rows finishes the build first.
        QCOMPARE(g->rowHandles().size(), 6);
        QVERIFY(!g->hasRowsLeft());
        QCOMPARE(g->rows().size(), 6);
        // The rows added in a hurry must have their values too, not only their widgets.
        QVERIFY(!g->rows().last()->lineEditText().isEmpty());
        for (LabelItem *row : g->rows())
            QVERIFY(!row->isHidden());
        // The tick left behind finds nothing to do.
        QCoreApplication::processEvents();
        // Were the waiting tick to build its slice again, there would be more than six rows here.
        QCOMPARE(g->findChildren<LabelItem *>().size(), 6);
    }

    // The gaps between consecutive shown rows, each row's place taken in the group's content.
    static QList<int> gaps(Group *g)
    {
        QList<int> list;
        QRect previous;
        for (LabelItem *row : g->rows()) {
            // A hidden row is passed over, so the gap then runs from the shown row before it to
            // the shown row after it.
            if (!row->isVisible())
                continue;
            // Rows inside a block have places relative to that block; mapped to the content, all
            // of them can be compared.
            const QRect place(row->mapTo(g->content(), QPoint(0, 0)), row->size());
            if (previous.isValid())
                list << place.top() - previous.bottom();
            previous = place;
        }
        return list;
    }

    void longListStandsInBlocks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perSlice");
        // Two and a half times BlockRows in all, of which the first BlockRows rows need no block.
        // Were BlockRows 20, there would be 50 rows: 20 in the content, then blocks of 20 and 10.
        QTest::newRow("a block and a half, built at once") << RowBlocks::BlockRows * 5 / 2 << 1000;
        QTest::newRow("a block and a half, in slices") << RowBlocks::BlockRows * 5 / 2 << 10;
        // The rows end exactly where a block does, which must not leave an empty block behind.
        QTest::newRow("blocks just full, in slices") << RowBlocks::BlockRows * 3 << 7;
    }
    void longListStandsInBlocks()
    {
        QFETCH(int, rows);
        QFETCH(int, perSlice);
        Group::setRowsPerSlice(perSlice);
        const QStringList names = m_host->description.parseMenu("0")->pageGroups.at(1)->itemNames;
        QStringList many;
        // Repeats the names of the short list until there are enough; the same parameter may come
        // many times, and each entry gets a row of its own.
        for (int i = 0; i < rows; ++i)
            many << names.at(i % names.size());
        Group *g = group(record(many, *m_host), false);
        m_page->resize(700, 900);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QTRY_VERIFY(!g->hasRowsLeft());
        QCoreApplication::processEvents();
        const QList<LabelItem *> built = g->rows();
        QCOMPARE(built.size(), rows);
        // The first rows stand in the content itself, in order and ahead of the rest; each row after
        // them in a block of its own run of rows, the blocks in order after them.
        QBoxLayout *content = g->contentLayout();
        for (int k = 0; k < RowBlocks::BlockRows; ++k)
            QCOMPARE(content->indexOf(built.at(k)), k);
        // Rounds up, so that a block only partly filled counts too. With a BlockRows of 20, 50
        // rows give (50 - 20 + 19) / 20 = 2 and 60 rows give 59 / 20 = 2.
        const int blocks = (rows - RowBlocks::BlockRows + RowBlocks::BlockRows - 1) / RowBlocks::BlockRows;
        for (int k = RowBlocks::BlockRows; k < rows; ++k) {
            QWidget *block = built.at(k)->parentWidget();
            QCOMPARE(block->parentWidget(), g->content());
            // Each block takes one place in the content, after the rows that stand there directly.
            // With a BlockRows of 20, row 45 is in the block at 20 + 25 / 20 = 21, and there at 25
            // % 20 = 5.
            QCOMPARE(content->indexOf(block), RowBlocks::BlockRows + (k - RowBlocks::BlockRows) / RowBlocks::BlockRows);
            QCOMPARE(block->layout()->indexOf(built.at(k)), (k - RowBlocks::BlockRows) % RowBlocks::BlockRows);
        }
        QCOMPARE(g->content()->findChildren<QWidget *>("rowBlock", Qt::FindDirectChildrenOnly).size(), blocks);
        // They read as one list: every row shown, in order, a row's height apart.
        const QList<int> between = gaps(g);
        QCOMPARE(between.size(), rows - 1);
        // Gaps above zero show that the rows follow each other downwards without overlap; the next
        // line shows that they are all alike, also where a block begins.
        QVERIFY(between.first() > 0);
        QCOMPARE(between.count(between.first()), between.size());
        for (LabelItem *row : built)
            QVERIFY(row->isVisible());
    }

    void blockOfHiddenRowsTakesNoPlace()
    {
        // A block of rows that the value of TIME_SYNC hides, between two of rows always shown.
        QStringList many;
        // The first BlockRows of these stand in the content itself and the rest fill the first
        // block. So the SNTP_INTERVAL rows fill the second block exactly, and the VT_PRI rows
        // begin a third.
        for (int i = 0; i < RowBlocks::BlockRows * 2; ++i)
            many << "CT_PRI";
        for (int i = 0; i < RowBlocks::BlockRows; ++i)
            many << "SNTP_INTERVAL";
        for (int i = 0; i < 3; ++i)
            many << "VT_PRI";
        Group *g = group(record(many, *m_host), false);
        m_page->resize(700, 900);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QTRY_VERIFY(!g->hasRowsLeft());
        QCoreApplication::processEvents();
        const QList<LabelItem *> rows = g->rows();
        QWidget *hiddenBlock = rows.at(RowBlocks::BlockRows * 2)->parentWidget();
        QVERIFY(rows.at(RowBlocks::BlockRows * 2)->isHidden());
        // Hiding the rows alone would leave the block in the layout with the spacing around it, so
        // the block has to hide as well.
        QVERIFY(hiddenBlock->isHidden());
        QVERIFY(!rows.last()->parentWidget()->isHidden());
        // The rows either side of the hidden ones stand a row's gap apart, as all others.
        QList<int> between = gaps(g);
        // Shown are the two runs of CT_PRI and the three rows of VT_PRI. One of these gaps spans
        // the hidden block and must be as wide as the others.
        QCOMPARE(between.size(), RowBlocks::BlockRows * 2 + 3 - 1);
        QCOMPARE(between.count(between.first()), between.size());

        m_host->cache->writeValue(h("TIME_SYNC"), "1");
        g->updateVisibility();
        QCoreApplication::processEvents();
        // The block must come back with its rows, as they cannot be seen inside a hidden parent.
        QVERIFY(!hiddenBlock->isHidden());
        QVERIFY(rows.at(RowBlocks::BlockRows * 2)->isVisible());
        between = gaps(g);
        QCOMPARE(between.size(), rows.size() - 1);
        QCOMPARE(between.count(between.first()), between.size());
    }

    void missingParameterShiftsNothing()
    {
        auto r = record({"CT_PRI", "NO_SUCH_PARAMETER", "VT_PRI"}, *m_host);
        Group *g = group(r);
        QCOMPARE(g->rows().size(), 2);
        // Handles are listed by row, not by place in the record: VT_PRI is item 2 there but row 1
        // here, and its value, refresh and write must all go by the row.
        QCOMPARE(g->rowHandles(), QList<db_param_handle_t>({h("CT_PRI"), h("VT_PRI")}));
        QCOMPARE(g->rows().at(1)->lineEditText(), QString("20.0"));
        m_host->cache->writeValue(h("VT_PRI"), "21.0");
        g->updateVisibility();
        QCOMPARE(g->rows().at(0)->lineEditText(), QString("400"));
        QCOMPARE(g->rows().at(1)->lineEditText(), QString("21.0"));
        // Return writes the row's own parameter.
        g->rows().at(1)->lineEdit()->setText("22.0");
        g->rows().at(1)->editValReturn();
        QCOMPARE(m_host->cached("VT_PRI"), QString("22.0"));
        // The neighbour keeps its value, so the entry did not go one row too far up.
        QCOMPARE(m_host->cached("CT_PRI"), QString("400"));
        const PrintContent c = g->printContent();
        QCOMPARE(c.names, QStringList({"CT_PRI", "VT_PRI"}));
    }

    void noValueShowsAnEmptyEditor()
    {
        // A values.txt that ends before VT_PRI.
        QStringList lines = QString::fromLatin1(pagestest::readAll(m_dir.filePath("values.txt"))).split('\n');
        QVERIFY(pagestest::writeAll(m_dir.filePath("values.txt"), lines.mid(0, int(h("CT_PRI")) + 1).join('\n').toLatin1() + '\n'));
        QVERIFY(m_host->loadValues());
        Group *g = group(record({"CT_PRI", "VT_PRI"}, *m_host));
        QCOMPARE(g->rows().at(0)->lineEditText(), QString("400"));
        QCOMPARE(g->rows().at(1)->lineEditText(), QString());
        // The refresh too must leave the editor empty, and not put in a default or the value of
        // another row.
        g->updateVisibility();
        QCOMPARE(g->rows().at(1)->lineEditText(), QString());
    }

    // A row's note (an entry pulled to a bound) takes its own line while it is shown, and the group is as
    // high as before once it is gone: no band of empty space stays behind.
    void noticeLeavesNoBand()
    {
        Group *g = group(record({"CB_OPEN_PULSE", "DR_PRETRIG", "CT_PRI"}, *m_host));
        m_page->resize(900, 500);
        // A new height passes from the row to the group and on to the page, and each step can post
        // another layout request; one round might measure a state halfway.
        const auto settle = [this] {
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::processEvents();
            }
        };
        settle();
        const int groupHeight = g->height();
        const QList<int> rowHeights {g->rows().at(0)->height(), g->rows().at(1)->height(), g->rows().at(2)->height()};
        LabelItem *row = g->rows().at(0);
        row->lineEdit()->selectAll();
        // 12 is above the upper limit of CB_OPEN_PULSE, which is 10.00, so Return pulls it down
        // and the row shows its note.
        QTest::keyClicks(row->lineEdit(), "12");
        QTest::keyClick(row->lineEdit(), Qt::Key_Return);
        QVERIFY(!row->noticeText().isEmpty());
        settle();
        const int noteHeight = row->noticeLabel()->height();
        qWarning("row %d was %d note %d group %d was %d fm %d", row->height(), rowHeights.at(0), noteHeight, g->height(), groupHeight, row->fontMetrics().height());
        // Leaves room for two heights of the note and 4 pixels. A row of 35 with a note of 18 may
        // grow to 35 + 36 + 4 = 75.
        QVERIFY2(row->height() <= rowHeights.at(0) + 2 * noteHeight + 4,
            qPrintable(QString("row %1, was %2, note %3").arg(row->height()).arg(rowHeights.at(0)).arg(noteHeight)));
        QVERIFY2(g->height() <= groupHeight + 2 * noteHeight + 4,
            qPrintable(QString("group %1, was %2, note %3").arg(g->height()).arg(groupHeight).arg(noteHeight)));
        // Typing again clears the note; from here on the heights must be exactly those measured at
        // the start, with no allowance.
        QTest::keyClick(row->lineEdit(), Qt::Key_Backspace);
        QVERIFY(row->noticeText().isEmpty());
        settle();
        QCOMPARE(QList<int>({g->rows().at(0)->height(), g->rows().at(1)->height(), g->rows().at(2)->height()}),
            rowHeights);
        QCOMPARE(g->height(), groupHeight);
    }

    void readOnlyRows()
    {
        Group *g = group(record({"MEAS_IL1", "FR_PHASES_1", "CT_PRI"}, *m_host));
        // Two kinds of editor that carry the read-only state differently, the line editor and the
        // selector of a bit field, then a writable row to show that not every row is locked.
        QVERIFY(g->rows().at(0)->lineEdit()->isReadOnly());
        QVERIFY(g->rows().at(1)->selector()->readOnlyMode);
        QVERIFY(!g->rows().at(2)->lineEdit()->isReadOnly());
    }

    void rowConditions()
    {
        // record() sets neither a rule nor an index for the group, so what hides the second row is
        // the condition of SNTP_INTERVAL itself.
        Group *g = group(record({"TIME_SYNC", "SNTP_INTERVAL"}, *m_host));
        QVERIFY(g->rows().at(1)->isHidden()); // TIME_SYNC is 0
        m_host->cache->writeValue(h("TIME_SYNC"), "1");
        g->updateVisibility();
        QVERIFY(!g->rows().at(1)->isHidden());
    }

    void selectorsAndPrint()
    {
        // Connects the second digital input to the block input of stage I>; the print has to list
        // it by its description, "Digital input 2", not by the name DI2_STATE.
        QVERIFY(pagestest::writeAll(m_dir.filePath("logic.txt"), "#Block script:\nOC1_BLK_1=CONNECT(DI2_STATE)\n"));
        const auto protection = m_host->description.parseMenu("1.0")->pageGroups.at(0);
        Group *g = group(protection);
        QCOMPARE(g->selectBlocks().size(), 2);
        QCOMPARE(g->selectBlocks().at(0)->kind(), SelectBlock::BlockInput);
        QCOMPARE(g->selectBlocks().at(1)->kind(), SelectBlock::SelectOutput);
        const PrintContent c = g->printContent();
        QCOMPARE(c.title, QString("I>"));
        QCOMPARE(c.blockTitles, QStringList({"I> block input", "I> trip"}));
        QCOMPARE(c.blockInputs.first(), QStringList({"Digital input 2"}));
        QVERIFY(c.images.isEmpty());
    }

    void sideBySide()
    {
        auto r = std::make_shared<GroupStruct>();
        r->header = "Graph group";
        r->hasGraph = true;
        auto graph = std::make_shared<GraphStruct>();
        // The outer record has no rows of its own, only a graph section with one sub-group and two
        // child groups, and this is what makes it lay its parts out side by side.
        graph->groups << record({"OC1_PICKUP_1"}, *m_host);
        r->graphs << graph;
        r->subGroups << record({"CT_PRI"}, *m_host) << record({"VT_PRI"}, *m_host);
        Group *g = group(r);
        QVERIFY(qobject_cast<QHBoxLayout *>(g->contentLayout()));
        // The graph section's sub-group, then the two child groups.
        QCOMPARE(g->findChildren<Group *>().size(), 3);
        // The three groups inside and the outer one: nested groups register with the host too.
        QCOMPARE(m_host->viewWidgets.size(), 4);
        // With a row it stacks.
        auto stacked = record({"CT_PRI"}, *m_host);
        stacked->subGroups << record({"VT_PRI"}, *m_host);
        // This call replaces the page, so g must not be used after it.
        QVERIFY(!qobject_cast<QHBoxLayout *>(group(stacked)->contentLayout()));
    }

    void popUp()
    {
        Group *g = group(overviewGroup(0));
        std::shared_ptr<GroupStruct> requested;
        connect(g, &Group::popUpRequested, this, [&requested](std::shared_ptr<GroupStruct> r) { requested = r; });
        // Calls the handler directly, since the button is hidden and disabled until a builder
        // connects it.
        g->popUpClicked();
        QVERIFY(requested);
        // Compares shared pointers: the signal has to carry the very record of the group, not a
        // copy.
        QCOMPARE(requested, g->groupStruct());
    }

    void picture()
    {
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS not set");
        m_page = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_page.get());
        const auto overview = m_host->description.parseMenu("9");
        // Sets up all groups of the menu on one page, which group() cannot do as it makes a new
        // page for each.
        for (const auto &r : overview->pageGroups)
            Group::setUp(m_host.get(), m_page.get(), layout, r, "9");
        m_page->resize(1300, 900);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        // The picture is for looking at by hand; the test itself checks only that it could be
        // saved.
        QVERIFY(m_page->grab().save(folder + "/groups_overview.png"));
    }
};

QTEST_MAIN(tst_Group)
#include "tst_group.moc"
