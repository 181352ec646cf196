// The box update's two sequences in their own thread, against a scripted answering side in the test's
// GUI thread: the order of the requests, the pre-update record, the waits and their texts, the clean-up,
// and the FTP path against a real FTP server.
#include "../boxtestpackage.h"

#include "devicelink/ftpclient.h"
#include "firmware/boxfirmwareupdate.h"
#include "firmware/boxpackage.h"
#include "ftptestserver.h"
#include "base/appglobals.h"

#include <QSettings>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// The relay's usual answer to the valids request. The menu is built from its type and counts;
// menuStructureFailures_data() has the texts that are not enough for that.
const QString Validation = QStringLiteral("Ordercode:KX451-AB-R Type:KXF35 DI:16 DO:8 ARC:1");
// A line with a $REQUIRED_ marker is kept or dropped according to the marker's number. With DI:16
// in Validation the DI16 line stays and the DI32 line goes. HSI3 stays and HSO4 goes, although
// Validation has no count under either name.
const QByteArray Template = "<?xml version=\"1.0\"?>\n"
                            "<menustruct>\n"
                            "  <item>DI16</item> <!-- $REQUIRED_DI:16$ -->\n"
                            "  <item>DI32</item> <!-- $REQUIRED_DI:32$ -->\n"
                            "  <item>HSI3</item> <!-- $REQUIRED_HSI:3$ -->\n"
                            "  <item>HSO4</item> <!-- $REQUIRED_HSO:4$ -->\n"
                            "  <item>ZERO</item> <!-- $REQUIRED_DO:0$ -->\n"
                            "</menustruct>\n";
// What must come out of Template for Validation. A kept line loses its marker and the blank before
// it, except that the marker with the number 0 stays in the text as it is.
const QByteArray Menu = "<?xml version=\"1.0\"?>\n"
                        "<menustruct>\n"
                        "  <item>DI16</item>\n"
                        "  <item>HSI3</item>\n"
                        "  <item>ZERO</item> <!-- $REQUIRED_DO:0$ -->\n"
                        "</menustruct>\n";
// The old sequence's shell commands are compared word for word. This one makes the uploaded parcel
// executable and deletes the previous error file. The parts are joined by &&, so a failing part
// stops the rest.
const QString OldPrepare = QStringLiteral(
    "fw_setenv update_flags && chmod +x /home/firmware/ftp/parcel && rm -f /home/firmware/ftp/preupdate.error");
// The closing & puts the subshell in the background, so the command returns at once. The exit code
// reaches preupdate.error only when parcel has ended, so it has to be fetched later.
const QString OldStart = QStringLiteral(
    "(/home/firmware/ftp/parcel /home/firmware/ftp/fw.box; echo $? > /home/firmware/ftp/preupdate.error) &");
const QString FtpUser = QStringLiteral("relayuser");
const QString FtpPassword = QStringLiteral("fw-pass");

using Update = BoxFirmwareUpdate;

// The GUI side as the firmware dialog would be: every request is logged in order and answered as scripted.
class Relay : public QObject
{
public:
    // Connects the update's signals to lambdas that note them and, for requests, answer through
    // the static answer functions. This object stays in the test's thread while the update is
    // moved to another one, so the automatic connections queue the calls and the lambdas run in
    // the test's event loop. Lambdas as receivers need no Q_OBJECT here.
    explicit Relay(Update *update)
    {
        connect(update, &Update::infoMessage, this, [this](const QString &text) { infos << text; });
        connect(update, &Update::errorOccurred, this, [this](const QString &text) { errors << text; });
        connect(update, &Update::cleanUpDone, this, [this] { ++cleanUps; });
        connect(update, &Update::uacFileCheckEmptyRequired, this,
            [this] { log(QStringLiteral("uac check"), Update::UacCheckRequest, uacEmpty); });
        connect(update, &Update::uacFileGetRequired, this,
            [this] { log(QStringLiteral("uac copy"), Update::UacCopyRequest, false); });
        connect(update, &Update::kxsFileGetRequired, this,
            [this] { log(QStringLiteral("kxs"), Update::KxsFileRequest, true); });
        // This answer carries a text and a success mark, so it bypasses log() and has to look into
        // silent itself.
        connect(update, &Update::validsSetRequired, this, [this] {
            requests << QStringLiteral("valids");
            if (!silent.contains(QStringLiteral("valids")))
                Update::answerValids(validation, validsSuccess);
        });
        connect(update, &Update::linuxCommandExecuteRequired, this, [this](const QString &command) {
            commands << command;
            log(QStringLiteral("command"), Update::CommandRequest, true);
        });
        // The raw bytes are copied out of the request, so that a test can compare them after the
        // update is gone.
        connect(update, &Update::preupdateRequired, this, [this](const tunedesk_preupdate_req_t &request) {
            preupdate = QByteArray(reinterpret_cast<const char *>(request.data), int(sizeof request.data));
            log(QStringLiteral("preupdate"), Update::PreupdateRequest, true);
        });
        connect(update, &Update::sendFileRequired, this,
            [this](const std::shared_ptr<QByteArray> &content, const QString &name) {
                // The content is recorded before the answer is chosen, so a refused file appears
                // in files as well.
                files << qMakePair(name, *content);
                log(QStringLiteral("send ") + name, Update::SendFileRequest, name != refusedFile);
            });
        // Unanswered rounds do not enter requests either: with connectedRounds at 3, the fourth
        // request is the first one logged and answered.
        connect(update, &Update::disconnectionRequired, this, [this] {
            // The relay stays connected for some rounds: those requests get no answer.
            if (++disconnectionRounds > connectedRounds)
                log(QStringLiteral("disconnection"), Update::DisconnectionRequest, true);
        });
        connect(update, &Update::receiveFileRequired, this,
            [this](const QString &name, dbs_file_id_type folder, const QString &path) {
                // The folder is logged as its number. Fetches do not go through log(), so silent
                // has no effect on them.
                requests << QStringLiteral("receive %1 %2").arg(name).arg(folder);
                fetchPaths << path;
                // The inner block closes the file before the answer goes out, so its whole content
                // is on disk when the update resumes.
                if (!errorFile.isEmpty()) {
                    QFile file(path);
                    if (file.open(QIODevice::WriteOnly))
                        file.write(errorFile);
                }
                Update::answer(Update::ReceiveFileRequest, fetchAnswer);
            });
        // The value in this answer does not mean success or failure: false leads to the normal
        // closing text, true to the one checked in skipMark().
        connect(update, &Update::connectionRequired, this,
            [this] { log(QStringLiteral("connection"), Update::ConnectionRequest, skip); });
        // Backing up and writing back share one request kind; only the logged text tells them
        // apart.
        connect(update, &Update::downgradeBackupRequired, this,
            [this] { log(QStringLiteral("backup"), Update::DowngradeRequest, true); });
        connect(update, &Update::downgradeWriteBackEverythingRequired, this,
            [this] { log(QStringLiteral("write back"), Update::DowngradeRequest, true); });
    }

