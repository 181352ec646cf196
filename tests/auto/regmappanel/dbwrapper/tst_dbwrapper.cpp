/*
 * Exercises the SQL store behind the register map: a test creates its own DbWrapper, fills the
 * tables and compares the answers with rows written out by hand. The helpers use QSqlQuery without
 * naming a connection, so they work on Qt's default connection and need a living DbWrapper first.
 * A row covers the registers from hr to hr + length - 1, and data in ConfigurableMap points at the
 * default row it came from. Where a result could also mean failure, a spy on errorLog or the ok
 * flag tells the two apart.
 */
#include "dbwrapper.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using regmappanel::DbWrapper;

namespace {

const QString defMap = QStringLiteral("DefaultMap");
const QString confMap = QStringLiteral("ConfigurableMap");

// Passes hr twice, so a default row stands for its own register.
void addDefault(DbWrapper &db, int hr, int length)
{
    db.insertDefault(hr, hr, length, QStringLiteral("R"), QStringLiteral("P%1").arg(hr), QStringLiteral("info"));
}

// The parameter follows data, so data 100 gives P100, the text addDefault uses for register 100. A
// failing QVERIFY returns from this helper alone; the calling test carries on with the row
// missing.
void addConf(int hr, int data, int length)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("INSERT INTO ConfigurableMap(hr, data, length, parameter) VALUES(?, ?, ?, ?)"));
    query.addBindValue(hr);
    query.addBindValue(data);
    query.addBindValue(length);
    query.addBindValue(QStringLiteral("P%1").arg(data));
    QVERIFY(query.exec());
}

QList<QList<int>> confRows()
{
    QList<QList<int>> rows;
    // The explicit order matters because callers compare whole lists and SQL promises no row order
    // without it.
    QSqlQuery query(QStringLiteral("SELECT hr, data, length FROM ConfigurableMap ORDER BY hr"));
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()});
    return rows;
}

} // namespace

class tst_DbWrapper : public QObject
{
    Q_OBJECT
private slots:
    void emptyTables();
    void missingRowReportsError();
    void copyWithNegativeShift();
    void recordsLoseIdAndExtraColumns();
    void lengthMismatches();
    void occupyingRecord();
    void workedExample();
    void textValuesAreBound();
    void unknownTableNameNeverReachesSql();
    void overlappingRowsEndTheWalk_data();
    void overlappingRowsEndTheWalk();
    void failedStatementEndsTheWalk();
    void defaultLayout();
};

void tst_DbWrapper::emptyTables()
{
    DbWrapper db;
    QSignalSpy errors(&db, &DbWrapper::errorLog);
    // An empty table answers 0, while -1 is the answer to a refused table name further down.
    QCOMPARE(db.findMax(confMap), 0);
    QCOMPARE(db.findMax(defMap, 10), 0);
    QCOMPARE(db.findMin(confMap, 0), 0);
    QCOMPARE(db.sumLength(confMap, 1, 100), 0);
    QVERIFY(db.getRanges(0, 0).isEmpty());
    bool ok = false;
    QVERIFY(db.getConfigLines(&ok).isEmpty());
    QVERIFY(ok);
    QVERIFY(db.getOccupyingRecord(5).isEmpty());
    QCOMPARE(errors.count(), 0);
}

void tst_DbWrapper::missingRowReportsError()
{
    DbWrapper db;
    QSignalSpy errors(&db, &DbWrapper::errorLog);
    QCOMPARE(db.findDifference(42), -1);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().first().toString(), QStringLiteral("FINDDIF exec error"));
}

void tst_DbWrapper::copyWithNegativeShift()
{
    DbWrapper db;
    for (int hr : {10, 15, 20, 21})
        addDefault(db, hr, 1);
    // The shift is 5 - 10 = -5, so 10, 15 and 20 land on 5, 10 and 15 while data keeps the old
    // register. The range includes its end, 20, and leaves out 21.
    db.copyDefaultRange(5, 10, 20);
    const QList<QList<int>> expected = {{5, 10, 1}, {10, 15, 1}, {15, 20, 1}};
    QCOMPARE(confRows(), expected);
}

void tst_DbWrapper::recordsLoseIdAndExtraColumns()
{
    DbWrapper db;
    addDefault(db, 7, 2);
    addDefault(db, 9, 1);
    const QList<QSqlRecord> records = db.getRecords(defMap, 7, 9, 7);
    QCOMPARE(records.size(), 2);
    const QSqlRecord &first = records.first();
    QCOMPARE(first.count(), 4);
    QCOMPARE(first.fieldName(0), QStringLiteral("hr"));
    QVERIFY(first.indexOf(QStringLiteral("id")) < 0);
    QVERIFY(first.indexOf(QStringLiteral("access")) < 0);
    QCOMPARE(first.value("hr").toInt(), 7);
    QCOMPARE(records.last().value("hr").toInt(), 9);
    // The last argument is the register for the first record and the others keep their distance: 9
    // + (100 - 7) = 102.
    QCOMPARE(db.getRecords(defMap, 7, 9, 100).last().value("hr").toInt(), 102);
}

void tst_DbWrapper::lengthMismatches()
{
    DbWrapper db;
    addDefault(db, 10, 1);
    addDefault(db, 11, 2);
    addConf(50, 11, 2);
    addConf(40, 10, 2);
    // The row at 50 has length 2 like default row 11 and is not listed; the row at 40 has length 2
    // where default row 10 has 1.
    const QList<QStringList> expected = {{"40", "10", "10", "2"}};
    QCOMPARE(db.findLengthMismatches(), expected);
}

