/*
 * Drives a whole SclPanel through edits of station files and checks the resulting document, mainly
 * that names, references and element order stay consistent. A case opens a data file, makes an
 * edit through a model, dialog or handler, then inspects the live node tree or the text obtained
 * by saving it. Handlers that open a modal dialog block until it closes, so a zero-delay timer
 * armed beforehand answers the dialog from inside its event loop. Message boxes go to one catcher
 * shared by all cases and reset before each.
 */
#include "attributemodel.h"
#include "logicalnode.h"
#include "logicalnodedialog.h"
#include "configurationdialog.h"
#include "domnode.h"
#include "messageboxcatcher.h"
#include "sclpanel.h"
#include "sclreader.h"
#include "sclwriter.h"

#include "../common/scltestutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace sclpanel;

// Edits of a relay's CID that sits in a station: another IED's entry first under Communication, the
// relay's Server under its second access point, LN0 with Text and Private, report clients.
class tst_StationEdits : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void renameCarriesReferences_data();
    void renameCarriesReferences();
    void configurationUsesOwnAccessPoint();
    void unchangedConfigurationWritesNothing();
    void ipSentIsTheRelaysOwn();
    void unchangedDatasetsKeepTheFile();
    void datasetsGoWhereTheSchemaOrdersThem();
    void emptyFilesHoldNoDanglingReferences_data();
    void emptyFilesHoldNoDanglingReferences();
    void addedDevicesHoldNoTemplateDatasets();
    void chooserMarksTheChosenName();
    void screenshots();

private:
    void open(SclPanel &panel);
    static QByteArray text(const SclPanel &panel);
    static DomNode *find(const SclPanel &panel, const QString &element, const QString &attribute, const QString &value);

    // Points to the static catcher in init, so it is not owned here and must not be deleted.
    MessageBoxCatcher *boxes = nullptr;
};

void tst_StationEdits::init()
{
    // A function static is built on the first call, when the application object already exists,
    // and the same catcher then serves every case. The reset below keeps texts recorded by one
    // case from failing the next.
    static MessageBoxCatcher catcher;
    boxes = &catcher;
    boxes->reset();
    boxes->answer = QMessageBox::Ok;
}

void tst_StationEdits::open(SclPanel &panel)
{
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_two_aps.cid")));
    QVERIFY(panel.document());
}

QByteArray tst_StationEdits::text(const SclPanel &panel)
{
    // The document is written to a temporary file and read back, so comparisons see what a user's
    // saved file would hold. The folder is deleted on return, hence the content is read before
    // that. A failed save gives an empty array.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.cid"));
    QString error;
    if (!panel.document()->saveToFile(path, error))
        return QByteArray();
    return scltest::readAll(path);
}

DomNode *tst_StationEdits::find(
    const SclPanel &panel, const QString &element, const QString &attribute, const QString &value)
{
    // Takes the first node, in the order the search returns them, whose attribute equals the
    // value, and gives null if there is none. Callers therefore choose a value that singles out
    // the node they want, or accept the first.
    for (DomNode *n : panel.document()->findChildNodesRecursively(element)) {
        if (n->attributes().value(attribute) == value)
            return n;
    }
    return nullptr;
}

