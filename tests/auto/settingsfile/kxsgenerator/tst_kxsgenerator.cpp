#include "testpaths.h"
#include "settingsfile/kxsgenerator.h"
#include "settingsfile/packagearchiver.h"

#include "packagetest.h"
#include "paramdb/ordercode.h"
#include "base/appglobals.h"
#include "validatorsbuilder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

using namespace packagetest;

namespace {

const QString Data = kxTestData();
const QString ValidCode = QStringLiteral("KX-KF16-AAAAAB-BC");

QByteArray fixture(const QString &relative)
{
    return readFile(Data + QLatin1Char('/') + relative);
}

QByteArray genericTemplate()
{
    return fixture(QStringLiteral("menutemplate/KXF35/KXF35-999DI-999DO-1ARC-menustruct.xml"));
}

QByteArray validators()
{
    ValidatorsBuilder b;
    b.validators = QStringList {QStringLiteral("OC_VALIDATOR"), QStringLiteral("ARC_VALIDATOR")};
    b.packs = {{QStringLiteral("FP_DEFAULT"), {0}}};
    return b.build();
}

// A firmware package of the current kind: meta.txt and the files folder with its template.
QVector<Member> orderCodePackage(const QByteArray &meta = "MKMENU_VERSION 2\n")
{
    return {file(QStringLiteral("meta.txt"), meta),
        file(QStringLiteral("files/values.txt"), fixture("ordercode/values.txt")),
        file(QStringLiteral("files/menustruct.xml"), genericTemplate()),
        file(QStringLiteral("files/auto_validators.bin"), validators()),
        file(QStringLiteral("files/logic.txt"), "X=AND(A,B)\n"), file(QStringLiteral("files/SERVER.CID"), "<SCL/>"),
        file(QStringLiteral("files/server.cid"), "<SCL/>")};
}

QVector<Member> templatePackage()
{
    return {file(QStringLiteral("files/values.txt"), fixture("ordercode/values.txt")),
        file(QStringLiteral("files/logic.txt"), "X=AND(A,B)\n"),
        file(QStringLiteral("menustruct/KXF35/KXF35-999DI-999DO-1ARC-menustruct.xml"), genericTemplate()),
        file(QStringLiteral("menustruct/W7VV/W7VV-3DI-5DO-menustruct.xml"), "<menustruct/>")};
}

QVector<Member> prebuiltPackage()
{
    return {file(QStringLiteral("fw.zip"), "marker"), file(QStringLiteral("files/values.txt"), "DEV_X 1\n"),
        file(QStringLiteral("menustruct/KXF35/KXF35-16DI-8DO-menustruct.xml"), "<menustruct>prebuilt</menustruct>\n"),
        file(QStringLiteral("menustruct/KXF35/KXF35-3DI-5DO-menustruct.xml"), "<menustruct>small</menustruct>\n")};
}

// Answers the question with Yes (or No) and every other message box with OK; keeps the texts.
class Answerer : public QObject
{
public:
    explicit Answerer(bool yes)
        : m_yes(yes)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const QWidgetList widgets = QApplication::topLevelWidgets();
            for (QWidget *widget : widgets) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (!box || !box->isVisible())
                    continue;
                texts.append(box->text());
                busyWhileAsked.append(busyShown());
                if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                    (m_yes ? yes : box->button(QMessageBox::No))->click();
                } else {
                    box->done(QMessageBox::Ok);
                }
            }
        });
        m_timer.start();
    }
    QStringList texts;
    // For each box: whether a busy window was still shown over the generator meanwhile.
    QList<bool> busyWhileAsked;

    static bool busyShown()
    {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget *widget : widgets) {
            if (qobject_cast<QProgressDialog *>(widget) && widget->isVisible())
                return true;
        }
        return false;
    }

private:
    bool m_yes;
    QTimer m_timer;
};

} // namespace

Q_DECLARE_METATYPE(QVector<packagetest::Member>)

class tst_KxsGenerator : public QObject
{
    Q_OBJECT

    QTemporaryDir root;
    int serial = 0;

