/*
 * Tests the editing of GOOSE subscriptions from the dialog's table up to the panel that stores
 * them in the SCL document and reports changes to the relay. Dialog tests fill
 * GooseSubscriptionEditDialog with settings built by input() and gs(), act on its model or
 * buttons, and compare table columns with gooseSettings(). Panel tests open a file, queue an
 * action with whenModal(), call gooseSetttingHandler(), which blocks until that action closes the
 * editor, and then inspect the document and the writeToDatabase signals. Message boxes are caught
 * by a MessageBoxCatcher made anew for each test.
 */
#include "deletebuttondelegate.h"
#include "domnode.h"
#include "goosesubscriptioneditdialog.h"
#include "messageboxcatcher.h"
#include "sclpanel.h"
#include "sclreader.h"

#include "../common/scltestutil.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace sclpanel;

using Batches = QVector<QPair<QStringList, QStringList>>;
// Lets QVariant carry the list, which addColumn() and QFETCH need for the data tables below.
Q_DECLARE_METATYPE(GooseSettings)

namespace {

GooseSettings gs(std::initializer_list<GooseSetting> list)
{
    GooseSettings result;
    for (const GooseSetting &s : list)
        result << s;
    return result;
}

// The order of arguments is number, APPID, confRev, data index, quality, type. input(5, 4096, 3,
// 3, 1) is thus input 5 with APPID 0x1000, confRev 3, index 3 and a quality that follows the
// value.
GooseSetting input(int n, unsigned appId, unsigned confRev, unsigned index = 0, unsigned quality = 0,
    GooseDataType type = GooseDataType::Boolean)
{
    GooseSetting s;
    s.setInputNumber(n);
    s.field3().setAppId(appId);
    s.field3().setDataIdx(index);
    s.field3().setNextIndexQuality(quality);
    s.field3().setDataType(type);
    s.field4().setConfRev(confRev);
    return s;
}

// Takes the first table view below the dialog, so a second one in the dialog could make this
// ambiguous.
QTableView *tableOf(QDialog &dialog)
{
    return dialog.findChild<QTableView *>();
}

QPushButton *button(QDialog &dialog, const QString &text)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Reduces a list to its input numbers in list order, so a comparison checks both content and
// sorting.
QList<int> numbers(const GooseSettings &settings)
{
    QList<int> result;
    for (const GooseSetting &s : settings)
        result << s.inputNumber();
    return result;
}

// Reads the display text through the model, including columns the view hides. Column numbers in
// the tests are those of the model.
QStringList column(QDialog &dialog, int col)
{
    QStringList result;
    QAbstractItemModel *model = tableOf(dialog)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, col).data().toString();
    return result;
}

// Saves the document to a temporary folder and returns the bytes. A missing document or a failed
// save gives an empty array, so a caller that compares two results must first check that one is
// not empty. The folder is removed on return, after the file has been read.
QByteArray documentText(const SclPanel &panel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.cid"));
    QString error;
    if (!panel.document() || !panel.document()->saveToFile(path, error))
        return QByteArray();
    return scltest::readAll(path);
}

// A null node reads as an absent attribute. An attribute that is missing and one that is empty
// compare equal in these tests.
QString attr(const DomNode *node, const char *name)
{
    return node ? node->attributes().value(QLatin1String(name)) : QString();
}

// Runs the modal dialog that code opens, handing it to act once its loop runs.
void whenModal(const std::function<void(QDialog *)> &act)
{
    // Must be called before the code that opens the dialog, since that code does not return while
    // the dialog is open. The zero timer waits in the queue until the dialog's own event loop runs
    // it. act has to close the dialog, or the caller stays blocked. It is copied into the lambda
    // because the timer fires after whenModal() has returned.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A failed check leaves just this lambda, not the test function; the test is still marked
        // as failed.
        QVERIFY(dialog);
        act(dialog);
    });
}

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name without the ending; Qt
// Test pairs them by name, so both must be renamed together.
class tst_GooseSubscriptions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void importPublisher();
    void importRefusesWhatTheInputWordCannotHold();
    void importAfterLastNumber();
    void okChecks_data();
    void okChecks();
    void editedNumberMovesBeforeItsEqual();
    void deleteRemovesTheRow();
    void cancelRestores();
    void editionColumns();
    void referenceText_data();
    void referenceText();

    void parameterChanges_data();
    void parameterChanges();
    void handlerEdition1_data();
    void handlerEdition1();
    void handlerEdition2NeverEmits();
    void refusedWriteSendsNothing();
    void unchangedOkKeepsTheDocument_data();
    void unchangedOkKeepsTheDocument();
    void rebuildKeepsReferences();
    void relayInfoOnlyForEdition1();
    void extractedIedReview_data();
    void extractedIedReview();

private:
    // Exists between init() and cleanup(), so each row of a data-driven test starts without
    // messages from the row before.
    MessageBoxCatcher *boxes = nullptr;
};

void tst_GooseSubscriptions::init()
{
    boxes = new MessageBoxCatcher;
}

