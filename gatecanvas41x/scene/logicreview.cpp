/*
 * Checks a logic before it is shown, in two separate ways that keep no state between calls.
 * refusal() only reads: it goes through the page count, then each page's records in order, and
 * returns the first problem as a sentence. leaveOutUnshown() edits: on each page it counts, per
 * wire number, the pins the elements will have at either end, drops records of unknown kinds and
 * unwires numbers with an empty side. In both, an empty text means there is nothing to report.
 */
#include "scene/logicreview.h"

#include "data/gatelimits.h"
#include "data/streamlimits.h"
#include "items/logicgate.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace GC_NAMESPACE {
namespace LogicReview {

namespace {

QString tr(const char *text)
{
    // The functions here belong to no QObject class, so the translation context is named by hand.
    return QCoreApplication::translate("LogicReview", text);
}

// Where an element lies: "on page 2 ("Logic 2")", or in the clipboard (page 0).
QString whereText(int page, const QString &name)
{
    if (page <= 0)
        return tr("in the clipboard");
    if (name.isEmpty())
        return tr("on page %1").arg(page);
    return tr("on page %1 (\"%2\")").arg(page).arg(name);
}

// The places as the details text writes them.
QString coordinate(double value)
{
    // Up to ten significant digits without trailing zeros: 120.0 is written as 120, and 120.5
    // stays 120.5.
    return QString::number(value, 'g', 10);
}

// Why the element's settings are not what its dialog takes, or none.
QString settingsProblem(const LogicGateData &record, const QString &where)
{
    const QString x = coordinate(record.pos().x());
    const QString y = coordinate(record.pos().y());
    // The first failing setting decides, so a delay gate with two bad times is reported for its
    // low one. Kinds without a case here have no setting to check.
    switch (record.type()) {
    case Gate::Delay:
        // Widened to 64 bits so that no value of a 32-bit type, signed or unsigned, changes on its
        // way into the check.
        if (!GateLimits::isDelayTime(qint64(record.delayTimeLow())))
            return tr("The delay gate at (%1, %2) %3 has a low delay time of %4 ms; a delay time is at "
                      "most %5 ms.")
                .arg(x, y, where)
                .arg(record.delayTimeLow())
                .arg(GateLimits::maxDelayMilliseconds);
        if (!GateLimits::isDelayTime(qint64(record.delayTimeHigh())))
            return tr("The delay gate at (%1, %2) %3 has a high delay time of %4 ms; a delay time is at "
                      "most %5 ms.")
                .arg(x, y, where)
                .arg(record.delayTimeHigh())
                .arg(GateLimits::maxDelayMilliseconds);
        break;
    case Gate::Counter:
        if (!GateLimits::isCounterTrigger(qint64(record.counterTrigger())))
            return tr("The counter gate at (%1, %2) %3 has the trigger %4; a trigger is at most %5.")
                .arg(x, y, where)
                .arg(record.counterTrigger())
                .arg(GateLimits::maxCounterTrigger);
        break;
    case Gate::AnalogComparer:
        if (!GateLimits::isOperatorCode(record.analogComparerOperator()))
            return tr("The analog comparator at (%1, %2) %3 has the operator code %4; the codes are 0 to 5.")
                .arg(x, y, where)
                .arg(record.analogComparerOperator());
        // The bounds in the message use the 'f' format without decimals, so that a large one
        // appears as plain digits and not with an exponent.
        if (!GateLimits::isCompareValue(record.analogComparerValue()))
            return tr("The analog comparator at (%1, %2) %3 compares with %4; a compare value is a number "
                      "from %5 to %6.")
                .arg(x, y, where)
                .arg(double(record.analogComparerValue()))
                .arg(GateLimits::lowestCompareValue, 0, 'f', 0)
                .arg(GateLimits::highestCompareValue, 0, 'f', 0);
        break;
    case Gate::Note:
        if (!GateLimits::isNoteLength(record.noteText().size()))
            return tr("The note at (%1, %2) %3 holds %4 characters; a note holds at most %5.")
                .arg(x, y, where)
                .arg(record.noteText().size())
                .arg(GateLimits::maxNoteLength);
        break;
    default:
        break;
    }
    return QString();
}

// The pin records an element of the kind takes when it is given the record (LogicGate::setGateData):
// a kind with input pins grows up to the records' cap, a kind with an output pin takes every output
// record on it, the note takes none.
int takenInputs(const LogicGateData &record)
{
    // The result n stands for the first n input records. Those past the cap get no pin, so a wire
    // that only they would feed counts as lacking an input.
    switch (record.type()) {
    case Gate::Input:
    case Gate::AnalogInput:
    case Gate::Note:
        return 0;
    default:
        return qMin(record.inputPinData().size(), LogicGate::maxRecordInputPins);
    }
}

int takenOutputs(const LogicGateData &record)
{
    switch (record.type()) {
    case Gate::Output:
    case Gate::Note:
        return 0;
    default:
        return record.outputPinData().size();
    }
}

// How many pins carry one wire number on a page, by side. A wire can be shown only when both
// counts are above zero.
struct Ends
{
    int inputs = 0;
    int outputs = 0;
};

void clearNumbers(QVector<LogicPinData> &pins, const QHash<int, Ends> &ends)
{
    for (LogicPinData &pin : pins) {
        const int number = pin.wireId().number();
        // Number 0 marks a pin without a wire.
        if (number == 0)
            continue;
        // value() gives zeros for a number that was not counted, such as one found only on inputs
        // past the cap, so that pin is cleared too.
        const Ends e = ends.value(number);
        if (e.inputs == 0 || e.outputs == 0)
            pin.setWireId(WireId());
    }
}

} // namespace

QString refusal(const QVector<LogicGateData> &records, int page, const QString &pageName)
{
    const QString named = whereText(page, pageName);
    // Pins per wire number, inputs and outputs together, over all records of the page.
    QHash<int, int> pins;
    for (const LogicGateData &record : records) {
        // An unknown kind is no reason to refuse: neither its settings nor its pins are looked at.
        if (!Gate::isValidType(record.type()))
            continue;
        const QString problem = settingsProblem(record, named);
        if (!problem.isEmpty())
            return problem;
        // Every pin record counts here, even an input past the cap that leaveOutUnshown()
        // disregards.
        for (const QVector<LogicPinData> *side : {&record.inputPinData(), &record.outputPinData()}) {
            for (const LogicPinData &pin : *side) {
                const int number = pin.wireId().number();
                // The test for 0 comes first, so unwired pins are not counted as one huge wire.
                // The count is raised before it is compared: a wire with exactly the maximum
                // passes, and the next pin refuses it.
                if (number != 0 && ++pins[number] > StreamLimits::maxPinsPerWire)
                    return tr("Wire %1 %2 joins more than %3 pins, the most a wire joins.")
                        .arg(number)
                        .arg(named)
                        .arg(StreamLimits::maxPinsPerWire);
            }
        }
    }
    return QString();
}

QString refusal(const Logic &logic, int pageLimit)
{
    const QVector<LogicData> &pages = logic.dataVector();
    if (pages.size() > pageLimit)
        return pageLimit == 1 ? tr("The logic has %1 pages, but this editor holds one page only. It was not "
                                   "loaded, so that saving it cannot lose a page.")
                                    .arg(pages.size())
                              : tr("The logic has %1 pages, but this editor holds %2 pages only. It was not "
                                   "loaded, so that saving it cannot lose a page.")
                                    .arg(pages.size())
                                    .arg(pageLimit);
    for (int i = 0; i < pages.size(); ++i) {
        // Pages are passed as i + 1, as users count them; a plain 0 would make the text speak of
        // the clipboard.
        const QString problem = refusal(pages.at(i).gateDataVector(), i + 1, pages.at(i).schemeName());
        // The sentence on the outcome is added here and not in the overload for one page, because
        // a paste ends the same problem text with its own.
        if (!problem.isEmpty())
            return problem + QLatin1Char(' ') + tr("The logic was not loaded.");
    }
    return QString();
}

// Looked through without changing anything first: a page that shows whole stays shared with the
// caller's logic.
QString leaveOutUnshown(Logic &logic)
{
    int unknown = 0;
    int wires = 0;
    for (int p = 0; p < logic.dataVector().size(); ++p) {
        const QVector<LogicGateData> &records = qAsConst(logic.dataVector()).at(p).gateDataVector();
        int unknownHere = 0;
        QHash<int, Ends> ends;
        for (const LogicGateData &record : records) {
            if (!Gate::isValidType(record.type())) {
                ++unknownHere;
                continue;
            }
            // Pins are counted as the element will have them, not as the record lists them: an
            // output record on a note is no end for a wire.
            const int inputs = takenInputs(record);
            for (int i = 0; i < inputs; ++i) {
                // An unwired pin has number 0, which fails the condition.
                if (const int number = record.inputPinData().at(i).wireId().number())
                    ++ends[number].inputs;
            }
            const int outputs = takenOutputs(record);
            for (int i = 0; i < outputs; ++i) {
                if (const int number = record.outputPinData().at(i).wireId().number())
                    ++ends[number].outputs;
            }
        }
        int lacking = 0;
        // Counts wire numbers, not pins: number 9 on three outputs and no input is one lacking
        // wire, while number 4 with two inputs and one output is whole.
        for (auto it = ends.cbegin(); it != ends.cend(); ++it) {
            if (it->inputs == 0 || it->outputs == 0)
                ++lacking;
        }
        if (unknownHere == 0 && lacking == 0)
            continue;
        unknown += unknownHere;
        // Wire numbers are matched within a page, so number 9 lacking an end on two pages adds
        // two.
        wires += lacking;
        // This access may detach the page from data shared with other holders, so from here on the
        // code must use changed and no longer records.
        QVector<LogicGateData> &changed = logic.dataVector()[p].gateDataVector();
        // The records that stay keep their order.
        changed.erase(std::remove_if(changed.begin(), changed.end(),
                          [](const LogicGateData &r) { return !Gate::isValidType(r.type()); }),
            changed.end());
        // The counts still hold after the removal, since unknown records were never in them. One
        // pass is enough: a number is cleared on all its pins at once, which takes no end from
        // another wire.
        for (LogicGateData &record : changed) {
            clearNumbers(record.inputPinData(), ends);
            clearNumbers(record.outputPinData(), ends);
        }
    }
    QStringList parts;
    if (unknown > 0)
        parts << (unknown == 1 ? tr("1 element of a kind this editor does not know")
                               : tr("%1 elements of a kind this editor does not know").arg(unknown));
    if (wires > 0)
        parts << (wires == 1 ? tr("1 wire leading to no pin") : tr("%1 wires leading to no pin").arg(wires));
    // Both totals are zero only when every page was skipped above, so an empty text also means
    // that the logic is unchanged.
    if (parts.isEmpty())
        return QString();
    return tr("Left out of the logic, which this editor cannot show: %1.").arg(parts.join(QStringLiteral("; ")));
}

} // namespace LogicReview
} // namespace GC_NAMESPACE
