/*
 * Runs an FTP session with the relay, both for the user's browsing and for the fetches and uploads
 * the rest of the program asks for. Commands are queued on m_ftp and end through signals:
 * ftpCommandFinished() updates rows, buttons and messages, while the calling operation blocks in a
 * nested event loop in waitIdle() or waitForCommand(). Those loops keep delivering user events, so
 * m_busy, raised by BusyScope, keeps a second operation from starting. Files taken over the
 * session pass through getFile(), and an operation that clears its file from the relay does so
 * only after getFile() returned GetDone. The session must be connected first; the one-shot fetches
 * open an FtpClient of their own instead.
 */
#include "ftpdialog.h"

#include "base/dialogkeys.h"

#include "devicelink/datathread.h"
#include "devicelink/ftpclient.h"
#include "operationhost.h"
#include "settingsfile/filereplace.h"
#include "settingsfile/packagearchiver.h"
#include "base/appglobals.h"
#include "ui_ftpdialog.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

using kxftp::FtpConnection;
using kxftp::UrlInfo;

// Returns 0 for an archive that passes the test and a positive code otherwise, so a caller only
// compares with 0. A failed test with exit code 2 gives 2; one with code 0 or -1 gives 1. An empty
// `program` selects the archiver's default.
int testArchive(const QString &path, const QString &program, int timeoutMs)
{
    PackageArchiver archiver;
    archiver.setProgram(program.isEmpty() ? PackageArchiver::defaultProgram() : program);
    archiver.setTimeout(timeoutMs);
    if (archiver.test(path))
        return 0;
    // 7-Zip's own code where it ended by itself; a start failure, a crash or the limit count as 1.
    return archiver.exitCode() > 0 ? archiver.exitCode() : 1;
}

// Marks the dialog busy for one operation.
class FtpDialog::BusyScope
{
public:
    // Scopes must not nest: the destructor writes false whatever the flag held before, so an inner
    // scope would end the outer operation's protection early. That is why operations test m_busy
    // and return before they create one.
    explicit BusyScope(bool &busy)
        : m_busy(busy)
    {
        m_busy = true;
    }
    ~BusyScope() { m_busy = false; }

private:
    // A reference to the dialog's own flag, so the flag falls on each way out of the operation,
    // early returns included.
    bool &m_busy;
};

namespace {

// Only marked for translation here; mapFrontPort() translates it at run time and must use the same
// "MainWindow" context, or the lookup finds nothing.
const char *const FrontPortLabel = QT_TRANSLATE_NOOP("MainWindow", "Front Port (%1)");
// Absolute paths, because relist() also stores them as m_currentPath, from which processItem()
// cuts the last part to go up.
const QString RelayFolder = QStringLiteral("/ftp");
const QString RecordsFolder = QStringLiteral("/ftp/records");
// Milliseconds. Where these go through pause(), m_pauseCapMs can shorten them; as limits for
// waitIdle() they apply in full.
constexpr int StepPauseMs = 2000;
constexpr int ShortPauseMs = 1000;
constexpr int ReplaceWaitMs = 3000;

} // namespace

