#include "comtradewriter.h"

#include "cfgproperties.h"
#include "checkedsave.h"

#include <QSaveFile>
#include <QTime>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Shortest text that reads back as the same float: factors survive a save unchanged.
QByteArray floatText(float v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QByteArray(buf, int(r.ptr - buf));
}

QByteArray doubleText(double v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QByteArray(buf, int(r.ptr - buf));
}

void appendRounded(QByteArray &out, double v)
{
    if (std::fabs(v) < 9.0e18) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(std::llround(v)));
        out.append(buf, int(r.ptr - buf));
    } else {
        out.append(QByteArray::number(v, 'f', 0));
    }
}

QTime parseTime(const QString &text)
{
    return QTime::fromString(text, QStringLiteral("hh:mm:ss.zzz"));
}

// The layouts write the time of day with six decimals.
QByteArray comtradeTime(const QTime &t)
{
    return t.isValid() ? (t.toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral("000")).toLatin1() : QByteArray();
}

QByteArray storedTime(const QString &text)
{
    const QTime t = parseTime(text);
    return t.isValid() ? comtradeTime(t) : text.toLocal8Bit();
}

double rating(const QStringList &texts, int i, double fallback)
{
    bool ok = false;
    const double v = texts.value(i).trimmed().toDouble(&ok);
    return (ok && std::isfinite(v)) ? v : fallback;
}

// The .dat written here is ASCII, whose values are whole numbers of at most six characters. Codes
// keep clear of 99999, which marks a missing value in some readers.
constexpr double LargestCode = 99998.0;

// How one analog channel is written: value = a x code + b, with whole-number codes.
struct ChannelCoding
{
    // The samples are written as recorded (whole numbers within the range), with a and b.
    bool asRecorded = true;
    float a = 1.0f;
    float b = 0.0f;
    int minCode = 0;
    int maxCode = 0;
};

// A channel's recorded samples that are whole numbers within the ASCII range keep their codes and
// the channel its factors (times the ratio), so such a record is written as it was read. Other
// samples (a text recording's 0.4 kV, FLOAT32 fractions, codes beyond the range) get a factor and
// an offset chosen from the values written, so that the codes span the range and every value
// comes back within half a step: a is what half the range over the largest code needs, b is 0
// when the values hold 0 (a zero stays exact), else their middle. Both are stored as floats, as
// every reader holds them, and the codes are computed from those floats.
bool codeChannel(const CFGProperties &r, int j, double ratio, int from, int to, ChannelCoding *coding, QString *error)
{
    const QVector<float> &raw = r.analogChannels.at(j).rawSamples;
    const double a = double(r.factorsA.at(j)) * ratio;
    const double b = double(r.offsetsB.at(j)) * ratio;
    bool whole = true;
    double lo = 0.0, hi = 0.0;
    for (int i = from; i < to; ++i) {
        const double v = double(raw.at(i));
        whole = whole && std::fabs(v) <= LargestCode + 1 && v == std::trunc(v);
        const double value = a * v + b;
        lo = i == from ? value : std::fmin(lo, value);
        hi = i == from ? value : std::fmax(hi, value);
    }
    coding->a = float(a);
    coding->b = float(b);
    if (whole) {
        coding->asRecorded = true;
        coding->minCode = r.minCodes.at(j);
        coding->maxCode = r.maxCodes.at(j);
        return true;
    }
    coding->asRecorded = false;
    coding->minCode = -int(LargestCode);
    coding->maxCode = int(LargestCode);
    const float offset = (lo <= 0.0 && hi >= 0.0) ? 0.0f : float((lo + hi) / 2.0);
    const double reach = std::fmax(hi - double(offset), double(offset) - lo);
    float factor = float(reach / LargestCode);
    // Rounded to float, the factor may fall short of the reach: one float up.
    if (double(factor) * LargestCode < reach)
        factor = std::nextafter(factor, std::numeric_limits<float>::infinity());
    if (!(factor >= std::numeric_limits<float>::min()))
        factor = 1.0f; // all values equal (or too close for any step): the codes are 0
    if (!std::isfinite(offset) || !std::isfinite(factor)) {
        if (error)
            *error = ComtradeWriter::tr("The values of channel %1 are too large for a COMTRADE file.")
                         .arg(r.analogIds.at(j));
        return false;
    }
    coding->a = factor;
    coding->b = offset;
    return true;
}

