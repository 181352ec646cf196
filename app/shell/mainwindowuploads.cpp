// The main window's sends of the protocol panels' configurations and of the small relay files
// (mimic, timers, time zone): each file is uploaded first, and its request goes to the relay only
// when the relay has the file, so that it never applies an older copy it still holds.

#include "mainwindow.h"

#include "base/appglobals.h"
#include "base/checkedsave.h"
#include "devicelink/datathread.h"
#include "operation/timezonedialog.h"
#include "pages/databaseclient.h"
#include "protocolmaps/dnpdialog.h"
#include "protocolmaps/iec103map.h"
#include "protocolmaps/iec104map.h"
#include "protocolmaps/modbusmap.h"
#include "settingsfile/packagemembers.h"
#include "settingsfile/relayfirmwareversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <bridgepanel/panel/bridgepanel.h>
#include <mbconfmapdialog.h>
#include <model/domnode.h>
#include <sclpanel/panel/sclpanel.h>
#include <uanodepanel.h>

#include <utility>

namespace area {
struct Uploads;
}

// The steps of the configuration uploads.
template<> struct MainWindow::Steps<area::Uploads>
{
    // Uploads a file; a failure is reported.
    static bool uploadOrReport(MainWindow &mw, const QString &path);
    // Writes `text` as the work directory's `name`, uploads it and emits `request` (of `kind`) with
    // the name only after a successful upload; the file is gone afterwards in every case.
    static void sendTemporaryFile(MainWindow &mw, const QString &name, const QString &text, RelayRequests::Kind kind,
        void (LinkRequests::*request)(const QString &));
    static bool mayChangeOpcuaKeys(MainWindow &mw);
    // Installs or removes one crypto file and waits for the relay's answer.
    static bool runCryptoRequest(MainWindow &mw, const std::function<void()> &request);
    // Saves, uploads and applies the CID at `path`, then writes its two parameters; false, reported,
    // when any step failed.
    static bool sendCid(MainWindow &mw, const sclpanel::DomNode *root, const QString &path, int edition);
    // The DNP3 dialog's send: its upload, then its request only when that very upload went through.
    static void uploadDnpConfig(MainWindow &mw, const QString &path);
    static void applyDnpConfig(MainWindow &mw, const QString &filename);
    // The GI maps' sends, in the same way: the upload, then the request only after that upload.
    static void uploadGIFile(MainWindow &mw, const QString &path);
    static void applyIec103GI(MainWindow &mw, const QString &filename);
    static void applyIec104GI(MainWindow &mw, const QString &filename);
    static bool saveTextFile(MainWindow &mw, const QString &path, const QString &text);
};

namespace {
// The device link's own time-out of a crypto-file request.
constexpr int CryptoFileTimeoutMs = 10000;
constexpr int SuperUserLevel = 3;
} // namespace

bool MainWindow::Steps<area::Uploads>::uploadOrReport(MainWindow &mw, const QString &path)
{
    if (mw.uploadFile(path))
        return true;
    mw.showErrorMessage(tr("Could not send %1 to the relay.").arg(QFileInfo(path).fileName()), MessageKind::Critical);
    return false;
}

void MainWindow::Steps<area::Uploads>::sendTemporaryFile(MainWindow &mw, const QString &name, const QString &text,
    RelayRequests::Kind kind, void (LinkRequests::*request)(const QString &))
{
    const QString path = workDirectory() + QLatin1Char('/') + name;
    if (!saveTextFile(mw, path, text))
        return;
    const bool sent = uploadOrReport(mw, path);
    QFile::remove(path);
    if (!sent)
        return;
    // Not waited for; armed so that its answer is not taken for a later request's.
    mw.m_requests.arm(kind);
    (mw.m_linkRequests.*request)(name);
}

bool MainWindow::Steps<area::Uploads>::saveTextFile(MainWindow &mw, const QString &path, const QString &text)
{
    // A full disk is a failure here, not an empty file that the relay would then be sent.
    QString error;
    if (!CheckedSave::write(path, text.toUtf8(), &error)) {
        mw.showErrorMessage(tr("Could not write %1: %2").arg(QDir::toNativeSeparators(path), error), MessageKind::Critical);
        return false;
    }
    return true;
}

