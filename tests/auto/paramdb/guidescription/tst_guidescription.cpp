/*
 * Checks how GuiDescription turns a package's menustruct.xml and mimic.xml into page, graph and
 * mimic records, and how it refuses files that are missing, malformed, too deep or too large. The
 * input is the sample relay, loaded once in initTestCase and then just read; copies of it in
 * temporary folders, which a test breaks; or short XML that loadSmall, smallGraph and readMimic
 * write into smallDir. A menu test goes through the same steps: the database loads its texts, is
 * handed to the description, loadGuiParams reads the folder, and parseMenu is asked for a path of
 * tab indexes such as "3.0.1". The small database, description and folder are shared and
 * overwritten, so a test has to load its own content before it reads them.
 */
#include "testpaths.h"
#include "paramdb/graphstruct.h"
#include "paramdb/guidescription.h"
#include "paramdb/menurecords.h"
#include "paramdb/paramdatabase.h"
#include "base/appglobals.h"
#include "base/xmldepthlimit.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Tests that damage a file work on a copy made by copyRelay; this folder itself has to stay as it
// is, because the relay tests compare against its exact names and counts.
const QString RelayDir = kxTestData("/relay");

// Replaces the file at `path`. Truncating matters because tests write the same path again with
// shorter content, and leftover bytes would follow the new end. Empty content counts as success (0
// bytes written, size 0) and leaves an empty file, which is not the same case as a missing one.
// The file is closed on return, so the next reader finds it complete.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// A package folder with a copy of the sample relay's files, which a test may then break.
bool copyRelay(const QString &to)
{
    // QFile::copy does not overwrite, so `to` has to be a folder without these files; a second
    // call on the same folder returns false. The list holds what loadTranslations and
    // loadGuiParams are given to read in these tests, but no mimic.xml.
    for (const char *name : {"menustruct.xml", "visibility.txt", "parameters.txt", "events.txt", "language.lan"}) {
        if (!QFile::copy(RelayDir + '/' + name, to + '/' + name))
            return false;
    }
    return true;
}

// `levels` elements nested in one another below <menustruct><menu>, one a line.
QByteArray deepMenu(int levels)
{
    QByteArray xml = "<menustruct>\n<menu>\n";
    for (int i = 0; i < levels; ++i)
        xml += "<group>\n";
    for (int i = 0; i < levels; ++i)
        xml += "</group>";
    return xml + "</menu></menustruct>\n";
}

QByteArray deepMimic(int levels)
{
    QByteArray xml = "<mimic>\n<showname>1</showname>\n";
    for (int i = 0; i < levels; ++i)
        xml += "<carousel>";
    for (int i = 0; i < levels; ++i)
        xml += "</carousel>";
    return xml + "</mimic>\n";
}

} // namespace

// QtTest runs the private slots in the order they are declared and pairs a slot with the rows of
// the slot named like it plus "_data". The fixture objects above the slots live for the whole run;
// the helpers replace the small ones on each load.
class tst_GuiDescription : public QObject
{
    Q_OBJECT

private:
    // The sample relay, loaded the way the main window does it: texts first, then the package.
    std::unique_ptr<ParamDatabase> relayDb;
    // Declared after relayDb, whose raw pointer it is given, so that it is destroyed before the
    // database. The same holds for `small` and smallDb below; keep this order when members are
    // added.
    std::unique_ptr<GuiDescription> relay;

    // Small packages written by the tests: parameters P, Q, R, S (handles 10-13), the register
    // names REGA_1..REGA_12 (100-111) and REGB_1..REGB_11 (200-210; REGB_12 is missing), and
    // the texts TXT_1 "Name", TXT_2 "Tab A", TXT_3 "Tab B", TXT_4 "View".
    std::unique_ptr<ParamDatabase> smallDb;
    // Null until the first loadSmall. A test that uses it, or sh(), without loading first would
    // dereference a null pointer.
    std::unique_ptr<GuiDescription> small;
    QTemporaryDir smallDir;

    // Reads `content` as the package's mimic.xml.
    MimicDescription readMimic(const QByteArray &content)
    {
        // Each call overwrites the same mimic.xml, so the calls of one test have to follow one
        // another, as they do here. If the file cannot be written, a default record is returned
        // and the caller's checks have to catch it.
        const QString path = smallDir.filePath("mimic.xml");
        if (!writeFile(path, content))
            return MimicDescription();
        // A new description per call keeps one file's result from leaking into the next. It is
        // gone when the record is returned, but the record's carousel node holds its own reference
        // to the DOM element, so mimicCarouselMeasIsNoBlock can still walk it.
        GuiDescription gui;
        return gui.mimicObjects(path);
    }

    // Gives the handle as int, the type the records use, because QCOMPARE wants both sides of one
    // type. A name the database does not know gives 0, which is also what a field without a
    // parameter holds; a misspelt name here would therefore equal an empty field, so check new
    // names against the sample files.
    int h(const char *name) const { return int(relayDb->handleByName(QString::fromLatin1(name))); }
    int sh(const char *name) const { return int(smallDb->handleByName(QString::fromLatin1(name))); }

    // Loads a description whose <menu> holds `menu` and whose document element also holds `rest`.
    bool loadSmall(const QByteArray &menu, const QByteArray &rest = QByteArray())
    {
        // Builds the package anew on each call, with fixed parameters, so a test can state the
        // handles as plain numbers. `menu` lands inside <menu>, and `rest` beside it, where the
        // tests put signal lists, carousel types and the mimic view.
        QByteArray parameters;
        // The records differ in name and handle alone; the remaining columns are the same valid
        // filling, so that the parameters load and can be looked up by name.
        const auto add = [&parameters](const QByteArray &name, int handle) {
            parameters += name + '|' + QByteArray::number(handle) + "|-|TXT_1|INT32|0|0|10|1|RW|CONFIG|-|-|-|0|-|1\n";
        };
        add("P", 10);
        add("Q", 11);
        add("R", 12);
        add("S", 13);
        // 99 + r gives REGA_1 handle 100 and REGA_12 handle 111; in the next loop 199 + r gives
        // REGB_1 handle 200 and REGB_11 handle 210.
        for (int r = 1; r <= 12; ++r)
            add("REGA_" + QByteArray::number(r), 99 + r);
        // Stops at 11 on purpose: registerTables needs one name of the twelve without a parameter
        // to see that its handle becomes 0.
        for (int r = 1; r <= 11; ++r)
            add("REGB_" + QByteArray::number(r), 199 + r);
        // visibility.txt and events.txt are written empty rather than left out, because a missing
        // one makes loadGuiParams fail with -2 or -4, as loadResults shows. The first write that
        // fails ends the chain and returns false.
        const QString dir = smallDir.path();
        if (!writeFile(dir + "/parameters.txt", parameters) || !writeFile(dir + "/visibility.txt", "")
            || !writeFile(dir + "/events.txt", "")
            || !writeFile(dir + "/menustruct.xml", "<menustruct><menu>" + menu + "</menu>" + rest + "</menustruct>"))
            return false;
        smallDb = std::make_unique<ParamDatabase>();
        writeFile(dir + "/language.lan", "TXT_1\tName\nTXT_2\tTab A\nTXT_3\tTab B\nTXT_4\tView\n");
        // The texts have to be there before loadGuiParams, as in initTestCase: headers and tab
        // names come out of the description already translated, for example TXT_2 as "Tab A".
        smallDb->loadTranslations(dir + "/language.lan");
        small = std::make_unique<GuiDescription>();
        small->setDatabase(smallDb.get());
        // False stands for a failed write as well as a refused description; in the second case
        // small->errorString() tells why, which nestingLimitFromTheSettings uses.
        return small->loadGuiParams(dir) == 0;
    }

    // One graph inside a group of the page at path "0".
    std::shared_ptr<GraphStruct> smallGraph(const QByteArray &graphBody, const QByteArray &attributes = "")
    {
        // `attributes` is put directly behind "<graph", so it has to start with a blank, as in "
        // name=\"TXT_4\"". The page has no other content, which lets the caller blame whatever it
        // finds on graphBody.
        if (!loadSmall("<tabview><tab name=\"TXT_2\"><page><group><graph" + attributes + ">" + graphBody
                + "</graph></group></page></tab></tabview>"))
            return nullptr;
        // "0" is the first tab. Both sizes are checked before indexing, so a graph that was not
        // read comes back as a null pointer instead of an index out of range; callers test it with
        // QVERIFY or dereference it directly.
        const auto page = small->parseMenu("0");
        if (page->pageGroups.size() != 1 || page->pageGroups[0]->graphs.size() != 1)
            return nullptr;
        // The shared pointer keeps this graph alive when the next loadSmall replaces `small`, so
        // several graphs can be built in one test.
        return page->pageGroups[0]->graphs[0];
    }

private slots:
    void initTestCase()
    {
        // QtTest calls this slot first, and a failure here skips the other tests, so they may use
        // relay, relayDb and smallDir without checking them again.
        QVERIFY(smallDir.isValid());
        relayDb = std::make_unique<ParamDatabase>();
        // Has to come before loadGuiParams: the relay tests expect translated texts such as
        // "Feeder protection relay", not their identifiers.
        QCOMPARE(relayDb->loadTranslations(RelayDir + "/language.lan"), 0);
        relay = std::make_unique<GuiDescription>();
        relay->setDatabase(relayDb.get());
        QCOMPARE(relay->loadGuiParams(RelayDir), 0);
        // Guards against a load that reports success but read just part of parameters.txt, which
        // would turn many handles below into 0.
        QVERIFY(relayDb->parameterCount() > 200);
    }

    // --- Loading ------------------------------------------------------------------------------

    void loadResults_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QByteArray>("content"); // empty: remove the file
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("error");

