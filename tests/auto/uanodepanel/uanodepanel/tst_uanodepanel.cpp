/*
 * Drives a real UaNodePanel the way a user would: rows are checked through its model, child
 * widgets are found by object name and typed into or clicked, and the outcome is read back as the
 * text of a selection file. Each test makes its own panel, so no checked row carries over to the
 * next test. What the tests share is the temporary folder and the current folder of the process.
 * The helpers look a row up by node name at the moment of use, because sorting moves rows.
 */
#include "testpaths.h"
#include "fulldisk.h"
#include "messageboxcatcher.h"
#include "uanodepanel.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using uanodepanel::UaNodePanel;

// Qt Test runs the private slots in declaration order and pairs readSelection with
// readSelection_data by name, so that suffix must stay. The helpers sit in the plain private
// section, which keeps them from being run as tests.
class tst_UaNodePanel : public QObject
{
    Q_OBJECT

private slots:
    void shippedList();
    void readSelection_data();
    void readSelection();
    void unmatchedAndMissing();
    void manyJunkLinesCheckOnlyTheirNames();
    void contentFollowsSortOrder();
    void saveRoundTrip();
    void saveFailureReported();
    void saveOnFullDiskKeepsOldFile();
    void search();
    void filters();
    void selectAllWithSearch();
    void buttons();

private:
    // Compares the name column exactly, case included, and gives the first match or -1. Callers
    // pass the result straight on to the model, so they must name rows that the shipped list has.
    static int rowOf(UaNodePanel &panel, const QString &name)
    {
        for (int row = 0; row < panel.model()->rowCount(); ++row) {
            if (panel.model()->item(row, 1)->text() == name)
                return row;
        }
        return -1;
    }
    // The content ends every name with a newline, so a plain split would add an empty last entry:
    // "A\nB\n" must give A and B. The order is that of the panel's rows.
    static QStringList checkedNames(UaNodePanel &panel)
    {
        return panel.getConfigFileContent().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Search and filters hide rows in the table without removing them from the model, so
    // rowCount() stays at 191 and the hidden flag has to be asked row by row.
    static int visibleRows(UaNodePanel &panel)
    {
        int count = 0;
        for (int row = 0; row < panel.rowCount(); ++row)
            count += panel.table()->isRowHidden(row) ? 0 : 1;
        return count;
    }
    // Sets the check box item in column 0 directly, without a mouse click, so it also reaches rows
    // that the table is hiding.
    static void check(UaNodePanel &panel, const QString &name)
    {
        panel.model()->item(rowOf(panel, name), 0)->setCheckState(Qt::Checked);
    }
    // The caption tells what a click would do next: "Unselect all" once the visible rows are
    // checked, otherwise "Select all".
    static QString caption(UaNodePanel &panel)
    {
        return panel.findChild<QPushButton *>(QStringLiteral("selectAll"))->text();
    }
    // A QIcon does not tell which file it came from, so the path is read from a property of the
    // button. A missing property would read as an empty string and fail the comparison.
    static QString filterIcon(UaNodePanel &panel)
    {
        return panel.findChild<QToolButton *>(QStringLiteral("filter"))->property("iconPath").toString();
    }

    // Shared by all tests and deleted with the test object. Nothing may create absent.csv or the
    // folder "no" in it, since two tests rely on their absence.
    QTemporaryDir m_dir;
};

void tst_UaNodePanel::shippedList()
{
    // A list in the current folder is no longer a way to change what the library offers.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    // If the panel took this list, it would show 1 row and not 191. The change of current folder
    // lasts for the whole process, so later tests run with it too.
    QFile local(QStringLiteral("ln_list.csv"));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.write("ONLY1,just one\n");
    // Closing flushes the line to disk before the panel is made; otherwise a panel that did read
    // the list could find it empty.
    local.close();

    UaNodePanel panel;
    QCOMPARE(panel.rowCount(), 191);
    QCOMPARE(panel.model()->rowCount(), 191);
    QCOMPARE(panel.windowTitle(), QStringLiteral("OPCUA"));
    QCOMPARE(panel.model()->item(0, 1)->text(), QStringLiteral("IRFGGIO1"));
    QCOMPARE(panel.model()->item(0, 2)->text(), QStringLiteral("Internal Relay Fault status"));
    // This description holds commas itself, so it shows that the text after the name is not cut at
    // the next comma.
    const int row = rowOf(panel, QStringLiteral("OUPPDOP1"));
    QCOMPARE(panel.model()->item(row, 2)->text(), QStringLiteral("P,Q,S Over-/Underpower protection"));
    QCOMPARE(panel.model()->item(rowOf(panel, QStringLiteral("PQSpfMMXU1")), 2)->text(),
             QStringLiteral("Powers and power factor (POW1)(P, Q, S, pf)"));
    QCOMPARE(panel.model()->item(190, 1)->text(), QStringLiteral("DPERFLO10"));
    // A selection file refers to rows by name alone, so the names must be unique: 191 rows have to
    // leave 191 entries in the set.
    QSet<QString> names;
    for (int r = 0; r < panel.rowCount(); ++r) {
        names.insert(panel.model()->item(r, 1)->text());
        QCOMPARE(panel.model()->item(r, 0)->checkState(), Qt::Unchecked);
        QVERIFY(!(panel.model()->item(r, 1)->flags() & Qt::ItemIsEditable));
    }
    QCOMPARE(names.size(), 191);
    QVERIFY(panel.getConfigFileContent().isEmpty());
}

// The same four names are expected with either line ending. A carriage return left on a line would
// make the lookup by name miss its row.
void tst_UaNodePanel::readSelection_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("lf") << kxTestData("/opcua/selection_lf.csv");
    QTest::newRow("crlf") << kxTestData("/opcua/selection_crlf.csv");
}

