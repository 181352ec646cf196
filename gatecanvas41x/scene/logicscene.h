#ifndef GC_LOGICSCENE_H
#define GC_LOGICSCENE_H

#include "gatecanvas_global.h"

#include "data/logicgatedata.h"
#include "dialogs/componentselector.h"
#include "items/logicgate.h"

#include <QGraphicsScene>
#include <QHash>
#include <QPointer>
#include <QScopedPointer>
#include <QSet>
#include <QVector>

namespace GC_NAMESPACE {

class SignalLine;

// The scene of one diagram page: creates elements (palette, records, clipboard) within the
// limits, opens the elements' dialogs, zooms, snaps to the grid and draws it, answers the editing
// keys, and turns the diagram into records, script and used signals.
class LogicScene : public QGraphicsScene
{
    Q_OBJECT
public:
    // The clipboard format of copied elements.
    static const char *const mimeType;
    static constexpr int finePitch = 12;
    static constexpr int coarsePitch = 48;
    static constexpr double zoomFactor = 1.25;
    static constexpr int wheelStep = 120;
    // The index depth of a scene of more elements than largeScene (Qt's own goes deeper).
    static constexpr int largeScene = 1000;
    static constexpr int bspDepthOfLargeScenes = 12;
#if !defined(GATECANVAS_TABBED)
    static constexpr int maxCounterGates = 16;
    static constexpr int maxDelayGates = 16;
#endif

    explicit LogicScene(QObject *parent = nullptr);
    ~LogicScene() override;

    LogicGate *createGate(Gate::GateType type);
    void loadGateData(QVector<LogicGateData> &records);
    // The same, the records taken: those no one else holds are freed as their elements are made.
    void loadGateData(QVector<LogicGateData> &&records);
    QVector<LogicGateData> gateDataList() const;
    QString generateScript(bool *ok);
    QStringList collectUsedSignals() const;
    void refreshSignalTexts();
#if !defined(GATECANVAS_TABBED)
    void moveGates(const QPointF &offset);
    int counterGates() const
    {
        return counterGateCount;
    }
    int delayGates() const
    {
        return delayGateCount;
    }
#endif

    // How many elements (gates, signals, notes) the scene holds; pins and wires are not counted.
    int elementCount() const
    {
        return elements.size();
    }

    // The elements in diagram order: by x, then y, topmost first where both are equal.
    QVector<LogicGate *> elementsInOrder() const;
    // The first and the last of items() (Qt's default order, topmost first), or null in an empty
    // scene, found without listing and sorting every item: a large diagram's views scroll to them.
    QGraphicsItem *topmostItem() const;
    QGraphicsItem *bottommostItem() const;
    static QVector<LogicGate *> diagramOrder(const QList<QGraphicsItem *> &items);

    // The editing keys' operations, also for callers that do not come through a key.
    void copySelection();
    // Pastes the clipboard's elements with the first copied element's origin at the point.
    void paste(const QPointF &at);
    void deleteSelection();
    void selectEverything();

    ComponentSelector *gatePalette();
    QPointF anchor() const
    {
        return paletteAnchor;
    }
    LogicGate *editedElement() const
    {
        return editedGate.data();
    }

public slots:
    // Removes every item. Hides the scene's own clear() so that every caller gets the pending
    // polish delivered first (see deliverPendingPolish()).
    void clear();
    void clearScriptIds();
    void setEditedSignal(QString signal);
    void setEditedDelay(int low, int high);
    void setEditedTrigger(uint trigger);
    void setEditedComparer(uint code, float value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    friend class LogicGate;
    friend class SignalLine;
    // Called by the elements as they enter and leave the scene.
    void elementEntered(LogicGate *gate);
    void elementLeft(LogicGate *gate);
    // The number of the next entry into the scene, of an element or a wire.
    quint64 newEntry()
    {
        return nextEntry++;
    }
    // Qt removes an item that still waits for its polish by a search through every such item:
    // removals in the turn that added the items would cost the square of their number.
    void deliverPendingPolish();
    // Replaces the diagram with the records; `owned`: each record is emptied once its element is made.
    void restore(QVector<LogicGateData> &records, bool owned);
    void finishRestore();
    void deleteEverything(const QVector<SignalLine *> &selectedWires);
    void deleteInSceneOrder(const QVector<LogicGate *> &gates, const QVector<SignalLine *> &wires);
    // Within limits and counted, not yet placed.
    LogicGate *newElement(Gate::GateType type);
    // An element that a record is about to place: no snap is animated for a place it leaves at once.
    LogicGate *createGateForRecord(Gate::GateType type);
    LogicGate *makeGate(Gate::GateType type);
    void openEditor(LogicGate *gate);
    QPointF pointerScenePos() const;

    QScopedPointer<ComponentSelector> palette;
    QPointF paletteAnchor;
    // Guarded: a dialog's result for an element that a clear or load deleted meanwhile is dropped.
    QPointer<LogicGate> editedGate;
    // The elements in the scene, in no order: each knows its place in the list (LogicGate::sceneSlot),
    // which a set of them would take some 30 bytes each more to find. Each keeps the number of its entry
    // (LogicGate::sceneEntry()), as each wire does (SignalLine::sceneEntry()), from the same count: a
    // later entry stacks above an earlier one, as the scene stacks its top-level items of one z-value.
    QVector<LogicGate *> elements;
    quint64 nextEntry = 0;
#if !defined(GATECANVAS_TABBED)
    int counterGateCount = 0;
    int delayGateCount = 0;
#endif
};

} // namespace GC_NAMESPACE

#endif // GC_LOGICSCENE_H
