#ifndef ZIPRECORDEXTRACTOR_H
#define ZIPRECORDEXTRACTOR_H

#include <QObject>
#include <QProcess>
#include <QString>

class QTimer;

// Unpacks a zipped disturbance record with the 7-Zip command-line program into a folder of its
// own and finds the record's configuration file there. The archiver runs with an argument list;
// its exit status decides, and whatever it left in the folder is checked before use.
class ZipRecordExtractor : public QObject
{
    Q_OBJECT
public:
    explicit ZipRecordExtractor(QObject *parent = nullptr);

    // The archiver: "7z" beside the program, else the one on the search path.
    static QString defaultProgram();
    void setProgram(const QString &program) { program_ = program; }
    QString program() const { return program_; }
    // Longest time the archiver may take before it is stopped (default 120 s).
    void setTimeout(int ms) { timeoutMs_ = ms; }

    // Starts unpacking zipPath into folder, which is wiped first (an absolute path, not the
    // root). finished() follows in every case, also when nothing could be started; false only
    // when an extraction is still running (then no finished() for this call).
    bool start(const QString &zipPath, const QString &folder);
    // start() and a local event loop until finished(); the window stays responsive meanwhile.
    bool extract(const QString &zipPath, const QString &folder);

    // Why the last extraction failed: the archive itself (not a valid zip, no record in it, a
    // member that is no plain file), or something else (no archiver, a time-out, the folder).
    enum Failure { NoFailure, ArchiveRejected, NotExtracted };

    bool isRunning() const { return running_; }
    Failure failure() const { return failure_; }
    // After a good extraction: the absolute path of the first .cfg file (by name).
    QString cfgPath() const { return cfgPath_; }
    QString errorString() const { return error_; }

signals:
    void finished(bool ok);

private slots:
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onErrorOccurred(QProcess::ProcessError error);
    void onTimeout();
    void onOutput();

private:
    void finish(bool ok, const QString &error = QString(), Failure failure = NotExtracted);
    bool checkFolder();

    QProcess *process_ = nullptr;
    QTimer *timer_ = nullptr;
    QString program_;
    QString zipPath_;
    QString folder_;
    QString cfgPath_;
    QString error_;
    QByteArray output_;
    int timeoutMs_ = 120000;
    bool running_ = false;
    Failure failure_ = NoFailure;
};

#endif // ZIPRECORDEXTRACTOR_H
