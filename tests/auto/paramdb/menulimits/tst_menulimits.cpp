/*
 * Checks MenuLimits::check(), which counts the elements of a menu description and returns an empty
 * string when it is within bounds, or one sentence of refusal when it is not. Small documents
 * built by menu() and times() are held to high() with one bound lowered. The sample relay is
 * measured against counts taken from its DOM, and generated documents of up to a million elements
 * against the defaults. The fuzz target's seeds and the values read by fromSettings() come last.
 * Each test makes its own limits; what they share is the settings scope that initTestCase() names
 * and clears.
 */
#include "../fuzz/fuzzmenulimits.h"
#include "base/appglobals.h"
#include "paramdb/guidescription.h"
#include "paramdb/menulimits.h"
#include "paramdb/paramdatabase.h"
#include "testpaths.h"

#include <QDomDocument>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The counts of a menu description are held to limits of their own before anything is built from the
// file: each bound lets its limit pass and refuses one more, with the file, the count and the limit (and
// for a count of one element its line) in the sentence.
namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. A caller that must
// tell a missing file from a refused one has to test for that itself, as fuzzSeedsPassTheirBound()
// does.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray menu(const QByteArray &body, const QByteArray &rest = QByteArray())
{
    return "<menustruct><menu>" + body + "</menu>" + rest + "</menustruct>";
}

QByteArray times(const QByteArray &part, int n)
{
    return part.repeated(n);
}

// Limits far above everything but the one count a row lowers.
MenuLimits high()
{
    // Each count bound is set here, so that a test which lowers one of them cannot be refused by
    // another. A bound added to MenuLimits later keeps its default until it is listed here too.
    MenuLimits limits;
    limits.pages = limits.menuEntries = limits.views = limits.groups = limits.groupItems = limits.pageRows = 1000000;
    limits.graphs = 1000000;
    limits.selectionEntries = limits.nodes = 1000000;
    return limits;
}

// The large relay of the page builder's benchmark, in its shape: 20 side-bar entries of 10 tabs of 10 pages,
// each page three groups of 13 rows, one page ten groups of 100 rows.
QByteArray largeRelay()
{
    // The nested loops give 20 + 200 + 2,000 = 2,220 <tab> elements, of which the 2,000 innermost
    // hold a <view>. The three levels of <tabviewmain> have 20, 10 and 10 tabs each, so the total
    // grows while each single menu stays small.
    QByteArray xml = "<menustruct><menu><tabviewmain header=\"TXT_1\">";
    for (int a = 0; a < 20; ++a) {
        xml += "<tab name=\"TXT_2\" icon=\"a.png\"><tabviewmain header=\"TXT_2\">";
        for (int b = 0; b < 10; ++b) {
            xml += "<tab name=\"TXT_3\"><tabviewmain header=\"TXT_3\">";
            for (int c = 0; c < 10; ++c) {
                // True for one page of the 2,000. The others have 3 groups of 13 items, so the
                // items directly in groups come to 1,999 * 39 + 1,000 = 78,961, in 1,999 * 3 + 10
                // = 6,007 groups.
                const bool largest = a == 0 && b == 0 && c == 0;
                xml += "<tab name=\"TXT_4\"><view header=\"TXT_4\">";
                for (int g = 0; g < (largest ? 10 : 3); ++g)
                    xml += "<group header=\"TXT_5\">" + times("<item>BENCH_P00001</item>", largest ? 100 : 13)
                        + "<blockinput><item>B</item><list>list_input</list></blockinput></group>";
                xml += "</view></tab>";
            }
            xml += "</tabviewmain></tab>";
        }
        xml += "</tabviewmain></tab>";
    }
    // The 500 entries are written once but named by the <blockinput> of each group. Counted out, a
    // group has 1 + 500 selection entries, and the 6,007 groups together 3,009,507, far more than
    // the text itself holds.
    return xml + "</tabviewmain></menu><logic_editor><list_input>" + times("<item>DI1</item>", 500)
        + "</list_input></logic_editor></menustruct>";
}

} // namespace

