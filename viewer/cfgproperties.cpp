#include "cfgproperties.h"

#include "phasorcalculator.h"
#include "viewerlog.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>
#include <QThread>
#include <QTime>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace {

// A configuration file is a few kilobytes; anything far larger is not one.
constexpr qint64 MaxConfigSize = 16 * 1024 * 1024;
constexpr quint32 MissingTimeStamp = 0xFFFFFFFFu;
// DOS programs end a text file with this byte: a line that starts with it ends the file.
constexpr char DosEndOfFile = '\x1A';

bool isValidUtf8(const QByteArray &bytes)
{
    static QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// Whether a whole file is valid UTF-8, read a piece at a time; the file is at its start again after.
bool fileIsUtf8(QFile &file)
{
    static QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    bool valid = true;
    for (QByteArray piece = file.read(1 << 20); valid && !piece.isEmpty(); piece = file.read(1 << 20)) {
        utf8->toUnicode(piece.constData(), piece.size(), &state);
        valid = state.invalidChars == 0;
    }
    valid = valid && state.remainingChars == 0;
    file.seek(0);
    return valid;
}

// Whole milliseconds of a length that may exceed every 64-bit number (an absurd rate).
qint64 wholeMs(double ms)
{
    return ms < 9.0e18 ? qint64(ms) : std::numeric_limits<qint64>::max();
}

bool parseInt(const QString &text, int *value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

bool parseDouble(const QString &text, double *value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(*value);
}

// A field's text that is a number in form (whole for an integral kind: "-12"; else decimal:
// "1.5e3") but beyond the range of the kind T: the limit it is past in words ("more than
// 2147483647"). An empty text for any other text, a number too close to 0 for the kind included.
template<typename T> QString pastLimit(QString text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    text = text.trimmed();
    if (!(std::is_integral_v<T> ? whole : decimal).match(text).hasMatch())
        return QString();
    // Past double's own range the value reads as infinite.
    const double value = text.toDouble();
    if (value > double(std::numeric_limits<T>::max())) {
        if constexpr (std::is_integral_v<T>)
            return CFGProperties::tr("more than %1").arg(std::numeric_limits<T>::max());
        else
            return CFGProperties::tr("more than %1").arg(double(std::numeric_limits<T>::max()), 0, 'g', 4);
    }
    if (value < double(std::numeric_limits<T>::lowest())) {
        if constexpr (std::is_integral_v<T>)
            return CFGProperties::tr("less than %1").arg(std::numeric_limits<T>::lowest());
        else
            return CFGProperties::tr("less than %1").arg(double(std::numeric_limits<T>::lowest()), 0, 'g', 4);
    }
    return QString();
}

// The range of a channel's codes only describes it: recorders also write it with decimals
// ("-289.065002"). It is kept as whole codes that still hold the range, the lower end rounded
// down and the upper end up, within the range of int.
bool parseRangeCode(const QString &text, bool upper, int *value)
{
    if (parseInt(text, value))
        return true;
    double d = 0;
    if (!parseDouble(text, &d))
        return false;
    d = upper ? std::ceil(d) : std::floor(d);
    *value = int(qBound(double(std::numeric_limits<int>::min()), d, double(std::numeric_limits<int>::max())));
    return true;
}

// Count fields carry their letter ("2A", "1D"); a missing letter is tolerated.
bool parseCount(QString text, QChar letter, int *value)
{
    text = text.trimmed();
    if (text.endsWith(letter, Qt::CaseInsensitive))
        text.chop(1);
    return parseInt(text, value) && *value >= 0;
}

// Time of day "hh:mm:ss" with any number of decimals (the layouts write three or six).
QTime parseTimeOfDay(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return QTime();
    const QString fraction = (m.captured(4) + QStringLiteral("000")).left(3);
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), fraction.toInt());
}

QString normalisedTime(const QString &text)
{
    const QTime t = parseTimeOfDay(text);
    return t.isValid() ? t.toString(QStringLiteral("hh:mm:ss.zzz")) : text.trimmed().left(12);
}

// Fields of one sample line, without copying.
struct FieldReader
{
    const char *p;
    const char *end;

    bool next(const char **begin, const char **stop)
    {
        if (p > end)
            return false;
        const char *comma = static_cast<const char *>(memchr(p, ',', size_t(end - p)));
        *begin = p;
        *stop = comma ? comma : end;
        p = comma ? comma + 1 : end + 1;
        return true;
    }
};

void trim(const char **b, const char **e)
{
    while (*b < *e && (**b == ' ' || **b == '\t'))
        ++*b;
    while (*e > *b && ((*e)[-1] == ' ' || (*e)[-1] == '\t' || (*e)[-1] == '\r'))
        --*e;
}

// Empty fields read as 0, as missing values are written by some recorders; false on garbage.
template<typename T> bool parseField(const char *b, const char *e, T *value, bool *empty = nullptr)
{
    trim(&b, &e);
    if (empty)
        *empty = (b == e);
    if (b == e) {
        *value = T(0);
        return true;
    }
    if (*b == '+')
        ++b;
    const auto r = std::from_chars(b, e, *value);
    if (r.ec != std::errc() || r.ptr != e)
        return false;
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(*value);
    return true;
}

} // namespace

CFGProperties::CFGProperties(QObject *parent)
    : QObject(parent)
{ }

AnalogChannel *CFGProperties::analogChannel(int n)
{
    const int count = analogChannels.size();
    if (n > count)
        n -= count;
    return (n >= 1 && n <= count) ? &analogChannels[n - 1] : nullptr;
}

DigitalChannel *CFGProperties::digitalChannel(int n)
{
    return (n >= 1 && n <= digitalChannels.size()) ? &digitalChannels[n - 1] : nullptr;
}

float CFGProperties::maxValue()
{
    float m = 0.0f;
    for (int i = 0; i < analogCount && i < analogChannels.size(); ++i)
        m = qMax(m, analogChannels[i].maxValue());
    maxScaled = m;
    return m;
}

float CFGProperties::minValue()
{
    float m = 0.0f;
    for (int i = 0; i < analogCount && i < analogChannels.size(); ++i)
        m = qMin(m, analogChannels[i].minValue());
    minScaled = m;
    return m;
}

bool CFGProperties::applyRatings(int index, double primary, double secondary)
{
    if (index < 0 || index >= analogChannels.size() || index >= psFlags.size())
        return false;
    if (!std::isfinite(primary) || !std::isfinite(secondary) || primary == 0.0 || secondary == 0.0)
        return false;
    AnalogChannel &ch = analogChannels[index];
    if (psFlags[index] == QLatin1String("S")) {
        ch.toPrimary = (1.0 / secondary) * primary;
        ch.toSecondary = 1.0;
    } else if (psFlags[index] == QLatin1String("P")) {
        ch.toPrimary = 1.0;
        ch.toSecondary = (1.0 / primary) * secondary;
    } else {
        return false;
    }
    return true;
}

bool CFGProperties::timeCodeOffset(const QString &code, int *seconds)
{
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d{1,2})(?:[hH](\\d{2})?)?$"));
    const QRegularExpressionMatch m = re.match(code.trimmed());
    if (!m.hasMatch())
        return false;
    const int hours = m.captured(2).toInt();
    const int minutes = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (hours > 14 || minutes > 59)
        return false;
    const int offset = hours * 3600 + minutes * 60;
    *seconds = m.captured(1) == QLatin1String("-") ? -offset : offset;
    return true;
}

