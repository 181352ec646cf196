/*
 * Runs the panel's logical node editor on copies of CID files and checks what OK or Cancel leaves
 * in the document and on disk. A typical test calls open() to copy and load a data file, then
 * runEditor(), which queues the edits and the closing of the dialog before the panel starts it.
 * Results are read back from the panel's node tree, through an SclReader or from the saved bytes,
 * and message boxes are read from the catcher. refusedDocuments() alters the file text first and
 * expects no editor, and the last test calls the index functions on a parsed fragment without the
 * panel.
 */
#include "domnode.h"
#include "logicalnode.h"
#include "logicalnodedialog.h"
#include "messageboxcatcher.h"
#include "sclpanel.h"
#include "sclreader.h"

#include "../common/scltestutil.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace sclpanel;

// QTest calls init() before and cleanup() after each test function and each data row, so a test
// starts with a new panel and no caught boxes. Only dir and path carry over from one test to the
// next.
class tst_LogicalDeviceRewrite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cancelLeavesTheFile();
    void unchangedOkKeepsTheDocument();
    void addedDeviceTakesANode();
    void uncheckedNodeLosesItsMembers();
    void edition2Devices();
    void edition1Devices();
    void devicesStandBeforeTheAssociation();
    void foreignTypesSurvive();
    void refusedDocuments_data();
    void refusedDocuments();
    void indexTableWritesOnlyWhatIsThere();

private:
    void open(const QString &name);
    // Runs the editor: edit changes its table, then OK (or Cancel).
    void runEditor(const std::function<void(LogicalNodeDialog *)> &edit, bool accept = true);
    DomNode *server(int accessPoint) const;
    QList<DomNode *> devices() const;
    DomNode *deviceNamed(const QString &inst) const;
    static DomNode *lnNamed(const DomNode *device, const QString &fullName);
    // A missing attribute gives a null string, which QCOMPARE treats as equal to an empty one.
    // Tests that must tell the two apart ask attributes().contains() instead.
    static QString attr(const DomNode *node, const char *name) { return node->attributes().value(QLatin1String(name)); }
    static QString field1(const DomNode *ln, const QString &dataObject, const QString &attribute);
    int row(LogicalNodeDialog *dialog, const QString &text) const;

    // Lives as long as the test object and deletes its directory when destroyed, so the copies
    // made by earlier tests are still there when a later one opens the same name.
    QTemporaryDir dir;
    SclPanel *panel = nullptr;
    MessageBoxCatcher *boxes = nullptr;
    QString path;
};

void tst_LogicalDeviceRewrite::init()
{
    // The catcher is created before the panel and deleted after it in cleanup(), so it covers the
    // panel's whole lifetime.
    boxes = new MessageBoxCatcher;
    panel = new SclPanel;
}

void tst_LogicalDeviceRewrite::cleanup()
{
    delete panel;
    delete boxes;
}

// Loads a private copy, so that saving never touches the data file itself. A failed QVERIFY
// returns from this helper only: the failure is recorded, but the calling test goes on.
void tst_LogicalDeviceRewrite::open(const QString &name)
{
    path = dir.filePath(name);
    // QFile::copy() does not overwrite, and several tests open the same name in the same
    // directory.
    QFile::remove(path);
    QVERIFY(QFile::copy(scltest::dataPath(name), path));
    // The copy takes over the permissions of its source. With a read-only source tree the later
    // saveHandler() could not write it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    panel->openCidFile(path);
    QVERIFY(panel->document());
}

