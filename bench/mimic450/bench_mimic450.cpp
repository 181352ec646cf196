// The item library of the 450-series mimic: saving a user library of 200 items with 10 pictures each
// (saveUserLibrary: records, the pictures' PNG files, the checked save; the first save after start, which
// encodes every picture, and the later ones, which find them encoded) next to writing as many bytes with a
// plain QFile (the floor of the disk), and loading both built-in libraries (records and their pictures) next to
// decoding their PNG files alone (the floor of the pictures).
#include "benchmain.h"
#include "mimic450/itemproperties.h"
#include "mimic450/mimic450resources.h"
#include "mimic450/mimicitemlibrary.h"
#include "mimic450/mimiclibraryfile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const char *const BuiltIn[] = {":/files/mimic_lib_white.kxmlib", ":/files/mimic_lib_black.kxmlib"};

// A picture of its own for every item and place, so that no two PNG files are alike.
QPixmap picture(int item, int index)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromHsv((item * 7 + index * 31) % 360, 220, 230), 3));
    painter.drawEllipse(QPointF(24, 24), 6 + index, 4 + (item % 17));
    painter.drawLine(0, 24 + index, 48, 24 - index);
    painter.drawText(QRectF(0, 0, 48, 16), Qt::AlignCenter, QString::number(item));
    painter.end();
    return QPixmap::fromImage(image);
}

struct Fixture
{
    QTemporaryDir home;
    std::unique_ptr<MimicItemLibrary> library;
    QByteArray savedBytes;

    Fixture()
    {
        // The user library lands in a folder of the benchmark's own.
        qputenv("HOME", QFile::encodeName(home.path()));
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("Tovenz"));
        QCoreApplication::setApplicationName(QStringLiteral("KalventoMimicBench"));
        library = std::make_unique<MimicItemLibrary>();
        QStandardItemModel *model = library->model();
        const QSignalBlocker blocker(model);
        for (int item = 0; item < 200; ++item) {
            ItemProperties properties;
            properties.setName(QStringLiteral("User item %1").arg(item));
            for (int i = 0; i < 10; ++i) {
                properties.setImagePixmap(i, picture(item, i));
                properties.setImageWidth(i, 48);
                properties.setImageHeight(i, 48);
                properties.setImageFileName(i, QStringLiteral("state%1.png").arg(i));
                properties.setImageConditionOp(i, 0, 0);
                properties.setImageConditionParam(i, 0, QStringLiteral("OBJ%1_STATUS").arg(item % 10 + 1));
                properties.setImageConditionValue(i, 0, QString::number(i));
            }
            auto *row = new QStandardItem(properties.name());
            row->setData(QVariant::fromValue(properties), MimicItemLibrary::RecordRole);
            row->setData(QVariant::fromValue(MimicItemLibrary::UserLibrary), MimicItemLibrary::LoadTypeRole);
            model->appendRow(row);
        }
        if (library->saveUserLibrary()) {
            QFile file(MimicItemLibrary::userLibraryPath());
            if (file.open(QIODevice::ReadOnly))
                savedBytes = file.readAll();
        }
    }
};

Fixture &fixture()
{
    static Fixture *f = new Fixture;
    return *f;
}

void BM_SaveUserLibrary(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        if (!f.library->saveUserLibrary())
            state.SkipWithError("the user library could not be saved");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * f.savedBytes.size());
    state.counters["bytes"] = double(f.savedBytes.size());
}

// The first save after start: every picture encoded anew.
void BM_SaveUserLibraryFirst(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        clearEncodedItemPictures();
        state.ResumeTiming();
        if (!f.library->saveUserLibrary())
            state.SkipWithError("the user library could not be saved");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * f.savedBytes.size());
}

void BM_PlainFileSameBytes(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString path = f.home.filePath(QStringLiteral("plain.bin"));
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(f.savedBytes) != f.savedBytes.size())
            state.SkipWithError("plain write failed");
        file.close();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * f.savedBytes.size());
}

void BM_LoadBuiltInLibraries(benchmark::State &state)
{
    initMimic450Resources();
    int records = 0;
    for (auto _ : state) {
        records = 0;
        for (const char *path : BuiltIn) {
            QVector<ItemProperties> read;
            if (MimicLibraryFile::read(QString::fromLatin1(path), &read) != MimicLibraryFile::Complete)
                state.SkipWithError("a built-in library did not load");
            records += read.size();
        }
    }
    state.counters["records"] = records;
}

// The PNG files inside both libraries, cut out by their signature and end chunk.
QVector<QByteArray> builtInPngs()
{
    initMimic450Resources();
    QVector<QByteArray> pngs;
    const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    for (const char *path : BuiltIn) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        for (int at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1)) {
            const int end = bytes.indexOf("IEND", at);
            if (end < 0)
                break;
            pngs.append(bytes.mid(at, end + 8 - at));
        }
    }
    return pngs;
}

void BM_DecodePngsAlone(benchmark::State &state)
{
    const QVector<QByteArray> pngs = builtInPngs();
    for (auto _ : state) {
        for (const QByteArray &png : pngs) {
            const QPixmap pixmap = QPixmap::fromImage(QImage::fromData(png, "PNG"));
            if (pixmap.isNull())
                state.SkipWithError("a picture did not decode");
            benchmark::DoNotOptimize(pixmap);
        }
    }
    state.counters["pictures"] = pngs.size();
}

// The dialog as the properties panel builds it: both libraries as rows with their icons.
void BM_LibraryDialog(benchmark::State &state)
{
    fixture();
    QFile::remove(MimicItemLibrary::userLibraryPath());
    for (auto _ : state) {
        MimicItemLibrary library;
        benchmark::DoNotOptimize(library.model()->rowCount());
    }
}

} // namespace

BENCHMARK(BM_SaveUserLibraryFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUserLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFileSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBuiltInLibraries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryDialog)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return kxbench::main<QApplication>(argc, argv);
}
