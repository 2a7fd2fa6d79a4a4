#include "Render/InlineFills.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

void InlineFills::run(const std::function<void()>& work)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        work();
        return;
    }
    // The caller's state is the task's until the semaphore is released:
    // the caller does nothing but wait meanwhile.
    QSemaphore done;
    pool->start([&work, &done] {
        work();
        done.release();
    });
    done.acquire();
}
