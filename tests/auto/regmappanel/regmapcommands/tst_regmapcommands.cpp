/*
 * Runs the register map's undo commands against a real database table and compares the rows
 * before, after and, where a change was made, after undo. Fixture supplies a store, a
 * manual-submit model and a QUndoStack; tests insert rows by SQL, re-select the model so that it
 * sees them, then push a command. A command with nothing to do, or with a refused request, ends up
 * obsolete, and the stack deletes such a command instead of keeping it, hence the checks for a
 * count of 0. hrLengths() reads through the model and idHrs() straight from the table.
 */
#include "cmdchangehr.h"
#include "cmdchangelen.h"
#include "cmddelete.h"
#include "cmddrop.h"
#include "cmdfill.h"
#include "cmdsort.h"
#include "dbwrapper.h"
#include "dropsqlmodel.h"

#include <QSharedPointer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QUndoStack>

using namespace regmappanel;

using Rows = QList<QList<int>>; // (hr, length) or (id, hr), as each test says

// One store with a configurable-map model on it, as the dialog holds them.
struct Fixture
{
    // The store comes first because the model selects from ConfigurableMap, and nothing else in
    // this test opens a database or creates that table.
    Fixture()
        : store(new DbWrapper)
        , model(new DropSqlModel)
    {
        model->setTable(QStringLiteral("ConfigurableMap"));
        // Under manual submit an edit stays in the model's cache until it is submitted, so idHrs()
        // shows a change only once the command has written it.
        model->setEditStrategy(QSqlTableModel::OnManualSubmit);
        // fieldIndex() needs the table set, and setSort() takes effect at the next select().
        // Sorting by id makes row numbers follow insertion order when the database numbers the
        // rows.
        model->setSort(model->fieldIndex(QStringLiteral("id")), Qt::AscendingOrder);
        model->select();
    }
    ~Fixture()
    {
        // Commands receive shared pointers to the model and some to the store. Emptying the stack
        // before the resets keeps a copy held by a command from outliving them.
        stack.clear();
        model.reset();
        store.reset();
    }
    void addDefault(int hr, int length)
    {
        store->insertDefault(hr, hr, length, QStringLiteral("R"), QStringLiteral("P%1").arg(hr), QString());
    }
    // A negative id leaves the numbering to the database, which the tests expect to count 1, 2, 3
    // in insertion order. A failed QVERIFY returns from this helper, not from the test that called
    // it.
    void addConf(int hr, int length, int id = -1)
    {
        QSqlQuery query;
        if (id < 0) {
            query.prepare(QStringLiteral("INSERT INTO ConfigurableMap(hr, data, length, parameter) VALUES(?, ?, ?, 'p')"));
        } else {
            query.prepare(
                QStringLiteral("INSERT INTO ConfigurableMap(id, hr, data, length, parameter) VALUES(?, ?, ?, ?, 'p')"));
            query.addBindValue(id);
        }
        // Placeholders are bound by position: the id if there is one, then hr, then data, which
        // gets the same number, then length.
        query.addBindValue(hr);
        query.addBindValue(hr);
        query.addBindValue(length);
        QVERIFY(query.exec());
    }
    void reselect() { model->select(); }
    int cell(int row, const char *column) const
    {
        // An unknown column yields an invalid index, whose data reads as 0.
        return model->index(row, model->fieldIndex(QLatin1String(column))).data().toInt();
    }
    // (hr, length) of every row in model order.
    Rows hrLengths() const
    {
        Rows rows;
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append({cell(row, "hr"), cell(row, "length")});
        return rows;
    }
    Rows idHrs() const
    {
        Rows rows;
        QSqlQuery query(QStringLiteral("SELECT id, hr FROM ConfigurableMap ORDER BY id"));
        while (query.next())
            rows.append({query.value(0).toInt(), query.value(1).toInt()});
        return rows;
    }

    QSharedPointer<DbWrapper> store;
    QSharedPointer<DropSqlModel> model;
    QUndoStack stack;
};

