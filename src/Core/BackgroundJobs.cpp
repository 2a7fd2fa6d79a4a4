/*
 * Creates the pool on first use; its destruction at exit waits for running jobs.
 */
#include "Core/BackgroundJobs.h"

#include <QThreadPool>

QThreadPool& BackgroundJobs::pool()
{
    static QThreadPool jobs;
    return jobs;
}
