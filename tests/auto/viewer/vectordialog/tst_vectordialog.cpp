#include "../fakeplothost.h"
#include "../recordfixtures.h"
#include "plotter.h"
#include "vectordialog.h"
#include "vectorwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

class tst_VectorDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void referenceEntries();
    void addAndRemove();
    void cursorHint();
    void boxesWhenShown();

private:
    CFGProperties model;
    FakePlotHost host;
};

void tst_VectorDialog::initTestCase()
{
    QVERIFY(load(model, fixture(QStringLiteral("sine1999.cfg"))));
    host.model = &model;
}

void tst_VectorDialog::form()
{
    VectorDialog d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Vectors"));
    QVERIFY(!d.first());
    d.setMainWindow(&host);
    QVERIFY(d.first());
    // The first diagram cannot be removed.
    QVERIFY(!d.first()->findChild<QToolButton *>(QStringLiteral("toolButton"))->isEnabled());
    QCOMPARE(d.first()->width(), 374);
}

void tst_VectorDialog::referenceEntries()
{
    VectorDialog d;
    d.setMainWindow(&host);
    d.setChannels(model.analogIds);
    auto *combo = d.findChild<QComboBox *>(QStringLiteral("comboBox_reference"));
    // The entries are made when the dialog shows.
    QCOMPARE(combo->count(), 0);
    d.show();
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(0), QStringLiteral("-"));
    QCOMPARE(d.referenceName(), QStringLiteral("-"));
    combo->setCurrentIndex(1);
    QCOMPARE(d.referenceName(), QStringLiteral("IA"));
    // A new record: the boxes are rebuilt unticked and the reference is "-" again.
    d.first()->boxes().at(0)->setChecked(true);
    d.setChannels(model.analogIds);
    QCOMPARE(d.referenceName(), QStringLiteral("-"));
    QVERIFY(!d.first()->boxes().at(0)->isChecked());
}

// Phasors need a cursor: the dialog says so while the plot has none.
void tst_VectorDialog::cursorHint()
{
    VectorDialog d;
    d.setMainWindow(&host);
    d.setChannels(model.analogIds);
    Plotter plot;
    d.setPlotter(&plot);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *hint = d.findChild<QLabel *>(QStringLiteral("label_cursorHint"));
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    QVERIFY(hint->text().contains("cursor"));
    // A cursor is placed with a double click.
    QVERIFY2(hint->text().contains("double-click"), qPrintable(hint->text()));
    plot.cursorTimes << 5.0;
    d.scheduleRedraw();
    QVERIFY(!d.cursorHintShown());
    plot.cursorTimes.clear();
    d.scheduleRedraw();
    QVERIFY(d.cursorHintShown());
}

void tst_VectorDialog::addAndRemove()
{
    Plotter plot;
    VectorDialog d;
    d.setMainWindow(&host);
    d.setPlotter(&plot);
    d.setChannels(model.analogIds);
    auto *add = d.findChild<QToolButton *>(QStringLiteral("toolButton"));
    add->click();
    add->click();
    add->click();
    QCOMPARE(d.extras().size(), 3);
    VectorWidget *second = d.extras().at(1);
    VectorWidget *third = d.extras().at(2);
    QCOMPARE(second->boxes().size(), 2);
    third->boxes().at(1)->setChecked(true);
    // Removing the first extra keeps the others' order and ticks.
    d.extras().at(0)->findChild<QToolButton *>(QStringLiteral("toolButton"))->click();
    QCOMPARE(d.extras(), (QList<VectorWidget *> {second, third}));
    QVERIFY(third->boxes().at(1)->isChecked());
    auto *row = d.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout_vectors"));
    QCOMPARE(row->indexOf(d.first()), 0);
    QCOMPARE(row->indexOf(second), 1);
    QCOMPARE(row->indexOf(third), 2);
    // The removed one goes once its click is handled; a widget not in the list is ignored.
    QTRY_COMPARE(d.findChildren<VectorWidget *>().size(), 3);
    d.deleteWidgetSlot(d.first());
    QVERIFY(d.first());
}

// A record of many channels makes no check boxes while the dialog stays closed; shown, it
// offers every channel.
void tst_VectorDialog::boxesWhenShown()
{
    VectorDialog d;
    d.setMainWindow(&host);
    QStringList names;
    for (int i = 0; i < 3000; ++i)
        names << QStringLiteral("M%1").arg(i + 1);
    d.setChannels(names);
    QCOMPARE(d.findChildren<QCheckBox *>().size(), 0);
    auto *combo = d.findChild<QComboBox *>(QStringLiteral("comboBox_reference"));
    QCOMPARE(combo->count(), 0);
    d.show();
    QCOMPARE(d.findChildren<QCheckBox *>().size(), 3000);
    QCOMPARE(combo->count(), 3001);
    // The next record while shown: its boxes at once.
    d.setChannels(model.analogIds);
    QCOMPARE(d.first()->boxes().size(), 2);
}

QTEST_MAIN(tst_VectorDialog)
#include "tst_vectordialog.moc"
