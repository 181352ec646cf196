// The editors' work and the package: what the mimic editors and the carousel designer hold is taken into
// the package when it is saved (after a question that names the editor, whichever way the package is left),
// nothing is dropped on the way, and an edit walked through save, close and reopen changes exactly its own
// members.

#include "packagewindowtest.h"
#include "testpaths.h"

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
#include "mimic450/mimicview.h"
#include "ui_carouseldesigner.h"
#include "ui_mimiceditor.h"
#include <bridgepanel/panel/bridgepanel.h>
#include <view/logicview41x.h>

#include <QGraphicsScene>

class tst_MainWindowEditors : public QObject, PackageWindowFixture
{
    Q_OBJECT

private:
    // A writable copy of a relay sample.
    bool copyOf(const QString &name, const QString &target)
    {
        QFile::remove(target);
        return QFile::copy(relayFile(name), target)
            && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    static MimicItem *firstItem(Mimic450 &editor)
    {
        for (QGraphicsItem *item : editor.view()->scene()->items()) {
            if (auto *mimic = dynamic_cast<MimicItem *>(item))
                return mimic;
        }
        return nullptr;
    }
    // Places an object of `type` in an older mimic cell as the cell dialog would.
    static void place(MimicEditor &editor, int cell, int type)
    {
        editor.runObjectMenu = [type](ObjectMenu &menu) {
            menu.findChild<QComboBox *>("comboBox")->setCurrentIndex(type);
            QMetaObject::invokeMethod(&menu, "on_buttonBox_accepted");
            return int(QDialog::Accepted);
        };
        editor.cellButton(cell)->click();
    }
    static const QString MimicQuestion450;
    static const QString MimicQuestion;
    static const QString GatewayQuestion;

private slots:
    void initTestCase()
    {
        if (sevenZip().isEmpty())
            QSKIP("7-Zip is not installed");
        QVERIFY(prepare());
    }
    void init() { startTest(); }
    void cleanup() { endTest(); }

    // A moved item of the 450 mimic reaches the package with File > Save, Save As and the exit's Save,
    // after a question that names the editor; "Don't Save" leaves the member as it was.
    void mimic450WorkIsSavedWithThePackage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("taken");
        QTest::newRow("Save") << "save"
                              << "Save" << true;
        QTest::newRow("Save As") << "saveAs"
                                 << "Save" << true;
        QTest::newRow("exit, Save") << "exit"
                                    << "Save" << true;
        QTest::newRow("Save, Don't Save") << "save"
                                          << "Don't Save" << false;
    }
    void mimic450WorkIsSavedWithThePackage()
    {
        QFETCH(QString, how);
        QFETCH(QString, answer);
        QFETCH(bool, taken);
        const QString a = path("m450.kxs");
        QVERIFY(copyOf("sample450.kxs", a));
        const Members before = members(a);
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        w->show();
        w->showMimic450Editor();
        Mimic450 *editor = w->mimic450Editor().editor;
        QVERIFY(editor);
        QApplication::processEvents();
        QVERIFY(!editor->hasUnsavedWork());
        MimicItem *item = firstItem(*editor);
        QVERIFY(item);
        item->moveBy(48, 0);
        QVERIFY(editor->hasUnsavedWork());
        QVERIFY(w->hasUnsavedWork());

        QString saved = a;
        if (how == "save") {
            m_boxes->answers = QStringList {answer};
            QVERIFY(w->showFileDialogSave());
        } else if (how == "saveAs") {
            saved = path("m450b.kxs");
            QFile::remove(saved);
            m_boxes->answers = QStringList {answer};
            answerFileDialog(path("m450b"));
            QVERIFY(w->showFileDialogSaveAs());
        } else {
            m_boxes->answers = QStringList {"Save", answer};
            QVERIFY(w->close());
        }
        QVERIFY(m_boxes->texts.contains(MimicQuestion450));
        const Members after = members(saved);
        if (taken) {
            QVERIFY(after.value("mimic.kxmc") != before.value("mimic.kxmc"));
            QCOMPARE(changedMembers(before, after), QStringList {"mimic.kxmc"});
            if (how != "exit") {
                QVERIFY(!w->hasUnsavedWork());
                QCOMPARE(readFile(workDirectory() + "/mimic.kxmc"), after.value("mimic.kxmc"));
                // Closed without a question and reopened: the item stands where it was moved to.
                const QPointF moved = item->pos();
                QVERIFY(w->closeFile(true));
                QCOMPARE(m_boxes->texts.size(), 1);
                QCOMPARE(openAndWait(*w, saved), 0);
                w->showMimic450Editor();
                QVERIFY(w->mimic450Editor().editor && firstItem(*w->mimic450Editor().editor));
                QCOMPARE(firstItem(*w->mimic450Editor().editor)->pos(), moved);
            }
        } else {
            QCOMPARE(changedMembers(before, after), QStringList());
            QVERIFY(w->hasUnsavedWork());
        }
    }

