/*
 * Tests LogicalNodeDialog by itself: a table with one row per template node and one check column
 * per logical device. The two template documents are parsed once, and for each test init() fills a
 * new dialog with the edition 2 nodes and two devices built from clones of them. Tests then change
 * the model, select a column and call the dialog's actions, or use its filter popup. They compare
 * check states, headers, proxy rows and caught message boxes, and finally the LDevice trees that
 * the dialog builds.
 */
#include "domnode.h"
#include "logicalnode.h"
#include "logicalnodedialog.h"
#include "messageboxcatcher.h"

#include "../common/scltestutil.h"

#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

using namespace sclpanel;

// A node's position in nodes is also its row in the source model, which is why tests use fixed
// rows such as 5, 30 or 40. Device columns lie between the name in column 0 and the description in
// the last column.
class tst_LogicalNodeDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filterShowsTheFirstRowWhole();
    void nodeColumnFitsItsTitleAndNames();
    void cellRules_data();
    void cellRules();
    void membershipFollowsTheIndex();
    void addedDevicesAreNamed();
    void fiveDevicesAtMost();
    void firstDeviceStays();
    void checkingMovesANode();
    void selectAllUnderAFilter();
    void deselectAllKeepsTheOwnNodes();
    void sortAndClear();
    void popupStaysOnTheScreen_data();
    void popupStaysOnTheScreen();
    void popupOpensFilledForItsColumn();
    void builtDevices();

private:
    static QVector<DomNode *> templateNodes(const QSharedPointer<DomNode> &root);
    static DomNode *device(const QString &inst, const QVector<DomNode *> &nodes, const QString &ldName = QString());
    int row(const QString &text) const;
    Qt::CheckState state(int row, int column) const;
    bool enabled(int row, int column) const;
    QStringList headers() const;
    // Adding to, clearing or removing a device acts on the selected column, so this comes before
    // those calls.
    void selectColumn(int column) { dialog->tableView()->selectColumn(column); }

    // The two shared pointers own the template trees for the whole run. nodes only points into
    // them and must never be deleted.
    QSharedPointer<DomNode> edition1;
    QSharedPointer<DomNode> edition2;
    LogicalNodeDialog *dialog = nullptr;
    // Borrowed from edition1 or edition2, unlike devices below, which this class owns and frees in
    // cleanup().
    QVector<DomNode *> nodes;
    QList<DomNode *> devices;
    MessageBoxCatcher *boxes = nullptr;
};

void tst_LogicalNodeDialog::initTestCase()
{
    QString error;
    edition1.reset(DomNode::parseFile(QStringLiteral(":/files/mSERVER.CID"), error));
    edition2.reset(DomNode::parseFile(QStringLiteral(":/files/mSERVER_ED2.CID"), error));
    QVERIFY2(edition1 && edition2, qPrintable(error));
}

// Takes the LN0 and LN children of the first LDevice in document order and skips its other
// children. root must contain an LDevice.
QVector<DomNode *> tst_LogicalNodeDialog::templateNodes(const QSharedPointer<DomNode> &root)
{
    QVector<DomNode *> result;
    const DomNode *ld = root->firstChildNamedRecursively(QStringLiteral("LDevice"));
    for (DomNode *child : ld->childNodes()) {
        if (child->name() == QLatin1String("LN0") || child->name() == QLatin1String("LN"))
            result.append(child);
    }
    return result;
}

// Builds a device without a parent, which the caller has to delete. A null ldName leaves the
// attribute out, while an empty but non-null one would write it empty.
DomNode *tst_LogicalNodeDialog::device(const QString &inst, const QVector<DomNode *> &members, const QString &ldName)
{
    DomNode *ld = scltest::element(QStringLiteral("LDevice"), {{"inst", inst}});
    if (!ldName.isNull())
        ld->setAttribute(QStringLiteral("ldName"), ldName);
    for (const DomNode *member : members)
        ld->appendChild(member->clone(true));
    return ld;
}

void tst_LogicalNodeDialog::init()
{
    boxes = new MessageBoxCatcher;
    dialog = new LogicalNodeDialog;
    nodes = templateNodes(edition2);
    // Edition first, then nodes, then devices; cellRules() fills the dialog in the same order.
    dialog->setFileEdition(2);
    dialog->setLogicalNodes(nodes);
    // Relay holds the template's first twenty nodes, LD1 three others.
    devices = {device(QStringLiteral("Relay"), nodes.mid(0, 20), QStringLiteral("main")),
        device(QStringLiteral("LD1"), nodes.mid(30, 3))};
    dialog->setLogicalDevices(devices.toVector());
}

