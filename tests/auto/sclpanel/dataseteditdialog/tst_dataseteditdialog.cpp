/*
 * Drives DatasetEditDialog through its own widgets and checks the member table, the window title,
 * the message boxes and the document tree behind it. Before each test, init() parses a fresh
 * document and template. The test then makes a StageFolder, the dialog, and calls setRootNodes()
 * and setDataset(); the folder has to come first because the dialog reads stages.csv while it is
 * constructed. Message boxes are collected by a MessageBoxCatcher. The member picker is modal and
 * holds up the click that opens it, so a timer started beforehand has to answer it.
 */
#include "testpaths.h"
#include "../common/scltestutil.h"
#include "addfcdadialog.h"
#include "dataseteditdialog.h"
#include "domnode.h"
#include "messageboxcatcher.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace sclpanel;

namespace {

using Members = QVector<Fcda>;

// The arguments fill logical device, prefix, class, instance, data object, functional constraint
// and attribute. The prefix stays null, so ggio("Ind1") is listed as "[ST]
// Relay/GGIO1.Ind1.stVal".
Fcda ggio(const QString &ind)
{
    return Fcda(QStringLiteral("Relay"), QString(), QStringLiteral("GGIO"), QStringLiteral("1"), ind,
        QStringLiteral("ST"), QStringLiteral("stVal"));
}

// With an attribute this gives a member such as "[ST] Relay/NOCPTOC1.Op.general". A null daName
// stands for the whole data object and is listed as "[ST] Relay/NOCPTOC1.Str".
Fcda noc(int inst, const QString &doName, const QString &daName)
{
    return Fcda(QStringLiteral("Relay"), QStringLiteral("NOC"), QStringLiteral("PTOC"), QString::number(inst), doName,
        QStringLiteral("ST"), daName);
}

// A member no logical node of the document has.
const Fcda unlisted(
    QStringLiteral("Relay"), QString(), QStringLiteral("XCBR"), QStringLiteral("1"), "Pos", "ST", "stVal");

// A dataset without a GSE control block, which the dialog handles as a report: the title counts to
// 65 members and time stamps may stay.
Dataset reportDataset(const Members &members)
{
    Dataset d;
    d.setName(QStringLiteral("DataSetURCB1"));
    d.setFcdas(members);
    return d;
}

// Replaces the report name and attaches a GSE control block. For such a dataset the dialog counts
// to 64, leaves out the "t" members and disables the grouping box.
Dataset gooseDataset(const Members &members)
{
    Dataset d = reportDataset(members);
    d.setName(QStringLiteral("DataSetGOOSE1"));
    GseControl gcb;
    gcb.setName(QStringLiteral("GSE_CB1"));
    d.setGseControl(gcb);
    return d;
}

// Reads the shown text of column 1 from top to bottom, so comparing the result checks the order of
// the members as well as their names.
QStringList references(const QAbstractItemModel *model)
{
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result.append(model->index(row, 1).data().toString());
    return result;
}

// Column 0 holds the position of each member. Tests expect 0, 1, 2 and so on after a delete, an
// add or a move, which shows that the rows were numbered again.
QList<int> dataIndexes(const QAbstractItemModel *model)
{
    QList<int> result;
    for (int row = 0; row < model->rowCount(); ++row)
        result.append(model->index(row, 0).data(Qt::EditRole).toInt());
    return result;
}

// Finds a button by its exact caption, since the tests reach the dialog only through what it
// shows. A caption changed in the dialog has to change in the tests too; without a match the
// result is null.
QPushButton *button(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// The editor reads its stage file from the current folder: each test gets one of its own.
class StageFolder
{
public:
    // The initialiser saves the old folder before the body switches to the new one. With write set
    // to false the folder stays empty, which gives the dialog a missing stages.csv.
    explicit StageFolder(const QByteArray &content, bool write = true)
        : previous(QDir::currentPath())
    {
        QDir::setCurrent(dir.path());
        if (write)
            scltest::writeAll(dir.filePath(QStringLiteral("stages.csv")), content);
    }
    // The body runs before the members are destroyed, so the process has left the temporary folder
    // by the time dir removes it.
    ~StageFolder() { QDir::setCurrent(previous); }
    QString path(const QString &name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
    QString previous;
};

// Each line holds a stage name, the index of a logical node, the path for edition 1 and the path
// for edition 2. Here 2000001001 leads to NOCPTOC1 and 2000001002 to NOCPTOC2, which the test
// document lacks. Two names on four lines mean that an answer needs two flags.
const QByteArray stages = "OC1_ENABLE_1,2000001001,Str.general,Op.general\n"
                          "OC1_ENABLE_1,2000001001,Op.t,Op.t\n"
                          "OC2_ENABLE_1,2000001002,Str.general,Str.general\n"
                          "OC2_ENABLE_1,2000001002,Op.general,Op.general\n";

// Compared before and after an action, this count shows whether the dialog put a cloned logical
// node into the document or took it out again.
int logicalNodeCount(const QSharedPointer<DomNode> &doc)
{
    return doc->findChildNodesRecursively(QStringLiteral("LN")).size();
}

} // namespace

// Lets a test data column carry a Dataset inside a QVariant. The macro has to stand at global
// scope with the qualified type name.
Q_DECLARE_METATYPE(sclpanel::Dataset)

class tst_DatasetEditDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void setsUpForTheDataset_data();
    void setsUpForTheDataset();
    void okAtTheLimit_data();
    void okAtTheLimit();
    void addKeepsOldMembersFirst();
    void unlistedMembersAreKept_data();
    void unlistedMembersAreKept();
    void deleteClearAndMove();
    void stageAnswerOfWrongLengthDoesNothing();
    void stageAnswerClonesMissingNodeOnce();
    void stagePathByEdition_data();
    void stagePathByEdition();
    void stageFileLines_data();
    void stageFileLines();
    void unreadableStageFileWarns_data();
    void unreadableStageFileWarns();
    void stageAnswerWithoutLookupsIsIgnored_data();
    void stageAnswerWithoutLookupsIsIgnored();
    void shippedStageFileMatchesTemplates_data();
    void shippedStageFileMatchesTemplates();

private:
    // findChild() gives the first match in the dialog, so this and groupBox() count on the member
    // table and the grouping box being the widgets found first.
    QTableView *table(DatasetEditDialog &d) { return d.findChild<QTableView *>(); }
    QCheckBox *groupBox(DatasetEditDialog &d) { return d.findChild<QCheckBox *>(); }
    QSharedPointer<DomNode> doc;
    QSharedPointer<DomNode> tpl;
};

// Qt Test runs this before each test function and again before each data row. Several tests alter
// or drop the trees, so a tree parsed once for the whole class would carry changes from one row
// into the next.
void tst_DatasetEditDialog::init()
{
    doc = scltest::parseData(QStringLiteral("datasets.cid"));
    tpl = scltest::parseData(QStringLiteral("datasets_template.cid"));
    // A failure here makes Qt Test skip the test function, so the tests can use both trees without
    // checking them.
    QVERIFY(doc && tpl);
}

// Covers the state of the grouping box. It is checked as long as no member names an attribute,
// which includes the empty dataset, and a GOOSE dataset has it unchecked and disabled.
void tst_DatasetEditDialog::setsUpForTheDataset_data()
{
    QTest::addColumn<Dataset>("dataset");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("rows");
    const Fcda str = noc(1, "Str", QString());
    QTest::newRow("empty report") << reportDataset({}) << true << true << "DataSetURCB1 (0/65)" << QStringList();
    QTest::newRow("report at object level")
        << reportDataset({str}) << true << true << "DataSetURCB1 (1/65)" << QStringList {"[ST] Relay/NOCPTOC1.Str"};
    QTest::newRow("report with an attribute")
        << reportDataset({str, noc(1, "Op", "general"), ggio("Ind1")}) << true << false << "DataSetURCB1 (3/65)"
        << QStringList {"[ST] Relay/NOCPTOC1.Str", "[ST] Relay/NOCPTOC1.Op.general", "[ST] Relay/GGIO1.Ind1.stVal"};
    // Four members go in and the two "t" attributes are left out, so the title counts 2 of 64 and
    // the rest keep their order.
    QTest::newRow("goose without time stamps")
        << gooseDataset({noc(1, "Op", "general"), noc(1, "Op", "t"), str, noc(1, "Str", "t")}) << false << false
        << "DataSetGOOSE1 (2/64)" << QStringList {"[ST] Relay/NOCPTOC1.Op.general", "[ST] Relay/NOCPTOC1.Str"};
}

void tst_DatasetEditDialog::setsUpForTheDataset()
{
    QFETCH(Dataset, dataset);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    QFETCH(QString, title);
    QFETCH(QStringList, rows);
    StageFolder folder(stages);
    DatasetEditDialog d;
    d.setRootNodes(doc, tpl);
    // Created after setRootNodes(), so it catches only the boxes that setDataset() raises.
    MessageBoxCatcher boxes;
    d.setDataset(dataset);
    QCOMPARE(groupBox(d)->isEnabled(), enabled);
    QCOMPARE(groupBox(d)->isChecked(), checked);
    QCOMPARE(d.windowTitle(), title);
    QCOMPARE(references(table(d)->model()), rows);
    // The dataset handed back has to agree with the table: for the GOOSE row both hold 2 members,
    // not the 4 that were given.
    QCOMPARE(d.dataset().fcdas().size(), rows.size());
    QCOMPARE(dataIndexes(table(d)->model()).size(), rows.size());
    // Setting the box up is no regrouping: nothing asked the picker.
    QVERIFY(boxes.texts.isEmpty());
}

// Pairs each limit with the next number up: 65 and 66 members for a report, 64 and 65 for GOOSE.
// The limit itself is still accepted.
void tst_DatasetEditDialog::okAtTheLimit_data()
{
    QTest::addColumn<bool>("goose");
    QTest::addColumn<int>("members");
    QTest::addColumn<QString>("warning");
    QTest::newRow("report 65") << false << 65 << QString();
    QTest::newRow("report 66") << false << 66 << "Too many signals (max 65, selecting 66)";
    QTest::newRow("goose 64") << true << 64 << QString();
    QTest::newRow("goose 65") << true << 65 << "Too many signals (max 64, selecting 65)";
}

void tst_DatasetEditDialog::okAtTheLimit()
{
    QFETCH(bool, goose);
    QFETCH(int, members);
    QFETCH(QString, warning);
    StageFolder folder(stages);
    DatasetEditDialog d;
    d.setRootNodes(doc, tpl);
    Members list;
    // Numbering the names from Ind0 makes each member different, so the count cannot shrink
    // through equal entries.
    for (int i = 0; i < members; ++i)
        list.append(ggio(QStringLiteral("Ind%1").arg(i)));
    d.setDataset(goose ? gooseDataset(list) : reportDataset(list));
    QSignalSpy accepted(&d, &QDialog::accepted);
    MessageBoxCatcher boxes;
    button(&d, QStringLiteral("OK"))->click();
    // OK either closes the dialog once without a box, or shows one box and leaves it open.
    QCOMPARE(accepted.size(), warning.isEmpty() ? 1 : 0);
    QCOMPARE(boxes.texts, warning.isEmpty() ? QStringList() : QStringList {warning});
    if (!warning.isEmpty())
        QCOMPARE(boxes.titles.first(), QStringLiteral("IEC 61850 edit dataset dialog"));
    // A refused dataset is not cut to fit: after the warning for 66 members, 66 are still there
    // for the user to reduce.
    QCOMPARE(d.dataset().fcdas().size(), members);
}

// The picker's own order must not leak into the table. Ind1 and Ind2 stay in their old order
// although the picker lists Ind2 first, Ind3 goes, and the new Ind4 is put at the end.
void tst_DatasetEditDialog::addKeepsOldMembersFirst()
{
    StageFolder folder(stages);
    DatasetEditDialog d;
    d.setRootNodes(doc, tpl);
    d.setDataset(reportDataset({ggio("Ind1"), ggio("Ind2"), ggio("Ind3")}));
    // In the picker, which lists Ind2, Ind4, Ind1, Ind3: C (Ind3) unchecked, D (Ind4) checked.
    bool picked = false;
    QTimer driver;
    // Clicking "+" does not return while the picker is open. This handler therefore runs inside
    // the picker's event loop, and until the picker is the active modal window it just waits for
    // the next tick.
    connect(&driver, &QTimer::timeout, [&] {
        auto *picker = dynamic_cast<AddFcdaDialog *>(QApplication::activeModalWidget());
        if (!picker)
            return;
        QTreeWidget *tree = picker->findChild<QTreeWidget *>();
        const auto item = [tree](const QString &text) {
            // The members sit below other items of the tree, so the search has to be recursive to
            // reach them.
            return tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        };
        item(QStringLiteral("[ST] Ind3"))->setCheckState(0, Qt::Unchecked);
        item(QStringLiteral("[ST] Ind4"))->setCheckState(0, Qt::Checked);
        picked = true;
        button(picker, QStringLiteral("OK"))->click();
    });
    driver.start(5);
    button(&d, QStringLiteral("+"))->click();
    // The click has returned by now, so this proves that the choice was really made in a picker
    // and the table below is not simply unchanged.
    QVERIFY(picked);
    QCOMPARE(references(table(d)->model()),
        QStringList({"[ST] Relay/GGIO1.Ind1.stVal", "[ST] Relay/GGIO1.Ind2.stVal", "[ST] Relay/GGIO1.Ind4.stVal"}));
    // Ind3 held position 2 and is gone. Ind4 takes that number, leaving no gap.
    QCOMPARE(dataIndexes(table(d)->model()), QList<int>({0, 1, 2}));
    QCOMPARE(d.windowTitle(), QStringLiteral("DataSetURCB1 (3/65)"));
}

// In each row the unlisted member starts in the middle and ends up last. Regrouping and the stage
// answer put the others in the picker's order, Ind2 before Ind1, while adding keeps Ind1 before
// Ind2.
void tst_DatasetEditDialog::unlistedMembersAreKept_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");
    const QString x = QStringLiteral("[ST] Relay/XCBR1.Pos.stVal");
    QTest::newRow("regroup") << "regroup" << QStringList {"[ST] Relay/GGIO1.Ind2", "[ST] Relay/GGIO1.Ind1", x};
    QTest::newRow("add") << "add" << QStringList {"[ST] Relay/GGIO1.Ind1.stVal", "[ST] Relay/GGIO1.Ind2.stVal", x};
    QTest::newRow("stage answer") << "stages"
                                  << QStringList {"[ST] Relay/GGIO1.Ind2.stVal", "[ST] Relay/GGIO1.Ind1.stVal", x};
}