// The configuration panels: their sends, and the texts and questions they pass on.
void MainWindow::connectUploads()
{
    connect(m_dialogs.sclPanel, &sclpanel::SclPanel::newStatusText, this, &MainWindow::setStatusText);
    connect(m_dialogs.sclPanel, &sclpanel::SclPanel::writeToDatabase, this, &MainWindow::writeValues);
    connect(m_dialogs.sclPanel, &sclpanel::SclPanel::sendToRelay, this, &MainWindow::sendCidToRelay);
    connect(m_dialogs.sclPanel, &sclpanel::SclPanel::activeStagesRequired, this, &MainWindow::answerActiveStages);
    connect(this, &MainWindow::activeStagesSelected, m_dialogs.sclPanel, &sclpanel::SclPanel::selectActiveStages);
    connect(m_dialogs.gatewayPanel, &gateway::BridgePanel::setStatusText, this, &MainWindow::setStatusText);
    connect(m_dialogs.gatewayPanel, &gateway::BridgePanel::sendToRelay, this, &MainWindow::sendGatewayToRelay);
    connect(m_worker, &DataThread::cryptoFileDone, this,
        [this](bool success) { m_requests.finish(RelayRequests::CryptoFile, success); });
    connect(m_dialogs.opcuaPanel, &uanodepanel::UaNodePanel::sendCertificateFiles, this,
        &MainWindow::sendOpcuaCertificates);
    connect(m_dialogs.opcuaPanel, &uanodepanel::UaNodePanel::purgeCertificateFiles, this,
        &MainWindow::purgeOpcuaCertificates);
    connect(m_dialogs.opcuaPanel, &uanodepanel::UaNodePanel::sendConfigContent, this, &MainWindow::sendOpcuaConfig);
    // The path is taken at the time of the click: another package has another work directory.
    connect(m_dialogs.modbusConfigurator, &regmappanel::MbConfMapDialog::sendRequested, this,
        [this] { modbusConfigUploadRequested(workDirectory() + QLatin1String("/mbd.cfg")); });
    connect(m_dialogs.dnp, &DnpDialog::uploadDnp, this,
        [this](const QString &file) { Steps<area::Uploads>::uploadDnpConfig(*this, file); });
    connect(m_dialogs.dnp, &DnpDialog::sendToRelay, this,
        [this](const QString &file) { Steps<area::Uploads>::applyDnpConfig(*this, file); });
    connect(m_dialogs.iec103Map, &Iec103Map::uploadGI, this,
        [this](const QString &file) { Steps<area::Uploads>::uploadGIFile(*this, file); });
    connect(m_dialogs.iec103Map, &Iec103Map::sendToRelayRequested, this,
        [this](const QString &file) { Steps<area::Uploads>::applyIec103GI(*this, file); });
    connect(m_dialogs.iec103Map, &Iec103Map::showStatus, this, &MainWindow::setStatusText);
    connect(m_dialogs.iec104Map, &Iec104Map::uploadGI, this,
        [this](const QString &file) { Steps<area::Uploads>::uploadGIFile(*this, file); });
    connect(m_dialogs.iec104Map, &Iec104Map::sendToRelayRequested, this,
        [this](const QString &file) { Steps<area::Uploads>::applyIec104GI(*this, file); });
    connect(m_dialogs.iec104Map, &Iec104Map::showStatus, this, &MainWindow::setStatusText);
    connect(m_dialogs.modbusMap, &ModbusMap::uploadMapConfig, this, &MainWindow::modbusConfigUploadRequested);
}

// The panels' sends: the text goes to a temporary file that is uploaded and then applied.
void MainWindow::sendGatewayToRelay(const QString &text)
{
    if (!isOnline())
        return;
    Steps<area::Uploads>::sendTemporaryFile(
        *this, QStringLiteral("gateway_tmp.csv"), text, RelayRequests::Gateway, &LinkRequests::setModbusGatewayConfig);
}