// Runs after a failed test as well, so a catcher does not outlive its test.
void tst_GooseSubscriptions::cleanup()
{
    delete boxes;
    boxes = nullptr;
}

// Imports a publisher's file behind an existing input 3. The new inputs continue at 4, and the
// members left out are listed in a single message.
void tst_GooseSubscriptions::importPublisher()
{
    GooseSubscriptionEditDialog dialog;
    dialog.setGooseSettings(gs({input(3, 0x10, 1)}));
    // The chooser stands in for the file dialog, so the click on "+" runs the whole import without
    // waiting for a user.
    dialog.setFileChooser([](const FileRequest &) { return scltest::dataPath(QStringLiteral("publisher.cid")); });
    button(dialog, QStringLiteral("+"))->click();

    const GooseSettings settings = dialog.gooseSettings();
    QCOMPARE(numbers(settings), QList<int>({3, 4, 5, 6, 7, 8}));
    // A's quality follows its value and rides on it; B has none.
    QCOMPARE(column(dialog, 2).mid(1),
        QStringList({"CTRL/GGIO1.A.stVal", "CTRL/GGIO1.B.stVal", "CTRL/GGIO1.D.stVal", "CTRL/GGIO1.E.stVal",
            "CTRL/GGIO1.F.mag.f"}));
    // Columns 5 and 6 belong together. A has data index 0 and its quality sits at index 1, so A is
    // marked True and B follows at index 2. The second control block counts from 0 again: D, E and
    // F have 0, 1 and 2.
    QCOMPARE(column(dialog, 6).mid(1), QStringList({"True", "False", "False", "False", "False"}));
    QCOMPARE(column(dialog, 5).mid(1), QStringList({"0", "2", "0", "1", "2"}));
    // APPID and confRev come from the control block, so they change where the dataset changes,
    // between B and D.
    QCOMPARE(column(dialog, 3).mid(1), QStringList({"3001", "3001", "3002", "3002", "3002"}));
    QCOMPARE(column(dialog, 4).mid(1), QStringList({"10000", "10000", "2", "2", "2"}));
    QCOMPARE(column(dialog, 7).mid(1), QStringList({"Boolean", "Boolean", "Integer", "Unsigned", "Floating point"}));
    QCOMPARE(settings.at(1).gooseControlBlockRef(), QStringLiteral("PUB1CTRL/LLN0$GO$GCB1"));

    // The members the input word cannot describe are named, not imported.
    QCOMPARE(boxes->texts.size(), 1);
    const QString text = boxes->texts.first();
    QVERIFY2(text.contains(QLatin1String("GGIO1.C.q")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("GGIO1.G.t")));
    QVERIFY(text.contains(QLatin1String("GGIO1.H.stVal")));
    QVERIFY(text.contains(QLatin1String("GGIO9.A.stVal")));
    // B was imported, so naming it among the omitted members would be misleading.
    QVERIFY(!text.contains(QLatin1String("B.stVal")));

    // KX_SCREENSHOTS names a folder for a look at the editor by hand.
    const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
    // Skipped unless the variable is set. It shows the edition 2 columns and waits for the window,
    // since grabbing needs a laid-out dialog.
    if (!shots.isEmpty()) {
        dialog.setFileEdition(2);
        tableOf(dialog)->selectRow(2);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.grab().save(shots + QStringLiteral("/goose_subscriptions.png")));
        dialog.hide();
    }
}

// The data index has seven bits, 0 to 127. Member 128 would be cut to 0 by setDataIdx() and point
// at the wrong value, so the import has to leave such members out and report them.
void tst_GooseSubscriptions::importRefusesWhatTheInputWordCannotHold()
{
    // 130 members of one block: the index of the last two needs more than 7 bits.
    QByteArray text = scltest::readAll(scltest::dataPath(QStringLiteral("publisher.cid")));
    // The same member is repeated 130 times. Nothing but the position differs, so the index is
    // what decides which ones are imported.
    QByteArray members;
    for (int i = 0; i < 130; ++i)
        members += "<FCDA ldInst=\"CTRL\" prefix=\"\" lnClass=\"GGIO\" lnInst=\"1\" doName=\"B\" daName=\"stVal\" "
                   "fc=\"ST\"/>\n";
    // Replaces the text from the opening tag up to, but not including, the closing tag, so the new
    // text brings its own opening tag and the old closing tag remains.
    const int begin = text.indexOf("<DataSet name=\"GDS\">");
    const int end = text.indexOf("</DataSet>", begin);
    text.replace(begin, end - begin, "<DataSet name=\"GDS\">" + members);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.cid"));
    QVERIFY(scltest::writeAll(path, text));

    GooseSubscriptionEditDialog dialog;
    dialog.setFileChooser([path](const FileRequest &) { return path; });
    button(dialog, QStringLiteral("+"))->click();
    const GooseSettings settings = dialog.gooseSettings();
    // 128 of the first block, then the three of the second that fit.
    QCOMPARE(settings.size(), 131);
    // Entry 127 holds the last index that fits, and entry 128 is already D of the second block: a
    // full first block does not stop the import.
    QCOMPARE(settings.at(127).field3().dataIdx(), 127u);
    QCOMPARE(settings.at(128).extRef().doName(), QStringLiteral("D"));
    QCOMPARE(boxes->texts.size(), 1);
    QVERIFY(boxes->texts.first().contains(QLatin1String("data index 128")));
    QVERIFY(boxes->texts.first().contains(QLatin1String("data index 129")));
}

