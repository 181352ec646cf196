#include "settingsfilecheck.h"

#include <QDataStream>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// A settings file is outside input: a value in the stream form that claims more than its bytes hold
// would make Qt's own reader reserve gigabytes and abort as the file is parsed. The check takes such
// values out before any QSettings parses the file, and leaves every other line as it was.
class tst_SettingsFileCheck : public QObject
{
    Q_OBJECT

private slots:
    void hostileValuesAreTakenOut_data();
    void hostileValuesAreTakenOut();
    void valuesQtWritesRead_data();
    void valuesQtWritesRead();
    void fileWithoutProblemsIsLeftAlone();
};

namespace {
const QVector<SettingsFileCheck::UserType> userTypes = {{"ShortcutList", 20, 0}, {"ColorSettings", 0, 121}};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

const QByteArray good = "[General]\nfirst=1\n\n[SettingsDialog]\nport=1502\n"
                        "iphist=10.0.0.1, 10.0.0.2\nempty=@Variant(\\0\\0\\0\\t\\0\\0\\0\\0)\n";
} // namespace

void tst_SettingsFileCheck::hostileValuesAreTakenOut_data()
{
    QTest::addColumn<QByteArray>("line"); // a line of [SettingsDialog]
    // Each claims 2,147,483,647 elements in a handful of bytes.
    QTest::newRow("variant list") << QByteArray("bad=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
    QTest::newRow("string list") << QByteArray("bad=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)");
    QTest::newRow("map") << QByteArray("bad=@Variant(\\0\\0\\0\\b\\x7f\\xff\\xff\\xff)");
    QTest::newRow("hash") << QByteArray("bad=@Variant(\\0\\0\\0\\x1c\\x7f\\xff\\xff\\xff)");
    QTest::newRow("byte-array list") << QByteArray("bad=@Variant(\\0\\0\\0\\x31\\x7f\\xff\\xff\\xff)");
    QTest::newRow("string") << QByteArray("bad=@Variant(\\0\\0\\0\\n\\x7f\\xff\\xff\\xfe)");
    QTest::newRow("byte array") << QByteArray("bad=@Variant(\\0\\0\\0\\f\\x7f\\xff\\xff\\xfe)");
    QTest::newRow("bit array") << QByteArray("bad=@Variant(\\0\\0\\0\\r\\xff\\xff\\xff\\xff)");
    QTest::newRow("vector of a user type") << QByteArray("bad=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\nQPolygonF\\0\\x7f\\xff\\xff\\xff)");
    QTest::newRow("list in a list") << QByteArray("bad=@Variant(\\0\\0\\0\\t\\0\\0\\0\\x1\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
    QTest::newRow("list in a map") << QByteArray("bad=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0k\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)");
    QTest::newRow("newer form") << QByteArray("bad=@DateTime(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)");
    QTest::newRow("own type cut short") << QByteArray("bad=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\rColorSettings\\0\\xff\\xfe)");
    // The same value spelt the other ways Qt's reader accepts.
    QTest::newRow("escaped at") << QByteArray("bad=\\x40Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
    QTest::newRow("octal escapes") << QByteArray("bad=@Variant(\\0\\0\\0\\11\\177\\377\\377\\377)");
    QTest::newRow("quoted") << QByteArray("bad=\"@Var\"iant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
    QTest::newRow("element of a list") << QByteArray("bad=a, @Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
    QTest::newRow("over two lines") << QByteArray("bad=@Variant(\\0\\0\\0\\t\\\n\\x7f\\xff\\xff\\xff)");
    // A list nested past any settings value, which Qt's reader would follow down its stack.
    QByteArray deep = "bad=@Variant(";
    for (int i = 0; i < 40; ++i)
        deep += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    QTest::newRow("deep") << deep + "\\0\\0\\0\\x2\\0\\0\\0\\x1)";
}

void tst_SettingsFileCheck::hostileValuesAreTakenOut()
{
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    const QString path = dir.filePath("Kalvento.conf");
    const QByteArray text = good + line + "\nlast=2\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const SettingsFileCheck::Outcome outcome = SettingsFileCheck::checkFile(path, userTypes);
    QCOMPARE(outcome.keys, QStringList {"SettingsDialog/bad"});
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    // The file as it was stays beside it; every other line stays.
    QCOMPARE(outcome.copy, path + ".unreadable");
    QCOMPARE(readAll(outcome.copy), text);
    QCOMPARE(readAll(path), good + "last=2\n");
    // Qt's reader now parses every value.
    QSettings settings(path, QSettings::IniFormat);
    for (const QString &key : settings.allKeys())
        settings.value(key);
    QCOMPARE(settings.value("first").toInt(), 1);
    QCOMPARE(settings.value("SettingsDialog/port").toInt(), 1502);
    QCOMPARE(settings.value("SettingsDialog/iphist").toStringList(), QStringList({"10.0.0.1", "10.0.0.2"}));
    QCOMPARE(settings.value("SettingsDialog/last").toInt(), 2);
    QVERIFY(!settings.contains("SettingsDialog/bad"));
    // A second look finds nothing, and a second copy is not made.
    QVERIFY(SettingsFileCheck::checkFile(path, userTypes).keys.isEmpty());
    QVERIFY(!QFile::exists(path + ".unreadable-2"));
}

void tst_SettingsFileCheck::valuesQtWritesRead_data()
{
    QTest::addColumn<QVariant>("value");
    QVariantMap map {{"a", 1}, {"b", QStringList {"x", "y,z"}}, {"c", QVariantList {1.5, QByteArray("\0\1", 2)}}};
    QTest::newRow("map") << QVariant(map);
    QTest::newRow("hash") << QVariant(QVariantHash {{"k", QVariant()}, {"l", QDateTime(QDate(2026, 12, 17), QTime(1, 2))}});
    QTest::newRow("list") << QVariant(QVariantList {QRect(1, 2, 3, 4), QPointF(1, 2), QSize(3, 4), QDate(2000, 1, 2)});
    QTest::newRow("one string") << QVariant(QStringList {"only, one"});
    QTest::newRow("byte-array list") << QVariant::fromValue(QByteArrayList {"a", "", "\xff\x00"});
    QTest::newRow("empty list") << QVariant(QVariantList());
    QTest::newRow("invalid") << QVariant();
}

// What Qt itself writes reads whole: nothing the program or Qt stores is taken out.
void tst_SettingsFileCheck::valuesQtWritesRead()
{
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    const QString path = dir.filePath("Kalvento.conf");
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("Group/value", value);
        settings.setValue("Group/list", QVariantList {value, value});
    }
    const QByteArray text = readAll(path);
    QVERIFY2(SettingsFileCheck::unreadableValues(text, userTypes).isEmpty(), text.constData());
}

void tst_SettingsFileCheck::fileWithoutProblemsIsLeftAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Kalvento.conf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(good);
    file.close();
    const SettingsFileCheck::Outcome outcome = SettingsFileCheck::checkFile(path, userTypes);
    QVERIFY(outcome.keys.isEmpty());
    QVERIFY(outcome.copy.isEmpty());
    QCOMPARE(readAll(path), good);
    QVERIFY(!QFile::exists(path + ".unreadable"));
    // A missing file and a folder are left to the settings' own checks.
    QVERIFY(SettingsFileCheck::checkFile(dir.filePath("none.conf"), userTypes).keys.isEmpty());
    QVERIFY(SettingsFileCheck::checkFile(dir.path(), userTypes).keys.isEmpty());
}

QTEST_GUILESS_MAIN(tst_SettingsFileCheck)
#include "tst_settingsfilecheck.moc"
