// The rear panel's controller on values put into the sample relay's value cache: the records it
// makes of the slot codes and the hardware configuration text.

#include "operation/relaycontroller.h"

#include "operationtest.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Feeds slot codes and a hardware text into the value cache of a fake host, lets a fresh
// controller read them and compares the records it emits. init builds a new host before each test
// and data row; setPanel then overwrites the leading slots and the text, and read runs the
// controller for one case size and collects its signals in order. The slots come first and the
// base card last, as slot 14. Input and output numbers run on from card to card after those of the
// base card, so one slot's code shifts the names in later slots.
class tst_RelayController : public QObject
{
    Q_OBJECT

private:
    // One directory serves all tests of the run. It is declared before the host, so it is
    // destroyed after it and outlives the host working in it.
    QTemporaryDir m_dir;
    std::unique_ptr<operationtest::FakeHost> m_host;

    // Puts the slot codes from slot A on and the hardware text into the cache.
    void setPanel(const QList<int> &codes, const QString &hardware)
    {
        // Slots past the end of the list keep what the host already holds: six codes set A to F
        // and leave G to N as they were. Index 0 gives SYS_SLOT_A_TYPE, index 5 SYS_SLOT_F_TYPE.
        for (int i = 0; i < codes.size(); ++i) {
            const QByteArray name = "SYS_SLOT_" + QByteArray(1, char('A' + i)) + "_TYPE";
            m_host->pages->setValue(name.constData(), QString::number(codes.at(i)));
        }
        m_host->pages->setValue("DEV_HWCONF_1", hardware);
    }

    QList<SlotInfo> read(int caseSize)
    {
        RelayController controller(m_host.get());
        controller.setSlotRange(caseSize);
        QList<SlotInfo> records;
        // The lambda fills a local list, so just the records emitted while readSlots runs are
        // returned. The controller dies with this call, and its connection with it.
        connect(&controller, &RelayController::addCard, this, [&](const SlotInfo &si) { records << si; });
        controller.readSlots();
        return records;
    }

    static QStringList numbered(const char *format, int first, int last)
    {
        QStringList names;
        for (int n = first; n <= last; ++n)
            names << QString::fromLatin1(format).arg(n);
        return names;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The new host is built before the assignment destroys the old one, so for a moment both
        // exist on the same directory.
        m_host = std::make_unique<operationtest::FakeHost>(m_dir.path());
        QVERIFY(m_host->isValid());
    }

    void mixedCardsRecordByRecord()
    {
        setPanel({4, 4, 5, 0, 2, 18}, QStringLiteral("KX410-3A1B-0BC"));
        const QList<SlotInfo> records = read(0);
        // Checked first because the loop below indexes the expected lists by record: six slots,
        // empty D included, plus the base card.
        QCOMPARE(records.size(), 7);
        const QList<int> types {2, 2, 3, 0, 5, 16, 1};
        // The second input card, in B, and the card of code 18 in F are surplus (1); the first
        // input card and the one output card are not.
        const QList<int> states {0, 1, 0, 0, 0, 1, 0};
        for (int i = 0; i < records.size(); ++i) {
            QCOMPARE(int(records.at(i).slot), i == 6 ? 14 : i);
            QCOMPARE(records.at(i).cardType, types.at(i));
            QCOMPARE(int(records.at(i).state), states.at(i));
            QCOMPARE(int(records.at(i).terminalType), 0);
            QCOMPARE(records.at(i).toolTips.size(), records.at(i).inputNames.size());
        }
        // The base card has DI1 to DI3 and OUT1 to OUT5, so A starts at DI4 and, with eight inputs
        // a card, B at DI12; the output card in C starts at OUT6.
        QCOMPARE(records.at(0).inputNames, numbered("DI%1", 4, 11));
        QCOMPARE(records.at(1).inputNames, numbered("DI%1", 12, 19));
        QCOMPARE(records.at(2).inputNames, numbered("OUT%1", 6, 10));
        QVERIFY(records.at(3).inputNames.isEmpty());
        QVERIFY(records.at(4).inputNames.isEmpty());
        QCOMPARE(records.at(5).inputNames, numbered("HSO%1", 1, 3));
        QCOMPARE(records.at(6).inputNames, numbered("DI%1", 1, 3) + numbered("OUT%1", 1, 5) + numbered("HSO%1", 1, 3));
        // The user texts of the sample relay, empty where an input has none.
        QCOMPARE(records.at(0).toolTips.value(0), QStringLiteral("Remote block"));
        QCOMPARE(records.at(0).toolTips.value(1), QString());
        QCOMPARE(records.at(0).toolTips.value(2), QString());
        // The base card's texts follow its names: index 0 is DI1, 3 is OUT1 after three inputs,
        // and 8 is HSO1 after five outputs.
        QCOMPARE(records.at(6).toolTips.value(0), QStringLiteral("CB closed"));
        QCOMPARE(records.at(6).toolTips.value(3), QStringLiteral("Trip coil"));
        QCOMPARE(records.at(6).toolTips.value(8), QStringLiteral("Fast trip"));
    }

    void caseSizeChoosesTheSlots_data()
    {
        QTest::addColumn<int>("caseSize");
        QTest::addColumn<int>("slotCount");
        QTest::newRow("0: A to F") << 0 << 6;
        QTest::newRow("1: A to N") << 1 << 14;
        // The numbers do not grow with the case: 2 has fewer slots than 1. An unknown number such
        // as 7 is read like 0.
        QTest::newRow("2: A to J") << 2 << 10;
        QTest::newRow("other: A to F") << 7 << 6;
    }

