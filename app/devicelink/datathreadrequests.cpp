// DataThread: the queued request builders, the file transfers they start and the recorder file.
#include "datathread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <blake3.h>

#include <cstring>

namespace {
// Copies a text into a fixed-width field: cut at the width, NUL-padded, no terminator when full.
void putText(quint8 *field, int width, const QByteArray &bytes)
{
    // The smaller of the width and the text's size is the count, so the copy never runs past the
    // field. Only these bytes are written: a 5-byte text in a 10-byte field leaves bytes 5 to 9 as
    // they were, so the padding depends on the field being zeroed before this call.
    std::memcpy(field, bytes.constData(), size_t(qMin(width, bytes.size())));
}

// Drops the folders of a local path, so "/data/in/relay.cid" is sent as "relay.cid". A path that
// ends in a slash gives an empty name.
QString baseName(const QString &path)
{
    return QFileInfo(path).fileName();
}
} // namespace

// Finishes a request its builder has filled. The length is computed from the request itself, so
// the code and the payload must be in place before this call.
void DataThread::sendRequest(tunedesk_request_t &req)
{
    req.length = quint16(tunedeskRequestLength(&req));
    enqueue(req);
    sendQueuedRequests();
}

// Serves the commands whose payload is a single signed word. Those without an argument pass 0,
// while the two log reads share one request code and differ only in this word: 0 for the general
// log, 1 for the audit log.
void DataThread::queueWord(qint32 code, qint32 word)
{
    tunedesk_request_t req;
    initRequest(req, code);
    tdWriteI32(req.payload, word);
    sendRequest(req);
}

// Serves the commands whose payload is one text in a 128-byte field. The limit counts encoded
// bytes: "é" takes one byte in Latin-1 and two in UTF-8. The `utf8` flag has to match what the
// device expects for that code, as nothing in the payload tells the two encodings apart.
void DataThread::queueText(qint32 code, const QString &text, bool utf8)
{
    tunedesk_request_t req;
    initRequest(req, code);
    putText(req.payload, 128, utf8 ? text.toUtf8() : text.toLatin1());
    sendRequest(req);
}

void DataThread::setValids() { queueWord(TUNEDESK_REQ_SET_VALIDS, 0); }
void DataThread::clearEventBuffer() { queueWord(TUNEDESK_REQ_CLEAR_EVENT_BUFFER, 0); }
void DataThread::getDefaultCid() { queueWord(TUNEDESK_REQ_GET_DEFAULT_CID, 0); }
void DataThread::setTZ(const QString &) { queueWord(TUNEDESK_REQ_SET_TZ, 0); }
void DataThread::setLanguageFw() { queueWord(TUNEDESK_REQ_SET_LANGUAGE_FW, 0); }
void DataThread::getUacFile() { queueWord(TUNEDESK_REQ_GET_UAC_FILE, 0); }
void DataThread::checkUacFileEmpty() { queueWord(TUNEDESK_REQ_CHECK_UAC_FILE_EMPTY, 0); }
void DataThread::getBanner() { queueWord(TUNEDESK_REQ_GET_BANNER, 0); }
void DataThread::vbConnect() { queueWord(TUNEDESK_REQ_VB_CONNECT, 0); }
void DataThread::resetSettings() { queueWord(TUNEDESK_REQ_RESET_SETTINGS, 0); }
void DataThread::getDR() { queueWord(TUNEDESK_REQ_GET_DR, 0); }
void DataThread::updateDrInfo() { queueWord(TUNEDESK_REQ_UPDATE_DR_INFO, 0); }
void DataThread::clearGeneralLog() { queueWord(TUNEDESK_REQ_CLEAR_GENERAL_LOG, 0); }
void DataThread::closeUAC() { queueWord(TUNEDESK_REQ_CLOSE_UAC, 0); }
void DataThread::sendObjectCMD(int cmd) { queueWord(TUNEDESK_REQ_SEND_OBJECT_CMD, cmd); }
void DataThread::getDrN(int index) { queueWord(TUNEDESK_REQ_GET_DR_N, index); }
void DataThread::getGeneralLog() { queueWord(TUNEDESK_REQ_GET_LOG, 0); }
void DataThread::getAuditLog() { queueWord(TUNEDESK_REQ_GET_LOG, 1); }