    // The requests without the polls of the relay's error file and with one disconnection request per wait.
    QStringList order() const
    {
        QStringList result;
        for (const QString &request : requests) {
            if (request.startsWith(QLatin1String("receive ")))
                continue;
            // Only neighbouring disconnection entries are merged: three in a row become one, while
            // the old sequence's two "command" entries both stay.
            if (request == QLatin1String("disconnection") && !result.isEmpty() && result.last() == request)
                continue;
            result << request;
        }
        return result;
    }
    QByteArray file(const QString &name) const
    {
        for (const auto &f : files)
            if (f.first == name)
                return f.second;
        // Must differ from an empty array, because an empty menu file is something the update does
        // send.
        return QByteArray("<not sent>");
    }

    // The script.
    QString validation = Validation;
    bool validsSuccess = true;
    // The answer to "uac check"; true makes the old sequence leave out "uac copy".
    bool uacEmpty = false;
    int connectedRounds = 0;
    QByteArray errorFile; // written to the fetch's path when not empty
    bool fetchAnswer = false;
    // The bare file name, without the "send " that precedes it in the log. Left empty, no file is
    // refused.
    QString refusedFile;
    bool skip = false;
    QStringList silent; // requests left unanswered

    // What happened.
    QStringList requests;
    QStringList commands;
    QStringList infos;
    QStringList errors;
    QStringList fetchPaths;
    QList<QPair<QString, QByteArray>> files;
    QByteArray preupdate;
    int cleanUps = 0;
    int disconnectionRounds = 0;

private:
    void log(const QString &request, Update::Request kind, bool result)
    {
        requests << request;
        // Silence can be given as the first word or as the whole text: "send" mutes all files,
        // while "uac check" leaves "uac copy" answered. The request has been logged by then, so a
        // muted one still shows in requests.
        if (!silent.contains(request.section(QLatin1Char(' '), 0, 0)) && !silent.contains(request))
            Update::answer(kind, result);
    }
};

} // namespace

// The tests share one set of keys and two temporary directories. A test writes a package, lets a
// Relay script the answers, hands both to run(), and then compares what the Relay recorded, since
// the update itself no longer exists by that time.
class tst_BoxFirmwareUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void newFirmwareSequence_data();
    void newFirmwareSequence();
    void oldFirmwareSequence();
    void downgraderOnOldFirmware();
    void skipMark();
    void refusedFileHalfway();
    void sendOutlivesItsWait();
    void menuStructureFailures_data();
    void menuStructureFailures();
    void timeOuts_data();
    void timeOuts();
    void preupdateErrorFile_data();
    void preupdateErrorFile();
    void ftpPath_data();
    void ftpPath();

private:
    struct Contents
    {
        // Small enough for the C heap's per-thread caches: a freed buffer is written over at once, so a
        // member that still pointed at one would show it.
        QByteArray firmware = boxtest::randomBytes(1000);
        QByteArray parcel = boxtest::randomBytes(600);
    };
    QString writePackage(const QByteArray &meta, bool withMeta = true, const QByteArray &menuTemplate = Template);
    std::unique_ptr<Update> newUpdate(int parcelVersion = 0, bool fileTransfer = true);
    // Runs one sequence in a thread of its own until it has cleaned up and the thread has ended.
    void run(std::unique_ptr<Update> &update, Relay &relay, const std::function<void(Update *)> &start);

    std::unique_ptr<boxtest::Keys> keys;
    QTemporaryDir dir;
    QTemporaryDir work;
    Contents contents;
    int written = 0;
};

void tst_BoxFirmwareUpdate::initTestCase()
{
    setProductName(QStringLiteral("Kalvento"));
    keys = std::make_unique<boxtest::Keys>();
    QVERIFY(dir.isValid());
    QVERIFY(work.isValid());
}

