/*
 * Checks DatasetListDialog on its own with datasets built in memory, and then SclPanel, which
 * opens that dialog and writes the result into the document. Dialogs run modally and block the
 * call that opens them, so a ModalDriver with its steps has to exist before the click or handler
 * call that starts them. It acts from inside the nested event loops, while MessageBoxCatcher
 * records message boxes and gives the set answer. The panel tests then look at the document again,
 * through SclReader or its nodes, to see what was really kept.
 */
#include "../common/scltestutil.h"
#include "dataseteditdialog.h"
#include "datasetlistdialog.h"
#include "domnode.h"
#include "messageboxcatcher.h"
#include "sclpanel.h"
#include "sclreader.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace sclpanel;

namespace {

// The control block is named after the dataset, so "DataSet1" gets "DataSet1RCB". The members are
// equal copies: only their number matters here.
Dataset report(const QString &name, int members = 1)
{
    Dataset d;
    d.setName(name);
    ReportControl rc;
    rc.setName(name + QLatin1String("RCB"));
    d.setReportControl(rc);
    for (int i = 0; i < members; ++i)
        d.fcdas().append(Fcda("Relay", "", "GGIO", "1", "Ind1", "ST", "stVal"));
    return d;
}

// Builds on report(), so the dataset keeps a report control block as well. The GSE control block
// is what gives it one of the checkable rows.
Dataset goose(const QString &name, const QString &block)
{
    Dataset d = report(name);
    GseControl gcb;
    gcb.setName(block);
    d.setGseControl(gcb);
    return d;
}

QPushButton *button(QWidget *w, const QString &text)
{
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Appends the check state to rows that have one: "DataSetGOOSE1:0" is unchecked and "GooseData:2"
// is checked. Report rows have no check state and appear as plain names.
QStringList rows(QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        const QVariant check = item->data(Qt::CheckStateRole);
        result.append(item->text() + (check.isValid() ? QStringLiteral(":%1").arg(check.toInt()) : QString()));
    }
    return result;
}

QStringList names(const QVector<Dataset> &datasets)
{
    QStringList result;
    for (const Dataset &d : datasets)
        result.append(d.name());
    return result;
}

// Runs each step on the modal window that is active when it comes up, in order. A step may open a
// modal window itself; the next step runs inside it.
struct Step
{
    // Decides whether the active modal window is the one this step waits for. Until it says yes,
    // the driver keeps polling and does not skip ahead.
    std::function<bool(QWidget *)> matches;
    std::function<void(QWidget *)> act;
};

// Must live on the stack across the blocking call. The timer is a member, so polling ends when the
// driver is destroyed, and the lambda holds this, so the object has to stay where it is.
class ModalDriver
{
public:
    explicit ModalDriver(QVector<Step> steps)
        : steps(std::move(steps))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            // The check against last stops two steps from running on one window in a row. A list,
            // an editor and the same list again still work, because the editor has replaced last
            // in between.
            if (!modal || done == this->steps.size() || modal == last || !this->steps.at(done).matches(modal))
                return;
            last = modal;
            // Off this timer, which does not fire again while its handler runs a nested modal loop.
            const auto act = this->steps.at(done++).act;
            // With the window as context, the call is dropped if the window is destroyed first.
            // The action is copied out beforehand, so it does not depend on the driver's list
            // while it runs.
            QTimer::singleShot(0, modal, [act, modal] { act(modal); });
        });
        timer.start(5);
    }
    // Goes up when a step is scheduled, not when it has finished. Tests compare it with the
    // expected number of windows, and 0 means that no awaited window came up.
    int done = 0;

private:
    QVector<Step> steps;
    // Becomes null when the window is destroyed, so a new window at the same address is not
    // mistaken for the old one.
    QPointer<QWidget> last;
    QTimer timer;
};

// Makes a step that waits for a dialog of type T, runs the optional preparation and then clicks
// the button with the given caption. T has to be named at the call, since the caption alone does
// not determine it.
template<typename T> Step closeWith(const QString &text, std::function<void(T *)> before = {})
{
    return {[](QWidget *w) { return dynamic_cast<T *>(w) != nullptr; },
        [text, before](QWidget *w) {
            T *dialog = dynamic_cast<T *>(w);
            if (before)
                before(dialog);
            button(dialog, text)->click();
        }};
}

} // namespace