FtpDialog::FtpDialog(OperationHost *host, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , ui(new Ui_FtpDialog)
{
    ui->setupUi(this);
    progress = new QProgressDialog(this);
    // A new QProgressDialog has a timer running that would show it by itself after its minimum
    // duration; reset() stops that, so it appears only when waitForCommand() shows it.
    progress->reset();
    progress->setWindowModality(Qt::WindowModal);
    connect(progress, &QProgressDialog::canceled, this, &FtpDialog::cancelFTP);

    dirIcon.addPixmap(style()->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal, QIcon::Off);
    dirIcon.addPixmap(style()->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Normal, QIcon::On);
    fileIcon.addPixmap(style()->standardPixmap(QStyle::SP_FileIcon));

    ui->treeWidgetFileList->setHeaderLabels({tr("Name"), tr("Size"), tr("Owner"), tr("Group"), tr("Time")});
    ui->treeWidgetFileList->setRootIsDecorated(false);
    // The list stays disabled until a first entry arrives in addToList() or connectToRelay() has
    // run through.
    ui->treeWidgetFileList->setEnabled(false);
    ui->pushButtonDownload->setEnabled(false);
    ui->pushButtonSend->setEnabled(false);
    connect(ui->treeWidgetFileList, &QTreeWidget::itemActivated, this, &FtpDialog::processItem);
    connect(ui->treeWidgetFileList, &QTreeWidget::currentItemChanged, this, &FtpDialog::enableDownloadButton);
    connect(ui->treeWidgetFileList, &QWidget::customContextMenuRequested, this, &FtpDialog::showContextMenu);

    m_localModel = new QFileSystemModel(this);
    m_localModel->setRootPath(QDir::currentPath());
    ui->treeView_Local->setModel(m_localModel);
    ui->treeView_Local->setCurrentIndex(m_localModel->index(QDir::homePath()));
    using IndexSignal = void (QAbstractItemView::*)(const QModelIndex &);
    // A click only chooses; the columns fit their contents when a folder opens or closes, so that
    // the name column does not grow with every click.
    for (IndexSignal signal : {IndexSignal(&QAbstractItemView::clicked), IndexSignal(&QAbstractItemView::activated),
             IndexSignal(&QAbstractItemView::pressed)})
        connect(ui->treeView_Local, signal, this, &FtpDialog::chooseLocalEntry);
    connect(ui->treeView_Local, &QTreeView::collapsed, this, &FtpDialog::resizeLocalColumns);
    connect(ui->treeView_Local, &QTreeView::expanded, this, &FtpDialog::resizeLocalColumns);
    for (int column = 0; column < 4; ++column)
        ui->treeView_Local->resizeColumnToContents(column);
    // A folder's entries arrive later than the expansion: the columns fit them once they are there.
    connect(m_localModel, &QFileSystemModel::directoryLoaded, this, [this] {
        // Only the widths change here. Going through resizeLocalColumns() would also run
        // chooseLocalEntry(), and each folder that finishes loading would then rewrite the send
        // path and the Send button.
        for (int column = 0; column < 4; ++column)
            ui->treeView_Local->resizeColumnToContents(column);
    });

    contextMenu = new QMenu(this);
    contextMenu->addAction(ui->actionDelete);

    // The session's handlers use idleTimer, which is created just after; this order holds because
    // no command is queued during construction.
    createFtpSession();
    idleTimer = new QTimer(this);
    connect(idleTimer, &QTimer::timeout, this, &FtpDialog::onIdleTimeout);
    DialogKeys::guard(this);
}

FtpDialog::~FtpDialog()
{
    // The form object has no parent and is deleted by hand; the connection, timer, menu, progress
    // dialog and model are children of the dialog and go with it.
    delete ui;
}

void FtpDialog::createFtpSession()
{
    // Replaces a session that no longer reacts. Deleting the old object also drops its signal
    // connections, and m_kinds is emptied because its ids belong to the old connection. A wait
    // still running on the old object notices through its QPointer and the destroyed signal.
    delete m_ftp;
    m_kinds.clear();
    m_ftp = new FtpConnection(this);
    connect(m_ftp, &FtpConnection::commandStarted, this, &FtpDialog::ftpCommandStarted);
    connect(m_ftp, &FtpConnection::commandFinished, this, &FtpDialog::ftpCommandFinished);
    connect(m_ftp, &FtpConnection::dataTransferProgress, this, &FtpDialog::updateDataTransferProgress);
    connect(m_ftp, &FtpConnection::listInfo, this, &FtpDialog::addToList);
    connect(m_ftp, &FtpConnection::stateChanged, this, &FtpDialog::handleFtpStateChange);
}

// Turns the front port's label into the address it stands for: "Front Port (X)" gives X when X is
// the current front port address. The whole text must match; anything else, an empty text
// included, comes back unchanged. The untranslated label is accepted only on request, for hosts
// that come from the program rather than from the input field.
QString FtpDialog::mapFrontPort(const QString &host, bool untranslatedToo) const
{
    const QString address = DataThread::frontPortAddress();
    const QString translated = QCoreApplication::translate("MainWindow", FrontPortLabel).arg(address);
    const QString untranslated = QString::fromLatin1(FrontPortLabel).arg(address);
    if (host == translated || (untranslatedToo && host == untranslated))
        return address;
    return host;
}

void FtpDialog::setHost(const QString &host)
{
    ui->lineEditFTPserver->setText(mapFrontPort(host, true));
}

// Stricter than the comparisons with Unconnected elsewhere: a session still connecting or already
// closing counts as not connected here.
bool FtpDialog::isConnected() const
{
    const auto state = m_ftp->state();
    return state == FtpConnection::Connected || state == FtpConnection::LoggedIn;
}

// ---- Waiting ----

bool FtpDialog::waitIdle(int limitMs)
{
    // A negative limit stands for the dialog's general command limit.
    if (limitMs < 0)
        limitMs = m_commandLimitMs;
    // Tested before any loop starts, since an idle connection sends no further signal to end the
    // wait. True therefore says only that no command runs, not that the relay is connected;
    // callers check the state themselves.
    const auto idle = [this] { return m_ftp->currentCommand() == FtpConnection::None; };
    if (idle())
        return true;
    QEventLoop loop;
    bool dropped = false;
    // The loop delivers events that can lead to createFtpSession(), which deletes this connection;
    // the guard keeps the checks from touching a dead object.
    QPointer<FtpConnection> ftp(m_ftp);
    const auto check = [&] {
        if (!ftp || idle())
            loop.quit();
    };
    // Queued, so the check runs after the finish's other slots have returned. Commands that
    // ftpCommandFinished() adds, such as the listing after a login, then have their chance to keep
    // the wait going.
    connect(m_ftp, &FtpConnection::commandFinished, &loop, check, Qt::QueuedConnection);
    connect(m_ftp, &FtpConnection::done, &loop, check, Qt::QueuedConnection);
    // A drop is remembered, because a lost connection can look idle too and the result must still
    // be false.
    connect(m_ftp, &FtpConnection::stateChanged, &loop, [&](int state) {
        if (state == FtpConnection::Unconnected) {
            dropped = true;
            loop.quit();
        }
    });
    connect(m_ftp, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    // False for a connection that was deleted, one that dropped while waiting, or a command still
    // running at the limit. The running command is not aborted here; callers that need that do it
    // themselves.
    return ftp && !dropped && idle();
}

// Waits with the event loop running, so the connection and the window go on working. A negative
// m_pauseCapMs means no cap; a cap of 50 turns a pause of 2000 ms into 50 ms.
void FtpDialog::pause(int ms)
{
    if (m_pauseCapMs >= 0)
        ms = qMin(ms, m_pauseCapMs);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// True means that command `id` finished, with or without an error; for transfers the outcome is in
// m_finishedId and m_finishedError. The wait is bounded by four times the larger of the command
// limit and the connection's inactivity limit: 30000 and 60000 ms would give 240000 ms.
bool FtpDialog::waitForCommand(int id, bool showProgress, int stallMs)
{
    if (showProgress) {
        centreOnWindow(progress);
        progress->setValue(0);
        progress->show();
    }
    QEventLoop loop;
    bool finished = false;
    // Commands queued earlier may finish first, so only the matching id ends the wait.
    connect(m_ftp, &FtpConnection::commandFinished, &loop, [&](int done, bool) {
        if (done == id) {
            finished = true;
            loop.quit();
        }
    });
    connect(m_ftp, &FtpConnection::stateChanged, &loop, [&](int state) {
        if (state == FtpConnection::Unconnected)
            loop.quit();
    });
    connect(m_ftp, &QObject::destroyed, &loop, &QEventLoop::quit);
    // A cancelled progress aborts the command, whose finish ends the wait.
    QTimer stall;
    if (stallMs > 0) {
        stall.setSingleShot(true);
        // Looks once, after stallMs, at whether the transfer has got anywhere. One that still
        // shows 0 is aborted; one that has moved is left to the limits below.
        connect(&stall, &QTimer::timeout, &loop, [&] {
            if (progress->value() <= 0) {
                m_ftp->abort();
                loop.quit();
            }
        });
        stall.start(stallMs);
    }
    // The connection's own inactivity limit ends a transfer that stops moving; this is the
    // outer bound.
    QTimer::singleShot(qMax(m_commandLimitMs, m_ftp->inactivityTimeout()) * 4, &loop, &QEventLoop::quit);
    // With nothing running or queued no finish can arrive, and the loop would sit until the outer
    // bound; skipping it leaves the result false.
    if (m_ftp->currentCommand() != FtpConnection::None || m_ftp->hasPendingCommands())
        loop.exec();
    // Reached without a finish when the time ran out. Only the awaited command is aborted, never
    // another one that happens to be current.
    if (!finished && m_ftp->currentId() == id)
        m_ftp->abort();
    progress->hide();
    return finished;
}

// The timer repeats, so a timeout skipped during an operation comes round again after the same
// interval.
void FtpDialog::onIdleTimeout()
{
    // An idle disconnect never cuts into a running operation.
    if (m_busy)
        return;
    disconnectFTP();
}

// ---- Rows ----

void FtpDialog::clearRows()
{
    // The rows and `listing` describe the same entries and are emptied together. Item pointers
    // taken earlier are dead afterwards, so names have to be copied out first. isDirectory is left
    // alone; new entries overwrite theirs by name.
    ui->treeWidgetFileList->clear();
    listing.clear();
}

// Returns copies, so callers can go on through the names while later listings clear the rows. The
// ".." row is the dialog's own addition, not a file of the relay.
QStringList FtpDialog::rowNames() const
{
    QStringList names;
    for (int i = 0; i < ui->treeWidgetFileList->topLevelItemCount(); ++i) {
        const QString name = ui->treeWidgetFileList->topLevelItem(i)->text(0);
        if (name != QLatin1String(".."))
            names << name;
    }
    return names;
}

// Lists `cdInto`, or with an empty text the folder the session is already in, and blocks until the
// rows have arrived or the wait ends. No result is returned: after a failure the rows are simply
// empty, which callers see as "nothing found". A folder passed here stays the current one for
// later commands.
void FtpDialog::relist(const QString &cdInto)
{
    clearRows();
    if (!cdInto.isEmpty()) {
        m_ftp->cd(cdInto);
        m_currentPath = cdInto;
    }
    m_ftp->list();
    waitIdle();
}

// The names are later joined to a local folder to form the target path, so those isPlainName()
// rejects are dropped before any fetch. Each rejected name is reported and its file stays on the
// relay.
QStringList FtpDialog::plainNames(const QStringList &names)
{
    QStringList plain;
    for (const QString &name : names) {
        if (UrlInfo::isPlainName(name)) {
            plain << name;
            continue;
        }
        m_host->showErrorMessage(
            tr("The relay listed the file \"%1\", which is no plain file name; it was left on the relay.").arg(name),
            MessageKind::Critical);
    }
    return plain;
}

// ---- Connecting ----

int FtpDialog::connectToRelay(const QString &hostText)
{
    if (m_busy)
        return Busy;
    const QString host = mapFrontPort(hostText, false);
    ui->lineEditFTPserver->setText(host);
    // Shuts the old session down in steps: the orderly close, then an abort, and if it is still
    // not Unconnected after ReplaceWaitMs, a new connection object below.
    if (m_ftp->state() != FtpConnection::Unconnected) {
        disconnectFTP();
        if (m_ftp->state() != FtpConnection::Unconnected) {
            m_ftp->abort();
            waitIdle(ReplaceWaitMs);
        }
    }
    // While the flag is up, a failed connect does not make ftpCommandFinished() call
    // disconnectFTP(), whose own waits would otherwise run inside this one.
    BusyScope busy(m_busy);
    if (!waitIdle(ReplaceWaitMs) || m_ftp->state() != FtpConnection::Unconnected)
        createFtpSession();

    clearRows();
    // Mode 1 is passive; any other value means active.
    m_ftp->setTransferMode(ftpTransferMode() == 1 ? FtpConnection::Passive : FtpConnection::Active);
    m_currentPath.clear();
    isDirectory.clear();

    const QUrl url(host, QUrl::TolerantMode);
    if (url.isValid() && url.scheme().toLower() == QLatin1String("ftp")) {
        m_ftp->connectToHost(url.host(), quint16(url.port(21)));
        // A short first interval of ten seconds; the first command that finishes with the link up
        // restarts the timer with five minutes in ftpCommandFinished().
        idleTimer->start(10000);
        m_ftp->login(FtpClient::loginUser(), FtpClient::loginPassword());
        if (!url.path().isEmpty())
            m_ftp->cd(url.path());
    } else {
        m_ftp->connectToHost(host, m_port);
        idleTimer->start(10000);
        m_ftp->login(FtpClient::loginUser(), FtpClient::loginPassword());
    }
    m_currentHost = host;
    // The login's finish queues the folder change and the listing; both are waited for.
    waitIdle();
    waitIdle();
    ui->treeWidgetFileList->setEnabled(true);
    setConnectButton(true);
    // Says only that the attempt ran to its end. A refused connect or login was shown by
    // ftpCommandFinished(), and isConnected() tells whether there is a session.
    return 0;
}

void FtpDialog::setConnectButton(bool connected)
{
    ui->pushButtonConnect->setEnabled(true);
    ui->pushButtonConnect->setText(connected ? tr("Disconnect") : tr("Connect"));
}

// Closes in an orderly way and then forcibly. The pause and the two waits take about 1000 ms each
// at most, so the call can hold its caller for some three seconds.
void FtpDialog::disconnectFTP()
{
    pause(ShortPauseMs);
    // Tested after the pause, during which the connection may have ended by itself.
    if (m_ftp->state() == FtpConnection::Unconnected)
        return;
    // Stays stopped through the close, because ftpCommandFinished() does not restart the timer for
    // a Close command.
    idleTimer->stop();
    m_ftp->close();
    ui->pushButtonSend->setEnabled(false);
    ui->pushButtonDownload->setEnabled(false);
    setConnectButton(false);
    clearRows();
    waitIdle(ShortPauseMs);
    // Ends a close that the relay has not answered within the first wait.
    m_ftp->abort();
    waitIdle(ShortPauseMs);
}

// Covers a connection that ends without disconnectFTP(), such as one the relay drops. After an
// ordinary disconnect it repeats the same resets, which changes nothing. The idle timer may keep
// running; its timeout then finds the state Unconnected and returns.
void FtpDialog::handleFtpStateChange(int state)
{
    if (state != FtpConnection::Unconnected)
        return;
    ui->pushButtonSend->setEnabled(false);
    ui->pushButtonDownload->setEnabled(false);
    setConnectButton(false);
    clearRows();
}

// The finish signal carries only the id, so the kind of command is noted while it is the current
// one; ftpCommandFinished() takes the entry out again.
void FtpDialog::ftpCommandStarted(int id)
{
    m_kinds.insert(id, m_ftp->currentCommand());
}

void FtpDialog::ftpCommandFinished(int id, bool error)
{
    const FtpConnection::Command kind = m_kinds.take(id);
    // Five minutes without a finished command lead to onIdleTimeout(). A Close, or an end that
    // left the session Unconnected, must not start the countdown again.
    if (kind != FtpConnection::Close && m_ftp->state() != FtpConnection::Unconnected)
        idleTimer->start(300000);
    switch (kind) {
    case FtpConnection::ConnectToHost:
        if (!error) {
            ui->pushButtonConnect->setEnabled(true);
            ui->pushButtonSend->setEnabled(true);
        } else {
            info(tr("Unable to connect to the FTP server: %1").arg(m_ftp->errorString()));
            emit ftpConnectError();
            // During an operation the disconnect is left to that operation, since disconnectFTP()
            // waits in event loops of its own.
            if (!m_busy)
                disconnectFTP();
        }
        break;
    case FtpConnection::Login:
        if (!error) {
            clearRows();
            // "/ftp" is entered as "ftp", relative to the folder the login lands in, while
            // m_currentPath keeps the absolute form. Both commands are only queued here, which is
            // why connectToRelay() waits a second time.
            m_ftp->cd(RelayFolder.mid(1));
            m_currentPath = RelayFolder;
            m_ftp->list();
        } else {
            info(tr("Unable to login to the FTP server: %1").arg(m_ftp->errorString()));
        }
        break;
    case FtpConnection::List:
        if (!error) {
            // The rows were appended by addToList() while the listing ran, so the way up goes in
            // at position 0 once it is complete. An empty m_currentPath is the top folder and gets
            // none.
            if (!m_currentPath.isEmpty())
                ui->treeWidgetFileList->insertTopLevelItem(0, new QTreeWidgetItem(QStringList {QStringLiteral("..")}));
        } else {
            info(tr("Unable to get the list from the FTP server: %1").arg(m_ftp->errorString()));
        }
        break;
    case FtpConnection::Get:
    case FtpConnection::Put:
        // This slot was connected when the session was created, before the one in
        // waitForCommand(), and Qt calls slots in that order: both fields are set before the
        // waiter learns of the finish. A message box opened here also holds the waiter until it is
        // closed.
        m_finishedId = id;
        m_finishedError = error;
        if (error) {
            if (kind == FtpConnection::Get) {
                m_transferError = true;
                QMessageBox box(QMessageBox::Warning, tr("FTP"),
                    tr("Failed to get the file from the FTP server. %1").arg(m_ftp->errorString()), QMessageBox::Ok);
                if (parentWidget())
                    box.setStyleSheet(parentWidget()->styleSheet());
                centreOnWindow(&box);
                box.exec();
            } else {
                m_host->showErrorMessage(tr("Failed to upload the file %1 to the FTP server: %2.")
                                             .arg(QDir::toNativeSeparators(m_sendPath), m_ftp->errorString()),
                    MessageKind::Critical);
            }
        }
        enableDownloadButton();
        ui->pushButtonSend->setEnabled(isConnected());
        progress->hide();
        break;
    case FtpConnection::Remove:
        if (error) {
            info(tr("Unable to remove the file"));
            // Called directly, cancel() resets and hides the progress without emitting canceled(),
            // so it does not lead to another abort.
            progress->cancel();
        }
        break;
    default:
        break;
    }
}

// Runs once for each entry of a listing, in the order the relay sends them. The tree takes
// ownership of the item.
void FtpDialog::addToList(const UrlInfo &urlInfo)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, urlInfo.name());
    item->setText(1, QString::number(urlInfo.size()));
    item->setText(2, urlInfo.owner());
    item->setText(3, urlInfo.group());
    item->setText(4, QLocale::system().toString(urlInfo.lastModified(), QLocale::ShortFormat));
    item->setIcon(0, urlInfo.isDir() ? dirIcon : fileIcon);
    // Must be stored before the first row becomes current below, since that change calls
    // enableDownloadButton(), which looks the name up here.
    isDirectory[urlInfo.name()] = urlInfo.isDir();
    ui->treeWidgetFileList->addTopLevelItem(item);
    if (!ui->treeWidgetFileList->currentItem()) {
        ui->treeWidgetFileList->setCurrentItem(ui->treeWidgetFileList->topLevelItem(0));
        ui->treeWidgetFileList->setEnabled(true);
    }
    listing.append(urlInfo);
}

void FtpDialog::updateDataTransferProgress(qint64 done, qint64 total)
{
    // Both shown in KiB so that large files stay inside an int.
    const int maximum = int(qMax<qint64>(1, total / 1024));
    // A `done` beyond `total` is cut to it. A total of 0 or below shows as 0 of 1, because a
    // maximum of 0 would turn the bar into an endless busy indicator.
    const int value = int(qMax<qint64>(0, qMin(done, total)) / 1024);
    if (progress->maximum() != maximum)
        progress->setMaximum(maximum);
    // Each new value of a window-modal progress runs the event loop: whole-percent steps and the end are enough, a
    // value for every received block cost most of a fast transfer's time.
    const int shown = progress->value();
    // For 5 MiB the maximum is 5120 and the step 51: after 100 the next value shown is 151 or
    // more. A value below the shown one means a new transfer has begun and is shown at once.
    if (value == maximum || value < shown || value - shown >= qMax(1, maximum / 100))
        progress->setValue(value);
}

void FtpDialog::cancelFTP()
{
    m_ftp->abort();
}

// Takes the answer to ftpSpaceRequest(), in KiB. The value -1 is reserved:
// on_pushButtonSend_clicked() reads it as "no answer yet".
void FtpDialog::setFtpSpace(int space)
{
    m_ftpSpace = space;
}

// ---- Transfers ----

FtpDialog::GetResult FtpDialog::getFile(const QString &remote, const QString &target, bool testZip, QString *error)
{
    // The download goes to a hidden temporary file in the target's own folder, for "rec.zip" one
    // named like ".rec.zip.XXXXXX.part" with the X's replaced. Only a complete and, with testZip,
    // tested file takes the target's name, so an existing target survives the failures before
    // that. The folder must exist; callers create it.
    const QFileInfo targetInfo(target);
    QTemporaryFile incoming(
        targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".XXXXXX.part"));
    // This failure and GetDamaged are left to the caller to report. The others have been shown by
    // the time the function returns, except a wait that simply ran out.
    if (!incoming.open()) {
        *error = incoming.errorString();
        return GetOpenFailed;
    }
    progress->setLabelText(tr("Downloading %1...").arg(targetInfo.fileName()));
    ui->pushButtonDownload->setEnabled(false);
    m_transferError = false;
    // The connection writes into `incoming`, a local object, so the function must not leave before
    // the wait has ended.
    const int id = m_ftp->get(remote, &incoming, FtpConnection::Binary);
    const bool finished = waitForCommand(id, true);
    // The stored error counts only with this id, because the fields keep the result of the last
    // transfer that finished, which may be an older one.
    if (!finished || m_transferError || (m_finishedId == id && m_finishedError))
        return GetFailed;
    // Data still in the buffer is written only now, so a full disk may show up here first, after
    // the transfer itself has succeeded.
    if (!incoming.flush() || incoming.error() != QFileDevice::NoError) {
        *error = incoming.errorString();
        m_host->showErrorMessage(
            tr("Unable to save the file %1: %2.").arg(targetInfo.fileName(), *error), MessageKind::Critical);
        return GetFailed;
    }
    // Closed before the test and the replacement, because both work on the file by its name and
    // need all of it on disk. Closing does not delete a QTemporaryFile.
    incoming.close();
    if (testZip && testArchive(incoming.fileName(), m_archiver, m_archiverTimeoutMs) != 0)
        return GetDamaged;
    // Readable by others as files the user makes are, never writable by them.
    incoming.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!FileReplace::replace(incoming.fileName(), target, error)) {
        m_host->showErrorMessage(
            tr("Unable to save the file %1: %2.").arg(targetInfo.fileName(), *error), MessageKind::Critical);
        return GetNotPlaced;
    }
    // The returns above leave automatic removal on, so the partial file disappears with the
    // object. Once replaced, the file is no longer this object's to delete.
    incoming.setAutoRemove(false);
    return GetDone;
}

