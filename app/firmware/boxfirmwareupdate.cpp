/*
 * Updates the relay's firmware from a package file, as one blocking sequence in the calling
 * thread. A relay step emits a signal and sleeps in ask() until answer() or answerValids() wakes
 * it from another thread, or until its limit passes. Both sequences read the package, prepare the
 * menu, send the files, start the update and wait for the relay to go and come back. Failures go
 * through fail(), whose signal runs cleanUp() directly, so a sequence just returns on false.
 * begin() must come first, as it makes that connection.
 */
#include "boxfirmwareupdate.h"

#include "boxpackage.h"

#include "devicelink/ftpclient.h"
#include "base/appglobals.h"
#include "base/checkedsave.h"

#include "common/kxerror.h"
#include "zip/kxzip.h"

#include <blake3.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <cstdlib>
#include <cstring>

using namespace BoxPackage;

namespace {

// kxbox_get_contents: the member decoded (obfuscation envelope opened, bzip2 unpacked) and the buffer
// handed over to the caller, who frees it.
constexpr uint32_t ContentsTaken = KXBOX_FILE_TAKE | KXBOX_FILE_BZIP2 | KXBOX_FILE_OBFUSCATE;
// Pins the combined value, so a changed flag in the package library stops the build here instead
// of altering how members are read.
static_assert(ContentsTaken == 0x9800, "member read flags");

// The pre-update request's fields and flags.
constexpr int RequestNameOffset = 0;
// The fields must not overlap. The name with its closing zero has 124 bytes; a 32-byte BLAKE3 hash
// from 128 ends at 160, before the flags at 196, and one from 200 ends at 232, within the record's
// 264 bytes.
constexpr int RequestVersionOffset = 124;
constexpr int RequestFirmwareHashOffset = 128;
constexpr int RequestFlagsOffset = 196;
constexpr int RequestParcelHashOffset = 200;
constexpr quint32 ParcelSentFlag = 8;
constexpr quint32 DowngraderFlag = 16;

constexpr int ErrorFileBytes = 64; // "echo $?" writes a few digits

// Joined with &&, so a failing step fails the whole command. Removing preupdate.error keeps
// waitForDisconnection from fetching the exit code of an earlier run.
const char OldFirmwarePrepare[]
    = "fw_setenv update_flags && chmod +x /home/firmware/ftp/parcel && rm -f /home/firmware/ftp/preupdate.error";
// The closing & puts the group in the background, so the command returns while the parcel is still
// running. Its exit code lands in preupdate.error, which waitForDisconnection fetches. The paths
// must match the names under which updateFromOldFirmware sends the files.
const char OldFirmwareStart[]
    = "(/home/firmware/ftp/parcel /home/firmware/ftp/fw.box; echo $? > /home/firmware/ftp/preupdate.error) &";

// One set per request kind, process-wide: only one update runs at a time, and an answer that comes after
// the update object is gone finds its state still there.
struct Handshake
{
    // Guards the three values below and is the mutex that waiting on woken releases.
    QMutex mutex;
    QWaitCondition woken;
    bool done = false;
    bool result = false;
    QString text;
};

// The kind indexes the array directly, so it must lie from 0 to RequestKinds - 1; answer() tests
// that before it calls.
Handshake &handshake(BoxFirmwareUpdate::Request kind)
{
    static Handshake all[BoxFirmwareUpdate::RequestKinds];
    return all[kind];
}

} // namespace

// The relay's capabilities are copied once, here. The relay disconnects and reconnects during an
// update, and changes to the shared record must not switch the transfer path halfway. An object
// created before the capability reply was published works with the older record.
BoxFirmwareUpdate::BoxFirmwareUpdate(QObject *parent)
    : QObject(parent)
    , relay(deviceCapabilities())
    , workDir(workDirectory())
{
    kxbox_init(&box);
    // A signal queued to another thread carries copies of its arguments, which Qt can make only
    // for registered types.
    qRegisterMetaType<tunedesk_preupdate_req_t>("tunedesk_preupdate_req_t");
    qRegisterMetaType<std::shared_ptr<QByteArray>>("std::shared_ptr<QByteArray>");
    qRegisterMetaType<dbs_file_id_type>("dbs_file_id_type");
}