// Needed for the data column of type QVector<Dataset>: Qt can handle the vector in a QVariant once
// its element type is declared.
Q_DECLARE_METATYPE(sclpanel::Dataset)

class tst_DatasetListDialog : public QObject
{
    Q_OBJECT

private slots:
    void fills_data();
    void fills();
    void addPicksFreeName();
    void renameRules_data();
    void renameRules();
    void checkingGooseRowBuildsBlock();
    void returnDoesNotClose();
    void panelAsksBeforeDroppingDatasets();
    void panelCancelRemovesEditorNodes();
    void panelWithoutConnectedApWarns();
    void clearEmptyDatasetsReports();
    void datasetsWithoutControlBlockAreNamed();

private:
    QListWidget *list(DatasetListDialog &d) { return d.findChild<QListWidget *>(); }
};

// The list starts with two GOOSE rows, which show reserved names and are unchecked when unused. Up
// to eight report rows follow. What does not fit is returned by droppedDatasets().
void tst_DatasetListDialog::fills_data()
{
    QTest::addColumn<QVector<Dataset>>("given");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QString>("warning");
    QTest::newRow("none") << QVector<Dataset>() << QStringList {"DataSetGOOSE1:0", "DataSetGOOSE2:0"} << QStringList()
                          << QString();
    // GOOSE datasets take the upper rows whatever their place in the input, so GooseData moves
    // ahead of DataSet1.
    QTest::newRow("GooseData") << QVector<Dataset> {report("DataSet1"), goose("GooseData", "GSE_CB1")}
                               << QStringList {"GooseData:2", "DataSetGOOSE2:0", "DataSet1"} << QStringList()
                               << QString();
    QVector<Dataset> twelve;
    QStringList shown = {"DataSetGOOSE1:0", "DataSetGOOSE2:0"};
    // Only the first 8 of the 12 reports are shown. DataSet9 to DataSet12 are dropped without a
    // box from this dialog.
    for (int n = 1; n <= 12; ++n) {
        twelve.append(report(QStringLiteral("DataSet%1").arg(n)));
        if (n <= 8)
            shown.append(QStringLiteral("DataSet%1").arg(n));
    }
    QTest::newRow("twelve reports") << twelve << shown
                                    << QStringList {"DataSet9", "DataSet10", "DataSet11", "DataSet12"} << QString();
    // DataSetGOOSE2 takes the row of its own name, G3 the one left over, and G4 finds no room. The
    // report with a reserved name is still shown, but a warning is given.
    QTest::newRow("reserved name") << QVector<Dataset> {report("DataSetGOOSE3"), goose("DataSetGOOSE2", "B"),
        goose("G3", "C"), goose("G4", "D")}
                                   << QStringList {"G3:2", "DataSetGOOSE2:2", "DataSetGOOSE3"} << QStringList {"G4"}
                                   << "Names starting with DataSetGOOSE are reserved for GOOSE datasets.";
}

void tst_DatasetListDialog::fills()
{
    QFETCH(QVector<Dataset>, given);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, dropped);
    QFETCH(QString, warning);
    MessageBoxCatcher boxes;
    DatasetListDialog d;
    d.setDatasets(given);
    QCOMPARE(rows(list(d)), shown);
    QCOMPARE(d.droppedDatasets(), dropped);
    QCOMPARE(boxes.texts, warning.isEmpty() ? QStringList() : QStringList {warning});
    QCOMPARE(list(d)->currentRow(), 0);
    // Row 0 is a GOOSE row, which cannot be removed. Editing it or its control block makes sense
    // only when it is checked and so has a dataset.
    const bool checked = shown.first().endsWith(QLatin1String(":2"));
    QVERIFY(!button(&d, "Remove")->isEnabled());
    QCOMPARE(button(&d, "Edit")->isEnabled(), checked);
    QCOMPARE(button(&d, "Control block")->isEnabled(), checked);
    QVERIFY(button(&d, "Add")->isEnabled());
}

