#ifndef GC_WIRESTATE_H
#define GC_WIRESTATE_H

#include "gatecanvas_global.h"

#include <QHash>
#include <QMap>
#include <QVector>

class QGraphicsScene;

namespace GC_NAMESPACE {

class GatePin;
class SignalLine;

// The wire being drawn, or null. A wire clears it when it is destroyed, by whatever route.
extern SignalLine *draggedWire;
// Wire number -> script number, so that all wires of one number share one script number.
extern QMap<int, int> wireScriptIds;
// Wire number -> output pin, filled while stored pin records are restored; emptied by the scene
// after each load or paste. A pin takes itself out when it is destroyed.
extern QMap<int, GatePin *> outputPinByWireNumber;

// Wires that stored pin records made with one end only, waiting for the pin of their number at the
// other end: by scene and number, those that lack an input end and those that lack an output end, in
// the order they were made. A pin restoring a record takes the waiting wires at once instead of
// looking through every wire of its number. Emptied with outputPinByWireNumber after each load or
// paste; a wire leaves it when a pin takes it or when it is destroyed.
namespace WaitingWires {
enum End { LacksInput, LacksOutput };
void add(SignalLine *wire, const QGraphicsScene *scene, End end);
// The wires of the number in the scene that lack that end, newest first; they wait no more.
QVector<SignalLine *> take(const QGraphicsScene *scene, int number, End end);
void remove(SignalLine *wire);
// Every wire waiting in the scene (they have one end only). A wire leaves when it is destroyed:
// what it says of a wire deleted since, contains() tells.
QVector<SignalLine *> waitingIn(const QGraphicsScene *scene);
bool contains(const SignalLine *wire);
void clear();
} // namespace WaitingWires

} // namespace GC_NAMESPACE

#endif // GC_WIRESTATE_H
