#include "items/wirestate.h"

#include "items/signalline.h"

#include <QSet>

namespace GC_NAMESPACE {

SignalLine *draggedWire = nullptr;
QMap<int, int> wireScriptIds;
QMap<int, GatePin *> outputPinByWireNumber;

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
