#ifndef FETCHTEST_H
#define FETCHTEST_H

// What the tests of the relay's own package and of the settings restore share: the window
// connected to the simulated relay on 127.0.0.1, and the answers to the questions it puts.

#include "testpaths.h"
#include "devicelink/datathread.h"
#include "base/appglobals.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "shell/warningdialog.h"

#include "shelltest.h"

#include "onlinetest.h"
#include "simrelay.h"
#include "testca.h"
#include "windowshowwatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace fetchtest {

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// The relay's request texts (file names) at `offset` of requests of one kind.
inline QStringList requestTexts(const QList<QByteArray> &requests, int offset = 8)
{
    QStringList texts;
    for (const QByteArray &r : requests)
        texts << QString::fromUtf8(r.mid(offset, 128).constData());
    return texts;
}

// Answers every question the window puts: a message box with the button whose text `answers`
// names for the box's text ("No", "Cancel" or "OK" otherwise, so that nothing opens unasked), the
// overwrite dialog by `overwrite`. Keeps the texts in the order they showed.
class Answers : public QObject
{
public:
    Answers()
        : m_watch([this] { answer(); })
    {
    }

    QHash<QString, QString> answers;
    bool overwrite = true;
    QStringList texts;
    QStringList titles;
    QStringList informativeTexts;
    // Called with each question before it is answered (for screenshots).
    std::function<void(QWidget *)> onShow;

private:
    static QAbstractButton *buttonNamed(const QList<QAbstractButton *> &buttons, const QString &text)
    {
        for (QAbstractButton *b : buttons) {
            if (b->text().remove(QLatin1Char('&')) == text)
                return b;
        }
        return nullptr;
    }
    void answer()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible() || widget->property("answered").toBool())
                continue;
            if (auto *box = qobject_cast<QMessageBox *>(widget)) {
                widget->setProperty("answered", true);
                texts << box->text();
                titles << box->windowTitle();
                informativeTexts << box->informativeText();
                if (onShow)
                    onShow(box);
                QAbstractButton *button = nullptr;
                const QStringList wanted = answers.contains(box->text())
                    ? QStringList {answers.value(box->text())}
                    : QStringList {QStringLiteral("No"), QStringLiteral("Cancel"), QStringLiteral("OK")};
                for (const QString &text : wanted)
                    button = button ? button : buttonNamed(box->buttons(), text);
                if (button)
                    button->click();
                else
                    box->done(0);
            } else if (auto *warning = qobject_cast<WarningDialog *>(widget)) {
                widget->setProperty("answered", true);
                texts << warning->warningHtml();
                titles << warning->windowTitle();
                if (onShow)
                    onShow(warning);
                overwrite ? warning->accept() : warning->reject();
            }
        }
    }

    WindowShowWatch m_watch;
};

// Settings of their own, the test CA as the trusted root, and the application's names.
inline bool setUp(const QString &product, const QString &folder, std::unique_ptr<TestCa> &ca)
{
    if (!onlinetest::setUp(product, folder, ca))
        return false;
    QCoreApplication::setOrganizationName(makerName());
    QCoreApplication::setApplicationName(productName());
    return true;
}

// One test's relay, window and answers.
struct Session
{
    std::unique_ptr<SimRelay> relay;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Answers> answers;

    bool begin()
    {
        QSettings(makerName(), productName()).clear();
        relay = std::make_unique<SimRelay>();
        answers = std::make_unique<Answers>();
        return relay->loadParameters(kxTestData("/relay/parameters.txt"));
    }
    void end()
    {
        window.reset();
        relay.reset();
        answers.reset();
    }
};

// A window with the sample relay's parameters, connected to `relay` (started here).
inline std::unique_ptr<MainWindow> connectedWindow(SimRelay &relay, const TestCa &ca, const QString &settingFiles)
{
    relay.setUacLevel(2);
    if (!relay.startTls(ca.leafChainPath(), ca.leafKeyPath()))
        return nullptr;
    QSettings settings(makerName(), productName());
    settings.setValue(QStringLiteral("SettingsDialog/port"), int(relay.port()));
    settings.setValue(QStringLiteral("SettingsDialog/settingFilesPath"), settingFiles);
    settings.sync();
    auto window = std::make_unique<MainWindow>();
    window->paramDatabase().loadParameterFile(kxTestData("/relay/parameters.txt"));
    window->requests().setAnswerLimit(5000);
    window->central().progressHideDelayMs = 100;
    window->requests().setWaitMargin(2000);
    DataThread *worker = window->dataThread();
    QMetaObject::invokeMethod(
        worker, [worker] { worker->setDirectTimeout(3000); }, Qt::BlockingQueuedConnection);
    window->connectDevice(QStringLiteral("127.0.0.1"));
    QElapsedTimer clock;
    clock.start();
    while (!window->isOnline() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!window->isOnline())
        return nullptr;
    window->dialogs().errorHistory->on_pushButtonClear_clicked();
    return window;
}

} // namespace fetchtest

#endif // FETCHTEST_H
