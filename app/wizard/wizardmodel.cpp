#include "wizardmodel.h"

#include "wizabstractvaluechecker.h"
#include "wizardlog.h"
#include "wizardresources.h"
#include "writelistingwindow.h"

#include "base/checkedsave.h"
#include "base/memberlimits.h"
#include "base/textlines.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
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

// Opens a table and reads its lines. Each table words its own failures: `missing` whole, `cannotOpen`
// with the file's error text for its %1.
bool readTable(
    const QString &fileName, const QString &missing, const QString &cannotOpen, QStringList *lines, QString *error)
{
    if (!QFile::exists(fileName)) {
        if (error)
            *error = missing;
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = cannotOpen.arg(file.errorString());
        return false;
    }
    *lines = tableLines(file);
    return true;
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
    QStringList lines;
    if (!readTable(fileName, QStringLiteral("Cannot load params, file %1 does not exist.").arg(fileName),
            QStringLiteral("Cannot open params: %1."), &lines, error))
        return false;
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
            qCWarning(lcWizard).noquote() << QStringLiteral("Unknown access type %1, %2").arg(param.name, access);
        }
        // Assigned in place: a record that views already point at stays where it is.
        m_params[param.name] = param;
    }
    return true;
}

bool WizardModel::loadTexts(const QString &fileName, QString *error)
{
    QStringList lines;
    if (!readTable(fileName, QStringLiteral("Cannot load texts, the file doesn't exist."),
            QStringLiteral("Cannot open texts: %1"), &lines, error))
        return false;
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
        if (fields.size() < 3) {
            qCWarning(lcWizard).noquote() << QStringLiteral("Invalid translation at %1").arg(line);
            continue;
        }
        const auto it = m_params.find(fields.at(0));
        if (it == m_params.end()) {
            qCWarning(lcWizard).noquote() << QStringLiteral("Could not find %1 parameter").arg(fields.at(0));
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
        // A value may carry more decimals than a double holds ("1.00545678901234567890"): it is then
        // rounded at fewer of them, down to the step's own, rather than not at all, so that what comes
        // out is on the step and shaping it again changes nothing.
        const int stepDigits = scaleDigits(param.step) - 1;
        int n = qMax(scaleDigits(value) - 1, stepDigits);
        while (n > stepDigits && !(fitsInt64(d * std::pow(10.0, n)) && fitsInt64(s * std::pow(10.0, n))))
            --n;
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
        bytes += it.key().toLatin1() + '\t' + it->value.toLatin1() + '\n';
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
    // Saved by this program in Latin-1 with LF; an editor may have added a byte-order mark, saved it in
    // UTF-16 or with other line ends.
    const QStringList lines = TextLines::read(bytes, TextLines::Latin1);
    QSet<QString> seen;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        const int firstTab = line.indexOf(QLatin1Char('\t'));
        const QString name = firstTab < 0 ? line : line.left(firstTab);
        const QString text = line.mid(line.lastIndexOf(QLatin1Char('\t')) + 1);
        seen.insert(name);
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
    // The parameters of the tables the file did not set keep the values they had: the windows say which.
    QStringList missing;
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
        if (!it->name.isEmpty() && !seen.contains(it.key()))
            missing << it.key();
    }
    emit fileOpened();
    emit modelUpdated();
    if (!corrections.isEmpty())
        emit valuesCorrected(corrections);
    if (!missing.isEmpty())
        emit namesMissing(missing);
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
        add(groups("DIF1_PICKUP_2NDH_%1", g), QStringLiteral("15"));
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

namespace {

// Builds the generator wizard's relay list. Reads the map without adding to it, and leaves out what has
// no value to send, naming it: the relay would take an empty text as a setting.
class GeneratorList
{
public:
    explicit GeneratorList(const QMap<QString, WizardParam> &params)
        : m_params(params)
    { }

    // A choice that decides a block, as a decimal integer; one the map lacks reads as 0 and is named.
    int option(const char *name)
    {
        const QString key = QLatin1String(name);
        const auto it = m_params.constFind(key);
        if (it == m_params.cend()) {
            const QString note = WizardModel::tr("%1 is not in the wizard's data: its choice is read as 0.").arg(key);
            if (!list.omitted.contains(note))
                list.omitted << note;
            return 0;
        }
        return it->value.toInt(nullptr, 10);
    }

    // A fixed text; `whyEmpty` names the reason when it has none.
    void fixed(const char *relay, const QString &value, const QString &whyEmpty = QString())
    {
        append(QLatin1String(relay), value, QString(), whyEmpty);
    }
    void fixed(const char *relay, const char *value) { fixed(relay, QLatin1String(value)); }

    // The current value text of a wizard parameter, as the model holds it.
    void from(const char *relay, const char *source)
    {
        const QString name = QLatin1String(relay);
        const QString key = QLatin1String(source);
        const auto it = m_params.constFind(key);
        if (it == m_params.cend()) {
            list.omitted << WizardModel::tr("%1 is not sent: the wizard's data have no %2.").arg(name, key);
            return;
        }
        append(name, it->value, key, QString());
    }
    void copy(const char *name) { from(name, name); }

    WizardModel::RelayWriteList list;

    // The function switches after every setting, each kind in its order: a write the relay takes only in
    // part then leaves no function switched on with settings it did not get.
    void switchesLast()
    {
        WizardModel::RelayWriteList settings;
        WizardModel::RelayWriteList switches;
        settings.omitted = list.omitted;
        for (int i = 0; i < list.names.size(); ++i) {
            WizardModel::RelayWriteList &to = isSwitch(list.names.at(i)) ? switches : settings;
            to.names << list.names.at(i);
            to.values << list.values.at(i);
            to.sources << list.sources.at(i);
        }
        settings.names << switches.names;
        settings.values << switches.values;
        settings.sources << switches.sources;
        list = settings;
    }

    // A function's on/off switch: "<FUNCTION>_MODE", and the frequency stages' enables.
    static bool isSwitch(const QString &name)
    {
        static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9]+_MODE$|^FRQV1_FUNCENA_"));
        return pattern.match(name).hasMatch();
    }

private:
    void append(const QString &relay, const QString &value, const QString &source, const QString &whyEmpty)
    {
        if (value.isEmpty()) {
            list.omitted << (whyEmpty.isEmpty() ? WizardModel::tr("%1 is not sent: it has no value.").arg(relay)
                                                : whyEmpty);
            return;
        }
        bool isNumber = false;
        const double x = value.toDouble(&isNumber);
        if (isNumber && !qIsFinite(x)) {
            list.omitted << WizardModel::tr("%1 is not sent: its value %2 is not a finite number.").arg(relay, value);
            return;
        }
        list.names << relay;
        list.values << value;
        list.sources << source;
    }

    const QMap<QString, WizardParam> &m_params;
};

} // namespace

