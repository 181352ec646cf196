/*
 * Checks how relay announcements become device records and how the dialog lists, refreshes,
 * expires and connects to them. Most tests build a datagram with relay() or announcement(), hand
 * it straight to the dialog, and compare its record list with the tree widget that shows it. The
 * test supplies the clock for refresh and expiry, so nothing has to wait for real time. A
 * recording main window shows which connection calls the dialog makes, and the last test sends one
 * datagram through a real socket.
 */
#include "devicelink/devicelistdialog.h"
#include "devicelink/devicerecord.h"
#include "base/mainwindowservices.h"

#include <QNetworkInterface>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QtTest>

namespace {

// The fields lie back to back, so each offset is the previous one plus its width: 10 + 36 = 46, 82
// + 11 = 93, and so on to 183 + 36 = 219. Bytes without text stay zero, and size cuts the finished
// datagram short.
QByteArray announcement(const QByteArray &type, const QByteArray &version, const QByteArray &serial,
    const QByteArray &mac, const QByteArray &ip, const QByteArray &name, const QByteArray &location,
    int size = DeviceRecord::DatagramSize)
{
    QByteArray d(DeviceRecord::DatagramSize, '\0');
    d.replace(0, 10, QByteArray("HEAD012345"));
    // Replaces exactly as many bytes as it writes, so the array keeps its length and the other
    // fields their offsets. "v" at 46 overwrites one byte and leaves 35 zeros after it; text
    // longer than the width is cut.
    auto put = [&d](int offset, int width, const QByteArray &text) {
        d.replace(offset, qMin(width, text.size()), text.left(width));
    };
    put(10, 36, type);
    put(46, 36, version);
    put(82, 11, serial);
    put(93, 18, mac);
    put(111, 36, ip);
    put(147, 36, name);
    put(183, 36, location);
    return d.left(size);
}

QByteArray relay(const QByteArray &ip, const QByteArray &name = "Feeder 1")
{
    return announcement("KX-500", "2.4.1", "SN12345", "00:1a:2b:3c:4d:5e", ip, name, "Substation A");
}

class FakeMainWindow : public QWidget, public MainWindowServices
{
public:
    bool isOnline() const override { return online; }
    // The overload without an address is logged as a disconnect, the role it plays when the dialog
    // calls it while online.
    void connectDevice() override { calls << QStringLiteral("disconnect"); }
    void connectDevice(const QString &ip) override { calls << QStringLiteral("connect ") + ip; }
    bool online = false;
    QStringList calls;
};

// Binding to port 0 lets the system choose a free port. The probe closes on return, which releases
// the number for the dialog.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.localPort();
}

} // namespace

class tst_DeviceListDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void sameIpRefreshesOnly();
    void expiry();
    void connectToDevice();
    void multicastAnnouncement();

private:
    // Finds the view by its object name, so renaming treeWidget in the dialog makes this return
    // null.
    static QTreeWidget *tree(DeviceListDialog &dialog) { return dialog.findChild<QTreeWidget *>("treeWidget"); }
};

