#include "mimiclibraryfile.h"

#include "base/checkedsave.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

MimicLibraryFile::Status MimicLibraryFile::read(const QString &path, QVector<ItemProperties> *records, QString *error)
{
    records->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return NotOpened;
    }
    return read(file, records, error);
}

MimicLibraryFile::Status MimicLibraryFile::read(QIODevice &device, QVector<ItemProperties> *records, QString *error)
{
    records->clear();
    QDataStream in(&device);
    in.setVersion(QDataStream::Qt_5_15);
    in.startTransaction();
    qint32 version = 0;
    in >> version;
    if (!in.commitTransaction() || quint32(version) > quint32(NewestMimicVersion)) {
        if (error)
            *error = tr("The file is no mimic library, or one of a newer program.");
        return NotLibrary;
    }

    const MimicVersionScope scope(mimicReadVersion, version);
    const ItemPictureBudget budget;
    while (!in.atEnd()) {
        ItemProperties record;
        in >> record;
        if (budget.exceeded()) {
            if (error)
                *error = tr("Only the first %n item(s) were read.", nullptr, records->size()) + QLatin1Char(' ')
                    + ItemPictureBudget::exceededMessage();
            return Damaged;
        }
        // A record that leaves the stream in error is cut short or corrupt, and so is all after it.
        if (in.status() != QDataStream::Ok) {
            if (error)
                *error = tr("Only the first %n item(s) could be read; the rest of the file is damaged.", nullptr,
                    records->size());
            return Damaged;
        }
        records->append(record);
    }
    return Complete;
}

bool MimicLibraryFile::write(const QString &path, const QVector<ItemProperties> &records, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const MimicVersionScope scope(mimicWriteVersion, NewestMimicVersion);
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_5_15);
    out << qint32(NewestMimicVersion);
    for (const ItemProperties &record : records)
        out << record;
    if (out.status() != QDataStream::Ok) {
        if (error)
            *error = file.error() != QFileDevice::NoError ? file.errorString()
                                                          : tr("The library could not be written completely.");
        file.cancelWriting();
        file.commit();
        return false;
    }
    return CheckedSave::commit(file, error);
}
