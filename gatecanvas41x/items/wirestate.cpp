/*
 * Holds the wire state that the whole library shares, and the list of wires that still lack one
 * end. One static table keeps two hashes in step: byKey groups the wires by scene, number and
 * missing end, and keyOf leads from a wire back to its group. add() fills both, and take() and
 * remove() empty both, so a wire stands in both hashes or in neither.
 */
#include "items/wirestate.h"

#include "items/signalline.h"


namespace GC_NAMESPACE {

SignalLine *draggedWire = nullptr;
QMap<int, int> wireScriptIds;
QMap<int, GatePin *> outputPinByWireNumber;

namespace WaitingWires {

namespace {

struct Key
{
    const QGraphicsScene *scene;
    int number;
    End end;
    bool operator==(const Key &other) const
    {
        return scene == other.scene && number == other.number && end == other.end;
    }
};

uint qHash(const Key &key, uint seed = 0)
{
    // Doubling the number leaves its lowest bit for the end: wire 5 gives 10 when it lacks an
    // input and 11 when it lacks an output.
    return ::qHash(quintptr(key.scene), seed) ^ ::qHash(key.number * 2 + int(key.end), seed);
}

struct Table
{
    QHash<Key, QVector<SignalLine *>> byKey;
    // Where each waiting wire is listed.
    QHash<const SignalLine *, Key> keyOf;
};

Table &table()
{
    static Table instance;
    return instance;
}

} // namespace

void add(SignalLine *wire, const QGraphicsScene *scene, End end)
{
    Table &t = table();
    if (t.keyOf.contains(wire))
        return;
    // keyOf stores this key as it is now, so remove() finds the right list even if the wire's
    // number changes later.
    const Key key {scene, wire->wireNumber(), end};
    t.byKey[key].append(wire);
    t.keyOf.insert(wire, key);
}

QVector<SignalLine *> take(const QGraphicsScene *scene, int number, End end)
{
    Table &t = table();
    const auto it = t.byKey.find(Key {scene, number, end});
    if (it == t.byKey.end())
        return {};
    QVector<SignalLine *> wires;
    wires.reserve(it->size());
    // add() appends, so walking from the back turns A, B, C into C, B, A.
    for (int i = it->size() - 1; i >= 0; --i) {
        SignalLine *wire = it->at(i);
        t.keyOf.remove(wire);
        wires.append(wire);
    }
    t.byKey.erase(it);
    return wires;
}

void remove(SignalLine *wire)
{
    Table &t = table();
    const auto found = t.keyOf.find(wire);
    if (found == t.keyOf.end())
        return;
    const auto it = t.byKey.find(found.value());
    // Must come after the lookup above, which reads the key through found; erasing ends that
    // iterator.
    t.keyOf.erase(found);
    if (it == t.byKey.end())
        return;
    it->removeOne(wire);
    if (it->isEmpty())
        t.byKey.erase(it);
}

QVector<SignalLine *> waitingIn(const QGraphicsScene *scene)
{
    QVector<SignalLine *> wires;
    const Table &t = table();
    for (auto it = t.byKey.cbegin(); it != t.byKey.cend(); ++it) {
        if (it.key().scene == scene)
            wires += it.value();
    }
    return wires;
}

bool contains(const SignalLine *wire)
{
    // Only the pointer's value is looked up and the wire is not read, so a deleted wire can be
    // asked about.
    return table().keyOf.contains(wire);
}

void clear()
{
    table().byKey.clear();
    table().keyOf.clear();
}

} // namespace WaitingWires

} // namespace GC_NAMESPACE