void tst_DbWrapper::occupyingRecord()
{
    DbWrapper db;
    addConf(10, 1, 2);
    addConf(12, 3, 1);
    // The row at 10 covers 10 and 11. A register counts as occupied here when it lies behind the
    // start of a row, so the starts 10 and 12 give an empty record.
    QCOMPARE(db.getOccupyingRecord(11).value("hr").toInt(), 10);
    QVERIFY(db.getOccupyingRecord(10).isEmpty());
    QVERIFY(db.getOccupyingRecord(12).isEmpty());
    QVERIFY(db.getOccupyingRecord(13).isEmpty());
}

void tst_DbWrapper::workedExample()
{
    DbWrapper db;
    for (const auto &row : QList<QPair<int, int>>{{100, 2}, {102, 1}, {103, 2}, {200, 2}, {202, 2}})
        addDefault(db, row.first, row.second);
    addConf(1, 100, 2);
    addConf(3, 102, 1);
    addConf(4, 103, 2);
    addConf(10, 200, 2);
    addConf(12, 202, 1);
    bool ok = false;
    // Rows join while both hr and data follow on: 1 + 2 = 3 with 100 + 2 = 102, then 3 + 1 = 4
    // with 102 + 1 = 103. The row at 12 also follows on but has length 1 instead of the default 2,
    // so it gets a line of its own ending in that length; 0 stands for default lengths.
    const QList<QStringList> expected = {{"1", "100", "103", "0"}, {"10", "200", "200", "0"}, {"12", "202", "202", "1"}};
    QCOMPARE(db.getConfigLines(&ok), expected);
    QVERIFY(ok);
}

void tst_DbWrapper::textValuesAreBound()
{
    DbWrapper db;
    // The quote and bracket would end a VALUES list if the text were pasted into the statement.
    const QString hostile = QStringLiteral("x', 'y', 'z'); DROP TABLE DefaultMap; --");
    db.insertDefault(1, 1, 1, hostile, hostile, hostile);
    QSqlQuery query(QStringLiteral("SELECT access, parameter, info FROM DefaultMap"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), hostile);
    QCOMPARE(query.value(1).toString(), hostile);
    QCOMPARE(query.value(2).toString(), hostile);
}

void tst_DbWrapper::unknownTableNameNeverReachesSql()
{
    DbWrapper db;
    addDefault(db, 3, 1);
    QSignalSpy errors(&db, &DbWrapper::errorLog);
    QCOMPARE(db.findMax(QStringLiteral("DefaultMap; DROP TABLE DefaultMap")), -1);
    // For a refused name findMin hands back its second argument, here 7.
    QCOMPARE(db.findMin(QStringLiteral("DefaultMap WHERE 1=1 --"), 7), 7);
    QVERIFY(db.getRecords(QStringLiteral("sqlite_master"), 0, 100, 0).isEmpty());
    QCOMPARE(errors.count(), 3);
    QVERIFY(QSqlDatabase::database().tables().contains(defMap));
    QCOMPARE(db.findMax(defMap), 3);
}

void tst_DbWrapper::overlappingRowsEndTheWalk_data()
{
    QTest::addColumn<QList<QList<int>>>("rows");
    // Rows that start inside their predecessor while their data follows on: the walk used to be
    // able to step backwards here.
    QTest::newRow("inside predecessor") << QList<QList<int>>{{1, 100, 2}, {2, 102, 1}, {3, 103, 1}};
    QTest::newRow("same register") << QList<QList<int>>{{5, 100, 1}, {5, 101, 1}};
    // Row 10 covers 10 to 12, so 11 starts inside it although the data follows on (100 + 3 = 103).
    QTest::newRow("shifted overlap") << QList<QList<int>>{{10, 100, 3}, {11, 103, 1}, {12, 104, 1}, {20, 105, 1}};
}

void tst_DbWrapper::overlappingRowsEndTheWalk()
{
    QFETCH(QList<QList<int>>, rows);
    DbWrapper db;
    for (int data = 100; data < 110; ++data)
        addDefault(db, data, 1);
    for (const QList<int> &row : rows)
        addConf(row.at(0), row.at(1), row.at(2));
    // Starts as true so that a call which leaves the flag untouched fails the test.
    bool ok = true;
    QVERIFY(db.getConfigLines(&ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(db.findOverlap() != -1);
}

void tst_DbWrapper::failedStatementEndsTheWalk()
{
    DbWrapper db;
    addDefault(db, 100, 1);
    addConf(1, 100, 1);
    QSqlQuery drop;
    QVERIFY(drop.exec(QStringLiteral("DROP TABLE ConfigurableMap")));
    QSignalSpy errors(&db, &DbWrapper::errorLog);
    bool ok = true;
    QVERIFY(db.getConfigLines(&ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(errors.count() > 0);
    ok = true;
    QVERIFY(db.getRanges(1, 10, &ok).isEmpty());
    QVERIFY(!ok);
}

void tst_DbWrapper::defaultLayout()
{
    DbWrapper db;
    QVERIFY(db.isDefaultLayout());
    addDefault(db, 0, 1);
    addDefault(db, 5, 2);
    addDefault(db, 7, 1);
    QVERIFY(!db.isDefaultLayout());
    // The shift is 1 - 0 = 1, so the rows start at 1, 6 and 8; an even shift of the whole map
    // still counts as the default layout.
    db.copyDefaultRange(1, db.findMin(defMap, 0), db.findMax(defMap));
    QVERIFY(db.isDefaultLayout());
    db.deleteRange(3, 3);
    QVERIFY(!db.isDefaultLayout());
}

QTEST_GUILESS_MAIN(tst_DbWrapper)
#include "tst_dbwrapper.moc"