void tst_LogicalNodeDialog::filterShowsTheFirstRowWhole()
{
    dialog->resize(800, 400);
    dialog->show();
    // Without a window laid out on screen the scroll bar may have no range, and the check for
    // position 0 would prove nothing.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTableView *view = dialog->tableView();
    // Starts well away from the top, so that only a reset by the filter can bring the view back to
    // row 0.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2 + 7);
    dialog->filterRequested(0, QSharedPointer<QRegularExpression>::create(QStringLiteral("GGIO")));
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    QCOMPARE(view->rowAt(0), 0);
}

void tst_LogicalNodeDialog::nodeColumnFitsItsTitleAndNames()
{
    QTableView *view = dialog->tableView();
    const QFontMetrics metrics(view->horizontalHeader()->font());
    // The title needs its text width plus a square as high as the header beside it.
    QVERIFY(view->columnWidth(0) >= metrics.horizontalAdvance(QStringLiteral("Logical node"))
            + view->horizontalHeader()->height());
}

void tst_LogicalNodeDialog::cleanup()
{
    delete dialog;
    qDeleteAll(devices);
    devices.clear();
    delete boxes;
}

// Gives the source row whose column 0 matches exactly, or -1. state() and enabled() must not be
// given -1, because item() returns null for it.
int tst_LogicalNodeDialog::row(const QString &text) const
{
    const QStandardItemModel *model = dialog->tableModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->item(r, 0)->text() == text)
            return r;
    }
    return -1;
}

Qt::CheckState tst_LogicalNodeDialog::state(int r, int column) const
{
    return dialog->tableModel()->item(r, column)->checkState();
}

bool tst_LogicalNodeDialog::enabled(int r, int column) const
{
    return dialog->tableModel()->item(r, column)->isEnabled();
}

QStringList tst_LogicalNodeDialog::headers() const
{
    QStringList result;
    const QStandardItemModel *model = dialog->tableModel();
    for (int c = 0; c < model->columnCount(); ++c)
        result.append(model->headerData(c, Qt::Horizontal).toString());
    return result;
}

void tst_LogicalNodeDialog::cellRules_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<bool>("gooseInputsEnabled");
    // The editions differ in the GI node: its box can be changed in edition 1 but is locked in
    // edition 2.
    QTest::newRow("edition 2") << 2 << false;
    QTest::newRow("edition 1") << 1 << true;
}

void tst_LogicalNodeDialog::cellRules()
{
    QFETCH(int, edition);
    QFETCH(bool, gooseInputsEnabled);
    nodes = templateNodes(edition == 1 ? edition1 : edition2);
    dialog->setFileEdition(edition);
    dialog->setLogicalNodes(nodes);
    DomNode *one = device(QStringLiteral("Relay"), nodes.mid(0, 2));
    dialog->setLogicalDevices({one});
    // The device is deleted before the checks, so the dialog has to have taken what it needs
    // during the call.
    delete one;

    QCOMPARE(dialog->windowTitle(), QStringLiteral("IEC 61850 logical nodes"));
    QCOMPARE(headers(), (QStringList {"Logical node", "Relay", "Description"}));
    QCOMPARE(dialog->tableModel()->rowCount(), nodes.size());
    // The text joins the parts of the name with spaces. LLN0 has no instance number, so its text
    // ends in a space, and searching for it without one would find nothing.
    const int lln0 = row(QStringLiteral("LLN0 "));
    const int lphd = row(QStringLiteral("LPHD 1"));
    const int gi = row(QStringLiteral("GI GGIO 1"));
    const int noc = row(QStringLiteral("NOC1 PTOC 1"));
    QVERIFY(lln0 >= 0 && lphd >= 0 && gi >= 0 && noc >= 0);
    // A device cannot do without these two nodes, so their boxes are checked and cannot be
    // changed.
    for (int r : {lln0, lphd}) {
        QCOMPARE(state(r, 1), Qt::Checked);
        QVERIFY(!enabled(r, 1));
    }
    QCOMPARE(enabled(gi, 1), gooseInputsEnabled);
    QCOMPARE(state(noc, 1), Qt::Unchecked);
    QVERIFY(enabled(noc, 1));
    QCOMPARE(dialog->tableModel()->item(noc, 2)->text(), QStringLiteral("Non-directional overcurrent 1"));
}

