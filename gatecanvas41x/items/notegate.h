#ifndef GC_NOTEGATE_H
#define GC_NOTEGATE_H

#include "items/logicgate.h"

class QGraphicsTextItem;

namespace GC_NAMESPACE {

// A free-text note: no pins, no script line; its text is edited in place and travels in the
// record's note text.
class NoteGate : public LogicGate
{
    Q_OBJECT
public:
    explicit NoteGate(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    LogicGateData gateData() override;
    void setGateData(const LogicGateData &record) override;

    QGraphicsTextItem *textItem() const { return noteText; }

private:
    void textSizeChanged();

    int noteWidth = 120;
    QGraphicsTextItem *noteText = nullptr;
    // The text's height as the bounding rectangle last announced it.
    qreal textHeight = 0;
};

} // namespace GC_NAMESPACE

#endif // GC_NOTEGATE_H