// An empty function for edit means that the dialog is closed as it opened, which is how the tests
// write "OK without changes".
void tst_LogicalDeviceRewrite::runEditor(const std::function<void(LogicalNodeDialog *)> &edit, bool accept)
{
    LogicalNodeDialog *dialog = panel->logicalNodeEditor();
    bool ran = false;
    // Queued before the handler is called, because the handler returns only once the dialog is
    // closed. The zero timer fires in the event loop that runs meanwhile, and the captured locals
    // are still alive then.
    QTimer::singleShot(0, dialog, [&] {
        ran = true;
        if (edit)
            edit(dialog);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    panel->editLogicalNodeHandler();
    // Without this check a handler that returned without starting the dialog would let a test pass
    // with no edit made.
    QVERIFY(ran);
}

// The position counts the AccessPoint elements of the first IED from 0. QList::value() gives a
// null pointer for a position past the end, so the result is null there as well as for an access
// point without a Server.
DomNode *tst_LogicalDeviceRewrite::server(int accessPoint) const
{
    const DomNode *ied = panel->document()->firstChildNamedRecursively(QStringLiteral("IED"));
    const QList<DomNode *> aps = ied->findChildNodes(QStringLiteral("AccessPoint"), QString(), QString());
    return aps.value(accessPoint) ? aps.value(accessPoint)->firstChildNamed(QStringLiteral("Server")) : nullptr;
}

QList<DomNode *> tst_LogicalDeviceRewrite::devices() const
{
    return panel->document()->findChildNodesRecursively(QStringLiteral("LDevice"));
}

DomNode *tst_LogicalDeviceRewrite::deviceNamed(const QString &inst) const
{
    for (DomNode *ld : devices()) {
        if (attr(ld, "inst") == inst)
            return ld;
    }
    return nullptr;
}

// Looks at the device's own children only, and device must not be null. fullName is the name
// without spaces, such as NOC1PTOC1, while the editor's table shows the same node as "NOC1 PTOC
// 1".
DomNode *tst_LogicalDeviceRewrite::lnNamed(const DomNode *device, const QString &fullName)
{
    for (DomNode *ln : device->childNodes()) {
        if ((ln->name() == QLatin1String("LN") || ln->name() == QLatin1String("LN0"))
            && LogicalNode::fullName(ln) == fullName)
            return ln;
    }
    return nullptr;
}

// Reads Field1 of the first GenericPrivateObject below the given DOI and DAI. Each missing step
// has its own marker text, so a failed comparison shows how far the path went.
QString tst_LogicalDeviceRewrite::field1(const DomNode *ln, const QString &dataObject, const QString &attribute)
{
    const QList<DomNode *> dois = ln->findChildNodes(QStringLiteral("DOI"), QStringLiteral("name"), dataObject);
    if (dois.isEmpty())
        return QStringLiteral("<no DOI>");
    const QList<DomNode *> dais
        = dois.first()->findChildNodes(QStringLiteral("DAI"), QStringLiteral("name"), attribute);
    if (dais.isEmpty())
        return QStringLiteral("<no DAI>");
    const DomNode *object = dais.first()->firstChildNamedRecursively(QStringLiteral("GenericPrivateObject"));
    return object ? attr(object, "Field1") : QStringLiteral("<no object>");
}

// Finds a row of the source model by the exact text of column 0. With -1 the index built from it
// is invalid and setData() changes nothing, so a misspelt name shows up only in the checks that
// follow.
int tst_LogicalDeviceRewrite::row(LogicalNodeDialog *dialog, const QString &text) const
{
    const QStandardItemModel *model = dialog->tableModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->item(r, 0)->text() == text)
            return r;
    }
    return -1;
}

void tst_LogicalDeviceRewrite::cancelLeavesTheFile()
{
    open(QStringLiteral("logicaldevices_ed2.cid"));
    // Saving once before the editor runs makes the panel's own output the baseline. Otherwise a
    // mere difference in formatting from the data file would fail the byte comparison.
    panel->saveHandler();
    const QByteArray before = scltest::readAll(path);
    runEditor(
        [this](LogicalNodeDialog *dialog) {
            // Both kinds of change are made before Cancel, a new device and a node moved into it,
            // so there is something to discard.
            dialog->addLogicalDevice();
            QStandardItemModel *model = dialog->tableModel();
            model->setData(model->index(row(dialog, "NOC1 PTOC 1"), 3), Qt::Checked, Qt::CheckStateRole);
        },
        false);
    panel->saveHandler();
    QCOMPARE(scltest::readAll(path), before);
    QVERIFY(boxes->texts.isEmpty());
}

