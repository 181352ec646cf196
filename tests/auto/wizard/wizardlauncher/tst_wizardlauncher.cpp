/*
 * Drives the launcher against a fake host that lends it one window and counts the requests. The
 * selector menu is made on first use as a child of that window and then kept. A mouse release on
 * one of its items hides it before the matching launch signal goes out. The disclaimer is
 * separate: a static call shows it without a parent, so it has to delete itself when closed.
 */
#include "wizard/disclaimerdialog.h"
#include "wizard/wizardhost.h"
#include "wizard/wizardlauncher.h"
#include "wizard/wizardselector.h"
#include "wizard/wizardselectoritem.h"

#include "base/appglobals.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

namespace {

// The window side: one window that the menu belongs to, counting how often it is asked for.
class FakeHost : public WizardHost
{
public:
    // Counting here lets a test tell a menu that was made again from one that was reused.
    QWidget *wizardParent() override
    {
        ++asked;
        return &window;
    }

    QWidget window;
    int asked = 0;
};

// Sends the release alone, without a press, straight to the widget, so the item has to act on the
// release event.
void release(QWidget *widget)
{
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class tst_WizardLauncher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setMakerName(QStringLiteral("Tovenz")); }

    void selectorIsMadeOnceOnTheHostsWindow()
    {
        FakeHost host;
        WizardLauncher launcher(&host);
        // Building the launcher must not touch the host: the window is asked for at the first
        // showSelector().
        QCOMPARE(host.asked, 0);
        QVERIFY(host.window.findChildren<WizardSelector *>().isEmpty());

        launcher.showSelector();
        WizardSelector *selector = launcher.selector();
        QVERIFY(selector);
        QCOMPARE(selector->parentWidget(), &host.window);
        QVERIFY(selector->isVisible());
        QVERIFY(!selector->isModal());

        // A choice hides it; showing it again shows the same menu.
        release(selector->findChild<WizardSelectorItem *>(QStringLiteral("trafoItem")));
        QVERIFY(!selector->isVisible());
        launcher.showSelector();
        launcher.showSelector();
        QCOMPARE(launcher.selector(), selector);
        QVERIFY(selector->isVisible());
        QCOMPARE(host.window.findChildren<WizardSelector *>().size(), 1);
        // Three showSelector() calls still add up to one request, because the kept menu already
        // has its parent.
        QCOMPARE(host.asked, 1);
    }

    void choicesComeOutAfterTheMenuHasGone_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("launch"); // 0 transformer, 1 generator, 2 motor
        QTest::newRow("transformer") << "trafoItem" << 0;
        QTest::newRow("generator") << "generatorItem" << 1;
        QTest::newRow("motor") << "motorItem" << 2;
    }

    void choicesComeOutAfterTheMenuHasGone()
    {
        QFETCH(QString, item);
        QFETCH(int, launch);
        FakeHost host;
        WizardLauncher launcher(&host);
        launcher.showSelector();
        WizardSelector *selector = launcher.selector();
        QList<int> launched;
        QList<bool> visibleAtLaunch;
        // Notes the menu's visibility at the moment of the signal; checking afterwards could not
        // show which came first.
        const auto record = [&](int which) {
            launched << which;
            visibleAtLaunch << selector->isVisible();
        };
        connect(&launcher, &WizardLauncher::launchTrafoWiz, this, [&] { record(0); });
        connect(&launcher, &WizardLauncher::launchGenWiz, this, [&] { record(1); });
        connect(&launcher, &WizardLauncher::launchMotorWiz, this, [&] { record(2); });

        release(selector->findChild<WizardSelectorItem *>(item));
        QCOMPARE(launched, QList<int> {launch});
        QCOMPARE(visibleAtLaunch, QList<bool> {false});
    }

    // The window deletes its children first when it closes down: the launcher then makes no use of the
    // menu it kept, and a later call makes a new one.
    void menuGoneWithItsWindow()
    {
        FakeHost host;
        WizardLauncher launcher(&host);
        launcher.showSelector();
        // Stands in for the window deleting its children; the launcher must notice that its
        // pointer is gone.
        delete launcher.selector();
        launcher.showSelector();
        QVERIFY(launcher.selector());
        QVERIFY(launcher.selector()->isVisible());
        QCOMPARE(host.window.findChildren<WizardSelector *>().size(), 1);
    }

    void disclaimerIsModalAndGoesWhenClosed()
    {
        QPointer<DisclaimerDialog> disclaimer = WizardLauncher::showDisclaimer();
        QVERIFY(disclaimer);
        QVERIFY(!disclaimer->parentWidget());
        QVERIFY(disclaimer->isModal());
        QVERIFY(disclaimer->isVisible());
        QVERIFY(disclaimer->testAttribute(Qt::WA_DeleteOnClose));
        disclaimer->findChild<QPushButton *>()->click();
        // Closing only posts the deletion, and no event loop runs here, so the posted event is
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(disclaimer.isNull());
    }
};

QTEST_MAIN(tst_WizardLauncher)
#include "tst_wizardlauncher.moc"
