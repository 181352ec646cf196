#include "shell/base/appglobals.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"
#include "wizard/wizardselector.h"
#include "wizard/wizardselectoritem.h"

#include <QStandardPaths>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

class tst_MainWindowWizards : public QObject
{
    Q_OBJECT

private:
    static QList<WizardSelector *> selectors(MainWindow &w)
    {
        return w.findChildren<WizardSelector *>(QString(), Qt::FindDirectChildrenOnly);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        setMakerName(QStringLiteral("Tovenz"));
        setProductName(QStringLiteral("KalventoWizardsTest"));
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        MainWindow::setDeviceDiscovery(probe.localPort(), false);
    }

    void cleanup() { setEdition(EditionOwn); }

    // The documentation command's icon comes from the wizards' resources.
    void documentationIconIsStillThere()
    {
        MainWindow w;
        const QImage expected = QIcon(QStringLiteral(":/res/info.png")).pixmap(32).toImage();
        QVERIFY(!expected.isNull());
        QCOMPARE(w.form()->actionKX_400_Documentation->icon().pixmap(32).toImage(), expected);
    }

    void wizardCommandOpensTheSelector()
    {
        MainWindow w;
        Ui_MainWindow *f = w.form();
        QVERIFY(MainWindow::isAnswered(f->actionWizard));
        QVERIFY(f->actionWizard->isEnabled());
        QVERIFY(selectors(w).isEmpty());

        f->actionWizard->trigger();
        QCOMPARE(selectors(w).size(), 1);
        WizardSelector *selector = selectors(w).first();
        QVERIFY(selector->isVisible());
        QVERIFY(!selector->isModal());
        QCOMPARE(selector->parentWidget(), &w);

        // A choice hides it; the command shows the same one again.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(selector->findChild<WizardSelectorItem *>(QStringLiteral("motorItem")), &release);
        QVERIFY(!selector->isVisible());
        f->actionWizard->trigger();
        f->actionWizard->trigger();
        QCOMPARE(selectors(w).size(), 1);
        QCOMPARE(selectors(w).first(), selector);
        QVERIFY(selector->isVisible());
    }

    void editionsThatHideTheCommandKeepHidingIt_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<bool>("visible");
        QTest::newRow("own") << int(EditionOwn) << true;
        QTest::newRow("Lumo") << int(EditionLumo) << true;
        QTest::newRow("Orvo") << int(EditionOrvo) << false;
        QTest::newRow("Varda") << int(EditionVarda) << true;
        QTest::newRow("Salvint") << int(EditionSalvint) << false;
    }

    void editionsThatHideTheCommandKeepHidingIt()
    {
        QFETCH(int, edition);
        QFETCH(bool, visible);
        setEdition(edition);
        MainWindow w;
        QCOMPARE(w.form()->actionWizard->isVisible(), visible);
    }
};

QTEST_MAIN(tst_MainWindowWizards)
#include "tst_mainwindowwizards.moc"
