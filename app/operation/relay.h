#ifndef RELAY_H
#define RELAY_H

#include "slotinfo.h"

#include <QObject>

#include <array>

class RelayCard;

// The rear panel's model: one card or none per position. It owns the cards it holds.
class Relay : public QObject
{
    Q_OBJECT

public:
    explicit Relay(QObject *parent = nullptr);
    // The cards still held go with deleteLater(): a widget may still be connected to them.
    ~Relay() override;

    // Deletes the card the slot holds, keeps `card` there (null empties it) and reports it.
    void insertCard(RelayCard *card, Panel::Slot slot, Card::CardState state);
    int cardType(Panel::Slot slot) const;
    RelayCard *card(Panel::Slot slot) const;
    // Empties every position, each reported with a null card.
    void clear();

signals:
    void cardInserted(RelayCard *card, Panel::Slot slot, Card::CardState state);

private:
    static bool isPosition(Panel::Slot slot) { return slot >= 0 && slot < Panel::SlotCount; }

    std::array<RelayCard *, Panel::SlotCount> m_cards {};
};

#endif // RELAY_H
