#pragma once

#include <chrono>
#include <initializer_list>

class QThreadPool;

// How long leaving may take once the event loop has ended. A logout gives a
// program a few seconds before it is killed, and a worker can be stuck for
// good (a read that never returns): settings are written first, background
// work gets a short while to finish, and whatever is still running then is
// left behind by ending the process at once.
//
// Ending it at once is also the only safe way past a stuck worker: its
// results go to objects that the normal return would destroy, and the
// pools' own destructors would wait for it without end.
class QuitDeadline
{
public:
    // How long background work may go on after quitting began.
    static constexpr std::chrono::milliseconds backgroundGrace {2000};
    // How long the destructors may take after that (some wait for their
    // own pools, which a stuck keyring or file read can hold).
    static constexpr std::chrono::milliseconds teardownLimit {2000};
    // How long the whole way out may take from the moment quitting was
    // asked for (the wallpaper handed back, the features stopped, the
    // waits above), within the few seconds a logout gives.
    static constexpr std::chrono::milliseconds wholeQuitLimit {4000};

    // Waits until every pool is idle or grace has passed; true when all
    // finished in time. The grace is shared, not given to each.
    static bool waitForPools(std::initializer_list<QThreadPool*> pools, std::chrono::milliseconds grace);

    // Ends the process with status now: no destructor runs, no thread is
    // waited for. Standard output and error are flushed first.
    [[noreturn]] static void leaveNow(int status);

    // From now on the process ends with status within limit, however the
    // rest of the way out fares.
    static void leaveWithin(std::chrono::milliseconds limit, int status);
    // The same, counted from the moment a byte can be read from fd (a
    // signal handler writes one): a thread of its own waits for it, so a
    // main thread that is busy when the signal comes delays nothing.
    static void leaveWithinOnceSignalled(int fd, std::chrono::milliseconds limit, int status);
};
