/*
 * Keeps the default map and the configurable map as SQLite tables and turns the configurable one
 * into text lines that describe it. Queries are built without naming a connection, so they run on
 * the default connection that openDatabase sets up. A failed statement is counted in errorCount
 * and signalled, while the method still returns an ordinary value; getRanges and getConfigLines
 * therefore compare the count before and after their calls. getConfigLines splits the map at rows
 * whose length differs from the default map, and getRanges cuts the stretches between them into
 * runs.
 */
#include "dbwrapper.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace regmappanel {

const QMap<int, QString> DbWrapper::tableNames = {
    {DbWrapper::DefMapTable, QStringLiteral("DefaultMap")},
    {DbWrapper::ConfMapTable, QStringLiteral("ConfigurableMap")},
};

const QMap<int, QString> DbWrapper::columnNames = {
    {DbWrapper::IdColumn, QStringLiteral("id")},
    {DbWrapper::HrColumn, QStringLiteral("hr")},
    {DbWrapper::DataColumn, QStringLiteral("data")},
    {DbWrapper::LengthColumn, QStringLiteral("length")},
    {DbWrapper::AccessColumn, QStringLiteral("access")},
    {DbWrapper::ParameterColumn, QStringLiteral("parameter")},
    {DbWrapper::InfoColumn, QStringLiteral("info")},
};

namespace {

QString col(int key)
{
    return DbWrapper::columnNames.value(key);
}

QString defMap()
{
    return DbWrapper::tableNames.value(DbWrapper::DefMapTable);
}

QString confMap()
{
    return DbWrapper::tableNames.value(DbWrapper::ConfMapTable);
}

// A table name given by a caller must be one of ours; anything else never reaches a statement.
bool knownTable(const QString &table)
{
    return !table.isEmpty() && (table == defMap() || table == confMap());
}

} // namespace

DbWrapper::DbWrapper(QObject *parent)
    : QObject(parent)
    , dbName(QStringLiteral(":memory:"))
{
    // An error raised here reaches no slot, because nothing can be connected to errorLog during
    // construction.
    openDatabase();
}

DbWrapper::~DbWrapper()
{
    // A store made later under the same default name has replaced our connection; that one is not
    // ours to close.
    bool ours = false;
    {
        // Passing false looks the connection up without opening it.
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
        ours = db.isValid() && db.driver() == driver;
        if (ours && db.isOpen())
            db.close();
    }
    // The inner block has released the local handle by now; Qt warns when a connection is removed
    // while handles to it are still in use.
    if (ours && !connectionName.isEmpty())
        QSqlDatabase::removeDatabase(connectionName);
}

// Registers the default connection, replacing one already held under that name, and creates both
// tables. An in-memory database starts empty, so the tables cannot exist beforehand.
void DbWrapper::openDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        connectionName = db.connectionName();
        // Kept only to recognise this connection again in the destructor.
        driver = db.driver();
        db.setDatabaseName(dbName);
        if (!db.open()) {
            reportError(QStringLiteral("DB open error"));
            return;
        }
    }
    const QString defCreate = QStringLiteral("create table %1(%2 integer primary key, %3 integer, %4 integer, "
                                             "%5 integer, %6 varchar, %7 varchar, %8 varchar)")
                                  .arg(defMap(), col(IdColumn), col(HrColumn), col(DataColumn), col(LengthColumn),
                                       col(AccessColumn), col(ParameterColumn), col(InfoColumn));
    QSqlQuery query;
    if (!query.exec(defCreate)) {
        reportError(QStringLiteral("CREATE TABLE exec error"));
        return;
    }
    // This table has no access column, so the parameter sits at position 4 and not at
    // ParameterColumn (5). Positions 0 to 3 agree with ColumnKey, which getOccupyingRecord relies
    // on.
    const QString confCreate
        = QStringLiteral("create table %1(%2 integer primary key, %3 integer, %4 integer, %5 integer, %6 varchar)")
              .arg(confMap(), col(IdColumn), col(HrColumn), col(DataColumn), col(LengthColumn), col(ParameterColumn));
    if (!query.exec(confCreate))
        reportError(QStringLiteral("CREATE TABLE exec error"));
}