void tst_UaNodePanel::readSelection()
{
    QFETCH(QString, file);
    UaNodePanel panel;
    // Checked beforehand and not in the expected result: opening a file replaces the selection and
    // does not add to it. The expected names include the first row, IRFGGIO1, and the last,
    // DPERFLO10.
    check(panel, QStringLiteral("ALMGGIO2"));
    QVERIFY(panel.openConfigFile(file));
    QCOMPARE(checkedNames(panel), (QStringList{"IRFGGIO1", "NOCPTOC3", "OUPPDOP1", "DPERFLO10"}));
    QCOMPARE(panel.fileName(), file);
    QCOMPARE(panel.windowTitle(), QStringLiteral("OPCUA - ") + file);
}

// A selection of many junk lines and names that only begin like a row's checks the rows it names and no
// other. (Each line is looked up by name rather than compared with every row; the time that takes for
// millions of lines is measured in bench/uanodepanel.)
void tst_UaNodePanel::manyJunkLinesCheckOnlyTheirNames()
{
    const QString file = m_dir.filePath(QStringLiteral("many.csv"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // IRFGGIO is a prefix of IRFGGIO1 and must not check it. NOCPTOC3 comes twice, once with a
    // carriage return, and must end up checked, so a repeated name does not toggle its row. The
    // last line has no newline and still counts.
    out.write(QByteArray("x\n").repeated(100000) + "NOCPTOC3\r\n" + QByteArray("IRFGGIO\n").repeated(1000)
        + "NOCPTOC3\nnocptoc3\n NOCPTOC3\nOUPPDOP1");
    out.close();
    UaNodePanel panel;
    check(panel, QStringLiteral("ALMGGIO2"));
    QVERIFY(panel.openConfigFile(file));
    QCOMPARE(checkedNames(panel), (QStringList {"NOCPTOC3", "OUPPDOP1"}));
}

void tst_UaNodePanel::unmatchedAndMissing()
{
    UaNodePanel panel;
    check(panel, QStringLiteral("IRFGGIO1"));
    // A file that cannot be opened leaves both the selection and the title as they were.
    QVERIFY(!panel.openConfigFile(m_dir.filePath(QStringLiteral("absent.csv"))));
    QCOMPARE(checkedNames(panel), QStringList{"IRFGGIO1"});
    QCOMPARE(panel.windowTitle(), QStringLiteral("OPCUA"));
    // A readable file without a matching name is a success, and it clears the earlier selection.
    QVERIFY(panel.openConfigFile(kxTestData("/opcua/selection_nomatch.csv")));
    QVERIFY(panel.getConfigFileContent().isEmpty());
}

void tst_UaNodePanel::contentFollowsSortOrder()
{
    UaNodePanel panel;
    check(panel, QStringLiteral("CNFCNGGGIO1"));
    check(panel, QStringLiteral("ALMGGIO1"));
    QCOMPARE(panel.getConfigFileContent(), QStringLiteral("CNFCNGGGIO1\nALMGGIO1\n"));
    // Sorting reorders the rows of the model, and the content is collected from top to bottom, so
    // the same two checked rows now give the other order.
    panel.table()->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(panel.getConfigFileContent(), QStringLiteral("ALMGGIO1\nCNFCNGGGIO1\n"));
}

void tst_UaNodePanel::saveRoundTrip()
{
    UaNodePanel panel;
    // Checked in the reverse of the list order on purpose: the file must start with OUPPDOP1,
    // because rows are written by position and not by the time they were checked.
    check(panel, QStringLiteral("DPEPDIS10"));
    check(panel, QStringLiteral("OUPPDOP1"));
    const QString path = m_dir.filePath(QStringLiteral("opcua.csv"));
    panel.setFileName(path);
    panel.saveFile();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("OUPPDOP1\nDPEPDIS10\n"));

    UaNodePanel other;
    QVERIFY(other.openConfigFile(path));
    QCOMPARE(other.getConfigFileContent(), panel.getConfigFileContent());

    // Nothing checked gives an empty file.
    UaNodePanel empty;
    // Uses the path of the 19-byte file written above, so a size of 0 shows that the old names
    // were replaced and not merely that nothing was saved.
    empty.setFileName(path);
    empty.saveFile();
    QCOMPARE(QFileInfo(path).size(), 0);
}

void tst_UaNodePanel::saveFailureReported()
{
    UaNodePanel panel;
    QStringList shown;
    QTimer closer;
    // The message box holds up writeSelection() until it is closed, so the test cannot close it
    // after the call. The timer fires in the box's own event loop, which is why it is started
    // first. The test for visibility keeps a box that is already closed from being counted again.
    connect(&closer, &QTimer::timeout, [&shown] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                shown << box->text();
                box->done(QMessageBox::Ok);
            }
        }
    });
    closer.start(10);
    QVERIFY(!panel.writeSelection(m_dir.filePath(QStringLiteral("no/such/folder/opcua.csv"))));
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().contains(QStringLiteral("could not be saved")));
}

