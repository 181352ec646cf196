// The signal chooser: rows per kind, the kind filter, "Show all signals", the search.
#include "dialogs/signalselector.h"
#include "registry/signalregistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "screenshot.h"

using namespace GC_NAMESPACE;

namespace {

QStringList shownTexts(SignalSelector &dialog)
{
    QStringList texts;
    QAbstractItemModel *model = dialog.list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

void select(SignalSelector &dialog, const QString &text)
{
    QAbstractItemModel *model = dialog.list()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == text) {
            dialog.list()->selectionModel()->select(model->index(row, 0), QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
    QFAIL(qPrintable(text));
}

} // namespace

class tst_SignalSelector : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SignalRegistry::setInputNames(
            {QStringLiteral("DIGI_DI1"), QStringLiteral("DIGI_DI2"), QStringLiteral("NO_TEXT")});
        SignalRegistry::setInputTexts({QStringLiteral("Digital input 1"), QStringLiteral("Digital input 2")});
        SignalRegistry::setOutputNames({QStringLiteral("LOGIC_OUT1")});
        SignalRegistry::setOutputTexts({QStringLiteral("LOGIC OUTPUT 1"), QStringLiteral("no name")});
        SignalRegistry::setAnalogNames({QStringLiteral("AN1")});
        SignalRegistry::setAnalogTexts({QStringLiteral("ANALOG 1")});
    }

    void titles_data();
    void titles();
    void kindFilter_data();
    void kindFilter();
    void showAll();
    void search();
    void okEmitsName();
    void okWithoutSelection();
    void cancel();
};

void tst_SignalSelector::titles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("input") << 0 << "Select Input";
    QTest::newRow("output") << 1 << "Select Output";
    QTest::newRow("analog") << 2 << "Select Analog input";
}

void tst_SignalSelector::titles()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    SignalSelector dialog(kind);
    QCOMPARE(dialog.windowTitle(), title);
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.okButtonWidget()->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.cancelButtonWidget()->text(), QStringLiteral("Cancel"));
}

// The shorter of a kind's two lists ends its rows.
void tst_SignalSelector::kindFilter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("input") << 0 << QStringList {"Digital input 1", "Digital input 2"};
    QTest::newRow("output") << 1 << QStringList {"LOGIC OUTPUT 1"};
    QTest::newRow("analog") << 2 << QStringList {"ANALOG 1"};
}

void tst_SignalSelector::kindFilter()
{
    QFETCH(int, kind);
    QFETCH(QStringList, texts);
    SignalSelector dialog(kind);
    QCOMPARE(shownTexts(dialog), texts);
}

void tst_SignalSelector::showAll()
{
#if defined(GATECANVAS_TABBED)
    QSKIP("The tabbed editor's chooser lists one kind only");
#else
    SignalSelector dialog(1);
    QVERIFY(!dialog.showAllBox()->isChecked());
    QCOMPARE(dialog.showAllBox()->text(), QStringLiteral("Show all signals"));
    dialog.showAllBox()->setChecked(true);
    QCOMPARE(shownTexts(dialog), QStringList({"Digital input 1", "Digital input 2", "LOGIC OUTPUT 1", "ANALOG 1"}));
    dialog.showAllBox()->setChecked(false);
    QCOMPARE(shownTexts(dialog), QStringList {"LOGIC OUTPUT 1"});
#endif
}

void tst_SignalSelector::search()
{
    SignalSelector dialog(0);
    dialog.show();
    saveScreenshot(&dialog, QStringLiteral("signalselector"));
    QTest::keyClicks(dialog.filterEdit(), QStringLiteral("INPUT 2"));
    QCOMPARE(shownTexts(dialog), QStringList {"Digital input 2"});
    dialog.filterEdit()->setText(QStringLiteral("digi"));
    QCOMPARE(shownTexts(dialog).size(), 2);
    // The names are not searched, only the texts; a pattern character is taken as it stands.
    dialog.filterEdit()->setText(QStringLiteral("DIGI_DI1"));
    QVERIFY(shownTexts(dialog).isEmpty());
    dialog.filterEdit()->setText(QStringLiteral("input ."));
    QVERIFY(shownTexts(dialog).isEmpty());
    dialog.filterEdit()->clear();
    QCOMPARE(shownTexts(dialog).size(), 2);
}

void tst_SignalSelector::okEmitsName()
{
    SignalSelector dialog(0);
    dialog.show();
    QSignalSpy spy(&dialog, &SignalSelector::signalChosen);
    select(dialog, QStringLiteral("Digital input 2"));
    QTest::mouseClick(dialog.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toString(), QStringLiteral("DIGI_DI2"));
    QVERIFY(!dialog.isVisible());
}

void tst_SignalSelector::okWithoutSelection()
{
    SignalSelector dialog(0);
    dialog.show();
    QSignalSpy spy(&dialog, &SignalSelector::signalChosen);
    QTest::mouseClick(dialog.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QVERIFY(dialog.isVisible());
}

void tst_SignalSelector::cancel()
{
    SignalSelector dialog(0);
    dialog.show();
    QSignalSpy spy(&dialog, &SignalSelector::signalChosen);
    select(dialog, QStringLiteral("Digital input 1"));
    QTest::mouseClick(dialog.cancelButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(tst_SignalSelector)
#include "tst_signalselector.moc"
