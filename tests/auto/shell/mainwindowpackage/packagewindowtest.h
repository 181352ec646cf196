#ifndef PACKAGEWINDOWTEST_H
#define PACKAGEWINDOWTEST_H

// What the window tests of the settings package share: the sample relay's members, the message box and
// file dialog answers, and a window made and a package opened as a user would.

#include "testpaths.h"
#include "windowshowwatch.h"
#include "mimic450/mimiceditorlists.h"
#include "packagetest.h"

#include "devicelink/datathread.h"
#include "devicelink/kxtlssocket.h"
#include "operation/timerdialog.h"
#include "operation/timerwidget.h"
#include "operation/timezonedialog.h"
#include "pages/databaseclient.h"
#include "settingsfile/kxsgenerator.h"
#include "settingsfile/packagearchiver.h"
#include "settingsfile/printselector.h"
#include "settingsfile/settingspackage.h"
#include "settingsfile/signallocator.h"
#include "base/appglobals.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"

#include "simrelay.h"
#include "testca.h"

#include <model/domnode.h>
#include <sclpanel/panel/sclpanel.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace packagetest;

Q_DECLARE_METATYPE(QVector<packagetest::Member>)

namespace packagewindowtest {

inline QString relayFile(const QString &name)
{
    return kxTestData("/relay/") + name;
}

inline QString sample()
{
    return relayFile(QStringLiteral("sample.kxs"));
}

inline QString sevenZip()
{
    return PackageArchiver::defaultProgram();
}

// Answers the message boxes that show, in order: the next planned answer is the text of the button
// to click; without one a box is closed with "Cancel", "Close" or its first button. Keeps what
// every box said.
class Boxes : public QObject
{
public:
    Boxes()
        : m_watch([this] { answer(); })
    {
    }

    QStringList answers;
    QStringList texts;
    QStringList titles;
    // What each box kept in its scrolling details.
    QStringList details;
    // Where each box is saved as a picture before it is answered (box1.png, ...); empty: nowhere.
    QString shotFolder;

private:
    void answer()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible() || box->property("answered").toBool())
                continue;
            box->setProperty("answered", true);
            texts << box->text();
            if (!shotFolder.isEmpty() && QDir().mkpath(shotFolder))
                box->grab().save(QStringLiteral("%1/box%2.png").arg(shotFolder).arg(texts.size()));
            titles << box->windowTitle();
            details << box->detailedText();
            const QList<QAbstractButton *> buttons = box->buttons();
            QAbstractButton *chosen = nullptr;
            const QStringList wanted
                = answers.isEmpty() ? QStringList {"Cancel", "Close", "OK"} : QStringList {answers.takeFirst()};
            for (const QString &text : wanted) {
                for (QAbstractButton *b : buttons) {
                    if (!chosen && b->text().remove('&') == text)
                        chosen = b;
                }
            }
            if (!chosen && !buttons.isEmpty())
                chosen = buttons.first();
            if (chosen)
                chosen->click();
            else
                box->done(0);
        }
    }

    WindowShowWatch m_watch;
};

// Chooses `file` in the next file dialog that shows, or cancels it for an empty `file`; `title`
// gets the dialog's title and `folder` the folder it started in.
inline void answerFileDialog(const QString &file, QString *title = nullptr, QString *folder = nullptr)
{
    QTimer::singleShot(5, [file, title, folder] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (dialog && dialog->isVisible()) {
                if (title)
                    *title = dialog->windowTitle();
                if (folder)
                    *folder = dialog->directory().absolutePath();
                if (file.isEmpty()) {
                    dialog->reject();
                } else {
                    // A save dialog takes a name that does not exist yet only as typed.
                    dialog->setDirectory(QFileInfo(file).path());
                    dialog->selectFile(file);
                    if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
                        name->setText(QFileInfo(file).fileName());
                    QMetaObject::invokeMethod(dialog, "accept");
                }
                return;
            }
        }
        answerFileDialog(file, title, folder);
    });
}

inline bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline QStringList historyRows(const MainWindow &w)
{
    QStringList rows;
    for (int i = 0; i < w.dialogs().errorHistory->messageCount(); ++i)
        rows << w.dialogs().errorHistory->messageAt(i);
    return rows;
}

inline bool anyContains(const QStringList &texts, const QString &part)
{
    for (const QString &text : texts) {
        if (text.contains(part))
            return true;
    }
    return false;
}

// Every member of a package, by name.
using Members = QMap<QString, QByteArray>;
inline Members members(const QString &zip)
{
    QTemporaryDir out;
    QProcess p;
    p.start(sevenZip(), {"x", "-y", "-o" + out.path(), zip});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {{"<unpack failed>", p.readAllStandardError()}};
    Members result;
    for (const QString &name : QDir(out.path()).entryList(QDir::Files | QDir::Hidden))
        result.insert(name, readFile(out.filePath(name)));
    return result;
}

