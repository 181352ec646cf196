/*
 * Starts main windows under a test maker and product name and checks their start-up state, stored
 * settings, side bar, style sheet and the clean-up of work folders. The names, the current folder
 * and the discovery port are set once, before a window exists; the store and the edition are reset
 * before each test. Modal boxes block their caller, so their answers are armed as timers
 * beforehand. For a start in a fresh process the program runs itself again: main sees
 * KX_SETTINGS_CHILD in the environment and calls settingsChild instead of the tests, and the
 * result comes back as key=value lines.
 */
#include "testpaths.h"
#include "devicelink/datathread.h"
#include "base/appglobals.h"
#include "base/colorsettings.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "shell/settingsdialog.h"
#include "shell/shortcutlist.h"
#include "shell/warningdialog.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QDataStream>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <QLineEdit>
#include <QAbstractAnimation>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Answers the next message box with the button whose text matches.
void answerMessageBox(const QString &button)
{
    // Arm this before the call that opens the box: that call blocks, and the timer fires inside
    // the box's own event loop. As long as no visible box with a matching button is found, the
    // function arms itself again.
    QTimer::singleShot(0, [button] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            for (QAbstractButton *b : box->buttons()) {
                // Button texts may carry an ampersand marking the shortcut key, so "&Yes" is
                // matched as "Yes".
                if (b->text().remove('&') == button) {
                    b->click();
                    return;
                }
            }
        }
        answerMessageBox(button); // not shown yet
    });
}

// Answers the next warning dialog: accepts it, or rejects it when `accept` is false; `texts`
// gets the text it showed, and `cut` (when given) that text if its box does not show it whole.
void answerWarning(bool accept, QStringList *texts, QStringList *cut = nullptr)
{
    // Several of these may be pending at once, one for each expected dialog. Each handles a single
    // dialog and returns; those that find none visible arm themselves again.
    QTimer::singleShot(0, [accept, texts, cut] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<WarningDialog *>(w);
            if (dialog && dialog->isVisible()) {
                // Read before the dialog is closed below, while it still shows this question.
                const QString text = dialog->warningHtml();
                *texts << text;
                const auto *browser = dialog->findChild<QTextBrowser *>();
                // Either sign is enough: a vertical scroll bar with something to scroll, or a
                // document taller than the viewport that displays it.
                if (cut && (browser->verticalScrollBar()->maximum() > 0
                               || browser->document()->size().height() > browser->viewport()->height()))
                    *cut << text;
                accept ? dialog->accept() : dialog->reject();
                return;
            }
        }
        answerWarning(accept, texts, cut);
    });
}

// Chooses `file` in the next file dialog, or cancels it when `file` is empty; `seen` gets the
// dialog's name filters.
void answerFileDialog(const QString &file, QStringList *seen)
{
    QTimer::singleShot(0, [file, seen] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (dialog && dialog->isVisible()) {
                *seen = dialog->nameFilters();
                if (file.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(file);
                    // QFileDialog declares accept() as protected, so it is called by name through
                    // the meta object.
                    QMetaObject::invokeMethod(dialog, "accept");
                }
                return;
            }
        }
        answerFileDialog(file, seen);
    });
}

// Flattens the menus into their commands. An action that opens a submenu is replaced by the
// submenu's entries and does not appear itself; separators are dropped.
QList<QAction *> menuCommands(const QList<QAction *> &actions)
{
    QList<QAction *> commands;
    for (QAction *action : actions) {
        if (action->menu())
            commands += menuCommands(action->menu()->actions());
        else if (!action->isSeparator())
            commands << action;
    }
    return commands;
}

// A .kxc colour theme.
QByteArray themeFile(const ColorSettings &colors)
{
    // Written with the same stream operator that stores a colour set, so a theme file is simply
    // the serialised ColorSettings.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << colors;
    return bytes;
}

struct WindowDeleter
{
    void operator()(MainWindow *w) const { delete w; }
};
using Window = std::unique_ptr<MainWindow, WindowDeleter>;