void tst_StationEdits::renameCarriesReferences_data()
{
    // The columns element, key and keyValue pick the node; attribute and value are the edit made
    // to it. Each expected string must occur in the saved text and no string in gone may remain
    // there.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("keyValue");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("gone");

    QTest::newRow("logical device, server under the first access point")
        << "relay_ed2.cid"
        << "LDevice"
        << "inst"
        << "Relay"
        << "inst"
        << "LD0" << QStringList{"intAddr=\"LD0/GIGGIO1/ST/Ind1/stVal\"", "ldInst=\"LD0\""}
        << QStringList{"Relay/GIGGIO1", "ldInst=\"Relay\""};
    // The node is found by its prefix GI, and its inst goes from 1 to 2, so addresses naming
    // GIGGIO1 must now say GIGGIO2. The device part, Relay, stays as it was.
    QTest::newRow("GOOSE-input node, server under the first access point")
        << "relay_ed2.cid"
        << "LN"
        << "prefix"
        << "GI"
        << "inst"
        << "2" << QStringList{"intAddr=\"Relay/GIGGIO2/ST/Ind1/stVal\""} << QStringList{"GIGGIO1"};
    // Besides plain ldInst attributes, the device name is embedded in composed texts: the IED name
    // KXx4xx joined with the new inst LD0 gives KXx4xxLD0, which rptID and appID must start with.
    QTest::newRow("logical device") << "relay_two_aps.cid"
                                    << "LDevice"
                                    << "inst"
                                    << "Relay"
                                    << "inst"
                                    << "LD0"
                                    << QStringList{"intAddr=\"LD0/GIGGIO1/ST/Ind1/stVal\"",
                                           "intAddr=\"LD0/GIGGIO1/ST/Ind2/stVal\"", "<GSE cbName=\"GCB1\" desc=\"trip GOOSE\" ldInst=\"LD0\"",
                                           "rptID=\"KXx4xxLD0/LLN0$BR$BRCB1\"", "appID=\"KXx4xxLD0/LLN0.GCB1\"",
                                           "iedName=\"KXx4xx\" ldInst=\"LD0\" lnClass=\"CSWI\""}
                                    << QStringList{"Relay/GIGGIO1", "ldInst=\"Relay\""};
    QTest::newRow("GOOSE-input node") << "relay_two_aps.cid"
                                      << "LN"
                                      << "prefix"
                                      << "GI"
                                      << "inst"
                                      << "2"
                                      << QStringList{"intAddr=\"Relay/GIGGIO2/ST/Ind1/stVal\"",
                                             "intAddr=\"Relay/GIGGIO2/ST/Ind1/q\""}
                                      << QStringList{"GIGGIO1"};
    // The device's log, its GOOSE input node in the substation and a dataset, and named sources.
    QTest::newRow("logical device with a log")
        << "goose_gi2.cid"
        << "LDevice"
        << "inst"
        << "Relay"
        << "inst"
        << "LD0"
        << QStringList{"<LogControl datSet=\"StatUrg\" ldInst=\"LD0\"", "intAddr=\"LD0/GIGGIO2/ST/Ind3/stVal\"",
               "iedName=\"KXx4xx\" ldInst=\"LD0\" lnClass=\"GGIO\" lnInst=\"2\"",
               "ldInst=\"LD0\" lnClass=\"GGIO\" lnInst=\"2\" prefix=\"GI\"",
               "<FCCB cbName=\"GCB1\" ldInst=\"LD0\"", "<Val>KXx4xxLD0/LLN0$GO$GCB1</Val>"}
        << QStringList{"ldInst=\"Relay\"", "Relay/GIGGIO2"};
    QTest::newRow("switch") << "relay_two_aps.cid"
                            << "LN"
                            << "lnClass"
                            << "CSWI"
                            << "inst"
                            << "3"
                            << QStringList{"lnClass=\"CSWI\" lnInst=\"3\""}
                            << QStringList{"lnClass=\"CSWI\" lnInst=\"1\""};
}

void tst_StationEdits::renameCarriesReferences()
{
    QFETCH(QString, file);
    QFETCH(QString, element);
    QFETCH(QString, key);
    QFETCH(QString, keyValue);
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, gone);

    SclPanel panel;
    panel.openCidFile(scltest::dataPath(file));
    QVERIFY(panel.document());
    SclReader reader;
    reader.setRootNode(panel.document());
    // Counted before the edit and required to be above zero; otherwise the equal count checked
    // after the rename could be zero on both sides and prove nothing.
    const int subscriptions = reader.gooseSettings().size();
    QVERIFY(subscriptions > 0);

    DomNode *node = find(panel, element, key, keyValue);
    QVERIFY(node);
    // The edit goes through the panel's attribute table and not straight to the node, because
    // setData on this model is the path under test for carrying references along.
    auto *model = qobject_cast<AttributeModel *>(panel.findChild<QTableView *>()->model());
    QVERIFY(model);
    model->setNode(node);
    // Column 0 holds the attribute name and column 1 its value. The row is looked up by name, so
    // the test does not depend on the order of attributes.
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data().toString() == attribute)
            row = r;
    }
    QVERIFY(row >= 0);
    QVERIFY(model->setData(model->index(row, 1), value, Qt::EditRole));
    QCOMPARE(boxes->texts, QStringList());
    QCOMPARE(node->attributes().value(attribute), value);

    // Read again as after save and reopen: every subscription is still found.
    QCOMPARE(reader.gooseSettings().size(), subscriptions);
    // The checks are plain substring searches, so an expected string that spans several attributes
    // also depends on the order in which the writer puts them.
    const QByteArray written = text(panel);
    for (const QString &e : expected)
        QVERIFY2(written.contains(e.toUtf8()), qPrintable(e));
    for (const QString &g : gone)
        QVERIFY2(!written.contains(g.toUtf8()), qPrintable(g));
}

