#include "Platform/SingleInstance.h"

#include "Core/Log.h"
#include "Platform/AppPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kHeader = QByteArrayLiteral("KIVO-INSTANCE 1");
const QByteArray kReopen = QByteArrayLiteral("reopen");
const QByteArray kUrlPrefix = QByteArrayLiteral("url ");
const QByteArray kEnd = QByteArrayLiteral("end");

constexpr int kConnectTimeoutMs = 1000;
constexpr int kLockTimeoutMs = 3000;
// A client that connects and then says nothing is dropped after this long.
constexpr int kIdleConnectionMs = 2000;
constexpr int kWatchdogMs = 1000;

// A folder only this user can write to (and so only this user can put a
// socket in): a real folder, owned by the user, closed to everyone else.
bool isPrivateFolder(const QString& path)
{
    struct stat info {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 022) == 0;
}

// A socket's path must fit the address structure.
bool fitsSocketAddress(const QString& path)
{
    return size_t(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path);
}

// The user at the other end of a connected local socket.
bool peerIsSameUser(qintptr descriptor)
{
    struct ucred credentials = {};
    socklen_t length = sizeof(credentials);
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// The process at the other end of a connected local socket; 0 if unknown.
pid_t peerPid(qintptr descriptor)
{
    struct ucred credentials = {};
    socklen_t length = sizeof(credentials);
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return 0;
    return credentials.pid;
}

// The program a process runs, as the kernel names it; empty when that
// cannot be read. A program replaced on the disk since it started (an
// upgrade) still counts as itself.
QString programOf(const QString& process)
{
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(process));
    if (target.endsWith(QLatin1String(" (deleted)")))
        target.chop(10);
    return target;
}

// Where the lock that serialises two launches racing for the name lives.
QString lockPathFor(const QString& serverName)
{
    if (QDir::isAbsolutePath(serverName))
        return serverName + QStringLiteral(".lock");
    return QDir::tempPath() + QLatin1Char('/') + serverName + QStringLiteral(".lock");
}

// The start-up lock: an flock on the file, which the kernel drops with its
// holder however that ends, so nothing a crashed launch left in the file
// keeps the next one waiting. The descriptor to close, or -1 when the lock
// could not be had in time.
int takeStartupLock(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return -1;
    const QDeadlineTimer deadline(kLockTimeoutMs);
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || deadline.hasExpired()) {
            ::close(descriptor);
            return -1;
        }
        QThread::msleep(20);
    }
    return descriptor;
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
    const QString file = QStringLiteral("/kivo-") + QString::number(::getuid()) + QStringLiteral(".socket");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is the user's own; /tmp is shared with everyone, and
    // anyone could hold the name there and keep Kivo from starting.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime)) {
        const QString path = QDir::cleanPath(runtime) + file;
        if (fitsSocketAddress(path))
            return path;
    }
    const QString cache = AppPaths::caches();
    if (isPrivateFolder(cache) && fitsSocketAddress(cache + file))
        return cache + file;
    // A home too deep for a socket path: a folder of the user's own in the
    // temporary folder, made here and checked to be theirs.
    const QString own = QDir::tempPath() + QStringLiteral("/kivo-") + QString::number(::getuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    if (isPrivateFolder(own))
        return own + file;
    return cache + file;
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
    if (const qsizetype ignored = arguments.size() - appUrls(arguments).size(); ignored > 0) {
        qCInfo(lcPlatform).noquote()
            << QStringLiteral("ignoring %1 of the arguments: Kivo opens only kivo:// URLs").arg(ignored);
    }

    // Two launches at once must not both find no server, both clear the
    // name and both listen; the lock makes the second wait for the first.
    const int lock = takeStartupLock(lockPathFor(m_serverName));
    const auto release = qScopeGuard([lock] {
        if (lock >= 0)
            ::close(lock);
    });
    if (lock < 0)
        qCWarning(lcPlatform) << "single instance: carrying on without the start-up lock";

    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        if (!peerIsSameUser(socket.socketDescriptor()))
            return fail(QStringLiteral("the socket %1 belongs to another user").arg(m_serverName));
        // Another program of this user listening there would take the
        // message and this launch would leave with nothing started.
        const pid_t holder = peerPid(socket.socketDescriptor());
        const QString program = holder > 0 ? programOf(QString::number(holder)) : QString();
        const QString own = programOf(QStringLiteral("self"));
        // Compared by name: a Kivo installed elsewhere (a build beside the
        // packaged one) is still Kivo.
        if (!program.isEmpty() && !own.isEmpty() && QFileInfo(program).fileName() != QFileInfo(own).fileName()) {
            return fail(QStringLiteral("the socket %1 is held by %2 (process %3), which is not Kivo")
                            .arg(m_serverName, program)
                            .arg(holder));
        }
        return forward(socket, arguments) ? Role::Secondary : Role::Failed;
    }

    const QLocalSocket::LocalSocketError error = socket.error();
    if (error != QLocalSocket::ServerNotFoundError && error != QLocalSocket::ConnectionRefusedError)
        return fail(
            QStringLiteral("the running Kivo does not answer on %1 (%2)").arg(m_serverName, socket.errorString()));
    return removeStaleSocket() && listen() ? Role::Primary : Role::Failed;
}