void MainWindow::sendOpcuaConfig(const QString &text)
{
    if (!isOnline())
        return;
    Steps<area::Uploads>::sendTemporaryFile(
        *this, QStringLiteral("opcua_tmp.csv"), text, RelayRequests::Opcua, &LinkRequests::setOpcuaConfig);
}

bool MainWindow::Steps<area::Uploads>::sendCid(
    MainWindow &mw, const sclpanel::DomNode *root, const QString &path, int edition)
{
    QString error;
    if (!root->saveToFile(path, error)) {
        mw.showErrorMessage(error.isEmpty() ? tr("Could not write %1.").arg(path) : error, MessageKind::Warning);
        return false;
    }
    if (!uploadOrReport(mw, path))
        return false;
    mw.m_requests.arm(RelayRequests::Iec61850);
    emit mw.m_linkRequests.setIEC61850(QFileInfo(path).fileName());
    switch (mw.waitForRequest(RelayRequests::Iec61850, DataThread::requestTimeoutMs(TUNEDESK_REQ_SET_IEC61850))) {
    case RequestWait::Done:
        break;
    case RequestWait::TimedOut:
        mw.showErrorMessage(tr("The relay did not answer the IEC 61850 CID file in time."), MessageKind::Critical);
        return false;
    case RequestWait::LinkDropped:
        mw.showErrorMessage(
            tr("The connection was lost while the relay applied the IEC 61850 CID file."), MessageKind::Critical);
        return false;
    }
    // Without the relay's confirmation it still runs on its old CID: the parameters would not match it.
    if (!mw.m_requests.succeeded(RelayRequests::Iec61850)) {
        mw.showErrorMessage(tr("The relay refused the IEC 61850 CID file."), MessageKind::Critical);
        return false;
    }
    const int model = int(mw.m_dialogs.sclPanel->objectControlModel().value());
    mw.writeParam({QStringLiteral("I61850_OBJCTRLMODEL"), QStringLiteral("I61850_EDITION")},
        {QString::number(model + 1), edition != 1 ? QStringLiteral("1") : QStringLiteral("0")});
    return true;
}

void MainWindow::sendCidToRelay(const sclpanel::DomNode *root)
{
    if (!isOnline() || !root)
        return;
    const int edition = m_dialogs.sclPanel->fileEdition();
    if (edition != 1 && !RelayFirmwareVersion(readFirmwareVersion()).supportsEdition2Cid()) {
        QMessageBox::warning(this, tr("Send IEC 61850 CID file"),
            tr("The relay's firmware doesn't support edition 2 CID file.\n"), QMessageBox::Ok);
        return;
    }
    const QString path = workDirectory() + QLatin1String("/tmp.CID");
    if (Steps<area::Uploads>::sendCid(*this, root, path, edition))
        setStatusText(tr("IEC 61850 CID file sent."));
    QFile::remove(path);
}

bool MainWindow::Steps<area::Uploads>::mayChangeOpcuaKeys(MainWindow &mw)
{
    // The level the device link read last; the relay is not asked again.
    if (mw.m_worker->uacLevel() != SuperUserLevel) {
        mw.showErrorMessage(tr("Only super user is allowed to perform this action."), MessageKind::Critical);
        return false;
    }
    return true;
}

bool MainWindow::Steps<area::Uploads>::runCryptoRequest(MainWindow &mw, const std::function<void()> &request)
{
    mw.m_requests.arm(RelayRequests::CryptoFile);
    request();
    return mw.waitForRequest(RelayRequests::CryptoFile, CryptoFileTimeoutMs) == RequestWait::Done
        && mw.m_requests.succeeded(RelayRequests::CryptoFile);
}

