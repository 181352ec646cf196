/*
 * Exercises a proxy model that filters rows by a regular expression per column and lists a
 * column's values, each with a flag for whether that column's own filter lets it through. Qt Test
 * runs init before and cleanup after every test function and data row, so each case starts with an
 * empty source and no filters. A case fills the source, sets filters on the proxy, then checks the
 * visible rows and the value lists.
 */
#include "sortfilterproxymodel.h"

#include <QStandardItemModel>
#include <QtTest>

using namespace sclpanel;

using Values = QList<QPair<QString, bool>>;

class tst_SortFilterProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void valuesAreSortedAndDistinct_data();
    void valuesAreSortedAndDistinct();
    void filtersCombine();
    void invalidPatternMatchesNothing();
    void emptyExpressionRemovesTheFilter_data();
    void emptyExpressionRemovesTheFilter();
    void replacingAFilterTakesItsRole();
    void checkStatesAsText();

private:
    void fill(const QList<QStringList> &rows);
    static QSharedPointer<QRegularExpression> re(const QString &pattern)
    {
        return QSharedPointer<QRegularExpression>::create(pattern);
    }

    QStandardItemModel *source = nullptr;
    SortFilterProxyModel *proxy = nullptr;
};

void tst_SortFilterProxyModel::init()
{
    source = new QStandardItemModel;
    proxy = new SortFilterProxyModel;
    proxy->setSourceModel(source);
}

void tst_SortFilterProxyModel::cleanup()
{
    // The proxy goes first because it still refers to the source; neither has a parent to delete
    // it.
    delete proxy;
    delete source;
}

void tst_SortFilterProxyModel::fill(const QList<QStringList> &rows)
{
    // Clearing first lets a call replace earlier content. Each inner list becomes one row with an
    // item per column, and appendRow passes ownership of the items to the model.
    source->clear();
    for (const QStringList &row : rows) {
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items.append(new QStandardItem(text));
        source->appendRow(items);
    }
}

void tst_SortFilterProxyModel::valuesAreSortedAndDistinct_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("listed");
    // Sorted as plain text the result would be 1, 10, 2; getting 1, 2, 10 needs the digits
    // compared as numbers. The second 2 must be dropped.
    QTest::newRow("numbers by value") << QStringList {"10", "2", "1", "2"} << QStringList {"1", "2", "10"};
    QTest::newRow("case kept apart") << QStringList {"Abc", "abc", "Abc"} << QStringList {"abc", "Abc"};
    QTest::newRow("blank cell") << QStringList {"B", ""} << QStringList {"", "B"};
}

void tst_SortFilterProxyModel::valuesAreSortedAndDistinct()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, listed);
    QList<QStringList> rows;
    for (const QString &t : texts)
        rows.append({t});
    fill(rows);
    const Values values = proxy->columnValues(0, Qt::DisplayRole);
    QStringList got;
    for (const auto &v : values) {
        got.append(v.first);
        QVERIFY(v.second);
    }
    // The collator may put either case first; both must be there once.
    if (QTest::currentDataTag() == QByteArray("case kept apart"))
        std::sort(got.begin(), got.end(),
            [](const QString &a, const QString &b) { return a.toLower() + a < b.toLower() + b; });
    // The sizes are compared first because the set comparison below would hide a value listed
    // twice.
    QCOMPARE(got.size(), listed.size());
    QCOMPARE(QSet<QString>(got.begin(), got.end()), QSet<QString>(listed.begin(), listed.end()));
    if (QTest::currentDataTag() != QByteArray("case kept apart"))
        QCOMPARE(got, listed);
}

