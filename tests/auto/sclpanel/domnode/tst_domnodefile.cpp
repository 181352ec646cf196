/*
 * Checks reading XML files into a node tree and writing them back in one canonical form. The usual
 * path is parseFile(), which returns a tree the caller owns or null with a message in error, then
 * saveToFile(), which can also change attributes in the tree it writes. Malformed, over-expanded
 * and too deeply nested input has to end in null and a message, and a save that fails part-way has
 * to leave the old target bytes alone. The tests rely on the C locale and the temporary directory
 * that initTestCase() sets up or checks first.
 */
#include "domnode.h"
#include "ied.h"

#include "../common/scltestutil.h"
#include "fulldisk.h"

#include <QBuffer>
#include <QLocale>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

using namespace sclpanel;
using scltest::dataPath;
using scltest::readAll;

class tst_DomNodeFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTripIsStable_data();
    void roundTripIsStable();
    void canonicalForm();
    void readingKeepsWhatTheEditorNeeds();
    void editableAttributes();
    void ldNameAndRevision();
    void malformed_data();
    void malformed();
    void entityExpansionRefused();
    void externalEntityNotResolved();
    void deepNestingRefused();
    void cannotOpen();
    void failedSaveKeepsOldFile();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void saveNodeCanonically();

private:
    // Shared by the tests and removed with the object. Tests that write here use different file
    // names, and cannotOpen() relies on missing.cid and the directory "no" never being created.
    QTemporaryDir m_dir;
};

void tst_DomNodeFile::initTestCase()
{
    // The program runs with the C locale as default; attribute order depends on it.
    QLocale::setDefault(QLocale::c());
    QVERIFY(m_dir.isValid());
}

void tst_DomNodeFile::roundTripIsStable_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("edition 2") << QStringLiteral("relay_ed2.cid");
    QTest::newRow("edition 1") << QStringLiteral("relay_ed1.cid");
    QTest::newRow("mixed content") << QStringLiteral("mixed_content.xml");
}

void tst_DomNodeFile::roundTripIsStable()
{
    QFETCH(QString, file);
    QString error;
    QScopedPointer<DomNode> first(DomNode::parseFile(dataPath(file), error));
    QVERIFY2(first, qPrintable(error));
    const QString once = m_dir.filePath(file + QStringLiteral(".1"));
    const QString twice = m_dir.filePath(file + QStringLiteral(".2"));
    QVERIFY2(first->saveToFile(once, error), qPrintable(error));
    QVERIFY(error.isEmpty());
    QScopedPointer<DomNode> second(DomNode::parseFile(once, error));
    QVERIFY2(second, qPrintable(error));
    QVERIFY(second->saveToFile(twice, error));
    // The two outputs are compared with each other, not with the input, because writing sorts
    // attributes and normalises white space. What counts is that reading the canonical form and
    // writing it again changes nothing.
    const QByteArray a = readAll(once);
    QVERIFY(!a.isEmpty());
    QCOMPARE(readAll(twice), a);
    // Saving the same tree again gives the same bytes too.
    QVERIFY(second->saveToFile(twice, error));
    // A save may touch the ldName attributes in the tree, so this one can start from a tree the
    // previous save has altered.
    QCOMPARE(readAll(twice), a);
}

