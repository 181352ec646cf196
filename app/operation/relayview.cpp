/*
 * Draws the picture of the relay's case and keeps one child widget per slot on top of it.
 * newCard() creates the widget for a card's type, connects it to the RelayCard that feeds it, and
 * passes it to placeCard(), which replaces the slot's old widget and positions the new one. The
 * case size affects the background and where the base card goes, so it has to be set before the
 * cards are placed.
 */
#include "relayview.h"

#include "operationresources.h"
#include "relaycard.h"
#include "relaycards.h"

#include <QPainter>

RelayView::RelayView(QWidget *parent)
    : QWidget(parent)
{
    initOperationResources();
    background.load(QStringLiteral(":/images/relay/relay.png"));
    resize(background.size());
}

// A size outside 0 to 2 is stored but keeps the old picture, and slotPosition() then puts the base
// card at (0, 0). Widgets already placed are not moved.
void RelayView::setCaseSize(int caseSize)
{
    this->caseSize = caseSize;
    static const char *const pictures[]
        = {":/images/relay/relay.png", ":/images/relay/relay_450.png", ":/images/relay/relay_430.png"};
    if (caseSize >= 0 && caseSize <= 2)
        background.load(QString::fromLatin1(pictures[caseSize]));
    setMinimumSize(background.size());
    update();
}

AbstractCard *RelayView::cardAt(Panel::Slot slot) const
{
    return slot >= 0 && slot < Panel::SlotCount ? cards[size_t(slot)] : nullptr;
}

// Two slots share a column, even ones in the upper row and odd ones in the lower: slot 3 lands at
// 43 + 75 * 1 = 118, 287. The base card is centred on a point that depends on the case: 101 by 51
// pixels in case 0 gives 325 - 50 = 275 and 341 - 25 = 316.
QPoint RelayView::slotPosition(Panel::Slot slot, const QSize &size) const
{
    if (slot >= 0 && slot < Panel::BaseCard)
        return QPoint(43 + 75 * (slot / 2), slot % 2 == 0 ? 35 : 287);
    QPoint centre;
    switch (caseSize) {
    case 0:
        centre = QPoint(325, 341);
        break;
    case 1:
        centre = QPoint(660, 331);
        break;
    case 2:
        centre = QPoint(510, 331);
        break;
    default:
        return QPoint(0, 0);
    }
    return centre - QPoint((size.width() - 1) / 2, (size.height() - 1) / 2);
}

// Clears the entry after deleting, so that cardAt() returns null and a second call does no harm.
void RelayView::removeCard(Panel::Slot slot)
{
    if (slot < 0 || slot >= Panel::SlotCount)
        return;
    delete cards[size_t(slot)];
    cards[size_t(slot)] = nullptr;
}

// Takes ownership of the widget in every case, deleting it when the slot is out of range. It must
// not be the widget already in that slot, which is deleted before the new one is stored.
void RelayView::placeCard(AbstractCard *card, Panel::Slot slot)
{
    if (slot < 0 || slot >= Panel::SlotCount) {
        delete card;
        return;
    }
    removeCard(slot);
    cards[size_t(slot)] = card;
    if (!card)
        return;
    card->setParent(this);
    card->move(slotPosition(slot, card->size()));
    // setParent() hides a widget, so it has to be shown again explicitly.
    card->show();
}

// The widget has no parent yet; placeCard() gives it one. Types without a class of their own, such
// as OptionG or OptionK, become a MegaCard that is told its type.
AbstractCard *RelayView::createWidget(int cardType)
{
    switch (cardType) {
    case Card::BaseThreeInputs:
        return new DefaultCard;
    case Card::DigitalInputs:
        return new DICard;
    case Card::DigitalOutputs:
        return new DOCard;
    case Card::ArcSensor:
        return new ArcCard;
    case Card::Current:
        return new CurrentCard;
    case Card::Voltage:
        return new VoltageCard;
    case Card::Rtd:
        return new RTDCard;
    case Card::MaInput:
        return new MaInCard;
    case Card::MaOutput:
        return new MaOutCard;
    case Card::Serial:
        return new SerialCard;
    case Card::DoubleLc:
        return new DoubleLCCard;
    case Card::VoltageDigitalInputs:
        return new VoltageDiCard;
    case Card::BaseTwoInputs:
        return new DefaultCard2;
    case Card::HighSpeedOutputs:
        return new HsoCard;
    default:
        return new MegaCard(cardType);
    }
}

void RelayView::newCard(RelayCard *card, Panel::Slot slot, Card::CardState state)
{
    if (!card || card->cardType() <= Card::NoCard) {
        removeCard(slot);
        return;
    }
    const int type = card->cardType();
    AbstractCard *widget = createWidget(type);
    const bool megaCard = qobject_cast<MegaCard *>(widget) != nullptr;
    const bool variants = !megaCard && type != Card::Rtd && type != Card::Serial && type != Card::DoubleLc
        && type != Card::VoltageDigitalInputs;
    if (!megaCard) {
        // The widget is the receiver, so Qt drops these connections when removeCard() deletes it.
        connect(card, &RelayCard::toolTipsChanged, widget, &AbstractCard::setToolTips);
        connect(card, &RelayCard::inputNameschanged, widget, &AbstractCard::setInputNames);
    }
    connect(card, &RelayCard::stateChanged, widget, &AbstractCard::setState);
    if (variants)
        connect(card, &RelayCard::terminalTypeChanged, widget, &AbstractCard::setTerminalType);
    if (type == Card::DigitalInputs || type == Card::DigitalOutputs || type == Card::HighSpeedOutputs)
        widget->setState(state);

    if (type != Card::Current) {
        placeCard(widget, slot);
        return;
    }
    // The current card's picture covers its own column and the one to its left: it is drawn one
    // column to the left, except in the first column, which has none.
    removeCard(slot);
    // Two slots back is the same row one column to the left: a current card in SlotE is stored and
    // drawn at SlotC, replacing what was there. Slots must therefore arrive in ascending order, as
    // emitSlots() sends them; a later report for SlotC would delete the current card.
    placeCard(widget, slot >= Panel::SlotC && slot < Panel::BaseCard ? Panel::Slot(slot - 2) : slot);
}

void RelayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, background);
}