    QString work() const { return root.path() + QStringLiteral("/workdir/kxs_gen"); }
    QString path(const QString &name) const { return root.path() + QLatin1Char('/') + name; }

    // The dialog with the firmware package unpacked.
    bool open(KxsGenerator &gen, const QVector<Member> &members, const QString &name)
    {
        const QString zip = path(name);
        if (!makeZip(zip, members))
            return false;
        gen.setWorkDirectory(work());
        QSignalSpy done(gen.archiver(), &PackageArchiver::finished);
        gen.openFirmware(zip);
        return done.wait(20000);
    }
    template<typename T> T *child(KxsGenerator &gen, const char *name)
    {
        return gen.findChild<T *>(QLatin1String(name));
    }

    QString unpacked(const QString &kxs)
    {
        const QString target = path(QStringLiteral("out%1").arg(++serial));
        PackageArchiver archiver;
        return archiver.unpack(kxs, target, PackageArchiver::Flat) ? target : QString();
    }

private slots:
    void initTestCase() { QVERIFY(root.isValid()); }
    void cleanup() { setEdition(EditionOwn); }

    void firmwareNames_data();
    void firmwareNames();
    void metaLines_data();
    void metaLines();
    void lumoNames();
    void countIO_data();
    void countIO();
    void orderCodeCounts_data();
    void orderCodeCounts();
    void packedMembers();
    void generatorFolder_data();
    void generatorFolder();
    void orderCodeMode();
    void templateMode();
    void prebuiltMode();
    void olderPackageGenerates_data();
    void olderPackageGenerates();
    void markersInCapitals();
    void failingArchiver();
    void oldDestinationReplaced();
    void valuesFailureStops();
    void refusedPackage();
    void foreignWorkFolderKept();
    void busyWindowEndsWithEachStep();
    void screenshot();
};

void tst_KxsGenerator::firmwareNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("Master45 three") << "/a/Master45-X12-rev3.zip"
                                    << "Master45-X12";
    QTest::newRow("Master45 two") << "Master45-X12.zip"
                                  << "";
    QTest::newRow("four parts") << "/x-y/AB-CD-EF-GH.zip"
                                << "AB-CD-EF";
    QTest::newRow("three parts") << "AB-CD-EF.zip"
                                 << "";
    QTest::newRow("empty parts kept") << "A--B-C.zip"
                                      << "A--B";
}

void tst_KxsGenerator::firmwareNames()
{
    QFETCH(QString, path);
    QTEST(KxsGenerator::firmwareName(path), "name");
}

void tst_KxsGenerator::metaLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("version");
    QTest::newRow("plain") << "MKMENU_VERSION 2\n" << 2;
    QTest::newRow("crlf, later line") << "NAME x\r\nMKMENU_VERSION 4\r\n" << 4;
    QTest::newRow("two blanks") << "MKMENU_VERSION  2\n" << 0;
    QTest::newRow("third field") << "MKMENU_VERSION 2 x\n" << 0;
    QTest::newRow("not a number stops") << "MKMENU_VERSION x\nMKMENU_VERSION 3\n" << 0;
    QTest::newRow("lower case") << "mkmenu_version 2" << 0;
    QTest::newRow("negative") << "MKMENU_VERSION -1" << -1;
    QTest::newRow("empty") << "" << 0;
}

void tst_KxsGenerator::metaLines()
{
    QFETCH(QString, text);
    QTEST(KxsGenerator::mkmenuVersion(text), "version");
}

void tst_KxsGenerator::lumoNames()
{
    QStringList types {"K557A", "K557B", "IF2A", "X1Y", "", "P182X", "L182", "A"};
    const QStringList shown = KxsGenerator::displayNames(&types, EditionLumo);
    QCOMPARE(types, (QStringList {"IF2A", "X1Y", "", "P182X", "L182", "A"}));
    QCOMPARE(shown, (QStringList {"IF9A", "X9Y", "", "WN482X", "LE482", "A"}));
    QStringList own {"K557A", "IF2A"};
    QCOMPARE(KxsGenerator::displayNames(&own, EditionOwn), (QStringList {"K557A", "IF2A"}));
    QCOMPARE(own.size(), 2);
}

