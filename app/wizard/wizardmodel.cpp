#include "wizardmodel.h"

#include "wizabstractvaluechecker.h"
#include "wizardresources.h"
#include "writelistingwindow.h"

#include "shell/base/checkedsave.h"
#include "shell/base/memberlimits.h"

#include <QFile>
#include <QtDebug>
#include <QtMath>

#include <cmath>

namespace {

// The tables are read as text: UTF-8 (plain ASCII in the parameter tables), the byte-order mark of the
// text tables dropped, "#" lines and empty lines skipped.
QStringList tableLines(QFile &file)
{
    const QByteArray bytes = file.readAll();
    QString text = QString::fromUtf8(bytes.constData(), bytes.size());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines;
    const QStringList all = text.split(QLatin1Char('\n'));
    for (QString line : all) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        lines << line;
    }
    return lines;
}

// The digits the rounding works at for one text: those after its first point, or, without a point,
// its whole length plus one.
int scaleDigits(const QString &text)
{
    return text.length() - text.indexOf(QLatin1Char('.'));
}

// Scaled values are rounded into 64 bits only when they fit with room to spare; NaN never fits.
bool fitsInt64(double x)
{
    return std::fabs(x) < 9.0e18;
}

// A number as the limits and the decimals read it: single precision, and a text that is not a number
// (NaN included) as 0.
float limitNumber(const QString &text)
{
    const float x = text.toFloat();
    return qIsNaN(x) ? 0.0f : x;
}

QString trimZeros(QString text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    text.truncate(end);
    if (text.endsWith(QLatin1Char('.')))
        text.remove(QLatin1Char('.'));
    return text;
}

// Two texts of the same number: a correction that only changes the form ("12.00" to "12") is no news.
bool sameNumber(const QString &a, const QString &b)
{
    bool okA = false;
    bool okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    return okA && okB && x == y;
}

} // namespace

WizardModel::WizardModel(QObject *parent)
    : QObject(parent)
{
    initWizardResources();
    qRegisterMetaType<Wizard::WizardRequest>();
    qRegisterMetaType<WizardModel::Correction>();
    qRegisterMetaType<QVector<WizardModel::Correction>>();
}

void WizardModel::setValueChecker(WizAbstractValueChecker *checker)
{
    m_checker = checker;
    if (checker)
        connect(checker, &WizAbstractValueChecker::requestChange, this, &WizardModel::updateValue);
}

bool WizardModel::loadParams(const QString &fileName, QString *error)
{
    if (!QFile::exists(fileName)) {
        if (error)
            *error = QStringLiteral("Cannot load params, file %1 does not exist.").arg(fileName);
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open params: %1.").arg(file.errorString());
        return false;
    }
    const QStringList lines = tableLines(file);
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
        WizardParam param;
        param.name = fields.value(0);
        param.format = fields.value(1);
        param.min = fields.value(2);
        param.max = fields.value(3);
        param.step = fields.value(4);
        param.defaultValue = fields.value(5);
        param.value = param.defaultValue;
        // A line without the access field reads like an unknown access text.
        const QString access = fields.value(6);
        if (access == QLatin1String("R")) {
            param.access = 0;
        } else if (access == QLatin1String("RW")) {
            param.access = 1;
        } else {
            param.access = 2;
            qWarning().noquote() << QStringLiteral("Unknown access type %1, %2").arg(param.name, access);
        }
        // Assigned in place: a record that views already point at stays where it is.
        m_params[param.name] = param;
    }
    return true;
}

bool WizardModel::loadTexts(const QString &fileName, QString *error)
{
    if (!QFile::exists(fileName)) {
        if (error)
            *error = QStringLiteral("Cannot load texts, the file doesn't exist.");
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open texts: %1").arg(file.errorString());
        return false;
    }
    const QStringList lines = tableLines(file);
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
        if (fields.size() < 3) {
            qWarning().noquote() << QStringLiteral("Invalid translation at %1").arg(line);
            continue;
        }
        const auto it = m_params.find(fields.at(0));
        if (it == m_params.end()) {
            qWarning().noquote() << QStringLiteral("Could not find %1 parameter").arg(fields.at(0));
            continue;
        }
        it->text = fields.at(1);
        if (it->format == QLatin1String("%e"))
            it->options = fields.at(2).split(QLatin1Char(';'), Qt::KeepEmptyParts);
        else
            it->unit = fields.at(2);
    }
    return true;
}

