/*
 * Drives the CT/VT ratings dialog on a loaded record and checks what reaches the model. Ratings go
 * in as texts, are edited in the table, and turn into channel factors when "Set" is clicked; the
 * texts then held by the dialog are what a saved span carries. The rating rules are also tested
 * directly on CFGProperties, without the dialog. A last test makes sure that the number of widgets
 * doesn't grow with the number of channels.
 */
#include "testpaths.h"
#include "cfgproperties.h"
#include "comtradewriter.h"
#include "ctvtdialog.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool load(CFGProperties &m)
{
    m.path = kxTestData("/records/sine1999.cfg");
    m.init();
    return m.loaded;
}

// Finds the view by its object name, so the name in the dialog must stay the same; the helpers
// below use the result without a null check.
QTableView *table(CTVTDialog &d)
{
    return d.findChild<QTableView *>(QStringLiteral("tableView_ratings"));
}

// Reads the model, not the screen: text still in an open editor doesn't show up here.
QString cell(CTVTDialog &d, int row, int column)
{
    QAbstractItemModel *m = table(d)->model();
    return m->data(m->index(row, column)).toString();
}

// Types into a cell as the user does: the cell's editor opens, takes the text and stays open.
void type(CTVTDialog &d, int row, int column, const QString &text)
{
    QTableView *view = table(d);
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    view->edit(index);
    // The editor is found through the keyboard focus, so the dialog has to be shown and exposed
    // before this is called.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // On failure QVERIFY leaves only this helper; the calling test is marked as failed but runs
    // on.
    QVERIFY(editor);
    editor->selectAll();
    // No Enter follows, so the text isn't committed yet. That happens when another cell becomes
    // current or when the dialog takes it over on "Set".
    QTest::keyClicks(editor, text);
}

QStringList ratingTexts(const QVector<double> &ratings)
{
    QStringList texts;
    // Six significant digits keep 20000 as "20000", whereas 1000000 would become "1e+06".
    for (double r : ratings)
        texts << QString::number(r, 'g', 6);
    return texts;
}

} // namespace

class tst_CTVTDialog : public QObject
{
    Q_OBJECT

private slots:
    void factors_data();
    void factors();
    void dialog();
    void savedSpanCarriesRatings();
    void manyChannelsNoWidgets();
};

// Channel 0 of the record holds secondary values (1000/5), channel 1 primary ones (20000/100).
void tst_CTVTDialog::factors_data()
{
    // For a secondary channel toPrimary is primary / secondary, 400/1 = 400, and toSecondary is 1.
    // For a primary channel toPrimary is 1 and toSecondary is secondary / primary, 100/20000 =
    // 0.005.
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("primary");
    QTest::addColumn<double>("secondary");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("toPrimary");
    QTest::addColumn<double>("toSecondary");
    QTest::newRow("S 400/1") << 0 << 400.0 << 1.0 << true << 400.0 << 1.0;
    QTest::newRow("P 20000/100") << 1 << 20000.0 << 100.0 << true << 1.0 << 0.005;
    QTest::newRow("S record's own") << 0 << 1000.0 << 5.0 << true << 200.0 << 1.0;
    // A rating of 0 is refused, and the factors from loading stay: 1000/5 = 200 and 1.
    QTest::newRow("S secondary 0") << 0 << 400.0 << 0.0 << false << 200.0 << 1.0;
    QTest::newRow("P primary 0") << 1 << 0.0 << 100.0 << false << 1.0 << 0.005;
    QTest::newRow("no such channel") << 7 << 400.0 << 1.0 << false << 0.0 << 0.0;
}

void tst_CTVTDialog::factors()
{
    QFETCH(int, channel);
    QFETCH(double, primary);
    QFETCH(double, secondary);
    QFETCH(bool, accepted);
    QFETCH(double, toPrimary);
    QFETCH(double, toSecondary);
    CFGProperties m;
    QVERIFY(load(m));
    const QVector<float> samples = m.analogChannels.at(0).values();
    QCOMPARE(m.applyRatings(channel, primary, secondary), accepted);
    // Skips the row with channel 7, where at() would be out of range. Its two expected factors are
    // only placeholders.
    if (channel < m.analogChannels.size()) {
        QCOMPARE(m.analogChannels.at(channel).toPrimary, toPrimary);
        QCOMPARE(m.analogChannels.at(channel).toSecondary, toSecondary);
    }
    // Only the factors change: ratings, samples and phasors stay as read.
    QCOMPARE(m.primaryRatings.at(0), 1000.0);
    QCOMPARE(m.analogChannels.at(0).primaryRating, 1000.0);
    QCOMPARE(m.analogChannels.at(0).values(), samples);
}