// DataSet2 would be free, but the new dataset becomes DataSet4: the gap below an existing name is
// not filled.
void tst_DatasetListDialog::addPicksFreeName()
{
    MessageBoxCatcher boxes;
    DatasetListDialog d;
    d.setDatasets({report("DataSet1"), report("DataSet3")});
    ModalDriver driver({closeWith<DatasetEditDialog>("Cancel")});
    button(&d, "Add")->click();
    // The click returned only after the editor was closed, so the count is final here.
    QCOMPARE(driver.done, 1);
    QCOMPARE(list(d)->currentItem()->text(), QStringLiteral("DataSet4"));
    // Cancelling the editor does not take back the add; the new dataset is still in the list at
    // this point.
    const Dataset added = d.datasets().last();
    QCOMPARE(added.name(), QStringLiteral("DataSet4"));
    QCOMPARE(added.reportControl().name(), QStringLiteral("DataSet4RCB"));
    QCOMPARE(added.reportControl().rptId(), QStringLiteral("DataSet4RCB"));
    QVERIFY(added.reportControl().dchg() && added.reportControl().dupd() && added.reportControl().period()
        && added.reportControl().qchg());
    // Its editor was cancelled: the empty dataset goes at OK.
    button(&d, "OK")->click();
    QCOMPARE(names(d.datasets()), QStringList({"DataSet1", "DataSet3"}));
}

// Row 0 is the checked GOOSE row, row 1 the unused one, and rows 2 and 3 hold DataSet1 and
// DataSet2. The length rule is tried at 32 and 33 characters.
void tst_DatasetListDialog::renameRules_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString chars = QStringLiteral("At least 1 but no more than 32 characters.\nCharacters shall be limited to "
                                         "a-z, A-Z, 0-9 and underscore (\"_\").");
    QTest::newRow("33 characters") << 2 << QString(33, QLatin1Char('a')) << chars;
    QTest::newRow("32 characters") << 2 << QString(32, QLatin1Char('a')) << QString();
    QTest::newRow("hyphen") << 2 << "Data-Set" << chars;
    QTest::newRow("empty") << 2 << "" << chars;
    QTest::newRow("other row") << 2 << "DataSet2"
                               << "Dataset name already exists.";
    QTest::newRow("reserved for report") << 2 << "DataSetGOOSE7"
                                         << "Names starting with DataSetGOOSE are reserved for GOOSE datasets.";
    // The reserved prefix binds reports only; a GOOSE dataset may take a different name.
    QTest::newRow("checked GOOSE row") << 0 << "MyGoose" << QString();
}

void tst_DatasetListDialog::renameRules()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, error);
    MessageBoxCatcher boxes;
    DatasetListDialog d;
    d.setDatasets({goose("DataSetGOOSE1", "GSE_CB1"), report("DataSet1"), report("DataSet2")});
    QListWidgetItem *item = list(d)->item(row);
    const QString before = item->text();
    // Setting the text from code opens no editor in the list, so the old name has to be saved by
    // hand. The dialog needs it to go back after a refused name.
    d.saveNameBeforeEdit(item);
    // The change is handled before this call returns, so the box and the restored text can be
    // checked at once.
    item->setText(text);
    QCOMPARE(boxes.texts, error.isEmpty() ? QStringList() : QStringList {error});
    if (!error.isEmpty())
        QCOMPARE(boxes.titles.first(), QStringLiteral("Rename dataset"));
    QCOMPARE(item->text(), error.isEmpty() ? text : before);
    // Looks at the datasets behind the rows: a refused name must not have reached them either.
    QVERIFY(names(d.datasets()).contains(error.isEmpty() ? text : before));
}

void tst_DatasetListDialog::checkingGooseRowBuildsBlock()
{
    MessageBoxCatcher boxes;
    QSharedPointer<DomNode> doc = scltest::parseData(QStringLiteral("datasets.cid"));
    DatasetListDialog d;
    d.setRootNodes(doc, doc);
    d.setDatasets({});
    // Checking the row opens the editor at once, so the driver has to be ready before
    // setCheckState() is called.
    ModalDriver driver({closeWith<DatasetEditDialog>("Cancel")});
    list(d)->item(1)->setCheckState(Qt::Checked);
    QCOMPARE(driver.done, 1);
    // Before this the list was empty, as an unchecked row holds no dataset. Cancelling the editor
    // leaves the new one in place.
    QCOMPARE(d.datasets().size(), 1);
    const GseControl gcb = d.datasets().first().gseControl();
    QCOMPARE(d.datasets().first().name(), QStringLiteral("DataSetGOOSE2"));
    // Row 1 is the second GOOSE row, and its number 2 returns in the block name, in the
    // application id 0002 and in the last byte of the MAC address.
    QCOMPARE(gcb.name(), QStringLiteral("GSE_CB2"));
    QCOMPARE(gcb.appId(), QStringLiteral("GSE_CB_ID"));
    QCOMPARE(gcb.gse().appId(), QStringLiteral("0002"));
    QCOMPARE(gcb.gse().macAddress(), QStringLiteral("01-0C-CD-01-00-02"));
    QCOMPARE(gcb.gse().ldInst(), QStringLiteral("Relay"));
    QCOMPARE(gcb.gse().minTime(), 200u);
    QCOMPARE(gcb.gse().maxTime(), 4000u);
    QVERIFY(button(&d, "Edit")->isEnabled());
    // Clearing the check removes the dataset together with its block, so there is nothing left to
    // edit.
    list(d)->item(1)->setCheckState(Qt::Unchecked);
    QVERIFY(d.datasets().isEmpty());
    QVERIFY(!button(&d, "Edit")->isEnabled());
}