QString WizardModel::shapedValue(const WizardParam &param, const QString &value)
{
    bool ok = false;
    double d = value.toDouble(&ok);
    // A text that is not a number reads as 0, NaN among them; an overflow stays an infinity.
    const bool isNumber = ok && qIsFinite(d);
    if (qIsNaN(d) || (!ok && !qIsInf(d)))
        d = 0.0;
    double s = param.step.toDouble();
    if (qIsNaN(s))
        s = 0.0;
    const float minLimit = limitNumber(param.min);
    const float maxLimit = limitNumber(param.max);

    QString candidate;
    if (qIsInf(d)) {
        // No step rounding for an infinity: it takes the limit on its side.
        candidate = d > 0 ? param.max : param.min;
    } else if (s == 0.0) {
        candidate = QStringLiteral("0");
    } else {
        const int n = qMax(scaleDigits(value), scaleDigits(param.step)) - 1;
        const double scale = std::pow(10.0, n);
        const double scaledValue = d * scale;
        const double scaledStep = s * scale;
        // Rounding to the step works on whole numbers. Where the value or the step does not fit in
        // 64 bits, or the step scales to 0, there is no step to round to: the value stays as it is
        // and the limits decide.
        bool onStep = true;
        double r = 0.0;
        if (fitsInt64(scaledValue) && fitsInt64(scaledStep)) {
            const qint64 whole = qRound64(scaledValue);
            const qint64 wholeStep = qRound64(scaledStep);
            if (wholeStep != 0) {
                const qint64 remainder = whole % wholeStep;
                onStep = remainder == 0;
                r = double(remainder) / scale;
            }
        }
        if (onStep) {
            // A number being typed ("12.") keeps its text up to the trim; any other text ending in a
            // point ("abc.", "1.2.") reads as 0 like every text that is not a number.
            candidate = isNumber && value.endsWith(QLatin1Char('.')) ? value : QString::number(d, 'f', 6);
        } else {
            const double down = d - r;
            const double up = d + (s - r);
            double x;
            if (double(minLimit) > down)
                x = up;
            else if (up > double(maxLimit))
                x = down;
            else
                x = (s - r) > r ? down : up;
            candidate = QString::number(x, 'f', 6);
        }
        candidate = trimZeros(candidate);
    }

    QString result = candidate;
    const float number = limitNumber(result);
    if (number > maxLimit)
        result = param.max;
    else if (minLimit > number)
        result = param.min;

    if (param.format == QLatin1String("%.1f"))
        result = QString::number(double(limitNumber(result)), 'f', 1);
    else if (param.format == QLatin1String("%.2f"))
        result = QString::number(double(limitNumber(result)), 'f', 2);
    else if (param.format == QLatin1String("%.3f"))
        result = QString::number(double(limitNumber(result)), 'f', 3);
    return result;
}

void WizardModel::updateValue(QString p_name, QString value)
{
    WizardParam &param = record(p_name);
    param.value = shapedValue(param, value);
    // The checker may change other parameters (nested updateValue calls); records stay where they
    // are when others are added, so the pointer handed over stays good.
    if (m_checker)
        m_checker->checkValue(&param);
    emit modelUpdated();
}

void WizardModel::save(QString filename)
{
    QByteArray bytes;
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        bytes += it->name.toLatin1() + '\t' + it->value.toLatin1() + '\n';
    QString why;
    if (!CheckedSave::write(filename, bytes, &why)) {
        emit error(tr("Could not save the file: %1").arg(why));
        return;
    }
    emit fileSaved();
}