void tst_SortFilterProxyModel::filtersCombine()
{
    fill({{"A", "x"}, {"B", "x"}, {"C", "y"}, {"D", "x"}});
    // Column 1 passes A, B and D, column 0 passes A and D; a row must pass both, which leaves two.
    proxy->setColumnFilter(1, Qt::DisplayRole, re("^x$"));
    proxy->setColumnFilter(0, Qt::DisplayRole, re("(^A$)|(^D$)"));
    QCOMPARE(proxy->rowCount(), 2);
    // C is hidden by the other column and not listed; B only by the column's own filter: unchecked.
    QCOMPARE(proxy->columnValues(0, Qt::DisplayRole), (Values {{"A", true}, {"B", false}, {"D", true}}));
    QCOMPARE(proxy->columnValues(1, Qt::DisplayRole), (Values {{"x", true}}));
    // The filters are in force again afterwards.
    QCOMPARE(proxy->rowCount(), 2);
    QCOMPARE(proxy->index(1, 0).data().toString(), QStringLiteral("D"));
}

void tst_SortFilterProxyModel::invalidPatternMatchesNothing()
{
    fill({{"a("}, {"b"}});
    // The unclosed group makes this pattern invalid. The first cell holds exactly the same text,
    // so falling back to a literal search would show one row instead of none.
    proxy->setColumnFilter(0, Qt::DisplayRole, re("a("));
    QCOMPARE(proxy->rowCount(), 0);
    QCOMPARE(proxy->columnValues(0, Qt::DisplayRole), (Values {{"a(", false}, {"b", false}}));
}

void tst_SortFilterProxyModel::emptyExpressionRemovesTheFilter_data()
{
    QTest::addColumn<bool>("null");
    QTest::newRow("null expression") << true;
    QTest::newRow("empty pattern") << false;
}

void tst_SortFilterProxyModel::emptyExpressionRemovesTheFilter()
{
    QFETCH(bool, null);
    fill({{"a"}, {"b"}, {"c"}});
    proxy->setColumnFilter(0, Qt::DisplayRole, re("a"));
    QCOMPARE(proxy->rowCount(), 1);
    proxy->setColumnFilter(0, Qt::DisplayRole, null ? QSharedPointer<QRegularExpression>() : re(QString()));
    QCOMPARE(proxy->rowCount(), 3);
    QVERIFY(!proxy->hasColumnFilter(0));
    // Rows that arrive later meet the filters in force.
    proxy->setColumnFilter(0, Qt::DisplayRole, re("^d"));
    source->appendRow(new QStandardItem(QStringLiteral("dd")));
    QCOMPARE(proxy->rowCount(), 1);
}

void tst_SortFilterProxyModel::replacingAFilterTakesItsRole()
{
    fill({{"a"}, {"b"}});
    source->item(0)->setData(QStringLiteral("tip"), Qt::ToolTipRole);
    proxy->setColumnFilter(0, Qt::DisplayRole, re("b"));
    // If both filters stayed, no row would show: a fails the display pattern b, and b has no
    // tooltip to match tip.
    proxy->setColumnFilter(0, Qt::ToolTipRole, re("tip"));
    QCOMPARE(proxy->rowCount(), 1);
    QCOMPARE(proxy->index(0, 0).data().toString(), QStringLiteral("a"));
    // The column's own filter decides the role of its value list.
    QCOMPARE(proxy->columnValues(0, Qt::DisplayRole), (Values {{"", false}, {"tip", true}}));
}

void tst_SortFilterProxyModel::checkStatesAsText()
{
    fill({{"x"}, {"y"}});
    source->item(0)->setCheckState(Qt::Checked);
    source->item(1)->setCheckState(Qt::Unchecked);
    // Qt::Unchecked is 0 and Qt::Checked is 2; the list holds these numbers as text, in sorted
    // order and not in row order.
    QCOMPARE(proxy->columnValues(0, Qt::CheckStateRole), (Values {{"0", true}, {"2", true}}));
    proxy->setColumnFilter(0, Qt::CheckStateRole, re("(^2$)"));
    QCOMPARE(proxy->rowCount(), 1);
    QCOMPARE(proxy->index(0, 0).data().toString(), QStringLiteral("x"));
}

QTEST_MAIN(tst_SortFilterProxyModel)
#include "tst_sortfilterproxymodel.moc"