BoxFirmwareUpdate::~BoxFirmwareUpdate()
{
    // A run that never ended (or never began) still gives back what it holds.
    kxbox_free(&box);
    freeContentBuffers();
}

// ---- handshakes ----

template<typename Emit>
BoxFirmwareUpdate::Answer BoxFirmwareUpdate::ask(
    Request kind, qint64 limit, Emit emitRequest, bool *result, QString *text)
{
    // As the signal is emitted with the mutex held, its slot must not answer directly in this
    // thread: answer() would block on the same mutex. The connection has to be queued or lead to
    // another thread.
    Handshake &state = handshake(kind);
    // Held from before the request until the wait releases it: the answer cannot slip in between.
    QMutexLocker lock(&state.mutex);
    // The state is shared by the whole process, so the answer to an earlier request of this kind
    // has to be cleared first.
    state.done = false;
    state.result = false;
    state.text.clear();
    emitRequest();
    // A negative limit waits for ever. The deadline is a fixed point in time, so waking up without
    // an answer does not lengthen the wait.
    const QDeadlineTimer deadline = limit < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(limit);
    while (!state.done && state.woken.wait(&state.mutex, deadline)) { }
    // The flag decides, not the result of the wait, so an answer that arrives right at the
    // deadline still counts. On a time-out the caller's result and text stay untouched.
    if (!state.done)
        return Answer::TimedOut;
    if (result)
        *result = state.result;
    if (text)
        *text = state.text;
    return Answer::Answered;
}

// For steps where a false answer is a failure: silence reports timeoutText, false reports
// failureText. Steps where the flag means something else, such as copyUacFile and
// waitForConnection, call ask() themselves.
template<typename Emit>
bool BoxFirmwareUpdate::askStep(
    Request kind, qint64 limit, const QString &timeoutText, const QString &failureText, Emit emitRequest)
{
    bool result = false;
    if (ask(kind, limit, emitRequest, &result) == Answer::TimedOut)
        return fail(timeoutText);
    if (!result)
        return fail(failureText);
    return true;
}

// To be called from a thread other than the one waiting in ask(). Result and done are set under
// one lock, so the waiter sees them together. A kind out of range is ignored.
void BoxFirmwareUpdate::answer(Request kind, bool result)
{
    if (kind < 0 || kind >= RequestKinds)
        return;
    Handshake &state = handshake(kind);
    QMutexLocker lock(&state.mutex);
    state.result = result;
    state.done = true;
    state.woken.wakeAll();
}

// The counterpart of answer() for ValidsRequest, which also brings the text from which
// createMenuStructure learns the relay's hardware.
void BoxFirmwareUpdate::answerValids(const QString &validation, bool success)
{
    Handshake &state = handshake(ValidsRequest);
    QMutexLocker lock(&state.mutex);
    state.text = validation;
    state.result = success;
    state.done = true;
    state.woken.wakeAll();
}

// The signal is emitted before the return, so during a run cleanUp() has already freed the box and
// the buffers when the caller gets false. Pointers into the package must not be used after this
// call.
bool BoxFirmwareUpdate::fail(const QString &text)
{
    emit errorOccurred(text);
    return false;
}

// ---- the package ----

bool BoxFirmwareUpdate::readPackage(const QString &path)
{
    emit infoMessage(tr("Processing firmware file"));
    int result = uplink_add_brand_keys(&box);
    if (result != 0)
        return fail(tr("Fail to add key: ") + errorText(SiteAddKeys, result));
    // Brand signatures alone do not make firmware: the box must carry a signature by a firmware key and
    // say in its signed meta flags that it is firmware, or nothing of it is read.
    result = kxbox_require_firmware(&box);
    // Skipped when the demand for a firmware signature could not be set, so the file is never read
    // without it.
    if (result == 0)
        result = kxbox_read_file(&box, path.toUtf8().constData(), nullptr);
    if (result != 0) {
        // A missing signature and an unfit meta flag get the same wording; the error text behind
        // it tells them apart.
        const int error = kx_error_number(result);
        if (error == KXBOX_ERR_NO_SIGNATURE || error == KXBOX_ERR_META_FLAG)
            return fail(tr("Fail to read firmware file: No valid signature ") + errorText(SiteReadSignature, result));
        return fail(tr("Fail to read firmware file: ") + errorText(SiteRead, result));
    }
    return true;
}

