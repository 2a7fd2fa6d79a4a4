// How long a settings change holds its caller (the main thread) when the
// settings file is large: a small value set beside about 12 MB of others,
// and a value of 4 MB set on its own. The file is written by the store's own
// thread; "set and flush" is the whole write, which is what a caller waited
// for when the setter wrote the file itself. Read the medians:
//   bench_defaults --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "Platform/Defaults.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLargeValues = 3;

// A store whose file holds kLargeValues values just under the value cap.
struct LargeStore {
    LargeStore()
        : defaults(folder.filePath(QStringLiteral("defaults.json")))
    {
        const QString large(int(Defaults::maxValueBytes) - 1024, QLatin1Char('x'));
        for (int i = 0; i < kLargeValues; ++i)
            defaults.setString(QStringLiteral("large%1").arg(i), large);
        defaults.flush();
    }
    QTemporaryDir folder;
    Defaults defaults;
};

void smallSetBesideALargeFile(benchmark::State& state)
{
    LargeStore store;
    int i = 0;
    for (auto _ : state)
        store.defaults.setBool(QStringLiteral("small"), (++i & 1) != 0);
    // Past the timed loop: the writer's last write is not the caller's.
    store.defaults.flush();
}

void largeValueSet(benchmark::State& state)
{
    LargeStore store;
    const QString large(int(Defaults::maxValueBytes) - 1024, QLatin1Char('y'));
    int i = 0;
    for (auto _ : state)
        store.defaults.setString(QStringLiteral("large0"), large + QString::number(++i % 10));
    // Past the timed loop: the writer's last write is not the caller's.
    store.defaults.flush();
}

void smallSetAndFlush(benchmark::State& state)
{
    LargeStore store;
    int i = 0;
    for (auto _ : state) {
        store.defaults.setBool(QStringLiteral("small"), (++i & 1) != 0);
        store.defaults.flush();
    }
}

} // namespace

BENCHMARK(smallSetBesideALargeFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(largeValueSet)->Unit(benchmark::kMillisecond);
BENCHMARK(smallSetAndFlush)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
