#include "pages/valuetexts.h"

#include <QtTest>

#include <cstring>
#include <ctime>

namespace {

// A descriptor of the given type; the numbers are stored in the field the type reads.
db_param_desc_t descriptor(quint16 type, double minimum, double maximum, double step, const char *format = "")
{
    db_param_desc_t d;
    std::memset(static_cast<void *>(&d), 0, sizeof d);
    d.flags = type;
    const auto set = [type](db_param_word_t &word, double value) {
        if (type == PARAM_FLOAT)
            word.f = float(value);
        else if (type == PARAM_INT32)
            word.i = qint32(value);
        else
            word.u = quint32(qint64(value));
    };
    set(d.minimum, minimum);
    set(d.maximum, maximum);
    set(d.step, step);
    std::strncpy(d.format, format, sizeof d.format - 1);
    return d;
}

} // namespace

class tst_ValueTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone with daylight saving: the dates below that it skips or repeats are ordinary UTC times.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void displayText_data()
    {
        // clang-format off
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("duration ms") << int(PARAM_UINT32) << "%t" << "3723004" << "01:02:03.004";
        QTest::newRow("duration ms zero") << int(PARAM_UINT32) << "%t" << "0" << "00:00:00.000";
        QTest::newRow("hours not wrapped") << int(PARAM_UINT32) << "%t" << "360000000" << "100:00:00.000";
        QTest::newRow("duration s") << int(PARAM_UINT32) << "%ts" << "59" << "00:00:59";
        QTest::newRow("duration s hours") << int(PARAM_UINT32) << "%ts" << "3723" << "01:02:03";
        QTest::newRow("date epoch") << int(PARAM_UINT32) << "%dt" << "0" << "01/01/1970 00:00:00";
        QTest::newRow("date in UTC") << int(PARAM_UINT32) << "%dt" << "1700000000" << "14/11/2023 22:13:20";
        QTest::newRow("hex") << int(PARAM_UINT32) << "%X" << "255" << "0xFF";
        QTest::newRow("hex zero") << int(PARAM_UINT32) << "%X" << "0" << "0x0";
        QTest::newRow("signal in lowest bit") << int(PARAM_SIGNAL_IN) << "%i" << "3" << "1";
        QTest::newRow("signal out lowest bit") << int(PARAM_SIGNAL_OUT) << "%i" << "2" << "0";
        QTest::newRow("numbers unchanged") << int(PARAM_FLOAT) << "%.2f" << "1.5" << "1.5";
        QTest::newRow("text unchanged") << int(PARAM_STRING) << "%s" << "ab c" << "ab c";
        // clang-format on
    }
    void displayText()
    {
        QFETCH(int, type);
        QFETCH(QString, format);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(ValueTexts::displayText(quint16(type), format, value), shown);
    }

    void writtenText_data()
    {
        // clang-format off
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("ok");
        QTest::newRow("hex with prefix") << "%X" << "0x1f" << "31" << true;
        QTest::newRow("hex without prefix") << "%X" << "ff" << "255" << true;
        QTest::newRow("hex upper prefix") << "%X" << "0XFF" << "255" << true;
        QTest::newRow("not hex") << "%X" << "zz" << "" << false;
        // The shown durations and dates read back into the relay's numbers.
        QTest::newRow("duration ms") << "%t" << "01:02:03.004" << "3723004" << true;
        QTest::newRow("duration ms, 100 h") << "%t" << "100:00:00.000" << "360000000" << true;
        QTest::newRow("duration ms as number") << "%t" << "500" << "500" << true;
        QTest::newRow("duration ms without ms") << "%t" << "01:02:03" << "" << false;
        QTest::newRow("duration ms beyond 32 bits") << "%t" << "9999999:00:00.000" << "" << false;
        QTest::newRow("duration s") << "%ts" << "01:02:03" << "3723" << true;
        QTest::newRow("duration s, bad minutes") << "%ts" << "01:62:03" << "" << false;
        QTest::newRow("date epoch") << "%dt" << "01/01/1970 00:00:00" << "0" << true;
        QTest::newRow("date in UTC") << "%dt" << "14/11/2023 22:13:20" << "1700000000" << true;
        // The shown date is UTC and is read as UTC, whatever the local zone does at that hour.
        QTest::newRow("local spring gap") << "%dt" << "29/03/2020 02:30:00" << "1585449000" << true;
        QTest::newRow("local autumn repeat") << "%dt" << "25/10/2020 02:30:00" << "1603593000" << true;
        QTest::newRow("summer") << "%dt" << "01/07/2020 12:00:00" << "1593604800" << true;
        QTest::newRow("no such time") << "%dt" << "01/07/2020 24:00:00" << "" << false;
        QTest::newRow("no such date") << "%dt" << "31/02/2023 00:00:00" << "" << false;
        QTest::newRow("date before 1970") << "%dt" << "31/12/1969 23:59:59" << "" << false;
        QTest::newRow("other formats unchanged") << "%i" << "12" << "12" << true;
        QTest::newRow("text unchanged") << "%s" << " a b " << " a b " << true;
        // clang-format on
    }
    void writtenText()
    {
        QFETCH(QString, format);
        QFETCH(QString, entered);
        QFETCH(QString, written);
        QFETCH(bool, ok);
        bool valid = !ok;
        QCOMPARE(ValueTexts::writtenText(format, entered, &valid), written);
        QCOMPARE(valid, ok);
    }

    void formatDecimals_data()
    {
        // clang-format off
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("decimals");
        QTest::newRow("three") << "%.3f" << 3;
        QTest::newRow("ten") << "%.10f" << 10;
        QTest::newRow("none") << "%i" << 0;
        QTest::newRow("first run") << "%5.2f" << 5;
        // clang-format on
    }
    void formatDecimals()
    {
        QFETCH(QString, format);
        QFETCH(int, decimals);
        QCOMPARE(ValueTexts::formatDecimals(format), decimals);
    }

    void stepAndRange_data()
    {
        // clang-format off
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("stepText");
        QTest::addColumn<QString>("rangeText");
        QTest::newRow("unsigned") << int(PARAM_UINT32) << 0.0 << 100.0 << 1.0 << "%u" << "1" << "0..100 [1]";
        QTest::newRow("signed") << int(PARAM_INT32) << -10.0 << 10.0 << 1.0 << "%i" << "1" << "-10..10 [1]";
        QTest::newRow("decimals") << int(PARAM_FLOAT) << 0.0 << 1.5 << 0.001 << "%.3f" << "0.001"
            << "0.000..1.500 [0.001]";
        QTest::newRow("step with format decimals") << int(PARAM_FLOAT) << 0.0 << 1.0 << 0.1 << "%.2f" << "0.10"
            << "0.00..1.00 [0.10]";
        QTest::newRow("step zero at decimals") << int(PARAM_FLOAT) << 0.0 << 1.0 << 0.004 << "%.2f" << "0.00"
            << "0.00..1.00 [0.00]";
        QTest::newRow("large bound short") << int(PARAM_FLOAT) << 0.0 << 5e9 << 0.01 << "%.2f" << "0.01"
            << "0.00..5E+09 [0.01]";
        QTest::newRow("many decimals short") << int(PARAM_FLOAT) << 0.0 << 1.0 << 0.5 << "%.10f" << "0.5000000000"
            << "0..1 [0.5]";
        QTest::newRow("hex") << int(PARAM_UINT32) << 0.0 << 65535.0 << 1.0 << "%X" << "" << "0x0..0xFFFF [0x1]";
        QTest::newRow("text") << int(PARAM_STRING) << 1.0 << 16.0 << 5.0 << "%s" << "" << "";
        QTest::newRow("time") << int(PARAM_UINT32) << 0.0 << 1000.0 << 1.0 << "%t" << "" << "";
        // A float shown as a whole number with a bound that is no number or past 64 bits: cut to the range.
        QTest::newRow("whole bounds past the range") << int(PARAM_FLOAT) << qQNaN() << 1e30 << 1.0 << "%i" << "1"
            << "0..9223372036854775807 [1]";
        QTest::newRow("unsigned bounds past the range") << int(PARAM_FLOAT) << qQNaN() << 1e30 << 1.0 << "%u"
            << "1" << "0..4294967295 [1]";
        // clang-format on
    }
    void stepAndRange()
    {
        QFETCH(int, type);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, step);
        QFETCH(QString, format);
        QFETCH(QString, stepText);
        QFETCH(QString, rangeText);
        const db_param_desc_t d = descriptor(quint16(type), minimum, maximum, step, qPrintable(format));
        QCOMPARE(ValueTexts::stepText(d, format), stepText);
        QCOMPARE(ValueTexts::rangeText(d, format), rangeText);
    }

    void snapToStep_data()
    {
        // clang-format off
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("snapped");
        const int i = PARAM_INT32;
        const int f = PARAM_FLOAT;
        QTest::newRow("down") << i << 0.0 << 100.0 << "%i" << "12" << "5" << "10";
        QTest::newRow("up") << i << 0.0 << 100.0 << "%i" << "13" << "5" << "15";
        QTest::newRow("half step goes up") << i << 0.0 << 100.0 << "%i" << "7.5" << "5" << "10";
        QTest::newRow("above maximum stays") << i << 0.0 << 100.0 << "%i" << "105" << "5" << "105";
        QTest::newRow("below minimum") << i << 10.0 << 100.0 << "%i" << "5" << "5" << "10";
        QTest::newRow("negative toward zero") << i << -100.0 << 100.0 << "%i" << "-12" << "5" << "-10";
        QTest::newRow("negative toward zero 2") << i << -100.0 << 100.0 << "%i" << "-13" << "5" << "-10";
        QTest::newRow("whole without zeros") << i << 0.0 << 1000.0 << "%i" << "250" << "1" << "250";
        QTest::newRow("point dropped") << i << 0.0 << 1000.0 << "%i" << "12." << "1" << "12";
        QTest::newRow("lower below minimum") << f << 0.4 << 10.0 << "%.2f" << "0.3" << "0.20" << "0.40";
        QTest::newRow("point kept") << f << 0.4 << 20.0 << "%.2f" << "12." << "0.20" << "12.";
        QTest::newRow("grid point at the minimum") << f << 0.4 << 10.0 << "%.2f" << "0.45" << "0.20" << "0.40";
        QTest::newRow("on grid with decimals") << f << 0.0 << 10.0 << "%.1f" << "2.5" << "0.5" << "2.5";
        QTest::newRow("decimals added") << f << 0.0 << 10.0 << "%.2f" << "2" << "0.01" << "2.00";
        // A step that shows as zero at the format's decimals gives no grid: the value stays.
        QTest::newRow("zero step keeps the value") << f << 0.0 << 10.0 << "%.2f" << "1.234" << "0.00" << "1.234";
        QTest::newRow("large unsigned") << int(PARAM_UINT32) << 0.0 << 4294967295.0 << "%u" << "4000000000" << "1"
            << "4000000000";
        QTest::newRow("too many decimals to scale") << f << 0.0 << 10.0 << "%.2f" << "1.1234567890123456789012"
            << "0.01" << "1.1234567890123456789012";
        // A step that is no number (a float step of NaN in parameters.txt shows as "nan") gives no grid.
        QTest::newRow("step that is no number") << f << 0.0 << 10.0 << "%.2f" << "1.25" << "nan" << "1.25";
        QTest::newRow("whole step that is no number") << i << 0.0 << 100.0 << "%i" << "12" << "nan" << "12";
        // clang-format on
    }
    void snapToStep()
    {
        QFETCH(int, type);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QString, format);
        QFETCH(QString, value);
        QFETCH(QString, step);
        QFETCH(QString, snapped);
        const db_param_desc_t d = descriptor(quint16(type), minimum, maximum, 0, qPrintable(format));
        QCOMPARE(ValueTexts::snapToStep(d, value, step), snapped);
    }

    void options()
    {
        const QMap<int, QString> parsed = ValueTexts::parseOptions("0=Off;1=On;x=Bad;2=A=B;3=");
        QCOMPARE(parsed.keys(), QList<int>({0, 1, 3}));
        QCOMPARE(parsed.value(0), QString("Off"));
        QCOMPARE(parsed.value(1), QString("On"));
        QCOMPARE(parsed.value(3), QString(""));
        QCOMPARE(ValueTexts::parseOptions("5=Five;;0=A;0=B").values(), QStringList({"B", "Five"}));
        QVERIFY(ValueTexts::parseOptions(QString()).isEmpty());
        // Keys with gaps keep their keys.
        QCOMPARE(ValueTexts::parseOptions("1=16/cycle;2=32/cycle;4=64/cycle").keys(), QList<int>({1, 2, 4}));
    }

    void shownUnit_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("shown");
        QTest::newRow("options carry it") << "%e" << "Hz" << "0=50 Hz;1=60 Hz" << "";
        QTest::newRow("one does not") << "%e" << "A" << "0=1 A;1=Auto" << "A";
        QTest::newRow("a longer unit") << "%e" << "A" << "0=1 mA;1=5 mA" << "A";
        QTest::newRow("no options") << "%e" << "s" << "" << "s";
        QTest::newRow("a number") << "%.2f" << "s" << "0=1 s" << "s";
        QTest::newRow("no unit") << "%e" << "" << "0=Off;1=On" << "";
    }

    void shownUnit()
    {
        QFETCH(QString, format);
        QFETCH(QString, unit);
        QFETCH(QString, options);
        db_param_desc_t d = descriptor(PARAM_INT32, 0, 1, 1, qPrintable(format));
        const QByteArray unitBytes = unit.toUtf8();
        std::memcpy(d.unit, unitBytes.constData(), size_t(qMin(unitBytes.size(), int(sizeof d.unit))));
        TextEntry entry;
        entry.text = options;
        d.optionsText = &entry;
        QTEST(ValueTexts::shownUnit(d), "shown");
    }

    void bitTexts()
    {
        QCOMPARE(ValueTexts::parseBitTexts("0=A;1=;2=C"), QStringList({"A", "C"}));
        QCOMPARE(ValueTexts::parseBitTexts("7=DI1;3=DI2"), QStringList({"DI1", "DI2"}));
        QVERIFY(ValueTexts::parseBitTexts(QString()).isEmpty());
    }

    // One table of texts against the kinds of parameter: what each path (a page's editor, an import, a
    // package's values, a write to the relay) takes, and as what. An empty "taken" is a refusal.
    void valueProblem_data()
    {
        // clang-format off
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("options");
        QTest::addColumn<bool>("entered");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("taken");
        const int u = PARAM_UINT32, i = PARAM_INT32, f = PARAM_FLOAT, s = PARAM_STRING;
        // A phase CT primary current, 1..5000 A.
        QTest::newRow("whole") << u << "%u" << 1.0 << 5000.0 << 1.0 << "" << true << "1200" << "1200";
        QTest::newRow("whole, spaces and sign") << u << "%u" << 1.0 << 5000.0 << 1.0 << ""
            << true << " +0600 " << "600";
        QTest::newRow("whole, group comma") << u << "%u" << 1.0 << 5000.0 << 1.0 << "" << true << "1,200" << "";
        QTest::newRow("whole, comma thousand") << u << "%u" << 1.0 << 5000.0 << 1.0 << "" << true << "1,000" << "";
        QTest::newRow("whole, decimal comma") << u << "%u" << 1.0 << 5000.0 << 1.0 << "" << true << "150,5" << "";
        QTest::newRow("whole, decimal point") << u << "%u" << 1.0 << 5000.0 << 1.0 << "" << true << "600.7" << "";
        QTest::newRow("whole, point zero") << u << "%u" << 1.0 << 5000.0 << 1.0 << "" << false << "600.0" << "";
        QTest::newRow("whole, exponent") << u << "%u" << 1.0 << 5000.0 << 1.0 << "" << true << "1e3" << "";
        QTest::newRow("whole, above") << u << "%u" << 1.0 << 5000.0 << 1.0 << "" << true << "6000" << "";
        QTest::newRow("whole, below") << u << "%u" << 1.0 << 5000.0 << 1.0 << "" << true << "0" << "";
        QTest::newRow("whole, huge") << u << "%u" << 1.0 << 5000.0 << 1.0 << ""
            << true << "99999999999999999999999" << "";
        QTest::newRow("whole, empty") << u << "%u" << 1.0 << 5000.0 << 1.0 << "" << true << "" << "";
        QTest::newRow("whole, letters") << u << "%u" << 1.0 << 5000.0 << 1.0 << "" << true << "abc" << "";
        QTest::newRow("whole, inf") << u << "%u" << 1.0 << 5000.0 << 1.0 << "" << false << "inf" << "";
        // Pre-trigger time, 0..100 % in steps of 5.
        QTest::newRow("on the step grid") << i << "%i" << 0.0 << 100.0 << 5.0 << "" << true << "15" << "15";
        QTest::newRow("between steps") << i << "%i" << 0.0 << 100.0 << 5.0 << "" << true << "12" << "";
        QTest::newRow("negative below") << i << "%i" << 0.0 << 100.0 << 5.0 << "" << true << "-5" << "";
        QTest::newRow("limit off the grid") << i << "%i" << 1.0 << 99.0 << 5.0 << "" << true << "99" << "99";
        QTest::newRow("signed, no limits") << i << "%i" << 0.0 << -1.0 << 1.0 << ""
            << true << "-2147483648" << "-2147483648";
        // A step past any word's span sets no grid (its neighbours would not fit in 64 bits).
        QTest::newRow("huge step") << f << "%.0f" << 0.0 << -1.0 << 1e30 << "" << true << "12" << "12";
        QTest::newRow("signed, past its word") << i << "%i" << 0.0 << -1.0 << 1.0 << "" << true << "2147483648" << "";
        // VT primary voltage, 0.1..1000.0 kV in steps of 0.1.
        QTest::newRow("decimal") << f << "%.1f" << 0.1 << 1000.0 << 0.1 << "" << false << "20.5" << "20.5";
        QTest::newRow("decimal comma typed") << f << "%.1f" << 0.1 << 1000.0 << 0.1 << "" << true << "20,5" << "20.5";
        QTest::newRow("decimal comma held") << f << "%.1f" << 0.1 << 1000.0 << 0.1 << "" << false << "20,5" << "";
        QTest::newRow("trailing zero") << f << "%.1f" << 0.1 << 1000.0 << 0.1 << "" << false << "20.50" << "20.50";
        QTest::newRow("more decimals than the step") << f << "%.1f" << 0.1 << 1000.0 << 0.1 << ""
            << true << "20.55" << "";
        QTest::newRow("decimal minimum") << f << "%.1f" << 0.1 << 1000.0 << 0.1 << "" << false << "0.1" << "0.1";
        QTest::newRow("decimal, point first") << f << "%.1f" << 0.1 << 1000.0 << 0.1 << "" << true << ".5" << "0.5";
        QTest::newRow("decimal, point last") << f << "%.1f" << 0.1 << 1000.0 << 0.1 << "" << true << "5." << "5";
        QTest::newRow("decimal, two separators") << f << "%.1f" << 0.1 << 1000.0 << 0.1 << "" << true << "1,2.5" << "";
        QTest::newRow("decimal, inf") << f << "%.1f" << 0.1 << 1000.0 << 0.1 << "" << false << "inf" << "";
        QTest::newRow("decimal, -inf") << f << "%.1f" << 0.0 << -1.0 << 0.0 << "" << false << "-inf" << "";
        QTest::newRow("decimal, nan") << f << "%.1f" << 0.0 << -1.0 << 0.0 << "" << false << "nan" << "";
        QTest::newRow("decimal, exponent") << f << "%.1f" << 0.0 << -1.0 << 0.0 << "" << false << "1e308" << "";
        QTest::newRow("decimal, past single precision") << f << "%.1f" << 0.0 << -1.0 << 0.0 << "" << false
            << "1000000000000000000000000000000000000000" << "";
        QTest::newRow("decimal above") << f << "%.1f" << 0.1 << 1000.0 << 0.1 << "" << true << "1000.1" << "";
        // Open command pulse, 0.05..10.00 s in steps of 0.01.
        QTest::newRow("hundredths") << f << "%.2f" << 0.05 << 10.0 << 0.01 << "" << true << "1,5" << "1.5";
        QTest::newRow("thousandths") << f << "%.2f" << 0.05 << 10.0 << 0.01 << "" << true << "1.255" << "";
        QTest::newRow("minimum off the grid") << f << "%.2f" << 0.05 << 1.0 << 0.1 << "" << false << "0.05" << "0.05";
        QTest::newRow("off the grid") << f << "%.2f" << 0.05 << 1.0 << 0.1 << "" << false << "0.15" << "";
        QTest::newRow("no step, the format's decimals") << f << "%.3f" << 0.0 << -1.0 << 0.0 << ""
            << false << "12.345" << "12.345";
        QTest::newRow("no step, more decimals") << f << "%.3f" << 0.0 << -1.0 << 0.0 << "" << false << "1.2345" << "";
        // Nominal frequency, an option list.
        QTest::newRow("option") << u << "%e" << 0.0 << 1.0 << 1.0 << "0=50 Hz;1=60 Hz" << true << "1" << "1";
        QTest::newRow("option, leading zero") << u << "%e" << 0.0 << 1.0 << 1.0 << "0=50 Hz;1=60 Hz"
            << true << "01" << "1";
        QTest::newRow("no option") << u << "%e" << 0.0 << 1.0 << 1.0 << "0=50 Hz;1=60 Hz" << true << "2" << "";
        QTest::newRow("option with a point") << u << "%e" << 0.0 << 1.0 << 1.0 << "0=50 Hz;1=60 Hz"
            << true << "1.0" << "";
        QTest::newRow("option of a float") << f << "%e" << 0.0 << 1.0 << 1.0 << "0=Off;1=On" << true << "1,0" << "";
        // An SNTP server address.
        QTest::newRow("address") << u << "%sip" << 0.0 << 0.0 << 0.0 << ""
            << true << "192.168.1.100" << "192.168.1.100";
        QTest::newRow("address, leading zeros") << u << "%sip" << 0.0 << 0.0 << 0.0 << ""
            << true << "192.168.010.001" << "192.168.10.1";
        QTest::newRow("no address") << u << "%sip" << 0.0 << 0.0 << 0.0 << "" << true << "300.1.1.1" << "";
        QTest::newRow("short address") << u << "%sip" << 0.0 << 0.0 << 0.0 << "" << true << "1.2.3" << "";
        // A GOOSE application id, held in decimal and shown in hexadecimal.
        QTest::newRow("hexadecimal's value") << u << "%X" << 0.0 << 65535.0 << 1.0 << "" << false << "6844" << "6844";
        QTest::newRow("hexadecimal's shown form") << u << "%X" << 0.0 << 65535.0 << 1.0 << ""
            << false << "0x1ABC" << "";
        QTest::newRow("hexadecimal above") << u << "%X" << 0.0 << 65535.0 << 1.0 << "" << false << "70000" << "";
        // A text is the text.
        QTest::newRow("text") << s << "%s" << 1.0 << 16.0 << 5.0 << "" << true << "1,200 A" << "1,200 A";
        // clang-format on
    }
    void valueProblem()
    {
        QFETCH(int, type);
        QFETCH(QString, format);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, step);
        QFETCH(QString, options);
        QFETCH(bool, entered);
        QFETCH(QString, value);
        QFETCH(QString, taken);
        const QByteArray format8 = format.toLatin1();
        db_param_desc_t d = descriptor(quint16(type), minimum, maximum, step, format8.constData());
        TextEntry entry;
        entry.text = options;
        d.optionsText = &entry;
        QString normalised = QStringLiteral("untouched");
        const QString problem = ValueTexts::valueProblem(
            d, value, &normalised, entered ? ValueTexts::Reading::Entered : ValueTexts::Reading::Held);
        if (taken.isEmpty()) {
            QVERIFY2(!problem.isEmpty(), qPrintable(normalised));
            QCOMPARE(normalised, QStringLiteral("untouched"));
        } else {
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            QCOMPARE(normalised, taken);
        }
    }

    // How a value reads where the pages show it (the row, the write confirmation).
    void shownText_data()
    {
        // clang-format off
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("option") << int(PARAM_UINT32) << "%e" << "0=50 Hz;1=60 Hz" << "1" << "60 Hz";
        QTest::newRow("no option") << int(PARAM_UINT32) << "%e" << "0=50 Hz;1=60 Hz" << "7" << "7";
        QTest::newRow("hexadecimal") << int(PARAM_UINT32) << "%X" << "" << "6844" << "0x1ABC";
        QTest::newRow("duration") << int(PARAM_UINT32) << "%t" << "" << "60000" << "00:01:00.000";
        QTest::newRow("decimals") << int(PARAM_FLOAT) << "%.2f" << "" << "1.5" << "1.50";
        QTest::newRow("held as it is") << int(PARAM_FLOAT) << "%.2f" << "" << "inf" << "inf";
        QTest::newRow("signal") << int(PARAM_SIGNAL_IN) << "%i" << "" << "3" << "1";
        QTest::newRow("text") << int(PARAM_STRING) << "%s" << "" << "a b" << "a b";
        // clang-format on
    }
    void shownText()
    {
        QFETCH(int, type);
        QFETCH(QString, format);
        QFETCH(QString, options);
        QFETCH(QString, value);
        const QByteArray format8 = format.toLatin1();
        db_param_desc_t d = descriptor(quint16(type), 0, 100000, 0.01, format8.constData());
        TextEntry entry;
        entry.text = options;
        d.optionsText = &entry;
        QTEST(ValueTexts::shownText(d, value), "shown");
    }
};

QTEST_GUILESS_MAIN(tst_ValueTexts)
#include "tst_valuetexts.moc"