void tst_LogicalDeviceRewrite::unchangedOkKeepsTheDocument()
{
    open(QStringLiteral("logicaldevices_ed2.cid"));
    SclReader reader;
    reader.setRootNode(panel->document());
    const QVector<Dataset> datasets = reader.datasets();
    // The nodes are noted as plain text, device/name=description, because pointers taken before OK
    // may not be valid after it.
    QStringList names;
    for (const DomNode *ld : devices()) {
        for (const DomNode *ln : ld->findChildNodes("LN", QString(), QString()))
            names.append(attr(ld, "inst") + "/" + LogicalNode::fullName(ln) + "=" + attr(ln, "desc"));
    }
    runEditor({});
    QCOMPARE(devices().size(), 2);
    QStringList after;
    for (const DomNode *ld : devices()) {
        for (const DomNode *ln : ld->findChildNodes("LN", QString(), QString()))
            after.append(attr(ld, "inst") + "/" + LogicalNode::fullName(ln) + "=" + attr(ln, "desc"));
    }
    QCOMPARE(after, names);
    const QVector<Dataset> kept = reader.datasets();
    QCOMPARE(kept.size(), datasets.size());
    for (int i = 0; i < kept.size(); ++i) {
        QCOMPARE(kept.at(i).name(), datasets.at(i).name());
        QCOMPARE(kept.at(i).fcdas(), datasets.at(i).fcdas());
        QCOMPARE(kept.at(i).reportControl().name(), datasets.at(i).reportControl().name());
    }
    // The LN0 is the document's own; the other nodes are the template's, the data objects included.
    const DomNode *relay = deviceNamed(QStringLiteral("Relay"));
    QCOMPARE(attr(relay->childNodes().first(), "desc"), QStringLiteral("Bay relay"));
    QVERIFY(field1(lnNamed(relay, "NOC1PTOC1"), "Str", "general").toInt() >= 5000);
    QVERIFY(boxes->texts.isEmpty());
}

void tst_LogicalDeviceRewrite::addedDeviceTakesANode()
{
    open(QStringLiteral("logicaldevices_ed2.cid"));
    runEditor([this](LogicalNodeDialog *dialog) {
        dialog->addLogicalDevice();
        // The data file has Relay and LD1 in columns 1 and 2, so the new device gets column 3 and
        // the next free name.
        QCOMPARE(dialog->tableModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("LD2"));
        QStandardItemModel *model = dialog->tableModel();
        model->setData(model->index(row(dialog, "NOC1 PTOC 1"), 3), Qt::Checked, Qt::CheckStateRole);
    });
    const DomNode *ld2 = deviceNamed(QStringLiteral("LD2"));
    QVERIFY(ld2);
    QCOMPARE(attr(ld2, "desc"), QStringLiteral("LD2"));
    const DomNode *lln0 = lnNamed(ld2, "LLN0");
    QVERIFY(lln0);
    // LD1 stands in column 2, LD2 in column 3: each takes its own row of indexes.
    const DomNode *ld1Lln0 = lnNamed(deviceNamed(QStringLiteral("LD1")), "LLN0");
    for (const char *attribute : {"stVal", "q", "t"}) {
        QCOMPARE(field1(ld1Lln0, "Mod", attribute), QStringLiteral("2634"));
        QCOMPARE(field1(lln0, "Mod", attribute), QStringLiteral("2637"));
    }
    // The Oper part lies in an SDI, which field1() does not reach since it looks for a DAI. It has
    // an index of its own: 2638, where the status attributes of the same object have 2637.
    const DomNode *oper = lln0->findChildNodes("DOI", "name", "Mod").first()->firstChildNamed("SDI");
    QCOMPARE(attr(oper->firstChildNamedRecursively("GenericPrivateObject"), "Field1"), QStringLiteral("2638"));
    QCOMPARE(field1(lnNamed(ld2, "LPHD1"), "PhyHealth", "stVal"), QStringLiteral("2535"));
    QCOMPARE(field1(lnNamed(ld2, "LPHD1"), "PwrDn", "q"), QStringLiteral("2100000011"));
    const DomNode *ptoc = lnNamed(ld2, "NOC1PTOC1");
    QVERIFY(ptoc);
    QCOMPARE(attr(ptoc, "desc"), QStringLiteral("Feeder overcurrent"));
    QVERIFY(!lnNamed(deviceNamed(QStringLiteral("Relay")), "NOC1PTOC1"));
    const QList<DomNode *> members = panel->document()->findChildNodesRecursively(QStringLiteral("FCDA"));
    // The flag keeps the loop from passing when no member with that prefix is left. The data set
    // entry has to follow its node from Relay to LD2.
    bool found = false;
    for (const DomNode *fcda : members) {
        if (attr(fcda, "prefix") == QLatin1String("NOC1")) {
            QCOMPARE(attr(fcda, "ldInst"), QStringLiteral("LD2"));
            found = true;
        }
    }
    QVERIFY(found);
}

