/*
 * Runs the wizard model through its whole cycle: loading parameter and text tables, shaping values
 * to their step, limits and format, saving and opening wizard files, and sending name and value
 * lists for the transformer, motor and generator wizards. Each test works on a model of its own,
 * changes records through updateValue, or directly in the map when a text past the limits is
 * wanted, and watches the signals with spies. The lists are checked by position as well as by
 * content. Files go to one temporary folder shared by the run, and listing windows are deleted
 * after each test.
 */
#include "../motortest.h"
#include "../wizardtest.h"

#include "wizard/conditionparser.h"
#include "wizard/logicaloperator.h"
#include "genwiztest.h"

#include "wizard/wizabstractvaluechecker.h"
#include "wizard/wizardmodel.h"
#include "wizard/wizardresources.h"
#include "wizard/writelistingwindow.h"

#include "fulldisk.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QXmlStreamReader>
#include <QTextCodec>
#include <QtTest>

#include <unistd.h>

using wizardtest::WarningLog;

namespace {

using Params = QMap<QString, WizardParam>;

// Asks for a change of `target` whenever `trigger` changes, as a wizard's own rules do.
class RelayingChecker : public WizAbstractValueChecker
{
public:
    // The trigger and the target have to differ: the requested change comes back through
    // checkValue, so a checker that asked for its own trigger would ask again without end.
    RelayingChecker(const QString &trigger, const QString &target, const QString &value)
        : m_trigger(trigger)
        , m_target(target)
        , m_value(value)
    { }

    // Records the call before it asks for the change. The model applies the request at once and
    // calls back in here for the target, so the outer record stands ahead of the nested one in the
    // list.
    void checkValue(WizardParam *param) override
    {
        seen << param;
        if (param->name == m_trigger)
            emit requestChange(m_target, m_value);
    }

    // Holds the pointers the model passed, not copies, so a test can check that a checker gets the
    // record in the map itself. They are usable only while the model lives.
    QList<WizardParam *> seen;

private:
    QString m_trigger;
    QString m_target;
    QString m_value;
};

// A record that is not in the transformer table, for the rounding of large and odd numbers.
WizardParam wideParam(const QString &step)
{
    // The limits are far apart so that they do not hide what the step rounding did, and "%u" fixes
    // no decimals, so the stored text shows the rounding's own form. Only the step differs from
    // row to row.
    WizardParam param;
    param.name = QStringLiteral("WIDE");
    param.format = QStringLiteral("%u");
    param.min = QStringLiteral("-1e30");
    param.max = QStringLiteral("1e30");
    param.step = step;
    return param;
}

} // namespace

// Qt Test runs the private slots only, so the helpers in the plain private section are never taken
// for tests. A slot whose name ends in _data fills the table for the slot of the same name without
// that ending, which then runs once for each row.
class tst_WizardModel : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the run and removed with this object. Some file names are used by
    // more than one test, so a test has to write its file before it reads it, and the names used
    // for missing files must never be created.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Gives a fresh transformer model with its tables loaded, or null after printing the reason.
    // QVERIFY cannot be used in here because it returns without a value, so each caller has to
    // check the pointer before using it.
    std::unique_ptr<WizardModel> model()
    {
        QString error;
        auto m = wizardtest::trafoModel(&error);
        if (!m)
            qWarning("%s", qPrintable(error));
        return m;
    }

    // The values of the records in key order, as a saved file would list them.
    static QStringList values(WizardModel &m)
    {
        // The names are left out, so two lists compare well only for models with the same keys; an
        // extra record shows as a difference in length. qAsConst keeps the loop from detaching the
        // map.
        QStringList list;
        for (const WizardParam &param : qAsConst(*m.parameters()))
            list << param.value;
        return list;
    }

    // The motor counterpart of model(), with the same contract: null means that the tables did not
    // load and that the reason has been printed.
    std::unique_ptr<WizardModel> motor()
    {
        QString error;
        auto m = motortest::motorModel(&error);
        if (!m)
            qWarning("%s", qPrintable(error));
        return m;
    }

    // Finds the windows through the application, since the model hands out no pointer to them.
    // Hidden windows are counted too, so a closed window stays in the list until its deferred
    // deletion has run.
    static QList<WriteListingWindow *> listings()
    {
        QList<WriteListingWindow *> windows;
        const QWidgetList all = QApplication::topLevelWidgets();
        for (QWidget *widget : all) {
            if (auto *window = qobject_cast<WriteListingWindow *>(widget))
                windows << window;
        }
        return windows;
    }

    // One generator write-out, as "NAME=VALUE" entries in list order.
    static QStringList generatorWrite(genwiztest::GenWizard &wizard)
    {
        // The spy has to exist before the write, because the request is emitted during the call.
        QSignalSpy written(&wizard.model, &WizardModel::writeRequest);
        wizard.model.writeGenToRelay();
        // A failure comes back as a single entry holding a message. The caller compares the list
        // with the entries it expects, so the message then appears in the test output instead of
        // an index running past the end below.
        if (written.size() != 1)
            return {QStringLiteral("%1 requests").arg(written.size())};
        const QStringList names = written.first().at(0).toStringList();
        const QStringList values = written.first().at(1).toStringList();
        // Request 2 is the generator's, beside 1 for the transformer and 3 for the motor. Both
        // lists must have the same length, because name i belongs to value i and the loop below
        // reads them side by side.
        if (names.size() != values.size() || written.first().at(2).value<Wizard::WizardRequest>() != 2)
            return {QStringLiteral("unequal lists or not the generator's request")};
        QStringList entries;
        for (int i = 0; i < names.size(); ++i)
            entries << names.at(i) + '=' + values.at(i);
        return entries;
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // Returns the full path for the loaders, or an empty string if the bytes could not be
        // written. The bytes go out as given, so line ends, marks and NUL characters in the test
        // data reach the reader unchanged.
        const QString file = path(name);
        if (!wizardtest::writeAll(file, bytes))
            return QString();
        return file;
    }

