// The photo memories' index and pick over a library of 20,000 photos.
//  - BM_IndexBuild: the first index of 20,000 small JPEGs carrying EXIF
//    dates over 25 years, built on a worker thread as the program does;
//    budget 60 s. Reports files per second.
//  - BM_IndexUpdate: the same folder indexed again with nothing changed.
//  - BM_DaysPick: the day's memory chosen from that index (the search of
//    both windows over 25 years); budget 50 ms.
// The photos are written once per run into a temporary folder: one JPEG
// with its EXIF date, copied with the date's bytes rewritten.
//   bench_memories
#include "Core/BackgroundJobs.h"
#include "Features/Connected/MemoriesStore.h"
#include "Platform/Linux/Exiv2PhotoLibrary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>
#include <benchmark/benchmark.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace {

constexpr int kPhotos = 20000;
const QDate kToday(2026, 3, 4);
const QByteArray kPlaceholder = "2000:01:01 12:00:00";

struct Library {
    QTemporaryDir pictures;
    QTemporaryDir cache;

    Library()
    {
        const QString templatePath = cache.filePath("template.jpg");
        QImage image(96, 64, QImage::Format_RGB32);
        image.fill(QColor(120, 160, 200));
        image.save(templatePath, "JPEG");
        auto file = Exiv2::ImageFactory::open(templatePath.toStdString());
        file->readMetadata();
        Exiv2::ExifData exif;
        exif["Exif.Photo.DateTimeOriginal"] = kPlaceholder.toStdString();
        file->setExifData(exif);
        file->writeMetadata();
        QFile read(templatePath);
        read.open(QIODevice::ReadOnly);
        const QByteArray bytes = read.readAll();
        const qsizetype at = bytes.indexOf(kPlaceholder);
        for (int i = 0; i < kPhotos; ++i) {
            // Every photo on its own day, spread over 25 years.
            const QDateTime taken(kToday.addDays(-1 - (i * 457) % (25 * 365)), QTime(12, 0));
            QByteArray copy = bytes;
            copy.replace(at, kPlaceholder.size(), taken.toString("yyyy:MM:dd HH:mm:ss").toLatin1());
            const QString folder = pictures.filePath(QString("%1").arg(i / 500));
            if (i % 500 == 0)
                QDir().mkpath(folder);
            QFile out(folder + QString("/IMG_%1.jpg").arg(i));
            out.open(QIODevice::WriteOnly);
            out.write(copy);
        }
    }
};

Library& library()
{
    static Library instance;
    return instance;
}

void BM_IndexBuild(benchmark::State& state)
{
    Library& photos = library();
    for (auto _ : state) {
        QFile::remove(photos.cache.filePath("photos.sqlite"));
        Exiv2PhotoLibrary index(photos.cache.filePath("photos.sqlite"));
        QElapsedTimer timer;
        timer.start();
        QtConcurrent::run(&BackgroundJobs::pool(), [&] { index.update({photos.pictures.path()}); }).waitForFinished();
        state.SetIterationTime(double(timer.elapsed()) / 1000.0);
        state.counters["files_per_s"] = kPhotos / (double(timer.elapsed()) / 1000.0);
    }
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

void BM_IndexUpdate(benchmark::State& state)
{
    Library& photos = library();
    Exiv2PhotoLibrary index(photos.cache.filePath("photos.sqlite"));
    index.update({photos.pictures.path()});
    for (auto _ : state)
        index.update({photos.pictures.path()});
}
BENCHMARK(BM_IndexUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DaysPick(benchmark::State& state)
{
    Library& photos = library();
    Exiv2PhotoLibrary index(photos.cache.filePath("photos.sqlite"));
    index.update({photos.pictures.path()});
    int found = 0;
    for (auto _ : state) {
        auto pick = MemoriesStore::candidates(index, kToday, 0);
        if (!pick)
            pick = MemoriesStore::candidates(index, kToday, 3);
        found += pick.has_value();
        benchmark::DoNotOptimize(pick);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_DaysPick)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