// Deletes `name` in the session's current folder, so the caller must have listed that folder just
// before. A failure is shown by ftpCommandFinished().
bool FtpDialog::removeRemote(const QString &name)
{
    const int id = m_ftp->remove(name);
    // Starts as failed, so a dropped connection or an expired wait, where no finish arrives, does
    // not pass for success.
    bool failed = true;
    QMetaObject::Connection c = connect(m_ftp, &FtpConnection::commandFinished, this, [&](int done, bool error) {
        if (done == id)
            failed = error;
    });
    waitIdle();
    // The slot refers to local variables and hangs on the dialog, which outlives them; left
    // connected, the next finished command would write into a dead stack frame.
    disconnect(c);
    return !failed;
}

// Fetches the first file whose name contains "printenv.txt" from the folder the session is in,
// keeps its name in the work folder and then deletes it on the relay. Without a connection or such
// a file it ends silently.
void FtpDialog::downloadPrintenv()
{
    if (m_busy)
        return;
    BusyScope busy(m_busy);
    clearRows();
    if (m_ftp->state() == FtpConnection::Unconnected)
        return;
    relist(QString());
    QString found;
    for (const QString &name : plainNames(rowNames())) {
        if (name.contains(QLatin1String("printenv.txt"))) {
            found = name;
            break;
        }
    }
    if (found.isEmpty())
        return;
    QDir().mkpath(m_host->workFolder());
    QString error;
    const GetResult result = getFile(found, m_host->workFolder() + QLatin1Char('/') + found, false, &error);
    if (result == GetOpenFailed)
        info(tr("Unable to save the file %1: %2.").arg(found, error));
    if (result != GetDone)
        return;
    waitIdle();
    pause(StepPauseMs);
    removeRemote(found);
}