class tst_RegmapCommands : public QObject
{
    Q_OBJECT
private slots:
    void changeHr();
    void changeLength();
    void lengthToggledTwiceLeavesNothing();
    void deleteRun();
    void dropAppends_data();
    void dropAppends();
    void fill_data();
    void fill();
    void sort_data();
    void sort();
    void sortTwiceIsOneStep();
};

void tst_RegmapCommands::changeHr()
{
    Fixture f;
    f.addConf(5, 1);
    f.reselect();
    // Row 0 holds register 5 but the command is told 0 as the old register, and nothing is kept or
    // changed.
    f.stack.push(new CmdChangeHr(f.model, 0, 0, 9));
    QCOMPARE(f.stack.count(), 0);
    QCOMPARE(f.cell(0, "hr"), 5);

    QSignalSpy inserted(f.model.data(), &DropSqlModel::newDataInserted);
    f.stack.push(new CmdChangeHr(f.model, 0, 5, 9));
    // push() has already run redo(), so the text, the table and the signal can be checked straight
    // away.
    QCOMPARE(f.stack.text(0), QStringLiteral("Change HR5 to HR9"));
    QCOMPARE(f.idHrs(), Rows({{1, 9}}));
    QCOMPARE(inserted.count(), 1);
    f.stack.undo();
    QCOMPARE(f.idHrs(), Rows({{1, 5}}));
}

void tst_RegmapCommands::changeLength()
{
    Fixture f;
    f.addConf(3, 3);
    f.addConf(10, 1);
    f.addConf(12, 2);
    f.addConf(20, 1);
    f.reselect();
    // Row 0 has length 3; the command toggles between 1 and 2, so this push leaves nothing.
    f.stack.push(new CmdChangeLen(f.model, 0));
    QCOMPARE(f.stack.count(), 0);

    f.stack.push(new CmdChangeLen(f.model, 1));
    QCOMPARE(f.stack.text(0), QStringLiteral("Length HR10 to 2"));
    // Growing HR10 by one register moves each later row up by one, 12 to 13 and 20 to 21, gaps
    // included. The row before it stays.
    QCOMPARE(f.hrLengths(), Rows({{3, 3}, {10, 2}, {13, 2}, {21, 1}}));
    f.stack.undo();
    QCOMPARE(f.hrLengths(), Rows({{3, 3}, {10, 1}, {12, 2}, {20, 1}}));
}

void tst_RegmapCommands::lengthToggledTwiceLeavesNothing()
{
    Fixture f;
    f.addConf(10, 1);
    f.addConf(11, 2);
    f.reselect();
    const Rows before = f.hrLengths();
    f.stack.push(new CmdChangeLen(f.model, 0));
    QCOMPARE(f.stack.count(), 1);
    // The second command runs first, turning {10, 2}, {12, 2} back into {10, 1}, {11, 2}. It then
    // merges into the first, and since the pair changes nothing the stack drops that one too.
    f.stack.push(new CmdChangeLen(f.model, 0));
    QCOMPARE(f.stack.count(), 0);
    QCOMPARE(f.stack.index(), 0);
    QCOMPARE(f.hrLengths(), before);
}

void tst_RegmapCommands::deleteRun()
{
    Fixture f;
    for (int hr = 1; hr <= 7; ++hr)
        f.addConf(hr * 10, 1);
    f.reselect();
    // Takes a copy of the row's record before the deletion, which gives the command what it needs
    // to put the row back.
    auto pair = [&](int row) { return qMakePair(row, f.model->record(row)); };

    // Row 5 is missing between 4 and 6. What counts is adjacent rows, not registers: the accepted
    // run below has registers ten apart.
    auto *gapped = new CmdDelete(f.model, {pair(3), pair(4), pair(6)});
    QVERIFY(gapped->isObsolete());
    f.stack.push(gapped);
    QCOMPARE(f.stack.count(), 0);

    const Rows before = f.idHrs();
    // The rows come unsorted; 4, 5 and 6 hold HR50, HR60 and HR70, so the bounds must be found by
    // value.
    auto *cmd = new CmdDelete(f.model, {pair(6), pair(4), pair(5)});
    QCOMPARE(cmd->firstHr(), 50);
    QCOMPARE(cmd->lastHr(), 70);
    f.stack.push(cmd);
    QCOMPARE(f.stack.text(0), QStringLiteral("Delete HR50-HR70"));
    QCOMPARE(f.idHrs(), Rows({{1, 10}, {2, 20}, {3, 30}, {4, 40}}));
    f.stack.undo();
    QCOMPARE(f.idHrs(), before);
}