double CFGProperties::effectiveTimeMultiplier() const
{
    return (std::isfinite(timeMultiplier) && timeMultiplier > 0.0) ? timeMultiplier : 1.0;
}

QByteArray CFGProperties::defaultFallbackEncoding()
{
    return QByteArrayLiteral("ISO-8859-1");
}

namespace {

// The layouts' own characters must come through unchanged, or no line would split into its fields;
// a codec that reads UTF-8 as UTF-8 does (UTF-8, the system's on most machines) is what a valid file
// is read in anyway.
bool offeredAsFallback(QTextCodec *codec)
{
    static const QByteArray ascii("0123456789,.:+-/ AZaz\r\n");
    static const QByteArray utf8Sample("\xc3\xa4\xe5\x8f\x98");
    if (codec->toUnicode(ascii) != QLatin1String(ascii) || codec->fromUnicode(QLatin1String(ascii)) != ascii)
        return false;
    return codec->toUnicode(utf8Sample) != QString::fromUtf8(utf8Sample);
}

} // namespace

QList<QByteArray> CFGProperties::fallbackEncodings()
{
    QList<QByteArray> names;
    for (int mib : QTextCodec::availableMibs()) {
        QTextCodec *codec = QTextCodec::codecForMib(mib);
        if (codec && !names.contains(codec->name()) && offeredAsFallback(codec))
            names << codec->name();
    }
    std::sort(names.begin(), names.end(),
        [](const QByteArray &a, const QByteArray &b) { return qstricmp(a.constData(), b.constData()) < 0; });
    return names;
}

QByteArray CFGProperties::fallbackEncodingNamed(const QByteArray &name)
{
    QTextCodec *codec = name.isEmpty() ? nullptr : QTextCodec::codecForName(name);
    return codec && offeredAsFallback(codec) ? codec->name() : defaultFallbackEncoding();
}

bool CFGProperties::evenlySampled() const
{
    return rateSegments.size() == 1 && !stampAxis;
}

bool CFGProperties::fail(const QString &file, int line, const QString &what)
{
    errorString = tr("%1, line %2: %3").arg(QFileInfo(file).fileName()).arg(line).arg(what);
    return false;
}

bool CFGProperties::fail(const QString &file, const QString &what)
{
    errorString = tr("%1: %2").arg(QFileInfo(file).fileName(), what);
    return false;
}

CFGProperties::RecordKind CFGProperties::recordKind(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("cfg"), Qt::CaseInsensitive) == 0)
        return ComtradeRecord;
    if (suffix.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
        return TextRecording;
    if (suffix.compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0)
        return ZippedRecord;
    return NoRecord;
}

QStringList CFGProperties::recordSuffixes()
{
    return {QStringLiteral("zip"), QStringLiteral("cfg"), QStringLiteral("txt")};
}

void CFGProperties::init()
{
    clearConfig();
    errorString.clear();
    if (recordKind(path) == TextRecording) {
        loaded = readTxtFile();
    } else {
        loaded = readConfgFile() && setChannelsPoints();
        if (loaded) {
            for (AnalogChannel &ch : analogChannels)
                ch.deferPhasors(samplesPerCycle);
        }
    }
    if (!loaded) {
        const QString why = errorString;
        clearConfig();
        errorString = why;
    }
    emit initFinished();
}

void CFGProperties::clearConfig()
{
    lineNumber = 0;
    sampleCount = 0;
    stationName.clear();
    recDevId.clear();
    revYear.clear();
    totalChannels = analogCount = digitalCount = 0;
    analogNumbers.clear();
    analogIds.clear();
    analogPhases.clear();
    analogCircuits.clear();
    analogUnits.clear();
    factorsA.clear();
    offsetsB.clear();
    skews.clear();
    minCodes.clear();
    maxCodes.clear();
    primaryRatings.clear();
    secondaryRatings.clear();
    psFlags.clear();
    toPrimary.clear();
    toSecondary.clear();
    times.clear();
    digitalNumbers.clear();
    digitalIds.clear();
    digitalPhases.clear();
    digitalCircuits.clear();
    normalStates.clear();
    lineFrequency = 0.0;
    rateCount = 0;
    sampleRate = 0.0;
    lastSample = 0;
    durationMs = 0;
    samplesPerCycle = 0;
    startDate.clear();
    startTime.clear();
    triggerDate.clear();
    triggerTime.clear();
    triggerOffsetMs = 0;
    fileType.clear();
    timeMultiplier = 0.0;
    rateSegments.clear();
    stampAxis = false;
    timeCode.clear();
    localCode.clear();
    tmqCode.clear();
    leapSecond.clear();
    notes.clear();
    sampleFormat = Ascii;
    analogChannels.clear();
    digitalChannels.clear();
    maxScaled = minScaled = 0.0f;
}

