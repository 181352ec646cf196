/*
 * Keeps a live list of the relays that announce themselves over UDP and passes the chosen address
 * to the main window. Each datagram goes from readUDP to addAnnouncement, which adds a relay or
 * renews its time, while a timer runs checkDevices to drop the silent ones. The tree rows and the
 * records in m_devices are two views of the same relays, matched by IP text and not by position,
 * so both must change together. Both time stamps and expiry use m_clock, which keeps them
 * comparable.
 */
#include "devicelistdialog.h"

#include "base/wallclock.h"
#include "devicerecord.h"
#include "devicelinklog.h"
#include "base/mainwindowservices.h"
#include "ui_devicelistdialog.h"

#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QNetworkInterface>
#include <QStyle>
#include <QTimer>
#include <QUdpSocket>

namespace {
const char *const AnnouncementGroup = "224.0.0.100";
// In milliseconds. Ages are cut to whole seconds, so 20.9 s still counts as 20 and stays; with a
// check every 5 s, a silent relay disappears roughly 21 to 26 s after its last announcement.
constexpr int CheckInterval = 5000;
// A relay that has not announced itself for more than this many whole seconds is dropped.
constexpr qint64 ExpirySeconds = 20;
// Counted from 0; it must match the place of the IP in both setHeaderLabels and the row built by
// addAnnouncement, since expiry and connecting read the address from this column.
constexpr int IpColumn = 5;
constexpr int ColumnCount = 7;
} // namespace

// A parent that does not implement MainWindowServices leaves m_mainWindow null; setMainWindow can
// supply one later.
DeviceListDialog::DeviceListDialog(QWidget *parent, quint16 port, bool joinInterfaces)
    : QDialog(parent)
    , ui(new Ui::DeviceListDialog)
    , m_socket(new QUdpSocket(this))
    , m_timer(new QTimer(this))
    , m_mainWindow(dynamic_cast<MainWindowServices *>(parent))
    , m_clock([] { return WallClock::now(); })
{
    ui->setupUi(this);
    const QString iconPath = QStringLiteral(":/images/refresh.png");
    ui->toolButton_Refresh->setIcon(
        QFile::exists(iconPath) ? QIcon(iconPath) : style()->standardIcon(QStyle::SP_BrowserReload));
    ui->toolButton_Refresh->setStyleSheet(QStringLiteral("QToolButton:!hover {background-color: transparent;}"));
    ui->treeWidget->setColumnCount(ColumnCount);
    ui->treeWidget->setRootIsDecorated(false);
    setHeaderLabels();
    connect(ui->treeWidget, &QTreeWidget::itemDoubleClicked, this, &DeviceListDialog::connectToDevice);

    connect(m_timer, &QTimer::timeout, this, &DeviceListDialog::checkDevices);
    m_timer->start(CheckInterval);

    connect(m_socket, &QUdpSocket::readyRead, this, &DeviceListDialog::readUDP);
    // Sharing the address lets other programs listen on the same port. A failed bind is only
    // logged, and the dialog stays usable with an empty list.
    if (!m_socket->bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        qCWarning(lcDeviceLink).noquote()
            << tr("The relay search cannot listen on UDP port %1: %2").arg(port).arg(m_socket->errorString());

    // Joining comes after the bind, because QUdpSocket needs a bound socket to join a group.
    if (joinInterfaces) {
        const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface &iface : interfaces) {
            if (isDiscoveryInterface(iface))
                joinMulticastGroup(iface);
        }
    }
    ui->treeWidget->setSortingEnabled(true);
    ui->treeWidget->sortByColumn(0, Qt::AscendingOrder);
}

DeviceListDialog::~DeviceListDialog()
{
    // The list holds plain pointers that it owns; the socket and the timer are children of the
    // dialog and go with it.
    qDeleteAll(m_devices);
    delete ui;
}

void DeviceListDialog::setClock(std::function<QDateTime()> clock)
{
    // An empty function restores the wall clock, so m_clock can be called without a check.
    m_clock = clock ? std::move(clock) : [] { return WallClock::now(); };
}

bool DeviceListDialog::isDiscoveryInterface(const QNetworkInterface &iface)
{
    return iface.flags().testFlag(QNetworkInterface::IsRunning)
        && iface.hardwareAddress() != QLatin1String("00:00:00:00:00:00")
        && !iface.humanReadableName().toLower().contains(QLatin1String("virtual"));
}

