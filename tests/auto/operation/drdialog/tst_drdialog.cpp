// The disturbance-record list: the rows a record list gives, the download and the clear of the
// current row (the clear asked first, the list asked for again after it), and one request a show.

#include "operation/drdialog.h"

#include "messageboxcatcher.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

// Checks a disturbance-record dialog by feeding it list files and watching what it shows and what
// it emits. A test writes a list into the temporary folder, loads it, and compares the model's
// cells, or clicks a button and counts the signals with QSignalSpy. Each test builds its own
// dialog, so only the folder is shared. Where a message box is expected, a MessageBoxCatcher is
// set up before the dialog is used, and it supplies the answer.
class tst_DrDialog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // The file is closed, and so flushed, when this returns, before the dialog opens it. An empty
    // path stands for a failed open or a short write. One name serves all tests, hence Truncate: a
    // short list must not keep the tail of a longer one.
    QString writeList(const QByteArray &text)
    {
        const QString path = m_dir.filePath(QStringLiteral("rec_info.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            return QString();
        return path;
    }
    // A missing cell gives an invalid index and so an empty text, not a crash.
    static QStringList row(const QStandardItemModel &model, int r)
    {
        return {model.index(r, 0).data().toString(), model.index(r, 1).data().toString(),
            model.index(r, 2).data().toString()};
    }

private slots:
    void rowsOfAList_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QList<int>>("indexes");
        // With two fields the raw stamp serves as the name, while the Time column shows it
        // rewritten with the day first.
        QTest::newRow("record") << QByteArray("3 2021-03-05_14-07-09\n")
                                << QList<QStringList>{{"3", "05/03/2021 14:07:09", "2021-03-05_14-07-09"}}
                                << QList<int>{3};
        // A dash in the place of the stamp marks a slot without a record. The CR must go before
        // that comparison, or the second slot would count as a record.
        QTest::newRow("empty slots and lines") << QByteArray("1 -\n\n2 -\r\n") << QList<QStringList>{}
                                               << QList<int>{};
        QTest::newRow("third field as name")
            << QByteArray("4 2021-03-05_14-07-09 feeder.zip\r\n")
            << QList<QStringList>{{"4", "05/03/2021 14:07:09", "feeder.zip"}} << QList<int>{4};
        // Fields are cut at each single space, so the second field here is empty, which leaves no
        // time, and the stamp becomes the third field, the name.
        QTest::newRow("two spaces") << QByteArray("5  2021-03-05_14-07-09\n")
                                    << QList<QStringList>{{"5", "", "2021-03-05_14-07-09"}} << QList<int>{5};
        // A first field that is no number is still shown but carries index 0, month 13 gives an
        // empty time, and a line of one field makes no row.
        QTest::newRow("no number, bad time, one field")
            << QByteArray("x 2021-13-05_14-07-09\nlonely\n")
            << QList<QStringList>{{"x", "", "2021-13-05_14-07-09"}} << QList<int>{0};
    }

    void rowsOfAList()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QList<int>, indexes);
        DrDialog dialog;
        dialog.loadRecordInfo(writeList(text));
        const QStandardItemModel &model = dialog.model();
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Time"));
        QCOMPARE(model.rowCount(), rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            QCOMPARE(row(model, r), rows.at(r));
            // The record number sits in every column of the row, so it can be read whichever cell
            // is current.
            for (int c = 0; c < 3; ++c)
                QCOMPARE(model.index(r, c).data(Qt::UserRole + 1).toInt(), indexes.at(r));
        }
    }

    void listLargerThanTheCap()
    {
        QByteArray text;
        for (int i = 0; i < DrDialog::MaxEntries + 5; ++i)
            text += QByteArray::number(i) + " 2021-03-05_14-07-09\n";
        QBuffer buffer(&text);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(DrDialog::readRecordInfo(buffer).size(), DrDialog::MaxEntries);
    }

    // The window and its three icons say what they are.
    void titleAndToolTips()
    {
        DrDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Disturbance Records"));
        QVERIFY(dialog.refreshButton()->toolTip().contains(QStringLiteral("Refresh")));
        QVERIFY(dialog.downloadButton()->toolTip().contains(QStringLiteral("Download")));
        QVERIFY(dialog.clearButton()->toolTip().contains(QStringLiteral("Delete")));
    }

    void missingList()
    {
        // The catcher has to be in place before the load, since the failed open raises a box.
        MessageBoxCatcher boxes;
        DrDialog dialog;
        dialog.loadRecordInfo(m_dir.filePath(QStringLiteral("none.txt")));
        // The box may come only once the event loop runs, so this polls instead of comparing at
        // once.
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.at(0).startsWith(QLatin1String("Cannot open rec_info.txt. ")));
        QCOMPARE(boxes.titles.at(0), QStringLiteral("Error"));
        QCOMPARE(dialog.model().rowCount(), 0);
        QCOMPARE(dialog.model().columnCount(), 3);
    }

    // Loading a list makes no row current, and without a current row neither button may emit a
    // signal.
    void noCurrentRowEmitsNothing()
    {
        DrDialog dialog;
        dialog.loadRecordInfo(writeList("3 2021-03-05_14-07-09\n"));
        QSignalSpy download(&dialog, &DrDialog::downloadDr);
        QSignalSpy clear(&dialog, &DrDialog::clearDr);
        dialog.downloadButton()->click();
        dialog.clearButton()->click();
        QCOMPARE(download.count(), 0);
        QCOMPARE(clear.count(), 0);
    }

    void downloadAndClearTheCurrentRow()
    {
        MessageBoxCatcher boxes;
        DrDialog dialog;
        QCOMPARE(dialog.refreshDelay(), 3000);
        // The default delay of 3000 ms would outlast the wait(2000) below, so it is shortened.
        dialog.setRefreshDelay(20);
        dialog.loadRecordInfo(writeList("3 2021-03-05_14-07-09\n7 2021-03-06_10-00-00 b.zip\n"));
        // The row at position 1 holds record 7, so a signal carrying the position instead of the
        // record number would be noticed.
        dialog.view()->setCurrentIndex(dialog.model().index(1, 1));
        QSignalSpy list(&dialog, &DrDialog::requestNewDrList);
        QSignalSpy download(&dialog, &DrDialog::downloadDr);
        QSignalSpy clear(&dialog, &DrDialog::clearDr);
        dialog.downloadButton()->click();
        QCOMPARE(download.count(), 1);
        QCOMPARE(download.at(0).at(0).toInt(), 7);

        // No keeps the record.
        boxes.answer = QMessageBox::No;
        dialog.clearButton()->click();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.at(0).contains(QLatin1String("b.zip")));
        QCOMPARE(clear.count(), 0);

        boxes.answer = QMessageBox::Yes;
        dialog.clearButton()->click();
        QCOMPARE(clear.count(), 1);
        QCOMPARE(clear.at(0).at(0).toInt(), 7);
        // The clear goes out at once but the new list is asked for only after the delay: zero
        // requests directly after the click, one after the wait.
        QCOMPARE(list.count(), 0);
        QVERIFY(list.wait(2000));
        QCOMPARE(list.count(), 1);
        QCOMPARE(clear.count(), 1);
    }

    void eachShowAsksOnce()
    {
        DrDialog dialog;
        QSignalSpy list(&dialog, &DrDialog::requestNewDrList);
        dialog.show();
        QCOMPARE(list.count(), 1);
        // Showing a window that is already visible asks for nothing. Hiding or closing it first
        // makes the next show ask again, and the refresh button asks independently of that.
        dialog.show();
        QCOMPARE(list.count(), 1);
        dialog.hide();
        dialog.show();
        QCOMPARE(list.count(), 2);
        dialog.close();
        dialog.show();
        QCOMPARE(list.count(), 3);
        dialog.refreshButton()->click();
        QCOMPARE(list.count(), 4);
    }
};

QTEST_MAIN(tst_DrDialog)
#include "tst_drdialog.moc"