void tst_DatasetEditDialog::unlistedMembersAreKept()
{
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    StageFolder folder(stages);
    DatasetEditDialog d;
    d.setRootNodes(doc, tpl);
    d.setDataset(reportDataset({ggio("Ind1"), unlisted, ggio("Ind2")}));
    MessageBoxCatcher boxes;
    QTimer driver;
    // Accepts a picker as it stands if the action opens one, so a changed order comes from the
    // dialog and not from a choice made here.
    connect(&driver, &QTimer::timeout, [&] {
        if (auto *picker = dynamic_cast<AddFcdaDialog *>(QApplication::activeModalWidget()))
            button(picker, QStringLiteral("OK"))->click();
    });
    driver.start(5);
    // The stage action answers with two flags for the two stage names. The length is therefore
    // accepted, and with both flags false no stage member is added.
    if (action == QLatin1String("regroup"))
        groupBox(d)->setChecked(true);
    else if (action == QLatin1String("add"))
        button(&d, QStringLiteral("+"))->click();
    else
        d.selectActiveStages({false, false});
    QCOMPARE(references(table(d)->model()), expected);
    QCOMPARE(d.dataset().fcdas().size(), 3);
    // Compares the whole Fcda and not just its text, so no field of the unlisted member may get
    // lost on the way through the picker.
    QCOMPARE(d.dataset().fcdas().last(), unlisted);
    // The picker still says which member it could not show.
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts.first().contains(QStringLiteral("\n[ST].Relay.XCBR1.Pos.stVal\n")));
}

