/*
 * Checks how ScdHandler cuts one IED out of a station file and turns it into a CID tree built on
 * an edition 1 or edition 2 template. The templates are loaded once in initTestCase and shared by
 * the tests; most tests go through extract(), which sets up a fresh handler with a scripted
 * chooser. The resulting tree is then checked directly and through SclReader, which shows the
 * logical nodes and GOOSE inputs as a user of the CID would read them. Input comes from
 * station.scd or from small files written to a temporary directory. The error text needs care
 * throughout, since it can be filled although a tree is returned.
 */
#include "domnode.h"
#include "logicalnode.h"
#include "scdhandler.h"
#include "sclreader.h"

#include "../common/scltestutil.h"

#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace sclpanel;

namespace {

QSharedPointer<DomNode> loadTemplate(const char *path)
{
    // The parse message is dropped; initTestCase tests the returned pointer instead.
    QString error;
    return QSharedPointer<DomNode>(DomNode::parseFile(QLatin1String(path), error));
}

// An SCD with one relay IED (REL1, edition 2) and a publisher whose dataset has `members` boolean
// values, each a dataset member of its own; `subscribed` says whether the publisher names REL1.
QByteArray generatedScd(int members, bool subscribed)
{
    QByteArray fcdas;
    QByteArray objects;
    // Every member needs both an FCDA and a data object of the same name, or its type could not be
    // looked up. Names count from 1 while positions in the dataset count from 0, so Ind1 has index
    // 0.
    for (int i = 0; i < members; ++i) {
        fcdas += QStringLiteral("<FCDA ldInst=\"CTRL\" lnClass=\"GGIO\" lnInst=\"1\" doName=\"Ind%1\" daName=\"stVal\" "
                                "fc=\"ST\"/>")
                     .arg(i + 1)
                     .toLatin1();
        objects += QStringLiteral("<DO name=\"Ind%1\" type=\"SPS\"/>").arg(i + 1).toLatin1();
    }
    // REL1 gets a ConnectedAP although the test is about subscriptions, because extraction stops
    // with an error for an IED that has none.
    return "<SCL xmlns:G=\"urn:g\"><Header id=\"S\"/><Communication><SubNetwork name=\"N\">"
           "<ConnectedAP iedName=\"PUB\" apName=\"AP\"><GSE ldInst=\"CTRL\" cbName=\"G1\"><Address>"
           "<P type=\"APPID\">0010</P></Address></GSE></ConnectedAP>"
           "<ConnectedAP iedName=\"REL1\" apName=\"AP1\"/></SubNetwork></Communication>"
           "<IED name=\"PUB\" manufacturer=\"Other\"><AccessPoint name=\"AP\"><Server><LDevice inst=\"CTRL\">"
           "<LN0 lnClass=\"LLN0\" inst=\"\"><DataSet name=\"D\">"
        + fcdas + "</DataSet><GSEControl name=\"G1\" datSet=\"D\" confRev=\"1\">"
        + (subscribed ? "<IEDName>REL1</IEDName>" : "<IEDName>OTHER</IEDName>")
        + "</GSEControl></LN0><LN lnClass=\"GGIO\" inst=\"1\" lnType=\"GG\"/></LDevice></Server></AccessPoint></IED>"
          "<IED name=\"REL1\" manufacturer=\"Rizeve\" originalSclVersion=\"2007\"><AccessPoint name=\"AP1\"><Server>"
          "<LDevice inst=\"Relay\"><LN0 lnClass=\"LLN0\" inst=\"\"><DOI name=\"NamPlt\"><DAI name=\"vendor\">"
          "<Private><G:GenericPrivateObject Field1=\"2000000001\"/></Private></DAI></DOI></LN0>"
          "</LDevice></Server></AccessPoint></IED><DataTypeTemplates><LNodeType id=\"GG\" lnClass=\"GGIO\">"
        + objects
        + "</LNodeType><DOType id=\"SPS\" cdc=\"SPS\"><DA name=\"stVal\" bType=\"BOOLEAN\" fc=\"ST\"/></DOType>"
          "</DataTypeTemplates></SCL>";
}

} // namespace

class tst_ScdHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void extractEdition2();
    void extractEdition1();
    void chooserClosed();
    void chooserDialog();
    void singleIedWithoutChooser();
    void failures_data();
    void failures();
    void noConnectedAp();
    void inputsLimitedTo64();
    void notSubscribedKeepsSettings();