void tst_DomNodeFile::canonicalForm()
{
    QString error;
    QScopedPointer<DomNode> doc(DomNode::parseFile(dataPath(QStringLiteral("mixed_content.xml")), error));
    QVERIFY2(doc, qPrintable(error));
    const QString out = m_dir.filePath(QStringLiteral("mixed.out"));
    QVERIFY(doc->saveToFile(out, error));
    const QByteArray bytes = readAll(out);

    // Attributes are sorted character by character: Zeta comes before alpha because capitals sort
    // first, and n10 before n2 because 1 is less than 2. Namespace declarations stand before the
    // attributes, the text of a mixed element goes after its children, and an element without
    // content collapses to one tag. A tab or line break inside an attribute value is written as a
    // character reference, since a parser would otherwise turn it into a space.
    const QByteArray expected
        = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<SCL Zeta=\"z\" alpha=\"a\" n10=\"ten\" n2=\"two\" version=\"2007\">\n"
                            "\t<Header id=\"H\"/>\n"
                            "\t<Padded>inner  spaces stay</Padded>\n"
                            "\t<Blank/>\n"
                            "\t<Mixed>\n"
                            "\t\t<Child/>after</Mixed>\n"
                            "\t<Cdata>a &lt; b &amp; c</Cdata>\n"
                            "\t<CdataMixed>tail</CdataMixed>\n"
                            "\t<Amp>fish &amp; chips</Amp>\n"
                            "\t<Ent>Rizeve &amp; Co</Ent>\n"
                            "\t<Latin>Gr\xc3\xbcn caf\xc3\xa9 \xc3\xa4</Latin>\n"
                            "\t<Quote note=\"say &quot;hi&quot;&#9;tab&#10;line\">a &gt; b &quot;q&quot;</Quote>\n"
                            "\t<Empty/>\n"
                            "\t<x:Pref xmlns:x=\"urn:x\" plain=\"2\" x:attr=\"1\"/>\n"
                            "\t<IED name=\"I1\">\n"
                            "\t\t<AccessPoint name=\"A\">\n"
                            "\t\t\t<Server>\n"
                            "\t\t\t\t<LDevice inst=\"L1\"/>\n"
                            "\t\t\t\t<LDevice inst=\"L2\"/>\n"
                            "\t\t\t\t<LDevice inst=\"L3\" ldName=\"Named\"/>\n"
                            "\t\t\t</Server>\n"
                            "\t\t</AccessPoint>\n"
                            "\t\t<GOOSE max=\"4\"/>\n"
                            "\t\t<goose max=\"4\"/>\n"
                            "\t\t<LN inst=\"1\" lnClass=\"GGIO\" prefix=\"\"/>\n"
                            "\t\t<LN0 inst=\"\" lnClass=\"LLN0\"/>\n"
                            "\t</IED>\n"
                            "</SCL>\n");
    QCOMPARE(QString::fromUtf8(bytes), QString::fromUtf8(expected));
}

void tst_DomNodeFile::readingKeepsWhatTheEditorNeeds()
{
    QString error;
    QScopedPointer<DomNode> doc(DomNode::parseFile(dataPath(QStringLiteral("mixed_content.xml")), error));
    QVERIFY(doc);
    QVERIFY(doc->name().isEmpty());
    QCOMPARE(doc->parentNode(), nullptr);
    QCOMPARE(doc->childNodes().size(), 1);
    const DomNode *scl = doc->childNodes().first();
    QCOMPARE(scl->parentNode(), doc.data());
    // The tree keeps the file's attribute order; only the writer sorts.
    QCOMPARE(scl->attributes().first().name(), QStringLiteral("version"));
    QCOMPARE(scl->firstChildNamed(QStringLiteral("Mixed"))->text(), QStringLiteral("after"));
    QCOMPARE(scl->firstChildNamed(QStringLiteral("Ent"))->text(), QStringLiteral("Rizeve & Co"));
    QCOMPARE(scl->firstChildNamed(QStringLiteral("Blank"))->text(), QString());
    const DomNode *pref = scl->firstChildNamed(QStringLiteral("Pref"));
    QVERIFY(pref);
    QCOMPARE(pref->qualifiedName(), QStringLiteral("x:Pref"));
    QCOMPARE(pref->attributes().at(0).prefix(), QStringLiteral("x"));
    QCOMPARE(pref->attributes().at(0).namespaceUri(), QStringLiteral("urn:x"));
}

