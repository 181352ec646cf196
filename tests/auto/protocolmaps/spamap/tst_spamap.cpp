// The SPA map viewer: header and point lines, empty lines as rows, and the copy of the file.

#include "protocolmaps/mapfiles.h"
#include "protocolmaps/spamap.h"

#include "../dnptest.h"
#include "messageboxcatcher.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace dnptest;

class tst_SpaMap : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The SPA and Modbus tables show a line's first MapFiles::MaxFields fields, and say how many lines
    // had more.
    void wideLinesAreCut()
    {
        const QByteArray wide = "S1" + QByteArray("\tv").repeated(100000);
        QVERIFY(writeFile(path("wide.txt"), "SPA\tA\n" + wide + "\nS2\tw\n"));
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(QStringLiteral("1 lines of %1 have more than 64 fields; the fields after those are not shown.")
                           .arg(QDir::toNativeSeparators(path("wide.txt")))));
        SpaMap map;
        QVERIFY(map.loadMap(path("wide.txt")));
        QCOMPARE(map.table()->topLevelItemCount(), 2);
        QCOMPARE(map.table()->topLevelItem(0)->columnCount(), MapFiles::MaxFields);
        QCOMPARE(map.table()->topLevelItem(0)->text(MapFiles::MaxFields - 1), QStringLiteral("v"));
        QCOMPARE(map.table()->topLevelItem(1)->text(1), QStringLiteral("w"));
    }

    void rowsAndHeaders()
    {
        SpaMap map;
        QCOMPARE(map.windowTitle(), QString("SPA Map"));
        QCOMPARE(map.minimumSize(), QSize(600, 600));
        QVERIFY(map.loadMap(fixture("spamap.txt")));
        QTreeWidget *table = map.table();
        // Every line but a header is a row: the line before the first header, an empty one, and one
        // that begins with a blank before "SPA" too. The later header replaces the titles, keeps the rows.
        QCOMPARE(table->topLevelItemCount(), 5);
        QCOMPARE(table->headerItem()->text(0), QString("SPA"));
        QCOMPARE(table->headerItem()->text(1), QString("Chan"));
        QCOMPARE(table->headerItem()->text(2), QString("Datum"));
        QCOMPARE(table->topLevelItem(0)->text(0), QString("Sample SPA map"));
        QCOMPARE(table->topLevelItem(1)->text(3), QString("Phase current IL1\nA"));
        QCOMPARE(table->topLevelItem(1)->toolTip(3), QString("Phase current IL1\nA"));
        QCOMPARE(table->topLevelItem(2)->text(0), QString());
        QCOMPARE(table->topLevelItem(3)->text(0), QString(" S2"));
        // Two tabs in a row: an empty cell.
        QCOMPARE(table->topLevelItem(4)->text(1), QString());
        QCOMPARE(table->topLevelItem(4)->text(3), QString("I> trip"));
        QCOMPARE(map.mapPath(), fixture("spamap.txt"));

        QVERIFY(!map.loadMap(path("missing.txt")));
        QCOMPARE(table->topLevelItemCount(), 0);
        QCOMPARE(map.mapPath(), fixture("spamap.txt"));
        QVERIFY(map.loadMap(fixture("spamap.txt")));
        map.clear();
        QCOMPARE(table->topLevelItemCount(), 0);
        QCOMPARE(table->headerItem()->text(0), QString("SPA"));
        map.show();
        map.findChild<QPushButton *>()->click();
        QVERIFY(!map.isVisible());
    }

    // The copy replaces an existing file with the map's bytes; a failed copy is told and leaves it.
    void copyReplacesAFile()
    {
        SpaMap map;
        QString chosen = path("copy.txt");
        QString caption;
        map.setFileChooser([&](QWidget *, const QString &c, const QString &) {
            caption = c;
            return chosen;
        });
        QVERIFY(writeFile(chosen, "an older copy, longer than the map itself, which must not be left at its end"));
        QVERIFY(map.loadMap(fixture("spamap.txt")));
        MessageBoxCatcher boxes;
        map.saveMap();
        QCOMPARE(caption, QString("Save SPA map"));
        QCOMPARE(readFile(chosen), readFile(fixture("spamap.txt")));
        QVERIFY(boxes.texts.isEmpty());
        chosen = path("no/such/folder/copy.txt");
        map.saveMap();
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.titles.at(0), QString("SPA Map"));
        // Cancelled: nothing.
        chosen.clear();
        map.saveMap();
        QCOMPARE(boxes.texts.size(), 1);
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        if (!shots.isEmpty()) {
            map.show();
            QVERIFY(map.grab().save(shots + "/spamap.png"));
        }
    }
};

QTEST_MAIN(tst_SpaMap)
#include "tst_spamap.moc"
