#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QThreadPool;

// Runs jobs one at a time, in the order queued, on a thread of its own, and
// hands what each gives back to its owner's thread. Quitting never waits on
// it for long: a job stuck in something that does not answer (another
// program's clipboard, a hung disk) is left to end on its own once the
// worker goes, and what it gives then is dropped.
class SerialWorker
{
public:
    // Runs on the owner's thread, while the owner and the worker live.
    using Result = std::function<void()>;
    // Runs on the worker's thread; touches nothing of the owner's.
    using Job = std::function<Result()>;

    // Results go to owner's thread. A worker that goes waits at most
    // goneWaitMs for a job that is running.
    SerialWorker(QObject* owner, int goneWaitMs);
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void run(Job job);
    // The jobs that have not started yet never will.
    void dropQueued();
    // Until every job queued so far has run (at most ms; -1, as long as it
    // takes); false when time ran out first.
    bool waitForDone(int ms = -1);

private:
    struct Link;
    std::shared_ptr<Link> m_link;
    QThreadPool* m_pool;
    int m_goneWaitMs;
};
