#include "relaycard.h"

RelayCard::RelayCard(int cardType, QObject *parent)
    : QObject(parent)
    , m_cardType(cardType)
{ }
