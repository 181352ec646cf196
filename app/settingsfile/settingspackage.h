#ifndef SETTINGSPACKAGE_H
#define SETTINGSPACKAGE_H

#include "packagearchiver.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class DatabaseClient;
class GuiDescription;
class MemberLimits;
class ParamDatabase;

// The open settings package: its unpacker state, the work directory it lives in, and the steps
// of opening, loading, saving and closing it that need no window. The main window asks its
// questions and shows its messages; this class does the work and says what happened.
//
// The package is a zip archive (".kxs"). Opening unpacks it flat into the work directory with
// the main archiver; the end arrives through the event loop as zipEnded(). Saving packs the
// top-level files of the work directory into a new archive beside the old file and puts it in
// the old file's place only after 7-Zip succeeded.
class SettingsPackage : public QObject
{
    Q_OBJECT

public:
    enum ZipMode { UnpackMode = 0, PackMode = 1 };
    // fileOpen: no package, loaded from a file, saved under a name chosen in the save dialog.
    enum FileState { NoFile = 0, LoadedFile = 1, SavedAsFile = 2 };
    // The version of this program that a package's "DEV_MINTDESK" is compared with.
    static constexpr uint ProgramVersion = 6;
    // The work directory's folders that are no package members.
    static const QString TemporaryFolder; // "fwtmp"
    static const QString ProjectsFolder; // "projects"
    static const QString GeneratorFolder; // "kxs_gen"

    SettingsPackage(
        ParamDatabase &database, GuiDescription &description, DatabaseClient &values, QObject *parent = nullptr);
    ~SettingsPackage() override;

    // The main unpacker ("zipProcess"): opening and temporary unpacking.
    PackageArchiver *archiver() { return &m_archiver; }
    // The 7-Zip program and the time limit of every job, the saves' and unzip()'s included.
    void setArchiverProgram(const QString &program);
    void setArchiverTimeout(int ms);

    int zipMode() const { return m_zipMode; }
    void setZipMode(int mode) { m_zipMode = mode; }
    bool loadAfterUnzip() const { return m_loadAfterUnzip; }
    bool isZipBusy() const { return m_unzipRunning > 0; }
    QString currentFilePath() const { return m_currentFilePath; }
    void setCurrentFilePath(const QString &path) { m_currentFilePath = path; }
    int fileOpen() const { return m_fileOpen; }
    void setFileOpen(int state) { m_fileOpen = state; }
    // What the archiver said last; shown when a job failed.
    QString zipOutput() const { return m_zipOutput; }
    // The last failed job's reason in one sentence (without 7-Zip's listing) and its kind.
    QString zipFailure() const { return m_zipFailure; }
    PackageArchiver::Failure zipFailureKind() const { return m_zipFailureKind; }
    // What the system refused the last failed job ("No space left on device"); empty when it said
    // nothing of the kind.
    QString zipCause() const { return m_zipCause; }
    // While a package is being loaded (its pages are built with events running between them),
    // opening, closing, saving and leaving the program are refused.
    bool isLoading() const { return m_loading; }
    void setLoading(bool loading) { m_loading = loading; }

    // What the end of the main archiver's job asks for, by its state and the job that ran.
    enum EndAction {
        ReportFailure, // 7-Zip failed: its output is shown, nothing else happens
        FinishSave, // a save ended
        FinishTemporaryUnpack, // the firmware update or a script goes on
        LoadPackage, // the unpacked package is loaded
        NoAction,
    };
    EndAction endAction(int state) const;

    // --- Unpacking ---
    // Empties the work directory (unless `fw`) and starts unpacking `filePath`: flat into the
    // work directory to be loaded, or with `tmp` into "fwtmp" with the archive's folders, not to be
    // loaded. "fwtmp" is emptied first unless `fw`: the firmware update's unpack adds to it and puts
    // nothing over a file already there. False (nothing changed) for an empty path.
    bool open(const QString &filePath, bool tmp, bool fw);
    // Empties the work directory and unpacks the members named by `member` (a name or pattern,
    // every member when empty) of `zipFile` flat into "fwtmp". False for an empty path.
    bool extractMember(const QString &zipFile, const QString &member);
    // Unpacks the whole archive flat into `destination` and returns when done (events run
    // meanwhile); true when it was unpacked.
    bool unzip(const QString &zipFile, const QString &destination);
    // Takes the main archiver's latest output as zipOutput.
    void readZip();

