// The signal registry and the number pools.
#include "registry/numberpool.h"
#include "registry/signalregistry.h"

#include <QTest>

using namespace GC_NAMESPACE;

class tst_SignalRegistry : public QObject
{
    Q_OBJECT

private slots:
    void pool_data();
    void pool();
    void poolsIndependent();
    void usedNames_data();
    void usedNames();
    void values();
    void lists();
    void findText_data();
    void findText();
};

// Each step is "take" (with the number it must return), "use n", "release n" or "has n"/"lacks n".
void tst_SignalRegistry::pool_data()
{
    QTest::addColumn<QStringList>("steps");
    auto steps = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
    QTest::newRow("fresh pool counts up") << steps("take=1 take=2 take=3");
    QTest::newRow("released number comes back") << steps("take=1 take=2 take=3 release=2 take=2 take=4");
    QTest::newRow("used number is skipped") << steps("use=5 take=1 take=2 take=3 take=4 take=6 has=5");
    QTest::newRow("release of a free number") << steps("take=1 release=7 take=2 has=1 lacks=7");
    QTest::newRow("use twice, release once") << steps("use=3 use=3 release=3 lacks=3 take=1 take=2 take=3");
    QTest::newRow("use 0 changes nothing") << steps("use=0 take=1 has=0 release=0 take=2");
    QTest::newRow("lowest gap first") << steps("take=1 take=2 take=3 take=4 release=3 release=1 take=1 take=3 take=5");
    QTest::newRow("numbers a file brings") << steps("use=2147483647 use=-4 use=4194304 has=2147483647 has=-4 "
                                                    "has=4194304 lacks=4194303 release=2147483647 lacks=2147483647 take=1");
    QTest::newRow("far number, then the lowest") << steps("use=4194303 take=1 has=4194303 release=4194303 lacks=4194303");
    QStringList acrossWords;
    for (int n = 1; n <= 130; ++n)
        acrossWords << QStringLiteral("take=%1").arg(n);
    acrossWords << QStringLiteral("release=64") << QStringLiteral("release=127") << QStringLiteral("take=64")
                << QStringLiteral("take=127") << QStringLiteral("take=131") << QStringLiteral("lacks=132");
    QTest::newRow("across words of the table") << acrossWords;
}

void tst_SignalRegistry::pool()
{
    QFETCH(QStringList, steps);
    NumberPool pool;
    for (const QString &step : qAsConst(steps)) {
        const QStringList parts = step.split(QLatin1Char('='));
        const QString op = parts.at(0);
        const int n = parts.at(1).toInt();
        if (op == QLatin1String("take"))
            QCOMPARE(pool.take(), n);
        else if (op == QLatin1String("use"))
            pool.use(n);
        else if (op == QLatin1String("release"))
            pool.release(n);
        else if (op == QLatin1String("has"))
            QVERIFY2(pool.contains(n), qPrintable(step));
        else if (op == QLatin1String("lacks"))
            QVERIFY2(!pool.contains(n), qPrintable(step));
        else
            QFAIL(qPrintable(step));
    }
}

void tst_SignalRegistry::poolsIndependent()
{
    wireNumberPool.clear();
    scriptIdPool.clear();
    QCOMPARE(wireNumberPool.take(), 1);
    QCOMPARE(wireNumberPool.take(), 2);
    QCOMPARE(scriptIdPool.take(), 1);
#if !defined(GATECANVAS_TABBED)
    delayIdPool.clear();
    counterIdPool.clear();
    QCOMPARE(delayIdPool.take(), 1);
    QCOMPARE(counterIdPool.take(), 1);
    QCOMPARE(delayIdPool.take(), 2);
#endif
}

void tst_SignalRegistry::usedNames_data()
{
    QTest::addColumn<QList<QStringList>>("calls");
    QTest::addColumn<QStringList>("expected");
    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("B");
    const QString c = QStringLiteral("C");
    QTest::newRow("duplicates in one call") << QList<QStringList> {{a, b, a}} << QStringList {a, b};
    QTest::newRow("second call appends new names") << QList<QStringList> {{a, b, a}, {c, b}} << QStringList {a, b, c};
    QTest::newRow("nothing") << QList<QStringList> {} << QStringList {};
    QTest::newRow("order of first sight") << QList<QStringList> {{c}, {a, c, b, a}} << QStringList {c, a, b};
}

void tst_SignalRegistry::usedNames()
{
    QFETCH(QList<QStringList>, calls);
    QFETCH(QStringList, expected);
    SignalRegistry::addUsedNames({QStringLiteral("old")});
    SignalRegistry::clearUsedNames();
    for (const QStringList &names : qAsConst(calls))
        SignalRegistry::addUsedNames(names);
    QCOMPARE(SignalRegistry::usedNames(), expected);
}

void tst_SignalRegistry::values()
{
    QMap<QString, SignalRegistry::Value> values;
    values.insert(QStringLiteral("ON"), SignalRegistry::Value(1));
    SignalRegistry::setValues(values);
    QCOMPARE(SignalRegistry::value(QStringLiteral("ON")), SignalRegistry::Value(1));
    QCOMPARE(SignalRegistry::value(QStringLiteral("UNKNOWN")), SignalRegistry::Value(0));
    QVERIFY(!SignalRegistry::hasValue(QStringLiteral("UNKNOWN")));
    SignalRegistry::setValues({});
    QCOMPARE(SignalRegistry::value(QStringLiteral("ON")), SignalRegistry::Value(0));
}

void tst_SignalRegistry::lists()
{
    SignalRegistry::setInputTexts({QStringLiteral("text")});
    SignalRegistry::setInputNames({QStringLiteral("N1"), QStringLiteral("N2")});
    QCOMPARE(SignalRegistry::inputTexts(), QStringList {QStringLiteral("text")});
    QCOMPARE(SignalRegistry::inputNames().size(), 2);
    SignalRegistry::setOutputNames({QStringLiteral("O")});
    SignalRegistry::setAnalogNames({QStringLiteral("AN")});
    QCOMPARE(SignalRegistry::names(SignalRegistry::OutputSignals), QStringList {QStringLiteral("O")});
    QCOMPARE(SignalRegistry::names(SignalRegistry::AnalogSignals), QStringList {QStringLiteral("AN")});
    QVERIFY(SignalRegistry::inputNames() != SignalRegistry::outputNames());
}

void tst_SignalRegistry::findText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << "N1" << true << "One";
    QTest::newRow("beyond the text list shows the name") << "N3" << true << "N3";
    QTest::newRow("unknown") << "X" << false << "";
}

void tst_SignalRegistry::findText()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(QString, text);
    SignalRegistry::setInputNames({QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3")});
    SignalRegistry::setInputTexts({QStringLiteral("One"), QStringLiteral("Two")});
    QString result;
    QCOMPARE(SignalRegistry::findText(SignalRegistry::InputSignals, name, &result), found);
    QCOMPARE(result, text);
    QVERIFY(!SignalRegistry::findText(SignalRegistry::OutputSignals, name, &result));
}

QTEST_GUILESS_MAIN(tst_SignalRegistry)
#include "tst_signalregistry.moc"
