/*
 * Keeps the host's signal names, texts and live values, and the names the diagram uses, in one
 * static struct behind free functions. A setter replaces a whole list or map, and a getter returns
 * a value of its own that later setters leave alone. Name and text are paired by index, so both
 * lists of a kind must have the same order. The used names are gathered in steps: clear them, add
 * each element's names, then read the list.
 */
#include "registry/signalregistry.h"

#include <QSet>

namespace GC_NAMESPACE {
namespace SignalRegistry {

namespace {

struct Lists
{
    // Indexed by Kind, so a further kind needs a further slot here and in texts.
    QStringList names[3];
    QStringList texts[3];
    QStringList used;
    // Holds the same names as used, for a quick membership test; used keeps their order. The two
    // must change together.
    QSet<QString> usedSet;
    QMap<QString, Value> values;
};

Lists &lists()
{
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static Lists instance;
    return instance;
}

} // namespace

void setInputNames(const QStringList &names)
{
    lists().names[InputSignals] = names;
}

void setInputTexts(const QStringList &texts)
{
    lists().texts[InputSignals] = texts;
}

void setOutputNames(const QStringList &names)
{
    lists().names[OutputSignals] = names;
}

void setOutputTexts(const QStringList &texts)
{
    lists().texts[OutputSignals] = texts;
}

void setAnalogNames(const QStringList &names)
{
    lists().names[AnalogSignals] = names;
}

void setAnalogTexts(const QStringList &texts)
{
    lists().texts[AnalogSignals] = texts;
}

QStringList inputNames()
{
    return lists().names[InputSignals];
}

QStringList inputTexts()
{
    return lists().texts[InputSignals];
}

QStringList outputNames()
{
    return lists().names[OutputSignals];
}

QStringList outputTexts()
{
    return lists().texts[OutputSignals];
}

QStringList analogNames()
{
    return lists().names[AnalogSignals];
}

QStringList analogTexts()
{
    return lists().texts[AnalogSignals];
}

QStringList names(Kind kind)
{
    return lists().names[kind];
}

QStringList texts(Kind kind)
{
    return lists().texts[kind];
}

bool findText(Kind kind, const QString &name, QString *text)
{
    // The first match counts: a name listed twice gives the text of its first place.
    const int index = lists().names[kind].indexOf(name);
    // On failure the caller's text stays as it was.
    if (index < 0)
        return false;
    const QStringList &kindTexts = lists().texts[kind];
    *text = index < kindTexts.size() ? kindTexts.at(index) : name;
    return true;
}

bool findText(const QVector<Kind> &kinds, const QString &name, QString *text)
{
    for (Kind kind : kinds) {
        if (findText(kind, name, text))
            return true;
    }
    return false;
}

void clearUsedNames()
{
    lists().used.clear();
    lists().usedSet.clear();
}

void addUsedNames(const QStringList &names)
{
    Lists &l = lists();
    for (const QString &name : names) {
        if (!l.usedSet.contains(name)) {
            l.usedSet.insert(name);
            l.used.append(name);
        }
    }
}

QStringList usedNames()
{
    return lists().used;
}

void setValues(const QMap<QString, Value> &values)
{
    lists().values = values;
}

Value value(const QString &name)
{
    // A missing name and a name whose value is 0 look the same here; hasValue() tells them apart.
    return lists().values.value(name, Value(0));
}

bool hasValue(const QString &name)
{
    return lists().values.contains(name);
}

} // namespace SignalRegistry
} // namespace GC_NAMESPACE