void tst_BoxFirmwareUpdate::cleanupTestCase()
{
    keys.reset();
}

// Qt Test calls this before each test function and each data row. The work directory is shared, so
// a menu file left by a downgrade would otherwise break the check that other updates write none.
void tst_BoxFirmwareUpdate::init()
{
    QFile::remove(work.filePath(QStringLiteral("preupdate.error")));
    QFile::remove(work.filePath(QStringLiteral("menustruct-new.xml")));
}

// meta.txt and the menu template go in as plain members, the firmware and the parcel as encoded
// ones. The template is stored under the member name for KXF35 in every package, so a device of
// another type finds none. Callers take an empty path as a failure to write.
QString tst_BoxFirmwareUpdate::writePackage(const QByteArray &meta, bool withMeta, const QByteArray &menuTemplate)
{
    boxtest::Package package;
    if (withMeta)
        package.plain << qMakePair(QStringLiteral("meta.txt"), meta);
    package.plain << qMakePair(BoxPackage::templateMember(QStringLiteral("KXF35")), menuTemplate);
    package.encoded
        = {{QStringLiteral("fw.box"), contents.firmware}, {QStringLiteral("tools/parcel"), contents.parcel}};
    return boxtest::writeNumbered(*keys, package, dir, written);
}

// parcelVersion is the version the relay already has; the new sequence compares it with the
// package's. With fileTransfer false the files travel over FTP instead of the device protocol.
std::unique_ptr<Update> tst_BoxFirmwareUpdate::newUpdate(int parcelVersion, bool fileTransfer)
{
    auto update = std::make_unique<Update>();
    DeviceCapabilities relay;
    relay.parcelVersion = parcelVersion;
    relay.fileTransfer = fileTransfer;
    relay.featureFlags = 2;
    update->setRelayCapabilities(relay);
    update->setWorkDirectory(work.path());
    // Answers come within milliseconds; the limits only bound a failing run.
    Update::Limits &limits = update->limits;
    limits.kxsFile = limits.uacFile = limits.command = limits.preupdate = limits.backUp = limits.writeBack
        = limits.sendFile = limits.valids = 10000;
    // The wait for the answer to one disconnection request, in milliseconds; after it the update
    // asks again until the whole disconnection wait is used up.
    limits.disconnectionRound = 100;
    limits.errorFileFetch = 5000;
    limits.second = 20; // 180 s of disconnection wait: 3.6 s
    return update;
}

// Takes the update over: the caller's pointer is empty on return, so limits and connections must
// be set before the call and results read from the Relay.
void tst_BoxFirmwareUpdate::run(
    std::unique_ptr<Update> &update, Relay &relay, const std::function<void(Update *)> &start)
{
    QThread thread;
    // The Relay was connected before this move. That works because an automatic connection
    // compares the threads when a signal is emitted, not when the connection is made.
    update->moveToThread(&thread);
    thread.start();
    Update *object = update.get();
    // The queued call makes start run in the new thread. Called directly, the sequence would block
    // the test's own thread, which has to stay free to receive the requests and answer them.
    QMetaObject::invokeMethod(
        object, [object, start] { start(object); }, Qt::QueuedConnection);
    QDeadlineTimer deadline(30000);
    // cleanUps is raised by a lambda that runs inside qWait(), in this same thread, so reading it
    // needs no lock.
    while (relay.cleanUps == 0 && !deadline.hasExpired())
        QTest::qWait(5);
    thread.quit();
    // A run that hangs is answered "no" until it ends, so that a failing test still stops its thread.
    while (!thread.wait(10)) {
        // Queued requests are delivered first and get their scripted answers. The "no" for each
        // kind then releases whichever wait is left, without having to know which one it is.
        QCoreApplication::processEvents();
        for (int kind = 0; kind < Update::RequestKinds; ++kind)
            Update::answer(Update::Request(kind), false);
    }
    // Whatever the update emitted before its thread ended is delivered now.
    QCoreApplication::processEvents();
    // Deleted only after the thread has finished, because an object must not be destroyed from
    // outside while its thread may still be handling its events.
    update.reset();
    // A failure here returns from this helper only; the calling test goes on to its own
    // comparisons.
    QVERIFY2(relay.cleanUps > 0, "the run did not end");
}