// The OPC UA server's private key and certificate: super user only, encrypted link only.
void MainWindow::sendOpcuaCertificates(const QString &keyFile, const QString &certificateFile)
{
    if (!isOnline() || !Steps<area::Uploads>::mayChangeOpcuaKeys(*this))
        return;
    // A private key never crosses a link in clear.
    if (!m_worker->isEncrypted()) {
        showErrorMessage(tr("The OPCUA key is sent only over an encrypted connection."), MessageKind::Critical);
        return;
    }
    bool keySent = false;
    if (!uploadFile(keyFile))
        showErrorMessage(tr("Fail to send OPCUA key"), MessageKind::Critical);
    else
        keySent = Steps<area::Uploads>::runCryptoRequest(
            *this, [&] { emit m_linkRequests.setCryptoFile(TUNEDESK_CRYPTO_OPCUA_PRIVATE_KEY, keyFile); });
    if (!isOnline())
        return;
    bool certificateSent = false;
    if (!uploadFile(certificateFile))
        showErrorMessage(tr("Fail to send OPCUA certificate"), MessageKind::Critical);
    else
        certificateSent = Steps<area::Uploads>::runCryptoRequest(
            *this, [&] { emit m_linkRequests.setCryptoFile(TUNEDESK_CRYPTO_OPCUA_CERTIFICATE, certificateFile); });
    if (keySent && certificateSent) {
        writeParam({QStringLiteral("OPCUA_RECONF")}, {QStringLiteral("1")});
        setStatusText(tr("OPCUA certificate files sent."));
    } else if (keySent || certificateSent) {
        // The relay holds a key and a certificate that do not belong together: it keeps running
        // on what it had.
        showErrorMessage(tr("Only one of the OPCUA key and certificate was sent: the OPC UA server was not "
                            "reconfigured."),
            MessageKind::Critical);
    }
}

void MainWindow::purgeOpcuaCertificates()
{
    if (!isOnline() || !Steps<area::Uploads>::mayChangeOpcuaKeys(*this))
        return;
    const bool keyRemoved = Steps<area::Uploads>::runCryptoRequest(
        *this, [&] { emit m_linkRequests.removeCryptoFile(TUNEDESK_CRYPTO_OPCUA_PRIVATE_KEY); });
    if (!isOnline())
        return;
    const bool certificateRemoved = Steps<area::Uploads>::runCryptoRequest(
        *this, [&] { emit m_linkRequests.removeCryptoFile(TUNEDESK_CRYPTO_OPCUA_CERTIFICATE); });
    if (keyRemoved && certificateRemoved) {
        writeParam({QStringLiteral("OPCUA_RECONF")}, {QStringLiteral("1")});
        setStatusText(tr("OPCUA certificate files removed."));
    } else {
        showErrorMessage(tr("The OPCUA certificate files were not removed: the OPC UA server was not reconfigured."),
            MessageKind::Critical);
    }
}

void MainWindow::Steps<area::Uploads>::uploadDnpConfig(MainWindow &mw, const QString &path)
{
    mw.m_dialogs.dnpUploaded = Steps<area::Uploads>::uploadOrReport(mw, path);
}

void MainWindow::Steps<area::Uploads>::applyDnpConfig(MainWindow &mw, const QString &filename)
{
    // Only after the upload of this send: the relay would otherwise apply an older copy, or none.
    if (std::exchange(mw.m_dialogs.dnpUploaded, false))
        emit mw.m_linkRequests.setDnp(filename);
}

void MainWindow::Steps<area::Uploads>::uploadGIFile(MainWindow &mw, const QString &path)
{
    mw.m_dialogs.giUploaded = Steps<area::Uploads>::uploadOrReport(mw, path) ? QFileInfo(path).fileName() : QString();
}

// Only after the upload of this send: the relay would otherwise apply an older copy, or none.
void MainWindow::Steps<area::Uploads>::applyIec103GI(MainWindow &mw, const QString &filename)
{
    if (std::exchange(mw.m_dialogs.giUploaded, QString()) != filename || filename.isEmpty())
        return;
    mw.m_requests.arm(RelayRequests::Iec103);
    emit mw.m_linkRequests.setIEC103(filename);
}

void MainWindow::Steps<area::Uploads>::applyIec104GI(MainWindow &mw, const QString &filename)
{
    if (std::exchange(mw.m_dialogs.giUploaded, QString()) != filename || filename.isEmpty())
        return;
    mw.m_requests.arm(RelayRequests::Iec104);
    emit mw.m_linkRequests.setIEC104(filename);
}

