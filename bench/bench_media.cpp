// The media tools' costs on the main thread.
//  - BM_ClipboardHistoryLoad: reading and decoding a 500-entry clipboard
//    history, as the history's file thread does at start-up (budget 50 ms).
//  - BM_ClipboardImageCopy: a 12 MB image copied while the history listens;
//    the counter reports the longest the main thread went without turning
//    its event loop from the copy until the image is on disk (budget 5 ms).
//    On the offscreen platform the clipboard's bytes are in-process; under X
//    the transfer from the copying program comes on top.
// Read the medians:
//   bench_media --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "Features/Media/ClipboardHistoryFile.h"
#include "Features/Media/ClipboardStore.h"
#include "Features/Media/MediaRig.h"

#include "support/StallProbe.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

void BM_ClipboardHistoryLoad(benchmark::State& bench)
{
    QTemporaryDir folder;
    QList<ClipItem> items;
    for (int i = 0; i < 500; ++i) {
        ClipItem item;
        item.id = QUuid::createUuid();
        item.date = QDateTime::currentDateTime();
        item.text = QStringLiteral("entry %1 ").arg(i) + QString(400 + i % 1600, QLatin1Char('w'));
        items.append(item);
    }
    ClipboardHistoryFile::write(folder.path(), items);
    qsizetype loaded = 0;
    for (auto _ : bench)
        loaded = ClipboardHistoryFile::read(folder.path()).items.size();
    bench.counters["entries"] = double(loaded);
}
BENCHMARK(BM_ClipboardHistoryLoad)->Unit(benchmark::kMillisecond);

void BM_ClipboardImageCopy(benchmark::State& bench)
{
    MediaRig rig(QGuiApplication::clipboard());
    rig.prefs.set(WidgetKind::clipboard, WidgetPlacement::always);
    ClipboardStore& store = *rig.module->clipboard();
    store.start();
    // Noise does not compress: a picture of this size makes a PNG file of
    // nearly 12 MB, just under the history's limit.
    QImage noise(2040, 1460, QImage::Format_RGB888);
    for (int y = 0; y < noise.height(); ++y)
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.bytesPerLine() / 4);
    QByteArray image;
    QBuffer buffer(&image);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG", 0);
    bench.counters["image_mb"] = image.size() / 1e6;
    double worst = 0;
    double copyWorst = 0;
    for (auto _ : bench) {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), image);
        StallProbe probe;
        QElapsedTimer copy;
        copy.start();
        rig.clipboard->setMimeData(data);
        copyWorst = std::max(copyWorst, double(copy.nsecsElapsed()) / 1e6);
        const QString path = store.folder() + QLatin1Char('/') + *store.items().first().imageFile;
        QElapsedTimer guard;
        guard.start();
        while (!QFile::exists(path) && guard.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worst = std::max(worst, probe.worst);
        store.waitForFiles();
    }
    bench.counters["main_thread_worst_stall_ms"] = std::max(worst, copyWorst);
    bench.counters["copy_ms"] = copyWorst;
}
BENCHMARK(BM_ClipboardImageCopy)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