// Runs this program again as a fresh Kalvento start (see settingsChild below) with its settings
// under `home`; returns what the child printed, one "key=value" a line.
QMap<QString, QString> runSettingsChild(const QString &mode, const QString &home, QString *errors)
{
    // Calls with the same home share one settings store, which is how a "report" run finds what a
    // "store" run left. HOME and the XDG folders all point below it, so the user's own settings
    // stay out of play.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KX_SETTINGS_CHILD", mode);
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    // The child needs no display of its own.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QMap<QString, QString> values;
    // A timeout of 30 seconds, a crash and a non-zero exit code all give an empty map with the
    // reason in errors. After a success errors still holds the child's error output, since the
    // caller searches it for Qt warnings.
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        *errors = QString("child %1 failed: %2").arg(mode, QString::fromLocal8Bit(child.readAllStandardError()));
        return values;
    }
    *errors = QString::fromLocal8Bit(child.readAllStandardError());
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const int eq = line.indexOf('=');
        // Splits at the first equals sign: "color3=#123456" gives the key color3 and the value
        // #123456. Lines without a key, such as stray output, are skipped.
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1).trimmed());
    }
    return values;
}

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private:
    // The returned pointer owns the window, so it is destroyed at the end of the test even when a
    // failed check returns early.
    Window make()
    {
        return Window(new MainWindow);
    }
    void store(const QString &key, const QVariant &value)
    {
        // Call this before make(): the tests that use it expect a new window to start from the
        // stored value. The temporary QSettings object writes its change out when it is destroyed
        // at the end of the statement.
        QSettings(makerName(), productName()).setValue(key, value);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        setMakerName("Tovenz");
        setProductName("KalventoTest");
        QCoreApplication::setOrganizationName(makerName());
        QCoreApplication::setApplicationName(productName());
        // The translations are found beside the program, as in an installed program.
        QDir::setCurrent(kxBinaryDir("/bin"));
        // The device list listens on a free loopback-chosen port and joins no network interface.
        QUdpSocket probe;
        // Port 0 lets the system pick a free port, which localPort() then reports. The probe gives
        // the port up when this function ends, before the first window is made.
        QVERIFY(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        MainWindow::setDeviceDiscovery(probe.localPort(), false);
    }
    void init()
    {
        // QtTest calls init before each test function and each data row. Both resets are needed:
        // several tests leave values in the store, and editions and colorTheme switch the edition.
        QSettings(makerName(), productName()).clear();
        setEdition(EditionOwn);
    }

    void initialState()
    {
        Window w = make();
        Ui_MainWindow *f = w->form();
        QVERIFY(!w->isOnline());
        QVERIFY(w->deviceThread()->isRunning());
        // Compares addresses: the reader has to work on the window's own database, not on a copy.
        QCOMPARE(w->guiDescriptionReader().database(), &w->paramDatabase());
        QVERIFY(!f->actionSave->isEnabled());
        // The visibility asked for is the action's own property, so the answer is meaningful
        // although this window is never shown.
        QVERIFY(!f->actionMimic_editor->isVisible());
        QVERIFY(!f->actionLogic_Editor->isVisible());
        QVERIFY(!f->actionWrite_To_Relay->isEnabled());
        QVERIFY(!f->actionDNP_SA->isVisible());
        // Settings files open from the start; saving and closing wait for one.
        QVERIFY(f->actionOpen->isEnabled());
        QVERIFY(!f->actionClose->isEnabled());
        QVERIFY(f->actionExit->isEnabled());
        // A lower bound, so adding actions does not break the test, while losing a part of the
        // form does.
        QCOMPARE(w->findChildren<QAction *>().size() >= 68, true);
        // Configurable shortcuts start with their defaults; index 10 serves both logic editors.
        QCOMPARE(f->actionGet_kxs_file->shortcut(), QKeySequence("Ctrl+G"));
        QCOMPARE(f->actionWrite_To_Relay->shortcut(), QKeySequence("Ctrl+Alt+W"));
        QCOMPARE(f->action450_Mimic_Editor->shortcut(), QKeySequence("F5"));
        QCOMPARE(f->actionLogic_Editor->shortcut(), QKeySequence("F7"));
        QCOMPARE(f->actionLogic_Editor_2->shortcut(), QKeySequence("F7"));
        QCOMPARE(f->actionEvent_History->shortcutContext(), Qt::ApplicationShortcut);
        QCOMPARE(f->actionSave->shortcut(), QKeySequence("Ctrl+S"));
        // The first entry of the File menu is a separator, above Open.
        QVERIFY(f->menuFile->actions().at(0)->isSeparator());
        QCOMPARE(f->menuFile->actions().at(1), f->actionOpen);
        // An empty address history leaves the front-port entry and an empty entry.
        QCOMPARE(w->indicators().addressBox->count(), 2);
        QVERIFY(w->indicators().addressBox->itemText(0).startsWith("Front Port ("));
        QCOMPARE(w->minimumSize(), QSize(1200, 650));
    }

    void onlyAnsweredCommandsAreEnabled()
    {
        Window w = make();
        Ui_MainWindow *f = w->form();
        const QList<QAction *> commands = menuCommands(f->menuBar->actions());
        // Guards the loop below: with no commands found, the list of idle ones would be empty and
        // the test would pass for nothing.
        QVERIFY(commands.size() > 60);
        QStringList idle;
        for (QAction *action : commands) {
            // An unanswered command is acceptable as long as it is disabled; just the enabled ones
            // that nothing handles are reported.
            if (action->isEnabled() && !MainWindow::isAnswered(action))
                idle << action->objectName();
        }
        QVERIFY2(idle.isEmpty(), qPrintable(idle.join(", ")));
        QVERIFY(f->actionSettings->isEnabled());
        QVERIFY(f->actionExit->isEnabled());
        QVERIFY(f->actionDevice_List->isEnabled());
        QVERIFY(MainWindow::isAnswered(f->actionReset_To_Factory_Settings));
        QVERIFY(MainWindow::isAnswered(f->actionLoad_Language));
        QVERIFY(MainWindow::isAnswered(f->actionOpen));
    }

    // The first column is the number of questions accepted before one is refused, the second the
    // number of reset requests that reach the link. Nothing short of three acceptances may send
    // one.
    void factoryResetAsksThreeTimes_data()
    {
        QTest::addColumn<int>("accepted");
        QTest::addColumn<int>("requests");
        QTest::newRow("first cancelled") << 0 << 0;
        QTest::newRow("second cancelled") << 1 << 0;
        QTest::newRow("third cancelled") << 2 << 0;
        QTest::newRow("all accepted") << 3 << 1;
    }
    void factoryResetAsksThreeTimes()
    {
        QFETCH(int, accepted);
        QFETCH(int, requests);
        Window w = make();
        // The start-up language change (posted to the application, then by it to every window)
        // is delivered first, as in the running program.
        QCoreApplication::sendPostedEvents();
        // WarningDialog empties its text on a language change, so one that arrived while a
        // question was open would wipe the text this test reads.
        QCoreApplication::sendPostedEvents();
        QSignalSpy reset(&w->linkRequests(), &LinkRequests::resetRelaySettings);
        QStringList texts;
        QStringList cut;
        // Arms one answer for each question that will appear. With accepted = 1 the answers are
        // accept and reject; with accepted = 3 the second condition stops after three acceptances,
        // as there is no fourth question.
        for (int i = 0; i <= accepted && i < 3; ++i)
            answerWarning(i < accepted, &texts, &cut);
        w->resetSettings();
        QCOMPARE(reset.size(), requests);
        // The refused question counts as shown too: 0 accepted gives 1 text, 1 gives 2, 2 gives 3,
        // and 3 accepted stays at 3.
        QCOMPARE(texts.size(), qMin(accepted + 1, 3));
        QVERIFY2(texts.first().startsWith("This will reset everything to its default settings."),
            qPrintable(texts.join('|')));
        // Each question shows whole in the one box, in the window's style, with no scroll bar.
        QCOMPARE(cut, QStringList());
        if (accepted == 3)
            QVERIFY(texts.last().startsWith("This is your final warning."));
    }

    void relayLanguageFileOffline()
    {
        Window w = make();
        QSignalSpy language(&w->linkRequests(), &LinkRequests::sendLanguageFile);
        QSignalSpy sent(&w->linkRequests(), &LinkRequests::sendFile);
        QStringList filters;
        // First round: the dialog is cancelled, so just its name filter is of interest and no
        // request may follow.
        answerFileDialog(QString(), &filters);
        w->setLanguage();
        QCOMPARE(filters, QStringList {"Language (*.lan)"});
        QVERIFY(language.isEmpty());
        // Offline the file cannot be sent, and the relay is not told to load it.
        QTemporaryDir dir;
        QFile file(dir.filePath("suomi.lan"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An empty file will do, since offline its content is never sent.
        file.close();
        answerFileDialog(file.fileName(), &filters);
        w->setLanguage();
        QVERIFY(sent.isEmpty());
        QVERIFY(language.isEmpty());
    }

    // The updatesVisible column also decides about the support and documentation entries, which
    // editions() checks against the same value.
    void editions_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<bool>("wizardVisible");
        QTest::addColumn<bool>("updatesVisible");
        QTest::addColumn<QString>("aboutIcon");
        QTest::newRow("own") << int(EditionOwn) << true << true << ":/images/a.png";
        QTest::newRow("Lumo") << int(EditionLumo) << true << false << ":/images/lumo.png";
        QTest::newRow("Orvo") << int(EditionOrvo) << false << false << ":/images/orvo.png";
        QTest::newRow("Varda") << int(EditionVarda) << true << false << ":/images/vardalogo03.png";
        QTest::newRow("Salvint") << int(EditionSalvint) << false << false << ":/images/salvint.png";
    }
    void editions()
    {
        QFETCH(int, edition);
        QFETCH(bool, wizardVisible);
        QFETCH(bool, updatesVisible);
        QFETCH(QString, aboutIcon);
        setEdition(edition);
        Window w = make();
        Ui_MainWindow *f = w->form();
        QCOMPARE(f->actionWizard->isVisible(), wizardVisible);
        QCOMPARE(f->actionCheck_For_Updates->isVisible(), updatesVisible);
        QCOMPARE(f->actionOpenSupport->isVisible(), updatesVisible);
        QCOMPARE(f->actionKX_400_Documentation->isVisible(), updatesVisible);
        // QIcon has no comparison, so both icons are rendered at 32 pixels and compared as images.
        QCOMPARE(f->actionAboutTuneDesk->icon().pixmap(32).toImage(), QIcon(aboutIcon).pixmap(32).toImage());
        // The lists run parallel, one language per position, so equal lengths keep a language
        // index valid in each of them.
        QCOMPARE(w->options().translationLists.size(), 6);
        for (const QStringList &list : w->options().translationLists)
            QCOMPARE(list.size(), w->options().translationLists.first().size());
        auto *logo = w->findChild<QLabel *>("logoLabel");
        QVERIFY(logo);
        // Orvo is the one edition in the table whose label stays without a picture.
        QCOMPARE(logo->pixmap(Qt::ReturnByValue).isNull(), edition == EditionOrvo);
    }

    void storedLanguage()
    {
        // An index beyond the edition's languages falls back to the first language, silently.
        store("SettingsDialog/lanidx", 7);
        {
            Window w = make();
            QCOMPARE(w->options().languageIndex, 0);
        }
        // A missing translation file is reported once per file in the error history, after the
        // settings are read.
        store("SettingsDialog/lanidx", 2);
        // The expected list is built in the order in which the messages appear, because the
        // comparison below is of the whole history: a missing, additional or repeated message
        // fails as well.
        QStringList expected{"Could not load language: language_de"};
        for (const char *library : {"gateway_en", "iec61850_en", "modbusconf_en", "logic_editor_en",
                                    "logic_editor_41x_en"}) {
            // The names are relative to the current folder, which initTestCase set to the
            // program's. Looking there lets the test pass whether or not these English files have
            // been built.
            if (!QFile::exists(QString(library) + ".qm"))
                expected << QString("Could not load language: ") + library;
        }
        Window w = make();
        QStringList shown;
        for (int i = 0; i < w->dialogs().errorHistory->messageCount(); ++i)
            shown << w->dialogs().errorHistory->messageAt(i);
        QCOMPARE(shown, expected);
        QCOMPARE(w->options().languageIndex, 2);
    }

    void workDirectoryIsPrivateAndUnique()
    {
        Window a = make();
        // workDirectory() names the folder of the window made last, so it has to be read before
        // the second window is made. Both windows stay alive, which keeps both folders in place
        // for the checks.
        const QString first = workDirectory();
        Window b = make();
        const QString second = workDirectory();
        QVERIFY(first != second);
        for (const QString &path : {first, second}) {
            QFileInfo info(path);
            QVERIFY(info.isDir());
            // Masks out the three permission bits and expects 0: no reading by the group or
            // others, and no entering by others.
            QCOMPARE(int(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther)), 0);
            // Seventeen digits, an underscore and seven hexadecimal digits. The clean-up test
            // below uses names of the same shape, such as 01012020101010123_0abcdef, so a change
            // of the pattern concerns both.
            QVERIFY(QFileInfo(path).fileName().contains(QRegularExpression("^\\d{17}_[0-9a-f]{7}$")));
        }
    }

    void sidebarStoredMinimized()
    {
        store("MainWindow/sidebarminimized", true);
        Window w = make();
        QVERIFY(w->options().sidebarMinimized);
        w->sidebarMinimizeClicked();
        QVERIFY(!w->options().sidebarMinimized);
    }

    void sidebarMinimizedIsNarrow()
    {
        // The narrow side bar is narrow as a whole, and it keeps no cut-off device texts.
        Window w = make();
        w->resize(1200, 800);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *name = w->findChild<QLabel *>("label_devName");
        auto *irf = w->findChild<QLabel *>("label_IRF_icon");
        auto *pages = w->findChild<QWidget *>("stackedWidget");
        // The left edge of the pages shows how wide the side bar is. It is kept so that the
        // widened bar can be compared with its exact starting width.
        const int wideLeft = pages->x();
        w->sidebarMinimizeClicked();
        QVERIFY(!name->isVisible());
        QVERIFY(irf->isVisible());
        // Polled because the side bar changes its width in an animation.
        QTRY_VERIFY(pages->x() < 100);
        QVERIFY(wideLeft > 150);
        w->sidebarMinimizeClicked();
        QTRY_VERIFY(name->isVisible());
        QTRY_COMPARE(pages->x(), wideLeft);
    }

    // The device texts are whole after the side bar was narrowed and widened again, as before; the address
    // box shows the front port's entry whole.
    void sidebarTextsWholeAfterCollapseAndExpand()
    {
        Window w = make();
        w->resize(1200, 800);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QStringList texts {"J07 Riverside", "24071187", "Riverside, bay 7", "127.0.0.1", "KX410-3A1B-0021",
            "3.12.4.2207"};
        const QStringList names {"label_devName_Att", "label_serNum_Att", "label_Location_Att", "label_IP_Att",
            "label_HWconf_att", "label_FWver_att"};
        QList<QLabel *> labels;
        for (int i = 0; i < names.size(); ++i) {
            auto *label = w->findChild<QLabel *>(names.at(i));
            if (!label)
                continue;
            label->setText(texts.at(i));
            labels << label;
        }
        // The loop above skips a label it does not find, so this count is what catches a renamed
        // one.
        QCOMPARE(labels.size(), 6);
        // Compares the pixel width of each text in its label's font with the room inside the
        // label. It returns false instead of failing, so that the polling macros can try again;
        // the warning tells which label was too narrow in each failed attempt.
        const auto whole = [&labels](const char *step) {
            // Delivers pending layout requests first, as the widths would otherwise be those from
            // before the last text change.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (QLabel *label : labels) {
                const int needed = label->fontMetrics().horizontalAdvance(label->text());
                if (label->contentsRect().width() < needed) {
                    qWarning("%s: %s is %d wide for \"%s\" (%d)", step, qPrintable(label->objectName()),
                        label->contentsRect().width(), qPrintable(label->text()), needed);
                    return false;
                }
            }
            return true;
        };
        QTRY_VERIFY(whole("before"));
        auto *pages = w->findChild<QWidget *>("stackedWidget");
        w->sidebarMinimizeClicked();
        QTRY_VERIFY(pages->x() < 100);
        // The position check above can pass while the bar is still moving. Waiting for the
        // animation to stop makes sure that the texts below change in the narrow state.
        QTRY_COMPARE(w->central().sidebarAnimationGroup->state(), QAbstractAnimation::Stopped);
        // Texts that come while the bar is narrow (a connect meanwhile) are whole too once it is wide.
        for (QLabel *label : labels)
            label->setText(label->text() + "9");
        // Each text is now one character longer than when the bar was last wide, so merely
        // restoring the earlier widths would not be enough.
        w->sidebarMinimizeClicked();
        QTRY_COMPARE(w->central().sidebarAnimationGroup->state(), QAbstractAnimation::Stopped);
        QTRY_VERIFY(labels.first()->isVisible());
        QTRY_VERIFY(whole("after"));

        auto *address = w->findChild<QComboBox *>("ipEdit");
        QVERIFY(address);
        address->setCurrentIndex(0);
        QVERIFY(address->currentText().startsWith("Front Port ("));
        QLineEdit *edit = address->lineEdit();
        edit->setCursorPosition(edit->text().size());
        // The four pixels leave room for the margins that the line edit keeps around its text.
        QVERIFY2(edit->width() >= edit->fontMetrics().horizontalAdvance(edit->text()) + 4,
            qPrintable(QString("%1 wide for %2").arg(edit->width()).arg(edit->fontMetrics().horizontalAdvance(edit->text()))));
    }

    // The view buttons of the sample relay stand one under the other, none drawn over another and
    // none below the side bar's end, at the program's default size and at a larger one.
    void sidebarButtonsFit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1200 x 800") << QSize(1200, 800);
        QTest::newRow("1600 x 1000") << QSize(1600, 1000);
    }

    void sidebarButtonsFit()
    {
        QFETCH(QSize, size);
        Window w = make();
        w->resize(size);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Builds the sample relay's side bar without a connection: the translations and the GUI
        // description come from the test data, and loadMenuStructure then makes the buttons that
        // are measured below.
        w->paramDatabase().loadTranslations(kxTestData("/relay") + "/language.lan");
        QCOMPARE(w->guiDescriptionReader().loadGuiParams(kxTestData("/relay")), 0);
        w->loadMenuStructure();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // Buttons that need more room could push the window to a larger size, and the checks below
        // would then pass for a size nobody asked for.
        QCOMPARE(w->size(), size);
        const QList<QAbstractButton *> buttons = w->central().viewButtons;
        QVERIFY(buttons.size() >= 10);
        auto *frame = w->findChild<QWidget *>("frame_buttonFrame");
        QVERIFY(frame);
        // The end of the bar and the button rectangles are both mapped to the window, so they can
        // be compared although their parents differ.
        const int end = w->centralWidget()->mapTo(w.get(), w->centralWidget()->rect().bottomLeft()).y();
        // Starts as a null rectangle, which intersects nothing, so the first button passes the
        // overlap check.
        QRect previous;
        for (QAbstractButton *b : buttons) {
            const QRect r(b->mapTo(w.get(), QPoint(0, 0)), b->size());
            QVERIFY2(b->isVisible(), qPrintable(b->text()));
            QVERIFY2(r.height() >= b->fontMetrics().height() + 8, qPrintable(b->text()));
            // Compares each button with its predecessor in the list, so the order of viewButtons
            // has to be the order on the screen.
            QVERIFY2(!r.intersects(previous), qPrintable(QString("%1 at %2, previous ends at %3")
                                                       .arg(b->text()).arg(r.top()).arg(previous.bottom())));
            QVERIFY2(r.bottom() <= end, qPrintable(QString("%1 ends at %2, the bar at %3").arg(b->text()).arg(r.bottom()).arg(end)));
            // The icon has to leave at least eight pixels of the button's height free.
            QVERIFY2(b->iconSize().height() <= r.height() - 8, qPrintable(b->text()));
            previous = r;
        }
    }

    // The date-format box of the settings dialog, in the program's own style, shows each of its formats
    // whole, not cut to "dd.MM.yyy".
    void dateFormatShownWhole()
    {
        Window w = make();
        w->resize(1200, 800);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        SettingsDialog *dialog = w->dialogs().settings;
        QVERIFY(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *box = dialog->findChild<QComboBox *>("comboBox_dateFormat");
        QVERIFY(box);
        for (int i = 0; i < box->count(); ++i) {
            box->setCurrentIndex(i);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // The option is filled by hand because QComboBox keeps its own initialiser protected.
            // The fields set here are needed for the style to work out the edit field as it does
            // when painting.
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = box->isEditable();
            option.currentText = box->currentText();
            // Asks the style for the part of the box that is left for the text, without the arrow
            // and the frame; the width of the whole box would be too generous.
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
            // The label is drawn a little inside the field: a field just as wide as the text cuts its end.
            const int needed = box->fontMetrics().horizontalAdvance(box->currentText()) + 4;
            QVERIFY2(field.width() >= needed, qPrintable(QString("\"%1\" needs %2, the box shows %3")
                                                              .arg(box->currentText()).arg(needed).arg(field.width())));
        }
        dialog->hide();
    }

    // In the program's own colours a checked radio button (the gateway's RTU choice) stands out from an
    // unchecked one: the centre of its indicator is filled in the theme's first colour.
    void radioButtonShowsItsCheckedState()
    {
        Window w = make();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Declared after the window that is its parent, so it is destroyed first. In the opposite
        // order the window would try to delete an object on the stack.
        QWidget host(w.get(), Qt::Window);
        host.setStyleSheet(w->styleSheetFor());
        auto *layout = new QVBoxLayout(&host);
        auto *on = new QRadioButton("RTU", &host);
        auto *off = new QRadioButton("TCP", &host);
        on->setAutoExclusive(false);
        off->setAutoExclusive(false);
        on->setChecked(true);
        layout->addWidget(on);
        layout->addWidget(off);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const auto centre = [](QRadioButton *b) {
            QStyleOptionButton option;
            option.initFrom(b);
            const QRect indicator = b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, b);
            // Paints the button into an image and picks the pixel in the middle of the indicator,
            // so the result depends on what is drawn and not on the state the button reports.
            return b->grab().toImage().pixelColor(indicator.center());
        };
        const QColor checked = centre(on);
        const QColor unchecked = centre(off);
        // Adds up the differences of the three channels, which gives 0 for equal colours and at
        // most 765. For example, #00b9f2 against white gives 255 + 70 + 13 = 338, well above the
        // limit of 150.
        const int distance = qAbs(checked.red() - unchecked.red()) + qAbs(checked.green() - unchecked.green())
            + qAbs(checked.blue() - unchecked.blue());
        QVERIFY2(distance >= 150, qPrintable(QString("%1 against %2").arg(checked.name(), unchecked.name())));
    }

    void closeCancelledKeepsEverything()
    {
        Window w = make();
        const QString work = workDirectory();
        w->show();
        answerMessageBox("Cancel");
        QVERIFY(!w->close());
        QVERIFY(QFileInfo::exists(work));
        QVERIFY(w->deviceThread()->isRunning());
        // Cancelling must come before the settings are written: init cleared the store, so the key
        // could just have come from this close.
        QVERIFY(!QSettings(makerName(), productName()).contains("MainWindow/sidebarminimized"));
    }

    void closeWritesSettingsAndStops()
    {
        Window w = make();
        const QString work = workDirectory();
        // A file in the work folder makes sure that closing removes a folder that is not empty.
        QFile file(work + "/values.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        w->show();
        // Changes the side bar from its default, so that the stored value read below shows the
        // state at closing.
        w->sidebarMinimizeClicked();
        answerMessageBox("Yes");
        QVERIFY(w->close());
        QVERIFY(!QFileInfo::exists(work));
        // Checked without waiting, so close() itself has to wait until the device thread has
        // ended.
        QVERIFY(w->deviceThread()->isFinished());
        QSettings settings(makerName(), productName());
        QCOMPARE(settings.value("MainWindow/sidebarminimized").toBool(), true);
        QVERIFY(settings.contains("MainWindow/fileDialog"));
    }

    void settingsSurviveAFreshStart()
    {
        // A second program start must find the colours and shortcuts of the first: in a fresh
        // process nothing has registered their stream types before the store is first read.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QString errors;
        // Two separate processes share one home: the first stores, the second reports what it
        // found.
        QMap<QString, QString> stored = runSettingsChild("store", home.path(), &errors);
        QVERIFY2(stored.value("stored") == "yes", qPrintable(errors));
        const QMap<QString, QString> again = runSettingsChild("report", home.path(), &errors);
        QVERIFY2(!again.isEmpty(), qPrintable(errors));
        // Qt prints this warning when it meets a stored type that has not been registered; the
        // child's error output would show it even if the values happened to look right.
        QVERIFY2(!errors.contains("unknown user type"), qPrintable(errors));
        QCOMPARE(again.value("color3"), QString("#123456"));
        // Just colour 3 was changed, so colour 0 must still be the default. In the same way the
        // kxs shortcut was left alone while the device list got F4.
        QCOMPARE(again.value("color0"), QString("#00b9f2"));
        QCOMPARE(again.value("devicelist"), QString("F4"));
        QCOMPARE(again.value("kxs"), QString("Ctrl+G"));
        // The first OK after the start keeps the stored port.
        QCOMPARE(again.value("port"), QString("2020"));
        QCOMPARE(again.value("portAfterOk"), QString("2020"));
    }

    void storedPortSurvivesTheFirstOk()
    {
        store("SettingsDialog/port", 2020);
        Window w = make();
        // The translators installed at start-up post their language change to every window.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Plays the OK button: the slot is called by name through the meta object and runs at
        // once. The window takes the dialog's values over in applySettings(), which therefore has
        // to follow.
        QMetaObject::invokeMethod(w->dialogs().settings, "on_buttonBox_accepted");
        w->applySettings();
        QCOMPARE(w->port(), 2020);
        QCOMPARE(QSettings(makerName(), productName()).value("SettingsDialog/port").toInt(), 2020);
    }

    void settingsRoundTrip()
    {
        {
            Window w = make();
            SettingsDialog *d = w->dialogs().settings;
            d->setPort(2020);
            d->setUpdateInterval(1500);
            // Position 0 belongs to actionGet_kxs_file, which is why that action is checked after
            // the settings are applied.
            d->shortcuts[0] = "Ctrl+K";
            d->showShortcuts();
            d->setLanguageIndex(0);
            d->storeValues();
            w->applySettings();
            QCOMPARE(w->port(), 2020);
            QCOMPARE(w->form()->actionGet_kxs_file->shortcut(), QKeySequence("Ctrl+K"));
        }
        QSettings settings(makerName(), productName());
        QCOMPARE(settings.value("SettingsDialog/port").toInt(), 2020);
        QVERIFY(settings.contains("SettingsDialog/cipher_suites"));
        // The first window is gone by now, so the values that this one shows have to come from the
        // store.
        Window again = make();
        QCOMPARE(again->port(), 2020);
        QCOMPARE(again->options().updateInterval, 1500);
        QCOMPARE(again->form()->actionGet_kxs_file->shortcut().toString(), QString("Ctrl+K"));
        QCOMPARE(again->dialogs().settings->port(), 2020);
    }

    // The edition's colour theme comes from the program's theme folder, never from the current folder,
    // and only a whole theme counts: a short or damaged one is refused with a message and the
    // program's own colours stay.
    void colorTheme_data()
    {
        QTest::addColumn<QByteArray>("file"); // lumo.kxc in the theme folder; none when empty
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("reported");
        ColorSettings theme;
        // Gives each position a colour of its own, red rising by ten: position 3 is (30, 20, 30).
        // Colours read in the wrong order would therefore be noticed. colorTheme() builds the same
        // set again for its comparison, so change both together.
        for (int i = 0; i < ColorSettings::Count; ++i)
            theme[i] = QColor(10 * i, 20, 30);
        ColorSettings invalid = theme;
        // A default-constructed QColor is invalid. The file keeps its full length, so it is
        // refused for its content and not for being short.
        invalid[4] = QColor();
        QTest::newRow("whole theme") << themeFile(theme) << true << false;
        QTest::newRow("short file") << themeFile(theme).left(60) << false << true;
        QTest::newRow("an invalid colour") << themeFile(invalid) << false << true;
        QTest::newRow("no theme") << QByteArray() << false << false;
    }
    void colorTheme()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, applied);
        QFETCH(bool, reported);
        ColorSettings theme;
        for (int i = 0; i < ColorSettings::Count; ++i)
            theme[i] = QColor(10 * i, 20, 30);
        QTemporaryDir folder;
        if (!file.isEmpty()) {
            QFile kxc(folder.filePath("lumo.kxc"));
            QVERIFY(kxc.open(QIODevice::WriteOnly));
            // The file is closed at the end of this block, so its content is on disk before the
            // window reads it.
            kxc.write(file);
        }
        // A theme in the current folder's color_themes is not the program's.
        QTemporaryDir current;
        QVERIFY(QDir(current.path()).mkpath("color_themes"));
        ColorSettings other = theme;
        // Makes the decoy differ from the real theme. Were it read, the whole-theme row would not
        // match, and the other rows would not show the defaults.
        other[0] = QColor(1, 2, 3);
        QFile stray(current.filePath("color_themes/lumo.kxc"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write(themeFile(other));
        stray.close();
        const QString previous = QDir::currentPath();
        QDir::setCurrent(current.path());
        WindowOptions::setColorThemeFolder(folder.path());
        setEdition(EditionLumo);
        Window w = make();
        // Both settings are put back before the first check on the window, because a failed check
        // returns at once and would leave later tests with a foreign folder.
        QDir::setCurrent(previous);
        WindowOptions::setColorThemeFolder(QString());
        QCoreApplication::processEvents();
        QCOMPARE(w->options().colorSettings == theme, applied);
        if (!applied)
            QVERIFY(w->options().colorSettings == ColorSettings::defaults());
        bool told = false;
        for (int i = 0; i < w->dialogs().errorHistory->messageCount(); ++i)
            told = told || w->dialogs().errorHistory->messageAt(i).contains("lumo.kxc");
        // The row without a file expects no message: a missing theme is normal, just a damaged one
        // is reported.
        QCOMPARE(told, reported);
    }

    // The stored settings are outside input: a value that does not read whole (colours cut short or
    // of another type, a port or a switch that is no number or truth value) is set aside, the default
    // used, the user told once in one message naming the keys, and the value no longer kept.
    void storedValuesThatDoNotRead_data()
    {
        QTest::addColumn<QByteArray>("line"); // a line of [SettingsDialog] in the settings file
        QTest::addColumn<QString>("key");
        QTest::newRow("colours cut short") << QByteArray() << "colors";
        QTest::newRow("colours of another type") << QByteArray("colors=@ByteArray(\\x1\\x2\\x3)") << "colors";
        QTest::newRow("random bytes") << QByteArray("colors=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\rColorSettings\\0\\xff\\xfe)")
                                      << "colors";
        QTest::newRow("port") << QByteArray("port=fifteen") << "port";
        QTest::newRow("switch") << QByteArray("htabs=maybe") << "htabs";
        QTest::newRow("shortcuts") << QByteArray("shortcuts_new=@ByteArray(x)") << "shortcuts_new";
        // Lists claiming two thousand million elements, which Qt's reader would reserve and abort on.
        QTest::newRow("huge list") << QByteArray("cipher_suites=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)")
                                   << "cipher_suites";
        QTest::newRow("huge string list in a map")
            << QByteArray("colors=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0k\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)")
            << "colors";
    }
    void storedValuesThatDoNotRead()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, key);
        // The test edits the settings file directly, since QSettings itself would not write a
        // damaged value.
        const QString path = QSettings(makerName(), productName()).fileName();
        if (line.isEmpty()) {
            // The program's own form of a colour set, cut in the middle of its seventh colour.
            ColorSettings colors = ColorSettings::defaults();
            colors[0] = QColor(1, 2, 3);
            {
                // The inner block ends the life of this object, which writes the value to disk
                // before the file is read below.
                QSettings settings(makerName(), productName());
                settings.setValue("SettingsDialog/colors", QVariant::fromValue(colors));
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            file.close();
            const int from = text.indexOf("colors=@Variant(");
            QVERIFY(from >= 0);
            const int end = text.indexOf(")\n", from);
            QVERIFY(end > from);
            // Keeps the first half of the entry and closes it again with a bracket, so the line
            // still looks like a stored value but its content ends early. With from = 20 and end =
            // 220, for example, 100 characters are kept.
            line = text.mid(from, (from + end) / 2 - from) + ")";
        }
        {
            QFile file(path);
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Replaces the whole file. The update interval is a sound value beside the damaged one
            // and has to survive.
            file.write("[SettingsDialog]\nud_interval=1500\n" + line + "\n");
        }
        Window w = make();
        QCoreApplication::processEvents();
        // The same defaults are expected in each row, whichever key is damaged, because the other
        // keys were not stored at all.
        QVERIFY(w->options().colorSettings == ColorSettings::defaults());
        QCOMPARE(w->port(), int(MainWindow::DefaultDevicePort));
        QVERIFY(w->options().hTabsOnly);
        QCOMPARE(w->form()->actionGet_kxs_file->shortcut(), QKeySequence(ShortcutList::defaults()[0]));
        // What reads stays.
        QCOMPARE(w->options().updateInterval, 1500);
        QStringList told;
        for (int i = 0; i < w->dialogs().errorHistory->messageCount(); ++i) {
            if (w->dialogs().errorHistory->messageAt(i).contains("stored settings"))
                told << w->dialogs().errorHistory->messageAt(i);
        }
        // Exactly one message, so a value that is read in several places may not be reported
        // several times.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(key), qPrintable(told.first()));
        QVERIFY(!QSettings(makerName(), productName()).contains("SettingsDialog/" + key));
        // Ends the first window before the second start, so that the two do not overlap.
        w.reset();
        // Nothing is left to tell at the next start.
        Window again = make();
        QCoreApplication::processEvents();
        for (int i = 0; i < again->dialogs().errorHistory->messageCount(); ++i)
            QVERIFY(!again->dialogs().errorHistory->messageAt(i).contains("stored settings"));
    }

    // Settings that cannot be stored at all are told at the start, not lost at exit without a word.
    void settingsThatCannotBeStoredAreTold()
    {
        const QString path = QSettings(makerName(), productName()).fileName();
        QFile::remove(path);
        // A folder in the place of the settings file cannot be opened as a file, so storing fails.
        QVERIFY(QDir().mkpath(path));
        Window w = make();
        QCoreApplication::processEvents();
        bool told = false;
        for (int i = 0; i < w->dialogs().errorHistory->messageCount(); ++i)
            told = told || w->dialogs().errorHistory->messageAt(i).contains("settings cannot be stored");
        // The window goes and the folder is removed before the result is checked. If the check
        // came first, its failure would leave the folder behind and block the store for the tests
        // that follow.
        w.reset();
        QVERIFY(QDir().rmdir(path));
        QVERIFY(told);
    }

    void styleSheetPlaceholders()
    {
        Window w = make();
        const QString sheet = w->styleSheetFor();
        QVERIFY(!sheet.isEmpty());
        // No placeholder may be left unreplaced; searching for %1 also finds %10 to %19.
        QVERIFY(!sheet.contains("%1"));
        // %6 is the disabled colour (9): disabled push buttons use it.
        QVERIFY(sheet.contains("QPushButton:disabled { border-color: #aaaaaa; color: #aaaaaa; }"));
        QVERIFY(sheet.contains("QTabBar::tab:selected { background: #ffffff;"));
    }

    void oldTemporaryEntriesAreRemoved()
    {
        Window w = make();
        const QDir temp(w->options().tempPath);
        const QDateTime now = QDateTime::currentDateTime();
        // Creates a file, or a folder with inner/f in it, and dates it back by age seconds. The
        // name hides the member function make() from here on, so the window has to be made above.
        const auto make = [&](const QString &name, qint64 age, bool folder) {
            const QString path = temp.filePath(name);
            if (folder)
                QVERIFY(temp.mkpath(name + "/inner"));
            QFile file(folder ? path + "/inner/f" : path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QFile target(path);
            // A folder cannot be opened this way, which is why the failure is accepted for one. A
            // file has to be open for setFileTime to work.
            QVERIFY(target.open(QIODevice::ReadWrite) || folder);
            if (!folder)
                QVERIFY(target.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
            target.close();
            if (folder) {
                // Folders are dated with utimes, and as the last step: creating an entry in a
                // folder sets its modification time to the present.
                const struct timeval times[2] = {{time_t(now.toSecsSinceEpoch() - age), 0},
                                                 {time_t(now.toSecsSinceEpoch() - age), 0}};
                QCOMPARE(utimes(QFile::encodeName(path).constData(), times), 0);
            }
        };
        const QString oldWork = "01012020101010123_0abcdef";
        const QString youngWork = "01012020101010124_0abcdef";
        // Removes what an earlier, interrupted run may have left under these fixed names.
        for (const QString &name : {oldWork, youngWork, QString("old_folder")})
            MainWindow::removeDirectory(temp.filePath(name), true);
        // The limit of 1296000 seconds is 15 days. The entries lie a minute on either side of it:
        // 1296060 seconds is old enough to go, 1295940 is not.
        make(oldWork, 1296000 + 60, true);
        make(youngWork, 1296000 - 60, true);
        // This file, old_folder and .hidden_old are past the limit, but their names do not have
        // the form of a work folder, so they have to stay.
        make("old_file", 1296000 + 60, false);
        make("old_folder", 1296000 + 60, true);
        make(".hidden_old", 1296000 + 60, false);
        // A link with a work directory's name leads elsewhere: it is neither followed nor removed.
        QTemporaryDir elsewhere;
        QVERIFY(QDir(elsewhere.path()).mkpath("keep"));
        const QString linkName = "01012020101010125_0abcdef";
        QFile::remove(temp.filePath(linkName)); // left by an earlier run
        QVERIFY(QFile::link(elsewhere.path(), temp.filePath(linkName)));
        // Dates the window's own work folder past the limit as well; it is in use and must survive
        // its age.
        const struct timeval times[2] = {{time_t(now.toSecsSinceEpoch() - 1296000 - 60), 0},
                                         {time_t(now.toSecsSinceEpoch() - 1296000 - 60), 0}};
        QCOMPARE(utimes(QFile::encodeName(workDirectory()).constData(), times), 0);
        // A young work folder whose program was killed (a lock that no program holds) goes at once; an old
        // one whose program still runs (it holds the lock) stays.
        const QString killedWork = "01012020101010126_0abcdef";
        const QString busyWork = "01012020101010127_0abcdef";
        for (const QString &name : {killedWork, busyWork})
            MainWindow::removeDirectory(temp.filePath(name), true);
        make(killedWork, 60, true);
        make(busyWork, 1296000 + 60, true);
        for (const QString &name : {killedWork, busyWork}) {
            // Opened and closed again without locking, which leaves the file that a killed program
            // would leave.
            QFile lock(temp.filePath(name + ".lock"));
            QVERIFY(lock.open(QIODevice::WriteOnly));
        }
        const int busy = ::open(QFile::encodeName(temp.filePath(busyWork + ".lock")).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(busy >= 0);
        // An flock lock belongs to the opened file, not to the process. A second open of the same
        // file therefore meets the lock even within this program, which lets the test play the
        // other running one. The descriptor has to stay open until deleteOldFiles() is done.
        QCOMPARE(::flock(busy, LOCK_EX | LOCK_NB), 0);
        w->deleteOldFiles();
        QVERIFY(!temp.exists(killedWork));
        QVERIFY(!temp.exists(killedWork + ".lock"));
        QVERIFY(temp.exists(busyWork + "/inner/f"));
        ::close(busy);
        // The busy folder survived the clean-up on purpose, so the test removes it and its lock
        // file itself.
        MainWindow::removeDirectory(temp.filePath(busyWork), true);
        QFile::remove(temp.filePath(busyWork + ".lock"));
        QVERIFY(!temp.exists(oldWork));
        QVERIFY(temp.exists(youngWork));
        QVERIFY(temp.exists("old_file"));
        QVERIFY(temp.exists("old_folder/inner/f"));
        QVERIFY(temp.exists(".hidden_old"));
        QVERIFY(QFileInfo(temp.filePath(linkName)).isSymLink());
        QVERIFY(QDir(elsewhere.path()).exists("keep"));
        // The open work directory stays, however old.
        QVERIFY(QFileInfo::exists(workDirectory()));
    }

    void unencryptedLinksNeedTheSetting()
    {
        {
            Window w = make();
            // Off in both places at first: in the dialog, which holds the setting, and in the data
            // thread, which is given it.
            QVERIFY(!w->dialogs().settings->allowUnencrypted());
            QVERIFY(!w->dataThread()->allowUnencrypted());
            auto *box = w->dialogs().settings->findChild<QCheckBox *>("checkBox_allowUnencrypted");
            QVERIFY(box);
            QVERIFY(w->dialogs().settings->findChild<QLabel *>("label_unencryptedWarning"));
            // Cancel keeps the committed value; OK commits and stores it.
            box->setChecked(true);
            QMetaObject::invokeMethod(w->dialogs().settings, "on_buttonBox_rejected");
            QVERIFY(!box->isChecked());
            box->setChecked(true);
            QMetaObject::invokeMethod(w->dialogs().settings, "on_buttonBox_accepted");
            w->applySettings();
            // The data thread gets the new value through applySettings(), without a restart.
            QVERIFY(w->dataThread()->allowUnencrypted());
        }
        QVERIFY(QSettings(makerName(), productName()).value("SettingsDialog/allow_unencrypted").toBool());
        // A second window must start with the stored permission in the dialog and also hand it on
        // to its data thread.
        Window w = make();
        QVERIFY(w->dialogs().settings->allowUnencrypted());
        QVERIFY(w->dataThread()->allowUnencrypted());
    }

    void removeDirectoryKeepsProjectsOnRequest()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("work/projects/p1"));
        QVERIFY(QDir(dir.path()).mkpath("work/sub"));
        // The temporary object creates the empty file and closes it at the end of the statement.
        QFile(dir.filePath("work/sub/a.txt")).open(QIODevice::WriteOnly);
        // A link inside the folder is removed, never followed.
        QVERIFY(QDir(dir.path()).mkpath("outside"));
        QFile(dir.filePath("outside/keep.txt")).open(QIODevice::WriteOnly);
        QVERIFY(QFile::link(dir.filePath("outside"), dir.filePath("work/link")));
        QVERIFY(!MainWindow::removeDirectory(dir.filePath("work"), false)); // "projects" stays, so does work
        QVERIFY(QFileInfo::exists(dir.filePath("work/projects/p1")));
        QVERIFY(!QFileInfo::exists(dir.filePath("work/sub")));
        QVERIFY(QFileInfo::exists(dir.filePath("outside/keep.txt")));
        // With true the projects folder goes as well. The result tells whether the folder itself
        // is gone: false in the call above, true here.
        QVERIFY(MainWindow::removeDirectory(dir.filePath("work"), true));
        QVERIFY(!QFileInfo::exists(dir.filePath("work")));
    }
};