// requestFlags is the flag byte expected in the pre-update request: 8 when the parcel is sent, 16
// for a downgrader, and 32 taken over from the caller's flags. A full update that also sends the
// parcel gives 32 + 8 = 40.
void tst_BoxFirmwareUpdate::newFirmwareSequence_data()
{
    QTest::addColumn<QByteArray>("meta");
    QTest::addColumn<bool>("withMeta");
    QTest::addColumn<int>("relayParcel");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<uint>("requestFlags");
    QTest::addColumn<QString>("connectionWait");

    const QStringList sends = {QStringLiteral("send fw.box"), QStringLiteral("send menustruct-new.xml")};
    const QStringList after
        = {QStringLiteral("preupdate"), QStringLiteral("disconnection"), QStringLiteral("connection")};
    const QStringList withParcel
        = QStringList {QStringLiteral("valids")} + sends + QStringList {QStringLiteral("send parcel")} + after;
    const QStringList withoutParcel = QStringList {QStringLiteral("valids")} + sends + after;
    const QString normalWait = QStringLiteral("Waiting connection (360s)");

    // The package's version 3 is above the relay's 2, so the parcel goes along. In the next two
    // rows the relay has 3 and 7, and an equal or higher version leaves it out.
    QTest::newRow("parcel sent") << QByteArray("PARCEL_VERSION 3\n") << true << 2 << 0u << withParcel << 8u
                                 << normalWait;
    QTest::newRow("the relay's parcel is as new")
        << QByteArray("PARCEL_VERSION 3\n") << true << 3 << 0u << withoutParcel << 0u << normalWait;
    QTest::newRow("the relay's parcel is newer")
        << QByteArray("PARCEL_VERSION 3\n") << true << 7 << 0u << withoutParcel << 0u << normalWait;
    QTest::newRow("full update") << QByteArray("PARCEL_VERSION 3\n") << true << 5 << 32u << withoutParcel << 32u
                                 << normalWait;
    QTest::newRow("full update with parcel")
        << QByteArray("PARCEL_VERSION 3\n") << true << 1 << 32u << withParcel << 40u << normalWait;
    // A package without meta.txt is still installed: the menu is built and no parcel is sent.
    QTest::newRow("no meta.txt") << QByteArray() << false << 0 << 0u << withoutParcel << 0u << normalWait;
    // No valids request is expected, as there is no menu to build, but a menu file is still sent,
    // with no content.
    QTest::newRow("the relay builds its menu")
        << QByteArray("MKMENU_VERSION 1\n") << true << 0 << 0u << sends + after << 0u << normalWait;
    // The backup comes before even the valids request, and the write-back follows the
    // reconnection, for which 480 s are allowed instead of 360 s. The relay's version 9 keeps the
    // parcel out.
    QTest::newRow("downgrader") << QByteArray("DOWNGRADER 1\nPARCEL_VERSION 3\n") << true << 9 << 0u
                                << QStringList {QStringLiteral("backup")} + withoutParcel
            + QStringList {QStringLiteral("write back")}
                                << 16u << QStringLiteral("Waiting connection (480s)");
}

void tst_BoxFirmwareUpdate::newFirmwareSequence()
{
    QFETCH(QByteArray, meta);
    QFETCH(bool, withMeta);
    QFETCH(int, relayParcel);
    QFETCH(uint, flags);
    QFETCH(uint, requestFlags);

    const QString path = writePackage(meta, withMeta);
    QVERIFY(!path.isEmpty());
    auto update = newUpdate(relayParcel);
    Relay relay(update.get());
    run(update, relay,
        [path, flags](Update *u) { u->updateFromNewFirmware(path, QStringLiteral("127.0.0.1"), flags); });

    QVERIFY2(relay.errors.isEmpty(), qPrintable(relay.errors.join(QLatin1Char('\n'))));
    QCOMPARE(relay.cleanUps, 1);
    QTEST(relay.order(), "order");
    QCOMPARE(relay.infos.constLast(), QStringLiteral("Firmware update complete"));
    QFETCH(QString, connectionWait);
    QVERIFY2(relay.infos.contains(connectionWait), qPrintable(relay.infos.join(QLatin1Char('\n'))));
    QVERIFY(relay.infos.contains(QStringLiteral("Waiting disconnection (180s)")));

    // The files, as sent.
    QCOMPARE(relay.file(QStringLiteral("fw.box")), contents.firmware);
    const bool menuBuilt = !meta.contains("MKMENU_VERSION 1");
    QCOMPARE(relay.file(QStringLiteral("menustruct-new.xml")), menuBuilt ? Menu : QByteArray(""));
    if (!menuBuilt)
        QVERIFY(relay.infos.contains(QStringLiteral("Skipping menustruct creation")));
    // The expected flag also decides whether a parcel must have arrived, so bit 8 and the actual
    // sending are checked against each other.
    const bool parcelSent = requestFlags & 8;
    QCOMPARE(relay.file(QStringLiteral("parcel")), parcelSent ? contents.parcel : QByteArray("<not sent>"));
    // The downgrade's write-back reads the menu from the work directory.
    QFile written(work.filePath(QStringLiteral("menustruct-new.xml")));
    if (meta.contains("DOWNGRADER 1")) {
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), Menu);
    } else {
        QVERIFY(!written.exists());
    }

    // The 264 bytes of the pre-update request; every byte not named is zero.
    QByteArray expected(264, '\0');
    // Seven bytes take in the terminating NUL of "fw.box".
    std::memcpy(expected.data(), "fw.box", 7);
    expected[124] = 1;
    // The BLAKE3 hashes fill bytes 128 to 159 and, with a parcel, 200 to 231. Replacing 32 bytes
    // by 32 keeps the length at 264 and the later offsets in place.
    expected.replace(128, 32, boxtest::blake3Of(contents.firmware));
    expected[196] = char(requestFlags);
    if (parcelSent)
        expected.replace(200, 32, boxtest::blake3Of(contents.parcel));
    QCOMPARE(relay.preupdate.size(), 264);
    QCOMPARE(relay.preupdate.toHex(), expected.toHex());
}

