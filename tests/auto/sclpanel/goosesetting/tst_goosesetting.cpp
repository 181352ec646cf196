/*
 * Pins down the bit layout of the GOOSE input words, when a setting counts as valid, and how input
 * numbers are read from addresses and looked up in a list. GooseSetting joins the two words,
 * field3 and field4, with an input number and an ExtRef, whose internal address yields a number of
 * its own. Numbers run from 1 to 64 for lookup, and -1 stands for none.
 */
#include "extref.h"
#include "gooseinputfield3.h"
#include "gooseinputfield4.h"
#include "goosesettings.h"

#include "../common/scltestutil.h"

#include <QtTest>

using namespace sclpanel;

class tst_GooseSetting : public QObject
{
    Q_OBJECT

private slots:
    void fieldBits();
    void validity();
    void inputNumber_data();
    void inputNumber();
    void extRefFromElement();
    void findGooseInput();
    void range();
};

// Layout of the first word: APPID in bits 0-15, data index in bits 16-22, quality flag in bit 23,
// data type from bit 24. Setters cut off what does not fit, so an oversized value cannot spill
// into its neighbour: 0x12345 is stored as 0x2345.
void tst_GooseSetting::fieldBits()
{
    GooseInputField3 f;
    f.setAppId(0x12345);
    QCOMPARE(f.appId(), 0x2345u);
    QCOMPARE(f.value(), 0x2345u);

    // 130 is 0x82; its low seven bits are 2. The dropped eighth bit would land on bit 23, so the
    // flag is set first and checked afterwards.
    f.setNextIndexQuality(1);
    f.setDataIdx(130);
    QCOMPARE(f.dataIdx(), 2u);
    QCOMPARE(f.nextIndexQuality(), 1u);
    // The lowest bit alone counts: 2 clears the flag and 3 sets it.
    f.setNextIndexQuality(2);
    QCOMPARE(f.nextIndexQuality(), 0u);
    QCOMPARE(f.dataIdx(), 2u);
    f.setNextIndexQuality(3);
    QCOMPARE(f.nextIndexQuality(), 1u);

    f.setDataType(GooseDataType::FloatingPoint);
    QCOMPARE(f.dataType(), GooseDataType::FloatingPoint);
    // Unknown is stored as Boolean, whose code is 0. The word is then 0x2345 + 0x20000 + 0x800000
    // = 0x822345.
    f.setDataType(GooseDataType::Unknown);
    QCOMPARE(f.dataType(), GooseDataType::Boolean);
    QCOMPARE(f.value(), 0x2345u | (2u << 16) | (1u << 23));

    // Bits above the named fields survive every field setter.
    GooseInputField3 high;
    high.setValue(1u << 26);
    high.setAppId(0xFFFF);
    high.setDataIdx(127);
    high.setNextIndexQuality(1);
    high.setDataType(GooseDataType::Unsigned);
    // Unsigned is 2 in bits 24-25, just below the foreign bit 26. Together the word is 0x06FFFFFF.
    QCOMPARE(high.value(), (1u << 26) | 0xFFFFu | (127u << 16) | (1u << 23) | (2u << 24));
    // setValue() replaces the whole word, bit 26 included, unlike the field setters.
    high.setValue(5);
    QCOMPARE(high.value(), 5u);

    GooseInputField4 f4;
    QCOMPARE(f4.confRev(), 0u);
    f4.setConfRev(0xFFFFFFFFu);
    QCOMPARE(f4.confRev(), 0xFFFFFFFFu);
}

// Validity depends on the raw first word being non-zero, not on its decoded parts: bit 26 alone
// makes a setting valid although APPID, index, flag and type all read as 0. A confRev or a control
// block reference does not.
void tst_GooseSetting::validity()
{
    GooseSetting s;
    QVERIFY(!s.isValid());
    QCOMPARE(s.inputNumber(), -1);
    s.field3().setValue(1u << 26);
    QVERIFY(s.isValid());
    QCOMPARE(s.field3().appId(), 0u);
    QCOMPARE(s.field3().dataIdx(), 0u);
    QCOMPARE(s.field3().nextIndexQuality(), 0u);
    QCOMPARE(s.field3().dataType(), GooseDataType::Boolean);
    GooseSetting t;
    t.field4().setConfRev(9);
    t.setGooseControlBlockRef(QStringLiteral("X"));
    QVERIFY(!t.isValid());
}