private slots:
    // A failure here stops the run before any test, which is wanted because the file tests have
    // nowhere to write without the folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // Every motor write leaves a listing window open, as it does for the user.
    void cleanup() { qDeleteAll(listings()); }

    // ---- Loading ----

    void transformerTablesLoad()
    {
        // Has to be set up before the model is made, because the loaders print their warnings
        // while they run. The empty list checked below means that each table line was understood
        // and each text line found its parameter.
        WarningLog log;
        auto m = model();
        QVERIFY(m);
        QCOMPARE(log.lines(), QStringList());
        const Params &params = *m->parameters();
        QCOMPARE(params.size(), 143);
        int enumerations = 0;
        // Checks rules that hold for each record whatever its content: it is kept under its own
        // name, starts at its default, and has a known access. The third field of a text line
        // holds the options for an enumeration and the unit for other formats, so an enumeration
        // has options and no unit.
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            QCOMPARE(it->name, it.key());
            QCOMPARE(it->value, it->defaultValue);
            QVERIFY2(it->access == 0 || it->access == 1, qPrintable(it.key()));
            if (it->format == QLatin1String("%e")) {
                ++enumerations;
                QVERIFY2(!it->options.isEmpty(), qPrintable(it.key()));
                QVERIFY2(it->unit.isEmpty(), qPrintable(it.key()));
            } else {
                QVERIFY2(it->options.isEmpty(), qPrintable(it.key()));
            }
        }
        QCOMPARE(enumerations, 26);

        const WizardParam &group = params[QStringLiteral("DIF1_VECTGROUP")];
        // The position in this list is the code stored in the record. The empty first option takes
        // place 0, so that Yy0 is 1, YNyn0 is 4 and Dd6, the last of the 27, is 26. The same codes
        // are used as group numbers in refStages.
        QCOMPARE(group.options.size(), 27);
        QCOMPARE(group.options.first(), QString());
        QCOMPARE(group.options.at(1), QStringLiteral("Yy0"));
        QCOMPARE(group.options.at(4), QStringLiteral("YNyn0"));
        QCOMPARE(group.options.last(), QStringLiteral("Dd6"));
        QCOMPARE(
            params[QStringLiteral("TRF1_ENAHBLK")].options, QStringList({"Disabled", QString(), QString(), "Enabled"}));
        QCOMPARE(params[QStringLiteral("TRF1_ENAHBLK")].access, 0);

        // Texts stay as written: the trailing blank of a limit, the table's units and captions in UTF-8.
        const WizardParam &current = params[QStringLiteral("WIZ1_HVINOMC2")];
        QCOMPARE(current.min, QStringLiteral("0.0 "));
        QCOMPARE(current.min.toDouble(), 0.0);
        QCOMPARE(current.unit, QStringLiteral("Asec"));
        QCOMPARE(current.text, QString());
        QCOMPARE(params[QStringLiteral("WIZ1_HVCTWIRER")].unit, QString::fromUtf8("\u03a9/m"));
        QCOMPARE(params[QStringLiteral("WIZ1_HVCTWTYPE")].options,
            QStringList({"Manually Set", QString::fromUtf8("Copper 75\u00b0C")}));
        QCOMPARE(
            params[QStringLiteral("TRF1_PICKUP_2NDH")].text, QString::fromUtf8("(15% kiinte\u00e4 arvo releeseen)"));
        QCOMPARE(params[QStringLiteral("WIZ1_HVZ0")].text, QStringLiteral("HV side Z<sub>0</sub>%"));
        QCOMPARE(params[QStringLiteral("M1CT1_PRI")].text, QStringLiteral("Ratio (primary/seconcary)"));
        QCOMPARE(params[QStringLiteral("M1CT1_PRI")].max, QStringLiteral("25000.0"));
        QCOMPARE(params[QStringLiteral("TRF1_NOMZK")].format, QStringLiteral("%.01f"));
        // Names that start with "_" come after every capital.
        QVERIFY(params.lastKey().startsWith(QLatin1Char('_')));
        QCOMPARE(params.firstKey(), QStringLiteral("DIF1_DCALCMODE_1"));
    }

    void secondParameterLoadClearsTexts()
    {
        auto m = model();
        QVERIFY(m);
        m->updateValue(QStringLiteral("TRF1_NOMHZ"), QStringLiteral("60"));
        // The address is taken after the update and before the reload. Views keep such pointers,
        // so a reload that cleared and refilled the map would leave them dangling.
        WizardParam *before = &(*m->parameters())[QStringLiteral("TRF1_NOMHZ")];
        QVERIFY(m->loadParams(wizardtest::ParamTable));
        QCOMPARE(m->parameters()->size(), 143);
        // Replaced in place: what views point at is still the record.
        QCOMPARE(&(*m->parameters())[QStringLiteral("TRF1_NOMHZ")], before);
        // The parameter table carries no captions, units or options; those come from loadTexts
        // alone. After a reload of the parameters the texts therefore have to be loaded again. The
        // 60 set above has gone back to the default as well.
        for (const WizardParam &param : qAsConst(*m->parameters())) {
            QCOMPARE(param.value, param.defaultValue);
            QVERIFY(param.text.isEmpty());
            QVERIFY(param.unit.isEmpty());
            QVERIFY(param.options.isEmpty());
        }
    }

    // A table line holds name, format, min, max, step, default and access, separated by tabs, and
    // anything after the access is ignored. R gives 0 and RW gives 1; other texts, a missing one
    // included, give 2 and a warning with the name and the text found. The comparison is
    // case-sensitive.
    void accessTexts_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("access");
        QTest::addColumn<QString>("warning");
        QTest::newRow("R") << QByteArray("P\t%u\t0\t9\t1\t0\tR") << 0 << QString();
        QTest::newRow("RW") << QByteArray("P\t%u\t0\t9\t1\t0\tRW") << 1 << QString();
        QTest::newRow("lower case") << QByteArray("P\t%u\t0\t9\t1\t0\trw") << 2 << "Unknown access type P, rw";
        QTest::newRow("W") << QByteArray("P\t%u\t0\t9\t1\t0\tW") << 2 << "Unknown access type P, W";
        QTest::newRow("no access field") << QByteArray("P\t%u\t0\t9\t1\t0") << 2 << "Unknown access type P, ";
        QTest::newRow("remarks after it") << QByteArray("P\t%u\t0\t9\t1\t0\tRW\tnote\tmore") << 1 << QString();
        // clang-format on
    }
    void accessTexts()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, access);
        QFETCH(QString, warning);
        // The heading that starts with "#" and the empty line must be skipped without a warning;
        // otherwise the single record and the exact warning list expected below would not come
        // out.
        const QString table = writeFile("access.txt", "#PARAM_NAME\tTYPE\n\n" + line);
        WizardModel m;
        WarningLog log;
        // An unknown access does not fail the load: the record is kept with all its other fields,
        // and the warning is the only sign.
        QVERIFY(m.loadParams(table));
        QCOMPARE(log.lines(), warning.isEmpty() ? QStringList() : QStringList {warning});
        QCOMPARE(m.parameters()->size(), 1);
        const WizardParam &param = m.parameters()->first();
        QCOMPARE(param.access, access);
        QCOMPARE(param.max, QStringLiteral("9"));
        QCOMPARE(param.value, QStringLiteral("0"));
    }

    // A text line needs three tab-separated fields. With two, the record stays as it was and a
    // warning quotes the line. For an enumeration the third field is split at the semicolons and
    // the unit is left alone, which is why "u" is still expected there; an empty third field gives
    // one empty option, not none.
    void textLines_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("two fields") << QByteArray("NUM\tCaption") << "Invalid translation at NUM\tCaption" << "old"
                                    << "u" << QStringList();
        QTest::newRow("empty caption") << QByteArray("NUM\t\tkV") << QString() << QString() << "kV" << QStringList();
        QTest::newRow("three fields") << QByteArray("NUM\tPower\tMVA") << QString() << "Power" << "MVA"
                                      << QStringList();
        QTest::newRow("fourth field ignored") << QByteArray("NUM\tPower\tMVA\tmore") << QString() << "Power" << "MVA"
                                              << QStringList();
        QTest::newRow("enumeration") << QByteArray("ENUM\tMode\tDisabled;;;Enabled") << QString() << "Mode" << "u"
                                     << QStringList({"Disabled", "", "", "Enabled"});
        QTest::newRow("enumeration, empty options") << QByteArray("ENUM\tMode\t") << QString() << "Mode" << "u"
                                                    << QStringList({""});
        QTest::newRow("unknown name") << QByteArray("OTHER\tCaption\tunit") << "Could not find OTHER parameter"
                                      << "old" << "u" << QStringList();
        QTest::newRow("CR LF") << QByteArray("NUM\tPower\tMVA\r\n") << QString() << "Power" << "MVA" << QStringList();
        // clang-format on
    }
    void textLines()
    {
        // The row with the unknown name is checked on NUM, to show that a line for another
        // parameter leaves this record's caption and unit at the values set beforehand.
        QFETCH(QByteArray, line);
        QFETCH(QString, warning);
        QFETCH(QString, text);
        QFETCH(QString, unit);
        QFETCH(QStringList, options);
        const QString params = writeFile("params.txt", "NUM\t%.1f\t0\t9\t0.1\t1.0\tRW\nENUM\t%e\t0\t3\t1\t0\tRW\n");
        // The three bytes in front are the UTF-8 byte-order mark. It has to be dropped before the
        // line is looked at, or the heading would no longer start with "#" and would be taken for
        // a text line.
        const QString texts = writeFile("texts.txt", "\xEF\xBB\xBF#Param\tText\tUnit\n\n" + line);
        WizardModel m;
        QVERIFY(m.loadParams(params));
        // Start from known texts so that a line that changes nothing shows.
        const QString name = line.startsWith("ENUM") ? QStringLiteral("ENUM") : QStringLiteral("NUM");
        (*m.parameters())[name].text = QStringLiteral("old");
        (*m.parameters())[name].unit = QStringLiteral("u");
        WarningLog log;
        QVERIFY(m.loadTexts(texts));
        QCOMPARE(log.lines(), warning.isEmpty() ? QStringList() : QStringList {warning});
        QCOMPARE(m.parameters()->size(), 2); // text lines never make records
        const WizardParam &param = m.parameters()->value(name);
        QCOMPARE(param.text, text);
        QCOMPARE(param.unit, unit);
        QCOMPARE(param.options, options);
    }

    // The loaders give their message back (the program stops on it for its own resources) and change
    // nothing.
    void loaderMessages_data()
    {
        // clang-format off
        QTest::addColumn<bool>("texts");
        // In the message column %1 stands for the path and %2 for the system's reason, both filled
        // in by the test, since neither is known when the rows are written.
        QTest::addColumn<QString>("place"); // "missing" or "folder"
        QTest::addColumn<QString>("message");
        QTest::newRow("params missing") << false << "missing" << "Cannot load params, file %1 does not exist.";
        QTest::newRow("params folder") << false << "folder" << "Cannot open params: %2.";
        QTest::newRow("texts missing") << true << "missing" << "Cannot load texts, the file doesn't exist.";
        QTest::newRow("texts folder") << true << "folder" << "Cannot open texts: %2";
        // clang-format on
    }
    void loaderMessages()
    {
        QFETCH(bool, texts);
        QFETCH(QString, place);
        QFETCH(QString, message);
        QString file = path("missing.txt");
        QString reason;
        if (place == QLatin1String("folder")) {
            file = path("afolder");
            QVERIFY(QDir().mkpath(file));
            // The same folder is opened with a plain QFile to get the reason, so the expected
            // message follows the platform's own wording rather than a fixed text.
            QFile probe(file);
            QVERIFY(!probe.open(QIODevice::ReadOnly));
            reason = probe.errorString();
        }
        auto m = model();
        QVERIFY(m);
        // Moves one value off its default. Without this, a loader that reset the records before it
        // failed would go unnoticed in the comparison of values.
        m->updateValue(QStringLiteral("TRF1_NOMHZ"), QStringLiteral("60"));
        const QStringList before = values(*m);
        QString error;
        QVERIFY(!(texts ? m->loadTexts(file, &error) : m->loadParams(file, &error)));
        QCOMPARE(error, message.replace("%1", file).replace("%2", reason));
        QCOMPARE(values(*m), before);
        // A parameter load clears the units, so the unit still being there shows that the failed
        // call replaced no record.
        QCOMPARE((*m->parameters())[QStringLiteral("TRF1_NOMHZ")].unit, QStringLiteral("Hz"));
    }

    // ---- updateValue ----

    void updateValue_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stored");
        // The examples of the transformer table.
        QTest::newRow("M1CT1_PRI 100.04") << "M1CT1_PRI" << "100.04" << "100.0";
        // 100.05 lies halfway between 100.0 and 100.1 and goes up, while 100.04 above is nearer to
        // 100.0 and goes down.
        QTest::newRow("M1CT1_PRI 100.05") << "M1CT1_PRI" << "100.05" << "100.1";
        QTest::newRow("M1CT1_PRI 0") << "M1CT1_PRI" << "0" << "1.0";
        // The upper limit is stored in the record's one-decimal form, 25000.0, not as the bare
        // number.
        QTest::newRow("M1CT1_PRI 30000") << "M1CT1_PRI" << "30000" << "25000.0";
        QTest::newRow("TRF1_ENAHBLK 1") << "TRF1_ENAHBLK" << "1" << "0";
        // The options at 1 and 2 are empty for this enumeration; only 0 and 3 have a text. An
        // entered 2 lands on 3 and the 1 above lands on 0, so no stored value points at an empty
        // option.
        QTest::newRow("TRF1_ENAHBLK 2") << "TRF1_ENAHBLK" << "2" << "3";
        // 15 is halfway between two steps of 10 and goes up to 20.
        QTest::newRow("WIZ1_HVCT6WIRE 15") << "WIZ1_HVCT6WIRE" << "15" << "20";
        // Code 0 is the empty option of the vector group, so the lower limit of 1 keeps it from
        // being stored.
        QTest::newRow("DIF1_VECTGROUP 0") << "DIF1_VECTGROUP" << "0" << "1";
        // A tie between two steps goes up.
        QTest::newRow("1.005 at step 0.01") << "TRF1_NOMHVVOLT" << "1.005" << "1.01";
        // A text that is not a number reads as 0, which the min replaces (reformatted where the format
        // fixes decimals).
        QTest::newRow("abc, %.1f") << "M1CT1_PRI" << "abc" << "1.0";
        QTest::newRow("abc, %f") << "M2CT1_PRI" << "abc" << "1.0";
        QTest::newRow("abc, %.2f") << "TRF1_NOMHVVOLT" << "abc" << "0.10";
        // "%.01f" fixes no decimals: the step rounding's own stay.
        QTest::newRow("%.01f keeps 12.35") << "TRF1_NOMZK" << "12.345" << "12.35";
        QTest::newRow("%.01f keeps 12") << "TRF1_NOMZK" << "12" << "12";
        QTest::newRow("%.0f is no fixing format") << "TRF1_NOMHZ" << "50.0" << "50";
        // Below min, off the step: up to the next step, though the lower one is nearer.
        QTest::newRow("below min rounds up") << "TRF1_NOMHZ" << "9.2" << "10";
        // The nearest step to 0.091 is 0.09, which is below the smallest value allowed; the next
        // one up, 0.10, is taken.
        QTest::newRow("below min rounds up, 0.091") << "TRF1_NOMHVVOLT" << "0.091" << "0.10";
        // Above max after rounding up: down instead, though the upper one is nearer.
        QTest::newRow("above max rounds down") << "TRF1_NOMHZ" << "75.6" << "75";
        QTest::newRow("above max, then the limit") << "WIZ1_HVCT6WIRE" << "250" << "100";
        QTest::newRow("a trailing point is kept to the trim") << "TRF1_NOMHZ" << "60." << "60";
        QTest::newRow("negative") << "TRF1_NOMHZ" << "-5" << "10";
        // Step rounding in 64 bits: values the 32-bit step of old could not scale.
        QTest::newRow("1234567 at step 10") << "WIDE:10" << "1234567" << "1234570";
        // An exponent in the text is read as part of the number, and the result is written out in
        // plain digits: 1234570 is already a multiple of 10. The row above is rounded: 1234567 /
        // 10 is 123456.7, which becomes 123457 steps.
        QTest::newRow("1.23457e+06 at step 10") << "WIDE:10" << "1.23457e+06" << "1234570";
        QTest::newRow("eleven digits at step 1") << "WIDE:1" << "12345678901" << "12345678901";
        QTest::newRow("eleven digits, a fraction, step 1") << "WIDE:1" << "12345678901.6" << "12345678902";
        // No step to round to: the value stays and the limits decide.
        QTest::newRow("1e30 does not scale") << "WIDE:10" << "1e30" << "1000000000000000019884624838656";
        // The limit's own text is stored, here "1e30" as the record has it, because the format
        // fixes no decimals. The row above stays within the limit and is written out digit by
        // digit, which shows the exact value of the double nearest to 1e30.
        QTest::newRow("1e31 above the limit") << "WIDE:10" << "1e31" << "1e30";
        QTest::newRow("1e30 on the table") << "M1CT1_PRI" << "1e30" << "25000.0";
        QTest::newRow("step scales to 0") << "WIDE:1e-9" << "5" << "5";
        // About 1.2e19 is past the signed 64-bit range, which ends near 9.2e18. The value is left
        // unrounded, and the digits expected are those of the nearest double, so the last ones
        // differ from the input.
        QTest::newRow("twenty digits at step 1") << "WIDE:1" << "12345678901234567890" << "12345678901234567168";
        // More decimals than a double holds: rounded to the step all the same.
        QTest::newRow("twenty decimals at step 1") << "_WIZ1_ALFACT_HV" << "1.00545678901234567890" << "1.00";
        // 2.505 is just over halfway between 2 and 3, so it goes up, and the format then adds the
        // two decimals. The digits beyond what a double holds must not stop the rounding.
        QTest::newRow("twenty decimals, rounds up") << "_WIZ1_ALFACT_HV" << "2.50545678901234567890" << "3.00";
        QTest::newRow("many decimals at step 10") << "WIZ1_HVCT6WIRE"
                                                  << "1.0000000000000000000000000000000000000000000000000000000005"
                                                  << "0";
        // Values that are not finite never reach the rounding.
        QTest::newRow("inf") << "M1CT1_PRI" << "inf" << "25000.0";
        // An infinite input ends at the limit on its side, and so does 1e999, which overflows to
        // infinity when it is read.
        QTest::newRow("-inf") << "M1CT1_PRI" << "-inf" << "1.0";
        QTest::newRow("overflow") << "M1CT1_PRI" << "1e999" << "25000.0";
        QTest::newRow("inf, wide") << "WIDE:10" << "inf" << "1e30";
        QTest::newRow("-inf, wide") << "WIDE:10" << "-inf" << "-1e30";
        QTest::newRow("nan") << "M1CT1_PRI" << "nan" << "1.0";
        // Not-a-number counts as 0. Here 0 lies within the limits and is stored; in the row above
        // it is below the minimum of 1.0 and the minimum takes its place.
        QTest::newRow("nan, wide") << "WIDE:10" << "nan" << "0";
        QTest::newRow("nan. reads as abc.") << "M1CT1_PRI" << "nan." << "1.0";
        // A trailing point keeps a number's text to the trim, but makes no number of another text.
        QTest::newRow("abc. reads as 0") << "WIZ1_HVCT6WIRE" << "abc." << "0";
        // Taking off one trailing point would leave 1.2, but a text with two points is not a
        // number, so it reads as 0 and does not become a rounded 1.2.
        QTest::newRow("1.2. reads as 0") << "WIZ1_HVCT6WIRE" << "1.2." << "0";
        QTest::newRow("60. at step 10") << "WIZ1_HVCT6WIRE" << "60." << "60";
        // clang-format on
    }
    void updateValue()
    {
        QFETCH(QString, name);
        QFETCH(QString, input);
        QFETCH(QString, stored);
        auto m = model();
        QVERIFY(m);
        // The text after the five characters "WIDE:" is the step. The record is put straight into
        // the map and the name cut down to its key, so the rest of the test treats it like a
        // record from the table.
        if (name.startsWith(QLatin1String("WIDE:"))) {
            (*m->parameters())[QStringLiteral("WIDE")] = wideParam(name.mid(5));
            name = QStringLiteral("WIDE");
        }
        QSignalSpy updated(m.get(), &WizardModel::modelUpdated);
        m->updateValue(name, input);
        QCOMPARE(m->parameters()->value(name).value, stored);
        QCOMPARE(updated.size(), 1);
        // The static function must give the same text as the stored one. It gets the record after
        // the update, so its result may depend on the record's format, step and limits but not on
        // the value held there.
        QCOMPARE(WizardModel::shapedValue(m->parameters()->value(name), input), stored);
        // What is stored is shaped already: shaping it again gives the same number.
        const QString again = WizardModel::shapedValue(m->parameters()->value(name), stored);
        // Compared as numbers because the text may change form on the second pass: 1e31 is stored
        // as "1e30", and shaping "1e30" again gives its thirty-one digits, which is the same
        // double.
        QCOMPARE(again.toDouble(), stored.toDouble());
    }

    void unknownNameGetsARecord()
    {
        // An unknown name is not refused. The map gets a default record, so its name field is
        // empty and, with no limits of its own, the 5 entered is stored as 0. Code that needs the
        // name of such a record has to take it from the map's key.
        auto m = model();
        QVERIFY(m);
        QSignalSpy updated(m.get(), &WizardModel::modelUpdated);
        m->updateValue(QStringLiteral("NO_SUCH"), QStringLiteral("5"));
        QCOMPARE(updated.size(), 1);
        QCOMPARE(m->parameters()->size(), 144);
        const WizardParam param = m->parameters()->value(QStringLiteral("NO_SUCH"));
        QCOMPARE(param.name, QString());
        QCOMPARE(param.value, QStringLiteral("0"));
        QCOMPARE(param.access, 0);
    }

    void checkerRequestsFurtherChanges()
    {
        // The chain is synchronous: updateValue on the trigger calls the checker, whose request
        // calls updateValue on the target before the first call returns. The requested 30 is above
        // the target's limit, so 20 is stored.
        auto m = model();
        QVERIFY(m);
        RelayingChecker first(QStringLiteral("WIZ1_ENATC"), QStringLiteral("WIZ1_TCSTEPS"), QStringLiteral("30"));
        m->setValueChecker(&first);
        QSignalSpy updated(m.get(), &WizardModel::modelUpdated);
        m->updateValue(QStringLiteral("WIZ1_ENATC"), QStringLiteral("2"));
        // The nested change went through the same rounding and limits, and each call told once.
        QCOMPARE(m->parameters()->value(QStringLiteral("WIZ1_TCSTEPS")).value, QStringLiteral("20"));
        // One signal comes from the nested call and one from the outer call, so a view may be told
        // twice for one entry by the user.
        QCOMPARE(updated.size(), 2);
        QCOMPARE(first.seen.size(), 2);
        // The first call must be for the trigger, with the address of the record in the map, and
        // the new value must already be in place when the checker looks at it.
        QCOMPARE(first.seen.first(), &(*m->parameters())[QStringLiteral("WIZ1_ENATC")]);
        QCOMPARE(first.seen.first()->value, QStringLiteral("2"));

        // A second checker adds to the first; the first stays connected.
        RelayingChecker second(QStringLiteral("WIZ1_ENATC"), QStringLiteral("WIZ1_AUXOUT"), QStringLiteral("1"));
        m->setValueChecker(&second);
        m->updateValue(QStringLiteral("WIZ1_ENATC"), QStringLiteral("1"));
        QCOMPARE(m->parameters()->value(QStringLiteral("WIZ1_AUXOUT")).value, QStringLiteral("1"));
        // The signal is raised by hand, without a value change, to show that setting the second
        // checker did not cut the first one's connection.
        emit first.requestChange(QStringLiteral("WIZ1_TCSTEPS"), QStringLiteral("4"));
        QCOMPARE(m->parameters()->value(QStringLiteral("WIZ1_TCSTEPS")).value, QStringLiteral("4"));
    }

    // ---- Wizard files ----

    void saveWritesOneLinePerRecord()
    {
        // Prepares two special records: one made on demand with an empty name field, and one
        // holding a letter outside ASCII. The latter is set directly, because updateValue would
        // read the text as 0.
        auto m = model();
        QVERIFY(m);
        m->updateValue(QStringLiteral("NO_SUCH"), QStringLiteral("1"));
        (*m->parameters())[QStringLiteral("WIZ1_TCSTEPS")].value = QString::fromUtf8("\u00e49");
        QSignalSpy saved(m.get(), &WizardModel::fileSaved);
        QSignalSpy failed(m.get(), &WizardModel::error);
        m->save(path("lines.kxwz"));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(failed.size(), 0);
        const QByteArray bytes = wizardtest::readAll(path("lines.kxwz"));
        // The lines follow the order of the keys in the map, so the file starts with the same name
        // that the loading test finds first.
        QVERIFY(bytes.startsWith("DIF1_DCALCMODE_1\t1\nDIF1_ENAHVREF\t0\n"));
        QVERIFY(!bytes.contains('\r'));
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 145); // 144 records and the empty text after the last line end
        QCOMPARE(lines.last(), QByteArray());
        // The record made on demand has an empty name field; it is written under the name it is kept by.
        QVERIFY(lines.contains("NO_SUCH\t0"));
        QVERIFY(!lines.contains("\t0"));
        // The literal is split because a hexadecimal escape takes in all the hex digits that
        // follow it: written in one piece, the 9 would become part of the escape instead of a
        // character of its own.
        QVERIFY(lines.contains("WIZ1_TCSTEPS\t\xE4"
                               "9")); // Latin-1
        QVERIFY(lines.contains("WIZ1_TRFMAGI\t3.0"));
        // 144 records fill the indexes 0 to 143, so this is the last record, one of the names with
        // a leading underscore, which sort after the capitals.
        QVERIFY(lines.at(143).startsWith("_WIZ1_"));
    }

    void roundTrip()
    {
        auto first = model();
        QVERIFY(first);
        // The three changes cover a value that gains decimals, since 63 is stored as 63.000, an
        // enumeration code, and a small fraction, so that the file holds more than the defaults.
        first->updateValue(QStringLiteral("TRF1_NOMMVA"), QStringLiteral("63"));
        first->updateValue(QStringLiteral("DIF1_VECTGROUP"), QStringLiteral("14"));
        first->updateValue(QStringLiteral("WIZ1_HVCTWIRER"), QStringLiteral("0.02"));
        first->save(path("roundtrip.kxwz"));

        auto second = model();
        QVERIFY(second);
        QSignalSpy opened(second.get(), &WizardModel::fileOpened);
        QSignalSpy updated(second.get(), &WizardModel::modelUpdated);
        QSignalSpy corrected(second.get(), &WizardModel::valuesCorrected);
        QSignalSpy failed(second.get(), &WizardModel::error);
        // Two spies could only count their signals. One shared list shows that fileOpened comes
        // before modelUpdated.
        QStringList order;
        connect(second.get(), &WizardModel::fileOpened, this, [&] { order << "opened"; });
        connect(second.get(), &WizardModel::modelUpdated, this, [&] { order << "updated"; });
        second->open(path("roundtrip.kxwz"));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(updated.size(), 1);
        QCOMPARE(order, QStringList({"opened", "updated"}));
        // Opening may change the form of a default, such as 12.00 to 12, but not its number, so
        // nothing counts as corrected.
        QCOMPARE(corrected.size(), 0);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(second->parameters()->size(), 143);
        // Every value comes back as the same number; a table default that is not in updateValue's
        // form comes back in that form ("12.00" as "12"), and values set through updateValue as they were.
        const Params &a = *first->parameters();
        const Params &b = *second->parameters();
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            const QString back = b.value(it.key()).value;
            // Opening shapes each text as updateValue does, so the expected text is the shaped
            // form of what was saved, not always the saved text itself. The next check makes sure
            // that the number is the same even when the text is not.
            QCOMPARE(back, WizardModel::shapedValue(it.value(), it->value));
            QCOMPARE(back.toDouble(), it->value.toDouble());
        }
        QCOMPARE(b.value(QStringLiteral("TRF1_NOMMVA")).value, QStringLiteral("63.000"));
        QCOMPARE(b.value(QStringLiteral("DIF1_VECTGROUP")).value, QStringLiteral("14"));
        QCOMPARE(b.value(QStringLiteral("WIZ1_HVCTWIRER")).value, QStringLiteral("0.02"));

        // Saved again, the file holds the same lines but for those reformatted defaults, and it now
        // comes back text for text.
        second->save(path("again.kxwz"));
        auto third = model();
        QVERIFY(third);
        // The second file already holds shaped texts, and shaping them again leaves them as they
        // are. From here on, saving and opening no longer change anything.
        third->open(path("again.kxwz"));
        QCOMPARE(values(*third), values(*second));
    }

    // The name is the text before the first tab and the value the text after the last one.
    // "TRF1_NOMHZ, x, 60" therefore sets 60, and a line without a tab gives the whole line as both
    // name and value.
    void openLines_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("three fields") << QByteArray("TRF1_NOMHZ\tx\t60\n") << "TRF1_NOMHZ" << "60";
        QTest::newRow("no line end") << QByteArray("TRF1_NOMHZ\t60") << "TRF1_NOMHZ" << "60";
        // Without the removal of the carriage return the value would be read as "60\r", which is
        // not a number.
        QTest::newRow("CR LF") << QByteArray("TRF1_NOMMVA\t50\r\nTRF1_NOMHZ\t60\r\n") << "TRF1_NOMHZ" << "60";
        QTest::newRow("CR LF, three decimals") << QByteArray("TRF1_NOMMVA\t50\r\nTRF1_NOMHZ\t60\r\n") << "TRF1_NOMMVA"
                                               << "50.000";
        QTest::newRow("empty lines") << QByteArray("\n\r\n\nTRF1_NOMHZ\t60\n\n") << "TRF1_NOMHZ" << "60";
        // Names no table holds keep the text as read, tab-leading lines under the empty name.
        QTest::newRow("tab-leading line") << QByteArray("\t7\n") << "" << "7";
        QTest::newRow("unknown name") << QByteArray("FOO\t99999x\n") << "FOO" << "99999x";
        QTest::newRow("no tab") << QByteArray("FOO\n") << "FOO" << "FOO";
        QTest::newRow("Latin-1") << QByteArray("FOO\t\xE4\xFF\n") << "FOO" << QString::fromLatin1("\xE4\xFF");
        // Both lengths are given because a C string would end at the NUL: the file has 8 bytes and
        // the value 3 characters. The reader must not stop there either.
        QTest::newRow("a line with a NUL") << QByteArray("FOO\ta\0b\n", 8) << "FOO" << QString::fromLatin1("a\0b", 3);
        // clang-format on
    }
    void openLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(QString, value);
        auto m = model();
        QVERIFY(m);
        // The checker is there only to record calls. Its empty trigger and target do not matter as
        // long as opening never calls it, which is what the test wants to see.
        RelayingChecker checker {QString(), QString(), QString()};
        m->setValueChecker(&checker);
        QSignalSpy updated(m.get(), &WizardModel::modelUpdated);
        m->open(writeFile("lines.kxwz", file));
        // The whole file is applied first and the views are told once at the end, so they never
        // see a half-loaded set of values.
        QCOMPARE(updated.size(), 1); // no signal per line
        QVERIFY(checker.seen.isEmpty()); // and no checker
        QVERIFY(m->parameters()->contains(name));
        QCOMPARE(m->parameters()->value(name).value, value);
        // A record from the table has its key in the name field, while one made for an unknown
        // name has an empty field. The extra test for an empty name is needed because the record
        // kept under the empty key would pass as known, its empty field being equal to its key.
        // Unknown names make 144 records out of 143.
        const bool known = m->parameters()->value(name).name == name && !name.isEmpty();
        QCOMPARE(m->parameters()->size(), known ? 143 : 144);
    }

    void tabLeadingLineSavesAndOpensAgain()
    {
        // The empty name sorts before all others, so its line comes first in the saved file, where
        // the leading tab must survive the next reading.
        auto m = model();
        QVERIFY(m);
        m->open(writeFile("tab.kxwz", "\t7\n"));
        m->save(path("tab2.kxwz"));
        QVERIFY(wizardtest::readAll(path("tab2.kxwz")).startsWith("\t7\n"));
        auto again = model();
        QVERIFY(again);
        again->open(path("tab2.kxwz"));
        QCOMPARE(again->parameters()->value(QString()).value, QStringLiteral("7"));
    }

    // A name no table holds is written back under that name, not under the record's empty name field.
    void unknownNamesSaveUnderTheirNames()
    {
        // ABC has no tab and so gets its own name as value. It sorts before the table's first
        // name, DIF1_DCALCMODE_1, which is why the saved file can be checked by its beginning.
        auto m = model();
        QVERIFY(m);
        m->open(writeFile("unknown.kxwz", "ABC\nFOO\t5\n"));
        m->save(path("unknown2.kxwz"));
        const QByteArray saved = wizardtest::readAll(path("unknown2.kxwz"));
        QVERIFY(saved.startsWith("ABC\tABC\n"));
        QVERIFY(saved.contains("\nFOO\t5\n"));
        // A line that starts with a tab would mean that the empty name field was written in place
        // of the key.
        QVERIFY(!saved.contains("\n\t"));
    }

    // A file as an editor may save it: with a byte-order mark, in UTF-16, with CR LF or CR alone. Every
    // value comes back, the first line too, and no record is added.
    void encodingsAndLineEnds_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<bool>("mark");
        QTest::newRow("UTF-8 mark") << "UTF-8" << QByteArray("\n") << true;
        QTest::newRow("UTF-8 mark, CR LF") << "UTF-8" << QByteArray("\r\n") << true;
        QTest::newRow("UTF-16LE mark, CR LF") << "UTF-16LE" << QByteArray("\r\n") << true;
        QTest::newRow("UTF-16BE mark") << "UTF-16BE" << QByteArray("\n") << true;
        QTest::newRow("CR alone") << "ISO-8859-1" << QByteArray("\r") << false;
    }
    void encodingsAndLineEnds()
    {
        QFETCH(QString, codec);
        QFETCH(QByteArray, lineEnd);
        QFETCH(bool, mark);
        auto source = model();
        QVERIFY(source);
        // The first line of the file is moved off its default of 1. If the byte-order mark stuck
        // to the first name, this value would not be set, and the model would still hold the 1.
        source->updateValue(QStringLiteral("DIF1_DCALCMODE_1"), QStringLiteral("0"));
        source->updateValue(QStringLiteral("WIZ1_LVCTPOW"), QStringLiteral("12.5"));
        source->save(path("plain.kxwz"));
        QByteArray text = wizardtest::readAll(path("plain.kxwz"));
        QVERIFY(text.startsWith("DIF1_DCALCMODE_1\t0\n"));
        // Done on the bytes before the text is turned into characters, so each encoding below gets
        // the same line ends.
        text.replace("\n", lineEnd);
        QString unicode = QString::fromLatin1(text);
        // The mark is added as a character, so that the encoding step turns it into the right
        // bytes: EF BB BF in UTF-8, FF FE in UTF-16LE and FE FF in UTF-16BE.
        if (mark)
            unicode.prepend(QChar(0xfeff));
        QByteArray bytes;
        if (codec.startsWith("UTF-16")) {
            // By hand: Qt's UTF-16 encoders add a mark of their own.
            for (const QChar c : qAsConst(unicode)) {
                // The low byte comes first in the pair. Little-endian output takes it as it
                // stands, big-endian output takes it swapped: the letter D, 0x44, becomes 44 00 or
                // 00 44.
                const char pair[2] = {char(c.unicode() & 0xff), char(c.unicode() >> 8)};
                bytes += codec.endsWith("LE") ? QByteArray(pair, 2) : QByteArray() + pair[1] + pair[0];
            }
        } else {
            bytes = QTextCodec::codecForName(codec.toLatin1())->fromUnicode(unicode);
        }
        // What the plain file gives.
        auto reference = model();
        // The comparison is with the plain file opened again, not with the source model, because
        // opening puts some defaults into another form and the two would differ in text even
        // without an encoding problem.
        QVERIFY(reference);
        reference->open(path("plain.kxwz"));

        auto m = model();
        QVERIFY(m);
        QSignalSpy missing(m.get(), &WizardModel::namesMissing);
        m->open(writeFile("encoded.kxwz", bytes));
        QCOMPARE(m->parameters()->size(), 143);
        QCOMPARE(values(*m), values(*reference));
        QCOMPARE(m->parameters()->value("DIF1_DCALCMODE_1").value, QStringLiteral("0"));
        // No name may be missing: a line that was not recognised would leave its parameter unset
        // and be reported here.
        QCOMPARE(missing.size(), 0);
    }

    // A file cut short sets what it holds and names the parameters it does not set; they keep their values.
    void missingNamesAreTold()
    {
        auto source = model();
        QVERIFY(source);
        source->save(path("whole.kxwz"));
        const QByteArray whole = wizardtest::readAll(path("whole.kxwz"));
        // The tab is part of the search text, so that only the name's own line is found and not a
        // longer name that begins the same way. The cut falls at the start of that line, so the
        // file ends with a complete line.
        const QByteArray cut = whole.left(whole.indexOf("TRF1_NOMMVA\t"));
        auto m = model();
        QVERIFY(m);
        // This parameter sorts after the cut and is moved off its default, so the last checks can
        // tell a kept value from one that was reset to the table's.
        m->updateValue(QStringLiteral("WIZ1_LVCTPOW"), QStringLiteral("12.5"));
        QStringList order;
        connect(m.get(), &WizardModel::modelUpdated, this, [&] { order << "updated"; });
        connect(m.get(), &WizardModel::namesMissing, this, [&] { order << "missing"; });
        QSignalSpy missing(m.get(), &WizardModel::namesMissing);
        m->open(writeFile("cut.kxwz", cut));
        // The views are brought up to date before the missing names are told, so a message shown
        // to the user appears over the values now in force.
        QCOMPARE(order, QStringList({"updated", "missing"}));
        const QStringList names = missing.first().first().toStringList();
        QVERIFY(names.contains("TRF1_NOMMVA"));
        QVERIFY(names.contains("WIZ1_LVCTPOW"));
        QVERIFY(!names.contains("DIF1_DCALCMODE_1"));
        QCOMPARE(m->parameters()->value("WIZ1_LVCTPOW").value, QStringLiteral("12.5"));
        // Each line end in the cut file stands for one parameter that was set, and the others must
        // all be named: together they give the 143 of the table.
        QCOMPARE(names.size() + cut.count('\n'), 143);
    }

    void emptyFileChangesNothing()
    {
        auto m = model();
        QVERIFY(m);
        // An empty file counts as opened, not as an error: both signals still come, while the
        // values and the number of records stay the same.
        const QStringList before = values(*m);
        QSignalSpy opened(m.get(), &WizardModel::fileOpened);
        QSignalSpy updated(m.get(), &WizardModel::modelUpdated);
        QSignalSpy corrected(m.get(), &WizardModel::valuesCorrected);
        m->open(writeFile("empty.kxwz", QByteArray()));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(updated.size(), 1);
        QCOMPARE(corrected.size(), 0);
        QCOMPARE(values(*m), before);
        QCOMPARE(m->parameters()->size(), 143);
    }

    // A file's values get the rounding and limits updateValue gives, and the changed ones are told once.
    void outOfRangeFileIsCorrectedAndReported()
    {
        auto m = model();
        QVERIFY(m);
        // The lines mix the cases: above the limit, below it, off the step, another form of the
        // same number, not a number, a name no table holds, and a value that only gains decimals.
        // For the vector group, "abc" reads as 0 and the minimum makes it 1.
        const QByteArray file = "M1CT1_PRI\t30000\n"
                                "TRF1_NOMHZ\t9.2\n"
                                "WIZ1_HVCT6WIRE\t15\n"
                                "TRF1_NOMZK\t12.00\n"
                                "DIF1_VECTGROUP\tabc\n"
                                "FOO\t99999\n"
                                "TRF1_NOMMVA\t63\n";
        QStringList order;
        connect(m.get(), &WizardModel::modelUpdated, this, [&] { order << "updated"; });
        connect(m.get(), &WizardModel::valuesCorrected, this, [&] { order << "corrected"; });
        QSignalSpy corrected(m.get(), &WizardModel::valuesCorrected);
        m->open(writeFile("range.kxwz", file));
        const Params &params = *m->parameters();
        QCOMPARE(params.value(QStringLiteral("M1CT1_PRI")).value, QStringLiteral("25000.0"));
        QCOMPARE(params.value(QStringLiteral("TRF1_NOMHZ")).value, QStringLiteral("10"));
        QCOMPARE(params.value(QStringLiteral("WIZ1_HVCT6WIRE")).value, QStringLiteral("20"));
        QCOMPARE(params.value(QStringLiteral("TRF1_NOMZK")).value, QStringLiteral("12"));
        QCOMPARE(params.value(QStringLiteral("DIF1_VECTGROUP")).value, QStringLiteral("1"));
        QCOMPARE(params.value(QStringLiteral("FOO")).value, QStringLiteral("99999"));
        QCOMPARE(params.value(QStringLiteral("TRF1_NOMMVA")).value, QStringLiteral("63.000"));

        QCOMPARE(corrected.size(), 1);
        // The corrections are told after the update, when the records already hold the values
        // named in the message.
        QCOMPARE(order, QStringList({"updated", "corrected"}));
        const auto list = corrected.first().first().value<QVector<WizardModel::Correction>>();
        // The same number in another form ("12.00", "63") is no correction.
        QCOMPARE(list.size(), 4);
        // The corrections come in the order of the file's lines, not in the order of the map's
        // keys, where DIF1_VECTGROUP would be first.
        const QStringList expected
            = {"M1CT1_PRI|30000|25000.0", "TRF1_NOMHZ|9.2|10", "WIZ1_HVCT6WIRE|15|20", "DIF1_VECTGROUP|abc|1"};
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(list.at(i).name + '|' + list.at(i).fileText + '|' + list.at(i).storedText, expected.at(i));

        // What goes to the relay is the corrected value.
        QSignalSpy written(m.get(), &WizardModel::writeRequest);
        m->writeTrafoToRelay();
        // Entry 1 of the transformer list is M1CT1_PRI, whose line in the file asked for 30000.
        QCOMPARE(written.first().at(1).toStringList().at(1), QStringLiteral("25000.0"));
    }

    void openFailures_data()
    {
        // clang-format off
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("too large") << "large";
        // clang-format on
    }
    void openFailures()
    {
        QFETCH(QString, kind);
        auto m = model();
        QVERIFY(m);
        QString file = path("nothing.kxwz");
        QString message;
        if (kind == QLatin1String("folder")) {
            file = path("folder.kxwz");
            QVERIFY(QDir().mkpath(file));
        }
        if (kind == QLatin1String("large")) {
            // The file has 214 bytes, 14 for the line and 200 for the filler, against a limit
            // lowered to 100. Its first line is valid on purpose: if the size were checked only
            // while reading, that line would already have changed a value.
            file = writeFile("large.kxwz", "TRF1_NOMHZ\t60\n" + QByteArray(200, '#'));
            m->setMaxFileBytes(100);
            message
                = QStringLiteral("Could not open the file: it is larger than the 100 bytes a wizard file may have.");
        } else {
            // The probe gives the system's own reason for this path, missing or a folder, to
            // compare with the text the model adds to its message.
            QFile probe(file);
            QVERIFY(!probe.open(QIODevice::ReadOnly));
            message = QStringLiteral("Could not open the file: ") + probe.errorString();
        }
        // Taken before the call, so the last check can show that a failed opening leaves each
        // value alone; neither fileOpened nor modelUpdated may come.
        const QStringList before = values(*m);
        QSignalSpy failed(m.get(), &WizardModel::error);
        QSignalSpy opened(m.get(), &WizardModel::fileOpened);
        QSignalSpy updated(m.get(), &WizardModel::modelUpdated);
        m->open(file);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), message);
        QCOMPARE(opened.size(), 0);
        QCOMPARE(updated.size(), 0);
        QCOMPARE(values(*m), before);
    }

    // A save that cannot finish keeps the old file and tells why.
    void unwritableTargetKeepsTheOldFile()
    {
        auto m = model();
        QVERIFY(m);
        QSignalSpy saved(m.get(), &WizardModel::fileSaved);
        QSignalSpy failed(m.get(), &WizardModel::error);

        // The target's place taken by a folder.
        const QString folder = path("taken.kxwz");
        // The folder gets an entry of its own, so that it is not empty and cannot simply be
        // replaced by a file.
        QVERIFY(QDir().mkpath(folder + "/inside"));
        m->save(folder);
        QCOMPARE(failed.size(), 1);
        // takeFirst() also empties the spy, so each of the following parts can expect a count of
        // exactly one again.
        QVERIFY2(failed.takeFirst().first().toString().startsWith("Could not save the file: "), "message");
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(saved.size(), 0);

        // A folder that is not writable (not for the superuser, who writes anywhere).
        if (::geteuid() != 0) {
            QTemporaryDir locked;
            const QString target = locked.filePath("wizard.kxwz");
            QVERIFY(wizardtest::writeAll(target, "old\n"));
            // Without the write permission no new file can be made in the folder and none can be
            // renamed into it, although the old file itself is still writable.
            QVERIFY(QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner));
            m->save(target);
            // The permission is given back before any check, because a failing check leaves the
            // function at once and the temporary folder could then not be removed.
            QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QCOMPARE(failed.size(), 1);
            QVERIFY(failed.takeFirst().first().toString().startsWith("Could not save the file: "));
            QCOMPARE(wizardtest::readAll(target), QByteArray("old\n"));
            QCOMPARE(saved.size(), 0);
        }

        // A full disk: the new text does not fit, and the old file stays as it was.
        FullDisk disk(16);
        // The parts above have already run by now; only the full-disk part is left out where such
        // a file system cannot be set up.
        if (!disk.isValid())
            QSKIP("no small file system can be mounted here");
        const QString target = disk.filePath("wizard.kxwz");
        QVERIFY(wizardtest::writeAll(target, "old\n"));
        // The old file is written first and the rest of the space is used up afterwards, so the
        // save finds its target in place but has no room for the new text.
        QVERIFY(disk.fill());
        m->save(target);
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().startsWith("Could not save the file: "));
        QCOMPARE(wizardtest::readAll(target), QByteArray("old\n"));
        // Nothing but the old file may be listed after the failed save. QDir::Files without
        // QDir::Hidden does not list names that begin with a dot.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files), QStringList {"wizard.kxwz"});
        QCOMPARE(saved.size(), 0);
    }

    // ---- Write-out ----

    void defaultsWriteOut()
    {
        auto m = model();
        QVERIFY(m);
        QSignalSpy written(m.get(), &WizardModel::writeRequest);
        m->writeTrafoToRelay();
        QCOMPARE(written.size(), 1);
        const QStringList names = written.first().at(0).toStringList();
        const QStringList values = written.first().at(1).toStringList();
        QCOMPARE(written.first().at(2).value<Wizard::WizardRequest>(), Wizard::TrafoWizard);
        QCOMPARE(written.first().at(2).toInt(), 1);
        // 162 entries are 57 fixed ones, 13 for each of the 8 setting groups, which makes 104, and
        // DIF1_MODE at the end. The other transformer tests work out their positions from these
        // numbers.
        QCOMPARE(names.size(), 162);
        QCOMPARE(values.size(), 162);
        QCOMPARE(names.last(), QStringLiteral("DIF1_MODE"));
        QCOMPARE(values.last(), QStringLiteral("1"));
        // Reading a name with the map's operator[] would add a record for it, so an unchanged size
        // shows that the write-out asked for no unknown name.
        QCOMPARE(m->parameters()->size(), 143); // every name read is in the table

        const QStringList fixed = {"M1CT1_PU_IN", "M1CT1_PRI", "M1CT1_SEC", "M1CT1_L1_POL", "M1CT1_L2_POL",
            "M1CT1_L3_POL", "M2CT1_PU_IN", "M2CT1_PRI", "M2CT1_SEC", "M2CT1_L1_POL", "M2CT1_L2_POL", "M2CT1_L3_POL",
            "M1CT2_PRI", "M1CT2_SEC", "M1CT2_I01_POL", "M1CT3_PRI", "M1CT3_SEC", "M1CT3_I02_POL", "M2CT2_PRI",
            "M2CT2_SEC", "M2CT2_I01_POL", "M2CT3_PRI", "M2CT3_SEC", "M2CT3_I02_POL", "TRF1_NOMMVA", "TRF1_NOMHVVOLT",
            "TRF1_NOMLVVOLT", "TRF1_NOMZK", "TRF1_NOMHZ", "DIF1_DCALCMODE_1", "DIF1_DCALCMODE_2", "DIF1_DCALCMODE_3",
            "DIF1_DCALCMODE_4", "DIF1_DCALCMODE_5", "DIF1_DCALCMODE_6", "DIF1_DCALCMODE_7", "DIF1_DCALCMODE_8",
            "DIF1_VECTGROUP", "DIF1_ENAHVREF", "DIF1_HVREFI0SEL", "DIF1_ENALVREF", "DIF1_LVREFI0SEL",
            "DIF1_LVR_DCALCMODE_1", "DIF1_LVR_DCALCMODE_2", "DIF1_LVR_DCALCMODE_3", "DIF1_LVR_DCALCMODE_4",
            "DIF1_LVR_DCALCMODE_5", "DIF1_LVR_DCALCMODE_6", "DIF1_LVR_DCALCMODE_7", "DIF1_LVR_DCALCMODE_8",
            "FREQS_FREQM", "FREQS_NOMFREQ", "FREQS_FREFCH1M", "FREQS_FREFCH2M", "FREQS_FREFCH3M", "FREQS_STARTFREQSEL",
            "FREQS_STARTFREQ"};
        QCOMPARE(names.mid(0, 57), fixed);
        const QStringList fixedValues = {"1", "100.0", "1.0", "0", "0", "0", "1", "100.0", "1.0", "0", "0", "0",
            "100.0", "1.0", "0", "100.0", "0.2", "0", "100.0", "1.0", "0", "100.0", "0.2", "0", "40.0", "110.0", "20.0",
            "12.00", "50", "1", "1", "1", "1", "1", "1", "1", "1", "1", "0", "0", "0", "0", "1", "1", "1", "1", "1",
            "1", "1", "1", "0", "50", "1", "1", "2", "0", "0.100"};
        QCOMPARE(values.mid(0, 57), fixedValues);

        for (int g = 1; g <= 8; ++g) {
            // The groups follow the fixed entries without a gap: group 1 starts at 57 and group 8
            // at 57 + 13 * 7 = 148, which ends at 160, just before DIF1_MODE at 161.
            const int at = 57 + 13 * (g - 1);
            const QStringList groupNames = {"DIF1_PICKUP_%1", "DIF1_TP1_%1", "DIF1_SL1_%1", "DIF1_SL2_%1",
                "DIF1_TP2_%1", "DIF1_ENAHBLK_%1", "DIF1_PICKUP_2NDH_%1", "DIF1_PICKUP_5THH_%1", "DIF1_ENAINST_%1",
                "DIF1_PICKUP_INST_%1", "DIF1_BCALCMODE_%1", "DIF1_HVR_DCALCMODE_%1", "DIF1_LVR_DCALCMODE_%1"};
            // The wizard has one set of values, so the same 13 are expected in each of the eight
            // groups; only the number at the end of the name changes.
            const QStringList groupValues
                = {"26.00", "0.01", "9.88", "100.00", "1.0", "3", "15", "35", "1", "505", "0", "1", "1"};
            for (int i = 0; i < 13; ++i) {
                QCOMPARE(names.at(at + i), groupNames.at(i).arg(g));
                QCOMPARE(values.at(at + i), groupValues.at(i));
            }
        }
    }

    // A side's block goes out when that side is enabled and the group's name has the neutral on
    // it: N after the first letter for HV, n after the second for LV. YNy0 with only LV enabled
    // therefore sends none. Codes outside the list and texts that are not whole numbers, such as
    // 4.0, send none either.
    void refStages_data()
    {
        // clang-format off
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("hv");
        QTest::addColumn<QString>("lv");
        QTest::addColumn<QString>("blocks"); // the REF blocks after the differential entries, in order
        QTest::newRow("YNyn0, both enabled") << "4" << "1" << "1" << "HVR LVR";
        QTest::newRow("YNy0, only LV enabled") << "3" << "0" << "1" << "";
        QTest::newRow("YNy0, HV enabled") << "3" << "1" << "0" << "HVR";
        QTest::newRow("Yyn0, LV enabled") << "2" << "1" << "1" << "LVR";
        QTest::newRow("Dyn5, LV enabled") << "24" << "0" << "1" << "LVR";
        QTest::newRow("YNd5, HV enabled") << "16" << "1" << "1" << "HVR";
        QTest::newRow("YNyn0, none enabled") << "4" << "0" << "0" << "";
        QTest::newRow("Dd6") << "26" << "1" << "1" << "";
        QTest::newRow("group 0") << "0" << "1" << "1" << "";
        QTest::newRow("group -4") << "-4" << "1" << "1" << "";
        QTest::newRow("group 40") << "40" << "1" << "1" << "";
        QTest::newRow("not a whole number") << "4.0" << "1" << "1" << "";
        // clang-format on
    }
    void refStages()
    {
        QFETCH(QString, group);
        QFETCH(QString, hv);
        QFETCH(QString, lv);
        QFETCH(QString, blocks);
        auto m = model();
        QVERIFY(m);
        // Set as stored, past the limits: the write-out reads what the records hold.
        Params &params = *m->parameters();
        params[QStringLiteral("DIF1_VECTGROUP")].value = group;
        params[QStringLiteral("DIF1_ENAHVREF")].value = hv;
        params[QStringLiteral("DIF1_ENALVREF")].value = lv;
        // The two changed values make the sides tell apart: 17.00 may appear only in the HV block
        // and 2.00 only in the LV block. Only the group 1 records are changed, yet all eight
        // groups are expected to carry them.
        params[QStringLiteral("DIF1_HVR_PICKUP_1")].value = QStringLiteral("17.00");
        params[QStringLiteral("DIF1_LVR_TP2_1")].value = QStringLiteral("2.00");
        params[QStringLiteral("TRF1_BIASMODE")].value = QStringLiteral("1");
        QSignalSpy written(m.get(), &WizardModel::writeRequest);
        m->writeTrafoToRelay();
        const QStringList names = written.first().at(0).toStringList();
        const QStringList values = written.first().at(1).toStringList();
        // Empty parts are skipped so that a row without blocks gives an empty list; a plain split
        // would give one empty side and 48 entries too many.
        const QStringList sides = blocks.split(' ', Qt::SkipEmptyParts);
        // Each block adds 6 entries for each of 8 groups, 48 in all, so both together make 162 +
        // 96 = 258.
        QCOMPARE(names.size(), 162 + 48 * sides.size());
        for (int b = 0; b < sides.size(); ++b) {
            const QString s = sides.at(b);
            for (int g = 1; g <= 8; ++g) {
                // The blocks start at 161, where DIF1_MODE stands when there are none, and push it
                // back. For the second block, b = 1, group 3 starts at 161 + 48 + 12 = 221.
                const int at = 161 + 48 * b + 6 * (g - 1);
                // TP2 comes before SL2 here, while the differential groups send SL2 before TP2.
                // The values are checked by position, so the two orders must not be mixed up.
                const QStringList expected = {"DIF1_%1_PICKUP_%2", "DIF1_%1_TP1_%2", "DIF1_%1_SL1_%2", "DIF1_%1_TP2_%2",
                    "DIF1_%1_SL2_%2", "DIF1_%1_BCALCMODE_%2"};
                for (int i = 0; i < 6; ++i)
                    QCOMPARE(names.at(at + i), expected.at(i).arg(s).arg(g));
                QCOMPARE(values.at(at), s == "HVR" ? QStringLiteral("17.00") : QStringLiteral("16.00"));
                QCOMPARE(values.at(at + 1), QStringLiteral("0.01"));
                QCOMPARE(values.at(at + 2), QStringLiteral("0.01"));
                QCOMPARE(values.at(at + 3), s == "LVR" ? QStringLiteral("2.00") : QStringLiteral("1.00"));
                QCOMPARE(values.at(at + 4), QStringLiteral("100.00"));
                QCOMPARE(values.at(at + 5), QStringLiteral("1"));
            }
        }
        QCOMPARE(names.last(), QStringLiteral("DIF1_MODE"));
    }

    // The derived value is 1 when both directions are 0 or both are 1, and 0 in the other cases.
    // Being equal is not enough, as 2 and 2 give 0. Texts that are not whole numbers count as 0,
    // so "x" and "0.5" give 1.
    void derivedLvDirection_data()
    {
        // clang-format off
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("lvDirection");
        QTest::addColumn<QString>("derived");
        QTest::newRow("1, 0") << "1" << "0" << "0";
        QTest::newRow("1, 1") << "1" << "1" << "1";
        QTest::newRow("0, 0") << "0" << "0" << "1";
        QTest::newRow("0, 1") << "0" << "1" << "0";
        QTest::newRow("2, 2") << "2" << "2" << "0";
        QTest::newRow("texts read as 0") << "x" << "0.5" << "1";
        // clang-format on
    }
    void derivedLvDirection()
    {
        QFETCH(QString, direction);
        QFETCH(QString, lvDirection);
        QFETCH(QString, derived);
        auto m = model();
        QVERIFY(m);
        (*m->parameters())[QStringLiteral("DIF1_DCALCMODE_1")].value = direction;
        (*m->parameters())[QStringLiteral("DIF1_LVR_DCALCMODE_1")].value = lvDirection;
        QSignalSpy written(m.get(), &WizardModel::writeRequest);
        m->writeTrafoToRelay();
        const QStringList names = written.first().at(0).toStringList();
        const QStringList values = written.first().at(1).toStringList();
        // Entries 43 to 50 carry the wizard's value; each group's own entry, written later, the derived one.
        for (int g = 1; g <= 8; ++g) {
            QCOMPARE(names.at(41 + g), QStringLiteral("DIF1_LVR_DCALCMODE_%1").arg(g));
            QCOMPARE(values.at(41 + g), lvDirection);
            QCOMPARE(names.at(28 + g), QStringLiteral("DIF1_DCALCMODE_%1").arg(g));
            QCOMPARE(values.at(28 + g), direction);
            // The last of the 13 entries of the group: 57 + 12 = 69 for group 1. The name occurs
            // twice in the list, and the relay ends up with the later value.
            const int own = 57 + 13 * (g - 1) + 12;
            QCOMPARE(names.at(own), QStringLiteral("DIF1_LVR_DCALCMODE_%1").arg(g));
            QCOMPARE(values.at(own), derived);
            // No third entry may follow the derived one, because it would replace it on the relay.
            QCOMPARE(names.lastIndexOf(names.at(own)), own);
        }
    }

    // The relay gets the harmonic pickups the wizard shows (its rows' captions: 15 % and 35 %, fixed),
    // whatever the wizard's records hold.
    void harmonicsAreFixed()
    {
        auto m = model();
        QVERIFY(m);
        // The records are moved away from what is sent, so that a write-out which read them would
        // show: 40 and 10 against the fixed 15 and 35, and a blocking switch of 0 against the 3
        // that is expected.
        m->updateValue(QStringLiteral("TRF1_PICKUP_2NDH"), QStringLiteral("40"));
        m->updateValue(QStringLiteral("TRF1_PICKUP_5THH"), QStringLiteral("10"));
        (*m->parameters())[QStringLiteral("TRF1_ENAHBLK")].value = QStringLiteral("0");
        QSignalSpy written(m.get(), &WizardModel::writeRequest);
        m->writeTrafoToRelay();
        const QStringList names = written.first().at(0).toStringList();
        const QStringList values = written.first().at(1).toStringList();
        for (int g = 1; g <= 8; ++g) {
            QCOMPARE(values.at(names.indexOf(QStringLiteral("DIF1_PICKUP_2NDH_%1").arg(g))), QStringLiteral("15"));
            QCOMPARE(values.at(names.indexOf(QStringLiteral("DIF1_PICKUP_5THH_%1").arg(g))), QStringLiteral("35"));
            QCOMPARE(values.at(names.indexOf(QStringLiteral("DIF1_ENAHBLK_%1").arg(g))), QStringLiteral("3"));
        }
        QVERIFY(!names.contains(QStringLiteral("TRF1_PICKUP_2NDH")));
    }

    // The harmonic-blocking row and its help name the pickups that go to the relay.
    void harmonicHelpNamesWhatIsSent()
    {
        // Has to run before the help text is opened, since the path with the leading colon lies in
        // the program's resources and not on disk.
        initWizardResources();
        auto m = model();
        QVERIFY(m);
        QSignalSpy written(m.get(), &WizardModel::writeRequest);
        m->writeTrafoToRelay();
        const QStringList names = written.first().at(0).toStringList();
        const QStringList values = written.first().at(1).toStringList();
        // The percentages are taken from the list that was sent, not written here as constants.
        // Whoever changes them in the write-out is then led by this test to the help text and the
        // caption.
        const QString second = values.at(names.indexOf(QStringLiteral("DIF1_PICKUP_2NDH_1")));
        const QString fifth = values.at(names.indexOf(QStringLiteral("DIF1_PICKUP_5THH_1")));
        QFile help(QStringLiteral(":/res/info/dcsharmblock.txt"));
        QVERIFY(help.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(help.readAll());
        QVERIFY2(text.contains(second + QLatin1String(" % for the second harmonic")), qPrintable(text));
        QVERIFY2(text.contains(fifth + QLatin1String(" % for the fifth")), qPrintable(text));
        // This text is also found inside "15 % and" and "35 % and", so the help must not put the
        // word straight after either percentage.
        QVERIFY(!text.contains(QLatin1String("5 % and")));
        const QString caption = m->parameters()->value(QStringLiteral("TRF1_ENAHBLK")).text;
        QVERIFY2(caption.contains(QStringLiteral("2nd %1 %").arg(second)), qPrintable(caption));
        QVERIFY2(caption.contains(QStringLiteral("5th %1 %").arg(fifth)), qPrintable(caption));
    }

    // ---- Motor wizard ----

    void motorTablesLoad()
    {
        // As for the transformer tables, the log has to be in place before the model loads, and
        // its being empty shows that the captions and parameters match.
        WarningLog log;
        auto m = motor();
        QVERIFY(m);
        QCOMPARE(log.lines(), QStringList());
        const Params &params = *m->parameters();
        QCOMPARE(params.size(), 96);
        int enumerations = 0;
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            QCOMPARE(it->name, it.key());
            QVERIFY2(it->access == 0 || it->access == 1, qPrintable(it.key()));
            if (it->format == QLatin1String("%e")) {
                ++enumerations;
                // An enumeration with fewer than two options would leave the user nothing to
                // choose.
                QVERIFY2(it->options.size() >= 2, qPrintable(it.key()));
            }
        }
        QCOMPARE(enumerations, 11);
        QCOMPARE(params["WIZ3_INJECTED_I2"].format, QStringLiteral("%is"));
        QCOMPARE(params["WIZ3_INJECTED_I"].value, QStringLiteral("400.0"));
        QCOMPARE(params["WIZ3_TM"].max, QStringLiteral("250.00"));
        QCOMPARE(params["TOLM1_NEMACL"].options, QStringList({"A", "B", "F", "H"}));
        QCOMPARE(params["TOLM1_NEMACL"].text, QStringLiteral("Insulation glass (tmax)"));
        QCOMPARE(params["WIZ3_CURVESEL"].options, QStringList({"I^2 curve", "Water cooled"}));
        QCOMPARE(params["WIZ3_TTRIP"].max, QStringLiteral("100000.0"));
        QCOMPARE(params["WIZ3_TTRIP"].access, 0);
        QCOMPARE(params["TOLM1_IN"].unit, QStringLiteral("pu"));
        QCOMPARE(params["WIZ3_HSTP21"].defaultValue, QStringLiteral("12.0"));
        QCOMPARE(params["WIZ3_HSTP21"].unit, QStringLiteral("s"));
        QCOMPARE(params["WIZ3_CCP50"].text, QStringLiteral("Cold 5"));
        // The three CT inputs stand in for one another, depending on WIZ3_INPUTSEL, so the records
        // of the second and third must have the first one's format, limits, defaults and units.
        // For the secondary side the step and the caption are not compared.
        for (const char *ct : {"M2CT1", "M3CT1"}) {
            const WizardParam &primary = params[QLatin1String(ct) + "_PRI"];
            const WizardParam &secondary = params[QLatin1String(ct) + "_SEC"];
            const WizardParam &first = params["M1CT1_PRI"];
            const WizardParam &firstSecondary = params["M1CT1_SEC"];
            QCOMPARE(QStringList({primary.format, primary.min, primary.max, primary.step, primary.value, primary.text,
                         primary.unit}),
                QStringList({first.format, first.min, first.max, first.step, first.value, first.text, first.unit}));
            QCOMPARE(QStringList({secondary.format, secondary.min, secondary.max, secondary.value, secondary.unit}),
                QStringList({firstSecondary.format, firstSecondary.min, firstSecondary.max, firstSecondary.value,
                    firstSecondary.unit}));
        }
        // "%is" is neither an enumeration nor a fixed-decimal format.
        m->updateValue("WIZ3_INJECTED_I2", "12.6");
        // 12.6 is rounded to the whole step, 13, and no decimals are added. The reference taken at
        // the top still shows the change, because the record is updated in place.
        QCOMPARE(params["WIZ3_INJECTED_I2"].value, QStringLiteral("13"));
    }

    // The view description names only parameters of the motor table, and its conditions parse.
    void motorViewDescription()
    {
        auto m = motor();
        QVERIFY(m);
        // The XML is read directly here, without the view, so that a wrong name or condition in it
        // shows up with its text and not as a missing row on the screen.
        QFile file(motortest::ViewDescription);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        int groups = 0;
        int items = 0;
        QStringList conditions;
        while (!xml.atEnd()) {
            // Only start tags matter here. An XML error ends the loop through atEnd() and is
            // reported after it, so a broken file cannot pass as a short one.
            if (!xml.readNext() || !xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("motorthermalwizard"))
                continue;
            // The conditions are only collected at this point. They are parsed after the loop,
            // once the structure of the file is known to be sound.
            if (xml.attributes().hasAttribute("visib"))
                conditions << xml.attributes().value("visib").toString();
            if (xml.name() == QLatin1String("group")) {
                ++groups;
            } else if (xml.name() == QLatin1String("item")) {
                ++items;
                // The name is the text straight after the start tag, not trimmed.
                xml.readNext();
                QVERIFY(xml.isCharacters());
                // The text is looked up exactly as it stands, so a blank or a line break between
                // the tag and the name would make the item unknown.
                QVERIFY2(m->parameters()->contains(xml.text().toString()), qPrintable(xml.text().toString()));
            } else {
                // Besides the root element, only group, item and graph are allowed; a new kind of
                // element makes the test fail here.
                QCOMPARE(xml.name().toString(), QStringLiteral("graph"));
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(groups, 9);
        // One item for every parameter but the ten that keep their defaults.
        QCOMPARE(items, 96 - 10);
        // The parser gets the parameters too. On failure the message shows the condition followed
        // by the parser's own error.
        for (const QString &condition : qAsConst(conditions)) {
            QString error;
            QVERIFY2(ConditionParser::parse(condition, *m->parameters(), &error), qPrintable(condition + error));
        }
    }

    void motorDefaultsWriteOut()
    {
        auto m = motor();
        QVERIFY(m);
        QSignalSpy written(m.get(), &WizardModel::writeRequest);
        m->writeMotorToRelay();
        QCOMPARE(written.size(), 1);
        const QStringList names = written.first().at(0).toStringList();
        const QStringList values = written.first().at(1).toStringList();
        QCOMPARE(written.first().at(2).value<Wizard::WizardRequest>(), Wizard::MotorWizard);
        QCOMPARE(written.first().at(2).toInt(), 3);
        // The order is part of what is checked. TOLM1_MEASIN is meant to appear three times, at
        // 10, 17 and 18, each time with the same value.
        const QStringList expectedNames = {"TOLM1_MODE", "TOLM1_CELSFAH", "TOLM1_I2BIASUSE", "TOLM1_TCONST_CALC",
            "TOLM1_WTAUS", "TOLM1_WFDYNBAL", "TOLM1_THCENA3", "TOLM1_AMB_T_SEL", "TOLM1_AMB_LIN_INTERP",
            "TOLM1_I2_IX_INUSE", "TOLM1_MEASIN", "M1CT1_PRI", "M1CT1_SEC", "MST1_INPRI", "TOLM1_IN", "TOLM1_TRIPS_1",
            "MST1_THOT", "TOLM1_MEASIN", "TOLM1_MEASIN", "TOLM1_K_NPS", "TOLM1_TCONST", "TOLM1_TAUC_3", "TOLM1_TAUH_3",
            "TOLM1_TAUCR_L", "TOLM1_TAUC_S", "TOLM1_TAUC0_L", "TOLM1_TSUSED_C", "TOLM1_CURVEX_TOP",
            "TOLM1_CURVEX_BOTTOM", "TOLM1_CURVEX_K", "TOLM1_TAUH", "TOLM1_TAUC", "TOLM1_COOLL", "MST1_KSF",
            "TOLM1_NEMACL", "TOLM1_AMB_T_MAN", "TOLM1_THC_X1", "TOLM1_THC_X2", "TOLM1_THC_Y1", "TOLM1_THC_Y2",
            "FREQS_NOMFREQ", "TOLM1_CURIN", "MST1_MINLRC", "MST1_LRCNOM", "MST1_MAXLRC", "MST1_SSTC", "MST1_SSTH",
            "TOLM1_METHOD_INUSE"};
        // Read side by side with the names above. Only one value in the list is computed: 41 for
        // TOLM1_THC_X2 is the ambient temperature of 40 plus 1, while TOLM1_THC_X1 before it sends
        // the 40 as it is.
        const QStringList expectedValues = {"1", "0", "1", "0", "0.5", "0", "0", "0", "1", "0", "0", "300.0", "5.0",
            "244.0", "1.05", "100.0", "80.00", "0", "0", "2.0", "1", "8.8", "6.0", "10.0", "10.0", "10.0", "10.0",
            "200", "7.0", "2.7", "10.0", "10.0", "0.10", "1.00", "2", "40", "40", "41", "1.00", "1.00", "50.00", "0",
            "4.10", "6.00", "7.15", "5.00", "4.00", "3"};
        QCOMPARE(names, expectedNames);
        QCOMPARE(values, expectedValues);
        // Repeats two positions that the following tests build on: the CT pair starts at index 11
        // and the computed temperature is at index 37.
        QCOMPARE(names.at(11), QStringLiteral("M1CT1_PRI"));
        QCOMPARE(values.at(11), QStringLiteral("300.0"));
        QCOMPARE(names.at(37), QStringLiteral("TOLM1_THC_X2"));
        QCOMPARE(values.at(37), QStringLiteral("41"));
        QCOMPARE(m->parameters()->size(), 96); // every name read is in the table
    }

    // Each row changes one record and looks at one entry of the list. The entry numbers count from
    // 1, so 38 is index 37 in the list.
    void motorWriteOutInputs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QString>("sent");
        QTest::newRow("ambient at its maximum") << "WIZ3_AMBT"
                                                << "60" << 38 << "TOLM1_THC_X2"
                                                << "61";
        QTest::newRow("ambient at its minimum") << "WIZ3_AMBT"
                                                << "-20" << 38 << "TOLM1_THC_X2"
                                                << "-19";
        // The 1 is added to the number with its fraction, so 22.5 gives 23.5; it is not cut to a
        // whole number first.
        QTest::newRow("ambient with a fraction") << "WIZ3_AMBT"
                                                 << "22.5" << 38 << "TOLM1_THC_X2"
                                                 << "23.5";
        // A text that is no number counts as 0, so the computed temperature is 0 + 1 = 1.
        QTest::newRow("ambient not a number") << "WIZ3_AMBT"
                                              << "warm" << 38 << "TOLM1_THC_X2"
                                              << "1";
        // The companion entry carries the record's text unchanged, so the two temperatures sent
        // always lie 1 apart as long as the text is a number.
        QTest::newRow("ambient as sent") << "WIZ3_AMBT"
                                         << "22.5" << 37 << "TOLM1_THC_X1"
                                         << "22.5";
        QTest::newRow("water-cooled curve") << "WIZ3_CURVESEL"
                                            << "1" << 10 << "TOLM1_I2_IX_INUSE"
                                            << "1";
        QTest::newRow("multiplier") << "WIZ3_AMBIENT"
                                    << "0.90" << 40 << "TOLM1_THC_Y2"
                                    << "0.90";
        QTest::newRow("curve adaptation") << "MST1_CURIN"
                                          << "1" << 42 << "TOLM1_CURIN"
                                          << "1";
        QTest::newRow("stop tau") << "WIZ3_STOPTAU"
                                  << "12.5" << 27 << "TOLM1_TSUSED_C"
                                  << "12.5";
    }
    void motorWriteOutInputs()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(int, entry);
        QFETCH(QString, sentName);
        QFETCH(QString, sent);
        auto m = motor();
        QVERIFY(m);
        // As stored: the write-out sends what the records hold.
        (*m->parameters())[name].value = value;
        QSignalSpy written(m.get(), &WizardModel::writeRequest);
        m->writeMotorToRelay();
        const QStringList names = written.first().at(0).toStringList();
        const QStringList values = written.first().at(1).toStringList();
        // The length is checked first: it stays at 48 whatever the inputs, and the two reads by
        // position below depend on it.
        QCOMPARE(names.size(), 48);
        QCOMPARE(names.at(entry - 1), sentName);
        QCOMPARE(values.at(entry - 1), sent);
    }

    void motorWriteOutCtInput()
    {
        auto m = motor();
        QVERIFY(m);
        // Input 2 stands for the third CT, since the default 0 sends M1CT1. The second CT gets a
        // value of its own as well, to show that having been edited is not what brings a CT into
        // the list.
        m->updateValue("WIZ3_INPUTSEL", "2");
        m->updateValue("M3CT1_PRI", "400");
        m->updateValue("M3CT1_SEC", "1");
        m->updateValue("M2CT1_PRI", "100");
        QSignalSpy written(m.get(), &WizardModel::writeRequest);
        m->writeMotorToRelay();
        const QStringList names = written.first().at(0).toStringList();
        const QStringList values = written.first().at(1).toStringList();
        QCOMPARE(names.size(), 48);
        // The chosen CT takes the place of M1CT1 at 11 and 12, so the entries behind it do not
        // move and the list keeps its length.
        QCOMPARE(names.mid(11, 2), QStringList({"M3CT1_PRI", "M3CT1_SEC"}));
        QCOMPARE(values.mid(11, 2), QStringList({"400.0", "1.0"}));
        // The selected input is sent in three places, and all three have to agree with it, which
        // the loop checks by name and not by position.
        QCOMPARE(names.count("TOLM1_MEASIN"), 3);
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i) == QLatin1String("TOLM1_MEASIN"))
                QCOMPARE(values.at(i), QStringLiteral("2"));
        }
        QVERIFY(!names.contains("M1CT1_PRI") && !names.contains("M2CT1_PRI"));
    }

    // The listing shows what was sent, one line per entry in list order, as plain text: markup in a value
    // read from a wizard file is shown as its characters, not rendered.
    void motorListingWindow()
    {
        auto m = motor();
        QVERIFY(m);
        (*m->parameters())["MST1_INPRI"].value = QStringLiteral("<b>x</b>");
        (*m->parameters())["MST1_SSTH"].value = QStringLiteral("4.00\r<i>y</i>");
        QSignalSpy written(m.get(), &WizardModel::writeRequest);
        // No window may be left from an earlier test, or the counts below would be wrong;
        // cleanup() sees to that.
        QCOMPARE(listings().size(), 0);
        m->writeMotorToRelay();
        const QStringList names = written.first().at(0).toStringList();
        const QStringList values = written.first().at(1).toStringList();
        const QList<WriteListingWindow *> windows = listings();
        QCOMPARE(windows.size(), 1);
        WriteListingWindow *window = windows.first();
        QVERIFY(window->isVisible());
        QVERIFY(!window->parentWidget());
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        // The window is placed at the screen's corner and has no parent, so it is a window of its
        // own beside the wizard.
        QCOMPARE(window->pos(), QPoint(0, 0));

        QTextDocument *document = window->document();
        // One text block per entry. A value with a line break in it must not start a block of its
        // own, or the lines would no longer match the entries by index.
        QCOMPARE(document->blockCount(), names.size());
        QStringList lines;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            lines << block.text();
        for (int i = 0; i < names.size(); ++i) {
            // Entry 46 is MST1_SSTH, whose value was given a carriage return above. The window
            // shows the replacement character U+FFFD in its place, while the list that is sent
            // still has the original character, so this one line needs its own expected text.
            const QString expected = i == 46 ? QStringLiteral("MST1_SSTH => 4.00\ufffd<i>y</i>")
                                             : names.at(i) + QStringLiteral(" => ") + values.at(i);
            QCOMPARE(lines.at(i), expected);
        }
        QCOMPARE(lines.at(13), QStringLiteral("MST1_INPRI => <b>x</b>"));
        // Nothing is rendered: every fragment has the document's own format.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // Had the markup been interpreted, the x would be a bold fragment and the y an italic
            // one, even if the plain text looked right.
            for (auto it = block.begin(); !it.atEnd(); ++it)
                QVERIFY(!it.fragment().charFormat().font().bold() && !it.fragment().charFormat().font().italic());
        }
        // Wide enough that no entry wraps onto a second line.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The title has no count here, as nothing was left out of the list.
        QCOMPARE(window->windowTitle(), QStringLiteral("Parameters sent"));
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            QVERIFY2(block.layout() && block.layout()->lineCount() == 1, qPrintable(block.text()));

        // Optionally kept as a picture, to look at by hand.
        const QString grab = qEnvironmentVariable("KX_LISTING_GRAB");
        // The variable holds the path of the picture, whose ending decides the format. The window
        // is resized for it, so this has to stay after the check of the line count.
        if (!grab.isEmpty()) {
            window->resize(420, 900);
            QVERIFY(window->grab().save(grab));
        }

        // A second write opens a window of its own; closing one deletes it and leaves the other.
        m->writeMotorToRelay();
        QCOMPARE(listings().size(), 2);
        // The guarded pointer turns null when the window is deleted; the plain one would dangle
        // after close().
        QPointer<WriteListingWindow> first = window;
        window->close();
        QTRY_VERIFY(first.isNull()); // deleted later, from the event loop
        QCOMPARE(listings().size(), 1);
    }

    // ---- Generator write-out ----

    // With the tables' defaults after the first run: 150 entries, the overcurrent stage's one group and the
    // second under-impedance stage switched off.
    void generatorDefaults()
    {
        // The helper loads the generator's tables and makes the first run, and its error text is
        // shown if that failed.
        genwiztest::GenWizard wizard;
        QVERIFY2(wizard.loaded, qPrintable(wizard.error));
        // Taken before the write-out, to compare at the end: reading a missing name must not add a
        // record.
        const int size = wizard.model.parameters()->size();
        const QStringList entries = generatorWrite(wizard);
        // clang-format off
        // The settings, then the function switches; the current settings per unit of the 500 A CT
        // (4653.5 A of the generator: 9.3069 xIn per Ig), the system's 2.75 ohm referred by (19/145)^2.
        const QStringList expected = {
            "M1CT1_L1_POL=0", "M1CT1_L2_POL=0", "M1CT1_L3_POL=0", "M1CT1_PRI=500.0", "M1CT1_SEC=1.0",
            "M1VT1_PRI13=4.160", "M1VT1_SEC13=110.0", "M1VT1_PRI3=4.160", "M1VT1_SEC3=110.0", "M1VT1_PRI4=4.160",
            "M1VT1_SEC4=110.0", "M1VT1_U1_POL=0", "M1VT1_U2_POL=0", "M1VT1_U3_POL=0", "M1VT1_U4_POL=0",
            "FREQS_NOMFREQ=50", "VHZ1_ST1PICK_UP_PU_1=6", "VHZ1_ST1ADT_SET_1=10", "VHZ1_ST1DELAYTYPE_1=1",
            "VHZ1_ST1DT_SET_1=2", "VHZ1_ST1TIMEDIALK_1=0.03", "VHZ1_ST1INVCONST_1=5.5", "VHZ1_ST2PICK_UP_PU_1=25",
            "VHZ1_ST2ADT_SET_1=0", "VHZ1_ST2DELAYTYPE_1=0", "VHZ1_ST2DT_SET_1=12", "VHZ1_ST2PICK_UPREL_1=0",
            "UV1_MEASMAG=0", "UV1_OPMODE_1=0", "UV1_PICK_UP_PU_1=80.00", "UV1_BLK_PU_1=10.00", "UV1_DELAYTYPE_1=0",
            "UV1_DT_SET_1=0.500", "UV1_PICK_UPREL_1=0", "RPW1_PICK_UP_KW_1=3085", "RPW2_PICK_UP_KW_1=3085",
            "RPW1_DT_SET_1=3", "RPW1_PICK_UPREL_1=0", "RPW2_DT_SET_1=0.1", "RPW2_PICK_UPREL_1=0",
            "CUB1_PICK_UP_PU_1=0.93", "CUB1_IPMINSET_1=0.20", "CUB1_DELAYTYPE_1=1", "CUB1_DELAYSER_1=0",
            "CUB1_DELAYCHAR_IEC_1=0", "CUB1_TIMEDIALK_1=10", "CUB1_PICK_UPREL_1=0", "CUB2_PICK_UP_PU_1=2.79",
            "CUB2_IPMINSET_1=0.20", "CUB2_DELAYTYPE_1=0", "CUB2_DT_SET_1=1", "CUB2_PICK_UPREL_1=0",
            "IAE1_ULEVEL_1=50.0", "IAE1_UDEADT_1=5.0", "IAE1_UDPROPT_1=0.25", "IAE1_ILEVEL_1=0.05",
            "NOC1_PICK_UP_PU_1=13.96", "NOC1_DELAYTYPE_1=0", "NOC1_DT_SET_1=4.000", "NOC1_PICK_UPREL_1=0",
            "OV1_MEASMAG=0", "OV1_OPMODE_1=0", "OV1_PICK_UP_PU_1=110.00", "OV1_DELAYTYPE_1=0", "OV1_DT_SET_1=10.000",
            "OV1_PICK_UPREL_1=0", "OV2_MEASMAG=0", "OV2_OPMODE_1=0", "OV2_PICK_UP_PU_1=120.00", "OV2_DELAYTYPE_1=0",
            "OV2_DT_SET_1=0.500", "OV2_PICK_UPREL_1=0", "FRQV1_MEASENA_HI1_1=1", "FRQV1_FPICK_HI1_1=51",
            "FRQV1_DT_HI1_1=10.000", "FRQV1_MEASENA_HI2_1=1", "FRQV1_FPICK_HI2_1=52", "FRQV1_DT_HI2_1=3.000",
            "FRQV1_MEASENA_LO1_1=1", "FRQV1_FPICK_LO1_1=49", "FRQV1_DT_LO1_1=10.000", "FRQV1_MEASENA_LO2_1=1",
            "FRQV1_FPICK_LO2_1=48", "FRQV1_DT_LO2_1=3.000", "GST1_BLOCKTRAFO=1", "GST1_NOMMVA=425.000",
            "GST1_NOMHVVOLT=145.000", "GST1_NOMLVVOLT=19.000", "GST1_NOMHZ=50", "GST1_VECTGROUP=14", "IMP1_NETMODE=1",
            "IMP1_GIVEK=0", "IMP1_I0SEL=2", "IMP1_KMODE=0", "IMP1_KMAG=0.10", "IMP1_KANG=0.00",
            "UIM1_PICK_UP_OHM_1=2.366", "UIM1_SET_MODE_1=0", "UIM1_ANGLE_DEG_1=85", "UIM1_PSWENA_1=1",
            "UIM1_DT_SET_1=1.000", "UIM1_PICK_UPREL_1=0", "XEX1_SET_MODE1_1=0", "XEX1_PICK_UP_PU1_1=1",
            "XEX1_OFF_SET_PU1_1=0.14", "XEX1_DT_SET1_1=0.100", "XEX1_PICK_UPREL1_1=0", "XEX1_SET_MODE2_1=0",
            "XEX1_PICK_UP_PU2_1=1.946", "XEX1_OFF_SET_PU2_1=0.14", "XEX1_DT_SET2_1=0.600", "XEX1_PICK_UPREL2_1=0",
            "PLS1_XFWD_1=0.047", "PLS1_XREV_1=-1.384", "PLS1_RFWD_1=1.28", "PLS1_SYSA_1=89.835", "PLS1_SFWD_1=0",
            "PLS1_CYCL_1=2", "PLS1_TPASS_1=0.050", "PLS1_TMAX_1=2.00", "PLS1_ILOW_1=0.20", "PLS1_I2HIGH_1=0.93",
            // The switches.
            "VHZ1_MODE=1", "UV1_MODE=1", "RPW1_MODE=1", "RPW2_MODE=0", "CUB1_MODE=1", "CUB2_MODE=1", "IAE1_MODE=1",
            "OV1_MODE=1", "OV2_MODE=1", "FREQV1_MODE=1", "FRQV1_FUNCENA_HI1=1", "FRQV1_FUNCENA_HI2=1",
            "FRQV1_FUNCENA_LO1=1", "FRQV1_FUNCENA_LO2=1", "VOC1_MODE=0", "UIM1_MODE=1", "UIM2_MODE=0", "SYN1_MODE=0",
            "SEF1_MODE=0", "NOV1_MODE=0", "XEX1_MODE=1", "XEX2_MODE=1", "UEX1_MODE=0", "NOC1_MODE=1", "GDIF1_MODE=0",
            "CBF1_MODE=0", "NEF2_MODE=0", "VTS1_MODE=0", "PLS1_MODE=1", "VJP1_MODE=1", "GREF1_MODE=0", "NEF1_MODE=0",
        };
        // clang-format on
        QCOMPARE(expected.size(), 154);
        // The expected list has 122 settings and then 32 switches. Some numbers can be checked by
        // hand: with 9.3069 xIn per Ig, the values 0.93, 2.79 and 13.96 are 0.1, 0.3 and 1.5 times
        // that, and 2.75 ohm times (19/145)^2 gives the 0.047 of PLS1_XFWD_1.
        QCOMPARE(entries, expected);
        // The list can also be made without sending it, and what was left out comes with it. With
        // the defaults nothing is.
        QCOMPARE(WizardModel::generatorWriteList(*wizard.model.parameters()).omitted, QStringList());
        QCOMPARE(wizard.model.parameters()->size(), size); // reading added nothing
        QCOMPARE(listings().size(), 1);
        QCOMPARE(listings().first()->windowTitle(), QStringLiteral("Parameters sent"));
    }

    // Changes from the defaults and what the list then holds. `expect` entries appear exactly once;
    // "!NAME" is not in the list at all.
    void generatorBlocks_data()
    {
        // clang-format off
        QTest::addColumn<QString>("edits"); // as genwiztest::GenWizard::apply takes them, each edit run
        // The number of entries to expect. The defaults give 154, so the difference shows how many
        // entries a choice adds or takes away.
        QTest::addColumn<int>("count");
        // Rows check some of their entries only; together with the count this is enough to notice
        // an entry too many or too few. In the edits, ":=" is used for texts such as nan or an
        // empty one, and a leading "-" for a name that is to be missing.
        QTest::addColumn<QStringList>("expect");
        QTest::addColumn<QStringList>("omitted");
        QTest::newRow("differential, CT2 on the LV side") << "WIZ2_GENDIF=1;WIZ2_CT2=1;M2CT1_L1_POL=1" << 171
            << QStringList({"M2CT1_L1_POL=1", "M2CT1_L2_POL=1", "M2CT1_L3_POL=1", "M2CT1_PRI=500.0",
                            "M2CT1_SEC=1.0", "NOC1_MODE=0", "GDIF1_MODE=1", "DIF1_PICKUP_1=16.31",
                            "DIF1_DCALCMODE_1=1", "DIF1_SL1_1=0.01", "DIF1_PICKUP_INST_1=605"}) << QStringList();
        // Compared with the row above, moving the second CT to the other side of the transformer
        // turns the direction from 1 to 0 and changes pickup and slope, while the number of
        // entries stays the same.
        QTest::newRow("differential, CT2 on the HV side") << "WIZ2_GENDIF=1;WIZ2_CT2=0" << 171
            << QStringList({"DIF1_SL1_1=62.19", "DIF1_PICKUP_1=19.31", "DIF1_DCALCMODE_1=0"}) << QStringList();
        QTest::newRow("U0+I0, resistance grounded") << "WIZ2_GNDMEAS=4;M1CT3_I02_POL=1" << 173
            << QStringList({"M1CT3_I02_POL=1", "M1CT3_PRI=400.0", "M1CT3_SEC=0.2", "SEF1_MODE=1", "NOV1_MODE=1",
                            "SEF1_PICK_UP_PU_1=2.00", "NOV1_RELDEL_SET_1=0.060", "NEF2_MODE=1",
                            "NEF2_PICK_UP_PU_1=0", "GREF1_MODE=0"}) << QStringList();
        QTest::newRow("I0 CT, resistance grounded") << "WIZ2_GNDMEAS=1;M1CT3_I02_POL=1" << 163
            << QStringList({"M1CT3_I02_POL=1", "GREF1_MODE=1", "SEF1_MODE=0", "NEF2_I0INPUT=1"}) << QStringList();
        // With a calculated residual current the CT's data are not sent, and its polarity goes out
        // as 0 although the record was set to 1.
        QTest::newRow("calculated I0") << "WIZ2_GNDMEAS=2;M1CT3_I02_POL=1" << 161
            << QStringList({"M1CT3_I02_POL=0", "!M1CT3_PRI", "NEF2_MODE=1"}) << QStringList();
        // Without a grounded neutral even the polarity is left out, and the earth-fault stage NEF2
        // is off.
        QTest::newRow("U0, ungrounded") << "WIZ2_GENGND=0;WIZ2_GNDMEAS=3" << 164
            << QStringList({"!M1CT3_I02_POL", "SEF1_MODE=1", "NEF2_MODE=0"}) << QStringList();
        // The five transformer ratings listed as absent account for the difference: 154 - 5 = 149.
        QTest::newRow("generator-side voltage") << "WIZ2_GRIDGEN=1" << 149
            << QStringList({"GST1_BLOCKTRAFO=0", "!GST1_NOMMVA", "!GST1_NOMHVVOLT", "!GST1_NOMLVVOLT",
                            "!GST1_NOMHZ", "!GST1_VECTGROUP"}) << QStringList();
        // The wizard's four options do not follow the relay's order: 0, 1, 2 and 3 become 10, 16,
        // 12 and 14, so a table is needed between the two and no offset will do.
        QTest::newRow("YNd1") << "WIZ2_TGROUP=0" << 154 << QStringList({"GST1_VECTGROUP=10"}) << QStringList();
        QTest::newRow("YNd5") << "WIZ2_TGROUP=1" << 154 << QStringList({"GST1_VECTGROUP=16"}) << QStringList();
        QTest::newRow("YNd7") << "WIZ2_TGROUP=2" << 154 << QStringList({"GST1_VECTGROUP=12"}) << QStringList();
        QTest::newRow("YNd11") << "WIZ2_TGROUP=3" << 154 << QStringList({"GST1_VECTGROUP=14"}) << QStringList();
        // An option without a relay code leaves the entry out and gives a sentence for the user;
        // no default is sent in its place.
        QTest::newRow("group option 7") << "WIZ2_TGROUP:=7" << 153 << QStringList({"!GST1_VECTGROUP"})
            << QStringList({"GST1_VECTGROUP is not sent: the vector group option 7 has no relay code."});
        QTest::newRow("reactive power characteristic") << "WIZ2_XEX40=0" << 151
            << QStringList({"UEX1_MODE=1", "XEX1_MODE=0", "XEX2_MODE=0", "UEX1_QFMODE_1=1",
                            "UEX1_PICK_UP_KVAR1_1=-66716.6", "UEX1_PICK_UP_KW1_1=0.01",
                            "UEX1_PICK_UP_KVAR2_1=-21802.7", "UEX1_PICK_UP_KW2_1=123400", "!XEX1_PICK_UP_PU1_1"})
            << QStringList();
        QTest::newRow("second under-impedance stage") << "WIZ2_TXENABLE=1" << 160
            << QStringList({"UIM2_MODE=1", "UIM2_PICK_UP_OHM_1=0.094", "UIM2_ANGLE_DEG_1=90",
                            "UIM2_DT_SET_1=0.500", "UIM2_PICK_UPREL_1=0"}) << QStringList();
        // The overcurrent stage replaces both under-impedance stages. Their switches are still
        // sent, as 0, so that a stage left on from an earlier setup is turned off.
        QTest::newRow("voltage-controlled overcurrent") << "WIZ2_UIM21=0" << 151
            << QStringList({"VOC1_MODE=1", "UIM1_MODE=0", "UIM2_MODE=0", "VOC1_PICK_UP_IV1_PU_1=4.78", "VOC1_PICK_UP_IV2_PU_1=13.96",
                            "VOC1_TIMEDIALK_1=0.14", "!UIM1_PICK_UP_OHM_1", "!IMP1_NETMODE"}) << QStringList();
        QTest::newRow("synchronizer") << "WIZ2_SYNC=1" << 154 << QStringList({"SYN1_MODE=1"}) << QStringList();
        // The ten PLS1 settings fall away, 154 - 10 = 144, while the switches for PLS1 and VJP1
        // stay in the list as 0.
        QTest::newRow("island") << "WIZ2_ISLAND=1" << 144
            << QStringList({"PLS1_MODE=0", "VJP1_MODE=0", "!PLS1_XFWD_1", "!PLS1_I2HIGH_1"}) << QStringList();
        QTest::newRow("rotor earth fault") << "WIZ2_GROT=1" << 160
            << QStringList({"NEF1_MODE=1", "NEF1_PICK_UP_PU_1=0.085", "NEF1_PICK_UPREL_1=0"}) << QStringList();
        // The thermal function is not the wizard's: its switch is left as the relay has it.
        QTest::newRow("thermal from a file") << "WIZ2_THERMAL49G:=1" << 154 << QStringList({"!TOLM1_MODE"})
            << QStringList();
        QTest::newRow("breaker failure") << "WIZ2_BREAKER50BF=1" << 159
            << QStringList({"CBF1_MODE=1", "CBF1_ACTMODE_1=3", "CBF1_PICK_UP_PH_1=1.00", "CBF1_I0INPUT_1=0",
                            "CBF1_ENARETR_1=0", "CBF1_TCBFP_1=1.200"})
            << QStringList();
        QTest::newRow("fuse failure") << "WIZ2_FUSEFAIL60=1" << 161
            << QStringList({"VTS1_MODE=1", "VTS1_DT_SET_1=0.2"}) << QStringList();
        // A missing result costs its own entry only; its neighbours still go out, and the sentence
        // names both the entry and the record it needed.
        QTest::newRow("result missing") << "-WIZ2_PSA" << 153 << QStringList({"!PLS1_SYSA_1", "PLS1_SFWD_1=0"})
            << QStringList({"PLS1_SYSA_1 is not sent: the wizard's data have no WIZ2_PSA."});
        QTest::newRow("not a finite number") << "WIZ2_XFWD:=nan" << 153 << QStringList({"!PLS1_XFWD_1"})
            << QStringList({"PLS1_XFWD_1 is not sent: its value nan is not a finite number."});
        QTest::newRow("empty value") << "M1CT1_PRI:=" << 153 << QStringList({"!M1CT1_PRI"})
            << QStringList({"M1CT1_PRI is not sent: it has no value."});
        // A missing choice is handled unlike a missing result: it counts as 0, so the list keeps
        // its 154 entries, and the sentence only tells which choice was assumed. Island operation
        // at 0 means that PLS1 is on.
        QTest::newRow("choice missing") << "-WIZ2_ISLAND" << 154 << QStringList({"PLS1_MODE=1"})
            << QStringList({"WIZ2_ISLAND is not in the wizard's data: its choice is read as 0."});
        // clang-format on
    }
    void generatorBlocks()
    {
        QFETCH(QString, edits);
        QFETCH(int, count);
        QFETCH(QStringList, expect);
        QFETCH(QStringList, omitted);
        genwiztest::GenWizard wizard;
        QVERIFY(wizard.loaded);
        // Every edit is followed by a run of the wizard here, so the results sent are those that
        // belong to the changed inputs.
        wizard.apply(edits, true);
        const QStringList entries = generatorWrite(wizard);
        QCOMPARE(entries.size(), count);
        QStringList names;
        for (const QString &entry : entries) {
            // The name ends at the first equals sign. An entry that ends with the sign would have
            // an empty value, which must be left out and reported instead of sent.
            names << entry.section('=', 0, 0);
            QVERIFY2(!entry.endsWith('='), qPrintable(entry));
        }
        // No name twice: a later entry would overwrite the earlier one on the relay.
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
        for (const QString &e : expect) {
            // A leading "!" is checked against the names, so the entry must be absent whatever its
            // value; other texts are matched with their value as whole entries.
            if (e.startsWith('!'))
                QVERIFY2(!names.contains(e.mid(1)), qPrintable(e));
            else
                QVERIFY2(entries.count(e) == 1, qPrintable(e));
        }
        QCOMPARE(WizardModel::generatorWriteList(*wizard.model.parameters()).omitted, omitted);
    }

    // The I02 CT's polarity goes out once, where its own block puts it; the earth-fault block sets it only
    // when that block sent none.
    void i02PolarityOnce()
    {
        genwiztest::GenWizard wizard;
        wizard.apply("WIZ2_GNDMEAS=4;M1CT3_I02_POL=1", true);
        const QStringList entries = generatorWrite(wizard);
        QCOMPARE(entries.filter(QRegularExpression("^M1CT3_I02_POL=")), QStringList {"M1CT3_I02_POL=1"});
        // Index 5 comes straight after the five entries of M1CT1, which is where the CT's own
        // block begins.
        QCOMPARE(entries.indexOf("M1CT3_I02_POL=1"), 5);
    }

    // Every function switch comes after every setting, whatever the choices: a write the relay takes in
    // part leaves no function on with settings it did not get.
    void switchesAfterSettings_data()
    {
        QTest::addColumn<QString>("edits");
        QTest::newRow("defaults") << "";
        // Switches on as many stages as can go together, because each block that is added is
        // another place where a setting could end up behind a switch.
        QTest::newRow("everything on") << "WIZ2_GENDIF=1;WIZ2_CT2=0;WIZ2_GNDMEAS=4;WIZ2_TXENABLE=1;WIZ2_XEX40=0;"
                                          "WIZ2_BREAKER50BF=1;WIZ2_FUSEFAIL60=1;WIZ2_GROT=1;WIZ2_SYNC=1";
        QTest::newRow("overcurrent instead") << "WIZ2_UIM21=0;WIZ2_ISLAND=1";
    }
    void switchesAfterSettings()
    {
        QFETCH(QString, edits);
        genwiztest::GenWizard wizard;
        wizard.apply(edits, true);
        const QStringList names = WizardModel::generatorWriteList(*wizard.model.parameters()).names;
        // The prefix allows no underscore and the name must end in _MODE, so VHZ1_MODE is a
        // switch, while settings such as UIM1_SET_MODE_1 and IMP1_NETMODE are not. The frequency
        // stages' switches are named differently and need the second half.
        const QRegularExpression isSwitch(QStringLiteral("^[A-Z0-9]+_MODE$|^FRQV1_FUNCENA_"));
        int firstSwitch = -1;
        for (int i = 0; i < names.size(); ++i) {
            const bool sw = isSwitch.match(names.at(i)).hasMatch();
            if (sw && firstSwitch < 0)
                firstSwitch = i;
            // Once the first switch has been seen, each name after it has to be a switch too. The
            // message names the setting that came too late.
            QVERIFY2(sw || firstSwitch < 0, qPrintable(names.at(i) + " after a switch"));
        }
        // Fails both when no switch was found, with -1, and when the list starts with one. The
        // line after it makes sure that the pattern is looking at names the list really has.
        QVERIFY(firstSwitch > 0);
        QVERIFY(names.contains(QStringLiteral("VHZ1_MODE")));
    }

    // Without the transformer's reactance the second stage is switched off, among the switches.
    void secondStageOff()
    {
        genwiztest::GenWizard wizard;
        const QStringList entries = generatorWrite(wizard);
        // Being next to each other also proves that both are there: if neither were found, the
        // comparison would be -1 against 0.
        QCOMPARE(entries.indexOf("UIM2_MODE=0"), entries.indexOf("UIM1_MODE=1") + 1);
    }

    // The list window: one line per entry, at the screen's corner, without parent, gone when closed; each
    // write opens one more. The request has reached its receiver before the window is shown.
    void generatorListWindow()
    {
        genwiztest::GenWizard wizard;
        // Gives one entry that cannot be sent, for the second part of the window's text, and one
        // value with markup in it, to show that it appears as typed.
        wizard.apply("WIZ2_TGROUP:=7;WIZ2_TMVA:=<b>1</b>", false);
        // Starts as true so that the test also fails when the signal never arrives; only the slot
        // can set it to false.
        bool windowBeforeRequest = true;
        connect(
            &wizard.model, &WizardModel::writeRequest, this, [&] { windowBeforeRequest = !listings().isEmpty(); });
        const QStringList entries = generatorWrite(wizard);
        QVERIFY(!windowBeforeRequest);
        QCOMPARE(listings().size(), 1);
        WriteListingWindow *window = listings().first();
        QVERIFY(window->isVisible());
        QCOMPARE(window->parent(), nullptr);
        QCOMPARE(window->pos(), QPoint(0, 0));
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        // Left open, it does not keep the program running after its main window.
        QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
        QCOMPARE(window->windowTitle(), QStringLiteral("Parameters sent (1 not sent)"));
        // Wide enough for the sentence, which would otherwise wrap in a window sized for the entries.
        QVERIFY(window->viewport()->width()
            > window->fontMetrics().horizontalAdvance(
                "GST1_VECTGROUP is not sent: the vector group option 7 has no relay code."));
        QStringList expected;
        // Each entry is taken apart at its first equals sign; section() from field 1 on keeps any
        // further ones in the value.
        for (const QString &entry : entries)
            expected << entry.section('=', 0, 0) + " => " + entry.section('=', 1);
        // An empty line and a heading part the entries from the sentences about what was left out.
        // Both count as blocks, which the block count below includes.
        expected << QString() << "Not sent:"
                 << "GST1_VECTGROUP is not sent: the vector group option 7 has no relay code.";
        QCOMPARE(window->toPlainText().split('\n'), expected);
        QCOMPARE(window->document()->blockCount(), expected.size());
        QVERIFY(expected.contains("M1CT1_PRI => 500.0"));
        // Shown as it stands, not as markup.
        QVERIFY(expected.contains("GST1_NOMMVA => <b>1</b>"));

        // Sent again only for the second window; the returned entries are not needed.
        generatorWrite(wizard);
        QCOMPARE(listings().size(), 2);
        QPointer<WriteListingWindow> closed = window;
        window->close();
        // Closing posts the deletion, and this delivers it at once without running the event loop,
        // so the pointer can be checked on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
        QCOMPARE(listings().size(), 1);
    }
};

// Makes the QApplication that the listing windows need. The moc output is included below it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_WizardModel)
#include "tst_wizardmodel.moc"