void WizardModel::open(QString filename)
{
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) {
        emit error(tr("Could not open the file: %1").arg(file.errorString()));
        return;
    }
    // Read no more than a wizard file can sensibly hold; the size on disk may not tell (a pipe).
    QByteArray bytes;
    char chunk[16384];
    qint64 got = 0;
    while ((got = file.read(chunk, sizeof chunk)) > 0) {
        if (bytes.size() + got > m_maxFileBytes) {
            emit error(tr("Could not open the file: %1")
                           .arg(tr("it is larger than the %1 a wizard file may have.")
                                    .arg(MemberLimits::megabytes(m_maxFileBytes))));
            return;
        }
        bytes.append(chunk, int(got));
    }
    if (got < 0) {
        emit error(tr("Could not open the file: %1").arg(file.errorString()));
        return;
    }

    QVector<Correction> corrections;
    const QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        // With the sizes: a conversion of the whole array would stop at a NUL byte.
        const QString name = QString::fromLatin1(fields.first().constData(), fields.first().size());
        const QString text = QString::fromLatin1(fields.last().constData(), fields.last().size());
        WizardParam &param = record(name);
        // A parameter of the tables gets what updateValue would give it, so that a file's value never
        // reaches the calculators or the relay off its step or beyond its limits. A name no table holds
        // has no limits to apply: it keeps the text as read.
        if (param.name.isEmpty()) {
            param.value = text;
            continue;
        }
        param.value = shapedValue(param, text);
        if (param.value != text && !sameNumber(param.value, text))
            corrections.append({name, text, param.value});
    }
    emit fileOpened();
    emit modelUpdated();
    if (!corrections.isEmpty())
        emit valuesCorrected(corrections);
}

