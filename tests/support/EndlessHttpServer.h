#pragma once

#include <QUrl>
#include <atomic>
#include <thread>

// A loopback server that answers every request with an answer that never
// ends, written from a thread of its own as fast as the client takes it, as
// a hostile server on the network would. What it managed to send shows how
// much the client read (and could have held) before it hung up.
class EndlessHttpServer
{
public:
    enum class Kind {
        ChunkedBody, // a status line, then 64 KiB chunks for ever
        Headers, // a status line, then header lines for ever
    };

    explicit EndlessHttpServer(Kind kind);
    ~EndlessHttpServer();
    EndlessHttpServer(const EndlessHttpServer&) = delete;
    EndlessHttpServer& operator=(const EndlessHttpServer&) = delete;

    bool isListening() const { return m_listener >= 0; }
    QUrl url(const QString& path) const;
    // Bytes the kernel accepted, over all connections so far.
    qint64 bytesSent() const { return m_sent.load(); }

private:
    void serve();

    Kind m_kind;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop {false};
    std::atomic<qint64> m_sent {0};
    std::thread m_thread;
};
