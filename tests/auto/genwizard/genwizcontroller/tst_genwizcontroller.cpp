/*
 * Runs the model, view, calculator and controller wired together and checks what the model holds
 * after opening, saving, editing and the exit question. Each test builds its own Assembled, points
 * the view's file chooser at a path in a QTemporaryDir, triggers an action on the view and then
 * compares parameter texts, file contents or message boxes. Expected values come from
 * genwiztest::GenWizard objects that are calculated separately. Edits are imitated by emitting the
 * view's dataChanged signal.
 */
#include "genwiztest.h"

#include "genwizard/genwizcalculator.h"
#include "genwizard/genwizcontroller.h"
#include "genwizard/genwizview.h"

#include "wizard/wizardmodel.h"

#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Assembled
{
    Assembled()
        : controller(&model, &view, &calculator)
    {
        // The constructor body runs after the member initialisers, so the page is built with the
        // controller already attached.
        view.buildView();
    }

    // QMap::value adds nothing for an unknown name; it answers with the value of a
    // default-constructed WizardParam.
    QString value(const QString &name) { return model.parameters()->value(name).value; }

    // Members are constructed in this order, so the controller receives pointers to finished
    // objects; it is also destroyed first, while the three are still alive.
    WizardModel model;
    GenWizView view;
    GenWizCalculator calculator;
    GenWizController controller;
};

// Reduces each record to its value text, so two models can be compared with QCOMPARE without their
// other fields mattering.
QMap<QString, QString> values(const QMap<QString, WizardParam> &params)
{
    QMap<QString, QString> result;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        result.insert(it.key(), it.value().value);
    return result;
}

