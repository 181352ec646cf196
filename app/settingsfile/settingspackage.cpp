/*
 * Opens a settings package by unpacking it into the work folder, loads and checks what lies there,
 * and packs the folder again on saving. Unpacking through open() or extractMember() is
 * asynchronous: startMain() hands the job to the shared archiver, mainFinished() records the
 * outcome and emits zipEnded(), and endAction() tells which step follows for a state. unzip() and
 * save() use archivers of their own and return the result directly. The work folder, the
 * remembered disk state and the member digests describe one package at a time, so a new unpack
 * normally empties the folder first.
 */
#include "settingspackage.h"

#include "filereplace.h"
#include "packagemembers.h"
#include "savefolder.h"
#include "workfolders.h"
#include "pages/databaseclient.h"
#include "pages/valuetexts.h"
#include "paramdb/guidescription.h"
#include "paramdb/paramdatabase.h"
#include "base/appglobals.h"
#include "base/memberlimits.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <blake3.h>

#include <sys/stat.h>

const QString SettingsPackage::TemporaryFolder = QStringLiteral("fwtmp");
// removeEntries() passes over an entry of this name at each level unless told to remove
// everything, so it outlasts opening, extracting and unloading.
const QString SettingsPackage::ProjectsFolder = QStringLiteral("projects");
const QString SettingsPackage::GeneratorFolder = QStringLiteral("kxs_gen");

namespace {

// The error box shows the end of what 7-Zip printed, where its complaint is.
constexpr int MaxShownOutput = 2000;

// A reason as the end of a sentence.
QString sentence(const QString &text)
{
    // Blank text stays empty, so no lone full stop appears: " disk full " becomes "disk full.",
    // and "disk full." stays as it is.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed.endsWith(QLatin1Char('.')) ? trimmed : trimmed + QLatin1Char('.');
}

} // namespace

// The archiver connected here serves open() and extractMember(); those made in unzip() and save()
// do not reach mainFinished().
SettingsPackage::SettingsPackage(
    ParamDatabase &database, GuiDescription &description, DatabaseClient &values, QObject *parent)
    : QObject(parent)
    , m_db(database)
    , m_description(description)
    , m_values(values)
    , m_program(PackageArchiver::defaultProgram())
{
    connect(&m_archiver, &PackageArchiver::finished, this, &SettingsPackage::mainFinished);
    connect(&m_archiver, &PackageArchiver::outputRead, this, &SettingsPackage::readZip);
}

SettingsPackage::~SettingsPackage() = default;

// Kept in m_program as well, because unzip() and save() each set up a new archiver from it.
void SettingsPackage::setArchiverProgram(const QString &program)
{
    m_program = program;
    m_archiver.setProgram(program);
}

void SettingsPackage::setArchiverTimeout(int ms)
{
    m_timeoutMs = ms;
    m_archiver.setTimeout(ms);
}

// --- Unpacking ------------------------------------------------------------------------------

bool SettingsPackage::open(const QString &filePath, bool tmp, bool fw)
{
    // A true result means only that the job was handed over; how it ended comes later with
    // zipEnded(). An empty path changes nothing.
    if (filePath.isEmpty())
        return false;
    const QString work = workDirectory();
    if (!fw)
        emptyDirectory(work);
    m_zipMode = UnpackMode;
    m_currentFilePath = filePath;
    // A later save asks before it replaces what was saved over this file meanwhile; other programs
    // learn from the work folder's lock which package is open here.
    if (tmp)
        m_knownPath.clear();
    else
        rememberDiskState(filePath);
    WorkFolders::setPackage(work, tmp ? QString() : QFileInfo(filePath).absoluteFilePath());
    if (tmp) {
        QDir().mkpath(work);
        m_loadAfterUnzip = false;
        const QString target = work + QLatin1Char('/') + TemporaryFolder;
        // Files of an earlier unpack would pass for members of this one. The firmware update's own
        // unpack is the exception: its backup lies in "fwtmp" itself (fw.kxs), beside the firmware
        // members unpacked there before, and neither may be lost or written over.
        if (!fw)
            removeDirectory(target, false);
        // The firmware update unpacks the maker's firmware here, with its images.
        startMain(filePath, target, PackageArchiver::KeepFolders, fw, QStringList(), MemberLimits::firmware());
    } else {
        // The flat layout puts the members straight into the work folder, which is where
        // memberPath() and the loaders look for them.
        m_loadAfterUnzip = true;
        startMain(filePath, work, PackageArchiver::Flat, false, QStringList(), MemberLimits::fromSettings());
    }
    return true;
}

