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

int statementCount(const LogicGate *gate)
{
    const GatePin *output = gate->outputPin;
    if (!output)
        return 0;
    int signalLines = 0;
    bool wire = false;
    for (const SignalLine *line : output->wireList()) {
        if (!line->isInputConnected() || !line->isOutputConnected() || line->wireNumber() == 0)
            continue;
        if (line->inputPin()->gateType() == Gate::Output)
            ++signalLines;
        else
            wire = true;
    }
    return signalLines + (wire ? 1 : 0);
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

QString details(const QVector<LogicGate *> &elementsInOrder)
{
    QString text;
    QString notes;
    for (LogicGate *gate : elementsInOrder) {
        const LogicGateData record = gate->gateData();
        const QString place = coordinateText(record.pos().x()) + QLatin1Char('@') + coordinateText(record.pos().y());
        switch (record.type()) {
        case Gate::Input:
        case Gate::Output:
        case Gate::AnalogInput:
            break;
        case Gate::Note:
            notes += place + QLatin1Char('@') + quotedNote(record.noteText()) + QLatin1Char('\n');
            break;
        default:
            for (int i = statementCount(gate); i > 0; --i)
                text += place + QLatin1Char('\n');
        }
    }
    return text + QLatin1String("#Notes\n") + notes;
}

} // namespace ScriptWriter
} // namespace GC_NAMESPACE
