// The input tap under a flood of raw pointer motion, against a real X
// server (run it inside scripts/with-desktop; without $DISPLAY it skips).
//
//   BM_MotionFlood: 1,000 motion events a second for two seconds, sent
//     through XTest from a second connection; reports the tap thread's CPU
//     time per event, its share of one core (both including the event
//     loop's own wake-ups), and C++ allocations per event (those of the
//     timer and notifier once per coalesced read, none per event).
//   BM_DrainQueuedMotion: 1,000 queued motion events taken off the
//     connection in one coalesced read (decode cost per event).
#include "Platform/Linux/X11InputTap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <X11/Xlib.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <thread>
#include <time.h>

namespace {

// Counts operator new on the measuring thread while enabled.
thread_local bool g_countAllocations = false;
thread_local quint64 g_allocations = 0;

using FakeRelativeMotion = int (*)(Display*, int, int, unsigned long);

// XTest, loaded at run time: only this measurement needs it.
FakeRelativeMotion fakeRelativeMotion()
{
    static FakeRelativeMotion function = [] {
        void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<FakeRelativeMotion>(dlsym(library, "XTestFakeRelativeMotionEvent")) : nullptr;
    }();
    return function;
}

qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Small back-and-forth moves, so the pointer stays on screen.
void sendMotion(Display* display, int index)
{
    const int step = (index % 2 == 0) ? 3 : -3;
    fakeRelativeMotion()(display, step, step, 0);
}

bool prerequisites(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X server ($DISPLAY is empty); run inside scripts/with-desktop");
        return false;
    }
    if (!fakeRelativeMotion()) {
        state.SkipWithError("libXtst.so.6 not found");
        return false;
    }
    return true;
}

void BM_MotionFlood(benchmark::State& state)
{
    if (!prerequisites(state))
        return;
    X11InputTap tap(qgetenv("DISPLAY"));
    if (!tap.start()) {
        state.SkipWithError("XInput2 not available");
        return;
    }
    Display* generator = XOpenDisplay(nullptr);
    constexpr int kRate = 1000;
    constexpr int kSeconds = 2;
    double nsPerEvent = 0;
    double corePercent = 0;
    double allocationsPerEvent = 0;
    double readsPerSecond = 0;
    quint64 pointerReads = 0;
    QObject::connect(&tap, &InputTap::pointerMoved, [&pointerReads] { ++pointerReads; });

    for (auto _ : state) {
        std::atomic<bool> done {false};
        const quint64 before = tap.rawEventsRead();
        pointerReads = 0;
        std::thread sender([&] {
            auto next = std::chrono::steady_clock::now();
            for (int i = 0; i < kRate * kSeconds; ++i) {
                sendMotion(generator, i);
                XFlush(generator);
                next += std::chrono::microseconds(1000000 / kRate);
                std::this_thread::sleep_until(next);
            }
            XSync(generator, False);
            done = true;
        });
        QElapsedTimer wall;
        wall.start();
        const qint64 cpuBefore = threadCpuNs();
        g_allocations = 0;
        g_countAllocations = true;
        // The event loop sleeps between the tap's reads; a 100 ms check
        // ends it once everything sent has been read.
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if ((done && tap.rawEventsRead() - before >= quint64(kRate * kSeconds))
                || wall.elapsed() > (kSeconds + 3) * 1000)
                loop.quit();
        });
        check.start(100);
        loop.exec();
        g_countAllocations = false;
        const qint64 cpu = threadCpuNs() - cpuBefore;
        const qint64 wallNs = wall.nsecsElapsed();
        sender.join();
        const quint64 events = tap.rawEventsRead() - before;
        nsPerEvent = events ? double(cpu) / double(events) : 0;
        corePercent = 100.0 * double(cpu) / double(wallNs);
        allocationsPerEvent = events ? double(g_allocations) / double(events) : 0;
        readsPerSecond = double(pointerReads) / (double(wallNs) / 1e9);
        state.SetIterationTime(double(wallNs) / 1e9);
        state.counters["events"] = double(events);
    }
    state.counters["ns_per_event"] = nsPerEvent;
    state.counters["core_percent"] = corePercent;
    state.counters["cxx_allocs_per_event"] = allocationsPerEvent;
    state.counters["position_reads_per_s"] = readsPerSecond;
    XCloseDisplay(generator);
}
BENCHMARK(BM_MotionFlood)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_DrainQueuedMotion(benchmark::State& state)
{
    if (!prerequisites(state))
        return;
    X11InputTap tap(qgetenv("DISPLAY"));
    if (!tap.start()) {
        state.SkipWithError("XInput2 not available");
        return;
    }
    Display* generator = XOpenDisplay(nullptr);
    constexpr int kBurst = 1000;
    quint64 total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const quint64 before = tap.rawEventsRead();
        for (int i = 0; i < kBurst; ++i)
            sendMotion(generator, i);
        XSync(generator, False);
        // Wait until the server has written them all to the tap's socket.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        while (tap.rawEventsRead() - before < quint64(kBurst))
            tap.readNow();
        total += tap.rawEventsRead() - before;
    }
    state.SetItemsProcessed(qint64(total));
    XCloseDisplay(generator);
}
BENCHMARK(BM_DrainQueuedMotion)->Iterations(50)->Unit(benchmark::kMicrosecond);

} // namespace

void* operator new(std::size_t size)
{
    if (g_countAllocations)
        ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
