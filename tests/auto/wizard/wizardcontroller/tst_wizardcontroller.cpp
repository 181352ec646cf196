#include "testpaths.h"
#include "../wizardtest.h"

#include "wizard/wizardcalculator.h"
#include "wizard/wizardcontroller.h"
#include "wizard/wizardfilewarnings.h"
#include "wizard/wizarditem.h"
#include "wizard/wizardmodel.h"
#include "wizard/wizardradioitem.h"
#include "wizard/wizardview.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QLocale>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString DataDir = kxTestData("/wizard");

// Searches the whole widget tree below the view and gives null when no item has that parameter.
// Tests that emit a signal through the result need a name the page really has.
WizardItem *row(QWidget &view, const QString &name)
{
    for (WizardItem *item : view.findChildren<WizardItem *>()) {
        if (item->parameter()->name == name)
            return item;
    }
    return nullptr;
}

// Compares only the choice's value, not its parameter: with several radio groups on the page, the
// first item found with that value wins.
WizardRadioItem *radio(QWidget &view, const QString &value)
{
    for (WizardRadioItem *item : view.findChildren<WizardRadioItem *>()) {
        if (item->value() == value)
            return item;
    }
    return nullptr;
}

// The wizard as the main window makes it: window, model and calculator, then the controller.
struct Trafo
{
    // The model outlives the page that points into it.
    WizardModel model;
    WizardView view;
    WizardCalculator calculator;
    // Members are destroyed in reverse order, so the spy and the controller go before the three
    // objects they refer to.
    std::unique_ptr<WizardController> controller;
    std::unique_ptr<QSignalSpy> runs;

    Trafo()
    {
        // The spy attaches after the controller is built, so a calculation made during
        // construction is not in its count.
        controller = std::make_unique<WizardController>(&model, &view, &calculator);
        // One problemsChanged per finished run of the calculation.
        runs = std::make_unique<QSignalSpy>(&calculator, &WizardCalculator::problemsChanged);
    }
    QString value(const char *name) { return model.parameters()->value(QLatin1String(name)).value; }
    // A missing row and an editor that is not a line edit both give an empty string, which can't
    // equal the formatted number it is compared with.
    QString shownText(const char *name)
    {
        WizardItem *item = row(view, QLatin1String(name));
        auto *edit = item ? qobject_cast<QLineEdit *>(item->editor()) : nullptr;
        return edit ? edit->text() : QString();
    }
    QString expectedText(const char *name)
    {
        const WizardParam &p = model.parameters()->value(QLatin1String(name));
        // The parameter's step sets the number of decimals: "0.01" has its point at index 1 and
        // length 4, so 4 - 1 - 1 = 2 decimals, while "1" has no point and gives 0.
        const int point = p.step.lastIndexOf(QLatin1Char('.'));
        return QLocale().toString(p.value.toFloat(), 'f', point < 0 ? 0 : p.step.size() - point - 1);
    }
};

} // namespace

class tst_WizardController : public QObject
{
    Q_OBJECT

private slots:
    void resultsHoldBeforeTheFirstShow()
    {
        // The same tables, calculated by hand, give what the controller's wizard holds.
        QString error;
        std::unique_ptr<WizardModel> reference = wizardtest::trafoModel(&error);
        QVERIFY2(reference, qPrintable(error));
        WizardCalculator calculator;
        calculator.setParameters(reference->parameters());
        // Results leave the calculator only as signals here, so the model must be connected before
        // calculate() or it would keep its defaults.
        connect(&calculator, &WizardCalculator::writeValue, reference.get(), &WizardModel::updateValue);
        calculator.calculate();

        Trafo t;
        QVERIFY(!t.view.isVisible());
        for (const char *name : {"WIZ1_HVINOMC", "WIZ1_LVINOMC2", "DIF1_PICKUP_1", "DIF1_SL2_1", "_WIZ1_ALFACT_HV"}) {
            const QString expected = reference->parameters()->value(QLatin1String(name)).value;
            QCOMPARE(t.value(name), expected);
            // A result equal to its default would match even if nothing had been calculated, so
            // each one must differ from it; DIF1_SL2_1 is exempt. The QByteArray makes this a
            // comparison of text, not of pointers.
            QVERIFY2(expected != reference->parameters()->value(QLatin1String(name)).defaultValue
                    || QByteArray(name) == "DIF1_SL2_1",
                name);
            // The page shows them too: the first refresh came with the first calculation.
            QCOMPARE(t.shownText(name), t.expectedText(name));
        }
        QCOMPARE(t.value("WIZ1_HVINOMC").toDouble() > 0, true);
    }