// The names of the members whose bytes differ between two packages, those only in one included.
inline QStringList changedMembers(const Members &before, const Members &after)
{
    QStringList names;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key(), "<missing>") != it.value())
            names << it.key();
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            names << it.key();
    }
    names.sort();
    return names;
}

const QString Invalid = QStringLiteral("The zip file is not valid. %1 \nPlease select another file.");
// The reason (a "*" in the patterns) names the line.
const QString BadValues
    = QStringLiteral("The values file is invalid: Line *Try downloading the kxs file from the relay again.");
const QString LanguageMissing = QStringLiteral("Unable to load language.lan GUI translations. Using English instead.");
const QString NoTexts = QStringLiteral("Unable to load GUI translations");
const QString TooOld = QStringLiteral("KalventoPackageTest version is too old for this setting file. It is "
                                      "recommended to get a newer version of this software. Proceed at your own risk.");
const QString CrcDiffers = QStringLiteral(
    "The setting file used is different than the one in the relay. Please download a new setting file from the relay.");
const QString CloseQuestion = QStringLiteral("You're about to close this file.\nSave the file before closing?");
const QString ExitQuestion = QStringLiteral("You're about to exit the program.\nSave the file before exiting?");

} // namespace packagewindowtest

using namespace packagewindowtest;

class PackageWindowFixture
{
protected:
    QTemporaryDir m_dir;
    QStringList m_sampleMembers;
    std::unique_ptr<Boxes> m_boxes;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    std::unique_ptr<MainWindow> makeWindow(int kxslan = 0)
    {
        QSettings(makerName(), productName()).setValue("SettingsDialog/kxslan", kxslan);
        return std::make_unique<MainWindow>();
    }

    // The sample relay's members, some replaced or left out, and `added`, as a package.
    bool makePackage(const QString &zip, const QHash<QString, QByteArray> &replaced = {}, const QStringList &left = {},
        const QVector<Member> &added = {})
    {
        QVector<Member> members = added;
        for (const QString &name : qAsConst(m_sampleMembers)) {
            if (!left.contains(name))
                members << file(name, replaced.value(name, readFile(relayFile(name))));
        }
        return makeZip(zip, members);
    }

    // The sample relay's values with one of them replaced.
    static QByteArray valuesWith(const QByteArray &name, const QByteArray &value)
    {
        QByteArray values = readFile(relayFile("values.txt"));
        const int at = values.indexOf("\n" + name + " ");
        const int end = values.indexOf('\n', at + 1);
        return values.left(at + 1) + name + " " + value + values.mid(end);
    }

    // Opens a package and waits until the archiver's end (and the load it started) is over.
    static int openAndWait(MainWindow &w, const QString &zip, bool tmp = false, bool fw = false)
    {
        QSignalSpy ended(w.package(), &SettingsPackage::zipEnded);
        w.openFile(zip, tmp, fw);
        if (!ended.wait(30000))
            return -100;
        return ended.first().first().toInt();
    }

    static bool hasPages(const MainWindow &w) { return !w.central().viewButtons.isEmpty(); }

    // A member of the open package changed in the work directory and not saved yet: closing asks.
    static bool changeAMember() { return writeFile(workDirectory() + QLatin1String("/iec103_gi.txt"), "changed\r\n"); }

    // What the package put there: the project editor's folder lives in the work directory too.
    static QStringList workEntries()
    {
        QStringList entries
            = QDir(workDirectory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        entries.removeAll(SettingsPackage::ProjectsFolder);
        return entries;
    }


    // The test case's set-up: false when it cannot be made.
    bool prepare()
    {
        if (!m_dir.isValid())
            return false;
        QStandardPaths::setTestModeEnabled(true);
        setMakerName("Tovenz");
        setProductName("KalventoPackageTest");
        QCoreApplication::setOrganizationName(makerName());
        QCoreApplication::setApplicationName(productName());
        QUdpSocket probe;
        if (!probe.bind(QHostAddress(QHostAddress::LocalHost), 0))
            return false;
        MainWindow::setDeviceDiscovery(probe.localPort(), false);
        m_sampleMembers = listZip(sevenZip(), sample());
        return m_sampleMembers.contains("menustruct.xml") && m_sampleMembers.contains("values.txt");
    }

    void startTest()
    {
        QSettings(makerName(), productName()).clear();
        m_boxes = std::make_unique<Boxes>();
    }

    void endTest() { m_boxes.reset(); }
};

#endif // PACKAGEWINDOWTEST_H
