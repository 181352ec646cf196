/*
 * Tests the chooser that lets the user keep one control block for each dataset. Most tests install
 * a runner that gets the chooser dialog, reads or sets its combo boxes and returns the dialog
 * result in place of a user. The check is reached either through extract(), which takes an IED out
 * of an SCD file and also accepts the GOOSE review, or by calling checkMultipleControlBlocks() on
 * an opened CID file. Afterwards the blocks and datasets still in the document show what was
 * removed.
 */
#include "domnode.h"
#include "goosesubscriptioneditdialog.h"
#include "messageboxcatcher.h"
#include "sclpanel.h"
#include "sclreader.h"

#include "../common/scltestutil.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace sclpanel;

namespace {

// One row of the chooser as the user sees it: the label, the combo's items and its current index.
struct Row
{
    QString label;
    QStringList items;
    int current = -1;
};

QVector<Row> rows(QDialog &chooser)
{
    QVector<Row> result;
    const QFormLayout *form = chooser.findChild<QFormLayout *>();
    if (!form)
        return result;
    // A row whose label or combo box is missing is still added, with the defaults of Row, so the
    // number of rows stays right.
    for (int r = 0; r < form->rowCount(); ++r) {
        Row row;
        QLayoutItem *label = form->itemAt(r, QFormLayout::LabelRole);
        QLayoutItem *field = form->itemAt(r, QFormLayout::FieldRole);
        if (const auto *l = label ? qobject_cast<QLabel *>(label->widget()) : nullptr)
            row.label = l->text();
        if (const auto *box = field ? qobject_cast<QComboBox *>(field->widget()) : nullptr) {
            for (int i = 0; i < box->count(); ++i)
                row.items << box->itemText(i);
            row.current = box->currentIndex();
        }
        result << row;
    }
    return result;
}

QComboBox *combo(QDialog &chooser, const QString &label)
{
    const QFormLayout *form = chooser.findChild<QFormLayout *>();
    for (int r = 0; form && r < form->rowCount(); ++r) {
        QLayoutItem *l = form->itemAt(r, QFormLayout::LabelRole);
        if (l && qobject_cast<QLabel *>(l->widget())->text() == label)
            return qobject_cast<QComboBox *>(form->itemAt(r, QFormLayout::FieldRole)->widget());
    }
    return nullptr;
}

// Names of one kind of child of the relay's LN0, in document order; the attribute picks what is named.
QStringList names(const SclPanel &panel, const QString &element, const QString &attribute = QStringLiteral("name"))
{
    // Reads the panel's current document at each call. Without a main logical device or an LN0 the
    // result is an empty list, not a failure.
    SclReader reader;
    reader.setRootNode(panel.document());
    const DomNode *device = reader.mainLDevice();
    const DomNode *ln0 = device ? device->firstChildNamed(QStringLiteral("LN0")) : nullptr;
    QStringList result;
    if (ln0) {
        for (const DomNode *n : ln0->findChildNodes(element, QString(), QString()))
            result << n->attributes().value(attribute);
    }
    return result;
}

QStringList extraDeviceBlocks(const SclPanel &panel)
{
    QStringList result;
    // Finds report blocks at any depth below the device "Ext", which names() does not look at.
    for (const DomNode *device : panel.document()->findChildNodesRecursively(QStringLiteral("LDevice"))) {
        if (device->attributes().value(QStringLiteral("inst")) != QLatin1String("Ext"))
            continue;
        for (const DomNode *block : device->findChildNodesRecursively(QStringLiteral("ReportControl")))
            result << block->attributes().value(QStringLiteral("name"));
    }
    return result;
}

} // namespace

class tst_ControlBlockCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void chooserListsEveryDatasetOnce();
    void choicesAfterExtraction_data();
    void choicesAfterExtraction();
    void sameNameUnderTwoDatasets_data();
    void sameNameUnderTwoDatasets();
    void singleBlocksPassUnchanged();
    void noDataSetNoChooser();
    void notRunForCidFiles();
    void escapeShowsTheChooserAgain();
    void manyDatasetsScroll();

private:
    // Extracts controlblocks.scd; the GOOSE review that ends the extraction is accepted.
    void extract(SclPanel &panel);

    MessageBoxCatcher *boxes = nullptr;
    int gooseReviews = 0;
};

