#ifndef RELAYVIEW_H
#define RELAYVIEW_H

#include "slotinfo.h"

#include <QPixmap>
#include <QWidget>

#include <array>

class AbstractCard;
class RelayCard;

// The picture of the relay's case with one widget per card at its slot.
class RelayView : public QWidget
{
    Q_OBJECT

public:
    explicit RelayView(QWidget *parent = nullptr);

    void setCaseSize(int caseSize);
    int caseSizeShown() const { return caseSize; }
    // Deletes the widget at `slot` and puts `card` there (null empties it).
    void placeCard(AbstractCard *card, Panel::Slot slot);
    AbstractCard *cardAt(Panel::Slot slot) const;
    // The top-left corner of a widget of `size` placed at `slot`.
    QPoint slotPosition(Panel::Slot slot, const QSize &size) const;

public slots:
    void newCard(RelayCard *card, Panel::Slot slot, Card::CardState state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static AbstractCard *createWidget(int cardType);
    void removeCard(Panel::Slot slot);

    int caseSize = 0;
    QPixmap background;
    std::array<AbstractCard *, Panel::SlotCount> cards {};
};

#endif // RELAYVIEW_H