void tst_DeviceListDialog::decode_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QStringList>("fields"); // type, version, serial, mac, ip, name, location

    QTest::newRow("full 219 bytes") << relay("192.168.1.20")
                                    << QStringList {"KX-500", "2.4.1", "SN12345", "00:1a:2b:3c:4d:5e", "192.168.1.20",
                                           "Feeder 1", "Substation A"};
    // The IP field ends at 111 + 36 = 147, so the name and location after it must come out empty.
    QTest::newRow("147 bytes") << relay("192.168.1.20").left(147)
                               << QStringList {
                                      "KX-500", "2.4.1", "SN12345", "00:1a:2b:3c:4d:5e", "192.168.1.20", "", ""};
    // The unit name starts at byte 147: 150 bytes carry its first three.
    QTest::newRow("150 bytes") << relay("192.168.1.20").left(150)
                               << QStringList {
                                      "KX-500", "2.4.1", "SN12345", "00:1a:2b:3c:4d:5e", "192.168.1.20", "Fee", ""};
    // The serial starts at byte 82, so 86 bytes carry just its first four characters.
    QTest::newRow("cut inside the serial")
        << relay("10.0.0.1").left(86) << QStringList {"KX-500", "2.4.1", "SN12", "", "", "", ""};
    QTest::newRow("head only") << QByteArray("HEAD") << QStringList {"", "", "", "", "", "", ""};
    QTest::newRow("empty") << QByteArray() << QStringList {"", "", "", "", "", "", ""};
    // The explicit length of 10 keeps the zero byte and what follows it in the literal; mid(10)
    // leaves the fields at their offsets.
    QTest::newRow("bad head is ignored") << QByteArray("\xff\xfe\x00\x01garbag", 10) + relay("10.0.0.2").mid(10)
                                         << QStringList {"KX-500", "2.4.1", "SN12345", "00:1a:2b:3c:4d:5e", "10.0.0.2",
                                                "Feeder 1", "Substation A"};
    // With no zero byte left in a field, decoding must stop at the field's width or it would run
    // into its neighbour.
    const QByteArray full36(36, 'T');
    QTest::newRow("full fields have no terminator")
        << announcement(
               full36, "v", "12345678901", "aa:bb:cc:dd:ee:ff:", "10.0.0.3", QByteArray(36, 'N'), QByteArray(36, 'L'))
        << QStringList {QString(36, 'T'), "v", "12345678901", "aa:bb:cc:dd:ee:ff:", "10.0.0.3", QString(36, 'N'),
               QString(36, 'L')};
    // The ü takes two bytes, so 15 characters become 16 bytes. Read as Latin-1, the type therefore
    // has 16 characters, while name and location get the original text back.
    const QByteArray utf8 = QStringLiteral("Umspannwerk Süd").toUtf8();
    QTest::newRow("UTF-8 name, Latin-1 type")
        << announcement(utf8, "1", "2", "3", "10.0.0.4", utf8, utf8)
        << QStringList {QString::fromLatin1(utf8), "1", "2", "3", "10.0.0.4", QStringLiteral("Umspannwerk Süd"),
               QStringLiteral("Umspannwerk Süd")};
    QByteArray longer = relay("10.0.0.5");
    longer += QByteArray(50, 'x');
    QTest::newRow("longer than 219") << longer
                                     << QStringList {"KX-500", "2.4.1", "SN12345", "00:1a:2b:3c:4d:5e", "10.0.0.5",
                                            "Feeder 1", "Substation A"};
}

void tst_DeviceListDialog::decode()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QStringList, fields);
    const QDateTime seen(QDate(2026, 1, 2), QTime(3, 4, 5));
    const DeviceRecord r = DeviceRecord::fromDatagram(datagram, seen);
    QCOMPARE((QStringList {r.type, r.version, r.serial, r.mac, r.ip, r.name, r.location}), fields);
    QCOMPARE(r.lastSeen, seen);
}

void tst_DeviceListDialog::sameIpRefreshesOnly()
{
    DeviceListDialog dialog(nullptr, freeUdpPort(), false);
    QDateTime now(QDate(2026, 1, 1), QTime(12, 0));
    // The lambda holds now by reference, so assigning to now moves the dialog's clock.
    dialog.setClock([&now] { return now; });
    dialog.addAnnouncement(relay("10.0.0.1", "First"));
    now = now.addSecs(10);
    dialog.addAnnouncement(relay("10.0.0.1", "Renamed"));
    dialog.addAnnouncement(relay("10.0.0.2", "Second"));
    QCOMPARE(dialog.deviceCount(), 2);
    QCOMPARE(dialog.device(0)->name, QStringLiteral("First"));
    QCOMPARE(dialog.device(0)->lastSeen, now);
    QCOMPARE(tree(dialog)->topLevelItemCount(), 2);
    QCOMPARE(tree(dialog)->columnCount(), 7);
    QCOMPARE(tree(dialog)->headerItem()->text(5), QStringLiteral("IP"));
    QCOMPARE(tree(dialog)->findItems(QStringLiteral("10.0.0.1"), Qt::MatchExactly, 5).first()->text(0),
        QStringLiteral("First"));

    dialog.clearDevices();
    QCOMPARE(dialog.deviceCount(), 0);
    QCOMPARE(tree(dialog)->topLevelItemCount(), 0);
}