bool BoxFirmwareUpdate::readMeta()
{
    // Reset here because cleanUp() leaves it alone, and a package without a meta member returns
    // before it is set.
    downgrader = false;
    zip_entry *entry = nullptr;
    int result = zip_find_file(&box.archive, MetaMember, &entry);
    // Such a package is accepted. The version fields then keep what they held, which is 0 after a
    // cleanUp().
    if (result == ZIP_NO_FILE)
        return true;
    if (result != 0)
        return fail(tr("Fail to find meta file: ") + errorText(SiteMetaFind, result));
    uint8_t *data = nullptr;
    uint32_t size = 0;
    result = kxbox_get_contents(&box, entry, 0, &data, &size);
    if (result != 0)
        return fail(tr("Fail to get meta file contents: ") + errorText(SiteMetaContents, result));
    // Has to come before the size is narrowed to int for the parser.
    if (qint64(size) > limits.memberBytes)
        return fail(tr("Fail to find file %1: Potentially truncating sizes (%2)")
                        .arg(QLatin1String(MetaMember), QString::number(size)));

    // The bytes stay the package's; they are parsed before anything can free them.
    const Meta meta = parseMeta(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    if (meta.refused)
        return fail(tr("%1 version too old. Please update %1.").arg(productName()));
    parcelVersion = meta.parcelVersion;
    downgrader = meta.downgrader;
    mkmenuVersion = meta.mkmenuVersion;
    return true;
}

// Reads one member whole. The flags decide who owns the bytes: with KXBOX_FILE_TAKE the buffer
// goes into contentBuffers and lives until freeContentBuffers(), without it the bytes belong to
// the box and must not be used after freeBox(). The two site numbers show in the error text which
// step failed.
bool BoxFirmwareUpdate::memberContents(
    const QString &name, uint32_t flags, int findSite, int contentsSite, uint8_t **data, uint32_t *size)
{
    const QByteArray memberName = name.toUtf8();
    zip_entry *entry = nullptr;
    int result = zip_find_file(&box.archive, memberName.constData(), &entry);
    if (result != 0)
        return fail(tr("Fail to find file %1: ").arg(name) + errorText(findSite, result));
    *data = nullptr;
    *size = 0;
    result = kxbox_get_contents(&box, entry, flags, data, size);
    // A buffer handed over is ours to free, even from a read that failed.
    if ((flags & KXBOX_FILE_TAKE) && *data)
        contentBuffers.push_back(*data);
    if (result != 0)
        return fail(tr("Fail to get file %1 contents: ").arg(name) + errorText(contentsSite, result));
    if (qint64(*size) > limits.memberBytes)
        return fail(tr("Fail to find file %1: Potentially truncating sizes (%2)").arg(name, QString::number(*size)));
    return true;
}

// Hands out the decoded member and, if hash is not null, writes BLAKE3_OUT_LEN bytes there. The
// hash covers the decoded bytes, the same ones that are sent, not the packed form in the archive.
bool BoxFirmwareUpdate::readMember(const QString &name, QByteArray &content, quint8 *hash)
{
    uint8_t *buffer = nullptr;
    uint32_t size = 0;
    if (!memberContents(name, ContentsTaken, SiteMemberFind, SiteMemberContents, &buffer, &size))
        return false;

    if (hash) {
        blake3_hasher hasher;
        blake3_hasher_init(&hasher);
        blake3_hasher_update(&hasher, buffer, size);
        blake3_hasher_finalize(&hasher, hash, BLAKE3_OUT_LEN);
    }
    // A copy that owns its bytes: a transfer that outlives its wait still reads live memory after the
    // buffers are freed.
    content = QByteArray(reinterpret_cast<const char *>(buffer), int(size));
    return true;
}

bool BoxFirmwareUpdate::menuStructure(const std::shared_ptr<QByteArray> &out)
{
    // A non-zero version means success without asking the relay; out stays empty.
    if (mkmenuVersion != 0) {
        emit infoMessage(tr("Skipping menustruct creation"));
        return true;
    }
    return createMenuStructure(out);
}

// Has the relay set its valids, reads its hardware from the answer, picks the template for that
// device type and keeps what fits. The template comes from the box, so this must run before
// freeBox().
bool BoxFirmwareUpdate::createMenuStructure(const std::shared_ptr<QByteArray> &out)
{
    emit infoMessage(tr("Creating menustruct file"));
    bool success = false;
    QString validation;
    const auto request = [this] { emit validsSetRequired(); };
    if (ask(ValidsRequest, limits.valids, request, &success, &validation) == Answer::TimedOut)
        return fail(tr("Fail to set valids due to timed out"));
    RelayHardware hardware;
    if (!success || !parseValidationText(validation, &hardware))
        return fail(tr("Fail to set valids"));

    // The template's bytes stay the package's: they are filtered before anything can free them.
    uint8_t *data = nullptr;
    uint32_t size = 0;
    if (!memberContents(templateMember(hardware.deviceType), 0, SiteTemplateFind, SiteTemplateContents, &data, &size))
        return false;

    int badLine = 0;
    QByteArray menu;
    if (!filterMenuTemplate(
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)), hardware, &menu, &badLine))
        return fail(tr("Fail to parse number at line %1").arg(badLine));
    *out = menu;

    // The write-back after a downgrade reads the menu from the work directory.
    if (downgrader && !CheckedSave::write(workDir + QStringLiteral("/menustruct-new.xml"), menu, nullptr))
        return fail(tr("Fail to save new menustruct file"));
    return true;
}

