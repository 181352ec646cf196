/*
 * Checks how an order code text is decoded into an error code, a frame, free slots and card
 * counts. decode_data() turns the lines of a fixture file into test rows, and decode() builds an
 * OrderCode from the row's text and compares its getters with the remaining columns. texts() works
 * on fixed codes and covers the split into hardware part and software options, the text put
 * together again, and copying.
 */
#include "testpaths.h"
#include "paramdb/ordercode.h"

#include <QFile>
#include <QMap>
#include <QtTest>

class tst_OrderCode : public QObject
{
    Q_OBJECT

private slots:
    // Every row of the fixture: error code, frame, free slots, CPU DI mode and all card counts.
    void decode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("freeSlots");
        QTest::addColumn<int>("cpuDi");
        QTest::addColumn<QString>("counts");

        QFile file(kxTestData("/ordercode/ordercodes.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QStringList f = line.split('|');
            // Five fields are required. The sixth, the card counts, may be left out: f.value(5)
            // then gives an empty text, and decode() expects 0 for every card.
            QVERIFY2(f.size() >= 5, qPrintable(line));
            QString text = f[0].trimmed();
            if (text == "<empty>")
                text.clear();
            // Frame and CPU DI mode are compared as character codes, so a field "A" expects 65 and
            // a field "0" expects 48, not 0. Both fields need at least one character, because
            // at(0) must not be called on an empty string.
            QTest::newRow(qPrintable(text.isEmpty() ? QString("empty") : text))
                << text << f[1].trimmed().toInt() << int(f[2].trimmed().at(0).unicode()) << f[3].trimmed().toInt()
                << int(f[4].trimmed().at(0).unicode()) << f.value(5).trimmed();
        }
    }

    void decode()
    {
        QFETCH(QString, text);
        QFETCH(int, error);
        QFETCH(int, frame);
        QFETCH(int, freeSlots);
        QFETCH(int, cpuDi);
        QFETCH(QString, counts);

        const OrderCode code(text);
        QCOMPARE(code.errorCode(), error);
        QCOMPARE(code.isValid(), error == OrderCode::NoError);
        QCOMPARE(code.frameSize(), frame);
        QCOMPARE(code.availableSlots(), freeSlots);
        QCOMPARE(code.cpuDiMode(), cpuDi);

        QMap<QString, int> expected;
        bool one = false;
        bool is40x = false;
        // The counts column is a blank-separated list such as "I=2 DI=1 ONE". The two bare words
        // set flags; other tokens are split at "=" into card name and number.
        for (const QString &token : counts.split(' ', Qt::SkipEmptyParts)) {
            if (token == "ONE")
                one = true;
            else if (token == "40x")
                is40x = true;
            else
                expected.insert(token.section('=', 0, 0), token.section('=', 1).toInt());
        }
        QCOMPARE(code.isKxOne(), one);
        QCOMPARE(code.is40x(), is40x);
        const QMap<QString, int> actual = {
            {"I", code.currentCards()},       {"V", code.voltageCards()},       {"U0", code.u0Cards()},
            {"DI", code.diCards()},           {"DO", code.doCards()},           {"ARC", code.arcCards()},
            {"ARCF", code.arcFiberCards()},   {"RTD", code.rtdCards()},         {"RJ45", code.ethRj45Cards()},
            {"FIB", code.ethFiberCards()},    {"SFP", code.ethSfpCards()},      {"RED", code.redundantEthCards()},
            {"COM", code.comCards()},         {"MAO", code.maOutCards()},       {"MAIN", code.mainCards()},
            {"HSO", code.hsoCards()},
        };
        // A card name that the row leaves out is expected to be 0, so a row lists just the cards
        // its code has.
        for (auto it = actual.begin(); it != actual.end(); ++it)
            QVERIFY2(it.value() == expected.value(it.key(), 0),
                     qPrintable(QString("%1: %2, expected %3").arg(it.key()).arg(it.value()).arg(expected.value(it.key()))));
    }

    void texts()
    {
        const OrderCode plain("KX-KF16-AAAAAB-BC");
        QCOMPARE(plain.hardwarePart(), QString("KX-KF16-AAAAAB-BC"));
        QVERIFY(plain.softwareOptions().isEmpty());
        QVERIFY(plain.softwareOptionList().isEmpty());
        // The text put together again carries the "+" even when no option follows it.
        QCOMPARE(plain.orderCodeText(), QString("KX-KF16-AAAAAB-BC+"));
        QCOMPARE(plain.deviceType(), QString("KF16"));

        const OrderCode options("KX-ONE-36AAAAAD-BC+IEC++MODBUS");
        // Two plus signs in a row hold an empty option between them. It keeps its place in the
        // list, so the joined text equals what was entered.
        QCOMPARE(options.softwareOptionList(), QStringList({"IEC", "", "MODBUS"}));
        QCOMPARE(options.softwareOptions(), QString("IEC++MODBUS"));
        QCOMPARE(options.orderCodeText(), QString("KX-ONE-36AAAAAD-BC+IEC++MODBUS"));

        // A copy carries every field.
        const OrderCode copy = options;
        QCOMPARE(copy.currentCards(), 2);
        QVERIFY(copy.isValid() && copy.isKxOne());

        // A CPU DI mode character beyond Latin-1 reads 0.
        QCOMPARE(OrderCode(QString("KX-KF14-AAAAA") + QChar(0x20AC) + "-").cpuDiMode(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_OrderCode)
#include "tst_ordercode.moc"
