#pragma once

class QThreadPool;

// Where the program's blocking reads run (bus calls, disk and file
// scans): a pool of its own, never Qt's global one. Qt's raster engine
// splits large fills over the global pool and waits for them; the Shell
// keeps that pool to one thread, as handing a wallpaper frame's fills to
// other threads costs more than it saves, and a read stuck on a hung
// service must not hold painting up.
class BackgroundJobs
{
public:
    static QThreadPool& pool();
};
