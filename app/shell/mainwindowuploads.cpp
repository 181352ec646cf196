// The main window's sends of the protocol panels' configurations and of the small relay files
// (mimic, timers, time zone): each file is uploaded first, and its request goes to the relay only
// when the relay has the file, so that it never applies an older copy it still holds.

#include "mainwindow.h"

#include "devicelink/datathread.h"
#include "pages/databaseclient.h"
#include "settingsfile/packagemembers.h"
#include "settingsfile/relayfirmwareversion.h"
#include "shell/base/appglobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace {
// The device link's own time-out of a crypto-file request.
constexpr int CryptoFileTimeoutMs = 10000;
constexpr int SuperUserLevel = 3;
} // namespace

bool MainWindow::uploadOrReport(const QString &path)
{
    if (uploadFile(path))
        return true;
    showErrorMessage(tr("Could not send %1 to the relay.").arg(QFileInfo(path).fileName()), 1);
    return false;
}

void MainWindow::sendTemporaryFile(const QString &name, const QString &text, RelayRequests::Kind kind,
    void (MainWindow::*request)(const QString &))
{
    const QString path = workDirectory() + QLatin1Char('/') + name;
    if (!saveTextFile(path, text))
        return;
    const bool sent = uploadOrReport(path);
    QFile::remove(path);
    if (!sent)
        return;
    // Not waited for; armed so that its answer is not taken for a later request's.
    m_requests.arm(kind);
    (this->*request)(name);
}

void MainWindow::sendGatewayToRelay(const QString &text)
{
    if (!isOnline())
        return;
    sendTemporaryFile(
        QStringLiteral("gateway_tmp.csv"), text, RelayRequests::Gateway, &MainWindow::setModbusGatewayConfig);
}

void MainWindow::sendOpcuaConfig(const QString &text)
{
    if (!isOnline())
        return;
    sendTemporaryFile(QStringLiteral("opcua_tmp.csv"), text, RelayRequests::Opcua, &MainWindow::setOpcuaConfig);
}

bool MainWindow::mayChangeOpcuaKeys()
{
    // The level the device link read last; the relay is not asked again.
    if (worker->uacLevel() != SuperUserLevel) {
        showErrorMessage(tr("Only super user is allowed to perform this action."), 1);
        return false;
    }
    return true;
}

bool MainWindow::runCryptoRequest(const std::function<void()> &request)
{
    m_requests.arm(RelayRequests::CryptoFile);
    request();
    return waitForRequest(RelayRequests::CryptoFile, CryptoFileTimeoutMs) == RequestWait::Done
        && m_requests.succeeded(RelayRequests::CryptoFile);
}

void MainWindow::sendOpcuaCertificates(const QString &keyFile, const QString &certificateFile)
{
    if (!isOnline() || !mayChangeOpcuaKeys())
        return;
    // A private key never crosses a link in clear.
    if (!worker->isEncrypted()) {
        showErrorMessage(tr("The OPCUA key is sent only over an encrypted connection."), 1);
        return;
    }
    bool keySent = false;
    if (!uploadFile(keyFile))
        showErrorMessage(tr("Fail to send OPCUA key"), 1);
    else
        keySent = runCryptoRequest([&] { emit setCryptoFile(TUNEDESK_CRYPTO_OPCUA_PRIVATE_KEY, keyFile); });
    if (!isOnline())
        return;
    bool certificateSent = false;
    if (!uploadFile(certificateFile))
        showErrorMessage(tr("Fail to send OPCUA certificate"), 1);
    else
        certificateSent
            = runCryptoRequest([&] { emit setCryptoFile(TUNEDESK_CRYPTO_OPCUA_CERTIFICATE, certificateFile); });
    if (keySent && certificateSent) {
        writeParam({QStringLiteral("OPCUA_RECONF")}, {QStringLiteral("1")});
        setStatusText(tr("OPCUA certificate files sent."));
    } else if (keySent || certificateSent) {
        // The relay holds a key and a certificate that do not belong together: it keeps running
        // on what it had.
        showErrorMessage(tr("Only one of the OPCUA key and certificate was sent: the OPC UA server was not "
                            "reconfigured."),
            1);
    }
}

void MainWindow::purgeOpcuaCertificates()
{
    if (!isOnline() || !mayChangeOpcuaKeys())
        return;
    const bool keyRemoved = runCryptoRequest([&] { emit removeCryptoFile(TUNEDESK_CRYPTO_OPCUA_PRIVATE_KEY); });
    if (!isOnline())
        return;
    const bool certificateRemoved = runCryptoRequest([&] { emit removeCryptoFile(TUNEDESK_CRYPTO_OPCUA_CERTIFICATE); });
    if (keyRemoved && certificateRemoved) {
        writeParam({QStringLiteral("OPCUA_RECONF")}, {QStringLiteral("1")});
        setStatusText(tr("OPCUA certificate files removed."));
    } else {
        showErrorMessage(
            tr("The OPCUA certificate files were not removed: the OPC UA server was not reconfigured."), 1);
    }
}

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
    if (!uploadOrReport(path))
        return;
    m_requests.arm(RelayRequests::ModbusConfig);
    emit setModbusConf(QFileInfo(path).fileName());
}

void MainWindow::updateMimic(const QString &filename)
{
    if (!uploadOrReport(filename))
        return;
    m_requests.arm(RelayRequests::Mimic);
    emit setupMimicSignal(QFileInfo(filename).fileName());
}

void MainWindow::setTimers(const QString &filename)
{
    // The timer dialog names a member of the work directory, nothing outside it.
    if (!PackageMembers::isPlainName(filename)) {
        showErrorMessage(tr("Could not send %1 to the relay.").arg(filename), 1);
        return;
    }
    if (uploadOrReport(workDirectory() + QLatin1Char('/') + filename))
        emit setTimersSignal(filename);
}

void MainWindow::setTimeZone(const QString &timezone, bool save_only)
{
    const QString path = workDirectory() + QLatin1String("/timezone.txt");
    // A zone that could not be stored is not sent either: the relay would get the old file.
    if (!saveTextFile(path, timezone))
        return;
    PackageMembers::removeOtherSpellings(workDirectory(), path);
    if (save_only) {
        setStatusText(tr("Timezone saved in the setting file."));
        return;
    }
    if (uploadOrReport(path))
        emit tzSignal(QStringLiteral("timezone.txt"));
}

void MainWindow::setTimeZoneFW()
{
    const QFileInfo kept(workDirectory() + QLatin1String("/fwtmp/timezone.txt"));
    if (!kept.isFile() || kept.size() == 0)
        return;
    if (uploadOrReport(kept.filePath()))
        emit tzSignal(QStringLiteral("timezone.txt"));
}

void MainWindow::answerActiveStages(const QStringList &names)
{
    QList<db_param_handle_t> handles;
    handles.reserve(names.size());
    for (const QString &name : names)
        handles << paramDb.handleByName(name);
    const QList<QString> values = m_live.liveEdit ? getFreshData(handles) : dbClient->values(handles);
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