// The code of one sample.
double sampleCode(const ChannelCoding &c, const CFGProperties &r, int j, double ratio, int i)
{
    const double raw = double(r.analogChannels.at(j).rawSamples.at(i));
    if (c.asRecorded)
        return raw;
    const double value = double(r.factorsA.at(j)) * ratio * raw + double(r.offsetsB.at(j)) * ratio;
    return qBound(-LargestCode, std::round((value - double(c.b)) / double(c.a)), LargestCode);
}

// Every channel's coding over the samples from ... to - 1.
bool codeChannels(
    const CFGProperties &r, bool toPrimary, int from, int to, QVector<ChannelCoding> *codings, QString *error)
{
    codings->resize(r.analogCount);
    for (int j = 0; j < r.analogCount; ++j) {
        const double ratio = toPrimary ? r.analogChannels.at(j).toPrimary : 1.0;
        if (!codeChannel(r, j, ratio, from, to, &(*codings)[j], error))
            return false;
    }
    return true;
}

struct CfgOptions
{
    QStringList primaries;
    QStringList secondaries;
    bool toPrimary = false;
    int samples = 0;
    QByteArray startTime;
    QByteArray triggerTime;
    QVector<ChannelCoding> codings;
};

QByteArray buildCfg(const CFGProperties &r, const CfgOptions &o)
{
    QList<QByteArray> lines;
    // This writer writes the 1999 layout; a 2013 record keeps its year and its extra lines.
    const bool is2013 = r.revYear == QLatin1String("2013");
    lines << r.stationName.toLocal8Bit() + ',' + r.recDevId.toLocal8Bit() + ','
            + (is2013 ? QByteArray("2013") : QByteArray("1999"));
    lines << QByteArray::number(r.totalChannels) + ',' + QByteArray::number(r.analogCount) + "A,"
            + QByteArray::number(r.digitalCount) + 'D';
    for (int i = 0; i < r.analogCount; ++i) {
        const ChannelCoding &c = o.codings.at(i);
        QByteArray l = QByteArray::number(r.analogNumbers.at(i)) + ',' + r.analogIds.at(i).toLocal8Bit() + ','
            + r.analogPhases.at(i).toLocal8Bit() + ',' + r.analogCircuits.at(i).toLocal8Bit() + ','
            + r.analogUnits.at(i).toLocal8Bit() + ',' + floatText(c.a) + ',' + floatText(c.b) + ','
            + QByteArray::number(r.skews.at(i), 'g', 6) + ',' + QByteArray::number(c.minCode) + ','
            + QByteArray::number(c.maxCode) + ','
            + QByteArray::number(rating(o.primaries, i, r.primaryRatings.at(i)), 'f', 6) + ','
            + QByteArray::number(rating(o.secondaries, i, r.secondaryRatings.at(i)), 'f', 6) + ','
            + (o.toPrimary ? QByteArray("P") : r.psFlags.at(i).toLatin1());
        lines << l;
    }
    for (int d = 0; d < r.digitalCount; ++d) {
        lines << QByteArray::number(r.digitalNumbers.at(d)) + ',' + r.digitalIds.at(d).toLocal8Bit() + ','
                + r.digitalPhases.at(d).toLocal8Bit() + ',' + r.digitalCircuits.at(d).toLocal8Bit() + ','
                + r.normalStates.at(d).toLocal8Bit();
    }
    lines << QByteArray::number(r.lineFrequency, 'f', 6);
    // One rate line where the times step at one rate. A text recording has no fixed rate (its
    // 1 Hz is a placeholder), and the times of a record of several rates or of one timed by its
    // stamps follow no single rate: their time stamps are the time axis.
    if (!r.evenlySampled()) {
        lines << "0";
        lines << "0," + QByteArray::number(o.samples);
    } else {
        lines << "1";
        lines << QByteArray::number(r.sampleRate, 'f', 6) + ',' + QByteArray::number(o.samples);
    }
    lines << r.startDate.toLocal8Bit() + ',' + o.startTime;
    lines << r.triggerDate.toLocal8Bit() + ',' + o.triggerTime;
    lines << "ASCII"; // the .dat written here is always ASCII
    lines << doubleText(r.effectiveTimeMultiplier());
    if (is2013) {
        lines << r.timeCode.toLocal8Bit() + ',' + r.localCode.toLocal8Bit();
        lines << r.tmqCode.toLocal8Bit() + ',' + r.leapSecond.toLocal8Bit();
    }
    return lines.join('\n');
}