// Empties the work folder as opening does, so a package open there loses its unpacked files, and
// nothing is loaded afterwards. An empty member name passes an empty list, just as open() does for
// a whole package. With m_knownPath cleared, changedOnDisk() answers false until a package is
// opened or saved.
bool SettingsPackage::extractMember(const QString &zipFile, const QString &member)
{
    if (zipFile.isEmpty())
        return false;
    const QString work = workDirectory();
    emptyDirectory(work);
    m_zipMode = UnpackMode;
    m_currentFilePath = zipFile;
    m_knownPath.clear();
    WorkFolders::setPackage(work, QString());
    QDir().mkpath(work);
    m_loadAfterUnzip = false;
    startMain(zipFile, work + QLatin1Char('/') + TemporaryFolder, PackageArchiver::Flat, false,
        member.isEmpty() ? QStringList() : QStringList {member}, MemberLimits::fromSettings());
    return true;
}

void SettingsPackage::startMain(const QString &archive, const QString &target, PackageArchiver::Layout layout,
    bool keepExisting, const QStringList &members, const MemberLimits &limits)
{
    // One job at a time: a job still running is replaced, and whoever waits for a replaced
    // temporary unpack is told that it ended.
    if (m_archiver.isRunning()) {
        // m_mainTemporary still describes the job being cancelled here; the new job's value is set
        // only after this signal.
        m_archiver.cancel();
        if (m_mainTemporary)
            emit temporaryUnpackEnded(false);
    }
    m_mainTemporary = !m_loadAfterUnzip;
    m_zipOutput.clear();
    m_archiver.setProgram(m_program);
    m_archiver.setTimeout(m_timeoutMs);
    // The archiver is reused, so the limits are set for each job: those of a firmware unpack must
    // not stay behind for the next settings file.
    m_archiver.setLimits(limits);
    m_archiver.startUnpack(archive, target, layout, members, keepExisting);
}

// Chooses the step after a finished job. Any state but 0 is a failure whatever the mode; a
// successful unpack either loads the package or only ends the temporary unpack, depending on what
// m_loadAfterUnzip was set to at the start.
SettingsPackage::EndAction SettingsPackage::endAction(int state) const
{
    if (state != 0)
        return ReportFailure;
    if (m_zipMode == PackMode)
        return FinishSave;
    if (m_zipMode != UnpackMode)
        return NoAction;
    return m_loadAfterUnzip ? LoadPackage : FinishTemporaryUnpack;
}

// The outcome is copied into members before a signal goes out, so that slots can still read it
// after the archiver has been given another job.
void SettingsPackage::mainFinished(bool ok)
{
    m_zipOutput = ok ? m_archiver.output() : failureText(m_archiver);
    m_zipFailure = ok ? QString() : m_archiver.errorString();
    m_zipFailureKind = ok ? PackageArchiver::NoFailure : m_archiver.failure();
    m_zipCause = ok ? QString() : m_archiver.cause();
    emit zipOutputChanged();
    // 0 is kept for success. Exit code 2 from a failed archiver is passed on as 2, while another
    // kind of failure, or an archiver failure with exit code 0, becomes -1, so a failure cannot
    // look like success.
    const int state = ok                                                                        ? 0
        : m_archiver.failure() == PackageArchiver::ArchiverFailed && m_archiver.exitCode() != 0 ? m_archiver.exitCode()
                                                                                                : -1;
    if (m_mainTemporary) {
        // Cleared before the signal: a slot that starts another temporary unpack sets the flag
        // again, and clearing it afterwards would lose that job's end.
        m_mainTemporary = false;
        emit temporaryUnpackEnded(ok);
    }
    emit zipEnded(state);
}

// The printed output is added only when the archiver itself failed; for other failures the error
// string stands alone.
QString SettingsPackage::failureText(const PackageArchiver &archiver) const
{
    QString text = archiver.errorString();
    QString printed = archiver.output().trimmed();
    if (archiver.failure() == PackageArchiver::ArchiverFailed && !printed.isEmpty()) {
        // Of 2500 characters the first 500 are dropped, and "..." marks the cut.
        if (printed.size() > MaxShownOutput)
            printed = QStringLiteral("...") + printed.right(MaxShownOutput);
        text += QLatin1Char('\n') + printed;
    }
    return text;
}

