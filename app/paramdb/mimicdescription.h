#ifndef MIMICDESCRIPTION_H
#define MIMICDESCRIPTION_H

#include <QDomNode>
#include <QList>
#include <QString>
#include <QStringList>

// One "object" element of an older-series mimic.xml: what one grid cell holds.
struct MimicObjectEntry
{
    int place = 0; // row * 6 + column, 0 to 53
    int rId = 0; // object type
    QString rName;
    QString type;
    QString name;
    QString textData;
    QString switchData1;
    QString switchData2;
    QString meas1Param;
    QString meas1Text;
    QString meas2Param;
    QString meas2Text;
    int cinType = 0; // 0 breaker, 1 cart
};

// An older-series mimic.xml as read: the grid's objects, the measurement block, the gauge and the
// carousel element the carousel designer keeps in the same file. A value; the carousel node shares
// the document it was parsed into, so it stays valid as long as any copy of it lives.
struct MimicDescription
{
    static constexpr int Rows = 9;
    static constexpr int Columns = 6;
    static constexpr int Places = Rows * Columns;
    static constexpr int MaxBlockRows = 5;
    static constexpr int LastBlockColumn = 3;
    static constexpr int LastGaugeColumn = 3;

    bool measEnabled = false;
    int measY = 0;
    int measX = 0;
    int measRows = MaxBlockRows;
    bool showName = false;
    bool voltageGauge = false;
    int voltageGaugeX = 0;
    QStringList measLabels;
    QStringList measParams;
    QList<MimicObjectEntry> objects;
    QDomNode carousel;
    int charMap = 0;

    // False when the file exists but could not be read or parsed; the fields then hold the
    // defaults and errorString says which file, and where it broke. A missing file is no error: a
    // package without a mimic reads as the defaults.
    bool ok = true;
    bool fileFound = false;
    QString errorString;
};

#endif // MIMICDESCRIPTION_H