void tst_KxsGenerator::countIO_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("base 2") << "A-B-XXXXXD-BBCDI" << QList<int> {18, 10, 1, 1};
    QTest::newRow("K549") << "A-K549-XXXXXD-BBCDI" << QList<int> {11, 10, 1, 1};
    QTest::newRow("two parts") << "A-BB" << QList<int> {19, 5, 0, 0};
    QTest::newRow("K557 base 3") << "K557-B-XXXXXA-B" << QList<int> {15, 5, 0, 0};
    QTest::newRow("K557 base 2") << "K557-B-XXXXXE-" << QList<int> {6, 5, 0, 0};
    QTest::newRow("lower case") << "A-B-C-bcdi" << QList<int> {3, 5, 0, 0};
}

void tst_KxsGenerator::countIO()
{
    QFETCH(QString, code);
    KxsGenerator gen;
    QTEST(gen.countIO(code), "counts");
}

void tst_KxsGenerator::orderCodeCounts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("C, one DI, one DO") << "KX-KXM8-AAAAAC-BC" << QList<int> {11, 10, 0, 0};
    QTest::newRow("C, two DI, two HSO") << "KX-KXL4-AAAAAC-BBRR" << QList<int> {19, 5, 0, 6};
    QTest::newRow("D, no DI") << "KX-ONE-36AAAAAD-C" << QList<int> {2, 10, 0, 0};
}

void tst_KxsGenerator::orderCodeCounts()
{
    QFETCH(QString, code);
    const OrderCode decoded(code);
    QVERIFY2(decoded.isValid(), qPrintable(QString::number(decoded.errorCode())));
    QTEST(KxsGenerator::orderCodeCounts(decoded), "counts");
}

void tst_KxsGenerator::packedMembers()
{
    QVERIFY(!KxsGenerator::isPackedMember(QStringLiteral("SERVER.CID")));
    QVERIFY(!KxsGenerator::isPackedMember(QStringLiteral("server.cid")));
    QVERIFY(!KxsGenerator::isPackedMember(QStringLiteral("Server.Cid")));
    QVERIFY(KxsGenerator::isPackedMember(QStringLiteral("SERVER.CID.bak")));
    QVERIFY(KxsGenerator::isPackedMember(QStringLiteral("values.txt")));
}

void tst_KxsGenerator::generatorFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("ours");
    // Only the names count: the folders need not exist.
    const QString base = QDir::tempPath() + QStringLiteral("/plant");
    QTest::newRow("kxs_gen") << base + "/kxs_gen" << true;
    QTest::newRow("trailing slash") << base + "/kxs_gen/" << true;
    QTest::newRow("other name") << base << false;
    QTest::newRow("relative") << "kxs_gen" << false;
    QTest::newRow("below root") << "/kxs_gen" << false;
    QTest::newRow("dots") << base + "/kxs_gen/.." << false;
    QTest::newRow("empty") << "" << false;
}

void tst_KxsGenerator::generatorFolder()
{
    QFETCH(QString, folder);
    QTEST(KxsGenerator::isGeneratorFolder(folder), "ours");
}