private:
    // By default this picks REL1 and does not report the names that were offered. The error
    // argument is passed on untouched, so a caller can preset it and see whether the handler
    // changed it.
    QSharedPointer<DomNode> extract(const QString &path, QString &error, const QString &pick = QStringLiteral("REL1"),
        QStringList *offered = nullptr, const QString &manufacturer = "Rizeve");

    // The handlers receive only weak references to the templates, so these members keep them alive
    // for as long as the tests run.
    QSharedPointer<DomNode> m_ed1;
    QSharedPointer<DomNode> m_ed2;
    // Holds the generated station files and the saved CID, and is removed with the test object.
    QTemporaryDir m_dir;
};

void tst_ScdHandler::initTestCase()
{
    m_ed1 = loadTemplate(":/files/mSERVER.CID");
    m_ed2 = loadTemplate(":/files/mSERVER_ED2.CID");
    // When initTestCase fails, Qt Test runs none of the test functions, so they can rely on both
    // templates being there.
    QVERIFY(m_ed1 && m_ed2);
    QCOMPARE(m_ed2->firstChildNamedRecursively("IED")->attributes().value("manufacturer"), QStringLiteral("Rizeve"));
}

QSharedPointer<DomNode> tst_ScdHandler::extract(
    const QString &path, QString &error, const QString &pick, QStringList *offered, const QString &manufacturer)
{
    ScdHandler handler;
    handler.setManufacturer(manufacturer);
    handler.setEdition1Template(m_ed1.toWeakRef());
    handler.setEdition2Template(m_ed2.toWeakRef());
    // Stands in for the dialog so that no window opens. An empty pick means that the user closed
    // the chooser.
    handler.setIedChooser([pick, offered](const QStringList &names) {
        if (offered)
            *offered = names;
        return pick;
    });
    return handler.extractIed(path, error);
}