void DataThread::getFrameBufferData()
{
    // One image request waits at a time; the front panel asks again and again.
    for (const auto &entry : m_queue) {
        // Both versions count as waiting, whichever one the capabilities would select now, so a
        // queued V1 request also holds back a V2 one.
        if (entry->code == TUNEDESK_REQ_FRAME_BUFFER_V1 || entry->code == TUNEDESK_REQ_FRAME_BUFFER_V2)
            return;
    }
    // The version is fixed when the request is queued, from the capabilities known at that moment.
    queueWord(deviceCapabilities().frameBufferV2 ? TUNEDESK_REQ_FRAME_BUFFER_V2 : TUNEDESK_REQ_FRAME_BUFFER_V1, 0);
}

void DataThread::setMenu(const QString &filename) { queueText(TUNEDESK_REQ_SET_MENU, filename, false); }
void DataThread::setupMeasRec(const QString &filename) { queueText(TUNEDESK_REQ_SETUP_MEAS_REC, filename, false); }
void DataThread::setupLogic(const QString &filename) { queueText(TUNEDESK_REQ_SETUP_LOGIC, filename, false); }
void DataThread::writeDrec(const QString &filename) { queueText(TUNEDESK_REQ_WRITE_DREC, filename, false); }
void DataThread::setCidVendor(const QString &vendor) { queueText(TUNEDESK_REQ_SET_CID_VENDOR, vendor, false); }
void DataThread::getKXS(const QString &filename) { queueText(TUNEDESK_REQ_GET_KXS, filename, false); }
void DataThread::writeSettings(const QString &filename) { queueText(TUNEDESK_REQ_WRITE_SETTINGS, filename, false); }
void DataThread::setupMimic(const QString &filename) { queueText(TUNEDESK_REQ_SETUP_MIMIC, filename, false); }
void DataThread::sendIEC103GI(const QString &filename) { queueText(TUNEDESK_REQ_SEND_IEC103_GI, filename, false); }
void DataThread::sendIEC104GI(const QString &filename) { queueText(TUNEDESK_REQ_SEND_IEC104_GI, filename, false); }
void DataThread::sendModbusMapConfig(const QString &filename)
{
    queueText(TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG, filename, false);
}
void DataThread::setTimers(const QString &filename) { queueText(TUNEDESK_REQ_SET_TIMERS, filename, false); }
void DataThread::setLanguage(const QString &filename) { queueText(TUNEDESK_REQ_SET_LANGUAGE, filename, false); }
void DataThread::setDnp(const QString &filename) { queueText(TUNEDESK_REQ_SET_DNP, filename, false); }
void DataThread::setSubset(const QString &filename) { queueText(TUNEDESK_REQ_SET_SUBSET, filename, false); }
void DataThread::setUacFile(const QString &filename) { queueText(TUNEDESK_REQ_SET_UAC_FILE, filename, false); }
void DataThread::setAlarms(const QString &filename) { queueText(TUNEDESK_REQ_SET_ALARMS, filename, false); }
void DataThread::linuxCommand(const QString &lx_cmd) { queueText(TUNEDESK_REQ_LINUX_COMMAND, lx_cmd, false); }
void DataThread::setIEC61850(const QString &filename) { queueText(TUNEDESK_REQ_SET_IEC61850, filename, true); }
void DataThread::setModbusGatewayConfig(const QString &filename)
{
    queueText(TUNEDESK_REQ_SET_MODBUS_GATEWAY_CONFIG, filename, true);
}
void DataThread::setOpcuaConfig(const QString &filename) { queueText(TUNEDESK_REQ_SET_OPCUA_CONFIG, filename, true); }
void DataThread::executeBoxScript(const QString &filename)
{
    queueText(TUNEDESK_REQ_EXECUTE_BOX_SCRIPT, filename, true);
}

// Both parts travel in one request, so the device gets them together: seconds in bytes 0 to 3,
// milliseconds in bytes 4 to 7.
void DataThread::syncTime(Uint32 secs, Uint32 msecs)
{
    tunedesk_request_t req;
    initRequest(req, TUNEDESK_REQ_SYNC_TIME);
    tdWriteU32(req.payload, secs);
    tdWriteU32(req.payload + 4, msecs);
    sendRequest(req);
}

// The key goes into the second word. The first word is not written here and keeps what initRequest
// left in it; vbRead and vbWrite use the same layout.
void DataThread::sendKeyPressEvent(Uint32 key)
{
    tunedesk_request_t req;
    initRequest(req, TUNEDESK_REQ_SEND_KEY_PRESS);
    tdWriteU32(req.payload + 4, key);
    sendRequest(req);
}

