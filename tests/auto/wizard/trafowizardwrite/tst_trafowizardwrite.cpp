// The transformer wizard's write to the relay from the main window, against the simulated relay on 127.0.0.1:
// the relay's parameter set is written at test time from the wizard's own list, one name left out.

#include "devicelink/datathread.h"
#include "pages/databaseclient.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "wizard/wizardmodel.h"
#include "wizard/wizardview.h"
#include "wizard/wizardwritewatch.h"

#include "relaywindowtest.h"
#include "soundsink.h"
#include "simrelay.h"
#include "testca.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Left out of the relay's set: one of the first part's names, so that a write in parts must report every part.
const QString Missing = QStringLiteral("M2CT1_PRI");

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// A parameter set holding `names`, each a number the wizard's texts parse into, all starting at -999.
QByteArray parameterSet(const QStringList &names)
{
    QByteArray out = "# The transformer wizard's relay list, written by tst_trafowizardwrite\n";
    int handle = 1;
    for (const QString &name : names) {
        out += name.toLatin1() + '|' + QByteArray::number(handle++)
            + "|-|TXT_1|FLOAT|-999.0|-1000000.0|1000000.0|0.000001|RW|CONFIG|-|%.6f|-|0|-|1\n";
    }
    return out;
}

bool sameNumber(const QString &a, const QString &b)
{
    bool okA = false, okB = false;
    const float x = a.toFloat(&okA);
    const float y = b.toFloat(&okB);
    return okA && okB && qAbs(x - y) <= 1e-4f * qMax(1.0f, qAbs(y));
}

QList<QMessageBox *> boxesWith(QWidget *parent, const QString &text)
{
    QList<QMessageBox *> found;
    for (QMessageBox *box : parent->findChildren<QMessageBox *>()) {
        if (box->text().contains(text))
            found << box;
    }
    return found;
}

} // namespace

class tst_TrafoWizardWrite : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    std::unique_ptr<SimRelay> m_relay;
    std::unique_ptr<MainWindow> m_window;
    // The write animation's sounds.
    SoundSink m_sounds;
    QStringList m_names;
    QStringList m_values;
    // Each name once, in the list's order (the list sets some names twice; the later value stands).
    QStringList m_unique;
    QMap<QString, QString> m_last;

    QString allPath() const { return m_dir.filePath("all.txt"); }
    QString missingPath() const { return m_dir.filePath("parameters.txt"); }

    WizardView *view() const { return m_window->dialogs().trafoWizard; }
    WizardModel *model() const { return m_window->dialogs().trafoWizardModel; }

    bool historyHas(const QString &text) const
    {
        ErrorDialog *history = m_window->dialogs().errorHistory;
        for (int i = 0; i < history->messageCount(); ++i) {
            if (history->messageAt(i).contains(text))
                return true;
        }
        return false;
    }

    // The window on the relay, online, its own parameter set the relay's full one.
    bool start(const QString &relaySet)
    {
        m_window.reset();
        m_relay = std::make_unique<SimRelay>();
        if (!m_relay->loadParameters(relaySet) || !m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()))
            return false;
        QSettings(makerName(), productName()).setValue("SettingsDialog/port", int(m_relay->port()));
        m_window = std::make_unique<MainWindow>();
        if (m_window->paramDatabase().loadParameterFile(allPath()) != 0)
            return false;
        // The value cache holds the set's values, as with an open settings file.
        QByteArray values = "CRC 0\n";
        for (const QString &name : m_unique)
            values += name.toLatin1() + " -999.000000\n";
        if (!writeFile(workDirectory() + "/values.txt", values) || !m_window->databaseClient()->loadValuesFile())
            return false;
        return relaywindowtest::connectAndWait(m_window.get());
    }

    void writeAndCheckValues(const QString &skipped)
    {
        for (const QString &name : qAsConst(m_unique)) {
            if (name == skipped)
                continue;
            QVERIFY2(sameNumber(m_relay->valueText(name), m_last.value(name)),
                qPrintable(QStringLiteral("%1: %2 on the relay, %3 sent")
                               .arg(name, m_relay->valueText(name), m_last.value(name))));
        }
    }

