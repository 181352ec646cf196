/*
 * Exercises the two ways a menu description is written from a template with requirement markers:
 * MenuTemplate::generate() and mkmenu(). Both drop an item whose marker asks for more inputs or
 * outputs than the device has, but they differ in what else they leave out and in how they report
 * failures. The tests run both on the template below Base, write into a temporary directory and
 * compare the result line by line through linesOf(). The failure cases also check that an existing
 * output or error text is left alone.
 */
#include "testpaths.h"
#include "paramdb/menutemplate.h"
#include "paramdb/mkmenu.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Template is built from Base, so the two must stay in this order: within one source file such
// constants are initialised from top to bottom.
const QString Base = kxTestData("/menutemplate");
const QString Template = Base + QStringLiteral("/KXF35/KXF35-999DI-999DO-1ARC-menustruct.xml");

// Each line is trimmed, so indentation and "\r" do not matter to a comparison. The last line break
// leaves an empty string at the end, which is removed; an empty file thus gives an empty list. A
// file that cannot be opened gives one marker line instead, so it cannot pass for an empty one.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

} // namespace

class tst_MenuTemplate : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void paths()
    {
        // Without the device directory the file lies directly in the base path. An arc count of 0
        // leaves the ARC part out of the name, while 2 gives "-2ARC".
        const MenuTemplate flat("/b", "KXF35", false);
        QCOMPARE(flat.menuStructPath(24, 10, 0), QString("/b/KXF35-24DI-10DO-menustruct.xml"));
        QCOMPARE(flat.menuStructPath(24, 10, 2), QString("/b/KXF35-24DI-10DO-2ARC-menustruct.xml"));
        QCOMPARE(MenuTemplate("/b", "KXF35", true).genericTemplatePath(),
                 QString("/b/KXF35/KXF35-999DI-999DO-1ARC-menustruct.xml"));
        QVERIFY(MenuTemplate(Base, "KXF35", true).hasGenericTemplate());
        // KXF36 is a well-formed name with no template on disk. The names below are refused for
        // their form: they give an empty path even where no file is looked for.
        QVERIFY(!MenuTemplate(Base, "KXF36", true).hasGenericTemplate());

        for (const char *bad : {"", "../KXF35", "KX/F35", "KX F35", "KX-F35", "..", "KXF35\\x"}) {
            const MenuTemplate t(Base, QString::fromUtf8(bad), true);
            QVERIFY2(t.menuStructPath(1, 1, 0).isEmpty(), bad);
            QVERIFY(!t.hasGenericTemplate());
        }
    }

    void generate_data()
    {
        QTest::addColumn<int>("di");
        QTest::addColumn<int>("dout");
        QTest::addColumn<int>("arc");
        QTest::addColumn<int>("hs");
        QTest::addColumn<QStringList>("kept"); // the marked items that are written
        // An item stays when the count reaches its requirement: 16 inputs keep DI16 and 15 drop it
        // alone. In the last row hs is 2, which keeps HSI2 and drops HSO3, and the DO8 item goes
        // because 4 is less than 8.
        QTest::newRow("16 DI, all else") << 16 << 8 << 1 << 3 << QStringList({"DI16", "DO8", "ARC1", "HSI2", "HSO3"});
        QTest::newRow("15 DI") << 15 << 8 << 1 << 3 << QStringList({"DO8", "ARC1", "HSI2", "HSO3"});
        QTest::newRow("small") << 8 << 4 << 0 << 2 << QStringList({"HSI2"});
    }

    void generate()
    {
        QFETCH(int, di);
        QFETCH(int, dout);
        QFETCH(int, arc);
        QFETCH(int, hs);
        QFETCH(QStringList, kept);

        const QString out = dir.filePath("generated.xml");
        QString errors;
        // The one hs value is passed for both high-speed arguments, so the items HSI2 and HSO3 are
        // decided by the same number.
        MenuTemplate(Base, "KXF35", true).generate(di, dout, arc, hs, hs, out, &errors);
        // The broken DI marker is reported; the one behind a DI requirement of 99 never is.
        QCOMPARE(errors, QString("Cannot parse number at line 12\n"));

        const QStringList lines = linesOf(out);
        for (const char *name : {"DI16", "DO8", "ARC1", "HSI2", "HSO3"}) {
            const QString item = QString("<item>%1_STATE</item>").arg(name);
            QCOMPARE(lines.contains(item), kept.contains(name));
        }
        // These lines do not depend on the row. generate() keeps comments, items without an
        // underscore and validator markers, all of which mkmenu() leaves out, and it drops the
        // item with the broken marker, which mkmenu() writes.
        QVERIFY(lines.contains("<item>ZERO_STATE</item> <!-- $REQUIRED_DI:0$ -->"));
        QVERIFY(!lines.join('\n').contains("BROKEN_STATE"));
        QVERIFY(!lines.join('\n').contains("DROPPED_STATE"));
        QVERIFY(lines.contains("<!-- template comment -->"));
        QVERIFY(lines.contains("<item>NOUNDERSCORE</item>"));
        QVERIFY(lines.contains("<!-- $VAL_START:ARC_VALIDATOR$ -->"));
    }

    void generateFailures()
    {
        const QString out = dir.filePath("kept.xml");
        // The old content shows whether a failure touches the output: it must still be there after
        // a missing template and after a refused device type, so neither may open the file for
        // writing first.
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old\n");
        file.close();

        // Errors are appended: the text already in the string has to stand in front of the new
        // line.
        QString errors = "earlier\n";
        MenuTemplate(Base, "KXF36", true).generate(1, 1, 1, 1, 1, out, &errors);
        QCOMPARE(errors, "earlier\nCannot open file " + Base + "/KXF36/KXF36-999DI-999DO-1ARC-menustruct.xml\n");
        QCOMPARE(linesOf(out), QStringList({"old"}));

        errors.clear();
        MenuTemplate(Base, "../KXF35", true).generate(1, 1, 1, 1, 1, out, &errors);
        QCOMPARE(errors, QString("Invalid device type ../KXF35\n"));
        QCOMPARE(linesOf(out), QStringList({"old"}));

        errors.clear();
        MenuTemplate(Base, "KXF35", true).generate(1, 1, 1, 1, 1, dir.filePath("none/out.xml"), &errors);
        QVERIFY(errors.startsWith("Cannot open file "));
        MenuTemplate(Base, "KXF36", true).generate(1, 1, 1, 1, 1, out); // no error text: silent
    }

    void mkmenuFilters()
    {
        // A flag of 0 takes out EF1_PICKUP, while OC1_PICKUP stays with a flag of 1. RTD1_TEMP has
        // no flag in this map and is written as well, so a missing entry does not count as 0.
        const ValidatorFlags validators{
            {"OC1_VALIDATOR", 1}, {"EF1_VALIDATOR", 0}, {"ARC_VALIDATOR", 0}, {"OC_VALIDATOR", 1}};
        const QString out = dir.filePath("mkmenu.xml");
        QString errors;
        QCOMPARE(mkmenu(16, 8, 1, 2, Template, out, &validators, &errors), int(MkmenuDone));
        QVERIFY(errors.isEmpty());
        const QStringList expected = {
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
            "<menustruct>",
            "<menu>",
            "<item>DI1_STATE</item>",
            "<item>DI16_STATE</item>",
            "<item>DO8_STATE</item>",
            "<item>ARC1_STATE</item>",
            "<item>HSI2_STATE</item>",
            "<item>ZERO_STATE</item> <!-- $REQUIRED_DI:0$ -->",
            "<item>BROKEN_STATE</item> <!-- $REQUIRED_DI:$ -->",
            "<item>OC1_PICKUP</item>",
            "<item>RTD1_TEMP</item>",
            "<group>unknown block</group>",
            "<group>oc block</group>",
            "</menu>",
            "</menustruct>",
        };
        QCOMPARE(linesOf(out), expected);

        // Without validators every item with a prefix is written.
        QCOMPARE(mkmenu(0, 0, 0, 0, Template, out, nullptr), int(MkmenuDone));
        QVERIFY(linesOf(out).contains("<item>EF1_PICKUP</item>"));
        QVERIFY(linesOf(out).contains("<item>ARCSENSOR_1</item>"));
        QVERIFY(!linesOf(out).contains("<item>DI16_STATE</item>"));
    }

    void mkmenuFailures()
    {
        const QString out = dir.filePath("locked.xml");
        QString errors;
        {
            // The inner block bounds the lifetime of the lock: its destructor frees it, and the
            // next call can succeed. While it is held, mkmenu() must report it and not even create
            // the output. tryLock(0) does not wait, so a lock held elsewhere fails the test at
            // once.
            QLockFile held(mkmenuLockPath());
            QVERIFY(held.tryLock(0));
            QCOMPARE(mkmenu(1, 1, 1, 1, Template, out, nullptr, &errors), int(MkmenuLocked));
            QVERIFY(!QFile::exists(out));
            QVERIFY(!errors.isEmpty());
        }
        QCOMPARE(mkmenu(1, 1, 1, 1, Template, out, nullptr), int(MkmenuDone)); // the lock is free again

        errors.clear();
        QCOMPARE(mkmenu(1, 1, 1, 1, Base + "/none.xml", out, nullptr, &errors), int(MkmenuNoTemplate));
        QVERIFY(errors.startsWith("Cannot open file "));
        QCOMPARE(mkmenu(1, 1, 1, 1, Template, dir.filePath("none/out.xml"), nullptr, &errors),
                 int(MkmenuOutputFailed));
    }

    // A NUL byte ends a line's text, not the line: the next line keeps its own requirement instead of
    // taking the first one with it.
    void nulByteKeepsTheNextLine()
    {
        QTemporaryDir base;
        QVERIFY(QDir(base.path()).mkpath("KXF35"));
        const MenuTemplate menu(base.path(), "KXF35", true);
        QFile in(menu.genericTemplatePath());
        QVERIFY(in.open(QIODevice::WriteOnly));
        const char text[] = "<item>KEPT_STATE</item>\0junk\n<item>DI16_STATE</item> <!-- $REQUIRED_DI:16$ -->\n"
                            "<item>LAST_STATE</item>\n";
        // The size comes from the array, less its closing NUL, since a length taken as for a C
        // string would end at the NUL in the first line.
        in.write(text, sizeof text - 1);
        in.close();
        // With 8 inputs only the middle item, which needs 16, is dropped. Were the first two lines
        // read as one, KEPT_STATE would fall under that requirement and be lost with it.
        const QStringList kept {"<item>KEPT_STATE</item>", "<item>LAST_STATE</item>"};

        const QString generated = base.filePath("generated.xml");
        QString errors;
        menu.generate(8, 8, 1, 1, 1, generated, &errors);
        QVERIFY(errors.isEmpty());
        QCOMPARE(linesOf(generated), kept);

        const QString filtered = base.filePath("filtered.xml");
        QCOMPARE(mkmenu(8, 8, 1, 1, menu.genericTemplatePath(), filtered, nullptr), int(MkmenuDone));
        QCOMPARE(linesOf(filtered), kept);
    }
};

QTEST_GUILESS_MAIN(tst_MenuTemplate)
#include "tst_menutemplate.moc"
