#include "mimicslotfile.h"

#include <QDataStream>
#include <QIODevice>

MimicSlotFile::Status MimicSlotFile::read(QIODevice &device, MimicSlotContents *contents)
{
    QDataStream in(&device);
    in.setVersion(QDataStream::Qt_5_15);
    MimicSlotContents file;
    qint32 version = 0;
    in >> version;
    if (in.status() != QDataStream::Ok)
        return Damaged;
    if (version < 0 || version > LargestPlausibleVersion)
        return NotMimic;
    if (version > NewestMimicVersion)
        return TooNew;
    file.version = version;

    if (file.hasGrid()) {
        qint32 size = 0;
        in >> file.useGrid >> size;
        file.gridSize = size;
    }
    if (file.hasShowAlarms())
        in >> file.showAlarms;
    if (file.hasAlarmPos())
        in >> file.alarmPos;
    if (file.hasBackgroundColor())
        readItemColor(in, file.backgroundColor);
    if (file.hasAlarmColor())
        readItemColor(in, file.alarmColor);
    if (in.status() != QDataStream::Ok)
        return Damaged;

    // The count is a qint32 in the file; the vector reader takes it as unsigned and checks it against
    // what the rest of the file can hold before it reserves anything.
    const MimicVersionScope scope(mimicReadVersion, version);
    const ItemPictureBudget budget;
    in >> file.items;
    if (budget.exceeded())
        return TooManyPixels;
    if (in.status() != QDataStream::Ok)
        return Damaged;
    *contents = file;
    return Read;
}

bool MimicSlotFile::write(QIODevice &device, const MimicSlotContents &contents)
{
    const int version = qMin(contents.version, NewestMimicVersion);
    QDataStream out(&device);
    out.setVersion(QDataStream::Qt_5_15);
    out << qint32(version);
    if (version > 4)
        out << contents.useGrid << qint32(contents.gridSize);
    if (version > 5)
        out << contents.showAlarms;
    if (version > 6)
        out << contents.alarmPos;
    if (version > 9)
        out << contents.backgroundColor;
    if (version > 11)
        out << contents.alarmColor;
    const MimicVersionScope scope(mimicWriteVersion, version);
    out << qint32(contents.items.size());
    for (const ItemProperties &item : contents.items)
        out << item;
    return out.status() == QDataStream::Ok;
}