void DataThread::vbRead(uint param)
{
    tunedesk_request_t req;
    initRequest(req, TUNEDESK_REQ_VB_READ);
    tdWriteU32(req.payload + 4, param);
    sendRequest(req);
}

// The parameter sits at the same offset as in vbRead, and the value follows it in bytes 8 to 11.
void DataThread::vbWrite(uint param, uint value)
{
    tunedesk_request_t req;
    initRequest(req, TUNEDESK_REQ_VB_WRITE);
    tdWriteU32(req.payload + 4, param);
    tdWriteU32(req.payload + 8, value);
    sendRequest(req);
}

// Spells out the steps of sendRequest so that the local request can be zeroed between queueing and
// sending. The level goes into bytes 0 to 3 and the numeric password into bytes 4 to 7.
void DataThread::loginUAC(int userlevel, int password)
{
    tunedesk_request_t req;
    initRequest(req, TUNEDESK_REQ_LOGIN_UAC);
    tdWriteI32(req.payload, userlevel);
    tdWriteI32(req.payload + 4, password);
    req.length = quint16(tunedeskRequestLength(&req));
    enqueue(req);
    std::memset(&req, 0, sizeof req); // no copy of the password stays on the stack
    sendQueuedRequests();
}

void DataThread::loginUACString(int userlevel, const QString &str)
{
    QByteArray text = str.toUtf8();
    // The limit is in UTF-8 bytes, not characters: 128 ASCII letters pass, but 65 letters of two
    // bytes each make 130 and are refused.
    if (text.size() > 128) {
        // Cutting a password would log in with a different one: refuse it (and never echo it).
        text.fill('\0');
        emit errorOccurred(Error, tr("The login text is longer than 128 bytes and was not sent."));
        // Nothing is queued on this path, so no answer will follow; the signal is emitted here so
        // that a caller waiting for the login result still gets one.
        emit uacStringLoginDone(-1);
        return;
    }
    tunedesk_request_t req;
    initRequest(req, TUNEDESK_REQ_LOGIN_UAC_STRING);
    tdWriteI32(req.payload, userlevel);
    // The field is one byte wider than the longest text let through, so its last byte is never
    // overwritten by the text.
    putText(req.payload + 4, 129, text);
    // The wipe has to follow putText, otherwise zeros would be sent in place of the text.
    text.fill('\0');
    req.length = quint16(tunedeskRequestLength(&req));
    enqueue(req);
    // Zeroing comes after enqueue for the same reason: done earlier, it would queue an empty
    // request.
    std::memset(&req, 0, sizeof req);
    sendQueuedRequests();
}

// The banner is sent as Latin-1, one byte per character, and is cut after 401 bytes.
void DataThread::setBanner(const QString &banner)
{
    tunedesk_request_t req;
    initRequest(req, TUNEDESK_REQ_SET_BANNER);
    putText(req.payload, 401, banner.toLatin1());
    sendRequest(req);
}

// The structure is copied byte for byte, so its layout in memory is the layout sent. Changing its
// members, their order or their packing changes the message.
void DataThread::startPreupdate(const tunedesk_preupdate_req_t &preupdate_request)
{
    tunedesk_request_t req;
    initRequest(req, TUNEDESK_REQ_START_PREUPDATE);
    std::memcpy(req.payload, &preupdate_request, sizeof preupdate_request);
    sendRequest(req);
}

// ---- files ----

