#ifndef REGMAPPANEL_DBWRAPPER_H
#define REGMAPPANEL_DBWRAPPER_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

namespace regmappanel {

// The default and the configurable Modbus map in an in-memory SQLite database on the default
// connection. Table and column names come only from the fixed name tables below; every value that
// reaches a statement is bound, never spliced into the statement text.
class DbWrapper : public QObject
{
    Q_OBJECT
public:
    enum TableKey { DefMapTable = 0, ConfMapTable = 1 };
    enum ColumnKey {
        IdColumn = 0,
        HrColumn = 1,
        DataColumn = 2,
        LengthColumn = 3,
        AccessColumn = 4,
        ParameterColumn = 5,
        InfoColumn = 6
    };

    static const QMap<int, QString> tableNames;
    static const QMap<int, QString> columnNames;

    explicit DbWrapper(QObject *parent = nullptr);
    ~DbWrapper() override;

    void openDatabase();

    void insertDefault(int hr, int data, int length, const QString &access, const QString &parameter,
                       const QString &info);
    void copyDefaultRange(int destHr, int firstHr, int lastHr);
    void clearTable(int table);

    int findMax(const QString &table, int below = -1);
    int findMin(const QString &table, int above);
    int sumLength(const QString &table, int firstHr, int lastHr);
    QList<QSqlRecord> getRecords(const QString &table, int firstHr, int lastHr, int destFirstHr);

    void deleteRange(int firstHr, int lastHr);
    void updateId(int hr, int id);
    int findDifference(int hr);
    int findMinWithDifference(int firstHr, int lastHr, int difference);
    bool isContinuous(int firstHr, int lastHr, int &breakHr, int &nextHr);
    QList<QStringList> findLengthMismatches();
    QSqlRecord getOccupyingRecord(int hr);
    // ok is false when the walk could not describe the map (a failed statement, overlapping rows);
    // the list is then empty.
    QList<QStringList> getRanges(int firstHr, int lastHr, bool *ok = nullptr);
    QList<QStringList> getConfigLines(bool *ok = nullptr);
    QString previewQuery() const;

    // The lowest register at which a configurable row starts inside another row (or at the same
    // register), or below register 1; -1 when every row has registers of its own.
    int findOverlap();
    // True when the configurable map is exactly the default map laid out from register 1, the map
    // that an empty configuration file stands for.
    bool isDefaultLayout();
    int rowCount(int table);

signals:
    void errorLog(const QString &errorText);

private:
    void reportError(const QString &text);
    bool run(QSqlQuery &query, const QString &statement, const QVariantList &values = QVariantList());

    QString dbName;
    QString connectionName;
    quint64 errorCount = 0;
    const void *driver = nullptr;
};

} // namespace regmappanel

#endif // REGMAPPANEL_DBWRAPPER_H