void tst_ControlBlockCheck::init()
{
    boxes = new MessageBoxCatcher;
    gooseReviews = 0;
}

// Qt Test runs this after a failed test as well, so the catcher does not stay alive into the next
// one.
void tst_ControlBlockCheck::cleanup()
{
    delete boxes;
    boxes = nullptr;
}

void tst_ControlBlockCheck::extract(SclPanel &panel)
{
    panel.setFileChooser([](const FileRequest &) { return scltest::dataPath(QStringLiteral("controlblocks.scd")); });
    panel.setIedChooser([](const QStringList &) {
        QTest::qFail("one IED of the relay's make needs no choice", __FILE__, __LINE__);
        return QString();
    });
    // The review opens at some time during the handler and blocks in its own modal loop, so a
    // timer looks for it every 10 ms. The timer is local and ends with this function.
    QTimer review;
    review.setInterval(10);
    connect(&review, &QTimer::timeout, this, [this] {
        if (auto *dialog = qobject_cast<GooseSubscriptionEditDialog *>(QApplication::activeModalWidget())) {
            ++gooseReviews;
            dialog->accept();
        }
    });
    review.start();
    // A runner for the chooser has to be installed before this call, as the check runs inside it.
    panel.openExistingFileHandler();
}

void tst_ControlBlockCheck::chooserListsEveryDatasetOnce()
{
    SclPanel panel;
    int shown = 0;
    // The runner takes the place of the dialog's modal loop: the panel hands it the chooser and
    // treats the returned value as the result.
    panel.setControlBlockChooserRunner([&](QDialog &chooser) {
        ++shown;
        // The check runs on the shown document, before the clean-up and the GOOSE review.
        [&] {
            // These checks have a lambda of their own because a failed QCOMPARE or QVERIFY returns
            // without a value, which the runner, returning int, cannot do. After a failure the
            // runner still goes on and answers the chooser.
            QCOMPARE(panel.findChild<QTreeView *>()->model()->rowCount(), 1);
            QCOMPARE(gooseReviews, 0);
            // Empty is gone after the extraction, so finding it here shows that the clean-up has
            // not run yet.
            QVERIFY(names(panel, QStringLiteral("DataSet")).contains(QStringLiteral("Empty")));
            QCOMPARE(chooser.windowTitle(), QStringLiteral("Choose control block"));
            QVERIFY(!chooser.parent());
            QVERIFY(!(chooser.windowFlags() & Qt::WindowContextHelpButtonHint));
            QStringList texts;
            for (const QLabel *label : chooser.findChildren<QLabel *>())
                texts << label->text();
            QVERIFY(texts.contains(QStringLiteral(
                "Only ONE control block allowed for each dataset.\nNo more than 2 GOOSE control block in total.")));
            const QList<QPushButton *> buttons = chooser.findChildren<QPushButton *>();
            QCOMPARE(buttons.size(), 1);
            QCOMPARE(buttons.first()->text(), QStringLiteral("OK"));

            // Datasets by code units (the lower-case name last); newest block first, GOOSE before report.
            const QString remove = QStringLiteral("<Remove dataset>");
            // Item 0 removes the dataset and item 1, the preselected one, is the first block in
            // the order above. For Alarms that is B, with A after it.
            const QVector<Row> expected = {
                {QString(), {remove, "ReportControl Orphan"}, 1},
                {"Alarms", {remove, "ReportControl B", "ReportControl A"}, 1},
                {"Empty", {remove, "ReportControl E"}, 1},
                {"Goose1", {remove, "GSEControl G1"}, 1},
                {"Goose2", {remove, "GSEControl G2"}, 1},
                {"Goose3", {remove, "GSEControl G3 fast", "ReportControl R3"}, 1},
                {"Meas", {remove, "ReportControl Meas  report 1"}, 1},
                {"events", {remove, "ReportControl ev"}, 1},
            };
            const QVector<Row> shownRows = rows(chooser);
            QCOMPARE(shownRows.size(), expected.size());
            for (int i = 0; i < expected.size(); ++i) {
                QCOMPARE(shownRows.at(i).label, expected.at(i).label);
                QCOMPARE(shownRows.at(i).items, expected.at(i).items);
                QCOMPARE(shownRows.at(i).current, expected.at(i).current);
            }
        }();
        // Item 2 of Goose3 is ReportControl R3. Three GOOSE blocks are preselected and two are
        // allowed; this choice leaves G1 and G2, so the chooser is not shown a second time.
        combo(chooser, QStringLiteral("Goose3"))->setCurrentIndex(2);
        return int(QDialog::Accepted);
    });
    extract(panel);
    QCOMPARE(shown, 1);
    QCOMPARE(gooseReviews, 1);
    // B was kept, A removed; blanks in names found the right blocks; the empty dataset went in the
    // clean-up, which said so.
    QCOMPARE(names(panel, QStringLiteral("ReportControl")), QStringList({"B", "R3", "Meas  report 1", "ev"}));
    // G3 fast gave way to R3. In the list above, E and Orphan are missing too, although their rows
    // were left at the preselected block.
    QCOMPARE(names(panel, QStringLiteral("GSEControl")), QStringList({"G1", "G2"}));
    QCOMPARE(names(panel, QStringLiteral("DataSet")),
        QStringList({"Alarms", "Goose3", "Meas", "events", "Goose1", "Goose2"}));
    QCOMPARE(boxes->texts.filter(QStringLiteral("These datasets were removed")).size(), 1);
    QVERIFY(boxes->texts.filter(QStringLiteral("These datasets were removed"))
                .first()
                .endsWith(QStringLiteral("\n\nEmpty")));
    // Other logical nodes are not examined.
    QCOMPARE(extraDeviceBlocks(panel), QStringList({"Other", "Other2"}));
}