void DataThread::sendFile(const QString &filename)
{
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) {
        emit fileTransferDone(false);
        return;
    }
    // The requests are gathered here and queued only after the whole file has been read. A read
    // error halfway can then simply return: the queue never holds a start whose finish is missing.
    QList<tunedesk_request_t> requests;
    tunedesk_request_t start;
    initRequest(start, TUNEDESK_REQ_SEND_FILE_START);
    putText(start.payload, 128, baseName(filename).toUtf8());
    // A provisional size; it is overwritten in the gathered start request once the bytes read have
    // been counted.
    tdWriteU32(start.payload + 128, quint32(file.size()));
    start.length = quint16(tunedeskRequestLength(&start));
    requests.append(start);

    blake3_hasher hasher;
    blake3_hasher_init(&hasher);
    char buffer[Tunedesk::FileChunkSize];
    quint32 index = 0;
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0) {
            emit fileTransferDone(false);
            return;
        }
        if (n == 0)
            break;
        tunedesk_request_t chunk;
        initRequest(chunk, TUNEDESK_REQ_SEND_FILE_CHUNK);
        // Chunks are numbered from 0, each with its own byte count in front of the data, because
        // the last one may be shorter than the rest.
        tdWriteU32(chunk.payload, index++);
        tdWriteU32(chunk.payload + 4, quint32(n));
        std::memcpy(chunk.payload + 8, buffer, size_t(n));
        chunk.length = quint16(tunedeskRequestLength(&chunk));
        requests.append(chunk);
        blake3_hasher_update(&hasher, buffer, size_t(n));
        total += n;
        // A short read is taken as the end of the file. A file that is an exact multiple of the
        // chunk size has no short read and ends at the next one, which returns 0.
        if (n < qint64(sizeof buffer))
            break;
    }
    // The size announced is the size sent, even if the file changed while it was read.
    tdWriteU32(requests.first().payload + 128, quint32(total));
    // After the loop the index equals the number of chunks: two and a half chunks of data give
    // indexes 0, 1 and 2 and a count of 3. An empty file gives 0, and only the start and the
    // finish are sent.
    m_sendChunkCount = int(index);
    tunedesk_request_t finish;
    initRequest(finish, TUNEDESK_REQ_SEND_FILE_FINISH);
    tdWriteI32(finish.payload, 1);
    // The 32-byte BLAKE3 digest covers the file's bytes in the order sent, without the chunk
    // headers, and follows the leading word.
    blake3_hasher_finalize(&hasher, finish.payload + 4, 32);
    finish.length = quint16(tunedeskRequestLength(&finish));
    requests.append(finish);
    for (const tunedesk_request_t &r : requests)
        enqueue(r);
    sendQueuedRequests();
}

void DataThread::sendFileContent(std::shared_ptr<QByteArray> content, const QString &filename)
{
    // A null pointer is treated as empty content, which sends a start and a finish with no chunk
    // between them. The local QByteArray also keeps the data alive and unchanged during the loop.
    const QByteArray data = content ? *content : QByteArray();
    tunedesk_request_t start;
    initRequest(start, TUNEDESK_REQ_SEND_FILE_START);
    // Unlike sendFile, this uses the name as given, so any folders in it are sent too.
    putText(start.payload, 128, filename.toUtf8());
    tdWriteU32(start.payload + 128, quint32(data.size()));
    start.length = quint16(tunedeskRequestLength(&start));
    // The start can be queued at once, since the size is already final and no read can fail later
    // on.
    enqueue(start);

    blake3_hasher hasher;
    blake3_hasher_init(&hasher);
    quint32 index = 0;
    for (qint64 offset = 0; offset < data.size(); offset += Tunedesk::FileChunkSize) {
        // The last chunk carries only what remains. With a chunk size of C and C + 10 bytes of
        // data, the first pass takes C and the second takes 10.
        const int n = int(qMin<qint64>(Tunedesk::FileChunkSize, data.size() - offset));
        tunedesk_request_t chunk;
        initRequest(chunk, TUNEDESK_REQ_SEND_FILE_CHUNK);
        tdWriteU32(chunk.payload, index++);
        tdWriteU32(chunk.payload + 4, quint32(n));
        std::memcpy(chunk.payload + 8, data.constData() + offset, size_t(n));
        chunk.length = quint16(tunedeskRequestLength(&chunk));
        enqueue(chunk);
        blake3_hasher_update(&hasher, data.constData() + offset, size_t(n));
    }
    // The count is set before sendQueuedRequests runs, so it already matches this transfer when
    // sending begins.
    m_sendChunkCount = int(index);
    tunedesk_request_t finish;
    initRequest(finish, TUNEDESK_REQ_SEND_FILE_FINISH);
    tdWriteI32(finish.payload, 1);
    blake3_hasher_finalize(&hasher, finish.payload + 4, 32);
    finish.length = quint16(tunedeskRequestLength(&finish));
    enqueue(finish);
    sendQueuedRequests();
}