void tst_ScdHandler::extractEdition2()
{
    QString error;
    QStringList offered;
    // A tree comes back together with a non-empty error: the text here lists what was left out and
    // does not mean that the extraction failed.
    const QSharedPointer<DomNode> cid = extract(scltest::dataPath("station.scd"), error, "REL1", &offered);
    QVERIFY(cid);
    // PUB1 is in the same file but has another manufacturer, so it is not offered.
    QCOMPARE(offered, QStringList({"REL1", "REL2"}));
    // The one logical node the template has no counterpart for is named and left out; so are the
    // published members the relay's input word cannot hold: the same rule as the editor's import.
    QVERIFY2(error.contains(QStringLiteral("Relay/MMXU1 (private field 1: 2000000999)")), qPrintable(error));
    for (const char *refused : {"PUB1 CTRL/GGIO1.C.q (data index 3, unknown data type)",
             "PUB1 CTRL/GGIO1.G.t (data index 3, unknown data type)",
             "PUB1 CTRL/GGIO1.H.stVal (data index 4, unknown data type)",
             "PUB1 CTRL/GGIO9.A.stVal (data index 5, unknown data type)"})
        QVERIFY2(error.contains(QLatin1String(refused)), refused);

    QCOMPARE(cid->childNodes().size(), 1);
    const DomNode *scl = cid->childNodes().first();
    const DomNode *templateScl = m_ed2->firstChildNamed("SCL");
    // The root element follows the template and not the station file: equal numbers of attributes
    // and namespace declarations, and none of the station's own, such as owner.
    QCOMPARE(scl->attributes().size(), templateScl->attributes().size());
    QCOMPARE(scl->attributes().value("xmlns:station"), QString());
    QVERIFY(!scl->attributes().contains("owner"));
    QCOMPARE(scl->namespaceDeclarations().size(), templateScl->namespaceDeclarations().size());
    QStringList order;
    for (const DomNode *c : scl->childNodes())
        order << c->name();
    // The SCL schema prescribes this sequence of child elements, so the order matters and not just
    // their presence.
    QCOMPARE(order, QStringList({"Header", "Communication", "IED", "DataTypeTemplates"}));
    const DomNode *header = scl->firstChildNamed("Header");
    // The id comes from the station file, while the child elements of its Header are not taken
    // over.
    QCOMPARE(header->attributes().value("id"), QStringLiteral("Station"));
    QVERIFY(header->childNodes().isEmpty());

    // Only the IED's first ConnectedAP, in a bare copy of its SubNetwork.
    const DomNode *communication = scl->firstChildNamed("Communication");
    QCOMPARE(communication->childNodes().size(), 1);
    const DomNode *subNetwork = communication->childNodes().first();
    QCOMPARE(subNetwork->attributes().value("name"), QStringLiteral("StationBus"));
    QCOMPARE(subNetwork->childNodes().size(), 1);
    const DomNode *cap = subNetwork->childNodes().first();
    QCOMPARE(cap->attributes().value("iedName"), QStringLiteral("REL1"));
    QCOMPARE(cap->firstChildNamedRecursively("P")->text(), QStringLiteral("192.168.2.31"));
    QVERIFY(cap->firstChildNamed("PhysConn"));

    const DomNode *ied = scl->firstChildNamed("IED");
    QCOMPARE(ied->attributes().value("name"), QStringLiteral("REL1"));
    QCOMPARE(scl->findChildNodes("IED", "", "").size(), 1);
    QCOMPARE(scl->firstChildNamed("DataTypeTemplates")->childNodes().size(),
        templateScl->firstChildNamed("DataTypeTemplates")->childNodes().size());

    SclReader reader;
    // The reader gets a weak reference, so cid has to stay in scope while the reader is used.
    reader.setRootNode(cid.toWeakRef());
    QHash<QString, QString> types;
    // Maps the full name of each logical node to its type. The types expected below are ids that
    // the result's own DataTypeTemplates must contain, which the loop further down checks for each
    // node.
    for (const LogicalNode *n : reader.findLogicalNodes("REL1", "Relay", "", ""))
        types.insert(LogicalNode::fullName(n), n->attributes().value("lnType"));
    QCOMPARE(types.value("LLN0"), QStringLiteral("LLN0_0"));
    QCOMPARE(types.value("LPHD1"), QStringLiteral("LPHD_1"));
    QCOMPARE(types.value("IRFGGIO1"), QStringLiteral("GGIO_IRF"));
    QCOMPARE(types.value("CSWI1"), QStringLiteral("CSWI_3"));
    // Matches the message above: the node reported as having no counterpart must not appear in the
    // tree.
    QVERIFY(!types.contains("MMXU1"));
    // No node of the result names a type the result does not hold.
    for (const QString &type : qAsConst(types))
        QVERIFY2(!scl->firstChildNamed("DataTypeTemplates")->findChildNodes("LNodeType", "id", type).isEmpty(),
            qPrintable(type));
    QCOMPARE(types.value("GIGGIO1"), QStringLiteral("GGIO_GI"));
    // 3 stands for sbo-with-enhanced-security. That model selects with SBOw and can be cancelled,
    // so the switch position has to carry both structures.
    QCOMPARE(int(reader.objectControlModel()), 3);
    const DomNode *pos = reader.controllableSwitches().first()->firstChildNamed("DOI");
    QVERIFY(pos->findChildNodes("SDI", "name", "Cancel").size() == 1);
    QVERIFY(pos->findChildNodes("SDI", "name", "SBOw").size() == 1);

    // Input 1 was configured already; the five published members the relay can take go to 2 to 6 by
    // APPID and index. The double-point position is not among them.
    const GooseSettings settings = reader.gooseSettings();
    // One existing input and five imported ones. The existing one stays first with its APPID
    // 0x9009, although that is higher than those of the imported ones.
    QCOMPARE(settings.size(), 6);
    QCOMPARE(settings.at(0).inputNumber(), 1);
    QCOMPARE(settings.at(0).field3().value(), unsigned(0x9009));
    QCOMPARE(settings.at(0).gooseControlBlockRef(), QStringLiteral("BAY9CTRL/LLN0$GO$G9"));
    // Sorted by APPID and then by index, the order in which inputs are handed out. The first row
    // has a quality offset of 1 and the next one jumps to index 2, so index 1 gets no input of its
    // own.
    const struct
    {
        unsigned appId;
        unsigned index;
        unsigned quality;
    } expected[] = {{0x3001, 0, 1}, {0x3001, 2, 0}, {0x3002, 0, 0}, {0x3002, 1, 0}, {0x3002, 2, 0}};
    for (int i = 0; i < 5; ++i) {
        // Entry 0 is the existing input, so row i is found at i + 1 and has input number i + 2:
        // row 0 is settings.at(1) with input 2.
        const GooseSetting &s = settings.at(i + 1);
        QCOMPARE(s.inputNumber(), i + 2);
        QCOMPARE(s.field3().appId(), expected[i].appId);
        QCOMPARE(s.field3().dataIdx(), expected[i].index);
        QCOMPARE(s.field3().nextIndexQuality(), expected[i].quality);
        QCOMPARE(s.extRef().iedName(), QStringLiteral("PUB1"));
    }
    // The reference is made of the IED name joined to the logical device, then LLN0, GO and the
    // control block name: PUB1 and CTRL give PUB1CTRL.
    QCOMPARE(settings.at(1).gooseControlBlockRef(), QStringLiteral("PUB1CTRL/LLN0$GO$GCB1"));
    QCOMPARE(settings.at(1).field4().confRev(), 10000u);
    QCOMPARE(settings.at(3).field3().dataType(), GooseDataType::Integer);
    for (const GooseSetting &s : settings)
        QVERIFY(s.field3().dataType() != GooseDataType::Unknown);

    // The result saves like any CID.
    QString saveError;
    QVERIFY(cid->saveToFile(m_dir.filePath("rel1.cid"), saveError));
}

