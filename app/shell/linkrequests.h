#ifndef LINKREQUESTS_H
#define LINKREQUESTS_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include "devicelink/tunedeskprotocol.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// The main window's requests to the device link: each signal is connected (in connectSignals()) to the
// device link's slot of the same request, which runs in the device thread. The window emits them; the
// answers come back as the device link's own signals. RelayRequests keeps the ones the window waits on.
class LinkRequests : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void sendFileContent(std::shared_ptr<QByteArray> content, const QString &filename);
    void sendFile(const QString &filename);
    void receiveFile(const QString &filename, dbs_file_id_type containingFolder, const QString &saveFilePath);
    void findFile(const QString &extension, dbs_file_id_type containingFolder);
    void removeFile(const QString &filename, dbs_file_id_type containingFolder);
    void executeBoxScript(const QString &filename);
    void setCryptoFile(tunedesk_crypto_file_type_t fileType, const QString &filename);
    void removeCryptoFile(tunedesk_crypto_file_type_t fileType);
    void readEvents(int count, int seq, bool reverse);
    void writeSettingsFile(const QString &file);
    void setupLogic(const QString &file);
    void writeDrec(const QString &file);
    void setupMimic(const QString &file);
    void packKxs(const QString &filename);
    void requestDr();
    // The record fetcher's own requests for the record list and a chosen record.
    void requestRecordList();
    void requestRecord(int index);
    void resetRelaySettings();
    void clearRelayEventBuffer();
    void writeParamsByName(const QList<QString> &names, const QList<QString> &values, int wizard);
    void executeLinuxCommand(const QString &command);
    void setRelayTime(Uint32 secs, Uint32 msecs);
    void clearIdx();
    void requestValids();
    void setSubset(const QString &filename);
    void setLanguageFile();
    void setMenu(const QString &filename);
    void readFreshValuesByName(const QList<QString> &names);
    void readFreshValuesByHandle(const QList<db_param_handle_t> &handles);
    // Entering live edit: one block of the package's values to read from the relay.
    void readValueBlock(int tag, const QList<db_param_handle_t> &handles);
    void requestUacLevel();
    void closeUacSession();
    void writeValuesByHandle(const QList<db_param_handle_t> &handles, const QList<QString> &values, bool reconf);
    void sendTimeZoneFile(const QString &filename);
    void sendLanguageFile(const QString &filename);
    void setAlarms(const QString &filename);
    void sendTimersFile(const QString &filename);
    void setModbusConf(const QString &filename);
    void setIEC61850(const QString &filename);
    void setBanner(const QString &banner);
    void getBanner();
    void setModbusGatewayConfig(const QString &filename);
    void setOpcuaConfig(const QString &filename);
    void setIEC103(const QString &filename);
    void setIEC104(const QString &filename);
    void setDnp(const QString &filename);
};

#endif // LINKREQUESTS_H
