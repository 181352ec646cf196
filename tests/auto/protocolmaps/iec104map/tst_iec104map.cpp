// The IEC 101/104 map window: its six sections, the blocking objects' texts, the GI flags and groups
// with their file and editors, Clear GI and groups, and the export.

#include "protocolmaps/iec104map.h"

#include "../dnptest.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace dnptest;

namespace {

// Reads one column from top to bottom. A cell without an item gives "-", while an item with empty
// text gives an empty string, so the expected lists below can tell the two apart.
QStringList column(const QStandardItemModel *model, int c)
{
    QStringList cells;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QStandardItem *item = model->item(r, c);
        cells << (item ? item->text() : QStringLiteral("-"));
    }
    return cells;
}

} // namespace

// The folder and the database are shared by the tests and filled once in initTestCase; each test
// builds its own windows, so edits to one model do not reach the next test.
class tst_Iec104Map : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Handed to each window by pointer. As a member it outlives the windows, which are locals of
    // the tests.
    ParamDatabase m_db;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Gives null when the fixture does not load, because QVERIFY returns without a value and so
    // cannot stand in a function with a result. The work directory is m_dir, where saveGI then
    // writes iec104_gi.txt.
    std::unique_ptr<Iec104Map> loaded()
    {
        auto map = std::make_unique<Iec104Map>(&m_db);
        map->setWorkDirectory(m_dir.path());
        if (!map->loadMap(fixture("iec104map.txt")))
            return nullptr;
        return map;
    }

