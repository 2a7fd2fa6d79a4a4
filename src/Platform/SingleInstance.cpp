#include "Platform/SingleInstance.h"

#include "Core/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kHeader = QByteArrayLiteral("KIVO-INSTANCE 1");
const QByteArray kReopen = QByteArrayLiteral("reopen");
const QByteArray kUrlPrefix = QByteArrayLiteral("url ");
const QByteArray kEnd = QByteArrayLiteral("end");

constexpr int kConnectTimeoutMs = 1000;
constexpr int kLockTimeoutMs = 3000;
// A client that connects and then says nothing is dropped after this long.
constexpr int kIdleConnectionMs = 5000;

// The user at the other end of a connected local socket.
bool peerIsSameUser(qintptr descriptor)
{
    struct ucred credentials = {};
    socklen_t length = sizeof(credentials);
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// Where the lock that serialises two launches racing for the name lives.
QString lockPathFor(const QString& serverName)
{
    if (QDir::isAbsolutePath(serverName))
        return serverName + QStringLiteral(".lock");
    return QDir::tempPath() + QLatin1Char('/') + serverName + QStringLiteral(".lock");
}

} // namespace

SingleInstance::SingleInstance(const QString& serverName, QObject* parent)
    : QObject(parent)
    , m_serverName(serverName)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName()
{
    const QString overridden = qEnvironmentVariable("KIVO_INSTANCE_NAME");
    if (!overridden.isEmpty())
        return overridden;
    const QString uid = QString::number(::getuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is the user's own; /tmp is shared with everyone.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime) + QStringLiteral("/kivo-") + uid + QStringLiteral(".socket");
    return QStringLiteral("kivo-") + uid;
}

bool SingleInstance::isAppUrl(const QUrl& url)
{
    return url.scheme().toLower() == QLatin1String("kivo");
}

QList<QUrl> SingleInstance::appUrls(const QStringList& arguments)
{
    QList<QUrl> urls;
    for (const QString& argument : arguments) {
        if (urls.size() >= kMaxUrls)
            break;
        const QUrl url(argument, QUrl::StrictMode);
        if (!url.isValid() || !isAppUrl(url))
            continue;
        if (url.toEncoded().size() > kMaxUrlBytes)
            continue;
        urls.append(url);
    }
    return urls;
}

QByteArray SingleInstance::encodeMessage(const Message& message)
{
    QByteArray data = kHeader + '\n';
    if (message.reopen) {
        data += kReopen + '\n';
    } else {
        for (const QUrl& url : message.urls)
            data += kUrlPrefix + url.toEncoded() + '\n';
    }
    data += kEnd + '\n';
    return data;
}

std::optional<SingleInstance::Message> SingleInstance::decodeMessage(const QByteArray& data)
{
    if (data.size() > kMaxMessageBytes || !data.endsWith('\n'))
        return std::nullopt;
    QList<QByteArray> lines = data.chopped(1).split('\n');
    if (lines.size() < 3 || lines.first() != kHeader || lines.last() != kEnd)
        return std::nullopt;
    lines = lines.mid(1, lines.size() - 2);

    Message message;
    if (lines.size() == 1 && lines.first() == kReopen) {
        message.reopen = true;
        return message;
    }
    if (lines.size() > kMaxUrls)
        return std::nullopt;
    for (const QByteArray& line : lines) {
        if (!line.startsWith(kUrlPrefix))
            return std::nullopt;
        const QByteArray encoded = line.mid(kUrlPrefix.size());
        if (encoded.isEmpty() || encoded.size() > kMaxUrlBytes)
            return std::nullopt;
        // Percent-encoded URLs are plain printable ASCII.
        for (const char c : encoded) {
            if (c <= ' ' || c > '~')
                return std::nullopt;
        }
        const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
        if (url.isValid() && isAppUrl(url))
            message.urls.append(url);
    }
    return message;
}

bool SingleInstance::isPrimary() const
{
    return m_server && m_server->isListening();
}

SingleInstance::Role SingleInstance::start(const QStringList& arguments)
{
    if (isPrimary())
        return Role::Primary;

    // Two launches at once must not both find no server, both clear the
    // name and both listen; the lock makes the second wait for the first.
    QLockFile lock(lockPathFor(m_serverName));
    lock.setStaleLockTime(0);
    const bool locked = lock.tryLock(kLockTimeoutMs);
    if (!locked)
        qCWarning(lcPlatform) << "single instance: carrying on without the start-up lock";

    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        if (!peerIsSameUser(socket.socketDescriptor())) {
            qCWarning(lcPlatform) << "single instance: the socket" << m_serverName << "belongs to another user";
            return Role::Failed;
        }
        return forward(socket, arguments) ? Role::Secondary : Role::Failed;
    }

    const QLocalSocket::LocalSocketError error = socket.error();
    if (error != QLocalSocket::ServerNotFoundError && error != QLocalSocket::ConnectionRefusedError) {
        qCWarning(lcPlatform) << "single instance: the running instance does not answer:" << socket.errorString();
        return Role::Failed;
    }
    // Nobody listens: a socket file left behind by a process that died is
    // in the way of listen(), so it goes.
    QLocalServer::removeServer(m_serverName);
    return listen() ? Role::Primary : Role::Failed;
}

bool SingleInstance::forward(QLocalSocket& socket, const QStringList& arguments)
{
    Message message;
    message.urls = appUrls(arguments);
    message.reopen = message.urls.isEmpty();
    socket.write(encodeMessage(message));
    if (!socket.waitForBytesWritten(kConnectTimeoutMs) && socket.bytesToWrite() > 0) {
        qCWarning(lcPlatform) << "single instance: could not reach the running instance:" << socket.errorString();
        return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_serverName)) {
        qCWarning(lcPlatform) << "single instance: cannot listen on" << m_serverName << ":" << server->errorString();
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket->socketDescriptor())) {
            qCWarning(lcPlatform) << "single instance: refused a connection from another user";
            socket->abort();
            continue;
        }
        struct Reading {
            QByteArray data;
            bool done = false;
        };
        auto reading = std::make_shared<Reading>();
        QTimer::singleShot(kIdleConnectionMs, socket, [socket] { socket->abort(); });

        auto consume = [this, socket, reading] {
            if (reading->done)
                return;
            reading->data += socket->read(kMaxMessageBytes + 1 - reading->data.size());
            if (reading->data.size() > kMaxMessageBytes) {
                reading->done = true;
                qCWarning(lcPlatform) << "single instance: dropped an oversized message";
                socket->abort();
                return;
            }
            if (!reading->data.endsWith("\n" + kEnd + "\n"))
                return;
            reading->done = true;
            const std::optional<Message> message = decodeMessage(reading->data);
            socket->disconnectFromServer();
            if (!message) {
                qCWarning(lcPlatform) << "single instance: dropped a message in an unknown format";
                return;
            }
            deliver(*message);
        };
        connect(socket, &QLocalSocket::readyRead, this, consume);
        // A client that left before its "end" line sent half a message: dropped.
        consume();
    }
}

void SingleInstance::deliver(const Message& message)
{
    if (message.reopen)
        Q_EMIT reopenRequested();
    for (const QUrl& url : message.urls)
        Q_EMIT urlReceived(url);
}