// Numbering starts at 1 in an empty list and otherwise goes on after the last one. Importing the
// same file twice gives ten inputs, 1 to 10, with no check for repeated sources.
void tst_GooseSubscriptions::importAfterLastNumber()
{
    GooseSubscriptionEditDialog dialog;
    dialog.setFileChooser([](const FileRequest &) { return scltest::dataPath(QStringLiteral("publisher.cid")); });
    button(dialog, QStringLiteral("+"))->click();
    QCOMPARE(numbers(dialog.gooseSettings()), QList<int>({1, 2, 3, 4, 5}));
    // The same file again: appended with new numbers.
    button(dialog, QStringLiteral("+"))->click();
    QCOMPARE(dialog.gooseSettings().size(), 10);
    QCOMPARE(dialog.gooseSettings().last().inputNumber(), 10);

    dialog.setFileChooser([](const FileRequest &) { return scltest::dataPath(QStringLiteral("bad_mismatched.xml")); });
    boxes->reset();
    button(dialog, QStringLiteral("+"))->click();
    // A file that cannot be parsed leaves the list as it was and gives one message.
    QCOMPARE(dialog.gooseSettings().size(), 10);
    QCOMPARE(boxes->texts.size(), 1);
    QCOMPARE(boxes->titles.first(), QStringLiteral("IEC 61850 GOOSE subscription info"));
}

// Allowed are unique numbers from 1 to 64, and an empty list. An empty warning means that OK is
// expected to close the dialog.
void tst_GooseSubscriptions::okChecks_data()
{
    QTest::addColumn<QList<int>>("inputs");
    QTest::addColumn<QString>("warning");
    QTest::newRow("empty") << QList<int>() << QString();
    QTest::newRow("1 and 64") << QList<int>({1, 64}) << QString();
    QTest::newRow("0") << QList<int>({0, 2}) << QStringLiteral("Input number 0 out of range (minimum 1)");
    QTest::newRow("negative") << QList<int>({-3}) << QStringLiteral("Input number -3 out of range (minimum 1)");
    // Both 65 and 70 are too large, but just the first is reported.
    QTest::newRow("65") << QList<int>({60, 65, 70}) << QStringLiteral("Input number 65 out of range (maximum 64)");
    QTest::newRow("duplicate") << QList<int>({2, 7, 7}) << QStringLiteral("Duplicate input number 7");
}

void tst_GooseSubscriptions::okChecks()
{
    QFETCH(QList<int>, inputs);
    QFETCH(QString, warning);
    GooseSubscriptionEditDialog dialog;
    GooseSettings settings;
    // The sum is unsigned and wraps for a negative number: -3 gives APPID 0xFD.
    for (int n : inputs)
        settings << input(n, 0x100 + unsigned(n), 1);
    dialog.setGooseSettings(settings);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    button(dialog, QStringLiteral("OK"))->click();
    QCOMPARE(accepted.count(), warning.isEmpty() ? 1 : 0);
    QCOMPARE(boxes->texts, warning.isEmpty() ? QStringList() : QStringList {warning});
    // OK does not alter the list, whether it accepts or refuses. The editor sorts by number, so
    // the rows above have to be written in ascending order for this to hold.
    QCOMPARE(numbers(dialog.gooseSettings()), inputs);
}

// The editor keeps its rows sorted by number. An edited row is taken out and put back at its new
// place, before any row that already has that number, and the selection follows it. A row index is
// therefore stale after each edit.
void tst_GooseSubscriptions::editedNumberMovesBeforeItsEqual()
{
    GooseSubscriptionEditDialog dialog;
    dialog.setGooseSettings(gs({input(9, 0x9, 1), input(2, 0x2, 1), input(5, 0x5, 1)}));
    QTableView *table = tableOf(dialog);
    QCOMPARE(column(dialog, 0), QStringList({"2", "5", "9"}));
    // 9 becomes 5: it goes before the existing 5 and is selected.
    table->model()->setData(table->model()->index(2, 0), QStringLiteral("5"));
    QCOMPARE(column(dialog, 0), QStringList({"2", "5", "5"}));
    // The numbers alone cannot tell the two fives apart. The APPID column shows that the former 9
    // now stands in row 1, ahead of the original 5.
    QCOMPARE(column(dialog, 3), QStringList({"0002", "0009", "0005"}));
    QCOMPARE(dialog.gooseSettings().at(1).field3().appId(), 0x9u);
    QCOMPARE(table->selectionModel()->selectedRows().value(0).row(), 1);
    // Text that is no number reads as 0 and goes to the top.
    table->model()->setData(table->model()->index(2, 0), QStringLiteral("x"));
    // Row 2 was the original 5, so the remaining 5 is the row edited first.
    QCOMPARE(column(dialog, 0), QStringList({"0", "2", "5"}));
    QCOMPARE(numbers(dialog.gooseSettings()), QList<int>({0, 2, 5}));
    // To the end: appended and selected.
    table->model()->setData(table->model()->index(0, 0), QStringLiteral("40"));
    // Row 0, the one with number 0, becomes 40 and moves behind 5.
    QCOMPARE(numbers(dialog.gooseSettings()), QList<int>({2, 5, 40}));
    QCOMPARE(table->selectionModel()->selectedRows().value(0).row(), 2);
}