void tst_DatasetEditDialog::deleteClearAndMove()
{
    StageFolder folder(stages);
    DatasetEditDialog d;
    d.setRootNodes(doc, tpl);
    d.setDataset(reportDataset({ggio("Ind1"), ggio("Ind2"), ggio("Ind3"), ggio("Ind4")}));
    QTableView *view = table(d);
    // Column 2 shows its delete buttons through a delegate and has no real button widgets.
    // Emitting the delegate's signal takes the place of a mouse click.
    auto *delegate = qobject_cast<DeleteButtonDelegate *>(view->itemDelegateForColumn(2));
    QVERIFY(delegate);
    // Cuts each reference to its second part between dots: "[ST] Relay/GGIO1.Ind3.stVal" becomes
    // "Ind3".
    const auto rows = [&] {
        QStringList r = references(view->model());
        for (QString &s : r)
            s = s.section(QLatin1Char('.'), 1, 1);
        return r;
    };

    // Row 1, column 2 is the delete button of Ind2, so Ind1, Ind3 and Ind4 are left.
    emit delegate->buttonClicked(1, 2);
    QCOMPARE(rows(), QStringList({"Ind1", "Ind3", "Ind4"}));
    QCOMPARE(dataIndexes(view->model()), QList<int>({0, 1, 2}));
    QCOMPARE(d.windowTitle(), QStringLiteral("DataSetURCB1 (3/65)"));

    // The captions of the move buttons are the black up and down triangles, written as code points
    // to keep the source plain ASCII.
    QPushButton *up = button(&d, QString(QChar(0x25B2)));
    QPushButton *down = button(&d, QString(QChar(0x25BC)));
    // The test has not selected a row yet, and the two clicks must leave the order as it is.
    up->click();
    down->click();
    QCOMPARE(rows(), QStringList({"Ind1", "Ind3", "Ind4"}));
    // The first row cannot move further up, so this click changes nothing. The next one, down,
    // swaps Ind1 with Ind3.
    view->selectRow(0);
    up->click();
    QCOMPARE(rows(), QStringList({"Ind1", "Ind3", "Ind4"}));
    down->click();
    QCOMPARE(rows(), QStringList({"Ind3", "Ind1", "Ind4"}));
    // The selection moves along with the member. Without that, a second click would move whichever
    // member had taken its place.
    QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), 1);
    // The first click takes Ind1 from row 1 to row 2, the last one. The second finds no row below
    // and changes nothing.
    down->click();
    down->click();
    QCOMPARE(rows(), QStringList({"Ind3", "Ind4", "Ind1"}));
    up->click();
    QCOMPARE(rows(), QStringList({"Ind3", "Ind1", "Ind4"}));
    QCOMPARE(dataIndexes(view->model()), QList<int>({0, 1, 2}));
    // The moves have to reach the dataset that the dialog hands back, not just the view.
    QCOMPARE(d.dataset().fcdas().at(1), ggio("Ind1"));

    button(&d, QStringLiteral("Clear"))->click();
    QCOMPARE(view->model()->rowCount(), 0);
    QVERIFY(d.dataset().fcdas().isEmpty());
    QCOMPARE(d.windowTitle(), QStringLiteral("DataSetURCB1 (0/65)"));
    QSignalSpy accepted(&d, &QDialog::accepted);
    // An empty dataset is no reason to refuse OK; only the upper limit is checked there.
    button(&d, QStringLiteral("OK"))->click();
    QCOMPARE(accepted.size(), 1);
}

