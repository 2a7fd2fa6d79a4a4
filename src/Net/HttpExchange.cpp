#include "Net/HttpExchange.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace {

// A chunk-size line is a hex number and perhaps an extension; nothing real
// comes near this.
constexpr qsizetype maxChunkLineBytes = 1024;
// What one read takes from the kernel at most, so an answer that streams
// faster than it is read waits in the kernel's buffers, not in ours.
constexpr qint64 socketBufferBytes = 64 * 1024;

bool isToken(const QByteArray& text)
{
    return !text.isEmpty() && !text.contains('\r') && !text.contains('\n') && !text.contains(':') && !text.contains(' ')
        && !text.contains('\0');
}

bool isFieldValue(const QByteArray& text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

// The end of the header block (the blank line), and where what follows it
// starts; -1 while it has not arrived.
qsizetype headEnd(const QByteArray& data, qsizetype* bodyStart)
{
    const qsizetype crlf = data.indexOf("\r\n\r\n");
    const qsizetype lf = data.indexOf("\n\n");
    if (crlf >= 0 && (lf < 0 || crlf + 1 < lf)) {
        *bodyStart = crlf + 4;
        return crlf;
    }
    if (lf >= 0) {
        *bodyStart = lf + 2;
        return lf;
    }
    return -1;
}

// One line off the front of the data, without its line ending; false while
// no whole line has arrived.
bool takeLine(QByteArray& data, QByteArray* line)
{
    const qsizetype newline = data.indexOf('\n');
    if (newline < 0)
        return false;
    *line = data.left(newline);
    if (line->endsWith('\r'))
        line->chop(1);
    data.remove(0, newline + 1);
    return true;
}

} // namespace

HttpExchange::HttpExchange(
    const QUrl& url, const QList<std::pair<QByteArray, QByteArray>>& headers, qint64 maxBytes, QObject* parent)
    : QObject(parent)
    , m_url(url)
    , m_requestHeaders(headers)
    , m_maxBytes(maxBytes)
{
}

HttpExchange::~HttpExchange()
{
    m_done = true;
    if (m_socket)
        m_socket->disconnect(this);
}

QByteArray HttpExchange::header(const QByteArray& name) const
{
    QByteArray value;
    for (const auto& [field, text] : m_headers) {
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            value = text;
    }
    return value;
}

void HttpExchange::start()
{
    const bool secure = m_url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const bool headersSafe = std::all_of(m_requestHeaders.cbegin(), m_requestHeaders.cend(),
        [](const auto& field) { return isToken(field.first) && isFieldValue(field.second); });
    if (!headersSafe || (secure && !QSslSocket::supportsSsl())) {
        // A field that would end the header block early is never sent.
        const Failure failure = headersSafe ? Failure::SecureConnection : Failure::Other;
        QTimer::singleShot(0, this, [this, failure] { finish(failure); });
        return;
    }

    QByteArray host = m_url.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (m_url.port() != -1)
        host += ':' + QByteArray::number(m_url.port());
    QByteArray target = m_url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    QByteArray request = (m_postBody ? "POST " : "GET ") + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto& [name, value] : m_requestHeaders)
        request += name + ": " + value + "\r\n";
    if (m_postBody)
        request += "Content-Length: " + QByteArray::number(m_postBody->size()) + "\r\n";
    request += "Connection: close\r\n\r\n";
    if (m_postBody)
        request += *m_postBody;

    const quint16 port = quint16(m_url.port(secure ? 443 : 80));
    if (secure) {
        auto* socket = new QSslSocket(this);
        m_socket = socket;
        connect(socket, &QSslSocket::encrypted, this, [socket, request] { socket->write(request); });
        socket->setPeerVerifyName(m_url.host());
        socket->setReadBufferSize(socketBufferBytes);
        socket->connectToHostEncrypted(m_url.host(), port);
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QAbstractSocket::connected, this, [this, request] { m_socket->write(request); });
        m_socket->setReadBufferSize(socketBufferBytes);
        m_socket->connectToHost(m_url.host(), port);
    }
    connect(m_socket, &QIODevice::readyRead, this, &HttpExchange::onReadyRead);
    connect(m_socket, &QAbstractSocket::disconnected, this, &HttpExchange::onClosed);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &HttpExchange::onSocketError);
}

