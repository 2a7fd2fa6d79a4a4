#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUrl>
#include <optional>
#include <utility>

class QAbstractSocket;

// One HTTP/1.1 GET (or POST) over a connection of its own, read on the calling thread
// as the bytes arrive.
//
// Qt's network access manager reads a reply on a thread of its own into a
// buffer nobody bounds, and reads the header block a byte at a time with no
// limit at all: an endless body or endless headers cost memory and a core
// until a timer fires. Here nothing is buffered beyond one socket read, the
// header block is refused as soon as it passes its cap, and the body as soon
// as headers and body together pass the exchange's cap.
//
// finished() is emitted exactly once, unless abort() came first. Redirects
// are not followed: the caller sees the 3xx status and its Location.
class HttpExchange : public QObject
{
    Q_OBJECT
public:
    // No answer needs more than this for its status line and headers.
    static constexpr qint64 maxHeaderBytes = 64 * 1024;

    enum class Failure {
        None,
        ConnectionRefused,
        HostNotFound,
        Offline, // no route to the network
        ConnectionLost, // closed before the answer was whole
        SecureConnection,
        Timeout, // the socket's own, e.g. while connecting
        TooLarge,
        Malformed,
        Other,
    };

    // `headers` are sent in order after the Host line; `maxBytes` bounds the
    // header block and the body (still encoded) together.
    HttpExchange(const QUrl& url, const QList<std::pair<QByteArray, QByteArray>>& headers, qint64 maxBytes,
        QObject* parent = nullptr);
    ~HttpExchange() override;

    // Sends a POST with this body instead of a GET; call before start().
    void setPostBody(const QByteArray& body) { m_postBody = body; }
    void start();
    // Closes the connection; finished() does not follow.
    void abort();

    Failure failure() const { return m_failure; }
    int status() const { return m_status; }
    // The value of the last field of that name (any case), or null.
    QByteArray header(const QByteArray& name) const;
    const QByteArray& body() const { return m_body; }
    // The status line, header fields and any trailer, as they arrived.
    qint64 headerBytes() const { return m_headBytes; }

Q_SIGNALS:
    void finished();

private:
    enum class Stage { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };

    void onReadyRead();
    void onClosed();
    void onSocketError();
    bool readHead();
    bool readBody();
    bool readChunked();
    bool parseHead(const QByteArray& block);
    bool addBody(const QByteArray& bytes);
    void finish(Failure failure);

    QUrl m_url;
    QList<std::pair<QByteArray, QByteArray>> m_requestHeaders;
    std::optional<QByteArray> m_postBody;
    qint64 m_maxBytes;
    QAbstractSocket* m_socket = nullptr;
    Stage m_stage = Stage::Head;
    QByteArray m_pending; // read but not yet consumed
    qint64 m_headBytes = 0;
    int m_status = 0;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    qint64 m_contentLength = -1; // -1: none given
    bool m_chunked = false;
    qint64 m_chunkLeft = 0;
    QByteArray m_body;
    Failure m_failure = Failure::None;
    bool m_done = false;
};