void tst_CTVTDialog::dialog()
{
    CFGProperties m;
    QVERIFY(load(m));
    CTVTDialog d;
    d.setModel(&m);
    QCOMPARE(d.windowTitle(), QStringLiteral("Rescale CTVT"));
    d.setChannels(m.analogIds, ratingTexts(m.primaryRatings), ratingTexts(m.secondaryRatings));
    // Created after the channels are set, so only signals from the clicks below are counted.
    QSignalSpy changed(&d, &CTVTDialog::scaleChanged);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));

    QAbstractItemModel *rows = table(d)->model();
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->columnCount(), 3);
    QCOMPARE(rows->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Signal"));
    QCOMPARE(rows->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Primary"));
    QCOMPARE(rows->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Secondary"));
    QCOMPARE(cell(d, 0, 0), QStringLiteral("IA"));
    QVERIFY(!(rows->flags(rows->index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(cell(d, 0, 1), QStringLiteral("1000"));
    QCOMPARE(cell(d, 1, 2), QStringLiteral("100"));
    auto *set = d.findChild<QPushButton *>(QStringLiteral("pushButton_Set"));
    auto *close = d.findChild<QPushButton *>(QStringLiteral("pushButton_Close"));
    QVERIFY(set && close);

    // Set without edits: the record's own factors.
    QTest::mouseClick(set, Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m.analogChannels.at(0).toPrimary, 200.0);
    QCOMPARE(m.analogChannels.at(1).toSecondary, 0.005);

    // Moving on to the next cell commits this edit, so only the last of the three is still open
    // when "Set" is clicked.
    type(d, 0, 1, QStringLiteral("400"));
    type(d, 1, 1, QStringLiteral("abc")); // not a number: the row keeps its last ratings
    type(d, 0, 2, QStringLiteral("1"));   // still open in its editor when "Set" comes
    QTest::mouseClick(set, Qt::LeftButton);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(m.analogChannels.at(0).toPrimary, 400.0);
    QCOMPARE(m.analogChannels.at(0).toSecondary, 1.0);
    QCOMPARE(m.analogChannels.at(1).toSecondary, 0.005);
    // The rejected "abc" is gone from the table too: the row shows the last valid rating again.
    QCOMPARE(cell(d, 1, 1), QStringLiteral("20000"));
    QCOMPARE(d.primaryTexts, (QStringList {QStringLiteral("400"), QStringLiteral("20000")}));

    // An edit closed without "Set" is dropped when the dialog comes back.
    rows->setData(rows->index(0, 1), QStringLiteral("800"));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    // Showing the dialog again brings back the ratings last set, so 800 never reaches the model's
    // factors.
    d.show();
    QCOMPARE(cell(d, 0, 1), QStringLiteral("400"));
    QCOMPARE(m.analogChannels.at(0).toPrimary, 400.0);

    d.clearChannels();
    QCOMPARE(rows->rowCount(), 0);
    QVERIFY(d.primaryTexts.isEmpty());
}

void tst_CTVTDialog::savedSpanCarriesRatings()
{
    CFGProperties m;
    QVERIFY(load(m));
    CTVTDialog d;
    d.setModel(&m);
    d.setChannels(m.analogIds, ratingTexts(m.primaryRatings), ratingTexts(m.secondaryRatings));
    d.show();
    QAbstractItemModel *rows = table(d)->model();
    // Writes straight to the table's model, which needs no focus or open editor.
    rows->setData(rows->index(0, 1), QStringLiteral("400"));
    rows->setData(rows->index(0, 2), QStringLiteral("1"));
    QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("pushButton_Set")), Qt::LeftButton);

    QTemporaryDir dir;
    QString error;
    const QString out = dir.filePath(QStringLiteral("span.cfg"));
    QVERIFY2(ComtradeWriter::writeSpan(m, out, 0, 100, d.primaryTexts, d.secondaryTexts, &error), qPrintable(error));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // The flag is still S: a span keeps its secondary values and just records the new ratings,
    // while a save as primary would turn it into P.
    QVERIFY2(lines.at(2).endsWith(",400.000000,1.000000,S"), lines.at(2).constData());
    QVERIFY2(lines.at(3).endsWith(",20000.000000,100.000000,P"), lines.at(3).constData());
}

// A record of many analog channels: the rows are the model's, not a label and two edits each.
void tst_CTVTDialog::manyChannelsNoWidgets()
{
    CTVTDialog d;
    // Counted before there are any rows, as the base for the comparisons below.
    const int widgetsAlone = d.findChildren<QWidget *>().size();
    QStringList names, primaries, secondaries;
    for (int i = 0; i < 20000; ++i) {
        names << QStringLiteral("M%1").arg(i + 1);
        primaries << QStringLiteral("1");
        secondaries << QStringLiteral("1");
    }
    d.setChannels(names, primaries, secondaries);
    QCOMPARE(table(d)->model()->rowCount(), 20000);
    QCOMPARE(d.findChildren<QWidget *>().size(), widgetsAlone);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(cell(d, 19999, 0), QStringLiteral("M20000"));
    // Showing the table may add a few widgets of the view's own, but nothing near the 60000 that
    // three per channel would make.
    QVERIFY(d.findChildren<QWidget *>().size() < widgetsAlone + 10);
}

// The dialog is a widget, so this test needs a full QApplication, not just a core one.
QTEST_MAIN(tst_CTVTDialog)
#include "tst_ctvtdialog.moc"
