#include "script/scriptwriter.h"

#include "items/gatepin.h"
#include "items/logicgate.h"
#include "items/signalline.h"

#include <QCoreApplication>

namespace GC_NAMESPACE {
namespace ScriptWriter {

namespace {

const QString wirePrefix = QStringLiteral("LOGIC_WIRE_");

QString fail(bool *ok, const char *message)
{
    *ok = false;
    return QCoreApplication::translate("LogicGate", message);
}

} // namespace

QString gateLines(LogicGate *gate, bool *ok, const QString &keyword, ArgumentForm form, const QString &tail)
{
    bool dummy = true;
    if (!ok)
        ok = &dummy;
    GatePin *output = gate->outputPin;
    if (!output || !output->isConnected())
        return fail(ok, QT_TRANSLATE_NOOP("LogicGate", "Output is not connected."));

    QString lines;
    bool wireWritten = false;
    const QStringList outputs = output->connectionNames();
    for (const QString &name : outputs) {
        if (name.isEmpty())
            return fail(ok, QT_TRANSLATE_NOOP("LogicGate", "Output signal is not defined."));
        if (name.startsWith(wirePrefix)) {
#if defined(GATECANVAS_TABBED)
            if (name.split(QLatin1Char('_')).last().toInt() > gate->maxWireNumber)
                return fail(ok, QT_TRANSLATE_NOOP("LogicGate", "Too many wires"));
#endif
            // All wire names of one output pin are one wire: it is written once.
            if (wireWritten)
                continue;
            wireWritten = true;
        }
        QString line = name + QLatin1Char('=') + keyword + QLatin1Char('(');
        for (GatePin *pin : qAsConst(gate->inputPins)) {
            // A pin whose only wire is unfinished has no name: it is not connected.
            const QStringList names = pin->connectionNames();
            if (!pin->isConnected() || names.isEmpty())
                return fail(ok, QT_TRANSLATE_NOOP("LogicGate", "Input is not connected."));
            if (names.first().isEmpty())
                return fail(ok, QT_TRANSLATE_NOOP("LogicGate", "Input signal is not defined."));
            line += names.first();
            if (form != Single)
                line += QLatin1Char(',');
        }
        if (form == Joined && line.endsWith(QLatin1Char(',')))
            line.chop(1);
        if (form == Continued)
            line += tail;
        line += QLatin1String(")\n");
        lines += line;
    }
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    *ok = true;
    return lines;
}

namespace {

// The output element each of the gate's lines names, in the order gateLines() writes them: null for
// the one line of its internal wire.
QVector<const LogicGate *> lineTargets(const LogicGate *gate)
{
    QVector<const LogicGate *> targets;
    const GatePin *output = gate->outputPin;
    if (!output)
        return targets;
    bool wire = false;
    for (const SignalLine *line : output->wireList()) {
        if (!line->isInputConnected() || !line->isOutputConnected() || line->wireNumber() == 0)
            continue;
        if (line->inputPin()->gateType() == Gate::Output) {
            targets.append(line->inputPin()->gate());
        } else if (!wire) {
            wire = true;
            targets.append(nullptr);
        }
    }
    return targets;
}

// The signal element that feeds an input pin as the script names it (its first whole wire), or null.
const LogicGate *inputSource(const GatePin *pin)
{
    for (const SignalLine *line : pin->wireList()) {
        if (!line->isInputConnected() || !line->isOutputConnected() || line->wireNumber() == 0)
            continue;
        const Gate::GateType type = line->outputPin()->gateType();
        return type == Gate::Input || type == Gate::AnalogInput ? line->outputPin()->gate() : nullptr;
    }
    return nullptr;
}

QString placeText(const LogicGate *element)
{
    if (!element)
        return QString();
    return coordinateText(element->pos().x()) + QLatin1Char(',') + coordinateText(element->pos().y());
}

} // namespace

int statementCount(const LogicGate *gate)
{
    return lineTargets(gate).size();
}

QString floatText(float value)
{
    for (int precision = 1; precision < 9; ++precision) {
        const QString text = QString::number(double(value), 'g', precision);
        if (text.toFloat() == value)
            return text;
    }
    return QString::number(double(value), 'g', 9);
}

QString coordinateText(double value)
{
    return QString::asprintf("%g", value);
}

QString quotedNote(const QString &text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            quoted += QLatin1String("\\\"");
            break;
        case '\\':
            quoted += QLatin1String("\\\\");
            break;
        case '\n':
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            quoted += QLatin1String("\\n");
            break;
        case '\r':
            quoted += QLatin1String("\\r");
            break;
        default:
            quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

namespace {

// For each of the gate's lines: the place of the output element it names (empty for its wire),
// then one place per input, empty where the input comes from a gate.
QStringList signalPlaces(const LogicGate *gate)
{
    QString inputs;
    for (const GatePin *pin : gate->inputPins)
        inputs += QLatin1Char(';') + placeText(inputSource(pin));
    QStringList places;
    for (const LogicGate *target : lineTargets(gate))
        places << placeText(target) + inputs;
    return places;
}

} // namespace

QString details(const QVector<LogicGate *> &elementsInOrder)
{
    QString text;
    QString notes;
    for (LogicGate *gate : elementsInOrder) {
        const LogicGateData record = gate->gateData();
        const QString x = coordinateText(record.pos().x());
        const QString y = coordinateText(record.pos().y());
        switch (record.type()) {
        case Gate::Input:
        case Gate::Output:
        case Gate::AnalogInput:
            break;
        case Gate::Note:
            notes += x + QLatin1Char('@') + y + QLatin1Char('@') + quotedNote(record.noteText()) + QLatin1Char('\n');
            break;
        default: {
            // The signal elements' places stand between x and y, where a reader that takes the
            // first and the last field of a position line does not see them.
            const QStringList places = signalPlaces(gate);
            for (const QString &place : places)
                text += x + QLatin1Char('@') + place + QLatin1Char('@') + y + QLatin1Char('\n');
        }
        }
    }
    return text + QLatin1String("#Notes\n") + notes;
}

} // namespace ScriptWriter
} // namespace GC_NAMESPACE