// Returns 0 both when the file was fetched and when the relay has none, and -1 without a
// connection or after a failed fetch. The session stays in the records folder afterwards, which
// matters to calls that list the current folder, such as downloadCid().
int FtpDialog::downloadRecordInfo()
{
    if (m_busy)
        return Busy;
    if (!isConnected())
        return -1;
    BusyScope busy(m_busy);
    relist(RecordsFolder);
    QString found;
    for (const QString &name : plainNames(rowNames())) {
        if (name.contains(QLatin1String("rec_info.txt"))) {
            found = name;
            break;
        }
    }
    if (found.isEmpty())
        return 0;
    QDir().mkpath(m_host->workFolder());
    QString error;
    const GetResult result = getFile(found, m_host->workFolder() + QLatin1Char('/') + found, false, &error);
    if (result == GetOpenFailed)
        info(tr("Unable to save the file %1: %2.").arg(found, error));
    if (result != GetDone)
        return -1;
    waitIdle();
    pause(StepPauseMs);
    removeRemote(found);
    return 0;
}

// Returns 0 when fetched, -1 without a connection or after a failed fetch, and -2 when the current
// folder holds no .cid file. The local name is fixed, so an earlier SERVER.CID is replaced. A
// failed removal on the relay is shown but still gives 0.
int FtpDialog::downloadCid()
{
    if (m_busy)
        return Busy;
    if (m_ftp->state() == FtpConnection::Unconnected)
        return -1;
    BusyScope busy(m_busy);
    relist(QString());
    // The first CID only: it is the one the work directory takes; any other stays on the relay.
    for (const QString &name : plainNames(rowNames())) {
        if (!name.endsWith(QLatin1String(".cid"), Qt::CaseInsensitive))
            continue;
        QDir().mkpath(m_host->workFolder());
        QString error;
        const GetResult result = getFile(name, m_host->workFolder() + QStringLiteral("/SERVER.CID"), false, &error);
        if (result == GetOpenFailed)
            info(tr("Unable to save the file %1: %2.").arg(name, error));
        if (result != GetDone)
            return -1;
        removeRemote(name);
        return 0;
    }
    return -2;
}