private slots:
    // The tool buttons' icons are letters alone ("S", "S+", "D"): each says what it does.
    void buttonsSayWhatTheyDo()
    {
        Iec104Map map(&m_db);
        QStringList texts;
        // The list compared below fixes the number and order of the buttons as well as their
        // texts.
        for (const QToolButton *button : map.findChildren<QToolButton *>()) {
            texts << button->text();
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        }
        QCOMPARE(texts, QStringList({"Save", "Export", "Save and send", "Clear"}));
    }

    // Qt Test runs this before the other slots, wherever it is declared.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A blocking object's name in lower case, known to the database with a "Block Input" text.
        QVERIFY(
            loadSampleDatabase(&m_db, m_dir.path(), "obj1_openblock|5000|-|TXT_1|SIGNAL_IN|0|0|1|-|-|-|-|-|-|0|-|0\n"));
        // The row is stored in lower case and looked up in upper case. This also secures the
        // premise of blockingTexts: the name does have a "Block Input" text that could have been
        // changed.
        QVERIFY(m_db.nameOf(m_db.handleByName("OBJ1_OPENBLOCK")).contains("Block Input"));
    }

    void sixSections()
    {
        auto map = loaded();
        QVERIFY(map);
        const QStringList names {"#Single points", "#Double points", "#Measured values", "#Integrated totals",
            "#Single commands", "#Double commands"};
        const QList<int> rows {5, 1, 1, 1, 3, 1};
        for (int t = 0; t < Iec104Map::TableCount; ++t) {
            QCOMPARE(map->model(t)->objectName(), names.at(t));
            QCOMPARE(map->model(t)->rowCount(), rows.at(t));
        }
        // "#Double Commands" with a capital C is a line of the single commands, and so is the one after it.
        QCOMPARE(column(map->model(4), 0), QStringList({"5001", "#Double Commands", "5002"}));
        // The heading taken as a row has no description, so its place reads "-" between the two
        // real commands.
        QCOMPARE(column(map->model(4), 2), QStringList({"Reset protection latches", "-", "OBJECT2"}));
        QCOMPARE(column(map->model(5), 2), QStringList({"OBJECT1"}));
        QCOMPARE(column(map->model(1), 3), QStringList({"Object 1 status"}));
    }

    // The blocking objects' texts read "Enabled"; a name in lower case keeps its text.
    void blockingTexts()
    {
        auto map = loaded();
        QVERIFY(map);
        const QStringList descriptions = column(map->model(0), 3);
        QCOMPARE(descriptions.at(0), QString("Digital input 1"));
        QCOMPARE(descriptions.at(1), QString("Object 1 open Enabled"));
        QCOMPARE(descriptions.at(2), QString("Object 1 close Enabled"));
        // Compared with the database's own text, so this row must come through unaltered, unlike
        // the two above it.
        QCOMPARE(descriptions.at(3), m_db.nameOf(m_db.handleByName("obj1_openblock")));
        QVERIFY(!descriptions.at(3).contains("Enabled"));
    }

    void editorsAndGroups_data()
    {
        // The index passed to model() and view(). A maxGroup of -1 marks a table where no cell may
        // be edited.
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("maxGroup");
        QTest::newRow("single points") << 0 << 16;
        QTest::newRow("double points") << 1 << 16;
        QTest::newRow("measured values") << 2 << 16;
        QTest::newRow("integrated totals") << 3 << 4;
        QTest::newRow("single commands") << 4 << -1;
        QTest::newRow("double commands") << 5 << -1;
    }
    void editorsAndGroups()
    {
        QFETCH(int, table);
        QFETCH(int, maxGroup);
        auto map = loaded();
        QVERIFY(map);
        QStandardItemModel *model = map->model(table);
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int c = 0; c < model->columnCount(); ++c) {
                // Not every cell has an item: the fifth single point has no group, for instance.
                // Such cells are skipped.
                if (const QStandardItem *item = model->item(r, c))
                    QCOMPARE(item->isEditable(), maxGroup >= 0 && (c == 1 || c == 2));
            }
        }
        // The command tables have no editable cells, so there is no editor to try.
        if (maxGroup < 0)
            return;
        QTreeView *view = map->view(table);
        QStyleOptionViewItem option;
        // Asks the view's delegate for a fresh editor on row 0 and runs its validator on the
        // number. A missing line edit or validator also gives false, so the refusals below mean
        // something only together with the accepted values beside them.
        auto accepts = [&](int c, int value) {
            std::unique_ptr<QWidget> editor(
                view->itemDelegate()->createEditor(view->viewport(), option, model->index(0, c)));
            auto *line = qobject_cast<QLineEdit *>(editor.get());
            QString text = QString::number(value);
            int pos = 0;
            return line && line->validator() && line->validator()->validate(text, pos) == QValidator::Acceptable;
        };
        QVERIFY(accepts(1, 0) && accepts(1, 1) && !accepts(1, 2));
        // Both ends of the range count: with a maxGroup of 16, 0 and 16 pass and 17 does not; for
        // the integrated totals 4 passes and 5 does not.
        QVERIFY(accepts(2, 0) && accepts(2, maxGroup) && !accepts(2, maxGroup + 1));
        // Past the range a number cannot even be typed.
        auto refuses = [&](int c, int value) {
            std::unique_ptr<QWidget> editor(
                view->itemDelegate()->createEditor(view->viewport(), option, model->index(0, c)));
            auto *line = qobject_cast<QLineEdit *>(editor.get());
            QString text = QString::number(value);
            int pos = 0;
            // Invalid is stricter than not Acceptable: a line edit drops a keystroke only on
            // Invalid, while Intermediate would let the number stand in the field.
            return line && line->validator() && line->validator()->validate(text, pos) == QValidator::Invalid;
        };
        // Tries a number just past the end and one with a further digit: 17 and 170 for a maxGroup
        // of 16, 5 and 50 for 4.
        QVERIFY(refuses(1, 7) && refuses(2, maxGroup + 1) && refuses(2, 10 * maxGroup + 10));
    }

    void loadGI_data()
    {
        QTest::addColumn<QByteArray>("gi");
        QTest::addColumn<QStringList>("gis");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("doubleGis");
        // The map's own values: single points 1,0,0,0,1 and groups 1,2,3,4,(none); double point 1/2.
        QTest::newRow("no comma sets both") << QByteArray("#\n1\n") << QStringList({"1", "0", "0", "0", "1"})
                                            << QStringList({"1", "2", "3", "4", "-"}) << QStringList({"1"});
        // Of "0,9,5" the flag is 0 and the group 5; the 9 is passed over. The blank line uses up
        // no row, so "1,7" lands on the second point, and rows without a line keep the map's
        // values.
        QTest::newRow("first and last field")
            << QByteArray("#\r\n0,9,5\r\n\r\n1,7\r\n#\r\n0,0\r\n") << QStringList({"0", "1", "0", "0", "1"})
            << QStringList({"5", "7", "3", "4", "-"}) << QStringList({"0"});
        // "before" stands ahead of any block and is ignored. "x#y" moves on to the double points;
        // otherwise "0,3" would have set the second single point's group to 3.
        QTest::newRow("# mid-line starts a block")
            << QByteArray("before\n#\n1,1\nx#y\n0,3\n") << QStringList({"1", "0", "0", "0", "1"})
            << QStringList({"1", "2", "3", "4", "-"}) << QStringList({"0"});
        // Seven lines meet five rows. The surplus does not run on into the double points, and the
        // fifth row still gets no group cell.
        QTest::newRow("extra lines ignored")
            << QByteArray("#\n1,1\n1,1\n1,1\n1,1\n1,1\n1,1\n1,1\n") << QStringList({"1", "1", "1", "1", "1"})
            << QStringList({"1", "1", "1", "1", "-"}) << QStringList({"1"});
    }
    void loadGI()
    {
        QFETCH(QByteArray, gi);
        QFETCH(QStringList, gis);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, doubleGis);
        auto map = loaded();
        QVERIFY(map);
        // Created after the map is loaded, so the single message counted below belongs to loadGI.
        QSignalSpy status(map.get(), &Iec104Map::showStatus);
        QVERIFY(writeFile(path("gi.txt"), gi));
        map->loadGI(path("gi.txt"));
        QCOMPARE(column(map->model(0), 1), gis);
        QCOMPARE(column(map->model(0), 2), groups);
        QCOMPARE(column(map->model(1), 1), doubleGis);
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.at(0).at(0).toString(), QString("IEC101/104 loaded."));
    }

    // Clear sets 0 in the four GI tables (empty cells too), never in the commands; saving writes the
    // four blocks.
    void clearAndSave()
    {
        auto map = loaded();
        QVERIFY(map);
        QSignalSpy status(map.get(), &Iec104Map::showStatus);
        // Empties a group cell that exists, so that the "0" expected after Clear shows empty cells
        // being filled.
        map->model(2)->item(0, 2)->setText(QString());
        map->clearGIAndGroups();
        QCOMPARE(column(map->model(0), 1), QStringList({"0", "0", "0", "0", "0"}));
        QCOMPARE(column(map->model(2), 2), QStringList({"0"}));
        // Column 1 of a command table holds a type name, which a 0 would overwrite.
        QCOMPARE(column(map->model(4), 1), QStringList({"C_SC_NA", "-", "C_SC_NA"}));
        QCOMPARE(status.size(), 0);
        // One flag differs from its group, so the "1,0" in the file shows which field comes first.
        map->model(0)->item(0, 1)->setText("1");
        QVERIFY(map->saveGI());
        // Each block is a "#" line and then "flag,group" per row. The fifth single point has no
        // group cell and is written as "0,"; the command tables get no block.
        QCOMPARE(readFile(path("iec104_gi.txt")),
            QByteArray("#\r\n1,0\r\n0,0\r\n0,0\r\n0,0\r\n0,\r\n#\r\n0,0\r\n#\r\n0,0\r\n#\r\n0,0\r\n"));
        QCOMPARE(status.last().at(0).toString(), QString("IEC101/104 saved."));
        // What was saved reads back.
        auto again = loaded();
        again->loadGI(path("iec104_gi.txt"));
        // The fixture's fifth flag is 1 and the saved one is 0, so the columns match only if the
        // "0," line was really read.
        QCOMPARE(column(again->model(0), 1), column(map->model(0), 1));

        // Empty tables still write their "#" lines, since a block is matched to its table by
        // position alone.
        map->clear();
        QVERIFY(map->saveGI());
        QCOMPARE(readFile(path("iec104_gi.txt")), QByteArray("#\r\n#\r\n#\r\n#\r\n"));
    }

    void sendAndExport()
    {
        QTemporaryDir work;
        Iec104Map map(&m_db);
        map.setWorkDirectory(work.path());
        // Both slots append to one list, so it records the sequence too: the upload with the full
        // path first, then the send with the bare file name.
        QStringList order;
        connect(&map, &Iec104Map::uploadGI, this, [&](const QString &p) { order << "upload " + p; });
        connect(&map, &Iec104Map::sendToRelayRequested, this, [&](const QString &f) { order << "send " + f; });
        // The table as shown goes, saved first: no earlier save is needed.
        QVERIFY(map.sendToRelay());
        QCOMPARE(order, QStringList({"upload " + work.filePath("iec104_gi.txt"), "send iec104_gi.txt"}));
        {
            QTemporaryDir other;
            Iec104Map shown(&m_db);
            shown.setWorkDirectory(other.path());
            QVERIFY(shown.loadMap(fixture("iec104map.txt")));
            QVERIFY(shown.saveGI());
            // The opposite of the value just saved, so the upload can start with it only if
            // sendToRelay saved the table again.
            const QString flag = shown.model(0)->item(0, 1)->text() == "1" ? "0" : "1";
            shown.model(0)->item(0, 1)->setText(flag);
            QByteArray uploaded;
            // Reads the file while the signal is being delivered, which proves it was already
            // written when the signal went out.
            connect(&shown, &Iec104Map::uploadGI, this, [&](const QString &p) { uploaded = readFile(p); });
            QVERIFY(shown.sendToRelay());
            QVERIFY(uploaded.startsWith(("#\r\n" + flag + ",").toLatin1()));
            QCOMPARE(shown.windowTitle(), QString("IEC101 / IEC104 Map"));
        }

        QSignalSpy status(&map, &Iec104Map::showStatus);
        QString caption;
        // Takes the place of the file dialog: it keeps the caption for checking and returns the
        // target path without a user.
        map.setFileChooser([&](QWidget *, const QString &c, const QString &) {
            caption = c;
            return work.filePath("export.txt");
        });
        map.exportToFile();
        QCOMPARE(caption, QString("Save IEC101/104 map"));
        // No map was loaded into this window, yet the export still writes all six headings in
        // table order.
        QCOMPARE(readFile(work.filePath("export.txt")),
            QByteArray("#Single points\r\n#Double points\r\n#Measured values\r\n#Integrated totals\r\n"
                       "#Single commands\r\n#Double commands\r\n"));
        QCOMPARE(status.last().at(0).toString(), QString("IEC101/104 exported."));
        QCOMPARE(map.minimumSize(), QSize(1000, 500));
        // The picture is taken only when the variable names a folder; an ordinary run skips this
        // block.
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        if (!shots.isEmpty()) {
            QVERIFY(map.loadMap(fixture("iec104map.txt")));
            map.show();
            QVERIFY(map.grab().save(shots + "/iec104map.png"));
        }
    }
};

QTEST_MAIN(tst_Iec104Map)
#include "tst_iec104map.moc"