    // --- Loading, in the order of the steps ---
    // Why the members just unpacked cannot be loaded as a settings file, or an empty text: two
    // members whose names differ only in case (only one of them could be kept), or a member the load
    // needs stored under a Windows path ("pkg\values.txt"), which unpacks as a file of that name.
    QString memberProblem() const;
    // "language.lan" and "English.lan" into the parameter database; true when read.
    bool loadLanguageTexts();
    bool loadEnglishTexts();
    // The GUI description and parameters, then always the values. An empty text when both were
    // read, else the message that stops the load.
    QString loadDescription();
    // True when online and the package's parameter set is another than the relay's.
    bool differsFromRelay(bool online, qint32 relayCrc) const;
    // The parameters whose value in the loaded values file is none they can hold (outside the limits,
    // between the steps, not a number of their kind, no option of the list), each as "NAME: why", in
    // handle order. Edits count: these are the values a write would send.
    QStringList invalidStoredValues() const;
    // The names of the relay's parameters that the loaded values file gives no value (a file cut short,
    // or one of another parameter set), in handle order.
    QStringList missingValues() const;
    // The same of the settings alone (the parameters a write to the relay sets): what a write of the
    // values file leaves as the relay has it.
    QStringList missingSettings() const;
    // The lowest program version the package asks for ("DEV_MINTDESK"); 0 when it names none or
    // its text is no number.
    uint requiredProgramVersion() const;
    bool needsNewerProgram() const { return requiredProgramVersion() > ProgramVersion; }
    // A member of the work directory in any spelling, and its path.
    bool hasMember(const QString &name) const;
    QString memberPath(const QString &name) const;
    // The value text of a relay parameter in the value cache; empty, and `known` false, when the
    // package's parameter set has no such parameter.
    QString parameterText(const QString &name, bool *known = nullptr) const;

    // --- Saving ---
    // A plain save's target: the path, with ".kxs" appended when it holds no ".kxs" anywhere.
    static QString saveTarget(const QString &path);
    // A chosen name's target: ".kxs" appended unless it ends with it (in any case).
    static QString saveAsTarget(const QString &chosen);
    // What a save packs: the plain files at the top of the work directory, those whose names begin
    // with "." included. Folders ("fwtmp", "projects", "kxs_gen") and links are no members.
    QStringList packableFiles() const;
    // Writes "values.txt", packs the members into a new archive in a private folder beside `target`
    // and renames it over `target` after 7-Zip ended with 0; the pages are then told that their values
    // are saved. What earlier saves left beside `target` goes first. False, with errorString() and
    // errorDetails(), when anything failed; the old file is then as it was.
    bool save(const QString &target);
    // Why the last save failed, in one sentence that names the cause first.
    QString errorString() const { return m_error; }
    // What else is known of it: the full path and what 7-Zip printed.
    QString errorDetails() const { return m_errorDetails; }
    // Whether `target` is the package as opened or last saved here and has been changed on disk since
    // (its size, time or content differ): a save would replace what another window or program saved.
    bool changedOnDisk(const QString &target) const;
    // Whether another running program has the package at `path` open, as its work folder's lock says.
    bool isOpenElsewhere(const QString &path) const;
    // Leftovers of saves: how long a save folder that no program holds must have stood untouched
    // (60 s; a file system that passes no locks on may hide a save in progress), and the older
    // temporary files (the archiver's time limit: no save lasts longer).
    static constexpr qint64 LeftoverAgeSecs = 60;
    // A free hidden name beside `target`, short whatever its name, for a new file that is to replace it.
    static QString temporaryBeside(const QString &target);
    // Puts `from` in the place of `to` in one step; false, with the reason in `error`, when it fails.
    static bool replaceFile(const QString &from, const QString &to, QString *error);