// An answer needs one flag for each stage name, here two. One flag or three cannot be matched to
// the names, so the answer is dropped without a box and without touching the document.
void tst_DatasetEditDialog::stageAnswerOfWrongLengthDoesNothing()
{
    StageFolder folder(stages);
    DatasetEditDialog d;
    d.setRootNodes(doc, tpl);
    // Ind3 before Ind1 is the reverse of the picker's order, so a rebuild of the table would show
    // up as a changed order.
    d.setDataset(reportDataset({ggio("Ind3"), ggio("Ind1")}));
    const int nodes = logicalNodeCount(doc);
    MessageBoxCatcher boxes;
    for (const QVector<bool> &answer : {QVector<bool> {true}, QVector<bool> {true, true, true}}) {
        d.selectActiveStages(answer);
        QCOMPARE(
            references(table(d)->model()), QStringList({"[ST] Relay/GGIO1.Ind3.stVal", "[ST] Relay/GGIO1.Ind1.stVal"}));
    }
    QVERIFY(d.addedNodes().isEmpty());
    QCOMPARE(logicalNodeCount(doc), nodes);
    QVERIFY(boxes.texts.isEmpty());
}

void tst_DatasetEditDialog::stageAnswerClonesMissingNodeOnce()
{
    StageFolder folder(stages);
    DatasetEditDialog d;
    d.setRootNodes(doc, tpl);
    d.setDataset(reportDataset({}));
    QSignalSpy asked(&d, &DatasetEditDialog::activeStagesRequired);
    button(&d, QStringLiteral("Select active stages"))->click();
    QCOMPARE(asked.size(), 1);
    // Four lines yield two names: each name is asked for once, in the order of the file.
    QCOMPARE(asked.first().first().toStringList(), QStringList({"OC1_ENABLE_1", "OC2_ENABLE_1"}));

    const int nodes = logicalNodeCount(doc);
    MessageBoxCatcher boxes;
    // Activates only OC2, whose logical node is in the template but not in the document. Two lines
    // refer to it, yet the node is cloned a single time.
    d.selectActiveStages({false, true});
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(d.addedNodes().size(), 1);
    QCOMPARE(logicalNodeCount(doc), nodes + 1);
    // Has to be examined before the Cancel below, which takes the node out of the document again.
    const DomNode *clone = d.addedNodes().first();
    QCOMPARE(clone->attributes().value(QStringLiteral("inst")), QStringLiteral("2"));
    QCOMPARE(clone->parentNode()->attributes().value(QStringLiteral("inst")), QStringLiteral("Relay"));
    QCOMPARE(references(table(d)->model()),
        QStringList({"[ST] Relay/NOCPTOC2.Str.general", "[ST] Relay/NOCPTOC2.Op.general"}));

    // Cancelling undoes the clone too: the document is back to its former count and the dialog no
    // longer reports added nodes.
    button(&d, QStringLiteral("Cancel"))->click();
    QCOMPARE(logicalNodeCount(doc), nodes);
    QVERIFY(d.addedNodes().isEmpty());
}

