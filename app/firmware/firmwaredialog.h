#ifndef FIRMWAREDIALOG_H
#define FIRMWAREDIALOG_H

#include "base/messagekind.h"
#include "base/wallclock.h"
#include "firmware/boxfirmwareupdate.h"

#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DataThread;
class FirmwareHost;
class QLabel;
class QLibrary;
class QPushButton;
class QThread;
namespace Ui {
class FirmwareDialog;
}

// The window of a relay's firmware update: the preconditions, the numbered update log, and the GUI side of
// a .box update, which runs in a thread of its own and asks for every relay operation with a queued signal
// that a handler here performs and answers. While `busy` is set every message the program reports lands in
// this log (the window routes it here). The answer flags are set by the device link's signals and by the
// window, and polled by the procedures around an update.
class FirmwareDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FirmwareDialog(FirmwareHost *host, QWidget *parent = nullptr);
    ~FirmwareDialog() override;

    // Connects the device link's answers to the flags and handlers below, and this dialog's requests to
    // the link's slots.
    void connectDeviceLink(DataThread *link);

    void addLogMessage(const QString &time, const QString &message, MessageKind kind);
    // The time of a log row: the locale's short date and time, to the second (the steps of an update are
    // seconds apart).
    static QString logTime(const QDateTime &at = WallClock::now());
    // 0 the 400 series, 1 the 450 series.
    void setDeviceSeries(int index);
    int deviceSeries() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The box update's file fetch: the relay's file into `path`, over the device protocol or, for a relay
    // that takes no files that way, its pre-update error file over FTP; true only when a file came.
    bool fetchRelayFile(const QString &filename, dbs_file_id_type folder, const QString &path);

    // The relay's FTP port for the pre-update error file of relays that do not take files over the device
    // protocol (21; tests use their own server).
    void setFtpPort(int port) { ftpPort = port; }
    // Called with each new box update before its thread starts (tests shorten its limits).
    std::function<void(BoxFirmwareUpdate *)> prepareBoxUpdate;
    QProgressDialog *progressWindow() const { return progressDialog; }
    BoxFirmwareUpdate *runningBoxUpdate() const { return boxUpdate; }
    Ui::FirmwareDialog *form() const { return ui; }

    // The state the window and the update procedures read and write.
    bool busy = false;
    bool reconnectRequested = false;
    bool boxUpdateRunning = false;
    bool commandSucceeded = false;
    QString validsText;
    bool validsReceived = false;
    bool subsetDone = false;
    bool defaultCidVendorDone = false;
    bool languageDone = false;
    bool uacDone = false;
    bool uacFileEmpty = false;
    // The relay said it took the user-access file that uacDone's answer was for.
    bool uacAccepted = false;
    bool menuSet = false;
    bool ftpConnectFailed = false;
    bool settingsFetchPending = false;
    bool packageOpened = false;
    bool writePending = false;
    bool backOnline = false;
    bool valuesSent = false;
    bool logicSent = false;
    bool drecSent = false;
    bool mimicSent = false;
    bool receivingFile = false;
    // The unpack that set packageOpened went through; why it did not.
    bool packageUnpacked = false;
    QString unpackFailure;
    // Something of the configuration did not go back (reported): the update ends with errors.
    bool configurationIncomplete = false;

    // The relay's parameters kept across an update: names and values at the same positions (the first ten
    // make up the hardware configuration text), the vendor label and whether the brand label is shown.
    QStringList savedNames;
    QStringList savedValues;
    QString vendorLabelText;
    bool brandLabelEnabled = false;

    // The limits of the backup and the write-back, in milliseconds (tests shorten them).
    struct ConfigurationLimits
    {
        qint64 uacAnswer = 35000; // each user-access request
        qint64 parameterRead = 10000;
        qint64 settingsFetch = 90000;
        qint64 unpack = 10000;
        qint64 rebootPause = 15000; // after a reboot command, before the reconnection
        qint64 reconnect = 1200000; // the relay back after a flash or a reboot recovery
        qint64 writeAcknowledge = 12000;
        qint64 validsPause = 8000;
        qint64 validsAnswer = 20000;
        qint64 menuAnswer = 25000;
        qint64 settingsConfirm = 120000;
        qint64 irfRebootPause = 20000;
        qint64 irfReconnect = 180000;
        // Added to the device link's own limit of a request that the relay answers with a done signal.
        qint64 requestMargin = 5000;
        // How often an upload that fails is tried.
        int uploadTries = 3;
    };
    ConfigurationLimits limits;

    // The waits of the older .zip update, in milliseconds (tests shorten them).
    struct LegacyLimits
    {
        qint64 unpack = 300000;
        qint64 printenvPause = 2000; // always waited in full before the command's answer is read
        qint64 uploadPause = 8000; // 400 series, before the logic command
        qint64 logicWrite = 12000;
        qint64 upload = 1200000;
        qint64 reconnectPause = 5000;
        qint64 reconnect = 1200000;
    };
    LegacyLimits legacyLimits;
    // The flashport library of the 400 series, without the platform's extension: "<program folder>/flashport"
    // unless set.
    void setFlashportPath(const QString &path) { flashportFile = path; }
    QString flashportPath() const;
    QProgressDialog *legacyProgressWindow() const { return legacyProgress; }
    // Asked before a .zip package, which carries no signature this program could check, is used at all;
    // true goes on. Unset: a question box (tests answer it here).
    std::function<bool()> confirmUnsignedFirmware;
    // The upload's result callback: stores the code, then marks the upload finished; any thread.
    static void upgradeResultCallback(int result);
    // meta.txt of the unpacked package names a tool level this program has (or there is none); reports
    // otherwise.
    bool checkRequiredToolVersion();
    // The inner archive of the unpacked package to upload, or empty.
    QString chooseArchive400();
    QString chooseArchive450();

    // The saved parameters, the user-access file and the settings package before an update, and their
    // write-back after it. Each returns true on success; a failure reports, cleans up and returns false.
    bool backupParameters();
    bool backupFiles();
    bool writeBackConfiguration();
    bool rebootAndClearIrf(bool skipIrfClear);
    // The parts of the backup that read the relay's values. The vendor label ends at the first escaped NUL
    // ("\00"); the saved names in their order (FREQS_CALIBFINE on the 400 series only); the filter drops empty
    // brand values and a frequency calibration of 0 (false, and nothing dropped, when the lists do not pair up),
    // and returns whether the brand label is shown; the subset file is named by the second "-" part of the
    // hardware configuration text (the first ten values), empty without one.
    static QString vendorLabel(const QString &joined);
    static QStringList savedParameterNames(bool series400);
    static bool filterSavedParameters(QStringList *names, QStringList *values);
    static QString subsetName(const QStringList &values, QString *hardwareText);

    // The step log "fwlog.txt" in the work directory (the older update writes it; the box path does not).
    bool openStepLog();
    void closeStepLog();