// Row 1 of three is removed, and both the list and the table must close the gap.
void tst_GooseSubscriptions::deleteRemovesTheRow()
{
    GooseSubscriptionEditDialog dialog;
    dialog.setGooseSettings(gs({input(1, 1, 1), input(2, 2, 1), input(3, 3, 1)}));
    auto *delegate = qobject_cast<DeleteButtonDelegate *>(tableOf(dialog)->itemDelegateForColumn(8));
    QVERIFY(delegate);
    // Emits the delegate's signal directly, which spares the test from painting the button and
    // hitting it with the mouse. The arguments are row and column.
    emit delegate->buttonClicked(1, 8);
    QCOMPARE(numbers(dialog.gooseSettings()), QList<int>({1, 3}));
    QCOMPARE(column(dialog, 0), QStringList({"1", "3"}));
}

// Cancel has to undo all kinds of edit at once: a changed number, an import and a deletion. The
// state to return to is the list as it stood when the dialog was opened, already sorted.
void tst_GooseSubscriptions::cancelRestores()
{
    GooseSubscriptionEditDialog dialog;
    dialog.setGooseSettings(gs({input(4, 4, 1), input(1, 1, 1)}));
    dialog.setFileChooser([](const FileRequest &) { return scltest::dataPath(QStringLiteral("publisher.cid")); });
    whenModal([](QDialog *d) {
        QTableView *table = tableOf(*d);
        // Input 1 becomes 30 and moves behind 4, so the deletion of row 0 below removes input 4.
        // Neither original row is left intact when Cancel is pressed.
        table->model()->setData(table->model()->index(0, 0), QStringLiteral("30"));
        button(*d, QStringLiteral("+"))->click();
        emit qobject_cast<DeleteButtonDelegate *>(table->itemDelegateForColumn(8))->buttonClicked(0, 8);
        button(*d, QStringLiteral("Cancel"))->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // Both the settings and the table are compared, since a restored list with a stale view would
    // still mislead the user.
    QCOMPARE(numbers(dialog.gooseSettings()), QList<int>({1, 4}));
    QCOMPARE(column(dialog, 0), QStringList({"1", "4"}));
}

// Edition 1 hides columns 1 and 2 and shows the note about sending settings; edition 2 does the
// reverse. Column 7 is hidden in both. The calls run one after the other to show that a switch
// undoes the previous state.
void tst_GooseSubscriptions::editionColumns()
{
    GooseSubscriptionEditDialog dialog;
    QTableView *table = tableOf(dialog);
    QLabel *note = nullptr;
    // The label is recognised by the start of its text, so rewording the note breaks this lookup.
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->text().startsWith(QLatin1String("To send settings")))
            note = label;
    }
    QVERIFY(note);
    dialog.setFileEdition(1);
    QVERIFY(table->isColumnHidden(1) && table->isColumnHidden(2) && table->isColumnHidden(7));
    // isHidden() tells whether the widget was hidden explicitly. isVisible() would be false for
    // all widgets here, because the dialog is not shown.
    QVERIFY(!note->isHidden());
    // With fewer columns in edition 1 the last one takes up the spare width; in edition 2 it
    // shrinks to its contents.
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(8), QHeaderView::Stretch);
    dialog.setFileEdition(2);
    QVERIFY(!table->isColumnHidden(1) && !table->isColumnHidden(2) && table->isColumnHidden(7));
    QVERIFY(note->isHidden());
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(8), QHeaderView::ResizeToContents);
}

// The reference is ldInst, a slash, then prefix, lnClass and lnInst joined without separators,
// then the object and attribute after dots. An empty daName leaves no trailing dot, and a source
// with just a daName gives no text at all.
void tst_GooseSubscriptions::referenceText_data()
{
    QTest::addColumn<QStringList>("parts"); // ldInst prefix lnClass lnInst doName daName
    QTest::addColumn<QString>("reference");
    QTest::newRow("attribute") << QStringList({"LD0", "", "GGIO", "1", "Ind1", "stVal"})
                               << QStringLiteral("LD0/GGIO1.Ind1.stVal");
    QTest::newRow("object") << QStringList({"LD0", "DI", "GGIO", "2", "Ind", ""}) << QStringLiteral("LD0/DIGGIO2.Ind");
    QTest::newRow("nothing but daName") << QStringList({"", "", "", "", "", "stVal"}) << QString();
}