void tst_KxsGenerator::orderCodeMode()
{
    KxsGenerator gen;
    QVERIFY(open(gen, orderCodePackage(), QStringLiteral("KXF35-V1-2-rev.zip")));
    QVERIFY(!child<QLineEdit>(gen, "lineEdit_ordercode")->isHidden());
    QVERIFY(child<QComboBox>(gen, "comboBox_types")->isHidden());
    QVERIFY(child<QSpinBox>(gen, "spinBox_DI")->isHidden());
    QVERIFY(!child<QPushButton>(gen, "pushButton_Generate")->isEnabled());

    const QString kxs = path(QStringLiteral("ordercode.kxs"));
    child<QLineEdit>(gen, "lineEdit_ordercode")->setText(QStringLiteral("  ") + ValidCode + QStringLiteral(" "));
    child<QLineEdit>(gen, "lineEdit_destination")->setText(kxs);
    QSignalSpy opened(&gen, &KxsGenerator::openFileRequested);
    Answerer answer(true);
    gen.generateKxs();
    QCOMPARE(answer.texts, QStringList {QStringLiteral("Kxs file generated. Open this file now?")});
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), kxs);
    QVERIFY(child<QPushButton>(gen, "pushButton_Generate")->isEnabled());

    const QString out = unpacked(kxs);
    QVERIFY(!out.isEmpty());
    QCOMPARE(tree(out), (QStringList {"auto_validators.bin", "logic.txt", "menustruct.xml", "values.txt"}));
    const QByteArray values = readFile(out + QStringLiteral("/values.txt"));
    QVERIFY2(values.contains("DEV_SWVERMI_1 KXF3"), values.constData());
    QVERIFY(values.contains("DEV_SWVERMI_2 5-V1"));
    const QByteArray menu = readFile(out + QStringLiteral("/menustruct.xml"));
    // DI 11, DO 10, no ARC card: the template's larger items are gone, the markers too.
    QVERIFY(menu.contains("DI1_STATE"));
    QVERIFY(menu.contains("DO8_STATE"));
    QVERIFY(!menu.contains("DI16_STATE"));
    QVERIFY(!menu.contains("ARC1_STATE"));
    // The menu output went after the archiver had ended.
    QVERIFY(!QFile::exists(work() + QStringLiteral("/menustruct.xml")));
}

void tst_KxsGenerator::templateMode()
{
    KxsGenerator gen;
    QVERIFY(open(gen, templatePackage(), QStringLiteral("tmpl.zip")));
    auto *types = child<QComboBox>(gen, "comboBox_types");
    QVERIFY(!types->isHidden());
    QVERIFY(!child<QSpinBox>(gen, "spinBox_DI")->isHidden());
    QVERIFY(child<QLineEdit>(gen, "lineEdit_ordercode")->isHidden());
    QCOMPARE(types->count(), 1);
    QCOMPARE(types->itemText(0), QStringLiteral("KXF35"));

    child<QSpinBox>(gen, "spinBox_DI")->setValue(16);
    child<QSpinBox>(gen, "spinBox_DO")->setValue(8);
    child<QSpinBox>(gen, "spinBox_ARC")->setValue(1);
    // The high-speed count comes from the R letters of the fourth field, untrimmed.
    child<QLineEdit>(gen, "lineEdit_ordercode")->setText(ValidCode);
    for (int round = 0; round < 2; ++round) {
        const QString kxs = path(QStringLiteral("template%1.kxs").arg(round));
        child<QLineEdit>(gen, "lineEdit_destination")->setText(kxs);
        QSignalSpy opened(&gen, &KxsGenerator::openFileRequested);
        Answerer answer(true);
        gen.generateKxs();
        QCOMPARE(opened.count(), 1);
        const QString out = unpacked(kxs);
        QCOMPARE(tree(out), (QStringList {"logic.txt", "menustruct.xml", "values.txt"}));
        const QByteArray menu = readFile(out + QStringLiteral("/menustruct.xml"));
        QVERIFY(menu.contains("DI16_STATE"));
        QVERIFY(menu.contains("ARC1_STATE"));
        QVERIFY(!menu.contains("HSI2_STATE"));
        QCOMPARE(readFile(out + QStringLiteral("/values.txt")), fixture("ordercode/values.txt"));
    }
}