void tst_RegmapCommands::dropAppends_data()
{
    QTest::addColumn<Rows>("existing");
    QTest::addColumn<Rows>("expected");
    QTest::newRow("empty map") << Rows() << Rows({{1, 2}, {3, 1}, {11, 1}});
    // The last row covers 20 and 21, so appending starts at 22. Distances between the defaults are
    // kept: 100, 102 and 110 become 22, 24 and 32. In an empty map the start is 1.
    QTest::newRow("behind the last row") << Rows({{5, 1}, {20, 2}}) << Rows({{5, 1}, {20, 2}, {22, 2}, {24, 1}, {32, 1}});
}

void tst_RegmapCommands::dropAppends()
{
    QFETCH(Rows, existing);
    QFETCH(Rows, expected);
    Fixture f;
    f.addDefault(100, 2);
    f.addDefault(102, 1);
    f.addDefault(110, 1);
    f.addDefault(120, 1);
    for (const auto &row : existing)
        f.addConf(row.at(0), row.at(1));
    f.reselect();

    // No default lies between 103 and 109. This command is never pushed, so the test has to delete
    // it.
    auto *empty = new CmdDrop(f.store, f.model, 103, 109);
    QVERIFY(empty->isObsolete());
    delete empty;

    QSignalSpy inserted(f.model.data(), &DropSqlModel::newDataInserted);
    // Takes in the defaults at 100, 102 and 110; the one at 120 lies outside.
    auto *drop = new CmdDrop(f.store, f.model, 100, 110);
    const int firstHr = drop->firstHr();
    f.stack.push(drop);
    QCOMPARE(f.stack.text(0), QStringLiteral("Append HR100-HR110"));
    QCOMPARE(f.hrLengths(), expected);
    QCOMPARE(firstHr, expected.at(existing.size()).at(0));
    QCOMPARE(inserted.count(), 1);
    // The signal carries the first and last new row, counted from 0: with two existing rows and
    // three new ones, 2 and 4.
    QCOMPARE(inserted.first().at(0).toInt(), existing.size());
    QCOMPARE(inserted.first().at(1).toInt(), existing.size() + 2);
    f.stack.undo();
    QCOMPARE(f.hrLengths(), existing);
    f.stack.redo();
    QCOMPARE(f.hrLengths(), expected);
}

void tst_RegmapCommands::fill_data()
{
    QTest::addColumn<Rows>("rows"); // (hr, length)
    QTest::addColumn<bool>("downwards");
    QTest::addColumn<Rows>("expected"); // empty: obsolete
    QTest::addColumn<QString>("text");
    // Row 0 stays and the others close up behind it: 1 + 2 = 3, then 3 + 1 = 4. The text names the
    // registers from before the move.
    QTest::newRow("down") << Rows({{1, 2}, {5, 1}, {9, 2}}) << true << Rows({{1, 2}, {3, 1}, {4, 2}})
                          << "Fill HR1 until HR9";
    // The last row stays at 9 and the others stack up in front of it: 9 - 1 = 8, then 8 - 2 = 6.
    QTest::newRow("up") << Rows({{1, 2}, {5, 1}, {9, 2}}) << false << Rows({{6, 2}, {8, 1}, {9, 2}})
                        << "Fill HR9 until HR1";
    QTest::newRow("already packed") << Rows({{4, 2}, {6, 1}, {7, 1}}) << true << Rows() << QString();
    // Row 0 would have to start at 2 - 2 = 0, below the lowest register, so the whole fill is
    // refused.
    QTest::newRow("up below register 1") << Rows({{1, 2}, {2, 1}}) << false << Rows() << QString();
}

