/*
 * Drives a LogicalNodeFilterPopup through its child widgets and checks the list it shows and the
 * signals it sends. The tests feed pairs of value and selected flag to setValues(), then type in
 * the line edit, change check states through the list's model or click a button. OK turns the
 * checked rows into one regular expression, sent with the column number set in init(). The popup
 * is built and shown afresh for each test function and data row, so no state passes from one to
 * the next.
 */
#include "logicalnodefilterpopup.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace sclpanel;

using Values = QList<QPair<QString, bool>>;
// QTest::addColumn() and QFETCH need the type known to the meta-type system. The alias keeps the
// comma inside QPair away from the macro, which would take it for a second argument.
Q_DECLARE_METATYPE(Values)

class tst_LogicalNodeFilterPopup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void patterns_data();
    void patterns();
    void listShowsValuesAndSelection();
    void clearingTheSearchRestoresTheStates();
    void selectAllFollowsTheValues();
    void toolButtonsHideAndEmit();

private:
    // Asks the view each time, so the helpers still work if the popup gives its list view another
    // model.
    QAbstractItemModel *list() const { return popup->findChild<QListView *>()->model(); }
    QLineEdit *search() const { return popup->findChild<QLineEdit *>(); }
    QPushButton *button(const QString &text) const;
    QStringList shown() const;
    QList<int> states() const;
    void setState(const QString &text, Qt::CheckState state);

    LogicalNodeFilterPopup *popup = nullptr;
};

void tst_LogicalNodeFilterPopup::init()
{
    // QSignalSpy stores signal arguments by meta type, so the sort order is registered before a
    // spy on sort() is made.
    qRegisterMetaType<Qt::SortOrder>();
    popup = new LogicalNodeFilterPopup;
    // The tests expect this number back as the first argument of filter() and sort().
    popup->setColumn(3);
    // Shown from the start, so that a later check for an invisible popup proves that the click hid
    // it.
    popup->showPopup();
}

void tst_LogicalNodeFilterPopup::cleanup()
{
    delete popup;
    popup = nullptr;
}

QPushButton *tst_LogicalNodeFilterPopup::button(const QString &text) const
{
    for (QPushButton *b : popup->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    // The match is on the exact text, so a changed label ends here with a null pointer.
    return nullptr;
}

QStringList tst_LogicalNodeFilterPopup::shown() const
{
    QStringList texts;
    for (int row = 0; row < list()->rowCount(); ++row)
        texts.append(list()->index(row, 0).data().toString());
    return texts;
}

QList<int> tst_LogicalNodeFilterPopup::states() const
{
    QList<int> result;
    for (int row = 0; row < list()->rowCount(); ++row)
        result.append(list()->index(row, 0).data(Qt::CheckStateRole).toInt());
    return result;
}

// Sets the state through the model rather than by a mouse click. A failed check in here returns
// from this helper only: the test is marked as failed, but its remaining lines still run.
void tst_LogicalNodeFilterPopup::setState(const QString &text, Qt::CheckState state)
{
    for (int row = 0; row < list()->rowCount(); ++row) {
        const QModelIndex index = list()->index(row, 0);
        if (index.data().toString() == text) {
            QVERIFY(list()->setData(index, state, Qt::CheckStateRole));
            return;
        }
    }
    QFAIL(qPrintable("no row " + text));
}

void tst_LogicalNodeFilterPopup::patterns_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QStringList>("unchecked");
    QTest::addColumn<bool>("emits");
    QTest::addColumn<QString>("pattern");

    // An int, because QTest compares the type of each streamed value with that of its column, and
    // the enum would not match.
    const int display = Qt::DisplayRole;
    // Each checked value becomes one anchored alternative, and the blank value becomes ^$. B is
    // unchecked and leaves no trace.
    QTest::newRow("A and blank selected") << Values {{"A", true}, {"B", false}, {"", true}} << display << QString()
                                          << QStringList() << true << "(^A$)|(^$)";
    QTest::newRow("all checked") << Values {{"A", true}, {"B", true}} << display << QString() << QStringList() << true
                                 << QString();
    // An empty selection still emits, with the same empty pattern as a full one.
    QTest::newRow("none checked") << Values {{"A", false}, {"B", false}} << display << QString() << QStringList()
                                  << true << QString();
    // The search ignores case and checks what it finds: B was passed as unselected, yet it alone
    // ends up in the pattern.
    QTest::newRow("search b") << Values {{"A", true}, {"B", false}} << display << "b" << QStringList() << true
                              << "(^B$)";
    // The value must be escaped: as a bare expression, 1.5* would also match 15, with the dot
    // taking the 5 and the star taking nothing.
    QTest::newRow("literal value") << Values {{"1.5*", true}, {"15", false}} << display << QString() << QStringList()
                                   << true << "(^1\\.5\\*$)";
    // The pattern holds the raw value 2, the number of Qt::Checked, and not the label that the
    // list shows for it.
    QTest::newRow("check-box column") << Values {{"0", false}, {"2", true}} << int(Qt::CheckStateRole) << QString()
                                      << QStringList() << true << "(^2$)";
    QTest::newRow("blanks unchecked") << Values {{"", true}, {"A", true}, {"B", true}} << display << QString()
                                      << QStringList {"(Blanks)"} << true << "(^A$)|(^B$)";
    // With no row left to choose from, OK closes the popup without emitting, so the pattern column
    // is not looked at.
    QTest::newRow("search without match")
        << Values {{"A", true}, {"B", true}} << display << "zz" << QStringList() << false << QString();
}