void DbWrapper::reportError(const QString &text)
{
    // Counting comes first, so a slot that runs during the signal already finds the error
    // recorded.
    ++errorCount;
    emit errorLog(text);
}

// Binds the values to the question marks in order of appearance. It reports nothing itself: the
// caller must check the result and call reportError.
bool DbWrapper::run(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

void DbWrapper::insertDefault(int hr, int data, int length, const QString &access, const QString &parameter,
                              const QString &info)
{
    QSqlQuery query;
    const QString statement = QStringLiteral("INSERT INTO %1(%2, %3, %4, %5, %6, %7) VALUES(?, ?, ?, ?, ?, ?)")
                                  .arg(defMap(), col(HrColumn), col(DataColumn), col(LengthColumn),
                                       col(AccessColumn), col(ParameterColumn), col(InfoColumn));
    if (!query.prepare(statement))
        reportError(QStringLiteral("INSERT INTO prepare error"));
    query.addBindValue(hr);
    query.addBindValue(data);
    query.addBindValue(length);
    query.addBindValue(access);
    query.addBindValue(parameter);
    query.addBindValue(info);
    if (!query.exec()) {
        // Both strings go into one arg call, so a percent sequence inside access is not taken for
        // the parameter's placeholder.
        reportError(QStringLiteral("INSERT INTO defMap (%1, %2, %3, %4, %5) exec error")
                        .arg(hr)
                        .arg(data)
                        .arg(length)
                        .arg(access, parameter));
    }
}

// Copies the default rows that start in firstHr to lastHr, both included, moving them so that
// firstHr lands on destHr. With destHr 1 and firstHr 100 the shift is -99, and a row at 105 lands
// on 6. No id is given, so SQLite assigns one.
void DbWrapper::copyDefaultRange(int destHr, int firstHr, int lastHr)
{
    const int shift = destHr - firstHr;
    const QString statement
        = QStringLiteral("INSERT INTO %1(%2, %3, %4, %5) SELECT (%2 + ?), %3, %4, %5 FROM %6 WHERE %2 BETWEEN ? AND ?")
              .arg(confMap(), col(HrColumn), col(DataColumn), col(LengthColumn), col(ParameterColumn), defMap());
    QSqlQuery query;
    if (!run(query, statement, {shift, firstHr, lastHr})) {
        reportError(QStringLiteral("INSERT INTO confMaps (%1, %2, %3) exec error").arg(firstHr).arg(lastHr).arg(shift));
    }
}

void DbWrapper::clearTable(int table)
{
    // An unknown key yields an empty name, which knownTable rejects before any statement is built.
    const QString name = tableNames.value(table);
    QSqlQuery query;
    if (!knownTable(name) || !query.exec(QStringLiteral("DELETE FROM %1").arg(name)))
        reportError(QStringLiteral("DELETE exec error"));
}

// Returns the highest start register, or the highest one strictly under below; -1 for below means
// no bound. With no matching row MAX gives NULL, which becomes 0, while a failure gives -1.
int DbWrapper::findMax(const QString &table, int below)
{
    QSqlQuery query;
    bool ok = knownTable(table);
    if (ok) {
        if (below == -1)
            ok = run(query, QStringLiteral("SELECT MAX(%1) FROM %2").arg(col(HrColumn), table));
        else
            ok = run(query, QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1 < ?").arg(col(HrColumn), table), {below});
    }
    if (!ok || !query.next()) {
        reportError(QStringLiteral("FINDMAX exec error"));
        return -1;
    }
    return query.value(0).toInt();
}

// Returns the lowest start register strictly greater than above. With no such row MIN gives NULL
// and the result is 0, which getRanges takes as nothing to describe; a failure returns above
// unchanged.
int DbWrapper::findMin(const QString &table, int above)
{
    QSqlQuery query;
    const bool ok = knownTable(table)
        && run(query, QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %1 > ?").arg(col(HrColumn), table), {above});
    if (!ok || !query.next()) {
        reportError(QStringLiteral("FINDMIN exec error"));
        return above;
    }
    return query.value(0).toInt();
}

// Adds the lengths of the rows that start inside the range, both ends included. Passing the same
// register twice gives the length of that single row; no row gives 0.
int DbWrapper::sumLength(const QString &table, int firstHr, int lastHr)
{
    QSqlQuery query;
    const bool ok = knownTable(table)
        && run(query,
               QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 BETWEEN ? AND ?").arg(col(LengthColumn), table,
                                                                                     col(HrColumn)),
               {firstHr, lastHr});
    if (!ok) {
        reportError(QStringLiteral("SUM exec error"));
        return 0;
    }
    return query.next() ? query.value(0).toInt() : 0;
}

// Returns the rows starting in the range, in register order, shifted so that firstHr maps to
// destFirstHr. The records have the configurable table's fields whichever table they came from, so
// access and info are dropped.
QList<QSqlRecord> DbWrapper::getRecords(const QString &table, int firstHr, int lastHr, int destFirstHr)
{
    QList<QSqlRecord> records;
    QSqlQuery query;
    const bool ok = knownTable(table)
        && run(query,
               QStringLiteral("SELECT * FROM %1 WHERE %2 BETWEEN ? AND ? ORDER BY %2 ASC").arg(table, col(HrColumn)),
               {firstHr, lastHr});
    if (!ok) {
        reportError(QStringLiteral("GET exec error"));
        return records;
    }
    const QSqlRecord shape = QSqlDatabase::database().record(confMap());
    const int shift = destFirstHr - firstHr;
    while (query.next()) {
        QSqlRecord record = shape;
        const QSqlRecord row = query.record();
        record.setValue(col(HrColumn), row.value(col(HrColumn)).toInt() + shift);
        record.setValue(col(DataColumn), row.value(col(DataColumn)));
        record.setValue(col(LengthColumn), row.value(col(LengthColumn)));
        record.setValue(col(ParameterColumn), row.value(col(ParameterColumn)));
        // Drops the id at position 0, so the record carries no key that could collide with an
        // existing row.
        record.remove(0);
        records.append(record);
    }
    return records;
}

// Rows are chosen by their start register: one that begins before firstHr but reaches into the
// range stays.
void DbWrapper::deleteRange(int firstHr, int lastHr)
{
    QSqlQuery query;
    if (!run(query, QStringLiteral("DELETE FROM %1 WHERE %2 BETWEEN ? AND ?").arg(confMap(), col(HrColumn)),
             {firstHr, lastHr}))
        reportError(QStringLiteral("DELETE exec error"));
}

// The id is the primary key, so the update fails while another row still holds the new id. A
// renumbering has to pass through ids that are free at each step.
void DbWrapper::updateId(int hr, int id)
{
    QSqlQuery query;
    if (!run(query, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(confMap(), col(IdColumn), col(HrColumn)),
             {id, hr}))
        reportError(QStringLiteral("UPDATE exec error"));
}

// Returns register minus data point, which stays constant along a run where both advance together.
// A missing row counts as an error; -1 can also be a real difference, so only errorCount tells the
// two apart.
int DbWrapper::findDifference(int hr)
{
    QSqlQuery query;
    if (!run(query,
             QStringLiteral("SELECT %1 - %2 FROM %3 WHERE %1 = ?").arg(col(HrColumn), col(DataColumn), confMap()),
             {hr})
        || !query.next()) {
        reportError(QStringLiteral("FINDDIF exec error"));
        return -1;
    }
    return query.value(0).toInt();
}

int DbWrapper::findMinWithDifference(int firstHr, int lastHr, int difference)
{
    QSqlQuery query;
    if (!run(query,
             QStringLiteral("SELECT MIN(%1) FROM %2 WHERE (%1 BETWEEN ? AND ?) AND (%1-%3 != ?)")
                 .arg(col(HrColumn), confMap(), col(DataColumn)),
             {firstHr, lastHr, difference})
        || !query.next()) {
        reportError(QStringLiteral("FINDMWD exec error"));
        return -1;
    }
    // No row deviates, so the run reaches the end of the range.
    if (query.value(0).isNull())
        return lastHr;
    const int u = query.value(0).toInt();
    // p is the row just before the first deviating row u. With u at 11 and p at 9 with length 2,
    // the result is 9, the start of the last row that fits.
    const int p = findMax(confMap(), u);
    return u - sumLength(confMap(), p, p);
}

// Finds the first pair of neighbouring rows that breaks the run. Take rows (register, data,
// length) 1/100/2, 3/102/1 and 6/103/1: the first pair fits, but 3 + 1 < 6, so breakHr is 3 and
// nextHr is 6. SQLite takes the plain column beside MIN from the row that holds the minimum, so
// both values belong to the same pair. A failed statement returns true and leaves both outputs
// untouched, so check errorCount first.
bool DbWrapper::isContinuous(int firstHr, int lastHr, int &breakHr, int &nextHr)
{
    // For every row c1 of the range, c2 is the next row of the range; the pair breaks the run on a
    // gap in the destination or when c2's data point does not follow c1's.
    const QString statement
        = QStringLiteral("SELECT MIN(c1.%1), c2.%1 FROM %2 AS c1, %2 AS c2 WHERE c2.%1=(SELECT c3.%1 FROM %2 AS c3 "
                         "WHERE c3.%1>c1.%1 AND (c3.%1 BETWEEN ? AND ?) ORDER BY c3.%1 ASC LIMIT 1) "
                         "AND (c1.%1+c1.%3<c2.%1 OR c1.%4+c1.%3!=c2.%4) AND (c1.%1 BETWEEN ? AND ?) "
                         "AND (c2.%1 BETWEEN ? AND ?)")
              .arg(col(HrColumn), confMap(), col(LengthColumn), col(DataColumn));
    QSqlQuery query;
    // The bounds are bound three times, for c3, c1 and c2 in that order.
    if (!run(query, statement, {firstHr, lastHr, firstHr, lastHr, firstHr, lastHr}) || !query.next()) {
        reportError(QStringLiteral("CONT exec error"));
        return true;
    }
    const QVariant first = query.value(0);
    const QVariant second = query.value(1);
    breakHr = first.isNull() ? 0 : first.toInt();
    bool numeric = false;
    nextHr = second.isNull() ? 0 : second.toInt(&numeric);
    if (first.isNull())
        return true;
    return !numeric;
}

// Lists rows whose length differs from the default row with the same data point, as register,
// data, data, length. The data point appears twice because a line holds a first and a last one.
QList<QStringList> DbWrapper::findLengthMismatches()
{
    QList<QStringList> lines;
    QSqlQuery query;
    const QString statement
        = QStringLiteral("SELECT c.%1, c.%2, c.%5 FROM %3 AS c, %4 as d WHERE c.%2 = d.%2 AND c.%5 != d.%5 "
                         "ORDER BY c.%1 ASC")
              .arg(col(HrColumn), col(DataColumn), confMap(), defMap(), col(LengthColumn));
    if (!query.exec(statement)) {
        reportError(QStringLiteral("FINDLEN exec error"));
        return lines;
    }
    while (query.next()) {
        const QString data = query.value(1).toString();
        lines.append({query.value(0).toString(), data, data, query.value(2).toString()});
    }
    return lines;
}

// Finds the row that starts before hr and still covers it; a row starting exactly at hr does not
// count. After a row at 10 with length 3, register 12 is occupied and 13 is not. An empty record
// means free.
QSqlRecord DbWrapper::getOccupyingRecord(int hr)
{
    int prevHr = 0;
    int prevLen = 0;
    QSqlQuery query;
    if (!run(query, QStringLiteral("SELECT * FROM %1 WHERE %2 < ? ORDER BY %2 DESC LIMIT 1").arg(confMap(), col(HrColumn)),
             {hr})) {
        reportError(QStringLiteral("FREE exec error"));
    } else if (query.next()) {
        prevHr = query.value(1).toInt();
        prevLen = query.value(3).toInt();
    }
    if (hr < prevHr + prevLen) {
        // Equal source and destination give a shift of 0, so the record keeps its own register.
        const QList<QSqlRecord> records = getRecords(confMap(), prevHr, prevHr, prevHr);
        if (!records.isEmpty())
            return records.first();
    }
    return QSqlRecord();
}

QList<QStringList> DbWrapper::getRanges(int firstHr, int lastHr, bool *ok)
{
    if (ok)
        *ok = true;
    QList<QStringList> lines;
    // A zero bound comes from an empty findMin or findMax result, and first > last from two
    // neighbouring length mismatches. Neither is an error, so ok stays true.
    if (firstHr == 0 || lastHr == 0 || firstHr > lastHr)
        return lines;

    // The helpers return plausible values on failure, so only a changed count reveals one.
    const quint64 errorsBefore = errorCount;
    auto fail = [&]() {
        if (ok)
            *ok = false;
        return QList<QStringList>();
    };

    QList<QPair<int, int>> ranges;
    int a = firstHr;
    // Every pass must move the start strictly forward and stay inside the range; rows that overlap
    // or a failed statement would otherwise let the walk circle for ever.
    for (;;) {
        int breakHr = 0;
        int nextHr = 0;
        const bool continuous = isContinuous(a, lastHr, breakHr, nextHr);
        if (errorCount != errorsBefore)
            return fail();
        if (continuous) {
            ranges.append({a, lastHr});
            break;
        }
        const int d = findDifference(a);
        const int e = findMinWithDifference(a, breakHr, d);
        if (errorCount != errorsBefore)
            return fail();
        ranges.append({a, e});
        // If the run ends at the break, the next run starts at nextHr, beyond any gap; otherwise
        // it starts right after the row at e.
        const int next = (e == breakHr) ? nextHr : e + sumLength(confMap(), e, e);
        if (errorCount != errorsBefore || next <= a || next > lastHr || e < a)
            return fail();
        a = next;
    }

    for (const auto &range : qAsConst(ranges)) {
        // Subtracting the run's difference turns registers back into data points: for the run 1 to
        // 3 with difference -99 they are 100 and 102.
        const int diff = findDifference(range.first);
        lines.append({QString::number(range.first), QString::number(range.first - diff),
                      QString::number(range.second - diff), QStringLiteral("0")});
    }
    if (errorCount != errorsBefore)
        return fail();
    return lines;
}

// Alternates between the runs before a length mismatch and the mismatch's own line, which carries
// its length, so the lines come out in register order. An overlap, a failed statement or a failed
// walk gives an empty list with ok false.
QList<QStringList> DbWrapper::getConfigLines(bool *ok)
{
    if (ok)
        *ok = true;
    const quint64 errorsBefore = errorCount;
    auto fail = [&]() {
        if (ok)
            *ok = false;
        return QList<QStringList>();
    };
    // Overlapping rows cannot be written as lines that load back to the same map.
    if (findOverlap() != -1)
        return fail();

    QList<QStringList> result;
    QList<QStringList> lengths = findLengthMismatches();
    int first = findMin(confMap(), 0);
    const int maxHr = findMax(confMap());
    if (errorCount != errorsBefore)
        return fail();

    // The stretch ends at the last row before the next mismatch, or at the last row of the map
    // when none is left.
    auto endBefore = [&]() { return lengths.isEmpty() ? maxHr : findMax(confMap(), lengths.first().first().toInt()); };
    int end = endBefore();
    for (;;) {
        bool rangesOk = true;
        result.append(getRanges(first, end, &rangesOk));
        if (!rangesOk || errorCount != errorsBefore)
            return fail();
        if (end == maxHr || lengths.isEmpty())
            break;
        const QStringList line = lengths.takeFirst();
        result.append(line);
        first = findMin(confMap(), line.first().toInt());
        end = endBefore();
        if (errorCount != errorsBefore)
            return fail();
    }
    return result;
}

// Length comes from the configurable row, while parameter, access and info come from the default
// row with the same data point. A configurable row without such a partner does not appear.
QString DbWrapper::previewQuery() const
{
    return QStringLiteral("SELECT c.%1, c.%2, d.%5, d.%4, c.%3, d.%8 FROM %6 AS c, %7 AS d WHERE c.%2=d.%2 "
                          "ORDER BY c.%1 ASC")
        .arg(col(HrColumn), col(DataColumn), col(LengthColumn), col(AccessColumn), col(ParameterColumn), confMap(),
             defMap(), col(InfoColumn));
}

// Compares each row with every other row by id. With one row at 10 of length 3 and another at 12
// the result is 12; a length of 0 still counts as one register. A failed first statement also
// returns -1, which getConfigLines notices through errorCount.
int DbWrapper::findOverlap()
{
    QSqlQuery query;
    const QString statement = QStringLiteral("SELECT MIN(c2.%1) FROM %2 AS c1, %2 AS c2 WHERE c1.%3 != c2.%3 "
                                             "AND c2.%1 >= c1.%1 AND c2.%1 < c1.%1 + MAX(c1.%4, 1)")
                                  .arg(col(HrColumn), confMap(), col(IdColumn), col(LengthColumn));
    if (!query.exec(statement) || !query.next()) {
        reportError(QStringLiteral("OVERLAP exec error"));
        return -1;
    }
    int overlap = query.value(0).isNull() ? -1 : query.value(0).toInt();
    QSqlQuery low;
    if (!low.exec(QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %1 < 1").arg(col(HrColumn), confMap()))
        || !low.next()) {
        reportError(QStringLiteral("OVERLAP exec error"));
        return overlap;
    }
    // A register below 1 found here is the lowest in the table, so it takes precedence over an
    // overlap.
    if (!low.value(0).isNull())
        overlap = low.value(0).toInt();
    return overlap;
}

// Reads register, data and length of both maps in the same sort order, shifts the default rows and
// compares the lists position by position. If the lowest default row is at 100, the shift is -99
// and a row at 102 must be found at 3.
bool DbWrapper::isDefaultLayout()
{
    auto rows = [this](const QString &table, const QString &where, bool &ok) {
        QList<QList<int>> list;
        QSqlQuery query;
        ok = query.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 %5 ORDER BY %1 ASC, %2 ASC")
                            .arg(col(HrColumn), col(DataColumn), col(LengthColumn), table, where));
        if (!ok) {
            reportError(QStringLiteral("GET exec error"));
            return list;
        }
        while (query.next())
            list.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()});
        return list;
    };
    bool okDef = false;
    bool okConf = false;
    // The default layout copies the rows above register 0, the lowest of them landing on register 1.
    QList<QList<int>> def = rows(defMap(), QStringLiteral("WHERE %1 > 0").arg(col(HrColumn)), okDef);
    const QList<QList<int>> conf = rows(confMap(), QString(), okConf);
    if (!okDef || !okConf || def.size() != conf.size())
        return false;
    if (def.isEmpty())
        return true;
    const int shift = 1 - def.first().at(0);
    for (auto &row : def)
        row[0] += shift;
    return def == conf;
}

// A result of 0 means an empty table or a failure; only the failure emits errorLog.
int DbWrapper::rowCount(int table)
{
    const QString name = tableNames.value(table);
    QSqlQuery query;
    if (!knownTable(name) || !query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)) || !query.next()) {
        reportError(QStringLiteral("COUNT exec error"));
        return 0;
    }
    return query.value(0).toInt();
}

} // namespace regmappanel
