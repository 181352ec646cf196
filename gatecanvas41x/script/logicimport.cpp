#include "script/logicimport.h"

#include "data/gatelimits.h"
#include "items/logicgate.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QPointF>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <optional>

namespace GC_NAMESPACE {
namespace LogicImport {

namespace {

// Coordinates beyond this (or not finite) are not taken: they read as 0, as any other text that
// is not a number does.
constexpr double coordinateLimit = 1e7;

const QString wireName = QStringLiteral("LOGIC_WIRE");
const QString logicMarker = QStringLiteral("#Logic script:");

QString tr(const char *text)
{
    return QCoreApplication::translate("LogicImport", text);
}

double coordinate(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > coordinateLimit)
        return 0;
    return value;
}

// Every part of `text` between line feeds, the one after the last too (as split() gives them),
// without a CR at its end: one at a time, since a list of all lines of a text of short lines takes
// many times its size.
TextLines::Source linesOf(const QString &text)
{
    return TextLines::source(text, TextLines::LastPart::Kept, TextLines::CarriageReturns::DropOne);
}

// The escaped form: a quoted text on one line, with \" \\ \n \r inside.
bool unescapeNote(const QString &rest, QString *text)
{
    if (rest.size() < 2 || !rest.startsWith(QLatin1Char('"')) || !rest.endsWith(QLatin1Char('"')))
        return false;
    QString result;
    for (int i = 1; i < rest.size() - 1; ++i) {
        const QChar c = rest.at(i);
        if (c == QLatin1Char('"'))
            return false;
        if (c != QLatin1Char('\\')) {
            result += c;
            continue;
        }
        if (++i >= rest.size() - 1)
            return false;
        switch (rest.at(i).unicode()) {
        case '"':
            result += QLatin1Char('"');
            break;
        case '\\':
            result += QLatin1Char('\\');
            break;
        case 'n':
            result += QLatin1Char('\n');
            break;
        case 'r':
            result += QLatin1Char('\r');
            break;
        default:
            return false;
        }
    }
    *text = result;
    return true;
}

struct Note
{
    QPointF pos;
    QString text;
};

using Place = std::optional<QPointF>;

// One position line: the gate's place and, when this editor wrote it, the places of the signal
// elements of its script line (the output element, then one per input).
struct Position
{
    QPointF pos;
    QVector<Place> places;
};

bool strictCoordinate(const QString &text, double *value)
{
    bool ok = false;
    *value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(*value) && std::fabs(*value) <= coordinateLimit;
}

// "ox,oy;ix,iy;;..." with empty entries where there is no element; anything else gives no places,
// and the elements are then placed beside their gate.
QVector<Place> readPlaces(const QString &field)
{
    QVector<Place> places;
    const QStringList entries = field.split(QLatin1Char(';'));
    if (entries.size() > LogicGate::maxRecordInputPins + 1)
        return {};
    for (const QString &entry : entries) {
        if (entry.isEmpty()) {
            places.append(std::nullopt);
            continue;
        }
        const int comma = entry.indexOf(QLatin1Char(','));
        double x = 0;
        double y = 0;
        if (comma < 0 || !strictCoordinate(entry.left(comma), &x) || !strictCoordinate(entry.mid(comma + 1), &y))
            return {};
        places.append(QPointF(x, y));
    }
    return places;
}

// A note longer than a note may hold refuses the import, named by the details line it begins on; an
// older note that is never closed stops growing there instead of taking the rest of the text.
bool readDetails(const TextLines::Source &details, QVector<Position> *positions, QVector<Note> *notes,
                 QString *error)
{
    bool inNotes = false;
    // A note of the older form goes on over lines until one ends with a double quote; its quotes are
    // dropped.
    bool noteOpen = false;
    Note note;
    int number = 0;
    int noteLine = 0;
    bool tooLong = false;
    const auto grow = [&](const QString &part) {
        for (const QChar c : part) {
            if (c != QLatin1Char('"'))
                note.text += c;
        }
        tooLong = !GateLimits::isNoteLength(note.text.size());
    };
    const auto take = [&](const QString &line) {
        if (noteOpen) {
            note.text += QLatin1Char('\n');
            grow(line);
            if (line.endsWith(QLatin1Char('"')))
                noteOpen = false;
            if (!noteOpen && !tooLong)
                notes->append(note);
            return;
        }
        if (line.isEmpty())
            return;
        if (!inNotes) {
            if (line.startsWith(QLatin1String("#Notes"))) {
                inNotes = true;
                return;
            }
            // The text before the first "@", between the first and a second one, after the last one.
            const int first = line.indexOf(QLatin1Char('@'));
            const int last = line.lastIndexOf(QLatin1Char('@'));
            Position position {QPointF(coordinate(line.left(first)), coordinate(line.mid(last + 1))), {}};
            if (first >= 0 && last > first && line.indexOf(QLatin1Char('@'), first + 1) == last)
                position.places = readPlaces(line.mid(first + 1, last - first - 1));
            positions->append(position);
            return;
        }
        const int first = line.indexOf(QLatin1Char('@'));
        const int second = first < 0 ? -1 : line.indexOf(QLatin1Char('@'), first + 1);
        // A line without both places is no note's first line (a broken older note): passed over.
        if (second < 0)
            return;
        note = Note();
        noteLine = number;
        note.pos = QPointF(coordinate(line.left(first)), coordinate(line.mid(first + 1, second - first - 1)));
        const QString rest = line.mid(second + 1);
        if (unescapeNote(rest, &note.text)) {
            tooLong = !GateLimits::isNoteLength(note.text.size());
            if (!tooLong)
                notes->append(note);
            return;
        }
        grow(rest);
        noteOpen = !rest.endsWith(QLatin1Char('"'));
        if (!noteOpen && !tooLong)
            notes->append(note);
    };
    for (QString line; !tooLong && details(&line);) {
        ++number;
        take(line);
    }
    if (noteOpen && !tooLong)
        notes->append(note);
    if (tooLong) {
        *error = tr("Logic details line %1: the note there holds more than %2 characters, the most a note may "
                    "hold")
                     .arg(noteLine)
                     .arg(GateLimits::maxNoteLength);
        return false;
    }
    return true;
}

enum class Form { Plain, Delay, Counter, CompareValue, CompareInputs };

struct Keyword
{
    Gate::GateType type = Gate::Input;
    Form form = Form::Plain;
    int minArguments = 1;
    int maxArguments = 1;
    int number = 0;
};

// Keywords with a number after them (DELAY2, COUNTER7); no digits give number 0.
bool numbered(const QString &text, const QString &word, int *number)
{
    if (!text.startsWith(word))
        return false;
    const QString digits = text.mid(word.size());
    if (digits.isEmpty()) {
        *number = 0;
        return true;
    }
    for (const QChar c : digits) {
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    }
    bool ok = false;
    *number = digits.toInt(&ok);
    return ok;
}

bool parseKeyword(const QString &text, Keyword *keyword)
{
    struct Fixed
    {
        const char *name;
        Gate::GateType type;
        int min;
        int max;
    };
    const int many = LogicGate::maxRecordInputPins;
    const Fixed fixed[] = {
        {"AND", Gate::And, 2, many},
        {"OR", Gate::Or, 2, many},
        {"XOR", Gate::Xor, 2, many},
        {"NOR", Gate::Nor, 2, many},
        {"NOT", Gate::Not, 1, 1},
        {"CONNECT", Gate::Connect, 1, 1},
        {"LATCH", Gate::Latch, 1, 1},
        {"RSLATCH", Gate::RsLatch, 2, 2},
        {"SRLATCH", Gate::SrLatch, 2, 2},
        {"DFLIPFLOP", Gate::DFlipFlop, 2, 2},
        {"EDGE", Gate::Edge, 2, 2},
    };
    for (const Fixed &f : fixed) {
        if (text == QLatin1String(f.name)) {
            *keyword = {f.type, Form::Plain, f.min, f.max, 0};
            return true;
        }
    }
    if (text == QLatin1String("ANCOMPS")) {
        *keyword = {Gate::AnalogComparer, Form::CompareValue, 3, 3, 0};
        return true;
    }
    if (text == QLatin1String("ANCOMPD")) {
        *keyword = {Gate::AnalogComparer, Form::CompareInputs, 3, 3, 0};
        return true;
    }
    int number = 0;
    if (numbered(text, QStringLiteral("DELAY"), &number)) {
        *keyword = {Gate::Delay, Form::Delay, 1, 1, number};
        return true;
    }
    if (numbered(text, QStringLiteral("COUNTER"), &number)) {
        *keyword = {Gate::Counter, Form::Counter, 2, 2, number};
        return true;
    }
    return false;
}

struct Statement
{
    int line = 0;
    QString target;
    QString keywordText;
    Keyword keyword;
    QStringList arguments;
    float compareValue = 0;
    uint compareCode = 0;
    bool hasPosition = false;
    QPointF position;
    // The signal elements' places from the details: the output element, then one per argument.
    QVector<Place> places;