void WizardModel::writeTrafoToRelay()
{
    QStringList names;
    QStringList values;
    auto add = [&](const QString &name, const QString &value) {
        names << name;
        values << value;
    };
    // A relay parameter set from the wizard record of the same name, or of another.
    auto copy = [&](const QString &name) { add(name, record(name).value); };
    auto from = [&](const QString &name, const QString &source) { add(name, record(source).value); };
    auto groups = [](const char *pattern, int g) { return QString::fromLatin1(pattern).arg(g); };

    add(QStringLiteral("M1CT1_PU_IN"), QStringLiteral("1"));
    copy(QStringLiteral("M1CT1_PRI"));
    copy(QStringLiteral("M1CT1_SEC"));
    for (const char *pol : {"M1CT1_L1_POL", "M1CT1_L2_POL", "M1CT1_L3_POL"})
        add(QLatin1String(pol), QStringLiteral("0"));
    add(QStringLiteral("M2CT1_PU_IN"), QStringLiteral("1"));
    copy(QStringLiteral("M2CT1_PRI"));
    copy(QStringLiteral("M2CT1_SEC"));
    for (const char *pol : {"M2CT1_L1_POL", "M2CT1_L2_POL", "M2CT1_L3_POL"})
        add(QLatin1String(pol), QStringLiteral("0"));
    // The residual CTs of the REF stages.
    copy(QStringLiteral("M1CT2_PRI"));
    copy(QStringLiteral("M1CT2_SEC"));
    add(QStringLiteral("M1CT2_I01_POL"), QStringLiteral("0"));
    copy(QStringLiteral("M1CT3_PRI"));
    copy(QStringLiteral("M1CT3_SEC"));
    add(QStringLiteral("M1CT3_I02_POL"), QStringLiteral("0"));
    copy(QStringLiteral("M2CT2_PRI"));
    copy(QStringLiteral("M2CT2_SEC"));
    add(QStringLiteral("M2CT2_I01_POL"), QStringLiteral("0"));
    copy(QStringLiteral("M2CT3_PRI"));
    copy(QStringLiteral("M2CT3_SEC"));
    add(QStringLiteral("M2CT3_I02_POL"), QStringLiteral("0"));
    for (const char *name : {"TRF1_NOMMVA", "TRF1_NOMHVVOLT", "TRF1_NOMLVVOLT", "TRF1_NOMZK", "TRF1_NOMHZ"})
        copy(QLatin1String(name));
    for (int g = 1; g <= 8; ++g)
        from(groups("DIF1_DCALCMODE_%1", g), QStringLiteral("DIF1_DCALCMODE_1"));
    for (const char *name : {"DIF1_VECTGROUP", "DIF1_ENAHVREF", "DIF1_HVREFI0SEL", "DIF1_ENALVREF", "DIF1_LVREFI0SEL"})
        copy(QLatin1String(name));
    for (int g = 1; g <= 8; ++g)
        from(groups("DIF1_LVR_DCALCMODE_%1", g), QStringLiteral("DIF1_LVR_DCALCMODE_1"));
    add(QStringLiteral("FREQS_FREQM"), QStringLiteral("0"));
    from(QStringLiteral("FREQS_NOMFREQ"), QStringLiteral("TRF1_NOMHZ"));
    add(QStringLiteral("FREQS_FREFCH1M"), QStringLiteral("1"));
    add(QStringLiteral("FREQS_FREFCH2M"), QStringLiteral("1"));
    add(QStringLiteral("FREQS_FREFCH3M"), QStringLiteral("2"));
    add(QStringLiteral("FREQS_STARTFREQSEL"), QStringLiteral("0"));
    add(QStringLiteral("FREQS_STARTFREQ"), QStringLiteral("0.100"));

    // The LV REF direction the relay gets with each group: 1 when it runs the same way as the phase CTs.
    const int lvDirection = record(QStringLiteral("DIF1_LVR_DCALCMODE_1")).value.toInt(nullptr, 10);
    const int direction = record(QStringLiteral("DIF1_DCALCMODE_1")).value.toInt(nullptr, 10);
    const QString derived = (lvDirection == 1 && direction == 1) || (lvDirection == 0 && direction == 0)
        ? QStringLiteral("1")
        : QStringLiteral("0");
    for (int g = 1; g <= 8; ++g) {
        from(groups("DIF1_PICKUP_%1", g), QStringLiteral("DIF1_PICKUP_1"));
        from(groups("DIF1_TP1_%1", g), QStringLiteral("DIF1_TP1_1"));
        from(groups("DIF1_SL1_%1", g), QStringLiteral("DIF1_SL1_1"));
        from(groups("DIF1_SL2_%1", g), QStringLiteral("DIF1_SL2_1"));
        from(groups("DIF1_TP2_%1", g), QStringLiteral("WIZ1_TP2CURR"));
        add(groups("DIF1_ENAHBLK_%1", g), QStringLiteral("3"));
        // Fixed harmonic pickups; the wizard's own records of them are not read.
        add(groups("DIF1_PICKUP_2NDH_%1", g), QStringLiteral("5"));
        add(groups("DIF1_PICKUP_5THH_%1", g), QStringLiteral("35"));
        add(groups("DIF1_ENAINST_%1", g), QStringLiteral("1"));
        from(groups("DIF1_PICKUP_INST_%1", g), QStringLiteral("DIF1_PICKUP_INST_1"));
        from(groups("DIF1_BCALCMODE_%1", g), QStringLiteral("TRF1_BIASMODE"));
        from(groups("DIF1_HVR_DCALCMODE_%1", g), QStringLiteral("DIF1_HVR_DCALCMODE_1"));
        add(groups("DIF1_LVR_DCALCMODE_%1", g), derived);
    }

    // REF stages only for a vector group with an earthed star on that side, and only when enabled.
    const int vectorGroup = record(QStringLiteral("DIF1_VECTGROUP")).value.toInt(nullptr, 10);
    const int hvEnable = record(QStringLiteral("DIF1_ENAHVREF")).value.toInt(nullptr, 10);
    const int lvEnable = record(QStringLiteral("DIF1_ENALVREF")).value.toInt(nullptr, 10);
    static const QVector<int> hvEarthed = {3, 4, 7, 8, 10, 12, 14, 16};
    static const QVector<int> lvEarthed = {2, 4, 6, 8, 18, 20, 22, 24};
    auto refStage = [&](const char *side) {
        const QString s = QLatin1String(side);
        for (int g = 1; g <= 8; ++g) {
            from(QStringLiteral("DIF1_%1_PICKUP_%2").arg(s).arg(g), QStringLiteral("DIF1_%1_PICKUP_1").arg(s));
            add(QStringLiteral("DIF1_%1_TP1_%2").arg(s).arg(g), QStringLiteral("0.01"));
            add(QStringLiteral("DIF1_%1_SL1_%2").arg(s).arg(g), QStringLiteral("0.01"));
            from(QStringLiteral("DIF1_%1_TP2_%2").arg(s).arg(g), QStringLiteral("DIF1_%1_TP2_1").arg(s));
            from(QStringLiteral("DIF1_%1_SL2_%2").arg(s).arg(g), QStringLiteral("DIF1_%1_SL2_1").arg(s));
            from(QStringLiteral("DIF1_%1_BCALCMODE_%2").arg(s).arg(g), QStringLiteral("TRF1_BIASMODE"));
        }
    };
    if (hvEarthed.contains(vectorGroup) && hvEnable == 1)
        refStage("HVR");
    if (lvEarthed.contains(vectorGroup) && lvEnable == 1)
        refStage("LVR");

    add(QStringLiteral("DIF1_MODE"), QStringLiteral("1"));
    emit writeRequest(names, values, Wizard::TrafoWizard);
}

