// The DNP3 master-map window: the point description, the lines it lists and its export.

#include "protocolmaps/dnpfiles.h"
#include "protocolmaps/dnpmap.h"

#include "../dnptest.h"
#include "fulldisk.h"
#include "messageboxcatcher.h"

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

using namespace dnptest;

class tst_DnpMap : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ParamDatabase m_db;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    static QStringList row(const QStandardItemModel *model, int r)
    {
        return {model->item(r, 0)->text(), model->item(r, 1)->text(), model->item(r, 2)->text()};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // An object name and a name in lower-case letters that the relay also knows as parameters.
        QVERIFY(loadSampleDatabase(&m_db, m_dir.path(),
            "OBJECT1|800|-|TXT_436|SIGNAL_IN|0|0|1|-|-|-|-|-|-|0|-|0\n"
            "object_state|801|7|TXT_438|SIGNAL_IN|0|0|1|-|-|-|-|-|-|0|-|0\n"));
    }

    void pointDescription_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("object known to the database") << "OBJECT1"
                                                      << "OBJECT1 CTRL";
        QTest::newRow("object unknown") << "OBJECT9"
                                        << "OBJECT9 CTRL";
        QTest::newRow("OBJECT alone") << "OBJECT"
                                      << "OBJECT CTRL";
        QTest::newRow("lower-case object is looked up") << "object_state"
                                                        << "Object 2 status 7";
        QTest::newRow("index number appended") << "DI2_STATE"
                                               << "Digital input 2 2";
        QTest::newRow("index number 0") << "MEAS_IL1"
                                        << "Phase current IL1";
        QTest::newRow("unknown name") << "NO_SUCH_POINT" << QString();
        QTest::newRow("empty name") << QString() << QString();
    }
    void pointDescription()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QCOMPARE(DnpMap::pointDescription(&m_db, name), description);
        // Without a database only object names have a description.
        QCOMPARE(DnpMap::pointDescription(nullptr, name).isEmpty(), !name.startsWith("OBJECT"));
    }

    void listsEveryLineButTheFirst()
    {
        DnpMap map(&m_db);
        QCOMPARE(map.windowTitle(), QString("DNP map"));
        QCOMPARE(map.size(), QSize(600, 400));
        QStandardItemModel *model = map.model();
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("Description"));
        map.loadMap(fixture("dnp3_mastermap.txt"));
        // 20 lines after the header: an empty one and one of two fields are not listed.
        QCOMPARE(model->rowCount(), 18);
        QCOMPARE(row(model, 0), QStringList({"1", "BI", "Digital input 1 1"}));
        QCOMPARE(row(model, 11), QStringList({"30", "CMD", "OBJECT1 CTRL"}));
        // Kinds the lists do not take are listed as they stand.
        QCOMPARE(row(model, 16), QStringList({"9", "bi", "Digital input 3 3"}));
        QCOMPARE(row(model, 17), QStringList({"40", "AO", "Phase current IL3"}));

        // The first line is skipped whatever it holds, the ID is shown as written, and either line end
        // reads the same.
        QVERIFY(writeFile(path("first.txt"), "1\tBI\tDI1_STATE\r\nx7\tBI\tDI2_STATE\r\n\r\n5\tAI\r\n"));
        map.loadMap(path("first.txt"));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(row(model, 0), QStringList({"x7", "BI", "Digital input 2 2"}));

        // A file that cannot be opened leaves the rows.
        map.loadMap(path("missing.txt"));
        QCOMPARE(model->rowCount(), 1);
        // Only a header: an empty list.
        QVERIFY(writeFile(path("header.txt"), "ID\tType\tName\n"));
        map.loadMap(path("header.txt"));
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(model->columnCount(), 3);
    }

    void clearKeepsTheCaptions()
    {
        DnpMap map(&m_db);
        map.loadMap(fixture("dnp3_mastermap.txt"));
        map.clear();
        QCOMPARE(map.model()->rowCount(), 0);
        QCOMPARE(map.model()->headerData(0, Qt::Horizontal).toString(), QString("ID"));
    }

    void exportWritesCrlf()
    {
        DnpMap map(&m_db);
        QString error;
        // An empty list gives the header line alone.
        QVERIFY(map.exportTo(path("empty.txt"), &error));
        QCOMPARE(readFile(path("empty.txt")), QByteArray("ID\tType\tDescription\r\n"));

        QVERIFY(writeFile(path("two.txt"), "header\n30\tCMD\tOBJECT1\n1\tAI\tMEAS_IL1\n"));
        map.loadMap(path("two.txt"));
        // What the user edited in place is what goes out.
        map.model()->item(1, 2)->setText(QString::fromUtf8("Virta IL1 (\xc3\xa4)"));
        QVERIFY(map.exportTo(path("two-out.txt"), &error));
        QCOMPARE(readFile(path("two-out.txt")),
            QByteArray("ID\tType\tDescription\r\n30\tCMD\tOBJECT1 CTRL\r\n1\tAI\tVirta IL1 (\xc3\xa4)\r\n"));
    }

    void exportMapAsksAndReports()
    {
        DnpMap map(&m_db);
        MessageBoxCatcher boxes;
        QString caption;
        QString filter;
        QString answer;
        QWidget *asker = nullptr;
        map.setFileChooser([&](QWidget *parent, const QString &c, const QString &f) {
            asker = parent;
            caption = c;
            filter = f;
            return answer;
        });
        // Cancelled: nothing written, nothing said.
        map.exportMap();
        QCOMPARE(caption, QString("Save map"));
        QCOMPARE(filter, QString("Text file (*.txt)"));
        QCOMPARE(asker, static_cast<QWidget *>(&map));
        QVERIFY(boxes.texts.isEmpty());

        answer = path("asked.txt");
        map.exportMap();
        QCOMPARE(readFile(answer), QByteArray("ID\tType\tDescription\r\n"));

        // A file that cannot be written is told, not passed over.
        answer = path("no/such/folder/map.txt");
        map.exportMap();
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().startsWith("Could not save " + answer), qPrintable(boxes.texts.first()));
        QCOMPARE(boxes.titles.first(), QString("DNP map"));
    }

    void exportOnAFullDisk()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("No right to mount a small file system here");
        DnpMap map(&m_db);
        map.loadMap(fixture("dnp3_mastermap.txt"));
        QVERIFY(writeFile(disk.filePath("map.txt"), "old export\r\n"));
        QVERIFY(disk.fill());
        QString error;
        QVERIFY(!map.exportTo(disk.filePath("map.txt"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readFile(disk.filePath("map.txt")), QByteArray("old export\r\n"));
    }
};

QTEST_MAIN(tst_DnpMap)
#include "tst_dnpmap.moc"
