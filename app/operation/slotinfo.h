#ifndef SLOTINFO_H
#define SLOTINFO_H

#include <QMetaType>
#include <QStringList>

// The value types of the rear panel: where a card sits, how it is drawn and what it shows.
namespace Panel {
// Option slots A to N are 0 to 13, in the order of their slot type parameters; 14 is the base card.
enum Slot {
    SlotA = 0,
    SlotB,
    SlotC,
    SlotD,
    SlotE,
    SlotF,
    SlotG,
    SlotH,
    SlotI,
    SlotJ,
    SlotK,
    SlotL,
    SlotM,
    SlotN,
    BaseCard,
    SlotCount
};
} // namespace Panel

namespace Card {
// Surplus: one more card of its kind than the hardware configuration lists.
enum CardState { Normal = 0, Surplus = 1 };
// The picture variant: the base picture, or the one with the suffix "_s" or "_r".
enum TerminalType { BaseTerminals = 0, STerminals = 1, RTerminals = 2 };

// What a slot holds; the numbers are this program's own.
enum Type {
    NoCard = 0,
    BaseThreeInputs = 1,
    DigitalInputs = 2,
    DigitalOutputs = 3,
    ArcSensor = 4,
    Current = 5,
    Voltage = 6,
    Rtd = 7,
    MaInput = 8,
    MaOutput = 9,
    Serial = 10,
    DoubleLc = 11,
    OptionG = 12,
    OptionH = 13,
    VoltageDigitalInputs = 14,
    BaseTwoInputs = 15,
    HighSpeedOutputs = 16,
    OptionK = 17,
    OptionQ = 18,
};
} // namespace Card

struct SlotInfo
{
    Panel::Slot slot = Panel::SlotA;
    int cardType = Card::NoCard;
    QStringList inputNames;
    QStringList toolTips;
    Card::CardState state = Card::Normal;
    Card::TerminalType terminalType = Card::BaseTerminals;
};

Q_DECLARE_METATYPE(SlotInfo)
Q_DECLARE_METATYPE(Panel::Slot)
Q_DECLARE_METATYPE(Card::CardState)
Q_DECLARE_METATYPE(Card::TerminalType)

#endif // SLOTINFO_H