void tst_UaNodePanel::saveOnFullDiskKeepsOldFile()
{
    FullDisk disk;
    if (!disk.isValid())
        QSKIP("No right to mount a small file system here");
    const QString path = disk.filePath(QStringLiteral("opcua.csv"));
    UaNodePanel panel;
    check(panel, QStringLiteral("OUPPDOP1"));
    QVERIFY(panel.writeSelection(path));
    // The second selection differs from the saved one, so the file content tells afterwards which
    // of the two saves it came from. The disk is filled after the first save, which needs the
    // room.
    check(panel, QStringLiteral("DPEPDIS10"));
    QVERIFY(disk.fill());
    MessageBoxCatcher boxes;
    QVERIFY(!panel.writeSelection(path));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains(QStringLiteral("No space left on device")), qPrintable(boxes.texts.first()));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("OUPPDOP1\n"));
    // Hidden files are listed too, so a temporary file left over from the failed save would raise
    // the count above two.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void tst_UaNodePanel::search()
{
    UaNodePanel panel;
    auto *field = panel.findChild<QLineEdit *>(QStringLiteral("search"));
    auto *checkedBox = panel.checkedFilterBox();
    // Switched on before the search text is set, to show that a search turns the filter off while
    // its own text is kept.
    checkedBox->setChecked(true);
    field->setText(QStringLiteral("ptoc"));
    QVERIFY(!checkedBox->isChecked());
    QCOMPARE(field->text(), QStringLiteral("ptoc"));
    int expected = 0;
    for (int row = 0; row < panel.rowCount(); ++row) {
        // The expected rows are worked out here without the panel's search: a match in the name or
        // the description counts, whatever its case.
        const bool match = panel.model()->item(row, 1)->text().toUpper().contains(QLatin1String("PTOC"))
            || panel.model()->item(row, 2)->text().toUpper().contains(QLatin1String("PTOC"));
        QCOMPARE(!panel.table()->isRowHidden(row), match);
        expected += match;
    }
    // Guards against a search that matches nothing, with which the loop above would pass without
    // showing much.
    QVERIFY(expected > 20);
    QCOMPARE(caption(panel), QStringLiteral("Select all"));
    field->clear();
    QCOMPARE(visibleRows(panel), 191);
}