void tst_StationEdits::configurationUsesOwnAccessPoint()
{
    SclPanel panel;
    open(panel);
    const MainConfig config = panel.configurationEditor()->mainConfig();
    // The file lists another IED's entry first under Communication, so code that simply took the
    // first entry would report that device's access point and address here.
    QCOMPARE(config.iedName(), QStringLiteral("KXx4xx"));
    QCOMPARE(config.apName(), QStringLiteral("AP1"));
    QCOMPARE(config.ip(), QStringLiteral("192.168.2.10"));
    QCOMPARE(config.macAddress(), QStringLiteral("00-11-22-33-44-55"));
}

void tst_StationEdits::unchangedConfigurationWritesNothing()
{
    SclPanel panel;
    open(panel);
    const QByteArray before = text(panel);
    // Must be armed before the handler is called: the handler does not return while its dialog is
    // open, and the timer fires in the dialog's event loop. Armed afterwards, it would never run.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->accept();
    });
    panel.editConfigurationHandler();
    // Accepting the dialog without a change must leave the saved text identical byte for byte.
    QCOMPARE(text(panel), before);

    // A changed IED name is carried to everything that names the IED.
    MainConfig config = panel.configurationEditor()->mainConfig();
    config.setIedName(QStringLiteral("REL1"));
    config.setIp(QStringLiteral("192.168.2.11"));
    panel.configurationEditor()->setMainConfig(config);
    QTimer::singleShot(0, [] { qobject_cast<QDialog *>(QApplication::activeModalWidget())->accept(); });
    panel.editConfigurationHandler();
    const QByteArray after = text(panel);
    // The other IED's entry and its address must survive the rename untouched. Either order of the
    // two attributes is accepted.
    QVERIFY(after.contains("<ConnectedAP apName=\"S1\" iedName=\"BAY1\">") || after.contains("iedName=\"BAY1\" apName=\"S1\""));
    QVERIFY(after.contains("10.10.1.31"));
    QVERIFY(after.contains("192.168.2.11"));
    // Searching for the bare old name covers each place it may be embedded, such as the rptID
    // checked next, where REL1 replaces only the leading part and Relay stays.
    QVERIFY(!after.contains("KXx4xx"));
    QVERIFY(after.contains("rptID=\"REL1Relay/LLN0$BR$BRCB1\""));
    SclReader reader;
    reader.setRootNode(panel.document());
    // Finding the relay's own entry and both subscriptions again shows that the renamed parts
    // still refer to each other.
    QVERIFY(reader.mainConnectedAp());
    QCOMPARE(reader.gooseSettings().size(), 2);
}

void tst_StationEdits::ipSentIsTheRelaysOwn()
{
    SclPanel panel;
    open(panel);
    for (QCheckBox *box : panel.configurationEditor()->findChildren<QCheckBox *>()) {
        if (box->text().startsWith(QLatin1String("Set IP configuration")))
            box->setChecked(true);
    }
    QSignalSpy written(&panel, &SclPanel::writeToDatabase);
    panel.sendToRelayHandler();
    // Four writes are expected in all. The first carries the IP address as its second argument, in
    // the word form addressWords produces, and it must be the relay's address and not that of the
    // entry listed first.
    QCOMPARE(written.size(), 4);
    QCOMPARE(written.at(0).at(1).toStringList(), SclPanel::addressWords(QStringLiteral("192.168.2.10")));
}

