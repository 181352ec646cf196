#ifndef GC_SIGNALREGISTRY_H
#define GC_SIGNALREGISTRY_H

#include "gatecanvas_global.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace GC_NAMESPACE {

// What the host tells the editor about the relay: signal names and texts per kind, live values,
// and the list of signals the diagram uses. Library-wide, shared by every editor widget.
namespace SignalRegistry {

#if defined(GATECANVAS_TABBED)
using Value = bool;
#else
using Value = int;
#endif

enum Kind { InputSignals = 0, OutputSignals = 1, AnalogSignals = 2 };

void setInputNames(const QStringList &names);
void setInputTexts(const QStringList &texts);
void setOutputNames(const QStringList &names);
void setOutputTexts(const QStringList &texts);
void setAnalogNames(const QStringList &names);
void setAnalogTexts(const QStringList &texts);
QStringList inputNames();
QStringList inputTexts();
QStringList outputNames();
QStringList outputTexts();
QStringList analogNames();
QStringList analogTexts();

QStringList names(Kind kind);
QStringList texts(Kind kind);
// Finds a name in one kind's lists. When the text list is shorter than the name list the name
// stands in for its missing text, so no text is ever read past the end of its list.
bool findText(Kind kind, const QString &name, QString *text);
// The same over several kinds in turn: the first kind that holds the name gives the text.
bool findText(const QVector<Kind> &kinds, const QString &name, QString *text);

void clearUsedNames();
// Appends the names not yet listed, keeping the first occurrence of each and the order.
void addUsedNames(const QStringList &names);
QStringList usedNames();

void setValues(const QMap<QString, Value> &values);
// The live value of a name, or 0 (false) when there is none; never adds the name.
Value value(const QString &name);
bool hasValue(const QString &name);

} // namespace SignalRegistry
} // namespace GC_NAMESPACE

#endif // GC_SIGNALREGISTRY_H
