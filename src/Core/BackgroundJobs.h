#pragma once

class QThreadPool;

// Where the program's blocking reads run (bus calls, disk and file
// scans): a pool of its own, never Qt's global one. Wallpaper frames are
// drawn as tasks of the global pool, which the Shell keeps to one thread,
// and Qt's raster engine queues the pieces of large fills there; a read
// stuck on a hung service must not hold painting up.
class BackgroundJobs
{
public:
    static QThreadPool& pool();
};