// Stage OC1 has the lines "Str.general,Op.general" and "Op.t,Op.t". Edition 2 takes the last field
// of each and edition 1 the one before it. The GOOSE row takes the same path as edition 2 but
// loses Op.t, as time stamps are left out.
void tst_DatasetEditDialog::stagePathByEdition_data()
{
    QTest::addColumn<bool>("edition1");
    QTest::addColumn<bool>("goose");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("edition 2") << false << false
                               << QStringList {"[ST] Relay/NOCPTOC1.Op.general", "[ST] Relay/NOCPTOC1.Op.t"};
    QTest::newRow("edition 1") << true << false
                               << QStringList {"[ST] Relay/NOCPTOC1.Str.general", "[ST] Relay/NOCPTOC1.Op.t"};
    QTest::newRow("goose") << false << true << QStringList {"[ST] Relay/NOCPTOC1.Op.general"};
}

void tst_DatasetEditDialog::stagePathByEdition()
{
    QFETCH(bool, edition1);
    QFETCH(bool, goose);
    QFETCH(QStringList, expected);
    // The dialog tells the edition by this attribute of the IED; without it the document counts as
    // edition 1.
    if (edition1)
        doc->firstChildNamedRecursively(QStringLiteral("IED"))->removeAttribute(QStringLiteral("originalSclVersion"));
    StageFolder folder(stages);
    DatasetEditDialog d;
    d.setRootNodes(doc, tpl);
    d.setDataset(goose ? gooseDataset({}) : reportDataset({}));
    d.selectActiveStages({true, false});
    QCOMPARE(references(table(d)->model()), expected);
    // NOCPTOC1 is already in the document, so nothing has to be cloned.
    QVERIFY(d.addedNodes().isEmpty());
}