void DataThread::receiveFile(const QString &filename, dbs_file_id_type containing_folder,
                             const QString &receive_file_path)
{
    // The target path is not part of any request; it waits in this queue, one entry per call. It
    // is added before the requests, so it is there by the time the transfer starts.
    m_receivePaths.enqueue(receive_file_path);
    tunedesk_request_t start;
    initRequest(start, TUNEDESK_REQ_RECEIVE_FILE_START);
    putText(start.payload, 128, baseName(filename).toUtf8());
    tdWriteI32(start.payload + 128, containing_folder);
    start.length = quint16(tunedeskRequestLength(&start));
    enqueue(start);
    tunedesk_request_t chunk;
    // One chunk request is queued whatever the file's size, because the size is not known at this
    // point.
    initRequest(chunk, TUNEDESK_REQ_RECEIVE_FILE_CHUNK);
    chunk.length = quint16(tunedeskRequestLength(&chunk));
    enqueue(chunk);
    tunedesk_request_t finish;
    initRequest(finish, TUNEDESK_REQ_RECEIVE_FILE_FINISH);
    finish.length = quint16(tunedeskRequestLength(&finish));
    enqueue(finish);
    sendQueuedRequests();
}

void DataThread::findFile(const QString &extension, dbs_file_id_type containing_folder)
{
    tunedesk_request_t req;
    initRequest(req, TUNEDESK_REQ_FIND_FILE);
    // The extension has 10 bytes, and longer ones are cut. The folder follows at offset 12, not
    // 10, which keeps the word on a 4-byte boundary.
    putText(req.payload, 10, extension.toUtf8());
    tdWriteI32(req.payload + 12, containing_folder);
    sendRequest(req);
}

void DataThread::removeFile(const QString &filename, dbs_file_id_type containing_folder)
{
    tunedesk_request_t req;
    initRequest(req, TUNEDESK_REQ_REMOVE_FILE);
    // Only the file name is sent; the folder identifier, not the path, says where the file lies.
    putText(req.payload, 128, baseName(filename).toUtf8());
    tdWriteI32(req.payload + 128, containing_folder);
    sendRequest(req);
}

void DataThread::setCryptoFile(tunedesk_crypto_file_type_t file_type, const QString &filename)
{
    // The content is read only to compute its digest; the request carries the type, the name and
    // the digest, but none of the file's bytes. Each failure emits the error text first and then
    // cryptoFileDone(false), and queues nothing.
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) {
        emit errorOccurred(Error, tr("Error setting crypto file: Fail to open file"));
        emit cryptoFileDone(false);
        return;
    }
    blake3_hasher hasher;
    blake3_hasher_init(&hasher);
    char buffer[Tunedesk::FileChunkSize];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0) {
            emit errorOccurred(Error, tr("Error setting crypto file: Fail to read file"));
            emit cryptoFileDone(false);
            return;
        }
        if (n == 0)
            break;
        blake3_hasher_update(&hasher, buffer, size_t(n));
    }
    tunedesk_request_t req;
    initRequest(req, TUNEDESK_REQ_SET_CRYPTO_FILE);
    tdWriteI32(req.payload, file_type);
    putText(req.payload + 4, 128, baseName(filename).toUtf8());
    tdWriteI32(req.payload + 132, 1);
    // The payload is laid out as type at 0, name at 4 to 131, a word at 132 and the digest at 136
    // to 167.
    blake3_hasher_finalize(&hasher, req.payload + 136, 32);
    sendRequest(req);
}

void DataThread::removeCryptoFile(tunedesk_crypto_file_type_t file_type)
{
    queueWord(TUNEDESK_REQ_REMOVE_CRYPTO_FILE, file_type);
}

void DataThread::getFtpSpace()
{
    // With file transfer available, the answer is a fixed figure, emitted before this call returns
    // and without asking the device.
    if (deviceCapabilities().fileTransfer) {
        emit ftpSizeAvailable(512000);
        return;
    }
    queueText(TUNEDESK_REQ_GET_FTP_SPACE, QStringLiteral("/tmp/space.txt"), false);
}

// ---- recorder ----

void DataThread::setRecordFile(const QString &path)
{
    // Never the program's own folder: a bare name goes to the user's data folder.
    if (QFileInfo(path).isAbsolute()) {
        m_recordFile = path;
        return;
    }
    // Only the path is built here. The folder need not exist yet, because recorderSample creates
    // it before each append.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    m_recordFile = QDir(base).filePath(path);
}

void DataThread::restartRecorderClock()
{
    // With the last sample set to 1970, the time elapsed exceeds any ordinary interval, so the
    // next recorderSample call is due at once. That huge lag is above the 500000 ms it accepts, so
    // it does not carry over into later samples.
    m_lastSample = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    recorderLag = 0;
}
