// The output matrix page: rows and columns from the page's names, the modes read from and written
// to the matrix section of logic.txt through the host, the live values, the print record, and the
// two views with their scrolling, hover and filter.

#include "testpaths.h"
#include "pagestest.h"

#include "mimic450/newmatrix.h"
#include "mimic450/newmatrixdelegate.h"
#include "pages/printcontent.h"
#include "settingsfile/matrixsection.h"

#include <QHeaderView>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using pagestest::FakeHost;

namespace {

QString matrixDir()
{
    return kxTestData("/mimic450/matrix");
}

// Every name of the fixture relay that becomes a row or a column, in the order of its file.
const QStringList AllEntries = {"OC1_TRIP", "EF1_TRIP", "LOGIC_OUT1", "LOGIC_OUT2", "LED_U2", "LED_U5", "LED_U7",
    "RELE_T1", "ALARM_SIGNAL1", "BTN_UBTN_LEDG_1"};

QByteArray fixture()
{
    return pagestest::readAll(matrixDir() + "/logic.txt");
}

// The connected cells as "row,column=mode", row by row.
QStringList modesOf(const NewMatrix &m)
{
    QStringList modes;
    for (int r = 0; r < m.matrixModel()->rowCount(); ++r) {
        for (int c = 0; c < m.matrixModel()->columnCount(); ++c) {
            if (m.mode(r, c) != 0)
                modes << QStringLiteral("%1,%2=%3").arg(r).arg(c).arg(m.mode(r, c));
        }
    }
    return modes;
}

// The fixture's matrix section as the page shows it.
const QStringList FixtureModes = {"0,0=1", "0,3=2", "1,1=4", "1,4=1", "2,2=5", "3,5=6"};

} // namespace

