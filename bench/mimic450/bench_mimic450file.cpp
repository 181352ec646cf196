// The 450-series mimic file: saving and loading a mimic with 10 MiB of pictures through the editor window
// (saveMimic: records, PNG files, the checked save; loadMimic: the whole file read, then every item into the
// view and the properties panel), the file's reader alone, next to a plain write and read of as many bytes
// (the floor of the disk) and a PNG encode and decode of the pictures alone (the floor of the pictures).
#include "benchmain.h"
#include "mimic450/itemproperties.h"
#include "mimic450/mimic450.h"
#include "mimic450/mimicslotfile.h"
#include "mimic450/mimicview.h"
#include "mimic450/propertiesmenu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

namespace {

// The fill target, 10,485,760 bytes. The constructor stops at the first picture that reaches it,
// so the real total can run over by part of one picture.
constexpr qint64 PictureBytes = 10 * 1024 * 1024;

// Noise does not compress: each picture's PNG is about as large as its pixels.
QPixmap noise(int seed)
{
    // Each picture holds 160 * 160 * 4 = 102,400 bytes of pixels.
    QImage image(160, 160, QImage::Format_ARGB32);
    // The picture depends on the seed alone, so every run of the benchmark works on the same
    // pixels.
    QRandomGenerator generator {quint32(seed)};
    // The OR below forces alpha to 255: every pixel is opaque and only its three colour bytes are
    // random.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, generator.generate() | 0xFF000000u);
    return QPixmap::fromImage(image);
}

// The state the benchmarks share. The constructor fills an editor with items, encodes the same
// pictures separately and saves one mimic, so each benchmark finds its input ready even when it is
// run alone.
struct Fixture
{
    // Declared first, because the editor is given its path; the saved mimic and the plain file are
    // written here too.
    QTemporaryDir dir;
    std::unique_ptr<Mimic450> editor;
    QVector<QPixmap> pictures;
    QVector<QByteArray> pngs;
    QString path;
    // The saved mimic as read back from disk. Its size is the byte count behind the reported
    // rates, and it stays empty if the save or the reopening fails.
    QByteArray fileBytes;

    Fixture()
    {
        hmiMimicVersion = NewestMimicVersion;
        editor = std::make_unique<Mimic450>(dir.path(), QSize(800, 480), MimicEditorLists());
        editor->setHmiMimicVersion(NewestMimicVersion);
        // Twice the target leaves room for the picture that crosses it.
        editor->properties()->setMaxTotalImageSize(2 * PictureBytes);
        qint64 total = 0;
        // The byte total ends the loop, not a number of items. The inner loop tests it too, so the
        // last item may carry fewer than four pictures.
        for (int item = 0; total < PictureBytes; ++item) {
            ItemProperties properties;
            properties.setName(QStringLiteral("Item %1").arg(item));
            // A grid of 20 items a row, 30 apart: item 25 lands at x = 5 * 30 = 150, y = 1 * 30 =
            // 30.
            properties.setPos(QPointF(item % 20 * 30, item / 20 * 30));
            for (int i = 0; i < 4 && total < PictureBytes; ++i) {
                // The seed differs for every picture (item 2, picture 3 gives 11), so no picture
                // is made as a copy of another.
                const QPixmap pixmap = noise(item * 4 + i);
                properties.setImagePixmap(i, pixmap);
                properties.setImageWidth(i, 40);
                properties.setImageHeight(i, 40);
                properties.setImageFileName(i, QStringLiteral("picture%1.png").arg(i));
                pictures.append(pixmap);
                total += PropertiesMenu::imageByteSize(pixmap);
            }
            editor->view()->addItem(properties);
        }
        // Encoded outside the editor, to give BM_DecodePngs its input.
        for (const QPixmap &pixmap : qAsConst(pictures)) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            pixmap.save(&buffer, "PNG");
            pngs.append(png);
        }
        path = dir.filePath(QStringLiteral("mimic.kxmc"));
        // Saving here gives the load and read benchmarks their file and fixes the byte count
        // before any timing.
        if (editor->saveMimic(path)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                fileBytes = file.readAll();
        }
    }
};

// Built on the first call, which must come after the QApplication exists, since pixmaps and
// widgets need one. Callers fetch it before their timed loop, so the setup is not measured. It is
// never deleted, so no widget or pixmap in it is destroyed after the application.
Fixture &fixture()
{
    static Fixture *f = new Fixture;
    return *f;
}

void BM_SaveMimic(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        if (!f.editor->saveMimic(f.path))
            state.SkipWithError("the mimic could not be saved");
    }
    // Counts the whole file, records included, with the size taken in the constructor.
    state.SetBytesProcessed(qint64(state.iterations()) * f.fileBytes.size());
    state.counters["bytes"] = double(f.fileBytes.size());
    state.counters["pictures"] = f.pictures.size();
}

// The first save: every picture encoded anew.
void BM_SaveMimicFirst(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        // The clearing is repeated before every save, because a save leaves encoded pictures
        // behind for the next one; the pause keeps its cost out of the result.
        state.PauseTiming();
        clearEncodedItemPictures();
        state.ResumeTiming();
        if (!f.editor->saveMimic(f.path))
            state.SkipWithError("the mimic could not be saved");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * f.fileBytes.size());
}

void BM_LoadMimic(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        if (!f.editor->loadMimic(f.path))
            state.SkipWithError("the mimic could not be loaded");
        // The items the view replaced go with the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * f.fileBytes.size());
}

// Parses the file into a fresh MimicSlotContents without touching the editor; the gap to
// BM_LoadMimic is what the view and the panel cost.
void BM_ReadFileAlone(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QFile file(f.path);
        MimicSlotContents contents;
        if (!file.open(QIODevice::ReadOnly) || MimicSlotFile::read(file, &contents) != MimicSlotFile::Read)
            state.SkipWithError("the file could not be read");
        benchmark::DoNotOptimize(contents.items.size());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * f.fileBytes.size());
}

void BM_PlainWriteSameBytes(benchmark::State &state)
{
    Fixture &f = fixture();
    // A file of its own, so the mimic the other benchmarks read is left alone.
    const QString path = f.dir.filePath(QStringLiteral("plain.bin"));
    for (auto _ : state) {
        // The file closes at the end of each iteration, so flushing its buffer is timed too.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(f.fileBytes) != f.fileBytes.size())
            state.SkipWithError("plain write failed");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * f.fileBytes.size());
}

void BM_PlainReadSameBytes(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QFile file(f.path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("plain read failed");
        benchmark::DoNotOptimize(file.readAll().size());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * f.fileBytes.size());
}

void BM_EncodePngs(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        for (const QPixmap &pixmap : qAsConst(f.pictures)) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            pixmap.save(&buffer, "PNG");
            benchmark::DoNotOptimize(png.size());
        }
    }
}

void BM_DecodePngs(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        for (const QByteArray &png : qAsConst(f.pngs)) {
            // Includes the conversion from QImage to QPixmap, not just the decoding.
            const QPixmap pixmap = QPixmap::fromImage(QImage::fromData(png, "PNG"));
            if (pixmap.isNull())
                state.SkipWithError("a picture did not decode");
            benchmark::DoNotOptimize(pixmap);
        }
    }
}

} // namespace

// Benchmarks run in the order they are registered, so the saves work on the items the fixture
// built, before BM_LoadMimic replaces them with loaded ones.
BENCHMARK(BM_SaveMimicFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMimic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePngs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMimic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngs)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return kxbench::main<QApplication>(argc, argv);
}