void tst_DomNodeFile::editableAttributes()
{
    QString error;
    QScopedPointer<DomNode> doc(DomNode::parseFile(dataPath(QStringLiteral("mixed_content.xml")), error));
    QVERIFY(doc);
    const DomNode *ied = doc->firstChildNamedRecursively(QStringLiteral("IED"));
    // The list depends on the exact element name: GOOSE gets one, goose does not, and neither does
    // LN0 although LN does. It names what may be edited, not what is there: LN lists desc, which
    // the output expected in canonicalForm() does not show on it.
    QCOMPARE(ied->firstChildNamed(QStringLiteral("GOOSE"))->editableAttributes(), QStringList {"max"});
    QVERIFY(ied->firstChildNamed(QStringLiteral("goose"))->editableAttributes().isEmpty());
    QCOMPARE(ied->firstChildNamed(QStringLiteral("LN"))->editableAttributes(), QStringList({"prefix", "inst", "desc"}));
    QVERIFY(ied->firstChildNamed(QStringLiteral("LN0"))->editableAttributes().isEmpty());
    QCOMPARE(doc->firstChildNamedRecursively(QStringLiteral("LDevice"))->editableAttributes(),
        QStringList({"ldName", "inst"}));
    QVERIFY(!ied->isTextEditable());
}

void tst_DomNodeFile::ldNameAndRevision()
{
    QString error;
    // Edition 1: the empty ldName is gone from the file and from the tree.
    QScopedPointer<DomNode> ed1(DomNode::parseFile(dataPath(QStringLiteral("relay_ed1.cid")), error));
    QVERIFY(ed1);
    const QString out1 = m_dir.filePath(QStringLiteral("ed1.cid"));
    QVERIFY(ed1->saveToFile(out1, error));
    QVERIFY(!readAll(out1).contains("ldName"));
    QVERIFY(!ed1->firstChildNamedRecursively(QStringLiteral("LDevice"))->attributes().contains("ldName"));
    QVERIFY(!ed1->firstChildNamedRecursively(QStringLiteral("Header"))->attributes().contains("revision"));

    // Edition 2: the file has none, the tree has an empty one on every LDevice afterwards.
    QScopedPointer<DomNode> ed2(DomNode::parseFile(dataPath(QStringLiteral("relay_ed2.cid")), error));
    QVERIFY(ed2);
    const QList<DomNode *> lds = ed2->findChildNodesRecursively(QStringLiteral("LDevice"));
    QCOMPARE(lds.size(), 2);
    QVERIFY(!lds.at(0)->attributes().contains(QStringLiteral("ldName")));
    // Both spies have to exist before the save, as it is the save that changes this node: one
    // attribute removed and one added.
    QSignalSpy removed(lds.at(1), &DomNode::attributeRemoved);
    QSignalSpy added(lds.at(1), &DomNode::attributeAdded);
    const QString out2 = m_dir.filePath(QStringLiteral("ed2.cid"));
    QVERIFY(ed2->saveToFile(out2, error));
    const QByteArray bytes = readAll(out2);
    QVERIFY(!bytes.contains("ldName"));
    QVERIFY(!bytes.contains("<Header id=\"KXx4xx\" revision"));
    // The whole start tag is compared. Sorting would put revision between nameStructure and
    // toolID, so a revision that was written would break the match.
    QVERIFY(bytes.contains("<Header id=\"KXx4xx\" nameStructure=\"IEDName\" toolID=\"Kalvento\" version=\"1\">"));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(added.count(), 1);
    // The first LDevice had no ldName before the save, yet both carry an empty one now, while the
    // bytes contain none. Code that keeps using the tree after a save has to expect this
    // difference from the file.
    for (const DomNode *ld : lds) {
        QVERIFY(ld->attributes().contains(QStringLiteral("ldName")));
        QVERIFY(ld->attributes().value(QStringLiteral("ldName")).isEmpty());
    }
    // Hitem keeps its own revision: only Header loses it.
    QVERIFY(bytes.contains("<Hitem revision=\"3\""));
}

void tst_DomNodeFile::malformed_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("empty") << QStringLiteral("bad_empty.xml");
    QTest::newRow("two roots") << QStringLiteral("bad_two_roots.xml");
    QTest::newRow("mismatched") << QStringLiteral("bad_mismatched.xml");
    QTest::newRow("undeclared prefix") << QStringLiteral("bad_undeclared_prefix.xml");
    QTest::newRow("undeclared entity") << QStringLiteral("bad_undeclared_entity.xml");
}