void HttpExchange::abort()
{
    m_done = true;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void HttpExchange::onReadyRead()
{
    if (m_done)
        return;
    m_pending += m_socket->readAll();
    bool progress = true;
    while (progress && !m_done) {
        if (m_stage == Stage::Head)
            progress = readHead();
        else if (m_stage == Stage::Body)
            progress = readBody();
        else
            progress = readChunked();
    }
}

void HttpExchange::onClosed()
{
    if (m_done)
        return;
    if (m_socket->bytesAvailable() > 0)
        onReadyRead();
    if (m_done)
        return;
    // Without a length or chunks, the end of the connection ends the body.
    if (m_stage == Stage::Body && m_contentLength < 0)
        finish(Failure::None);
    else
        finish(Failure::ConnectionLost);
}

void HttpExchange::onSocketError()
{
    switch (m_socket->error()) {
    case QAbstractSocket::RemoteHostClosedError:
        onClosed();
        return;
    case QAbstractSocket::ConnectionRefusedError:
        finish(Failure::ConnectionRefused);
        return;
    case QAbstractSocket::HostNotFoundError:
        finish(Failure::HostNotFound);
        return;
    case QAbstractSocket::NetworkError:
        finish(Failure::Offline);
        return;
    case QAbstractSocket::SocketTimeoutError:
        finish(Failure::Timeout);
        return;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        finish(Failure::SecureConnection);
        return;
    default:
        finish(Failure::Other);
        return;
    }
}

bool HttpExchange::readHead()
{
    const qint64 limit = std::min(maxHeaderBytes, m_maxBytes);
    qsizetype bodyStart = 0;
    const qsizetype end = headEnd(m_pending, &bodyStart);
    if (end < 0) {
        if (m_headBytes + m_pending.size() > limit)
            finish(Failure::TooLarge);
        return false;
    }
    m_headBytes += bodyStart;
    if (m_headBytes > limit) {
        finish(Failure::TooLarge);
        return false;
    }
    const QByteArray block = m_pending.left(end);
    m_pending.remove(0, bodyStart);
    if (!parseHead(block)) {
        finish(Failure::Malformed);
        return false;
    }
    // An interim answer ("100 Continue") is followed by the real one.
    if (m_status >= 100 && m_status < 200)
        return true;

    const bool noBody = m_status == 204 || m_status == 304;
    m_chunked = header("Transfer-Encoding").toLower().contains("chunked");
    const QByteArray length = header("Content-Length").trimmed();
    if (!m_chunked && !length.isNull()) {
        bool ok = false;
        m_contentLength = length.toLongLong(&ok);
        if (!ok || m_contentLength < 0) {
            finish(Failure::Malformed);
            return false;
        }
        if (m_contentLength > m_maxBytes - m_headBytes) {
            finish(Failure::TooLarge);
            return false;
        }
    }
    if (noBody || m_contentLength == 0) {
        m_stage = Stage::Done;
        finish(Failure::None);
        return false;
    }
    m_stage = m_chunked ? Stage::ChunkSize : Stage::Body;
    return true;
}

bool HttpExchange::parseHead(const QByteArray& block)
{
    QList<QByteArray> lines = block.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QList<QByteArray> statusParts = lines.value(0).split(' ');
    if (statusParts.size() < 2 || !statusParts[0].startsWith("HTTP/1."))
        return false;
    bool ok = false;
    m_status = statusParts[1].toInt(&ok);
    if (!ok || m_status < 100 || m_status > 999)
        return false;
    m_headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            return false;
        m_headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    return true;
}

bool HttpExchange::addBody(const QByteArray& bytes)
{
    if (m_body.size() + bytes.size() > m_maxBytes - m_headBytes) {
        finish(Failure::TooLarge);
        return false;
    }
    m_body += bytes;
    return true;
}

bool HttpExchange::readBody()
{
    if (m_pending.isEmpty())
        return false;
    const qint64 take
        = m_contentLength < 0 ? m_pending.size() : std::min<qint64>(m_pending.size(), m_contentLength - m_body.size());
    if (!addBody(m_pending.left(take)))
        return false;
    m_pending.clear(); // anything past the promised length belongs to nobody
    if (m_contentLength >= 0 && m_body.size() == m_contentLength) {
        m_stage = Stage::Done;
        finish(Failure::None);
    }
    return false;
}

bool HttpExchange::readChunked()
{
    QByteArray line;
    switch (m_stage) {
    case Stage::ChunkSize: {
        if (!takeLine(m_pending, &line)) {
            if (m_pending.size() > maxChunkLineBytes)
                finish(Failure::Malformed);
            return false;
        }
        const qsizetype extension = line.indexOf(';');
        bool ok = false;
        const qint64 size = (extension < 0 ? line : line.left(extension)).trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0 || line.size() > maxChunkLineBytes) {
            finish(Failure::Malformed);
            return false;
        }
        if (size > m_maxBytes - m_headBytes - m_body.size()) {
            finish(Failure::TooLarge);
            return false;
        }
        m_chunkLeft = size;
        m_stage = size == 0 ? Stage::Trailer : Stage::ChunkData;
        return true;
    }
    case Stage::ChunkData: {
        if (m_pending.isEmpty())
            return false;
        const qint64 take = std::min<qint64>(m_chunkLeft, m_pending.size());
        if (!addBody(m_pending.left(take)))
            return false;
        m_pending.remove(0, take);
        m_chunkLeft -= take;
        if (m_chunkLeft == 0)
            m_stage = Stage::ChunkEnd;
        return true;
    }
    case Stage::ChunkEnd:
        if (!takeLine(m_pending, &line)) {
            if (m_pending.size() > 1)
                finish(Failure::Malformed);
            return false;
        }
        if (!line.isEmpty()) {
            finish(Failure::Malformed);
            return false;
        }
        m_stage = Stage::ChunkSize;
        return true;
    case Stage::Trailer:
        // Trailer fields are read past, but count as header lines do.
        if (!takeLine(m_pending, &line)) {
            if (m_headBytes + m_pending.size() > std::min(maxHeaderBytes, m_maxBytes))
                finish(Failure::TooLarge);
            return false;
        }
        m_headBytes += line.size() + 2;
        if (m_headBytes > std::min(maxHeaderBytes, m_maxBytes)) {
            finish(Failure::TooLarge);
            return false;
        }
        if (line.isEmpty()) {
            m_stage = Stage::Done;
            finish(Failure::None);
        }
        return true;
    default:
        return false;
    }
}

void HttpExchange::finish(Failure failure)
{
    if (m_done)
        return;
    m_done = true;
    m_failure = failure;
    m_pending.clear();
    if (failure != Failure::None)
        m_body.clear();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    Q_EMIT finished();
}