void tst_KxsGenerator::prebuiltMode()
{
    KxsGenerator gen;
    QVERIFY(open(gen, prebuiltPackage(), QStringLiteral("prebuilt.zip")));
    auto *types = child<QComboBox>(gen, "comboBox_types");
    QCOMPARE(types->count(), 2);
    QVERIFY(child<QSpinBox>(gen, "spinBox_DI")->isHidden());
    types->setCurrentText(QStringLiteral("KXF35-16DI-8DO-menustruct.xml"));
    child<QLineEdit>(gen, "lineEdit_ordercode")->setText(ValidCode);
    const QString kxs = path(QStringLiteral("prebuilt.kxs"));
    child<QLineEdit>(gen, "lineEdit_destination")->setText(kxs);
    QSignalSpy opened(&gen, &KxsGenerator::openFileRequested);
    {
        Answerer answer(false);
        gen.generateKxs();
        QCOMPARE(answer.texts, QStringList {QStringLiteral("Kxs file generated. Open this file now?")});
    }
    QCOMPARE(opened.count(), 0);
    const QString out = unpacked(kxs);
    QCOMPARE(readFile(out + QStringLiteral("/menustruct.xml")), QByteArray("<menustruct>prebuilt</menustruct>\n"));

    // The type's menu file was moved: a second generation from the same unpack cannot be made.
    Answerer again(true);
    gen.generateKxs();
    QCOMPARE(again.texts, QStringList {QStringLiteral("Failed to create .kxs file. Cannot rename menustruct.")});
}

void tst_KxsGenerator::olderPackageGenerates_data()
{
    QTest::addColumn<QVector<Member>>("package");
    QTest::addColumn<QByteArray>("menu");
    QTest::newRow("template") << templatePackage() << QByteArray("DI1_STATE");
    QTest::newRow("prebuilt") << prebuiltPackage() << QByteArray("prebuilt");
    QVector<Member> negative = templatePackage();
    negative.append(file(QStringLiteral("meta.txt"), "MKMENU_VERSION -1\n"));
    QTest::newRow("negative version") << negative << QByteArray("DI1_STATE");
}

// An older package has no order-code row: a found device type and a destination are all that
// Generate needs, in a freshly opened dialog and without any order code.
void tst_KxsGenerator::olderPackageGenerates()
{
    QFETCH(QVector<Member>, package);
    QFETCH(QByteArray, menu);
    KxsGenerator gen;
    QVERIFY(open(gen, package, QStringLiteral("older.zip")));
    auto *generate = child<QPushButton>(gen, "pushButton_Generate");
    auto *destination = child<QLineEdit>(gen, "lineEdit_destination");
    QVERIFY(child<QLineEdit>(gen, "lineEdit_ordercode")->isHidden());
    QVERIFY(child<QLineEdit>(gen, "lineEdit_ordercode")->text().isEmpty());
    QVERIFY(!generate->isEnabled());

    const QString kxs = path(QStringLiteral("older-%1.kxs").arg(QTest::currentDataTag()).replace(' ', '-'));
    destination->setText(kxs);
    QVERIFY(generate->isEnabled());
    destination->clear();
    QVERIFY(!generate->isEnabled());
    destination->setText(kxs);

    QSignalSpy opened(&gen, &KxsGenerator::openFileRequested);
    Answerer answer(true);
    QTest::mouseClick(generate, Qt::LeftButton);
    QCOMPARE(answer.texts, QStringList {QStringLiteral("Kxs file generated. Open this file now?")});
    QCOMPARE(opened.count(), 1);
    const QString out = unpacked(kxs);
    QVERIFY(!out.isEmpty());
    const QByteArray written = readFile(out + QStringLiteral("/menustruct.xml"));
    QVERIFY2(written.contains(menu), written.constData());
    // The default three DI: what needs sixteen is gone.
    QVERIFY(!written.contains("DI16_STATE"));

    // No device type found: nothing to generate.
    gen.close();
    QVERIFY(open(gen, {file(QStringLiteral("fw.zip"), "marker"), file(QStringLiteral("files/values.txt"), "X 1\n")},
        QStringLiteral("notypes.zip")));
    destination->setText(kxs);
    QVERIFY(!generate->isEnabled());
}

void tst_KxsGenerator::markersInCapitals()
{
    KxsGenerator gen;
    QVector<Member> members = orderCodePackage();
    members[0].name = QStringLiteral("META.TXT");
    members.append(file(QStringLiteral("FW.ZIP"), "x"));
    QVERIFY(open(gen, members, QStringLiteral("caps.zip")));
    QVERIFY(child<QLineEdit>(gen, "lineEdit_ordercode")->isHidden());
    // Not the fw.zip marker either: the package counts as one with a template.
    QVERIFY(!child<QSpinBox>(gen, "spinBox_DI")->isHidden());
}

