/*
 * Checks a worker that runs queued jobs one at a time on another thread and hands the function
 * each job returns to the owner's thread. The first test follows twenty jobs through both stages,
 * the second takes the worker away while a job is blocked.
 */
#include "Core/SerialWorker.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

TEST(SerialWorker, JobsRunInOrderOffTheOwnersThreadAndResultsComeBackOnIt)
{
    QObject owner;
    SerialWorker worker(&owner, 1000);
    QList<int> ran;
    QList<int> delivered;
    bool offThread = true;
    bool onOwnersThread = true;
    for (int i = 0; i < 20; ++i) {
        worker.run([&, i]() -> SerialWorker::Result {
            ran.append(i); // one job at a time: no lock needed
            offThread = offThread && QThread::currentThread() != owner.thread();
            return [&, i] {
                delivered.append(i);
                onOwnersThread = onOwnersThread && QThread::currentThread() == owner.thread();
            };
        });
    }
    ASSERT_TRUE(worker.waitForDone(5000));
    // Finished jobs do not mean delivered results, so the deliveries are awaited separately.
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 20; }));
    QList<int> order;
    for (int i = 0; i < 20; ++i)
        order.append(i);
    EXPECT_EQ(ran, order);
    EXPECT_EQ(delivered, order);
    EXPECT_TRUE(offThread);
    EXPECT_TRUE(onOwnersThread);
}

TEST(SerialWorker, AJobThatNeverEndsNeitherHoldsItsOwnerNorReachesIt)
{
    // A job stuck in a read that never answers: the worker goes after its
    // short wait, the jobs behind it never run, and what the stuck one
    // gives once it ends is dropped.
    QSemaphore release;
    // Atomic because the job's thread writes these flags while the test's thread reads them.
    std::atomic<bool> started {false};
    std::atomic<bool> queuedRan {false};
    std::atomic<bool> ended {false};
    bool delivered = false;
    {
        auto owner = std::make_unique<QObject>();
        auto worker = std::make_unique<SerialWorker>(owner.get(), 50);
        worker->run([&]() -> SerialWorker::Result {
            started = true;
            release.acquire();
            ended = true;
            return [&] { delivered = true; };
        });
        worker->run([&]() -> SerialWorker::Result {
            queuedRan = true;
            return {};
        });
        ASSERT_TRUE(waitUntil([&] { return started.load(); }));
        // The first job still waits on the semaphore, so this short wait has to report failure.
        EXPECT_FALSE(worker->waitForDone(20));
        worker.reset();
        owner.reset();
    }
    // The stuck job uses locals of this test by reference, so it must be let go and seen to end
    // before the test returns.
    release.release();
    ASSERT_TRUE(waitUntil([&] { return ended.load(); }));
    // A result that must not arrive can only be shown by waiting: 200 ms give it time to turn up.
    EXPECT_FALSE(waitUntil([&] { return delivered; }, 200));
    EXPECT_FALSE(queuedRan);
}