void SettingsPackage::readZip()
{
    m_zipOutput = m_archiver.output();
    emit zipOutputChanged();
}

// Works with a local archiver, so a job running on m_archiver is not replaced. The mode and the
// known package stay as they are, but m_zipOutput is shared with the main job and is overwritten.
bool SettingsPackage::unzip(const QString &zipFile, const QString &destination)
{
    // A count rather than a flag, so that the end of a nested call does not hide an outer one
    // still running.
    ++m_unzipRunning;
    PackageArchiver archiver;
    archiver.setProgram(m_program);
    archiver.setTimeout(m_timeoutMs);
    // The local archiver can be captured by reference because the connection ends when it is
    // destroyed on return.
    connect(&archiver, &PackageArchiver::outputRead, this, [this, &archiver] {
        m_zipOutput = archiver.output();
        emit zipOutputChanged();
    });
    const bool ok = archiver.unpack(zipFile, destination, PackageArchiver::Flat);
    if (!ok) {
        m_zipOutput = failureText(archiver);
        emit zipOutputChanged();
    }
    --m_unzipRunning;
    emit unzipEnded(ok);
    return ok;
}

// --- Loading --------------------------------------------------------------------------------

QString SettingsPackage::memberProblem() const
{
    // Judges the archive's listing, not the unpacked files, so it has to be asked before
    // m_archiver takes another job. A needed member that is simply absent is not reported here;
    // the loaders find that out.
    const QString file = QFileInfo(m_currentFilePath).fileName();
    // The names as the flat unpack gives them, by the key under which spellings of one name are one.
    QHash<QString, QString> spelled;
    QStringList names;
    for (const ArchiveListing::Entry &entry : m_archiver.listing().entries()) {
        if (entry.folder)
            continue;
        const QString name = ArchiveListing::fileName(entry.path);
        const QString key = name.toCaseFolded();
        // Two entries with the very same name pass. "Values.txt" after "values.txt" folds to the
        // same key with another spelling and is refused, since the load could not tell which one
        // is meant.
        const auto known = spelled.constFind(key);
        if (known == spelled.constEnd()) {
            spelled.insert(key, name);
            names << name;
        } else if (known.value() != name) {
            return tr("%1 cannot be opened: it holds %2 and %3, two members whose names differ only in case; a "
                      "settings file holds each member once.")
                .arg(file, known.value(), name);
        }
    }
    // The members the load reads, of which a Windows path leaves only a file named "folder\member".
    static const QStringList needed {QStringLiteral("English.lan"), QStringLiteral("language.lan"),
        QStringLiteral("menustruct.xml"), QStringLiteral("parameters.txt"), QStringLiteral("visibility.txt"),
        QStringLiteral("events.txt"), QStringLiteral("values.txt")};
    for (const QString &member : needed) {
        if (spelled.contains(member.toCaseFolded()))
            continue;
        for (const QString &name : qAsConst(names)) {
            // In "set\values.txt" the last backslash is at index 3, and the text from index 4 on
            // is compared with the member's name.
            const int cut = name.lastIndexOf(QLatin1Char('\\'));
            if (cut >= 0 && name.mid(cut + 1).compare(member, Qt::CaseInsensitive) == 0) {
                return tr("%1 cannot be opened: its members are not where a settings file keeps them (%2 is named "
                          "with a Windows folder path; a settings file keeps %3 at its top).")
                    .arg(file, name, member);
            }
        }
    }
    return QString();
}

// loadTranslations() reports success as 0, hence the comparison.
bool SettingsPackage::loadLanguageTexts()
{
    return m_db.loadTranslations(memberPath(QStringLiteral("language.lan")), MemberLimits::memberLimit()) == 0;
}

bool SettingsPackage::loadEnglishTexts()
{
    return m_db.loadTranslations(memberPath(QStringLiteral("English.lan")), MemberLimits::memberLimit()) == 0;
}