private slots:
    void initTestCase()
    {
        SoundPlayer::setProgram(&m_sounds);
        QVERIFY(m_dir.isValid());
        QVERIFY(relaywindowtest::prepare("KalventoTrafoWizardWriteTest", m_dir.path(), &m_ca));
        // The wizard's own list of relay names and values for its defaults.
        MainWindow window;
        QSignalSpy requests(window.dialogs().trafoWizardModel, &WizardModel::writeRequest);
        window.dialogs().trafoWizardModel->writeTrafoToRelay();
        QCOMPARE(requests.count(), 1);
        m_names = requests.first().at(0).toStringList();
        m_values = requests.first().at(1).toStringList();
        QCOMPARE(requests.first().at(2).value<Wizard::WizardRequest>(), Wizard::TrafoWizard);
        QVERIFY(m_names.contains(Missing));
        // More than one request's worth of names.
        QVERIFY(m_names.indexOf(Missing) < 16 && m_names.size() > 32);
        for (int i = 0; i < m_names.size(); ++i) {
            if (!m_last.contains(m_names.at(i)))
                m_unique << m_names.at(i);
            m_last[m_names.at(i)] = m_values.at(i);
        }
        QStringList kept = m_unique;
        kept.removeAll(Missing);
        QVERIFY(writeFile(allPath(), parameterSet(m_unique)));
        QVERIFY(writeFile(missingPath(), parameterSet(kept)));
    }

    void cleanup()
    {
        m_window.reset();
        m_relay.reset();
    }

    void writeReportsTheNameTheRelayLacks()
    {
        QVERIFY(start(missingPath()));
        QVERIFY(view()->writeButton()->isEnabled());
        view()->show();
        view()->writeButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(view()->writeMessage(), 20000);
        const QString text = view()->writeMessage()->text();
        // The list of what the relay refused is in the box's details.
        QVERIFY2(view()->writeMessage()->detailedText().contains(Missing), qPrintable(text));
        QVERIFY(text.startsWith(tr("Writing data to the relay failed.")) || text.contains("failed"));
        QVERIFY(boxesWith(view(), "complete").isEmpty());
        QVERIFY(historyHas(Missing));
        // Every other value reached the relay.
        writeAndCheckValues(Missing);
        QTRY_VERIFY(!view()->animationLabel()->isVisible());
    }

    void writeInLiveEditIsConfirmed()
    {
        QVERIFY(start(allPath()));
        m_window->live().liveEdit = true;
        view()->show();
        view()->writeButton()->click();
        // The whole animation runs before the confirmation shows (some seconds).
        QTRY_VERIFY_WITH_TIMEOUT(!boxesWith(view(), "Writing data to the relay complete.").isEmpty(), 30000);
        QVERIFY(!view()->writeMessage());
        writeAndCheckValues(QString());
        boxesWith(view(), "Writing data to the relay complete.").first()->accept();
        QTRY_VERIFY_WITH_TIMEOUT(!view()->animationLabel()->isVisible(), 5000);
        m_window->live().liveEdit = false;
    }

    // Offline the write is an edit of the open package: the cache takes every value, the relay gets nothing.
    void offlineWriteGoesIntoTheCache()
    {
        QVERIFY(start(allPath()));
        m_window->connectDevice();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isOnline(), 10000);
        QVERIFY(view()->writeButton()->isEnabled());
        QList<db_param_handle_t> handles;
        for (const QString &name : qAsConst(m_unique))
            handles << m_window->paramDatabase().handleByName(name);
        const QList<QString> before = m_window->databaseClient()->values(handles);
        QCOMPARE(before.size(), m_unique.size());
        m_relay->clearRequests();

        view()->writeClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!view()->writeWatch()->isPending(), 2000);
        const QList<QString> after = m_window->databaseClient()->values(handles);
        for (int i = 0; i < m_unique.size(); ++i)
            QVERIFY2(
                sameNumber(after.at(i), m_last.value(m_unique.at(i))), qPrintable(m_unique.at(i) + ": " + after.at(i)));
        QVERIFY(after != before);
        QVERIFY(m_relay->requests(4).isEmpty());
    }
};

QTEST_MAIN(tst_TrafoWizardWrite)
#include "tst_trafowizardwrite.moc"
