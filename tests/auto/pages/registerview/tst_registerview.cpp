/*
 * Checks the table of fault registers that RegisterView builds: which register lands in which row,
 * how raw field values become cell text, and what copying and printing take from the cells. view()
 * builds the widget for a menu path from the current host, so a test writes its raw values before
 * that call, or calls updateRegisters() after a later write. useFixture() swaps the host for one
 * with a different menu, whose registers have unusual field counts.
 */
#include "testpaths.h"
#include "pagestest.h"

#include "pages/labelitem.h"
#include "pages/registerview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using pagestest::FakeHost;

class tst_RegisterView : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<RegisterView> m_view;

    db_param_handle_t h(const char *name) const { return m_host->h(name); }
    // The assignment destroys the view of an earlier call, so a pointer returned before must not
    // be used after the next call.
    RegisterView *view(const QString &path = "8")
    {
        m_view = std::make_unique<RegisterView>();
        m_view->setMainWindow(m_host.get());
        m_view->setupRegisters(path);
        m_view->setAccessibleName(path);
        return m_view.get();
    }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = m_view->table()->item(row, column);
        // The marker tells a missing table item from an item with empty text, which is what the
        // tests expect for an empty register.
        return item ? item->text() : QStringLiteral("<none>");
    }
    // The faults' current IL1 column shows which register a row holds.
    QStringList currents() const
    {
        QStringList list;
        for (int row = 0; row < 12; ++row)
            list << cell(row, 4);
        return list;
    }
    // Call this before view(): it destroys the host made by init(), and a view built earlier would
    // keep a pointer to it.
    void useFixture()
    {
        const QString folder = m_dir.filePath("fixture");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(pagestest::relayWithMenu(folder, kxTestData("/pages/registers/menustruct.xml")));
        m_host = std::make_unique<FakeHost>();
        QVERIFY(m_host->loadRelay(folder));
        QVERIFY(m_host->loadValues());
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        // The expected times below are fixed texts, so the time spec has to be set before a view
        // formats one. With it, a raw time of 0 shows as midnight of 01.01.1970.
        setEventTimeSpec(1);
        m_host = pagestest::sampleHost(m_dir.path());
        QVERIFY(m_host);
    }
    void cleanup()
    {
        // The view holds a plain pointer to the host, so it has to go first.
        m_view.reset();
        m_host.reset();
    }

    void form()
    {
        RegisterView v;
        QCOMPARE(v.objectName(), QString("RegisterView"));
        QCOMPARE(v.size(), QSize(640, 523));
        QCOMPARE(v.font().family(), QString("Tahoma"));
        QCOMPARE(v.table()->verticalHeader()->objectName(), QString("verticalHeader"));
        QCOMPARE(v.table()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(v.table()->actions().size(), 1);
        QCOMPARE(v.table()->actions().first()->text(), QString("Copy"));
    }

    void rowOrder()
    {
        // The first argument is the register, the second the newest one, which takes row 0. Older
        // registers follow downwards and wrap from 0 to 11: register 11 with newest 3 gives 3 - 11
        // + 12 = row 4.
        QCOMPARE(RegisterView::rowOf(3, 3), 0);
        QCOMPARE(RegisterView::rowOf(0, 3), 3);
        QCOMPARE(RegisterView::rowOf(11, 3), 4);
        QCOMPARE(RegisterView::rowOf(4, 3), 11);
        QCOMPARE(RegisterView::rowOf(0, 11), 11);
        // The registers run from 0 to 11, so with 12 as the newest there is no row to give.
        QCOMPARE(RegisterView::rowOf(0, 12), -1);
    }

    void table()
    {
        RegisterView *v = view();
        // Eight values give seven columns because the milliseconds have no column of their own:
        // they end the text of the time cell, as the .111 below shows.
        QCOMPARE(v->description().valuesPerRegister, 8);
        QCOMPARE(v->table()->rowCount(), 12);
        QCOMPARE(v->table()->columnCount(), 7);
        QCOMPARE(v->table()->horizontalHeaderItem(0)->text(), QString("Fault reason"));
        QCOMPARE(v->table()->horizontalHeaderItem(1)->text(), QString("Fault time"));
        QCOMPARE(v->table()->horizontalHeaderItem(2)->text(), QString("Fault type"));
        // x = 3: registers 3, 2, 1, 0, then 11 down to 4 (empty).
        QCOMPARE(currents(), QStringList({"95.0", "2010.2", "830.5", "1520.0", "", "", "", "", "", "", "", ""}));
        QCOMPARE(cell(3, 0), QString("I> trip"));
        // Several set bits give their texts joined by a blank and a line break, which copying
        // later turns into a semicolon and a blank.
        QCOMPARE(cell(1, 0), QString("I> trip \nI0> trip"));
        QCOMPARE(cell(0, 0), QString("Breaker failure trip"));
        QCOMPARE(cell(3, 1), QString("14.11.2023 22:13:20.111"));
        QCOMPARE(v->table()->item(3, 1)->toolTip(), cell(3, 1));
        QCOMPARE(v->table()->item(3, 1)->textAlignment(), int(Qt::AlignCenter));
        // "%e" by key: 4 is Block; "%b": 0 shows "-", bits 0 and 1 their texts.
        QCOMPARE(cell(1, 2), QString("Block"));
        QCOMPARE(cell(0, 3), QString("-"));
        QCOMPARE(cell(2, 3), QString("L1\n \nL2\n"));
        // An empty register shows all its cells empty, the time too.
        QCOMPARE(cell(4, 1), QString());
        // The item rows.
        QCOMPARE(v->rows().size(), 1);
        QCOMPARE(v->rows().first()->lineEditText(), QString("4"));
    }

    void newestAtEleven()
    {
        RegisterView *v = view();
        // With 11 as the newest nothing wraps: the rows hold registers 11 down to 0, and the four
        // filled ones, 3 to 0, move to the bottom.
        m_host->cache->writeValue(h("FR_INDEX"), "11");
        v->updateRegisters(false);
        QCOMPARE(currents(), QStringList({"", "", "", "", "", "", "", "", "95.0", "2010.2", "830.5", "1520.0"}));
    }

    void fieldTexts()
    {
        // The parameters ending in _1 belong to register 0, which sits in row 3 while register 3
        // is the newest. The value 5 has bits 0 and 2 set, hence L1 and L3.
        m_host->cache->writeValue(h("FR_PHASES_1"), "5");
        m_host->cache->writeValue(h("FR_TYPE_1"), "3");
        m_host->cache->writeValue(h("FR_TIME_1"), "0");
        m_host->cache->writeValue(h("FR_MS_1"), "250");
        RegisterView *v = view();
        QCOMPARE(cell(3, 3), QString("L1\n \nL3\n"));
        // No option has the key 3, so the cell shows the number itself.
        QCOMPARE(cell(3, 2), QString("3"));
        QCOMPARE(cell(3, 1), QString("01.01.1970 00:00:00.250"));
        // The host's date format is asked for again at the update and replaces just the date part;
        // the time of day and the milliseconds keep their form.
        m_host->date = "yyyy-MM-dd";
        m_host->cache->writeValue(h("FR_TYPE_1"), "2");
        v->updateRegisters(false);
        QCOMPARE(cell(3, 1), QString("1970-01-01 00:00:00.250"));
        QCOMPARE(cell(3, 2), QString("Start"));
    }

    void unknownEventBitIsReported()
    {
        // Bit 20 has no event text. The view reports the parameter's name with message type 0, the
        // number in front of the text, and leaves the cell empty.
        m_host->cache->writeValue(h("FR_ECODE_1"), QString::number(1u << 20));
        view();
        QVERIFY(m_host->errors.contains("0 Error in register FR_ECODE_1"));
        QCOMPARE(cell(3, 0), QString());
    }

    void copyText()
    {
        RegisterView *v = view();
        v->table()->selectRow(1);
        v->table()->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 6), true);
        const QString text = v->selectionText();
        const QStringList lines = text.split('\n');
        // Two selected rows give three lines, as the column titles come first. The title line
        // starts with a tab because the first column holds the row numbers, counted from 1: table
        // row 1 is copied as 2.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QString("\tFault reason\tFault time\tFault type\tFaulted phases\tFault current IL1\t"
                                      "Fault current IL2\tFault current IL3"));
        QCOMPARE(lines.at(1), QString("2\tI> trip; I0> trip\t15.11.2023 00:13:20.333\tBlock\tL1; L2; L3\t2010.2\t1987.7\t"
                                      "2033.0"));
        QCOMPARE(lines.at(2).left(2), QString("3\t"));
        QVERIFY(!text.endsWith('\n'));
        v->copySelection();
        QCOMPARE(QApplication::clipboard()->text(), text);
        v->table()->clearSelection();
        // Without a selection there is no title line either.
        QVERIFY(v->selectionText().isEmpty());
    }

    // The cells' line breaks become "; " as the pattern \s+(\r\n|\r|\n)+ would replace them, but in linear
    // time: a cell of a long run of blanks is copied at once (the time goes by bench_registerview).
    void joinedLinesAsThePattern()
    {
        // The pattern needs white space before the break. In "a\nb" the \s+ takes the one break
        // and leaves none for the group, so the text stays, while "a \nb" and "a\r\nb" both become
        // "a; b".
        const QRegularExpression breaks(QStringLiteral("\\s+(\\r\\n|\\r|\\n)+"));
        const char *const fragments[] = {" ", "\n", "\r", "\r\n", "\t", "a", "b;", "\v"};
        // The fixed seed repeats the same 20000 texts in each run, so a mismatch can be
        // reproduced. Each text has 0 to 11 fragments, since the upper bound is excluded.
        QRandomGenerator random(99);
        for (int i = 0; i < 20000; ++i) {
            QString text;
            const int count = int(random.bounded(0, 12));
            for (int k = 0; k < count; ++k)
                text += QLatin1String(fragments[random.bounded(int(std::size(fragments)))]);
            QCOMPARE(RegisterView::joinedLines(text), QString(text).replace(breaks, QStringLiteral("; ")));
        }
        // The blanks end at a letter and not at a break, so they must all stay. In the next check
        // just the 1000 blanks before the break are replaced.
        const QString blanks = "a" + QString(400000, ' ') + "b";
        QCOMPARE(RegisterView::joinedLines(blanks), blanks);
        QCOMPARE(RegisterView::joinedLines(blanks + QString(1000, ' ') + "\nc"), blanks + "; c");
    }

    void printAndRefreshPath()
    {
        RegisterView *v = view();
        const PrintContent c = v->printContent();
        // The printout holds the whole table, empty registers included, and is addressed by row
        // and then column, like the cells.
        QCOMPARE(c.tableHeaders.size(), 7);
        QCOMPARE(c.tableRows.size(), 12);
        QCOMPARE(c.tableRows.at(0).size(), 7);
        QCOMPARE(c.tableRows.at(3).at(4), QString("1520.0"));
        QCOMPARE(c.tableRows.at(5).at(4), QString());
        // Shown, it is the view the window keeps refreshing.
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QTRY_COMPARE(m_host->viewPath, QString("8"));
    }

    void fieldCounts()
    {
        useFixture();
        // One field: a table without columns. No field: no cells at all.
        RegisterView *one = view("0");
        QCOMPARE(one->description().valuesPerRegister, 1);
        QCOMPARE(one->table()->columnCount(), 0);
        QCOMPARE(one->rows().size(), 1);
        RegisterView *none = view("1");
        QCOMPARE(none->description().valuesPerRegister, 0);
        QCOMPARE(none->table()->columnCount(), 0);
    }

    void missingMilliseconds()
    {
        useFixture();
        // A time field with nothing after it: reported, and the build ends (no item rows).
        RegisterView *v = view("2");
        // The field count is known although the build stops at the error, which is told with
        // message type 1.
        QCOMPARE(v->description().valuesPerRegister, 2);
        QVERIFY(m_host->errors.contains("1 Register error, missing time value in register FR_ECODE_1"));
        QVERIFY(v->rows().isEmpty());
    }

    void picture()
    {
        // Runs on request alone: the variable names an existing folder for the picture, as saving
        // a pixmap creates none.
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS not set");
        RegisterView *v = view();
        v->resize(1200, 600);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QTest::qWait(600);
        QVERIFY(v->grab().save(folder + "/registerview.png"));
    }
};

QTEST_MAIN(tst_RegisterView)
#include "tst_registerview.moc"