void tst_UaNodePanel::filters()
{
    UaNodePanel panel;
    auto *field = panel.findChild<QLineEdit *>(QStringLiteral("search"));
    auto *checkedBox = panel.checkedFilterBox();
    auto *uncheckedBox = panel.uncheckedFilterBox();
    check(panel, QStringLiteral("IRFGGIO1"));
    check(panel, QStringLiteral("ARRREC1"));

    field->setText(QStringLiteral("GGIO"));
    // Search text and the two filter boxes exclude one another: a filter empties the search field,
    // and switching on one box switches off the other.
    checkedBox->setChecked(true);
    QVERIFY(field->text().isEmpty());
    QVERIFY(checkedBox->isChecked());
    QCOMPARE(visibleRows(panel), 2);
    QCOMPARE(filterIcon(panel), QStringLiteral(":/resources/filtered.png"));
    QCOMPARE(caption(panel), QStringLiteral("Unselect all"));

    uncheckedBox->setChecked(true);
    QVERIFY(!checkedBox->isChecked());
    // 191 rows less the 2 checked above.
    QCOMPARE(visibleRows(panel), 189);
    QCOMPARE(caption(panel), QStringLiteral("Select all"));
    QCOMPARE(filterIcon(panel), QStringLiteral(":/resources/filtered.png"));

    // Typing switches the filter off and keeps the letter.
    QTest::keyClicks(field, QStringLiteral("Z"));
    QVERIFY(!uncheckedBox->isChecked());
    QCOMPARE(field->text(), QStringLiteral("Z"));
    QCOMPARE(filterIcon(panel), QStringLiteral(":/resources/filter.png"));
    for (int row = 0; row < panel.rowCount(); ++row) {
        if (!panel.table()->isRowHidden(row)) {
            // Joining the two columns is harmless here because one letter cannot match across the
            // seam; a longer search text could.
            const QString all = panel.model()->item(row, 1)->text() + panel.model()->item(row, 2)->text();
            QVERIFY(all.toUpper().contains(QLatin1Char('Z')));
        }
    }

    // A row checked while "Unchecked" is on stays visible until the filter runs again.
    uncheckedBox->setChecked(true);
    check(panel, QStringLiteral("TRCPTRC1"));
    QVERIFY(!panel.table()->isRowHidden(rowOf(panel, QStringLiteral("TRCPTRC1"))));
    uncheckedBox->setChecked(false);
    QCOMPARE(visibleRows(panel), 191);
    QCOMPARE(filterIcon(panel), QStringLiteral(":/resources/filter.png"));
}

void tst_UaNodePanel::selectAllWithSearch()
{
    UaNodePanel panel;
    auto *button = panel.findChild<QPushButton *>(QStringLiteral("selectAll"));
    panel.findChild<QLineEdit *>(QStringLiteral("search"))->setText(QStringLiteral("SYNRSYN"));
    button->click();
    QCOMPARE(checkedNames(panel), (QStringList{"SYNRSYN1", "SYNRSYN2", "SYNRSYN3"}));
    QCOMPARE(caption(panel), QStringLiteral("Unselect all"));
    panel.findChild<QLineEdit *>(QStringLiteral("search"))->setText(QStringLiteral("SYNRSYN2"));
    QCOMPARE(caption(panel), QStringLiteral("Unselect all"));
    // The button works on visible rows, so SYNRSYN2 loses its check while SYNRSYN1 and SYNRSYN3,
    // hidden by the search, keep theirs.
    button->click();
    QCOMPARE(checkedNames(panel), (QStringList{"SYNRSYN1", "SYNRSYN3"}));
    QCOMPARE(caption(panel), QStringLiteral("Select all"));
    panel.findChild<QLineEdit *>(QStringLiteral("search"))->clear();
    // With 2 of 191 visible rows checked the button still selects, so a mixed state ends with
    // every row checked.
    button->click();
    QCOMPARE(checkedNames(panel).size(), 191);
}

void tst_UaNodePanel::buttons()
{
    UaNodePanel panel;
    QSignalSpy kxs(&panel, &UaNodePanel::saveToKxs);
    QSignalSpy send(&panel, &UaNodePanel::sendConfigContent);
    check(panel, QStringLiteral("IRFGGIO1"));
    panel.findChild<QToolButton *>(QStringLiteral("saveKxs"))->click();
    panel.findChild<QToolButton *>(QStringLiteral("send"))->click();
    QCOMPARE(kxs.at(0).at(0).toString(), QStringLiteral("IRFGGIO1\n"));
    QCOMPARE(send.at(0).at(0).toString(), QStringLiteral("IRFGGIO1\n"));

    panel.setNetworkActionsEnabled(false);
    panel.setKxsActionsEnabled(false);
    QVERIFY(!panel.findChild<QToolButton *>(QStringLiteral("send"))->isEnabled());
    QVERIFY(!panel.findChild<QToolButton *>(QStringLiteral("saveKxs"))->isEnabled());
    auto *tls = panel.findChild<QToolButton *>(QStringLiteral("tls"));
    QVERIFY(tls->isEnabled());
    // The click has to return with the dialog still open, so the dialog may not be run in a
    // blocking event loop of its own.
    tls->click();
    auto *dialog = panel.findChild<QDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Setup TLS credentials"));
}

// Creates the QApplication that widgets need before it runs the slots. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_UaNodePanel)
#include "tst_uanodepanel.moc"
