#ifndef VALUETEXTS_H
#define VALUETEXTS_H

#include "paramdb/paramtypes.h"

#include <QMap>
#include <QString>
#include <QStringList>

// How a parameter value is shown, ranged, snapped to its step grid and read back, by its
// printf-style display format and the relay's own codes ("%sip", "%t", "%ts", "%dt", "%b", "%e",
// "%eml", "%emh"). Value texts are decimal with a point and no group separators, whatever the
// user's locale. Pure functions.
namespace ValueTexts {

// The text to show for a value text.
QString displayText(quint16 type, const QString &format, const QString &value);
// The value text to write for what the user entered: "%X" from hexadecimal, "%t", "%ts" and "%dt"
// from the shown duration or date back to milliseconds, seconds or UTC seconds. `ok` tells whether
// the entry could be read; a text that cannot gives an empty result and is not to be written.
QString writtenText(const QString &format, const QString &entered, bool *ok = nullptr);
// An "%sip" entry as the address text to write: four decimal octets 0 to 255, leading zeros allowed
// (192.168.010.001 gives 192.168.10.1); anything else gives an empty text and `ok` false.
QString ipv4Text(const QString &entered, bool *ok = nullptr);
// How many characters of `text` (from its start) fit into `bytes` bytes of UTF-8 without splitting a
// character.
int utf8Fit(const QString &text, int bytes);
// The first run of digits of the format ("%.3f" gives 3), 0 when there is none.
int formatDecimals(const QString &format);
// The step as text for snapToStep; empty for formats that are not snapped.
QString stepText(const db_param_desc_t &desc, const QString &format);
// The text of the range label beside a numeric editor.
QString rangeText(const db_param_desc_t &desc, const QString &format);
// The value moved onto the step grid and above the minimum.
QString snapToStep(const db_param_desc_t &desc, const QString &value, const QString &step);
// "0=Off;2=Block" as key -> text, ordered by key; items that are no "key=text" are skipped.
QMap<int, QString> parseOptions(const QString &options);
// The unit to show beside the parameter's value: none for an option list ("%e") whose every text
// already ends with it ("0=50 Hz;1=60 Hz" beside "Hz"), so that it is not read twice.
QString shownUnit(const db_param_desc_t &desc);
// The texts of a bit field in bit order; the keys are ignored, empty texts are skipped.
QStringList parseBitTexts(const QString &options);

// A value text in its parameter's own form, as the relay's values are written: a "FLOAT" number with
// the decimals of its display format (when that keeps its single-precision value), any other number
// whole and without decimals, a decimal comma as a point. What is no number, a number that the form
// would change, and texts and signal references stay as they are.
QString ownForm(const db_param_desc_t &desc, const QString &value);

// A descriptor field (minimum, maximum, step, default) as a number, read by the parameter's type.
double numberOf(const db_param_desc_t &desc, const db_param_word_t &word);

// How a value text came: typed by the user (on a page, in an imported settings text), where a decimal
// comma reads as a point for a parameter with decimals; or held (a package's values.txt, the relay), where
// only the value text's own form counts.
enum class Reading { Held, Entered };

// Why `value` is not exactly a value the parameter can hold, or an empty text when it is one. The one
// judge of a value text for every path that takes one (a page's editor, an import, a package's values,
// a write to the relay): a number of the parameter's type written plainly (no exponent, no group
// separators; a point or comma only where the parameter has decimals), within its limits (a maximum
// below the minimum sets none) and on its step grid (multiples of the step, or a limit itself), with no
// more decimals than its display format shows; a key of its option list; an IPv4 address for "%sip"
// (for a text parameter that is its whole text, not one of its words). Other texts and signal
// references are not checked. When the value is valid, `normalised` receives it as a
// value text (a point as decimal separator, whole numbers without sign or leading zeros); otherwise it is
// left alone. Nothing is ever rounded: a text that would need it is refused.
QString valueProblem(
    const db_param_desc_t &desc, const QString &value, QString *normalised = nullptr, Reading reading = Reading::Held);

// valueProblem() for what a field that shows its value in another form ("%t", "%ts", "%dt", "%X") took:
// `written` is the value text that the entry `entered` reads as, and the reason is worded as the field
// shows values, the entry as typed and the limits and steps in `format` ("01:00:00.001 is outside the
// limits 00:00:00.000 ... 01:00:00.000").
QString shownValueProblem(
    const db_param_desc_t &desc, const QString &format, const QString &entered, const QString &written);

// A value text as its parameter's row shows it: the option's text, hexadecimal, a duration or date in
// its shown form, a number with the decimals of its display format, the lowest bit of a signal. What
// the parameter cannot hold is shown as it is.
QString shownText(const db_param_desc_t &desc, const QString &value);

} // namespace ValueTexts

#endif // VALUETEXTS_H