void tst_LogicalNodeDialog::membershipFollowsTheIndex()
{
    // A node renamed in the document is still the template's node of the same relay index.
    nodes = templateNodes(edition2);
    DomNode *renamed = device(QStringLiteral("Relay"), {nodes.at(40)});
    renamed->childNodes().first()->setAttribute(QStringLiteral("prefix"), QStringLiteral("XYZ"));
    dialog->setLogicalDevices({renamed});
    delete renamed;
    QCOMPARE(state(40, 1), Qt::Checked);
    // The neighbouring row stays unchecked, which shows that exactly one template node was
    // matched.
    QCOMPARE(state(41, 1), Qt::Unchecked);
    // No ldName was given to this device, and the list still has an entry for it, an empty one.
    QCOMPARE(dialog->logicalDeviceNames(), QStringList {QString()});
}

void tst_LogicalNodeDialog::addedDevicesAreNamed()
{
    QCOMPARE(headers(), (QStringList {"Logical node", "Relay", "LD1", "Description"}));
    QCOMPARE(dialog->logicalDeviceNames(), (QStringList {"main", QString()}));
    dialog->addLogicalDevice();
    QCOMPARE(headers().at(3), QStringLiteral("LD2"));
    selectColumn(3);
    dialog->removeLogicalDevice();
    QCOMPARE(headers(), (QStringList {"Logical node", "Relay", "LD1", "Description"}));
    // Removing LD2 frees its name, so the next device is LD2 again and not LD3.
    dialog->addLogicalDevice();
    QCOMPARE(headers().at(3), QStringLiteral("LD2"));
    QCOMPARE(dialog->logicalDeviceNames().size(), 3);
    // The added column is all unchecked but for the device's own nodes.
    QCOMPARE(state(row(QStringLiteral("LLN0 ")), 3), Qt::Checked);
    QCOMPARE(state(5, 3), Qt::Unchecked);
    QVERIFY(boxes->texts.isEmpty());
}

void tst_LogicalNodeDialog::fiveDevicesAtMost()
{
    // init() gives two devices and three more make five. The table then has 1 + 5 + 1 = 7 columns,
    // and the fourth call must change nothing but raise the message.
    dialog->addLogicalDevice();
    dialog->addLogicalDevice();
    QVERIFY(boxes->texts.isEmpty());
    dialog->addLogicalDevice();
    QCOMPARE(dialog->tableModel()->columnCount(), 7);
    QVERIFY(boxes->texts.isEmpty());
    dialog->addLogicalDevice();
    QCOMPARE(dialog->tableModel()->columnCount(), 7);
    QCOMPARE(boxes->texts, QStringList {"Max logical devices reached (5)"});
    QCOMPARE(boxes->titles, QStringList {"IEC 61850 dialog"});
}

void tst_LogicalNodeDialog::firstDeviceStays()
{
    selectColumn(1);
    dialog->removeLogicalDevice();
    QCOMPARE(headers(), (QStringList {"Logical node", "Relay", "LD1", "Description"}));
    QCOMPARE(boxes->texts, QStringList {"Cannot remove the first logical device"});
    // The nodes of a removed device belong to none.
    selectColumn(2);
    dialog->removeLogicalDevice();
    // Row 30 belonged to LD1. It does not fall back to the first device when LD1 goes.
    QCOMPARE(state(30, 1), Qt::Unchecked);
    QCOMPARE(dialog->logicalDeviceNames(), QStringList {"main"});
}