void tst_BoxFirmwareUpdate::oldFirmwareSequence()
{
    // start holds the requests expected before the part common to both cases, which begins with
    // valids.
    struct Case
    {
        const char *what;
        bool uacEmpty;
        QStringList start;
    } cases[] = {
        {"access file to copy", false,
            {QStringLiteral("uac check"), QStringLiteral("uac copy"), QStringLiteral("kxs")}},
        {"empty access file", true, {QStringLiteral("uac check"), QStringLiteral("kxs")}},
    };
    // Both cases run within one test function, so init() does not clear the work directory between
    // them.
    for (const Case &c : cases) {
        // The relay's parcel is newer still: the old sequence sends the package's in every case.
        const QString path = writePackage("PARCEL_VERSION 1\n");
        QVERIFY(!path.isEmpty());
        auto update = newUpdate(99);
        Relay relay(update.get());
        relay.uacEmpty = c.uacEmpty;
        run(update, relay, [path](Update *u) { u->updateFromOldFirmware(path, QStringLiteral("127.0.0.1")); });

        QVERIFY2(relay.errors.isEmpty(), qPrintable(relay.errors.join(QLatin1Char('\n'))));
        QCOMPARE(relay.cleanUps, 1);
        // The two "command" entries are OldPrepare and OldStart. They work on the uploaded files,
        // so they have to come after the three sends.
        const QStringList order = c.start
            + QStringList {QStringLiteral("valids"), QStringLiteral("send fw.box"),
                QStringLiteral("send menustruct-new.xml"), QStringLiteral("send parcel"), QStringLiteral("command"),
                QStringLiteral("command"), QStringLiteral("disconnection"), QStringLiteral("connection")};
        QCOMPARE(relay.order(), order);
        QCOMPARE(relay.commands, (QStringList {OldPrepare, OldStart}));
        QCOMPARE(relay.file(QStringLiteral("fw.box")), contents.firmware);
        QCOMPARE(relay.file(QStringLiteral("menustruct-new.xml")), Menu);
        QCOMPARE(relay.file(QStringLiteral("parcel")), contents.parcel);
        // Here the shell commands start the update on the relay, so no pre-update request may be
        // made as well.
        QVERIFY(relay.preupdate.isEmpty());
        QVERIFY(relay.infos.contains(QStringLiteral("Backing up files")));
        QVERIFY(relay.infos.contains(QStringLiteral("Executing pre-update command")));
        QVERIFY(relay.infos.contains(QStringLiteral("Waiting connection (360s)")));
        QCOMPARE(relay.infos.constLast(), QStringLiteral("Firmware update complete"));
    }
}

// The old sequence turns a downgrade package away before it asks the relay for anything, and still
// reports its clean-up once.
void tst_BoxFirmwareUpdate::downgraderOnOldFirmware()
{
    const QString path = writePackage("DOWNGRADER 1\n");
    QVERIFY(!path.isEmpty());
    auto update = newUpdate();
    Relay relay(update.get());
    run(update, relay, [path](Update *u) { u->updateFromOldFirmware(path, QStringLiteral("127.0.0.1")); });
    QCOMPARE(relay.errors, QStringList {QStringLiteral("This file is meant for downgrading. Please use zip firmware")});
    QCOMPARE(relay.cleanUps, 1);
    QCOMPARE(relay.requests, QStringList());
}

// The run passes through the whole sequence, since skip alters only the answer to the last
// request. It counts as a good ending, with no error and a closing text of its own.
void tst_BoxFirmwareUpdate::skipMark()
{
    const QString path = writePackage("PARCEL_VERSION 1\n");
    QVERIFY(!path.isEmpty());
    auto update = newUpdate(1);
    Relay relay(update.get());
    relay.skip = true;
    run(update, relay, [path](Update *u) { u->updateFromNewFirmware(path, QStringLiteral("127.0.0.1"), 0); });
    QVERIFY(relay.errors.isEmpty());
    QCOMPARE(relay.cleanUps, 1);
    QCOMPARE(relay.infos.constLast(),
        QStringLiteral("Firmware update started by relay. It should be completed in a few minutes"));
}

void tst_BoxFirmwareUpdate::refusedFileHalfway()
{
    for (const bool newFirmware : {true, false}) {
        // Version 5 is above the relay's 1, so in either sequence the parcel would be the next
        // file. That the refused file is the last request shows that the run stopped there.
        const QString path = writePackage("PARCEL_VERSION 5\n");
        QVERIFY(!path.isEmpty());
        auto update = newUpdate(1);
        Relay relay(update.get());
        relay.refusedFile = QStringLiteral("menustruct-new.xml");
        run(update, relay, [path, newFirmware](Update *u) {
            if (newFirmware)
                u->updateFromNewFirmware(path, QStringLiteral("127.0.0.1"), 0);
            else
                u->updateFromOldFirmware(path, QStringLiteral("127.0.0.1"));
        });
        QCOMPARE(relay.errors, QStringList {QStringLiteral("Fail to send file menustruct-new.xml content")});
        QCOMPARE(relay.cleanUps, 1);
        QCOMPARE(relay.requests.constLast(), QStringLiteral("send menustruct-new.xml"));
        // Neither way of starting the update on the relay may have been taken: not the new
        // sequence's request and not the old one's commands.
        QVERIFY(relay.preupdate.isEmpty());
        QVERIFY(relay.commands.isEmpty());
    }
}