// Reads the configuration file. Every line is checked against the layout of the record's
// revision; a short line, a count that disagrees with the lines or an unknown flag refuses the
// record, naming the line, so that channels never shift against their descriptions.
bool CFGProperties::readConfgFile()
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcViewer) << "CANNOT OPEN CFG FILE";
        return fail(path, tr("cannot open the file: %1").arg(file.errorString()));
    }
    if (file.size() > MaxConfigSize)
        return fail(path, tr("the file is too large for a COMTRADE configuration file"));
    const QByteArray content = file.readAll();
    QList<QByteArray> rawLines = content.split('\n');
    for (int i = 0; i < rawLines.size(); ++i) {
        if (rawLines.at(i).startsWith(DosEndOfFile)) {
            rawLines.erase(rawLines.begin() + i, rawLines.end());
            break;
        }
    }
    if (!rawLines.isEmpty() && rawLines.last().isEmpty())
        rawLines.removeLast();
    // A line holds what comes before its first zero byte. Other recorders write their names in
    // an encoding of their country (Latin-1, GB18030, Windows-1251): a file that is not valid
    // UTF-8 is read as a whole in the encoding chosen for such records.
    QTextCodec *fallback = QTextCodec::codecForName(fallbackEncoding);
    if (!fallback)
        fallback = QTextCodec::codecForName(defaultFallbackEncoding());
    bool utf8 = true;
    for (QByteArray &bytes : rawLines) {
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (utf8 && !isValidUtf8(bytes))
            utf8 = false;
    }

    int next = 0;
    auto nextLine = [&](QString *line) -> bool {
        lineNumber = next + 1;
        if (next >= rawLines.size())
            return false;
        const QByteArray &bytes = rawLines.at(next++);
        *line = utf8 ? QString::fromUtf8(bytes) : fallback->toUnicode(bytes);
        return true;
    };
    auto missing
        = [&](const QString &what) { return fail(path, lineNumber, tr("%1 expected, the file ends").arg(what)); };
    auto shortLine = [&](int found, int needed) {
        return fail(path, lineNumber, tr("%1 fields where %2 are expected").arg(found).arg(needed));
    };
    auto notNumber = [&](int field, const QString &text) {
        // A whole number past the range of int (a count's letter aside), or a decimal one past double's.
        QString number = text.trimmed();
        if (number.endsWith(QLatin1Char('A'), Qt::CaseInsensitive)
            || number.endsWith(QLatin1Char('D'), Qt::CaseInsensitive))
            number.chop(1);
        QString limit = pastLimit<double>(number);
        if (limit.isEmpty())
            limit = pastLimit<int>(number);
        if (!limit.isEmpty())
            return fail(
                path, lineNumber, tr("field %1 is past the limit: \"%2\" is %3").arg(field).arg(text.trimmed(), limit));
        return fail(path, lineNumber, tr("field %1 is not a number: \"%2\"").arg(field).arg(text.trimmed()));
    };

    QString line;
    QStringList f;

    // Station, recording device and revision year (absent in the 1991 layout).
    if (!nextLine(&line))
        return missing(tr("the station line"));
    f = line.split(QLatin1Char(','));
    if (f.size() < 2)
        return shortLine(f.size(), 2);
    stationName = f.at(0);
    recDevId = f.at(1);
    revYear = f.size() > 2 ? f.at(2).trimmed() : QString();
    int revision = 1991;
    if (revYear == QLatin1String("1999")) {
        revision = 1999;
    } else if (revYear == QLatin1String("2013")) {
        revision = 2013;
    } else if (!revYear.isEmpty() && revYear != QLatin1String("1991")) {
        // Recorders write other years (2000, 1997, the 2001 of IEC 60255-24) over the 1999 layout.
        revision = 1999;
        notes << tr("The revision year \"%1\" is none of 1991, 1999 and 2013; the record is read in the layout "
                    "of 1999.")
                     .arg(revYear);
    }

    // Channel counts.
    if (!nextLine(&line))
        return missing(tr("the channel counts"));
    f = line.split(QLatin1Char(','));
    if (f.size() < 3)
        return shortLine(f.size(), 3);
    if (!parseInt(f.at(0), &totalChannels) || totalChannels < 0)
        return notNumber(1, f.at(0));
    if (!parseCount(f.at(1), QLatin1Char('A'), &analogCount))
        return notNumber(2, f.at(1));
    if (!parseCount(f.at(2), QLatin1Char('D'), &digitalCount))
        return notNumber(3, f.at(2));
    if (qint64(analogCount) + digitalCount != totalChannels)
        return fail(path, lineNumber,
            tr("the total of %1 channels disagrees with %2 analog and %3 digital channels")
                .arg(totalChannels)
                .arg(analogCount)
                .arg(digitalCount));

    // Analog channel lines.
    const int analogFields = revision == 1991 ? 10 : 13;
    for (int i = 0; i < analogCount; ++i) {
        if (!nextLine(&line))
            return missing(tr("analog channel %1 of %2").arg(i + 1).arg(analogCount));
        f = line.split(QLatin1Char(','));
        if (f.size() < analogFields)
            return shortLine(f.size(), analogFields);
        int number = 0, minCode = 0, maxCode = 0;
        double a = 0, b = 0, skew = 0, primary = 1.0, secondary = 1.0;
        if (!parseInt(f.at(0), &number))
            return notNumber(1, f.at(0));
        if (!parseDouble(f.at(5), &a))
            return notNumber(6, f.at(5));
        if (!parseDouble(f.at(6), &b))
            return notNumber(7, f.at(6));
        if (!f.at(7).trimmed().isEmpty() && !parseDouble(f.at(7), &skew))
            return notNumber(8, f.at(7));
        if (!parseRangeCode(f.at(8), false, &minCode))
            return notNumber(9, f.at(8));
        if (!parseRangeCode(f.at(9), true, &maxCode))
            return notNumber(10, f.at(9));
        QString ps = QStringLiteral("P");
        // Some writers leave out the year but still write the later, longer channel lines.
        if (revision != 1991 || f.size() >= 13) {
            if (!parseDouble(f.at(10), &primary))
                return notNumber(11, f.at(10));
            if (!parseDouble(f.at(11), &secondary))
                return notNumber(12, f.at(11));
            ps = f.at(12).trimmed().left(1).toUpper();
            if (ps != QLatin1String("S") && ps != QLatin1String("P"))
                return fail(path, lineNumber,
                    tr("the primary/secondary flag must be P or S, not \"%1\"").arg(f.at(12).trimmed()));
        }
        analogNumbers.append(number);
        analogIds.append(f.at(1));
        analogPhases.append(f.at(2));
        analogCircuits.append(f.at(3));
        analogUnits.append(f.at(4));
        factorsA.append(float(a));
        offsetsB.append(float(b));
        skews.append(skew);
        minCodes.append(minCode);
        maxCodes.append(maxCode);
        primaryRatings.append(primary);
        secondaryRatings.append(secondary);
        psFlags.append(ps);
        // A zero rating gives no ratio; the values are then shown as recorded.
        if (ps == QLatin1String("S")) {
            toPrimary.append(secondary != 0.0 ? 1.0 / secondary * primary : 1.0);
            toSecondary.append(1.0);
        } else {
            toPrimary.append(1.0);
            toSecondary.append(primary != 0.0 ? secondary / primary : 1.0);
        }
    }

    // Digital channel lines.
    const int digitalFields = revision == 1991 ? 3 : 5;
    for (int i = 0; i < digitalCount; ++i) {
        if (!nextLine(&line))
            return missing(tr("digital channel %1 of %2").arg(i + 1).arg(digitalCount));
        f = line.split(QLatin1Char(','));
        if (f.size() < digitalFields)
            return shortLine(f.size(), digitalFields);
        int number = 0;
        if (!parseInt(f.at(0), &number))
            return notNumber(1, f.at(0));
        digitalNumbers.append(number);
        digitalIds.append(f.at(1));
        if (revision == 1991 && f.size() < 5) {
            digitalPhases.append(QString());
            digitalCircuits.append(QString());
            normalStates.append(f.at(2));
        } else {
            digitalPhases.append(f.at(2));
            digitalCircuits.append(f.at(3));
            normalStates.append(f.at(4));
        }
    }

    // Line frequency and sampling rates.
    if (!nextLine(&line))
        return missing(tr("the line frequency"));
    if (!parseDouble(line, &lineFrequency) || lineFrequency < 0.0)
        return notNumber(1, line);
    if (!nextLine(&line))
        return missing(tr("the number of sampling rates"));
    if (!parseInt(line, &rateCount) || rateCount < 0)
        return notNumber(1, line);
    // Without a fixed rate the layout still has one "0,endsamp" line; accept writers that omit it.
    int rateLines = rateCount;
    if (rateCount == 0 && next < rawLines.size()) {
        const QList<QByteArray> peek = rawLines.at(next).split(',');
        double dummy = 0;
        if (peek.size() >= 2 && parseDouble(QString::fromLatin1(peek.at(0)), &dummy)
            && !QString::fromLatin1(peek.at(0)).contains(QLatin1Char('/')))
            rateLines = 1;
    }
    // The rate lines also give the time axis of a sample file without time stamps; they do so
    // only when every rate is positive and the segments follow one another.
    bool ratesUsable = rateCount > 0;
    for (int i = 0; i < rateLines; ++i) {
        if (!nextLine(&line))
            return missing(tr("sampling rate %1 of %2").arg(i + 1).arg(rateLines));
        f = line.split(QLatin1Char(','));
        if (f.size() < 2)
            return shortLine(f.size(), 2);
        double rate = 0.0;
        int end = 0;
        if (!parseDouble(f.at(0), &rate) || rate < 0.0)
            return notNumber(1, f.at(0));
        if (!parseInt(f.at(1), &end) || end < 0)
            return notNumber(2, f.at(1));
        // Recorders fill a fixed number of rate lines by repeating the last end sample: such a
        // line holds no sample and changes nothing.
        if (i > 0 && end == lastSample)
            continue;
        sampleRate = rate;
        lastSample = end;
        durationMs = sampleRate > 0.0 ? wholeMs(double(lastSample) / sampleRate * 1000.0) : 0;
        if (!ratesUsable)
            continue;
        const qint64 first = rateSegments.isEmpty() ? 1 : rateSegments.last().endSample + 1;
        if (sampleRate <= 0.0 || (!rateSegments.isEmpty() && lastSample < first)) {
            ratesUsable = false;
            rateSegments.clear();
            continue;
        }
        // Each segment starts one of its own sampling periods after the previous one's last sample.
        const double firstMs = rateSegments.isEmpty() ? 0.0 : rateTime(first - 1) + 1000.0 / sampleRate;
        rateSegments.append(RateSegment {sampleRate, first, lastSample, firstMs});
    }
    samplesPerCycle = 0;
    if (lineFrequency > 0.0 && sampleRate > 0.0) {
        const double n = std::round(sampleRate / lineFrequency);
        samplesPerCycle = n < double(std::numeric_limits<int>::max()) ? int(n) : 0;
    }

    // Start and trigger time.
    if (!nextLine(&line))
        return missing(tr("the start date and time"));
    f = line.split(QLatin1Char(','));
    if (f.size() < 2)
        return shortLine(f.size(), 2);
    startDate = f.at(0).trimmed();
    startTime = normalisedTime(f.at(1));
    if (!nextLine(&line))
        return missing(tr("the trigger date and time"));
    f = line.split(QLatin1Char(','));
    if (f.size() < 2)
        return shortLine(f.size(), 2);
    triggerDate = f.at(0).trimmed();
    triggerTime = normalisedTime(f.at(1));
    const QTime start = parseTimeOfDay(startTime);
    const QTime trigger = parseTimeOfDay(triggerTime);
    triggerOffsetMs = (start.isValid() && trigger.isValid()) ? start.msecsTo(trigger) : 0;

    // Sample file type.
    if (!nextLine(&line))
        return missing(tr("the file type"));
    fileType = line.trimmed();
    const QString ft = fileType.toUpper();
    if (ft == QLatin1String("ASCII"))
        sampleFormat = Ascii;
    else if (ft == QLatin1String("BINARY"))
        sampleFormat = Binary16;
    else if (ft == QLatin1String("BINARY32"))
        sampleFormat = Binary32;
    else if (ft == QLatin1String("FLOAT32"))
        sampleFormat = Float32;
    else
        return fail(path, lineNumber, tr("unknown file type \"%1\"").arg(fileType));

    // Time multiplier (from 1999 on), then the 2013 time-code and time-quality lines.
    timeMultiplier = 1.0;
    if (revision != 1991 && nextLine(&line) && !line.trimmed().isEmpty()) {
        if (!parseDouble(line, &timeMultiplier))
            return notNumber(1, line);
    }
    if (revision == 2013) {
        if (nextLine(&line) && !line.trimmed().isEmpty()) {
            f = line.split(QLatin1Char(','));
            timeCode = f.at(0).trimmed();
            localCode = f.value(1).trimmed();
        }
        if (nextLine(&line) && !line.trimmed().isEmpty()) {
            f = line.split(QLatin1Char(','));
            tmqCode = f.at(0).trimmed();
            leapSecond = f.value(1).trimmed();
        }
    }
    lineNumber = next;
    return true;
}