void tst_ControlBlockCheck::choicesAfterExtraction_data()
{
    // Each answer: "Label=item text" settings, then accept or reject, separated by "|".
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("gooseBlocks");
    // Datasets used by a GOOSE block stand behind those used by reports in the finished document:
    // Goose3 comes last while G3 fast keeps it, and second once R3 does.
    QTest::addColumn<QStringList>("datasets");
    const QStringList all = {"Alarms", "Meas", "events"};
    // The preselected G1, G2 and G3 fast exceed the limit of two, so a plain accept brings the
    // chooser back, twice here. Removing Goose1 leaves G2 and G3 fast, which is valid.
    QTest::newRow("three GOOSE until one is removed")
        << QStringList {"accept", "accept", "Goose1=<Remove dataset>|accept"} << QStringList {"G2", "G3 fast"}
        << all + QStringList {"Goose2", "Goose3"};
    // Goose3 keeps its dataset but changes to a report block, which brings the GOOSE blocks down
    // from three to two.
    QTest::newRow("three GOOSE until one reports")
        << QStringList {"accept", "Goose3=ReportControl R3|accept"} << QStringList {"G1", "G2"}
        << QStringList {"Alarms", "Goose3", "Meas", "events", "Goose1", "Goose2"};
    // The choice made before the rejection carries over, so the second showing starts with Goose2
    // removed and a plain accept is enough.
    QTest::newRow("closed without OK") << QStringList {"Goose2=<Remove dataset>|reject", "accept"}
                                       << QStringList {"G1", "G3 fast"} << all + QStringList {"Goose1", "Goose3"};
    // Both changes are made in one showing; removing Alarms alone would leave three GOOSE blocks
    // and bring the chooser back.
    QTest::newRow("dataset removed") << QStringList {"Alarms=<Remove dataset>|Goose3=ReportControl R3|accept"}
                                     << QStringList {"G1", "G2"}
                                     << QStringList {"Goose3", "Meas", "events", "Goose1", "Goose2"};
}

void tst_ControlBlockCheck::choicesAfterExtraction()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, gooseBlocks);
    QFETCH(QStringList, datasets);
    SclPanel panel;
    int shown = 0;
    QHash<QString, QString> left;
    panel.setControlBlockChooserRunner([&](QDialog &chooser) {
        // One showing too many is recorded as a failure here, before answers.at() is reached with
        // an index past the end.
        if (shown >= answers.size()) {
            QTest::qFail("the chooser came back after a valid choice", __FILE__, __LINE__);
            return int(QDialog::Accepted);
        }
        // The chooser comes back with the choices as they were left.
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            [&] { QCOMPARE(combo(chooser, it.key())->currentText(), it.value()); }();
        const QStringList steps = answers.at(shown++).split(QLatin1Char('|'));
        for (const QString &step : steps) {
            // For "Goose3=ReportControl R3" the label is "Goose3" and the item "ReportControl R3".
            // A step without an equals sign is the closing accept or reject and sets nothing.
            const int equals = step.indexOf(QLatin1Char('='));
            if (equals < 0)
                continue;
            QComboBox *box = combo(chooser, step.left(equals));
            const int index = box->findText(step.mid(equals + 1));
            [&] { QVERIFY2(index >= 0, qPrintable(step)); }();
            box->setCurrentIndex(index);
            left.insert(step.left(equals), step.mid(equals + 1));
        }
        return int(steps.last() == QLatin1String("accept") ? QDialog::Accepted : QDialog::Rejected);
    });
    extract(panel);
    // Fewer showings than answers fail here; more of them fail in the runner.
    QCOMPARE(shown, answers.size());
    QCOMPARE(names(panel, QStringLiteral("GSEControl")), gooseBlocks);
    QCOMPARE(names(panel, QStringLiteral("DataSet")), datasets);
    QCOMPARE(gooseReviews, 1);
}