// Fetches the .zip records one by one and stops at the first failure with -1; those before it are
// already stored here and gone from the relay. -2 means there were none.
int FtpDialog::downloadRecord()
{
    if (m_busy)
        return Busy;
    if (m_ftp->state() == FtpConnection::Unconnected)
        return -1;
    BusyScope busy(m_busy);
    relist(RecordsFolder);
    int count = 0;
    const QString folder = m_host->recordsFolder();
    for (const QString &name : plainNames(rowNames())) {
        if (!name.endsWith(QLatin1String(".zip")))
            continue;
        ++count;
        QDir().mkpath(folder);
        QString error;
        // Tested as an archive before it takes its final name, because the relay's copy is deleted
        // right after.
        const GetResult result = getFile(name, folder + QLatin1Char('/') + name, true, &error);
        if (result == GetOpenFailed)
            info(tr("Unable to save the file %1: %2.").arg(name, error));
        if (result == GetDamaged)
            QMessageBox::critical(this, tr("ERROR IN DR"), tr("DR ZIP SEEMS TO BE CORRUPTED"));
        if (result != GetDone)
            return -1;
        // A record that could not be removed ends the run; it now exists on both sides, and the
        // next run fetches it again over the local one.
        if (!removeRemote(name))
            return -1;
    }
    return count == 0 ? -2 : 0;
}

// ---- The one-shot fetches ----