void tst_RegmapCommands::fill()
{
    QFETCH(Rows, rows);
    QFETCH(bool, downwards);
    QFETCH(Rows, expected);
    QFETCH(QString, text);
    Fixture f;
    for (const auto &row : rows)
        f.addConf(row.at(0), row.at(1));
    f.reselect();
    const int last = rows.size() - 1;
    // The last argument is the row that keeps its register: the first when filling down, the last
    // when filling up.
    auto *cmd = new CmdFill(f.model, 0, last, downwards ? 0 : last);
    if (expected.isEmpty()) {
        QVERIFY(cmd->isObsolete());
        f.stack.push(cmd);
        QCOMPARE(f.stack.count(), 0);
        QCOMPARE(f.hrLengths(), rows);
        return;
    }
    QVERIFY(!cmd->isObsolete());
    // The fixed row is left out of the reported range. Filling down gives 3 to 4 + 2 - 1 = 5,
    // filling up 6 to 8 + 1 - 1 = 8. Both are known before the push.
    const int changedFirst = downwards ? 1 : 0;
    const int changedLast = downwards ? last : last - 1;
    QCOMPARE(cmd->firstHr(), expected.at(changedFirst).at(0));
    QCOMPARE(cmd->lastRegister(), expected.at(changedLast).at(0) + expected.at(changedLast).at(1) - 1);
    f.stack.push(cmd);
    QCOMPARE(f.stack.text(0), text);
    QCOMPARE(f.hrLengths(), expected);
    f.stack.undo();
    QCOMPARE(f.hrLengths(), rows);
}

void tst_RegmapCommands::sort_data()
{
    QTest::addColumn<Rows>("rows"); // (id, hr)
    QTest::addColumn<Rows>("sorted"); // empty: obsolete
    QTest::newRow("all change") << Rows({{1, 30}, {2, 10}, {3, 20}}) << Rows({{1, 10}, {2, 20}, {3, 30}});
    QTest::newRow("two change") << Rows({{1, 10}, {2, 30}, {3, 20}}) << Rows({{1, 10}, {2, 20}, {3, 30}});
    // Sorting numbers the ids anew from 1, and undo has to bring back 4 and 9.
    QTest::newRow("gapped ids") << Rows({{4, 50}, {9, 5}}) << Rows({{1, 5}, {2, 50}});
    QTest::newRow("in order") << Rows({{1, 10}, {2, 20}}) << Rows();
    QTest::newRow("empty") << Rows() << Rows();
}

void tst_RegmapCommands::sort()
{
    QFETCH(Rows, rows);
    QFETCH(Rows, sorted);
    Fixture f;
    // Test rows are (id, hr) while addConf() takes hr first. They must be listed by rising id, the
    // order in which idHrs() returns them.
    for (const auto &row : rows)
        f.addConf(row.at(1), 1, row.at(0));
    f.reselect();
    QSignalSpy errors(f.store.data(), &DbWrapper::errorLog);
    f.stack.push(new CmdSort(f.store, f.model));
    if (sorted.isEmpty()) {
        QCOMPARE(f.stack.count(), 0);
        QCOMPARE(f.idHrs(), rows);
        return;
    }
    QCOMPARE(f.stack.text(0), QStringLiteral("Sort by HR"));
    QCOMPARE(f.idHrs(), sorted);
    // Read through the model, which must therefore have selected again after the sort.
    QCOMPARE(f.cell(0, "hr"), sorted.first().at(1));
    f.stack.undo();
    QCOMPARE(f.idHrs(), rows);
    QCOMPARE(errors.count(), 0);
}

void tst_RegmapCommands::sortTwiceIsOneStep()
{
    Fixture f;
    f.addConf(30, 1);
    f.addConf(10, 1);
    f.reselect();
    f.stack.push(new CmdSort(f.store, f.model));
    // The map is already in order, so the second sort adds no step and a single undo restores the
    // first state.
    f.stack.push(new CmdSort(f.store, f.model));
    QCOMPARE(f.stack.count(), 1);
    f.stack.undo();
    QCOMPARE(f.idHrs(), Rows({{1, 30}, {2, 10}}));
}

// No widget is created, so a core application is enough. The moc include below is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_RegmapCommands)
#include "tst_regmapcommands.moc"
