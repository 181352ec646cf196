#include "genwiztest.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class tst_GenWizValueChecker : public QObject
{
    Q_OBJECT

private:
    static QString choices(const WizardModel &model)
    {
        WizardModel &m = const_cast<WizardModel &>(model);
        QStringList list;
        for (const char *name : {"WIZ2_CT2", "WIZ2_AUXL", "WIZ2_GRIDGEN", "WIZ2_TXENABLE"})
            list << m.parameters()->value(QLatin1String(name)).value;
        return list.join(' ');
    }

private slots:
    // The step-up transformer choice and what it corrects, starting from CT2 on the HV side, an auxiliary
    // load in the zone, the grid-side measurement and the transformer reactance taken into account.
    void transformerChoice_data()
    {
        // clang-format off
        QTest::addColumn<QString>("trafo");
        QTest::addColumn<QString>("after"); // CT2, AUXL, GRIDGEN, TXENABLE
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("common") << "1" << "1 0 1 1"
            << QStringList({"WIZ2_CT2=1", "WIZ2_AUXL=0", "WIZ2_GRIDGEN=1"});
        QTest::newRow("none") << "2" << "1 0 1 0"
            << QStringList({"WIZ2_CT2=1", "WIZ2_AUXL=0", "WIZ2_GRIDGEN=1", "WIZ2_TXENABLE=0"});
        QTest::newRow("individual") << "0" << "0 1 0 1" << QStringList();
        // clang-format on
    }
    void transformerChoice()
    {
        QFETCH(QString, trafo);
        QFETCH(QString, after);
        QFETCH(QStringList, requests);
        genwiztest::GenWizard wizard(false);
        QVERIFY2(wizard.loaded, qPrintable(wizard.error));
        for (const char *name : {"WIZ2_AUXL", "WIZ2_TXENABLE"})
            wizard.model.updateValue(QLatin1String(name), QStringLiteral("1"));
        wizard.model.updateValue(QStringLiteral("WIZ2_CT2"), QStringLiteral("0"));
        QCOMPARE(choices(wizard.model), QStringLiteral("0 1 0 1"));

        QSignalSpy asked(&wizard.checker, &WizAbstractValueChecker::requestChange);
        QSignalSpy updated(&wizard.model, &WizardModel::modelUpdated);
        wizard.model.updateValue(QStringLiteral("WIZ2_TRAFO"), trafo);
        QStringList seen;
        for (const QList<QVariant> &args : qAsConst(asked))
            seen << args.at(0).toString() + '=' + args.at(1).toString();
        QCOMPARE(seen, requests);
        QCOMPARE(choices(wizard.model), after);
        // One update for each stored request, and the transformer's own last.
        QCOMPARE(updated.size(), requests.size() + 1);
    }

    // The rules apply on every store of the choice, also when it does not change; a change of one of the
    // corrected choices asks for nothing, so the user may set them back.
    void everyStoreAndNoOtherName()
    {
        genwiztest::GenWizard wizard(false);
        QVERIFY(wizard.loaded);
        wizard.model.updateValue(QStringLiteral("WIZ2_TRAFO"), QStringLiteral("2"));
        QSignalSpy asked(&wizard.checker, &WizAbstractValueChecker::requestChange);
        for (const char *name : {"WIZ2_GRIDGEN", "WIZ2_CT2", "WIZ2_AUXL", "WIZ2_TXENABLE", "WIZ2_GENDIF"})
            wizard.model.updateValue(QLatin1String(name), QStringLiteral("1"));
        // The name is compared as it is spelt.
        WizardParam lower;
        lower.name = QStringLiteral("wiz2_trafo");
        lower.value = QStringLiteral("2");
        wizard.checker.checkValue(&lower);
        QCOMPARE(asked.size(), 0);
        QCOMPARE(choices(wizard.model), QStringLiteral("1 1 1 1"));
        wizard.model.updateValue(QStringLiteral("WIZ2_TRAFO"), QStringLiteral("2"));
        QCOMPARE(asked.size(), 4);
        QCOMPARE(choices(wizard.model), QStringLiteral("1 0 1 0"));
    }

    // Reading a wizard file calls no checker: a file may hold a combination the page would not leave.
    void fileIsNotCorrected()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("plant.kxgwz");
        {
            genwiztest::GenWizard source(false);
            QVERIFY(source.loaded);
            WizardParam &trafo = (*source.model.parameters())[QStringLiteral("WIZ2_TRAFO")];
            trafo.value = QStringLiteral("2");
            (*source.model.parameters())[QStringLiteral("WIZ2_TXENABLE")].value = QStringLiteral("1");
            QSignalSpy saved(&source.model, &WizardModel::fileSaved);
            source.model.save(file);
            QCOMPARE(saved.size(), 1);
        }
        genwiztest::GenWizard wizard(false);
        QSignalSpy asked(&wizard.checker, &WizAbstractValueChecker::requestChange);
        wizard.model.open(file);
        QCOMPARE(asked.size(), 0);
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_TRAFO")), QStringLiteral("2"));
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_TXENABLE")), QStringLiteral("1"));
    }

    // The calculator of the run that follows the edit sees the corrected choices.
    void calculatorSeesTheCorrections()
    {
        genwiztest::GenWizard wizard;
        QVERIFY(wizard.loaded);
        wizard.edit(QStringLiteral("WIZ2_GENDIF"), QStringLiteral("1"));
        wizard.edit(QStringLiteral("WIZ2_CT2"), QStringLiteral("0"));
        wizard.edit(QStringLiteral("WIZ2_TAP"), QStringLiteral("10"));
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_TAP")), QStringLiteral("10.00"));
        wizard.edit(QStringLiteral("WIZ2_TRAFO"), QStringLiteral("1"));
        // CT2 went to the LV side before the run, so the tap was cleared by it.
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_CT2")), QStringLiteral("1"));
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_TAP")), QStringLiteral("0.00"));
    }
};

QTEST_GUILESS_MAIN(tst_GenWizValueChecker)
#include "tst_genwizvaluechecker.moc"