// A failure is signalled, not returned. During a run the signal leads to cleanUp(), which is why
// both sequences test cleanedUp after this call.
void BoxFirmwareUpdate::freeBox()
{
    const int result = kxbox_free(&box);
    if (result != 0)
        emit errorOccurred(tr("Fail to free box: ") + errorText(SiteFree, result));
}

int BoxFirmwareUpdate::requiredCount(const QString &line, const QString &marker, bool &ok)
{
    return BoxPackage::requiredCount(line, marker, ok);
}

// Clearing the list lets this run again without freeing a buffer twice: a sequence calls it after
// sending, and cleanUp() and the destructor call it once more.
void BoxFirmwareUpdate::freeContentBuffers()
{
    for (void *buffer : contentBuffers)
        std::free(buffer);
    contentBuffers.clear();
}

// ---- relay steps ----

bool BoxFirmwareUpdate::getKxsFile()
{
    return askStep(KxsFileRequest, limits.kxsFile, tr("Fail to get KXS file due to timed out"),
        tr("Fail to get KXS file"), [this] { emit kxsFileGetRequired(); });
}

bool BoxFirmwareUpdate::copyUacFile()
{
    bool empty = false;
    const auto check = [this] { emit uacFileCheckEmptyRequired(); };
    if (ask(UacCheckRequest, limits.uacFile, check, &empty) == Answer::TimedOut)
        return fail(tr("Fail to check UAC file due to timed out"));
    // True means here that there is nothing to copy, which is no failure.
    if (empty)
        return true;
    // Whatever the relay answers, the copy is done with: only silence fails it.
    if (ask(UacCopyRequest, limits.uacFile, [this] { emit uacFileGetRequired(); }) == Answer::TimedOut)
        return fail(tr("Fail to copy UAC file due to timed out"));
    return true;
}

bool BoxFirmwareUpdate::executeLinuxCommand(const QString &command)
{
    // Holding the command by reference is enough, because ask() runs the lambda before it starts
    // to wait, and not again.
    return askStep(CommandRequest, limits.command, tr("Fail to execute command due to timed out"),
        tr("Fail to execute command"), [this, &command] { emit linuxCommandExecuteRequired(command); });
}