// The number is taken from the fourth of five parts separated by slashes. Empty parts count, so
// "//ST/Ind3/stVal" still has Ind3 in fourth place. Anything after the digits spoils it, and 123
// shows that no upper limit applies here.
void tst_GooseSetting::inputNumber_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("number");
    QTest::newRow("Ind5") << QStringLiteral("Relay/GIGGIO1/ST/Ind5/stVal") << 5;
    QTest::newRow("Ind64") << QStringLiteral("Relay/GIGGIO1/ST/Ind64/stVal") << 64;
    QTest::newRow("Ind123") << QStringLiteral("Relay/GIGGIO1/ST/Ind123/stVal") << 123;
    QTest::newRow("Ind5a") << QStringLiteral("Relay/GIGGIO1/ST/Ind5a/stVal") << -1;
    QTest::newRow("four parts") << QStringLiteral("Relay/GIGGIO1/ST/Ind5") << -1;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("empty parts") << QStringLiteral("//ST/Ind3/stVal") << 3;
    QTest::newRow("no digit") << QStringLiteral("Relay/GIGGIO1/ST/Ind/stVal") << -1;
    QTest::newRow("quality") << QStringLiteral("Relay/GIGGIO1/ST/Ind12/q") << 12;
}

void tst_GooseSetting::inputNumber()
{
    QFETCH(QString, address);
    QFETCH(int, number);
    ExtRef e;
    e.setInternalAddress(address);
    QCOMPARE(e.gooseInputNumber(), number);
}

// The description keeps its outer blanks, and the input number comes from intAddr (Ind5), not from
// doName (Ind1).
void tst_GooseSetting::extRefFromElement()
{
    const auto doc = scltest::parseText(
        "<ExtRef iedName=\"P\" prefix=\"\" ldInst=\"L\" lnClass=\"GGIO\" lnInst=\"1\" doName=\"Ind1\" "
        "daName=\"stVal\" intAddr=\"Relay/GIGGIO1/ST/Ind5/stVal\" serviceType=\"GOOSE\" desc=\" d \"/>");
    const ExtRef e(doc->childNodes().first());
    QCOMPARE(e.iedName(), QStringLiteral("P"));
    QCOMPARE(e.ldInst(), QStringLiteral("L"));
    QCOMPARE(e.lnClass(), QStringLiteral("GGIO"));
    QCOMPARE(e.lnInst(), QStringLiteral("1"));
    QCOMPARE(e.doName(), QStringLiteral("Ind1"));
    QCOMPARE(e.daName(), QStringLiteral("stVal"));
    QCOMPARE(e.serviceType(), QStringLiteral("GOOSE"));
    QCOMPARE(e.description(), QStringLiteral(" d "));
    QCOMPARE(e.gooseInputNumber(), 5);
    QVERIFY(ExtRef().iedName().isEmpty());
}

void tst_GooseSetting::findGooseInput()
{
    GooseSettings list;
    for (int n : {0, 65, 7, 7}) {
        GooseSetting s;
        s.setInputNumber(n);
        // The APPID is the position in the list, 1 to 4, which tells the two settings numbered 7
        // apart.
        s.field3().setAppId(list.size() + 1);
        list.append(s);
    }
    // 0 and 65 are in the list but outside the range, so the lookup answers with an empty setting,
    // just as it does for the absent 8.
    QCOMPARE(list.findGooseInput(0).inputNumber(), -1);
    QVERIFY(!list.findGooseInput(0).isValid());
    QCOMPARE(list.findGooseInput(65).inputNumber(), -1);
    QCOMPARE(list.findGooseInput(7).inputNumber(), 7);
    // Of two equal numbers the first in the list wins: APPID 3, not 4.
    QCOMPARE(list.findGooseInput(7).field3().appId(), 3u);
    QCOMPARE(list.findGooseInput(8).inputNumber(), -1);
}

// The end is exclusive: 64 is the last usable number, and loops run while the number is below 65.
void tst_GooseSetting::range()
{
    QCOMPARE(GooseSetting::inputNumberBegin(), 1);
    QCOMPARE(GooseSetting::inputNumberEnd(), 65);
}

// No widgets are used, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(tst_GooseSetting)
#include "tst_goosesetting.moc"