class tst_MenuLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode and the test's own maker and product name come before the first QSettings, so
        // that clear() empties this test's scope. Values left there by a run that broke off are
        // gone before limitsFromTheSettings() writes its own.
        QStandardPaths::setTestModeEnabled(true);
        setMakerName("Tovenz");
        setProductName("KalventoMenuLimitsTest");
        QSettings(makerName(), productName()).clear();
    }
    void cleanupTestCase() { QSettings(makerName(), productName()).clear(); }

    // Each row names the one bound to lower, a document exactly at it, a document just past it and
    // the start of the refusal. The limit is not a column: the test reads it out of the message,
    // so the number there decides how large both documents must be.
    void eachBoundLetsItsLimitPass_data()
    {
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QByteArray>("atLimit");
        QTest::addColumn<QByteArray>("oneMore");
        QTest::addColumn<QString>("message"); // of the one more; "%1" is the limit
        const QByteArray tab = "<tab name=\"TXT_1\" icon=\"a.png\"><view/></tab>";
        // Four tabs and one <icon/> make 5 pages, five tabs and the icon 6. The icon attribute of
        // each tab adds nothing, as elements are counted here.
        QTest::newRow("pages") << "pages" << menu("<tabviewmain>" + times(tab, 4) + "<icon/></tabviewmain>")
                               << menu("<tabviewmain>" + times(tab, 5) + "<icon/></tabviewmain>")
                               << "menustruct.xml holds 6 pages (\"tab\" and \"icon\" elements), more than the 5 a "
                                  "menu description may have.";
        QTest::newRow("pages of one menu")
            << "menuEntries"
            << menu("<tabviewmain>" + times(tab, 2) + "<icon/><tab><tabviewmain>" + times(tab, 4)
                   + "</tabviewmain></tab></tabviewmain>")
            << menu("<tabviewmain>\n" + times(tab, 4) + "<icon/></tabviewmain>")
            << "menustruct.xml, line 1: the element <tabviewmain> holds 5 pages (\"tab\" and \"icon\" elements), more "
               "than the 4 one menu may have.";
        // Three <view/>, <iconView/> and <T_PTOC_SET_view/> make 5, so longer names with "view" at
        // their end count as well. <VIEW/> is the sixth and shows that case does not matter.
        QTest::newRow("views, any case") << "views" << menu(times("<view/>", 3) + "<iconView/><T_PTOC_SET_view/>")
                                         << menu(times("<view/>", 3) + "<iconView/><T_PTOC_SET_view/><VIEW/>")
                                         << "menustruct.xml holds 6 views, more than the 5";
        // The first document has 2 groups in the nested pair, 2 around and inside the graph and 1
        // alone, which is 5. A group counts at each depth, also below a <graph>.
        QTest::newRow("groups, nested and shown with graphs")
            << "groups" << menu("<view><group><group/></group><group><graph><group/></graph></group><group/></view>")
            << menu("<view><group><group/></group><group><graph><group/></graph></group><group/><group/></view>")
            << "menustruct.xml holds 6 groups, more than the 5";
        QTest::newRow("graphs") << "graphs" << menu("<view><group>" + times("<graph/>", 5) + "</group></view>")
                                << menu("<view><group>" + times("<graph/>", 6) + "</group></view>")
                                << "menustruct.xml holds 6 graphs, more than the 5";
        QTest::newRow("items of one group")
            << "groupItems" << menu("<view>\n<group>" + times("<item>P</item>", 5) + "</group></view>")
            << menu("<view>\n<group>" + times("<item>P</item>", 6) + "</group></view>")
            << "menustruct.xml, line 2: the element <group> holds 6 items, more than the 5 one group or page may have.";
        QTest::newRow("items of one page")
            << "groupItems"
            << menu("<tabviewmain><tab><view>" + times("<item>P</item>", 5) + "</view></tab></tabviewmain>")
            << menu("<tabviewmain><tab>\n<view>" + times("<item>P</item>", 6) + "</view></tab></tabviewmain>")
            << "menustruct.xml, line 2: the element <view> holds 6 items, more than the 5";
        // Two groups of three and a nested one of one make a page of seven; the page inside it counts apart.
        const QByteArray groups = "<group>" + times("<item>P</item>", 3) + "<group><item>P</item></group></group>"
            + "<group>" + times("<item>P</item>", 3) + "</group>";
        // The first document has 7 rows on the outer page and 7 on the page nested in it, 14 in
        // all, and passes because a nested <view> starts a count of its own. The second adds one
        // item outside the groups and reaches 1 + 7 = 8.
        QTest::newRow("rows of one page, its groups' included")
            << "pageRows"
            << menu("<tabviewmain>\n<tab><view>" + groups + "<tabviewmain><tab><view>"
                   + times("<group><item>P</item></group>", 7)
                   + "</view></tab></tabviewmain></view></tab></tabviewmain>")
            << menu("<tabviewmain>\n<tab><view><item>P</item>" + groups + "</view></tab></tabviewmain>")
            << "menustruct.xml, line 2: the page <view> holds 8 rows (its groups' included), more than the 7 one page "
               "may have.";
        // A graph between page and group does not start a new page: the 7 items below it and the
        // one beside it are summed up as 8 rows of the outer <view>.
        QTest::newRow("rows of a graph's groups")
            << "pageRows"
            << menu("<view><group><graph><group>" + times("<item>P</item>", 7) + "</group></graph></group></view>")
            << menu("<view><group><item>P</item><graph><group>" + times("<item>P</item>", 7)
                   + "</group></graph></group></view>")
            << "menustruct.xml, line 1: the page <view> holds 8 rows (its groups' included), more than the 7";
        // Items, and every list counted out as the entries of all elements it names; comments are no entry.
        const QByteArray lists = "<logic_editor><sigs><item>A</item><!-- c --><item>B</item>x</sigs>"
                                 "<sigs><item>C</item></sigs><other><item>D</item></other></logic_editor>";
        // "sigs" names two elements with the entries A, B and the text x, and C, which makes 4;
        // the comment adds nothing. The first document has 1 item + 4 for sigs + 1 for other + 0
        // for nothing, which names no element, + 4 for sigs again in the matrix = 10. The
        // <selectinput> item in the second makes 11.
        QTest::newRow("selection entries")
            << "selectionEntries"
            << menu("<view><group><blockinput><item>S</item><list>sigs</list></blockinput>"
                    "<drinput><list>other</list><list>nothing</list></drinput></group>"
                    "<matrix><list>sigs</list></matrix></view>",
                   lists)
            << menu("<view><group><blockinput><item>S</item><list>sigs</list></blockinput>"
                    "<drinput><list>other</list><list>nothing</list></drinput>"
                    "<selectinput><item>T</item></selectinput></group>"
                    "<matrix><list>sigs</list></matrix></view>",
                   lists)
            << "menustruct.xml holds 11 entries in its selections (block inputs, select "
               "inputs and outputs, recorder inputs and matrices, each list counted out), "
               "more than the 10 a menu description may have.";
        // The list name here is "item", so it names each <item> element behind the menu, and each
        // of those has one text as its entry. Two selections over 5 items give 10 entries; a sixth
        // item is counted by both, so the total goes from 10 to 12 and never is 11.
        QTest::newRow("selection entries of a list that names many")
            << "selectionEntries"
            << menu("<view>" + times("<selectoutput><list>item</list></selectoutput>", 2) + "</view>",
                   times("<item>a</item>", 5))
            << menu("<view>" + times("<selectoutput><list>item</list></selectoutput>", 2) + "</view>",
                   times("<item>a</item>", 6))
            << "menustruct.xml holds 12 entries in its selections (block inputs, select inputs and outputs, recorder "
               "inputs and matrices, each list counted out), more than the 10";
        // <menustruct>, <menu>, <view a="1">: four nodes, then an element and its text each.
        QTest::newRow("nodes") << "nodes" << menu("<view a=\"1\">" + times("<x>t</x>", 3) + "</view>")
                               << menu("<view a=\"1\">" + times("<x>t</x>", 3) + "<!-- c --></view>")
                               << "menustruct.xml holds 11 XML nodes (elements, attributes and texts), more than the "
                                  "10 a menu description may have.";
    }

    void eachBoundLetsItsLimitPass()
    {
        QFETCH(QString, bound);
        QFETCH(QByteArray, atLimit);
        QFETCH(QByteArray, oneMore);
        QFETCH(QString, message);
        MenuLimits limits = high();
        // Maps the name in the data row to the member of this local limits object. The pointers
        // stay valid because the object outlives the map's use and is not copied in between.
        const QHash<QString, int *> fields {{"pages", &limits.pages}, {"menuEntries", &limits.menuEntries},
            {"views", &limits.views}, {"groups", &limits.groups}, {"groupItems", &limits.groupItems},
            {"pageRows", &limits.pageRows}, {"graphs", &limits.graphs}, {"selectionEntries", &limits.selectionEntries},
            {"nodes", &limits.nodes}};
        // value() gives a null pointer for an unknown name, so a misspelt row has to end here,
        // before the pointer is written through.
        QVERIFY(fields.contains(bound));
        // Takes the limit from the expected sentence, for example 5 from "more than the 5 a menu
        // description may have.", so that limit and message cannot drift apart. The document at
        // the limit must then give an empty string.
        const QRegularExpression number(QStringLiteral("more than the (\\d+)"));
        *fields.value(bound) = number.match(message).captured(1).toInt();
        QCOMPARE(limits.check(atLimit, "menustruct.xml"), QString());
        const QString refusal = limits.check(oneMore, "menustruct.xml");
        // Compared by its beginning, since several rows leave out the end of the sentence. The
        // text up to the limit is fixed in each of them.
        QVERIFY2(refusal.startsWith(message), qPrintable(refusal));
    }

    // A NUL byte stops the stream reader, not the DOM reader: the counts are taken from the tags all the same.
    void countsGoOnWhereTheStreamReaderStops()
    {
        MenuLimits limits = high();
        limits.pages = 10;
        // The length is passed along because a QByteArray made from a plain literal ends at the
        // first NUL. The ten tabs behind it have a ">" inside an attribute value, and the comment
        // and the CDATA section hold a <tab> that is only text. A count by tags must step over all
        // three: 1 + 10 = 11.
        const QByteArray xml = menu(QByteArray("<tabviewmain><tab name=\"\0\"/>", 28)
            + times("<tab name=\"a>b\"><view header='x'/></tab>", 10)
            + "<!-- <tab> --><![CDATA[<tab>]]></tabviewmain>");
        QDomDocument dom;
        QVERIFY(dom.setContent(xml));
        // Ties the expected number to the DOM: it reads on past the NUL and finds the same 11
        // tabs, so a count of 11 is right and not just what check() happens to say.
        QCOMPARE(dom.elementsByTagName("tab").count(), 11);
        QVERIFY2(limits.check(xml, "menustruct.xml").startsWith("menustruct.xml holds 11 pages"),
            qPrintable(limits.check(xml, "menustruct.xml")));
        // With the bound at the exact count the same bytes pass, so the refusal above came from
        // the count and not from the NUL itself.
        limits.pages = 11;
        QCOMPARE(limits.check(xml, "menustruct.xml"), QString());
        // Items of one group, in lines.
        limits.groupItems = 3;
        const QByteArray items
            = menu(QByteArray("<view><x>\0</x>\n<group>", 23) + times("<item>P</item>\n", 4) + "</group></view>");
        QCOMPARE(limits.check(items, "m.xml"),
            QString("m.xml, line 2: the element <group> holds 4 items, more than the 3 "
                    "one group or page may have."));
    }

    // Entities stand for what they name: pages made of entities count like any other, and a file that
    // declares entities and cannot be read through is refused, its size unknown.
    void entitiesAreCountedOut()
    {
        MenuLimits limits = high();
        limits.pages = 20;
        // &t; is one page and &u; five of them. Four &u; make 20 pages and pass at the limit; one
        // more &t; makes 21, although the body shows only five short references.
        const QByteArray dtd
            = "<!DOCTYPE menustruct [ <!ENTITY t \"<tab><view/></tab>\"> <!ENTITY u \"&t;&t;&t;&t;&t;\"> ]>";
        QVERIFY(limits.check(dtd + menu("<tabviewmain>&u;&u;&u;&u;</tabviewmain>"), "m").isEmpty());
        QVERIFY2(
            limits.check(dtd + menu("<tabviewmain>&u;&u;&u;&u;&t;</tabviewmain>"), "m").startsWith("m holds 21 pages"),
            qPrintable(limits.check(dtd + menu("<tabviewmain>&u;&u;&u;&u;&t;</tabviewmain>"), "m")));
        // The NUL stops the stream reader before &u; is reached. Counting tags would see a
        // reference and not the five pages behind it, so the declared entities alone lead to a
        // refusal, whatever the bounds are.
        const QString unread = limits.check(dtd + menu(QByteArray("<x>\0</x><tabviewmain>&u;</tabviewmain>", 37)), "m");
        QVERIFY2(
            unread.startsWith("m, line 1: the file declares entities and cannot be read through"), qPrintable(unread));
    }

    // The counts are those of what the DOM holds: the sample relay passes at its own counts and is refused
    // one below each.
    void sampleRelayAtItsOwnCounts()
    {
        const QByteArray xml = readFile(kxTestData("/relay/menustruct.xml"));
        QDomDocument dom;
        QVERIFY(dom.setContent(xml));
        const auto count = [&dom](const char *name) { return dom.elementsByTagName(QLatin1String(name)).count(); };
        // Adds up the children of all elements with that name, as a list may name several. Any
        // child but a comment is an entry, text included, and a name that is not in the file gives
        // 0.
        const auto entriesOf = [&dom](const QString &name) {
            int n = 0;
            const QDomNodeList lists = dom.elementsByTagName(name);
            for (int i = 0; i < lists.count(); ++i) {
                for (QDomNode c = lists.at(i).firstChild(); !c.isNull(); c = c.nextSibling())
                    n += c.isComment() ? 0 : 1;
            }
            return n;
        };
        int entries = 0;
        // Works out the selection entries a second way, from the DOM: an <item> is 1, a <list> as
        // many as the elements it names hold, any other child 0. A list used by ten selections is
        // added ten times.
        for (const char *kind : {"blockinput", "selectinput", "selectoutput", "drinput", "matrix"}) {
            const QDomNodeList selections = dom.elementsByTagName(kind);
            for (int i = 0; i < selections.count(); ++i) {
                for (QDomElement c = selections.at(i).firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
                    entries += c.tagName() == "item" ? 1 : c.tagName() == "list" ? entriesOf(c.text()) : 0;
            }
        }
        // Keeps the comparison from being empty: were the sample to lose its selections, bounds
        // near 0 would prove little.
        QVERIFY(entries > 100);
        MenuLimits limits = high();
        limits.pages = count("tab") + count("icon");
        limits.groups = count("group");
        limits.graphs = count("graph");
        limits.selectionEntries = entries;
        QCOMPARE(limits.check(xml, "menustruct.xml"), QString());
        // One bound at a time is lowered and put back before the next, so each refusal can only
        // come from the bound that was just changed. The list holds pointers because a copy of the
        // values would leave the limits as they are.
        for (int *bound : {&limits.pages, &limits.groups, &limits.graphs, &limits.selectionEntries}) {
            --*bound;
            QVERIFY(!limits.check(xml, "menustruct.xml").isEmpty());
            ++*bound;
        }
    }

    // Real descriptions stay far below the defaults: the sample relay and a large one of 2,000 pages and
    // 80,000 rows.
    void defaultsHoldRealRelays()
    {
        const MenuLimits defaults;
        QCOMPARE(defaults.check(readFile(kxTestData("/relay/menustruct.xml")), "menustruct.xml"), QString());
        QCOMPARE(defaults.check(largeRelay(), "menustruct.xml"), QString());
    }

    // The packages of the report: a million sibling pages (38 MB) and a million rows in one group, each refused
    // by its count before the DOM reader, which would keep gigabytes of them, sees the file.
    void theReportedDescriptionsAreRefused()
    {
        const MenuLimits defaults;
        // All pages are children of one menu, so they exceed both the 1,000 of a menu and the
        // 5,000 of a description. The expected sentence is the one about the menu, and it gives
        // the full 1,000,000, so counting does not stop at the bound.
        const QByteArray pages = menu("<tabviewmain>"
            + times("<tab name=\"TXT_299\"><view header=\"TXT_299\"/></tab>", 1000000) + "</tabviewmain>");
        QVERIFY(pages.size() > 38000000);
        QCOMPARE(defaults.check(pages, "menustruct.xml"),
            QString("menustruct.xml, line 1: the element <tabviewmain> holds 1000000 pages (\"tab\" and \"icon\" "
                    "elements), more than the 1000 one menu may have."));
        // Spread over menus of a thousand, as many pages are refused by their total.
        const QByteArray spread = menu("<tabviewmain>"
            + times("<tab name=\"TXT_1\"><tabviewmain>"
                    + times("<tab name=\"TXT_299\"><view header=\"TXT_299\"/></tab>", 1000) + "</tabviewmain></tab>",
                1000)
            + "</tabviewmain>");
        QCOMPARE(defaults.check(spread, "menustruct.xml"),
            QString("menustruct.xml holds 1001000 pages (\"tab\" and \"icon\" elements), more than the 5000 a menu "
                    "description may have."));
        const QByteArray rows
            = menu("<tabviewmain><tab name=\"TXT_299\"><view header=\"TXT_299\"><group header=\"TXT_300\">"
                + times("<item>CT_PRI</item>", 1000000) + "</group></view></tab></tabviewmain>");
        QCOMPARE(defaults.check(rows, "menustruct.xml"),
            QString("menustruct.xml, line 1: the element <group> holds 1000000 items, more than the 10000 one group or "
                    "page may have."));
    }

    // The fuzz target's seeds of the limits: each is past the one bound it is named after, at the target's
    // lowered limits, which the sample relay stays within.
    void fuzzSeedsPassTheirBound_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("message");
        QTest::newRow("pages") << "menu_pages.xml"
                               << "m holds 66 pages";
        QTest::newRow("pages past a NUL") << "menu_pages_nul.xml"
                                          << "m holds 67 pages";
        QTest::newRow("pages of one menu") << "menu_entries.xml"
                                           << "m, line 3: the element <tabviewmain> holds 33 pages";
        QTest::newRow("views") << "menu_views.xml"
                               << "m holds 65 views";
        QTest::newRow("groups") << "menu_groups.xml"
                                << "m holds 257 groups";
        QTest::newRow("items of a group") << "menu_groupitems.xml"
                                          << "m, line 3: the element <group> holds 257 items";
        QTest::newRow("rows of a page") << "menu_pagerows.xml"
                                        << "m, line 3: the page <view> holds 1025 rows";
        QTest::newRow("graphs") << "menu_graphs.xml"
                                << "m holds 33 graphs";
        QTest::newRow("selection entries") << "menu_selections.xml"
                                           << "m holds 4141 entries in its selections";
        QTest::newRow("nodes") << "menu_nodes.xml"
                               << "m holds 16395 XML nodes";
    }
    void fuzzSeedsPassTheirBound()
    {
        QFETCH(QString, seed);
        QFETCH(QString, message);
        const MenuLimits limits = fuzzMenuLimits();
        // The lowered limits must still let a real description through; otherwise each input made
        // from the sample would be refused at the door and reach nothing behind the check.
        QCOMPARE(limits.check(readFile(kxTestData("/relay/menustruct.xml")), "m"), QString());
        const QByteArray bytes = readFile(kxTestData("/fuzz/limits/") + seed);
        // readFile() returns nothing for a missing seed, and this reports it as such instead of as
        // a wrong refusal.
        QVERIFY(!bytes.isEmpty());
        const QString refusal = limits.check(bytes, "m");
        QVERIFY2(refusal.startsWith(message), qPrintable(refusal));
    }

    // The limits come from the settings; a value that is no whole number in range gives the default.
    void limitsFromTheSettings()
    {
        // Valid numbers alternate with three values that must fall back to the default: a word, 0
        // below the range and one more than the largest limit above it. The valid ones differ from
        // each other, so a key read into the wrong member shows up.
        QSettings settings(makerName(), productName());
        settings.setValue("SettingsDialog/maxMenuPages", 7);
        settings.setValue("SettingsDialog/maxMenuEntries", 8);
        settings.setValue("SettingsDialog/maxMenuViews", "many");
        settings.setValue("SettingsDialog/maxMenuGroups", 0);
        settings.setValue("SettingsDialog/maxGroupItems", 12);
        settings.setValue("SettingsDialog/maxPageRows", 13);
        settings.setValue("SettingsDialog/maxMenuGraphs", 14);
        settings.setValue("SettingsDialog/maxSelectionEntries", 15);
        // Added in 64 bits, so the sum cannot overflow an int and come out as a negative number,
        // which would test the lower end of the range instead.
        settings.setValue("SettingsDialog/maxMenuNodes", qint64(MenuLimits::LargestLimit) + 1);
        settings.sync();
        const MenuLimits limits = MenuLimits::fromSettings();
        // Cleared before the comparisons, because a failing QCOMPARE leaves the function at once
        // and would leave the values behind in the settings.
        settings.clear();
        QCOMPARE(limits.pages, 7);
        QCOMPARE(limits.menuEntries, 8);
        QCOMPARE(limits.views, MenuLimits::DefaultViews);
        QCOMPARE(limits.groups, MenuLimits::DefaultGroups);
        QCOMPARE(limits.groupItems, 12);
        QCOMPARE(limits.pageRows, 13);
        QCOMPARE(limits.graphs, 14);
        QCOMPARE(limits.selectionEntries, 15);
        QCOMPARE(limits.nodes, MenuLimits::DefaultNodes);
    }
};

// The guiless main sets up a QCoreApplication, so the test runs without a display. The class with
// Q_OBJECT is defined in this .cpp, which is why its moc output is included below.
QTEST_GUILESS_MAIN(tst_MenuLimits)
#include "tst_menulimits.moc"
