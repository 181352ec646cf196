// The time zone dialog on tiny tables written here: regions, countries and zones, their order,
// the choice and what Set and Save send.

#include "operation/timezonedialog.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The text goes out as UTF-8, the encoding of the escaped bytes in the tables below. A QVERIFY
// that fails here marks the test as failed but returns only from this helper, so the caller still
// goes on. The file closes when the function ends, before a dialog reads it.
void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Beta stands under two codes so that the merging of countries can be tested. XQ has no name field
// and the last line is blank, to try short lines. A hex escape takes in all hex digits after it,
// so an accented letter followed by a to f would need the literal split there.
const char *const Countries = "# ISO 3166 alpha-2 country codes\n"
                              "#\n"
                              "XA\tAlpha\n"
                              "XB\tBeta\n"
                              "XC\tBeta\n"
                              "XZ\tzulu\n"
                              "XE\t\xc3\x89ire\n"
                              "XQ\n"
                              "\n";

// The third field is the zone and a fourth is a comment. Eight lines name a zone, in an order that
// is not the sorted one. Of the rest, one XA line ends before the third field, one has it empty,
// and XQ has the code alone. Adding a zone changes the counts in shortLinesSkipped and
// noCountryTable.
const char *const Zones = "# tz zone descriptions\n"
                          "XA\t+0000+00000\tMid/Zeta\n"
                          "XB\t+0000+00000\tMid/Beta_Town\n"
                          "XC\t+0000+00000\tMid/Beta_City\tcomment\n"
                          "XZ\t+0000+00000\tMid/zed\n"
                          "XE\t+0000+00000\tMid/\xc3\x89toile\n"
                          "XA\t+0000+00000\tAmerica/Argentina/Salta\n"
                          "XA\t+0000+00000\tamerica/Low\n"
                          "XA\t+0000+00000\t\xc3\x84ther/Far\n"
                          "XA\t+0000+00000\n"
                          "XA\t+0000+00000\t\n"
                          "XQ\n"
                          "\n";

} // namespace

class tst_TimeZoneDialog : public QObject
{
    Q_OBJECT

private:
    // Shared by the whole run and deleted with the test object. Tests keep apart by the subfolder
    // name they give to folder().
    QTemporaryDir m_dir;

    // A null table writes no file, which is how the tests get a missing table. A file left by an
    // earlier call with the same name is not removed, so a name must keep the same set of tables:
    // "full" is used again only with both.
    QString folder(const char *name, const char *countries, const char *zones)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        if (countries)
            writeFile(path + QLatin1String("/iso3166.tab"), QString::fromUtf8(countries));
        if (zones)
            writeFile(path + QLatin1String("/zone.tab"), QString::fromUtf8(zones));
        return path;
    }
    // Finds the list by its object name. The name must be one the dialog uses, because findChild
    // gives null for others and the result is used unchecked.
    static QStringList texts(const TimeZoneDialog &dialog, const char *list)
    {
        QStringList result;
        auto *widget = dialog.findChild<QListWidget *>(QString::fromLatin1(list));
        for (int i = 0; i < widget->count(); ++i)
            result << widget->item(i)->text();
        return result;
    }
    // Gives -1 when the list has no current row, which selectZone() relies on for unknown zones.
    static int row(const TimeZoneDialog &dialog, const char *list)
    {
        return dialog.findChild<QListWidget *>(QString::fromLatin1(list))->currentRow();
    }
    static QPushButton *button(const TimeZoneDialog &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }

private slots:
    // If this fails, Qt Test runs none of the test functions, so none works without its folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void listsInCodeUnitOrder()
    {
        TimeZoneDialog dialog(nullptr, folder("full", Countries, Zones));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Time Zones"));
        // Capitals first, then small letters, accented letters last; UTC, which no country has, after them.
        QCOMPARE(texts(dialog, "listWidget_0"),
            (QStringList {QStringLiteral("America"), QStringLiteral("Mid"), QStringLiteral("america"),
                QString::fromUtf8("\xc3\x84ther"), QStringLiteral("UTC")}));
        QVERIFY(dialog.noteText().isEmpty());
        // The first zone of the first country of the first region is chosen.
        QCOMPARE(dialog.selectedZone(), QStringLiteral("America/Argentina/Salta"));
        // The region is the part before the first slash only, and the list shows the full zone
        // name: America/Argentina/Salta is under America.
        QCOMPARE(texts(dialog, "listWidget_2"), QStringList {QStringLiteral("America/Argentina/Salta")});

        // Row 1 is Mid. The change of row refills the country and zone lists before the call
        // returns, so the results can be compared at once.
        dialog.findChild<QListWidget *>(QStringLiteral("listWidget_0"))->setCurrentRow(1);
        // Small z is U+007A and the accented capital E is U+00C9, so zulu comes before it; a
        // locale's sorting would differ.
        QCOMPARE(texts(dialog, "listWidget_1"),
            (QStringList {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("zulu"),
                QString::fromUtf8("\xc3\x89ire")}));
        QCOMPARE(dialog.selectedZone(), QStringLiteral("Mid/Zeta"));
        // Two codes of one country name one entry, its zones sorted.
        dialog.findChild<QListWidget *>(QStringLiteral("listWidget_1"))->setCurrentRow(1);
        // Beta_Town belongs to XB and comes first in the table, Beta_City to XC. Both appear under
        // the one Beta, with City before Town.
        QCOMPARE(texts(dialog, "listWidget_2"),
            (QStringList {QStringLiteral("Mid/Beta_City"), QStringLiteral("Mid/Beta_Town")}));
        QCOMPARE(dialog.selectedZone(), QStringLiteral("Mid/Beta_City"));
        dialog.findChild<QListWidget *>(QStringLiteral("listWidget_2"))->setCurrentRow(1);
        QCOMPARE(dialog.selectedZone(), QStringLiteral("Mid/Beta_Town"));
    }

    // Lines with too few fields, and a zone without a name, are no zones.
    void shortLinesSkipped()
    {
        // The eight are five zones in Mid and one each in America, america and the accented
        // region. The two XA lines without a zone name and the XQ line must add nothing.
        TimeZoneDialog dialog(nullptr, folder("full", Countries, Zones));
        int zones = 0;
        for (const ZoneTable::Region &region : dialog.regions()) {
            for (const ZoneTable::Country &country : region.countries) {
                QVERIFY(!country.zones.contains(QString()));
                zones += country.zones.size();
            }
        }
        QCOMPARE(zones, 8 + 1); // and UTC
    }

    // With no names to be had, the zones of all codes fall under one country entry with an empty
    // name. The five Mid zones, from four codes, therefore share one list.
    void noCountryTable()
    {
        TimeZoneDialog dialog(nullptr, folder("zones only", nullptr, Zones));
        dialog.findChild<QListWidget *>(QStringLiteral("listWidget_0"))->setCurrentRow(1);
        QCOMPARE(texts(dialog, "listWidget_1"), QStringList {QString()});
        QCOMPARE(texts(dialog, "listWidget_2").size(), 5);
    }

    // Without a zone table the dialog says so, and UTC can still be chosen.
    void noZoneTable()
    {
        TimeZoneDialog dialog(nullptr, folder("countries only", Countries, nullptr));
        QSignalSpy chosen(&dialog, &TimeZoneDialog::timeZoneChosen);
        dialog.setOnline(true);
        QCOMPARE(texts(dialog, "listWidget_0"), QStringList {QStringLiteral("UTC")});
        QCOMPARE(texts(dialog, "listWidget_2"), QStringList {QStringLiteral("UTC")});
        QVERIFY2(dialog.noteText().contains(QStringLiteral("zone.tab")), qPrintable(dialog.noteText()));
        // The dialog is not shown here, so isVisible() would be false in any case; isHidden()
        // tells whether the label itself was hidden.
        QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("label_note"))->isHidden());
        dialog.on_pushButton_set_clicked();
        QCOMPARE(chosen.count(), 1);
        // The second value tells the two buttons apart: false for Set, true for Save.
        QCOMPARE(chosen.at(0), (QVariantList {QStringLiteral("UTC"), false}));
    }

    void setAndSave()
    {
        TimeZoneDialog dialog(nullptr, folder("full", Countries, Zones));
        QSignalSpy chosen(&dialog, &TimeZoneDialog::timeZoneChosen);
        // Set needs the online state and Save does not, so the first click on Save below is made
        // while offline.
        QVERIFY(!button(dialog, "pushButton_set")->isEnabled());
        QVERIFY(button(dialog, "save")->isEnabled());
        dialog.selectZone(QStringLiteral("Mid/zed"));
        button(dialog, "save")->click();
        dialog.setOnline(true);
        QVERIFY(button(dialog, "pushButton_set")->isEnabled());
        button(dialog, "pushButton_set")->click();
        QCOMPARE(chosen.count(), 2);
        // Save was clicked first, so its signal with true comes before the one from Set.
        QCOMPARE(chosen.at(0), (QVariantList {QStringLiteral("Mid/zed"), true}));
        QCOMPARE(chosen.at(1), (QVariantList {QStringLiteral("Mid/zed"), false}));
        dialog.setOnline(false);
        QVERIFY(!button(dialog, "pushButton_set")->isEnabled());
    }

    void selectZone()
    {
        // The same name under two countries: the last one in list order is chosen.
        const char *twice = "XA\t+0\tMid/Same\nXB\t+0\tMid/Same\nXB\t+0\tMid/Other\nXA\t+0\tEast/One\n";
        // Sorted, the regions are East, Mid. Mid has Alpha with Same, and Beta with Other and
        // Same. The last Mid/Same is thus at row 1 in all three lists, while a first match would
        // give country row 0.
        TimeZoneDialog dialog(nullptr, folder("twice", Countries, twice));
        dialog.selectZone(QStringLiteral("Mid/Same"));
        QCOMPARE(row(dialog, "listWidget_0"), 1);
        QCOMPARE(row(dialog, "listWidget_1"), 1);
        QCOMPARE(row(dialog, "listWidget_2"), 1);
        QCOMPARE(dialog.selectedZone(), QStringLiteral("Mid/Same"));
        QCOMPARE(
            texts(dialog, "listWidget_2"), (QStringList {QStringLiteral("Mid/Other"), QStringLiteral("Mid/Same")}));

        // An empty name changes nothing.
        dialog.selectZone(QString());
        QCOMPARE(dialog.selectedZone(), QStringLiteral("Mid/Same"));
        // A zone the table does not list is not shown as another one, and is named.
        for (const QString &unknown : {QStringLiteral("Mid/None"), QStringLiteral("Mid")}) {
            // The second name, Mid, is a region in the table but no zone, so a match on the region
            // alone must not count.
            dialog.selectZone(unknown);
            QVERIFY(dialog.selectedZone().isEmpty());
            // A list widget keeps its current row and its selection apart, so the row is checked
            // here and the selection of all three lists below.
            QCOMPARE(row(dialog, "listWidget_2"), -1);
            for (const char *list : {"listWidget_0", "listWidget_1", "listWidget_2"})
                QVERIFY(dialog.findChild<QListWidget *>(QString::fromLatin1(list))->selectedItems().isEmpty());
            QVERIFY2(dialog.noteText().contains('"' + unknown + '"'), qPrintable(dialog.noteText()));
            // With no zone chosen there is nothing to send, so Save is off even though it works
            // offline.
            QVERIFY(!button(dialog, "save")->isEnabled());
        }
        // Choosing a listed zone after an unknown one must also take the note away.
        dialog.selectZone(QStringLiteral("Mid/Same"));
        QVERIFY(dialog.noteText().isEmpty());

        // Goes back to the first zone in list order, as in a new dialog, not to an empty choice.
        dialog.clear();
        QCOMPARE(dialog.selectedZone(), QStringLiteral("East/One"));
        QCOMPARE(row(dialog, "listWidget_0"), 0);
    }

    // The tables beside the program; KX_SCREENSHOTS names a folder for a look by hand.
    void installedTables()
    {
        TimeZoneDialog dialog;
        if (dialog.regions().isEmpty())
            QSKIP("No zone.tab beside the test program");
        dialog.selectZone(QStringLiteral("Europe/Helsinki"));
        QCOMPARE(dialog.selectedZone(), QStringLiteral("Europe/Helsinki"));
        QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("listWidget_0"))->currentItem()->text(),
            QStringLiteral("Europe"));
        // The zone table holds only the country code, so this name shows that the two tables were
        // joined.
        QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("listWidget_1"))->currentItem()->text(),
            QStringLiteral("Finland"));
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        dialog.show();
        // The picture is taken only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.grab().save(folder + QStringLiteral("/timezonedialog.png")));
    }
};

QTEST_MAIN(tst_TimeZoneDialog)
#include "tst_timezonedialog.moc"
