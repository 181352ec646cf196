#include "testpaths.h"
#include "mimic450/itemproperties.h"
#include "mimic450/mimiceditorlists.h"
#include "paramdb/paramdatabase.h"

#include <QtTest>
#include <memory>

class tst_MimicEditorLists : public QObject
{
    Q_OBJECT

private:
    static MimicEditorLists filled(const QVector<const db_param_desc_t *> &descriptors)
    {
        MimicEditorLists lists;
        lists.conditionNames = QStringList {"C1", "C2"};
        lists.conditionTexts = QStringList {"Cond 1", "Cond 2"};
        lists.pcsInputNames = QStringList {"P1"};
        lists.pcsInputTexts = QStringList {"Pcs 1"};
        for (int n = 1; n <= 10; ++n)
            lists.controlObjects << QStringLiteral("Object %1").arg(n);
        lists.controlObjects << QStringLiteral("Phase-Wise Object 1");
        lists.stepInputNames = QStringList {"S1"};
        lists.stepInputTexts = QStringList {"Step 1"};
        lists.writeObjectNames = QStringList {"W1", "W2"};
        lists.writeObjectTexts = QStringList {"Write 1", "Write 2"};
        lists.conditionDescriptors = descriptors;
        return lists;
    }
    static void checkEmpty()
    {
        QVERIFY(mimicMeasurementNames().isEmpty());
        QVERIFY(mimicMeasurementTexts().isEmpty());
        QVERIFY(mimicMeasurementUnits().isEmpty());
        QVERIFY(mimicConditionNames().isEmpty());
        QVERIFY(mimicConditionTexts().isEmpty());
        QVERIFY(mimicPcsInputNames().isEmpty());
        QVERIFY(mimicPcsInputTexts().isEmpty());
        QVERIFY(mimicControlObjects().isEmpty());
        QVERIFY(mimicStepInputNames().isEmpty());
        QVERIFY(mimicStepInputTexts().isEmpty());
        QVERIFY(mimicWriteObjectNames().isEmpty());
        QVERIFY(mimicWriteObjectTexts().isEmpty());
        for (int i : {-1, 0, 1, 5})
            QCOMPARE(mimicConditionDescriptor(i), nullptr);
    }

private slots:
    // Must run first: the lists are process-wide.
    void startsEmptyAndWhite()
    {
        checkEmpty();
        QCOMPARE(mimicColourTheme(), 0);
        QCOMPARE(mimicDefaultTextColor(), QColor(255, 255, 255));
    }

    void storesTheRecordWithItsSetters()
    {
        ParamDatabase db;
        QVERIFY(db.loadParameterFile(kxTestData("/relay/parameters.txt")) == 0);
        const db_param_desc_t *known = nullptr;
        QCOMPARE(db.descriptorByName("MEAS_IL1", known), 0);
        storeMimicEditorLists(filled({known, nullptr}));
        QCOMPARE(mimicConditionNames(), QStringList({"C1", "C2"}));
        QCOMPARE(mimicConditionTexts(), QStringList({"Cond 1", "Cond 2"}));
        QCOMPARE(mimicPcsInputTexts(), QStringList {"Pcs 1"});
        QCOMPARE(mimicControlObjects().size(), 11);
        QCOMPARE(mimicControlObjects().last(), QStringLiteral("Phase-Wise Object 1"));
        QCOMPARE(mimicStepInputNames(), QStringList {"S1"});
        QCOMPARE(mimicWriteObjectTexts(), QStringList({"Write 1", "Write 2"}));
        QCOMPARE(mimicConditionDescriptor(0), known);
        // A name without descriptor gets a null one; indexes outside the list too.
        QCOMPARE(mimicConditionDescriptor(1), nullptr);
        QCOMPARE(mimicConditionDescriptor(2), nullptr);
        QCOMPARE(mimicConditionDescriptor(-1), nullptr);
        clearMimicEditorLists();
    }

    void defaultTextColourFollowsTheThemeAtCreation_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("0") << 0 << QColor(255, 255, 255);
        QTest::newRow("1") << 1 << QColor(0, 0, 0);
        QTest::newRow("2") << 2 << QColor(0, 0, 0);
        QTest::newRow("-1") << -1 << QColor(0, 0, 0);
    }
    void defaultTextColourFollowsTheThemeAtCreation()
    {
        QFETCH(int, theme);
        QFETCH(QColor, colour);
        setMimicColourTheme(theme);
        QCOMPARE(mimicDefaultTextColor(), colour);
        ItemProperties item;
        item.setTextString(0, QStringLiteral("T"));
        QCOMPARE(item.measurementColor(), colour);
        QCOMPARE(item.textColor(0), colour);
        // Changing the theme later recolours nothing that exists.
        setMimicColourTheme(theme == 0 ? 1 : 0);
        QCOMPARE(item.measurementColor(), colour);
        QCOMPARE(item.textColor(0), colour);
        setMimicColourTheme(0);
    }

    // Closing the file empties every list, so that no descriptor of the closed file's database stays
    // behind for a database that is reloaded; the theme is kept for a device without theme parameter.
    void clearAllEmptiesTheListsAndKeepsTheTheme()
    {
        auto db = std::make_unique<ParamDatabase>();
        QVERIFY(db->loadParameterFile(kxTestData("/relay/parameters.txt")) == 0);
        const db_param_desc_t *known = nullptr;
        QCOMPARE(db->descriptorByName("MEAS_IL1", known), 0);
        storeMimicEditorLists(filled({known, known}));
        setMimicMeasurementNames({"MEAS_IL1", "X"});
        setMimicMeasurementTexts({"IL1", ""});
        setMimicMeasurementUnits({"A", ""});
        setMimicColourTheme(1);

        clearMimicEditorLists();
        db.reset();
        checkEmpty();
        QCOMPARE(mimicColourTheme(), 1);
        QCOMPARE(mimicDefaultTextColor(), QColor(0, 0, 0));
        setMimicColourTheme(0);
    }

    void gettersReturnCopies()
    {
        setMimicMeasurementNames({"A", "B"});
        QStringList names = mimicMeasurementNames();
        names.append("C");
        QCOMPARE(mimicMeasurementNames(), QStringList({"A", "B"}));
        clearMimicEditorLists();
    }
};

QTEST_MAIN(tst_MimicEditorLists)
#include "tst_mimiceditorlists.moc"