void tst_LogicalDeviceRewrite::uncheckedNodeLosesItsMembers()
{
    open(QStringLiteral("logicaldevices_ed2.cid"));
    runEditor([this](LogicalNodeDialog *dialog) {
        QStandardItemModel *model = dialog->tableModel();
        // Column 1 is Relay. Unchecking there without checking another column leaves the node in
        // no device, so it goes from the document along with the data set members that name it.
        model->setData(model->index(row(dialog, "DI2 GGIO 2"), 1), Qt::Unchecked, Qt::CheckStateRole);
    });
    QVERIFY(!lnNamed(deviceNamed(QStringLiteral("Relay")), "DI2GGIO2"));
    SclReader reader;
    reader.setRootNode(panel->document());
    QStringList names;
    for (const Dataset &dataset : reader.datasets())
        names.append(dataset.name());
    QCOMPARE(names, QStringList {"Protection"});
    QCOMPARE(reader.datasets().first().fcdas().size(), 3);
    // The loss of a data set must be told to the user, in a single box that gives its name.
    QCOMPARE(boxes->texts.size(), 1);
    QVERIFY(boxes->texts.first().contains(QLatin1String("Inputs2")));
}

void tst_LogicalDeviceRewrite::edition2Devices()
{
    open(QStringLiteral("logicaldevices_ed2.cid"));
    runEditor([](LogicalNodeDialog *dialog) { dialog->addLogicalDevice(); });
    const DomNode *relay = deviceNamed(QStringLiteral("Relay"));
    const DomNode *ld1 = deviceNamed(QStringLiteral("LD1"));
    const DomNode *ld2 = deviceNamed(QStringLiteral("LD2"));
    // lnNamed() dereferences the device, so the test has to stop here if one is missing.
    QVERIFY(relay && ld1 && ld2);
    QCOMPARE(attr(relay, "ldName"), QStringLiteral("RelayLD"));
    QCOMPARE(attr(ld1, "ldName"), QStringLiteral("Bay"));
    // An added edition 2 device carries ldName even when it is empty. attr() alone could not show
    // that, since it returns an equal string for a missing attribute.
    QVERIFY(ld2->attributes().contains(QStringLiteral("ldName")));
    QCOMPARE(attr(ld2, "ldName"), QString());
    QCOMPARE(attr(lnNamed(relay, "LPHD1"), "lnType"), QStringLiteral("LPHD_0"));
    // Only the relay's own device keeps the full name plate and LPHD_0. The others use LPHD_1,
    // whose PhyNam is cut down to the vendor.
    for (const DomNode *extra : {ld1, ld2}) {
        const DomNode *lphd = lnNamed(extra, "LPHD1");
        QCOMPARE(attr(lphd, "lnType"), QStringLiteral("LPHD_1"));
        const DomNode *plate = lphd->findChildNodes("DOI", "name", "PhyNam").first();
        QCOMPARE(plate->childNodes().size(), 1);
        QCOMPARE(attr(plate->childNodes().first(), "name"), QStringLiteral("vendor"));
    }
    // The document's own GOOSE-input node, last in the relay's device.
    QCOMPARE(attr(relay->childNodes().last(), "prefix"), QStringLiteral("GI"));
    QCOMPARE(attr(relay->childNodes().last(), "desc"), QStringLiteral("Subscribed inputs"));
    QVERIFY(relay->childNodes().last()->findChildNodesRecursively("DOI").size() == 1);
}

