// Every window that edits a member of the open package and holds work the member does not: closing the
// package asks for it with one question that names the window. Cancel keeps the package open and the
// edit held; "Don't Save" saves the package without it; Save takes it in, and the package then differs
// from the one opened in that member alone.

#include "packagewindowtest.h"
#include "testpaths.h"

#include "base/packageeditor.h"

#include "mimic/mimiceditor.h"
#include "mimic/objectmenu.h"
#include "mimic450/alarmsettingsview.h"
#include "mimic450/carousel450.h"
#include "mimic450/carousel450view.h"
#include "mimic450/carouseldata.h"
#include "mimic450/carouseldesigner.h"
#include "mimic450/carouselpage.h"
#include "mimic450/mimic450.h"
#include "mimic450/mimicitem.h"
#include "mimic450/mimicslotfile.h"
#include "mimic450/mimicview.h"
#include "mimic450/newmatrix.h"
#include "mimic450/newmatrixdelegate.h"
#include "operation/alarmdialog.h"
#include "protocolmaps/dnpdialog.h"
#include "protocolmaps/iec103map.h"
#include "protocolmaps/iec104map.h"
#include "protocolmaps/modbusconfigurator.h"
#include "protocolmaps/modbusmap.h"
#include "ui_carouseldesigner.h"
#include <bridgepanel/panel/bridgepanel.h>
#include <mbconfmapdialog.h>
#include <uanodepanel.h>
#include <view/logicview41x.h>

#include <QBuffer>
#include <QGraphicsScene>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

// One editor: the package it is tried on, how it is shown and edited, the question it gets, and what
// its work changes in the package.
struct EditorCase
{
    // "sample.kxs", "sample450.kxs", or "cid" (the sample relay's members with an IEC 61850 file).
    QString package;
    // The whole text of the message box, not a fragment: the test compares it for equality with
    // what the window asked, so a changed word in the window fails the row.
    QString question;
    // Shows the editor as the user would; nothing is unsaved afterwards.
    std::function<bool(MainWindow &)> show;
    // The one edit; `expected` gets the bytes the first of `changed` must then hold (empty: `accepts` judges).
    std::function<bool(MainWindow &, QByteArray *expected)> edit;
    // The members that Save changes, and those that the edit changes even when its work is left.
    QStringList changed;
    // Compared with the package saved after "Don't Save". Empty unless the case says otherwise,
    // which means that such a save must leave each member as it was.
    QStringList leftBehind;
    // Gets the first of `changed` as saved and as it was before the edit. It is consulted only if
    // `edit` left `expected` empty, and a case that supplies neither fails.
    std::function<bool(const QByteArray &saved, const QByteArray &was)> accepts;
};

// Used both to build the "cid" package and to work out the bytes expected from it. The two must
// read the same file, or the comparison would be between different documents.
const QString CidFixture = QStringLiteral("relay_ed2.cid");

// The wording shared by the cases, with only the window's name put in. The 450 Mimic Editor's
// question also names the mimic, so its case spells the text out.
QString question(const QString &name)
{
    return QStringLiteral("The %1 holds changes that are not in the settings file yet.").arg(name);
}

// The scene also returns items of other kinds, so each is tested by cast. The scene lists items
// topmost first, so this is the uppermost MimicItem, or null if there is none.
MimicItem *firstItem(Mimic450 &editor)
{
    for (QGraphicsItem *item : editor.view()->scene()->items()) {
        if (auto *mimic = dynamic_cast<MimicItem *>(item))
            return mimic;
    }
    return nullptr;
}

// What `dialog` would write for its map now, without taking it as saved.
QByteArray confMapBytes(regmappanel::MbConfMapDialog &dialog)
{
    // The folder is deleted on return; the bytes are read into the result before that. A failed
    // write gives an empty array, just as an empty file does, so a caller who needs a real map
    // must check that the result is not empty.
    QTemporaryDir dir;
    const QString file = dir.filePath("mbd.cfg");
    return dir.isValid() && dialog.saveTo(file) ? readFile(file) : QByteArray();
}

