#include "comtradewriter.h"

#include "cfgproperties.h"

#include <QSaveFile>
#include <QTime>

#include <charconv>
#include <cmath>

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

struct CfgOptions
{
    QStringList primaries;
    QStringList secondaries;
    bool toPrimary = false;
    int samples = 0;
    QByteArray startTime;
    QByteArray triggerTime;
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
        const AnalogChannel &ch = r.analogChannels.at(i);
        const double ratio = o.toPrimary ? ch.toPrimary : 1.0;
        const float a = float(double(r.factorsA.at(i)) * ratio);
        const float b = float(double(r.offsetsB.at(i)) * ratio);
        QByteArray l = QByteArray::number(r.analogNumbers.at(i)) + ',' + r.analogIds.at(i).toLocal8Bit() + ','
            + r.analogPhases.at(i).toLocal8Bit() + ',' + r.analogCircuits.at(i).toLocal8Bit() + ','
            + r.analogUnits.at(i).toLocal8Bit() + ',' + floatText(a) + ',' + floatText(b) + ','
            + QByteArray::number(r.skews.at(i), 'g', 6) + ',' + QByteArray::number(r.minCodes.at(i)) + ','
            + QByteArray::number(r.maxCodes.at(i)) + ','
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
    // One rate line for the whole file: the model keeps one rate. A text recording has no fixed
    // rate (its 1 Hz is a placeholder), so its time stamps are the time axis.
    if (r.fileType.isEmpty() || r.rateCount == 0) {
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
        // The sample file first: a configuration file never points at samples that are not there.
        if (!dat_.commit())
            return failed(dat_);
        if (!cfg_.commit())
            return failed(cfg_);
        return true;
    }

private:
    bool openOne(QSaveFile &f) { return f.open(QIODevice::WriteOnly) || failed(f); }

    bool writeOne(QSaveFile &f, const QByteArray &data) { return f.write(data) == data.size() || failed(f); }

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

// One .dat line: the sample's number and time stamp, its raw analogue values, then its digital states.
void sampleLine(
    QByteArray &line, const CFGProperties &r, const QVector<QVector<int>> &digital, int i, int number, double stamp)
{
    line.clear();
    line.append(QByteArray::number(number)).append(',');
    appendRounded(line, stamp);
    line.append(',');
    for (int j = 0; j < r.analogCount; ++j) {
        appendRounded(line, r.analogChannels.at(j).rawSamples.at(i));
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
    if (path.endsWith(QLatin1String(".cfg")))
        return {path, path.left(path.size() - 4) + QStringLiteral(".dat")};
    return {path + QStringLiteral(".cfg"), path + QStringLiteral(".dat")};
}

bool ComtradeWriter::writeSpan(const CFGProperties &r, const QString &path, double fromMs, double toMs,
    const QStringList &primaries, const QStringList &secondaries, QString *errorString)
{
    if (errorString)
        errorString->clear();
    if (!consistent(r, errorString))
        return false;
    PairWriter out(fileNames(path), errorString);
    if (!out.open())
        return false;

    const QVector<QVector<int>> digital = digitalValues(r);
    const double multiplier = r.effectiveTimeMultiplier();
    double first = 0.0, last = 0.0;
    int written = 0;
    QByteArray line;
    for (int i = 0; i < r.sampleCount; ++i) {
        const double t = r.times.at(i);
        if (t < fromMs)
            continue;
        if (t > toMs)
            break;
        if (written == 0)
            first = t;
        last = t - first;
        ++written;
        sampleLine(line, r, digital, i, written, (t * 1000.0 - first * 1000.0) / multiplier);
        out.datLine(line);
    }

    CfgOptions o;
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
    PairWriter out(fileNames(path), errorString);
    if (!out.open())
        return false;

    const QVector<QVector<int>> digital = digitalValues(r);
    const double multiplier = r.effectiveTimeMultiplier();
    QByteArray line;
    for (int i = 0; i < r.sampleCount; ++i) {
        sampleLine(line, r, digital, i, i + 1, r.times.at(i) * 1000.0 / multiplier);
        out.datLine(line);
    }

    CfgOptions o;
    o.primaries = primaries;
    o.secondaries = secondaries;
    o.toPrimary = true;
    o.samples = r.sampleCount;
    o.startTime = storedTime(r.startTime);
    o.triggerTime = storedTime(r.triggerTime);
    return out.writeCfg(buildCfg(r, o)) && out.commit();
}
