#include "relay.h"

#include "relaycard.h"

Relay::Relay(QObject *parent)
    : QObject(parent)
{ }

Relay::~Relay()
{
    for (int slot = Panel::SlotCount - 1; slot >= 0; --slot) {
        if (m_cards[size_t(slot)])
            m_cards[size_t(slot)]->deleteLater();
    }
}

void Relay::insertCard(RelayCard *card, Panel::Slot slot, Card::CardState state)
{
    if (!isPosition(slot)) {
        delete card;
        return;
    }
    RelayCard *&held = m_cards[size_t(slot)];
    delete held;
    held = card;
    emit cardInserted(card, slot, state);
}

int Relay::cardType(Panel::Slot slot) const
{
    const RelayCard *held = card(slot);
    return held ? held->cardType() : Card::NoCard;
}

RelayCard *Relay::card(Panel::Slot slot) const
{
    return isPosition(slot) ? m_cards[size_t(slot)] : nullptr;
}

void Relay::clear()
{
    for (int slot = 0; slot < Panel::SlotCount; ++slot) {
        delete m_cards[size_t(slot)];
        m_cards[size_t(slot)] = nullptr;
        emit cardInserted(nullptr, Panel::Slot(slot), Card::Normal);
    }
}
