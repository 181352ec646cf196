// The alarm dialog on the sample relay: rows and marks from the package's files, alarms.txt as Set
// writes it, and what reaches the relay online.

#include "operation/alarmdialog.h"

#include "operationtest.h"

#include "fulldisk.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

QStringList checkedTexts(QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->checkState(0) == Qt::Checked)
            texts << QString::number(i) + QLatin1Char(':') + tree->topLevelItem(i)->text(0);
    }
    return texts;
}

void check(QTreeWidget *tree, int row, bool on)
{
    tree->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

} // namespace

class tst_AlarmDialog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<operationtest::FakeHost> m_host;
    std::unique_ptr<AlarmDialog> m_dialog;

    QString alarmsPath() const { return m_dir.filePath(QStringLiteral("alarms.txt")); }
    QString alarmsText() const
    {
        QFile file(alarmsPath());
        return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                                : QStringLiteral("<none>");
    }
    void set() { m_dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click(); }

    // The package's lists as the main window hands them over when a file opens.
    void fill(const QStringList &alarms = {}, const QStringList &popups = {})
    {
        m_dialog->setTimerInputs({"1", "2", "3"}, {"DI1_STATE", "DI2_STATE", "DI3_STATE"});
        m_dialog->setSelectedPopups(popups);
        m_dialog->setSelectedAlarms(alarms);
        m_dialog->setEventList({"64|OC|a|b|0|", "65|OC|a|b|1|", "x7|Q|a|b|2|", "1000|Q|a|b|3|"});
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_host = std::make_unique<operationtest::FakeHost>(m_dir.path());
        QVERIFY(m_host->isValid());
        m_dialog = std::make_unique<AlarmDialog>(nullptr, m_host.get());
    }

    void cleanup()
    {
        m_dialog.reset();
        m_host.reset();
    }

    void rows()
    {
        fill({"65", "x7"}, {"2,DI2_STATE"});
        QTreeWidget *events = m_dialog->eventList();
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Set Alarms"));
        QCOMPARE(events->topLevelItemCount(), 4);
        QCOMPARE(events->topLevelItem(0)->text(1), QStringLiteral("Overcurrent"));
        QCOMPARE(events->topLevelItem(0)->text(2), QStringLiteral("I> start"));
        // A first field that is no number: code 0's text, the field as written.
        QCOMPARE(events->topLevelItem(2)->text(0), QStringLiteral("x7"));
        QCOMPARE(events->topLevelItem(3)->text(1), QStringLiteral("Unknown event"));
        QCOMPARE(events->topLevelItem(3)->text(2), QStringLiteral("Unknown event"));
        QCOMPARE(checkedTexts(events), QStringList({"1:65", "2:x7"}));
        QCOMPARE(checkedTexts(m_dialog->popupList()), QStringList({"1:Digital input 2"}));
    }

    // On a dark theme the check boxes stand out from the list: both states differ clearly from the
    // list's background.
    void checkBoxesVisibleOnDark()
    {
        fill();
        m_dialog->setStyleSheet(QStringLiteral("QWidget { background: #1e1e1e; color: #e0e0e0; }"));
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        auto *tree = m_dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget_eventList"));
        tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
        tree->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        const QImage shot = tree->viewport()->grab().toImage();
        for (int r = 0; r < 2; ++r) {
            const QRect cell = tree->visualItemRect(tree->topLevelItem(r));
            int contrast = 0;
            for (int x = cell.left(); x < cell.left() + 24; ++x) {
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    contrast = qMax(contrast, qAbs(qGray(shot.pixel(x, y)) - 0x1e));
            }
            QVERIFY2(contrast > 100, qPrintable(QString::number(contrast)));
        }
    }

    // Every row asks whether it is marked: with many alarm and event lines each row finds its mark
    // (65536 of each took 18 s before, when every row searched all alarm lines; the time goes by
    // bench_alarmdialog).
    void manyLinesMarkInLinearTime()
    {
        const int lines = 65536; // the readers' cap
        QStringList alarms;
        QStringList events;
        QStringList popups;
        for (int i = 0; i < lines; ++i) {
            alarms << QString::number(2 * i);
            events << QString::number(i) + QStringLiteral("|OC|a|b|0|");
            popups << QStringLiteral("%1,NAME_%1").arg(i);
        }
        m_dialog->setTimerInputs({"1", "2"}, {"NAME_1", "NAME_X"});
        m_dialog->setSelectedPopups(popups);
        m_dialog->setSelectedAlarms(alarms);
        m_dialog->setEventList(events);
        m_dialog->show();
        QTreeWidget *list = m_dialog->eventList();
        QCOMPARE(list->topLevelItemCount(), lines);
        QCOMPARE(list->topLevelItem(2)->checkState(0), Qt::Checked);
        QCOMPARE(list->topLevelItem(3)->checkState(0), Qt::Unchecked);
        QCOMPARE(checkedTexts(m_dialog->popupList()), QStringList({"0:"}));
    }

    void nothingChecked()
    {
        fill();
        set();
        QCOMPARE(alarmsText(), QStringLiteral("#Popups:\n"));
        QCOMPARE(m_host->statusTexts, QStringList({"Alarm events saved."}));
        QVERIFY(m_host->uploads.isEmpty());
    }

    // A file written by Set and read back checks the same rows; reopening shows the file's marks.
    void writtenFileReadBack()
    {
        fill();
        check(m_dialog->eventList(), 1, true);
        check(m_dialog->eventList(), 2, true);
        check(m_dialog->popupList(), 2, true);
        set();
        QCOMPARE(alarmsText(), QStringLiteral("65\nx7\n#Popups:\n3,DI3_STATE\n"));

        // The user unchecks without Set: showing the dialog again undoes it.
        check(m_dialog->popupList(), 2, false);
        m_dialog->show();
        QCOMPARE(checkedTexts(m_dialog->popupList()), QStringList({"2:Digital input 3"}));
        m_dialog->hide();

        AlarmDialog again(nullptr, m_host.get());
        QFile file(alarmsPath());
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const int split = lines.indexOf(QStringLiteral("#Popups:"));
        again.setTimerInputs({"1", "2", "3"}, {"DI1_STATE", "DI2_STATE", "DI3_STATE"});
        again.setSelectedPopups(lines.mid(split + 1));
        again.setSelectedAlarms(lines.mid(0, split));
        again.setEventList({"64|OC|a|b|0|", "65|OC|a|b|1|", "x7|Q|a|b|2|", "1000|Q|a|b|3|"});
        QCOMPARE(checkedTexts(again.eventList()), checkedTexts(m_dialog->eventList()));
        QCOMPARE(checkedTexts(again.popupList()), QStringList({"2:Digital input 3"}));
    }

    void unmatchedAlarmStaysUntilSet()
    {
        fill({"64", "9999"});
        QCOMPARE(m_dialog->storedAlarms(), QStringList({"64", "9999"}));
        m_dialog->show();
        QCOMPARE(m_dialog->storedAlarms(), QStringList({"64", "9999"}));
        set();
        QCOMPARE(m_dialog->storedAlarms(), QStringList({"64"}));
        QCOMPARE(alarmsText(), QStringLiteral("64\n#Popups:\n"));
    }

    void sharedNameSharesMark()
    {
        m_dialog->setTimerInputs({"1", "2", "3"}, {"DI1_STATE", "NO_SUCH_INPUT", "DI1_STATE"});
        // An unknown parameter: a row without text.
        QCOMPARE(m_dialog->popupList()->topLevelItem(1)->text(0), QString());
        m_dialog->setSelectedPopups({"3,DI1_STATE"});
        QCOMPARE(checkedTexts(m_dialog->popupList()), QStringList({"0:Digital input 1", "2:Digital input 1"}));
        check(m_dialog->popupList(), 0, false);
        m_dialog->show();
        QCOMPARE(checkedTexts(m_dialog->popupList()), QStringList({"0:Digital input 1", "2:Digital input 1"}));
    }

    void online_data()
    {
        QTest::addColumn<bool>("uploads");
        QTest::newRow("upload arrives") << true;
        QTest::newRow("upload fails") << false;
    }

    // Online the file goes to the relay; the relay is asked to apply it only when it arrived.
    void online()
    {
        QFETCH(bool, uploads);
        m_host->online = true;
        m_host->uploadSucceeds = uploads;
        fill();
        check(m_dialog->eventList(), 0, true);
        QSignalSpy applied(m_dialog.get(), &AlarmDialog::setAlarms);
        set();
        QCOMPARE(m_host->uploads, QStringList({alarmsPath()}));
        QCOMPARE(applied.count(), uploads ? 1 : 0);
        if (uploads)
            QCOMPARE(applied.at(0).at(0).toString(), QStringLiteral("alarms.txt"));
    }

    // A write that fails is told; nothing is saved, nothing sent, the stored choice stays.
    void writeFailure()
    {
        FullDisk disk;
        if (!disk.isValid() || !disk.fill())
            QSKIP("no full-disk file system here");
        m_host->online = true;
        setWorkDirectory(disk.path());
        fill({"64"});
        check(m_dialog->eventList(), 1, true);
        QSignalSpy applied(m_dialog.get(), &AlarmDialog::setAlarms);
        set();
        setWorkDirectory(m_dir.path());
        QCOMPARE(m_host->errors.size(), 1);
        QVERIFY(m_host->statusTexts.isEmpty());
        QVERIFY(m_host->uploads.isEmpty());
        QCOMPARE(applied.count(), 0);
        QCOMPARE(m_dialog->storedAlarms(), QStringList({"64"}));
    }

    void clearEmptiesAll()
    {
        fill({"64"}, {"1,DI1_STATE"});
        m_dialog->clear();
        QCOMPARE(m_dialog->eventList()->topLevelItemCount(), 0);
        QCOMPARE(m_dialog->popupList()->topLevelItemCount(), 0);
        QVERIFY(m_dialog->storedAlarms().isEmpty() && m_dialog->storedPopups().isEmpty());
    }
};

QTEST_MAIN(tst_AlarmDialog)
#include "tst_alarmdialog.moc"
