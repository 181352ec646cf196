/*
 * Converts parameter values between the text in which they are held and the text a user reads or
 * types, and judges whether a value suits its parameter. The format string and the parameter type
 * together pick the treatment: duration, date, hexadecimal number, address, option or plain
 * number. displayText and writtenText work in opposite directions on the same formats.
 * valueProblem and shownValueProblem share one checker, and shownText asks it first so that a
 * refused value is shown as held. No state is kept between calls besides constant patterns and
 * lists; failure comes back as an ok flag or a message.
 */
#include "valuetexts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace ValueTexts {

namespace {

// Two is the least width, not the greatest: 7 gives "07", while 123 hours stay "123".
QString twoDigits(quint32 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A bound or step in the notation of the range label and the step grid: fixed with `decimals`
// decimals, or six significant digits where fixed notation would be unreadable.
QString fixedOrShort(double x, int decimals, bool checkMagnitude)
{
    // The magnitude test can be switched off, as snapToStep does: 5e9 with two decimals gives
    // "5E+09" with the test and "5000000000.00" without it.
    if (decimals > 8 || (checkMagnitude && (x < -2147483648.0 || x > 4294967296.0)))
        return QString::number(x, 'G', 6);
    return QString::number(x, 'f', decimals);
}

int decimalsAfterPoint(const QString &text)
{
    // "1.50" has 4 characters and its point at index 1, which leaves 2 decimals; "5." gives 0,
    // like a text without a point.
    const int point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : text.size() - point - 1;
}

QString withoutTrailingZeros(QString text)
{
    // Zeros are cut only behind a point, so "100" keeps its own. "3.000" first becomes "3." and
    // then loses the point as well.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString hex(quint32 value)
{
    return QString::number(value, 16).toUpper();
}

bool fitsUnsigned(quint64 value)
{
    return value <= std::numeric_limits<quint32>::max();
}

// A bound or step as the whole number the "%i" and "%u" texts show. One that is no number reads as 0 and
// one past the 64-bit range as its end: a float parameter's words may hold anything.
qint64 wholeNumber(double x)
{
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
    if (std::isnan(x))
        return 0;
    if (x <= double(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    // The largest qint64 rounds up to 2^63 as a double, which no longer fits; hence "or equal", so
    // that this value is not cast.
    if (x >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return qint64(x);
}

} // namespace

// The type decides which member of the word is read; whatever is neither float nor int32 counts as
// unsigned. The seven digits kept for a float are what turns the stored word back into the decimal
// number it was written from.
double numberOf(const db_param_desc_t &desc, const db_param_word_t &word)
{
    switch (desc.type()) {
    case PARAM_FLOAT:
        // The file's decimal number, not its single-precision neighbour: a minimum of 0.4 must not
        // read as 0.40000000596 when a value on the grid is compared with it.
        return std::isfinite(word.f) ? QString::number(double(word.f), 'g', 7).toDouble() : double(word.f);
    case PARAM_INT32:
        return double(word.i);
    default:
        return double(word.u);
    }
}

QString displayText(quint16 type, const QString &format, const QString &value)
{
    QString text = value;
    // A signal shows just its lowest bit, so a held 3 reads as 1. Text that is no number converts
    // to 0.
    if (type == PARAM_SIGNAL_IN || type == PARAM_SIGNAL_OUT)
        text = QString::number(text.toInt() & 1);

    // Milliseconds as hours, minutes, seconds and thousandths: 3723004 gives h = 1 and r = 123004,
    // hence "01:02:03.004". Hours run on past 24 instead of turning into days.
    if (format == QLatin1String("%t")) {
        const quint32 v = text.toUInt();
        const quint32 h = v / 3600000u;
        const quint32 r = v - h * 3600000u;
        return QStringLiteral("%1:%2:%3.%4")
            .arg(twoDigits(h), twoDigits(r / 60000u), twoDigits((r / 1000u) % 60u))
            .arg(r % 1000u, 3, 10, QLatin1Char('0'));
    }
    // The same in whole seconds: 3725 leaves r = 125 after one hour and reads "01:02:05".
    if (format == QLatin1String("%ts")) {
        const quint32 v = text.toUInt();
        const quint32 h = v / 3600u;
        const quint32 r = v - h * 3600u;
        return QStringLiteral("%1:%2:%3").arg(twoDigits(h), twoDigits(r / 60u), twoDigits(r % 60u));
    }
    if (format == QLatin1String("%dt")) {
        return QDateTime::fromSecsSinceEpoch(qint64(text.toUInt()), Qt::UTC)
            .toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    if (format == QLatin1String("%X"))
        return QLatin1String("0x") + hex(text.toUInt());
    return text;
}

// The way back from displayText for the formats it rewrites. A failed reading gives an empty text
// and false in `ok`, which may be null; any other format hands the entry back untouched, spaces
// included, and counts as valid.
QString writtenText(const QString &format, const QString &entered, bool *ok)
{
    bool valid = true;
    QString result = entered;
    const QString text = entered.trimmed();
    if (format == QLatin1String("%X")) {
        QString digits = text;
        if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            digits = digits.mid(2);
        // The prefix is optional: "0xFF" and "ff" both give "255". More than 32 bits makes the
        // conversion fail.
        const quint32 value = digits.toUInt(&valid, 16);
        result = valid ? QString::number(value) : QString();
    } else if (format == QLatin1String("%t") || format == QLatin1String("%ts")) {
        // The shown form, hours not wrapped at 24; a plain number is taken as the value itself.
        const bool millis = format == QLatin1String("%t");
        static const QRegularExpression withMillis(QStringLiteral("^(\\d+):([0-5]\\d):([0-5]\\d)\\.(\\d{3})$"));
        static const QRegularExpression withoutMillis(QStringLiteral("^(\\d+):([0-5]\\d):([0-5]\\d)$"));
        static const QRegularExpression plain(QStringLiteral("^\\d+$"));
        const QRegularExpressionMatch m = (millis ? withMillis : withoutMillis).match(text);
        quint64 value = 0;
        valid = false;
        // The cap of seven hour digits keeps the arithmetic far inside 64 bits, so the 32-bit test
        // sees the true value. "01:02:03.004" gives 3723 seconds, then 3723004; 1194 hours in
        // milliseconds make 4298400000 and are refused.
        if (m.hasMatch() && m.captured(1).size() <= 7) {
            value
                = m.captured(1).toULongLong() * 3600u + m.captured(2).toULongLong() * 60u + m.captured(3).toULongLong();
            if (millis)
                value = value * 1000u + m.captured(4).toULongLong();
            valid = fitsUnsigned(value);
        } else if (plain.match(text).hasMatch() && text.size() <= 10) {
            // Ten digits are enough for 4294967295, and the check of the value refuses the larger
            // ten-digit numbers.
            value = text.toULongLong();
            valid = fitsUnsigned(value);
        }
        result = valid ? QString::number(value) : QString();
    } else if (format == QLatin1String("%dt")) {
        static const QRegularExpression plain(QStringLiteral("^\\d+$"));
        static const QRegularExpression shown(QStringLiteral("^(\\S+) (\\S+)$"));
        // -1 stands for an entry that could not be read. A date before 1970 also gives a negative
        // count, so one test of the sign refuses both.
        qint64 seconds = -1;
        // The row shows UTC, so the entry is read as UTC. QDateTime::fromString would read it as local
        // time first, and a local time that a daylight-saving change skips would not be read at all.
        const QRegularExpressionMatch m = shown.match(text);
        const QDate date = m.hasMatch() ? QDate::fromString(m.captured(1), QStringLiteral("dd/MM/yyyy")) : QDate();
        const QTime time = m.hasMatch() ? QTime::fromString(m.captured(2), QStringLiteral("hh:mm:ss")) : QTime();
        if (date.isValid() && time.isValid()) {
            seconds = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
        } else if (plain.match(text).hasMatch() && text.size() <= 10) {
            seconds = text.toLongLong();
        }
        valid = seconds >= 0 && fitsUnsigned(quint64(seconds));
        result = valid ? QString::number(seconds) : QString();
    }
    if (ok)
        *ok = valid;
    return result;
}

QString ipv4Text(const QString &entered, bool *ok)
{
    // Four decimal octets and nothing else. QHostAddress would also take the octal and hexadecimal
    // forms of inet_aton (010 as 8) and addresses of fewer parts (1.2.3 as 1.2.0.3).
    static const QRegularExpression octets(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch m = octets.match(entered.trimmed());
    bool valid = m.hasMatch();
    QStringList parts;
    for (int k = 1; valid && k <= 4; ++k) {
        const int octet = m.captured(k).toInt(&valid, 10);
        valid = valid && octet <= 255;
        parts << QString::number(octet);
    }
    if (ok)
        *ok = valid;
    return valid ? parts.join(QLatin1Char('.')) : QString();
}

// Counts how many UTF-16 units from the start fit into `bytes` bytes of UTF-8 without cutting a
// character. For "aé€" and 5 bytes the sizes are 1, 2 and 3: the third would make 6, so the result
// is 2.
int utf8Fit(const QString &text, int bytes)
{
    int used = 0;
    int i = 0;
    while (i < text.size()) {
        // A surrogate pair is one character of four bytes and is taken or left whole; a surrogate
        // without its partner is counted as three bytes.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const uint code = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const int size = code < 0x80 ? 1 : (code < 0x800 ? 2 : (code < 0x10000 ? 3 : 4));
        if (used + size > bytes)
            break;
        used += size;
        i += pair ? 2 : 1;
    }
    return i;
}

// Reads the first run of digits in the format: "%.3f" gives 3, and "%f", which has none, gives 0.
int formatDecimals(const QString &format)
{
    int i = 0;
    while (i < format.size() && !format.at(i).isDigit())
        ++i;
    int decimals = 0;
    // The bound stops the reading once the number reaches 1000, so a long run of digits cannot
    // overflow the int.
    for (; i < format.size() && format.at(i).isDigit() && decimals < 1000; ++i)
        decimals = decimals * 10 + format.at(i).digitValue();
    return decimals;
}

// The step as the format writes it, rounding included: 0.004 under "%.2f" becomes "0.00", which
// snapToStep takes as no grid. Formats other than "%i", "%u" and those with an f have no step
// text.
QString stepText(const db_param_desc_t &desc, const QString &format)
{
    const double step = numberOf(desc, desc.step);
    if (format == QLatin1String("%i"))
        return QString::number(wholeNumber(step));
    if (format == QLatin1String("%u"))
        return QString::number(quint32(wholeNumber(step)));
    if (format.contains(QLatin1Char('f')))
        return QString::number(step, 'f', qMin(formatDecimals(format), 99));
    return QString();
}

// Builds "minimum..maximum [step]" in the parameter's own notation, for example "0.4..10.0 [0.1]"
// under "%.1f". A format not handled here gives an empty text.
QString rangeText(const db_param_desc_t &desc, const QString &format)
{
    const double minimum = numberOf(desc, desc.minimum);
    const double maximum = numberOf(desc, desc.maximum);
    const double step = numberOf(desc, desc.step);
    if (format == QLatin1String("%u")) {
        const auto u = [](double x) { return QString::number(quint32(wholeNumber(x))); };
        return QStringLiteral("%1..%2 [%3]").arg(u(minimum), u(maximum), u(step));
    }
    if (format == QLatin1String("%i")) {
        const auto i = [](double x) { return QString::number(wholeNumber(x)); };
        return QStringLiteral("%1..%2 [%3]").arg(i(minimum), i(maximum), i(step));
    }
    if (format.endsWith(QLatin1Char('f'))) {
        const int n = formatDecimals(format);
        return QStringLiteral("%1..%2 [%3]")
            .arg(fixedOrShort(minimum, n, true), fixedOrShort(maximum, n, true), fixedOrShort(step, n, true));
    }
    // The hexadecimal form takes the unsigned words directly, without a detour over double.
    if (format == QLatin1String("%X"))
        return QStringLiteral("0x%1..0x%2 [0x%3]").arg(hex(desc.minimum.u), hex(desc.maximum.u), hex(desc.step.u));
    return QString();
}

// Moves a value that is off the step grid to a neighbouring grid point, working in whole numbers
// because decimal steps such as 0.1 have no exact binary form. The grid is counted from zero, not
// from the minimum.
QString snapToStep(const db_param_desc_t &desc, const QString &valueText, const QString &stepTextIn)
{
    const double value = valueText.toDouble();
    const double step = stepTextIn.toDouble();
    // A step that rounds to nothing at the format's decimals (0.004 at "%.2f") gives no grid:
    // the value stays as it was entered rather than becoming 0. Nor does a step that is no number.
    if (step == 0.0 || !std::isfinite(step))
        return valueText;
    // The scale follows the text with more decimals, so that value and step both become whole:
    // 0.37 with a step of 0.1 gives d = 2, hence 37 and 10.
    const int d = qMax(decimalsAfterPoint(valueText), decimalsAfterPoint(stepTextIn));
    const double scale = std::pow(10.0, d);
    // Adding a half before floor mends binary error: 0.29 * 100 comes out just under 29 and would
    // otherwise be cut to 28.
    const double scaledValue = std::floor(value * scale + 0.5);
    const double scaledStep = std::floor(step * scale + 0.5);
    // Beyond these the integer grid below cannot be formed without overflow.
    if (!std::isfinite(scaledValue) || std::fabs(scaledValue) > 9.0e18 || scaledStep < 1.0 || scaledStep > 2147483647.0)
        return valueText;
    const qint64 v = qint64(scaledValue);
    const qint32 s = qint32(scaledStep);
    // The distance past the grid point, back in the parameter's unit: 37 % 10 is 7, so r is 0.07.
    const double r = double(v % s) / scale;

    const bool isFloat = desc.type() == PARAM_FLOAT;
    // A float takes the decimals of its format. Other types are written with seven, and the
    // surplus zeros are cut at the return. qstrnlen bounds the read, so a format that fills all
    // eight characters needs no terminating zero.
    const int n = isFloat ? formatDecimals(QString::fromLatin1(desc.format, int(qstrnlen(desc.format, 8)))) : 7;
    const auto fmt = [n](double x) { return fixedOrShort(x, n, false); };
    const double minimum = numberOf(desc, desc.minimum);
    const double maximum = numberOf(desc, desc.maximum);

    QString result;
    if (r == 0.0) {
        // A text that ends in a point, such as "5.", keeps it for a float instead of being written
        // in the format's decimals.
        result = valueText.endsWith(QLatin1Char('.')) ? valueText : fmt(value);
        if (result.toDouble() < minimum)
            return isFloat ? fmt(minimum) : QString::number(qint64(minimum));
    } else {
        // For 0.37 the neighbours are 0.3 and 0.4. A neighbour beyond a limit is passed over, the
        // minimum being tested first; otherwise the distances 0.07 and 0.03 are compared and 0.4
        // wins. Equal distances go up: 15 with a step of 10 becomes 20.
        const double lower = value - r;
        const double upper = value + (step - r);
        if (lower < minimum)
            result = fmt(upper);
        else if (upper > maximum)
            result = fmt(lower);
        else if ((step - r) > r)
            result = fmt(lower);
        else
            result = fmt(upper);
    }
    return isFloat ? result : withoutTrailingZeros(result);
}

// Reads "0=Off;1=On" into a map from number to text. An item without exactly one equals sign or
// with a key that is no whole number is left out, and a repeated key keeps its last text.
QMap<int, QString> parseOptions(const QString &options)
{
    QMap<int, QString> map;
    const QStringList items = options.split(QLatin1Char(';'));
    for (const QString &item : items) {
        if (item.isEmpty() || !item.contains(QLatin1Char('=')))
            continue;
        const QStringList parts = item.split(QLatin1Char('='));
        if (parts.size() != 2)
            continue;
        bool ok = false;
        const int key = parts.at(0).toInt(&ok);
        if (ok)
            map.insert(key, parts.at(1));
    }
    return map;
}

// Gives the unit to show beside the value, or an empty text if every option already ends in it:
// with the unit "A", the options "1 A" and "5 A" need no second one.
QString shownUnit(const db_param_desc_t &desc)
{
    const QString unit = desc.unitText();
    // The comparison includes the terminating zero, so "%eml" and "%emh" do not pass for "%e".
    if (unit.isEmpty() || qstrncmp(desc.format, "%e", sizeof desc.format) != 0 || !desc.optionsText)
        return unit;
    const QMap<int, QString> options = parseOptions(desc.optionsText->text);
    if (options.isEmpty())
        return unit;
    for (const QString &option : options) {
        const QString text = option.trimmed();
        // "5 A" carries "A"; "Auto" does not, nor does "mA" carry "A".
        if (!text.endsWith(unit) || (text.size() > unit.size() && !text.at(text.size() - unit.size() - 1).isSpace()))
            return unit;
    }
    return QString();
}

// Collects the texts behind the equals signs in their order and ignores the keys. Empty texts are
// dropped, so "0=Trip;1=;2=Alarm" gives two entries, and a position in the list need not equal the
// key.
QStringList parseBitTexts(const QString &options)
{
    QStringList texts;
    for (int i = options.indexOf(QLatin1Char('=')); i >= 0; i = options.indexOf(QLatin1Char('='), i + 1)) {
        int end = options.indexOf(QLatin1Char(';'), i + 1);
        if (end < 0)
            end = options.size();
        const QString text = options.mid(i + 1, end - i - 1);
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

namespace {

// The relay's own codes: their values are whole numbers whatever the parameter's type, and off any grid.
bool codedFormat(const QString &format)
{
    static const QStringList formats
        = {QStringLiteral("%e"), QStringLiteral("%b"), QStringLiteral("%eml"), QStringLiteral("%emh"),
            QStringLiteral("%X"), QStringLiteral("%t"), QStringLiteral("%ts"), QStringLiteral("%dt")};
    return formats.contains(format);
}

// Whether the parameter's values have decimals: a "FLOAT" number shown with some ("%.0f" shows none).
bool hasDecimals(quint16 type, const QString &format)
{
    if (type != PARAM_FLOAT || codedFormat(format) || format == QLatin1String("%i") || format == QLatin1String("%u"))
        return false;
    // A float whose format has no f at all still counts as having decimals; one shown as "%.0f" is
    // checked as a whole number.
    return !(format.contains(QLatin1Char('f')) && formatDecimals(format) == 0);
}

// Decimals of a plain number text that carry a digit other than a trailing zero.
int significantDecimals(const QString &number)
{
    const int point = number.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    // Walks back over the zeros but stops at the point: "1.500" gives 1 and "2.000" gives 0.
    int last = number.size() - 1;
    while (last > point && number.at(last) == QLatin1Char('0'))
        --last;
    return last - point;
}

// How a refusal names the value and its whole-number limits and steps: as the value text holds them,
// or as a field shows them (an entry as typed, a duration's limits as durations).
struct Wording {
    // Put into the messages in place of the text that is checked.
    QString value;
    // The displayText format for whole-number limits and steps, so that 60000 under "%t" is named
    // "00:01:00.000".
    QString format;
};

// Returns an empty text for an acceptable value, otherwise the message saying what is wrong. The
// order is form of the text, range, then options or steps, so a later check can rely on the
// earlier ones. `normalised` may be null and is written just on acceptance; a null `wording` makes
// the messages quote the value text.
QString problemOf(
    const db_param_desc_t &desc, const QString &value, QString *normalised, Reading reading, const Wording *wording)
{
    const QString format = QString::fromLatin1(desc.format, int(qstrnlen(desc.format, sizeof desc.format)));
    const quint16 type = desc.type();
    const QString text = value.trimmed();
    // Tested before the type, because a string parameter with this format would otherwise be
    // accepted below without a look at the address.
    if (format == QLatin1String("%sip")) {
        bool ok = false;
        const QString address = ipv4Text(text, &ok);
        if (!ok)
            return QCoreApplication::translate("ValueTexts", "\"%1\" is not an IPv4 address").arg(value);
        if (normalised)
            *normalised = address;
        return QString();
    }
    // Texts and signals have no numeric rules here: the value is accepted and passed on untrimmed.
    if (type == PARAM_STRING || type == PARAM_SIGNAL_IN || type == PARAM_SIGNAL_OUT) {
        if (normalised)
            *normalised = value;
        return QString();
    }

    const bool isFloat = type == PARAM_FLOAT;
    const bool withDecimals = hasDecimals(type, format);
    static const QRegularExpression wholeForm(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression decimalForm(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    QString number = text;
    // A typed "1,5" is read as 1.5. A held text keeps its comma, fails the pattern and is reported
    // for it.
    if (withDecimals && reading == Reading::Entered)
        number.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!(withDecimals ? decimalForm : wholeForm).match(number).hasMatch()) {
        // The copy with a point serves to choose the message: "1,5" is called no whole number if
        // the parameter takes none with decimals, while "abc" is no number in either case.
        QString asDecimal = text;
        asDecimal.replace(QLatin1Char(','), QLatin1Char('.'));
        const bool readsAsDecimal = decimalForm.match(asDecimal).hasMatch();
        if (!withDecimals && readsAsDecimal)
            return QCoreApplication::translate("ValueTexts", "\"%1\" is not a whole number").arg(value);
        if (withDecimals && readsAsDecimal)
            return QCoreApplication::translate("ValueTexts", "\"%1\" is written with a decimal comma").arg(value);
        return QCoreApplication::translate("ValueTexts", "\"%1\" is not a number").arg(value);
    }
    if (number.startsWith(QLatin1Char('+')))
        number.remove(0, 1);

    const double minimum = numberOf(desc, desc.minimum);
    const double maximum = numberOf(desc, desc.maximum);
    // A maximum below the minimum is the definition file's way of giving no limits.
    const bool limited = maximum >= minimum;
    const int shownDecimals = formatDecimals(format);
    const QString said = wording ? wording->value : value;
    const auto whole = [&](qint64 y) {
        return wording ? displayText(type, wording->format, QString::number(y)) : QString::number(y);
    };
    const auto limitText = [&](double y) {
        return withDecimals ? fixedOrShort(y, shownDecimals, true) : whole(wholeNumber(y));
    };
    const auto outside = [&](double low, double high) {
        return QCoreApplication::translate("ValueTexts", "%1 is outside the limits %2 ... %3")
            .arg(said, limitText(low), limitText(high));
    };
    // A usable option list takes the place of the limits, as the value must then be one of the
    // keys. A list that yields no option leaves the limits in force.
    const bool options
        = format == QLatin1String("%e") && desc.optionsText && !parseOptions(desc.optionsText->text).isEmpty();

    if (!withDecimals) {
        // What the parameter's word can hold, and within that its limits.
        double low = type == PARAM_INT32 ? -2147483648.0 : (type == PARAM_UINT32 ? 0.0 : -9.0e15);
        // Types without a word range of their own get 9.0e15, just below 2^53, where a double
        // still holds each whole number exactly and the comparisons can be trusted.
        double high = type == PARAM_INT32 ? 2147483647.0 : (type == PARAM_UINT32 ? 4294967295.0 : 9.0e15);
        if (limited && !options) {
            low = qMax(low, minimum);
            high = qMin(high, maximum);
        }
        bool ok = false;
        const qint64 x = number.toLongLong(&ok);
        // A number too long for 64 bits fails the conversion and is reported like any other
        // outside the limits.
        if (!ok || double(x) < low || double(x) > high)
            return outside(low, high);
        // A single-precision word holds every whole number only up to 2^24.
        if (isFloat && double(float(x)) != double(x))
            return QCoreApplication::translate("ValueTexts", "%1 cannot be held exactly by the parameter").arg(said);
        if (options) {
            if (!parseOptions(desc.optionsText->text).contains(int(x)))
                return QCoreApplication::translate("ValueTexts", "%1 is not one of the parameter's options").arg(said);
        } else if (!codedFormat(format)) {
            // Steps count from zero: with a minimum of 3 and a step of 5, 8 is refused and 10
            // accepted. The limits themselves are accepted even if they are off the grid.
            const qint64 step = wholeNumber(numberOf(desc, desc.step));
            const bool atLimit = limited && (double(x) == minimum || double(x) == maximum);
            // A step beyond a word's span is none the relay could mean (and its neighbours would overflow).
            if (step > 1 && step <= (qint64(1) << 32) && !atLimit && x % step != 0) {
                const qint64 rest = x % step;
                // In C++ the remainder takes the sign of x, so a negative one is lifted by a step:
                // 17 with a step of 5 lies between 15 and 20, and -17 between -20 and -15.
                const qint64 lower = x - (rest < 0 ? rest + step : rest);
                return QCoreApplication::translate("ValueTexts", "%1 lies between the steps %2 and %3")
                    .arg(said, whole(lower), whole(lower + step));
            }
        }
        // Writing the number anew drops leading zeros: "007" is passed on as "7".
        if (normalised)
            *normalised = QString::number(x);
        return QString();
    }

    bool ok = false;
    const double x = number.toDouble(&ok);
    if (!ok || !std::isfinite(x) || std::fabs(x) > double(std::numeric_limits<float>::max())) {
        // Without limits, the message names the span of a single-precision number instead.
        const double top = double(std::numeric_limits<float>::max());
        return limited ? outside(minimum, maximum) : outside(-top, top);
    }
    // Single-precision limits compared with decimal texts: a hair's breadth is no difference.
    const double slack = 1e-9 * qMax(1.0, qMax(std::fabs(minimum), std::fabs(maximum)));
    // The slack grows with the limits: 1e-9 up to a magnitude of 1, and 1e-6 for limits of 1000.
    if (limited && (x < minimum - slack || x > maximum + slack))
        return outside(minimum, maximum);
    const bool atLimit = limited && (std::fabs(x - minimum) <= slack || std::fabs(x - maximum) <= slack);
    // Trailing zeros do not count, so "0.500" is as good as "0.5" against a step of 0.1.
    const int decimals = significantDecimals(number);
    const double step = numberOf(desc, desc.step);
    // Nine decimals show how fine the step is: 0.05 becomes "0.05". A step that rounds to "0"
    // here, or one that is negative or not finite, gives no grid.
    const QString stepDigits
        = std::isfinite(step) && step > 0 ? withoutTrailingZeros(QString::number(step, 'f', 9)) : QString();
    const bool grid = !codedFormat(format) && !stepDigits.isEmpty() && stepDigits != QLatin1String("0");
    if (!atLimit && grid) {
        const int stepDecimals = decimalsAfterPoint(stepDigits);
        // With a step of 0.05 the scale is 100 and the step 5. The value 0.12 becomes 12, which
        // leaves a remainder of 2, so it lies between 0.10 and 0.15.
        const double scale = std::pow(10.0, stepDecimals);
        const double scaledStep = std::floor(step * scale + 0.5);
        const double scaledValue = std::floor(x * scale + 0.5);
        // Beyond 2^53 the doubles hold no exact whole numbers: the grid cannot be told there.
        const bool exact = std::fabs(scaledValue) < 9.0e15 && scaledStep >= 1.0;
        // The count of decimals catches what the rounding hides: 0.1001 also becomes 10 at this
        // scale and would pass as 0.10.
        if (decimals > stepDecimals || (exact && std::fmod(scaledValue, scaledStep) != 0.0)) {
            // The unrounded value is used so that the two neighbours enclose it: 0.149 gives 14.9
            // / 5 and the lower step 0.10, where the rounded 15 would give 0.15.
            const double lower = std::floor(x * scale / scaledStep) * scaledStep / scale;
            const int n = qMax(stepDecimals, shownDecimals);
            return QCoreApplication::translate("ValueTexts", "%1 lies between the steps %2 and %3")
                .arg(said, fixedOrShort(lower, n, true), fixedOrShort(lower + step, n, true));
        }
    } else if (!atLimit && format.contains(QLatin1Char('f')) && decimals > shownDecimals) {
        // Without a grid the format sets the finest value allowed: 1.234 under "%.2f" is refused.
        // The count also fills %n in the message.
        return QCoreApplication::translate(
            "ValueTexts", "%1 has more decimals than the parameter's %n", nullptr, shownDecimals)
            .arg(said);
    }
    if (normalised) {
        // The digits stay as given and just a bare point is completed: ".5" becomes "0.5", "-.5"
        // becomes "-0.5" and "5." becomes "5".
        if (number.startsWith(QLatin1Char('.')) || number.startsWith(QLatin1String("-.")))
            number.insert(number.indexOf(QLatin1Char('.')), QLatin1Char('0'));
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
        *normalised = number;
    }
    return QString();
}

} // namespace

QString valueProblem(const db_param_desc_t &desc, const QString &value, QString *normalised, Reading reading)
{
    return problemOf(desc, value, normalised, reading, nullptr);
}

// `written` is what is checked, while `entered` appears only in the messages, which name
// whole-number limits in the shown format. As the text is read as held, a decimal comma in it is
// refused.
QString shownValueProblem(const db_param_desc_t &desc, const QString &format, const QString &entered,
    const QString &written)
{
    const Wording wording{entered.trimmed(), format};
    return problemOf(desc, written, nullptr, Reading::Held, &wording);
}

// The text for display: an option's name, a duration, date or hexadecimal form, or else the number
// in its own format. Strings and empty values pass unchanged.
QString shownText(const db_param_desc_t &desc, const QString &value)
{
    const quint16 type = desc.type();
    if (value.isEmpty() || type == PARAM_STRING)
        return value;
    if (type == PARAM_SIGNAL_IN || type == PARAM_SIGNAL_OUT)
        return displayText(type, QString(), value);
    // This has to come before the conversions, which read bad text as 0: "abc" under "%t" would
    // show as "00:00:00.000".
    if (!valueProblem(desc, value).isEmpty())
        return value;
    const QString format = QString::fromLatin1(desc.format, int(qstrnlen(desc.format, sizeof desc.format)));
    if (format == QLatin1String("%e") && desc.optionsText) {
        const QMap<int, QString> options = parseOptions(desc.optionsText->text);
        // A number without an option text is shown as the number itself.
        return options.value(value.toInt(), value);
    }
    if (format == QLatin1String("%t") || format == QLatin1String("%ts") || format == QLatin1String("%dt")
        || format == QLatin1String("%X"))
        return displayText(type, format, value);
    return ownForm(desc, value);
}

// Writes a number in the decimals of its format where that loses nothing. A text that cannot be
// read as a finite number comes back as it was.
QString ownForm(const db_param_desc_t &desc, const QString &value)
{
    const quint16 type = desc.type();
    if (type == PARAM_STRING || type == PARAM_SIGNAL_IN || type == PARAM_SIGNAL_OUT)
        return value;
    QString number = value.trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double x = number.toDouble(&ok);
    if (number.isEmpty() || !ok || !std::isfinite(x))
        return value;
    if (type != PARAM_FLOAT) {
        // A fraction is no value of the parameter: it stays as held, to be seen and mended.
        if (std::floor(x) != x || std::fabs(x) > 9.0e15)
            return value;
        // The whole number is written without point or zeros, so "5.0" becomes "5".
        return QString::number(qint64(x));
    }
    const QString format = QString::fromLatin1(desc.format, int(qstrnlen(desc.format, sizeof desc.format)));
    const int decimals = formatDecimals(format);
    // With no decimals to follow, or more than eight, the number keeps its digits, with a comma
    // already turned into a point.
    if (!format.contains(QLatin1Char('f')) || decimals > 8 || std::fabs(x) > double(std::numeric_limits<float>::max()))
        return number;
    // The relay keeps a single-precision number: a form that would change it is not used.
    const QString formed = QString::number(x, 'f', decimals);
    // Under "%.2f", 1.5 becomes "1.50", the same single-precision number. 1.234 would become 1.23,
    // a different one, so "1.234" is kept.
    return float(formed.toDouble()) == float(x) ? formed : number;
}

} // namespace ValueTexts
