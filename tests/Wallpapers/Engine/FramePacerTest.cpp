/*
 * Checks how the pacer turns measured frame costs into a frame interval. Costs are recorded one by
 * one, and the interval is decided from the median of a whole window, held between a fast and a
 * slow limit. Small changes keep the interval as it is, so the tests feed several windows in a row
 * to one pacer and look at the interval after each.
 */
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

TEST(FramePacer, KeepsFramesWithinTheirShareOfACoreBetweenTheRates)
{
    // The cost (ms) at which frames every interval take the budget.
    const auto fits = [](std::chrono::milliseconds interval) { return FramePacer::budget * double(interval.count()); };
    // Seven spikes in a window of fifteen: the median is still cheap.
    std::vector<double> spikes = steady(0.5);
    // The spikes fall on the even places 0 to 12. Sorted, the eighth of the fifteen costs is still
    // 0.5, so they never reach the median.
    for (int i = 0; i < 7; ++i)
        spikes[size_t(2 * i)] = 40;
    struct Case {
        const char* name;
        std::vector<std::vector<double>> windows;
        std::vector<std::chrono::milliseconds> intervals;
    };
    // The eighth is measured from the interval in use: from 48 ms, 52 is 8 % away and 45 is 6 %,
    // so both keep it, while 60 is 25 % away and is followed.
    const Case cases[] = {
        {"cheap frames keep the preferred rate", {steady(0.4), steady(fits(33ms))}, {33ms, 33ms}},
        {"costlier ones come as often as the budget allows", {steady(fits(50ms))}, {50ms}},
        {"a little over it at the preferred rate stays there", {steady(fits(33ms) + 0.1)}, {33ms}},
        {"very costly ones come at the least rate", {steady(fits(66ms) + 0.1), steady(40)}, {66ms, 66ms}},
        {"spikes below the median change nothing", {spikes, spikes}, {33ms, 33ms}},
        {"a cost that drifts by less than an eighth keeps the rate",
            {steady(fits(48ms)), steady(fits(52ms)), steady(fits(45ms))}, {48ms, 48ms, 48ms}},
        {"one that drifts further follows", {steady(fits(48ms)), steady(fits(60ms)), steady(fits(40ms))},
            {48ms, 60ms, 40ms}},
        {"cheap again, back to the preferred rate", {steady(40), steady(fits(35ms)), steady(0.4)}, {66ms, 35ms, 33ms}},
    };
    for (const Case& c : cases) {
        // A new pacer for each case, since the interval reached in one window affects the next.
        FramePacer pacer;
        EXPECT_EQ(pace(pacer, c.windows), c.intervals) << c.name;
    }
}

TEST(FramePacer, DecidesOnWholeWindowsAndStartsAfreshOnReset)
{
    FramePacer pacer;
    // Feeds one frame fewer than a window; none of them may bring a decision, however costly.
    for (int i = 0; i + 1 < FramePacer::window; ++i)
        EXPECT_FALSE(pacer.record(40)) << "frame " << i;
    EXPECT_EQ(pacer.interval(), FramePacer::fastInterval);
    EXPECT_TRUE(pacer.record(40));
    EXPECT_EQ(pacer.interval(), FramePacer::slowInterval);
    // Half a window of cheap frames, then a reset: the next window counts
    // only what came after it.
    for (int i = 0; i < FramePacer::window / 2; ++i)
        pacer.record(0.1);
    pacer.reset();
    EXPECT_EQ(pacer.interval(), FramePacer::fastInterval);
    // Were the cheap frames from before the reset still counted, the window would fill partway
    // through this loop.
    for (int i = 0; i + 1 < FramePacer::window; ++i)
        pacer.record(40);
    EXPECT_EQ(pacer.interval(), FramePacer::fastInterval);
    EXPECT_TRUE(pacer.record(40));
}