// A line counts as a stage if it has exactly four fields separated by commas. The sample line uses
// the same path for both editions, so the edition does not matter here.
void tst_DatasetEditDialog::stageFileLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("members");
    const QByteArray line = "OC1_ENABLE_1,2000001001,Str.q,Str.q\n";
    const QString q = QStringLiteral("[ST] Relay/NOCPTOC1.Str.q");
    QTest::newRow("valid") << line << QStringList {"OC1_ENABLE_1"} << QStringList {q};
    // A header of four fields cannot be told from a stage, so its first field is offered as a
    // name. Its index finds no logical node and adds no member. The CRLF ending does no harm.
    QTest::newRow("four-field header") << "name,index,edition 1,edition 2\r\n" + line
                                       << QStringList {"name", "OC1_ENABLE_1"} << QStringList {q};
    // Lines with three or five fields and the empty line are passed over, leaving the single valid
    // one.
    QTest::newRow("three-field lines") << "OC2_ENABLE_1,2000001001,Str.general\n" + line + "\nOC3_ENABLE_1,1,a,b,c\n"
                                       << QStringList {"OC1_ENABLE_1"} << QStringList {q};
    QTest::newRow("duplicate line") << line + line << QStringList {"OC1_ENABLE_1"} << QStringList {q};
    // Neither an unlisted number nor text in the index field hides the stage: the name is still
    // offered, but activating it adds nothing.
    QTest::newRow("unknown index") << QByteArray("OC1_ENABLE_1,77,Str.q,Str.q\nOC1_ENABLE_1,x,Str.q,Str.q\n")
                                   << QStringList {"OC1_ENABLE_1"} << QStringList();
    QTest::newRow("no stage line") << QByteArray("stage;index;path\n") << QStringList() << QStringList();
}