    // Cancel in the editor's question cancels the save: the package file stays as it was.
    void mimic450QuestionCancelsTheSave()
    {
        const QString a = path("m450c.kxs");
        QVERIFY(copyOf("sample450.kxs", a));
        const QByteArray before = readFile(a);
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        w->showMimic450Editor();
        Mimic450 *editor = w->mimic450Editor().editor;
        QVERIFY(editor && firstItem(*editor));
        firstItem(*editor)->moveBy(0, 48);
        m_boxes->answers = QStringList {"Cancel"};
        QVERIFY(!w->showFileDialogSave());
        QCOMPARE(m_boxes->texts, QStringList {MimicQuestion450});
        QCOMPARE(readFile(a), before);
        QVERIFY(editor->hasUnsavedWork());
    }

    // Every way of leaving or replacing the package asks the editors through the same question: here the
    // gateway panel's, answered Cancel. The package stays open and as it was, and the panel keeps its edit.
    void everyWayOutAsksTheEditors_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("first");
        QTest::newRow("Save") << "save" << QStringList {"Cancel"} << QString();
        QTest::newRow("Save As") << "saveAs" << QStringList {"Cancel"} << QString();
        QTest::newRow("Close") << "close" << QStringList {"Save", "Cancel"} << CloseQuestion;
        QTest::newRow("Open") << "open" << QStringList {"Save", "Cancel"} << CloseQuestion;
        QTest::newRow("drop") << "drop" << QStringList {"Save", "Cancel"} << CloseQuestion;
        QTest::newRow("Exit") << "exit" << QStringList {"Save", "Cancel"} << ExitQuestion;
    }
    void everyWayOutAsksTheEditors()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, answers);
        QFETCH(QString, first);
        const QString a = path("ways.kxs");
        QVERIFY(copyOf("sample.kxs", a));
        const QByteArray bytes = readFile(a);
        const QString other = path("other.kxs");
        QVERIFY(makePackage(other));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        w->show();
        gateway::BridgePanel *panel = w->dialogs().gatewayPanel;
        panel->show();
        QVERIFY(!w->hasUnsavedWork());
        panel->slaveAddClicked();
        QVERIFY(w->hasUnsavedWork());

        m_boxes->answers = answers;
        const QString saveAsTarget = path("waysb.kxs");
        QFile::remove(saveAsTarget);
        Ui_MainWindow *f = w->form();
        if (how == "save") {
            f->actionSave->trigger();
        } else if (how == "saveAs") {
            answerFileDialog(path("waysb"));
            f->actionSave_As->trigger();
        } else if (how == "close") {
            f->actionClose->trigger();
        } else if (how == "open") {
            answerFileDialog(other);
            f->actionOpen->trigger();
        } else if (how == "drop") {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(other)});
            QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            // Straight to the window: the application sends drops only to the drag's target.
            static_cast<QObject *>(w.get())->event(&event);
        } else {
            QVERIFY(!w->close());
        }
        QStringList expected {GatewayQuestion};
        if (!first.isEmpty())
            expected.prepend(first);
        QCOMPARE(m_boxes->texts, expected);
        QVERIFY(w->isVisible());
        QVERIFY(w->isFileOpen());
        QCOMPARE(w->package()->currentFilePath(), a);
        QCOMPARE(readFile(a), bytes);
        QVERIFY(!QFileInfo::exists(saveAsTarget));
        QCOMPARE(panel->slaves().size(), 1);
        QVERIFY(w->hasUnsavedWork());
    }

    // Older series: cells placed in the mimic editor (each written to the work copy) are in the package's
    // mimic.xml after Save As, and the reopened package shows them.
    void olderMimicWorkIsSavedWithThePackage()
    {
        const QString a = path("old.kxs");
        QVERIFY(copyOf("sample.kxs", a));
        const Members before = members(a);
        QVERIFY(!before.contains("mimic.xml"));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        w->show();
        w->showMimicEditor();
        MimicEditor *editor = w->central().mimicEditor;
        QVERIFY(editor);
        QApplication::processEvents();
        QVERIFY(!editor->hasUnsavedWork());
        place(*editor, 7, 38);
        QCOMPARE(w->statusBar()->currentMessage(), QString("Mimic export complete."));
        QVERIFY(QFileInfo::exists(workDirectory() + "/tmp_mimic.xml"));
        QVERIFY(w->hasUnsavedWork());

        const QString saved = path("old2.kxs");
        QFile::remove(saved);
        m_boxes->answers = QStringList {"Save"};
        answerFileDialog(path("old2"));
        QVERIFY(w->showFileDialogSaveAs());
        QCOMPARE(m_boxes->texts, QStringList {MimicQuestion});
        const Members after = members(saved);
        QCOMPARE(changedMembers(before, after), QStringList {"mimic.xml"});
        QVERIFY(after.value("mimic.xml").contains("<object place=\"7\">"));
        QVERIFY(!w->hasUnsavedWork());

        // Closed without a question (nothing is unsaved) and reopened: the cell is there.
        m_boxes->texts.clear();
        QVERIFY(w->closeFile(true));
        QVERIFY(m_boxes->texts.isEmpty());
        QCOMPARE(openAndWait(*w, saved), 0);
        w->showMimicEditor();
        editor = w->central().mimicEditor;
        QVERIFY(editor);
        QApplication::processEvents();
        QVERIFY(editor->isOccupied(7));
        QCOMPARE(editor->cell(7).code, 38);
        QVERIFY(!editor->hasUnsavedWork());
    }

    // The editor gone (another page shown) leaves its work in the work copy: the save takes it in all the
    // same, with the carousel the older designer keeps in mimic.xml.
    void olderMimicWorkOfAClosedEditorIsSaved()
    {
        const QString a = path("oldgone.kxs");
        QVERIFY(copyOf("sample.kxs", a));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        w->show();
        w->showMimicEditor();
        MimicEditor *editor = w->central().mimicEditor;
        QVERIFY(editor);
        QApplication::processEvents();
        place(*editor, 3, 38);
        // The unit name is no cell: the work copy does not hold it until the editor goes.
        editor->form()->checkBox_showUnitName->setChecked(true);
        w->resetCentralView();
        QVERIFY(!w->central().mimicEditor);
        QVERIFY(writeFile(workDirectory() + "/mimic.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<mimic charmap=\"0\">\r\n <showname>0</showname>\r\n"
            " <carousel><type name=\"TXT_325\">Measurements</type></carousel>\r\n</mimic>\r\n"));
        QVERIFY(w->hasUnsavedWork());
        m_boxes->answers = QStringList {"Save"};
        QVERIFY(w->showFileDialogSave());
        QCOMPARE(m_boxes->texts, QStringList {MimicQuestion});
        const Members after = members(a);
        QVERIFY(!after.contains("tmp_mimic.xml"));
        const QByteArray mimic = after.value("mimic.xml");
        QVERIFY(mimic.contains("<object place=\"3\">"));
        QVERIFY(mimic.contains("<showname>1</showname>"));
        QVERIFY(mimic.contains("<type name=\"TXT_325\">Measurements</type>"));
    }

    // A package saved before with only the work copy (its mimic never exported) offers it back.
    void packageWithOnlyTheWorkCopyOffersIt()
    {
        const QString a = path("onlycopy.kxs");
        const QByteArray copy = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<mimic charmap=\"0\">\r\n"
                                " <showname>0</showname>\r\n <object place=\"9\">\r\n  <r_id>38</r_id>\r\n"
                                "  <textdata>T</textdata>\r\n </object>\r\n</mimic>\r\n";
        QVERIFY(makePackage(a, {}, {}, {file("tmp_mimic.xml", copy)}));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        // Something the package's members do not hold: closing would ask.
        QVERIFY(w->hasUnsavedWork());
        w->show();
        m_boxes->answers = QStringList {"Yes"};
        w->showMimicEditor();
        QCOMPARE(m_boxes->texts,
            QStringList {"Saved mimic file doesn't match with the previously worked mimic. Reload the "
                         "worked mimic instead?"});
        MimicEditor *editor = w->central().mimicEditor;
        QVERIFY(editor);
        QApplication::processEvents();
        QVERIFY(editor->isOccupied(9));
        QVERIFY(QFileInfo::exists(workDirectory() + "/mimic.xml"));
        QVERIFY(!QFileInfo::exists(workDirectory() + "/tmp_mimic.xml"));
    }

    // The older series' carousel designer exports into mimic.xml: saved, closed without a question and
    // reopened, the package differs in that member alone and the designer shows the view.
    void olderCarouselWalk()
    {
        const QString a = path("oldcar.kxs");
        QVERIFY(copyOf("sample.kxs", a));
        const Members before = members(a);
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        w->form()->actionCarousel_Designer->trigger();
        CarouselDesigner *designer = w->dialogs().carouselDesigner;
        QVERIFY(designer->isVisible());
        QVERIFY(!w->hasUnsavedWork());
        designer->form()->toolButton_addView->click();
        designer->form()->pushButton_set->click();
        QVERIFY(w->hasUnsavedWork());
        QVERIFY(w->showFileDialogSave());
        QVERIFY(w->closeFile(true));
        QVERIFY(m_boxes->texts.isEmpty());
        QCOMPARE(changedMembers(before, members(a)), QStringList {"mimic.xml"});
        QCOMPARE(openAndWait(*w, a), 0);
        w->form()->actionCarousel_Designer->trigger();
        QCOMPARE(designer->views().size(), 1);

        // A second view not exported: the package's save asks for it, naming the designer.
        designer->form()->toolButton_addView->click();
        QVERIFY(designer->hasUnsavedWork());
        m_boxes->answers = QStringList {"Save"};
        QVERIFY(w->showFileDialogSave());
        QCOMPARE(m_boxes->texts,
            QStringList {"The Carousel Designer holds changes that are not in the settings file yet."});
        QVERIFY(!designer->hasUnsavedWork());
        QCOMPARE(members(a).value("mimic.xml").count("<type "), 2);
    }

    // A diagram changed in the logic editor and not saved there: the package's save asks for it, naming
    // the editor, and only the logic members (and the timer values it sets) change.
    void logicWalk()
    {
        const QString a = path("logic.kxs");
        QVERIFY(copyOf("sample450.kxs", a));
        const Members before = members(a);
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        w->showGateCanvas();
        QVERIFY(w->logicEditors().onePage);
        QTRY_VERIFY(!w->hasUnsavedLogic());
        QVERIFY(!w->hasUnsavedWork());
        QString error;
        QVERIFY2(
            w->logicEditors().onePage->generateLogicFromFiles("LOGIC_OUT1=AND(DIGI_DI1,DIGI_DI2)\n", QString(), &error),
            qPrintable(error));
        QVERIFY(w->hasUnsavedWork());
        m_boxes->answers = QStringList {"Save"};
        QVERIFY(w->showFileDialogSave());
        QCOMPARE(m_boxes->texts, QStringList {"The Logic Editor holds changes that are not in the settings file yet."});
        m_boxes->texts.clear();
        QVERIFY(w->closeFile(true));
        QVERIFY(m_boxes->texts.isEmpty());
        const QStringList changed = changedMembers(before, members(a));
        QVERIFY2(changed.contains("logic.txt"), qPrintable(changed.join(',')));
        for (const QString &name : changed)
            QVERIFY2(QStringList({"logic.txt", "logicdetails.txt", "values.txt"}).contains(name), qPrintable(name));
        QVERIFY(members(a).value("logic.txt").contains("LOGIC_OUT1=AND(DIGI_DI1,DIGI_DI2)"));
    }

    // A value typed on a page: saved, the package differs in values.txt alone, in that value's line alone.
    void valueWalk()
    {
        const QString a = path("value.kxs");
        QVERIFY(copyOf("sample.kxs", a));
        const Members before = members(a);
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        const db_param_handle_t ct = w->paramDatabase().handleByName("CT_PRI");
        const QString old = w->databaseClient()->currentValues().value(int(ct));
        QVERIFY(!old.isEmpty() && old != "321");
        w->databaseClient()->writeValue(ct, "321");
        QVERIFY(w->showFileDialogSave());
        QVERIFY(w->closeFile(true));
        QVERIFY(m_boxes->texts.isEmpty());
        const Members after = members(a);
        QCOMPARE(changedMembers(before, after), QStringList {"values.txt"});
        const QList<QByteArray> was = before.value("values.txt").split('\n');
        const QList<QByteArray> now = after.value("values.txt").split('\n');
        QCOMPARE(now.size(), was.size());
        QStringList differing;
        for (int i = 0; i < was.size(); ++i) {
            if (was.at(i) != now.at(i))
                differing << QString::fromLatin1(now.at(i)).trimmed();
        }
        QCOMPARE(differing, QStringList {"CT_PRI 321"});
    }

    // A carousel written elsewhere, with fewer rows than the designer shows: nothing is unsaved until the
    // user changes something, and the designer's save then writes the rows it shows.
    void carouselOfFewerRowsIsNoChange()
    {
        const QString a = path("rows.kxs");
        const QByteArray xml = "<carousel><page name=\"P\"><view width=\"100\">Measurements<meastext>I</meastext>"
                               "<measparam>MEAS_IL1</measparam></view></page></carousel>";
        QVERIFY(makePackage(a, {}, {}, {file("carousel.xml", xml)}));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        QCOMPARE(w->dialogs().carousel450->pageStack()->count(), 1);
        QVERIFY(!w->hasUnsavedWork());
        w->dialogs().carousel450->page(0)->views().first()->captionEdit(1)->setText("U");
        QVERIFY(w->hasUnsavedWork());
        w->dialogs().carousel450->saveCarousel();
        QVERIFY(!w->dialogs().carousel450->hasUnsavedPackageWork());
        QVERIFY(w->package()->membersChanged());
        QVERIFY(readFile(workDirectory() + "/carousel.xml").contains("<meastext>U</meastext>"));
    }

    // The sample's carousel through the designer with nothing edited and the package saved, closed and
    // reopened: no member changed, the Alarms view's own colours included.
    void carouselSavedWithoutEditsKeepsEveryMember()
    {
        const QString a = path("car.kxs");
        QVERIFY(copyOf("sample450.kxs", a));
        const Members before = members(a);
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, a), 0);
        // Loaded and never shown, the designer holds what the file holds.
        QVERIFY(!w->hasUnsavedWork());
        w->form()->action450_Carousel_Designer->trigger();
        Carousel450 *designer = w->dialogs().carousel450;
        QVERIFY(designer->isVisible());
        QCOMPARE(designer->pageStack()->count(), 2);
        designer->saveCarousel();
        QCOMPARE(readFile(workDirectory() + "/carousel.xml"), before.value("carousel.xml"));
        QVERIFY(!w->hasUnsavedWork());
        QVERIFY(w->showFileDialogSave());
        QCOMPARE(changedMembers(before, members(a)), QStringList());

        // One edit, the blinking period of the Alarms view, not saved in the designer: the package's save
        // asks for it, naming the designer. Only carousel.xml changes, and only there.
        CarouselPage *page = designer->page(1);
        QVERIFY(page && !page->views().isEmpty());
        page->views().first()->alarmView()->blinkEdit()->setText("1500");
        QVERIFY(w->hasUnsavedWork());
        m_boxes->answers = QStringList {"Save"};
        QVERIFY(w->showFileDialogSave());
        QCOMPARE(
            m_boxes->texts, QStringList {"The Carousel Designer holds changes that are not in the settings file yet."});
        m_boxes->texts.clear();
        QVERIFY(w->closeFile(true));
        QVERIFY(m_boxes->texts.isEmpty());
        const Members after = members(a);
        QCOMPARE(changedMembers(before, after), QStringList {"carousel.xml"});
        QVector<CarouselData> expected;
        QVector<CarouselData> saved;
        QString error;
        QVERIFY(CarouselFile::parse(before.value("carousel.xml"), &expected, &error));
        QVERIFY(CarouselFile::parse(after.value("carousel.xml"), &saved, &error));
        QCOMPARE(expected.value(1).alarmSettings.value(0).blinkTime, 1000);
        expected[1].alarmSettings[0].blinkTime = 1500;
        QVERIFY(saved == expected);
        QVERIFY(after.value("carousel.xml").contains("<color_inactive>4286940560</color_inactive>"));
        QCOMPARE(openAndWait(*w, a), 0);
        QCOMPARE(w->dialogs().carousel450->page(1)->views().first()->alarmSettings().blinkTime, 1500);
    }
};

const QString tst_MainWindowEditors::MimicQuestion450
    = QStringLiteral("The Mimic Editor holds changes to Mimic 1 that are not in the settings file yet.");
const QString tst_MainWindowEditors::GatewayQuestion
    = QStringLiteral("The Modbus Gateway holds changes that are not in the settings file yet.");
const QString tst_MainWindowEditors::MimicQuestion
    = QStringLiteral("The Mimic Editor holds changes that are not in the settings file yet.");

QTEST_MAIN(tst_MainWindowEditors)
#include "tst_mainwindoweditors.moc"
