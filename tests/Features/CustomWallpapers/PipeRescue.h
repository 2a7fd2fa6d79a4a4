#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A named pipe for code that must never wait on one. Once `patience` has
// run out (and when the rescue goes out of scope), every reader stuck on it
// is let go: a writer opens and closes it, so the reader sees its end and
// the test can report the wait instead of hanging until its time-out.
class PipeRescue
{
public:
    explicit PipeRescue(const QString& path, std::chrono::seconds patience = std::chrono::seconds(20))
        : m_path(path.toLocal8Bit())
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_watch = std::thread([this, patience] {
            std::unique_lock lock(m_mutex);
            if (m_done.wait_for(lock, patience, [this] { return m_finished; }))
                return;
            // Past its patience every new reader is let go at once, until
            // the rescue ends.
            while (!m_done.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_finished; }))
                release();
        });
    }

    ~PipeRescue()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_watch.join();
        // A reader that opened the pipe and waits for data ends here too.
        release();
    }

    bool made() const { return m_made; }
    // Whether a reader was found waiting and had to be let go.
    bool rescued() const { return m_rescued; }

private:
    void release()
    {
        // Succeeds only while a reader holds the pipe open or waits to.
        const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            m_rescued = true;
            ::close(fd);
        }
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_rescued {false};
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_watch;
};