// Lets a case leave out the last two fields. The braces fill EditorCase by position, so the order
// here must follow the order of its fields.
EditorCase makeCase(const QString &package, const QString &question, std::function<bool(MainWindow &)> show,
    std::function<bool(MainWindow &, QByteArray *)> edit, const QStringList &changed,
    const QStringList &leftBehind = {}, std::function<bool(const QByteArray &, const QByteArray &)> accepts = {})
{
    return EditorCase {package, question, std::move(show), std::move(edit), changed, leftBehind, std::move(accepts)};
}

// Built anew on each call: once to name the rows and once in each row. The lambdas reach the
// editors through the window passed to them and keep nothing between calls. The key serves as row
// name and as part of the screenshot folder; being a QMap, it gives the rows in sorted order.
QMap<QString, EditorCase> editorCases()
{
    QMap<QString, EditorCase> cases;

    cases["Modbus register map"] = makeCase(
        "sample.kxs", question("Modbus Configurator"),
        [](MainWindow &w) {
            w.form()->actionModbus_Configurator->trigger();
            return w.dialogs().modbusConfigurator->isVisible();
        },
        [](MainWindow &w, QByteArray *expected) {
            regmappanel::MbConfMapDialog *dialog = w.dialogs().modbusConfigurator;
            auto *view = dialog->findChild<QTableView *>(QStringLiteral("ConfigurableMap"));
            // With two rows or more, one is still left after the deletion, so the edited map is
            // not an empty one.
            if (!view || view->model()->rowCount() < 2)
                return false;
            // The last row goes: the map is no longer the default layout (which an empty file stands for).
            const int rows = view->model()->rowCount();
            // Before the edit the map must still be the default, written as an empty file. A
            // failed write would also pass here, but it is caught below, where the edited map must
            // give bytes.
            if (!confMapBytes(*dialog).isEmpty())
                return false;
            view->selectRow(rows - 1);
            dialog->confMapDeletePressed();
            *expected = confMapBytes(*dialog);
            // Exactly one row must have gone. The bytes must not be empty either, because the test
            // takes an empty `expected` as a sign to call `accepts`, which this case does not
            // have.
            return view->model()->rowCount() == rows - 1 && !expected->isEmpty();
        },
        {"mbd.cfg"});

    cases["Modbus register list"] = makeCase(
        "sample.kxs", question("Modbus configuration"),
        [](MainWindow &w) {
            w.dialogs().modbusMap->configurator()->show();
            // The edit types into the row with index 2, so three rows must be there before it.
            return w.dialogs().modbusMap->configurator()->listModel()->rowCount() == 3;
        },
        [](MainWindow &w, QByteArray *expected) {
            // The third row's source, typed: register 20 of the default map (length 1).
            w.dialogs()
                .modbusMap->configurator()
                ->listModel()
                ->item(2, ModbusConfigurator::SourceColumn)
                ->setText("20");
            *expected = "2,2\r\n10,2\r\n20,1\r\n";
            return true;
        },
        {"mb.cfg"});

    cases["Modbus Gateway"] = makeCase(
        "sample.kxs", question("Modbus Gateway"),
        [](MainWindow &w) {
            w.dialogs().gatewayPanel->show();
            return true;
        },
        [](MainWindow &w, QByteArray *expected) {
            gateway::BridgePanel *panel = w.dialogs().gatewayPanel;
            panel->slaveAddClicked();
            *expected = panel->configurationText().toUtf8();
            // One click gives one slave only if the panel started with none, so this also checks
            // the starting state.
            return panel->slaves().size() == 1;
        },
        {"gateway.csv"});

    cases["OPCUA panel"] = makeCase(
        "sample.kxs", question("OPCUA panel"),
        [](MainWindow &w) {
            w.dialogs().opcuaPanel->show();
            return w.dialogs().opcuaPanel->rowCount() > 0;
        },
        [](MainWindow &w, QByteArray *expected) {
            uanodepanel::UaNodePanel *panel = w.dialogs().opcuaPanel;
            QStandardItem *first = panel->model()->item(0, 0);
            // The check state of an item can be set from code even if the user has no box to tick.
            // The test on the flag keeps the edit to one that can be made by hand.
            if (!first || !first->isCheckable())
                return false;
            first->setCheckState(Qt::Checked);
            *expected = panel->getConfigFileContent().toUtf8();
            return first->checkState() == Qt::Checked;
        },
        {"opcua.csv"});

    cases["DNP3 configuration"] = makeCase(
        "sample.kxs", question("DNP3 configuration"),
        [](MainWindow &w) {
            w.form()->actionDNP->trigger();
            return w.dialogs().dnp->isVisible();
        },
        [](MainWindow &w, QByteArray *expected) {
            // The last binary input (point 11, class 2) goes.
            w.dialogs().dnp->removeBi();
            // The expected bytes come from the sample file and not from the dialog, so a dialog
            // that wrote its other points differently would be noticed.
            QByteArray config = readFile(relayFile("dnp3.cfg"));
            // Six bytes are cut: the four of "11,2" and the line end of two. If the sample no
            // longer has this line, the case fails here and not later with a puzzling difference.
            const int at = config.indexOf("11,2\r\n");
            if (at < 0)
                return false;
            *expected = config.remove(at, 6);
            return true;
        },
        {"dnp3.cfg"});

    cases["IEC103 Map"] = makeCase(
        "sample.kxs", question("IEC103 Map"),
        [](MainWindow &w) {
            w.form()->actionIEC103_Map->trigger();
            return w.dialogs().iec103Map->isVisible();
        },
        [](MainWindow &w, QByteArray *expected) {
            // The first indication leaves the GI.
            w.dialogs().iec103Map->indications()->item(0, 3)->setText("0");
            *expected = "0\r\n0\r\n1\r\n1\r\n1\r\n";
            return true;
        },
        {"iec103_gi.txt"});

    cases["IEC101 / IEC104 Map"] = makeCase(
        "sample.kxs", question("IEC101 / IEC104 Map"),
        [](MainWindow &w) {
            w.form()->actionIEC104_Map->trigger();
            return w.dialogs().iec104Map->isVisible();
        },
        [](MainWindow &w, QByteArray *expected) {
            // The first single point leaves the GI.
            w.dialogs().iec104Map->model(0)->item(0, 1)->setText("0");
            // The first line, "#" with its line end, takes bytes 0 to 2, so the first point starts
            // at byte 3. Replacing three bytes there turns "1,1" into "0,1" and leaves the rest of
            // the file alone. The check on the start of the file guards these offsets.
            QByteArray gi = readFile(relayFile("iec104_gi.txt"));
            if (!gi.startsWith("#\r\n1,1\r\n"))
                return false;
            *expected = gi.replace(3, 3, "0,1");
            return true;
        },
        {"iec104_gi.txt"});

    cases["IEC 61850 panel"] = makeCase(
        "cid", question("IEC 61850 panel"),
        [](MainWindow &w) {
            w.form()->action61850_Editor->trigger();
            return w.dialogs().sclPanel->isVisible() && w.dialogs().sclPanel->document();
        },
        [](MainWindow &w, QByteArray *expected) {
            // The same search is made below in a second tree parsed from the fixture, so both
            // edits land on the same element.
            sclpanel::DomNode *node = w.dialogs().sclPanel->document()->firstChildNamedRecursively("LN");
            if (!node)
                return false;
            node->setAttribute("desc", "Edited indications");
            // The file as read, with that one attribute.
            QString error;
            // The second tree is independent of the panel's. It is written by the same library, so
            // differences in layout between the fixture and a saved file do not count, while any
            // other change made by the panel does.
            std::unique_ptr<sclpanel::DomNode> root(
                sclpanel::DomNode::parseFile(kxTestData("/scl/") + CidFixture, error));
            sclpanel::DomNode *same = root ? root->firstChildNamedRecursively("LN") : nullptr;
            if (!same)
                return false;
            same->setAttribute("desc", "Edited indications");
            QTemporaryDir dir;
            if (!root->saveToFile(dir.filePath("SERVER.CID"), error))
                return false;
            *expected = readFile(dir.filePath("SERVER.CID"));
            // Both sides go through the same writer. If it dropped the attribute, they would still
            // be equal; this check makes sure that the edit is really in the expected bytes.
            return expected->contains("desc=\"Edited indications\"");
        },
        {"SERVER.CID"});

    cases["Carousel Designer"] = makeCase(
        "sample.kxs", question("Carousel Designer"),
        [](MainWindow &w) {
            w.form()->actionCarousel_Designer->trigger();
            return w.dialogs().carouselDesigner->isVisible();
        },
        [](MainWindow &w, QByteArray *) {
            w.dialogs().carouselDesigner->form()->toolButton_addView->click();
            // A count of one after one click means that the designer opened without views. The
            // saved member is then judged by holding exactly one "<type " element.
            return w.dialogs().carouselDesigner->views().size() == 1;
        },
        {"mimic.xml"}, {}, [](const QByteArray &saved, const QByteArray &) { return saved.count("<type ") == 1; });

    cases["Mimic Editor"] = makeCase(
        "sample.kxs", question("Mimic Editor"),
        [](MainWindow &w) {
            w.showMimicEditor();
            QApplication::processEvents();
            return w.central().mimicEditor != nullptr;
        },
        [](MainWindow &w, QByteArray *) {
            // An object placed in cell 7 as the cell dialog would; each placing writes the work copy.
            MimicEditor *editor = w.central().mimicEditor;
            // Stands in for running the cell dialog, which would otherwise wait for a user. It
            // must be set before the cell is clicked. The slot is invoked by its name as a string,
            // so renaming it breaks this at run time and not when compiling.
            editor->runObjectMenu = [](ObjectMenu &menu) {
                menu.findChild<QComboBox *>("comboBox")->setCurrentIndex(38);
                QMetaObject::invokeMethod(&menu, "on_buttonBox_accepted");
                return int(QDialog::Accepted);
            };
            editor->cellButton(7)->click();
            return editor->isOccupied(7);
        },
        // The work copy travels with the package until the mimic is saved into it.
        {"mimic.xml"}, {"tmp_mimic.xml"},
        [](const QByteArray &saved, const QByteArray &) { return saved.contains("<object place=\"7\">"); });

    cases["Time Zones window"] = makeCase(
        "sample.kxs", question("Time Zones window"),
        [](MainWindow &w) {
            w.dialogs().timeZone->show();
            // The zone must not be the target already: choosing the same one again would be no
            // edit, and there would be nothing unsaved to ask about.
            return !w.dialogs().timeZone->regions().isEmpty()
                && w.dialogs().timeZone->selectedZone() != QLatin1String("Europe/Helsinki");
        },
        [](MainWindow &w, QByteArray *expected) {
            w.dialogs().timeZone->selectZone("Europe/Helsinki");
            *expected = "Europe/Helsinki";
            return w.dialogs().timeZone->selectedZone() == QLatin1String("Europe/Helsinki");
        },
        {"timezone.txt"});

    cases["Set Alarms window"] = makeCase(
        "sample.kxs", question("Set Alarms window"),
        [](MainWindow &w) {
            w.dialogs().alarms->show();
            return w.dialogs().alarms->eventList()->topLevelItemCount() > 0;
        },
        [](MainWindow &w, QByteArray *expected) {
            QTreeWidgetItem *first = w.dialogs().alarms->eventList()->topLevelItem(0);
            // One ticked event gives its own line, followed by the popups heading with nothing
            // under it. This holds only if no other event or popup was ticked before.
            first->setCheckState(0, Qt::Checked);
            *expected = first->text(0).toUtf8() + "\n#Popups:\n";
            return true;
        },
        {"alarms.txt"});

    cases["Set Timers window"] = makeCase(
        "sample.kxs", question("Set Timers window"),
        [](MainWindow &w) {
            w.dialogs().timers->show();
            // Starting from no rows makes the added row the only one, so the last row in the edit
            // is the new one and the saved member holds a single line.
            return w.dialogs().timers->rows().isEmpty();
        },
        [](MainWindow &w, QByteArray *) {
            TimerDialog *timers = w.dialogs().timers;
            timers->on_toolButton_Add_clicked();
            if (timers->rows().size() != 1)
                return false;
            // The text splits into eight values, one for each field of the row. The saved member
            // must give the same text back, apart from white space at its ends.
            timers->rows().constLast()->setValues(QString("2:1:-1:-1:-1:-1:8:0").split(':'));
            return true;
        },
        {"timerconf.txt"}, {},
        [](const QByteArray &saved, const QByteArray &) { return saved.trimmed() == "2:1:-1:-1:-1:-1:8:0"; });

    cases["450 Mimic Editor"] = makeCase(
        "sample450.kxs", "The Mimic Editor holds changes to Mimic 1 that are not in the settings file yet.",
        [](MainWindow &w) {
            w.showMimic450Editor();
            QApplication::processEvents();
            // The edit uses the first item without testing it, so a mimic with no item has to fail
            // here.
            return w.mimic450Editor().editor && firstItem(*w.mimic450Editor().editor);
        },
        [](MainWindow &w, QByteArray *) {
            // The distance is not checked exactly, because the editor may settle the item on its
            // grid. The check below asks only that the item ended further to the right.
            firstItem(*w.mimic450Editor().editor)->moveBy(48, 0);
            return true;
        },
        {"mimic.kxmc"}, {},
        [](const QByteArray &saved, const QByteArray &was) {
            // The mimic as it was, written as the editor writes it, with the one item in its new place.
            MimicSlotContents before;
            // The old contents are read, given the new position and written again; the result must
            // equal the saved bytes. This lets the one permitted difference through and catches
            // any other that the format records.
            MimicSlotContents now;
            QBuffer wasBuffer;
            // A QBuffer ignores setData once it is open, so the data goes in first.
            wasBuffer.setData(was);
            QBuffer savedBuffer;
            savedBuffer.setData(saved);
            // The order matters: the buffers are opened before they are read, and the item counts
            // are compared last, since the loop below uses one index for both lists.
            if (!wasBuffer.open(QIODevice::ReadOnly) || !savedBuffer.open(QIODevice::ReadOnly)
                || MimicSlotFile::read(wasBuffer, &before) != MimicSlotFile::Read
                || MimicSlotFile::read(savedBuffer, &now) != MimicSlotFile::Read
                || before.items.size() != now.items.size())
                return false;
            int moved = 0;
            for (int i = 0; i < now.items.size(); ++i) {
                if (now.items.at(i).pos() == before.items.at(i).pos())
                    continue;
                // Moved right, onto the editor's grid.
                if (now.items.at(i).pos().x() <= before.items.at(i).pos().x())
                    return false;
                // Taking over the new position removes this difference, so the comparison at the
                // end is left with everything else about the item.
                before.items[i].setPos(now.items.at(i).pos());
                ++moved;
            }
            // Saving may write another format version than the one read. Without this line, that
            // alone would make the bytes differ.
            before.version = now.version;
            QBuffer expected;
            return moved == 1 && expected.open(QIODevice::WriteOnly) && MimicSlotFile::write(expected, before)
                && expected.data() == saved;
        });

    cases["Logic Editor"] = makeCase(
        "sample450.kxs", question("Logic Editor"),
        [](MainWindow &w) {
            w.showGateCanvas();
            // The editor may count as unsaved for a while after it is shown. Waiting for that to
            // pass keeps this state from being taken for the edit; if it does not pass in time,
            // the case fails here.
            return w.logicEditors().onePage && QTest::qWaitFor([&w] { return !w.hasUnsavedLogic(); });
        },
        [](MainWindow &w, QByteArray *) {
            QString error;
            // The logic is handed over as text, and a script that is refused fails the edit. Of
            // the two changed members, logic.txt must stay first in the list, because only the
            // first has its contents judged; for logicdetails.txt it is enough that it changed.
            return w.logicEditors().onePage->generateLogicFromFiles(
                "LOGIC_OUT1=AND(DIGI_DI1,DIGI_DI2)\n", QString(), &error);
        },
        {"logic.txt", "logicdetails.txt"}, {},
        [](const QByteArray &saved, const QByteArray &) {
            return saved.contains("LOGIC_OUT1=AND(DIGI_DI1,DIGI_DI2)");
        });

    cases["450 Carousel Designer"] = makeCase(
        "sample450.kxs", question("Carousel Designer"),
        [](MainWindow &w) {
            w.form()->action450_Carousel_Designer->trigger();
            // The edit goes to the page with index 1, so two pages must have been loaded.
            return w.dialogs().carousel450->pageStack()->count() == 2;
        },
        [](MainWindow &w, QByteArray *) {
            // The blinking period of the Alarms view.
            w.dialogs().carousel450->page(1)->views().first()->alarmView()->blinkEdit()->setText("1500");
            return true;
        },
        {"carousel.xml"}, {},
        [](const QByteArray &saved, const QByteArray &) {
            // Compared as parsed data and not as bytes, so a different layout of the XML does not
            // fail the case.
            QVector<CarouselData> expected;
            QVector<CarouselData> now;
            QString error;
            // The number of carousels is tested before the second is looked into, and its alarm
            // settings before the first of them is changed below.
            if (!CarouselFile::parse(readFile(relayFile("sample450/carousel.xml")), &expected, &error)
                || !CarouselFile::parse(saved, &now, &error) || expected.size() < 2
                || expected.at(1).alarmSettings.isEmpty())
                return false;
            expected[1].alarmSettings[0].blinkTime = 1500;
            return now == expected;
        });
    return cases;
}

} // namespace