void tst_LogicalNodeDialog::checkingMovesANode()
{
    dialog->addLogicalDevice();
    QStandardItemModel *model = dialog->tableModel();
    // Row 5 is one of the twenty nodes, rows 0 to 19, that init() gives to Relay.
    QCOMPARE(state(5, 1), Qt::Checked);
    // A changeable node belongs to one device at most, so checking it in LD2 has to clear Relay's
    // box in the same row.
    model->setData(model->index(5, 3), Qt::Checked, Qt::CheckStateRole);
    QCOMPARE(state(5, 1), Qt::Unchecked);
    QCOMPARE(state(5, 2), Qt::Unchecked);
    QCOMPARE(state(5, 3), Qt::Checked);
    // Unchecking does not hand the node back to Relay, so the row ends up in no device.
    model->setData(model->index(5, 3), Qt::Unchecked, Qt::CheckStateRole);
    for (int c = 1; c <= 3; ++c)
        QCOMPARE(state(5, c), Qt::Unchecked);
}

void tst_LogicalNodeDialog::selectAllUnderAFilter()
{
    // Only the PTOC rows shown; the LLN0 row is disabled and the GI row is not shown.
    dialog->filterRequested(0, QSharedPointer<QRegularExpression>::create(QStringLiteral("PTOC|LLN0")));
    QVERIFY(dialog->tableView()->header()->isColumnFiltered(0));
    // Counts the PTOC rows and the LLN0 row, so shown - 1 is the number of PTOC rows.
    const int shown = dialog->proxyModel()->rowCount();
    QVERIFY(shown > 10);
    selectColumn(2);
    dialog->selectAllInColumn();
    int inLd1 = 0;
    // Goes through the source model rather than the proxy, so that rows hidden by the filter are
    // checked too.
    for (int r = 0; r < nodes.size(); ++r) {
        const bool ptoc = dialog->tableModel()->item(r, 0)->text().contains(QLatin1String("PTOC"));
        if (state(r, 2) == Qt::Checked)
            ++inLd1;
        if (ptoc) {
            QCOMPARE(state(r, 2), Qt::Checked);
            QCOMPARE(state(r, 1), Qt::Unchecked);
        }
    }
    // The PTOC rows, the own LLN0 and LPHD, and LD1's three nodes that no PTOC row is.
    QCOMPARE(inLd1, shown - 1 + 2 + 3);
    QCOMPARE(state(row(QStringLiteral("LLN0 ")), 1), Qt::Checked);
}

void tst_LogicalNodeDialog::deselectAllKeepsTheOwnNodes()
{
    // The states are noted first because a locked box has to keep whatever it had, checked or not.
    QList<Qt::CheckState> before;
    for (int r = 0; r < nodes.size(); ++r)
        before.append(state(r, 1));
    selectColumn(1);
    dialog->deselectAllInColumn();
    for (int r = 0; r < nodes.size(); ++r)
        QCOMPARE(state(r, 1), enabled(r, 1) ? Qt::Unchecked : before.at(r));
    QCOMPARE(state(row(QStringLiteral("LLN0 ")), 1), Qt::Checked);
    QCOMPARE(state(row(QStringLiteral("LPHD 1")), 1), Qt::Checked);
}