// Returns an empty string on success and otherwise the message to show. Both loads run before
// either result is judged, the description first; when both fail, the description's failure is the
// one reported.
QString SettingsPackage::loadDescription()
{
    const int result = m_description.loadGuiParams(workDirectory());
    const bool valuesRead = m_values.loadValuesFile();
    if (result == GuiDescription::Loaded) {
        if (valuesRead)
            return QString();
        // The loader refuses a file above the limit without reading it; the message says so.
        const QFileInfo values(memberPath(QStringLiteral("values.txt")));
        const qint64 limit = MemberLimits::memberLimit();
        if (values.size() > limit)
            return tr("The values file cannot be read: %1")
                .arg(MemberLimits::tooLarge(QStringLiteral("values.txt"), values.size(), limit));
        const QString why = m_values.valuesError();
        if (!why.isEmpty())
            return tr("The values file is invalid: %1 Try downloading the kxs file from the relay again.").arg(why);
        return tr("The values file is invalid. Try downloading the kxs file from the relay again.");
    }
    QString why;
    switch (result) {
    case GuiDescription::MenuFileMissing:
        why = tr("Could not load menustruct.");
        break;
    case GuiDescription::MenuFileMalformed:
    case GuiDescription::MenuFileTooLarge:
        // The reader says where the file is broken, or what it holds too much of.
        why = tr("Could not load menustruct.") + QLatin1Char(' ') + m_description.errorString();
        break;
    case GuiDescription::VisibilityFailed:
        why = tr("Could not load visibility parameters.");
        break;
    case GuiDescription::ParametersFailed:
        why = tr("Could not load parameters.") + m_description.errorString();
        break;
    case GuiDescription::EventsFailed:
        why = tr("Could not load event descriptions.");
        break;
    default:
        break;
    }
    return tr("The zip file is not valid. %1 \nPlease select another file.").arg(why);
}

// Lists stored settings that their descriptor does not accept, each as "NAME: problem". The three
// lists run in parallel by index, and the shortest bounds the loop. Empty values and handles
// without a matching descriptor are passed over.
QStringList SettingsPackage::invalidStoredValues() const
{
    QStringList invalid;
    const QStringList &names = m_values.names();
    const QList<QString> &values = m_values.currentValues();
    const QList<qint32> &handles = m_values.handles();
    const int count = qMin(names.size(), qMin(values.size(), handles.size()));
    // Entry 0 is the cache's own.
    for (int i = 1; i < count; ++i) {
        const db_param_handle_t handle = db_param_handle_t(handles.at(i));
        const db_param_desc_t *desc = nullptr;
        // Only settings: what the relay itself reports (read-only) is not the package's to correct.
        // A text is held in words, none of which is a value on its own.
        if (values.at(i).isEmpty() || m_db.descriptor(handle, desc) != 0 || !desc || desc->handle != handle
            || desc->access() == 0 || desc->type() == PARAM_STRING)
            continue;
        const QString problem = ValueTexts::valueProblem(*desc, values.at(i));
        if (!problem.isEmpty())
            invalid << names.at(i) + QLatin1String(": ") + problem;
    }
    return invalid;
}

QStringList SettingsPackage::missingValues() const
{
    return missingOf(false);
}

QStringList SettingsPackage::missingSettings() const
{
    return missingOf(true);
}

// Walks the database's handles and names those the values do not hold. A handle is also the index
// into the values' lists, so it counts as held only when the list stores that same handle there.
QStringList SettingsPackage::missingOf(bool settingsOnly) const
{
    QStringList missing;
    const QList<qint32> &handles = m_values.handles();
    const int held = qMin(handles.size(), m_values.names().size());
    const db_param_handle_t highest = m_db.highestHandle();
    for (db_param_handle_t handle = 1; handle <= highest; ++handle) {
        const db_param_desc_t *desc = nullptr;
        if (m_db.descriptor(handle, desc) != 0 || !desc || desc->handle != handle
            || (settingsOnly && desc->access() == 0))
            continue;
        // The range test comes first to keep at() within the list: with 5 entries held and 7 as
        // the highest handle, 5 to 7 are missing without a lookup.
        if (handle >= db_param_handle_t(held) || handles.at(int(handle)) != qint32(handle))
            missing << m_db.nameOf(handle);
    }
    return missing;
}

// Offline there is no relay checksum to compare with, so the answer is false.
bool SettingsPackage::differsFromRelay(bool online, qint32 relayCrc) const
{
    return online && m_db.crc() != relayCrc;
}

// An unknown parameter, an empty text and a text that toUInt() cannot read all give 0.
uint SettingsPackage::requiredProgramVersion() const
{
    bool known = false;
    const QString text = parameterText(QStringLiteral("DEV_MINTDESK"), &known);
    bool ok = false;
    const uint version = text.toUInt(&ok);
    return known && ok ? version : 0;
}