void tst_BoxFirmwareUpdate::sendOutlivesItsWait()
{
    // The device link keeps the firmware after the update gave up on the transfer, cleaned up and is gone.
    const QString path = writePackage("PARCEL_VERSION 0\n");
    QVERIFY(!path.isEmpty());
    auto update = newUpdate();
    // The transfer is never answered, so this is how long the run lasts before it gives up.
    update->limits.sendFile = 200;
    std::shared_ptr<QByteArray> held;
    Relay relay(update.get());
    relay.silent << QStringLiteral("send");
    // A second receiver of the same signal keeps the shared pointer of the first file, fw.box,
    // beyond the end of the update, as a transfer still in progress would.
    connect(update.get(), &Update::sendFileRequired, &relay,
        [&held](const std::shared_ptr<QByteArray> &content, const QString &) {
            if (!held)
                held = content;
        });
    run(update, relay, [path](Update *u) { u->updateFromNewFirmware(path, QStringLiteral("127.0.0.1"), 0); });
    QCOMPARE(relay.errors, QStringList {QStringLiteral("Fail to send file fw.box content due to timed out")});
    QCOMPARE(relay.cleanUps, 1);
    QVERIFY(held);
    // Blocks of the firmware's size are filled with 0x5A to take over memory that was freed with
    // the update. If the held array only pointed into such memory, the comparison would most
    // likely meet 0x5A instead of the firmware.
    std::vector<void *> reused;
    for (int i = 0; i < 64; ++i) {
        void *block = std::malloc(size_t(contents.firmware.size()));
        std::memset(block, 0x5A, size_t(contents.firmware.size()));
        reused.push_back(block);
    }
    // Compared while the filled blocks still exist, but verified only after they are freed,
    // because QVERIFY returns on failure and would leak them.
    const bool same = *held == contents.firmware;
    for (void *block : reused)
        std::free(block);
    QVERIFY(same);
}

void tst_BoxFirmwareUpdate::menuStructureFailures_data()
{
    QTest::addColumn<QString>("validation");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QByteArray>("menuTemplate");
    QTest::addColumn<QString>("error");

    // A type alone is not enough, and in the next row neither is a type with only the DI count:
    // the run ends before any file is sent.
    QTest::newRow("no DI and DO counts") << QStringLiteral("Ordercode:KX451-AB-R Type:KXF35") << true << Template
                                         << QStringLiteral("Fail to set valids");
    QTest::newRow("a DI count only") << QStringLiteral("Type:KXF35 DI:16") << true << Template
                                     << QStringLiteral("Fail to set valids");
    QTest::newRow("the relay gave none") << QStringLiteral("-1") << true << Template
                                         << QStringLiteral("Fail to set valids");
    // The text is the good one here, so the failure mark alone has to end the run.
    QTest::newRow("the relay reports failure")
        << Validation << false << Template << QStringLiteral("Fail to set valids");
    // writePackage() stores only the KXF35 template, so there is no member for KXG99. The error
    // must name the member that was looked for.
    QTest::newRow("no template for the device type")
        << QStringLiteral("Type:KXG99 DI:16 DO:8") << true << Template
        << QStringLiteral("Fail to find file menustruct/KXG99/KXG99-999DI-999DO-1ARC-menustruct.xml: (476-0-510) the "
                          "package lacks that member.");
    // Two markers on one line make the number unreadable. Lines are counted from 1, so the line
    // after the first newline is reported as 2.
    QTest::newRow("a number that cannot be read")
        << Validation << true << QByteArray("<a/>\n<b/> <!-- $REQUIRED_DI:1$ --> <!-- $REQUIRED_DO:1$ -->\n")
        << QStringLiteral("Fail to parse number at line 2");
}

void tst_BoxFirmwareUpdate::menuStructureFailures()
{
    QFETCH(QString, validation);
    QFETCH(bool, success);
    QFETCH(QByteArray, menuTemplate);
    // DOWNGRADER 0 does not make the package a downgrade: the list of requests compared below has
    // no backup in it.
    const QString path = writePackage("DOWNGRADER 0\n", true, menuTemplate);
    QVERIFY(!path.isEmpty());
    auto update = newUpdate();
    Relay relay(update.get());
    relay.validation = validation;
    relay.validsSuccess = success;
    run(update, relay, [path](Update *u) { u->updateFromNewFirmware(path, QStringLiteral("127.0.0.1"), 0); });
    QFETCH(QString, error);
    QCOMPARE(relay.errors, QStringList {error});
    QCOMPARE(relay.cleanUps, 1);
    // Nothing reaches the relay before the menu is built.
    QCOMPARE(relay.requests, QStringList {QStringLiteral("valids")});
}

// Each row mutes one request and expects the error text of that wait, so a wait reported under
// another's name would show. The rows with false use the old sequence, as the new one does not
// make those requests.
void tst_BoxFirmwareUpdate::timeOuts_data()
{
    QTest::addColumn<bool>("newFirmware");
    QTest::addColumn<QString>("silent");
    QTest::addColumn<QString>("error");

    QTest::newRow("valids") << true << QStringLiteral("valids")
                            << QStringLiteral("Fail to set valids due to timed out");
    QTest::newRow("send") << true << QStringLiteral("send")
                          << QStringLiteral("Fail to send file fw.box content due to timed out");
    QTest::newRow("pre-update") << true << QStringLiteral("preupdate")
                                << QStringLiteral("Fail pre-update due to timeout");
    QTest::newRow("disconnection") << true << QStringLiteral("disconnection")
                                   << QStringLiteral("Fail to wait for disconnection");
    QTest::newRow("connection") << true << QStringLiteral("connection")
                                << QStringLiteral("Fail to wait for connection");
    QTest::newRow("user-access check") << false << QStringLiteral("uac check")
                                       << QStringLiteral("Fail to check UAC file due to timed out");
    QTest::newRow("user-access copy") << false << QStringLiteral("uac copy")
                                      << QStringLiteral("Fail to copy UAC file due to timed out");
    QTest::newRow("settings file") << false << QStringLiteral("kxs")
                                   << QStringLiteral("Fail to get KXS file due to timed out");
    QTest::newRow("shell command") << false << QStringLiteral("command")
                                   << QStringLiteral("Fail to execute command due to timed out");
}

