#ifndef DEVICERECORD_H
#define DEVICERECORD_H

#include <QDateTime>
#include <QString>

class QByteArray;

// One relay seen on the network, as its last announcement described it.
struct DeviceRecord
{
    QString type;
    QString version;
    QString serial;
    QString mac;
    QString ip; // the key: relays are told apart by the address they announce
    QString name;
    QString location;
    QDateTime lastSeen;

    // Size of a complete announcement; shorter ones give empty (or cut) texts for the fields
    // they do not reach, longer ones are read up to this size.
    static constexpr int DatagramSize = 219;

    static DeviceRecord fromDatagram(const QByteArray &datagram, const QDateTime &seen);
};

#endif // DEVICERECORD_H