WizardModel::RelayWriteList WizardModel::generatorWriteList(const QMap<QString, WizardParam> &params)
{
    GeneratorList out(params);

    // Phase CT: all three phases get the direction of phase 1, the page offers one choice.
    out.from("M1CT1_L1_POL", "M1CT1_L1_POL");
    out.from("M1CT1_L2_POL", "M1CT1_L1_POL");
    out.from("M1CT1_L3_POL", "M1CT1_L1_POL");
    out.copy("M1CT1_PRI");
    out.copy("M1CT1_SEC");

    const int differential = out.option("WIZ2_GENDIF");
    if (differential == 1) {
        out.from("M2CT1_L1_POL", "M2CT1_L1_POL");
        out.from("M2CT1_L2_POL", "M2CT1_L1_POL");
        out.from("M2CT1_L3_POL", "M2CT1_L1_POL");
        out.copy("M2CT1_PRI");
        out.copy("M2CT1_SEC");
    }

    const int groundMeasurement = out.option("WIZ2_GNDMEAS");
    // The I02 CT's polarity goes to the relay once: the user's choice when its CT is in use.
    const bool i02Transformer = groundMeasurement == 1 || groundMeasurement == 4;
    if (i02Transformer) {
        out.copy("M1CT3_I02_POL");
        out.copy("M1CT3_PRI");
        out.copy("M1CT3_SEC");
    }

    for (const char *name : {"M1VT1_PRI13", "M1VT1_SEC13", "M1VT1_PRI3", "M1VT1_SEC3", "M1VT1_PRI4", "M1VT1_SEC4"})
        out.copy(name);
    for (const char *name : {"M1VT1_U1_POL", "M1VT1_U2_POL", "M1VT1_U3_POL", "M1VT1_U4_POL"})
        out.fixed(name, "0");
    out.copy("FREQS_NOMFREQ");

    // Functions that are always on.
    out.fixed("VHZ1_MODE", "1");
    out.fixed("UV1_MODE", "1");
    out.fixed("RPW1_MODE", "1");
    out.fixed("RPW2_MODE", "0");
    out.fixed("CUB1_MODE", "1");
    out.fixed("CUB2_MODE", "1");
    out.fixed("IAE1_MODE", "1");
    out.fixed("OV1_MODE", "1");
    out.fixed("OV2_MODE", "1");
    // The frequency function's switch keeps the name FREQV1_MODE, though its settings are FRQV1_ ones.
    out.fixed("FREQV1_MODE", "1");
    for (const char *name : {"FRQV1_FUNCENA_HI1", "FRQV1_FUNCENA_HI2", "FRQV1_FUNCENA_LO1", "FRQV1_FUNCENA_LO2"})
        out.fixed(name, "1");

    // Their settings.
    out.fixed("VHZ1_ST1PICK_UP_PU_1", "6");
    out.fixed("VHZ1_ST1ADT_SET_1", "10");
    out.fixed("VHZ1_ST1DELAYTYPE_1", "1");
    out.fixed("VHZ1_ST1DT_SET_1", "2");
    out.fixed("VHZ1_ST1TIMEDIALK_1", "0.03");
    out.fixed("VHZ1_ST1INVCONST_1", "5.5");
    out.fixed("VHZ1_ST2PICK_UP_PU_1", "25");
    out.fixed("VHZ1_ST2ADT_SET_1", "0");
    out.fixed("VHZ1_ST2DELAYTYPE_1", "0");
    out.fixed("VHZ1_ST2DT_SET_1", "12");
    out.fixed("VHZ1_ST2PICK_UPREL_1", "0");
    out.fixed("UV1_MEASMAG", "0");
    out.fixed("UV1_OPMODE_1", "0");
    out.fixed("UV1_PICK_UP_PU_1", "80.00");
    out.fixed("UV1_BLK_PU_1", "10.00");
    out.fixed("UV1_DELAYTYPE_1", "0");
    out.fixed("UV1_DT_SET_1", "0.500");
    out.fixed("UV1_PICK_UPREL_1", "0");
    out.from("RPW1_PICK_UP_KW_1", "WIZ2_RPW1_PUKW");
    out.from("RPW2_PICK_UP_KW_1", "WIZ2_RPW2_PUKW");
    out.fixed("RPW1_DT_SET_1", "3");
    out.fixed("RPW1_PICK_UPREL_1", "0");
    out.fixed("RPW2_DT_SET_1", "0.1");
    out.fixed("RPW2_PICK_UPREL_1", "0");
    out.from("CUB1_PICK_UP_PU_1", "WIZ2_CUB1_PU");
    out.fixed("CUB1_IPMINSET_1", "0.20");
    out.fixed("CUB1_DELAYTYPE_1", "1");
    out.fixed("CUB1_DELAYSER_1", "0");
    out.fixed("CUB1_DELAYCHAR_IEC_1", "0");
    out.fixed("CUB1_TIMEDIALK_1", "10");
    out.fixed("CUB1_PICK_UPREL_1", "0");
    out.from("CUB2_PICK_UP_PU_1", "WIZ2_CUB2_PU");
    out.fixed("CUB2_IPMINSET_1", "0.20");
    out.fixed("CUB2_DELAYTYPE_1", "0");
    out.fixed("CUB2_DT_SET_1", "1");
    out.fixed("CUB2_PICK_UPREL_1", "0");
    out.fixed("IAE1_ULEVEL_1", "50.0");
    out.fixed("IAE1_UDEADT_1", "5.0");
    out.fixed("IAE1_UDPROPT_1", "0.25");
    out.fixed("IAE1_ILEVEL_1", "0.05");
    // The overcurrent stage, switched by NOC1_MODE with the differential below. The relay has one stage
    // under these names; a second group (2.50 xIn, 1.000 s) sent after it would only overwrite the first.
    out.from("NOC1_PICK_UP_PU_1", "WIZ2_NOC1_PU");
    out.fixed("NOC1_DELAYTYPE_1", "0");
    out.fixed("NOC1_DT_SET_1", "4.000");
    out.fixed("NOC1_PICK_UPREL_1", "0");
    out.fixed("OV1_MEASMAG", "0");
    out.fixed("OV1_OPMODE_1", "0");
    out.fixed("OV1_PICK_UP_PU_1", "110.00");
    out.fixed("OV1_DELAYTYPE_1", "0");
    out.fixed("OV1_DT_SET_1", "10.000");
    out.fixed("OV1_PICK_UPREL_1", "0");
    out.fixed("OV2_MEASMAG", "0");
    out.fixed("OV2_OPMODE_1", "0");
    out.fixed("OV2_PICK_UP_PU_1", "120.00");
    out.fixed("OV2_DELAYTYPE_1", "0");
    out.fixed("OV2_DT_SET_1", "0.500");
    out.fixed("OV2_PICK_UPREL_1", "0");
    out.fixed("FRQV1_MEASENA_HI1_1", "1");
    out.from("FRQV1_FPICK_HI1_1", "WIZ2_F1");
    out.fixed("FRQV1_DT_HI1_1", "10.000");
    out.fixed("FRQV1_MEASENA_HI2_1", "1");
    out.from("FRQV1_FPICK_HI2_1", "WIZ2_F2");
    out.fixed("FRQV1_DT_HI2_1", "3.000");
    out.fixed("FRQV1_MEASENA_LO1_1", "1");
    out.from("FRQV1_FPICK_LO1_1", "WIZ2_F3");
    out.fixed("FRQV1_DT_LO1_1", "10.000");
    out.fixed("FRQV1_MEASENA_LO2_1", "1");
    out.from("FRQV1_FPICK_LO2_1", "WIZ2_F4");
    out.fixed("FRQV1_DT_LO2_1", "3.000");

    // The step-up transformer in the voltage measurement.
    if (out.option("WIZ2_GRIDGEN") == 0) {
        out.fixed("GST1_BLOCKTRAFO", "1");
        out.from("GST1_NOMMVA", "WIZ2_TMVA");
        out.from("GST1_NOMHVVOLT", "WIZ2_TPRI13");
        out.from("GST1_NOMLVVOLT", "WIZ2_TSEC13");
        out.from("GST1_NOMHZ", "FREQS_NOMFREQ");
        const int group = out.option("WIZ2_TGROUP");
        static const char *const codes[] = {"10", "16", "12", "14"}; // YNd1, YNd5, YNd7, YNd11
        const QString code = group >= 0 && group < 4 ? QLatin1String(codes[group]) : QString();
        out.fixed("GST1_VECTGROUP", code,
            tr("GST1_VECTGROUP is not sent: the vector group option %1 has no relay code.").arg(group));
    } else {
        out.fixed("GST1_BLOCKTRAFO", "0");
    }

    // Under impedance, or the voltage-controlled overcurrent instead.
    if (out.option("WIZ2_UIM21") != 1) {
        out.fixed("VOC1_MODE", "1");
        out.fixed("UIM1_MODE", "0");
        out.fixed("UIM2_MODE", "0");
        out.from("VOC1_PICK_UP_IV1_PU_1", "WIZ2_VOC1_PU");
        out.from("VOC1_PICK_UP_IV2_PU_1", "WIZ2_VOC2_PU");
        out.fixed("VOC1_SET_UX1_1", "25.0");
        out.fixed("VOC1_SET_UX2_1", "100");
        out.fixed("VOC1_DELAYTYPE_1", "1");
        out.fixed("VOC1_DELAYSER_1", "0");
        out.fixed("VOC1_DELAYCHAR_IEC_1", "0");
        out.fixed("VOC1_TIMEDIALK_1", "0.14");
        out.fixed("VOC1_PICK_UPREL_1", "0");
    } else {
        out.fixed("VOC1_MODE", "0");
        out.fixed("UIM1_MODE", "1");
        out.fixed("IMP1_NETMODE", "1");
        out.fixed("IMP1_GIVEK", "0");
        out.fixed("IMP1_I0SEL", "2");
        out.fixed("IMP1_KMODE", "0");
        out.fixed("IMP1_KMAG", "0.10");
        out.fixed("IMP1_KANG", "0.00");
        out.from("UIM1_PICK_UP_OHM_1", "WIZ2_UIM1_Z1");
        out.fixed("UIM1_SET_MODE_1", "0");
        out.fixed("UIM1_ANGLE_DEG_1", "85");
        out.fixed("UIM1_PSWENA_1", "1");
        out.fixed("UIM1_DT_SET_1", "1.000");
        out.fixed("UIM1_PICK_UPREL_1", "0");
        if (out.option("WIZ2_TXENABLE") == 1) {
            out.fixed("UIM2_MODE", "1");
            out.from("UIM2_PICK_UP_OHM_1", "WIZ2_UIM2_Z2");
            out.fixed("UIM2_SET_MODE_1", "0");
            out.fixed("UIM2_ANGLE_DEG_1", "90");
            out.fixed("UIM2_PSWENA_1", "1");
            out.fixed("UIM2_DT_SET_1", "0.500");
            out.fixed("UIM2_PICK_UPREL_1", "0");
        } else {
            // Without the transformer's reactance there is no second reach: the stage is switched off, or
            // the relay would keep it on with whatever it had.
            out.fixed("UIM2_MODE", "0");
        }
    }

    out.fixed("SYN1_MODE", out.option("WIZ2_SYNC") == 1 ? "1" : "0");

    if (groundMeasurement == 3 || groundMeasurement == 4) {
        out.fixed("SEF1_MODE", "1");
        out.fixed("NOV1_MODE", "1");
        out.fixed("SEF1_PICK_UP_PU_1", "2.00");
        out.fixed("SEF1_BLOCKI1_1", "0.30");
        out.fixed("SEF1_DELAYTYPE_1", "0");
        out.fixed("SEF1_DT_SET_1", "0.600");
        out.fixed("SEF1_PICK_UPREL_1", "0");
        out.fixed("NOV1_PICK_UP_PU_1", "4.00");
        out.fixed("NOV1_DELAYTYPE_1", "0");
        out.fixed("NOV1_DT_SET_1", "1.000");
        out.fixed("NOV1_RELDEL_SET_1", "0.060");
        out.fixed("NOV1_PICK_UPREL_1", "0");
    } else {
        out.fixed("SEF1_MODE", "0");
        out.fixed("NOV1_MODE", "0");
    }

    // Under excitation: impedance circles, or the reactive power characteristic.
    if (out.option("WIZ2_XEX40") == 1) {
        out.fixed("XEX1_MODE", "1");
        out.fixed("XEX2_MODE", "1");
        out.fixed("UEX1_MODE", "0");
        out.fixed("XEX1_SET_MODE1_1", "0");
        out.from("XEX1_PICK_UP_PU1_1", "WIZ2_XEX1_X1");
        out.from("XEX1_OFF_SET_PU1_1", "WIZ2_XEX1_XQ1");
        out.fixed("XEX1_DT_SET1_1", "0.100");
        out.fixed("XEX1_PICK_UPREL1_1", "0");
        out.fixed("XEX1_SET_MODE2_1", "0");
        out.from("XEX1_PICK_UP_PU2_1", "WIZ2_XEX1_X2");
        out.from("XEX1_OFF_SET_PU2_1", "WIZ2_XEX1_XQ2");
        out.fixed("XEX1_DT_SET2_1", "0.600");
        out.fixed("XEX1_PICK_UPREL2_1", "0");
    } else {
        out.fixed("UEX1_MODE", "1");
        out.fixed("XEX1_MODE", "0");
        out.fixed("XEX2_MODE", "0");
        out.fixed("UEX1_QFMODE_1", "1");
        out.from("UEX1_PICK_UP_KVAR1_1", "WIZ2_UEX1_Q1");
        out.from("UEX1_PICK_UP_KW1_1", "WIZ2_UEX1_P1");
        out.from("UEX1_PICK_UP_KVAR2_1", "WIZ2_UEX1_Q2");
        out.from("UEX1_PICK_UP_KW2_1", "WIZ2_UEX1_P2");
        out.fixed("UEX1_DT_SET_1", "0.600");
        out.fixed("UEX1_PICK_UPREL_1", "0");
    }

    // The generator's thermal protection is not the wizard's: it sends none of its settings, so it leaves
    // the function as the relay has it rather than switching it on with whatever settings it holds.

    if (differential != 0) {
        out.fixed("NOC1_MODE", "0");
        out.fixed("GDIF1_MODE", "1");
        out.from("DIF1_PICKUP_1", "WIZ2_BASESENS");
        out.from("DIF1_DCALCMODE_1", "WIZ2_CTDIRECTION");
        out.fixed("DIF1_BCALCMODE_1", "0");
        out.fixed("DIF1_TP1_1", "0.01");
        // With CT2 on the LV side the wizard computes no slope: the relay gets a fixed one.
        if (out.option("WIZ2_CT2") == 1)
            out.fixed("DIF1_SL1_1", "0.01");
        else
            out.from("DIF1_SL1_1", "WIZ2_SLOPE1");
        out.fixed("DIF1_TP2_1", "0.01");
        out.fixed("DIF1_SL2_1", "100");
        out.fixed("DIF1_ENAHBLK_1", "3");
        out.fixed("DIF1_PICKUP_2NDH_1", "5");
        out.fixed("DIF1_PICKUP_5THH_1", "25");
        out.fixed("DIF1_ENAINST_1", "1");
        out.fixed("DIF1_PICKUP_INST_1", "605");
    } else {
        out.fixed("NOC1_MODE", "1");
        out.fixed("GDIF1_MODE", "0");
    }

    if (out.option("WIZ2_BREAKER50BF") == 1) {
        out.fixed("CBF1_MODE", "1");
        out.fixed("CBF1_ACTMODE_1", "3");
        out.fixed("CBF1_PICK_UP_PH_1", "1.00");
        out.fixed("CBF1_I0INPUT_1", "0"); // not in use
        out.fixed("CBF1_ENARETR_1", "0");
        out.fixed("CBF1_TCBFP_1", "1.200");
    } else {
        out.fixed("CBF1_MODE", "0");
    }

    // Stator earth fault. The I02 CT's polarity is set here only when its own block sent none: a "0" after
    // the user's choice would reverse that CT on the relay.
    if (out.option("WIZ2_GENGND") > 0 && groundMeasurement != 0) {
        out.fixed("NEF2_MODE", "1");
        if (!i02Transformer)
            out.fixed("M1CT3_I02_POL", "0");
        out.fixed("NEF2_MEASIN", "0");
        out.fixed("NEF2_I0INPUT", "1");
        out.from("NEF2_PICK_UP_PU_1", "WIZ2_NEF2_PU");
        out.fixed("NEF2_DELAYTYPE_1", "0");
        out.fixed("NEF2_DT_SET_1", "0.300");
        out.fixed("NEF2_PICK_UPREL_1", "0");
    } else {
        out.fixed("NEF2_MODE", "0");
    }

    if (out.option("WIZ2_FUSEFAIL60") == 1) {
        out.fixed("VTS1_MODE", "1");
        out.fixed("VTS1_PICKLOW_1", "0.10");
        out.fixed("VTS1_CHKHIGH_1", "0.80");
        out.fixed("VTS1_ANGSHIFT_1", "5.00");
        out.fixed("VTS1_MCB1USE_1", "1");
        out.fixed("VTS1_MCB2USE_1", "0");
        out.fixed("VTS1_DT_SET_1", "0.2");
        out.fixed("VTS1_PICK_UPREL_1", "0");
    } else {
        out.fixed("VTS1_MODE", "0");
    }

    if (out.option("WIZ2_ISLAND") == 0) {
        out.fixed("PLS1_MODE", "1");
        out.fixed("VJP1_MODE", "1");
        out.from("PLS1_XFWD_1", "WIZ2_XFWD");
        out.from("PLS1_XREV_1", "WIZ2_XREV");
        out.from("PLS1_RFWD_1", "WIZ2_RFWD");
        out.from("PLS1_SYSA_1", "WIZ2_PSA");
        out.from("PLS1_SFWD_1", "WIZ2_X5");
        out.fixed("PLS1_CYCL_1", "2");
        out.fixed("PLS1_TPASS_1", "0.050");
        out.fixed("PLS1_TMAX_1", "2.00");
        out.fixed("PLS1_ILOW_1", "0.20");
        out.from("PLS1_I2HIGH_1", "WIZ2_CUB1_PU");
    } else {
        out.fixed("PLS1_MODE", "0");
        out.fixed("VJP1_MODE", "0");
    }

    out.fixed("GREF1_MODE", groundMeasurement == 1 ? "1" : "0");

    if (out.option("WIZ2_GROT") == 1) {
        out.fixed("NEF1_MODE", "1");
        out.fixed("NEF1_MEASIN", "0");
        out.fixed("NEF1_I0INPUT", "0");
        out.fixed("NEF1_PICK_UP_PU_1", "0.085");
        out.fixed("NEF1_DELAYTYPE_1", "0");
        out.fixed("NEF1_DT_SET_1", "0.100");
        out.fixed("NEF1_PICK_UPREL_1", "0");
    } else {
        out.fixed("NEF1_MODE", "0");
    }
    out.switchesLast();
    return out.list;
}

void WizardModel::writeGenToRelay()
{
    const RelayWriteList list = generatorWriteList(m_params);
    emit writeRequest(list.names, list.values, Wizard::GeneratorWizard);
    // The window is for the user of the program; without a widget application there is no one to show it.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    WriteListingWindow::showListing(list.names, list.values, list.omitted);
}