    void openingAFileRecalculatesOnce()
    {
        Trafo t;
        QTemporaryDir dir;
        const QString path = dir.filePath("bigger.kxwz");
        QByteArray content = wizardtest::readAll(DataDir + "/trafo_defaults.kxwz");
        QVERIFY(!content.isEmpty());
        QVERIFY(content.contains("TRF1_NOMMVA\t"));
        // Twice the rated power: twice the rated current.
        const QByteArray line = content.mid(content.indexOf("TRF1_NOMMVA\t"));
        const QByteArray old = line.left(line.indexOf('\n'));
        // The number is what follows the tab; a line "TRF1_NOMMVA", tab, "40.0" gives 40 and is
        // rewritten with 80.
        const double mva = old.mid(old.indexOf('\t') + 1).trimmed().toDouble();
        content.replace(old, "TRF1_NOMMVA\t" + QByteArray::number(2 * mva));
        QVERIFY(wizardtest::writeAll(path, content));
        const double before = t.value("WIZ1_HVINOMC").toDouble();

        t.view.setFileChooser([path](WizardView::FileDialogKind) { return path; });
        t.runs->clear();
        t.view.openFile();
        QCOMPARE(t.runs->count(), 1);
        QCOMPARE(t.view.currentFile(), path);
        QCOMPARE(t.value("TRF1_NOMMVA").toDouble(), 2 * mva);
        // The margin is 1 % of the old current, so rounding in the stored values passes but an
        // unchanged current does not.
        QVERIFY(qAbs(t.value("WIZ1_HVINOMC").toDouble() - 2 * before) < 0.01 * before);
        QCOMPARE(t.shownText("WIZ1_HVINOMC"), t.expectedText("WIZ1_HVINOMC"));
        QVERIFY(!t.view.isModified());
    }

