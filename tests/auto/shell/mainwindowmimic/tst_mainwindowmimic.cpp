// The window as the older mimic's host: the sample relay's feeder read through its parameter
// database and value cache.

#include "testpaths.h"
#include "mimic/mimiceditor.h"
#include "mimic/objectlist.h"
#include "mimic/objects.h"
#include "pages/databaseclient.h"
#include "base/appglobals.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"
#include "ui_mimiceditor.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

// Drives a real MainWindow as host of the mimic code and checks both directions: what the mimic
// reads from the window, and what it reports back through it. window() loads the sample relay's
// parameters and copies its values into the work directory. The tests then use the window through
// MimicHost, through an Objects instance that draws the feeder, or through the mimic editor it
// builds. The work directory outlives the window, so a test that needs a certain mimic.xml there
// removes or overwrites the old one first.
QString relayDir()
{
    return kxTestData("/relay");
}

// Side of a square cell in pixels. Columns run from 0 to 50, so x = 25 in the pixel checks further
// down is the middle column.
constexpr int Cell = 51;

} // namespace

class tst_MainWindowMimic : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> m_window;

    // A window with the sample relay's parameters and, unless `values` is false, its values.
    MainWindow *window(bool values = true)
    {
        // Destroys the previous window before the next one is built, so this fixture does not hold
        // two at a time. It also leaves m_window null when a later step returns nullptr.
        m_window.reset();
        auto w = std::make_unique<MainWindow>();
        // Hiding the dialog does not stop it from collecting: the tests further down count and
        // read its messages.
        w->dialogs().errorHistory->hide();
        w->paramDatabase().loadTranslations(relayDir() + "/language.lan");
        if (w->guiDescriptionReader().loadGuiParams(relayDir()) != 0)
            return nullptr;
        if (values) {
            const QString to = workDirectory() + "/values.txt";
            // QFile::copy() does not overwrite, so a values.txt left by an earlier test would make
            // the copy fail.
            QFile::remove(to);
            if (!QFile::copy(relayDir() + "/values.txt", to) || !w->databaseClient()->loadValuesFile())
                return nullptr;
        }
        // The fixture keeps ownership. The pointer returned is valid until the next call of
        // window() or until cleanup().
        m_window = std::move(w);
        return m_window.get();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        setMakerName(QStringLiteral("Tovenz"));
        setProductName(QStringLiteral("KalventoMainWindowMimicTest"));
        // Binding to port 0 makes the system choose a free UDP port, whose number then goes to the
        // device discovery. The probe gives the port up when this function returns.
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        MainWindow::setDeviceDiscovery(probe.localPort(), false);
    }

    // Runs after a failed test too, so a window does not reach into the next test.
    void cleanup() { m_window.reset(); }

    // Looks a parameter up through the host interface and compares it with the database's own
    // answer, then tries handles and a name that have no parameter.
    void descriptorsAreTheParametersOwn()
    {
        MainWindow *w = window();
        QVERIFY(w);
        MimicHost &host = *w;
        const db_param_handle_t kind = host.paramHandle("OBJ1_OBJECTTYPE");
        // Handle 0 means "no such parameter", which is also what the unknown name gives below.
        QVERIFY(kind != 0);
        QCOMPARE(kind, w->paramDatabase().handleByName("OBJ1_OBJECTTYPE"));
        const db_param_desc_t *desc = host.paramDescriptor(kind);
        QVERIFY(desc);
        QCOMPARE(desc->handle, kind);
        QVERIFY(!host.paramDescriptor(0));
        // A nonzero handle that has no parameter in the sample must give null too, not an empty
        // descriptor.
        QVERIFY(!host.paramDescriptor(ParamDatabase::MaxHandles - 1));
        QCOMPARE(host.paramHandle("NO_SUCH_PARAMETER"), db_param_handle_t(0));
        QCOMPARE(host.cachedValues({kind}), QList<QString> {"0"});
    }

    // Reads the feeder's objects from cached values, then draws single cells and checks which
    // object each index selects and where it leaves ink.
    void sampleFeederThroughTheWindow()
    {
        MainWindow *w = window();
        QVERIFY(w);
        Objects objects;
        objects.setMainWindow(w);
        objects.setCellSize(Cell, Cell, false);
        const ObjectList &list = *objects.objectList();
        // Objects 1 to 5 are the configured ones. The line counts tell the symbols apart: the cart
        // breaker has 4 lines, the disconnectors 3.
        const struct
        {
            int n;
            const char *name;
            const char *type;
            int lines;
        } expected[] = {{1, "Q0", "CB cart", 4}, {2, "Q1", "Disc", 3}, {3, "Q9", "MDisc", 3}, {4, "Q8", "Disc", 3},
            {5, "Q2", "Disc", 3}};
        for (const auto &e : expected) {
            QCOMPARE(list.object(e.n).name, QString(e.name));
            QCOMPARE(list.object(e.n).type, QString(e.type));
            QCOMPARE(list.object(e.n).lines.size(), e.lines);
            QVERIFY(list.object(e.n).occupied);
        }
        // value(0) yields a default text when the list is empty, so a missing label fails the
        // comparison instead of asserting on an index.
        QCOMPARE(list.object(3).texts.value(0).text, QString("(M)--"));
        // Unconfigured places do have a name in the sample values, so the occupied flag is what
        // tells them from real objects.
        for (int n = 6; n <= 10; ++n) {
            QCOMPARE(list.object(n).name, QString("NOT DEFINED"));
            QVERIFY(!list.object(n).occupied);
        }
        // The CIN objects show the relay's positions: CIN 1 closed, CIN 3 open.
        objects.draw(25, false, 0, 0, QString(), QString(), 0, 0, 0);
        // currentObject() is the object of the latest draw(), so each check of it has to follow
        // its own draw call directly.
        QCOMPARE(objects.currentObject().name, QString("Q0"));
        const QImage closed = objects.draw(25, false, 0, 0, QString(), QString(), 0, 0, 0).toImage();
        // Pixel (25, 34) is inked for the closed switch, while the open one leaves it clear and
        // inks (15, 18) instead. Testing the same pixel in both pictures shows that they differ by
        // position.
        QVERIFY(qAlpha(closed.pixel(25, 34)) > 100);
        const QImage open = objects.draw(27, false, 0, 0, QString(), QString(), 0, 0, 0).toImage();
        QCOMPARE(objects.currentObject().name, QString("Q8"));
        QVERIFY(qAlpha(open.pixel(15, 18)) > 100);
        QCOMPARE(qAlpha(open.pixel(25, 34)), 0);
        objects.draw(31, false, 0, 0, QString(), QString(), 0, 0, 0);
        QCOMPARE(objects.currentObject().name, QString("Q0 breaker"));
        objects.draw(33, false, 0, 0, QString(), QString(), 0, 0, 0);
        QCOMPARE(objects.currentObject().name, QString("LOC"));
        // A feeder has no transformer, generator or VT settings, and is no "KX-T" model.
        const VectorGroup g = objects.vectorGroup();
        QVERIFY(g.name.isEmpty() && !g.hvStar && !g.lvDelta);
        QCOMPARE(objects.vtMode().residual, false);
        objects.draw(Objects::TrafoFirst + 1, false, 0, 0, QString(), QString(), 0, 0, 0);
        QCOMPARE(objects.currentObject().lines.size(), 1);
    }

    void emptyCacheReadsAsEmpty()
    {
        // Parameters are loaded but values are not, so names resolve to handles whose cached
        // values are missing.
        MainWindow *w = window(false);
        QVERIFY(w);
        Objects objects;
        objects.setMainWindow(w);
        objects.setCellSize(Cell, Cell, false);
        // An empty name, in contrast to "NOT DEFINED", shows that no value was found at all.
        QVERIFY(objects.objectList()->object(2).name.isEmpty());
        QCOMPARE(objects.objectList()->object(2).arcs.size(), 2); // kind 0, the breaker on a cart
        objects.draw(25, false, 0, 0, QString(), QString(), 0, 0, 0);
        QVERIFY(objects.currentObject().name.isEmpty());
    }

    void statusAndProgressReachTheWindow()
    {
        MainWindow *w = window();
        QVERIFY(w);
        MimicHost &host = *w;
        host.setStatusText("Mimic sent");
        QCOMPARE(w->statusBar()->currentMessage(), QString("Mimic sent"));
        host.setProgress(40);
        QCOMPARE(w->form()->progressBar->value(), 40);
        // isHidden() tells whether the bar itself was hidden. isVisible() would be false here in
        // either case, because the window is not shown in this test.
        QVERIFY(!w->form()->progressBar->isHidden());
    }

    // Tools -> Mimic Editor builds the editor on the first central page; resetting the central view
    // deletes it, and the next opening builds a new one.
    void theCommandBuildsTheEditor()
    {
        MainWindow *w = window();
        QVERIFY(w);
        QDir(workDirectory()).remove("mimic.xml");
        QDir(workDirectory()).remove("tmp_mimic.xml");
        // trigger() does nothing on a disabled action, so it is enabled by hand while the window
        // is offline.
        w->form()->actionMimic_editor->setEnabled(true);
        w->form()->actionMimic_editor->trigger();
        auto *editor = w->findChild<MimicEditor *>();
        QVERIFY(editor);
        QVERIFY(w->form()->stackedWidget->currentWidget()->isAncestorOf(editor));
        QVERIFY(!editor->form()->pushButton_Send->isEnabled()); // offline
        // The measurements the relay offers, with their display texts, read at the first show.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The list starts with an added "-", so the relay's first item has index 1. The texts must
        // have the same length, as checked next.
        QCOMPARE(editor->measurementNames(), QStringList("-") + w->guiDescriptionReader().mimicViewItems());
        QCOMPARE(editor->measurementTexts().size(), editor->measurementNames().size());
        // Opening the editor while it exists must reuse it, hence the count of one.
        w->showMimicEditor();
        QCOMPARE(w->findChildren<MimicEditor *>().size(), 1);
        // The QPointer turns null when the editor is destroyed, while the plain pointer would
        // dangle. No events are processed before the check, so the deletion has to happen inside
        // resetCentralView().
        QPointer<MimicEditor> first = editor;
        w->resetCentralView();
        QVERIFY(!first);
        w->showMimicEditor();
        QVERIFY(w->findChild<MimicEditor *>());
        // The online state reaches Send.
        MimicEditor *second = w->findChild<MimicEditor *>();
        // Switched on first, so that going offline has an enabled button to turn off.
        second->setNetworkActionsEnabled(true);
        w->setOnlineMode(false);
        QVERIFY(!second->form()->pushButton_Send->isEnabled());
    }

    // A mimic.xml the reader refuses goes to the error history with the reader's message.
    void aBadMimicIsReported()
    {
        MainWindow *w = window();
        QVERIFY(w);
        QFile file(workDirectory() + "/mimic.xml");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<mimic><object>");
        file.close();
        // Messages may already be there, so the checks are relative: with 2 before, the new one
        // has index 2 and the count becomes 3.
        const int before = w->dialogs().errorHistory->messageCount();
        w->showMimicEditor();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->dialogs().errorHistory->messageCount(), before + 1);
        QVERIFY(w->dialogs().errorHistory->messageAt(before).contains("mimic.xml, line 1, column "));
        QCOMPARE(w->dialogs().errorHistory->messageKindAt(before), MessageKind::Warning);
        QFile::remove(workDirectory() + "/mimic.xml");
    }

    // A member that cannot be written is one kind of failure, whoever writes it: the mimic editor's export
    // is told as the package's own writes are, as an error.
    void aFailedWriteIsAnError()
    {
        MainWindow *w = window();
        QVERIFY(w);
        // The test above removes its broken file at its end, which a failed check there would
        // skip.
        QDir(workDirectory()).remove("mimic.xml");
        w->showMimicEditor();
        auto *editor = w->findChild<MimicEditor *>();
        QVERIFY(editor);
        // Folders where the members should be: neither write can replace them.
        QVERIFY(QDir().mkpath(workDirectory() + "/mimic.xml/inside"));
        // The inner folder keeps the outer one non-empty, so neither a plain remove nor a rename
        // onto it can succeed.
        QVERIFY(QDir().mkpath(workDirectory() + "/logic.txt/inside"));
        ErrorDialog *history = w->dialogs().errorHistory;
        const int before = history->messageCount();
        // The order of the two writes matters: the export's message is expected at index `before`,
        // the logic file's at `before + 1`.
        QVERIFY(!editor->exportMimic(workDirectory() + "/mimic.xml"));
        QVERIFY(!w->saveLogicFile("x"));
        QCOMPARE(history->messageCount(), before + 2);
        QVERIFY2(history->messageAt(before).contains("mimic.xml"), qPrintable(history->messageAt(before)));
        QCOMPARE(history->messageKindAt(before), MessageKind::Critical);
        QCOMPARE(history->messageKindAt(before + 1), MessageKind::Critical);
        // QDir::remove(), used by the other tests, deletes files but not folders, so these would
        // stay and block later writes.
        QDir(workDirectory() + "/mimic.xml").removeRecursively();
        QDir(workDirectory() + "/logic.txt").removeRecursively();
    }
};

QTEST_MAIN(tst_MainWindowMimic)
#include "tst_mainwindowmimic.moc"
