// DataThread: receiving a file from the relay, chunk by chunk into a temporary file checked before it
// takes the target's place.
#include "datathread.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <blake3.h>

#include <cerrno>
#include <cstring>

void DataThread::noteTransferAdvanced()
{
    const qint64 now = m_linkClock.elapsed();
    if (m_advancedAt >= 0 && now - m_advancedAt < 500)
        return;
    m_advancedAt = now;
    emit transferAdvanced();
}

void DataThread::handleFileChunk()
{
    // A receive that could not be written here has ended: the relay still streams the rest of the
    // file, which is passed over until the relay's end of it.
    if (!m_receiveFailure.isEmpty()) {
        if (m_requestTimer->isActive())
            m_requestTimer->start(10000);
        return;
    }
    if (!m_receiveFile.isOpen())
        return;
    const qint32 status = responseStatus();
    const quint32 index = quint32(bodyWord(0));
    const quint32 size = quint32(bodyWord(1));
    if (status != 0) {
        emit errorOccurred(Error, tr("Error receiving file chunk: %1 (%2).").arg(index).arg(size));
        return;
    }
    if (size == 0)
        return;
    // A chunk never claims more than it carries, and no index may turn the file into a sparse
    // giant: relay files stay far below the receive limit.
    if (size > quint32(Tunedesk::FileChunkSize) || int(size) > responseBodySize() - 8
        || qint64(index) * Tunedesk::FileChunkSize + size > Tunedesk::MaxReceiveFileSize) {
        emit errorOccurred(Error, tr("Error receiving file chunk: %1 (%2).").arg(index).arg(size));
        m_receiveFile.setProperty("kxBadChunk", true);
        return;
    }
    m_requestTimer->start(10000);
    noteTransferAdvanced();
    // The first write that fails (a full disk) ends the transfer: the rest could not be kept either.
    if (!m_receiveFile.seek(qint64(index) * Tunedesk::FileChunkSize)) {
        failReceive(m_receiveFile.errorString());
        return;
    }
    const char *data = reinterpret_cast<const char *>(responseBody() + 8);
    qint64 written = m_receiveFile.write(data, size);
    // A disk that takes part of a chunk says why at the next write.
    if (written >= 0 && written < qint64(size) && m_receiveFile.error() == QFileDevice::NoError) {
        const qint64 more = m_receiveFile.write(data + written, size - written);
        written = more < 0 ? -1 : written + more;
    }
    if (written != qint64(size)) {
        failReceive(m_receiveFile.error() != QFileDevice::NoError
                ? m_receiveFile.errorString()
                : tr("the disk took %1 of %2 bytes").arg(qMax<qint64>(0, written)).arg(size));
    }
}

void DataThread::failReceive(const QString &reason)
{
    const QString target = m_receiveTarget;
    const QString name = m_receiveName.isEmpty() ? QFileInfo(target).fileName() : m_receiveName;
    discardReceiveFile();
    m_receiveFailure = reason.isEmpty() ? tr("the file could not be written") : reason;
    const QString folder = QDir::toNativeSeparators(QFileInfo(target).absolutePath());
    emit errorOccurred(Error,
        tr("The file %1 from the relay could not be written into %2: %3. Receiving it was stopped; nothing of it "
           "was kept.")
            .arg(name, folder, m_receiveFailure));
    emit receivedFileNotStored(target, m_receiveFailure);
    emit fileTransferDone(false);
}

bool DataThread::finishReceive()
{
    const bool badChunk = m_receiveFile.property("kxBadChunk").toBool();
    bool ok = false;
    if (m_receiveFile.isOpen() && !badChunk && m_receiveFile.seek(0)) {
        const int frameLength = tdReadU16(reinterpret_cast<const quint8 *>(m_response.constData()) + 6);
        const qint32 kind = bodyWord(0);
        if (frameLength == 72 || kind == 0) {
            QCryptographicHash hash(QCryptographicHash::Sha512);
            if (hash.addData(&m_receiveFile) && responseBodySize() >= 64)
                ok = hash.result() == QByteArray(reinterpret_cast<const char *>(responseBody()), 64);
        } else if (kind == 1 && responseBodySize() >= 36) {
            blake3_hasher hasher;
            blake3_hasher_init(&hasher);
            char buffer[65536];
            qint64 n;
            bool readOk = true;
            while ((n = m_receiveFile.read(buffer, sizeof buffer)) > 0)
                blake3_hasher_update(&hasher, buffer, size_t(n));
            if (n < 0)
                readOk = false;
            quint8 digest[32];
            blake3_hasher_finalize(&hasher, digest, sizeof digest);
            ok = readOk && std::memcmp(digest, responseBody() + 4, 32) == 0;
        }
    }
    if (!ok) {
        // A file that does not match the relay's digest is not kept for anyone to trust.
        const QString target = m_receiveTarget;
        discardReceiveFile();
        if (!target.isEmpty())
            emit errorOccurred(
                Error, tr("The received file %1 does not match the relay's digest; it was not saved.").arg(target));
        return false;
    }
    return commitReceiveFile();
}

// A download goes to a new file beside its target; the target is replaced only once the digest
// has matched, so that a failed transfer leaves what was there before.
bool DataThread::openReceiveFile(const QString &target)
{
    discardReceiveFile();
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString part = QStringLiteral("%1/.%2.%3.part")
                                 .arg(info.absolutePath(), info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        m_receiveFile.setFileName(part);
        // Unbuffered: a write that finds the disk full fails at once, with the disk's reason.
        if (m_receiveFile.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            m_receiveTarget = target;
            return true;
        }
        if (!QFileInfo::exists(part))
            break; // not a name clash: the folder cannot be written
    }
    const QString reason = m_receiveFile.errorString();
    m_receiveFile.setFileName(QString());
    emit errorOccurred(Error,
        tr("The file %1 from the relay could not be written into %2: %3. It was not received.")
            .arg(m_receiveName.isEmpty() ? info.fileName() : m_receiveName,
                QDir::toNativeSeparators(info.absolutePath()), reason));
    emit receivedFileNotStored(target, reason);
    return false;
}

void DataThread::discardReceiveFile()
{
    if (m_receiveFile.fileName().isEmpty())
        return;
    m_receiveFile.close();
    m_receiveFile.remove();
    m_receiveFile.setFileName(QString());
    m_receiveTarget.clear();
}

bool DataThread::commitReceiveFile()
{
    const QString part = m_receiveFile.fileName();
    const QString target = m_receiveTarget;
    bool ok = m_receiveFile.flush();
    m_receiveFile.close();
    // The replaced file keeps its permissions.
    if (ok && QFileInfo::exists(target))
        m_receiveFile.setPermissions(QFile::permissions(target));
    ok = ok && ::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(part);
        emit errorOccurred(Error, tr("Could not write the received file %1: %2").arg(target, reason));
        emit receivedFileNotStored(target, reason);
    }
    m_receiveFile.setFileName(QString());
    m_receiveTarget.clear();
    return ok;
}
