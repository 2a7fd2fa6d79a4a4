#pragma once

#include <array>
#include <chrono>

// Picks the scene's frame rate within the range its animations ask for: as
// many frames a second, up to 30, as keep their work within a share of one
// core, and at least 15 however much they cost. The wallpaper is background
// scenery: a heavy scene at half the rate moves as calmly and leaves the
// processor to what the user is doing, and a light one moves more smoothly
// for the same share. The rate follows the median cost of a window of
// frames, and changes only where the cost has moved by more than a little,
// so a scene does not switch to and fro.
class FramePacer
{
public:
    static constexpr std::chrono::milliseconds fastInterval {33}; // 30 fps, the most
    static constexpr std::chrono::milliseconds slowInterval {66}; // 15 fps, the least
    // The share of one core the frames may take. A video played on the
    // processor takes about two fifths of one at 1080p; the program with
    // its frames, the X server showing them (about a fifth of a percent of
    // a core for each frame a second at 1080p) and its other work (three to
    // four percent) stays within half of that at this.
    static constexpr double budget = 0.12;
    static constexpr int window = 15;

    // The work one frame took (bringing the scene forward and drawing it).
    // Returns whether the interval changed.
    bool record(double costMs);
    std::chrono::milliseconds interval() const { return m_interval; }
    // A new scene starts at the preferred rate and is measured afresh.
    void reset();

private:
    std::array<double, window> m_costs {};
    int m_count = 0;
    std::chrono::milliseconds m_interval = fastInterval;
};
