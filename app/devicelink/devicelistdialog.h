#ifndef DEVICELISTDIALOG_H
#define DEVICELISTDIALOG_H

#include <QDateTime>
#include <QDialog>
#include <QList>

#include <functional>

class QNetworkInterface;
class QTimer;
class QUdpSocket;
class MainWindowServices;
struct DeviceRecord;

namespace Ui {
class DeviceListDialog;
}

// Lists the relays that announce themselves on the local network (UDP, multicast group
// 224.0.0.100) and connects the main window to the one the user picks. It listens from its
// construction on, shown or not, and sends nothing.
class DeviceListDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr quint16 DiscoveryPort = 4321;

    // The parent is the main window; it is asked to connect. Tests pass another port and may
    // leave the network interfaces alone (joinInterfaces false) to join only loopback.
    explicit DeviceListDialog(QWidget *parent = nullptr, quint16 port = DiscoveryPort, bool joinInterfaces = true);
    ~DeviceListDialog() override;

    void setMainWindow(MainWindowServices *mainWindow) { m_mainWindow = mainWindow; }
    void setClock(std::function<QDateTime()> clock);

    // Interfaces the dialog listens on: running, with a real hardware address, not virtual.
    static bool isDiscoveryInterface(const QNetworkInterface &iface);
    // Joins the announcement group on `iface` when it has an IPv4 address with a netmask.
    bool joinMulticastGroup(const QNetworkInterface &iface);

    int deviceCount() const { return m_devices.size(); }
    const DeviceRecord *device(int index) const { return m_devices.value(index); }

    // Takes one announcement, as readUDP does for each datagram.
    void addAnnouncement(const QByteArray &datagram);

public Q_SLOTS:
    void clearDevices();
    void on_toolButton_Refresh_clicked();
    void checkDevices();
    void connectToDevice();
    void on_pushButton_Connect_clicked();
    void on_pushButton_Close_clicked();
    void readUDP();

protected:
    void changeEvent(QEvent *event) override;

private:
    void setHeaderLabels();
    void resizeColumns();

    Ui::DeviceListDialog *ui;
    QList<DeviceRecord *> m_devices;
    QUdpSocket *m_socket;
    QTimer *m_timer;
    MainWindowServices *m_mainWindow;
    std::function<QDateTime()> m_clock;
};

#endif // DEVICELISTDIALOG_H