int FtpDialog::fetchWithClient(const QString &remote, const QString &local, bool removeAfter)
{
    // A client with a connection of its own, so these fetches need neither the dialog's session
    // nor m_busy. The result is 0 when done, 1 when the file was fetched but not removed from the
    // relay, and 2 when the download failed.
    FtpClient client;
    client.setHost(mapFrontPort(m_host->lastAddress(), true));
    client.setPassiveMode(ftpTransferMode() == 1);
    client.setPort(m_port);
    if (!m_ftpProgram.isEmpty())
        client.setFtpProgram(m_ftpProgram);
    if (!client.download(remote, local))
        return 2;
    if (!removeAfter)
        return 0;
    // "ftp/general.log" splits into the folder "ftp" and the name "general.log". Without a slash
    // the index is -1, which gives an empty folder and the whole text as the name.
    const int slash = remote.lastIndexOf(QLatin1Char('/'));
    return client.removeFiles(remote.left(qMax(0, slash)), {remote.mid(slash + 1)}) ? 0 : 1;
}

int FtpDialog::getGeneralLogFile()
{
    return fetchWithClient(
        QStringLiteral("ftp/general.log"), m_host->workFolder() + QStringLiteral("/general.log"), true);
}

int FtpDialog::getAuditLogFile()
{
    return fetchWithClient(QStringLiteral("ftp/audit.log"), m_host->workFolder() + QStringLiteral("/audit.log"), true);
}

int FtpDialog::getUacFile()
{
    return fetchWithClient(QStringLiteral("ftp/uac.pwd"), m_host->workFolder() + QStringLiteral("/uac.pwd"), true);
}

// The listing comes first so that an absent file (1, as for a failed listing) can be told from a
// failed download (2). Unlike the log fetches, this one leaves the file on the relay.
int FtpDialog::getPreupdateErrorFile()
{
    FtpClient client;
    client.setHost(mapFrontPort(m_host->lastAddress(), true));
    client.setPassiveMode(ftpTransferMode() == 1);
    client.setPort(m_port);
    if (!m_ftpProgram.isEmpty())
        client.setFtpProgram(m_ftpProgram);
    QStringList names;
    if (!client.listDirectory(QStringLiteral("ftp"), names) || !names.contains(QLatin1String("preupdate.error")))
        return 1;
    QDir().mkpath(m_host->workFolder());
    return client.download(
               QStringLiteral("ftp/preupdate.error"), m_host->workFolder() + QStringLiteral("/preupdate.error"))
        ? 0
        : 2;
}

// ---- Uploads ----

int FtpDialog::uploadFile(const QString &path)
{
    // Results: 0 uploaded, -1 no connection, -2 the local file cannot be opened, -3 the transfer
    // failed or did not finish.
    if (m_busy)
        return Busy;
    QFile log(m_host->workFolder() + QStringLiteral("/ftplog.txt"));
    // A log that cannot be opened does not stop the upload; m_log is then null and logStep()
    // writes nothing.
    m_log = log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ? &log : nullptr;
    // `log` is a local object, so each return after this point must go through end(), or m_log
    // would be left pointing at a destroyed file.
    const auto end = [this](int result) {
        m_log = nullptr;
        return result;
    };
    logStep(QStringLiteral("Upload file: ") + path);
    if (m_ftp->state() == FtpConnection::Unconnected) {
        logStep(QStringLiteral("FTP NOT CONNECTED, ERROR UPLOADING: ") + path);
        m_host->showErrorMessage(tr("FTP not connected"), MessageKind::Critical);
        return end(-1);
    }
    BusyScope busy(m_busy);
    // Lets commands queued outside an operation finish, such as the listing from showEvent(). The
    // state is tested again because the connection may drop meanwhile.
    waitIdle();
    if (m_ftp->state() == FtpConnection::Unconnected) {
        logStep(QStringLiteral("FTP DOWN, CANNOT UPLOAD: ") + path);
        return end(-1);
    }
    // The upload goes to the relay's main folder, whatever folder the browser was showing.
    relist(RelayFolder);

    QFile file(path);
    // ftpCommandFinished() names this path if the transfer fails.
    m_sendPath = path;
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        logStep(QStringLiteral("FTP CANNOT OPEN FILE: ") + path);
        m_host->showErrorMessage(tr("Cannot open file %1. %2").arg(path, file.errorString()), MessageKind::Critical);
        return end(-2);
    }
    progress->setLabelText(tr("Uploading %1...").arg(name));
    ui->pushButtonSend->setEnabled(false);
    logStep(QStringLiteral("Uploading file..."));
    const int id = m_ftp->put(&file, name, FtpConnection::Binary);
    // m_stallMs ends an upload that has not shown any progress by then.
    const bool finished = waitForCommand(id, true, m_stallMs);
    waitIdle();
    // A put that ended in an error was reported by the command's finish and is no success.
    if (!finished || (m_finishedId == id && m_finishedError))
        return end(-3);
    logStep(QStringLiteral("File uploaded."));
    relist(QString());
    pause(ShortPauseMs);
    emit ftpFileUploaded();
    return end(0);
}

// ---- The settings file ----