        // The result tells which input failed: -1 and -5 belong to menustruct.xml, missing or
        // unusable, -2 to visibility.txt, -3 to parameters.txt and -4 to events.txt. A missing
        // file is reported by the number alone, with an empty error text.
        QTest::newRow("no menustruct.xml") << "menustruct.xml" << QByteArray() << -1 << QString();
        QTest::newRow("no visibility.txt") << "visibility.txt" << QByteArray() << -2 << QString();
        // The file is there and its record has the right shape; it is the handle 80000 that is
        // refused. The expected text is just the beginning of the message, because the check looks
        // for it as a part.
        QTest::newRow("handle above the limit")
            << "parameters.txt" << QByteArray("BIG|80000|-|-|INT32|0|0|1|1|RW|CONFIG|-|-|-|0|-|1\n") << -3
            << "Unable to load gui params: ";
        QTest::newRow("no events.txt") << "events.txt" << QByteArray() << -4 << QString();
        QTest::newRow("not well-formed") << "menustruct.xml"
                                         << QByteArray("<menustruct>\n<menu>\n<tabview>\n</menu>\n</menustruct>\n")
                                         << -5 << "menustruct.xml: line 4";
        QTest::newRow("wrong root") << "menustruct.xml" << QByteArray("<?xml version=\"1.0\"?>\n\n<menu><tab/></menu>")
                                    << -5 << "menustruct.xml: line 3: the document element is <menu>";
    }

    void loadResults()
    {
        QFETCH(QString, broken);
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        QFETCH(QString, error);

        QTemporaryDir dir;
        QVERIFY(copyRelay(dir.path()));
        const QString path = dir.path() + '/' + broken;
        // The file goes in every row. Rows with content then write their own version; in the
        // others it stays missing.
        QVERIFY(QFile::remove(path));
        if (!content.isEmpty())
            QVERIFY(writeFile(path, content));

        ParamDatabase db;
        QCOMPARE(db.loadTranslations(dir.path() + "/language.lan"), 0);
        GuiDescription description;
        description.setDatabase(&db);
        QCOMPARE(description.loadGuiParams(dir.path()), result);
        // Rows without an expected text also prove something: the error string has to stay empty,
        // so a caller can tell a missing file from one with a message to show.
        if (!error.isEmpty())
            QVERIFY2(description.errorString().contains(error), qPrintable(description.errorString()));
        else
            QVERIFY(description.errorString().isEmpty());
        // Missing or broken descriptions are refused before anything else is read.
        if (broken == "menustruct.xml") {
            QCOMPARE(db.visibilityCount(), 0u);
            QCOMPARE(db.parameterCount(), 0u);
        }
        // Holds for the later failures too: with -2, -3 and -4 the menustruct.xml was fine, and
        // still no menu may show from a package that did not load completely.
        QCOMPARE(description.parseMenu("")->tabCount, 0);
    }

    // A reload that fails must leave the user with the old menu. The test loads a good package,
    // breaks the file, loads again and expects the first load's contents.
    void failedLoadKeepsThePreviousDescription()
    {
        QTemporaryDir dir;
        QVERIFY(copyRelay(dir.path()));
        ParamDatabase db;
        db.loadTranslations(dir.path() + "/language.lan");
        GuiDescription description;
        description.setDatabase(&db);
        QCOMPARE(description.loadGuiParams(dir.path()), 0);
        // Cut off after two start tags, so the reader meets the end of the file with elements
        // still open and gives -5.
        QVERIFY(writeFile(dir.path() + "/menustruct.xml", "<menustruct><menu>"));
        QCOMPARE(description.loadGuiParams(dir.path()), -5);
        // 13 tabs and 8 inputs are the sample relay's own counts, the same as in relayTopView and
        // relaySideLists.
        QCOMPARE(description.parseMenu("")->tabCount, 13);
        QCOMPARE(description.logicSignalLists().inputs.size(), 8);

        // clear() is the opposite of the failed load: menu, lists, mimic items and register tables
        // become empty, and the database is emptied with them, so a name known before gives handle
        // 0. The lookups after it still have to answer with empty results.
        description.clear();
        QCOMPARE(description.parseMenu("")->tabCount, 0);
        QVERIFY(description.logicElements("inputa").isEmpty());
        QVERIFY(description.carouselTypes().isEmpty());
        QVERIFY(description.mimicViewItems().isEmpty());
        QCOMPARE(description.registers("").valuesPerRegister, 0);
        QCOMPARE(db.handleByName("OC1_PICKUP_1"), 0u);
    }

    // A description nested tens of thousands of levels deep would overflow the DOM reader's stack: it is
    // refused with the line of the first element too deep, and what was loaded stays.
    void deepNestingIsRefused()
    {
        QTemporaryDir dir;
        QVERIFY(copyRelay(dir.path()));
        ParamDatabase db;
        db.loadTranslations(dir.path() + "/language.lan");
        GuiDescription description;
        description.setDatabase(&db);
        QCOMPARE(description.loadGuiParams(dir.path()), 0);
        // 30000 levels are far above the default limit, so the test passes only if the depth is
        // checked before the DOM tree is built.
        QVERIFY(writeFile(dir.path() + "/menustruct.xml", deepMenu(30000)));
        QCOMPARE(description.loadGuiParams(dir.path()), -5);
        QVERIFY2(description.errorString().contains("menustruct.xml: line 257, column "),
            qPrintable(description.errorString()));
        QVERIFY2(description.errorString().contains("Elements are nested too deeply"),
            qPrintable(description.errorString()));
        QCOMPARE(description.parseMenu("")->tabCount, 13);
    }

    // A description that holds more than its limits allow (here a million sibling pages, which the DOM reader
    // would keep in gigabytes) is refused before anything is built or read from the package, with its count
    // and the limit; what was loaded stays.
    void descriptionPastItsLimitsIsRefused()
    {
        QTemporaryDir dir;
        QVERIFY(copyRelay(dir.path()));
        ParamDatabase db;
        db.loadTranslations(dir.path() + "/language.lan");
        GuiDescription description;
        description.setDatabase(&db);
        QCOMPARE(description.loadGuiParams(dir.path()), 0);
        // Remembered to show that the refused load did not touch the database either, which is
        // compared at the end of this part.
        const unsigned parameters = db.parameterCount();
        QVERIFY(writeFile(dir.path() + "/menustruct.xml",
            "<menustruct><menu><tabviewmain>"
                + QByteArray("<tab name=\"TXT_299\"><view header=\"TXT_299\"/></tab>").repeated(1000000)
                + "</tabviewmain></menu></menustruct>"));
        // The cast is needed because loadGuiParams returns an int and QCOMPARE does not compare it
        // with an enum value.
        QCOMPARE(description.loadGuiParams(dir.path()), int(GuiDescription::MenuFileTooLarge));
        QCOMPARE(description.errorString(),
            QString("menustruct.xml, line 1: the element <tabviewmain> holds 1000000 pages (\"tab\" and \"icon\" "
                    "elements), more than the 1000 one menu may have."));
        QCOMPARE(description.parseMenu("")->tabCount, 13);
        QCOMPARE(db.parameterCount(), parameters);

        // A limit of the settings, and one set for the description.
        QVERIFY(QFile::remove(dir.path() + "/menustruct.xml"));
        // The copy needs the target gone, hence the remove before it. From here on the description
        // itself is good again, and what makes it fail is the limit alone.
        QVERIFY(QFile::copy(RelayDir + "/menustruct.xml", dir.path() + "/menustruct.xml"));
        QSettings settings(makerName(), productName());
        // 11 is one below the relay's 12 graphs, the highest value that still refuses the file.
        settings.setValue("SettingsDialog/maxMenuGraphs", 11);
        settings.sync();
        // The result is kept in a variable so that the setting can be removed before the first
        // check. QCOMPARE returns from the test when it fails, and a setting left behind would go
        // on limiting later tests and later runs.
        const int tooMany = description.loadGuiParams(dir.path());
        settings.remove("SettingsDialog/maxMenuGraphs");
        QCOMPARE(tooMany, int(GuiDescription::MenuFileTooLarge));
        QVERIFY2(description.errorString().startsWith("menustruct.xml holds 12 graphs, more than the 11"),
            qPrintable(description.errorString()));
        MenuLimits limits;
        // The relay's largest group has 214 items. 213 refuses it and 214, further down, accepts
        // it: the limit is the highest count allowed, not the first one refused.
        limits.groupItems = 213;
        description.setLimits(limits);
        QCOMPARE(description.loadGuiParams(dir.path()), int(GuiDescription::MenuFileTooLarge));
        QVERIFY2(description.errorString().contains("the element <group> holds 214 items, more than the 213"),
            qPrintable(description.errorString()));
        limits.groupItems = 214;
        description.setLimits(limits);
        // Also shows that the limits set last are the ones that count and that a refusal does not
        // block later loads of the same description.
        QCOMPARE(description.loadGuiParams(dir.path()), 0);
    }

    // The limit comes from the settings; a value that is no whole number in range gives the default.
    void nestingLimitFromTheSettings_data()
    {
        // A QVariant column lets one table hold numbers, a text and "not set"; the invalid
        // QVariant() stands for the last and makes the test remove the key.
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("loads");
        // <menustruct> and <menu> add two levels, so 254 groups are 256 deep, exactly the default,
        // and 255 in the next row are 257 and refused.
        QTest::newRow("default, at the limit") << QVariant() << 254 << true;
        QTest::newRow("default, one more") << QVariant() << 255 << false;
        // With a limit of 5, three groups make 3 + 2 = 5 levels and load; four make 6 and do not.
        QTest::newRow("set lower") << QVariant(5) << 3 << true;
        QTest::newRow("set lower, one more") << QVariant(5) << 4 << false;
        // 1502 levels show that the setting can raise the limit as well as lower it.
        QTest::newRow("set higher") << QVariant(2000) << 1500 << true;
        // 0 means neither "no limit" nor "nothing allowed": 302 levels are refused by the default
        // of 256. The text in the next row is checked from the other side, with 256 levels that
        // have to load.
        QTest::newRow("zero is the default") << QVariant(0) << 300 << false;
        QTest::newRow("text is the default") << QVariant("deep") << 254 << true;
    }
    void nestingLimitFromTheSettings()
    {
        QFETCH(QVariant, setting);
        QFETCH(int, levels);
        QFETCH(bool, loads);
        QSettings settings(makerName(), productName());
        if (setting.isValid())
            settings.setValue("SettingsDialog/maxXmlDepth", setting);
        else
            settings.remove("SettingsDialog/maxXmlDepth");
        // Writes the value out before loadSmall, so that the load sees it whichever QSettings
        // object it reads through.
        settings.sync();
        // <menustruct> and <menu> are two of the levels.
        const bool loaded = loadSmall(QByteArray("<group>").repeated(levels) + QByteArray("</group>").repeated(levels));
        // Removed before the first check for the same reason as in
        // descriptionPastItsLimitsIsRefused: a failing QCOMPARE would leave the test with the
        // limit still set.
        settings.remove("SettingsDialog/maxXmlDepth");
        QCOMPARE(loaded, loads);
        if (!loads)
            QVERIFY2(small->errorString().contains("nested too deeply"), qPrintable(small->errorString()));
    }

    void mimicDeepNestingIsRefused()
    {
        // ok and fileFound answer different questions: the file was there, but it could not be
        // used. mimicMissingFileGivesTheDefaults has the opposite pair.
        const MimicDescription d = readMimic(deepMimic(25000));
        QVERIFY(!d.ok);
        QVERIFY(d.fileFound);
        QVERIFY2(d.errorString.startsWith("mimic.xml, line 3, column "), qPrintable(d.errorString));
        QVERIFY2(d.errorString.contains("Elements are nested too deeply"), qPrintable(d.errorString));
        // 200 nested elements and the root are 201 levels, so ordinary nesting still reads.
        QVERIFY(readMimic(deepMimic(200)).ok);
        // A NUL byte stops the stream reader but not the DOM reader: the depth is bounded all the same.
        const MimicDescription nul = readMimic(QByteArray("<mimic><name>\0</name>\n", 23) + deepMimic(25000));
        QVERIFY(!nul.ok);
        QVERIFY2(nul.errorString.contains("Elements are nested too deeply"), qPrintable(nul.errorString));
    }

    // --- The sample relay -----------------------------------------------------------------------

    void relayTopView()
    {
        // The empty path is the top view. Each number in a path is a tab index counted from 0, so
        // "3.0.1" is the second tab of the first tab of "Inputs and outputs".
        const auto top = relay->parseMenu("");
        QCOMPARE(top->kind, QString("tabviewmain"));
        QCOMPARE(top->header, QString("Feeder protection relay"));
        QCOMPARE(top->tabCount, 13);
        QCOMPARE(top->tabNames,
            QStringList({"General", "Protection", "Circuit breaker", "Inputs and outputs", "Measurements", "Recorder",
                "Events", "Device information", "Fault registers", "Setting overview", "Transformer wizard",
                "Motor wizard", "Generator wizard"}));
        QCOMPARE(top->tabIcons.first(), QString("general.png"));
        // The kinds the page builder tells apart.
        QCOMPARE(relay->parseMenu("0")->kind, QString("view"));
        QCOMPARE(relay->parseMenu("1")->kind, QString("iconview"));
        QCOMPARE(relay->parseMenu("3")->kind, QString("tabviewlist"));
        QCOMPARE(relay->parseMenu("3.0")->kind, QString("tabviewmain"));
        QCOMPARE(relay->parseMenu("3.0.1")->kind, QString("view"));
        QCOMPARE(relay->parseMenu("3.0.1")->pageGroups.first()->header, QString("Digital input 5"));
        QCOMPARE(relay->parseMenu("3.3")->kind, QString("blockinput"));
        QCOMPARE(relay->parseMenu("8")->kind, QString("REGISTER_view"));
        // The factory-only tab carries a condition; it does not shift the paths of the tabs.
        QCOMPARE(top->conditionParameters, QStringList({"FACTORY_PZ"}));
        // The target is an index into tabNames: 7 is "Device information", the tab that the
        // condition stands before.
        QCOMPARE(top->conditionTargets, QList<int>({7}));
        QCOMPARE(top->conditionOperators, QStringList({"=="}));
        QCOMPARE(top->conditionTypes, QStringList({"visible"}));

        const auto info = relay->parseMenu("7");
        QCOMPARE(info->itemNames, QStringList({"SW_VERSION", "SERIAL_NO"}));
        QCOMPARE(info->debugTables.size(), 1);
        // The 0 keeps its place among the handles, so MEAS_CB_OPS stays the fourth entry.
        QCOMPARE(info->debugTables[0], QVector<int>({h("MEAS_TEMP_CPU"), h("MEAS_TRIPS"), 0, h("MEAS_CB_OPS")}));

        // Paths that lead to little or nothing still give a record, not a null pointer: "1.9" goes
        // past the four tabs of "1" and returns one without groups. Callers may therefore
        // dereference the result unchecked.
        QVERIFY(relay->parseMenu("10")->itemNames.isEmpty());
        QVERIFY(relay->parseMenu("1.9")->pageGroups.isEmpty());
    }

    // A walk of the menu's tree reads every element's entries alone: the same kind, names, icons, header and
    // footer as the whole parse, and none of its content.
    void entriesAsTheWholeParseHasThem()
    {
        // The list is both the queue and the record of the walk: each view appends the paths of
        // its tabs, and the loop tests size() anew until nothing is added. This visits the menu
        // level by level.
        QStringList paths {QString()};
        QSet<QString> kinds;
        int pages = 0;
        for (int i = 0; i < paths.size(); ++i) {
            // A copy, not a reference, because the list grows at the end of the loop body and may
            // move its strings.
            const QString path = paths.at(i);
            const auto whole = relay->parseMenu(path);
            const auto entries = relay->parseMenuEntries(path);
            QCOMPARE(entries->kind, whole->kind);
            QCOMPARE(entries->tabCount, whole->tabCount);
            QCOMPARE(entries->tabNames, whole->tabNames);
            QCOMPARE(entries->tabIcons, whole->tabIcons);
            QCOMPARE(entries->header, whole->header);
            QCOMPARE(entries->footer, whole->footer);
            // These lists have to be empty even for pages that do have content; otherwise a walk
            // of the tree would pay for parsing each page in full.
            QVERIFY(entries->pageGroups.isEmpty());
            QVERIFY(entries->itemNames.isEmpty());
            QVERIFY(entries->conditionTargets.isEmpty());
            QVERIFY(entries->matrixEntries.isEmpty());
            QVERIFY(entries->blockInput->names.isEmpty());
            kinds.insert(whole->kind);
            pages += whole->pageGroups.isEmpty() ? 0 : 1;
            // Below the top view a dot joins the parts; the top view's own tabs are plain numbers,
            // "0" and not ".0".
            for (int j = 0; j < whole->tabCount; ++j)
                paths << (path.isEmpty() ? QString::number(j) : path + '.' + QString::number(j));
        }
        // Every kind of element the builder tells apart was met, pages with rows among them.
        QVERIFY(pages > 10);
        QVERIFY(kinds.contains({"view", "iconview", "tabviewlist", "tabviewmain", "blockinput", "REGISTER_view"}));
    }

    void relayGeneralPage()
    {
        // Covers a page whose groups hold plain items, and a group nested in another that is shown
        // on a condition.
        const auto page = relay->parseMenu("0");
        QCOMPARE(page->header, QString("General")); // from the tab that holds the page
        QCOMPARE(page->pageGroups.size(), 3);
        const auto unit = page->pageGroups[0];
        QCOMPARE(unit->header, QString("Unit"));
        QCOMPARE(unit->itemNames.size(), 5);
        QCOMPARE(unit->itemHandles.first(), h("UNIT_NAME_1"));
        QVERIFY(!unit->hasConditions);

        const auto communication = page->pageGroups[2];
        QCOMPARE(communication->subGroups.size(), 1);
        const auto sntp = communication->subGroups[0];
        QCOMPARE(sntp->header, QString("Time synchronisation"));
        QVERIFY(sntp->hasConditions);
        QCOMPARE(sntp->conditionParameter, QString("TIME_SYNC"));
        // Value and range are kept apart, the value as a number and the range as the text of its
        // attribute. Index 0 says that the condition stood before the group's first item; compare
        // the 10 in relaySettingGroupPages.
        QCOMPARE(sntp->conditionValues, QList<int>({1}));
        QCOMPARE(sntp->conditionRanges, QStringList({"2"}));
        QCOMPARE(sntp->firstConditionIndex, 0);
        QCOMPARE(sntp->itemHandles, QList<int>({h("SNTP_ADDR_1"), h("SNTP_INTERVAL")}));
    }

    void relaySettingGroupPages()
    {
        QCOMPARE(relay->parseMenu("1")->tabNames, QStringList({"Group 1", "Group 2", "Group 3", "Group 4"}));
        // A leading dot is ignored, so a path put together as parent + '.' + index also works when
        // the parent is empty.
        QCOMPARE(relay->parseMenu(".1")->tabNames, relay->parseMenu("1")->tabNames);

        // Index 2 is the third setting group, so the parameter names end in _3. A page that read
        // another group's parameters would fail here.
        const auto page = relay->parseMenu("1.2");
        QCOMPARE(page->header, QString("Group 3"));
        QCOMPARE(page->pageGroups.size(), 8);
        const auto oc1 = page->pageGroups[0];
        QCOMPARE(oc1->header, QString("I>"));
        QCOMPARE(oc1->itemNames.first(), QString("OC1_ENABLE_3"));
        QCOMPARE(oc1->itemHandles.size(), 10);
        QCOMPARE(oc1->itemNames.at(3), QString("OC1_DELAYSER_3"));
        QCOMPARE(oc1->conditionTypes, QStringList({"enable"}));
        // The condition follows the group's ten items, so its index is 10: what stands before it
        // is not governed by it.
        QCOMPARE(oc1->firstConditionIndex, 10);
        // The flags say which lists of the group are filled; they are checked before
        // blockInputs[0] and selectOutputs[0] are indexed below.
        QVERIFY(oc1->hasBlockInput && oc1->hasSelectOutput && !oc1->hasSelectInput && !oc1->hasDRInput);
        // The block input's own name first, then the offered signals.
        QCOMPARE(oc1->blockInputs[0]->count, 14);
        QCOMPARE(oc1->blockInputs[0]->names.first(), QString("OC1_BLK_3"));
        QCOMPARE(oc1->blockInputs[0]->names.at(1), QString("DI1_STATE"));
        QCOMPARE(oc1->selectOutputs[0]->names.first(), QString("OC1_TRIP_3"));
        QCOMPARE(oc1->selectOutputs[0]->names.last(), QString("OUT8_STATE"));

        const auto cbfp = page->pageGroups[5];
        QCOMPARE(cbfp->subGroups.size(), 1);
        QCOMPARE(cbfp->subGroups[0]->conditionParameter, QString("CBFP_ENABLE_3"));
    }

    void relayGraphs()
    {
        const auto page = relay->parseMenu("1.0");
        const auto timeCurrent = page->pageGroups[6];
        QVERIFY(timeCurrent->hasGraph);
        const auto g = timeCurrent->graphs[0];
        // 1 is the kind of graph with characteristics and points, 2 the one with circles and
        // vectors; graphDefaultsAndKind shows which elements lead to which.
        QCOMPARE(g->graphKind, 1);
        QCOMPARE(g->title, QString("Time-current characteristic"));
        QCOMPARE(g->sgsa, 0); // each group's page draws its own group
        QCOMPARE(g->defaultxmax, 40.0f);
        QCOMPARE(g->defaultymin, 0.01f);
        QCOMPARE(g->characs.size(), 1);
        QCOMPARE(g->characs[0].type, 1);
        // A field whose element is absent from the <charac> is 0, as here and a few lines below,
        // while the fields that are given hold the handles of group 1.
        QCOMPARE(g->characs[0].IMISET, 0);
        QCOMPARE(g->characs[0].delaytype, h("OC1_DELAYTYPE_1"));
        QCOMPARE(g->characs[0].delayser, h("OC1_DELAYSER_1"));
        QCOMPARE(g->characs[0].delaychariec, h("OC1_CURVEIEC_1"));
        QCOMPARE(g->characs[0].delaycharieee, h("OC1_CURVEIEEE_1"));
        QCOMPARE(g->characs[0].timedialk, h("OC1_TMS_1"));
        QCOMPARE(g->characs[0].A, 0);
        // The condition belongs to this one characteristic, not to the graph: the next curve has
        // its own, on OC2_ENABLE_1.
        QVERIFY(g->characs[0].hasCondition);
        QCOMPARE(g->characs[0].conditionHandle, h("OC1_ENABLE_1"));
        QCOMPARE(g->colChars[0].pickup, h("OC2_PICKUP_1"));
        QCOMPARE(g->colChars[0].conditionHandle, h("OC2_ENABLE_1"));
        // The comment before the vline's condition does not cancel it: only what stands between
        // a condition and its element does.
        QCOMPARE(g->vLines[0].value, h("OC3_PICKUP_1"));
        QVERIFY(g->vLines[0].hasCondition);
        QCOMPARE(g->hLines[0].value, h("OC3_DELAY_1"));
        // A point keeps its coordinates as text, because they may be parameter names, as here, or
        // plain numbers, as in graphElementKinds. Lines such as vLines keep a handle instead.
        QCOMPARE(g->singlePoints[0].x, QString("OC3_PICKUP_1"));
        QCOMPARE(g->singlePoints[0].y, QString("OC3_DELAY_1"));
        QVERIFY(g->singlePoints[0].hasCondition);
        QCOMPARE(g->singlePoints[0].conditionHandle, h("OC3_ENABLE_1"));
        // Items directly in the graph are kept apart from those in its <group>, which are counted
        // a few lines below.
        QCOMPARE(g->items, QList<int>({h("OC1_PICKUP_1"), h("OC2_PICKUP_1"), h("OC3_PICKUP_1")}));
        QCOMPARE(g->groups.size(), 1);
        QCOMPARE(g->groups[0]->conditionParameter, QString("ACTIVE_GROUP"));
        QCOMPARE(g->groups[0]->conditionOperators, QStringList({"=="}));
        QCOMPARE(g->groups[0]->itemNames.size(), 3);

        const auto d = page->pageGroups[7]->graphs[0];
        QCOMPARE(d->graphKind, 2);
        QCOMPARE(d->circles.size(), 2);
        QCOMPARE(d->circles[0].name, h("EF1_PICKUP_1"));
        QCOMPARE(d->circles[0].centerangle, h("EF1_UANGLE_1"));
        // In a graph the condition's value stays a text, "0", while the conditions of selection
        // elements hold an int.
        QCOMPARE(d->circles[0].conditionOperator, QString("!="));
        QCOMPARE(d->circles[0].conditionValue, QString("0"));
        QVERIFY(d->circles[0].ignoreBoundingRect);
        QCOMPARE(d->circles[1].conditionOperator, QString(">="));
        QCOMPARE(d->circles[0].sectsize, h("EF1_SECTOR_1"));
        QCOMPARE(d->sgsa, 0); // each group's page draws its own group
        QCOMPARE(d->vectors[0].X1, h("PHASOR_ORIGIN_RE"));
        QCOMPARE(d->vectors[0].Y1, h("PHASOR_ORIGIN_IM"));
        QCOMPARE(d->vectors[0].X2, h("MEAS_I0_RE"));
        QCOMPARE(d->vectors[0].Y2, h("MEAS_I0_IM"));
        QVERIFY(!d->vectors[0].hasCondition);
        QVERIFY(d->polylines[0].defaultHidden);
        // The polyline's points are the x and y lists read side by side: the first point is the
        // origin, the second the end of the line.
        QCOMPARE(d->polylines[0].x, QStringList({"PHASOR_ORIGIN_RE", "EF1_ULINE_RE_1"}));
        QCOMPARE(d->polylines[0].y, QStringList({"PHASOR_ORIGIN_IM", "EF1_ULINE_IM_1"}));
        // The per-group parameters carry their group in the group field.
        const db_param_desc_t *desc = nullptr;
        // descriptor() gives 0 on success and sets `desc`; the result is checked first because
        // `desc` starts as null and is dereferenced right after.
        QCOMPARE(relayDb->descriptor(db_param_handle_t(h("EF1_ULINE_RE_3")), desc), 0);
        QCOMPARE(desc->instanceNumber, 3);
        QVERIFY(desc->settingGroup());
        QCOMPARE(relayDb->descriptor(db_param_handle_t(h("OC1_PICKUP_2")), desc), 0);
        QCOMPARE(desc->instanceNumber, 2);

        const auto phasors = relay->parseMenu("4")->pageGroups[3]->graphs[0];
        QCOMPARE(phasors->graphKind, 2);
        QCOMPARE(phasors->vectors.size(), 3);
        QCOMPARE(phasors->vectors[1].X2, h("MEAS_IL2_RE"));
        QCOMPARE(phasors->vectors[1].Y2, h("MEAS_IL2_IM"));

        // The overview's graph of the group to edit names group 1 and follows SG_EDIT.
        const auto overview = relay->parseMenu("9");
        // value(0) gives a null pointer when the group has no graph, so the QVERIFY below fails
        // cleanly instead of indexing an empty list.
        const auto edited = overview->pageGroups.last()->graphs.value(0);
        QVERIFY(edited);
        QCOMPARE(edited->title, QString("Directional earth fault of the group to edit"));
        // Unlike the group pages, where sgsa is 0, this graph names the parameter that selects the
        // group, while its circle still holds the handle of group 1.
        QCOMPARE(edited->sgsa, h("SG_EDIT"));
        QCOMPARE(edited->circles[0].r, h("EF1_PICKUP_1"));
    }

    void relayInputsAndOutputs()
    {
        const auto outputs = relay->parseMenu("3.1");
        QCOMPARE(outputs->pageGroups.size(), 8);
        const auto select = outputs->pageGroups[0]->selectInputs[0];
        QVERIFY(select->hasCondition);
        QCOMPARE(select->conditionHandle, h("OUT1_LATCH"));
        // The selector carries its own condition: OUT1_LATCH has to equal 0. The number is already
        // converted here.
        QCOMPARE(select->conditionOperator, QString("=="));
        QCOMPARE(select->conditionValue, 0);
        // Each output relay's selector edits that relay's input: its own name first, then the offered
        // signals.
        QCOMPARE(select->count, 15);
        // Checked for all eight relays, since a page that repeated the first relay's selector
        // would look right on the first group alone.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(outputs->pageGroups[i]->selectInputs[0]->names.first(), QString("OUT%1_STATE").arg(i + 1));
        QCOMPARE(select->names.at(1), QString("DI1_STATE"));
        QCOMPARE(select->names.last(), QString("PROT_RESET"));

        const auto matrix = relay->parseMenu("3.2");
        QCOMPARE(matrix->kind, QString("matrix"));
        QCOMPARE(matrix->matrixEntries.size(), 9);
        // sizes has one number for the matrix, its count of entries. In viewKindsAndTables the
        // same list also holds the size of a register table.
        QCOMPARE(matrix->sizes, QList<int>({9}));
        QCOMPARE(matrix->header, QString("Output matrix"));

        const auto blocking = relay->parseMenu("3.3");
        QCOMPARE(blocking->kind, QString("blockinput"));
        // Here the block input is the view itself, not part of a group, so it is read from the
        // page's own blockInput.
        QCOMPARE(blocking->blockInput->count, 13);

        const auto recorder = relay->parseMenu("5")->pageGroups[0];
        QVERIFY(recorder->hasDRInput);
        QCOMPARE(recorder->drInputs[0]->count, 13);
        // Titled by the recorder's own entry, not by the first channel offered.
        QCOMPARE(recorder->drInputs[0]->names.first(), QString("DR_CHANNELS"));
        // The name is compared as text above, which would also pass for a name without a
        // parameter; this makes sure that the database knows it.
        QVERIFY(h("DR_CHANNELS") != 0);

        const auto events = relay->parseMenu("6");
        QCOMPARE(events->eventLists, QList<int>({0}));
        QCOMPARE(events->itemHandles,
            QList<int>({h("EVT_MASK_OC"), h("EVT_MASK_EF"), h("OC_EVMASKL"), h("OC_EVMASKH"), h("ARC_EVMASKL"),
                h("ARC_EVMASKH")}));

        const auto breaker = relay->parseMenu("2");
        QCOMPARE(breaker->pageGroups.size(), 3);
        QCOMPARE(breaker->conditionTargets, QList<int>({2}));
        QCOMPARE(breaker->conditionParameters, QStringList({"CB_SUPERVISION"}));
    }

    void relaySideLists()
    {
        const LogicSignalLists lists = relay->logicSignalLists();
        QCOMPARE(lists.inputs.size(), 8);
        QCOMPARE(lists.outputs.first(), QString("OUT1_STATE"));
        QCOMPARE(relay->logicElements("list_writeobject"), QStringList({"PROT_RESET"}));
        QCOMPARE(relay->logicElements("list_PCSinput"), QStringList({"DI1_STATE", "DI2_STATE"}));
        QCOMPARE(relay->logicElements("list_mimic_conditions"), QStringList({"CB_SUPERVISION", "MEAS_CB_OPS"}));
        QCOMPARE(relay->carouselTypes(),
            QStringList({"Measurements", "Alarms", "Mimic", "Events", "Leds", "Clock", "Favorites"}));
        // The values are the text identifiers that belong to the shown names above; they have to
        // stay untranslated, which the check for "TXT_" proves.
        QCOMPARE(relay->carouselTypeValues().size(), 7);
        for (const QString &value : relay->carouselTypeValues())
            QVERIFY2(value.startsWith(QLatin1String("TXT_")), qPrintable(value));
        QCOMPARE(relay->mimicViewItems().size(), 7);
        // Every row of every page names a parameter of the relay.
        const std::function<void(const GroupStruct &)> check = [&](const GroupStruct &g) {
            // A failing QVERIFY in here returns from the lambda and not from the test: the test is
            // marked as failed, but the walk goes on with the next group. The std::function is
            // what lets the lambda call itself for nested groups.
            for (int handle : g.itemHandles)
                QVERIFY(handle != 0);
            for (const auto &sub : g.subGroups)
                check(*sub);
        };
        // Pages of different kinds, among them "1.0" and "3.0", whose tabs come from another view.
        // A 0 found here means that a row names something parameters.txt does not have.
        for (const char *path : {"0", "1.0", "1.3", "2", "3.0", "3.1", "4", "5", "6", "7"}) {
            const auto page = relay->parseMenu(path);
            for (int handle : page->itemHandles)
                QVERIFY(handle != 0);
            for (const auto &g : page->pageGroups)
                check(*g);
        }
    }

    // --- Menu paths and page records on small descriptions --------------------------------------

    void viewTabsAndConditions()
    {
        // The comment and the condition stand between the tabs to show that neither takes an
        // index: the third tab is still "2", as a path and as the condition's target.
        QVERIFY(
            loadSmall("<tabview header=\"TXT_4\"><tab name=\"TXT_2\" icon=\"a.png\"><page><item>P</item></page></tab>"
                      "<!-- c --><tab name=\"TXT_3\" icon=\"b.png\"><page><item>Q</item></page></tab>"
                      "<condition type=\"visible\">P==1</condition>"
                      "<tab name=\"TXT_3\"><page><item>R</item></page></tab></tabview>"));
        const auto view = small->parseMenu("");
        QCOMPARE(view->tabCount, 3);
        QCOMPARE(view->tabNames, QStringList({"Tab A", "Tab B", "Tab B"}));
        // A tab without an icon adds an empty text, so names and icons keep the same index.
        QCOMPARE(view->tabIcons, QStringList({"a.png", "b.png", ""}));
        QCOMPARE(view->conditionTargets, QList<int>({2}));
        QCOMPARE(view->kind, QString("tabview"));
        QCOMPARE(view->header, QString("View"));
        QCOMPARE(small->parseMenu("1")->itemNames, QStringList({"Q"}));
        QCOMPARE(small->parseMenu("2")->itemNames, QStringList({"R"}));
        QCOMPARE(small->parseMenu(".2")->itemNames, QStringList({"R"}));
        // One past the last tab: an empty record again, not the last page.
        QVERIFY(small->parseMenu("3")->itemNames.isEmpty());
    }

    void pageConditions()
    {
        // Covers the four operators and one test without any. &lt; is needed because the operator
        // is written inside XML.
        QVERIFY(loadSmall("<tabview><tab name=\"TXT_2\"><page><item>P</item>"
                          "<condition type=\"visible\">P==1</condition><group/>"
                          "<condition type=\"a\">Q>=3</condition><condition type=\"b\">R!=0</condition>"
                          "<condition type=\"c\">S&lt;=2</condition><condition type=\"d\">noop</condition>"
                          "<item>Q</item></page></tab></tabview>"));
        const auto page = small->parseMenu("0");
        QCOMPARE(page->pageGroups.size(), 1);
        QCOMPARE(page->header, QString("Tab A"));
        QCOMPARE(page->conditionParameters, QStringList({"P", "Q", "R", "S"}));
        QCOMPARE(page->conditionOperators, QStringList({"==", ">=", "!=", "<="}));
        QCOMPARE(page->conditionValues, QList<int>({1, 3, 0, 2}));
        // A target counts the items and groups before the condition, not other conditions. Before
        // "P==1" stands one item, so it is 1; the group makes it 2 for the three that follow it,
        // which all govern the item Q.
        QCOMPARE(page->conditionTargets, QList<int>({1, 2, 2, 2}));
        QCOMPARE(page->conditionTypes, QStringList({"visible", "a", "b", "c"}));
        QCOMPARE(page->conditionFlags.size(), 4); // the test without an operator is dropped
        QCOMPARE(page->itemHandles, QList<int>({sh("P"), sh("Q")}));
    }

    void groupConditionsAndNesting()
    {
        // A group reads its conditions differently from a page: each adds a value, a range and a
        // type, but there is one parameter name, and the last condition sets it. "C" has no
        // number, so its value is 0.
        QVERIFY(loadSmall("<tabview><tab name=\"TXT_2\"><page><group header=\"TXT_2\"><item>P</item><!-- x -->"
                          "<condition range=\"1\" type=\"visible\">A==1</condition><item>nope</item>"
                          "<condition range=\"2\">B==2</condition><condition>C</condition>"
                          "<group header=\"TXT_3\"><group><group><item>Q</item></group></group></group>"
                          "</group></page></tab></tabview>"));
        const auto g = small->parseMenu("0")->pageGroups[0];
        QCOMPARE(g->header, QString("Tab A"));
        QCOMPARE(g->conditionParameter, QString("C"));
        QCOMPARE(g->conditionValues, QList<int>({1, 2, 0}));
        QCOMPARE(g->conditionRanges, QStringList({"1", "2", ""}));
        QCOMPARE(g->conditionTypes, QStringList({"visible", "", ""}));
        QCOMPARE(g->firstConditionIndex, 1); // the comment before it is not counted
        // The groups of a page do not record operators; those inside a graph do, as the end of
        // graphElementKinds shows.
        QVERIFY(g->conditionOperators.isEmpty());
        QCOMPARE(g->itemNames, QStringList({"P", "nope"}));
        // An unknown item is kept with handle 0, so that names and handles can be read with the
        // same index.
        QCOMPARE(g->itemHandles, QList<int>({sh("P"), 0}));
        QCOMPARE(g->subGroups.size(), 1);
        QCOMPARE(g->subGroups[0]->header, QString("Tab B"));
        // The two inner groups have neither header nor items of their own, yet each keeps its
        // level; Q is found three levels below g.
        QCOMPARE(g->subGroups[0]->subGroups.size(), 1);
        QCOMPARE(g->subGroups[0]->subGroups[0]->subGroups.size(), 1);
        QCOMPARE(g->subGroups[0]->subGroups[0]->subGroups[0]->itemNames, QStringList({"Q"}));
    }

    void viewKindsAndTables()
    {
        // The first two views hold a matrix and one entry in opposite order. With the matrix last
        // the kind is "matrix"; with the entry last it is the element's own name. The <list> names
        // a signal list in `rest`, where two elements of that name are joined.
        QVERIFY(loadSmall("<tabview><tab><myview><tab/><matrix><item>A</item><!-- c --><list>sigs</list></matrix>"
                          "</myview></tab>"
                          "<tab><myview><matrix><item>A</item></matrix><icon/></myview></tab>"
                          "<tab><page><eventslist><n>7</n><n>8</n></eventslist><eventslist/>"
                          "<registers><a/><b/></registers></page></tab></tabview>",
            "<logic><sigs><s>X</s><s>Y</s></sigs><sigs><s>Z</s></sigs></logic>"));
        const auto matrix = small->parseMenu("0");
        QCOMPARE(matrix->kind, QString("matrix"));
        QCOMPARE(matrix->matrixEntries, QStringList({"A", "X", "Y", "Z"}));
        // 4 is the count after the list was expanded: A itself, then X and Y from the first list
        // and Z from the second. The comment adds nothing.
        QCOMPARE(matrix->sizes, QList<int>({4}));
        QCOMPARE(matrix->tabCount, 1);
        const auto view = small->parseMenu("1");
        QCOMPARE(view->kind, QString("myview"));
        // An <icon> counts as an entry just as a <tab> does.
        QCOMPARE(view->tabCount, 1);
        const auto page = small->parseMenu("2");
        // The first list has two children and the first of them, 7, counts; a list without
        // children gives 0 but keeps its place.
        QCOMPARE(page->eventLists, QList<int>({7, 0}));
        QCOMPARE(page->sizes, QList<int>({2}));
        QVERIFY(page->kind.isEmpty());
    }

    void selectionElements()
    {
        // `none` is the name of a list that does not exist. It adds nothing and is no error, while
        // the second "A" is kept: the names are not made unique.
        QVERIFY(loadSmall("<tabview><tab><page><group>"
                          "<selectoutput><item>A</item><list>sigs</list><item>A</item><list>none</list></selectoutput>"
                          "<selectinput><condition>P&gt;=4</condition><condition>Q==5</condition><item>B</item>"
                          "</selectinput><selectinput><condition>P</condition></selectinput>"
                          "<drinput><condition>P==1</condition><item/></drinput>"
                          "<group><selectinput><condition>P&gt;=4</condition></selectinput></group>"
                          "</group></page></tab></tabview>",
            "<logic><sigs><s>X</s><s>Y</s></sigs><sigs><s>Z</s></sigs></logic>"));
        const auto g = small->parseMenu("0")->pageGroups[0];
        QCOMPARE(g->selectOutputs[0]->names, QStringList({"A", "X", "Y", "Z", "A"}));
        QCOMPARE(g->selectOutputs[0]->count, 5);
        QCOMPARE(g->selectInputs.size(), 2);
        QCOMPARE(g->selectInputs[0]->conditionHandle, sh("Q")); // the later condition counts
        QCOMPARE(g->selectInputs[0]->conditionValue, 5);
        QCOMPARE(g->selectInputs[0]->count, 1);
        // A condition without an operator still counts as one, with handle 0 and no operator. Code
        // that uses it has to expect this and cannot take hasCondition as proof of a parameter.
        QVERIFY(g->selectInputs[1]->hasCondition);
        QCOMPARE(g->selectInputs[1]->conditionHandle, 0);
        QVERIFY(g->selectInputs[1]->conditionOperator.isEmpty());
        // An empty item keeps its place as an empty name.
        QCOMPARE(g->drInputs[0]->names, QStringList({""}));
        const auto nested = g->subGroups[0]->selectInputs[0];
        QVERIFY(nested->hasCondition);
        QCOMPARE(nested->conditionHandle, sh("P"));
        QCOMPARE(nested->conditionOperator, QString(">="));
        QCOMPARE(nested->conditionValue, 4);
    }

    void sideLists()
    {
        // Lists of the same name are joined in document order wherever they stand, so DI2 follows
        // DI1 although <outputa> lies between them. The empty <s/> stays as an empty entry;
        // comments are skipped.
        QVERIFY(loadSmall("<tabview/>",
            "<a><inputa><!-- c --><s/><s>DI1</s></inputa><outputa><s>OUT1</s></outputa>"
            "<inputa><s>DI2</s></inputa></a><carousel_types><t v=\"0\">Meas</t><!-- c -->"
            "<t>Mimic</t><t v=\"2\">Events</t></carousel_types>"
            "<mimicview><item>IL1</item><!-- c --><other>x</other><item>IL2</item></mimicview>"));
        QCOMPARE(small->logicSignalLists().inputs, QStringList({"", "DI1", "DI2"}));
        QCOMPARE(small->logicSignalLists().outputs, QStringList({"OUT1"}));
        QCOMPARE(small->carouselTypes(), QStringList({"Meas", "Mimic", "Events"}));
        // An entry without the attribute adds no value, so the two lists match by index only when
        // every entry has one: here "Events" is entry 2 and its value is entry 1.
        QCOMPARE(small->carouselTypeValues(), QStringList({"0", "2"}));
        QCOMPARE(small->mimicViewItems(), QStringList({"IL1", "IL2"}));
    }

    void registerTables()
    {
        // The names ending in _1 describe the first register, and the reader derives the other
        // eleven by changing the number. "nope" and P, which stand before them, are no value
        // columns.
        QVERIFY(loadSmall("<tabview><tab><page><item>P</item>"
                          "<registers><n>nope</n><!-- c --><n>P</n><n>REGA_1</n><n>REGB_1</n><n>REGA_1</n></registers>"
                          "<item>nope</item></page></tab></tabview>"));
        const RegisterDescription d = small->registers("0");
        QCOMPARE(d.leadHandle, sh("P"));
        QCOMPARE(d.valuesPerRegister, 2); // the last child is not read
        // 12 registers of 2 values. The values of one register stand together, so value c of
        // register n has index (n - 1) * 2 + c: REGB_12 is at 11 * 2 + 1 = 23.
        QCOMPARE(d.valueNames.size(), 24);
        QCOMPARE(d.valueNames.mid(0, 4), QStringList({"REGA_1", "REGB_1", "REGA_2", "REGB_2"}));
        QCOMPARE(d.valueNames.mid(22), QStringList({"REGA_12", "REGB_12"}));
        QCOMPARE(d.valueHandles.mid(0, 4), QList<int>({100, 200, 101, 201}));
        QCOMPARE(d.valueHandles[22], 111);
        QCOMPARE(d.valueHandles[23], 0); // REGB_12 does not exist: no borrowed handle
        QCOMPARE(d.itemNames, QStringList({"P", "nope"}));
        QCOMPARE(d.itemHandles, QList<int>({sh("P"), 0}));
        // Counts the children of <registers> as they stand, five names and the comment, so it is
        // not the number of columns.
        QCOMPARE(small->parseMenu("0")->sizes, QList<int>({6}));
        QCOMPARE(small->registers("5").valueNames.size(), 0);
    }

    // --- Graphs ---------------------------------------------------------------------------------

    void graphDefaultsAndKind()
    {
        // "abc" is no number and gives 0, the same as a limit that is not given at all; neither
        // makes the graph fail.
        const auto g = smallGraph("<defaultxmax>10.5</defaultxmax><circle/><defaultymin>abc</defaultymin>");
        QVERIFY(g);
        QCOMPARE(g->defaultxmax, 10.5f);
        QCOMPARE(g->defaultxmin, 0.0f);
        QCOMPARE(g->defaultymin, 0.0f);
        QCOMPARE(g->circles.size(), 1);
        // -1 means that no name was given. A name that is given but unknown gives 0, as
        // graphElementKinds shows, so the two cases stay apart.
        QCOMPARE(g->circles[0].name, -1);
        QCOMPARE(g->circles[0].r, 0);
        QCOMPARE(g->graphKind, 2);
        QCOMPARE(smallGraph("<point/>")->graphKind, 1);
        QCOMPARE(smallGraph("<charac/>")->graphKind, 1);
        QCOMPARE(smallGraph("<colchar/>")->graphKind, 1);
        // The attribute holds a text identifier and comes out translated; other attributes are
        // ignored.
        QCOMPARE(smallGraph("", " name=\"TXT_4\" other=\"TXT_2\"")->title, QString("View"));
    }

    void graphConditions()
    {
        // A condition waits for the next element and is dropped by whatever else comes between.
        // The pairs below try this in turn: followed directly, by a comment, by a second
        // condition, by an item. The last condition has no element after it and leaves no trace.
        const auto g = smallGraph("<condition>P==2</condition><circle/>"
                                  "<condition>P==2</condition><!-- c --><circle/>"
                                  "<condition>P==1</condition><condition>Q!=3</condition><vector/>"
                                  "<condition>P&gt;=Q==R</condition><vline>P</vline>"
                                  "<condition>P==1==2</condition><hline>nope</hline>"
                                  "<condition>P == 4</condition><point/>"
                                  "<condition>P==1</condition><condition>junk</condition><polyline/>"
                                  "<condition>P==1</condition><item>P</item><lvrtgraph/>"
                                  "<condition>Q==1</condition>");
        QVERIFY(g);
        QVERIFY(g->circles[0].hasCondition);
        QCOMPARE(g->circles[0].conditionHandle, sh("P"));
        QCOMPARE(g->circles[0].conditionValue, QString("2"));
        QCOMPARE(g->circles[0].conditionOperator, QString("=="));
        QVERIFY(!g->circles[1].hasCondition);
        // Two conditions in a row: the later one replaces the earlier, they are not combined.
        QCOMPARE(g->vectors[0].conditionHandle, sh("Q"));
        QCOMPARE(g->vectors[0].conditionOperator, QString("!="));
        QCOMPARE(g->vectors[0].conditionValue, QString("3"));
        QCOMPARE(g->vLines[0].conditionHandle, 0); // "P>=Q" is no parameter
        // "==" is looked for before ">=", so "P>=Q==R" is split into "P>=Q" and "R".
        QCOMPARE(g->vLines[0].conditionValue, QString("R"));
        QCOMPARE(g->vLines[0].value, sh("P"));
        QCOMPARE(g->hLines[0].conditionHandle, sh("P"));
        // With two "==" the text before the first one names the parameter and the text after the
        // last one is the value; the 1 between them is lost.
        QCOMPARE(g->hLines[0].conditionValue, QString("2"));
        QCOMPARE(g->hLines[0].value, 0);
        QCOMPARE(g->singlePoints[0].conditionHandle, 0); // "P " keeps its blank
        QCOMPARE(g->singlePoints[0].conditionValue, QString(" 4"));
        // "junk" also replaces the condition before it: what remains is a condition without
        // parameter or operator, not the older P==1.
        QVERIFY(g->polylines[0].hasCondition);
        QCOMPARE(g->polylines[0].conditionHandle, 0);
        QVERIFY(g->polylines[0].conditionOperator.isEmpty());
        // The item took the place between condition and element, so the condition is gone; the
        // item itself is read.
        QVERIFY(!g->lvrtGraphs[0].hasCondition);
        QCOMPARE(g->items, QList<int>({sh("P")}));
    }

    void graphElementKinds()
    {
        // One graph with an example of each element. The parameters P to S are spread over the
        // children so that a value stored in the wrong field shows up as a wrong handle.
        const auto g = smallGraph(
            "<sgsa>P</sgsa><gridmax>Q</gridmax>"
            "<charac><A>P</A><timeconst>Q</timeconst><A>R</A></charac><charac type=\"x\"/><charac type=\"3\"/>"
            "<colchar><crv12style>P</crv12style><crv910style>Q</crv910style><crv10t>R</crv10t>"
            "<OPTIMESET>S</OPTIMESET></colchar>"
            "<diff_charac><pickup>P</pickup><slope2>Q</slope2><l><bias>R</bias><diff>S</diff></l>"
            "<l><bias>P</bias></l></diff_charac>"
            "<sync_charac><flimsetlo>P</flimsetlo><l><vdiff>Q</vdiff><fdiff>R</fdiff></l><l><fdiff>S</fdiff></l>"
            "</sync_charac>"
            "<sync2_charac><anglimset>P</anglimset><vdrawang>Q</vdrawang></sync2_charac>"
            "<vector defaultHidden=\"True\" ignoreBoundingRect=\"true\"><name>P</name><X1>Q</X1><Y2>R</Y2></vector>"
            "<circle defaultHidden=\"true\"><name>nope</name><stod>P</stod><sectsize>Q</sectsize></circle>"
            "<polyline><x>1</x><y>2</y><x>3</x><y>4</y><x>5</x></polyline>"
            "<lvrtgraph><x>0</x><y>0.9</y><points>P</points><varx>Q</varx><vary>R</vary></lvrtgraph>"
            "<point><x>1</x><x>2</x><y>3</y></point>"
            "<group><!-- c --><condition range=\"1\" type=\"visible\">P==1</condition><item>Q</item>"
            "<condition range=\"2\">Q&gt;=2</condition><condition>R</condition></group>");
        QVERIFY(g);
        QCOMPARE(g->sgsa, sh("P"));
        QCOMPARE(g->gridmax, sh("Q"));
        QCOMPARE(g->characs.size(), 3);
        // Without the attribute the type is 1; with a text that is no number it is 0. The two
        // cases are not the same.
        QCOMPARE(g->characs[0].type, 1);
        // The child is given twice, P and then R: the later one counts.
        QCOMPARE(g->characs[0].A, sh("R"));
        QCOMPARE(g->characs[0].timeconst, sh("Q"));
        QCOMPARE(g->characs[1].type, 0);
        QCOMPARE(g->characs[2].type, 3);
        QCOMPARE(g->colChars[0].crv12style, sh("P"));
        QCOMPARE(g->colChars[0].crv910style, sh("Q"));
        QCOMPARE(g->colChars[0].crv10t, sh("R"));
        QCOMPARE(g->colChars[0].OPTIMESET, sh("S"));
        QCOMPARE(g->diffCharacs[0].pickup, sh("P"));
        QCOMPARE(g->diffCharacs[0].slope2, sh("Q"));
        // Each inner element gives one pair. A half that is missing is 0 and the pair stays, so
        // the second pair here has P and 0.
        QCOMPARE(g->diffCharacs[0].l.size(), 2);
        QCOMPARE(g->diffCharacs[0].l[0].first, sh("R"));
        QCOMPARE(g->diffCharacs[0].l[0].second, sh("S"));
        QCOMPARE(g->diffCharacs[0].l[1].first, sh("P"));
        QCOMPARE(g->diffCharacs[0].l[1].second, 0);
        QCOMPARE(g->syncCharacs[0].flimsetlo, sh("P"));
        QCOMPARE(g->syncCharacs[0].l[0].first, sh("Q"));
        QCOMPARE(g->syncCharacs[0].l[1].first, 0);
        QCOMPARE(g->syncCharacs[0].l[1].second, sh("S"));
        QCOMPARE(g->sync2Characs[0].vdrawang, sh("Q"));
        // The comparison is exact: "True" does not hide the vector, while "true" on the circle
        // does.
        QVERIFY(!g->vectors[0].defaultHidden);
        QVERIFY(g->vectors[0].ignoreBoundingRect);
        QCOMPARE(g->vectors[0].name, sh("P"));
        QCOMPARE(g->vectors[0].X1, sh("Q"));
        QCOMPARE(g->vectors[0].Y2, sh("R"));
        QCOMPARE(g->circles[0].name, 0);
        QCOMPARE(g->circles[0].stod, sh("P"));
        QVERIFY(g->circles[0].defaultHidden);
        // Here repeated children are collected instead of replaced, and nothing evens out the
        // lists: three x and two y. Code that draws the line has to stop at the shorter list.
        QCOMPARE(g->polylines[0].x, QStringList({"1", "3", "5"}));
        QCOMPARE(g->polylines[0].y, QStringList({"2", "4"}));
        QCOMPARE(g->polylines[0].name, -1);
        QCOMPARE(g->lvrtGraphs[0].y, QStringList({"0.9"}));
        QCOMPARE(g->lvrtGraphs[0].vary, sh("R"));
        // In a point, unlike in a polyline, a second x replaces the first.
        QCOMPARE(g->singlePoints[0].x, QString("2"));
        QCOMPARE(g->singlePoints[0].y, QString("3"));
        QCOMPARE(g->graphKind, 1);

        QCOMPARE(g->groups.size(), 1);
        const auto group = g->groups[0];
        QCOMPARE(group->firstConditionIndex, 1); // the comment counts here
        QCOMPARE(group->conditionRanges, QStringList({"1", "2", ""}));
        QCOMPARE(group->conditionTypes, QStringList({"visible", "", ""}));
        QCOMPARE(group->conditionValues, QList<int>({1, 2, 0}));
        // The operators run in step with values, ranges and types: a condition without one adds an
        // empty text.
        QCOMPARE(group->conditionOperators, QStringList({"==", ">=", ""}));
        QCOMPARE(group->conditionParameter, QString("R"));
        QCOMPARE(group->itemHandles, QList<int>({sh("Q")}));
    }

    // --- The older-series mimic file ---------------------------------------------------------------

    void mimicMissingFileGivesTheDefaults()
    {
        GuiDescription gui;
        // The document is filled first, so that the last check proves that reading clears it and
        // does not just find it empty.
        gui.mimicDom().setContent(QByteArray("<mimic><showname>1</showname></mimic>"));
        const MimicDescription d = gui.mimicObjects(smallDir.filePath("no-such-mimic.xml"));
        // A missing mimic.xml is no error: the defaults are used, and fileFound is what tells it
        // from an empty mimic.
        QVERIFY(d.ok);
        QVERIFY(!d.fileFound);
        QVERIFY(!d.measEnabled);
        QCOMPARE(d.measRows, 5);
        QVERIFY(!d.showName);
        QVERIFY(!d.voltageGauge);
        QVERIFY(d.objects.isEmpty());
        QVERIFY(d.carousel.isNull());
        QVERIFY(gui.mimicDom().documentElement().isNull());
    }

    void mimicBlockWithoutRowsHasFive()
    {
        // The block has no rows attribute, and five rows are used. Label and parameter come from
        // its child elements, not from attributes.
        const MimicDescription d = readMimic("<mimic charmap=\"1\"><meas posx=\"2\" posy=\"3\">"
                                             "<attribute>Ia</attribute><value>IL1</value></meas></mimic>");
        QVERIFY(d.ok);
        QCOMPARE(d.charMap, 1);
        QVERIFY(d.measEnabled);
        QCOMPARE(d.measX, 2);
        QCOMPARE(d.measY, 3);
        QCOMPARE(d.measRows, 5);
        QCOMPARE(d.measLabels, QStringList {"Ia"});
        QCOMPARE(d.measParams, QStringList {"IL1"});
    }

    void mimicCarouselMeasIsNoBlock()
    {
        // A <meas> inside the carousel has the same name as the measurement block but another
        // meaning; taking it for the block would switch measEnabled on.
        const MimicDescription d = readMimic("<mimic><showname>1</showname><carousel><type name=\"TXT_2\">Measurements"
                                             "<meas text=\"Ia\">IL1</meas></type></carousel></mimic>");
        QVERIFY(d.ok);
        QVERIFY(!d.measEnabled);
        QVERIFY(d.showName);
        QVERIFY(d.measLabels.isEmpty());
        QCOMPARE(d.carousel.nodeName(), QStringLiteral("carousel"));
        QCOMPARE(d.carousel.firstChild().firstChild().nodeValue(), QStringLiteral("Measurements"));
    }

    // Only the mimic's own objects are its objects: one inside the carousel stays the carousel's (it was
    // read as an object as well, and saving then wrote it twice). A text split by an unknown entity or a
    // CDATA section is read whole.
    void mimicObjectsAreTheMimicsOwn()
    {
        const MimicDescription d = readMimic(
            "<mimic><object place=\"12\"><r_id>38</r_id><textdata>a &lt;1&gt; &unknown; b<![CDATA[ & c]]></textdata>"
            "</object><carousel><type name=\"TXT_1\"><object place=\"11\"><r_id>38</r_id></object></type></carousel>"
            "</mimic>");
        QVERIFY2(d.ok, qPrintable(d.errorString));
        // One object, although the file holds two elements of that name.
        QCOMPARE(d.objects.size(), 1);
        QCOMPARE(d.objects[0].place, 12);
        // The text is joined from several pieces. The unknown entity leaves nothing, so the blanks
        // on both sides of it meet and give two in a row.
        QCOMPARE(d.objects[0].textData, QStringLiteral("a <1>  b & c"));
    }

    // A file of many objects is read in one pass without a tree of the whole file: what the "Mimic"
    // document keeps is the carousel, the only part the editor writes back whole. The record is the
    // file's all the same: every object on the grid in file order, the carousel found wherever it
    // stands, each text whole.
    void mimicDocumentKeepsOnlyTheCarousel()
    {
        // The places run from 0 to 59 again and again, so some lie off the grid of 54, and the
        // carousel is hidden inside the last object, after 500 others.
        QByteArray xml = "<mimic charmap=\"1\"><showname>0</showname>";
        for (int i = 0; i < 500; ++i)
            xml += "<object place=\"" + QByteArray::number(i % 60) + "\"><r_id>" + QByteArray::number(i) + "</r_id>"
                + "<name>n<!-- c -->" + QByteArray::number(i) + "</name></object>";
        xml += "<object place=\"7\"><carousel a=\"1\"><!-- kept --><type name=\"TXT_1\"><![CDATA[ x ]]></type>"
               "<showname>1</showname></carousel></object></mimic>";
        const QString path = smallDir.filePath("mimic.xml");
        QVERIFY(writeFile(path, xml));
        GuiDescription gui;
        const MimicDescription d = gui.mimicObjects(path);
        QVERIFY2(d.ok, qPrintable(d.errorString));
        QCOMPARE(d.charMap, 1);
        // The carousel's showname counts too, as every showname below the root does.
        QVERIFY(d.showName);
        // 500 objects make eight full rounds of 60, each with 54 on the grid, which is 432; the
        // last 20 have places 0 to 19 and count too, and so does the object with the carousel:
        // 453.
        QCOMPARE(d.objects.size(), 500 / 60 * 54 + qMin(500 % 60, 54) + 1);
        QCOMPARE(d.objects.first().rId, 0);
        // The comment splits the name into "n" and "0"; both parts have to arrive.
        QCOMPARE(d.objects.first().name, QStringLiteral("n0"));
        // The first round gives entries 0 to 53, so entry 54 is the object numbered 60, the first
        // of the second round.
        QCOMPARE(d.objects.at(54).rId, 60);
        QCOMPARE(d.objects.last().place, 7);
        const QDomElement root = gui.mimicDom().documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("mimic"));
        // The carousel stood inside an object, but in the kept document it hangs directly below
        // the root, and the 501 objects and the root's showname are not there.
        QCOMPARE(root.childNodes().count(), 1);
        // Compares identity, not content: the record's node is the one in the document, so a
        // change made through one is seen in the other.
        QCOMPARE(root.firstChild(), d.carousel);
        const QDomElement carousel = d.carousel.toElement();
        QCOMPARE(carousel.attribute("a"), QStringLiteral("1"));
        // A comment, the type and the showname. The checks below make sure that comment and CDATA
        // keep their node types, since this part is written back.
        QCOMPARE(carousel.childNodes().count(), 3);
        QVERIFY(carousel.firstChild().isComment());
        QVERIFY(carousel.firstChildElement("type").firstChild().isCDATASection());
        QCOMPARE(carousel.firstChildElement("type").text(), QStringLiteral(" x "));
    }

    // The gauge's column as the writer stores it, an attribute; the child form is read too.
    void mimicGaugeColumn_data()
    {
        // The columns run from 0 to 3. Values outside are moved to the nearest end, -4 to 0 and 9
        // to 3, and with neither form the gauge is in column 0.
        QTest::addColumn<QByteArray>("gauge");
        QTest::addColumn<int>("column");
        QTest::newRow("attribute") << QByteArray("<voltgauge posx=\"2\"/>") << 2;
        QTest::newRow("child") << QByteArray("<voltgauge><posx>1</posx></voltgauge>") << 1;
        QTest::newRow("attribute first") << QByteArray("<voltgauge posx=\"3\"><posx>1</posx></voltgauge>") << 3;
        QTest::newRow("neither") << QByteArray("<voltgauge/>") << 0;
        QTest::newRow("negative") << QByteArray("<voltgauge posx=\"-4\"/>") << 0;
        QTest::newRow("too far right") << QByteArray("<voltgauge posx=\"9\"/>") << 3;
    }
    void mimicGaugeColumn()
    {
        QFETCH(QByteArray, gauge);
        QFETCH(int, column);
        const MimicDescription d = readMimic("<mimic>" + gauge + "</mimic>");
        QVERIFY(d.ok);
        // The gauge is there in each row, even with a position out of range: a bad column does not
        // remove it.
        QVERIFY(d.voltageGauge);
        QCOMPARE(d.voltageGaugeX, column);
    }

    void mimicTextsArePlainUtf8()
    {
        // Characters of two and three bytes in UTF-8. The "d" is written as \x64 because a plain d
        // after \xbc would be read as one more hex digit of that escape.
        const QString plain = QString::fromUtf8("S\xc3\xbc\x64 \xe2\x82\xac \xe6\x9d\xb1");
        const MimicDescription d = readMimic(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><mimic><object place=\"3\"><r_id>38</r_id><textdata>"
            + plain.toUtf8() + "</textdata></object><object place=\"4\"><r_id>40</r_id><switchdata1>" + plain.toUtf8()
            + "</switchdata1><switchdata2>\xc3\x84</switchdata2><name>" + plain.toUtf8() + "</name></object></mimic>");
        QVERIFY(d.ok);
        // The same text goes through different fields, since each has to be read as it stands and
        // not be changed by the conversion that mimicOldByteStepReadsRight checks.
        QCOMPARE(d.objects.size(), 2);
        QCOMPARE(d.objects[0].textData, plain);
        QCOMPARE(d.objects[1].switchData1, plain);
        QCOMPARE(d.objects[1].switchData2, QString::fromUtf8("\xc3\x84"));
        QCOMPARE(d.objects[1].name, plain);
    }

    // Older writers stored the indicator texts as their UTF-8 bytes, one character each.
    void mimicOldByteStepReadsRight()
    {
        const QString plain = QString::fromUtf8("Ein \xc3\xa4 \xe2\x82\xac");
        // Turns each UTF-8 byte into one character: the two bytes of "\xc3\xa4" become two
        // characters, which then take two bytes each in the file.
        const QString stepped = QString::fromLatin1(plain.toUtf8());
        const MimicDescription d = readMimic("<mimic><object place=\"0\"><r_id>39</r_id><switchdata1>"
            + stepped.toUtf8() + "</switchdata1><switchdata2>" + QString::fromLatin1("\xe4\xfc").toUtf8()
            + "</switchdata2></object></mimic>");
        QVERIFY(d.ok);
        QCOMPARE(d.objects.size(), 1);
        QCOMPARE(d.objects[0].switchData1, plain);
        // Characters that do not form UTF-8 as bytes were never stepped: they stay.
        QCOMPARE(d.objects[0].switchData2, QString::fromLatin1("\xe4\xfc"));
        // A NUL inside does not hide the step; it goes, as the writer would drop it.
        const MimicDescription nul
            = readMimic(QByteArray("<mimic><object place=\"0\"><r_id>39</r_id><switchdata1>/\0", 55) + stepped.toUtf8()
                + "</switchdata1></object></mimic>");
        // The explicit length above, 55, is needed to get the NUL into the array. value(0) gives
        // an empty entry when no object was read, so the check fails instead of indexing an empty
        // list.
        QCOMPARE(nul.objects.value(0).switchData1, QString("/") + plain);
        // Nor between the bytes of one character; and a text stepped twice reads plain, so that what is
        // read is written and read back as it is.
        const QString split = QString::fromLatin1("\xc3\0\0\xa4", 4);
        // One more step on top of `stepped`: undoing a single step would give `stepped`, not
        // `plain`.
        const QString twice = QString::fromLatin1(stepped.toUtf8());
        const MimicDescription more = readMimic("<mimic><object place=\"0\"><r_id>39</r_id><switchdata1>"
            + split.toUtf8() + "</switchdata1><switchdata2>" + twice.toUtf8() + "</switchdata2></object></mimic>");
        // The four characters are C3, two NULs and A4. Without the NULs, C3 A4 is one UTF-8
        // character.
        QCOMPARE(more.objects.value(0).switchData1, QString::fromUtf8("\xc3\xa4"));
        QCOMPARE(more.objects.value(0).switchData2, plain);
    }

    void mimicMalformedIsAnError_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("where");
        const QByteArray tagMismatch = "<mimic>\n<object place=\"1\"><r_id>2</r_idx></object>\n</mimic>";
        const QByteArray wrongRoot = "<?xml version=\"1.0\"?>\n\n  <menustruct><showname>1</showname></menustruct>";
        QTest::newRow("not well-formed") << tagMismatch << "mimic.xml, line 2, column ";
        QTest::newRow("wrong root") << wrongRoot << "mimic.xml, line 3, column ";
        QTest::newRow("cut short") << QByteArray("<mimic charmap=\"1\">\r\n <showname>1</showname>\r\n <obj")
                                   << "mimic.xml, line 3, column ";
        // An empty file exists and is an error, unlike a missing one.
        QTest::newRow("empty") << QByteArray() << "mimic.xml, line 1, column ";
    }
    void mimicMalformedIsAnError()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, where);
        const QString path = smallDir.filePath("mimic.xml");
        QVERIFY(writeFile(path, content));
        GuiDescription gui;
        // Filled beforehand for the same reason as in mimicMissingFileGivesTheDefaults: after an
        // error, nothing of an earlier file may remain to be saved.
        gui.mimicDom().setContent(QByteArray("<mimic><showname>1</showname></mimic>"));
        const MimicDescription d = gui.mimicObjects(path);
        QVERIFY(!d.ok);
        QVERIFY(d.fileFound);
        QVERIFY2(d.errorString.startsWith(where), qPrintable(d.errorString));
        // In the wrong-root row the showname was readable, but nothing read from a refused file
        // may reach the record.
        QVERIFY(!d.showName);
        QVERIFY(d.objects.isEmpty());
        QVERIFY(gui.mimicDom().documentElement().isNull());
    }

    void mimicValuesOffTheGrid()
    {
        // The places are 0 to 53, and an object outside is dropped rather than moved. The large
        // numbers guard the conversion: 4294967296 is 2 to the 32nd and would become 0 if cut to
        // 32 bits, -2147483649 is one below the smallest int, and the twenty digits do not fit 64
        // bits either.
        const MimicDescription d = readMimic("<mimic><meas posx=\"-3\" posy=\"8\" rows=\"99\"/>"
                                             "<object place=\"-1\"><r_id>1</r_id></object>"
                                             "<object place=\"54\"><r_id>1</r_id></object>"
                                             "<object place=\"53\"><r_id>2</r_id></object>"
                                             "<object place=\"x\"><r_id>3</r_id></object>"
                                             "<object place=\"4294967296\"><r_id>4</r_id></object>"
                                             "<object place=\"99999999999999999999\"><r_id>4</r_id></object>"
                                             "<object place=\"-2147483649\"><r_id>4</r_id></object></mimic>");
        QVERIFY(d.ok);
        // Unlike the objects, the block is moved onto the grid: column -3 becomes 0, 99 rows
        // become 5, and row 8 becomes 4. The row's limit depends on the number of rows, so that
        // number has to be settled first.
        QCOMPARE(d.measX, 0);
        QCOMPARE(d.measRows, 5);
        QCOMPARE(d.measY, 4); // five rows from row 4 reach the last one
        QCOMPARE(d.objects.size(), 2);
        QCOMPARE(d.objects[0].place, 53);
        QCOMPARE(d.objects[1].place, 0); // not a number: place 0, as any other number read
        // The opposite ends: column 7 becomes 3, 0 rows become 1 and row -2 becomes 0.
        QCOMPARE(readMimic("<mimic><meas posx=\"7\" posy=\"-2\" rows=\"0\"/></mimic>").measX, 3);
        QCOMPARE(readMimic("<mimic><meas posx=\"7\" posy=\"-2\" rows=\"0\"/></mimic>").measRows, 1);
        QCOMPARE(readMimic("<mimic><meas posx=\"7\" posy=\"-2\" rows=\"0\"/></mimic>").measY, 0);
    }

    void mimicObjectFields()
    {
        // The object has an unknown child, which is ignored, and an empty meas2param, which gives
        // an empty text while the label beside it is kept.
        const MimicDescription d = readMimic(
            "<mimic><object place=\"7\"><r_id>47</r_id><r_name>measobject</r_name><type>CB</type><cintype>1</cintype>"
            "<meas1param>IL1</meas1param><meas1text>Ia</meas1text><meas2param/><meas2text>Ub</meas2text>"
            "<name>Q1</name><unknown>x</unknown></object><showname>1</showname><showname>0</showname></mimic>");
        QVERIFY(d.ok);
        QVERIFY(!d.showName); // the last one decides
        QCOMPARE(d.objects.size(), 1);
        // A reference into d.objects; it stays valid because `d` lives to the end of the test and
        // is not changed.
        const MimicObjectEntry &e = d.objects[0];
        QCOMPARE(e.place, 7);
        QCOMPARE(e.rId, 47);
        QCOMPARE(e.rName, QStringLiteral("measobject"));
        QCOMPARE(e.type, QStringLiteral("CB"));
        QCOMPARE(e.cinType, 1);
        QCOMPARE(e.meas1Param, QStringLiteral("IL1"));
        QCOMPARE(e.meas1Text, QStringLiteral("Ia"));
        QCOMPARE(e.meas2Param, QString());
        QCOMPARE(e.meas2Text, QStringLiteral("Ub"));
        QCOMPARE(e.name, QStringLiteral("Q1"));
    }
};

// Creates a QCoreApplication, which is enough here since no widget is used, and runs the slots.
// The .moc file has to be included after it because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(tst_GuiDescription)
#include "tst_guidescription.moc"
