#include "Wallpapers/Engine/FramePacer.h"

#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Feeds windows of frame costs (ms) and returns the interval after each.
std::vector<std::chrono::milliseconds> pace(FramePacer& pacer, const std::vector<std::vector<double>>& windows)
{
    std::vector<std::chrono::milliseconds> out;
    for (const auto& costs : windows) {
        for (double cost : costs)
            pacer.record(cost);
        out.push_back(pacer.interval());
    }
    return out;
}

std::vector<double> steady(double cost)
{
    return std::vector<double>(size_t(FramePacer::window), cost);
}

} // namespace

TEST(FramePacer, SlowsCostlyScenesToTheLeastRateAndComesBackWithAMargin)
{
    const double slow = FramePacer::slowAbove;
    const double fast = FramePacer::fastBelow;
    // Seven spikes in a window of fifteen: the median is still cheap.
    std::vector<double> spikes = steady(0.5);
    for (int i = 0; i < 7; ++i)
        spikes[size_t(2 * i)] = 40;
    struct Case {
        const char* name;
        std::vector<std::vector<double>> windows;
        std::vector<std::chrono::milliseconds> intervals;
    };
    const Case cases[] = {
        {"cheap frames keep the preferred rate", {steady(0.4), steady(2.0)}, {33ms, 33ms}},
        {"costly frames halve it", {steady(8), steady(8)}, {66ms, 66ms}},
        {"just over the budget slows", {steady(slow + 0.1)}, {66ms}},
        {"spikes below the median do not", {spikes, spikes}, {33ms, 33ms}},
        {"between the thresholds the rate stays as it is", {steady(8), steady((slow + fast) / 2), steady(0.5)},
            {66ms, 66ms, 33ms}},
        {"and it does not slow from there either", {steady((slow + fast) / 2)}, {33ms}},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        EXPECT_EQ(pace(pacer, c.windows), c.intervals) << c.name;
    }
}

TEST(FramePacer, DecidesOnWholeWindowsAndStartsAfreshOnReset)
{
    FramePacer pacer;
    for (int i = 0; i + 1 < FramePacer::window; ++i)
        EXPECT_FALSE(pacer.record(10)) << "frame " << i;
    EXPECT_EQ(pacer.interval(), FramePacer::fastInterval);
    EXPECT_TRUE(pacer.record(10));
    EXPECT_EQ(pacer.interval(), FramePacer::slowInterval);
    // Half a window of cheap frames, then a reset: the next window counts
    // only what came after it.
    for (int i = 0; i < FramePacer::window / 2; ++i)
        pacer.record(0.1);
    pacer.reset();
    EXPECT_EQ(pacer.interval(), FramePacer::fastInterval);
    for (int i = 0; i + 1 < FramePacer::window; ++i)
        pacer.record(10);
    EXPECT_EQ(pacer.interval(), FramePacer::fastInterval);
    EXPECT_TRUE(pacer.record(10));
}
