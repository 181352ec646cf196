// The configuration change log: every form of general.log line in one fixture, row by row, and
// what the buttons and the file path do.

#include "testpaths.h"
#include "operation/confchangelog.h"

#include "messageboxcatcher.h"
#include "operationtest.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>

class tst_ConfChangeLog : public QObject
{
    Q_OBJECT

private:
    static QString fixture() { return kxTestData("/operation/general.log"); }
    QTemporaryDir m_dir;
    std::unique_ptr<operationtest::FakeHost> m_host;

private slots:
    // Runs once before all tests. One host is enough, as the tests take nothing but its parameter
    // database; if it is not valid, none of them runs.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_host = std::make_unique<operationtest::FakeHost>(m_dir.path());
        QVERIFY(m_host->isValid());
    }

    void fixtureRowByRow()
    {
        ConfChangeLog log(&m_host->paramDatabase(), fixture());
        log.updateLog();
        // The two blanks before the colon are deliberate: the text before the bracket keeps its
        // trailing blank, "Relay ", and " :" is joined to it.
        const QString sg = QStringLiteral("Relay  :Setting change: I> stage enable SG: 1  => 0");
        const QString ct = QStringLiteral("Relay  :Setting change: Phase CT primary current => ");
        const QList<QStringList> expected = {
            // The recent part newest first; the change before the clear mark is gone.
            {"", "Setting change without pieces"},
            {"2024-05-06 10:00:03", "values.txt"},
            {"2024-05-06 10:00:02", ct + "500"},
            {"2024-05-06 10:00:01", sg},
            // The older part, the line after the second end mark included; "CT_PRI " is no name the
            // package knows, so the line's own name is shown.
            {"2024-05-06 09:00:03", ct + "700"},
            {"2024-05-06 09:00:02", "Relay  :Setting change: NO_SUCH => 7"},
            {"2024-05-06 09:00:01", "Relay  :Setting change: CT_PRI => "},
        };
        QStandardItemModel *model = log.model();
        // Compared before the loop, so every row and item fetched below exists.
        QCOMPARE(model->rowCount(), expected.size());
        for (int r = 0; r < expected.size(); ++r) {
            QCOMPARE(model->index(r, 0).data().toString(), expected.at(r).at(0));
            QCOMPARE(model->index(r, 1).data().toString(), expected.at(r).at(1));
            // The log is a record of what happened, so its cells must not be editable.
            QVERIFY(!(model->item(r, 1)->flags() & Qt::ItemIsEditable));
        }
    }

    // In a regular line "L (T) Setting change: G:CT_PRI=>5" the time stands between the brackets,
    // the name after the last colon and the value after the arrow. These rows each lack one of the
    // marks and pin down where the pieces then end.
    void piecesWithoutBrackets_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("change");
        // Without "(" the time starts at the beginning of the line and ends at ")", while the
        // leading text runs on to the colon and so contains the time again.
        QTest::newRow("no bracket") << "T) x Setting change: CT_PRI=>5"
                                    << "T"
                                    << "T) x Setting change :Setting change: Phase CT primary current => 5";
        // Without ")" the time runs on to the colon. The value ends at the first blank: "5 a"
        // gives 5.
        QTest::newRow("open bracket only") << "L (T Setting change: CT_PRI=>5 a"
                                           << "T Setting change"
                                           << "L  :Setting change: Phase CT primary current => 5";
        // Without an arrow the value is empty, but the name is still looked up and the arrow is
        // still shown.
        QTest::newRow("no arrow") << "L (T) Setting change: G:CT_PRI"
                                  << "T"
                                  << "L  :Setting change: Phase CT primary current => ";
    }

    void piecesWithoutBrackets()
    {
        QFETCH(QString, line);
        QFETCH(QString, time);
        QFETCH(QString, change);
        QByteArray bytes = line.toUtf8() + '\n';
        // QBuffer works on the array it is given a pointer to, so the array has to outlive it.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const QVector<ConfChangeLog::Row> rows = ConfChangeLog::readLog(buffer, &m_host->paramDatabase());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).time, time);
        QCOMPARE(rows.at(0).change, change);
    }

    // Rows beyond the cap are dropped while reading, the oldest first, and counted.
    void rowsBeyondTheCap()
    {
        QByteArray bytes;
        for (int i = 1; i <= 6; ++i)
            bytes += "L (o" + QByteArray::number(i) + "): written: old " + QByteArray::number(i) + "\n";
        // Lines ahead of this mark count as the recent part and those after it as the older part,
        // each listed newest first: o6 to o1, then r4 to r1.
        bytes += "END OF LOG\n";
        for (int i = 1; i <= 4; ++i)
            bytes += "L (r" + QByteArray::number(i) + "): written: new " + QByteArray::number(i) + "\n";
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        qint64 omitted = 0;
        // Ten rows with a cap of 3 leave o6, o5 and o4, and seven are omitted. No database is
        // needed, as these lines name no parameter.
        QVector<ConfChangeLog::Row> rows = ConfChangeLog::readLog(buffer, nullptr, 3, &omitted);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(omitted, qint64(7));
        QCOMPARE(rows.at(0).time, QString("o6"));
        QCOMPARE(rows.at(2).time, QString("o4"));
        // The first call read the buffer to its end.
        buffer.seek(0);
        // With a cap of 8 the whole recent part fits and r4 and r3 follow it. The count is set
        // anew by each call: 2, not 7 + 2.
        rows = ConfChangeLog::readLog(buffer, nullptr, 8, &omitted);
        QCOMPARE(rows.size(), 8);
        QCOMPARE(omitted, qint64(2));
        QCOMPARE(rows.at(5).time, QString("o1"));
        QCOMPARE(rows.at(6).time, QString("r4"));
        QCOMPARE(rows.at(7).time, QString("r3"));

        // A million short lines stay within the default cap.
        QByteArray many = QByteArray("L (t): written: x\n").repeated(ConfChangeLog::MaxRows + 5000);
        // These lines contain no end mark, so the cap has to hold within a single part too.
        QBuffer big(&many);
        QVERIFY(big.open(QIODevice::ReadOnly));
        QCOMPARE(ConfChangeLog::readLog(big, nullptr, ConfChangeLog::MaxRows, &omitted).size(), ConfChangeLog::MaxRows);
        QCOMPARE(omitted, qint64(5000));
        QVERIFY(ConfChangeLog::omittedText(5000).startsWith("5000 older changes are not shown"));
    }

    // One log object is led through several files in turn, so each update must also remove the
    // rows of the one before.
    void missingAndOversizedFiles()
    {
        ConfChangeLog log(&m_host->paramDatabase(), fixture());
        log.updateLog();
        // Without rows here, the zero counts below would not show that anything was removed.
        QVERIFY(log.model()->rowCount() > 0);
        // A package or relay without a log shows nothing and says nothing; a log that is there
        // and cannot be read is named in the debug output.
        static int said = 0;
        // Static because a lambda used as a plain function pointer cannot capture locals. It is
        // set again on its own line since the initializer runs only once per process.
        said = 0;
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) { ++said; });
        log.setLogFile(m_dir.filePath("none.log"));
        log.updateLog();
        // Has to be put back before ignoreMessage() below, which works through Qt Test's own
        // handler.
        qInstallMessageHandler(previous);
        QCOMPARE(log.model()->rowCount(), 0);
        QCOMPARE(said, 0);
        // A directory's path exists but cannot be opened as a file.
        log.setLogFile(m_dir.path());
        // Must come before the update. The test also fails if this message does not appear.
        QTest::ignoreMessage(QtDebugMsg, "Error opening general.log.");
        log.updateLog();
        QCOMPARE(log.model()->rowCount(), 0);
        // A file over the cap is not read: one row says so.
        log.setLogFile(fixture());
        // The fixture is longer than 10 bytes, and the one row left must name that limit.
        log.setMaxFileSize(10);
        log.updateLog();
        QCOMPARE(log.model()->rowCount(), 1);
        QVERIFY(log.model()->index(0, 1).data().toString().contains(QLatin1String("10 bytes")));
        log.clear();
        QCOMPARE(log.model()->rowCount(), 0);
    }

    // With no package open the line's own parameter name is shown.
    void nameWithoutPackage()
    {
        QByteArray text("L (T) Setting change: G:CT_PRI=>600\n");
        QBuffer log(&text);
        QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
        // The same parameter reads "Phase CT primary current" when a database is given; a null one
        // must be accepted and leave CT_PRI as it is.
        const QVector<ConfChangeLog::Row> rows = ConfChangeLog::readLog(log, nullptr);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().change, QStringLiteral("L  :Setting change: CT_PRI => 600"));
    }

    void buttonsFollowTheLink()
    {
        ConfChangeLog log(&m_host->paramDatabase(), fixture());
        // A new log counts as offline until setOnline(true).
        QVERIFY(!log.refreshButton()->isEnabled());
        QVERIFY(!log.clearButton()->isEnabled());
        QCOMPARE(log.refreshButton()->toolTip(), QStringLiteral("Refresh"));
        QCOMPARE(log.clearButton()->toolTip(), QStringLiteral("Clear"));
        // The buttons carry no text, so the tooltip is their only wording.
        QVERIFY(log.refreshButton()->text().isEmpty());
        log.setOnline(true);
        QSignalSpy refresh(&log, &ConfChangeLog::requestNewLogFile);
        QSignalSpy clear(&log, &ConfChangeLog::requestClearLog);
        // Clicked before the catcher is set up, as refreshing asks nothing.
        log.refreshButton()->click();
        // The relay's log is erased only after a Yes.
        MessageBoxCatcher boxes;
        boxes.answer = QMessageBox::No;
        log.clearButton()->click();
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(clear.count(), 0);
        boxes.answer = QMessageBox::Yes;
        log.clearButton()->click();
        // Still one: neither answer to the clear question asks for a new log file.
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(clear.count(), 1);
        log.setOnline(false);
        QVERIFY(!log.clearButton()->isEnabled());
    }
};

QTEST_MAIN(tst_ConfChangeLog)
#include "tst_confchangelog.moc"
