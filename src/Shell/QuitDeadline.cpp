/*
 * Bounds how long the process may take to end. One call waits for thread pools within a shared
 * time budget, one ends the process on the spot, and two leave a detached thread behind that ends
 * it later, so a blocked caller cannot hold it up. Each forced end goes through _Exit, which skips
 * destructors and atexit handlers.
 */
#include "Shell/QuitDeadline.h"

#include <QDeadlineTimer>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

bool QuitDeadline::waitForPools(std::initializer_list<QThreadPool*> pools, std::chrono::milliseconds grace)
{
    const QDeadlineTimer deadline(grace);
    bool finished = true;
    for (QThreadPool* pool : pools) {
        // With 2000 ms of grace, a first pool that takes 1500 leaves 500 for the second. Once the
        // time is up, later pools are asked with 0, so an idle one still counts as finished.
        if (pool && !pool->waitForDone(int(std::max<qint64>(deadline.remainingTime(), 0))))
            finished = false;
    }
    return finished;
}

void QuitDeadline::leaveNow(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

void QuitDeadline::leaveWithinOnceSignalled(int fd, std::chrono::milliseconds limit, int status)
{
    std::thread([fd, limit, status] {
        char byte = 0;
        ssize_t got = 0;
        do
            got = ::read(fd, &byte, 1);
        while (got < 0 && errno == EINTR);
        // End of file or a read error starts no countdown.
        if (got != 1)
            return;
        leaveWithin(limit, status);
    }).detach();
}

void QuitDeadline::leaveWithin(std::chrono::milliseconds limit, int status)
{
    std::thread([limit, status] {
        std::this_thread::sleep_for(limit);
        // The main thread may be half way through tearing down the logging
        // and the application: only a plain write is safe here.
        static const char line[] = "kivo.app: leaving took too long; ending now\n";
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line, sizeof line - 1);
        std::_Exit(status);
    }).detach();
}