void tst_LogicalDeviceRewrite::edition1Devices()
{
    open(QStringLiteral("logicaldevices_ed1.cid"));
    runEditor([](LogicalNodeDialog *dialog) { dialog->addLogicalDevice(); });
    // This file starts with one device, so the added one is LD1 and not LD2 as in the edition 2
    // tests.
    QCOMPARE(devices().size(), 2);
    for (const DomNode *ld : devices())
        QVERIFY(!ld->attributes().contains(QStringLiteral("ldName")));
    const DomNode *lphd = lnNamed(deviceNamed(QStringLiteral("LD1")), "LPHD1");
    // The name plate is reduced for edition 2 only; here the extra device keeps more than the
    // vendor.
    QVERIFY(lphd->findChildNodes("DOI", "name", "PhyNam").first()->childNodes().size() > 1);
    QCOMPARE(field1(lnNamed(deviceNamed(QStringLiteral("LD1")), "LLN0"), "Beh", "q"), QStringLiteral("2636"));
}

void tst_LogicalDeviceRewrite::devicesStandBeforeTheAssociation()
{
    open(QStringLiteral("logicaldevices_ed2.cid"));
    runEditor([](LogicalNodeDialog *dialog) { dialog->addLogicalDevice(); });
    QStringList order;
    for (const DomNode *node : server(0)->childNodes())
        order.append(node->name() + (node->name() == QLatin1String("LDevice") ? ":" + attr(node, "inst") : QString()));
    // New devices go in after the existing ones but ahead of Association. The second access
    // point's server must stay without devices.
    QCOMPARE(order, (QStringList {"Authentication", "LDevice:Relay", "LDevice:LD1", "LDevice:LD2", "Association"}));
    QVERIFY(server(1)->findChildNodes("LDevice", QString(), QString()).isEmpty());
    // DI3 went with LD1; its member follows it.
    const DomNode *di3 = lnNamed(deviceNamed(QStringLiteral("LD1")), "DI3GGIO3");
    QVERIFY(di3);
    QCOMPARE(attr(di3, "desc"), QStringLiteral("Feeder earthed"));
}

void tst_LogicalDeviceRewrite::foreignTypesSurvive()
{
    open(QStringLiteral("logicaldevices_ed2.cid"));
    runEditor({});
    const QList<DomNode *> sections = panel->document()->findChildNodesRecursively(QStringLiteral("DataTypeTemplates"));
    QCOMPARE(sections.size(), 1);
    QStringList kinds;
    QMap<QString, int> ids;
    for (const DomNode *type : sections.first()->childNodes()) {
        // A kind is noted only when it differs from the one before. Types out of order would
        // therefore lengthen the list: LNodeType, DOType, LNodeType gives three entries, not two.
        if (kinds.isEmpty() || kinds.last() != type->name())
            kinds.append(type->name());
        ids[attr(type, "id")] += 1;
    }
    QCOMPARE(kinds, (QStringList {"LNodeType", "DOType", "DAType", "EnumType"}));
    // A count of 1 rules out both a lost type and one written twice; value() gives 0 for an id
    // that is not there.
    for (const char *id : {"LLN0_Bay", "ENS_Bay", "BayOrigin", "BayModeKind", "BayTag"})
        QVERIFY2(ids.value(id) == 1, id);
    // A type the template has stays the template's; a type nothing kept uses goes.
    QCOMPARE(ids.value("orCategory"), 1);
    QCOMPARE(ids.value("Unused_1"), 0);
    QCOMPARE(attr(deviceNamed(QStringLiteral("Relay"))->childNodes().first(), "lnType"), QStringLiteral("LLN0_Bay"));
}