class PairWriter
{
    Q_DECLARE_TR_FUNCTIONS(ComtradeWriter)
public:
    PairWriter(const ComtradeWriter::FileNames &names, QString *error)
        : cfg_(names.cfg)
        , dat_(names.dat)
        , error_(error)
    { }

    bool open() { return openOne(cfg_) && openOne(dat_); }

    bool writeCfg(const QByteArray &text) { return writeOne(cfg_, text); }

    void datLine(const QByteArray &line)
    {
        if (!firstLine_)
            buffer_.append('\n');
        firstLine_ = false;
        buffer_.append(line);
        if (buffer_.size() > (1 << 20))
            flush();
    }

    bool commit()
    {
        if (!flush())
            return false;
        // Both files whole on the disk before either replaces its old one: a disk that filled up on the
        // configuration would leave new samples beside the old configuration.
        if (!flushOne(dat_) || !flushOne(cfg_))
            return false;
        // The sample file first: a configuration file never points at samples that are not there.
        QString why;
        if (!CheckedSave::commit(dat_, &why))
            return failedWith(dat_, why);
        if (!CheckedSave::commit(cfg_, &why))
            return failedWith(cfg_, why);
        return true;
    }

private:
    bool openOne(QSaveFile &f) { return f.open(QIODevice::WriteOnly) || failed(f); }

    bool writeOne(QSaveFile &f, const QByteArray &data)
    {
        QString why;
        return CheckedSave::write(f, data, &why) || failedWith(f, why);
    }

    bool flushOne(QSaveFile &f) { return (f.flush() && f.error() == QFileDevice::NoError) || failed(f); }

    bool flush()
    {
        if (!ok_)
            return false;
        ok_ = writeOne(dat_, buffer_);
        buffer_.clear();
        return ok_;
    }

    bool failed(QSaveFile &f)
    {
        if (error_ && error_->isEmpty())
            *error_ = tr("Cannot write %1: %2").arg(f.fileName(), f.errorString());
        f.cancelWriting();
        ok_ = false;
        return false;
    }

    // After CheckedSave's write or commit: the write is already cancelled.
    bool failedWith(const QSaveFile &f, const QString &why)
    {
        if (error_ && error_->isEmpty())
            *error_ = tr("Cannot write %1: %2").arg(f.fileName(), why);
        ok_ = false;
        return false;
    }

    QSaveFile cfg_;
    QSaveFile dat_;
    QString *error_;
    QByteArray buffer_;
    bool firstLine_ = true;
    bool ok_ = true;
};

bool consistent(const CFGProperties &r, QString *error)
{
    const bool ok = r.loaded && r.analogChannels.size() == r.analogCount && r.digitalChannels.size() == r.digitalCount
        && r.times.size() == r.sampleCount && r.analogIds.size() == r.analogCount
        && r.digitalIds.size() == r.digitalCount;
    if (!ok && error)
        *error = ComtradeWriter::tr("No record is loaded.");
    return ok;
}

// Each digital channel's states, decoded once for the whole write.
QVector<QVector<int>> digitalValues(const CFGProperties &r)
{
    QVector<QVector<int>> digital;
    for (const DigitalChannel &ch : r.digitalChannels)
        digital.append(ch.values());
    return digital;
}