void tst_BoxFirmwareUpdate::timeOuts()
{
    QFETCH(bool, newFirmware);
    QFETCH(QString, silent);
    const QString path = writePackage("PARCEL_VERSION 0\n");
    QVERIFY(!path.isEmpty());
    auto update = newUpdate();
    Update::Limits &limits = update->limits;
    // backUp and writeBack keep their 10 s from newUpdate(), since no package in this test is a
    // downgrade.
    limits.kxsFile = limits.uacFile = limits.command = limits.preupdate = limits.sendFile = limits.valids = 300;
    // Rounds of 50 ms fit about seven times into the 360 ms that the whole disconnection wait
    // lasts here.
    limits.disconnectionRound = 50;
    limits.second = 2; // the waits of 180 s and 360 s: 360 ms and 720 ms
    Relay relay(update.get());
    // uacEmpty stays false; with true the "uac copy" row would never reach the request it mutes.
    relay.silent << silent;
    run(update, relay, [path, newFirmware](Update *u) {
        if (newFirmware)
            u->updateFromNewFirmware(path, QStringLiteral("127.0.0.1"), 0);
        else
            u->updateFromOldFirmware(path, QStringLiteral("127.0.0.1"));
    });
    QFETCH(QString, error);
    QCOMPARE(relay.errors, QStringList {error});
    QCOMPARE(relay.cleanUps, 1);
}

void tst_BoxFirmwareUpdate::preupdateErrorFile_data()
{
    QTest::addColumn<QByteArray>("leftOver"); // in the work directory before the update
    QTest::addColumn<QByteArray>("fetched"); // what each fetch writes
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("error");

    // A number other than 0 in the file ends the update and appears in the error text.
    QTest::newRow("the pre-update program failed")
        << QByteArray() << QByteArray("3\n") << true << QStringLiteral("Pre-update command failed (3)");
    // Neither 0 here nor text without a number in the next row counts as a failure; the update
    // goes on to wait for the relay to come back.
    QTest::newRow("exit code 0") << QByteArray() << QByteArray("0\n") << true << QString();
    QTest::newRow("not a number") << QByteArray() << QByteArray("segfault\n") << true << QString();
    QTest::newRow("the fetch failed") << QByteArray() << QByteArray("3\n") << false << QString();
    // The dialog's FTP branch answers true also when the relay has no such file: an old file in the work
    // directory must not pass for this update's result.
    QTest::newRow("a file of an earlier update") << QByteArray("1\n") << QByteArray() << true << QString();
}

