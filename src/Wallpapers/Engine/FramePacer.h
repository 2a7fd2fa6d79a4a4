#pragma once

#include <array>
#include <chrono>

// Picks the scene's frame rate within the range its animations ask for:
// 30 frames per second while frames are cheap, 15 while drawing them would
// take more than a tenth of a core at 30. The wallpaper is background
// scenery; a heavy scene at half the rate moves as calmly and leaves the
// processor to what the user is doing. The choice is made from the median
// cost of a window of frames, with a margin between the two thresholds so
// a scene near the limit does not switch back and forth.
class FramePacer
{
public:
    static constexpr std::chrono::milliseconds fastInterval {33}; // 30 fps, preferred
    static constexpr std::chrono::milliseconds slowInterval {66}; // 15 fps, the least
    // Frames cost more than this (ms) at 30 fps: 15 fps.
    static constexpr double slowAbove = 100.0 / 30.0;
    // Frames cost less than this at 15 fps: 30 fps again.
    static constexpr double fastBelow = slowAbove / 2;
    static constexpr int window = 15;

    // The work one frame took (bringing the scene forward and drawing it).
    // Returns whether the interval changed.
    bool record(double costMs);
    std::chrono::milliseconds interval() const { return m_slow ? slowInterval : fastInterval; }
    // A new scene starts at the preferred rate and is measured afresh.
    void reset();

private:
    std::array<double, window> m_costs {};
    int m_count = 0;
    bool m_slow = false;
};
