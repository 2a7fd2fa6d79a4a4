#pragma once

#include <functional>

// Runs a frame's drawing where the raster engine fills in place.
//
// Qt 6.4's raster engine splits every fill of more than about a hundred
// spans (and every smooth scale of a large image) into pieces, queues them
// on QThreadPool::globalInstance() and sleeps until they are done, unless
// the painting thread is itself one of that pool's threads. A wallpaper
// frame is hundreds of such fills, and waking another thread and back for
// each cost more than the fills. Run as one task of that pool, the frame's
// fills stay on its thread, and the caller waits once a frame.
class InlineFills
{
public:
    // Runs work to its end before returning: on the calling thread when
    // that is already one of the global pool's, else as a task there.
    static void run(const std::function<void()>& work);
};