bool BoxFirmwareUpdate::sendPreupdate(const tunedesk_preupdate_req_t &request)
{
    emit infoMessage(tr("Sending pre-update command"));
    return askStep(PreupdateRequest, limits.preupdate, tr("Fail pre-update due to timeout"), tr("Fail pre-update"),
        [this, &request] { emit preupdateRequired(request); });
}

// Shares the DowngradeRequest state with writeBackEverything(). That works because the two never
// wait together: this one ends before the files are sent, the other begins after the relay has
// reconnected. Silence and refusal give the same text.
bool BoxFirmwareUpdate::backUpEverything()
{
    emit infoMessage(tr("Backing up everything"));
    return askStep(DowngradeRequest, limits.backUp, tr("Fail to back up"), tr("Fail to back up"),
        [this] { emit downgradeBackupRequired(); });
}

bool BoxFirmwareUpdate::writeBackEverything()
{
    emit infoMessage(tr("Writing everything back"));
    return askStep(DowngradeRequest, limits.writeBack, tr("Fail to write back due to timeout"),
        tr("Fail to write back"), [this] { emit downgradeWriteBackEverythingRequired(); });
}

// The shared pointer travels with the signal, so a transfer that is still running after a time-out
// keeps its bytes alive.
bool BoxFirmwareUpdate::sendFile(const std::shared_ptr<QByteArray> &content, const QString &filename)
{
    return askStep(SendFileRequest, limits.sendFile, tr("Fail to send file %1 content due to timed out").arg(filename),
        tr("Fail to send file %1 content").arg(filename),
        [this, &content, &filename] { emit sendFileRequired(content, filename); });
}

// Only silence fails this step. A true answer means that the wait was skipped, and finish() then
// reports the update as started instead of complete.
bool BoxFirmwareUpdate::waitForConnection(qint64 seconds)
{
    emit infoMessage(tr("Waiting connection (%1s)").arg(seconds));
    skipped = false;
    const qint64 limit = milliseconds(seconds);
    bool skip = false;
    const auto request = [this] { emit connectionRequired(); };
    if (ask(ConnectionRequest, limit, request, &skip) == Answer::TimedOut)
        return fail(tr("Fail to wait for connection"));
    skipped = skip;
    return true;
}

// Alternates between a short wait for the disconnection and a fetch of preupdate.error, which
// shows whether the pre-update command has already failed. An answer to the first ends the wait
// with success, whatever its flag; a non-zero exit code ends it with failure. A failed fetch or a
// code of 0 leads to the next round.
bool BoxFirmwareUpdate::waitForDisconnection(qint64 seconds)
{
    emit infoMessage(tr("Waiting disconnection (%1s)").arg(seconds));
    const qint64 limit = milliseconds(seconds);
    QElapsedTimer clock;
    clock.start();
    const QString errorFile = workDir + QStringLiteral("/preupdate.error");
    for (;;) {
        if (ask(DisconnectionRequest, limits.disconnectionRound, [this] { emit disconnectionRequired(); })
            == Answer::Answered)
            return true;
        // Tested once a round, after the short wait, so the total can exceed the limit by about a
        // round. A negative limit never ends the loop.
        if (limit >= 0 && clock.elapsed() > limit)
            return fail(tr("Fail to wait for disconnection"));

        // A file left by an earlier update, or by an earlier round, must never pass for this fetch.
        const bool stale = QFile::exists(errorFile) && !QFile::remove(errorFile);
        bool fetched = false;
        const auto fetch = [this, &errorFile] {
            emit receiveFileRequired(QStringLiteral("preupdate.error"), ErrorFileFolder, errorFile);
        };
        // If the old file could not be removed, it cannot be told from a new one, so its code is
        // ignored in this round.
        if (ask(ReceiveFileRequest, limits.errorFileFetch, fetch, &fetched) == Answer::Answered && fetched && !stale) {
            const qint64 code = preupdateExitCode(errorFile);
            if (code != 0)
                return fail(tr("Pre-update command failed (%1)").arg(code));
        }
    }
}