int FtpDialog::downloadSettingsFile(bool openAfter, bool asBackup)
{
    // With openAfter the packages go to the settings folder and the user may open each; without it
    // one package goes to a fixed temporary file for the backup. Returns 0 when done, also if the
    // relay has no package; -1 without a connection or after a failed fetch; -2 if no attempt gave
    // an intact archive or the link was gone before the removal.
    if (m_busy)
        return Busy;
    if (m_ftp->state() == FtpConnection::Unconnected) {
        m_host->showErrorMessage(tr("FTP not connected"), MessageKind::Critical);
        return -1;
    }
    BusyScope busy(m_busy);
    QFile log(m_host->workFolder() + QStringLiteral("/ftplog.txt"));
    m_log = log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ? &log : nullptr;
    // Clears m_log on each of the many returns. It is declared after `log` and so destroyed before
    // it, which means m_log never points at a dead file.
    struct LogEnd
    {
        QFile *&log;
        ~LogEnd() { log = nullptr; }
    } logEnd {m_log};

    logStep(QStringLiteral("1: wait for FTP: ") + commandNumber());
    waitIdle();
    relist(RelayFolder);
    logStep(QStringLiteral("2: FTP ready"));

    // Taken once, as copies: the loop opens dialogs and waits, during which the rows may change.
    const QStringList names = rowNames();
    const QString settingsFolder = m_host->settingFilesFolder();
    for (const QString &listed : names) {
        logStep(QStringLiteral("3: wait for FTP: ") + commandNumber());
        waitIdle();
        logStep(QStringLiteral("4: FTP ready"));
        if (m_ftp->state() == FtpConnection::Unconnected) {
            logStep(QStringLiteral("5: FTP disconnected"));
            return -1;
        }
        if (!listed.endsWith(QLatin1String(".kxs")))
            continue;
        // The relay's names are UTF-8 bytes that arrive as Latin-1 text.
        QString localName = asBackup ? QStringLiteral("backup.kxs") : QString::fromUtf8(listed.toLatin1());
        // Both forms are checked because decoding changes the text: the bytes C3 A9 arrive as two
        // characters and become one "é". The listed form goes back to the relay for get and
        // remove, the decoded one forms the local path.
        if (!UrlInfo::isPlainName(listed) || !UrlInfo::isPlainName(localName)) {
            m_host->showErrorMessage(
                tr("The relay listed the file \"%1\", which is no plain file name; it was left on the relay.")
                    .arg(listed),
                MessageKind::Critical);
            continue;
        }
        QString savedPath = settingsFolder + QLatin1Char('/') + localName;
        // Another name, chosen by the user, for a package that goes into the folder; none leaves the
        // package on the relay.
        if (QFileInfo::exists(savedPath) && !m_host->overwriteSettingsFile(localName) && openAfter) {
            savedPath = m_host->otherSettingsFilePath(savedPath);
            if (savedPath.isEmpty()) {
                m_host->setStatusText(tr("The relay's settings file was not fetched: no name was chosen for it."));
                continue;
            }
            localName = QFileInfo(savedPath).fileName();
        }

        bool intact = false;
        // Only a damaged archive leads to another attempt; the other failures return from inside
        // the loop.
        for (int attempt = 0; attempt < MaxSettingsAttempts && !intact; ++attempt) {
            if (m_ftp->state() == FtpConnection::Unconnected) {
                logStep(QStringLiteral("5: FTP disconnected"));
                return -1;
            }
            logStep(QStringLiteral("5: FTP create paths"));
            QDir().mkpath(settingsFolder);
            QString target;
            if (openAfter) {
                target = savedPath;
                // Remembered for the question after the download; the backup path never opens the
                // file, so it leaves this unset.
                m_openPath = target;
            } else {
                const QString temporary = m_host->workFolder() + QStringLiteral("/fwtmp");
                QDir().mkpath(temporary);
                target = temporary + QStringLiteral("/fw.kxs");
            }
            logStep(QStringLiteral("6: get file, check ftp: ") + commandNumber());
            pause(StepPauseMs);
            logStep(QStringLiteral("7: exec progress dialog"));
            QString error;
            // The label names the local name, whatever the temporary file is called.
            const GetResult result = getFile(listed, target, true, &error);
            logStep(QStringLiteral("8: file ready, check ftp: ") + commandNumber());
            pause(StepPauseMs);
            if (result == GetOpenFailed) {
                info(tr("Unable to save the file %1: %2.").arg(localName, error));
                return -1;
            }
            if (result == GetFailed || result == GetNotPlaced)
                return -1;
            // Only GetDone and GetDamaged get this far.
            intact = result == GetDone;
        }
        if (!intact) {
            QMessageBox::critical(
                this, tr("GET KXS ERROR"), tr("FAILED TO RETRIEVE A VALID KXS FILE FROM THE DEVICE."));
            return -2;
        }
        // The package is already stored here; with the link gone it cannot be removed from the
        // relay, and the result says so although the file is good.
        const bool up = m_ftp->state() != FtpConnection::Unconnected;
        logStep(QStringLiteral("9: check ftp: ") + (up ? QStringLiteral("ftp exists") : QStringLiteral("ftp killed")));
        if (!up)
            return -2;
        logStep(QStringLiteral("10: delete file"));
        removeRemote(listed);
        logStep(QStringLiteral("11: file deleted ") + commandNumber());

        if (!openAfter) {
            // One package makes the backup; any other stays on the relay.
            break;
        }
        QMessageBox box(
            QMessageBox::Question, tr("FTP"), tr("Open this file now?"), QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        if (parentWidget())
            box.setStyleSheet(parentWidget()->styleSheet());
        centreOnWindow(&box);
        if (box.exec() == QMessageBox::Yes) {
            if (m_host->isFileOpen()) {
                logStep(QStringLiteral("closing file for saving"));
                // The log is detached and closed before the host closes the open package, so
                // logStep() writes nothing for the rest of this run, further packages included. If
                // the open package does not close, the fetched one stays in its folder unopened.
                m_log = nullptr;
                log.close();
                if (m_host->closeSettingsFile())
                    m_host->openSettingsFile(m_openPath);
            } else {
                m_host->openSettingsFile(m_openPath);
            }
        }
    }
    logStep(QStringLiteral("ftp done"));
    return 0;
}

// Flushed after each line, so the log shows the last step reached even if the program ends in the
// middle of a transfer.
void FtpDialog::logStep(const QString &line)
{
    if (!m_log)
        return;
    m_log->write(line.toUtf8() + '\n');
    m_log->flush();
}

QString FtpDialog::commandNumber() const
{
    return QString::number(int(m_ftp->currentCommand()));
}

// ---- The browser ----

void FtpDialog::on_pushButtonConnect_clicked()
{
    // Goes by the connection's state, not the button's text, so a session still being set up is
    // ended rather than started twice.
    if (m_ftp->state() != FtpConnection::Unconnected)
        disconnectFTP();
    else
        connectToRelay(ui->lineEditFTPserver->text());
}

// Refreshes the list when the window appears. During an operation this is left out, because
// clearing the rows would take away the names it is about to read.
void FtpDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (isConnected() && !m_busy) {
        clearRows();
        m_ftp->list(m_currentPath);
    }
}

void FtpDialog::processItem(QTreeWidgetItem *item, int)
{
    if (!item || m_busy)
        return;
    // Copied first, because clearRows() deletes the item.
    const QString name = item->text(0);
    if (name == QLatin1String("..")) {
        // "/ftp/records" becomes "/ftp", and "/ftp" becomes an empty text, which stands for the
        // top folder and is sent as "/".
        m_currentPath = m_currentPath.left(m_currentPath.lastIndexOf(QLatin1Char('/')));
        m_ftp->cd(m_currentPath.isEmpty() ? QStringLiteral("/") : m_currentPath);
        clearRows();
        m_ftp->list();
        return;
    }
    if (isDirectory.value(name)) {
        clearRows();
        isDirectory.clear();
        m_currentPath += QLatin1Char('/') + name;
        m_ftp->cd(name);
        m_ftp->list();
    }
}

// A name that isDirectory does not know counts as a file.
void FtpDialog::enableDownloadButton()
{
    QTreeWidgetItem *current = ui->treeWidgetFileList->currentItem();
    ui->pushButtonDownload->setEnabled(current && !isDirectory.value(current->text(0)));
}