void tst_LogicalDeviceRewrite::refusedDocuments_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("message");
    // The relay's own device is the one without a desc attribute. Giving Relay a desc leaves no
    // such device, and the editor must refuse the document.
    QTest::newRow("no relay's own device")
        << QByteArray("<LDevice inst=\"Relay\" ldName=\"RelayLD\">")
        << QByteArray("<LDevice inst=\"Relay\" ldName=\"RelayLD\" desc=\"Relay\">") << "no logical device of the relay";
    QByteArray six;
    // The file already has two devices, and LD2 to LD5 add four: 2 + 4 = 6, one more than the
    // limit of five. They are inserted just before the Association element.
    for (int i = 2; i <= 5; ++i)
        six += "<LDevice inst=\"LD" + QByteArray::number(i) + "\" desc=\"LD" + QByteArray::number(i) + "\"/>";
    QTest::newRow("six devices") << QByteArray("<Association") << six + "<Association"
                                 << "6 logical devices";
}

void tst_LogicalDeviceRewrite::refusedDocuments()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, message);
    QByteArray text = scltest::readAll(scltest::dataPath(QStringLiteral("logicaldevices_ed2.cid")));
    // If the data file no longer had this text, replace() would do nothing and the row would test
    // an unaltered document.
    QVERIFY(text.contains(from));
    text.replace(from, to);
    path = dir.filePath(QStringLiteral("refused.cid"));
    QVERIFY(scltest::writeAll(path, text));
    panel->openCidFile(path);
    QVERIFY(panel->document());
    panel->saveHandler();
    const QByteArray before = scltest::readAll(path);
    bool opened = false;
    // Notes whether the editor is on screen while the handler runs, and closes it if so, since an
    // open modal dialog would hang the test.
    QTimer::singleShot(0, panel->logicalNodeEditor(), [&] {
        opened = panel->logicalNodeEditor()->isVisible();
        panel->logicalNodeEditor()->accept();
    });
    panel->editLogicalNodeHandler();
    QVERIFY(!opened);
    QCOMPARE(boxes->texts.size(), 1);
    QVERIFY2(boxes->texts.first().contains(message), qPrintable(boxes->texts.first()));
    panel->saveHandler();
    QCOMPARE(scltest::readAll(path), before);
    // The timer may still be pending if the handler ran no event loop. It is let fire here, while
    // the local variable it writes to still exists.
    QCoreApplication::processEvents();
}

void tst_LogicalDeviceRewrite::indexTableWritesOnlyWhatIsThere()
{
    // A device whose LLN0 has neither substitution attributes nor an Oper: only what is there changes.
    QSharedPointer<DomNode> doc = scltest::parseText(
        "<LDevice inst=\"LD3\"><LN0 lnClass=\"LLN0\" inst=\"\"><DOI name=\"Loc\"><DAI name=\"stVal\"><Private>"
        "<GenericPrivateObject Field1=\"1\" Field2=\"7\"/></Private></DAI></DOI><DOI name=\"Mod\"><DAI name=\"q\">"
        "<Private><GenericPrivateObject Field1=\"1\"/></Private></DAI></DOI></LN0><LN lnClass=\"LPHD\" inst=\"1\"/>"
        "</LDevice>");
    QVERIFY(doc);
    DomNode *ld = doc->childNodes().first();
    // The caller picks the row; the device's inst plays no part. Row 1 gives 2637 for Mod, the
    // value LD2 gets in addedDeviceTakesANode(), although this device is called LD3.
    assignLogicalDeviceIndexes(ld, logicalDeviceIndexTable[1]);
    const DomNode *lln0 = ld->childNodes().first();
    QCOMPARE(field1(lln0, "Loc", "stVal"), QStringLiteral("2539"));
    QCOMPARE(
        lln0->firstChildNamedRecursively("GenericPrivateObject")->attributes().value("Field2"), QStringLiteral("7"));
    QCOMPARE(field1(lln0, "Mod", "q"), QStringLiteral("2637"));
    // The LPHD has no PhyNam to reduce here, yet its type must still change to LPHD_1.
    reduceLphdNamePlate(ld);
    QCOMPARE(attr(ld->childNodes().last(), "lnType"), QStringLiteral("LPHD_1"));
}

// Q_OBJECT is used in a source file, so the moc output has to be included at the end of that same
// file.
QTEST_MAIN(tst_LogicalDeviceRewrite)
#include "tst_logicaldevicerewrite.moc"
