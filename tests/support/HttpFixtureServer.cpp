#include "support/HttpFixtureServer.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace {

QList<std::pair<QString, QString>> sortedItems(const QUrlQuery& query)
{
    QList<std::pair<QString, QString>> items;
    for (const auto& item : query.queryItems(QUrl::FullyDecoded))
        items.append({item.first, item.second});
    std::sort(items.begin(), items.end());
    return items;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

HttpFixtureServer::HttpFixtureServer(const QHostAddress& address, QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_address(address)
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpFixtureServer::accept);
    m_server->listen(address, 0);
}

HttpFixtureServer::~HttpFixtureServer()
{
    for (QTcpSocket* socket : m_buffers.keys())
        socket->abort();
}

bool HttpFixtureServer::isListening() const
{
    return m_server->isListening();
}

quint16 HttpFixtureServer::port() const
{
    return m_server->serverPort();
}

QUrl HttpFixtureServer::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_address.toString());
    url.setPort(port());
    return url;
}

QUrl HttpFixtureServer::url(const QString& path, const QString& query) const
{
    QUrl url = baseUrl();
    url.setPath(path);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

void HttpFixtureServer::on(const QByteArray& method, const QString& path, const Answer& answer,
    const std::optional<QList<std::pair<QString, QString>>>& query)
{
    std::optional<QList<std::pair<QString, QString>>> sorted = query;
    if (sorted)
        std::sort(sorted->begin(), sorted->end());
    m_rules.append(Rule {method, path, sorted, answer});
}

HttpFixtureServer::Answer HttpFixtureServer::json(const QByteArray& body, int status)
{
    Answer answer;
    answer.status = status;
    answer.headers = {{"Content-Type", "application/json"}};
    answer.body = body;
    return answer;
}

HttpFixtureServer::Answer HttpFixtureServer::redirect(const QUrl& to, int status)
{
    Answer answer;
    answer.status = status;
    answer.headers = {{"Location", to.toEncoded()}};
    return answer;
}

void HttpFixtureServer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpFixtureServer::read(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QByteArray body = buffer.mid(end + 4);
    buffer.clear();
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 2)
        return;

    Recorded recorded;
    recorded.method = requestLine[0];
    recorded.target = requestLine[1];
    recorded.body = body;
    const QUrl target = QUrl::fromEncoded(requestLine[1]);
    recorded.path = target.path();
    recorded.query = QUrlQuery(target);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            recorded.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    if (m_recording)
        m_requests.append(recorded);

    const QList<std::pair<QString, QString>> items = sortedItems(recorded.query);
    Answer answer;
    answer.status = 404;
    answer.body = "no fixture";
    for (auto it = m_rules.crbegin(); it != m_rules.crend(); ++it) {
        if (it->method == recorded.method && it->path == recorded.path && (!it->query || *it->query == items)) {
            answer = it->answer;
            break;
        }
    }
    if (answer.never)
        return;
    if (answer.delayMs > 0) {
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(answer.delayMs, this, [this, guarded, answer] {
            if (guarded)
                respond(guarded, answer);
        });
        return;
    }
    respond(socket, answer);
}

void HttpFixtureServer::respond(QTcpSocket* socket, const Answer& answer)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    socket->write(answer.truncate ? answer.body.left(answer.body.size() / 2) : answer.body);
    socket->flush();
    socket->disconnectFromHost();
}
