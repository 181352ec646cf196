// The digital-input settings: which inputs the user ticked, the four values, the writes made of
// them, and the values that are refused.

#include "operation/diconfigurator.h"

#include "messageboxcatcher.h"

#include <QSignalSpy>
#include <QtTest>

class tst_DiConfigurator : public QObject
{
    Q_OBJECT

private:
    // Takes the row in the list, not the input's number: with inputs {1, 2, 5}, row 2 is Digital
    // Input 5. The row must exist.
    static void tick(DiConfigurator &dialog, int row)
    {
        dialog.inputModel()->item(row)->setCheckState(Qt::Checked);
    }

private slots:
    // Follows the untouched default values from the dialog through the signal to the parameter
    // names and texts.
    void tickedInputsWithTheDefaults()
    {
        DiConfigurator dialog;
        // The gap after 2 makes row and input number differ, so mixing them up would show.
        dialog.setInputs({1, 2, 5});
        QCOMPARE(dialog.inputModel()->rowCount(), 3);
        QCOMPARE(dialog.inputModel()->item(2)->text(), QStringLiteral("Digital Input 5"));
        // The exact flags: an entry can be ticked but neither edited nor selected.
        QCOMPARE(dialog.inputModel()->item(2)->flags(), Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        tick(dialog, 1);
        tick(dialog, 2);
        QSignalSpy spy(&dialog, &DiConfigurator::writeInputs);
        dialog.writePressed();
        QCOMPARE(spy.size(), 1);
        const QVector<int> inputs = spy.at(0).at(0).value<QVector<int>>();
        const DiSettings settings = spy.at(0).at(1).value<DiSettings>();
        QCOMPARE(inputs, QVector<int>({2, 5}));
        QCOMPARE(settings.activationThreshold, 88.0);
        QCOMPARE(settings.releaseThreshold, 60.0);
        QCOMPARE(settings.activationDelay, 0.0);
        QCOMPARE(settings.dropOffTime, 0.025);

        QStringList names;
        QStringList values;
        // Gives two parallel lists, four entries per input in the order of the inputs, with the
        // same settings repeated for each one.
        DiConfigurator::parameterWrites(inputs, settings, &names, &values);
        QCOMPARE(names, QStringList({"DIGI_DI2_ACT_TH", "DIGI_DI2_REL_TH", "DIGI_DI2_ACT_T", "DIGI_DI2_REL_T",
                                     "DIGI_DI5_ACT_TH", "DIGI_DI5_REL_TH", "DIGI_DI5_ACT_T", "DIGI_DI5_REL_T"}));
        // Whole numbers are written without decimals: 88.0 becomes "88", while 0.025 keeps its
        // digits.
        QCOMPARE(values, QStringList({"88", "60", "0", "0.025", "88", "60", "0", "0.025"}));
    }

    void windowTitle()
    {
        DiConfigurator dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Digital Input Settings"));
    }

    // The spy's count stays at 1 after the first write, which shows that pressing write with
    // nothing ticked emits no signal.
    void selectAllAndClear()
    {
        DiConfigurator dialog;
        dialog.setInputs({3, 4});
        QSignalSpy spy(&dialog, &DiConfigurator::writeInputs);
        dialog.checkAll();
        dialog.writePressed();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<QVector<int>>(), QVector<int>({3, 4}));
        dialog.clearAll();
        dialog.writePressed();
        QCOMPARE(spy.size(), 1);
        // A new list comes unticked.
        dialog.checkAll();
        // Everything was ticked just before, so ticks surviving the change of list would lead to a
        // second signal.
        dialog.setInputs({});
        dialog.writePressed();
        QCOMPARE(spy.size(), 1);
    }

    // "field" is the index for settingEdit(): 0 activation threshold, 1 release threshold, 2
    // activation delay, 3 drop-off time. "named" is the label the message must contain.
    void unacceptableValueIsRefused_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("emptied threshold") << 0 << QString() << QStringLiteral("Activation threshold");
        QTest::newRow("threshold below 16") << 0 << QStringLiteral("5") << QStringLiteral("Activation threshold");
        QTest::newRow("release above 200") << 1 << QStringLiteral("250") << QStringLiteral("Release threshold");
        // An emptied field must not pass for 0, although 0 is a valid delay and the default.
        QTest::newRow("emptied delay") << 2 << QString() << QStringLiteral("Activation delay");
        QTest::newRow("drop-off with a sign") << 3 << QStringLiteral("-") << QStringLiteral("Drop-off time");
    }

    void unacceptableValueIsRefused()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, named);
        DiConfigurator dialog;
        dialog.setInputs({1});
        // With an input ticked, the missing signal can only come from the refused value, not from
        // an empty selection.
        tick(dialog, 0);
        // What a user could leave in the edit: the validator lets intermediate texts stand.
        dialog.settingEdit(field)->setText(text);
        MessageBoxCatcher boxes;
        QSignalSpy spy(&dialog, &DiConfigurator::writeInputs);
        dialog.writePressed();
        QCOMPARE(spy.size(), 0);
        // One box, naming the field at fault, so the user knows which value to correct.
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.at(0).contains(named), qPrintable(boxes.texts.at(0)));
    }
};

QTEST_MAIN(tst_DiConfigurator)
#include "tst_diconfigurator.moc"
