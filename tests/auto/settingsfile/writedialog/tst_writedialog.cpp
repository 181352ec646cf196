/*
 * Drives a WriteDialog through its own widgets and compares the ticked boxes and the emitted
 * command list with the expected ones. A box's index in checkBoxes() is also its
 * WriteDialog::Commands value, so the helpers work with plain index lists. Presets are chosen by
 * setting the combo box's index, while ticks, clearing, writing and closing go through simulated
 * mouse clicks. Each test builds its own dialog, so no selection carries over from one test to
 * another.
 */
#include "settingsfile/writedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using Commands = QList<WriteDialog::Commands>;

class tst_WriteDialog : public QObject
{
    Q_OBJECT

private:
    // The loop runs upwards, so the result is in ascending order whatever order the boxes were
    // ticked in. The comparisons below rely on that.
    static QList<int> checked(const WriteDialog &d)
    {
        QList<int> on;
        for (int i = 0; i < d.checkBoxes().size(); ++i) {
            if (d.checkBoxes().at(i)->isChecked())
                on << i;
        }
        return on;
    }
    // A click on the box's own indicator: the box is wider than its label in the grid.
    static void click(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // Built from CommandCount, so it follows the enumeration, while form() pins the number of
    // boxes to 13.
    static QList<int> all()
    {
        QList<int> every;
        for (int i = 0; i < WriteDialog::CommandCount; ++i)
            every << i;
        return every;
    }
    // The spy is attached just before the click, so it counts the signals of this click alone.
    // Unless exactly one arrives, the result is a list holding CommandCount, which stands for no
    // box. A missing or doubled signal therefore can't pass for an empty selection.
    static Commands emitted(WriteDialog &d)
    {
        QSignalSpy spy(&d, &WriteDialog::writeRequest);
        QTest::mouseClick(d.writeButton(), Qt::LeftButton);
        return spy.size() == 1 ? spy.first().first().value<Commands>() : Commands {WriteDialog::CommandCount};
    }

private slots:
    void form()
    {
        WriteDialog d;
        QCOMPARE(d.windowTitle(), QString("Write To Relay..."));
        QCOMPARE(d.checkBoxes().size(), 13);
        const QStringList labels = {"Settings", "Logic", "Disturbance Recorder", "Mimic", "IEC 61850", "DNP3", "Alarms",
            "IEC 103", "IEC 104", "OPCUA", "Timezone", "Modbus cfg", "Sync time"};
        auto *grid = d.findChild<QGridLayout *>();
        QVERIFY(grid);
        for (int i = 0; i < 13; ++i) {
            QCheckBox *box = d.checkBoxes().at(i);
            QCOMPARE(box->text(), labels.at(i));
            QVERIFY(!box->isChecked());
            int row = -1, column = -1, rows = 0, columns = 0;
            // The grid fills column by column with four boxes each: box 5 sits at row 1, column 1,
            // and box 12 at row 0, column 3. The spans are fetched because the call asks for them,
            // but they are not compared.
            grid->getItemPosition(grid->indexOf(box), &row, &column, &rows, &columns);
            QCOMPARE(row, i % 4);
            QCOMPARE(column, i / 4);
        }
        QCOMPARE(d.checkBoxes().at(12)->toolTip(), QString("Sync time"));
        QCOMPARE(d.checkBoxes().at(0)->toolTip(),
            QString("Writes all relay parameters. Parameters are text-, number- & dropdown boxes."));
        QCOMPARE(d.presetBox()->count(), 3);
        QCOMPARE(d.presetBox()->itemText(0), QString("-"));
        QCOMPARE(d.presetBox()->itemText(1), QString("Configurations"));
        QCOMPARE(d.presetBox()->itemText(2), QString("Everything"));
        QCOMPARE(d.presetBox()->currentIndex(), 0);
        QCOMPARE(d.closeButton()->text(), QString("Close"));
        QCOMPARE(d.clearButton()->text(), QString("Clear Selections"));
        QCOMPARE(d.writeButton()->text(), QString("Write"));
    }

    void presets_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QList<int>>("expected");
        // The steps are combo box indexes chosen one after the other: 1 is "Configurations", 2 is
        // "Everything".
        QTest::newRow("configurations") << QList<int> {1} << QList<int> {1, 2, 3};
        QTest::newRow("everything") << QList<int> {2} << all();
        // A preset replaces the selection instead of adding to it: index 2 ticks all boxes, then
        // index 1 leaves only 1, 2 and 3.
        QTest::newRow("configurations after everything") << QList<int> {2, 1} << QList<int> {1, 2, 3};
        QTest::newRow("everything after configurations") << QList<int> {1, 2} << all();
        // Index 0 is no preset of its own, so the ticks of the preset chosen before it stay.
        QTest::newRow("dash changes nothing") << QList<int> {2, 0} << all();
    }
    void presets()
    {
        QFETCH(QList<int>, steps);
        QFETCH(QList<int>, expected);
        WriteDialog d;
        for (int index : steps)
            d.presetBox()->setCurrentIndex(index);
        QCOMPARE(checked(d), expected);
    }

