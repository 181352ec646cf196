// What the map windows say when a map file of the package is not read: nothing for a file that is not
// there (the package's map members are optional), one line naming the file for one that is there and
// cannot be read.

#include "protocolmaps/dnpdialog.h"
#include "protocolmaps/dnpmap.h"
#include "protocolmaps/iec103map.h"
#include "protocolmaps/iec104map.h"
#include "protocolmaps/modbusmap.h"
#include "protocolmaps/spamap.h"

#include "../dnptest.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace dnptest;

namespace {
QStringList g_messages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

using Loader = std::function<void(ParamDatabase *db, const QString &path)>;
} // namespace

Q_DECLARE_METATYPE(Loader)

class tst_MapReports : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ParamDatabase m_db;

    // The messages a load of path leaves.
    QStringList messagesOf(const Loader &load, const QString &path)
    {
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        load(&m_db, path);
        qInstallMessageHandler(previous);
        return g_messages;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(loadSampleDatabase(&m_db, m_dir.path(), "OBJECT1|800|-|TXT_436|SIGNAL_IN|0|0|1|-|-|-|-|-|-|0|-|0\n"));
        // A folder in a map file's place: there, and not readable as a file.
        QVERIFY(QDir(m_dir.path()).mkdir("unreadable.txt"));
    }

    void loaders_data()
    {
        QTest::addColumn<Loader>("load");
        QTest::newRow("modbus map") << Loader([](ParamDatabase *, const QString &p) { ModbusMap().loadMap(p); });
        QTest::newRow("spa map") << Loader([](ParamDatabase *, const QString &p) { SpaMap().loadMap(p); });
        QTest::newRow("iec103 map") << Loader([](ParamDatabase *db, const QString &p) { Iec103Map(db).loadMap(p); });
        QTest::newRow("iec103 gi") << Loader([](ParamDatabase *db, const QString &p) { Iec103Map(db).loadGI(p); });
        QTest::newRow("iec104 map") << Loader([](ParamDatabase *db, const QString &p) { Iec104Map(db).loadMap(p); });
        QTest::newRow("iec104 gi") << Loader([](ParamDatabase *db, const QString &p) { Iec104Map(db).loadGI(p); });
        QTest::newRow("dnp3 master map") << Loader([](ParamDatabase *db, const QString &p) { DnpMap(db).loadMap(p); });
        QTest::newRow("dnp3 dialog's master map")
            << Loader([](ParamDatabase *db, const QString &p) { DnpDialog(db).loadMasterMap(p); });
    }

    void loaders()
    {
        QFETCH(Loader, load);
        QCOMPARE(messagesOf(load, m_dir.filePath("absent.txt")), QStringList());
        const QString unreadable = m_dir.filePath("unreadable.txt");
        const QStringList said = messagesOf(load, unreadable);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QDir::toNativeSeparators(unreadable)), qPrintable(said.first()));
        QVERIFY2(!said.first().contains("missing"), qPrintable(said.first()));
    }
};

QTEST_MAIN(tst_MapReports)
#include "tst_mapreports.moc"
