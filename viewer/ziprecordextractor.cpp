/*
 * Runs the archiver asynchronously and turns its outcome into a single finished() signal. start()
 * checks the input, empties the folder and launches the process; the process's end, a failed
 * launch or the timer then concludes the run. These paths meet in finish(), which clears running_,
 * and the handlers ignore events that arrive while running_ is false. extract() wraps the same
 * sequence in a local event loop.
 */
#include "ziprecordextractor.h"

#include "sevenziplocator.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace {
// Limits the archiver output kept in memory, in bytes.
constexpr int MaxOutput = 64 * 1024;

bool isInside(const QString &path, const QString &folder)
{
    // The added slash keeps a sibling out: "/tmp/rec2/a" is not inside "/tmp/rec". The folder
    // itself does not count as inside either.
    return path.startsWith(folder + QLatin1Char('/'));
}
} // namespace

ZipRecordExtractor::ZipRecordExtractor(QObject *parent)
    : QObject(parent)
    , process_(new QProcess(this))
    , timer_(new QTimer(this))
    , program_(defaultProgram())
{
    // Error messages written to standard error thus land in output_, where onFinished() searches
    // for a reason.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    timer_->setSingleShot(true);
    connect(
        process_, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &ZipRecordExtractor::onFinished);
    connect(process_, &QProcess::errorOccurred, this, &ZipRecordExtractor::onErrorOccurred);
    connect(process_, &QProcess::readyRead, this, &ZipRecordExtractor::onOutput);
    connect(timer_, &QTimer::timeout, this, &ZipRecordExtractor::onTimeout);
}

QString ZipRecordExtractor::defaultProgram()
{
    return SevenZipLocator::program();
}

bool ZipRecordExtractor::start(const QString &zipPath, const QString &folder)
{
    if (running_)
        return false;
    // After a time-out the killed process may not have ended yet, and QProcess refuses a second
    // start while it runs. This wait comes before running_ is set, so the old process's finished
    // signal is ignored.
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(2000);
    }
    // From here on each early failure goes through finish(), so finished() can be emitted before
    // start() returns, and the return value is still true.
    running_ = true;
    zipPath_ = zipPath;
    folder_ = QDir::cleanPath(folder);
    cfgPath_.clear();
    error_.clear();
    output_.clear();

    const QFileInfo zip(zipPath);
    // Checked before the folder is wiped, so a wrong path leaves the previous contents in place.
    if (zipPath.isEmpty() || !zip.isFile()) {
        finish(false, tr("Cannot read file %1.").arg(zipPath));
        return true;
    }
    // The folder is wiped: it must be a real folder of ours, never a relative or root path.
    if (folder_.isEmpty() || QDir::isRelativePath(folder_) || QDir(folder_).isRoot()) {
        finish(false, tr("The extraction folder \"%1\" is not usable.").arg(folder));
        return true;
    }
    QDir dir(folder_);
    if ((dir.exists() && !dir.removeRecursively()) || !QDir().mkpath(folder_)) {
        finish(false, tr("Cannot prepare the extraction folder %1.").arg(folder_));
        return true;
    }
    if (program_.isEmpty()) {
        finish(false, tr("The 7-Zip program (%1) was not found.").arg(SevenZipLocator::programName()));
        return true;
    }
    // "e" drops the members' folders, so nothing can be written outside the folder; "-p" with
    // no password makes an encrypted archive fail instead of waiting for an answer.
    const QStringList args {QStringLiteral("e"), QStringLiteral("-aoa"), QStringLiteral("-y"), QStringLiteral("-bd"),
        QStringLiteral("-p"), QStringLiteral("-o") + folder_, QStringLiteral("--"), zip.absoluteFilePath()};
    process_->start(program_, args);
    // The archiver sees end of input at once if it tries to read an answer.
    process_->closeWriteChannel();
    timer_->start(timeoutMs_);
    return true;
}

bool ZipRecordExtractor::extract(const QString &zipPath, const QString &folder)
{
    QEventLoop loop;
    // Connected before start(), but quit() has no effect on a loop that is not yet running. The
    // running_ test below therefore skips exec() when start() has already finished, which would
    // otherwise wait forever.
    connect(this, &ZipRecordExtractor::finished, &loop, &QEventLoop::quit);
    if (!start(zipPath, folder)) {
        error_ = tr("An archive is still being unpacked.");
        return false;
    }
    if (running_)
        loop.exec();
    return error_.isEmpty() && !cfgPath_.isEmpty();
}