    void dashKeepsHandChoice()
    {
        WriteDialog d;
        click(d.checkBoxes().at(5));
        // A new dialog already stands at index 0, so the tick made by hand is all there is to
        // keep.
        d.presetBox()->setCurrentIndex(0);
        QCOMPARE(checked(d), QList<int> {5});
    }

    void clickResetsPreset()
    {
        WriteDialog d;
        d.show();
        d.presetBox()->setCurrentIndex(2);
        click(d.checkBoxes().at(WriteDialog::WriteDnp3));
        // After a hand-made change the selection no longer matches the preset, so the combo box
        // goes back to the dash while the other ticks stay.
        QCOMPARE(d.presetBox()->currentIndex(), 0);
        QList<int> rest = all();
        rest.removeAll(WriteDialog::WriteDnp3);
        QCOMPARE(checked(d), rest);
        // This works only because the click put the index back to 0: setting a combo box to the
        // index it already has signals no change, and the box would stay unticked.
        d.presetBox()->setCurrentIndex(2);
        QCOMPARE(checked(d), all());
    }

    void emitsInAscendingOrder()
    {
        WriteDialog d;
        d.show();
        // Clicked out of order on purpose: a list kept in click order would come out as 12, 0, 3
        // instead of 0, 3, 12.
        for (int i : {12, 0, 3})
            click(d.checkBoxes().at(i));
        QCOMPARE(
            emitted(d), (Commands {WriteDialog::WriteSettings, WriteDialog::WriteMimic, WriteDialog::WriteSyncTime}));
        // The dialog keeps its selection after writing.
        QCOMPARE(checked(d), (QList<int> {0, 3, 12}));
    }

    void emptySelectionEmitsEmptyList()
    {
        WriteDialog d;
        d.show();
        // An empty selection still sends one signal, with an empty list. With no signal, emitted()
        // would return its CommandCount marker and the comparison would fail.
        QCOMPARE(emitted(d), Commands());
    }

    void clearSelections()
    {
        WriteDialog d;
        d.show();
        d.presetBox()->setCurrentIndex(2);
        QTest::mouseClick(d.clearButton(), Qt::LeftButton);
        QCOMPARE(checked(d), QList<int>());
        QCOMPARE(d.presetBox()->currentIndex(), 0);
    }

    void sendDisabledLeavesSelectionUsable()
    {
        WriteDialog d;
        d.show();
        d.setSendEnabled(false);
        QVERIFY(!d.writeButton()->isEnabled());
        QVERIFY(d.presetBox()->isEnabled());
        QVERIFY(d.clearButton()->isEnabled());
        QVERIFY(d.closeButton()->isEnabled());
        d.presetBox()->setCurrentIndex(1);
        click(d.checkBoxes().at(0));
        // The preset ticks 1, 2 and 3, and the click adds 0 to them.
        QCOMPARE(checked(d), (QList<int> {0, 1, 2, 3}));
        QSignalSpy spy(&d, &WriteDialog::writeRequest);
        // A disabled button ignores the click, so no request may reach the spy.
        QTest::mouseClick(d.writeButton(), Qt::LeftButton);
        QCOMPARE(spy.size(), 0);
        // The selection made meanwhile is what a later write sends.
        d.setSendEnabled(true);
        QCOMPARE(emitted(d),
            (Commands {
                WriteDialog::WriteSettings, WriteDialog::WriteLogic, WriteDialog::WriteDrec, WriteDialog::WriteMimic}));
    }

    void closeKeepsSelection()
    {
        WriteDialog d;
        d.show();
        click(d.checkBoxes().at(7));
        QTest::mouseClick(d.closeButton(), Qt::LeftButton);
        // Closing only hides the dialog. The same object is shown again, so its boxes must still
        // hold their state.
        QVERIFY(!d.isVisible());
        d.show();
        QCOMPARE(checked(d), QList<int> {7});
    }

    void screenshot()
    {
        const QByteArray path = qgetenv("KX_SCREENSHOT_DIR");
        // Skipped in ordinary runs. The picture is written only when the environment names a
        // folder, and the test fails if it can't be saved there.
        if (path.isEmpty())
            QSKIP("KX_SCREENSHOT_DIR not set");
        WriteDialog d;
        d.presetBox()->setCurrentIndex(1);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(d.grab().save(QString::fromLocal8Bit(path) + "/writedialog.png"));
    }
};

QTEST_MAIN(tst_WriteDialog)
#include "tst_writedialog.moc"