void tst_DomNodeFile::malformed()
{
    QFETCH(QString, file);
    // The message is the stream reader's own, with where it stopped.
    QFile f(dataPath(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A bare QXmlStreamReader reads the same file first, and its message and position make up the
    // expected text, so the test holds whatever wording the Qt version uses. It also requires
    // parseFile() to stop at the same place as the plain reader.
    QXmlStreamReader reader(&f);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY(reader.hasError());
    const QString expected = QStringLiteral("%1 (line %2, column %3)")
                                 .arg(reader.errorString())
                                 .arg(reader.lineNumber())
                                 .arg(reader.columnNumber());

    // Filled beforehand to show that parseFile() replaces the old text.
    QString error = QStringLiteral("untouched?");
    DomNode *doc = DomNode::parseFile(dataPath(file), error);
    QCOMPARE(doc, nullptr);
    QCOMPARE(error, expected);
}

void tst_DomNodeFile::entityExpansionRefused()
{
    QString error;
    QCOMPARE(DomNode::parseFile(dataPath(QStringLiteral("bad_billion_laughs.xml")), error), nullptr);
    QVERIFY(!error.isEmpty());

    // One entity just under the reader's own limit, referenced thousands of times.
    QByteArray xml
        = "<?xml version=\"1.0\"?>\n<!DOCTYPE SCL [\n<!ENTITY big \"" + QByteArray(4000, 'x') + "\">\n]>\n<SCL>";
    // 3000 references to 4000 characters would expand to 12 million characters from about 40 KB of
    // input. The entity refers to no other, so it is not nested expansion that gets refused here.
    for (int i = 0; i < 3000; ++i)
        xml += "<a>&big;</a>";
    xml += "</SCL>\n";
    error.clear();
    QVERIFY(!scltest::parseText(xml, &error));
    QVERIFY(error.contains(QStringLiteral("line")));

    // A few ordinary entities are fine.
    error.clear();
    QVERIFY(scltest::parseText("<!DOCTYPE SCL [<!ENTITY m \"Maker\">]><SCL a=\"&m;\">&m; &m;</SCL>", &error));
    QVERIFY(error.isEmpty());
}

void tst_DomNodeFile::externalEntityNotResolved()
{
    QString error;
    QScopedPointer<DomNode> doc(DomNode::parseFile(dataPath(QStringLiteral("external_entity.xml")), error));
    QVERIFY2(doc, qPrintable(error));
    // Parsing succeeds and Header has no text: the external entity is neither an error nor
    // replaced by content.
    QCOMPARE(doc->firstChildNamedRecursively(QStringLiteral("Header"))->text(), QString());
}

void tst_DomNodeFile::deepNestingRefused()
{
    // 5000 opening and 5000 closing tags make a well-formed document of 35,000 bytes, so the error
    // has to come from a limit and not from the syntax.
    QByteArray xml;
    for (int i = 0; i < 5000; ++i)
        xml += "<a>";
    for (int i = 0; i < 5000; ++i)
        xml += "</a>";
    QString error;
    QVERIFY(!scltest::parseText(xml, &error));
    QVERIFY(!error.isEmpty());
}

void tst_DomNodeFile::cannotOpen()
{
    QString error;
    QCOMPARE(DomNode::parseFile(m_dir.filePath(QStringLiteral("missing.cid")), error), nullptr);
    QCOMPARE(error, QStringLiteral("Cannot open file"));

    QScopedPointer<DomNode> doc(DomNode::parseFile(dataPath(QStringLiteral("relay_ed1.cid")), error));
    QVERIFY(doc);
    // Cleared so that the message checked below can only stem from the save; reading and writing
    // report the same text.
    error.clear();
    QVERIFY(!doc->saveToFile(m_dir.filePath(QStringLiteral("no/such/dir/out.cid")), error));
    QCOMPARE(error, QStringLiteral("Cannot open file"));
}

void tst_DomNodeFile::failedSaveKeepsOldFile()
{
    // A character that XML cannot carry makes the writer fail half-way; the old file stays.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("keep.cid"));
    QVERIFY(scltest::writeAll(target, "old content\n"));
    QString error;
    QScopedPointer<DomNode> doc(DomNode::parseFile(dataPath(QStringLiteral("relay_ed1.cid")), error));
    QVERIFY(doc);
    doc->firstChildNamedRecursively(QStringLiteral("Header"))->setText(QStringLiteral("bad \x01 char"));
    QVERIFY(!doc->saveToFile(target, error));
    QCOMPARE(error, QStringLiteral("Fail to write canonical XML."));
    QCOMPARE(readAll(target), QByteArray("old content\n"));
    // The directory belongs to this test alone, so keep.cid being the sole entry shows that no
    // partly written file was left next to it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("keep.cid")});
}

void tst_DomNodeFile::fullDiskKeepsOldFile_data()
{
    // headerText is the number of characters put into Header, with 0 leaving it as it was, and
    // room is what fill() is told to leave. In the second row 40000 one-byte characters meet 4096
    // bytes, so only about a tenth can fit.
    QTest::addColumn<int>("headerText");
    QTest::addColumn<int>("room");
    // All of it still in the file's buffer when the disk is found full: Qt's commit alone would call
    // an empty file saved. A larger one finds room for its first page only.
    QTest::newRow("buffered") << 0 << 0;
    QTest::newRow("cut after a page") << 40000 << 4096;
}

void tst_DomNodeFile::fullDiskKeepsOldFile()
{
    QFETCH(int, headerText);
    QFETCH(int, room);
    FullDisk disk;
    if (!disk.isValid())
        QSKIP("No right to mount a small file system here");
    const QString target = disk.filePath(QStringLiteral("SERVER.CID"));
    // The old file has to be written before fill() takes the space, or there would be nothing to
    // keep.
    QVERIFY(scltest::writeAll(target, "old content\n"));
    QString error;
    QScopedPointer<DomNode> doc(DomNode::parseFile(dataPath(QStringLiteral("relay_ed1.cid")), error));
    QVERIFY(doc);
    if (headerText > 0)
        doc->firstChildNamedRecursively(QStringLiteral("Header"))->setText(QString(headerText, QLatin1Char('x')));
    QVERIFY(disk.fill(room));
    QVERIFY(!doc->saveToFile(target, error));
    QVERIFY2(error.contains(QLatin1String("No space left on device")), qPrintable(error));
    QCOMPARE(readAll(target), QByteArray("old content\n"));
    // Hidden files are listed as well: the target and one other may remain, and a leftover
    // temporary file would make it three.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void tst_DomNodeFile::saveNodeCanonically()
{
    QString error;
    QScopedPointer<DomNode> doc(DomNode::parseFile(dataPath(QStringLiteral("relay_ed2.cid")), error));
    QVERIFY(doc);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.setAutoFormatting(true);
    // A negative indent makes QXmlStreamWriter use tabs, one per level here, instead of spaces.
    writer.setAutoFormattingIndent(-1);
    const DomNode *gse = doc->firstChildNamedRecursively(QStringLiteral("GSE"));
    DomNode unrelated;
    // The node to write is the argument, and the object called on has no relation to it, so its
    // own tree plays no part. No document start is written, so the output has no XML declaration.
    unrelated.saveNodeCanonically(writer, gse);
    // The writer starts every element on a line of its own.
    QCOMPARE(out,
        QByteArray("\n<GSE cbName=\"GCB1\" ldInst=\"Relay\">\n"
                   "\t<Address>\n"
                   "\t\t<P type=\"APPID\">000A</P>\n"
                   "\t\t<P type=\"VLAN-PRIORITY\">4</P>\n"
                   "\t\t<P type=\"VLAN-ID\">000</P>\n"
                   "\t\t<P type=\"MAC-Address\">01-0C-CD-01-00-0A</P>\n"
                   "\t</Address>\n"
                   "\t<MinTime multiplier=\"m\" unit=\"s\">10</MinTime>\n"
                   "\t<MaxTime multiplier=\"m\" unit=\"s\">1000</MaxTime>\n"
                   "</GSE>"));
}

QTEST_GUILESS_MAIN(tst_DomNodeFile)
#include "tst_domnodefile.moc"