    // --- What is unsaved ---
    // Takes the members of the work directory as the package file holds them: called when a package
    // has been loaded, and by a successful save.
    void markMembersSaved();
    // The members (their names and contents) differ from those taken as saved: one was written,
    // added or removed since. False with no package open.
    bool membersChanged() const;
    // A value of the cache differs from what the package file holds (DatabaseClient::isChanged).
    bool valuesChanged() const;

    // --- Closing ---
    // The answers of the close question, its buttons "Save", "Save As..", "Don't Save", "Cancel".
    enum CloseChoice { SaveChoice, SaveAsChoice, DontSaveChoice, CancelChoice };
    // Whether a close goes on: without the question always; after "Cancel" never; after "Save"
    // or "Save As.." only when that save succeeded. `ask` puts the question, `save` and `saveAs`
    // run the save commands.
    static bool confirmClose(bool showMsg, const std::function<CloseChoice()> &ask, const std::function<bool()> &save,
        const std::function<bool()> &saveAs);
    // Empties the description, the values and the stored parameter-set CRC and the work
    // directory ("projects" survives, and so does the folder); no package is open afterwards.
    void unload();
    // Deletes a file or a folder tree without following links; unless `all`, entries named
    // "projects" stay (and so do the folders holding them). An empty, relative or root path is
    // refused. True when everything named went.
    static bool removeDirectory(const QString &path, bool all);
    // Removes everything in the folder but "projects" and keeps the folder itself: the work
    // directory stays the private folder it was made as. True when everything named went.
    static bool emptyDirectory(const QString &path);

signals:
    // The main archiver's job ended: 0 on success, else 7-Zip's exit code, or -1 when it did not
    // run to its end (not started, stopped, refused archive).
    void zipEnded(int state);
    // A temporary unpack (open with `tmp`, extractMember) ended, also when it failed or was
    // replaced by another job: the firmware update and a waiting script go on.
    void temporaryUnpackEnded(bool ok);
    void zipOutputChanged();
    // An unzip() ended: true when the archive was unpacked.
    void unzipEnded(bool ok);

private:
    // missingValues, of the settings alone when asked.
    QStringList missingOf(bool settingsOnly) const;
    // What a package file was like when it was opened or saved here.
    struct DiskState
    {
        bool exists = false;
        qint64 size = -1;
        qint64 modifiedMs = 0;
        quint64 inode = 0;
        QByteArray hash;
    };
    static DiskState diskState(const QString &path, bool withHash);
    void rememberDiskState(const QString &path);

    void startMain(const QString &archive, const QString &target, PackageArchiver::Layout layout, bool keepExisting,
        const QStringList &members, const MemberLimits &limits);
    void mainFinished(bool ok);
    QString failureText(const PackageArchiver &archiver) const;
    static bool removeEntries(const QString &path, bool all);

    ParamDatabase &m_db;
    GuiDescription &m_description;
    DatabaseClient &m_values;
    PackageArchiver m_archiver;
    QString m_program;
    int m_timeoutMs = PackageArchiver::DefaultTimeoutMs;

    int m_zipMode = UnpackMode;
    bool m_loadAfterUnzip = false;
    bool m_mainTemporary = false;
    int m_unzipRunning = 0;
    QString m_currentFilePath;
    int m_fileOpen = NoFile;
    QString m_zipOutput;
    QString m_zipFailure;
    PackageArchiver::Failure m_zipFailureKind = PackageArchiver::NoFailure;
    QString m_zipCause;
    bool m_loading = false;
    QString m_error;
    QString m_errorDetails;
    QString m_knownPath;
    DiskState m_knownState;
    // The members as saved: name -> digest of the content.
    QHash<QString, QByteArray> m_savedMembers;
    bool m_membersMarked = false;
};

#endif // SETTINGSPACKAGE_H