// One .dat line: the sample's number and time stamp, its analogue codes, then its digital states.
void sampleLine(QByteArray &line, const CFGProperties &r, const QVector<ChannelCoding> &codings, bool toPrimary,
    const QVector<QVector<int>> &digital, int i, int number, double stamp)
{
    line.clear();
    line.append(QByteArray::number(number)).append(',');
    appendRounded(line, stamp);
    line.append(',');
    for (int j = 0; j < r.analogCount; ++j) {
        const double ratio = toPrimary ? r.analogChannels.at(j).toPrimary : 1.0;
        appendRounded(line, sampleCode(codings.at(j), r, j, ratio, i));
        line.append(',');
    }
    for (int d = 0; d < r.digitalCount; ++d) {
        if (d > 0)
            line.append(',');
        line.append(QByteArray::number(digital.at(d).at(i)));
    }
}

} // namespace

ComtradeWriter::FileNames ComtradeWriter::fileNames(const QString &path)
{
    // "rec_new.zip", named after the record opened, means rec_new.cfg and rec_new.dat.
    QString base = path;
    for (const QString &suffix : CFGProperties::recordSuffixes()) {
        if (path.endsWith(QLatin1Char('.') + suffix)) {
            base.chop(suffix.size() + 1);
            break;
        }
    }
    return {base + QStringLiteral(".cfg"), base + QStringLiteral(".dat")};
}

bool ComtradeWriter::writeSpan(const CFGProperties &r, const QString &path, double fromMs, double toMs,
    const QStringList &primaries, const QStringList &secondaries, QString *errorString)
{
    if (errorString)
        errorString->clear();
    if (!consistent(r, errorString))
        return false;

    // The span: the samples from the first at or after fromMs up to the last at or before toMs.
    int begin = 0;
    while (begin < r.sampleCount && r.times.at(begin) < fromMs)
        ++begin;
    int end = begin;
    while (end < r.sampleCount && !(r.times.at(end) > toMs))
        ++end;
    CfgOptions o;
    if (!codeChannels(r, false, begin, end, &o.codings, errorString))
        return false;
    PairWriter out(fileNames(path), errorString);
    if (!out.open())
        return false;

    const QVector<QVector<int>> digital = digitalValues(r);
    const double multiplier = r.effectiveTimeMultiplier();
    const double first = begin < end ? r.times.at(begin) : 0.0;
    const double last = begin < end ? r.times.at(end - 1) - first : 0.0;
    const int written = end - begin;
    QByteArray line;
    for (int i = begin; i < end; ++i) {
        sampleLine(line, r, o.codings, false, digital, i, i - begin + 1,
            (r.times.at(i) * 1000.0 - first * 1000.0) / multiplier);
        out.datLine(line);
    }

    o.primaries = primaries;
    o.secondaries = secondaries;
    o.samples = written;
    // The span's own start; a trigger outside the span is moved to its start.
    const QTime s0 = parseTime(r.startTime);
    const QTime s = s0.isValid() ? s0.addMSecs(int(first)) : QTime();
    const QTime e = s.isValid() ? s.addMSecs(int(last)) : QTime();
    QTime g = parseTime(r.triggerTime);
    if (s.isValid() && g.isValid() && (g < s || g > e))
        g = s;
    o.startTime = comtradeTime(s);
    o.triggerTime = comtradeTime(g);
    return out.writeCfg(buildCfg(r, o)) && out.commit();
}

bool ComtradeWriter::writePrimary(const CFGProperties &r, const QString &path, const QStringList &primaries,
    const QStringList &secondaries, QString *errorString)
{
    if (errorString)
        errorString->clear();
    if (!consistent(r, errorString))
        return false;
    CfgOptions o;
    if (!codeChannels(r, true, 0, r.sampleCount, &o.codings, errorString))
        return false;
    PairWriter out(fileNames(path), errorString);
    if (!out.open())
        return false;

    const QVector<QVector<int>> digital = digitalValues(r);
    const double multiplier = r.effectiveTimeMultiplier();
    QByteArray line;
    for (int i = 0; i < r.sampleCount; ++i) {
        sampleLine(line, r, o.codings, true, digital, i, i + 1, r.times.at(i) * 1000.0 / multiplier);
        out.datLine(line);
    }

    o.primaries = primaries;
    o.secondaries = secondaries;
    o.toPrimary = true;
    o.samples = r.sampleCount;
    o.startTime = storedTime(r.startTime);
    o.triggerTime = storedTime(r.triggerTime);
    return out.writeCfg(buildCfg(r, o)) && out.commit();
}
