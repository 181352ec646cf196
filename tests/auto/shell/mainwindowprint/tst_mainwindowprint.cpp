// The main window's print commands with the sample relay's pages loaded: the page on screen, a
// selection of pages, the parameter listing; the dialogs around them and the reporting.

#include "testpaths.h"
#include "../printtest.h"

#include "devicelink/datathread.h"
#include "mimic450/newmatrix.h"
#include "pages/databaseclient.h"
#include "pages/group.h"
#include "pages/labelitem.h"
#include "pages/printcontent.h"
#include "pages/tabviewmain.h"
#include "paramdb/paramdatabase.h"
#include "settingsfile/printselector.h"
#include "base/appglobals.h"
#include "base/wallclock.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"

#include "fulldisk.h"

#include <QFileDialog>
#include <QHostAddress>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTreeWidgetItem>
#include <QUdpSocket>
#include <QRegularExpression>
#include <QtTest>

#include <cerrno>
#include <memory>

using PrintTest::Word;

namespace {

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// A page's text after its header line (the relay, then "Printed" with the date and time).
QString belowPageHeader(const QString &text)
{
    static const QRegularExpression header(QStringLiteral("^.*?Printed \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d ?"));
    return QString(text).remove(header);
}

QString relayDir()
{
    return kxTestData("/relay");
}

// Ticks exactly `paths` in the print selection of the next run and presses Print, or Cancel when
// `accept` is false.
void answerSelector(PrintSelector *selector, const QStringList &paths, bool accept)
{
    QTimer::singleShot(0, selector, [selector, paths, accept] {
        if (!selector->isVisible()) {
            answerSelector(selector, paths, accept);
            return;
        }
        const QStringList keys = selector->keys();
        const QList<QTreeWidgetItem *> items = selector->items();
        for (QTreeWidgetItem *item : items)
            item->setCheckState(0, Qt::Unchecked);
        for (const QString &path : paths)
            items.at(keys.indexOf(path))->setCheckState(0, Qt::Checked);
        accept ? selector->accept() : selector->reject();
    });
}

// What a print command showed while it ran: one entry per printed view.
struct Observed
{
    QList<bool> paused;
    QStringList paths;
    QList<int> progressValues;
    QStringList progressLabels;
    int progressMaximum = -1;
    bool progressModal = false;
    bool progressHasButtons = true;
    QString progressStyle;
};

} // namespace