// QDialog by default presses a default button on Return or Enter, which would close the list while
// a name is being edited. Both keys are tried, one on the list and one on the dialog itself.
void tst_DatasetListDialog::returnDoesNotClose()
{
    DatasetListDialog d;
    d.setDatasets({report("DataSet1")});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QSignalSpy finished(&d, &QDialog::finished);
    list(d)->setFocus();
    QTest::keyClick(list(d), Qt::Key_Return);
    QTest::keyClick(&d, Qt::Key_Enter);
    QCOMPARE(finished.size(), 0);
    QVERIFY(d.isVisible());
}

void tst_DatasetListDialog::panelAsksBeforeDroppingDatasets()
{
    // Each answer gets a newly opened panel, because Yes ends in a changed document.
    for (const int answer : {QMessageBox::No, QMessageBox::Yes}) {
        SclPanel panel;
        panel.openCidFile(scltest::dataPath(QStringLiteral("datasets_list.cid")));
        QVERIFY(panel.document());
        MessageBoxCatcher boxes;
        boxes.answer = answer;
        ModalDriver driver({closeWith<DatasetListDialog>("OK")});
        panel.editDatasetHandler();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.first().contains(QStringLiteral("\n\nDataSet9\nDataSet10\nDataSet11\nDataSet12\n\n")));
        SclReader reader;
        // Reads the document again instead of asking the dialog. Of 13 datasets, Yes and OK leave
        // 9, as the four named in the question are gone.
        reader.setRootNode(panel.document());
        // No leaves the file as it was; Yes opens the list, and its OK keeps what it showed.
        QCOMPARE(driver.done, answer == QMessageBox::Yes ? 1 : 0);
        QCOMPARE(reader.datasets().size(), answer == QMessageBox::Yes ? 9 : 13);
    }
}

void tst_DatasetListDialog::panelCancelRemovesEditorNodes()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The editor looks for stages.csv in the current folder when it is constructed, so the folder
    // and the file have to be in place before the panel opens it.
    QDir::setCurrent(dir.path());
    // The built-in template's second overcurrent stage, which the document lacks.
    scltest::writeAll(dir.filePath("stages.csv"), "OC2_ENABLE_1,2000001143,Str.general,Str.general\n");
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("datasets_list.cid")));
    QSharedPointer<DomNode> doc = panel.document();
    QVERIFY(doc);
    const int nodes = doc->findChildNodesRecursively("LN").size();
    MessageBoxCatcher boxes;
    boxes.answer = QMessageBox::Yes;
    QStringList asked;
    // The panel passes on the editor's question. It is answered right here with each stage active,
    // so the editor has its new members before the driver goes on to click OK.
    connect(&panel, &SclPanel::activeStagesRequired, &panel, [&](const QStringList &stages) {
        asked = stages;
        panel.selectActiveStages(QVector<bool>(stages.size(), true));
    });
    // The steps are nested: the first opens the editor from the list, the second accepts it, and
    // the third cancels the list that is active again.
    ModalDriver driver({{[](QWidget *w) { return dynamic_cast<DatasetListDialog *>(w) != nullptr; },
                            [](QWidget *w) {
                                // Rows 0 and 1 are the GOOSE rows, so row 2 is the first report.
                                w->findChild<QListWidget *>()->setCurrentRow(2);
                                button(w, "Edit")->click();
                            }},
        closeWith<DatasetEditDialog>("OK", std::function<void(DatasetEditDialog *)>([](DatasetEditDialog *e) {
            button(e, "Select active stages")->click();
        })),
        closeWith<DatasetListDialog>("Cancel")});
    panel.editDatasetHandler();
    QCOMPARE(driver.done, 3);
    QCOMPARE(asked, QStringList {"OC2_ENABLE_1"});
    // Accepting the editor kept its cloned node for the time being. Cancelling the list afterwards
    // has to remove it from the document.
    QCOMPARE(doc->findChildNodesRecursively("LN").size(), nodes);
    QDir::setCurrent(previous);
}