void tst_BoxFirmwareUpdate::preupdateErrorFile()
{
    QFETCH(QByteArray, leftOver);
    if (!leftOver.isEmpty()) {
        // init() has just cleared the work directory, so the left-over is put there now. The block
        // closes the file before the update starts.
        QFile file(work.filePath(QStringLiteral("preupdate.error")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(leftOver);
    }
    const QString path = writePackage("PARCEL_VERSION 0\n");
    QVERIFY(!path.isEmpty());
    auto update = newUpdate();
    update->limits.disconnectionRound = 30;
    Relay relay(update.get());
    // Three rounds without an answer give the update time to poll for the error file before the
    // relay counts as disconnected.
    relay.connectedRounds = 3;
    QFETCH(QByteArray, fetched);
    QFETCH(bool, answer);
    // A fetch scripted to fail writes no file. In the left-over row nothing is written either, yet
    // the answer is true, so the run ends without an error only if the old code 1 is not taken for
    // a new result.
    relay.errorFile = answer ? fetched : QByteArray();
    relay.fetchAnswer = answer;
    run(update, relay, [path](Update *u) { u->updateFromNewFirmware(path, QStringLiteral("127.0.0.1"), 0); });

    QFETCH(QString, error);
    QCOMPARE(relay.errors, error.isEmpty() ? QStringList() : QStringList {error});
    QCOMPARE(relay.cleanUps, 1);
    QVERIFY(!relay.fetchPaths.isEmpty());
    for (const QString &fetchPath : qAsConst(relay.fetchPaths))
        QCOMPARE(fetchPath, work.path() + QStringLiteral("/preupdate.error"));
    // The 3 is the folder number that came with the request.
    QVERIFY(relay.requests.contains(QStringLiteral("receive preupdate.error 3")));
    if (error.isEmpty()) {
        QVERIFY(relay.requests.contains(QStringLiteral("connection")));
    } else {
        // The first fetch found the code: no further round, no reconnection.
        QCOMPARE(relay.requests.count(QStringLiteral("receive preupdate.error 3")), 1);
        QVERIFY(!relay.requests.contains(QStringLiteral("connection")));
    }
}

// The new sequence sends the parcel because 4 is above the relay's 0; the old one sends it
// whatever the version. When the relay builds its menu, the new sequence uploads no menu file over
// FTP, whereas over the device protocol it sends an empty one. The old sequence uploads an empty
// one here too.
void tst_BoxFirmwareUpdate::ftpPath_data()
{
    QTest::addColumn<bool>("newFirmware");
    QTest::addColumn<QByteArray>("meta");
    QTest::addColumn<bool>("menuSent");
    QTest::addColumn<bool>("parcelSent");

    QTest::newRow("new firmware") << true << QByteArray("PARCEL_VERSION 4\n") << true << true;
    QTest::newRow("new firmware, the relay builds its menu")
        << true << QByteArray("MKMENU_VERSION 3\n") << false << false;
    QTest::newRow("old firmware") << false << QByteArray("PARCEL_VERSION 0\n") << true << true;
    QTest::newRow("old firmware, the relay builds its menu")
        << false << QByteArray("MKMENU_VERSION 3\n") << true << true;
}

void tst_BoxFirmwareUpdate::ftpPath()
{
    QFETCH(bool, newFirmware);
    QFETCH(QByteArray, meta);
    QFETCH(bool, menuSent);
    QFETCH(bool, parcelSent);

    {
        // The user name is stored in the application settings, the password only set for the
        // session. Leaving the block destroys the QSettings object, which writes the value out
        // before the run begins.
        QSettings settings;
        settings.beginGroup(QStringLiteral("SettingsDialog"));
        settings.setValue(QStringLiteral("ftpuser"), FtpUser);
    }
    FtpClient::setSessionPassword(FtpPassword);
    FtpTestServer server;
    QVERIFY2(server.start(FtpUser, FtpPassword), qPrintable(server.errorString()));
    // The uploads land in ftp below the server's root. The directory has to be there beforehand;
    // the second half of this test shows the failure without it.
    QVERIFY(QDir(server.root()).mkpath(QStringLiteral("ftp")));

    const QString path = writePackage(meta);
    QVERIFY(!path.isEmpty());
    // The relay reports no file transfer, which is what sends the files over FTP.
    auto update = newUpdate(0, false);
    update->setFtpPort(server.port());
    Relay relay(update.get());
    run(update, relay, [path, newFirmware](Update *u) {
        if (newFirmware)
            u->updateFromNewFirmware(path, QStringLiteral("127.0.0.1"), 0);
        else
            u->updateFromOldFirmware(path, QStringLiteral("127.0.0.1"));
    });
    QVERIFY2(relay.errors.isEmpty(), qPrintable(relay.errors.join(QLatin1Char('\n'))));
    QCOMPARE(relay.cleanUps, 1);
    QVERIFY(relay.files.isEmpty()); // nothing over the device protocol

    // The replacement text tells a file that was never uploaded from one uploaded with no content.
    const auto stored = [&server](const char *name) {
        QFile file(server.path(QStringLiteral("ftp/") + QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    QCOMPARE(stored("fw.box"), contents.firmware);
    QCOMPARE(stored("menustruct-new.xml"),
        menuSent ? (meta.startsWith("MKMENU") ? QByteArray("") : Menu) : QByteArray("<missing>"));
    QCOMPARE(stored("parcel"), parcelSent ? contents.parcel : QByteArray("<missing>"));
    // Only the files move to FTP: the new sequence still makes its pre-update request over the
    // device protocol, with flag 8 when the parcel was uploaded.
    QCOMPARE(bool(relay.preupdate.size()), newFirmware);
    // The old sequence leaves preupdate empty, and at(196) on an empty array would be out of
    // range, hence the test before it.
    QCOMPARE(relay.preupdate.isEmpty() ? 0 : int(relay.preupdate.at(196)), parcelSent && newFirmware ? 8 : 0);

    // A server that takes nothing: the first file's failure ends the run.
    QVERIFY(QDir(server.path(QStringLiteral("ftp"))).removeRecursively());
    // run() destroyed the first update, so a new one is needed. Package and server are used again;
    // only the target directory is gone.
    auto failing = newUpdate(0, false);
    failing->setFtpPort(server.port());
    Relay refused(failing.get());
    run(failing, refused, [path, newFirmware](Update *u) {
        if (newFirmware)
            u->updateFromNewFirmware(path, QStringLiteral("127.0.0.1"), 0);
        else
            u->updateFromOldFirmware(path, QStringLiteral("127.0.0.1"));
    });
    QCOMPARE(refused.errors.size(), 1);
    // Only the fixed beginning is compared; what follows the bracket is left open.
    QVERIFY2(refused.errors.at(0).startsWith(QStringLiteral("Fail to put firmware file: Network error: (")),
        qPrintable(refused.errors.at(0)));
    // The password must not appear in the text that is reported.
    QVERIFY2(!refused.errors.at(0).contains(FtpPassword), qPrintable(refused.errors.at(0)));
    QCOMPARE(refused.cleanUps, 1);
    // After a failed upload the relay must not be told to start the update.
    QVERIFY(refused.preupdate.isEmpty());
}

// The tests need an event loop for queued signals but no windows, so a QCoreApplication is enough.
// The test class with Q_OBJECT is declared in this source file, so its moc output has to be
// included after it.
QTEST_GUILESS_MAIN(tst_BoxFirmwareUpdate)
#include "tst_boxfirmwareupdate.moc"