// The sample file beside the configuration file: the same name with its extension in the same
// letter case, else in lower case, else in upper case.
QString CFGProperties::sampleFilePath() const
{
    if (!path.endsWith(QLatin1String(".cfg"), Qt::CaseInsensitive))
        return QString();
    const QString base = path.left(path.size() - 4);
    const QString ext = path.right(4);
    QStringList candidates;
    if (ext == QLatin1String(".CFG"))
        candidates << base + QStringLiteral(".DAT");
    candidates << base + QStringLiteral(".dat") << base + QStringLiteral(".DAT");
    for (const QString &c : qAsConst(candidates)) {
        if (QFileInfo::exists(c))
            return c;
    }
    return candidates.first();
}

bool CFGProperties::setChannelsPoints()
{
    const QString dat = sampleFilePath();
    sampleCount = 0;
    if (dat.isEmpty())
        return fail(path, tr("the name does not end in .cfg, so there is no sample file beside it"));
    path = dat;
    const QFileInfo info(path);
    if (!info.exists())
        return fail(path, tr("the sample file is missing"));
    if (!info.isFile())
        return fail(path, tr("the sample file is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(path, tr("cannot open the sample file: %1").arg(file.errorString()));
    const qint64 size = file.size();
    if (size == 0)
        return fail(path, tr("the sample file holds no samples"));
    QByteArray copy;
    const char *data = reinterpret_cast<const char *>(file.map(0, size));
    if (!data) {
        copy = file.readAll();
        if (copy.size() != size)
            return fail(path, tr("cannot read the sample file: %1").arg(file.errorString()));
        data = copy.constData();
    }
    const bool ok = sampleFormat == Ascii ? readAsciiSamples(path, data, size) : readBinarySamples(path, data, size);
    if (!ok) {
        clearConfig();
        return false;
    }
    // The last rate line's samples over its rate is the length of a record of that one rate only.
    if (!evenlySampled() && !times.isEmpty())
        durationMs = wholeMs(qMax(0.0, times.last()));
    return true;
}

bool CFGProperties::readAsciiSamples(const QString &file, const char *data, qint64 size)
{
    const char *end = data + size;
    // What the file can hold bounds what is sized: a sample is a line with a value for the number,
    // the time stamp and every channel, so it has one comma more than there are channels. The
    // counts of the configuration alone never size anything: a channel count that no line of the
    // file can carry reserves nothing, and the first line that is not blank is refused at once.
    qint64 lines = 1;
    qint64 commas = 0;
    for (const char *p = data; p < end; ++p) {
        lines += *p == '\n';
        commas += *p == ',';
    }
    const qint64 capacity = qMin(lines, commas / (qint64(totalChannels) + 1));
    if (capacity > std::numeric_limits<int>::max())
        return fail(file, tr("the sample file has too many lines"));
    QVector<QVector<float>> raw(analogCount);
    QVector<QVector<int>> digital(digitalCount);
    for (auto &v : raw)
        v.reserve(int(capacity));
    for (auto &v : digital)
        v.reserve(int(capacity));
    times.reserve(int(capacity));
    QVector<qint64> numbers;
    numbers.reserve(int(capacity));

    const double multiplier = effectiveTimeMultiplier();
    // Where the configuration gives the sampling rates, the stamps are the time axis only where
    // they tell of what the rates leave out (chooseTimeAxis); recorders also count stamps in too
    // few bits and let them wrap. Without a rate the stamps are the time axis and must not go back.
    const bool byRates = !rateSegments.isEmpty();
    // Time stamps that are all 0 or empty are missing.
    bool stampsMissing = true;
    QVector<double> stampMs;
    if (byRates)
        stampMs.reserve(int(capacity));
    int lineNo = 0;
    const char *p = data;
    while (p < end) {
        const char *eol = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        const char *lineEnd = eol ? eol : end;
        ++lineNo;
        const char *b = p, *e = lineEnd;
        p = eol ? eol + 1 : end;
        trim(&b, &e);
        if (b == e)
            continue; // blank lines (the usual one at the end) carry no sample
        if (*b == DosEndOfFile)
            break;
        FieldReader fields {b, e};
        const char *fb = nullptr, *fe = nullptr;
        int found = 0;
        fields.next(&fb, &fe);
        ++found;
        qint64 number = 0;
        if (!parseField(fb, fe, &number))
            number = 0; // only a time axis from the rates looks at the sample numbers
        double stamp = 0;
        bool noStamp = false;
        if (!fields.next(&fb, &fe))
            return fail(file, lineNo, tr("%1 values where %2 are expected").arg(found).arg(2 + totalChannels));
        ++found;
        if (!parseField(fb, fe, &stamp, &noStamp))
            return fail(file, lineNo, tr("the time stamp is not a number"));
        if (!noStamp && stamp != 0.0)
            stampsMissing = false;
        double t = 0;
        if (byRates) {
            stampMs.append(noStamp ? qQNaN() : stamp * multiplier / 1000.0);
        } else {
            if (noStamp)
                return fail(file, lineNo, tr("no time stamp and no sampling rate"));
            t = stamp * multiplier / 1000.0;
            if (!std::isfinite(t))
                return fail(file, lineNo, tr("the time of the sample is out of range"));
            if (!times.isEmpty() && t < times.last())
                return fail(file, lineNo, tr("the time stamp goes back"));
        }
        for (int j = 0; j < analogCount; ++j) {
            float v = 0;
            if (!fields.next(&fb, &fe))
                return fail(file, lineNo, tr("%1 values where %2 are expected").arg(found).arg(2 + totalChannels));
            ++found;
            if (!parseField(fb, fe, &v)) {
                const QString text = QString::fromLatin1(fb, int(fe - fb)).trimmed();
                const QString limit = pastLimit<float>(text);
                if (!limit.isEmpty())
                    return fail(
                        file, lineNo, tr("value %1 is past the limit: \"%2\" is %3").arg(found).arg(text, limit));
                return fail(file, lineNo, tr("value %1 is not a number").arg(found));
            }
            raw[j].append(v);
        }
        for (int d = 0; d < digitalCount; ++d) {
            int v = 0;
            if (!fields.next(&fb, &fe))
                return fail(file, lineNo, tr("%1 values where %2 are expected").arg(found).arg(2 + totalChannels));
            ++found;
            if (!parseField(fb, fe, &v)) {
                const QString text = QString::fromLatin1(fb, int(fe - fb)).trimmed();
                const QString limit = pastLimit<int>(text);
                if (!limit.isEmpty())
                    return fail(
                        file, lineNo, tr("value %1 is past the limit: \"%2\" is %3").arg(found).arg(text, limit));
                return fail(file, lineNo, tr("value %1 is not a whole number").arg(found));
            }
            digital[d].append(v);
        }
        if (!byRates)
            times.append(t);
        numbers.append(number);
        ++sampleCount;
    }
    if (sampleCount == 0)
        return fail(file, tr("the sample file holds no samples"));
    if (byRates) {
        if (!timesFromRates(numbers))
            return fail(file, tr("the sampling rates give times out of range"));
        if (!stampsMissing)
            chooseTimeAxis([&](int i) { return stampMs.at(i); });
    }
    noteSampleCount();
    buildChannels(raw, digital);
    return true;
}

// Where every sample has a stamp, the stamps rise strictly and one of them lies more than a
// sampling period from its time by the rates, the recorder stamped what the rates leave out (a
// gap between bursts of samples, a rate that is not the one sampled at): the stamps are the time
// axis, and a line under the record says so and where they differ most. Otherwise the rates
// stay; stamps that go back are a counter that wrapped.
template<typename StampAt> void CFGProperties::chooseTimeAxis(const StampAt &stampAt)
{
    const int n = times.size();
    bool beyondAPeriod = false;
    int most = -1;
    double mostApart = 0.0;
    for (int i = 0; i < n; ++i) {
        const double stamp = stampAt(i);
        if (!std::isfinite(stamp) || (i > 0 && !(stamp > stampAt(i - 1)))) {
            noteStampsAgainstRates(stampAt);
            return;
        }
        const double t = times.at(i);
        const double next = i + 1 < n ? times.at(i + 1) : t;
        const double before = i > 0 ? times.at(i - 1) : t;
        const double period = qMax(next - t, t - before);
        const double apart = std::fabs(stamp - t);
        if (apart > period + 1e-9 * qMax(1.0, std::fabs(t)))
            beyondAPeriod = true;
        if (apart > mostApart) {
            most = i;
            mostApart = apart;
        }
    }
    if (!beyondAPeriod || most < 0) {
        noteStampsAgainstRates(stampAt);
        return;
    }
    const double byRates = times.at(most);
    double *out = times.data();
    for (int i = 0; i < n; ++i)
        out[i] = stampAt(i);
    stampAxis = true;
    notes << tr("The time stamps differ from the sampling rates by up to %1 ms, at sample %2 (%3 ms where the rates "
                "give %4 ms); the times follow the time stamps.")
                 .arg(mostApart, 0, 'g', 9)
                 .arg(most + 1)
                 .arg(times.at(most), 0, 'g', 9)
                 .arg(byRates, 0, 'g', 9);
}

// One line under the record when the stamps tell another time than the rates: the first sample
// whose stamp lies more than half a sampling period from its time by the rates.
template<typename StampAt> void CFGProperties::noteStampsAgainstRates(const StampAt &stampAt)
{
    const int n = times.size();
    for (int i = 0; i < n; ++i) {
        const double stamp = stampAt(i);
        if (std::isnan(stamp))
            continue; // no stamp written for this sample
        const double t = times.at(i);
        const double next = i + 1 < n ? times.at(i + 1) : t;
        const double before = i > 0 ? times.at(i - 1) : t;
        const double period = qMax(next - t, t - before);
        if (std::isfinite(stamp) && std::fabs(stamp - t) <= period / 2.0 + 1e-9 * qMax(1.0, std::fabs(t)))
            continue;
        notes << tr("The time stamps disagree with the sampling rate from sample %1 on (%2 ms where the rate "
                    "gives %3 ms); the times follow the sampling rate.")
                     .arg(i + 1)
                     .arg(stamp, 0, 'g', 9)
                     .arg(t, 0, 'g', 9);
        return;
    }
}

// One line under the record when the sample file holds another number of samples than the
// configuration's last rate line gives; the samples that are there are shown.
void CFGProperties::noteSampleCount()
{
    if ((rateCount <= 0 && lastSample <= 0) || lastSample == sampleCount)
        return;
    notes << tr("The configuration gives %1 samples, the sample file holds %2; all %2 are shown.")
                 .arg(lastSample)
                 .arg(sampleCount);
    if (!times.isEmpty())
        durationMs = wholeMs(qMax(0.0, times.last()));
}

namespace {

// The scaled value of a sample, a * raw + b, as the reader has always computed it: in long
// double, then rounded to float. The product of two floats is exact in double, so the sum in
// double is rounded once; only a sum within a unit of its last place from a point halfway between
// two floats can round to the other side there than through long double. Those few, and sums
// outside float's normal range, take the long double way; the rest spare its slow arithmetic.
inline float scaledValue(float a, float raw, float b)
{
    const double sum = double(a) * double(raw) + double(b);
    quint64 bits;
    std::memcpy(&bits, &sum, sizeof bits);
    const quint32 below = quint32(bits) & 0x1FFFFFFFu; // the 29 bits that float does not keep
    const int exponent = int((bits >> 52) & 0x7FF) - 1023;
    if (Q_LIKELY(below - 0x0FFFFFFFu > 2u && exponent > -126 && exponent < 127))
        return float(sum);
    return float(static_cast<long double>(a) * raw + b);
}

// Scales `count` samples and keeps the largest and smallest value (from 0 on). A sample that is no
// finite number (an infinity or NaN of a FLOAT32 file, or a product beyond float) stays in the
// channel, to be drawn as a gap, but gives no range.
void scaleSamples(const float *in, float *out, int count, float a, float b, float *hi, float *lo)
{
    constexpr float Largest = std::numeric_limits<float>::max();
    float high = *hi, low = *lo;
    for (int i = 0; i < count; ++i) {
        const float v = scaledValue(a, in[i], b);
        high = v > high && v <= Largest ? v : high;
        low = v < low && v >= -Largest ? v : low;
        out[i] = v;
    }
    *hi = high;
    *lo = low;
}

// Runs f(part) for part 0 ... parts - 1, each on a thread of its own but the first, which runs here.
template<typename F>
void runParts(int parts, const F &f)
{
    std::vector<std::thread> threads;
    threads.reserve(size_t(qMax(0, parts - 1)));
    for (int part = 1; part < parts; ++part)
        threads.emplace_back([&f, part] { f(part); });
    if (parts > 0)
        f(0);
    for (std::thread &t : threads)
        t.join();
}

} // namespace

// The samples are decoded in one pass, straight into the channels' arrays: the record is cut into
// parts of consecutive samples, one per processor, and each part, a block of samples at a time,
// takes the blocks' time stamps, raw and scaled values and status bits (a block stays in the
// cache while all its channels are written). Each array is written once, by the part that owns
// that stretch of it.
bool CFGProperties::readBinarySamples(const QString &file, const char *data, qint64 size)
{
    const int width = sampleFormat == Binary16 ? 2 : 4;
    const qint64 words = (qint64(digitalCount) + 15) / 16;
    const qint64 recordSize = 8 + qint64(analogCount) * width + 2 * words;
    const qint64 records = size / recordSize;
    if (size % recordSize != 0)
        return fail(
            file, tr("the sample file ends inside sample %1 (%2 bytes per sample)").arg(records + 1).arg(recordSize));
    if (records > std::numeric_limits<int>::max())
        return fail(file, tr("the sample file has too many samples"));
    const int n = int(records);
    const double multiplier = effectiveTimeMultiplier();
    const auto *base = reinterpret_cast<const uchar *>(data);

    // Where the configuration gives the sampling rates they give the time axis, as in an ASCII
    // file, unless the stamps tell of what they leave out; the stamps alone count where no rate
    // is given. The axis is settled before the channels share it.
    const bool timesFromRateLines = !rateSegments.isEmpty();
    auto stampAt = [&](int i) { return qFromLittleEndian<quint32>(base + qint64(i) * recordSize + 4); };
    if (timesFromRateLines) {
        QVector<qint64> numbers(n);
        for (int i = 0; i < n; ++i)
            numbers[i] = qFromLittleEndian<quint32>(base + qint64(i) * recordSize);
        if (!timesFromRates(numbers))
            return fail(file, tr("the sampling rates give times out of range"));
        // Stamps that are all 0 or all marked missing were not written: nothing to compare.
        bool stampsMissing = true;
        for (int i = 0; i < n && stampsMissing; ++i)
            stampsMissing = stampAt(i) == 0 || stampAt(i) == MissingTimeStamp;
        if (!stampsMissing) {
            chooseTimeAxis([&](int i) {
                const quint32 stamp = stampAt(i);
                return stamp == MissingTimeStamp ? qQNaN() : double(stamp) * multiplier / 1000.0;
            });
        }
    } else {
        times.resize(n);
    }

    // The channels and their arrays: allocated on this thread (so that the memory goes back to
    // where the next record's arrays come from), filled with zeros side by side.
    constexpr int Block = 512;
    const int blocks = (n + Block - 1) / Block;
    const int parts = qBound(1, QThread::idealThreadCount(), qMax(1, blocks));
    analogChannels.resize(analogCount);
    digitalChannels.resize(digitalCount);
    for (AnalogChannel &ch : analogChannels) {
        ch.rawSamples.reserve(n);
        ch.scaledValues.reserve(n);
    }
    for (DigitalChannel &ch : digitalChannels)
        ch.values_.reserve(n);
    runParts(parts, [&](int part) {
        for (int j = part; j < analogCount; j += parts) {
            analogChannels[j].rawSamples.resize(n);
            analogChannels[j].scaledValues.resize(n);
        }
        for (int d = part; d < digitalCount; d += parts)
            digitalChannels[d].values_.resize(n);
    });
    // Plain pointers: the tasks below write their own stretches of the arrays and nothing else.
    const size_t analogs = size_t(analogCount);
    std::vector<float *> rawOut(analogs), scaledOut(analogs);
    std::vector<float> factorA(analogs), offsetB(analogs);
    for (int j = 0; j < analogCount; ++j) {
        rawOut[size_t(j)] = analogChannels[j].rawSamples.data();
        scaledOut[size_t(j)] = analogChannels[j].scaledValues.data();
        factorA[size_t(j)] = factorsA.at(j);
        offsetB[size_t(j)] = offsetsB.at(j);
    }
    std::vector<int *> digitalOut(static_cast<size_t>(digitalCount));
    for (int d = 0; d < digitalCount; ++d)
        digitalOut[size_t(d)] = digitalChannels[d].values_.data();
    double *const timeOut = times.data();

    // What each part found: its first faulty sample, its value range and set status bits.
    enum Fault { NoFault, NoStampNoRate, OutOfRange, GoesBack };
    struct PartResult
    {
        int first = 0;
        int end = 0;
        int faultAt = -1;
        Fault fault = NoFault;
        std::vector<float> hi, lo;
        std::vector<char> anySet;
    };
    std::vector<PartResult> results(static_cast<size_t>(parts));
    const int perPart = (blocks + parts - 1) / parts * Block;
    runParts(parts, [&](int part) {
        PartResult &r = results[size_t(part)];
        r.first = qMin(n, part * perPart);
        r.end = qMin(n, r.first + perPart);
        r.hi.assign(size_t(analogCount), 0.0f);
        r.lo.assign(size_t(analogCount), 0.0f);
        r.anySet.assign(size_t(digitalCount), 0);
        for (int first = r.first; first < r.end; first += Block) {
            const int count = qMin(Block, r.end - first);
            const uchar *record = base + qint64(first) * recordSize;
            if (!timesFromRateLines) {
                for (int i = first; i < first + count; ++i) {
                    const quint32 stamp = qFromLittleEndian<quint32>(base + qint64(i) * recordSize + 4);
                    if (stamp == MissingTimeStamp) {
                        r.faultAt = i, r.fault = NoStampNoRate;
                        return;
                    }
                    const double t = double(stamp) * multiplier / 1000.0;
                    if (!std::isfinite(t)) {
                        r.faultAt = i, r.fault = OutOfRange;
                        return;
                    }
                    // The sample before a part's first is the previous part's: checked after.
                    if (i > r.first && t < timeOut[i - 1]) {
                        r.faultAt = i, r.fault = GoesBack;
                        return;
                    }
                    timeOut[i] = t;
                }
            }
            const uchar *values = record + 8;
            for (int j = 0; j < analogCount; ++j) {
                float *out = rawOut[size_t(j)] + first;
                const uchar *v = values + qint64(j) * width;
                switch (sampleFormat) {
                case Binary16:
                    for (int i = 0; i < count; ++i, v += recordSize)
                        out[i] = float(qFromLittleEndian<qint16>(v));
                    break;
                case Binary32:
                    for (int i = 0; i < count; ++i, v += recordSize)
                        out[i] = float(qFromLittleEndian<qint32>(v));
                    break;
                default:
                    for (int i = 0; i < count; ++i, v += recordSize) {
                        const quint32 bits = qFromLittleEndian<quint32>(v);
                        memcpy(out + i, &bits, sizeof bits);
                    }
                    break;
                }
                scaleSamples(out, scaledOut[size_t(j)] + first, count, factorA[size_t(j)], offsetB[size_t(j)],
                             &r.hi[size_t(j)], &r.lo[size_t(j)]);
            }
            const uchar *statusWords = values + qint64(analogCount) * width;
            for (int d = 0; d < digitalCount; ++d) {
                int *out = digitalOut[size_t(d)] + first;
                const uchar *w = statusWords + 2 * (d / 16);
                const int bit = d % 16;
                // The array is all zeros already: only the set bits are written (status bits
                // mostly stay 0, and untouched stretches cost no memory traffic).
                int any = 0;
                for (int i = 0; i < count; ++i, w += recordSize) {
                    const int value = (qFromLittleEndian<quint16>(w) >> bit) & 1;
                    if (value)
                        out[i] = value;
                    any |= value;
                }
                r.anySet[size_t(d)] |= char(any);
            }
        }
    });

    // The first faulty sample in the order of the file, as a sample-by-sample read finds it.
    int faultAt = -1;
    Fault fault = NoFault;
    for (int part = 0; part < parts && faultAt < 0; ++part) {
        const PartResult &r = results[size_t(part)];
        if (r.first > 0 && r.first < r.end && !timesFromRateLines && r.faultAt != r.first
            && timeOut[r.first] < timeOut[r.first - 1]) {
            faultAt = r.first;
            fault = GoesBack;
        } else if (r.faultAt >= 0) {
            faultAt = r.faultAt;
            fault = r.fault;
        }
    }
    switch (fault) {
    case NoStampNoRate:
        return fail(file, tr("sample %1 has no time stamp and there is no sampling rate").arg(faultAt + 1));
    case OutOfRange:
        return fail(file, tr("the time of sample %1 is out of range").arg(faultAt + 1));
    case GoesBack:
        return fail(file, tr("the time stamp of sample %1 goes back").arg(faultAt + 1));
    case NoFault:
        break;
    }

    for (int j = 0; j < analogCount; ++j) {
        AnalogChannel &ch = analogChannels[j];
        describeAnalogChannel(j);
        ch.maxValue_ = 0.0f;
        ch.minValue_ = 0.0f;
        for (const PartResult &r : results) {
            ch.maxValue_ = r.hi[size_t(j)] > ch.maxValue_ ? r.hi[size_t(j)] : ch.maxValue_;
            ch.minValue_ = r.lo[size_t(j)] < ch.minValue_ ? r.lo[size_t(j)] : ch.minValue_;
        }
    }
    for (int d = 0; d < digitalCount; ++d) {
        DigitalChannel &ch = digitalChannels[d];
        ch.number = digitalNumbers.at(d);
        ch.name = digitalIds.at(d);
        ch.times_ = times;
        ch.allZero = std::none_of(results.cbegin(), results.cend(), [d](const PartResult &r) { return r.anySet[size_t(d)]; });
    }
    sampleCount = n;
    noteSampleCount();
    return true;
}

// Milliseconds of sample number n (from 1) by the rate lines.
double CFGProperties::rateTime(qint64 sampleNumber) const
{
    auto it = std::lower_bound(rateSegments.cbegin(), rateSegments.cend(), sampleNumber,
        [](const RateSegment &s, qint64 n) { return s.endSample < n; });
    if (it == rateSegments.cend())
        --it; // past the last rate line the last rate goes on
    return it->firstMs + double(sampleNumber - it->firstSample) * 1000.0 / it->rate;
}

// The time axis from the rates, by the file's own sample numbers when they count up from 1 or
// more, else by the samples' order. False when the times leave the range of numbers.
bool CFGProperties::timesFromRates(const QVector<qint64> &numbers)
{
    const int n = numbers.size();
    bool counting = true;
    for (int i = 0; i < n && counting; ++i)
        counting = numbers[i] >= 1 && (i == 0 || numbers[i] > numbers[i - 1]);
    times.resize(n);
    double *out = times.data();
    for (int i = 0; i < n; ++i)
        out[i] = rateTime(counting ? numbers[i] : i + 1);
    return n == 0 || std::isfinite(out[n - 1]); // the axis ascends
}

// A channel's description from the configuration, and the shared time axis.
void CFGProperties::describeAnalogChannel(int j)
{
    AnalogChannel &ch = analogChannels[j];
    ch.number = analogNumbers.at(j);
    ch.name = analogIds.at(j);
    ch.lineFrequency = lineFrequency;
    ch.sampleRate = sampleRate;
    ch.factorA = factorsA.at(j);
    ch.toPrimary = toPrimary.at(j);
    ch.toSecondary = toSecondary.at(j);
    ch.psFlag = psFlags.at(j);
    ch.primaryRating = primaryRatings.at(j);
    ch.secondaryRating = secondaryRatings.at(j);
    ch.times_ = times; // shared, not copied
}

void CFGProperties::buildChannels(QVector<QVector<float>> &raw, QVector<QVector<int>> &digital)
{
    analogChannels.resize(analogCount);
    for (int j = 0; j < analogCount; ++j) {
        AnalogChannel &ch = analogChannels[j];
        describeAnalogChannel(j);
        ch.rawSamples = std::move(raw[j]);
        // What appendValue does per sample, in one pass over plain arrays.
        const int count = ch.rawSamples.size();
        // Of the samples' own size: resize() alone would round a short channel's array up to
        // twice that, and a wide record has a hundred thousand of them.
        ch.scaledValues.reserve(count);
        ch.scaledValues.resize(count);
        ch.maxValue_ = 0.0f;
        ch.minValue_ = 0.0f;
        scaleSamples(ch.rawSamples.constData(), ch.scaledValues.data(), count, factorsA.at(j), offsetsB.at(j),
                     &ch.maxValue_, &ch.minValue_);
    }
    digitalChannels.resize(digitalCount);
    for (int d = 0; d < digitalCount; ++d) {
        DigitalChannel &ch = digitalChannels[d];
        ch.number = digitalNumbers.at(d);
        ch.name = digitalIds.at(d);
        ch.times_ = times;
        ch.values_ = std::move(digital[d]);
        ch.allZero = std::all_of(ch.values_.cbegin(), ch.values_.cend(), [](int v) { return v == 0; });
    }
}

// The comma-separated text recording: a header of channel names with their units in brackets,
// then one line per sample that starts with its time stamp.
bool CFGProperties::readTxtFile()
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(path, tr("cannot open the file: %1").arg(file.errorString()));
    // As a configuration file: UTF-8 where the whole file is, else the encoding chosen for records.
    QTextCodec *codec = QTextCodec::codecForName(fileIsUtf8(file) ? QByteArray("UTF-8") : fallbackEncoding);
    if (!codec)
        codec = QTextCodec::codecForName(defaultFallbackEncoding());
    QTextStream in(&file);
    in.setCodec(codec);

    int lineNo = 1;
    QString header;
    if (!in.readLineInto(&header) || header.trimmed().isEmpty())
        return fail(path, 1, tr("the header line with the channel names is missing"));
    if (header.startsWith(QLatin1Char('#')))
        header.remove(0, 1);
    const QStringList columns = header.split(QLatin1Char(','));
    totalChannels = analogCount = columns.size();
    digitalCount = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const QString &c = columns.at(i);
        analogNumbers.append(i);
        analogIds.append(c.section(QLatin1Char('['), 0, 0));
        analogUnits.append(c.split(QLatin1Char('[')).last().section(QLatin1Char(']'), 0, 0));
        analogPhases.append(QString());
        analogCircuits.append(QString());
        factorsA.append(1.0f);
        offsetsB.append(0.0f);
        skews.append(0.0);
        minCodes.append(-99999);
        maxCodes.append(99999);
        primaryRatings.append(1.0);
        secondaryRatings.append(1.0);
        psFlags.append(QStringLiteral("P"));
        toPrimary.append(1.0);
        toSecondary.append(1.0);
    }
    rateCount = 1;
    lineFrequency = 1.0;
    sampleRate = 1.0;
    samplesPerCycle = 1;
    triggerOffsetMs = 0;
    timeMultiplier = 1.0;

    QVector<QVector<float>> raw(analogCount);
    QVector<QVector<int>> digital;
    QDateTime reference;
    QString line;
    while (in.readLineInto(&line)) {
        ++lineNo;
        if (line.startsWith(QLatin1Char(DosEndOfFile)))
            break;
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char(','));
        if (f.size() < analogCount + 1)
            return fail(path, lineNo, tr("%1 fields where %2 are expected").arg(f.size()).arg(analogCount + 1));
        // Parsed as UTC so that a change to or from summer time cannot bend the time axis.
        const QString stamp = f.at(0).trimmed();
        const QDate date = QDate::fromString(stamp.left(10), QStringLiteral("dd/MM/yyyy"));
        const QTime time = QTime::fromString(stamp.mid(11), QStringLiteral("hh:mm:ss:zzz"));
        if (stamp.size() != 23 || stamp.at(10) != QLatin1Char('-') || !date.isValid() || !time.isValid())
            return fail(
                path, lineNo, tr("the time stamp \"%1\" is not in the form dd/MM/yyyy-hh:mm:ss:zzz").arg(stamp));
        const QDateTime when(date, time, Qt::UTC);
        if (startDate.isEmpty())
            startDate = date.toString(QStringLiteral("dd/MM/yyyy"));
        if (startTime.isEmpty())
            startTime = time.toString(QStringLiteral("hh:mm:ss.zzz"));
        if (!reference.isValid())
            reference = when;
        const double t = double(reference.msecsTo(when));
        if (!times.isEmpty() && t < times.last())
            return fail(path, lineNo, tr("the time stamp goes back"));
        for (int i = 0; i < analogCount; ++i) {
            const QByteArray field = f.at(i + 1).toLatin1();
            float v = 0;
            if (!parseField(field.constData(), field.constData() + field.size(), &v)) {
                const QString limit = pastLimit<float>(f.at(i + 1));
                if (!limit.isEmpty())
                    return fail(path, lineNo,
                        tr("field %1 is past the limit: \"%2\" is %3").arg(i + 2).arg(f.at(i + 1).trimmed(), limit));
                return fail(path, lineNo, tr("field %1 is not a number: \"%2\"").arg(i + 2).arg(f.at(i + 1).trimmed()));
            }
            raw[i].append(v);
        }
        ++sampleCount;
        lastSample = sampleCount;
        durationMs = qint64(t);
        times.append(t);
    }
    if (sampleCount == 0)
        return fail(path, tr("the recording holds no samples"));
    buildChannels(raw, digital);
    return true;
}