// The Modbus register map: "mb.cfg" as it is, "mbd.cfg" after the firmware test.
void MainWindow::modbusConfigUploadRequested(const QString &path)
{
    // The older register list goes as it is; the new map only to firmware that takes it. Offline
    // there is no firmware to ask, and the upload below reports that nothing was sent.
    if (!path.contains(QLatin1String("mb.cfg")) && isOnline()) {
        const QString title = tr("Send modbus configuration");
        switch (RelayFirmwareVersion(readFirmwareVersion()).modbusEditor()) {
        case RelayFirmwareVersion::ModbusEditor::Send:
            break;
        case RelayFirmwareVersion::ModbusEditor::Refuse:
            QMessageBox::warning(
                this, title, tr("The relay's firmware doesn't support the new modbus editor.\n"), QMessageBox::Ok);
            return;
        case RelayFirmwareVersion::ModbusEditor::Ask:
            if (QMessageBox::warning(this, title,
                    tr("Unable to check if modbus editor is supported in this firmware version.\n"
                       "Sending to unsupported version will stop fast modbus from working.\n"
                       "Do you want to continue?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes)
                return;
            break;
        }
    }
    if (!Steps<area::Uploads>::uploadOrReport(*this, path))
        return;
    m_requests.arm(RelayRequests::ModbusConfig);
    emit m_linkRequests.setModbusConf(QFileInfo(path).fileName());
}

void MainWindow::updateMimic(const QString &filename)
{
    if (!Steps<area::Uploads>::uploadOrReport(*this, filename))
        return;
    m_requests.arm(RelayRequests::Mimic);
    emit m_linkRequests.setupMimic(QFileInfo(filename).fileName());
}

void MainWindow::setTimers(const QString &filename)
{
    // The timer dialog names a member of the work directory, nothing outside it.
    if (!PackageMembers::isPlainName(filename)) {
        showErrorMessage(tr("Could not send %1 to the relay.").arg(filename), MessageKind::Critical);
        return;
    }
    if (Steps<area::Uploads>::uploadOrReport(*this, workDirectory() + QLatin1Char('/') + filename))
        emit m_linkRequests.sendTimersFile(filename);
}

void MainWindow::setTimeZone(const QString &timezone, bool save_only)
{
    const QString path = workDirectory() + QLatin1String("/timezone.txt");
    // A zone that could not be stored is not sent either: the relay would get the old file.
    if (!Steps<area::Uploads>::saveTextFile(*this, path, timezone))
        return;
    PackageMembers::removeOtherSpellings(workDirectory(), path);
    m_dialogs.timeZone->markPackageWorkSaved();
    if (save_only) {
        setStatusText(tr("Timezone saved in the setting file."));
        return;
    }
    if (Steps<area::Uploads>::uploadOrReport(*this, path))
        emit m_linkRequests.sendTimeZoneFile(QStringLiteral("timezone.txt"));
}

// The time zone kept across a firmware update ("fwtmp/timezone.txt").
void MainWindow::setTimeZoneFW()
{
    const QFileInfo kept(workDirectory() + QLatin1String("/fwtmp/timezone.txt"));
    if (!kept.isFile() || kept.size() == 0)
        return;
    if (Steps<area::Uploads>::uploadOrReport(*this, kept.filePath()))
        emit m_linkRequests.sendTimeZoneFile(QStringLiteral("timezone.txt"));
}

// Answers with activeStagesSelected: a name is active when its value is 1.
void MainWindow::answerActiveStages(const QStringList &names)
{
    QList<db_param_handle_t> handles;
    handles.reserve(names.size());
    for (const QString &name : names)
        handles << m_paramDb.handleByName(name);
    const QList<QString> values = m_live.liveEdit ? getFreshData(handles) : m_dbClient->values(handles);
    // Values that do not match the names one to one say nothing about the stages.
    if (values.size() != names.size())
        return;
    QVector<bool> active;
    active.reserve(values.size());
    for (const QString &value : values) {
        bool ok = false;
        active << (value.trimmed().toInt(&ok, 10) == 1 && ok);
    }
    emit activeStagesSelected(active);
}
