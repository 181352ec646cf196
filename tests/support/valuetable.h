#ifndef VALUETABLE_H
#define VALUETABLE_H

// One table of value texts against the kinds of parameter of the sample relay (tests/data/relay): whole
// numbers with a step, a whole-number "FLOAT", decimals with a step, an option list, a hexadecimal
// number, an IPv4 address and a text. Every path that takes a value text runs it (a page's row as typed,
// Import Settings, a held value), so that the paths cannot disagree.

#include <QVector>

namespace valuetable {

struct Case
{
    const char *tag;
    const char *name;
    const char *text;
    // The value text taken when the text is typed or imported; nullptr when it is refused.
    const char *taken;
    // Whether the text is a valid value as a package or the relay holds it (no decimal comma there).
    bool held;
};

inline const QVector<Case> &cases()
{
    // clang-format off
    static const QVector<Case> table = {
        // Disturbance recorder pre-trigger, 0..100 % in steps of 5 (INT32).
        {"integer", "DR_PRETRIG", "15", "15", true},
        {"integer, signs and spaces", "DR_PRETRIG", " +015 ", "15", true},
        {"integer between steps", "DR_PRETRIG", "12", nullptr, false},
        {"integer with a comma", "DR_PRETRIG", "1,5", nullptr, false},
        {"integer with a point", "DR_PRETRIG", "15.0", nullptr, false},
        {"integer above", "DR_PRETRIG", "150", nullptr, false},
        {"integer, letters", "DR_PRETRIG", "abc", nullptr, false},
        // Phase CT primary current, 1..5000 A: a "FLOAT" shown without decimals.
        {"whole", "CT_PRI", "1200", "1200", true},
        {"whole, group comma", "CT_PRI", "1,200", nullptr, false},
        {"whole, decimal point", "CT_PRI", "150.6", nullptr, false},
        {"whole, exponent", "CT_PRI", "1e3", nullptr, false},
        {"whole, infinite", "CT_PRI", "inf", nullptr, false},
        // Open command pulse, 0.05..10.00 s in steps of 0.01.
        {"decimal", "CB_OPEN_PULSE", "2.25", "2.25", true},
        {"decimal comma", "CB_OPEN_PULSE", "1,5", "1.50", false},
        {"more decimals than the step", "CB_OPEN_PULSE", "1.255", nullptr, false},
        {"decimal below", "CB_OPEN_PULSE", "0.01", nullptr, false},
        // VT primary voltage, 0.1..500.0 kV in steps of 0.1.
        {"tenths, comma", "VT_PRI", "20,5", "20.5", false},
        {"tenths, between steps", "VT_PRI", "20.55", nullptr, false},
        // Nominal frequency, 0=50 Hz;1=60 Hz.
        {"option", "NOM_FREQ", "1", "1", true},
        {"no option", "NOM_FREQ", "7", nullptr, false},
        {"option with a point", "NOM_FREQ", "1.0", nullptr, false},
        // GOOSE application id, held in decimal, shown in hexadecimal.
        {"hexadecimal", "GOOSE_APPID", "6844", "6844", true},
        {"hexadecimal above", "GOOSE_APPID", "20000", nullptr, false},
        // SNTP server address, a text of four words.
        {"address", "SNTP_ADDR_1", "192.168.010.001", "192.168.10.1", true},
        {"no address", "SNTP_ADDR_1", "300.1.1.1", nullptr, false},
        // Unit name: a text is the text.
        {"text", "UNIT_NAME_1", "1,200 A", "1,200 A", true},
    };
    // clang-format on
    return table;
}

} // namespace valuetable

#endif // VALUETABLE_H
