// The user texts of the relay's signals and events: which signals and events take part, what is
// read for them and how the texts land in the names and event descriptions.

#include "testpaths.h"
#include "paramdb/paramdatabase.h"
#include "settingsfile/signaltexts.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Events of the sample relay that name a signal text.
constexpr quint16 Led1On = 704;
constexpr quint16 GooseInput5Changed = 836;

QString relayFile(const char *name)
{
    return kxTestData("/relay/") + QLatin1String(name);
}

// The sample relay, optionally without the parameter lines whose name matches `drop`.
std::unique_ptr<ParamDatabase> sampleRelay(const QTemporaryDir &dir, const QString &drop = QString())
{
    QString parameters = relayFile("parameters.txt");
    if (!drop.isEmpty()) {
        QFile in(parameters);
        if (!in.open(QIODevice::ReadOnly))
            return nullptr;
        const QRegularExpression pattern(drop);
        QByteArray kept;
        for (const QByteArray &line : in.readAll().split('\n')) {
            if (!pattern.match(QString::fromUtf8(line.left(line.indexOf('|')))).hasMatch())
                kept += line + '\n';
        }
        parameters = dir.filePath(QStringLiteral("parameters.txt"));
        QFile out(parameters);
        if (!out.open(QIODevice::WriteOnly) || out.write(kept) != kept.size())
            return nullptr;
    }
    auto db = std::make_unique<ParamDatabase>();
    if (db->loadTranslations(relayFile("language.lan")) != 0 || db->loadParameterFile(parameters) != 0
        || db->loadEventDescriptions(relayFile("events.txt")) != 0)
        return nullptr;
    return db;
}

QStringList namesOf(const SignalTexts &texts)
{
    QStringList names;
    for (const SignalTexts::Signal &signal : texts.signalList())
        names << signal.name;
    return names;
}

QString nameOf(const ParamDatabase &db, const char *parameter)
{
    return db.nameOf(db.handleByName(QString::fromLatin1(parameter)));
}

// One text per handle: the name of the parameter the handle reads, so that every value is known.
QList<QString> valuesNamingTheirParameters(const ParamDatabase &db, const SignalTexts &texts)
{
    QList<QString> values;
    for (db_param_handle_t handle : texts.handles()) {
        const db_param_desc_t *desc = nullptr;
        db.descriptor(handle, desc);
        values << (desc ? desc->nameString() : QString());
    }
    return values;
}

} // namespace