class tst_MainWindowPrint : public QObject
{
    Q_OBJECT

private:
    // Every printout carries its time: the clock stands still, so that two printouts compare alike whenever
    // the test runs.
    const WallClock::Fixed m_clock {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))};
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_chosen; // the files the chooser hands out, in turn
    int m_chooserCalls = 0;
    Observed m_seen;

    int m_messages = 0; // the error history's rows before the command (the start-up's own)

    QString pdf(const QString &name) const { return m_dir.filePath(name); }
    // Rows the command added to the error history.
    int newMessages() const { return m_window->dialogs().errorHistory->messageCount() - m_messages; }

    // A window with the sample relay's pages built, and its values unless `values` is false.
    MainWindow *window(bool values = true, bool onScreen = false)
    {
        m_window.reset();
        auto w = std::make_unique<MainWindow>();
        if (onScreen) {
            w->show();
            if (!QTest::qWaitForWindowExposed(w.get()))
                return nullptr;
        }
        w->paramDatabase().loadTranslations(relayDir() + "/language.lan");
        if (w->guiDescriptionReader().loadGuiParams(relayDir()) != 0)
            return nullptr;
        if (values) {
            const QString to = workDirectory() + "/values.txt";
            QFile::remove(to);
            if (!QFile::copy(relayDir() + "/values.txt", to) || !w->databaseClient()->loadValuesFile())
                return nullptr;
        }
        w->dialogs().printFileChooser = [this] {
            ++m_chooserCalls;
            return m_chosen.isEmpty() ? QString() : m_chosen.takeFirst();
        };
        w->loadMenuStructure();
        w->dialogs().errorHistory->hide();
        m_messages = w->dialogs().errorHistory->messageCount();
        connect(w.get(), &MainWindow::printingView, this, [this](const QString &path) {
            m_seen.paths << path;
            m_seen.paused << m_window->dataThread()->livePaused.load();
            for (QProgressDialog *p : m_window->findChildren<QProgressDialog *>()) {
                if (!p->isVisible())
                    continue;
                m_seen.progressValues << p->value();
                m_seen.progressLabels << p->labelText();
                m_seen.progressMaximum = p->maximum();
                m_seen.progressModal = p->isModal();
                m_seen.progressHasButtons = !p->findChildren<QPushButton *>().isEmpty();
                m_seen.progressStyle = p->styleSheet();
            }
        });
        m_window = std::move(w);
        return m_window.get();
    }

    // Prints the ticked `paths` into `file`.
    void printSelection(MainWindow *w, const QStringList &paths, const QString &file)
    {
        m_chosen = QStringList {file};
        answerSelector(w->printSelector(), paths, true);
        w->printSelectedView();
    }

    // The group titles of a view, in print order.
    QStringList groupTitles(MainWindow *w, const QString &path) const
    {
        QStringList titles;
        for (QWidget *x : w->central().viewWidgetList()) {
            if (auto *group = qobject_cast<Group *>(x); group && x->accessibleName() == path)
                titles << group->printContent().title;
        }
        return titles;
    }

    TabViewMain *tabs(MainWindow *w, const QString &path) const
    {
        for (TabViewMain *t : w->findChildren<TabViewMain *>()) {
            if (t->accessibleName() == path)
                return t;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        setMakerName(QStringLiteral("Tovenz"));
        setProductName(QStringLiteral("KalventoMainWindowPrintTest"));
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        MainWindow::setDeviceDiscovery(probe.localPort(), false);
    }

    void init()
    {
        m_chosen.clear();
        m_chooserCalls = 0;
        m_seen = Observed();
    }

    void cleanup()
    {
        m_window.reset();
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(name));
    }

    void commandsWaitForPages()
    {
        const auto commands = [](MainWindow *w) {
            Ui_MainWindow &f = *w->form();
            return QList<QAction *> {
                f.actionPrint_Active_View, f.actionSelect_Views_To_Print, f.actionPrint_Active_View_Params};
        };
        auto empty = std::make_unique<MainWindow>();
        for (QAction *a : commands(empty.get()))
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        empty.reset();

        MainWindow *loaded = window();
        QVERIFY(loaded);
        for (QAction *a : commands(loaded)) {
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
            QVERIFY(MainWindow::isAnswered(a));
        }
        // Each one asks for its file (the selection first: cancelled here).
        answerSelector(loaded->printSelector(), {}, false);
        for (QAction *a : commands(loaded))
            a->trigger();
        QCOMPARE(m_chooserCalls, 2);
    }

    void activeViewInATabRow()
    {
        MainWindow *w = window();
        QVERIFY(w);
        w->setActiveViewPath("1.0");
        m_chosen << pdf("active.pdf");
        w->printActiveView();

        QCOMPARE(m_seen.paths, QStringList {"1.0"});
        QCOMPARE(m_seen.paused, QList<bool> {true});
        QVERIFY(!w->dataThread()->livePaused.load());
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Print complete."));
        QCOMPARE(newMessages(), 0);
        QVERIFY(PrintTest::pageCount(pdf("active.pdf")) >= 1);

        // The band: the row's name left, the tab's right, on the first page only.
        TabViewMain *row = tabs(w, "1");
        QVERIFY(row);
        QCOMPARE(row->viewId(), QStringLiteral("Protection"));
        const QList<Word> words = PrintTest::words(pdf("active.pdf"));
        const Word left = PrintTest::findWord(words, "Protection");
        const Word right = PrintTest::findWord(words, row->tabText(0).section(' ', 0, 0));
        QCOMPARE(left.page, 1);
        QCOMPARE(right.page, 1);
        QVERIFY(left.box.left() < right.box.left());
        QCOMPARE(left.box.top(), right.box.top());
        const QString firstPage = PrintTest::pageText(pdf("active.pdf"), 1).simplified();
        // Below the page's own header line (the relay, the print time).
        QVERIFY2(firstPage.contains(QRegularExpression("^J07 Riverside .*Printed \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d Protection "
                                                       + QRegularExpression::escape(row->tabText(0)) + " ")),
            qPrintable(firstPage.left(120)));
        // Every group of the page, in order.
        const QStringList titles = groupTitles(w, "1.0");
        QVERIFY(titles.size() >= 5);
        const QString all = PrintTest::pageText(pdf("active.pdf")).simplified();
        int at = 0;
        for (const QString &title : titles) {
            const int next = all.indexOf(title, at);
            QVERIFY2(next >= at, qPrintable(title));
            at = next;
        }
        // Labels with values and units.
        Group *first = nullptr;
        for (QWidget *x : w->central().viewWidgetList()) {
            if (!first && x->accessibleName() == "1.0")
                first = qobject_cast<Group *>(x);
        }
        QVERIFY(first);
        const PrintContent content = first->printContent();
        QVERIFY(content.texts.size() >= 3);
        for (int k = 0; k < content.texts.size(); ++k) {
            const QString row
                = (content.texts.at(k) + ' ' + content.values.value(k) + ' ' + content.units.value(k)).simplified();
            QVERIFY2(all.contains(row), qPrintable(row));
        }
    }

    // Every page names the relay and the print time; a settings file that is open is named too.
    void pageHeaderOnEveryPage()
    {
        MainWindow *w = window();
        QVERIFY(w);
        printSelection(w, {"1.2", "3.0.1", "8"}, pdf("header.pdf"));
        const int pages = PrintTest::pageCount(pdf("header.pdf"));
        QVERIFY(pages >= 3);
        for (int page = 1; page <= pages; ++page) {
            const QString text = PrintTest::pageText(pdf("header.pdf"), page).simplified();
            QVERIFY2(text.startsWith("J07 Riverside | Serial number 24071187 "), qPrintable(text.left(120)));
            QVERIFY2(text.contains("Printed 2026-12-31 23:59"), qPrintable(text.left(120)));
        }
    }

    // With no page shown the command says so instead of writing an empty document.
    void nothingToPrint()
    {
        auto w = std::make_unique<MainWindow>();
        w->dialogs().printFileChooser = [this] {
            ++m_chooserCalls;
            return pdf("blank.pdf");
        };
        const int before = w->dialogs().errorHistory->messageCount();
        w->printActiveView();
        QCOMPARE(m_chooserCalls, 0);
        QVERIFY(!QFile::exists(pdf("blank.pdf")));
        QVERIFY(w->statusBar()->currentMessage() != QStringLiteral("Print complete."));
        QCOMPARE(w->dialogs().errorHistory->messageCount(), before + 1);
        QVERIFY(w->dialogs().errorHistory->messageAt(before).contains("Nothing to print"));
        w->dialogs().errorHistory->hide();
    }

    void selectedViewsNotYetBuiltPrintAsTheOthers()
    {
        const QStringList paths {"1.2", "3.0.1", "8"};
        MainWindow *w = window();
        QVERIFY(w);
        printSelection(w, paths, pdf("built.pdf"));
        const QString built = PrintTest::pageText(pdf("built.pdf"), 1);
        const int pages = PrintTest::pageCount(pdf("built.pdf"));

        // A window on screen has built only what shows; the idle time builds nothing meanwhile.
        w = window(true, true);
        QVERIFY(w);
        w->central().latePageTimer->stop();
        QVERIFY(!w->central().latePages.isEmpty());
        QVERIFY(groupTitles(w, "1.2").isEmpty());
        QVERIFY(groupTitles(w, "3.0.1").isEmpty());
        m_seen = Observed();
        printSelection(w, paths, pdf("late.pdf"));
        QCOMPARE(m_seen.paths, paths);
        QVERIFY(!groupTitles(w, "3.0.1").isEmpty());
        QCOMPARE(PrintTest::pageCount(pdf("late.pdf")), pages);
        QCOMPARE(PrintTest::pageText(pdf("late.pdf"), 1), built);
        for (int page = 2; page <= pages; ++page)
            QCOMPARE(PrintTest::pageText(pdf("late.pdf"), page), PrintTest::pageText(pdf("built.pdf"), page));
        // Pages it did not need stay for later.
        QVERIFY(groupTitles(w, "1.3").isEmpty());
    }

    void threeSelectedViewsInTabContainers()
    {
        MainWindow *w = window();
        QVERIFY(w);
        const QStringList paths {"1.0", "1.1", "3.0.0"};
        QList<int> pages;
        for (const QString &path : paths) {
            const QString file = pdf("one_" + QString(path).replace('.', '_') + ".pdf");
            printSelection(w, {path}, file);
            pages << PrintTest::pageCount(file);
            QVERIFY(pages.last() >= 1);
        }
        m_seen = Observed();
        printSelection(w, paths, pdf("three.pdf"));

        QCOMPARE(m_seen.paths, paths);
        QCOMPARE(m_seen.paused, QList<bool>({true, true, true}));
        QVERIFY(!w->dataThread()->livePaused.load());
        QCOMPARE(PrintTest::pageCount(pdf("three.pdf")), pages.at(0) + pages.at(1) + pages.at(2));

        // Each section from a new page under its band; the band at one place, the first row too.
        const QList<Word> words = PrintTest::words(pdf("three.pdf"));
        const QStringList rights {tabs(w, "1")->tabText(0), tabs(w, "1")->tabText(1), tabs(w, "3.0")->tabText(0)};
        const QStringList lefts {"Protection", "Protection", tabs(w, "3.0")->viewId()};
        int start = 1;
        for (int i = 0; i < paths.size(); ++i) {
            const QString text = belowPageHeader(PrintTest::pageText(pdf("three.pdf"), start).simplified());
            QVERIFY2(text.startsWith(lefts.at(i) + ' ' + rights.at(i) + ' '), qPrintable(text.left(80)));
            const QString title = groupTitles(w, paths.at(i)).value(0);
            QVERIFY2(text.contains(title), qPrintable(title));
            if (start > 1) {
                QCOMPARE(PrintTest::findWord(words, lefts.at(i).section(' ', 0, 0), start).box.top(),
                    PrintTest::findWord(words, "Protection", 1).box.top());
            }
            start += pages.at(i);
        }
        // No band on a page a view overflows onto.
        if (pages.at(0) > 1)
            QVERIFY(!PrintTest::pageText(pdf("three.pdf"), 2).simplified().startsWith("Protection"));

        // The progress dialog, shown while the views print, then gone.
        QCOMPARE(m_seen.progressValues, QList<int>({0, 1, 2}));
        QCOMPARE(m_seen.progressLabels.value(0), QStringLiteral("Saving PDF-file..."));
        QCOMPARE(m_seen.progressMaximum, 3);
        QVERIFY(m_seen.progressModal);
        QVERIFY(!m_seen.progressHasButtons);
        QCOMPARE(m_seen.progressStyle, "QProgressBar{color:  " + w->options().colorSettings[2].name() + ";}");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window's own progress is gone (the FTP dialog keeps one of its own).
        QVERIFY(w->findChildren<QProgressDialog *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
        // No status message after a selection; no error either.
        QVERIFY(w->statusBar()->currentMessage() != QStringLiteral("Print complete."));
        QCOMPARE(newMessages(), 0);
    }

    void viewWithoutTabContainerStartsAPage()
    {
        MainWindow *w = window();
        QVERIFY(w);
        printSelection(w, {"0"}, pdf("general.pdf"));
        printSelection(w, {"2"}, pdf("breaker.pdf"));
        const int first = PrintTest::pageCount(pdf("general.pdf"));
        const int second = PrintTest::pageCount(pdf("breaker.pdf"));
        printSelection(w, {"0", "2"}, pdf("both.pdf"));
        QCOMPARE(PrintTest::pageCount(pdf("both.pdf")), first + second);

        // The second view's first row where the first view's is, on a page of its own.
        const QString title = groupTitles(w, "2").value(0);
        QVERIFY(!title.isEmpty());
        const QList<Word> words = PrintTest::words(pdf("both.pdf"));
        const Word own = PrintTest::findWord(words, title.section(' ', 0, 0));
        QCOMPARE(own.page, first + 1);
        const Word generalFirst = PrintTest::findWord(words, groupTitles(w, "0").value(0).section(' ', 0, 0));
        QCOMPARE(generalFirst.page, 1);
        QCOMPARE(own.box.top(), generalFirst.box.top());
        // A last view that prints nothing (the matrix page once its widget is gone) leaves no page behind.
        for (QWidget *x : w->central().viewWidgetList()) {
            if (x->accessibleName() == "3.2")
                delete x;
        }
        printSelection(w, {"2", "3.2"}, pdf("trailing.pdf"));
        QCOMPARE(PrintTest::pageCount(pdf("trailing.pdf")), second);
    }

    void outputMatrixOfTheActiveView()
    {
        MainWindow *w = window();
        QVERIFY(w);
        NewMatrix *matrix = nullptr;
        for (QWidget *x : w->central().viewWidgetList()) {
            if (x->accessibleName() == "3.2")
                matrix = qobject_cast<NewMatrix *>(x);
        }
        QVERIFY(matrix);
        const QString logic = workDirectory() + "/logic.txt";
        QVERIFY(writeFile(logic, "#Matrix script:\nLED_RU1=CONNECT(OC1_TRIP_1)\nRELE_T2=LATCH(LOGIC_OUT1)\n"
                                 "BTN_UBTN_LEDO_1=LATCH(EF1_TRIP_1)\n"));
        matrix->loadMatrix();
        const PrintContent content = matrix->printContent();
        QCOMPARE(content.matrixModes, QList<int>({3, 6, 2}));
        w->setActiveViewPath("3.2");
        m_chosen << pdf("matrix.pdf");
        w->printActiveView();
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Print complete."));
        QCOMPARE(newMessages(), 0);
        QCOMPARE(PrintTest::pageCount(pdf("matrix.pdf")), 1);
        // One line per connected cell, row by row: the input on the left, the output on the right.
        const QList<Word> words = PrintTest::words(pdf("matrix.pdf"));
        qreal previous = -1;
        for (int k = 0; k < content.matrixModes.size(); ++k) {
            const QString input = content.matrixInputs.at(k);
            const QString output = content.matrixOutputs.at(k);
            QList<Word> left;
            QList<Word> right;
            for (const Word &word : words) {
                if (word.text == input.section(' ', 0, 0))
                    left << word;
                if (word.text == output.section(' ', -1))
                    right << word;
            }
            bool found = false;
            for (const Word &l : qAsConst(left)) {
                for (const Word &r : qAsConst(right)) {
                    if (!found && qAbs(l.box.top() - r.box.top()) < 1 && l.box.right() < r.box.left()
                        && l.box.top() > previous) {
                        found = true;
                        previous = l.box.top();
                    }
                }
            }
            QVERIFY2(found, qPrintable(input + " / " + output));
        }
        QVERIFY(QFile::remove(logic));
    }

    // With time synchronisation off the page hides the SNTP group; the printout leaves out its heading too.
    void groupHiddenByItsConditionIsNotPrinted()
    {
        MainWindow *w = window();
        QVERIFY(w);
        const db_param_handle_t sync = w->paramDatabase().handleByName("TIME_SYNC");
        QVERIFY(sync != 0);
        QCOMPARE(w->databaseClient()->values({sync}).value(0).trimmed(), QStringLiteral("0"));
        w->setActiveViewPath("0");
        m_chosen << pdf("general.pdf");
        w->printActiveView();
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Print complete."));
        const QString text = PrintTest::pageText(pdf("general.pdf"));
        QVERIFY(text.contains("SNTP") == false);
        // The setting's own row stays; the hidden group's heading is gone.
        QCOMPARE(text.count("Time synchronisation"), 1);
    }

    void listingOfTheActiveView()
    {
        MainWindow *w = window();
        QVERIFY(w);
        w->setActiveViewPath("0");
        m_chosen << pdf("params.pdf");
        w->printActiveParams();
        QCOMPARE(m_seen.paused, QList<bool> {true});
        QVERIFY(!w->dataThread()->livePaused.load());
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Print complete."));
        const QString text = PrintTest::pageText(pdf("params.pdf")).simplified();
        // The unit name in its five parts; a plain value by its internal name.
        QVERIFY2(text.contains("UNIT_NAME_1 FEED UNIT_NAME_2 ER\\00\\00 UNIT_NAME_3 \\00\\00\\00\\00"),
            qPrintable(text.left(400)));
        QVERIFY(text.contains("UNIT_NAME_5 \\00\\00\\00\\00"));
        const QList<QString> freq = w->databaseClient()->values({w->paramDatabase().handleByName("NOM_FREQ")});
        QVERIFY(!freq.value(0).isEmpty());
        QVERIFY2(text.contains("NOM_FREQ " + freq.value(0) + " "), qPrintable(text.left(400)));
        // Internal names only, no labels.
        QVERIFY(!text.contains("Nominal"));
    }

    void listingWithEmptyValuesPrintsBands()
    {
        MainWindow *w = window(false);
        QVERIFY(w);
        w->setActiveViewPath("1.0");
        m_chosen << pdf("empty.pdf");
        w->printActiveParams();
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Print complete."));
        // The band and the groups' title bands, nothing else.
        const QString expected
            = (QStringList {"Protection", tabs(w, "1")->tabText(0)} + groupTitles(w, "1.0")).join(' ').simplified();
        QCOMPARE(belowPageHeader(PrintTest::pageText(pdf("empty.pdf")).simplified()), expected);
    }

    void cancelledDialogsWriteNothing_data()
    {
        QTest::addColumn<int>("command"); // 0 active view, 1 selection, 2 listing
        QTest::addColumn<bool>("selectorAccepted");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<int>("chooserCalls");
        QTest::newRow("active view, file dialog cancelled") << 0 << true << QStringList() << 1;
        QTest::newRow("listing, file dialog cancelled") << 2 << true << QStringList() << 1;
        QTest::newRow("selection cancelled") << 1 << false << QStringList {"1.0"} << 0;
        QTest::newRow("selection, file dialog cancelled") << 1 << true << QStringList {"1.0"} << 1;
        QTest::newRow("selection, nothing ticked") << 1 << true << QStringList() << 0;
    }

    void cancelledDialogsWriteNothing()
    {
        QFETCH(int, command);
        QFETCH(bool, selectorAccepted);
        QFETCH(QStringList, ticked);
        QFETCH(int, chooserCalls);
        MainWindow *w = window();
        QVERIFY(w);
        w->setActiveViewPath("1.0");
        w->statusBar()->clearMessage();
        // The chooser gives no name: the dialog was cancelled.
        if (command == 1) {
            answerSelector(w->printSelector(), ticked, selectorAccepted);
            w->printSelectedView();
        } else {
            command == 0 ? w->printActiveView() : w->printActiveParams();
        }
        QCOMPARE(m_chooserCalls, chooserCalls);
        QVERIFY(m_seen.paths.isEmpty());
        QVERIFY(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
        QCOMPARE(w->statusBar()->currentMessage(), QString());
        QCOMPARE(newMessages(), 0);
        QVERIFY(w->dialogs().errorHistory->isHidden());
        QVERIFY(!w->dataThread()->livePaused.load());
    }

    void unwritablePlaceIsReported_data()
    {
        QTest::addColumn<int>("command");
        // "missing": a folder that is not there; "folder": a folder's name; "full": a full disk; "temporary":
        // the system's temporary folder full, where the printer writes first.
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reason");
        const QStringList reasons {"No such file or directory", "Filename refers to a directory"};
        int i = 0;
        for (const char *place : {"missing", "folder"}) {
            QTest::addRow("active view, %s", place) << 0 << place << reasons.at(i);
            QTest::addRow("selection, %s", place) << 1 << place << reasons.at(i);
            QTest::addRow("listing, %s", place) << 2 << place << reasons.at(i);
            ++i;
        }
        // The three commands write their documents alike: one of them is enough for the disks.
        QTest::newRow("selection, full") << 1 << "full" << qt_error_string(ENOSPC);
        QTest::newRow("active view, temporary")
            << 0 << "temporary" << qt_error_string(ENOSPC) + " (the temporary folder %1)";
    }

    void unwritablePlaceIsReported()
    {
        QFETCH(int, command);
        QFETCH(QString, place);
        QFETCH(QString, reason);
        FullDisk disk(256);
        const bool onDisk = place == "full" || place == "temporary";
        if (onDisk && !disk.isValid())
            QSKIP("no small file system can be mounted here");
        const QByteArray temporaryFolder = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] {
            if (temporaryFolder.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", temporaryFolder);
        });
        MainWindow *w = window();
        QVERIFY(w);
        w->setActiveViewPath("1.0");
        w->statusBar()->clearMessage();
        QString file = m_dir.filePath("missing/out.pdf");
        if (place == "folder") {
            file = m_dir.filePath("taken.pdf");
            QVERIFY(QDir().mkpath(file));
        } else if (place == "full") {
            file = disk.filePath("out.pdf");
            QVERIFY(disk.fill());
        } else if (place == "temporary") {
            file = m_dir.filePath("out.pdf");
            reason = reason.arg(QDir::toNativeSeparators(disk.path()));
            qputenv("TMPDIR", QFile::encodeName(disk.path()));
            QVERIFY(disk.fill());
        }
        m_chosen << file;
        if (command == 1) {
            answerSelector(w->printSelector(), {"1.0"}, true);
            w->printSelectedView();
        } else {
            command == 0 ? w->printActiveView() : w->printActiveParams();
        }
        QCOMPARE(newMessages(), 1);
        QCOMPARE(w->dialogs().errorHistory->messageAt(m_messages),
            QFileInfo(file).fileName() + " was not written: " + reason + ".");
        QVERIFY(w->dialogs().errorHistory->isVisible());
        QVERIFY(w->statusBar()->currentMessage() != QStringLiteral("Print complete."));
        QVERIFY(!w->dataThread()->livePaused.load());
        // A place that cannot be opened is known before anything is printed; a full disk only at the end.
        QCOMPARE(m_seen.paths.isEmpty(), !onDisk);
        // The window's own progress is gone (the FTP dialog keeps one of its own).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w->findChildren<QProgressDialog *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
        QVERIFY(!QFileInfo(file).isFile());
        QDir(file).removeRecursively();
        if (onDisk)
            QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList {".filler"});
    }

    void failureAtTheEndKeepsTheOldFile()
    {
        MainWindow *w = window();
        QVERIFY(w);
        w->setActiveViewPath("1.0");
        // The folder goes while the page prints: the document cannot be put in place.
        const QString folder = m_dir.filePath("going");
        QVERIFY(QDir().mkpath(folder));
        connect(w, &MainWindow::printingView, this, [folder] { QDir(folder).removeRecursively(); });
        m_chosen << folder + "/out.pdf";
        w->printActiveView();
        QCOMPARE(newMessages(), 1);
        QVERIFY2(w->dialogs().errorHistory->messageAt(m_messages).startsWith("out.pdf was not written: "),
            qPrintable(w->dialogs().errorHistory->messageAt(m_messages)));
        QVERIFY(w->statusBar()->currentMessage() != QStringLiteral("Print complete."));
        QVERIFY(!w->dataThread()->livePaused.load());
        QVERIFY(!QFile::exists(folder + "/out.pdf"));
    }

    void replacesAnOlderFile()
    {
        MainWindow *w = window();
        QVERIFY(w);
        w->setActiveViewPath("2");
        QFile old(pdf("old.pdf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(200000, 'x'));
        old.close();
        m_chosen << pdf("old.pdf");
        w->printActiveView();
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Print complete."));
        QCOMPARE(PrintTest::pageCount(pdf("old.pdf")), 1);
        // Only the document is left in the folder.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"old.pdf"});
    }

    void pausedPollStaysPaused()
    {
        // A pause set by someone else outlives the printout.
        MainWindow *w = window();
        QVERIFY(w);
        w->setActiveViewPath("2");
        w->dataThread()->livePaused = true;
        m_chosen << pdf("paused.pdf");
        w->printActiveView();
        QCOMPARE(m_seen.paused, QList<bool> {true});
        QVERIFY(w->dataThread()->livePaused.load());
        w->dataThread()->livePaused = false;
    }

    void printouts()
    {
        // For a look by hand: KX_SCREENSHOTS names a folder for the printed documents.
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS not set");
        MainWindow *w = window();
        QVERIFY(w);
        w->resize(1400, 900);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The protection page as the side bar opens it.
        w->central().viewButtons.at(1)->click();
        QTRY_COMPARE(w->activeViewPath(), QStringLiteral("1.0"));
        QTest::qWait(300);
        w->grab().save(folder + "/protection_window.png");
        w->central().viewButtons.at(0)->click();
        QTest::qWait(300);
        w->grab().save(folder + "/general_window.png");
        w->central().viewButtons.at(1)->click();
        QTest::qWait(300);
        m_chosen << folder + "/protection.pdf" << folder + "/protection_params.pdf";
        w->printActiveView();
        w->printActiveParams();
        printSelection(w, {"0", "3.0.1", "8"}, folder + "/selection.pdf");
        printSelection(w, {"1.1", "3.1", "3.3"}, folder + "/selection2.pdf");
        QCOMPARE(newMessages(), 0);
    }

    void fileDialog()
    {
        MainWindow *w = window();
        QVERIFY(w);
        w->dialogs().printFileChooser = nullptr;
        w->setActiveViewPath("2");
        QStringList filters;
        QString suffix;
        QString opensIn;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        QString file = m_dir.filePath("printouts/chosen");
        QVERIFY(QDir().mkpath(m_dir.filePath("printouts")));
        std::function<void()> answer;
        answer = [&] {
            for (QWidget *x : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QFileDialog *>(x);
                if (dialog && dialog->isVisible()) {
                    filters = dialog->nameFilters();
                    suffix = dialog->defaultSuffix();
                    mode = dialog->acceptMode();
                    opensIn = dialog->directory().absolutePath();
                    dialog->selectFile(file);
                    QMetaObject::invokeMethod(dialog, "accept");
                    return;
                }
            }
            QTimer::singleShot(10, answer);
        };
        QTimer::singleShot(0, answer);
        w->printActiveView();
        QCOMPARE(filters, QStringList {"PDF (*.pdf)"});
        QCOMPARE(suffix, QStringLiteral("pdf"));
        QCOMPARE(mode, QFileDialog::AcceptSave);
        QCOMPARE(PrintTest::pageCount(file + ".pdf"), 1);
        // The first printout is offered in the documents folder, never the program's own; the next where
        // the last one went (kept with the other dialogs' folders for the next start).
        QCOMPARE(opensIn, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath());
        QVERIFY(opensIn != QDir(QCoreApplication::applicationDirPath()).absolutePath());
        file = m_dir.filePath("printouts/second");
        QTimer::singleShot(0, answer);
        w->printActiveView();
        QCOMPARE(opensIn, m_dir.filePath("printouts"));
        QCOMPARE(w->options().dialogFolders.value("print"), m_dir.filePath("printouts"));
    }
};

QTEST_MAIN(tst_MainWindowPrint)
#include "tst_mainwindowprint.moc"