// The text is empty both for an unknown name and for an empty value; only the known flag tells
// them apart. value(0) also covers an empty answer list, which at(0) would not.
QString SettingsPackage::parameterText(const QString &name, bool *known) const
{
    const db_param_handle_t handle = m_db.handleByName(name);
    if (known)
        *known = handle != 0;
    return handle == 0 ? QString() : m_values.values({handle}).value(0);
}

bool SettingsPackage::hasMember(const QString &name) const
{
    return PackageMembers::exists(workDirectory(), name);
}

QString SettingsPackage::memberPath(const QString &name) const
{
    return PackageMembers::path(workDirectory(), name);
}

// --- Saving ---------------------------------------------------------------------------------

// The old file stays until the new one is there.
bool SettingsPackage::replaceFile(const QString &from, const QString &to, QString *error)
{
    return FileReplace::replace(from, to, error);
}

QString SettingsPackage::temporaryBeside(const QString &target)
{
    // Short whatever the target's name: a name near the system's limit leaves no room for more.
    const QFileInfo info(target);
    // A 32-bit number takes at most 7 digits in base 36, so the name has at most 14 characters. A
    // link whose target is gone does not count as existing, so links are tested separately. The
    // name is only chosen here; no file is made.
    QString temporary;
    do {
        temporary = info.absolutePath() + QLatin1String("/.kx")
            + QString::number(QRandomGenerator::global()->generate(), 36) + QLatin1String(".tmp");
    } while (QFileInfo(temporary).isSymLink() || QFileInfo::exists(temporary));
    return temporary;
}

// Describes a regular file; for anything else the state is returned as constructed. stat() follows
// links, so a link is described by its target.
SettingsPackage::DiskState SettingsPackage::diskState(const QString &path, bool withHash)
{
    DiskState state;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return state;
    state.exists = true;
    state.size = qint64(info.st_size);
    // Seconds and nanoseconds are joined into milliseconds: 10 s and 250000000 ns give 10250.
    state.modifiedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    state.inode = quint64(info.st_ino);
    if (withHash) {
        // Every open reads the whole package for this: BLAKE3, which hashes it in a fraction of
        // the time that SHA-256 takes, and is as hard to match with other content.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            blake3_hasher hasher;
            blake3_hasher_init(&hasher);
            QByteArray buffer(1 << 16, Qt::Uninitialized);
            qint64 n = 0;
            while ((n = file.read(buffer.data(), buffer.size())) > 0)
                blake3_hasher_update(&hasher, buffer.constData(), size_t(n));
            // read() ends with 0 at the end of the file and with -1 on an error, so a hash is
            // stored only after a complete read and otherwise stays empty.
            if (n == 0) {
                state.hash.resize(BLAKE3_OUT_LEN);
                blake3_hasher_finalize(&hasher, reinterpret_cast<uint8_t *>(state.hash.data()), BLAKE3_OUT_LEN);
            }
        }
    }
    return state;
}

// The hash is taken along because changedOnDisk() falls back on the content when size, time and
// inode all agree.
void SettingsPackage::rememberDiskState(const QString &path)
{
    m_knownPath = QFileInfo(path).absoluteFilePath();
    m_knownState = diskState(m_knownPath, true);
}

// Answers only for the package last opened or saved; another target gives false. Both paths are
// resolved through links first, so a package reached by a link is still recognised.
bool SettingsPackage::changedOnDisk(const QString &target) const
{
    if (m_knownPath.isEmpty() || !m_knownState.exists)
        return false;
    const QFileInfo info(target);
    const QString path = info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QFileInfo known(m_knownPath);
    const QString knownPath = known.isSymLink() && known.exists() ? known.canonicalFilePath() : m_knownPath;
    if (path != knownPath)
        return false;
    const DiskState now = diskState(path, false);
    // A file that went away is replaced by nothing: the save makes it anew.
    if (!now.exists)
        return false;
    // The cheap facts come first: a difference here settles the question without reading the
    // package again.
    if (now.size != m_knownState.size || now.modifiedMs != m_knownState.modifiedMs || now.inode != m_knownState.inode)
        return true;
    // Rewritten in place within the same moment and to the same size: only the content tells.
    return diskState(path, true).hash != m_knownState.hash;
}

