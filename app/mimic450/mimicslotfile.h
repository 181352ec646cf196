#ifndef MIMICSLOTFILE_H
#define MIMICSLOTFILE_H

#include "itemproperties.h"

#include <QColor>
#include <QCoreApplication>
#include <QPoint>
#include <QString>
#include <QVector>

class QIODevice;

// A 450-series mimic file (.kxmc): a Qt data stream of a qint32 version, the mimic-wide settings that
// version has (grid from 5, alarm visibility from 6, alarm position from 7, background colour from 10,
// alarm colour from 12), a qint32 item count and the item records in that version. No magic, no
// checksum: the reader parses the whole file before the caller applies any of it.
struct MimicSlotContents
{
    int version = NewestMimicVersion;
    bool useGrid = true;
    int gridSize = 48;
    bool showAlarms = false;
    QPoint alarmPos;
    QColor backgroundColor;
    QColor alarmColor;
    QVector<ItemProperties> items;

    bool hasGrid() const { return version > 4; }
    bool hasShowAlarms() const { return version > 5; }
    bool hasAlarmPos() const { return version > 6; }
    bool hasBackgroundColor() const { return version > 9; }
    bool hasAlarmColor() const { return version > 11; }
};

class MimicSlotFile
{
    Q_DECLARE_TR_FUNCTIONS(MimicSlotFile)

public:
    enum Status {
        Read,
        // A version above the newest this program knows.
        TooNew,
        // A first word that no mimic file has: a negative version, or one far beyond any this format will
        // reach (the first bytes of a text file, a picture, ...).
        NotMimic,
        // A field or record cut short or corrupt, an item count the file cannot hold.
        Damaged,
        // Pictures of more pixels in all than a file may bring (maxFilePicturePixels()).
        TooManyPixels,
    };

    // Versions above this are no mimic file's: the format grows by one version at a time.
    static constexpr qint32 LargestPlausibleVersion = 1000;

    // Reads all of the device into `contents`; on any status but Read, `contents` is left as it was.
    static Status read(QIODevice &device, MimicSlotContents *contents);

    // The version written for a device's mimic version: the newest this program knows at most.
    static int writtenVersion(int hmiVersion) { return qMin(hmiVersion, NewestMimicVersion); }
    // Writes the contents at contents.version (at most the newest); false when the stream failed.
    static bool write(QIODevice &device, const MimicSlotContents &contents);
};

#endif // MIMICSLOTFILE_H