class tst_SignalTexts : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void familyTable()
    {
        const QVector<SignalTexts::Family> &families = SignalTexts::families();
        QCOMPARE(families.size(), 13);
        QStringList patterns;
        for (const SignalTexts::Family &f : families)
            patterns << QString::fromLatin1(f.signalPattern) + ' ' + QString::fromLatin1(f.textPattern) + ' '
                    + QString::number(f.first) + '-' + QString::number(f.last);
        QCOMPARE(patterns,
            QStringList({"LED_U%1 LED_U%1TXT_1 1-16", "BTN_UBTN_LEDG_%1 BTN_UBTNTXT_%1_1 1-12",
                "LEDX_U%1 LEDX_U%1TXT_1 17-48", "ALARM_SIGNAL%1 ALARM_TXT%1_1 1-128", "DIGI_DI%1 DIGI_DI%1TXT_1 1-115",
                "RELE_T%1 RELE_T%1TXT_1 1-30", "LOGIC_OUT%1 LOGIC_OUT%1TXT_1 1-64", "LOGIC_IN%1 LOGIC_IN%1TXT_1 1-32",
                "GOOSE_IN%1 GOOSE_IN%1TXT_1 1-64", "GOOSE_IN%1Q GOOSE_IN%1TXT_1 1-64",
                "PCS%1_STATUS PCS%1_SWITCHNAME_1 1-5", "HSHC_HSO%1 HSHC_HSO%1TXT_1 1-8",
                "HSHC_HSI%1 HSHC_HSI%1TXT_1 1-11"}));
    }

    void sampleRelaySignals()
    {
        const auto db = sampleRelay(m_dir);
        QVERIFY(db);
        const SignalTexts texts(*db);
        const QStringList names = namesOf(texts);
        QCOMPARE(names.mid(0, 4), QStringList({"LED_U1", "LED_U2", "LED_U3", "LED_U4"}));
        // The extra LEDs count from 17; DI5 has no text parameter and takes no part.
        QVERIFY(names.contains("LEDX_U17") && names.contains("LEDX_U18"));
        QVERIFY(!names.contains("DIGI_DI5"));
        // A GOOSE input and its quality share one text, read once.
        const int input = names.indexOf("GOOSE_IN5");
        const int quality = names.indexOf("GOOSE_IN5Q");
        QVERIFY(input >= 0 && quality > input);
        QCOMPARE(texts.signalList().at(input).textHandle, db->handleByName("GOOSE_IN5TXT_1"));
        QCOMPARE(texts.signalList().at(quality).textHandle, texts.signalList().at(input).textHandle);
        QCOMPARE(texts.handles().count(db->handleByName("GOOSE_IN5TXT_1")), 1);
        // The programmable switches 3 to 5 have names too (the mimic shows them).
        QVERIFY(names.contains("PCS3_STATUS") && names.contains("PCS5_STATUS"));
        QCOMPARE(names.size(), 50);
        QCOMPARE(names.last(), QString("HSHC_HSI2"));

        // Events that name a text: the breaker events name the unit's name, the others their signal's
        // text. Their handles follow the signals' ones, each once.
        QCOMPARE(texts.eventTexts().size(), 6 + 8 + 8 + 8 + 3 + 4);
        QCOMPARE(texts.eventTexts().first().code, quint16(256));
        QCOMPARE(texts.eventTexts().first().textHandle, db->handleByName("UNIT_NAME_1"));
        QCOMPARE(texts.handles().size(), 42 + 1);
        QCOMPARE(texts.handles().last(), db->handleByName("UNIT_NAME_1"));
    }

    void noLedTexts()
    {
        // A relay without user-LED texts: the other families are still there.
        const auto db = sampleRelay(m_dir, QStringLiteral("^LED_U\\d+TXT_\\d+$"));
        QVERIFY(db);
        QCOMPARE(db->handleByName("LED_U1TXT_1"), 0u);
        QVERIFY(db->handleByName("LED_U1") != 0);
        const SignalTexts texts(*db);
        const QStringList names = namesOf(texts);
        QCOMPARE(names.size(), 46);
        QCOMPARE(names.first(), QString("BTN_UBTN_LEDG_1"));
        QVERIFY(names.contains("GOOSE_IN5Q"));
        // The LED events name a parameter the relay lacks: they take no part either.
        for (const SignalTexts::EventText &event : texts.eventTexts())
            QVERIFY(event.code < Led1On || event.code > Led1On + 7);

        QVERIFY(texts.apply(*db, valuesNamingTheirParameters(*db, texts)));
        QCOMPARE(nameOf(*db, "LED_U1"), QString("User LED 1"));
        QCOMPARE(nameOf(*db, "BTN_UBTN_LEDG_1"), QString("BTN_UBTNTXT_1_1"));
    }

    void displayText_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quality") << "GOOSE_IN5Q"
                                 << "Bus coupler quality";
        QTest::newRow("input") << "GOOSE_IN5"
                               << "Bus coupler";
        QTest::newRow("no GOOSE") << "LED_UQ"
                                  << "Bus coupler";
        QTest::newRow("case") << "goose_in5Q"
                              << "Bus coupler";
        QTest::newRow("Q inside") << "GOOSE_Q5"
                                  << "Bus coupler";
    }
    void displayText()
    {
        QFETCH(QString, signal);
        QFETCH(QString, expected);
        QCOMPARE(SignalTexts::displayText(signal, "Bus coupler"), expected);
    }

    void applyWritesNamesAndEvents()
    {
        const auto db = sampleRelay(m_dir);
        QVERIFY(db);
        const SignalTexts texts(*db);
        QList<QString> values = valuesNamingTheirParameters(*db, texts);
        values[texts.handles().indexOf(db->handleByName("GOOSE_IN5TXT_1"))] = "Bus coupler";
        values[texts.handles().indexOf(db->handleByName("LEDX_U17TXT_1"))] = "Lockout";
        QVERIFY(texts.apply(*db, values));
        QCOMPARE(nameOf(*db, "GOOSE_IN5"), QString("Bus coupler"));
        QCOMPARE(nameOf(*db, "GOOSE_IN5Q"), QString("Bus coupler quality"));
        QCOMPARE(nameOf(*db, "LEDX_U17"), QString("Lockout"));
        QCOMPARE(nameOf(*db, "LED_U1"), QString("LED_U1TXT_1"));
        // A signal without a text keeps its own name.
        QCOMPARE(nameOf(*db, "DIGI_DI5"), QString("Digital input DI5"));
        QCOMPARE(db->eventDescription(GooseInput5Changed), QString("GOOSE input: Input 5 changed (Bus coupler)"));
        QCOMPARE(db->eventDescription(256), QString("Circuit breaker: Open (UNIT_NAME_1)"));
        // Applying again replaces the name given before instead of adding another one.
        values[texts.handles().indexOf(db->handleByName("GOOSE_IN5TXT_1"))] = "Coupler";
        QVERIFY(texts.apply(*db, values));
        QCOMPARE(db->eventDescription(GooseInput5Changed), QString("GOOSE input: Input 5 changed (Coupler)"));
    }

    void wrongLengthChangesNothing_data()
    {
        QTest::addColumn<int>("cut");
        QTest::newRow("empty") << -1;
        QTest::newRow("one short") << 1;
        QTest::newRow("one more") << 0;
    }
    void wrongLengthChangesNothing()
    {
        QFETCH(int, cut);
        const auto db = sampleRelay(m_dir);
        QVERIFY(db);
        const SignalTexts texts(*db);
        QList<QString> values = valuesNamingTheirParameters(*db, texts);
        if (cut < 0)
            values.clear();
        else if (cut > 0)
            values.removeLast();
        else
            values << "extra";
        const QString before = db->eventDescription(GooseInput5Changed);
        QVERIFY(!texts.apply(*db, values));
        QCOMPARE(nameOf(*db, "GOOSE_IN5"), QString("GOOSE input 5"));
        QCOMPARE(db->eventDescription(GooseInput5Changed), before);
    }

    void noSignalsNoEvents()
    {
        // Without any signal text the events are left alone too.
        const auto db = sampleRelay(m_dir, QStringLiteral("TXT|SWITCHNAME"));
        QVERIFY(db);
        const SignalTexts texts(*db);
        QVERIFY(texts.signalList().isEmpty());
        QVERIFY(!texts.apply(*db, valuesNamingTheirParameters(*db, texts)));
        QCOMPARE(db->eventDescription(256), QString("Circuit breaker: Open"));
    }
};

QTEST_GUILESS_MAIN(tst_SignalTexts)
#include "tst_signaltexts.moc"
