#include "items/wirestate.h"

#include "items/signalline.h"

#include <QSet>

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
    t.keyOf.erase(found);
    if (it == t.byKey.end())
        return;
    it->removeOne(wire);
    if (it->isEmpty())
        t.byKey.erase(it);
}

QVector<SignalLine *> takeAll(const QGraphicsScene *scene)
{
    Table &t = table();
    QVector<SignalLine *> wires;
    for (auto it = t.byKey.begin(); it != t.byKey.end();) {
        if (it.key().scene != scene) {
            ++it;
            continue;
        }
        for (SignalLine *wire : qAsConst(it.value())) {
            t.keyOf.remove(wire);
            wires.append(wire);
        }
        it = t.byKey.erase(it);
    }
    return wires;
}

void clear()
{
    table().byKey.clear();
    table().keyOf.clear();
}

} // namespace WaitingWires

namespace WireIndex {

namespace {

struct Index
{
    QHash<int, QVector<SignalLine *>> byNumber;
    QSet<const SignalLine *> living;
};

Index &index()
{
    static Index instance;
    return instance;
}

void take(int number, SignalLine *wire)
{
    if (number == 0)
        return;
    Index &idx = index();
    auto it = idx.byNumber.find(number);
    if (it == idx.byNumber.end())
        return;
    it->removeOne(wire);
    // By key: erasing by iterator looks for the next entry, through every empty bucket between,
    // and the table grows sparse as a diagram's wires go.
    if (it->isEmpty())
        idx.byNumber.remove(number);
}

} // namespace

void add(SignalLine *wire)
{
    index().living.insert(wire);
    if (wire->wireNumber() != 0)
        index().byNumber[wire->wireNumber()].append(wire);
}

void remove(SignalLine *wire)
{
    if (index().living.remove(wire))
        take(wire->wireNumber(), wire);
}

void renumber(SignalLine *wire, int oldNumber, int newNumber)
{
    if (!index().living.contains(wire) || oldNumber == newNumber)
        return;
    take(oldNumber, wire);
    if (newNumber != 0)
        index().byNumber[newNumber].append(wire);
}

QVector<SignalLine *> wires(int number, const QGraphicsScene *scene)
{
    QVector<SignalLine *> result;
    const auto it = index().byNumber.constFind(number);
    if (it == index().byNumber.constEnd())
        return result;
    for (int i = it->size() - 1; i >= 0; --i) {
        if (it->at(i)->scene() == scene)
            result.append(it->at(i));
    }
    return result;
}

bool contains(const SignalLine *wire)
{
    return index().living.contains(wire);
}

} // namespace WireIndex
} // namespace GC_NAMESPACE
