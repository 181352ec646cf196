#ifndef FIRMWAREDIALOG_H
#define FIRMWAREDIALOG_H

#include "firmware/boxfirmwareupdate.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class DataThread;
class FirmwareHost;
class QLabel;
class QProgressDialog;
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

    void addLogMessage(const QString &time, const QString &message, int type);
    // 0 the 400 series, 1 the 450 series.
    void setDeviceSeries(int index);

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
    void uacSetFinished();
    void uacGetFinished(bool success);
    void uacCheckFinished(bool isEmpty);
    void fileTransferFinished(bool success);
    void linkStateChanged(bool online);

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

protected:
    void changeEvent(QEvent *event) override;

private:
    // A report of this dialog's own, made with `busy` set so that it lands in the log.
    void report(const QString &text, int type = 1);
    void reconnectRequired();
    void skipReconnection();
    void fetchFile(const QString &filename, dbs_file_id_type folder, const QString &path);
    void boxUpdateFailed(const QString &text);
    // The relay's "ftp/preupdate.error" over its FTP service into the work directory: 0 fetched, 1 not
    // listed (or the listing failed), 2 the download failed.
    int fetchPreupdateErrorFileOverFtp();

    Ui::FirmwareDialog *ui;
    FirmwareHost *host;
    QList<QLabel *> logLabels;
    QProgressDialog *progressDialog = nullptr;
    QPushButton *progressClose = nullptr;
    QMetaObject::Connection progressStaysUp;
    QThread *updateThread = nullptr;
    BoxFirmwareUpdate *boxUpdate = nullptr;
    int ftpPort = 21;
};

#endif // FIRMWAREDIALOG_H
