// The Modbus map viewer: the default map's rows, titles and register lengths, its copy, and the user
// register list it holds.

#include "testpaths.h"
#include "protocolmaps/modbusconfigurator.h"
#include "protocolmaps/modbusmap.h"

#include "../dnptest.h"
#include "fulldisk.h"
#include "messageboxcatcher.h"
#include "base/appglobals.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace dnptest;

class tst_ModbusMap : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    static QString regmap(const QString &name) { return kxTestData("/regmap/") + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setWorkDirectory(m_dir.path());
    }

    void form()
    {
        ModbusMap map;
        QCOMPARE(map.objectName(), QString("ModbusMap"));
        QCOMPARE(map.windowTitle(), QString("Modbus Map"));
        QCOMPARE(map.size(), QSize(971, 604));
        for (const char *name : {"verticalLayout", "horizontalLayout", "toolButton_Save", "toolButton_configure",
                 "treeWidget_map", "pushButton_Close"})
            QVERIFY2(map.findChild<QObject *>(name), name);
        QCOMPARE(map.table()->columnCount(), 0);
        QVERIFY(!map.table()->rootIsDecorated());
        QVERIFY(map.configurator()->parent() == &map);
        map.findChild<QToolButton *>("toolButton_configure")->click();
        QVERIFY(map.configurator()->isVisible());
        map.show();
        map.findChild<QPushButton *>("pushButton_Close")->click();
        QVERIFY(!map.isVisible());
    }

    // Rows from "HR" lines only, titles from "Holding" lines; ";" is a line break in cell and tool tip.
    void rowsTitlesAndLengths()
    {
        ModbusMap map;
        map.loadMap(regmap("modbusmap.txt"));
        QTreeWidget *table = map.table();
        QCOMPARE(table->headerItem()->text(0), QString("Holding register"));
        QCOMPARE(table->columnCount(), 6);
        QCOMPARE(table->topLevelItemCount(), 10);
        QCOMPARE(table->topLevelItem(0)->text(4), QString("Phase current IL1\nA"));
        QCOMPARE(table->topLevelItem(0)->toolTip(4), QString("Phase current IL1\nA"));
        QCOMPARE(table->topLevelItem(0)->textAlignment(4), int(Qt::AlignLeft | Qt::AlignTop));
        // Empty length fields give no length.
        const QMap<int, int> lengths {{1, 1}, {2, 2}, {4, 1}, {10, 2}, {12, 1}, {20, 1}, {21, 2}};
        QCOMPARE(map.registerLengths(), lengths);
        QCOMPARE(map.mapPath(), regmap("modbusmap.txt"));

        // "hr" and " HR" are no point lines; a later header replaces the titles and keeps the rows; the
        // later of two lines for one register gives its length; three fields give none.
        QVERIFY(writeFile(path("map.txt"),
            "Holding\tA\tB\tLength\nHR5\tx\ty\t2\nhr6\tx\ty\t1\n HR7\tx\ty\t1\n"
            "HR5\tx\ty\t3\nHoldings\tP\nHR8\tx\ty\n\nHR9;HR\ta;b\n"));
        map.loadMap(path("map.txt"));
        QCOMPARE(table->topLevelItemCount(), 4);
        QCOMPARE(table->headerItem()->text(0), QString("Holdings"));
        QCOMPARE(table->headerItem()->text(1), QString("P"));
        QCOMPARE(map.registerLengths(), (QMap<int, int> {{5, 3}}));
        QCOMPARE(table->topLevelItem(3)->text(0), QString("HR9\nHR"));

        // A missing file: no rows, the titles and the path stay, the list is reloaded without lengths.
        map.loadMap(path("missing.txt"));
        QCOMPARE(table->topLevelItemCount(), 0);
        QCOMPARE(table->headerItem()->text(0), QString("Holdings"));
        QCOMPARE(map.mapPath(), path("map.txt"));
        QVERIFY(map.registerLengths().isEmpty());
        map.loadMap(regmap("modbusmap.txt"));
        map.clear();
        QCOMPARE(table->topLevelItemCount(), 0);
        QCOMPARE(table->headerItem()->text(0), QString("Holding register"));
        QCOMPARE(map.configurator()->listModel()->columnCount(), 0);
    }

    // Lengths of zero or below, or that are no plain number, are not taken from the map: the list
    // cannot lay those registers out, and the rows are named.
    void lengthsBelowOneAreNamed()
    {
        ModbusMap map;
        map.loadMap(kxTestData("/protocolmaps/modbusmap_lengths.txt"));
        QCOMPARE(map.table()->topLevelItemCount(), 6);
        QCOMPARE(map.registerLengths(), (QMap<int, int>{{8, 2}, {9, 1}}));
        QCOMPARE(map.refusedRows(),
            QStringList({"HR5 (length \"0\")", "HR6 (length \"-2\")", "HR7 (length \"+2\")", "HR+10 (length \"1\")"}));
        QVERIFY(map.configurator()->refusedRowsLabel()->text().contains("HR6"));
    }

    // The list's request goes out as the map's; the link state reaches the list's Send.
    void relaysTheList()
    {
        QVERIFY(QFile::copy(regmap("mb.cfg"), path("mb.cfg")));
        ModbusMap map;
        QSignalSpy upload(&map, &ModbusMap::uploadMapConfig);
        map.loadMap(regmap("modbusmap.txt"));
        ModbusConfigurator *list = map.configurator();
        QCOMPARE(list->listModel()->rowCount(), 2);
        QVERIFY(!list->sendToRelayButton()->isEnabled());
        map.setNetworkActionsEnabled(true);
        QVERIFY(list->sendToRelayButton()->isEnabled());
        list->sendToRelayButton()->click();
        QCOMPARE(upload.size(), 1);
        QCOMPARE(upload.at(0).at(0).toString(), path("mb.cfg"));
        map.setNetworkActionsEnabled(false);
        QVERIFY(!list->sendToRelayButton()->isEnabled());
        QFile::remove(path("mb.cfg"));
    }

    // The copy is the file byte for byte; it replaces an existing file only whole.
    void copyReplacesAFile()
    {
        ModbusMap map;
        QString chosen = path("copy.txt");
        QString caption;
        map.setFileChooser([&](QWidget *, const QString &c, const QString &filter) {
            caption = c;
            return filter == "Text file (*.txt)" ? chosen : QString();
        });
        MessageBoxCatcher boxes;
        // Nothing opened yet: told, and an existing file stays.
        QVERIFY(writeFile(chosen, "old"));
        map.findChild<QToolButton *>("toolButton_Save")->click();
        QCOMPARE(caption, QString("Save modbus map"));
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(readFile(chosen), QByteArray("old"));

        QVERIFY(writeFile(path("crlf.txt"), "Holding\tA\r\nHR1\t\xC3\xA4;x\r\n"));
        map.loadMap(path("crlf.txt"));
        map.findChild<QToolButton *>("toolButton_Save")->click();
        QCOMPARE(readFile(chosen), readFile(path("crlf.txt")));
        QCOMPARE(boxes.texts.size(), 1);

        // The source gone: told, the copy stays.
        QVERIFY(QFile::remove(path("crlf.txt")));
        map.findChild<QToolButton *>("toolButton_Save")->click();
        QCOMPARE(boxes.texts.size(), 2);
        QCOMPARE(readFile(chosen), QByteArray("Holding\tA\r\nHR1\t\xC3\xA4;x\r\n"));
    }

    // A full disk: the copy fails, is told, and the old file stays whole.
    void copyOnFullDisk_data()
    {
        QTest::addColumn<int>("room");
        QTest::newRow("full") << 0;
        // The disk takes the first page of the copy and refuses the rest.
        QTest::newRow("first page fits") << 4096;
    }
    void copyOnFullDisk()
    {
        QFETCH(int, room);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no small file system to fill");
        const QString target = disk.filePath("copy.txt");
        QVERIFY(writeFile(target, "old copy"));
        QVERIFY(disk.fill(room));
        ModbusMap map;
        map.setFileChooser([&](QWidget *, const QString &, const QString &) { return target; });
        QVERIFY(writeFile(path("big.txt"), "Holding\tA\n" + QByteArray(16 * 1024, 'x') + "\n"));
        map.loadMap(path("big.txt"));
        MessageBoxCatcher boxes;
        map.findChild<QToolButton *>("toolButton_Save")->click();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains("No space left on device"), qPrintable(boxes.texts.first()));
        QCOMPARE(readFile(target), QByteArray("old copy"));
    }

    void screenshot()
    {
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        if (shots.isEmpty())
            QSKIP("KX_SCREENSHOTS names no folder");
        ModbusMap map;
        map.loadMap(regmap("modbusmap.txt"));
        map.show();
        QVERIFY(map.grab().save(shots + "/modbusmap.png"));
    }
};

QTEST_MAIN(tst_ModbusMap)
#include "tst_modbusmap.moc"
