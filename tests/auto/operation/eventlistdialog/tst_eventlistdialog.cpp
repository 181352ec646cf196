// The event definitions list on the sample relay's event texts and values: the columns, the SPA
// numbers, a parameter's value in the description, and the saved file.

#include "operation/eventlistdialog.h"

#include "operationtest.h"

#include "fulldisk.h"

#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The index must be valid, since topLevelItem() gives null beyond the last row. The tests
// therefore compare the row count first where it could be in doubt.
QStringList row(QTreeWidget *tree, int i)
{
    QStringList texts;
    for (int c = 0; c < 4; ++c)
        texts << tree->topLevelItem(i)->text(c);
    return texts;
}

} // namespace

// Every test gets a new host and a new dialog from init(), while the temporary folder lasts for
// the whole run. Files that one test leaves there are still present in the next, so tests write
// what they read. The dialog looks up its texts by event code in the host's database.
class tst_EventListDialog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<operationtest::FakeHost> m_host;
    std::unique_ptr<EventListDialog> m_dialog;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_host = std::make_unique<operationtest::FakeHost>(m_dir.path());
        QVERIFY(m_host->isValid());
        m_dialog = std::make_unique<EventListDialog>(nullptr, m_host.get());
    }

    void cleanup()
    {
        // The dialog was given a plain pointer to the host, so it has to go first.
        m_dialog.reset();
        m_host.reset();
    }

    // The SPA number is the code divided by 64, the letter E and the remainder: 91 is 1 * 64 + 27
    // and gives 1E27. Code 27 is the one exception here, 0E50 where the rule would give 0E27. Code
    // 28 shows that the rule applies again right after it.
    void spaEvent_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("spa");
        QTest::newRow("27 is fixed") << 27 << "0E50";
        QTest::newRow("64") << 64 << "1E0";
        QTest::newRow("0") << 0 << "0E0";
        QTest::newRow("91") << 91 << "1E27";
        QTest::newRow("28 by the rule") << 28 << "0E28";
    }

    void spaEvent()
    {
        QFETCH(int, code);
        QFETCH(QString, spa);
        QCOMPARE(EventListDialog::spaEvent(code), spa);
        // The same number must arrive in the last column of a loaded row, not only from the static
        // function.
        m_dialog->loadEventList({QString::number(code) + QStringLiteral("|X|a|b|0|")});
        QCOMPARE(m_dialog->list()->topLevelItem(0)->text(3), spa);
    }

    void columns()
    {
        m_dialog->loadEventList({
            QStringLiteral("64|OC|TXT_209|TXT_210|0|"),
            QStringLiteral("65|OC|TXT_209|TXT_72|1|"),
            // Five fields: the last one is no name parameter.
            QStringLiteral("256|CB|TXT_224|TXT_225|UNIT_NAME_1"),
            // Six: the parameter's cached value follows the text.
            QStringLiteral("257|CB|TXT_224|TXT_226|1|UNIT_NAME_1"),
            QStringLiteral("258|CB|TXT_224|TXT_226|2|NO_SUCH_PARAMETER"),
            QStringLiteral("1000|X|-|-|0|"),
            QStringLiteral("abc|X|-|-|0|"),
        });
        QTreeWidget *tree = m_dialog->list();
        QCOMPARE(tree->headerItem()->text(3), QStringLiteral("SPA Event"));
        QCOMPARE(tree->topLevelItemCount(), 7);
        QCOMPARE(row(tree, 0), QStringList({"64", "Overcurrent", "I> start", "1E0"}));
        QCOMPARE(row(tree, 1), QStringList({"65", "Overcurrent", "I> trip", "1E1"}));
        QCOMPARE(row(tree, 2), QStringList({"256", "Circuit breaker", "Open", "4E0"}));
        // The expected value is read from the host instead of being written down here. The check
        // that it is not empty matters, because an empty value would prove nothing about the
        // brackets in the description.
        const QList<QString> unit
            = m_host->databaseClient()->values({m_host->paramDatabase().handleByName("UNIT_NAME_1")});
        QCOMPARE(unit.size(), 1);
        QVERIFY(!unit.first().isEmpty());
        QCOMPARE(row(tree, 3), QStringList({"257", "Circuit breaker", "Closed (" + unit.first() + ")", "4E1"}));
        // A parameter that the database does not know adds nothing to the description, not even
        // empty brackets.
        QCOMPARE(row(tree, 4), QStringList({"258", "Circuit breaker", "Intermediate", "4E2"}));
        // An unknown code still gets its row and its SPA number: 1000 is 15 * 64 + 40.
        QCOMPARE(row(tree, 5), QStringList({"1000", "Unknown event", "Unknown event", "15E40"}));
        // A code that is no number is shown as it stands, but counts as 0 for the SPA number.
        QCOMPARE(row(tree, 6).mid(0, 1), QStringList({"abc"}));
        QCOMPARE(row(tree, 6).at(3), QStringLiteral("0E0"));

        // Every column is as wide as its texts, and the dialog opens wide enough for them.
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < tree->topLevelItemCount(); ++r) {
                QVERIFY2(tree->columnWidth(c) >= tree->fontMetrics().horizontalAdvance(tree->topLevelItem(r)->text(c)),
                    qPrintable(tree->topLevelItem(r)->text(c)));
            }
        }
        QVERIFY(m_dialog->width() >= 700);

        // Loading again appends; clear empties.
        m_dialog->loadEventList({QStringLiteral("64|OC|a|b|0|")});
        QCOMPARE(tree->topLevelItemCount(), 8);
        m_dialog->clear();
        QCOMPARE(tree->topLevelItemCount(), 0);
    }

    // Two colons: the block up to the first, the text after the last colon and space.
    void twoColons()
    {
        // The second text contains a colon itself. The database joins block and text with a colon
        // and a space, so the full description of event 900 has two, and the middle part ends up
        // in neither column.
        QVERIFY(pagestest::writeAll(
            m_dir.filePath(QStringLiteral("texts.lan")), "TXT_1\tBlock\nTXT_2\tSub-part: the text\n"));
        QVERIFY(pagestest::writeAll(m_dir.filePath(QStringLiteral("events.txt")), "900|X|TXT_1|TXT_2|0|\n"));
        QCOMPARE(m_host->paramDatabase().loadTranslations(m_dir.filePath(QStringLiteral("texts.lan"))), 0);
        QCOMPARE(m_host->paramDatabase().loadEventDescriptions(m_dir.filePath(QStringLiteral("events.txt"))), 0);
        QCOMPARE(m_host->paramDatabase().eventDescription(900), QStringLiteral("Block: Sub-part: the text"));
        m_dialog->loadEventList({QStringLiteral("900|X|TXT_1|TXT_2|0|")});
        // 900 is 14 * 64 + 4, hence 14E4.
        QCOMPARE(row(m_dialog->list(), 0), QStringList({"900", "Block", "the text", "14E4"}));
    }

    void save()
    {
        // The text fields a and b are fillers: the saved descriptions come from the code, and 27
        // has none in the sample texts. The rows are saved in the order they were loaded, not
        // sorted by code.
        m_dialog->loadEventList({QStringLiteral("64|OC|a|b|0|"), QStringLiteral("27|X|a|b|0|")});
        const QString path = m_dir.filePath(QStringLiteral("list.txt"));
        // The chooser stands in for the file dialog, which would otherwise wait for a user.
        m_dialog->setFileChooser([&] { return path; });
        m_dialog->findChild<QToolButton *>(QStringLiteral("toolButton"))->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(QString::fromUtf8(file.readAll()),
            QStringLiteral("Event Code\tBlock Description\tEvent Description\tSPA Event\n"
                           "64\tOvercurrent\tI> start\t1E0\n"
                           "27\tUnknown event\tUnknown event\t0E50\n"));
        QVERIFY(m_host->errors.isEmpty());
    }

    // A list longer than the file's buffer, on a disk with room for its first page: the old file stays
    // and the error names the cause.
    void saveOnFullDiskKeepsOldFile()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("No right to mount a small file system here");
        const QString path = disk.filePath(QStringLiteral("list.txt"));
        QVERIFY(pagestest::writeAll(path, "old list\n"));
        QVERIFY(disk.fill(4096));
        // A saved row takes 28 bytes, so 1000 of them need about 28000, far more than the 4096
        // left on the disk.
        m_dialog->loadEventList(QVector<QString>(1000, QStringLiteral("64|OC|a|b|0|")).toList());
        m_dialog->setFileChooser([&] { return path; });
        m_dialog->on_toolButton_clicked();
        QCOMPARE(m_host->errors.size(), 1);
        QVERIFY2(m_host->errors.first().contains(QStringLiteral("No space left on device")),
            qPrintable(m_host->errors.first()));
        // The file is read back from the disk, because a save that truncated it before failing
        // would also report an error.
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old list\n"));
    }

    void saveFailureReported()
    {
        m_dialog->loadEventList({QStringLiteral("64|OC|a|b|0|")});
        // The folder does not exist, so the file cannot be created, and that must give exactly one
        // error.
        m_dialog->setFileChooser([&] { return m_dir.filePath(QStringLiteral("missing/list.txt")); });
        m_dialog->on_toolButton_clicked();
        QCOMPARE(m_host->errors.size(), 1);
        // An empty path means that the user cancelled. That is no failure, so the error count
        // stays at 1.
        m_dialog->setFileChooser([] { return QString(); });
        m_dialog->on_toolButton_clicked();
        QCOMPARE(m_host->errors.size(), 1);
    }
};

QTEST_MAIN(tst_EventListDialog)
#include "tst_eventlistdialog.moc"