class tst_NewMatrix : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_case = 0;
    std::unique_ptr<FakeHost> m_host;

    QString logicPath() const { return workDirectory() + "/logic.txt"; }
    QByteArray logic() const { return pagestest::readAll(logicPath()); }
    bool setLogic(const QByteArray &bytes) const { return pagestest::writeAll(logicPath(), bytes); }

    // A page over `entries` (the count of the element is `count`, or the number of entries; -1 for
    // an element without counts), loaded as the page builder does.
    std::unique_ptr<NewMatrix> page(const QStringList &entries = AllEntries, int count = -2)
    {
        auto element = std::make_shared<ItemStruct>();
        element->kind = "matrix";
        element->matrixEntries = entries;
        if (count != -1)
            element->sizes << (count == -2 ? entries.size() : count);
        auto m = std::make_unique<NewMatrix>();
        m->setMainWindow(m_host.get());
        m->buildMatrix(element);
        m->loadMatrix();
        return m;
    }
    // Sets a cell's mode as the cell editor does.
    static void edit(NewMatrix &m, int row, int column, int mode)
    {
        m.matrixModel()->setData(m.matrixModel()->index(row, column), mode, NewMatrixDelegate::ModeRole);
    }
    static QStringList headerTexts(const NewMatrix &m)
    {
        QStringList texts;
        for (int c = 0; c < m.matrixModel()->columnCount(); ++c)
            texts << m.matrixModel()->horizontalHeaderItem(c)->text();
        return texts;
    }
    static QStringList captions(const NewMatrix &m)
    {
        QStringList texts;
        for (int r = 0; r < m.inputModel()->rowCount(); ++r)
            texts << m.inputModel()->item(r, 0)->text();
        return texts;
    }
    bool loadHost(const QString &directory)
    {
        m_host = std::make_unique<FakeHost>();
        return pagestest::copyFile(directory + "/values.txt", workDirectory() + "/values.txt")
            && m_host->loadParameters(directory) && m_host->loadValues();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        const QString work = m_dir.filePath(QString("case%1").arg(++m_case));
        QVERIFY(QDir().mkpath(work));
        setWorkDirectory(work);
        QVERIFY(loadHost(matrixDir()));
    }

    // ---- Rows, columns and cells ----

    void build_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("columns");

        QTest::newRow("by type, others skipped, order kept")
            << QStringList({"LED_U5", "EF1_TRIP", "IL1", "NO_SUCH", "RELE_T1", "OC1_TRIP", "LED_U2"}) << -2
            << QStringList({"EF1_TRIP", "OC1_TRIP"}) << QStringList({"LED_U5", "RELE_T1", "LED_U2"});
        QTest::newRow("duplicates") << QStringList({"OC1_TRIP", "LED_U2", "OC1_TRIP", "LED_U2"}) << -2
                                    << QStringList({"OC1_TRIP", "OC1_TRIP"}) << QStringList({"LED_U2", "LED_U2"});
        QTest::newRow("the count reads the first names") << QStringList({"OC1_TRIP", "LED_U2", "EF1_TRIP"}) << 2
                                                         << QStringList({"OC1_TRIP"}) << QStringList({"LED_U2"});
        QTest::newRow("a count beyond the names")
            << QStringList({"OC1_TRIP", "LED_U2"}) << 10 << QStringList({"OC1_TRIP"}) << QStringList({"LED_U2"});
        QTest::newRow("count 0") << AllEntries << 0 << QStringList() << QStringList();
        QTest::newRow("no count") << AllEntries << -1 << QStringList() << QStringList();
        QTest::newRow("rows only") << QStringList({"OC1_TRIP", "EF1_TRIP"}) << -2
                                   << QStringList({"OC1_TRIP", "EF1_TRIP"}) << QStringList();
        QTest::newRow("a name Latin-1 cannot hold")
            << QStringList({QString::fromUtf8("OC1_TRIP\xE2\x82\xAC"), "OC1_TRIP", "LED_U2"}) << -2
            << QStringList({"OC1_TRIP"}) << QStringList({"LED_U2"});
    }
    void build()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, count);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, columns);
        const auto m = page(entries, count);
        QCOMPARE(m->inputNames(), rows);
        QCOMPARE(m->outputNames(), columns);
        QCOMPARE(m->inputModel()->rowCount(), rows.size());
        QCOMPARE(m->matrixModel()->columnCount(), columns.size());
        QCOMPARE(m->matrixModel()->rowCount(), columns.isEmpty() ? 0 : rows.size());
        QCOMPARE(m->columnTargets().size(), columns.size());
        QCOMPARE(m->inputModel()->horizontalHeaderItem(0)->text(), QString("Inputs"));
        for (int r = 0; r < rows.size(); ++r) {
            QCOMPARE(m->inputModel()->item(r)->text(), m_host->db->nameOf(m_host->h(qPrintable(rows.at(r)))));
            QCOMPARE(m->inputModel()->item(r)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        }
        QVERIFY(m->printContent().isEmpty());
        QVERIFY(!m->isLoading());
    }

    void captionsAndHeaders()
    {
        const auto m = page();
        QCOMPARE(captions(*m), QStringList({"I> trip", "I0> trip", "Interlock", "Trip request"}));
        QCOMPARE(headerTexts(*m),
            QStringList({"User LED 2", "User LED 5", "User LED 7", "Trip coil", "Gas pressure low", "Local"}));
        // The LED icon for every column whose name holds "LED", the relay symbol for the others.
        const QImage led = QIcon(QPixmap(":/images/ledi.png")).pixmap(24).toImage();
        const QImage relay = QIcon(QPixmap(":/images/rele_t.png")).pixmap(24).toImage();
        QVERIFY(!led.isNull() && !relay.isNull() && led != relay);
        const QList<bool> isLed = {true, true, true, false, false, true};
        for (int c = 0; c < isLed.size(); ++c) {
            const QImage icon = m->matrixModel()->horizontalHeaderItem(c)->icon().pixmap(24).toImage();
            QCOMPARE(icon, isLed.at(c) ? led : relay);
        }
    }

    void colourTargets()
    {
        const auto m = page();
        const QVector<QStringList> targets = m->columnTargets();
        QCOMPARE(targets.size(), 6);
        // The LED columns count in column order, whatever numbers their names carry.
        QCOMPARE(targets.at(0), QStringList({"LED_U2", "LED_RU1", "LED_OU1"}));
        QCOMPARE(targets.at(1), QStringList({"LED_U5", "LED_RU2", "LED_OU2"}));
        QCOMPARE(targets.at(2), QStringList({"LED_U7", "LED_RU3", "LED_OU3"}));
        QCOMPARE(targets.at(3), QStringList({"RELE_T1"}));
        QCOMPARE(targets.at(4), QStringList({"ALARM_SIGNAL1"}));
        QCOMPARE(targets.at(5), QStringList({"BTN_UBTN_LEDG_1", "BTN_UBTN_LEDR_1", "BTN_UBTN_LEDO_1"}));
        const QList<int> choice = {1, 1, 1, 0, 0, 1};
        for (int r = 0; r < m->matrixModel()->rowCount(); ++r) {
            for (int c = 0; c < choice.size(); ++c) {
                const QModelIndex cell = m->matrixModel()->index(r, c);
                QCOMPARE(cell.data(NewMatrixDelegate::ColourChoiceRole), QVariant(choice.at(c)));
                QCOMPARE(cell.data(NewMatrixDelegate::LiveValueRole).toString(), QString("0"));
                QVERIFY(cell.data(Qt::DisplayRole).isNull());
            }
        }
        QVERIFY(m->hasAlarmColumn());
    }

    void oneColourWithoutTheRedLed()
    {
        // The same relay without LED_RU1.
        const QString other = m_dir.filePath(QString("norudir%1").arg(m_case));
        QVERIFY(QDir().mkpath(other));
        QByteArray parameters = pagestest::readAll(matrixDir() + "/parameters.txt");
        const int at = parameters.indexOf("LED_RU1|");
        QVERIFY(at > 0);
        parameters.remove(at, parameters.indexOf('\n', at) - at + 1);
        QVERIFY(pagestest::writeAll(other + "/parameters.txt", parameters));
        QVERIFY(pagestest::copyFile(matrixDir() + "/English.lan", other + "/English.lan"));
        m_host = std::make_unique<FakeHost>();
        QVERIFY(m_host->loadParameters(other));

        auto m = page();
        QCOMPARE(m->columnTargets().at(0), QStringList({"LED_U2"}));
        QCOMPARE(m->columnTargets().at(2), QStringList({"LED_U7"}));
        QCOMPARE(m->matrixModel()->index(0, 0).data(NewMatrixDelegate::ColourChoiceRole), QVariant(0));
        // The button LEDs keep their colours.
        QCOMPARE(m->columnTargets().at(5).size(), 3);
        QCOMPARE(m->matrixModel()->index(0, 5).data(NewMatrixDelegate::ColourChoiceRole), QVariant(1));
        // A red line no longer finds a column; without an alarm column it is reported.
        QVERIFY(setLogic("#Matrix script:\nLED_RU1=CONNECT(OC1_TRIP)\nLED_U2=LATCH(EF1_TRIP)\n"));
        m = page({"OC1_TRIP", "EF1_TRIP", "LED_U2"});
        QSignalSpy mismatch(m.get(), &NewMatrix::logicMismatch);
        m->loadMatrix();
        QCOMPARE(modesOf(*m), QStringList({"1,0=2"}));
        QCOMPARE(mismatch.count(), 1);
    }

    void alarmFlag()
    {
        QVERIFY(page()->hasAlarmColumn());
        QVERIFY(!page({"OC1_TRIP", "LED_U2", "RELE_T1"})->hasAlarmColumn());
        // A row named like an alarm is no alarm column.
        QVERIFY(!page({"OC1_TRIP"})->hasAlarmColumn());
    }

    void liveValues()
    {
        const auto m = page({"OC1_TRIP", "EF1_TRIP", "OC1_TRIP", "LED_U2", "RELE_T1"});
        QVERIFY(setLogic(fixture()));
        const QByteArray before = logic();
        m_host->setValue("OC1_TRIP", "1");
        m->updateValues();
        for (int c = 0; c < 2; ++c) {
            // A signal listed twice shares its value.
            QCOMPARE(m->matrixModel()->index(0, c).data(NewMatrixDelegate::LiveValueRole).toString(), QString("1"));
            QCOMPARE(m->matrixModel()->index(2, c).data(NewMatrixDelegate::LiveValueRole).toString(), QString("1"));
            QCOMPARE(m->matrixModel()->index(1, c).data(NewMatrixDelegate::LiveValueRole).toString(), QString("0"));
        }
        // Live values are the page's own updates: no rewrite, no change mark.
        QCOMPARE(logic(), before);
        QCOMPARE(m_host->memberWrites, 0);
        QCOMPARE(m_host->logicMarks, 0);

        // An answer of another length changes nothing.
        m_host->cache->clearValues();
        QVERIFY(m_host->cache->values({m_host->h("OC1_TRIP")}).isEmpty());
        m->updateValues();
        QCOMPARE(m->matrixModel()->index(0, 0).data(NewMatrixDelegate::LiveValueRole).toString(), QString("1"));
    }

    void textsAfterALanguageChange()
    {
        const auto m = page();
        const QImage icon = m->matrixModel()->horizontalHeaderItem(0)->icon().pixmap(24).toImage();
        QVERIFY(m_host->db->setNameOfDescriptor(m_host->desc("LED_U2"), "Breaker fail") == 0);
        QVERIFY(m_host->db->setNameOfDescriptor(m_host->desc("EF1_TRIP"), "Earth fault trip") == 0);
        QCOMPARE(headerTexts(*m).first(), QString("User LED 2"));
        m->updateHeaders();
        QCOMPARE(headerTexts(*m).first(), QString("Breaker fail"));
        QCOMPARE(m->matrixModel()->horizontalHeaderItem(0)->icon().pixmap(24).toImage(), icon);
        QCOMPARE(captions(*m).at(1), QString("I0> trip"));
        m->updateInputTexts();
        QCOMPARE(captions(*m).at(1), QString("Earth fault trip"));
    }

    void printRecord()
    {
        QVERIFY(setLogic(fixture()));
        const auto m = page();
        const PrintContent content = m->printContent();
        QCOMPARE(content.matrixInputs,
            QStringList({"I> trip", "I> trip", "I0> trip", "I0> trip", "Interlock", "Trip request"}));
        QCOMPARE(content.matrixOutputs,
            QStringList({"User LED 2", "Trip coil", "User LED 5", "Gas pressure low", "User LED 7", "Local"}));
        QCOMPARE(content.matrixModes, QList<int>({1, 2, 4, 1, 5, 6}));
        QVERIFY(content.names.isEmpty() && content.texts.isEmpty() && content.title.isEmpty());
        QVERIFY(content.blockTitles.isEmpty() && content.images.isEmpty() && content.tableRows.isEmpty());
    }

    // ---- The matrix section ----

    void script_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("modes");
        QTest::addColumn<int>("mismatches");

        const QByteArray three = fixture();
        QByteArray crlf = three;
        crlf.replace("\n", "\r\n");
        const QByteArray unknown = "#Matrix script:\nLED_U9=CONNECT(OC1_TRIP)\nALARM_SIGNAL2=CONNECT(OC1_TRIP)\n"
                                   "NOEQUALS\nLED_U2=CONNECT(OC1_TRIP)\n";
        QTest::newRow("three sections") << three << AllEntries << FixtureModes << 0;
        QTest::newRow("CR LF") << crlf << AllEntries << FixtureModes << 0;
        QTest::newRow("a duplicate line, the later wins")
            << QByteArray("#Matrix script:\nLED_U2=CONNECT(OC1_TRIP)\nLED_RU1=LATCH(OC1_TRIP)\n") << AllEntries
            << QStringList({"0,0=4"}) << 0;
        QTest::newRow("unknown targets without an alarm column")
            << unknown << QStringList({"OC1_TRIP", "LED_U2", "RELE_T1"}) << QStringList({"0,0=1"}) << 2;
        QTest::newRow("unknown targets with an alarm column") << unknown << AllEntries << QStringList({"0,0=1"}) << 0;
        QTest::newRow("an unknown source is ignored")
            << QByteArray("#Matrix script:\nLED_U2=CONNECT(NOBODY)\n") << AllEntries << QStringList() << 0;
        QTest::newRow("a lower-case keyword connects")
            << QByteArray("#Matrix script:\nLED_OU2=latch(LOGIC_OUT2)\n") << AllEntries << QStringList({"3,1=5"}) << 0;
        QTest::newRow("no matrix section")
            << QByteArray("#Logic script:\nLED_U2=CONNECT(OC1_TRIP)\n#Block script:\nRELE_T1=LATCH(EF1_TRIP)\n")
            << AllEntries << QStringList() << 0;
        QTest::newRow("the next section is not read")
            << QByteArray("#Matrix script:\n#Block script:\nLED_U2=CONNECT(OC1_TRIP)\n") << AllEntries << QStringList()
            << 0;
        QTest::newRow("a non-ASCII character")
            << QByteArray("#Logic script:\nX=AND(SIGNAL_\xC3\x84)\n#Matrix script:\nLED_U5=CONNECT(SIGNAL_\xC3\x84)\n"
                          "LED_U7=LATCH(EF1_TRIP)\nLED_\xC3\x84=CONNECT(EF1_TRIP)\n")
            << QStringList({"OC1_TRIP", "EF1_TRIP", "LED_U2", "LED_U5", "LED_U7"}) << QStringList({"1,2=2"}) << 1;
        QTest::newRow("a target of two columns goes to the last")
            << QByteArray("#Matrix script:\nLED_U2=CONNECT(OC1_TRIP)\nLED_RU1=LATCH(OC1_TRIP)\n")
            << QStringList({"OC1_TRIP", "LED_U2", "RELE_T1", "LED_U2"}) << QStringList({"0,0=4", "0,2=1"}) << 0;
        QTest::newRow("no file") << QByteArray() << AllEntries << QStringList() << 0;
    }
    // The 450-series sample package's matrix: connections in three modes on the sample relay.
    void theSample450Matrix()
    {
        QVERIFY(loadHost(kxTestData("/relay")));
        QVERIFY(pagestest::copyFile(kxTestData("/relay/sample450/logic.txt"), logicPath()));
        const auto m = page({"OC1_TRIP_1", "EF1_TRIP_1", "LOGIC_OUT1", "LED_U1", "LED_U2", "RELE_T1", "RELE_T2",
            "ALARM_SIGNAL1", "BTN_UBTN_LEDG_1"});
        QSignalSpy mismatch(m.get(), &NewMatrix::logicMismatch);
        m->loadMatrix();
        // Green connect (I> trip to LED 1), green latch (to relay T1), red latch (I0> trip to LED 2) and
        // orange connect (the logic output to the button's LED).
        QCOMPARE(modesOf(*m), QStringList({"0,0=1", "0,2=2", "1,1=4", "2,5=5"}));
        QCOMPARE(mismatch.count(), 0);
    }

    void script()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, entries);
        if (!text.isEmpty())
            QVERIFY(setLogic(text));
        const auto m = page(entries);
        QSignalSpy mismatch(m.get(), &NewMatrix::logicMismatch);
        m->loadMatrix();
        QTEST(modesOf(*m), "modes");
        QTEST(int(mismatch.count()), "mismatches");
        // Reading never writes.
        QCOMPARE(logic(), text);
        QCOMPARE(m_host->memberWrites, 0);
    }

    void edits_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("a new line ends the section, only it changes")
            << fixture() << 1 << 0 << 1
            << QByteArray(
                   "#Logic script:\nLOGIC_OUT1=AND(OC1_TRIP,EF1_TRIP)\n#Matrix script:\nLED_U2=CONNECT(OC1_TRIP)\n"
                   "LED_RU2=LATCH(EF1_TRIP)\nLED_OU3=CONNECT(LOGIC_OUT1)\nRELE_T1=LATCH(OC1_TRIP)\n"
                   "BTN_UBTN_LEDO_1=LATCH(LOGIC_OUT2)\nALARM_SIGNAL1=CONNECT(EF1_TRIP)\nLED_U2=CONNECT(EF1_TRIP)\n"
                   "#Block script:\nOC1_BLK=CONNECT(LOGIC_OUT2)\n");
        QTest::newRow("Connect Red to Latch Green")
            << QByteArray("#Matrix script:\nRELE_T1=LATCH(OC1_TRIP)\nLED_RU1=CONNECT(OC1_TRIP)\nX\n#End\n") << 0 << 0
            << 2 << QByteArray("#Matrix script:\nRELE_T1=LATCH(OC1_TRIP)\nLED_U2=LATCH(OC1_TRIP)\nX\n#End\n");
        QTest::newRow("Latch Orange on a button LED") << QByteArray(
            "#Matrix script:\n") << 3 << 5 << 6 << QByteArray("#Matrix script:\nBTN_UBTN_LEDO_1=LATCH(LOGIC_OUT2)\n");
        QTest::newRow("None removes the line") << fixture() << 0 << 3 << 0
                                               << QByteArray("#Logic script:\nLOGIC_OUT1=AND(OC1_TRIP,EF1_TRIP)\n"
                                                             "#Matrix script:\nLED_U2=CONNECT(OC1_TRIP)\n"
                                                             "LED_RU2=LATCH(EF1_TRIP)\nLED_OU3=CONNECT(LOGIC_OUT1)\n"
                                                             "BTN_UBTN_LEDO_1=LATCH(LOGIC_OUT2)\n"
                                                             "ALARM_SIGNAL1=CONNECT(EF1_TRIP)\n#Block script:\n"
                                                             "OC1_BLK=CONNECT(LOGIC_OUT2)\n");
        QTest::newRow("a first connection makes the section at the end")
            << QByteArray("#Logic script:\r\nX=NOT(OC1_TRIP)\r\n\r\n") << 2 << 2 << 3
            << QByteArray("#Logic script:\nX=NOT(OC1_TRIP)\n#Matrix script:\nLED_RU3=CONNECT(LOGIC_OUT1)\n");
        QTest::newRow("no file yet") << QByteArray() << 0 << 4 << 2
                                     << QByteArray("#Matrix script:\nALARM_SIGNAL1=LATCH(OC1_TRIP)\n");
        QTest::newRow("non-ASCII text stays as it was")
            << QByteArray("#Logic script:\nX=AND(SIGNAL_\xC3\x84,\xE2\x82\xAC)\n#Matrix script:\n"
                          "LED_U5=CONNECT(SIGNAL_\xC3\x84)\n#Block script:\n\xC3\xB6=CONNECT(X)\n")
            << 0 << 1 << 1
            << QByteArray("#Logic script:\nX=AND(SIGNAL_\xC3\x84,\xE2\x82\xAC)\n#Matrix script:\n"
                          "LED_U5=CONNECT(SIGNAL_\xC3\x84)\nLED_U5=CONNECT(OC1_TRIP)\n#Block script:\n"
                          "\xC3\xB6=CONNECT(X)\n");
    }
    void edits()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, mode);
        if (!text.isEmpty())
            QVERIFY(setLogic(text));
        const auto m = page();
        const QStringList before = modesOf(*m);
        edit(*m, row, column, mode);
        QTEST(logic(), "expected");
        QCOMPARE(m_host->logicMarks, 1);
        QCOMPARE(m_host->memberWrites, 1);
        QCOMPARE(m->mode(row, column), mode);
        // What the file now holds is what the grid shows.
        const QStringList shown = modesOf(*m);
        m->loadMatrix();
        QCOMPARE(modesOf(*m), shown);
        QVERIFY(shown != before);
    }

    void ownUpdatesDoNotWrite()
    {
        QVERIFY(setLogic(fixture()));
        const auto m = page();
        QCOMPARE(modesOf(*m), FixtureModes);
        m->loadMatrix();
        m_host->setValue("LOGIC_OUT1", "1");
        m->updateValues();
        // A role other than the mode.
        m->matrixModel()->setData(m->matrixModel()->index(1, 1), 0, NewMatrixDelegate::ColourChoiceRole);
        QCOMPARE(m->matrixModel()->index(1, 1).data(NewMatrixDelegate::ColourChoiceRole), QVariant(0));
        QCOMPARE(m_host->memberWrites, 0);
        QCOMPARE(m_host->logicMarks, 0);
        QCOMPARE(logic(), fixture());
    }

    void loadingFlag()
    {
        NewMatrix m;
        QVERIFY(m.isLoading());
        m.setMainWindow(m_host.get());
        auto element = std::make_shared<ItemStruct>();
        element->matrixEntries = AllEntries;
        element->sizes << AllEntries.size();
        m.buildMatrix(element);
        QVERIFY(m.isLoading());
        // Before the first load nothing the page does is an edit.
        edit(m, 0, 0, 1);
        QCOMPARE(m_host->memberWrites, 0);
        m.loadMatrix();
        QVERIFY(!m.isLoading());
        QCOMPARE(m.mode(0, 0), 0);
    }

    // An unreadable logic.txt once read as an empty text, so that the next edit saved only the matrix
    // section over it.
    void unreadableFileIsNotRewritten_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("the window cannot read it") << false;
        QTest::newRow("a folder in its place") << true;
    }
    void unreadableFileIsNotRewritten()
    {
        QFETCH(bool, folder);
        QVERIFY(setLogic(fixture()));
        const auto m = page();
        QCOMPARE(modesOf(*m), FixtureModes);
        if (folder) {
            QVERIFY(QFile::remove(logicPath()));
            QVERIFY(QDir().mkpath(logicPath()));
        } else {
            m_host->logicUnreadable = true;
        }
        m_host->errors.clear();
        edit(*m, 1, 0, 1);
        QCOMPARE(m->mode(1, 0), 0);
        QCOMPARE(modesOf(*m), FixtureModes);
        QCOMPARE(m_host->memberWrites, 0);
        QCOMPARE(m_host->logicMarks, 0);
        if (!folder)
            QCOMPARE(logic(), fixture());
        QCOMPARE(m_host->errors.size(), 1);
        QVERIFY2(m_host->errors.first().startsWith("1 Could not open logic.txt."), qPrintable(m_host->errors.first()));
    }

    // logic.txt was read as Latin-1 up to a zero byte and written back: what followed the zero byte
    // was lost.
    void zeroByteFileIsShownButNotRewritten()
    {
        const QByteArray text = QByteArray("#Matrix script:\nLED_U2=CONNECT(OC1_TRIP)\n") + '\0'
            + QByteArray("LED_U5=CONNECT(OC1_TRIP)\n#Block script:\n");
        QVERIFY(setLogic(text));
        const auto m = page();
        QCOMPARE(modesOf(*m), QStringList({"0,0=1"}));
        m_host->errors.clear();
        edit(*m, 1, 0, 2);
        QCOMPARE(logic(), text);
        QCOMPARE(m_host->memberWrites, 0);
        QCOMPARE(m_host->logicMarks, 0);
        QCOMPARE(modesOf(*m), QStringList({"0,0=1"}));
        QCOMPARE(m_host->errors.size(), 1);
    }

    // A failed save left the cell showing a mode the file does not hold.
    void failedSaveShowsTheFile()
    {
        QVERIFY(setLogic(fixture()));
        const auto m = page();
        m_host->logicSaveFails = true;
        m_host->errors.clear();
        edit(*m, 2, 3, 2);
        QCOMPARE(m->mode(2, 3), 0);
        edit(*m, 0, 0, 0);
        QCOMPARE(m->mode(0, 0), 1);
        QCOMPARE(modesOf(*m), FixtureModes);
        QCOMPARE(logic(), fixture());
        QCOMPARE(m_host->logicMarks, 0);
        QCOMPARE(m_host->errors, QStringList({"1 Could not save logic.txt", "1 Could not save logic.txt"}));
        // Once the file can be written the same edit goes through.
        m_host->logicSaveFails = false;
        edit(*m, 2, 3, 2);
        QCOMPARE(m->mode(2, 3), 2);
        QVERIFY(logic().contains("RELE_T1=LATCH(LOGIC_OUT1)"));
        QCOMPARE(m_host->logicMarks, 1);
    }

    void clearedMatrixShowsNoConnection()
    {
        QVERIFY(setLogic(fixture()));
        const auto m = page();
        QCOMPARE(modesOf(*m), FixtureModes);
        // What the window's Clear Matrix saves before it announces matrixCleared.
        QVERIFY(m_host->saveLogicFile(MatrixSection::withoutConnections(QString::fromUtf8(fixture()))));
        m->loadMatrix();
        QCOMPARE(modesOf(*m), QStringList());
        QVERIFY(logic().contains("OC1_BLK=CONNECT(LOGIC_OUT2)"));
        QCOMPARE(m->printContent().matrixModes, QList<int>());
    }

    // ---- The views ----

    void layout()
    {
        QVERIFY(setLogic(fixture()));
        const auto m = page();
        m->resize(800, 400);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        QCOMPARE(m->filterButton()->text(), QString("Show connected only"));
        QVERIFY(m->filterButton()->isCheckable());
        QCOMPARE(m->matrixView()->header()->height(), 40);
        QCOMPARE(m->inputView()->header()->height(), 40);
        QVERIFY(!m->matrixView()->header()->stretchLastSection());
        // Columns fit their header's text on one line, up to twice the usual width.
        QHeaderView *header = m->matrixView()->header();
        for (int c = 0; c < header->count(); ++c) {
            const int usual = header->defaultSectionSize();
            QCOMPARE(header->sectionSize(c), qBound(usual, header->sectionSizeHint(c), 2 * usual));
        }
        QVERIFY(header->sectionSize(4) > header->defaultSectionSize()); // "Gas pressure low"
        QVERIFY(m->inputView()->header()->stretchLastSection());
        // The rows of both views stay level.
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(m->inputView()->visualRect(m->inputModel()->index(r, 0)).top(),
                m->matrixView()->visualRect(m->matrixModel()->index(r, 0)).top());
        }
        // The bottom scroll bar spans the grid only.
        QCOMPARE(m->scrollBar()->geometry().left(), m->matrixView()->geometry().left());
        QCOMPARE(m->scrollBar()->width(), m->matrixView()->width());
        QCOMPARE(m->matrixView()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(m->inputView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(m->matrixView()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(qobject_cast<NewMatrixDelegate *>(m->matrixView()->itemDelegate()));
    }

    void scrollBarsInStep()
    {
        QStringList entries;
        for (int i = 0; i < 60; ++i)
            entries << (i % 2 ? "OC1_TRIP" : "EF1_TRIP");
        for (int i = 0; i < 40; ++i)
            entries << "RELE_T1";
        const auto m = page(entries);
        m->resize(700, 400);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        QScrollBar *gridV = m->matrixView()->verticalScrollBar();
        QScrollBar *captionsV = m->inputView()->verticalScrollBar();
        QVERIFY(gridV->maximum() > 10);
        QCOMPARE(captionsV->maximum(), gridV->maximum());
        gridV->setValue(10);
        QCOMPARE(captionsV->value(), 10);
        captionsV->setValue(4);
        QCOMPARE(gridV->value(), 4);
        QCOMPARE(m->inputView()->visualRect(m->inputModel()->index(20, 0)).top(),
            m->matrixView()->visualRect(m->matrixModel()->index(20, 0)).top());

        QScrollBar *gridH = m->matrixView()->horizontalScrollBar();
        QVERIFY(gridH->maximum() > 0);
        QCOMPARE(m->scrollBar()->minimum(), gridH->minimum());
        QCOMPARE(m->scrollBar()->maximum(), gridH->maximum());
        QCOMPARE(m->scrollBar()->pageStep(), gridH->pageStep());
        // Its arrow moves the grid by the grid's own step.
        QCOMPARE(gridH->value(), 0);
        m->scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(gridH->value(), gridH->singleStep());
        QCOMPARE(m->scrollBar()->value(), gridH->singleStep());
        m->scrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(gridH->value(), qMin(gridH->maximum(), gridH->singleStep() + gridH->pageStep()));
        QCOMPARE(m->scrollBar()->value(), gridH->value());
        m->scrollBar()->setValue(gridH->maximum() / 2);
        QCOMPARE(gridH->value(), gridH->maximum() / 2);
        gridH->setValue(1);
        QCOMPARE(m->scrollBar()->value(), 1);
        // A narrower page gives the grid a wider range, and the bottom bar follows.
        const int wide = gridH->maximum();
        m->resize(500, 400);
        QTRY_VERIFY(gridH->maximum() > wide);
        QCOMPARE(m->scrollBar()->maximum(), gridH->maximum());
    }

    void clickOpensTheEditor()
    {
        const auto m = page();
        m->resize(800, 400);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        const QRect caption = m->inputView()->visualRect(m->inputModel()->index(1, 0));
        QTest::mouseClick(m->inputView()->viewport(), Qt::LeftButton, {}, caption.center());
        QVERIFY(!m->findChild<QListView *>("list"));
        const QRect cell = m->matrixView()->visualRect(m->matrixModel()->index(1, 2));
        QTest::mouseClick(m->matrixView()->viewport(), Qt::LeftButton, {}, cell.center());
        auto *list = m->findChild<QListView *>("list");
        QVERIFY(list);
        QCOMPARE(list->model()->rowCount(), 7);
    }

    void hover()
    {
        const auto m = page();
        QCOMPARE(m->hoveredRow(), 0);
        m->itemHovered(m->matrixModel()->index(2, 4));
        QCOMPARE(m->hoveredRow(), 2);
        QCOMPARE(m->inputModel()->item(2)->background(), QBrush(QColor(58, 179, 255)));
        m->itemHovered(m->inputModel()->index(3, 0));
        QCOMPARE(m->hoveredRow(), 3);
        QCOMPARE(m->inputModel()->item(2)->background(), QBrush(Qt::transparent));
        QCOMPARE(m->inputModel()->item(3)->background(), QBrush(QColor(58, 179, 255)));
        // A row without a caption changes only the remembered row.
        m->itemHovered(QModelIndex());
        QCOMPARE(m->hoveredRow(), -1);
        QCOMPARE(m->inputModel()->item(3)->background(), QBrush(Qt::transparent));
        m->itemHovered(m->matrixModel()->index(1, 0));
        QCOMPARE(m->inputModel()->item(1)->background(), QBrush(QColor(58, 179, 255)));

        // The grid reports the pointer without a button pressed.
        m->resize(800, 400);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        QVERIFY(m->matrixView()->hasMouseTracking() && m->inputView()->hasMouseTracking());
        const QRect cell = m->matrixView()->visualRect(m->matrixModel()->index(3, 1));
        QTest::mouseMove(m->matrixView()->viewport(), cell.center());
        QTRY_COMPARE(m->hoveredRow(), 3);
    }

    void filter()
    {
        QVERIFY(setLogic("#Matrix script:\nLED_U2=CONNECT(OC1_TRIP)\nRELE_T1=LATCH(LOGIC_OUT1)\n"));
        const auto m = page();
        m->resize(800, 400);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        const auto hidden = [&m] {
            QList<bool> rows;
            for (int r = 0; r < 4; ++r) {
                const bool grid = m->matrixView()->isRowHidden(r, QModelIndex());
                if (grid != m->inputView()->isRowHidden(r, QModelIndex()))
                    qFatal("the views are out of step at row %d", r);
                rows << grid;
            }
            return rows;
        };
        // Meanwhile the file gained a connection: the filter reloads after it has chosen the rows.
        QVERIFY(setLogic("#Matrix script:\nLED_U2=CONNECT(OC1_TRIP)\nRELE_T1=LATCH(LOGIC_OUT1)\n"
                         "LED_U5=CONNECT(LOGIC_OUT2)\n"));
        m->filterButton()->click();
        QVERIFY(m->filterButton()->isChecked());
        QCOMPARE(hidden(), QList<bool>({false, true, false, true}));
        QCOMPARE(modesOf(*m), QStringList({"0,0=1", "2,3=2", "3,1=1"}));
        m->filterButton()->click();
        QCOMPARE(hidden(), QList<bool>({false, false, false, false}));

        // With no connection anywhere every row goes.
        QVERIFY(setLogic("#Matrix script:\n"));
        m->loadMatrix();
        m->showConnectedOnly(true);
        QCOMPARE(hidden(), QList<bool>({true, true, true, true}));
        m->showConnectedOnly(false);
        QCOMPARE(hidden(), QList<bool>({false, false, false, false}));
    }

    void showingReloads()
    {
        const auto m = page();
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m.get()));
        QCOMPARE(modesOf(*m), QStringList());
        m->hide();
        QVERIFY(setLogic(fixture()));
        m->show();
        QCOMPARE(modesOf(*m), FixtureModes);
    }
};

QTEST_MAIN(tst_NewMatrix)
#include "tst_newmatrix.moc"