// An existing file is truncated. The destructor flushes and closes the file on return, so a test
// can open it straight away.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads like an empty one, so callers notice it through their content
// checks.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_GenWizController : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row. The test's own wizard is gone
    // by then, together with its child boxes; this takes the message boxes that are still
    // top-level.
    void cleanup()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(widget))
                widget->deleteLater();
        }
    }

    void computedValuesMatchTheDefaultsAfterConstruction()
    {
        Assembled wizard;
        genwiztest::GenWizard reference;
        genwiztest::GenWizard raw(false);
        const QMap<QString, QString> built = values(*wizard.model.parameters());
        QCOMPARE(built, values(*reference.model.parameters()));
        // Without this, equal tables would let a wizard that calculated nothing pass the
        // comparison above.
        QVERIFY(built != values(*raw.model.parameters()));
        QCOMPARE(built.size(), 137);
        // The checker is the controller's child and installed.
        QCOMPARE(wizard.controller.findChildren<GenWizValueChecker *>().size(), 1);
    }

    void fileWithOneLineChangesOnlyItThenRecalculates()
    {
        Assembled wizard;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("one.kxgwz"));
        // The CRLF ending belongs to the test: the value has to arrive as "2", without the
        // carriage return.
        QVERIFY(write(path, "WIZ2_GENGND\t2\r\n"));
        wizard.view.setFileChooser([path](GenWizView::FileDialogKind) { return path; });
        wizard.view.openFile();
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_GENGND")), QStringLiteral("2"));
        QCOMPARE(wizard.view.currentFile(), path);
        QVERIFY(!wizard.view.isModified());

        // The expectation is built by hand: the one value goes straight into the records, then the
        // calculator runs once. Opening the file must end in the same state, dependent values
        // included.
        genwiztest::GenWizard reference;
        (*reference.model.parameters())[QStringLiteral("WIZ2_GENGND")].value = QStringLiteral("2");
        reference.calculator.calculate();
        QCOMPARE(values(*wizard.model.parameters()), values(*reference.model.parameters()));
    }

    void lineWithoutTabComesBackAsNameAndValue()
    {
        Assembled wizard;
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.kxgwz"));
        const QString out = dir.filePath(QStringLiteral("out.kxgwz"));
        QVERIFY(write(in, "ABC\n"));
        // The chooser captures this by reference, so changing it redirects the next dialog from
        // the input to the output file.
        QString chosen = in;
        wizard.view.setFileChooser([&chosen](GenWizView::FileDialogKind) { return chosen; });
        wizard.view.openFile();
        QCOMPARE(wizard.value(QStringLiteral("ABC")), QStringLiteral("ABC"));
        chosen = out;
        wizard.view.saveFileAs();
        // The line must match whole, either after a newline or at the very start of the file; a
        // longer name ending in ABC does not count.
        QVERIFY(read(out).contains("\nABC\tABC\n") || read(out).startsWith("ABC\tABC\n"));
    }

    void valueBeyondItsLimitIsCorrectedAndNamed()
    {
        Assembled wizard;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("limit.kxgwz"));
        QVERIFY(write(path, "WIZ2_GENI2\t99\n"));
        wizard.view.setFileChooser([path](GenWizView::FileDialogKind) { return path; });
        wizard.view.openFile();
        // Compared as a number, so the decimals of the corrected text do not matter. The box below
        // quotes the refused 99, not the 20 that replaced it.
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_GENI2")).toDouble(), 20.0);
        auto *box = wizard.view.findChild<QMessageBox *>(QStringLiteral("genWizCorrections"));
        QVERIFY(box && box->isVisible());
        QVERIFY(box->text().contains(QLatin1String("WIZ2_GENI2: 99")));
        // The file sets one parameter: the others keep their values, and a second box says so.
        auto *missing = wizard.view.findChild<QMessageBox *>(QStringLiteral("genWizMissing"));
        QVERIFY(missing && missing->isVisible());
        QVERIFY2(missing->text().contains(QLatin1String("The file does not set ")), qPrintable(missing->text()));
        // The newline ends the name, so a longer name that begins with WIZ2_GENI2 would not trip
        // the check.
        QVERIFY(!missing->text().contains(QLatin1String("WIZ2_GENI2\n")));
    }

    // The generator wizard names corrections through the same list: twenty, then a count.
    void manyCorrectionsAreCounted()
    {
        Assembled wizard;
        QByteArray content;
        const QMap<QString, WizardParam> &params = *wizard.model.parameters();
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            content += it.key().toUtf8() + "\tnan\n";
        // The list is cut only when more than twenty values are corrected; more than 40 records
        // leave room for some that accept the text.
        QVERIFY(params.size() > 40);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.kxgwz"));
        QVERIFY(write(path, content));
        wizard.view.setFileChooser([path](GenWizView::FileDialogKind) { return path; });
        wizard.view.openFile();
        auto *box = wizard.view.findChild<QMessageBox *>(QStringLiteral("genWizCorrections"));
        QVERIFY(box && box->isVisible());
        const QStringList lines = box->text().split(QLatin1Char('\n'));
        // 22 lines are the twenty names, the closing count and one line besides them.
        QCOMPARE(lines.size(), 22);
        QVERIFY2(lines.last().startsWith(QLatin1String("and ")) && lines.last().endsWith(QLatin1String(" more")),
            qPrintable(lines.last()));
    }

    void untouchedSaveWritesTheTableInNameOrder()
    {
        Assembled wizard;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("all.kxgwz"));
        wizard.view.setFileChooser([path](GenWizView::FileDialogKind) { return path; });
        QVERIFY(wizard.view.saveFile());
        // The last line ends in a newline, which would otherwise add an empty 138th entry.
        QStringList lines = QString::fromLatin1(read(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 137);
        QStringList names;
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), 2);
            QCOMPARE(fields.at(1), wizard.value(fields.at(0)));
            names << fields.at(0);
        }
        // QString's operator< orders by code unit, as the model's QMap does for its keys, so
        // sorting must change nothing.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
        QCOMPARE(names.first(), QStringLiteral("FREQS_NOMFREQ"));
        QCOMPARE(names.last(), QStringLiteral("WIZ2_ZSA"));
        QCOMPARE(wizard.view.currentFile(), path);

        // Opened again, no value of its own is corrected (the reactances' defaults lie on their steps).
        QSignalSpy corrected(&wizard.model, &WizardModel::valuesCorrected);
        wizard.model.open(path);
        QCOMPARE(corrected.count(), 0);
        // Also after the user has typed a reactance of four decimals.
        wizard.model.updateValue(QStringLiteral("WIZ2_XT"), QStringLiteral("0.1234"));
        wizard.model.save(path);
        wizard.model.open(path);
        // The spy has not been cleared, so zero covers both openings. A correction of 0.1234 to a
        // coarser step would be counted here.
        QCOMPARE(corrected.count(), 0);
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_XT")), QStringLiteral("0.1234"));
    }

    // The program's exit asks about unsaved edits: save (then end), discard (end) or stay.
    void exitAsksAboutUnsavedEdits_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("saved");
        QTest::newRow("save") << int(QMessageBox::Save) << true << true;
        QTest::newRow("discard") << int(QMessageBox::Discard) << true << false;
        QTest::newRow("stay") << int(QMessageBox::Cancel) << false << false;
    }
    // The exitQuestion hook answers in place of a message box and counts how often it is asked.
    // The file's existence tells a save from a discard, as both let the program end.
    void exitAsksAboutUnsavedEdits()
    {
        QFETCH(int, answer);
        QFETCH(bool, ends);
        QFETCH(bool, saved);
        Assembled wizard;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("exit.kxgwz"));
        wizard.view.setFileChooser([path](GenWizView::FileDialogKind) { return path; });
        int asked = 0;
        wizard.view.exitQuestion = [&asked, answer] {
            ++asked;
            return answer;
        };
        QVERIFY(wizard.view.confirmExit());
        QCOMPARE(asked, 0); // nothing to save, nothing asked
        // Emitted as a row would do it, which marks the view modified and makes the next
        // confirmExit ask.
        emit wizard.view.dataChanged(QStringLiteral("WIZ2_GMVA"), QStringLiteral("50"));
        QCOMPARE(wizard.view.confirmExit(), ends);
        QCOMPARE(asked, 1);
        QCOMPARE(QFile::exists(path), saved);
    }

    void failingSaveKeepsModifiedAndTheFileName()
    {
        Assembled wizard;
        QTemporaryDir dir;
        QString chosen = dir.filePath(QStringLiteral("first.kxgwz"));
        wizard.view.setFileChooser([&chosen](GenWizView::FileDialogKind) { return chosen; });
        QVERIFY(wizard.view.saveFile());
        // Copied before the chooser's variable changes, since this name must survive the failed
        // save.
        const QString first = chosen;
        emit wizard.view.dataChanged(QStringLiteral("WIZ2_GMVA"), QStringLiteral("50"));
        QVERIFY(wizard.view.isModified());
        // The subdirectory is not created, so the file cannot be opened for writing.
        chosen = dir.filePath(QStringLiteral("missing/second.kxgwz"));
        // Queued before the save because a modal failure box would hold saveFileAs in its own
        // event loop; the timer fires in that loop and closes the box.
        QTimer::singleShot(0, [] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                    box->done(QMessageBox::Ok);
            }
        });
        wizard.view.saveFileAs();
        QVERIFY(wizard.view.isModified());
        QCOMPARE(wizard.view.currentFile(), first);
    }
};

QTEST_MAIN(tst_GenWizController)
#include "tst_genwizcontroller.moc"