public Q_SLOTS:
    void updateBoxFirmware();
    void cleanUpBoxUpdate();
    void updateFirmware();
    void on_pushButton_Browse_clicked();
    void validsSlot(const QString &validate, bool success);
    void menuSetSlot();
    void errorSlot();
    void on_pushButton_Upgrade_clicked();
    void on_pushButton_Clear_clicked();
    void subsetFinished();

    // The device link's answers (connected by connectDeviceLink; tests call them).
    void commandExecuted(bool success);
    void settingsPackageReady(bool success);
    void preupdateFinished(bool success);
    void languageFinished();
    void defaultCidVendorFinished();
    void uacSetFinished(bool success = true);
    void uacGetFinished(bool success);
    void uacCheckFinished(bool isEmpty);
    void fileTransferFinished(bool success);
    void linkStateChanged(bool online);
    // The window's unpack into "fwtmp" has ended; a failed one says why.
    void packageUnpackEnded(bool ok, const QString &reason = QString());
    // The box update's requests for the backup and the write-back around a downgrade; both answer the
    // update thread on every path.
    void downgradeBackup();
    void downgradeWriteBack();

Q_SIGNALS:
    void setIEC61850(QString filename);
    void setIEC103(QString filename);
    void setIEC104(QString filename);
    void setDnp3(QString filename);
    void setModbusConf(QString filename);
    void checkUacFileEmpty();
    void getUacFile();
    void setUacFile(QString filename);
    void setDefaultCidVendor(QString vendor);
    void startBoxUpdateFromOldFirmware(QString filename, QString ip);
    void startBoxUpdateFromNewFirmware(QString filename, QString ip, uint flags);
    // The box update's pre-update record, handed on to the device link as it stands.
    void startPreupdate(tunedesk_preupdate_req_t preupdate_request);
    // An update (box or .zip) has ended, well or not: what the relay shows of itself may have changed.
    void updateEnded();