void tst_GooseSubscriptions::referenceText()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, reference);
    GooseSetting s = input(1, 0x1A, 1);
    s.extRef().setLdInst(parts.at(0));
    s.extRef().setPrefix(parts.at(1));
    s.extRef().setLnClass(parts.at(2));
    s.extRef().setLnInst(parts.at(3));
    s.extRef().setDoName(parts.at(4));
    s.extRef().setDaName(parts.at(5));
    GooseSubscriptionEditDialog dialog;
    dialog.setGooseSettings(gs({s}));
    QCOMPARE(column(dialog, 2), QStringList {reference});
    // The APPID is shown as four upper-case hexadecimal digits, padded with zeros: 0x1A becomes
    // 001A.
    QCOMPARE(column(dialog, 3), QStringList {QStringLiteral("001A")});
}

// An input missing from one list compares as if all its values were 0, and just the differences
// are sent, as decimal numbers. Each name ends in the input number. No batch holds more than 16
// pairs.
void tst_GooseSubscriptions::parameterChanges_data()
{
    QTest::addColumn<GooseSettings>("before");
    QTest::addColumn<GooseSettings>("after");
    QTest::addColumn<QList<QStringList>>("batches"); // names=values per batch

    QTest::newRow("new input 5") << GooseSettings() << gs({input(5, 4096, 3, 3, 1)})
                                 << QList<QStringList> {{"GOOSE_IN_INUSE_5=1", "GOOSE_IN_APPID_5=4096",
                                        "GOOSE_IN_CONFREV_5=3", "GOOSE_IN_DATAIDX_5=3", "GOOSE_IN_NEXTIDXISQ_5=1"}};
    // confRev 0 equals the value of an absent input, so there is no difference to send; zero data
    // index and quality are left out for the same reason.
    QTest::newRow("new with confRev 0") << GooseSettings() << gs({input(6, 7, 0)})
                                        << QList<QStringList> {{"GOOSE_IN_INUSE_6=1", "GOOSE_IN_APPID_6=7"}};
    // A confRev that changes to 0 is written as 1. The removal row shows the same: 2 falls back to
    // 0 and is sent as 1.
    QTest::newRow("confRev 2 to 0") << gs({input(6, 7, 2)}) << gs({input(6, 7, 0)})
                                    << QList<QStringList> {{"GOOSE_IN_CONFREV_6=1"}};
    QTest::newRow("removal of 12") << gs({input(12, 10, 2)}) << GooseSettings()
                                   << QList<QStringList> {
                                          {"GOOSE_IN_INUSE_12=0", "GOOSE_IN_APPID_12=0", "GOOSE_IN_CONFREV_12=1"}};
    // The data type has no parameter of its own, so changing it alone sends nothing.
    QTest::newRow("type only") << gs({input(2, 9, 1)}) << gs({input(2, 9, 1, 0, 0, GooseDataType::FloatingPoint)})
                               << QList<QStringList>();
    QTest::newRow("unchanged") << gs({input(2, 9, 1)}) << gs({input(2, 9, 1)}) << QList<QStringList>();
    // A changed number is a removal and a new input. The pairs come in order of input number, so 3
    // is cleared before 9 is filled.
    QTest::newRow("3 moved to 9") << gs({input(3, 5, 1)}) << gs({input(9, 5, 1)})
                                  << QList<QStringList> {
                                         {"GOOSE_IN_INUSE_3=0", "GOOSE_IN_APPID_3=0", "GOOSE_IN_CONFREV_3=1",
                                             "GOOSE_IN_INUSE_9=1", "GOOSE_IN_APPID_9=5", "GOOSE_IN_CONFREV_9=1"}};

    // Three new inputs of five pairs and one of one pair: 16; one more pair: 17.
    const GooseSettings old = gs({input(4, 8, 1), input(5, 8, 1)});
    // Inputs 1 to 3 are new with five values each, which makes 15 pairs. Input 4 changes its
    // confRev from 1 to 2 for the sixteenth, and input 5 stays as it was.
    const GooseSettings sixteen
        = gs({input(1, 1, 1, 1, 1), input(2, 2, 1, 1, 1), input(3, 3, 1, 1, 1), input(4, 8, 2), input(5, 8, 1)});
    QStringList first;
    // arg() replaces both %1 in the APPID name, so input 2 gives GOOSE_IN_APPID_2=2, which matches
    // the settings above.
    for (int n = 1; n <= 3; ++n)
        first << QStringLiteral("GOOSE_IN_INUSE_%1=1").arg(n) << QStringLiteral("GOOSE_IN_APPID_%1=%1").arg(n)
              << QStringLiteral("GOOSE_IN_CONFREV_%1=1").arg(n) << QStringLiteral("GOOSE_IN_DATAIDX_%1=1").arg(n)
              << QStringLiteral("GOOSE_IN_NEXTIDXISQ_%1=1").arg(n);
    first << QStringLiteral("GOOSE_IN_CONFREV_4=2");
    QTest::newRow("16 pairs") << old << sixteen << QList<QStringList> {first};
    GooseSettings seventeen = sixteen;
    // last() is input 5, so the one extra pair comes after the full batch and goes into a batch of
    // its own.
    seventeen.last().field3().setNextIndexQuality(1);
    QTest::newRow("17 pairs") << old << seventeen
                              << QList<QStringList> {first, {QStringLiteral("GOOSE_IN_NEXTIDXISQ_5=1")}};
}