void FtpDialog::resizeLocalColumns()
{
    for (int column = 0; column < 4; ++column)
        ui->treeView_Local->resizeColumnToContents(column);
    chooseLocalEntry();
}

// A selected row yields one index per column, so only column 0 is looked at. With several rows the
// last one decides. Send is offered for files only, while the path field shows the folder: the
// entry itself or the one that contains it.
void FtpDialog::chooseLocalEntry()
{
    QSet<int> rows;
    const QModelIndexList selected = ui->treeView_Local->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        if (index.column() != 0 || rows.contains(index.row()))
            continue;
        rows.insert(index.row());
        const QFileInfo entry = m_localModel->fileInfo(index);
        m_sendPath = entry.absoluteFilePath();
        m_sendFileName = entry.fileName();
        ui->pushButtonSend->setEnabled(!entry.isDir() && isConnected());
        ui->lineEdit_localPath->setText(entry.isDir() ? entry.absoluteFilePath() : entry.absolutePath());
    }
}

void FtpDialog::on_pushButtonDownload_clicked()
{
    if (m_busy || !ui->treeWidgetFileList->currentItem())
        return;
    QString folder;
    const QModelIndexList selected = ui->treeView_Local->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        if (index.column() != 0)
            continue;
        const QFileInfo entry = m_localModel->fileInfo(index);
        folder = entry.isDir() ? entry.absoluteFilePath() : entry.absolutePath();
    }
    // Without a selection: the folder the local tree shows, never the drive's root.
    if (folder.isEmpty()) {
        const QFileInfo shown = m_localModel->fileInfo(ui->treeView_Local->currentIndex());
        folder = shown.exists() ? (shown.isDir() ? shown.absoluteFilePath() : shown.absolutePath())
                                : m_localModel->rootPath();
    }
    const QString name = ui->treeWidgetFileList->currentItem()->text(0);
    if (!UrlInfo::isPlainName(name)) {
        m_host->showErrorMessage(
            tr("The relay listed the file \"%1\", which is no plain file name; it was not fetched.").arg(name),
            MessageKind::Critical);
        return;
    }
    BusyScope busy(m_busy);
    QString error;
    // The other failures have already been shown on the way through getFile().
    if (getFile(name, folder + QLatin1Char('/') + name, false, &error) == GetOpenFailed)
        info(tr("Unable to save the file %1: %2.").arg(name, error));
    enableDownloadButton();
}

void FtpDialog::on_pushButtonSend_clicked()
{
    if (m_busy)
        return;
    BusyScope busy(m_busy);
    // Reset before the request, since the answer may come through setFtpSpace() while the signal
    // is still being emitted; the wait below is then skipped.
    m_ftpSpace = -1;
    emit ftpSpaceRequest();
    ui->pushButtonSend->setEnabled(false);
    const QModelIndexList selected = ui->treeView_Local->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        if (index.column() != 0)
            continue;
        const QFileInfo entry = m_localModel->fileInfo(index);
        m_sendPath = entry.absoluteFilePath();
        m_sendFileName = entry.fileName();
    }
    if (m_ftpSpace == -1) {
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (m_ftpSpace != -1)
                loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(m_spaceWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        // No answer in time counts as no device link.
        if (m_ftpSpace == -1)
            m_ftpSpace = SpaceNotConnected;
    }
    // Opened as part of the second condition below, so it is ready for reading when the upload
    // branch is reached.
    QFile file(m_sendPath);
    QString message;
    if (m_ftpSpace == SpaceNotConnected) {
        message = tr("Could not upload to ftp-> Not connected to the device, cannot check available disk space.");
    } else if (m_sendPath.isEmpty() || QFileInfo(m_sendPath).isDir() || !file.open(QIODevice::ReadOnly)) {
        message = tr("Cannot open file %1. %2").arg(m_sendPath, file.errorString());
    } else if (qint64(m_ftpSpace) - file.size() / 1024 > SpaceReserve - 1) {
        progress->setLabelText(tr("Uploading %1...").arg(m_sendFileName));
        // Goes into the folder the relay list shows, unlike uploadFile(), which changes to the
        // main folder first.
        const int id = m_ftp->put(&file, m_sendFileName, FtpConnection::Binary);
        waitForCommand(id, true);
        waitIdle();
        clearRows();
        m_ftp->list(m_currentPath);
        emit ftpFileUploaded();
        return;
    } else {
        message = tr("Could not upload to ftp-> Not enough space available.");
    }
    // Reached only when nothing was sent; the upload branch has returned by then. Send was
    // switched off above and no transfer finish will switch it on again.
    emit ftpError(message);
    ui->pushButtonSend->setEnabled(isConnected());
}

void FtpDialog::showContextMenu(const QPoint &point)
{
    QTreeWidgetItem *item = ui->treeWidgetFileList->itemAt(point);
    if (!item)
        return;
    // The menu acts on the row it was opened over, and opens at the pointer.
    ui->treeWidgetFileList->setCurrentItem(item);
    // The point is relative to the tree's viewport, which lies below the header, so the viewport
    // does the mapping.
    contextMenu->popup(ui->treeWidgetFileList->viewport()->mapToGlobal(point));
}

void FtpDialog::on_actionDelete_triggered()
{
    QTreeWidgetItem *current = ui->treeWidgetFileList->currentItem();
    if (m_busy || !current)
        return;
    const QString name = current->text(0);
    if (name == QLatin1String("..") || isDirectory.value(name))
        return;
    // A file removed from the relay cannot be brought back: asked first, No the default.
    if (QMessageBox::question(this, windowTitle(), tr("Delete %1 from the relay?").arg(name),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    BusyScope busy(m_busy);
    removeRemote(current->text(0));
    clearRows();
    m_ftp->list();
    waitIdle();
    // Also sent after a deletion: to its receivers the signal means that the relay's files have
    // changed.
    emit ftpFileUploaded();
}

// ---- Helpers ----

void FtpDialog::info(const QString &text)
{
    // Modal, with an event loop of its own: the caller goes on only when the user has closed it.
    QMessageBox::information(this, tr("FTP"), text, QMessageBox::Ok);
}

// Centres on the screen that holds the parent's window, not on the window itself. On a 1920 x 1080
// screen at the origin, a 400 x 100 widget goes to (760, 490). Without a screen the widget stays
// where it is.
void FtpDialog::centreOnWindow(QWidget *widget)
{
    QWidget *window = parentWidget() ? parentWidget()->window() : this;
    QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    widget->move(area.center() - widget->rect().center());
}