void tst_DatasetEditDialog::stageFileLines()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    QFETCH(QStringList, members);
    StageFolder folder(file);
    DatasetEditDialog d;
    d.setRootNodes(doc, tpl);
    d.setDataset(reportDataset({}));
    QSignalSpy asked(&d, &DatasetEditDialog::activeStagesRequired);
    button(&d, QStringLiteral("Select active stages"))->click();
    // Without stages there is nothing to ask, so the signal is not sent and there is no answer to
    // give.
    QCOMPARE(asked.size(), names.isEmpty() ? 0 : 1);
    if (names.isEmpty())
        return;
    QCOMPARE(asked.first().first().toStringList(), names);
    d.selectActiveStages(QVector<bool>(names.size(), true));
    QCOMPARE(references(table(d)->model()), members);
}

void tst_DatasetEditDialog::unreadableStageFileWarns_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("missing") << false;
    QTest::newRow("too large") << true;
}

void tst_DatasetEditDialog::unreadableStageFileWarns()
{
    QFETCH(bool, present);
    StageFolder folder(stages, present);
    // The limit is static and shared by all dialogs, so the old value is kept to be put back.
    const qint64 limit = DatasetEditDialog::maximumStageFileSize();
    // The stage file is longer than 16 bytes and is refused as too large. For the missing file the
    // limit keeps its value.
    DatasetEditDialog::setMaximumStageFileSize(present ? 16 : limit);
    MessageBoxCatcher boxes;
    DatasetEditDialog d;
    // The constructor has already tried to read the file. Restoring the limit before the first
    // check keeps a failed check, which returns at once, from leaving 16 behind for later tests.
    DatasetEditDialog::setMaximumStageFileSize(limit);
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.titles.first(), QStringLiteral("IEC 61850 dialog"));
    const QString prefix = QStringLiteral("Error handling %1: ").arg(folder.path(QStringLiteral("stages.csv")));
    QVERIFY2(boxes.texts.first().startsWith(prefix), qPrintable(boxes.texts.first()));
    // Some reason has to follow the prefix, but its wording is left open.
    QVERIFY(boxes.texts.first().size() > prefix.size());
    QSignalSpy asked(&d, &DatasetEditDialog::activeStagesRequired);
    button(&d, QStringLiteral("Select active stages"))->click();
    QCOMPARE(asked.size(), 0);
}

void tst_DatasetEditDialog::stageAnswerWithoutLookupsIsIgnored_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("document gone") << "document";
    QTest::newRow("template gone") << "template";
    QTest::newRow("document without IED") << "ied";
    QTest::newRow("template without LDevice") << "ldevice";
}