void tst_ControlBlockCheck::sameNameUnderTwoDatasets_data()
{
    // An empty "ds1" or "ds2" leaves that combo box at its preselected item. "kept" lists rptID
    // values, as the blocks share names that would not tell which ones are left.
    QTest::addColumn<QString>("ds1");
    QTest::addColumn<QString>("ds2");
    QTest::addColumn<QStringList>("kept");
    // Two blocks of one dataset share a name: the first in the document goes.
    QTest::newRow("defaults") << QString() << QString() << QStringList {"ds2", "ds1 second"};
    // The blocks of DS1 go, never the one of DS2 that comes first under the same name.
    QTest::newRow("DS1 removed") << "<Remove dataset>" << QString() << QStringList {"ds2"};
    QTest::newRow("DS2 removed") << QString() << "<Remove dataset>" << QStringList {"ds1 second"};
}

void tst_ControlBlockCheck::sameNameUnderTwoDatasets()
{
    QFETCH(QString, ds1);
    QFETCH(QString, ds2);
    QFETCH(QStringList, kept);
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("controlblocks_twins.cid")));
    QVERIFY(panel.document());
    panel.setControlBlockChooserRunner([&](QDialog &chooser) {
        if (!ds1.isEmpty())
            combo(chooser, QStringLiteral("DS1"))->setCurrentText(ds1);
        if (!ds2.isEmpty())
            combo(chooser, QStringLiteral("DS2"))->setCurrentText(ds2);
        return int(QDialog::Accepted);
    });
    panel.checkMultipleControlBlocks();
    QCOMPARE(names(panel, QStringLiteral("ReportControl"), QStringLiteral("rptID")), kept);
    // Both datasets stay even when "<Remove dataset>" was chosen: the check by itself takes away
    // the control blocks. After an extraction, as in choicesAfterExtraction(), the dataset is gone
    // as well.
    QCOMPARE(names(panel, QStringLiteral("DataSet")), QStringList({"DS1", "DS2"}));
}

void tst_ControlBlockCheck::singleBlocksPassUnchanged()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    QVERIFY(panel.document());
    const QStringList reports = names(panel, QStringLiteral("ReportControl"));
    const QStringList goose = names(panel, QStringLiteral("GSEControl"));
    QCOMPARE(reports.size() + goose.size(), 2);
    int shown = 0;
    panel.setControlBlockChooserRunner([&](QDialog &chooser) {
        ++shown;
        // A dataset with one block still has a row, with the removal item and that block, and the
        // block is preselected.
        for (const Row &row : rows(chooser))
            [&] {
                QCOMPARE(row.items.size(), 2);
                QCOMPARE(row.current, 1);
            }();
        return int(QDialog::Accepted);
    });
    panel.checkMultipleControlBlocks();
    QCOMPARE(shown, 1);
    QCOMPARE(names(panel, QStringLiteral("ReportControl")), reports);
    QCOMPARE(names(panel, QStringLiteral("GSEControl")), goose);
}

// The check runs twice, first before any file is opened and then on an opened document. Neither
// call may show the chooser or a message box.
void tst_ControlBlockCheck::noDataSetNoChooser()
{
    SclPanel panel;
    panel.setControlBlockChooserRunner([](QDialog &) {
        QTest::qFail("no chooser without a dataset", __FILE__, __LINE__);
        return int(QDialog::Accepted);
    });
    panel.checkMultipleControlBlocks();
    panel.openCidFile(scltest::dataPath(QStringLiteral("datasets.cid")));
    QVERIFY(panel.document());
    panel.checkMultipleControlBlocks();
    QVERIFY(boxes->texts.isEmpty());
}