// Converts to the limit that ask() expects, where -1 means for ever. With limits.second at 1000,
// 30 gives 30000. Dividing NoLimit first catches values whose product would overflow, and these
// wait for ever too.
qint64 BoxFirmwareUpdate::milliseconds(qint64 seconds) const
{
    const qint64 second = qMax<qint64>(1, limits.second);
    if (seconds < 0 || seconds == NoLimit || seconds > NoLimit / second)
        return -1;
    return seconds * second;
}

// Returns 0, taken as no known failure, when the file cannot be opened, is too long or holds no
// number. "3" with a line end gives 3.
qint64 BoxFirmwareUpdate::preupdateExitCode(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // One byte more than allowed is requested: 64 bytes pass, while a 65th shows that the file is
    // too long to be an exit code.
    const QByteArray text = file.read(ErrorFileBytes + 1);
    if (text.size() > ErrorFileBytes)
        return 0;
    bool ok = false;
    const qint64 code = text.trimmed().toLongLong(&ok);
    return ok ? code : 0;
}

// Sends in list order and stops at the first failure, so later files may be absent from the relay.
// Relays with file transfer get the files through the device protocol, others by FTP into the
// folder "ftp/".
bool BoxFirmwareUpdate::sendFiles(const QString &ip, const std::vector<File> &files)
{
    if (relay.fileTransfer) {
        for (const File &file : files) {
            if (!sendFile(file.content, file.name))
                return false;
        }
        return true;
    }
    // Created here, in the update thread, which runs its transfers' event loops.
    FtpClient ftp;
    ftp.setHost(ip);
    ftp.setPort(ftpPort);
    for (const File &file : files) {
        if (!ftp.upload(file.content, QStringLiteral("ftp/") + file.name))
            return fail(file.ftpFailure + ftp.errorString());
    }
    return true;
}

// ---- the sequences ----

void BoxFirmwareUpdate::begin()
{
    // Gives back what an earlier run may have left and starts with a fresh box, so one object can
    // run several updates.
    kxbox_free(&box);
    kxbox_init(&box);
    freeContentBuffers();
    cleanedUp = false;
    skipped = false;
    // Direct: every failure below first cleans up, in this thread, before the sequence returns.
    disconnect(cleanUpOnError);
    cleanUpOnError
        = connect(this, &BoxFirmwareUpdate::errorOccurred, this, &BoxFirmwareUpdate::cleanUp, Qt::DirectConnection);
}

void BoxFirmwareUpdate::finish()
{
    emit infoMessage(skipped ? tr("Firmware update started by relay. It should be completed in a few minutes")
                             : tr("Firmware update complete"));
    cleanUp();
}

// Ends a run once, after success or failure. The flag is set and the connection cut before
// freeBox(), because a failure there emits errorOccurred, which would otherwise lead back here.
void BoxFirmwareUpdate::cleanUp()
{
    if (cleanedUp)
        return;
    cleanedUp = true;
    disconnect(cleanUpOnError);
    freeBox();
    freeContentBuffers();
    parcelVersion = 0;
    mkmenuVersion = 0;
    emit cleanUpDone();
}