void tst_DeviceListDialog::expiry()
{
    DeviceListDialog dialog(nullptr, freeUdpPort(), false);
    const QDateTime start(QDate(2026, 1, 1), QTime(12, 0));
    QDateTime now = start;
    dialog.setClock([&now] { return now; });
    dialog.addAnnouncement(relay("10.0.0.1"));
    dialog.addAnnouncement(relay("10.0.0.2"));
    dialog.addAnnouncement(relay("10.0.0.3"));

    // 10.0.0.2 keeps announcing itself; the others fall silent.
    now = start.addSecs(15);
    dialog.addAnnouncement(relay("10.0.0.2"));
    now = start.addMSecs(20999); // 20 whole seconds: not yet
    dialog.checkDevices();
    QCOMPARE(dialog.deviceCount(), 3);
    now = start.addSecs(21);
    dialog.checkDevices();
    // Two neighbours expire together; the one that moves into a removed place is examined too.
    QCOMPARE(dialog.deviceCount(), 1);
    QCOMPARE(dialog.device(0)->ip, QStringLiteral("10.0.0.2"));
    QCOMPARE(tree(dialog)->topLevelItemCount(), 1);
    QCOMPARE(tree(dialog)->topLevelItem(0)->text(5), QStringLiteral("10.0.0.2"));
    // 36 - 15 = 21 s since the last refresh, so the remaining device expires too.
    now = start.addSecs(36);
    dialog.checkDevices();
    QCOMPARE(dialog.deviceCount(), 0);
}

void tst_DeviceListDialog::connectToDevice()
{
    FakeMainWindow mainWindow;
    auto *dialog = new DeviceListDialog(&mainWindow, freeUdpPort(), false);
    dialog->addAnnouncement(relay("10.0.0.7"));
    dialog->addAnnouncement(relay("10.0.0.8"));
    dialog->show();

    dialog->connectToDevice(); // nothing selected
    QVERIFY(mainWindow.calls.isEmpty());
    QVERIFY(dialog->isVisible());

    QTreeWidgetItem *row = tree(*dialog)->findItems(QStringLiteral("10.0.0.8"), Qt::MatchExactly, 5).first();
    row->setSelected(true);
    mainWindow.online = true;
    // Emitting the signal stands in for a double-click. Being online, the dialog must drop the
    // current connection before it opens the new one.
    emit tree(*dialog)->itemDoubleClicked(row, 0);
    QCOMPARE(mainWindow.calls, (QStringList {"disconnect", "connect 10.0.0.8"}));
    QVERIFY(!dialog->isVisible());

    mainWindow.calls.clear();
    mainWindow.online = false;
    dialog->show();
    // The row is still selected after hiding and showing again, so the button reaches the same
    // device, this time without a disconnect.
    dialog->on_pushButton_Connect_clicked();
    QCOMPARE(mainWindow.calls, (QStringList {"connect 10.0.0.8"}));
    // Closing only hides: the dialog keeps its list.
    QCOMPARE(dialog->deviceCount(), 2);
}

// One announcement through a real multicast socket, sent and received on loopback only.
void tst_DeviceListDialog::multicastAnnouncement()
{
    const quint16 port = freeUdpPort();
    DeviceListDialog dialog(nullptr, port, false);
    QNetworkInterface loopback;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack))
            loopback = iface;
    }
    QVERIFY(loopback.isValid());
    QVERIFY(!DeviceListDialog::isDiscoveryInterface(loopback)); // never joined outside tests
    // Joining depends on the host's network setup, so a refusal skips the test instead of failing
    // it.
    if (!dialog.joinMulticastGroup(loopback))
        QSKIP("this host cannot join a multicast group on loopback");

    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress(QHostAddress::LocalHost), 0));
    sender.setMulticastInterface(loopback);
    // Loopback delivery lets this host receive its own datagram, and a TTL of 0 keeps it from
    // leaving the host.
    sender.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    sender.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    const QByteArray datagram = relay("192.0.2.77", "Loopback relay");
    QCOMPARE(
        sender.writeDatagram(datagram, QHostAddress(QStringLiteral("224.0.0.100")), port), qint64(datagram.size()));
    QTRY_COMPARE_WITH_TIMEOUT(dialog.deviceCount(), 1, 5000);
    QCOMPARE(dialog.device(0)->ip, QStringLiteral("192.0.2.77"));
    QCOMPARE(dialog.device(0)->name, QStringLiteral("Loopback relay"));
}

QTEST_MAIN(tst_DeviceListDialog)
#include "tst_devicelistdialog.moc"