void tst_StationEdits::unchangedDatasetsKeepTheFile()
{
    SclPanel panel;
    open(panel);
    SclReader reader;
    reader.setRootNode(panel.document());
    // The relay's Server is under its second access point: its datasets are found all the same.
    QCOMPARE(reader.datasets().size(), 2);
    const QByteArray before = text(panel);
    QTimer::singleShot(0, [] { qobject_cast<QDialog *>(QApplication::activeModalWidget())->accept(); });
    panel.editDatasetHandler();
    QCOMPARE(boxes->texts, QStringList());
    const QByteArray after = text(panel);
    // These are details around the datasets, such as report clients, descriptions and buffer
    // options, that would be lost if control blocks were rebuilt instead of kept.
    for (const char *kept : {"<ClientLN", "bufOvfl=\"true\"", "desc=\"urgent states\"", "gi=\"true\"",
             "desc=\"trip\"", "desc=\"trip GOOSE\"", "<RptEnabled max=\"5\">"})
        QVERIFY2(after.contains(kept), kept);
    // A count above two would mean the datasets were written again beside the existing ones.
    QCOMPARE(after.count("<DataSet"), 2);

    // The clean-up that follows an extraction writes the datasets the same way.
    panel.clearEmptyDatasets();
    QCOMPARE(text(panel), after);
}

void tst_StationEdits::datasetsGoWhereTheSchemaOrdersThem()
{
    SclPanel panel;
    open(panel);
    SclWriter writer;
    writer.setRootNode(panel.document());
    SclReader reader;
    reader.setRootNode(panel.document());
    QVERIFY(reader.mainLDevice());
    // Writes back the datasets just read, without a dialog, so the order checked below comes from
    // the writer alone.
    QVERIFY(writer.writeDatasets(reader.datasets()));
    QStringList names;
    for (const DomNode *c : reader.mainLDevice()->firstChildNamed(QStringLiteral("LN0"))->childNodes())
        names.append(c->name());
    // Datasets belong after Text and Private and before the first ReportControl. Simply appending
    // them would put them behind GSEControl.
    QCOMPARE(names,
        QStringList({"Text", "Private", "DataSet", "DataSet", "ReportControl", "DOI", "Inputs", "GSEControl"}));
    QStringList address;
    for (const DomNode *c : reader.mainConnectedAp()->childNodes())
        address.append(c->name());
    QCOMPARE(address, QStringList({"Address", "GSE", "PhysConn"}));
}

namespace {

// Every reference of every IED's datasets and control blocks to something the document does not hold.
QStringList danglingReferences(const DomNode *root)
{
    QStringList result;
    for (const DomNode *ied : root->findChildNodesRecursively(QStringLiteral("IED"))) {
        const QString iedName = ied->attributes().value("name");
        // Collects every node of the IED as device/node, for example Relay/GIGGIO1. The set is
        // complete before any FCDA is checked, since a dataset may name a node in another device
        // of the same IED.
        QSet<QString> nodes;
        for (const DomNode *ld : ied->findChildNodesRecursively(QStringLiteral("LDevice"))) {
            for (const DomNode *n : ld->childNodes())
                nodes.insert(ld->attributes().value("inst") + "/" + LogicalNode::fullName(n));
        }
        for (const DomNode *fcda : ied->findChildNodesRecursively(QStringLiteral("FCDA"))) {
            const NodeAttributes &a = fcda->attributes();
            const QString name = a.value("ldInst") + "/" + a.value("prefix") + a.value("lnClass") + a.value("lnInst");
            if (!nodes.contains(name))
                result << "FCDA " + name;
        }
        for (const DomNode *ld : ied->findChildNodesRecursively(QStringLiteral("LDevice"))) {
            const QString stem = iedName + ld->attributes().value("inst") + "/";
            for (const DomNode *rc : ld->findChildNodesRecursively(QStringLiteral("ReportControl"))) {
                const QString dataSet = rc->attributes().value("datSet");
                if (rc->parentNode()->findChildNodes("DataSet", "name", dataSet).isEmpty())
                    result << "datSet " + dataSet;
                // An ID is free text; one made of the IED's name and a device names that device.
                const QString id = rc->attributes().value("rptID");
                // Inside device LD0 of KXx4xx the stem is KXx4xxLD0/, so KXx4xxRelay/LLN0$BR$BRCB1
                // is reported. An ID without a slash, or one that does not begin with the IED
                // name, is accepted as free text.
                if (id.startsWith(iedName) && id.contains('/') && !id.startsWith(stem))
                    result << "rptID " + rc->attributes().value("rptID");
            }
        }
    }
    return result;
}

} // namespace

void tst_StationEdits::emptyFilesHoldNoDanglingReferences_data()
{
    QTest::addColumn<int>("edition");
    QTest::newRow("edition 1") << 1;
    QTest::newRow("edition 2") << 2;
}