// A channel's phasors depend on that channel alone: the channels are shared out among the
// processors, each part with a calculator (and plan) of its own, so every value is the one a
// single calculator gives. The arrays are sized here, on the thread that sized the samples.
void CFGProperties::fftTransform()
{
    const int channels = analogChannels.size();
    AnalogChannel *data = analogChannels.data();
    for (int j = 0; j < channels; ++j) {
        data[j].phasorsPending_ = false;
        data[j].angles.reserve(data[j].angles.size() + data[j].rawSamples.size());
        data[j].rmsValues.reserve(data[j].rmsValues.size() + data[j].rawSamples.size());
    }
    const int parts = qBound(1, QThread::idealThreadCount(), qMax(1, channels));
    runParts(parts, [&](int part) {
        PhasorCalculator calculator(samplesPerCycle);
        for (int j = part; j < channels; j += parts)
            calculator.compute(data[j]);
    });
}

void CFGProperties::ensurePhasors()
{
    bool pending = false;
    for (const AnalogChannel &ch : qAsConst(analogChannels))
        pending = pending || ch.phasorsPending();
    if (!pending)
        return;
    // The channels still waiting, side by side as fftTransform takes them.
    const int channels = analogChannels.size();
    AnalogChannel *data = analogChannels.data();
    const int parts = qBound(1, QThread::idealThreadCount(), qMax(1, channels));
    runParts(parts, [&](int part) {
        for (int j = part; j < channels; j += parts) {
            if (!data[j].phasorsPending_)
                continue;
            data[j].phasorsPending_ = false;
            PhasorCalculator(data[j].phasorCycle_).compute(data[j]);
        }
    });
}