    Place place(int index) const { return index < places.size() ? places.at(index) : std::nullopt; }
};

QString lineError(int line, const QString &reason)
{
    return tr("Logic script line %1: %2").arg(line).arg(reason);
}

bool parseStatement(const QString &text, int line, Statement *statement, QString *error)
{
    const int equals = text.indexOf(QLatin1Char('='));
    if (equals < 0) {
        *error = lineError(line, tr("no \"=\" in \"%1\"").arg(text));
        return false;
    }
    const QString rest = text.mid(equals + 1);
    const int open = rest.indexOf(QLatin1Char('('));
    if (open < 0 || !rest.endsWith(QLatin1Char(')'))) {
        *error = lineError(line, tr("no argument list in \"%1\"").arg(text));
        return false;
    }
    statement->line = line;
    statement->target = text.left(equals);
    statement->keywordText = rest.left(open);
    const QString inner = rest.mid(open + 1, rest.size() - open - 2);
    if (inner.contains(QLatin1Char('(')) || inner.contains(QLatin1Char(')')) || inner.contains(QLatin1Char('='))
        || statement->target.contains(QLatin1Char('('))) {
        *error = lineError(line, tr("the argument list of \"%1\" cannot be read").arg(text));
        return false;
    }
    if (!parseKeyword(statement->keywordText, &statement->keyword)) {
        *error = lineError(line, tr("unknown keyword \"%1\"").arg(statement->keywordText));
        return false;
    }
    statement->arguments = inner.split(QLatin1Char(','));
    const Keyword &k = statement->keyword;
    const int count = statement->arguments.size();
    if (count < k.minArguments || count > k.maxArguments) {
        *error = lineError(line,
            k.minArguments == k.maxArguments
                ? tr("%1 takes %2 arguments").arg(statement->keywordText).arg(k.minArguments)
                : tr("%1 takes %2 to %3 arguments")
                      .arg(statement->keywordText)
                      .arg(k.minArguments)
                      .arg(k.maxArguments));
        return false;
    }
    if (k.form == Form::CompareValue || k.form == Form::CompareInputs) {
        bool ok = false;
        const uint code = statement->arguments.last().toUInt(&ok);
        if (!ok || code > 5) {
            *error = lineError(line, tr("comparison code \"%1\" is not 0 to 5").arg(statement->arguments.last()));
            return false;
        }
        statement->compareCode = code;
        statement->arguments.removeLast();
        if (k.form == Form::CompareValue) {
            const double value = QLocale::c().toDouble(statement->arguments.last(), &ok);
            if (!ok || !std::isfinite(float(value))) {
                *error = lineError(line, tr("compare value \"%1\" is not a number").arg(statement->arguments.last()));
                return false;
            }
            // What the comparator's dialog would take, no more.
            if (!GateLimits::isCompareValue(float(value))) {
                *error = lineError(line,
                    tr("compare value \"%1\" is not from %2 to %3")
                        .arg(statement->arguments.last())
                        .arg(GateLimits::lowestCompareValue, 0, 'f', 0)
                        .arg(GateLimits::highestCompareValue, 0, 'f', 0));
                return false;
            }
            statement->compareValue = float(value);
            statement->arguments.removeLast();
        }
    }
    return true;
}

bool isWire(const QString &name)
{
    return name.startsWith(wireName);
}

// Lines that one gate was written as as several (one per output signal and one for its internal
// wire) stand together, with the same keyword, arguments and position: they become one gate again.
bool sameGate(const Statement &a, const Statement &b)
{
    return a.keywordText == b.keywordText && a.arguments == b.arguments && a.compareValue == b.compareValue
        && a.compareCode == b.compareCode && a.hasPosition == b.hasPosition && a.position == b.position;
}

class Builder
{
public:
    explicit Builder(const ValueLookup &lookup)
        : lookup(lookup)
    { }