void tst_ScdHandler::extractEdition1()
{
    QString error;
    const QSharedPointer<DomNode> cid = extract(scltest::dataPath("station.scd"), error, "REL2");
    QVERIFY(cid);
    // Unlike REL1, this IED loses nothing on the way, so the text stays empty.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const DomNode *scl = cid->firstChildNamed("SCL");
    // An edition 1 file has no version attribute on its root, which shows that the edition 1
    // template was used.
    QVERIFY(!scl->attributes().contains("version"));
    SclReader reader;
    reader.setRootNode(cid.toWeakRef());
    QCOMPARE(reader.findLogicalNodes("REL2", "Relay", "", "").at(1)->attributes().value("lnType"),
        QStringLiteral("GGIO_IRF"));
    // Edition 1: no subscriptions imported although the publisher names REL2.
    QCOMPARE(cid->firstChildNamedRecursively("Inputs"), nullptr);
    QVERIFY(cid->findChildNodesRecursively("LN").size() == 1);
}

void tst_ScdHandler::chooserClosed()
{
    // The preset text tells a closed chooser from a failure: both return no tree, but closing
    // leaves the error as it was.
    QString error = QStringLiteral("keep");
    QVERIFY(!extract(scltest::dataPath("station.scd"), error, QString()));
    QCOMPARE(error, QStringLiteral("keep"));
}

// The handler's own chooser, named after the standard: IEC 61850.
void tst_ScdHandler::chooserDialog()
{
    ScdHandler handler;
    handler.setManufacturer("Rizeve");
    handler.setEdition1Template(m_ed1.toWeakRef());
    handler.setEdition2Template(m_ed2.toWeakRef());
    QString title;
    QStringList choices;
    // Queued before the call because the handler's modal dialog blocks until it is closed; the
    // timer fires inside the dialog's own event loop. The captured locals are still alive then, as
    // extractIed has not returned. Without an active dialog the title stays empty and the
    // comparison below fails.
    QTimer::singleShot(0, &handler, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        for (const QRadioButton *button : dialog->findChildren<QRadioButton *>())
            choices << button->text();
        // Ends the modal loop so that extractIed can return. The title and choices have been
        // copied by then.
        dialog->reject();
    });
    QString error = QStringLiteral("keep");
    QVERIFY(!handler.extractIed(scltest::dataPath("station.scd"), error));
    QCOMPARE(title, QStringLiteral("IEC 61850"));
    QVERIFY(choices.size() > 1);
}