    // Values the model corrects on opening, and parameters the file does not set, are named in a warning.
    void openingWarnings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        // Empty content tells the test to build the file itself from the defaults, with one value
        // replaced by nan.
        QTest::newRow("corrected") << QByteArray() << "trafoWizCorrections" << "TRF1_NOMMVA: nan in the file";
        // The file sets a single parameter, so the expected count depends on how many the wizard
        // has and changes when parameters are added or removed.
        QTest::newRow("cut short") << QByteArray("TRF1_NOMHZ\t60\n") << "trafoWizMissing"
                                   << "does not set 142 parameter(s) of this wizard";
    }
    void openingWarnings()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, box);
        QFETCH(QString, text);
        Trafo t;
        QTemporaryDir dir;
        const QString path = dir.filePath("warn.kxwz");
        if (content.isEmpty()) {
            content = wizardtest::readAll(DataDir + "/trafo_defaults.kxwz");
            // Relies on the data file spelling the value as 40.0; with any other text nothing is
            // replaced and no correction box appears.
            content.replace("TRF1_NOMMVA\t40.0", "TRF1_NOMMVA\tnan");
        }
        QVERIFY(wizardtest::writeAll(path, content));
        t.view.setFileChooser([path](WizardView::FileDialogKind) { return path; });
        t.view.openFile();
        // The box is looked up by object name after openFile() has returned, so it must be a child
        // of the view that doesn't block the call.
        auto *shown = t.view.findChild<QMessageBox *>(box);
        QVERIFY2(shown, qPrintable(box));
        QVERIFY(shown->isVisible());
        QVERIFY2(shown->text().contains(text), qPrintable(shown->text()));
        QCOMPARE(t.view.findChildren<QMessageBox *>().size(), 1);
        shown->close();
    }

    // A file of many bad values is named like one of many missing names: the first twenty, then a count.
    void manyCorrectionsAreCounted()
    {
        Trafo t;
        QTemporaryDir dir;
        const QString path = dir.filePath("many.kxwz");
        QByteArray content;
        int lines = 0;
        for (const QByteArray &line : wizardtest::readAll(DataDir + "/trafo_defaults.kxwz").split('\n')) {
            const int tab = line.indexOf('\t');
            if (tab < 0)
                continue;
            content += line.left(tab) + "\tnan\n";
            ++lines;
        }
        // Well above the listing limit, so the closing count line has to appear.
        QVERIFY(lines > 40);
        QVERIFY(wizardtest::writeAll(path, content));
        t.view.setFileChooser([path](WizardView::FileDialogKind) { return path; });
        t.view.openFile();
        auto *shown = t.view.findChild<QMessageBox *>("trafoWizCorrections");
        QVERIFY(shown);
        const QStringList text = shown->text().split(QLatin1Char('\n'));
        // One heading, the listed names, then the line with the remaining count.
        QCOMPARE(text.size(), 1 + WizardFileWarnings::MaxListedNames + 1);
        QVERIFY2(text.at(1).contains(QLatin1String(": nan in the file, ")), qPrintable(text.at(1)));
        QVERIFY2(QRegularExpression(QStringLiteral("^and \\d+ more$")).match(text.last()).hasMatch(),
            qPrintable(text.last()));
        shown->close();
    }

    void anEditIsStoredBeforeTheCalculation()
    {
        Trafo t;
        const double before = t.value("WIZ1_HVINOMC").toDouble();
        const double mva = t.value("TRF1_NOMMVA").toDouble();
        QStringList seenByTheRun;
        // Reads the model at the moment each result is written; an edit stored only after the run
        // would show up here as the old value.
        connect(&t.calculator, &WizardCalculator::writeValue, this, [&] { seenByTheRun << t.value("TRF1_NOMMVA"); });
        t.runs->clear();
        emit row(t.view, "TRF1_NOMMVA")->dataChanged("TRF1_NOMMVA", QString::number(2 * mva));
        QCOMPARE(t.runs->count(), 1);
        // Without any recorded value the loop below would pass having checked nothing.
        QVERIFY(!seenByTheRun.isEmpty());
        for (const QString &seen : seenByTheRun)
            QCOMPARE(seen.toDouble(), 2 * mva);
        QVERIFY(qAbs(t.value("WIZ1_HVINOMC").toDouble() - 2 * before) < 0.01 * before);
        QVERIFY(t.view.isModified());
    }

    void hiddenRadioChoiceStartsANestedRunThatEnds()
    {
        Trafo t;
        emit row(t.view, "DIF1_VECTGROUP")->dataChanged("DIF1_VECTGROUP", "4");
        emit row(t.view, "DIF1_ENAHVREF")->dataChanged("DIF1_ENAHVREF", "1");
        WizardRadioItem *hvRef = radio(t.view, "1");
        // The view is never shown, so isVisible() would be false for every item; isVisibleTo()
        // tells whether the item would appear if the view did.
        QVERIFY(hvRef && hvRef->isVisibleTo(&t.view));
        hvRef->click();
        QCOMPARE(t.value("_WIZ1_DIFFSELECT"), QStringLiteral("1"));

        // Switching the HV REF off hides the selected choice during the refresh: it falls back to choice 0
        // through a run of its own inside the first, which comes to rest.
        t.runs->clear();
        QSignalSpy edits(&t.view, &WizardView::dataChanged);
        emit row(t.view, "DIF1_ENAHVREF")->dataChanged("DIF1_ENAHVREF", "0");
        QCOMPARE(t.value("_WIZ1_DIFFSELECT"), QStringLiteral("0"));
        // One run for the edit itself and one for the fall-back; a higher count would mean the two
        // keep triggering each other.
        QCOMPARE(t.runs->count(), 2);
        QCOMPARE(edits.count(), 2);
        // The spy comes after the wizard's own receivers: the fall-back, emitted while they handled the first
        // edit, is recorded first.
        QCOMPARE(edits.at(0).at(0).toString(), QStringLiteral("_WIZ1_DIFFSELECT"));
        QCOMPARE(edits.at(0).at(1).toString(), QStringLiteral("0"));
        QCOMPARE(edits.at(1).at(0).toString(), QStringLiteral("DIF1_ENAHVREF"));
        QVERIFY(!hvRef->isVisibleTo(&t.view));
        QVERIFY(radio(t.view, "0")->isChecked());
    }

    void controllerOwnsNothing()
    {
        auto model = std::make_unique<WizardModel>();
        auto view = std::make_unique<WizardView>();
        auto calculator = std::make_unique<WizardCalculator>();
        // The QPointer turns null if the view is deleted, which shows whether the controller took
        // it along when the inner scope ended.
        QPointer<WizardView> alive(view.get());
        {
            WizardController controller(model.get(), view.get(), calculator.get());
        }
        QVERIFY(alive);
        // The connections stay with the three objects.
        QSignalSpy runs(calculator.get(), &WizardCalculator::problemsChanged);
        // With the controller gone, one edit must still be stored and start exactly one run.
        emit view->dataChanged("TRF1_NOMMVA", "50");
        QCOMPARE(runs.count(), 1);
        QCOMPARE(model->parameters()->value("TRF1_NOMMVA").value.toDouble(), 50.0);
    }
};

// Supplies main() with the application object that widgets need; the moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_WizardController)
#include "tst_wizardcontroller.moc"