void tst_DatasetListDialog::panelWithoutConnectedApWarns()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("datasets_list.cid")));
    QSharedPointer<DomNode> doc = panel.document();
    QVERIFY(doc);
    // Without the Communication element there is no connected access point to hold the GOOSE
    // address.
    DomNode *communication = doc->firstChildNamedRecursively("Communication");
    communication->parentNode()->removeChild(communication);
    MessageBoxCatcher boxes;
    boxes.answer = QMessageBox::Yes;
    ModalDriver driver({closeWith<DatasetListDialog>("OK")});
    panel.editDatasetHandler();
    QCOMPARE(driver.done, 1);
    // The first box is the question about the datasets that do not fit, answered with Yes. The
    // second is the warning, which comes after the list was accepted.
    QCOMPARE(boxes.texts.size(), 2);
    QVERIFY2(boxes.texts.last().contains(QStringLiteral("KX")) && boxes.texts.last().contains(QStringLiteral("AP1")),
        qPrintable(boxes.texts.last()));
    // The GOOSE dataset and its block are written all the same; only its address had no place.
    SclReader reader;
    reader.setRootNode(doc);
    QCOMPARE(reader.datasets().size(), 9);
}

void tst_DatasetListDialog::clearEmptyDatasetsReports()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("datasets_list.cid")));
    QSharedPointer<DomNode> doc = panel.document();
    QVERIFY(doc);
    // One dataset loses its only member.
    DomNode *set = doc->findChildNodesRecursively("DataSet").at(2);
    // Index 2 is the third DataSet element, DataSet2, which heads the names in the message below.
    set->removeChild(set->childNodes().first());
    MessageBoxCatcher boxes;
    panel.clearEmptyDatasets();
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().endsWith(QStringLiteral("\n\nDataSet2\nDataSet9\nDataSet10\nDataSet11\nDataSet12")),
        qPrintable(boxes.texts.first()));
    SclReader reader;
    reader.setRootNode(doc);
    // Five of the 13 datasets are removed: DataSet2 and the four from DataSet9 to DataSet12.
    QCOMPARE(reader.datasets().size(), 8);
}

void tst_DatasetListDialog::datasetsWithoutControlBlockAreNamed()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("controlblocks_twins.cid")));
    QSharedPointer<DomNode> doc = panel.document();
    QVERIFY(doc);
    // DS2 loses its only control block: the reader no longer lists it, but the file still holds it.
    DomNode *ln0 = doc->firstChildNamedRecursively("LN0");
    ln0->removeChild(ln0->findChildNodes("ReportControl", "rptID", "ds2").first());
    // Reads the names from the DataSet elements themselves, since SclReader would not show DS2 any
    // more and could not tell whether it is still in the file.
    const auto dataSets = [&doc] {
        QStringList names;
        for (const DomNode *set : doc->findChildNodesRecursively("DataSet"))
            names << set->attributes().value("name");
        return names;
    };
    MessageBoxCatcher boxes;
    boxes.answer = QMessageBox::No;
    // The list would open only without the question.
    ModalDriver driver({closeWith<DatasetListDialog>("Cancel")});
    panel.editDatasetHandler();
    QCOMPARE(driver.done, 0);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains(QStringLiteral("\n\nDS2\n\n")), qPrintable(boxes.texts.first()));
    // Answering No must leave DS2 in the document.
    QCOMPARE(dataSets(), QStringList({"DS1", "DS2"}));

    // Forgets the first question, so the count below covers only the message from
    // clearEmptyDatasets().
    boxes.reset();
    panel.clearEmptyDatasets();
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().endsWith(QStringLiteral("\n\nDS2")), qPrintable(boxes.texts.first()));
    // Missing its control block is enough for DS2 to be cleared here, while DS1 stays.
    QCOMPARE(dataSets(), QStringList({"DS1"}));
}

QTEST_MAIN(tst_DatasetListDialog)
#include "tst_datasetlistdialog.moc"