// Each batch is a pair of lists, names first and values second, matched by position. They are
// joined to name=value texts so that a failure can be read.
void tst_GooseSubscriptions::parameterChanges()
{
    QFETCH(GooseSettings, before);
    QFETCH(GooseSettings, after);
    QFETCH(QList<QStringList>, batches);
    QList<QStringList> got;
    for (const auto &batch : SclPanel::gooseParameterChanges(before, after)) {
        QCOMPARE(batch.first.size(), batch.second.size());
        QVERIFY(batch.first.size() <= 16);
        QStringList pairs;
        for (int i = 0; i < batch.first.size(); ++i)
            pairs << batch.first.at(i) + QLatin1Char('=') + batch.second.at(i);
        got << pairs;
    }
    QCOMPARE(got, batches);
}

// The panel starts from input 12 in both rows. The second row adds five pairs, which fit into one
// batch and hence one signal.
void tst_GooseSubscriptions::handlerEdition1_data()
{
    QTest::addColumn<GooseSettings>("edited");
    QTest::addColumn<int>("emissions");
    QTest::newRow("unchanged") << gs({input(12, 10, 2)}) << 0;
    QTest::newRow("new input 5") << gs({input(12, 10, 2), input(5, 4096, 3, 3, 1)}) << 1;
}

void tst_GooseSubscriptions::handlerEdition1()
{
    QFETCH(GooseSettings, edited);
    QFETCH(int, emissions);
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed1.cid")));
    QCOMPARE(panel.fileEdition(), 1);
    // Sets the list the relay is said to have. Changes are worked out against it, so without this
    // call input 12 would count as new in both rows.
    panel.setGooseSubscriptionInfo(gs({input(12, 10, 2)}));
    QSignalSpy params(&panel, &SclPanel::writeToDatabase);
    whenModal([edited](QDialog *d) {
        // Replaces the editor's list in place of editing cells, then confirms, so the test covers
        // the handler rather than the table.
        qobject_cast<GooseSubscriptionEditDialog *>(d)->setGooseSettings(edited);
        button(*d, QStringLiteral("OK"))->click();
    });
    panel.gooseSetttingHandler();
    QCOMPARE(params.count(), emissions);
    // The document carries the list in either case.
    SclReader reader;
    reader.setRootNode(panel.document());
    const DomNode *gi = reader.mainLDevice()
                            ->findChildNodes(QStringLiteral("LN"), QStringLiteral("prefix"), QStringLiteral("GI"))
                            .value(0);
    // In both rows a logical node with the prefix GI must be in the main logical device after OK,
    // even where no signal was sent.
    QVERIFY(gi);
    QVERIFY(boxes->texts.isEmpty());
}

// With an edition 2 file the subscriptions live in the document alone. A changed list is stored
// there and read back, and the relay gets no parameters.
void tst_GooseSubscriptions::handlerEdition2NeverEmits()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    QCOMPARE(panel.fileEdition(), 2);
    const GooseSettings before = panel.gooseEditor()->gooseSettings();
    QSignalSpy params(&panel, &SclPanel::writeToDatabase);
    whenModal([](QDialog *d) {
        qobject_cast<GooseSubscriptionEditDialog *>(d)->setGooseSettings(gs({input(7, 0x77, 4, 2)}));
        button(*d, QStringLiteral("OK"))->click();
    });
    panel.gooseSetttingHandler();
    QCOMPARE(params.count(), 0);
    SclReader reader;
    reader.setRootNode(panel.document());
    // The list from the editor replaces the stored one entirely; inputs the file had before are
    // gone.
    QCOMPARE(numbers(reader.gooseSettings()), QList<int>({7}));
    Q_UNUSED(before)
}

// The document is written before the parameters are sent. If the write is refused, nothing may
// reach the relay, or relay and document would disagree.
void tst_GooseSubscriptions::refusedWriteSendsNothing()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed1.cid")));
    // A template without its GOOSE input node gives the subscriptions no place.
    DomNode *device = SclReader().mainLDevice();
    SclReader templateReader;
    // The reader works on the panel's own template tree, so the nodes removed below are missing
    // for the handler too.
    templateReader.setRootNode(panel.templateOfEdition(1));
    device = templateReader.mainLDevice();
    QVERIFY(device);
    // The list of nodes is collected before the loop starts, so removing a child does not disturb
    // the iteration.
    for (DomNode *gi : device->findChildNodes(QStringLiteral("LN"), QStringLiteral("prefix"), QStringLiteral("GI")))
        device->removeChild(gi);
    QSignalSpy params(&panel, &SclPanel::writeToDatabase);
    whenModal([](QDialog *d) {
        qobject_cast<GooseSubscriptionEditDialog *>(d)->setGooseSettings(gs({input(5, 4096, 3)}));
        button(*d, QStringLiteral("OK"))->click();
    });
    panel.gooseSetttingHandler();
    QCOMPARE(params.count(), 0);
    QCOMPARE(boxes->texts.size(), 1);
    QVERIFY2(boxes->texts.first().contains(QLatin1String("GOOSE")), qPrintable(boxes->texts.first()));
}