protected:
    void changeEvent(QEvent *event) override;

private:
    // A report of this dialog's own, made with `busy` set so that it lands in the log.
    void report(const QString &text, MessageKind kind = MessageKind::Critical);
    void reconnectRequired();
    void skipReconnection();
    void fetchFile(const QString &filename, dbs_file_id_type folder, const QString &path);
    void boxUpdateFailed(const QString &text);
    // The relay's "ftp/preupdate.error" over its FTP service into the work directory: 0 fetched, 1 not
    // listed (or the listing failed), 2 the download failed.
    int fetchPreupdateErrorFileOverFtp();

    // The configuration procedures' parts (firmwareconfiguration.cpp).
    bool failConfiguration(const QString &text);
    // The text followed by the reason of the last refused unpack, when it gave one.
    QString unpackFailureText(const QString &text) const;
    // The shell's "reboot": the relay is gone before it answers, which the log tells as what it is.
    void sendReboot();
    void logStep(const QString &text);
    // Processes events until `done` is true or more than `limitMs` have passed since `clock` started (a
    // negative limit: no limit); `done` is asked once more at the end.
    template<typename Done>
    bool waitUntil(Done done, qint64 limitMs);
    void pause(qint64 ms);
    // Waits for an answer flag of a request the device link times out itself, or the link's drop.
    bool waitForAnswer(const bool &flag, int requestCode);
    bool reconnect(qint64 limitMs);
    bool uploadRepeated(const QString &path);
    bool restoreParameters();
    void setSubsetFile();
    void setLanguageFiles();
    void writeUacFile();
    bool menuStructureFile(QString *path);
    void sendProtocolFiles();
    QString firmwareFolder() const;

    // The older .zip update (legacyupdate.cpp).
    void runLegacyUpdate();
    bool legacyStep(bool ok);
    bool failLegacy(const QString &text);
    void closeLegacyWindow();
    void placeLegacyWindow();
    void unloadFlashport();
    void keepStepLogThroughUnpack(const QString &package);
    bool fetchPrintenv(QString *error);
    bool askToSendUnsigned();

    Ui::FirmwareDialog *ui;
    FirmwareHost *host;
    QList<QLabel *> logLabels;
    QProgressDialog *progressDialog = nullptr;
    QPushButton *progressClose = nullptr;
    QMetaObject::Connection progressStaysUp;
    QThread *updateThread = nullptr;
    BoxFirmwareUpdate *boxUpdate = nullptr;
    int ftpPort = 21;
    QElapsedTimer clock;
    QFile stepLog;
    int stepNumber = 0;
    // The last warning or failure the dialog's log got while the step log is open: a failed update's verdict.
    QString stepLogVerdict;
    QPointer<QProgressDialog> legacyProgress;
    QLibrary *flashport = nullptr;
    QString flashportFile;
    // The relay's firmware version text as the running .zip update read it.
    QString legacyVersion;
    // The user-access restore was not confirmed in time: a late answer does not make it so.
    bool uacRestoreMissed = false;
    // A reboot was sent and the relay has not come back since: the command's time-out is no fault.
    bool rebootUnanswered = false;
};

#endif // FIRMWAREDIALOG_H