bool DeviceListDialog::joinMulticastGroup(const QNetworkInterface &iface)
{
    const QList<QNetworkAddressEntry> entries = iface.addressEntries();
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip().toString().contains(QLatin1Char('.')) && !entry.netmask().isNull()) {
            // One membership per interface serves all its addresses.
            return m_socket->joinMulticastGroup(QHostAddress(QLatin1String(AnnouncementGroup)), iface);
        }
    }
    return false;
}

void DeviceListDialog::setHeaderLabels()
{
    ui->treeWidget->setHeaderLabels({tr("Unit Name"), tr("Unit Location"), tr("Device Type"), tr("SW Version"),
        tr("Serial Number"), tr("IP"), tr("mac")});
}

void DeviceListDialog::resizeColumns()
{
    for (int column = 0; column < ColumnCount; ++column)
        ui->treeWidget->resizeColumnToContents(column);
}

void DeviceListDialog::readUDP()
{
    while (m_socket->hasPendingDatagrams()) {
        const qint64 size = m_socket->pendingDatagramSize();
        QByteArray datagram;
        // Qt reports -1 when no size is available; the bounds turn that into 0 and cap the buffer
        // at the largest size a UDP length field can give.
        datagram.resize(int(qBound<qint64>(0, size, 65535)));
        const qint64 got = m_socket->readDatagram(datagram.data(), datagram.size());
        if (got < 0)
            break;
        datagram.resize(int(got));
        addAnnouncement(datagram);
    }
}

void DeviceListDialog::addAnnouncement(const QByteArray &datagram)
{
    const QDateTime now = m_clock();
    DeviceRecord record = DeviceRecord::fromDatagram(datagram, now);
    for (DeviceRecord *known : qAsConst(m_devices)) {
        // A known address only has its time renewed; the row keeps the texts of the first
        // announcement.
        if (known->ip == record.ip) {
            known->lastSeen = now;
            return;
        }
    }
    auto *item = new QTreeWidgetItem(
        QStringList {record.name, record.location, record.type, record.version, record.serial, record.ip, record.mac});
    ui->treeWidget->addTopLevelItem(item);
    m_devices.append(new DeviceRecord(record));
    resizeColumns();
}

void DeviceListDialog::checkDevices()
{
    const QDateTime now = m_clock();
    // The index moves on only past records that stay, because removeAt shifts the next one into
    // the current place.
    for (int i = 0; i < m_devices.size();) {
        DeviceRecord *record = m_devices.at(i);
        if (record->lastSeen.secsTo(now) <= ExpirySeconds) {
            ++i;
            continue;
        }
        for (int row = 0; row < ui->treeWidget->topLevelItemCount(); ++row) {
            if (ui->treeWidget->topLevelItem(row)->text(IpColumn) == record->ip) {
                // takeTopLevelItem hands the item over to the caller, so it has to be deleted
                // here.
                delete ui->treeWidget->takeTopLevelItem(row);
                break;
            }
        }
        resizeColumns();
        delete record;
        m_devices.removeAt(i);
    }
}

void DeviceListDialog::clearDevices()
{
    // Clearing the tree deletes its items, and the records go with them. Relays still on the
    // network return with their next announcement.
    ui->treeWidget->clear();
    qDeleteAll(m_devices);
    m_devices.clear();
}

void DeviceListDialog::on_toolButton_Refresh_clicked()
{
    clearDevices();
}

void DeviceListDialog::connectToDevice()
{
    const QList<QTreeWidgetItem *> selected = ui->treeWidget->selectedItems();
    // Without a selection the dialog stays open, so the user can still pick a row.
    if (selected.isEmpty())
        return;
    const QString ip = selected.first()->text(IpColumn);
    if (m_mainWindow) {
        // While online the main window's plain connect ends the current connection first.
        if (m_mainWindow->isOnline())
            m_mainWindow->connectDevice();
        m_mainWindow->connectDevice(ip);
    }
    close();
}

void DeviceListDialog::on_pushButton_Connect_clicked()
{
    connectToDevice();
}

void DeviceListDialog::on_pushButton_Close_clicked()
{
    close();
}

void DeviceListDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // Runs after retranslateUi, which may reset the header texts to those of the form.
        setHeaderLabels();
    }
}