// For relays that understand the pre-update request. The members are copied into memory before the
// box is freed, and for a downgrade the backup comes before the files are sent and the write-back
// after the reconnection.
void BoxFirmwareUpdate::updateFromNewFirmware(const QString &filename, const QString &ip, uint flags)
{
    begin();
    if (!readPackage(filename) || !readMeta())
        return;

    tunedesk_preupdate_req_t request;
    // Zeroed as a whole, so the gaps between the fields hold no leftover stack bytes when the
    // record goes out.
    std::memset(&request, 0, sizeof request);
    std::memcpy(request.data + RequestNameOffset, FirmwareMember, std::strlen(FirmwareMember) + 1);
    tdWriteU32(request.data + RequestVersionOffset, 1);
    quint32 requestFlags = flags;

    if (downgrader) {
        requestFlags |= DowngraderFlag;
        if (!backUpEverything())
            return;
    }

    auto menu = std::make_shared<QByteArray>();
    if (!menuStructure(menu))
        return;

    auto firmware = std::make_shared<QByteArray>();
    if (!readMember(QLatin1String(FirmwareMember), *firmware, request.data + RequestFirmwareHashOffset))
        return;
    // The parcel goes only to a relay whose own is older; its hash stays zero otherwise.
    const bool withParcel = parcelVersion > relay.parcelVersion;
    auto parcel = std::make_shared<QByteArray>();
    if (withParcel && !readMember(QLatin1String(ParcelMember), *parcel, request.data + RequestParcelHashOffset))
        return;

    freeBox();
    if (cleanedUp)
        return;
    emit infoMessage(tr("Sending files to relay"));
    std::vector<File> files;
    files.push_back({QStringLiteral("fw.box"), firmware, tr("Fail to put firmware file: ")});
    // The relay builds its own menu when the package says so: FTP then leaves the file out, the device
    // protocol sends it empty.
    if (relay.fileTransfer || mkmenuVersion == 0)
        files.push_back({QStringLiteral("menustruct-new.xml"), menu, tr("Fail to put menustruct file: ")});
    if (withParcel) {
        requestFlags |= ParcelSentFlag;
        files.push_back({QStringLiteral("parcel"), parcel, tr("Fail to put parcel file: ")});
    }
    // Written last, when the added flags are settled: flags of 1 with a parcel in a downgrade give
    // 1 + 8 + 16 = 25.
    tdWriteU32(request.data + RequestFlagsOffset, requestFlags);
    if (!sendFiles(ip, files))
        return;
    // The arrays that were sent own their bytes, so the decoded buffers can go before the long
    // waits begin.
    freeContentBuffers();

    // The || chain keeps the order and stops at the first failure: the wait for a connection makes
    // sense only after the relay has been seen to go.
    if (!sendPreupdate(request) || !waitForDisconnection(limits.disconnectionSeconds)
        || !waitForConnection(downgrader ? limits.downgraderConnectionSeconds : limits.connectionSeconds))
        return;
    if (downgrader && !writeBackEverything())
        return;
    finish();
}

// For relays that are updated through Linux commands instead of the pre-update request. The parcel
// is the program that performs the update here, so it is sent without comparing versions, and a
// package that lacks it fails.
void BoxFirmwareUpdate::updateFromOldFirmware(const QString &filename, const QString &ip)
{
    begin();
    if (!readPackage(filename) || !readMeta())
        return;
    // Tested before the first request to the relay, so a refused package leaves the relay
    // untouched.
    if (downgrader) {
        fail(tr("This file is meant for downgrading. Please use zip firmware"));
        return;
    }

    emit infoMessage(tr("Backing up files"));
    if (!copyUacFile() || !getKxsFile())
        return;

    auto menu = std::make_shared<QByteArray>();
    if (!menuStructure(menu))
        return;

    auto firmware = std::make_shared<QByteArray>();
    auto parcel = std::make_shared<QByteArray>();
    if (!readMember(QLatin1String(FirmwareMember), *firmware) || !readMember(QLatin1String(ParcelMember), *parcel))
        return;

    freeBox();
    if (cleanedUp)
        return;
    emit infoMessage(tr("Sending files to relay"));
    const std::vector<File> files = {
        {QStringLiteral("fw.box"), firmware, tr("Fail to put firmware file: ")},
        {QStringLiteral("menustruct-new.xml"), menu, tr("Fail to put menustruct file: ")},
        {QStringLiteral("parcel"), parcel, tr("Fail to put parcel file: ")},
    };
    if (!sendFiles(ip, files))
        return;
    freeContentBuffers();

    emit infoMessage(tr("Executing pre-update command"));
    // The order matters: the first command makes the parcel executable and removes the old error
    // file, and only then may the second start it.
    if (!executeLinuxCommand(QLatin1String(OldFirmwarePrepare)) || !executeLinuxCommand(QLatin1String(OldFirmwareStart))
        || !waitForDisconnection(limits.disconnectionSeconds) || !waitForConnection(limits.connectionSeconds))
        return;
    finish();
}
