#include "support/EndlessHttpServer.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Waits up to a tenth of a second for the descriptor; false when it stayed
// quiet, so the loops can look at the stop flag.
bool ready(int fd, short events)
{
    pollfd entry {fd, events, 0};
    return ::poll(&entry, 1, 100) > 0;
}

} // namespace

EndlessHttpServer::EndlessHttpServer(Kind kind)
    : m_kind(kind)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 4) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

EndlessHttpServer::~EndlessHttpServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QUrl EndlessHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void EndlessHttpServer::serve()
{
    const bool chunked = m_kind == Kind::ChunkedBody;
    const QByteArray head = chunked ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" : "HTTP/1.1 200 OK\r\n";
    const QByteArray unit = chunked ? "10000\r\n" + QByteArray(0x10000, '1') + "\r\n"
                                    : ("X-Padding: " + QByteArray(1000, 'p') + "\r\n").repeated(64);
    while (!m_stop) {
        if (!ready(m_listener, POLLIN))
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        QByteArray request;
        char buffer[4096];
        while (!m_stop && !request.contains("\r\n\r\n")) {
            if (!ready(client, POLLIN))
                continue;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
        }
        QByteArray out = head;
        qsizetype offset = 0;
        while (!m_stop) {
            if (offset == out.size()) {
                out = unit;
                offset = 0;
            }
            if (!ready(client, POLLOUT))
                continue;
            const ssize_t put = ::send(client, out.constData() + offset, size_t(out.size() - offset), MSG_NOSIGNAL);
            if (put <= 0)
                break; // the client hung up
            offset += put;
            m_sent += put;
        }
        ::close(client);
    }
}