// A correct answer must be ignored quietly when the trees needed to look up the logical nodes are
// gone or lack the element the search starts from.
void tst_DatasetEditDialog::stageAnswerWithoutLookupsIsIgnored()
{
    QFETCH(QString, damage);
    StageFolder folder(stages);
    DatasetEditDialog d;
    d.setRootNodes(doc, tpl);
    d.setDataset(reportDataset({ggio("Ind3"), ggio("Ind1")}));
    // These are the test's own shared pointers. The first two rows rely on the dialog not keeping
    // the tree alive through a pointer of its own.
    if (damage == QLatin1String("document")) {
        doc.reset();
    } else if (damage == QLatin1String("template")) {
        tpl.reset();
    } else if (damage == QLatin1String("ied")) {
        DomNode *ied = doc->firstChildNamedRecursively(QStringLiteral("IED"));
        ied->parentNode()->removeChild(ied);
    } else {
        DomNode *ld = tpl->firstChildNamedRecursively(QStringLiteral("LDevice"));
        ld->parentNode()->removeChild(ld);
    }
    MessageBoxCatcher boxes;
    // Two flags fit the two stage names, so it is the failed lookup and not the length check that
    // stops this answer.
    d.selectActiveStages({true, true});
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(d.addedNodes().isEmpty());
    QCOMPARE(
        references(table(d)->model()), QStringList({"[ST] Relay/GGIO1.Ind3.stVal", "[ST] Relay/GGIO1.Ind1.stVal"}));
    // Closing the dialog has to work without the trees as well.
    d.reject();
}

void tst_DatasetEditDialog::shippedStageFileMatchesTemplates_data()
{
    QTest::addColumn<QString>("templateFile");
    QTest::newRow("edition 1") << ":/files/mSERVER.CID";
    QTest::newRow("edition 2") << ":/files/mSERVER_ED2.CID";
}

// The stage file beside the program names the sample relay's enable parameters and, in either edition,
// mapped attributes of the template's own logical nodes.
void tst_DatasetEditDialog::shippedStageFileMatchesTemplates()
{
    QFETCH(QString, templateFile);
    const QByteArray shipped = scltest::readAll(kxBinaryDir("/bin/stages.csv"));
    QVERIFY(!shipped.isEmpty());
    QString error;
    // parseFile() hands over a plain pointer, which the shared pointer takes into ownership. On
    // failure it is null and the error text explains why.
    QSharedPointer<DomNode> relay(DomNode::parseFile(templateFile, error));
    QVERIFY2(relay, qPrintable(error));
    StageFolder folder(shipped);
    DatasetEditDialog d;
    // One tree serves as both document and template, so a node found in the template is also in
    // the document and nothing is cloned.
    d.setRootNodes(relay, relay);
    d.setDataset(reportDataset({}));
    QSignalSpy asked(&d, &DatasetEditDialog::activeStagesRequired);
    button(&d, QStringLiteral("Select active stages"))->click();
    // value() gives an empty list if the signal was not sent, so the size check below fails
    // cleanly instead of reading past the end.
    const QStringList names = asked.value(0).value(0).toStringList();
    QCOMPARE(names.size(), 6);
    const QByteArray parameters = scltest::readAll(kxTestData("/relay/parameters.txt"));
    // The newline before and the bar after make the whole name match at the start of a line, so
    // part of a longer name does not count.
    for (const QString &name : names)
        QVERIFY2(parameters.contains("\n" + name.toUtf8() + "|"), qPrintable(name));

    MessageBoxCatcher boxes;
    d.selectActiveStages(QVector<bool>(names.size(), true));
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.value(0)));
    QVERIFY(d.addedNodes().isEmpty());
    // Per stage: three start attributes (its direction is not taken) and the whole operate object.
    const QStringList rows = references(table(d)->model());
    // Six stages with four members each give 24 rows.
    QCOMPARE(rows.size(), 6 * 4);
    QVERIFY(rows.contains(QStringLiteral("[ST] Relay/NOC1PTOC1.Str.general")));
    QVERIFY(rows.contains(QStringLiteral("[ST] Relay/EF2PTOC6.Op")));
    QVERIFY(rows.contains(QStringLiteral("[ST] Relay/CBFRBRF1.OpEx")));
}

// Creates the QApplication that the widgets need. The moc file is included below because the class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_DatasetEditDialog)
#include "tst_dataseteditdialog.moc"
