// The IEC 103 map window: the map's sections and headers, the Description texts, the GI column and
// its file, the send and the export.

#include "protocolmaps/iec103map.h"
#include "protocolmaps/mapfiles.h"

#include "../dnptest.h"
#include "messageboxcatcher.h"

#include <QDir>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTextCodec>
#include <QTreeView>
#include <QtTest>

using namespace dnptest;

namespace {

QStringList row(const QStandardItemModel *model, int r)
{
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QStandardItem *item = model->item(r, c);
        if (item)
            cells << item->text();
    }
    return cells;
}

QStringList titles(const QStandardItemModel *model)
{
    QStringList result;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QStandardItem *item = model->horizontalHeaderItem(c);
        result << (item ? item->text() : QStringLiteral("<none>"));
    }
    return result;
}

} // namespace

class tst_Iec103Map : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ParamDatabase m_db;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A window on the fixture, saving into its own folder.
    std::unique_ptr<Iec103Map> loaded(const QString &folder = QString())
    {
        auto map = std::make_unique<Iec103Map>(&m_db);
        map->setWorkDirectory(folder.isEmpty() ? m_dir.path() : folder);
        if (!map->loadMap(fixture("iec103map.txt")))
            return nullptr;
        return map;
    }

private slots:
    // The tool buttons' icons are letters alone ("S", "S+", "D"): each says what it does.
    void buttonsSayWhatTheyDo()
    {
        Iec103Map map(&m_db);
        QStringList texts;
        for (const QToolButton *button : map.findChildren<QToolButton *>()) {
            texts << button->text();
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        }
        QCOMPARE(texts, QStringList({"Save", "Export", "Save and send"}));
    }

    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(loadSampleDatabase(&m_db, m_dir.path()));
    }

    // Either line end, and a byte-order mark of either kind, read the same.
    void sectionsAndHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray lf = readFile(fixture("iec103map.txt"));
        QByteArray crlf = lf;
        crlf.replace("\n", "\r\n");
        QTest::newRow("LF") << lf;
        QTest::newRow("CRLF") << crlf;
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + crlf;
        QTextCodec *utf16 = QTextCodec::codecForName("UTF-16LE");
        QTest::newRow("UTF-16 mark") << QByteArray("\xFF\xFE") + utf16->fromUnicode(QString::fromUtf8(lf));
    }
    void sectionsAndHeaders()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(writeFile(path("map.txt"), bytes));
        Iec103Map map(&m_db);
        QVERIFY(map.loadMap(path("map.txt")));
        const QStandardItemModel *ind = map.indications();
        // The header of the first and of the repeated section; a longer point line adds an untitled column.
        QCOMPARE(titles(ind), QStringList({"FUN", "INF", "Description", "GI", "<none>"}));
        QCOMPARE(ind->rowCount(), 6);
        QCOMPARE(row(ind, 0), QStringList({"160", "1", "Digital input 1", "1"}));
        QCOMPARE(row(ind, 1), QStringList({"160", "2", "NO_SUCH_NAME", "0"}));
        // Extra fields are shown as written, parameter names too.
        QCOMPARE(row(ind, 2), QStringList({"160", "3", "Digital input 2", "1", "MEAS_IL1"}));
        QCOMPARE(row(ind, 3), QStringList({"160", "4"}));
        // A section line in other letter case is a point line of the section before.
        QCOMPARE(row(ind, 4), QStringList({"#indications"}));
        // The repeated section adds its rows after the first's.
        QCOMPARE(row(ind, 5), QStringList({"160", "5", "Output relay 1", "0"}));
        const QStandardItemModel *cmd = map.generalCommands();
        QCOMPARE(titles(cmd), QStringList({"FUN", "INF", "Description", "Command"}));
        // "#Measurands " with a blank at its end selects nothing.
        QCOMPARE(cmd->rowCount(), 2);
        QCOMPARE(row(cmd, 0), QStringList({"160", "19", "Reset protection latches", "1"}));
        QCOMPARE(row(cmd, 1), QStringList({"#Measurands "}));
        QCOMPARE(map.measurands()->rowCount(), 1);
        QCOMPARE(row(map.measurands(), 0), QStringList({"160", "148", "Phase current IL1"}));
    }

    // Only the indications' GI cells edit, and their editor takes 0 and 1 alone.
    // A file of many short lines and a line of many tabs: the first MaxLines lines and MaxFields
    // fields of a line are shown, both told. A line of a million tabs held the window for more than
    // five minutes; a million short lines took 430 MB.
    void longFilesAreCut()
    {
        QByteArray bytes = "#Indications\nA\tB\tDescription\nwide" + QByteArray(300000, '\t') + "\n";
        bytes += QByteArray("x\n").repeated(MapFiles::MaxLines);
        QVERIFY(writeFile(path("long.txt"), bytes));
        const QString shown = QDir::toNativeSeparators(path("long.txt"));
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(QStringLiteral("3 further lines of %1 are not shown: a map keeps its first 100000 lines.")
                           .arg(shown)));
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(QStringLiteral("1 lines of %1 have more than 64 fields; the fields after those are not shown.")
                           .arg(shown)));
        Iec103Map map(&m_db);
        QVERIFY(map.loadMap(path("long.txt")));
        QCOMPARE(map.indications()->rowCount(), MapFiles::MaxLines - 2);
        QCOMPARE(map.indications()->columnCount(), MapFiles::MaxFields);
        QCOMPARE(map.indications()->item(0, 0)->text(), QStringLiteral("wide"));
        QCOMPARE(map.indications()->item(1, 0)->text(), QStringLiteral("x"));
    }

    void onlyGiCellsEdit()
    {
        auto map = loaded();
        QVERIFY(map);
        for (const QStandardItemModel *model : {map->indications(), map->generalCommands(), map->measurands()}) {
            for (int r = 0; r < model->rowCount(); ++r) {
                for (int c = 0; c < model->columnCount(); ++c) {
                    const QStandardItem *item = model->item(r, c);
                    if (item) {
                        QCOMPARE(item->isEditable(), model == map->indications() && c == 3);
                        QVERIFY(item->isSelectable());
                    }
                }
            }
        }
        QTreeView *view = map->indicationsView();
        QStyleOptionViewItem option;
        QWidget *gi = view->itemDelegate()->createEditor(view->viewport(), option, map->indications()->index(0, 3));
        auto *line = qobject_cast<QLineEdit *>(gi);
        QVERIFY(line && line->validator());
        int pos = 0;
        for (const char *text : {"0", "1"}) {
            QString t = QString::fromLatin1(text);
            QCOMPARE(line->validator()->validate(t, pos), QValidator::Acceptable);
        }
        // A digit past the range cannot be typed: the cell would drop it without a word.
        for (const char *text : {"2", "7", "-1", "x"}) {
            QString t = QString::fromLatin1(text);
            QCOMPARE(line->validator()->validate(t, pos), QValidator::Invalid);
        }
        QWidget *other = view->itemDelegate()->createEditor(view->viewport(), option, map->indications()->index(0, 2));
        QVERIFY(!qobject_cast<QLineEdit *>(other) || !qobject_cast<QLineEdit *>(other)->validator());
        delete gi;
        delete other;
        // No column narrower than 50 pixels.
        for (int c = 0; c < map->indications()->columnCount(); ++c)
            QVERIFY(view->columnWidth(c) >= 50);
    }

    // A second map replaces the first; an unreadable one leaves the tables.
    void secondLoadReplaces()
    {
        auto map = loaded();
        QVERIFY(map);
        QVERIFY(map->loadMap(fixture("iec103map.txt")));
        QCOMPARE(map->indications()->rowCount(), 6);
        QCOMPARE(map->generalCommands()->rowCount(), 2);
        QCOMPARE(map->measurands()->rowCount(), 1);
        QVERIFY(!map->loadMap(path("missing.txt")));
        QCOMPARE(map->indications()->rowCount(), 6);
        // Sections and headers alone: titled, empty tables.
        QVERIFY(writeFile(path("headers.txt"), "#Indications\nA\tB\n#General commands\nC\n#Measurands\nD\tE\tF\n"));
        QVERIFY(map->loadMap(path("headers.txt")));
        QCOMPARE(titles(map->indications()), QStringList({"A", "B"}));
        QCOMPARE(titles(map->measurands()), QStringList({"D", "E", "F"}));
        QCOMPARE(map->indications()->rowCount() + map->generalCommands()->rowCount(), 0);
        map->clear();
        QCOMPARE(map->indications()->columnCount() + map->measurands()->columnCount(), 0);
    }

    void loadGI_data()
    {
        QTest::addColumn<QByteArray>("gi");
        QTest::addColumn<QStringList>("column");
        // Rows 3 and 4 have no GI cell; they still take a line.
        QTest::newRow("short file") << QByteArray("0\n") << QStringList({"0", "0", "1", "-", "-", "0"});
        QTest::newRow("empty second line")
            << QByteArray("0\r\n\r\n0\r\n1\r\n1\r\n1\r\n1\r\n") << QStringList({"0", "0", "0", "-", "-", "1"});
        QTest::newRow("line past the rows")
            << QByteArray("1\n1\n1\n1\n1\n1\n0\n") << QStringList({"1", "1", "1", "-", "-", "1"});
    }
    void loadGI()
    {
        QFETCH(QByteArray, gi);
        QFETCH(QStringList, column);
        auto map = loaded();
        QVERIFY(map);
        QSignalSpy status(map.get(), &Iec103Map::showStatus);
        QVERIFY(writeFile(path("gi.txt"), gi));
        map->loadGI(path("gi.txt"));
        QStringList cells;
        for (int r = 0; r < map->indications()->rowCount(); ++r) {
            const QStandardItem *item = map->indications()->item(r, 3);
            cells << (item ? item->text() : QStringLiteral("-"));
        }
        QCOMPARE(cells, column);
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.at(0).at(0).toString(), QString("IEC103 loaded."));
        // A missing file changes nothing and says nothing.
        map->loadGI(path("missing.txt"));
        QCOMPARE(status.size(), 1);
    }

    // One CRLF line per row, empty for a row without a GI cell; an empty table an empty file.
    void savedBytes()
    {
        auto map = loaded();
        QVERIFY(map);
        QSignalSpy status(map.get(), &Iec103Map::showStatus);
        map->indications()->item(1, 3)->setText("1");
        QVERIFY(map->saveGI());
        QCOMPARE(readFile(path("iec103_gi.txt")), QByteArray("1\r\n1\r\n1\r\n\r\n\r\n0\r\n"));
        QCOMPARE(status.last().at(0).toString(), QString("IEC103 saved."));
        map->clear();
        QVERIFY(map->saveGI());
        QCOMPARE(readFile(path("iec103_gi.txt")), QByteArray());
        QCOMPARE(status.size(), 2);
    }

    // A GI file that cannot be written is told, and the old one stays.
    void failedSaveIsReported()
    {
        QVERIFY(writeFile(path("iec103_gi.txt"), "old\r\n"));
        auto map = loaded(path("no/such/folder"));
        QVERIFY(map);
        QSignalSpy status(map.get(), &Iec103Map::showStatus);
        MessageBoxCatcher boxes;
        QVERIFY(!map->saveGI());
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.at(0).contains("iec103_gi.txt"));
        QCOMPARE(status.size(), 0);
        QCOMPARE(readFile(path("iec103_gi.txt")), QByteArray("old\r\n"));
    }

    // Send hands over what the table shows: it is saved first, then uploaded and applied; when the
    // save fails nothing is sent.
    void sendsWhatIsShown()
    {
        QTemporaryDir work;
        auto map = loaded(work.path());
        QVERIFY(map);
        QVERIFY(map->saveGI());
        const QByteArray saved = readFile(work.filePath("iec103_gi.txt"));
        const QString shown = map->indications()->item(0, 3)->text() == "1" ? "0" : "1";
        map->indications()->item(0, 3)->setText(shown);
        QStringList order;
        QByteArray uploaded;
        connect(map.get(), &Iec103Map::uploadGI, this, [&](const QString &p) {
            order << "upload " + p;
            uploaded = readFile(p);
        });
        connect(map.get(), &Iec103Map::sendToRelayRequested, this, [&](const QString &f) { order << "send " + f; });
        QVERIFY(map->sendToRelay());
        QCOMPARE(order, QStringList({"upload " + work.filePath("iec103_gi.txt"), "send iec103_gi.txt"}));
        QVERIFY(uploaded != saved);
        QVERIFY(uploaded.startsWith((shown + "\r\n").toLatin1()));
        QCOMPARE(map->windowTitle(), QString("IEC103 Map"));

        order.clear();
        auto unwritable = loaded(path("no/such/folder"));
        QVERIFY(unwritable);
        connect(unwritable.get(), &Iec103Map::sendToRelayRequested, this, [&](const QString &f) { order << f; });
        MessageBoxCatcher boxes;
        QVERIFY(!unwritable->sendToRelay());
        QVERIFY(order.isEmpty());
        QCOMPARE(boxes.texts.size(), 1);
    }

    void exportBlocks()
    {
        Iec103Map map(&m_db);
        QSignalSpy status(&map, &Iec103Map::showStatus);
        QString chosen = path("export.txt");
        QString caption;
        map.setFileChooser([&](QWidget *, const QString &c, const QString &filter) {
            caption = c;
            return filter == "Text file (*.txt)" ? chosen : QString();
        });
        map.exportToFile();
        QCOMPARE(caption, QString("Save IEC103 map"));
        QCOMPARE(readFile(chosen), QByteArray("#Indications\r\n#General commands\r\n#Measurands\r\n"));
        QCOMPARE(status.last().at(0).toString(), QString("IEC103 exported."));

        QVERIFY(writeFile(path("small.txt"), "#Measurands\nFUN\tDescription\n1\tMEAS_IL1\n#Indications\nA\n1\t2\n"));
        QVERIFY(map.loadMap(path("small.txt")));
        map.exportToFile();
        QCOMPARE(readFile(chosen),
            QByteArray("#Indications\r\nA\t\r\n1\t2\r\n#General commands\r\n#Measurands\r\n"
                       "FUN\tDescription\r\n1\tPhase current IL1\r\n"));
        // Cancelled: nothing; unwritable: told.
        chosen.clear();
        const int before = status.size();
        map.exportToFile();
        QCOMPARE(status.size(), before);
        chosen = path("no/such/folder/export.txt");
        map.exportToFile();
        QVERIFY(status.last().at(0).toString().startsWith("Could not save IEC103 map. "));
    }

    void construction()
    {
        Iec103Map map(&m_db);
        QCOMPARE(map.minimumSize(), QSize(600, 400));
        QCOMPARE(map.indications()->objectName(), QString("#Indications"));
        QCOMPARE(map.generalCommands()->objectName(), QString("#General commands"));
        QCOMPARE(map.measurands()->objectName(), QString("#Measurands"));
        QVERIFY(!map.isVisible());
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        if (!shots.isEmpty()) {
            QVERIFY(map.loadMap(fixture("iec103map.txt")));
            map.show();
            QVERIFY(map.grab().save(shots + "/iec103map.png"));
        }
    }

    void screenshot()
    {
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        if (shots.isEmpty())
            QSKIP("KX_SCREENSHOTS names no folder");
        auto map = loaded();
        QVERIFY(map);
        map->show();
        QVERIFY(map->grab().save(shots + "/iec103map.png"));
    }
};

QTEST_MAIN(tst_Iec103Map)
#include "tst_iec103map.moc"
