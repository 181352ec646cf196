#ifndef EXPORTSETTINGS_H
#define EXPORTSETTINGS_H

#include "base/textlines.h"

#include <QObject>
#include <QString>
#include <QStringList>

class DatabaseClient;
class ParamDatabase;

// The open package's parameter values with its logic script and details as one tab-separated
// UTF-8 text file, and the way back. The export writes every parameter the definition file marks
// for export; the import writes the value texts straight into the value cache (nothing reaches the
// relay) and hands the rebuilt logic texts on with updateLogic.
//
// A row is applied only to a parameter of the open package that its Name column names: at the Id's
// position when the names agree there, else where that name is (a file of another parameter set).
// Rows that cannot be applied are skipped and named with their line; a value is taken only when its
// text is exactly a value the parameter can hold, as a page's editor takes a typed one (a decimal comma
// read as a point where the parameter has decimals; nothing rounded or moved onto the step grid), and
// every row refused for its value is named with its line.
class ExportSettings : public QObject
{
    Q_OBJECT

public:
    ExportSettings(ParamDatabase *db, DatabaseClient *client, QObject *parent = nullptr);

    // Writes the file; false (see errorString) when it could not be written, the old file kept.
    bool exportSettings(const QString &fileName, const QString &logic, const QString &details);
    // Reads the file into the value cache and, when it holds logic, emits updateLogic; false (see
    // errorString) when it could not be read, nothing changed then.
    bool importSettings(const QString &fileName);
    QString errorString() const { return m_error; }
    // The rows the last import passed over: a row short of fields, a parameter row that names no
    // parameter of the open package.
    int skippedRows() const { return m_skipped; }
    // The parameter rows the last import refused because their value is none the parameter can hold
    // (outside its limits, between its steps, not a number of its kind, no option of its list), each as
    // "NAME (line N): why"; their parameters keep their values.
    QStringList refusedRows() const { return m_refused; }
    // Every row the last import did not apply, passed over or refused, in the file's order, each saying
    // which row it is and why.
    QStringList notAppliedRows() const { return m_notApplied; }
    // The parameter rows the last import applied.
    int appliedRows() const { return m_applied; }
    // Whether the last import took logic (and emitted updateLogic).
    bool tookLogic() const { return m_tookLogic; }
    // What the user is told of the last import of the file `fileName`: whether it imported anything
    // (an import of which no row was applied and that held no logic imported nothing), the warning that
    // names every row not applied (empty when every row was), and the status text.
    struct ImportReport
    {
        bool imported = false;
        QString message;
        QString status;
    };
    ImportReport importReport(const QString &fileName) const;

    // The file's text, as exportSettings writes it.
    QString exportText(const QString &logic, const QString &details) const;
    // The same with the lines of both texts taken from the sources one at a time.
    QString exportText(const TextLines::Source &logic, const TextLines::Source &details) const;
    // Applies a file's text, as importSettings does; true when it held logic (and updateLogic was
    // emitted).
    bool importText(const QString &text);

signals:
    void updateLogic(const QString &logic, const QString &details);

private:
    QString m_error;
    ParamDatabase *m_db;
    DatabaseClient *m_client;
    int m_skipped = 0;
    QStringList m_refused;
    QStringList m_notApplied;
    int m_applied = 0;
    bool m_tookLogic = false;
};

#endif // EXPORTSETTINGS_H