void tst_KxsGenerator::failingArchiver()
{
    KxsGenerator gen;
    QVERIFY(open(gen, orderCodePackage(), QStringLiteral("fail.zip")));
    QTemporaryDir destinationDir;
    const QString kxs = destinationDir.filePath(QStringLiteral("kept.kxs"));
    QVERIFY(writeFile(kxs, "old package"));
    gen.archiver()->setProgram(makeScript(path(QStringLiteral("fail7z.sh")), "echo broken >&2\nexit 2\n"));
    child<QLineEdit>(gen, "lineEdit_ordercode")->setText(ValidCode);
    child<QLineEdit>(gen, "lineEdit_destination")->setText(kxs);
    QSignalSpy opened(&gen, &KxsGenerator::openFileRequested);
    Answerer answer(true);
    gen.generateKxs();
    QCOMPARE(answer.texts.size(), 1);
    QVERIFY2(answer.texts.first().startsWith(QStringLiteral("Failed to create .kxs file.\n")),
        qPrintable(answer.texts.first()));
    QVERIFY(answer.texts.first().contains(QStringLiteral("exit code 2")));
    QCOMPARE(opened.count(), 0);
    QCOMPARE(readFile(kxs), QByteArray("old package"));
    QCOMPARE(tree(destinationDir.path()), QStringList {QStringLiteral("kept.kxs")});
    QVERIFY(!QFile::exists(work() + QStringLiteral("/menustruct.xml")));
}

