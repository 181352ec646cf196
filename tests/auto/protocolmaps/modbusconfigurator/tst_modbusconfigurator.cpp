// The user Modbus register list: numbering from 8001, source registers and their lengths, mb.cfg as
// the relay reads it, the top of the register range and a list without a default map.

#include "protocolmaps/modbusconfigurator.h"

#include "../dnptest.h"
#include "messageboxcatcher.h"
#include "base/appglobals.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace dnptest;

namespace {

// Each row as "HR source length".
QStringList rows(ModbusConfigurator &list)
{
    QStringList result;
    QStandardItemModel *model = list.listModel();
    for (int r = 0; r < model->rowCount(); ++r)
        result << QStringLiteral("%1 %2 %3")
                      .arg(model->item(r, 0)->text(), model->item(r, 1)->text(), model->item(r, 2)->text());
    return result;
}

void type(ModbusConfigurator &list, int row, const QString &text)
{
    list.listModel()->item(row, ModbusConfigurator::SourceColumn)->setText(text);
}

const QMap<int, int> Lengths {{100, 2}, {200, 1}, {300, 3}, {400, 4}};

} // namespace

class tst_ModbusConfigurator : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MessageBoxCatcher> m_boxes;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setWorkDirectory(m_dir.path());
    }
    void init()
    {
        setWorkDirectory(m_dir.path());
        QFile::remove(path("mb.cfg"));
        m_boxes = std::make_unique<MessageBoxCatcher>();
    }
    void cleanup() { m_boxes.reset(); }

    void addNumbers()
    {
        ModbusConfigurator list;
        list.setRegisterLengths(Lengths);
        QCOMPARE(list.nextFreeRegister(), 8001);
        list.addItem();
        QCOMPARE(rows(list), QStringList({"8001 - 1"}));
        QStandardItemModel *model = list.listModel();
        QCOMPARE(model->item(0, 0)->flags(), Qt::ItemIsEnabled);
        QCOMPARE(model->item(0, 2)->flags(), Qt::ItemIsEnabled);
        QVERIFY(model->item(0, 1)->isEditable() && model->item(0, 1)->isSelectable());
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Source register"));
        type(list, 0, "100");
        list.addItem();
        type(list, 1, "100");
        list.addItem();
        type(list, 2, "300");
        // After the row 8005 of length 3.
        list.addItem();
        QCOMPARE(rows(list), QStringList({"8001 100 2", "8003 100 2", "8005 300 3", "8008 - 1"}));
    }

    void typedRegister_data()
    {
        QTest::addColumn<bool>("mapHasZero");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("listed") << false << "400" << QStringList({"8001 400 4", "8005 - 1"});
        QTest::newRow("not listed") << false << "999" << QStringList({"8001 - 1", "8002 - 1"});
        QTest::newRow("a word") << false << "abc" << QStringList({"8001 - 1", "8002 - 1"});
        // Only plain register numbers are registers: no word, sign or blank is read as a number.
        QTest::newRow("a word is no register 0") << true << "abc" << QStringList({"8001 - 1", "8002 - 1"});
        QTest::newRow("a sign") << false << "+400" << QStringList({"8001 - 1", "8002 - 1"});
        QTest::newRow("a blank") << false << " 400" << QStringList({"8001 - 1", "8002 - 1"});
        QTest::newRow("a negative number") << false << "-400" << QStringList({"8001 - 1", "8002 - 1"});
        QTest::newRow("a leading zero") << false << "0400" << QStringList({"8001 400 4", "8005 - 1"});
    }
    void typedRegister()
    {
        QFETCH(bool, mapHasZero);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        ModbusConfigurator list;
        QMap<int, int> lengths = Lengths;
        if (mapHasZero)
            lengths.insert(0, 5);
        list.setRegisterLengths(lengths);
        list.addItem();
        list.addItem();
        type(list, 0, typed);
        QCOMPARE(rows(list), expected);
    }

    // A map length below one register is not taken: the register cannot be chosen, and the window
    // names it.
    void lengthsBelowOneAreRefused()
    {
        ModbusConfigurator list;
        list.setRegisterLengths({{100, 0}, {200, -3}, {300, 3}}, {"HR7 (length \"2x\")"});
        list.addItem();
        list.addItem();
        type(list, 0, "100");
        type(list, 1, "200");
        QCOMPARE(rows(list), QStringList({"8001 - 1", "8002 - 1"}));
        QVERIFY(!list.refusedRowsLabel()->isHidden());
        for (const char *named : {"HR100", "HR200", "HR7"})
            QVERIFY2(list.refusedRowsLabel()->text().contains(named), named);
        type(list, 0, "300");
        QCOMPARE(rows(list), QStringList({"8001 300 3", "8004 - 1"}));
        list.clear();
        QVERIFY(list.refusedRowsLabel()->isHidden());
    }

    // mb.cfg rows that name a register with an unusable length, or no plain number, are not saved as
    // valid: they stay unassigned, and the save names the first of them.
    void refusedRowsAreNotSaved()
    {
        QVERIFY(writeFile(path("mb.cfg"), "100,0\n+300,3\n300,3\n"));
        ModbusConfigurator list;
        list.setRegisterLengths({{100, 0}, {300, 3}});
        list.loadConfig();
        QCOMPARE(rows(list), QStringList({"8001 - 1", "8002 - 1", "8003 300 3"}));
        QVERIFY(!list.saveConfig());
        QCOMPARE(m_boxes->texts.size(), 1);
        QVERIFY(m_boxes->texts.at(0).contains("Row 1"));
        QCOMPARE(readFile(path("mb.cfg")), QByteArray("100,0\n+300,3\n300,3\n"));
        QCOMPARE(list.status()->currentMessage(), QString("Modbus configuration not saved."));
    }

    // Add and Remove are buttons as well as context-menu entries, enabled as the entries are.
    void addAndRemoveButtons()
    {
        ModbusConfigurator list;
        QVERIFY(!list.addButton()->isEnabled());
        list.setRegisterLengths(Lengths);
        QVERIFY(list.addButton()->isEnabled());
        QVERIFY(!list.removeButton()->isEnabled());
        list.addButton()->click();
        QCOMPARE(list.listModel()->rowCount(), 1);
        list.listView()->setCurrentIndex(list.listModel()->index(0, 1));
        QVERIFY(list.removeButton()->isEnabled());
        list.removeButton()->click();
        QCOMPARE(list.listModel()->rowCount(), 0);
        QCOMPARE(list.windowTitle(), QString("Modbus configuration"));
        QVERIFY(list.minimumWidth() >= 400);
    }

    // "-" over an assigned row keeps its length and every HR; the row is then not saved.
    void dashKeepsTheLength()
    {
        ModbusConfigurator list;
        list.setRegisterLengths(Lengths);
        list.addItem();
        list.addItem();
        type(list, 1, "300");
        type(list, 0, "300");
        type(list, 1, "-");
        QCOMPARE(rows(list), QStringList({"8001 300 3", "8004 - 3"}));
        QVERIFY(list.saveConfig());
        QCOMPARE(readFile(path("mb.cfg")), QByteArray("300,3\r\n"));
        QCOMPARE(list.status()->currentMessage(), QString("Modbus configuration saved."));
    }

    // An unassigned row above an assigned one would move it on the relay: refused, naming the row.
    void gapIsRefused()
    {
        ModbusConfigurator list;
        list.setRegisterLengths(Lengths);
        for (int i = 0; i < 4; ++i)
            list.addItem();
        type(list, 0, "100");
        type(list, 2, "200");
        QCOMPARE(rows(list), QStringList({"8001 100 2", "8003 - 1", "8004 200 1", "8005 - 1"}));
        QVERIFY(writeFile(path("mb.cfg"), "old\r\n"));
        QVERIFY(!list.saveConfig());
        QCOMPARE(m_boxes->texts.size(), 1);
        QVERIFY2(m_boxes->texts.at(0).contains("Row 2 (HR 8003)"), qPrintable(m_boxes->texts.at(0)));
        QCOMPARE(readFile(path("mb.cfg")), QByteArray("old\r\n"));
        // Without the middle row it saves; a last unassigned row is left out.
        list.listView()->setCurrentIndex(list.listModel()->index(1, 1));
        list.removeItem();
        QCOMPARE(rows(list), QStringList({"8001 100 2", "8003 200 1", "8004 - 1"}));
        QVERIFY(list.saveConfig());
        QCOMPARE(readFile(path("mb.cfg")), QByteArray("100,2\r\n200,1\r\n"));
    }

    // Nothing ends past register 65535.
    void topOfTheRange()
    {
        ModbusConfigurator list;
        list.setRegisterLengths({{1, 65535 - 8001}, {2, 1}, {3, 2}});
        list.addItem();
        type(list, 0, "1");
        list.addItem();
        QCOMPARE(rows(list), QStringList({"8001 1 57534", "65535 - 1"}));
        QCOMPARE(m_boxes->texts.size(), 0);
        list.addItem();
        QCOMPARE(list.listModel()->rowCount(), 2);
        QCOMPARE(m_boxes->texts.size(), 1);
        type(list, 1, "3");
        QCOMPARE(rows(list), QStringList({"8001 1 57534", "65535 - 1"}));
        QCOMPARE(m_boxes->texts.size(), 2);
        type(list, 1, "2");
        QCOMPARE(rows(list), QStringList({"8001 1 57534", "65535 2 1"}));
        // Refused over an assigned row: the row keeps its register.
        type(list, 1, "3");
        QCOMPARE(rows(list), QStringList({"8001 1 57534", "65535 2 1"}));
        QCOMPARE(m_boxes->texts.size(), 3);
        // A file that reaches past the range loads what fits and says what it left out.
        QVERIFY(writeFile(path("mb.cfg"), "1,57534\r\n3,2\r\n2,1\r\n"));
        list.loadConfig();
        QCOMPARE(rows(list), QStringList({"8001 1 57534", "65535 2 1"}));
        QVERIFY(list.status()->currentMessage().contains("65535"));
    }

    // Loading takes only the first field; the default map gives the length.
    void loadsAgainstTheMap()
    {
        QVERIFY(writeFile(path("mb.cfg"), "100,7\n\n-\r\n999,1\n200\n"));
        ModbusConfigurator list;
        list.setRegisterLengths(Lengths);
        list.loadConfig();
        QCOMPARE(rows(list), QStringList({"8001 100 2", "8003 - 1", "8004 - 1", "8005 200 1"}));
        QVERIFY(list.saveButton()->isEnabled());
        QVERIFY(list.noteLabel()->isHidden());
        list.clear();
        QCOMPARE(list.listModel()->columnCount(), 0);
        // No file: an empty list with its titles.
        QFile::remove(path("mb.cfg"));
        list.loadConfig();
        QCOMPARE(list.listModel()->rowCount(), 0);
        QCOMPARE(list.listModel()->columnCount(), 3);
    }

    // Without a default map the list stays as the file has it and can be neither saved nor sent.
    void withoutADefaultMap()
    {
        const QByteArray file("100,7\r\n200,1\r\n");
        QVERIFY(writeFile(path("mb.cfg"), file));
        ModbusConfigurator list;
        QSignalSpy upload(&list, &ModbusConfigurator::uploadModbusConfig);
        list.setNetworkActionsEnabled(true);
        list.setRegisterLengths({});
        list.loadConfig();
        QCOMPARE(rows(list), QStringList({"8001 100 7", "8008 200 1"}));
        QVERIFY(!list.saveButton()->isEnabled());
        QVERIFY(!list.sendToRelayButton()->isEnabled());
        QVERIFY(!list.addAction()->isEnabled());
        QVERIFY(!list.noteLabel()->isHidden());
        QVERIFY(!list.saveConfig());
        list.uploadToRelay();
        QCOMPARE(upload.size(), 0);
        QCOMPARE(readFile(path("mb.cfg")), file);
        // With a map again, all is as before.
        list.setRegisterLengths(Lengths);
        list.loadConfig();
        QCOMPARE(rows(list), QStringList({"8001 100 2", "8003 200 1"}));
        QVERIFY(list.saveButton()->isEnabled() && list.sendToRelayButton()->isEnabled());
    }

    // Send saves first; a failed save sends nothing and says so.
    void sendSavesFirst()
    {
        ModbusConfigurator list;
        QSignalSpy upload(&list, &ModbusConfigurator::uploadModbusConfig);
        list.setRegisterLengths(Lengths);
        list.addItem();
        type(list, 0, "400");
        list.setNetworkActionsEnabled(true);
        list.sendToRelayButton()->click();
        QCOMPARE(upload.size(), 1);
        QCOMPARE(upload.at(0).at(0).toString(), path("mb.cfg"));
        QCOMPARE(readFile(path("mb.cfg")), QByteArray("400,4\r\n"));
        setWorkDirectory(path("no/such/folder"));
        list.uploadToRelay();
        QCOMPARE(upload.size(), 1);
        QCOMPARE(m_boxes->texts.size(), 1);
        QVERIFY(list.status()->currentMessage().startsWith("Nothing was sent"));
    }

    void removeFollowsTheSelection()
    {
        ModbusConfigurator list;
        list.setRegisterLengths(Lengths);
        QVERIFY(!list.removeAction()->isEnabled());
        list.addItem();
        list.addItem();
        type(list, 0, "300");
        // No current row: nothing.
        list.removeItem();
        QCOMPARE(list.listModel()->rowCount(), 2);
        list.listView()->selectionModel()->select(list.listModel()->index(0, 1), QItemSelectionModel::Select);
        QVERIFY(list.removeAction()->isEnabled());
        list.listView()->setCurrentIndex(list.listModel()->index(0, 0));
        list.removeAction()->trigger();
        QCOMPARE(rows(list), QStringList({"8001 - 1"}));
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        if (!shots.isEmpty()) {
            list.show();
            QVERIFY(list.grab().save(shots + "/modbusconfigurator.png"));
        }
    }

    void screenshot()
    {
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        if (shots.isEmpty())
            QSKIP("KX_SCREENSHOTS names no folder");
        ModbusConfigurator list;
        list.setRegisterLengths(Lengths, {"HR7 (length \"0\")"});
        list.addItem();
        type(list, 0, "300");
        list.addItem();
        list.show();
        QVERIFY(list.grab().save(shots + "/modbusconfigurator.png"));
    }
};

QTEST_MAIN(tst_ModbusConfigurator)
#include "tst_modbusconfigurator.moc"