void tst_ScdHandler::singleIedWithoutChooser()
{
    ScdHandler handler;
    // PUB1 is the only IED of this manufacturer in the file, so there is nothing to choose.
    handler.setManufacturer("Other");
    handler.setEdition1Template(m_ed1.toWeakRef());
    handler.setEdition2Template(m_ed2.toWeakRef());
    bool asked = false;
    handler.setIedChooser([&asked](const QStringList &) {
        asked = true;
        // An empty answer would cancel the extraction, so a returned tree also speaks against the
        // chooser having been asked.
        return QString();
    });
    QString error;
    const QSharedPointer<DomNode> cid = handler.extractIed(scltest::dataPath("station.scd"), error);
    QVERIFY(cid);
    QVERIFY(!asked);
    QCOMPARE(cid->firstChildNamedRecursively("IED")->attributes().value("name"), QStringLiteral("PUB1"));
}

void tst_ScdHandler::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("message");
    // The messages are compared in full, so rewording one in the handler has to be followed here.
    QTest::newRow("missing") << QStringLiteral("/nonexistent/x.scd") << "Rizeve"
                             << "Cannot open file";
    QTest::newRow("no manufacturer") << scltest::dataPath("station.scd") << "Nobody"
                                     << "No IED node with manufacturer named Nobody found";
}

void tst_ScdHandler::failures()
{
    QFETCH(QString, path);
    QFETCH(QString, manufacturer);
    QFETCH(QString, message);
    QString error;
    QVERIFY(!extract(path, error, "REL1", nullptr, manufacturer));
    QCOMPARE(error, message);

    // Malformed XML gives the reader's message and no tree.
    error.clear();
    QVERIFY(!extract(scltest::dataPath("bad_mismatched.xml"), error));
    QVERIFY(!error.isEmpty());
}

void tst_ScdHandler::noConnectedAp()
{
    const QString path = m_dir.filePath("lone.scd");
    // The IED is found and picked, but Communication is empty, so the search for its ConnectedAP
    // is what fails.
    QVERIFY(
        scltest::writeAll(path, "<SCL><Header/><Communication/><IED name=\"LONE\" manufacturer=\"Rizeve\"/></SCL>"));
    QString error;
    QVERIFY(!extract(path, error, "LONE"));
    QCOMPARE(error, QStringLiteral("No ConnectedAP@iedName LONE found"));
}

void tst_ScdHandler::inputsLimitedTo64()
{
    const QString path = m_dir.filePath("many.scd");
    // 70 members are six more than the 64 inputs. The surplus is counted in the error text, and
    // the tree is still returned with the first 64.
    QVERIFY(scltest::writeAll(path, generatedScd(70, true)));
    QString error;
    const QSharedPointer<DomNode> cid = extract(path, error);
    QVERIFY(cid);
    QVERIFY2(error.contains(QStringLiteral("6 GOOSE subscriptions")), qPrintable(error));
    SclReader reader;
    reader.setRootNode(cid.toWeakRef());
    const GooseSettings settings = reader.gooseSettings();
    QCOMPARE(settings.size(), 64);
    for (int i = 0; i < 64; ++i) {
        // Inputs count from 1 and data indexes from 0: member Ind1 has index 0 and goes to input
        // 1, member Ind64 has index 63 and goes to input 64.
        QCOMPARE(settings.at(i).inputNumber(), i + 1);
        QCOMPARE(settings.at(i).field3().dataIdx(), unsigned(i));
    }
    const DomNode *gi = reader.mainLDevice()->findChildNodes("LN", "prefix", "GI").first();
    // The limit must hold in the other places too: no 65th data object in the GI node, and exactly
    // 64 entries under Inputs.
    QCOMPARE(gi->findChildNodes("DOI", "name", "Ind65").size(), 0);
    QCOMPARE(cid->firstChildNamedRecursively("Inputs")->childNodes().size(), 64);
}

void tst_ScdHandler::notSubscribedKeepsSettings()
{
    const QString path = m_dir.filePath("none.scd");
    // The publisher lists OTHER as its subscriber. Having no subscription is no error, so the text
    // stays empty and no Inputs element is created.
    QVERIFY(scltest::writeAll(path, generatedScd(3, false)));
    QString error;
    const QSharedPointer<DomNode> cid = extract(path, error);
    QVERIFY(cid);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(cid->firstChildNamedRecursively("Inputs"), nullptr);
    SclReader reader;
    reader.setRootNode(cid.toWeakRef());
    QVERIFY(reader.gooseSettings().isEmpty());
}

// Needs the full QApplication, because chooserDialog opens a real dialog.
QTEST_MAIN(tst_ScdHandler)
#include "tst_scdhandler.moc"