void tst_KxsGenerator::oldDestinationReplaced()
{
    KxsGenerator gen;
    QVERIFY(open(gen, templatePackage(), QStringLiteral("replace.zip")));
    const QString kxs = path(QStringLiteral("replace.kxs"));
    QVERIFY(makeZip(kxs, {file(QStringLiteral("stale.txt"), "old")}));
    child<QLineEdit>(gen, "lineEdit_ordercode")->setText(ValidCode);
    child<QLineEdit>(gen, "lineEdit_destination")->setText(kxs);
#ifdef Q_OS_LINUX
    // The new package is renamed over the old one in one step: the old one is never deleted first,
    // so the destination never goes missing.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(root.path()).constData(), IN_DELETE) >= 0);
#endif
    Answerer answer(false);
    gen.generateKxs();
#ifdef Q_OS_LINUX
    QStringList deleted;
    char events[4096] __attribute__((aligned(__alignof__(struct inotify_event))));
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
        for (char *at = events; at < events + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            if (event->len > 0)
                deleted << QFile::decodeName(event->name);
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    QVERIFY2(!deleted.contains(QStringLiteral("replace.kxs")), qPrintable(deleted.join(", ")));
#endif
    QCOMPARE(tree(unpacked(kxs)), (QStringList {"logic.txt", "menustruct.xml", "values.txt"}));
}

void tst_KxsGenerator::valuesFailureStops()
{
    KxsGenerator gen;
    QVector<Member> members = orderCodePackage();
    members.removeAt(1); // no values.txt
    QVERIFY(open(gen, members, QStringLiteral("novalues.zip")));
    const QString kxs = path(QStringLiteral("novalues.kxs"));
    child<QLineEdit>(gen, "lineEdit_ordercode")->setText(ValidCode);
    child<QLineEdit>(gen, "lineEdit_destination")->setText(kxs);
    QSignalSpy opened(&gen, &KxsGenerator::openFileRequested);
    Answerer answer(true);
    gen.generateKxs();
    QCOMPARE(answer.texts.size(), 1);
    QVERIFY2(answer.texts.first().startsWith(QStringLiteral("Failed to create .kxs file. Cannot open input file")),
        qPrintable(answer.texts.first()));
    QVERIFY(!QFile::exists(kxs));
    QCOMPARE(opened.count(), 0);
}

void tst_KxsGenerator::refusedPackage()
{
    KxsGenerator gen;
    QVector<Member> members = prebuiltPackage();
    members.append(link(QStringLiteral("menustruct/KXF35/evil"), "/etc/passwd"));
    Answerer answer(true);
    QVERIFY(open(gen, members, QStringLiteral("evil.zip")));
    QTRY_COMPARE(answer.texts.size(), 1);
    QVERIFY(answer.texts.first().startsWith(QStringLiteral("Cannot unpack the firmware package.")));
    QCOMPARE(child<QComboBox>(gen, "comboBox_types")->count(), 0);
    QVERIFY(!QFileInfo::exists(work() + QStringLiteral("/menustruct")));
}

void tst_KxsGenerator::foreignWorkFolderKept()
{
    KxsGenerator gen;
    QTemporaryDir foreign;
    QVERIFY(writeFile(foreign.filePath(QStringLiteral("keep.txt")), "mine"));
    gen.setWorkDirectory(foreign.path());
    Answerer answer(true);
    gen.openFirmware(path(QStringLiteral("none.zip")));
    QCOMPARE(answer.texts.size(), 1);
    QCOMPARE(readFile(foreign.filePath(QStringLiteral("keep.txt"))), QByteArray("mine"));
    gen.close();
    QCOMPARE(readFile(foreign.filePath(QStringLiteral("keep.txt"))), QByteArray("mine"));
}

// "Finding device types..." and "Generating kxs..." end with their step, whatever its outcome: no
// busy window stays over the dialog or its questions.
void tst_KxsGenerator::busyWindowEndsWithEachStep()
{
    KxsGenerator gen;
    QVERIFY(open(gen, prebuiltPackage(), QStringLiteral("busy.zip")));
    QVERIFY(!Answerer::busyShown());
    auto *types = child<QComboBox>(gen, "comboBox_types");
    types->setCurrentText(QStringLiteral("KXF35-16DI-8DO-menustruct.xml"));
    child<QLineEdit>(gen, "lineEdit_ordercode")->setText(ValidCode);
    child<QLineEdit>(gen, "lineEdit_destination")->setText(path(QStringLiteral("busy.kxs")));
    {
        Answerer answer(false);
        gen.generateKxs();
        QCOMPARE(answer.texts, QStringList {QStringLiteral("Kxs file generated. Open this file now?")});
        QCOMPARE(answer.busyWhileAsked, QList<bool> {false});
    }
    QVERIFY(!Answerer::busyShown());
    // A second generation fails (the menu file has moved): its message comes without the busy window.
    {
        Answerer answer(true);
        gen.generateKxs();
        QCOMPARE(answer.texts.size(), 1);
        QCOMPARE(answer.busyWhileAsked, QList<bool> {false});
    }
    QVERIFY(!Answerer::busyShown());
    // An unpack that fails: its message too.
    {
        Answerer answer(true);
        QVector<Member> members = prebuiltPackage();
        members.append(link(QStringLiteral("evil"), "/etc/passwd"));
        QVERIFY(open(gen, members, QStringLiteral("busy-evil.zip")));
        QTRY_COMPARE(answer.texts.size(), 1);
        QCOMPARE(answer.busyWhileAsked, QList<bool> {false});
    }
    QVERIFY(!Answerer::busyShown());
}

// The dialog as a user sees it after choosing a package of each kind, kept for a look when
// KX_SCREENSHOT_DIR names a folder.
void tst_KxsGenerator::screenshot()
{
    const QString folder = qEnvironmentVariable("KX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("KX_SCREENSHOT_DIR is not set");
    for (int kind = 0; kind < 2; ++kind) {
        KxsGenerator gen;
        QVERIFY(open(gen, kind == 0 ? orderCodePackage() : templatePackage(), QStringLiteral("shot%1.zip").arg(kind)));
        child<QLineEdit>(gen, "lineEdit_destination")->setText(path(QStringLiteral("shot.kxs")));
        child<QLineEdit>(gen, "lineEdit_ordercode")->setText(ValidCode);
        gen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gen));
        QVERIFY(gen.grab().save(folder + QStringLiteral("/kxsgenerator%1.png").arg(kind)));
    }
}

QTEST_MAIN(tst_KxsGenerator)
#include "tst_kxsgenerator.moc"