    void caseSizeChoosesTheSlots()
    {
        QFETCH(int, caseSize);
        QFETCH(int, slotCount);
        // The sample's codes: G to N hold serial, HSO, RTD, LC and the option cards.
        const QList<SlotInfo> records = read(caseSize);
        QCOMPARE(records.size(), slotCount + 1);
        QCOMPARE(int(records.at(slotCount - 1).slot), slotCount - 1);
        QCOMPARE(int(records.last().slot), 14);
        // One type per slot from A to N; a smaller case compares just the leading ones. An empty
        // slot, like B and D here, still gets a record, with type 0.
        const QList<int> types {2, 0, 3, 0, 6, 5, 10, 16, 7, 11, 12, 13, 17, 18};
        for (int i = 0; i < slotCount; ++i)
            QCOMPARE(records.at(i).cardType, types.at(i));
    }

    void caseSizeOfTheRelay_data()
    {
        QTest::addColumn<bool>("series450");
        QTest::addColumn<QString>("frameSize");
        QTest::addColumn<int>("caseSize");
        // The frame size counts for the 450 alone: "2" gives case 0 on the older series but case 2
        // on the 450. Without a frame size the 450 gets case 1, as with frame 3.
        QTest::newRow("older series") << false << "2" << 0;
        QTest::newRow("450, frame 1") << true << "1" << 0;
        QTest::newRow("450, frame 2") << true << "2" << 2;
        QTest::newRow("450, frame 3") << true << "3" << 1;
        QTest::newRow("450, no frame size") << true << "" << 1;
    }

    void caseSizeOfTheRelay()
    {
        QFETCH(bool, series450);
        QFETCH(QString, frameSize);
        QFETCH(int, caseSize);
        QCOMPARE(RelayController::caseSizeOf(series450, frameSize), caseSize);
    }

    // Input and output cards are counted apart: C is the third card but the first output card, so
    // it stays normal, while B and D are the second of their kind and become surplus.
    void k549LimitsToOneCardEach()
    {
        setPanel({4, 4, 5, 5, 0, 0}, QStringLiteral("KX410-3A1B-K549BBBCCC"));
        const QList<SlotInfo> records = read(0);
        QCOMPARE(records.size(), 7);
        QCOMPARE(int(records.at(0).state), 0);
        QCOMPARE(int(records.at(1).state), 1);
        QCOMPARE(int(records.at(2).state), 0);
        QCOMPARE(int(records.at(3).state), 1);
    }

    void voltageInputCardTakesFourNumbers()
    {
        setPanel({13, 4, 0, 0, 0, 0}, QStringLiteral("KX410-3A1B-K557B"));
        const QList<SlotInfo> records = read(0);
        // Code 13 becomes type 14 here because the text holds K557. The card takes DI4 to DI7, so
        // the input card in B starts at DI8.
        QCOMPARE(records.at(0).cardType, 14);
        QCOMPARE(int(records.at(0).state), 0);
        QCOMPARE(records.at(0).inputNames, numbered("DI%1", 4, 7));
        QCOMPARE(records.at(1).cardType, 2);
        QCOMPARE(records.at(1).inputNames, numbered("DI%1", 8, 15));
        // The voltage and input card does not count among the input cards.
        QCOMPARE(int(records.at(1).state), 0);
    }

    void code13WithoutTheOptionIsNoCard()
    {
        setPanel({13, 4, 0, 0, 0, 0}, QStringLiteral("KX410-3A1B-B"));
        const QList<SlotInfo> records = read(0);
        // With the same codes but no K557 in the text, slot A uses up no input numbers, and B
        // starts at DI4 instead of DI8.
        QCOMPARE(records.at(0).cardType, 0);
        QVERIFY(records.at(0).inputNames.isEmpty());
        QCOMPARE(records.at(1).inputNames, numbered("DI%1", 4, 11));
    }

    void optionWordSetsTheFlags()
    {
        // Sixth character E: two base inputs; fourth D: both terminal variants.
        setPanel({4, 2, 3, 0, 0, 0}, QStringLiteral("KX410-3A1B-00AD0E-B"));
        const QList<SlotInfo> records = read(0);
        // Two base inputs instead of three move the first card's start from DI4 to DI3.
        QCOMPARE(records.at(0).inputNames, numbered("DI%1", 3, 10));
        // One letter gives different variants by card: 1 for codes 4 and 3 and for the base card,
        // 2 for code 2.
        QCOMPARE(int(records.at(0).terminalType), 1);
        QCOMPARE(int(records.at(1).terminalType), 2);
        QCOMPARE(int(records.at(2).terminalType), 1);
        QCOMPARE(records.last().cardType, 15);
        QCOMPARE(int(records.last().terminalType), 1);
        QCOMPARE(records.last().inputNames.mid(0, 3), QStringList({"DI1", "DI2", "OUT1"}));
    }

    void emptyCacheEmitsNothing()
    {
        m_host->databaseClient()->clearValues();
        // Not even the base card gets a record once the values are gone.
        QVERIFY(read(0).isEmpty());
    }

    void emptyHardwareTextMakesCountedCardsSurplus()
    {
        setPanel({4, 5, 8, 18, 9, 0}, QString());
        const QList<SlotInfo> records = read(0);
        QCOMPARE(records.size(), 7);
        // Each of these cards is the first of its kind, so it is the missing text and not a
        // duplicate that makes it surplus.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(int(records.at(i).state), 1);
        // mA input cards are never counted.
        QCOMPARE(int(records.at(4).state), 0);
    }
};

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included after
// it.
QTEST_MAIN(tst_RelayController)
#include "tst_relaycontroller.moc"