// Covers both places a list can come from: the document in edition 2, the relay in edition 1. For
// edition 2 the relay list stays empty.
void tst_GooseSubscriptions::unchangedOkKeepsTheDocument_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<GooseSettings>("relayList");
    QTest::newRow("edition 2") << "relay_ed2.cid" << GooseSettings();
    QTest::newRow("edition 2, node instance 2, named sources") << "goose_gi2.cid" << GooseSettings();
    // The document already holds its input node; the list comes from the relay.
    QTest::newRow("edition 1") << "goose_ed1.cid" << gs({input(12, 10, 2)});
    QTest::newRow("edition 1, relay without subscriptions") << "goose_ed1.cid" << GooseSettings();
}

// OK without an edit leaves the document byte for byte as it was.
void tst_GooseSubscriptions::unchangedOkKeepsTheDocument()
{
    QFETCH(QString, file);
    QFETCH(GooseSettings, relayList);
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(file));
    QVERIFY(panel.document());
    panel.setGooseSubscriptionInfo(relayList);
    // Taken after the relay list is set, so the comparison covers what the editor and OK do and
    // nothing else.
    const QByteArray before = documentText(panel);
    // documentText() returns nothing on failure; two failures would otherwise compare as equal
    // documents.
    QVERIFY(!before.isEmpty());
    QSignalSpy params(&panel, &SclPanel::writeToDatabase);
    whenModal([](QDialog *d) { button(*d, QStringLiteral("OK"))->click(); });
    panel.gooseSetttingHandler();
    QCOMPARE(params.count(), 0);
    QVERIFY(boxes->texts.isEmpty());
    QCOMPARE(documentText(panel), before);
}

// A change rebuilds the input node; what names it and what the inputs say of their sources stays valid.
void tst_GooseSubscriptions::rebuildKeepsReferences()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("goose_gi2.cid")));
    QVERIFY(panel.document());
    // Starts from the inputs of the file and appends one, so that the old entries pass through the
    // editor with their sources.
    GooseSettings edited = panel.gooseEditor()->gooseSettings();
    QCOMPARE(numbers(edited), QList<int>({1, 3}));
    // The new input names its source IED, node and attribute but no control block. The last row of
    // expected values below relies on that.
    GooseSetting added = input(9, 0x99, 1);
    added.extRef().setIedName(QStringLiteral("BAY4"));
    added.extRef().setLdInst(QStringLiteral("CTRL"));
    added.extRef().setLnClass(QStringLiteral("GGIO"));
    added.extRef().setLnInst(QStringLiteral("1"));
    added.extRef().setDoName(QStringLiteral("Ind1"));
    added.extRef().setDaName(QStringLiteral("stVal"));
    edited << added;
    whenModal([edited](QDialog *d) {
        qobject_cast<GooseSubscriptionEditDialog *>(d)->setGooseSettings(edited);
        button(*d, QStringLiteral("OK"))->click();
    });
    panel.gooseSetttingHandler();
    QVERIFY2(boxes->texts.isEmpty(), qPrintable(boxes->texts.join('\n')));

    SclReader reader;
    reader.setRootNode(panel.document());
    DomNode *ld = reader.mainLDevice();
    const QList<DomNode *> gis
        = ld->findChildNodes(QStringLiteral("LN"), QStringLiteral("prefix"), QStringLiteral("GI"));
    // One node means that the old one was replaced, not joined by a second. Its instance number
    // has to stay 2, since other elements refer to it by that number.
    QCOMPARE(gis.size(), 1);
    QCOMPARE(attr(gis.first(), "inst"), QStringLiteral("2"));
    // The dataset member and the substation's node still name an existing logical node.
    const DomNode *root = panel.document().data();
    // Counts the references actually found. Without the check for 2 after the loop, a document
    // that had lost them would pass.
    int named = 0;
    for (const char *element : {"FCDA", "LNode"}) {
        for (const DomNode *e : root->findChildNodesRecursively(QLatin1String(element))) {
            if (attr(e, "prefix") != QLatin1String("GI"))
                continue;
            ++named;
            QCOMPARE(attr(e, "lnInst"), attr(gis.first(), "inst"));
            QCOMPARE(attr(e, "lnClass"), attr(gis.first(), "lnClass"));
        }
    }
    QCOMPARE(named, 2);
    // Every input: its internal address names the node, its sources are those the file gave.
    const QList<DomNode *> extRefs = ld->firstChildNamedRecursively(QStringLiteral("Inputs"))
                                         ->findChildNodes(QStringLiteral("ExtRef"), QString(), QString());
    // Three inputs lead to four ExtRef elements, so an input can take more than one. The order
    // matters for the comparisons by index below.
    QCOMPARE(extRefs.size(), 4);
    // The address is built from the node's prefix, class and instance, so GIGGIO2 must agree with
    // the instance checked above.
    for (const DomNode *e : extRefs)
        QVERIFY2(attr(e, "intAddr").startsWith(QLatin1String("Relay/GIGGIO2/ST/Ind")), qPrintable(attr(e, "intAddr")));
    const QStringList cbNames = {"GCB1", "GCB1", "GCB7", ""};
    for (int i = 0; i < extRefs.size(); ++i) {
        QCOMPARE(attr(extRefs.at(i), "srcCBName"), cbNames.at(i));
        // Index 3 is the added input. It had no control block source, so its attributes are
        // expected to read as empty rather than be filled with a guess.
        QCOMPARE(attr(extRefs.at(i), "srcLDInst"), i < 3 ? QStringLiteral("CTRL") : QString());
        QCOMPARE(attr(extRefs.at(i), "srcLNClass"), i < 3 ? QStringLiteral("LLN0") : QString());
    }
    QCOMPARE(numbers(reader.gooseSettings()), QList<int>({1, 3, 9}));
}