// The child of settingsSurviveAFreshStart: starts the window as Kalvento does, then stores
// changed settings ("store") or prints what it found ("report").
static int settingsChild(int argc, char **argv, const QByteArray &mode)
{
    // The child has its own application object and its own product name.
    QApplication app(argc, argv);
    setMakerName("Tovenz");
    setProductName("KalventoFreshStart");
    QCoreApplication::setOrganizationName(makerName());
    QCoreApplication::setApplicationName(productName());
    QDir::setCurrent(kxBinaryDir("/bin"));
    MainWindow::setDeviceDiscovery(0, false);
    auto *w = new MainWindow;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    SettingsDialog *d = w->dialogs().settings;
    QTextStream out(stdout);
    if (mode == "store") {
        ColorSettings colors = d->colors();
        colors[3] = QColor("#123456");
        d->setColors(colors);
        // Position 17 belongs to the device list command, whose shortcut the "report" run prints.
        d->shortcuts[17] = "F4";
        d->showShortcuts();
        d->setPort(2020);
        QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
        w->applySettings();
        out << "stored=yes\n";
    } else {
        out << "color0=" << w->options().colorSettings[0].name() << "\n";
        out << "color3=" << w->options().colorSettings[3].name() << "\n";
        out << "devicelist=" << w->form()->actionDevice_List->shortcut().toString() << "\n";
        out << "kxs=" << w->form()->actionGet_kxs_file->shortcut().toString() << "\n";
        out << "port=" << w->port() << "\n";
        // The port is printed before and after OK is pressed, so the parent can tell a port that
        // was not loaded from one that the first OK overwrote.
        QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
        w->applySettings();
        out << "portAfterOk=" << w->port() << "\n";
    }
    // Hands the lines over before the window is torn down.
    out.flush();
    delete w;
    return 0;
}

int main(int argc, char **argv)
{
    // Has to come before the QApplication below, because settingsChild creates its own and a
    // process may have just one at a time.
    const QByteArray child = qgetenv("KX_SETTINGS_CHILD");
    if (!child.isEmpty())
        return settingsChild(argc, argv, child);
    QApplication app(argc, argv);
    // Fonts are then scaled for 96 dpi whatever the screen reports, which keeps the pixel checks
    // above comparable between machines.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_MainWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindow.moc"