void tst_LogicalNodeDialog::sortAndClear()
{
    SortFilterProxyModel *proxy = dialog->proxyModel();
    dialog->sortRequested(2, Qt::DescendingOrder);
    // The header marks a sorted column in the same way as a filtered one.
    QVERIFY(dialog->tableView()->header()->isColumnFiltered(2));
    // Checked has a greater value than Unchecked, so descending order brings the device's nodes to
    // the top.
    QCOMPARE(proxy->index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    dialog->clearRequested(2);
    QVERIFY(!dialog->tableView()->header()->isColumnFiltered(2));
    // A sort column of -1 returns the proxy to the source order, which the loop confirms for the
    // first five rows.
    QCOMPARE(proxy->sortColumn(), -1);
    for (int r = 0; r < 5; ++r)
        QCOMPARE(proxy->mapToSource(proxy->index(r, 0)).row(), r);
}

void tst_LogicalNodeDialog::popupStaysOnTheScreen_data()
{
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("expected");
    const QSize popup(200, 300);
    // The screen is 1000 x 800 at (0, 0).
    QTest::newRow("room everywhere") << QPoint(500, 100) << popup << QRect(300, 100, 200, 300);
    // 150 - 200 = -50 would lie off the screen, so the left edge is moved to 0.
    QTest::newRow("near the left edge") << QPoint(150, 100) << popup << QRect(0, 100, 200, 300);
    // 1300 - 200 = 1100 is past the limit of 1000 - 200 = 800, so the left edge becomes 800.
    QTest::newRow("section past the right edge") << QPoint(1300, 100) << popup << QRect(800, 100, 200, 300);
    // 700 + 300 = 1000 is below the screen, so the top moves up to 800 - 300 = 500.
    QTest::newRow("near the bottom edge") << QPoint(500, 700) << popup << QRect(300, 500, 200, 300);
    // A height of 900 cannot fit, so it is cut to 800 and the top goes to 0.
    QTest::newRow("higher than the screen") << QPoint(500, 100) << QSize(200, 900) << QRect(300, 0, 200, 800);
}

void tst_LogicalNodeDialog::popupStaysOnTheScreen()
{
    QFETCH(QPoint, anchor);
    QFETCH(QSize, size);
    QFETCH(QRect, expected);
    const QRect screen(0, 0, 1000, 800);
    const QRect got = LogicalNodeDialog::popupGeometry(anchor, size, screen);
    QCOMPARE(got, expected);
    QVERIFY(screen.contains(got));
}

void tst_LogicalNodeDialog::popupOpensFilledForItsColumn()
{
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Column 2 is LD1, whose boxes are both checked and unchecked, so both values are in the list.
    dialog->showFilterPopup(2);
    LogicalNodeFilterPopup *popup = dialog->columnPopup();
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->currentColumn(), 2);
    const QScreen *screen = QGuiApplication::screenAt(popup->geometry().center());
    QVERIFY(screen && screen->availableGeometry().contains(popup->geometry()));
    const QAbstractItemModel *list = popup->findChild<QListView *>()->model();
    QCOMPARE(list->rowCount(), 3);
    QCOMPARE(list->index(1, 0).data().toString(), QStringLiteral("Unchecked"));
    QCOMPARE(list->index(2, 0).data().toString(), QStringLiteral("Checked"));
    // OK with only the checked rows picks them out by their check state.
    QVERIFY(const_cast<QAbstractItemModel *>(list)->setData(list->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    popup->applyFilter();
    // Five rows are checked in LD1: its three nodes from init() and its own LLN0 and LPHD.
    QCOMPARE(dialog->proxyModel()->rowCount(), 5);
    QVERIFY(dialog->tableView()->header()->isColumnFiltered(2));
    popup->hide();
}

void tst_LogicalNodeDialog::builtDevices()
{
    dialog->addLogicalDevice();
    QStandardItemModel *model = dialog->tableModel();
    const int noc = row(QStringLiteral("NOC1 PTOC 1"));
    // Column 3 is the device just added, LD2.
    model->setData(model->index(noc, 3), Qt::Checked, Qt::CheckStateRole);
    const QVector<DomNode *> built = dialog->logicalDevices();
    QCOMPARE(built.size(), 3);
    QStringList insts;
    for (const DomNode *ld : built) {
        QCOMPARE(ld->name(), QStringLiteral("LDevice"));
        // The built devices have no parent, so they belong to the caller, who deletes them at the
        // end of the test.
        QVERIFY(!ld->parentNode());
        insts.append(ld->attributes().value("inst"));
    }
    QCOMPARE(insts, (QStringList {"Relay", "LD1", "LD2"}));
    QCOMPARE(built.at(0)->attributes().value("ldName"), QStringLiteral("main"));
    // The first device has no desc and an added one does. The panel's tests rely on this same mark
    // to tell the relay's own device from the others.
    QVERIFY(!built.at(0)->attributes().contains("desc"));
    QCOMPARE(built.at(2)->attributes().value("desc"), QStringLiteral("LD2"));
    QVERIFY(built.at(2)->attributes().contains("ldName"));
    QCOMPARE(built.at(0)->editableAttributes(), (QStringList {"ldName", "inst"}));
    // Template order, LN0 first; the moved node is in LD2 only.
    QCOMPARE(built.at(0)->childNodes().size(), 20);
    QCOMPARE(built.at(0)->childNodes().first()->name(), QStringLiteral("LN0"));
    // LLN0, LPHD and the node checked above.
    QCOMPARE(built.at(2)->childNodes().size(), 3);
    QCOMPARE(LogicalNode::fullName(built.at(2)->childNodes().at(2)), QStringLiteral("NOC1PTOC1"));
    qDeleteAll(built);
}

QTEST_MAIN(tst_LogicalNodeDialog)
#include "tst_logicalnodedialog.moc"
