/*
 * Keeps a picture of the relay's back in step with incoming slot descriptions: an unchanged card
 * is refreshed through its own signals, while a changed type puts a new card, or none, into Relay,
 * whose cardInserted signal is connected to the view's newCard.
 */
#include "rearpaneldialog.h"

#include "base/dialogkeys.h"

#include "relay.h"
#include "relaycard.h"
#include "relayview.h"

#include <QVBoxLayout>

RearPanelDialog::RearPanelDialog(QWidget *parent)
    : QDialog(parent)
    , m_relay(new Relay(this))
    , m_view(new RelayView)
{
    qRegisterMetaType<SlotInfo>("SlotInfo");
    setWindowTitle(tr("Rear Panel"));
    connect(m_relay, &Relay::cardInserted, m_view, &RelayView::newCard);
    auto *layout = new QVBoxLayout;
    layout->addWidget(m_view);
    setLayout(layout);
    resize(600, 600);
    DialogKeys::guard(this);
}

void RearPanelDialog::reset(int caseSize)
{
    m_view->setCaseSize(caseSize);
    m_relay->clear();
}

void RearPanelDialog::setCardData(SlotInfo si)
{
    if (si.slot < 0 || si.slot >= Panel::SlotCount)
        return;
    const int held = m_relay->cardType(si.slot);
    if (held == si.cardType) {
        if (held == Card::NoCard)
            return;
        RelayCard *card = m_relay->card(si.slot);
        emit card->inputNameschanged(si.inputNames);
        emit card->toolTipsChanged(si.toolTips);
        emit card->stateChanged(si.state);
        emit card->terminalTypeChanged(si.terminalType);
        return;
    }
    if (si.cardType == Card::NoCard) {
        m_relay->insertCard(nullptr, si.slot, si.state);
        return;
    }
    auto *card = new RelayCard(si.cardType);
    m_relay->insertCard(card, si.slot, si.state);
    // Sent after the insertion, since a signal emitted before anything is connected to the card is
    // lost; the state has already gone in with insertCard.
    emit card->inputNameschanged(si.inputNames);
    emit card->toolTipsChanged(si.toolTips);
    emit card->terminalTypeChanged(si.terminalType);
}