void tst_StationEdits::emptyFilesHoldNoDanglingReferences()
{
    QFETCH(int, edition);
    SclPanel panel;
    // The template itself is whole.
    QCOMPARE(danglingReferences(panel.templateOfEdition(edition).data()), QStringList());
    panel.openEmptyFileHandler(edition);
    QVERIFY(panel.document());
    QCOMPARE(danglingReferences(panel.document().data()), QStringList());
}

void tst_StationEdits::addedDevicesHoldNoTemplateDatasets()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("logicaldevices_ed2.cid")));
    QVERIFY(panel.document());
    // Runs inside the editor's modal loop, adding a device as a user would and then accepting. The
    // new device is expected to be named LD2.
    QTimer::singleShot(0, panel.logicalNodeEditor(), [&panel] {
        panel.logicalNodeEditor()->addLogicalDevice();
        panel.logicalNodeEditor()->accept();
    });
    panel.editLogicalNodeHandler();
    const DomNode *added = nullptr;
    for (const DomNode *ld : panel.document()->findChildNodesRecursively(QStringLiteral("LDevice"))) {
        if (ld->attributes().value("inst") == QLatin1String("LD2"))
            added = ld;
    }
    QVERIFY(added);
    const DomNode *ln0 = added->firstChildNamed(QStringLiteral("LN0"));
    QVERIFY(ln0);
    // Without datasets there must be no report control either, since its datSet would name
    // nothing.
    QVERIFY(!ln0->firstChildNamed(QStringLiteral("DataSet")));
    QVERIFY(!ln0->firstChildNamed(QStringLiteral("ReportControl")));
    const QStringList dangling = danglingReferences(panel.document().data());
    QVERIFY2(dangling.isEmpty(), qPrintable(dangling.join(", ")));
}

void tst_StationEdits::chooserMarksTheChosenName()
{
    SclPanel panel;
    // Read inside the chooser, checked after it closed: a failed check must not leave it open.
    QVector<bool> bold;
    QTimer::singleShot(0, [&] {
        auto *chooser = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Returning early leaves the list empty, so the comparison at the end fails rather than
        // passing unnoticed.
        if (!chooser)
            return;
        const QList<QRadioButton *> buttons = chooser->findChildren<QRadioButton *>();
        if (buttons.size() == 2) {
            // Two flags are taken before the click and two after. The expected true, false, false,
            // true means that bold starts on the first name and moves to the second when that is
            // chosen.
            bold << buttons.at(0)->font().bold() << buttons.at(1)->font().bold();
            buttons.at(1)->click();
            bold << buttons.at(0)->font().bold() << buttons.at(1)->font().bold();
        }
        chooser->reject();
    });
    panel.extractCidFile(scltest::dataPath(QStringLiteral("station.scd")));
    QCOMPARE(bold, QVector<bool>({true, false, false, true}));
}

// Pictures of the panel's windows over a station, for a person to look at: KX_SCREENSHOTS names the folder.
void tst_StationEdits::screenshots()
{
    const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
    // An ordinary run skips this case, as it only writes pictures when the environment variable is
    // set.
    if (shots.isEmpty())
        QSKIP("KX_SCREENSHOTS names no folder");
    SclPanel panel;
    // The IED chooser of a station with two relays.
    bool chooserSeen = false;
    QTimer::singleShot(0, [&] {
        QWidget *chooser = QApplication::activeModalWidget();
        QVERIFY(chooser);
        chooserSeen = chooser->grab().save(shots + "/iedchooser.png");
        qobject_cast<QDialog *>(chooser)->accept();
    });
    panel.extractCidFile(scltest::dataPath(QStringLiteral("station.scd")));
    QVERIFY(chooserSeen);

    open(panel);
    panel.resize(1000, 600);
    panel.show();
    QVERIFY(panel.grab().save(shots + "/panel.png"));
    ConfigurationDialog *configuration = panel.configurationEditor();
    configuration->show();
    QVERIFY(configuration->grab().save(shots + "/configuration_ed2.png"));
    configuration->hide();

    LogicalNodeDialog *nodes = panel.logicalNodeEditor();
    QTimer::singleShot(0, nodes, [&] {
        QVERIFY(nodes->grab().save(shots + "/logicalnodes.png"));
        nodes->reject();
    });
    panel.openCidFile(scltest::dataPath(QStringLiteral("logicaldevices_ed2.cid")));
    panel.editLogicalNodeHandler();
}

QTEST_MAIN(tst_StationEdits)
#include "tst_stationedits.moc"
