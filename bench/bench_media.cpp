// The media tools' costs on the main thread.
//  - BM_ClipboardHistoryLoad: reading and decoding a 500-entry clipboard
//    history, as the history's file thread does at start-up (budget 50 ms).
//  - BM_ClipboardImageCopy: a 12 MB image copied while the history listens;
//    the counter reports the longest the main thread went without turning
//    its event loop from the copy until the image is on disk (budget 5 ms).
//    On the offscreen platform the clipboard's bytes are in-process;
//    copy_cpu_ms is the main thread's own work for the copy, which the
//    wall-clock figures mix with the time other programs held the core.
//  - BM_ClipboardCopyFromAnotherProgram/{kind}/{reader}: under X only (run
//    it with scripts/with-desktop and KIVO_TOOLS_DIR set to build/tests):
//    another program copies a text (kind 0), three files (1) or a 9 MB PNG
//    (2). Without the reader (0) the copy is read through the toolkit's
//    clipboard on the main thread, as on other platforms; with it (1) as
//    the program runs under X. The same stall counter (budget 5 ms), and
//    main_thread_cpu_ms: the main thread's own CPU time for one copy;
//    main_thread_waits: how often the main thread waited during one (0:
//    every gap in the stall counter is the machine's load).
//  - BM_MainThreadAtRest: the stall counter over a second without any
//    copy: how much of the figures above the machine's load alone makes.
// Read the medians:
//   bench_media --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "Features/Media/ClipboardHistoryFile.h"
#include "Features/Media/ClipboardStore.h"
#include "Features/Media/MediaRig.h"

#include "Platform/Linux/X11ClipboardReader.h"
#include "support/StallProbe.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <sys/resource.h>

namespace {

// What the main thread itself spent, whatever else the machine runs: the
// wall-clock figures above also count the time other programs held the core.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// How often the main thread gave up the core of its own accord: it waited
// for something (an answer, a lock). A spinning event loop that never
// waits has all its gaps from other programs taking the core.
long threadWaits()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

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
    double copyCpuWorst = 0;
    for (auto _ : bench) {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), image);
        StallProbe probe;
        QElapsedTimer copy;
        copy.start();
        const double cpuBefore = threadCpuMs();
        rig.clipboard->setMimeData(data);
        copyCpuWorst = std::max(copyCpuWorst, threadCpuMs() - cpuBefore);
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
    bench.counters["copy_cpu_ms"] = copyCpuWorst;
}
BENCHMARK(BM_ClipboardImageCopy)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Waits, turning the event loop, until the check holds or 20 s passed.
template <typename Check> bool spinUntil(Check check)
{
    QElapsedTimer guard;
    guard.start();
    while (!check() && guard.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return check();
}

// Waits the same way, but sleeping between events, so that the main
// thread's CPU time over the wait is what handling the copy cost it (and
// the toolkit's own handling of the X events around it).
template <typename Check> bool sleepUntil(Check check)
{
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(20000);
    while (!check() && guard.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return check();
}

// The copying program's arguments and the entry it should leave, per kind.
struct Copied {
    QStringList arguments;
    ClipItem::Kind kind;
};

Copied copiedBy(int kind, const QTemporaryDir& folder)
{
    switch (kind) {
    case 0:
        return {{QStringLiteral("Notes from the harbour, copied from an editor")}, ClipItem::Kind::text};
    case 1: {
        QStringList arguments {QStringLiteral("--files")};
        for (const char* name : {"report.pdf", "photo.jpg", "notes.txt"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            file.open(QIODevice::WriteOnly);
            arguments.append(file.fileName());
        }
        return {arguments, ClipItem::Kind::files};
    }
    default:
        return {{QStringLiteral("--picture"), QStringLiteral("2040"), QStringLiteral("1460")}, ClipItem::Kind::image};
    }
}

void BM_ClipboardCopyFromAnotherProgram(benchmark::State& bench)
{
    const QString tool = qEnvironmentVariable("KIVO_TOOLS_DIR") + QStringLiteral("/tool_clipboard_owner");
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !QFile::exists(tool)) {
        bench.SkipWithError("needs an X display and KIVO_TOOLS_DIR with tool_clipboard_owner");
        return;
    }
    const bool withReader = bench.range(1) == 1;
    QTemporaryDir files;
    const Copied copied = copiedBy(int(bench.range(0)), files);
    X11ClipboardReader reader(qgetenv("DISPLAY"));
    MediaRig rig(QGuiApplication::clipboard());
    rig.clipboardReader = withReader ? &reader : nullptr;
    rig.build();
    rig.prefs.set(WidgetKind::clipboard, WidgetPlacement::always);
    ClipboardStore& store = *rig.module->clipboard();
    store.start();
    double worstStall = 0;
    double worstCpu = 0;
    long mostWaits = 0;
    // One copy by the other program; true once its entry is in, whole.
    const auto copyOnce = [&](bool probed) {
        // A text copied again would only move up: each copy starts afresh.
        store.clear();
        store.waitForFiles();
        const qsizetype before = store.items().size();
        QProcess owner;
        // Its output would be events of its own on the main thread.
        owner.setStandardOutputFile(QProcess::nullDevice());
        owner.start(tool, copied.arguments);
        owner.waitForStarted();
        const auto arrived = [&] {
            if (store.items().size() <= before || store.items().first().kind != copied.kind)
                return false;
            const ClipItem& entry = store.items().first();
            return entry.kind != ClipItem::Kind::image
                || (entry.text && QFile::exists(store.folder() + QLatin1Char('/') + *entry.imageFile));
        };
        bool done = false;
        if (probed) {
            const long waitsBefore = threadWaits();
            StallProbe probe;
            done = spinUntil(arrived);
            worstStall = std::max(worstStall, probe.worst);
            mostWaits = std::max(mostWaits, threadWaits() - waitsBefore);
        } else {
            const double cpuBefore = threadCpuMs();
            done = sleepUntil(arrived);
            worstCpu = std::max(worstCpu, threadCpuMs() - cpuBefore);
        }
        store.waitForFiles();
        owner.kill();
        owner.waitForFinished();
        return done;
    };
    for (auto _ : bench) {
        if (!copyOnce(true) || !copyOnce(false)) {
            bench.SkipWithError("the copy never arrived");
            return;
        }
    }
    bench.counters["main_thread_worst_stall_ms"] = worstStall;
    bench.counters["main_thread_cpu_ms"] = worstCpu;
    bench.counters["main_thread_waits"] = double(mostWaits);
}
// The same probe over a second in which nothing happens: the longest gap
// that the load of the machine alone makes, for reading the figures above.
void BM_MainThreadAtRest(benchmark::State& bench)
{
    double worst = 0;
    for (auto _ : bench) {
        StallProbe probe;
        QElapsedTimer second;
        second.start();
        while (second.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worst = std::max(worst, probe.worst);
    }
    bench.counters["main_thread_worst_stall_ms"] = worst;
}
BENCHMARK(BM_MainThreadAtRest)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK(BM_ClipboardCopyFromAnotherProgram)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