// One test runs a row for each entry of editorCases(); the other covers the output matrix, which
// is edited without holding work of its own. QObject has to stay the first base class, as moc
// requires.
class tst_MainWindowEditorWork : public QObject, PackageWindowFixture
{
    Q_OBJECT

private:
    // A writable package of `kind` (see EditorCase::package) at `target`.
    bool makeCopy(const QString &kind, const QString &target)
    {
        // QFile::copy does not overwrite, so a file left at the target would make the copy fail.
        QFile::remove(target);
        if (kind == QLatin1String("cid"))
            return makePackage(target, {}, {}, {file("SERVER.CID", readFile(kxTestData("/scl/") + CidFixture))});
        // The copy takes over the permissions of its source, which may be read-only, and the test
        // has to save into it.
        return QFile::copy(relayFile(kind), target)
            && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }

private slots:
    void initTestCase()
    {
        // A skip here skips all the tests of the class, not just this function.
        if (sevenZip().isEmpty())
            QSKIP("7-Zip is not installed");
        QVERIFY(prepare());
    }
    // Run before and after each row, not just once for each test function.
    void init() { startTest(); }
    void cleanup() { endTest(); }

    void editedThenClosed_data()
    {
        QTest::addColumn<QString>("editor");
        const QStringList names = editorCases().keys();
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void editedThenClosed()
    {
        QFETCH(QString, editor);
        const EditorCase c = editorCases().value(editor);
        const QString a = path("edited.kxs");
        QVERIFY(makeCopy(c.package, a));
        // Two records of the package as it was: the raw bytes show that the file was not written
        // at all, and the members show which of them a save changed.
        const QByteArray bytes = readFile(a);
        const Members before = members(a);
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        w->show();
        QVERIFY(c.show(*w));
        // Without this baseline, work left over from loading could pass for the edit that is
        // checked further down.
        QVERIFY2(!w->hasUnsavedWork(), "Shown without an edit, the editor holds nothing unsaved");
        QByteArray expected;
        QVERIFY(c.edit(*w, &expected));
        QVERIFY(w->hasUnsavedWork());

        // Screenshots are taken only if the variable is set. Each run of characters other than
        // letters, digits and underscores becomes one underscore, so "IEC101 / IEC104 Map" goes to
        // "editorwork_IEC101_IEC104_Map".
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        if (!shots.isEmpty())
            m_boxes->shotFolder = shots + "/editorwork_" + QString(editor).replace(QRegularExpression("\\W+"), "_");
        // Close, Save, and Cancel at the editor's question: nothing is saved and the edit is held.
        m_boxes->answers = QStringList {"Save", "Cancel"};
        QVERIFY(!w->closeFile(true));
        // The order counts: first whether to save the package, then what to do with the editor's
        // work.
        QCOMPARE(m_boxes->texts, (QStringList {CloseQuestion, c.question}));
        QVERIFY(w->isFileOpen());
        QCOMPARE(readFile(a), bytes);
        QVERIFY(w->hasUnsavedWork());

        // Saved without the editor's work: the package's members are as they were.
        m_boxes->shotFolder.clear();
        // The texts add up over the boxes shown, so they are cleared before each step to compare
        // only its own questions.
        m_boxes->texts.clear();
        m_boxes->answers = QStringList {"Don't Save"};
        // Saving without closing skips the question about closing, so only the editor's remains.
        QVERIFY(w->showFileDialogSave());
        QCOMPARE(m_boxes->texts, QStringList {c.question});
        QCOMPARE(changedMembers(before, members(a)), c.leftBehind);
        // "Don't Save" must not drop the edit: the last step below saves this same work without
        // making it again.
        QVERIFY(w->hasUnsavedWork());

        // Closed with Save at both questions: the edit is in its member, and no other member changed.
        m_boxes->texts.clear();
        m_boxes->answers = QStringList {"Save", "Save"};
        QVERIFY(w->closeFile(true));
        QCOMPARE(m_boxes->texts, (QStringList {CloseQuestion, c.question}));
        QVERIFY(!w->isFileOpen());
        const Members after = members(a);
        // Compared with the package as first opened, not as saved in the step before. For the
        // Mimic Editor this means that tmp_mimic.xml, left behind by that step, must no longer
        // show as a difference. The lists are compared in order, so `changed` must name its
        // members as changedMembers() reports them.
        QCOMPARE(changedMembers(before, after), c.changed);
        const QByteArray saved = after.value(c.changed.constFirst());
        // Exact bytes where the case could work them out, otherwise its own judgement. On failure,
        // the first 400 bytes of the member are printed.
        if (!expected.isEmpty())
            QCOMPARE(saved, expected);
        else
            QVERIFY2(c.accepts && c.accepts(saved, before.value(c.changed.constFirst())), saved.left(400).constData());
    }

    // The output matrix holds nothing of its own: each cell it changes is in logic.txt at once. Closing
    // asks only whether to save the package, and the saved package differs in that one line of logic.txt.
    void outputMatrixEditIsInTheMemberAtOnce()
    {
        const QString a = path("matrix.kxs");
        QVERIFY(makeCopy("sample.kxs", a));
        const Members before = members(a);
        // As the member is absent at first, all of its later text must come from the one edit.
        QVERIFY(!before.contains("logic.txt"));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        w->show();
        NewMatrix *matrix = nullptr;
        for (QWidget *view : w->central().viewWidgetList()) {
            // The view is found by its path. If a view of another type stood there, the cast would
            // give null and the check after the loop would fail.
            if (view->accessibleName() == QLatin1String("3.2"))
                matrix = qobject_cast<NewMatrix *>(view);
        }
        QVERIFY(matrix);
        w->setActiveViewPath("3.2");
        QVERIFY(!w->hasUnsavedWork());
        // The cell must start at 0, or setting it to 1 below might change nothing.
        QCOMPARE(matrix->mode(0, 0), 0);
        matrix->matrixModel()->setData(matrix->matrixModel()->index(0, 0), 1, NewMatrixDelegate::ModeRole);
        // The expected line connects the first input to the first target of the first column, in
        // the form "target=CONNECT(input)".
        const QByteArray line
            = (matrix->columnTargets().at(0).at(0) + "=CONNECT(" + matrix->inputNames().at(0) + ")").toUtf8();
        // Read from the work directory before any save, which shows that the edit did not wait for
        // one.
        QCOMPARE(readFile(workDirectory() + "/logic.txt"), "#Matrix script:\n" + line);
        QVERIFY(w->hasUnsavedWork());
        // The window has unsaved work, but no editor holds any. This is why closing asks only the
        // one question below.
        QVERIFY(!PackageEditor::anyUnsaved(w.get()));

        m_boxes->answers = QStringList {"Save"};
        QVERIFY(w->closeFile(true));
        QCOMPARE(m_boxes->texts, QStringList {CloseQuestion});
        const Members after = members(a);
        QCOMPARE(changedMembers(before, after), QStringList {"logic.txt"});
        QCOMPARE(after.value("logic.txt"), "#Matrix script:\n" + line);
    }
};

QTEST_MAIN(tst_MainWindowEditorWork)
#include "tst_mainwindoweditorwork.moc"
