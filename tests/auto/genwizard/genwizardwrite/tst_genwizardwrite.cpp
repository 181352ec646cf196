// The generator wizard's write to the relay from the main window, against the simulated relay on 127.0.0.1:
// the relay's parameter set is written at test time from the wizard's own list, one name left out.

#include "genwiztest.h"

#include "genwizard/genwizview.h"
#include "pages/databaseclient.h"
#include "shell/mainwindow.h"
#include "wizard/wizardmodel.h"
#include "wizard/wizardwritewatch.h"

#include "relaywindowtest.h"
#include "simrelay.h"
#include "testca.h"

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

// True only when the whole content was taken. Truncating drops what an earlier call left under the
// same path.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// A parameter set holding `names`, each a number, all starting at -999.
QByteArray parameterSet(const QStringList &names)
{
    QByteArray out = "# The generator wizard's relay list, written by tst_genwizardwrite\n";
    int handle = 1;
    for (const QString &name : names) {
        out += name.toLatin1() + '|' + QByteArray::number(handle++)
            + "|-|TXT_1|FLOAT|-999.0|-1000000.0|1000000.0|0.000001|RW|CONFIG|-|%.6f|-|0|-|1\n";
    }
    return out;
}

// Compares as numbers, since the two texts may be formatted differently. The tolerance is 1e-4 of
// `b`, but at least 1e-4 itself: 0.05 for 500, 0.0001 for 0.094. Text that is no number, an empty
// one included, never matches.
bool sameNumber(const QString &a, const QString &b)
{
    bool okA = false, okB = false;
    const float x = a.toFloat(&okA);
    const float y = b.toFloat(&okB);
    return okA && okB && qAbs(x - y) <= 1e-4f * qMax(1.0f, qAbs(y));
}

void closeDisclaimers()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Matched by class name, so the dialog's type need not be known here.
        if (widget->inherits("DisclaimerDialog") && widget->isVisible())
            widget->close();
    }
}

} // namespace

class tst_GenWizardWrite : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the directory outlasts the window and the relay.
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    std::unique_ptr<SimRelay> m_relay;
    std::unique_ptr<MainWindow> m_window;
    QString m_missing;
    // Each name once, in the list's order; the later value of a name stands.
    QStringList m_unique;
    QMap<QString, QString> m_last;

    QString allPath() const { return m_dir.filePath("all.txt"); }
    // The relay's set, without `m_missing`; the window loads the full one, so only the relay lacks
    // the name.
    QString missingPath() const { return m_dir.filePath("parameters.txt"); }
    GenWizView *view() const { return m_window->dialogs().genWizard; }

    bool start(const QString &relaySet)
    {
        // The old window goes before the relay it may be connected to is replaced.
        m_window.reset();
        m_relay = std::make_unique<SimRelay>();
        if (!m_relay->loadParameters(relaySet) || !m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()))
            return false;
        // Stored once the relay has started and before the window exists, so the window finds this
        // port whenever it reads the setting.
        QSettings(makerName(), productName()).setValue("SettingsDialog/port", int(m_relay->port()));
        m_window = std::make_unique<MainWindow>();
        if (m_window->paramDatabase().loadParameterFile(allPath()) != 0)
            return false;
        // Gives the window the same -999 for each name that the relay's set starts with.
        QByteArray values = "CRC 0\n";
        for (const QString &name : qAsConst(m_unique))
            values += name.toLatin1() + " -999.000000\n";
        if (!writeFile(workDirectory() + "/values.txt", values) || !m_window->databaseClient()->loadValuesFile())
            return false;
        if (!relaywindowtest::connectAndWait(m_window.get()))
            return false;
        m_window->showGeneratorWizard();
        closeDisclaimers();
        view()->setWriteDelayMs(0);
        return view()->onlineState() == 1;
    }

    // A name that was never written still reads -999 on the relay and fails here unless that was
    // the value sent. A failed check leaves only this function, not the calling test.
    void checkValues(const QString &skipped)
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
        QVERIFY(m_dir.isValid());
        QVERIFY(relaywindowtest::prepare("KalventoGenWizardWriteTest", m_dir.path(), &m_ca));
        // The wizard's own list for its defaults.
        genwiztest::GenWizard wizard;
        const WizardModel::RelayWriteList list = WizardModel::generatorWriteList(*wizard.model.parameters());
        QVERIFY(list.names.size() > 32);
        for (int i = 0; i < list.names.size(); ++i) {
            // Must come before the assignment below, which adds the name to `m_last`. Names A, B,
            // A with values 1, 2, 3 give `m_unique` A, B and `m_last` A=3, B=2.
            if (!m_last.contains(list.names.at(i)))
                m_unique << list.names.at(i);
            m_last[list.names.at(i)] = list.values.at(i);
        }
        // Taken from inside the list rather than its end, so `checkValues()` also shows whether
        // the names after it were still written.
        m_missing = m_unique.at(3);
        QStringList kept = m_unique;
        kept.removeAll(m_missing);
        QVERIFY(writeFile(allPath(), parameterSet(m_unique)));
        QVERIFY(writeFile(missingPath(), parameterSet(kept)));
    }

    // Runs after each test, also a failed one; the window goes first, while its relay still
    // exists.
    void cleanup()
    {
        m_window.reset();
        m_relay.reset();
    }

    void writeReportsTheNameTheRelayLacks()
    {
        QVERIFY(start(missingPath()));
        QVERIFY(view()->writeValuesButton()->isEnabled());
        // A label in a hidden window is never visible, so without this the last check would pass
        // whatever the animation did.
        view()->show();
        QSignalSpy finished(view(), &GenWizView::writeFinished);
        view()->writeValuesButton()->click();
        // The macro leaves the test on a timeout, so the message box can be used below without a
        // null check.
        QTRY_VERIFY_WITH_TIMEOUT(view()->writeMessage(), 20000);
        const QString text = view()->writeMessage()->text();
        // The list of what the relay refused is in the box's details.
        QVERIFY2(view()->writeMessage()->detailedText().contains(m_missing), qPrintable(text));
        QVERIFY(text.startsWith(WizardWriteWatch::failedText()));
        QCOMPARE(finished.count(), 0);
        checkValues(m_missing);
        QVERIFY(!view()->writeAnimationLabel()->isVisible());
    }
};

QTEST_MAIN(tst_GenWizardWrite)
#include "tst_genwizardwrite.moc"