    void addGate(const QVector<Statement> &group);
    QVector<LogicGateData> gates;
    double leftOverhang = 0;

private:
    WireId wire(const QString &name)
    {
        const int n = name.split(QLatin1Char('_')).last().toInt();
        auto it = wireTable.find(n);
        if (it == wireTable.end())
            it = wireTable.insert(n, nextWire++);
        return WireId(it.value(), n);
    }
    WireId fresh() { return WireId(nextWire++, 0); }
    unsigned int parameter(const QString &name, unsigned int fallback) const
    {
        qint64 value = 0;
        if (!lookup || !lookup(name, &value) || value < 0 || value > 0xffffffffLL)
            return fallback;
        return static_cast<unsigned int>(value);
    }
    static LogicPinData pin(int direction, const WireId &id)
    {
        LogicPinData p;
        p.setDirection(direction);
        p.setWireId(id);
        return p;
    }

    const ValueLookup &lookup;
    QHash<int, int> wireTable;
    int nextWire = 1;
};

void Builder::addGate(const QVector<Statement> &group)
{
    const Statement &first = group.first();
    LogicGateData gate;
    gate.setType(first.keyword.type);
    const QPointF at = first.hasPosition ? first.position : QPointF();
    gate.setPos(at);

    WireId output;
    bool haveOutput = false;
    for (const Statement &statement : group) {
        if (isWire(statement.target)) {
            output = wire(statement.target);
            haveOutput = true;
        }
    }
    if (!haveOutput)
        output = fresh();
    gate.addOutputPinData(pin(LogicPinData::OutputPin, output));
    QVector<LogicGateData> outputs;
    for (const Statement &statement : group) {
        if (isWire(statement.target))
            continue;
        LogicGateData element;
        element.setType(Gate::Output);
        element.setSignalName(statement.target);
        element.setPos(statement.place(0).value_or(at + QPointF(200, 50 * outputs.size())));
        element.addInputPinData(pin(LogicPinData::InputPin, WireId(output.number(), 0)));
        outputs.append(element);
    }

    const bool analog = first.keyword.form == Form::CompareValue || first.keyword.form == Form::CompareInputs;
    for (int i = 0; i < first.arguments.size(); ++i) {
        const QString &name = first.arguments.at(i);
        if (isWire(name)) {
            gate.addInputPinData(pin(LogicPinData::InputPin, wire(name)));
            continue;
        }
        const WireId id = fresh();
        gate.addInputPinData(pin(LogicPinData::InputPin, id));
        LogicGateData element;
        element.setType(analog ? Gate::AnalogInput : Gate::Input);
        element.setSignalName(name);
        element.setPos(first.place(i + 1).value_or(at + QPointF(-200, 50 * i)));
        element.addOutputPinData(pin(LogicPinData::OutputPin, id));
        if (element.pos().x() < 0)
            leftOverhang = qMax(leftOverhang, -element.pos().x());
        gates.append(element);
    }

    const int number = first.keyword.number;
    switch (first.keyword.form) {
    case Form::Delay:
        gate.setSpecialId(number);
        gate.setDelayTimeLow(parameter(QStringLiteral("LOGIC_DLYLO_%1").arg(number), 5000));
        gate.setDelayTimeHigh(parameter(QStringLiteral("LOGIC_DLYHI_%1").arg(number), 5000));
        break;
    case Form::Counter:
        gate.setSpecialId(number);
        gate.setCounterTrigger(parameter(QStringLiteral("LOGIC_CNTRTRIGG_%1").arg(number), 100));
        break;
    case Form::CompareValue:
    case Form::CompareInputs:
        gate.setAnalogComparerOperator(first.compareCode);
        gate.setAnalogComparerValue(first.compareValue);
        break;
    case Form::Plain:
        break;
    }
    // The gate goes before its output elements: restored in this order, its output pin lists their
    // wires in the order of the lines, so the script comes out as it went in.
    gates.append(gate);
    gates += outputs;
}

} // namespace

QString readNoteText(const QStringList &lines, int *next, const QString &rest)
{
    QString text;
    if (unescapeNote(rest, &text))
        return text;
    // The older form: verbatim, going on over lines until one ends with a double quote; quotes dropped.
    text = rest;
    QString last = rest;
    while (!last.endsWith(QLatin1Char('"')) && *next < lines.size()) {
        last = lines.at(*next);
        text += QLatin1Char('\n') + last;
        ++*next;
    }
    text.remove(QLatin1Char('"'));
    return text;
}

Result read(const QString &script, const QString &details, const ValueLookup &lookup)
{
    return read(linesOf(script), linesOf(details), lookup);
}

Result read(const TextLines::Source &script, const TextLines::Source &details, const ValueLookup &lookup)
{
    Result result;
    QVector<Position> positions;
    QVector<Note> notes;
    if (!readDetails(details, &positions, &notes, &result.error))
        return result;

    // Every line is read before anything is built: one that cannot be read refuses the whole import.
    // A package's logic.txt holds sections, each begun by a marker line starting with "#"; the gate
    // logic is the section of "#Logic script:", up to the next marker. The other sections' lines are
    // passed over where they stand, so that a line number is still the file's. A text without marker
    // lines is a bare script, all of it read; whether there is one is known only at the end, so the
    // lines before the first marker are read as a bare script's until one comes.
    QVector<Statement> statements;
    bool sectioned = false;
    bool inside = true;
    bool logicSection = false;
    bool failed = false;
    int number = 0;
    for (QString line; script(&line);) {
        ++number;
        if (line.startsWith(QLatin1Char('#'))) {
            if (!sectioned) {
                // What came before the first marker lies outside every section.
                sectioned = true;
                statements.clear();
                failed = false;
                result.error.clear();
            }
            inside = line.startsWith(logicMarker);
            logicSection = logicSection || inside;
            continue;
        }
        if (failed || !inside || line.isEmpty())
            continue;
        Statement statement;
        if (!parseStatement(line, number, &statement, &result.error)) {
            failed = true;
            continue;
        }
        statements.append(statement);
    }
    if (failed)
        return result;
    for (int index = 0; index < statements.size() && index < positions.size(); ++index) {
        Statement &statement = statements[index];
        statement.hasPosition = true;
        statement.position = positions.at(index).pos;
        statement.places = positions.at(index).places;
    }
    if (sectioned && !logicSection) {
        result.error = tr("Logic script: the text has sections but no \"%1\" section").arg(logicMarker);
        return result;
    }

    Builder builder(lookup);
    for (int i = 0; i < statements.size();) {
        QVector<Statement> group {statements.at(i)};
        int wires = isWire(statements.at(i).target) ? 1 : 0;
        int j = i + 1;
        while (j < statements.size() && sameGate(statements.at(i), statements.at(j))) {
            const int wire = isWire(statements.at(j).target) ? 1 : 0;
            if (wires + wire > 1)
                break;
            wires += wire;
            group.append(statements.at(j));
            ++j;
        }
        builder.addGate(group);
        i = j;
    }
    for (const Note &note : qAsConst(notes)) {
        LogicGateData record;
        record.setType(Gate::Note);
        record.setPos(note.pos);
        record.setNoteText(note.text);
        builder.gates.append(record);
    }

    LogicData page;
    page.setData(builder.gates);
    result.logic.addLogicData(page);
    result.leftOverhang = builder.leftOverhang;
    result.ok = true;
    return result;
}

} // namespace LogicImport
} // namespace GC_NAMESPACE
