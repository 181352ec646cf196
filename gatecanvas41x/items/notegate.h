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
    // Runs between line-break chances longer than this wrap anywhere (see followText()).
    static constexpr int longestWrappedWord = 200;

    explicit NoteGate(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    LogicGateData gateData() override;
    void setGateData(const LogicGateData &record) override;

    QGraphicsTextItem *textItem() const { return noteText; }
    // Whether the text has a run of characters without a chance to break a line longer than
    // longestWrappedWord.
    static bool hasLongWord(const QString &text);

private:
    void textSizeChanged();
    void textChanged(int position, int removed, int added);
    void followText(const QString &text);
    void trimToLimit();

    int noteWidth = 120;
    QGraphicsTextItem *noteText = nullptr;
    // The text's height as the bounding rectangle last announced it.
    qreal textHeight = 0;
    // An edit took the text past the limit: where its insertion ended.
    bool trimPending = false;
    int trimEnd = 0;
};

} // namespace GC_NAMESPACE

#endif // GC_NOTEGATE_H
