#include "Core/SerialWorker.h"

#include <QMutex>
#include <QThreadPool>

// What running jobs share with the worker: where their results go, cleared
// under the lock when the worker goes, so a result is never handed to an
// owner that is being destroyed.
struct SerialWorker::Link {
    QMutex mutex;
    QObject* owner = nullptr;
};

SerialWorker::SerialWorker(QObject* owner, int goneWaitMs)
    : m_link(std::make_shared<Link>())
    , m_pool(new QThreadPool)
    , m_goneWaitMs(goneWaitMs)
{
    m_link->owner = owner;
    m_pool->setMaxThreadCount(1);
}

SerialWorker::~SerialWorker()
{
    {
        QMutexLocker lock(&m_link->mutex);
        m_link->owner = nullptr;
    }
    m_pool->clear();
    // A pool is destroyed only once its threads are done; one still stuck
    // is left to itself, and the thread ends with the job or the program.
    if (m_pool->waitForDone(m_goneWaitMs))
        delete m_pool;
}

void SerialWorker::run(Job job)
{
    m_pool->start([link = m_link, job = std::move(job)] {
        Result result = job();
        if (!result)
            return;
        QMutexLocker lock(&link->mutex);
        if (link->owner)
            QMetaObject::invokeMethod(link->owner, std::move(result), Qt::QueuedConnection);
    });
}

void SerialWorker::dropQueued()
{
    m_pool->clear();
}

bool SerialWorker::waitForDone(int ms)
{
    return m_pool->waitForDone(ms);
}