void tst_ControlBlockCheck::notRunForCidFiles()
{
    SclPanel panel;
    panel.setControlBlockChooserRunner([](QDialog &) {
        QTest::qFail("a CID file is not checked", __FILE__, __LINE__);
        return int(QDialog::Accepted);
    });
    panel.setFileChooser(
        [](const FileRequest &) { return scltest::dataPath(QStringLiteral("controlblocks_twins.cid")); });
    // The same handler as in extract(), but the file is a CID file and the check is left out. Its
    // three report blocks, two of them in one dataset, all stay.
    panel.openExistingFileHandler();
    QCOMPARE(names(panel, QStringLiteral("ReportControl")).size(), 3);
    panel.getDefaultFileHandler(2);
    QVERIFY(panel.document());
}

void tst_ControlBlockCheck::escapeShowsTheChooserAgain()
{
    // The chooser's own modal loop: Escape (and a closed window) bring it back; only OK ends it.
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("controlblocks_twins.cid")));
    QVERIFY(panel.document());
    // No runner is installed, so checkMultipleControlBlocks() opens a real modal dialog and
    // blocks. The timer below acts as the user inside that loop.
    int shown = 0;
    QTimer user;
    user.setInterval(10);
    connect(&user, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Ticks without the chooser in front are not counted. Each counted tick closes the chooser
        // it finds, so shown is also the number of showings.
        if (!modal || modal->windowTitle() != QLatin1String("Choose control block"))
            return;
        ++shown;
        if (shown == 1) {
            QTest::keyClick(modal, Qt::Key_Escape);
        } else if (shown == 2) {
            modal->close();
        } else {
            auto *dialog = static_cast<QDialog *>(modal);
            // Item 0 removes the block of DS2, and the button clicked next is OK, the chooser's
            // single button.
            combo(*dialog, QStringLiteral("DS2"))->setCurrentIndex(0);
            modal->findChild<QPushButton *>()->click();
        }
    });
    user.start();
    panel.checkMultipleControlBlocks();
    user.stop();
    QCOMPARE(shown, 3);
    // The same outcome as the row "DS2 removed" above: DS1 keeps its preselected block.
    QCOMPARE(names(panel, QStringLiteral("ReportControl"), QStringLiteral("rptID")), QStringList({"ds1 second"}));
}

void tst_ControlBlockCheck::manyDatasetsScroll()
{
    // Rows beyond the screen's room scroll, so that OK stays on the screen; a few rows do not.
    QByteArray text = scltest::readAll(scltest::dataPath(QStringLiteral("controlblocks_twins.cid")));
    QByteArray many;
    for (int i = 0; i < 300; ++i) {
        // arg() replaces every %1, so for 7 the dataset is S7 and the block R7 refers to S7.
        many += QStringLiteral("<DataSet name=\"S%1\"><FCDA ldInst=\"Relay\" lnClass=\"LPHD\" lnInst=\"1\" "
                               "doName=\"PhyHealth\" fc=\"ST\"/></DataSet><ReportControl name=\"R%1\" datSet=\"S%1\"/>")
                    .arg(i)
                    .toUtf8();
    }
    text.replace("<DataSet name=\"DS1\">", many + "<DataSet name=\"DS1\">");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.cid"));
    QVERIFY(scltest::writeAll(path, text));
    for (const QString &file : {path, scltest::dataPath(QStringLiteral("controlblocks_twins.cid"))}) {
        SclPanel panel;
        panel.openCidFile(file);
        QVERIFY(panel.document());
        bool scrolls = false;
        int count = 0;
        panel.setControlBlockChooserRunner([&](QDialog &chooser) {
            // A chooser with few rows has no scroll area at all, so finding one is enough.
            scrolls = chooser.findChild<QScrollArea *>() != nullptr;
            count = rows(chooser).size();
            return int(QDialog::Accepted);
        });
        panel.checkMultipleControlBlocks();
        QCOMPARE(scrolls, file == path);
        // The 300 added datasets and the file's own DS1 and DS2 make 302 rows.
        QCOMPARE(count, file == path ? 302 : 2);
    }
}

QTEST_MAIN(tst_ControlBlockCheck)
#include "tst_controlblockcheck.moc"
