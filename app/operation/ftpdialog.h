#ifndef FTPDIALOG_H
#define FTPDIALOG_H

#include "devicelink/ftpconnection.h"
#include "devicelink/urlinfo.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class OperationHost;
class QFile;
class QFileSystemModel;
class QMenu;
class QProgressDialog;
class QTextStream;
class QTimer;
class QTreeWidgetItem;
class Ui_FtpDialog;

// Tests a zip with 7-Zip ("t", the path, "-r", never prompting, input closed): 0 when every member
// tested whole; anything else (damaged, unreadable, no 7-Zip, a crash, the time limit) is a failure.
// Without a program the shared locator's 7-Zip is used.
int testArchive(const QString &path, const QString &program = QString(), int timeoutMs = 120000);

// The program's one FTP connection to the relay's FTP service, and the browser window on it. The
// transfer operations run on the GUI thread to their end, waiting in local event loops that end when
// the connection is idle, when it drops, or at a limit; each returns a small result, 0 for success.
// Only one runs at a time: one asked for meanwhile gets Busy at once. A get lands in a temporary
// file beside its target that replaces the target only when the transfer was complete (and, for
// zips, tested intact), so a failed transfer leaves an existing file as it was. Names the relay lists
// become local paths only when they are plain names. A relay file is removed only after a good get.
class FtpDialog : public QDialog
{
    Q_OBJECT

public:
    // The result of an operation asked for while another one runs.
    static constexpr int Busy = -9;
    // The free-space figure while the device link is not connected (or did not answer in time).
    static constexpr int SpaceNotConnected = -100;
    // The free blocks of 1024 bytes that must stay on the relay after a browser upload.
    static constexpr int SpaceReserve = 5000;
    static constexpr int MaxSettingsAttempts = 10;

    explicit FtpDialog(OperationHost *host, QWidget *parent = nullptr);
    ~FtpDialog() override;

    void setHost(const QString &host);
    QString connectedHost() const { return m_currentHost; }
    bool isConnected() const;
    // Connects (again) to a host name, the front-port label, or an ftp:// URL with port and folder.
    int connectToRelay(const QString &host);

    void downloadPrintenv();
    int downloadRecordInfo();
    int downloadCid();
    int downloadRecord();
    int downloadSettingsFile(bool openAfter, bool asBackup);
    // Through a one-shot FtpClient on the relay's address: 0 fetched and removed, 1 fetched but
    // not removed, 2 not fetched.
    int getGeneralLogFile();
    int getAuditLogFile();
    int getUacFile();
    // 0 fetched, 1 absent (or the listing failed), 2 listed but not fetched.
    int getPreupdateErrorFile();
    // 0 sent, -1 not connected, -2 local file unreadable, -3 the put failed or did not finish.
    int uploadFile(const QString &path);

    bool isBusy() const { return m_busy; }
    kxftp::FtpConnection *connection() const { return m_ftp; }
    QString currentPath() const { return m_currentPath; }
    int ftpSpace() const { return m_ftpSpace; }
    // The local path of the settings file the last download offered to open.
    QString openPath() const { return m_openPath; }

    // Limits and places that tests change: the port of plain host names and of the FtpClient
    // fetches (21), the longest wait for one command (60 s), the cap on the fixed pauses between
    // steps (none), the wait for the free-space answer (10 s), the stall of an upload at 0 (10 s),
    // the 7-Zip program and its time limit.
    void setFtpPort(quint16 port) { m_port = port; }
    void setCommandLimit(int ms) { m_commandLimitMs = ms; }
    void setPauseCap(int ms) { m_pauseCapMs = ms; }
    void setSpaceWaitLimit(int ms) { m_spaceWaitMs = ms; }
    void setStallLimit(int ms) { m_stallMs = ms; }
    void setArchiver(const QString &program, int timeoutMs = 120000)
    {
        m_archiver = program;
        m_archiverTimeoutMs = timeoutMs;
    }
    void setFtpClientProgram(const QString &program) { m_ftpProgram = program; }

signals:
    void ftpConnectError();
    void ftpSpaceRequest();
    void ftpFileUploaded();
    void ftpError(const QString &message);

public slots:
    void disconnectFTP();
    void setFtpSpace(int space);
    void cancelFTP();

private slots:
    void on_pushButtonConnect_clicked();
    void on_pushButtonSend_clicked();
    void addToList(const kxftp::UrlInfo &info);
    void enableDownloadButton();
    void processItem(QTreeWidgetItem *item, int column);
    void ftpCommandStarted(int id);
    void ftpCommandFinished(int id, bool error);
    void updateDataTransferProgress(qint64 done, qint64 total);
    void on_pushButtonDownload_clicked();
    void resizeLocalColumns();
    // Takes the chosen local entry as the file to send and shows its folder.
    void chooseLocalEntry();
    void showContextMenu(const QPoint &point);
    void on_actionDelete_triggered();
    void handleFtpStateChange(int state);

protected:
    void showEvent(QShowEvent *event) override;

private:
    class BusyScope;
    enum GetResult { GetDone, GetOpenFailed, GetFailed, GetDamaged, GetNotPlaced };

    void createFtpSession();
    QString mapFrontPort(const QString &host, bool untranslatedToo) const;
    void clearRows();
    QStringList rowNames() const;
    // Event-loop waits: until no command is current (false at the limit or when the connection
    // dropped meanwhile), for a fixed pause, and for one command of a transfer to finish.
    bool waitIdle(int limitMs = -1);
    void pause(int ms);
    bool waitForCommand(int id, bool showProgress, int stallMs = 0);
    // Lists `folder` afresh (cd first when it is not empty) and waits.
    void relist(const QString &cdInto);
    // The first listed name matching, that is a plain name; others are reported.
    QStringList plainNames(const QStringList &names);
    GetResult getFile(const QString &remote, const QString &target, bool testZip, QString *error);
    bool removeRemote(const QString &name);
    int fetchWithClient(const QString &remote, const QString &local, bool removeAfter);
    void info(const QString &text);
    void setConnectButton(bool connected);
    void onIdleTimeout();
    void centreOnWindow(QWidget *widget);
    void logStep(const QString &line);
    QString commandNumber() const;

    OperationHost *m_host;
    Ui_FtpDialog *ui;
    kxftp::FtpConnection *m_ftp = nullptr;
    QProgressDialog *progress;
    QTimer *idleTimer;
    QMenu *contextMenu;
    QFileSystemModel *m_localModel;
    QIcon dirIcon;
    QIcon fileIcon;
    QHash<QString, bool> isDirectory;
    QList<kxftp::UrlInfo> listing;
    QHash<int, kxftp::FtpConnection::Command> m_kinds;
    QString m_openPath;
    QString m_currentPath;
    QString m_currentHost;
    // The browser's chosen local file.
    QString m_sendPath;
    QString m_sendFileName;
    int m_ftpSpace = 0;
    bool m_busy = false;
    // What the last finished transfer command said.
    int m_finishedId = 0;
    bool m_finishedError = false;
    bool m_transferError = false;
    bool m_dropped = false;
    QFile *m_log = nullptr;
    quint16 m_port = 21;
    int m_commandLimitMs = 60000;
    int m_pauseCapMs = -1;
    int m_spaceWaitMs = 10000;
    int m_stallMs = 10000;
    QString m_archiver;
    int m_archiverTimeoutMs = 120000;
    QString m_ftpProgram;
};

#endif // FTPDIALOG_H