// A list from the relay is ignored while an edition 2 document is open, as its own subscriptions
// count. In edition 1 the relay's list is taken over.
void tst_GooseSubscriptions::relayInfoOnlyForEdition1()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    const QList<int> fromDocument = numbers(panel.gooseEditor()->gooseSettings());
    panel.setGooseSubscriptionInfo(gs({input(40, 1, 1)}));
    QCOMPARE(numbers(panel.gooseEditor()->gooseSettings()), fromDocument);

    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed1.cid")));
    // Opening the edition 1 file in the same panel must not leave the previous document's
    // subscriptions in the editor.
    QVERIFY(panel.gooseEditor()->gooseSettings().isEmpty());
    panel.setGooseSubscriptionInfo(gs({input(40, 1, 1)}));
    QCOMPARE(numbers(panel.gooseEditor()->gooseSettings()), QList<int>({40}));
}

// The columns are the answer given to the warning, how often the editor appears, and whether the
// subscriptions remain.
void tst_GooseSubscriptions::extractedIedReview_data()
{
    QTest::addColumn<int>("warningAnswer");
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("kept");
    // Closed without OK, then Ok in the warning: everything goes.
    QTest::newRow("removed") << int(QMessageBox::Ok) << 1 << false;
    // Cancel in the warning shows the editor again, where OK keeps them.
    QTest::newRow("reviewed again") << int(QMessageBox::Cancel) << 2 << true;
}

// Extracting an IED from a station file opens the subscription editor from within
// openExistingFileHandler(). Closing it without OK brings a warning, whose answer decides between
// dropping the subscriptions and showing the editor again.
void tst_GooseSubscriptions::extractedIedReview()
{
    QFETCH(int, warningAnswer);
    QFETCH(int, runs);
    QFETCH(bool, kept);
    SclPanel panel;
    // Both choosers answer at once, so the handler gets as far as the editor without a user.
    panel.setIedChooser([](const QStringList &) { return QStringLiteral("REL1"); });
    panel.setFileChooser([](const FileRequest &) { return scltest::dataPath(QStringLiteral("station.scd")); });
    boxes->answer = warningAnswer;
    int shown = 0;
    QTimer editor;
    // A repeating timer is used instead of whenModal(), because the editor opens at an unknown
    // moment and, in one row, twice.
    editor.setInterval(10);
    connect(&editor, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<GooseSubscriptionEditDialog *>(QApplication::activeModalWidget());
        // Other dialogs, or none, may be active when the timer fires; those ticks are passed over
        // and not counted.
        if (!dialog)
            return;
        ++shown;
        QVERIFY(!dialog->gooseSettings().isEmpty());
        // For "removed" the single run is rejected. For "reviewed again" the first run is
        // rejected, the warning is answered with Cancel, and the second run ends with OK.
        if (shown < runs || !kept)
            dialog->reject();
        else
            button(*dialog, QStringLiteral("OK"))->click();
        // Set on the last run so that a later box is confirmed and cannot start another round. The
        // handler goes on once this slot has returned, so the new answer is in place in time.
        if (shown == runs)
            boxes->answer = QMessageBox::Ok;
    });
    editor.start();
    panel.openExistingFileHandler();
    editor.stop();
    QCOMPARE(shown, runs);
    // REL1 also brings the extraction's own note on a private field the template lacks.
    QCOMPARE(boxes->texts.count(QStringLiteral("All GOOSE subscriptions will be removed from extracted IED")), 1);
    SclReader reader;
    reader.setRootNode(panel.document());
    // The document and the editor must agree: both empty after removal, both filled when the
    // subscriptions were kept.
    QCOMPARE(reader.gooseSettings().isEmpty(), !kept);
    QCOMPARE(panel.gooseEditor()->gooseSettings().isEmpty(), !kept);
}

// Dialogs and modal loops need a QApplication, so the variant with widgets is used here.
QTEST_MAIN(tst_GooseSubscriptions)
#include "tst_goosesubscriptions.moc"