bool SettingsPackage::isOpenElsewhere(const QString &path) const
{
    return WorkFolders::isPackageOpenElsewhere(workDirectory(), QFileInfo(path).absoluteFilePath());
}

QString SettingsPackage::saveTarget(const QString &path)
{
    return path.contains(QLatin1String(".kxs"), Qt::CaseInsensitive) ? path : path + QLatin1String(".kxs");
}

// Only the end of the name counts, in either case of letters: "a.KXS" is kept and "a.kxs.bak"
// becomes "a.kxs.bak.kxs".
QString SettingsPackage::saveAsTarget(const QString &chosen)
{
    return chosen.endsWith(QLatin1String(".kxs"), Qt::CaseInsensitive) ? chosen : chosen + QLatin1String(".kxs");
}

// Gives the members to pack, sorted by name. Only files directly in the work folder count, so
// folders such as "fwtmp" and "projects" stay out of the package, and so do links.
QStringList SettingsPackage::packableFiles() const
{
    QStringList files;
    // Members whose names begin with "." are members too: the unpack put them here.
    const QFileInfoList entries
        = QDir(workDirectory()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries)
        files.append(entry.fileName());
    return files;
}

// Writes the values into the work folder, packs the folder into a new file and puts that in the
// target's place. A failure before that last step leaves the old package as it was. Each failure
// sets m_error, and the details begin with the path once a target is given.
bool SettingsPackage::save(const QString &target)
{
    m_error.clear();
    m_errorDetails.clear();
    if (target.isEmpty()) {
        m_error = tr("No file name was given.");
        return false;
    }
    // A link to the package is followed: the file it names is replaced, the link stays.
    QFileInfo info(target);
    // canonicalFilePath() is empty for a link whose target is missing, so such a link is taken by
    // its own path.
    const QString finalPath = info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    info = QFileInfo(finalPath);
    const QString name = info.fileName();
    m_errorDetails = QDir::toNativeSeparators(finalPath);
    if (info.isDir()) {
        m_error = tr("%1 was not saved: there is a folder of that name.").arg(name);
        return false;
    }
    // This has to come before the files are listed and packed, or the package would carry the
    // earlier values.
    if (!m_values.saveValuesFile()) {
        m_error = tr("%1 was not saved: values.txt could not be written.").arg(name);
        return false;
    }
    const QStringList files = packableFiles();
    if (files.isEmpty()) {
        m_error = tr("%1 was not saved: the settings file holds no files.").arg(name);
        return false;
    }
    // The timeout is in milliseconds and the ages are in seconds: 7200000 ms counts as 7200 s, and
    // the larger of that and LeftoverAgeSecs is passed.
    SaveFolder::removeLeftovers(finalPath, LeftoverAgeSecs, qMax<qint64>(m_timeoutMs / 1000, LeftoverAgeSecs));
    // 7-Zip adds to an archive that exists: the package is made anew in a folder of its own beside the
    // old one, which it replaces in one step.
    const SaveFolder folder(info.absolutePath());
    if (!folder.isValid()) {
        m_error = tr("%1 was not saved: %2").arg(name, sentence(folder.errorString()));
        m_errorDetails
            += QLatin1Char('\n') + tr("No file can be made in %1.").arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    const QString temporary = folder.filePath(QStringLiteral("new.kxs"));
    PackageArchiver packer;
    packer.setProgram(m_program);
    packer.setTimeout(m_timeoutMs);
    const bool packed = packer.pack(temporary, workDirectory(), files);
    m_zipOutput = packed ? packer.output() : failureText(packer);
    emit zipOutputChanged();
    if (!packed) {
        // The message carries the cause when there is one; the archiver's error string and its
        // whole output go to the details.
        m_error = tr("%1 was not saved: %2")
                      .arg(name, sentence(packer.cause().isEmpty() ? packer.errorString() : packer.cause()));
        m_errorDetails += QLatin1Char('\n') + packer.errorString();
        const QString printed = packer.output().trimmed();
        if (!printed.isEmpty())
            m_errorDetails += QLatin1String("\n\n") + printed;
        return false;
    }
    QString why;
    if (!FileReplace::replace(temporary, finalPath, &why)) {
        m_error = tr("%1 was not saved: %2").arg(name, sentence(why));
        return false;
    }
    m_errorDetails.clear();
    // Reached only after the replacement succeeded. The new disk state keeps the next save from
    // taking this write for an outside change, and the new marks make later comparisons start from
    // what was just packed.
    rememberDiskState(finalPath);
    m_values.savedToPackage();
    markMembersSaved();
    return true;
}

// --- What is unsaved -----------------------------------------------------------------------

namespace {

// Maps each name to the SHA-1 of its content in the work folder, so two maps differ when a member
// was added, removed or rewritten.
QHash<QString, QByteArray> memberDigests(const QStringList &names)
{
    QHash<QString, QByteArray> digests;
    for (const QString &name : names) {
        QFile file(QDir(workDirectory()).filePath(name));
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // A member that cannot be read counts by its name alone, and as changed once it can.
        if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
            digests.insert(name, hash.result());
        else
            digests.insert(name, QByteArray());
    }
    return digests;
}

} // namespace

// Belongs at a moment when the work folder matches the package, since membersChanged() measures
// against this snapshot.
void SettingsPackage::markMembersSaved()
{
    m_savedMembers = memberDigests(packableFiles());
    m_membersMarked = true;
}

bool SettingsPackage::membersChanged() const
{
    // Without an open file or a snapshot there is nothing to compare with. Past this point each
    // call reads all packable members in full.
    if (m_fileOpen == NoFile || !m_membersMarked)
        return false;
    return memberDigests(packableFiles()) != m_savedMembers;
}

bool SettingsPackage::valuesChanged() const
{
    const QList<db_param_handle_t> handles = m_values.packageHandles();
    for (const db_param_handle_t handle : handles) {
        if (m_values.isChanged(handle))
            return true;
    }
    return false;
}

// --- Closing --------------------------------------------------------------------------------

bool SettingsPackage::confirmClose(bool showMsg, const std::function<CloseChoice()> &ask,
    const std::function<bool()> &save, const std::function<bool()> &saveAs)
{
    // The result tells whether closing may go on. A save that returns false therefore stops it,
    // just as cancelling does. With showMsg false, ask() is not called.
    if (!showMsg)
        return true;
    switch (ask()) {
    case SaveChoice:
        return save();
    case SaveAsChoice:
        return saveAs();
    case DontSaveChoice:
        return true;
    case CancelChoice:
        break;
    }
    return false;
}

// Clears the loaded data, the unpacked files and the package name in the lock along with the
// marks; a snapshot left behind would belong to a package that is gone.
void SettingsPackage::unload()
{
    m_description.clear();
    m_values.clearValues();
    m_db.clearCrc();
    emptyDirectory(workDirectory());
    WorkFolders::setPackage(workDirectory(), QString());
    m_fileOpen = NoFile;
    m_savedMembers.clear();
    m_membersMarked = false;
}

// Removes a folder tree, or just the link or file found at the path. Empty, relative and root
// paths are refused, and an absent folder counts as success. When a "projects" entry is kept, the
// folder is not empty, so rmdir() fails and the result is false.
bool SettingsPackage::removeDirectory(const QString &path, bool all)
{
    if (path.isEmpty() || QDir::isRelativePath(path) || QDir(path).isRoot())
        return false;
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile())
        return QFile::remove(path);
    QDir dir(path);
    if (!dir.exists())
        return true;
    const bool ok = removeEntries(path, all);
    return dir.rmdir(path) && ok;
}

// Keeps the folder itself and refuses a link or a file instead of deleting it. A missing path
// gives true, but a link to nothing gives false, which is why isSymLink() is asked besides
// exists().
bool SettingsPackage::emptyDirectory(const QString &path)
{
    if (path.isEmpty() || QDir::isRelativePath(path) || QDir(path).isRoot())
        return false;
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return !info.exists() && !info.isSymLink();
    return removeEntries(path, false);
}

// Goes on after a failure to remove as much as possible; each removal stands before "&& ok"
// because the operator would otherwise skip it. Subfolders go back through removeDirectory() with
// the same setting. A kept entry is not a failure here.
bool SettingsPackage::removeEntries(const QString &path, bool all)
{
    bool ok = true;
    const QFileInfoList entries
        = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!all && entry.fileName() == ProjectsFolder)
            continue;
        // Links are removed, never followed: a link in the package must not lead outside it.
        if (entry.isDir() && !entry.isSymLink())
            ok = removeDirectory(entry.filePath(), all) && ok;
        else
            ok = QFile::remove(entry.filePath()) && ok;
    }
    return ok;
}