SingleInstance::Role SingleInstance::fail(const QString& reason)
{
    m_failureReason = reason;
    qCWarning(lcPlatform).noquote() << "single instance:" << reason;
    return Role::Failed;
}

bool SingleInstance::removeStaleSocket()
{
    // Nobody listens: a socket file left behind by a process that died is in
    // the way of listen(), so it goes. Anything else at that path is not
    // ours to delete.
    const QString path
        = QDir::isAbsolutePath(m_serverName) ? m_serverName : QDir::tempPath() + QLatin1Char('/') + m_serverName;
    struct stat info {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISSOCK(info.st_mode)) {
        fail(QStringLiteral("%1 is in the way of Kivo's socket and is not a socket; leaving it alone").arg(path));
        return false;
    }
    QLocalServer::removeServer(m_serverName);
    return true;
}

bool SingleInstance::forward(QLocalSocket& socket, const QStringList& arguments)
{
    Message message;
    message.urls = appUrls(arguments);
    // Launched again as it is: the running one opens its window. Given
    // only arguments that are not Kivo's (a web address, say), it is left
    // alone: they were not meant for it.
    message.reopen = arguments.isEmpty();
    if (!message.reopen && message.urls.isEmpty()) {
        socket.disconnectFromServer();
        return true;
    }
    socket.write(encodeMessage(message));
    if (!socket.waitForBytesWritten(kConnectTimeoutMs) && socket.bytesToWrite() > 0) {
        fail(QStringLiteral("could not reach the running Kivo on %1 (%2)").arg(m_serverName, socket.errorString()));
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
    // Connections beyond these wait in the kernel's queue, holding no handle
    // of ours.
    server->setMaxPendingConnections(kMaxClients);
    if (!server->listen(m_serverName)) {
        fail(QStringLiteral("cannot listen on %1 (%2)").arg(m_serverName, server->errorString()));
        delete server;
        return false;
    }
    if (m_server)
        m_server->deleteLater();
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    if (!m_watchdog) {
        m_watchdog = new QTimer(this);
        // Qt gives no signal when the server stops; the look once a second
        // shares the wake-up of the program's other ticks on the second.
        m_watchdog->setTimerType(Qt::VeryCoarseTimer);
        connect(m_watchdog, &QTimer::timeout, this, &SingleInstance::watch);
        m_watchdog->start(kWatchdogMs);
    }
    return true;
}

void SingleInstance::watch()
{
    if (!m_server || m_server->isListening())
        return;
    // Qt closes the server (and removes its socket file) when accepting a
    // connection fails, for instance with no file handle left. Without a
    // server the next launch would start a second Kivo.
    if (!m_reportedStop) {
        m_reportedStop = true;
        qCWarning(lcPlatform) << "single instance: the server stopped (" << m_server->errorString()
                              << "); listening again";
    }
    if (removeStaleSocket() && listen())
        m_reportedStop = false;
}

void SingleInstance::acceptConnections()
{
    while (m_clients < kMaxClients) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        if (!socket)
            return;
        serve(socket);
    }
}

void SingleInstance::serve(QLocalSocket* socket)
{
    ++m_clients;
    connect(socket, &QObject::destroyed, this, [this] {
        --m_clients;
        // Room for one that waited.
        QTimer::singleShot(0, this, [this] {
            if (m_server)
                acceptConnections();
        });
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A client that gave up while it waited in the queue is simply gone:
    // nothing to check and nothing to report.
    if (socket->state() != QLocalSocket::ConnectedState && socket->bytesAvailable() == 0) {
        socket->deleteLater();
        return;
    }
    if (!peerIsSameUser(socket->socketDescriptor())) {
        qCWarning(lcPlatform) << "single instance: refused a connection from another user";
        socket->abort();
        socket->deleteLater();
        return;
    }
    struct Reading {
        QByteArray data;
        bool done = false;
    };
    auto reading = std::make_shared<Reading>();
    QTimer::singleShot(kIdleConnectionMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });

    auto consume = [this, socket, reading] {
        if (reading->done)
            return;
        reading->data += socket->read(kMaxMessageBytes + 1 - reading->data.size());
        if (reading->data.size() > kMaxMessageBytes) {
            reading->done = true;
            qCWarning(lcPlatform) << "single instance: dropped an oversized message";
            socket->abort();
            socket->deleteLater();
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

void SingleInstance::deliver(const Message& message)
{
    if (message.reopen)
        Q_EMIT reopenRequested();
    for (const QUrl& url : message.urls)
        Q_EMIT urlReceived(url);
}