void tst_LogicalNodeFilterPopup::patterns()
{
    QFETCH(Values, values);
    QFETCH(int, role);
    QFETCH(QString, searchText);
    QFETCH(QStringList, unchecked);
    QFETCH(bool, emits);
    QFETCH(QString, pattern);

    // The values come first, then the search, then the unchecking, because setState() finds only
    // rows that the list shows at that moment.
    popup->setValues(values, role);
    if (!searchText.isEmpty())
        search()->setText(searchText);
    for (const QString &text : unchecked)
        setState(text, Qt::Unchecked);
    // Created after the preparation, so that only signals caused by OK are counted.
    QSignalSpy filter(popup, &LogicalNodeFilterPopup::filter);
    button(QStringLiteral("OK"))->click();
    QVERIFY(!popup->isVisible());
    QCOMPARE(filter.count(), emits ? 1 : 0);
    if (emits) {
        QCOMPARE(filter.at(0).at(0).toInt(), 3);
        const auto regex = filter.at(0).at(1).value<QSharedPointer<QRegularExpression>>();
        QVERIFY(regex);
        QCOMPARE(regex->pattern(), pattern);
        // Unlike the search, the resulting filter tells upper from lower case.
        QVERIFY(!(regex->patternOptions() & QRegularExpression::CaseInsensitiveOption));
    }
}

void tst_LogicalNodeFilterPopup::listShowsValuesAndSelection()
{
    popup->setValues({{"A", true}, {"B", false}, {"", true}}, Qt::DisplayRole);
    QCOMPARE(shown(), (QStringList {"(Select All)", "A", "B", "(Blanks)"}));
    // The first entry belongs to "(Select All)", which is partial because B is unchecked.
    QCOMPARE(states(), (QList<int> {Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked, Qt::Checked}));

    // The second call must replace the earlier rows. Here the text names the value and the check
    // mark tells whether it is selected, so the row "Unchecked" is itself checked.
    popup->setValues({{"0", true}, {"2", false}}, Qt::CheckStateRole);
    QCOMPARE(shown(), (QStringList {"(Select All)", "Unchecked", "Checked"}));
    QCOMPARE(states(), (QList<int> {Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked}));

    // Without values the "(Select All)" row remains, and it counts as checked.
    popup->setValues({}, Qt::DisplayRole);
    QCOMPARE(states(), (QList<int> {Qt::Checked}));
}

void tst_LogicalNodeFilterPopup::clearingTheSearchRestoresTheStates()
{
    popup->setValues({{"Ab", true}, {"b", false}, {"C", false}}, Qt::DisplayRole);
    search()->setText(QStringLiteral("B"));
    QCOMPARE(shown(), (QStringList {"(Select All)", "Ab", "b"}));
    // The search checks its matches, so b is checked although it was passed as unselected.
    QCOMPARE(states(), (QList<int> {Qt::Checked, Qt::Checked, Qt::Checked}));
    search()->setText(QString());
    QCOMPARE(shown(), (QStringList {"(Select All)", "Ab", "b", "C"}));
    // The states from before the search are back: Ab alone is checked, which makes "(Select All)"
    // partial.
    QCOMPARE(states(), (QList<int> {Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked, Qt::Unchecked}));

    // A search that matches nothing hides the whole list; the next opening shows it again.
    search()->setText(QStringLiteral("x"));
    QCOMPARE(list()->rowCount(), 0);
    popup->showPopup();
    QCOMPARE(search()->text(), QString());
    QCOMPARE(list()->rowCount(), 4);
}

void tst_LogicalNodeFilterPopup::selectAllFollowsTheValues()
{
    popup->setValues({{"A", false}, {"B", false}}, Qt::DisplayRole);
    setState(QStringLiteral("(Select All)"), Qt::Checked);
    // Checking "(Select All)" passes its state on to the value rows; the steps below go the other
    // way, from the values up to it.
    QCOMPARE(states(), (QList<int> {Qt::Checked, Qt::Checked, Qt::Checked}));
    setState(QStringLiteral("A"), Qt::Unchecked);
    QCOMPARE(states().first(), int(Qt::PartiallyChecked));
    setState(QStringLiteral("B"), Qt::Unchecked);
    QCOMPARE(states().first(), int(Qt::Unchecked));
}

void tst_LogicalNodeFilterPopup::toolButtonsHideAndEmit()
{
    QSignalSpy sort(popup, &LogicalNodeFilterPopup::sort);
    QSignalSpy clear(popup, &LogicalNodeFilterPopup::clear);
    const auto buttons = popup->findChildren<QToolButton *>();
    // Checked before the buttons are picked by position, where 1 is the descending sort and 2 is
    // clear.
    QCOMPARE(buttons.size(), 3);
    buttons.at(1)->click();
    QVERIFY(!popup->isVisible());
    QCOMPARE(sort.count(), 1);
    QCOMPARE(sort.at(0).at(0).toInt(), 3);
    QCOMPARE(sort.at(0).at(1).toInt(), int(Qt::DescendingOrder));
    // The sort click hid the popup, so it is opened again for the last check to mean something.
    popup->showPopup();
    buttons.at(2)->click();
    QCOMPARE(clear.count(), 1);
    QVERIFY(!popup->isVisible());
}

QTEST_MAIN(tst_LogicalNodeFilterPopup)
#include "tst_logicalnodefilterpopup.moc"