void ZipRecordExtractor::onOutput()
{
    output_.append(process_->readAll());
    // Drops the oldest bytes, since the reason for a failure tends to come last: at 70000 bytes
    // the first 4464 go.
    if (output_.size() > MaxOutput)
        output_.remove(0, output_.size() - MaxOutput);
}

void ZipRecordExtractor::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (!running_)
        return;
    // Collects what is still buffered before the output is judged.
    onOutput();
    if (status != QProcess::NormalExit || exitCode != 0) {
        // The archiver's own complaint, when it gave one, tells the user the most.
        QString reason;
        const QStringList lines = QString::fromLocal8Bit(output_).split(QLatin1Char('\n'));
        for (const QString &l : lines) {
            // "rror" matches both "Error" and "error". The loop runs on after a match, so the last
            // matching line becomes the reason.
            if (l.contains(QLatin1String("rror")) || l.contains(QLatin1String("Unexpected"))
                || l.contains(QLatin1String("Wrong password")) || l.contains(QLatin1String("Can not open")))
                reason = l.trimmed();
        }
        if (reason.isEmpty())
            reason = status == QProcess::NormalExit ? tr("exit code %1").arg(exitCode) : tr("the archiver crashed");
        finish(false, tr("The zip file is not valid (%1).").arg(reason), ArchiveRejected);
        return;
    }
    // checkFolder() reports its own failures through finish(); calling it here again would emit
    // finished() twice.
    if (checkFolder())
        finish(true);
}

void ZipRecordExtractor::onErrorOccurred(QProcess::ProcessError error)
{
    // Only a failed start comes without finished().
    if (running_ && error == QProcess::FailedToStart)
        finish(false, tr("The 7-Zip program %1 cannot be started: %2").arg(program_, process_->errorString()));
}

void ZipRecordExtractor::onTimeout()
{
    if (!running_)
        return;
    // kill() does not wait for the process to end. finish() clears running_ straight away, so the
    // late finished signal is dropped and start() deals with a process that lingers.
    process_->kill();
    finish(false, tr("Unpacking %1 took longer than %2 s and was stopped.").arg(zipPath_).arg(timeoutMs_ / 1000));
}

// Everything the archiver left must be a plain file or folder inside the extraction folder.
bool ZipRecordExtractor::checkFolder()
{
    // Resolved through links, because the entries below are compared by canonical path too; it is
    // empty when the folder does not exist.
    const QString root = QFileInfo(folder_).canonicalFilePath();
    if (root.isEmpty()) {
        finish(false, tr("The extraction folder %1 is gone.").arg(folder_));
        return false;
    }
    QDirIterator it(
        folder_, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The link test is needed on its own, as isFile() and isDir() follow links. One bad entry
        // discards the whole folder.
        if (info.isSymLink() || !(info.isFile() || info.isDir()) || !isInside(info.canonicalFilePath(), root)) {
            QDir(folder_).removeRecursively();
            finish(false,
                tr("The zip file is not valid: it holds \"%1\", which is not a plain file.").arg(info.fileName()),
                ArchiveRejected);
            return false;
        }
    }
    QDir dir(folder_);
    // The top level suffices because extraction was flat. QDir's name filter ignores case by
    // default, so "REC.CFG" is found as well.
    const QFileInfoList cfgs
        = dir.entryInfoList({QStringLiteral("*.cfg")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    if (cfgs.isEmpty()) {
        finish(false, tr("The zip file %1 holds no COMTRADE record (.cfg file).").arg(QFileInfo(zipPath_).fileName()),
            ArchiveRejected);
        return false;
    }
    const QString cfg = cfgs.first().canonicalFilePath();
    if (!isInside(cfg, root)) {
        finish(false, tr("The zip file is not valid."), ArchiveRejected);
        return false;
    }
    // Set after all checks have passed, so a failed run leaves it empty as start() cleared it.
    cfgPath_ = cfg;
    return true;
}

void ZipRecordExtractor::finish(bool ok, const QString &error, Failure failure)
{
    timer_->stop();
    running_ = false;
    error_ = ok ? QString() : error;
    failure_ = ok ? NoFailure : failure;
    // Emitted last: a slot may read the results or call start() again, which needs running_ to be
    // false already.
    emit finished(ok);
}
