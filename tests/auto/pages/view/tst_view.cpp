/*
 * Builds View pages against a FakeHost and compares their rows, groups, event lists and debug
 * tables with literal expectations. A menu record, parsed from the host's description or put
 * together by hand, becomes a page through view(); a test then changes the host's cache, events or
 * online state and calls refresh() to see what the page takes over. Host and page are shared
 * members: init() makes a new host, view() replaces the page, and cleanup() drops both. The two
 * slice tests build the same page twice under different row limits and compare text and geometry.
 */
#include "pagestest.h"

#include "pages/binaryselector.h"
#include "pages/group.h"
#include "pages/labelitem.h"
#include "pages/view.h"
#include "paramdb/menurecords.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QLabel>
#include <QtTest>

#include <algorithm>

using pagestest::FakeHost;

class tst_View : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run; debugTable() writes its own files to a subfolder of it.
    QTemporaryDir m_dir;
    std::unique_ptr<FakeHost> m_host;
    // Declared after m_host so that it is destroyed first: the page was handed the host as a raw
    // pointer.
    std::unique_ptr<View> m_view;
    // The slice limit found at start. It is static in Group, so a changed value would carry over
    // into the next test.
    int m_rowsPerSlice = 0;

    db_param_handle_t h(const char *name) const { return m_host->h(name); }
    // The fixture keeps ownership, so the returned pointer lasts only until the next view() call
    // or cleanup(). The host is set before setupView(), which builds the page from the record.
    View *view(std::shared_ptr<ItemStruct> record)
    {
        m_view = std::make_unique<View>();
        m_view->setAccessibleName("4");
        m_view->setMainWindow(m_host.get());
        m_view->setupView(record);
        return m_view.get();
    }
    // itemNames and itemHandles run in parallel. A name the database does not know still adds an
    // entry to both, so index i means the same parameter in each list.
    std::shared_ptr<ItemStruct> items(const QStringList &names) const
    {
        auto r = std::make_shared<ItemStruct>();
        r->kind = "view";
        r->itemNames = names;
        for (const QString &name : names)
            r->itemHandles << int(m_host->db->handleByName(name));
        return r;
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
        // Restored here and not at the end of a test, because a failed QCOMPARE returns from the
        // test at once.
        Group::setRowsPerSlice(m_rowsPerSlice);
        m_view.reset();
        m_host.reset();
    }

    void form()
    {
        View v;
        QCOMPARE(v.objectName(), QString("View"));
        QCOMPARE(v.windowTitle(), QString("Form"));
        QCOMPARE(v.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    }

    void pageOfTheSampleRelay()
    {
        // The measurements page: six groups, no rows of its own.
        View *v = view(m_host->description.parseMenu("4"));
        QVERIFY(v->scrollArea());
        QCOMPARE(v->scrollWidget()->objectName(), QString("scrollWidget"));
        QVERIFY(v->rows().isEmpty());
        QCOMPARE(v->groups().size(), 6);
        for (Group *g : v->groups())
            QCOMPARE(g->accessibleName(), QString("4"));
        QCOMPARE(m_host->viewWidgets.size(), 6);
    }

    // A page of the relay's own values says, online without live edit, that they are read in live
    // edit; a settings page has no such note.
    void measurementPageNamesLiveEdit()
    {
        View *v = view(m_host->description.parseMenu("4"));
        QVERIFY(v->liveEditHint());
        // isVisible() is true only when the parents are shown too, so without this the hint would
        // count as invisible in every state.
        v->show();
        v->refresh();
        QVERIFY(!v->liveEditHint()->isVisible());
        m_host->online = true;
        v->refresh();
        QVERIFY(v->liveEditHint()->isVisible());
        m_host->liveEdit = true;
        v->refresh();
        QVERIFY(!v->liveEditHint()->isVisible());
        // This view() call destroys the page v points to, so it has to be the last check.
        QVERIFY(!view(items({"CT_PRI", "TIME_SYNC"}))->liveEditHint());
    }

    void eventListsOnly()
    {
        // The codes lie on both sides of list 3's edges. Two rows starting with 192 fit a block of
        // 64 codes from 3 * 64 = 192 to 255, which leaves out 65 and 256.
        m_host->events_ = {{"t1", "I> trip", "1", "65"}, {"t2", "Start", "2", "192"}, {"t3", "Back-up", "3", "255"},
            {"t4", "Open", "4", "256"}};
        auto r = std::make_shared<ItemStruct>();
        r->kind = "view";
        r->eventLists = {3};
        View *v = view(r);
        // Only event lists: no scroll area, the list fills the page.
        QVERIFY(!v->scrollArea());
        QCOMPARE(v->eventLists().size(), 1);
        QTreeWidget *list = v->eventLists().first();
        QCOMPARE(list->headerItem()->text(0), QString("Timestamp"));
        QCOMPARE(list->headerItem()->text(3), QString("Code"));
        QCOMPARE(list->columnWidth(1), 200);
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(3), QString("192"));
        // 193 falls into the same block. The tree widget fetched before the refresh is read again
        // after it, so refresh() must fill the existing list, not replace it.
        m_host->events_ << QStringList({"t5", "Re-trip", "5", "193"});
        v->refresh();
        QCOMPARE(list->topLevelItemCount(), 3);
    }

    void debugTable()
    {
        // A relay of 2,300 parameters, handle k holding the value k.
        const QString folder = m_dir.filePath("debug");
        QVERIFY(QDir().mkpath(folder));
        QByteArray parameters;
        QByteArray values = "HEADER 0\n";
        for (int k = 1; k <= 2300; ++k) {
            // For k = 7 this gives a line starting "P7|7|" here and "P7 7" in the values, so a
            // cell's text tells which handle it shows.
            parameters += "P" + QByteArray::number(k) + '|' + QByteArray::number(k)
                + "|-|-|INT32|0|0|100000|1|-|-|-|-|-|0|-|0\n";
            values += "P" + QByteArray::number(k) + ' ' + QByteArray::number(k) + '\n';
        }
        QVERIFY(pagestest::writeAll(folder + "/parameters.txt", parameters));
        QVERIFY(pagestest::writeAll(folder + "/values.txt", values));
        // No page exists yet, as cleanup() dropped the last one, so no View is left pointing at
        // the host replaced here.
        m_host = std::make_unique<FakeHost>();
        QCOMPARE(m_host->db->loadParameterFile(folder + "/parameters.txt"), 0);
        // loadValues() takes no path, so the work directory must be set before it.
        setWorkDirectory(folder);
        QVERIFY(m_host->loadValues());
        auto r = std::make_shared<ItemStruct>();
        r->kind = "view";
        // Each base makes a column of 256 rows, and row r shows handle base + r: row 5 shows 1005
        // and 2005. The last row reaches 2255, still within the 2300 parameters, while 7000 lies
        // beyond them.
        r->debugTables = {QVector<int>({1000, 7000, 2000})};
        View *v = view(r);
        QTreeWidget *table = v->debugTables().first();
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->topLevelItemCount(), 256);
        // An unknown base keeps its column, with an empty header.
        QCOMPARE(table->headerItem()->text(1), QString());
        QCOMPARE(table->selectionMode(), QAbstractItemView::ContiguousSelection);
        v->refresh();
        QCOMPARE(table->topLevelItem(5)->text(0), QString("1005"));
        QCOMPARE(table->topLevelItem(5)->text(2), QString("2005"));
        QCOMPARE(table->topLevelItem(255)->text(2), QString("2255"));
        QCOMPARE(table->topLevelItem(5)->text(1), QString());
        for (int row = 5; row <= 7; ++row)
            table->topLevelItem(row)->setSelected(true);
        // Tabs part the cells and a newline ends each row. The empty middle column still gets its
        // tab, hence two in a row, so the columns stay aligned when pasted.
        QCOMPARE(View::selectedRowsText(table), QString("1005\t\t2005\n1006\t\t2006\n1007\t\t2007\n"));
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v));
        table->setFocus();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("1005\t\t2005\n1006\t\t2006\n1007\t\t2007\n"));
    }

    void rowsReadOnlyAndMissing()
    {
        // Has to be announced before the page is built. QtTest also fails the test if the message
        // never comes.
        QTest::ignoreMessage(QtDebugMsg, "MISSING PARAMETER \"NO_SUCH\"");
        View *v = view(items({"SW_VERSION", "NO_SUCH", "FR_PHASES_1", "CT_PRI"}));
        // Four names give three rows, so CT_PRI is row 2 although it is entry 3 of the record.
        QCOMPARE(v->rows().size(), 3);
        QCOMPARE(v->rowHandles(), QList<db_param_handle_t>({h("SW_VERSION"), h("FR_PHASES_1"), h("CT_PRI")}));
        QVERIFY(v->rows().at(0)->lineEdit()->isReadOnly());
        QVERIFY(v->rows().at(1)->selector()->readOnlyMode);
        QVERIFY(!v->rows().at(2)->lineEdit()->isReadOnly());
        // Each row keeps its own parameter: the missing one shifts nothing.
        QCOMPARE(v->rows().at(2)->lineEditText(), QString("400"));
        m_host->cache->writeValue(h("CT_PRI"), "600");
        v->refresh();
        QCOMPARE(v->rows().at(2)->lineEditText(), QString("600"));
        QCOMPARE(v->rows().at(1)->bitButton()->text(), QString("1"));
        // setText() does not count as the user finishing an edit, so editValReturn() is called
        // directly to carry the value into the host's cache.
        v->rows().at(2)->lineEdit()->setText("650");
        v->rows().at(2)->editValReturn();
        QCOMPARE(m_host->cached("CT_PRI"), QString("650"));
    }

    void rowConditionAtRefresh()
    {
        View *v = view(items({"TIME_SYNC", "SNTP_INTERVAL"}));
        v->refresh();
        // The page is never shown, so isVisible() would be false for every row; isHidden() tells
        // whether the row itself was hidden.
        QVERIFY(v->rows().at(1)->isHidden());
        m_host->cache->writeValue(h("TIME_SYNC"), "1");
        v->refresh();
        QVERIFY(!v->rows().at(1)->isHidden());
        m_host->cache->writeValue(h("TIME_SYNC"), "0");
        v->refresh();
        QVERIFY(v->rows().at(1)->isHidden());
        // The last refresh hid SNTP_INTERVAL, and the printed names must leave it out as well.
        const PrintContent c = v->printContent();
        QCOMPARE(c.names, QStringList({"TIME_SYNC"}));
        QVERIFY(c.title.isEmpty());
    }

    void aSelfHiddenRowStaysHidden()
    {
        // The overcurrent mask has no more than 32 texts: its upper half hides itself.
        View *v = view(items({"OC_EVMASKL", "OC_EVMASKH", "ARC_EVMASKH"}));
        QVERIFY(v->rows().at(1)->selfHidden());
        // A refresh shows and hides rows by their conditions and must not bring back one that hid
        // itself. ARC_EVMASKH, also an upper half, stays shown as the counterpart.
        v->refresh();
        QVERIFY(!v->rows().at(0)->isHidden());
        QVERIFY(v->rows().at(1)->isHidden());
        QVERIFY(!v->rows().at(2)->isHidden());
    }

    // The page's groups built in slices settle on what a build on the show makes.
    void groupsBuiltInSlicesSettleAsOnePage()
    {
        // Turns each row into one string of name, value, visibility, position and size. Positions
        // are relative to the scroll widget, so the scroll offset does not matter.
        const auto shownRows = [](View *v) {
            QStringList list;
            for (Group *g : v->groups()) {
                for (LabelItem *row : g->rows()) {
                    const QPoint at = row->mapTo(v->scrollWidget(), QPoint());
                    list << QString("%1=%2 %3 %4,%5 %6x%7")
                                .arg(row->attributeText(), row->lineEditText())
                                .arg(row->isVisible())
                                .arg(at.x())
                                .arg(at.y())
                                .arg(row->width())
                                .arg(row->height());
                }
            }
            return list;
        };
        // The limit is set before the page is built, and the window size is fixed so that the
        // geometry of two builds can be compared.
        const auto settledView = [this](int rowsPerSlice) {
            Group::setRowsPerSlice(rowsPerSlice);
            View *v = view(m_host->description.parseMenu("4"));
            v->resize(800, 600);
            v->show();
            return v;
        };
        View *v = settledView(m_rowsPerSlice);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QCoreApplication::processEvents();
        const QStringList whole = shownRows(v);
        const int height = v->scrollWidget()->height();

        // Destroys the first page; whole and height are copies and outlive it.
        v = settledView(2);
        const auto rowsLeft = [](View *v) {
            return std::any_of(v->groups().cbegin(), v->groups().cend(), [](Group *g) { return g->hasRowsLeft(); });
        };
        // Without rows left over, the loop below would not run and the test would prove nothing.
        QVERIFY(rowsLeft(v));
        // Between the slices the rows built keep at least their own height: the page around a group
        // that grew is laid out before it paints again.
        const auto squeezedRows = [](View *v) {
            QStringList squeezed;
            for (LabelItem *row : v->scrollWidget()->findChildren<LabelItem *>()) {
                if (row->isVisible() && row->height() < row->minimumSizeHint().height())
                    squeezed << row->attributeText();
            }
            return squeezed;
        };
        // The bound turns a build that never finishes into a failure of the check after the loop,
        // not a hang.
        for (int pass = 0; pass < 1000 && rowsLeft(v); ++pass) {
            QCoreApplication::processEvents();
            QCOMPARE(squeezedRows(v), QStringList());
        }
        QVERIFY(!rowsLeft(v));
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QCoreApplication::processEvents();
        QCOMPARE(shownRows(v), whole);
        QCOMPARE(v->scrollWidget()->height(), height);
    }

    // A page of many rows of its own builds the first at once and the rest in the idle time; refreshed
    // before they are all there, the later rows follow the visibility rules and show the values.
    void longPageBuiltInSlices_data()
    {
        QTest::addColumn<bool>("readEarly");
        QTest::newRow("filled in the idle time") << false;
        QTest::newRow("rows read at once") << true;
    }
    void longPageBuiltInSlices()
    {
        QFETCH(bool, readEarly);
        QStringList names;
        // Two full blocks and a part of one, so that both sizes occur.
        const int count = RowBlocks::BlockRows * 2 + 20;
        for (int i = 0; i < count; ++i)
            names << (i % 3 == 0 ? "CT_PRI" : i % 3 == 1 ? "SNTP_INTERVAL" : "VT_PRI");
        // refresh() follows before control returns to the test's event loop, so in the sliced run
        // it meets a page whose later rows are not built yet.
        const auto page = [&] {
            std::shared_ptr<ItemStruct> record = items(names);
            record->pageGroups << m_host->description.parseMenu("0")->pageGroups.at(1);
            View *v = view(record);
            v->resize(800, 600);
            v->show();
            v->refresh();
            return v;
        };
        const auto shownRows = [](View *v) {
            QStringList list;
            for (LabelItem *row : v->rows()) {
                // A hidden row has no place.
                if (!row->isVisible()) {
                    list << QString("%1=%2 hidden").arg(row->attributeText(), row->lineEditText());
                    continue;
                }
                const QPoint at = row->mapTo(v->scrollWidget(), QPoint());
                list << QString("%1=%2 %3 %4,%5 %6x%7")
                            .arg(row->attributeText(), row->lineEditText())
                            .arg(row->isVisible())
                            .arg(at.x())
                            .arg(at.y())
                            .arg(row->width())
                            .arg(row->height());
            }
            return list;
        };
        View *v = page();
        QVERIFY(QTest::qWaitForWindowExposed(v));
        // The idle-time build needs a running event loop, which QTRY_VERIFY keeps turning until
        // the condition holds or its timeout passes.
        QTRY_VERIFY(!v->hasRowsLeft());
        QCoreApplication::processEvents();
        const QStringList whole = shownRows(v);
        QCOMPARE(whole.size(), count);

        Group::setRowsPerSlice(10);
        // Changed between the two builds, so rows made late must show the current value.
        m_host->cache->writeValue(h("CT_PRI"), "650");
        v = page();
        // Counts the widgets that exist. v->rows() cannot serve here, as it builds the rest first;
        // the rows inside the page's group are left out of the count.
        const QList<LabelItem *> made = v->findChildren<LabelItem *>();
        QCOMPARE(std::count_if(made.cbegin(), made.cend(),
                     [v](LabelItem *row) { return !v->groups().first()->isAncestorOf(row); }),
            10);
        QVERIFY(v->hasRowsLeft());
        if (readEarly) {
            QCOMPARE(v->rows().size(), count);
            QVERIFY(!v->hasRowsLeft());
        }
        QTRY_VERIFY(!v->hasRowsLeft());
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QCoreApplication::processEvents();
        const QList<LabelItem *> rows = v->rows();
        QCOMPARE(rows.size(), count);
        // SNTP_INTERVAL is hidden while TIME_SYNC is 0.
        QCOMPARE(names.at(count - 3), QString("SNTP_INTERVAL"));
        QVERIFY(rows.at(count - 3)->isHidden());
        QCOMPARE(rows.last()->lineEditText(), QString("650"));
        // The rows stand ahead of the page's group, as a page built at once has them.
        QBoxLayout *layout = qobject_cast<QBoxLayout *>(v->scrollWidget()->layout());
        // The index fits the first BlockRows rows standing singly in the layout, followed by two
        // blocks for the other BlockRows + 20.
        QCOMPARE(layout->indexOf(v->groups().first()), RowBlocks::BlockRows + 2);
        QStringList sliced = shownRows(v);
        QCOMPARE(sliced.size(), whole.size());
        // Apart from the 400 that became 650, text, visibility and geometry must match the first
        // build row by row.
        for (int k = 0; k < count; ++k)
            QCOMPARE(sliced.at(k), QString(whole.at(k)).replace("=400 ", "=650 "));
    }

    void picture()
    {
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS not set");
        View *v = view(m_host->description.parseMenu("1.0"));
        v->resize(1100, 1400);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v));
        // Runs the event loop for a while, so that rows built in idle time and pending repaints
        // get in before the grab.
        QTest::qWait(300);
        QVERIFY(v->grab().save(folder + "/view_protection.png"));
    }
};

// Creates the QApplication that widgets and the clipboard need. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(tst_View)
#include "tst_view.moc"