void WizardModel::writeMotorToRelay()
{
    QStringList names;
    QStringList values;
    auto add = [&](const char *name, const QString &value) {
        names << QLatin1String(name);
        values << value;
    };
    auto fixed = [&](const char *name, const char *value) { add(name, QLatin1String(value)); };
    auto from = [&](const char *name, const char *source) { add(name, record(QLatin1String(source)).value); };
    auto copy = [&](const char *name) { from(name, name); };

    fixed("TOLM1_MODE", "1");
    fixed("TOLM1_CELSFAH", "0");
    fixed("TOLM1_I2BIASUSE", "1");
    fixed("TOLM1_TCONST_CALC", "0");
    fixed("TOLM1_WTAUS", "0.5");
    fixed("TOLM1_WFDYNBAL", "0");
    fixed("TOLM1_THCENA3", "0");
    fixed("TOLM1_AMB_T_SEL", "0");
    fixed("TOLM1_AMB_LIN_INTERP", "1");
    from("TOLM1_I2_IX_INUSE", "WIZ3_CURVESEL");
    from("TOLM1_MEASIN", "WIZ3_INPUTSEL");
    // The phase CT in use. Wider than int, so that a hand-edited selector cannot overflow on the way.
    const qint64 ct = qint64(record(QStringLiteral("WIZ3_INPUTSEL")).value.toInt(nullptr, 10)) + 1;
    for (const char *pattern : {"M%1CT1_PRI", "M%1CT1_SEC"}) {
        const QString name = QString::fromLatin1(pattern).arg(ct);
        names << name;
        values << record(name).value;
    }
    copy("MST1_INPRI");
    copy("TOLM1_IN");
    copy("TOLM1_TRIPS_1");
    copy("MST1_THOT");
    // The measuring input goes out three times in all; the list keeps every one.
    from("TOLM1_MEASIN", "WIZ3_INPUTSEL");
    from("TOLM1_MEASIN", "WIZ3_INPUTSEL");
    copy("TOLM1_K_NPS");
    copy("TOLM1_TCONST");
    from("TOLM1_TAUC_3", "WIZ3_COLDTAU");
    from("TOLM1_TAUH_3", "WIZ3_HOTTAU");
    from("TOLM1_TAUCR_L", "WIZ3_COOLTAU");
    from("TOLM1_TAUC_S", "WIZ3_COOLTAU");
    from("TOLM1_TAUC0_L", "WIZ3_STOPTAU");
    from("TOLM1_TSUSED_C", "WIZ3_STOPTAU");
    from("TOLM1_CURVEX_TOP", "CURVEX_TOP");
    from("TOLM1_CURVEX_BOTTOM", "CURVEX_BOTTOM");
    from("TOLM1_CURVEX_K", "CURVEX_K");
    from("TOLM1_TAUH", "TAUH");
    from("TOLM1_TAUC", "TAUC");
    from("TOLM1_COOLL", "COOLL");
    copy("MST1_KSF");
    copy("TOLM1_NEMACL");
    from("TOLM1_AMB_T_MAN", "WIZ3_AMBT");
    // The relay's ambient curve as one flat step: the multiplier from the ambient temperature to one degree
    // above it.
    from("TOLM1_THC_X1", "WIZ3_AMBT");
    add("TOLM1_THC_X2", QString::number(double(limitNumber(record(QStringLiteral("WIZ3_AMBT")).value) + 1.0f), 'g', 6));
    from("TOLM1_THC_Y1", "WIZ3_AMBIENT");
    from("TOLM1_THC_Y2", "WIZ3_AMBIENT");
    copy("FREQS_NOMFREQ");
    from("TOLM1_CURIN", "MST1_CURIN");
    copy("MST1_MINLRC");
    copy("MST1_LRCNOM");
    copy("MST1_MAXLRC");
    copy("MST1_SSTC");
    copy("MST1_SSTH");
    fixed("TOLM1_METHOD_INUSE", "3");

    emit writeRequest(names, values, Wizard::MotorWizard);
    WriteListingWindow::showListing(names, values);
}
