#include "Platform/SingleInstance.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the event loop until done() holds or a generous guard runs out; the
// guard only stops a broken test from hanging.
bool processUntil(const std::function<bool()>& done)
{
    QDeadlineTimer guard(10000);
    while (!done() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Lets every queued socket event run, for checks that something did NOT happen.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Received {
    QList<QUrl> urls;
    int reopens = 0;
};

void record(SingleInstance& instance, Received& received)
{
    QObject::connect(
        &instance, &SingleInstance::urlReceived, [&received](const QUrl& url) { received.urls.append(url); });
    QObject::connect(&instance, &SingleInstance::reopenRequested, [&received] { ++received.reopens; });
}

TEST(SingleInstanceUrls, TheAppTakesOnlyKivoUrlsInAnyCase)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("kivo://settings"), true},
        {QStringLiteral("KIVO://settings"), true},
        {QStringLiteral("Kivo:open"), true},
        {QStringLiteral("kivo:"), true},
        {QStringLiteral("https://kivo.app/"), false},
        {QStringLiteral("kivox://settings"), false},
        {QStringLiteral("file:///home/kivo"), false},
        {QStringLiteral("kivo"), false},
        {QString(), false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SingleInstance::isAppUrl(QUrl(text)), expected) << text.toStdString();
}

TEST(SingleInstanceUrls, ArgumentsKeepTheirAppUrlsInOrder)
{
    const QString overlong = QStringLiteral("kivo://x/") + QString(SingleInstance::kMaxUrlBytes, QLatin1Char('a'));
    const QList<QUrl> urls = SingleInstance::appUrls({QStringLiteral("--verbose"), QStringLiteral("KIVO://b"),
        QStringLiteral("https://a"), overlong, QStringLiteral("kivo://a?x=1"), QStringLiteral("/tmp/file")});
    EXPECT_EQ(urls, (QList<QUrl> {QUrl(QStringLiteral("KIVO://b")), QUrl(QStringLiteral("kivo://a?x=1"))}));

    QStringList many;
    for (int i = 0; i < SingleInstance::kMaxUrls + 5; ++i)
        many.append(QStringLiteral("kivo://n/%1").arg(i));
    EXPECT_EQ(SingleInstance::appUrls(many).size(), SingleInstance::kMaxUrls);
}

TEST(SingleInstanceMessages, RoundTrip)
{
    SingleInstance::Message reopen;
    reopen.reopen = true;
    const std::optional<SingleInstance::Message> decodedReopen
        = SingleInstance::decodeMessage(SingleInstance::encodeMessage(reopen));
    ASSERT_TRUE(decodedReopen);
    EXPECT_TRUE(decodedReopen->reopen);
    EXPECT_TRUE(decodedReopen->urls.isEmpty());

    SingleInstance::Message urls;
    urls.urls = {QUrl(QStringLiteral("kivo://settings/tab?name=wall paper&x=ü")), QUrl(QStringLiteral("KIVO:open"))};
    const std::optional<SingleInstance::Message> decodedUrls
        = SingleInstance::decodeMessage(SingleInstance::encodeMessage(urls));
    ASSERT_TRUE(decodedUrls);
    EXPECT_FALSE(decodedUrls->reopen);
    EXPECT_EQ(decodedUrls->urls, urls.urls);
}

TEST(SingleInstanceMessages, AnythingOffTheFormatIsDroppedWhole)
{
    QByteArray tooMany = "KIVO-INSTANCE 1\n";
    for (int i = 0; i <= SingleInstance::kMaxUrls; ++i)
        tooMany += "url kivo://n/" + QByteArray::number(i) + '\n';
    tooMany += "end\n";

    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"no header", "reopen\nend\n"},
        {"another version", "KIVO-INSTANCE 2\nreopen\nend\n"},
        {"no end", "KIVO-INSTANCE 1\nreopen\n"},
        {"no final newline", "KIVO-INSTANCE 1\nreopen\nend"},
        {"nothing inside", "KIVO-INSTANCE 1\nend\n"},
        {"unknown line", "KIVO-INSTANCE 1\nquit\nend\n"},
        {"reopen and a url", "KIVO-INSTANCE 1\nreopen\nurl kivo://a\nend\n"},
        {"two reopens", "KIVO-INSTANCE 1\nreopen\nreopen\nend\n"},
        {"empty url", "KIVO-INSTANCE 1\nurl \nend\n"},
        {"space in url", "KIVO-INSTANCE 1\nurl kivo://a b\nend\n"},
        {"control character", "KIVO-INSTANCE 1\nurl kivo://a\x01\nend\n"},
        {"raw non-ASCII", "KIVO-INSTANCE 1\nurl kivo://\xc3\xbc\nend\n"},
        {"carriage return", "KIVO-INSTANCE 1\r\nreopen\r\nend\r\n"},
        {"overlong url", "KIVO-INSTANCE 1\nurl kivo://" + QByteArray(SingleInstance::kMaxUrlBytes, 'a') + "\nend\n"},
        {"too many urls", tooMany},
        {"oversized",
            "KIVO-INSTANCE 1\nurl kivo://a\n" + QByteArray(SingleInstance::kMaxMessageBytes, '#') + "\nend\n"},
    };
    for (const auto& [name, data] : cases)
        EXPECT_FALSE(SingleInstance::decodeMessage(data)) << name;
}

TEST(SingleInstanceMessages, UrlsOfOtherSchemesAreSkippedNotForwarded)
{
    const std::optional<SingleInstance::Message> message = SingleInstance::decodeMessage(
        "KIVO-INSTANCE 1\nurl https://example.org\nurl kivo://settings\nurl %%%\nend\n");
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->reopen);
    EXPECT_EQ(message->urls, QList<QUrl> {QUrl(QStringLiteral("kivo://settings"))});
}

class SingleInstanceRun : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString name() const { return dir.filePath(QStringLiteral("kivo.socket")); }

    // Sends raw bytes as a foreign program would and waits for the server
    // to hang up.
    void sendRaw(const QByteArray& data)
    {
        QLocalSocket socket;
        socket.connectToServer(name());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(data);
        ASSERT_TRUE(socket.waitForBytesWritten(2000) || socket.bytesToWrite() == 0);
        EXPECT_TRUE(processUntil([&socket] { return socket.state() == QLocalSocket::UnconnectedState; }));
    }

    QTemporaryDir dir;
};

TEST_F(SingleInstanceRun, ASecondLaunchForwardsItsUrlsAndTheFirstEmitsThem)
{
    SingleInstance first(name());
    Received received;
    record(first, received);
    ASSERT_EQ(first.start({}), SingleInstance::Role::Primary);
    EXPECT_TRUE(first.isPrimary());
    // Owner-only socket.
    EXPECT_EQ(
        QFile::permissions(name()) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
        QFile::Permissions());

    SingleInstance second(name());
    EXPECT_EQ(second.start({QStringLiteral("kivo://settings/general"), QStringLiteral("--verbose"),
                  QStringLiteral("https://example.org"), QStringLiteral("KIVO://tour")}),
        SingleInstance::Role::Secondary);
    EXPECT_FALSE(second.isPrimary());

    ASSERT_TRUE(processUntil([&] { return received.urls.size() == 2; }));
    EXPECT_EQ(received.urls,
        (QList<QUrl> {QUrl(QStringLiteral("kivo://settings/general")), QUrl(QStringLiteral("KIVO://tour"))}));
    EXPECT_EQ(received.reopens, 0);
}

// Only a launch without arguments reopens the running one; a launch given
// nothing of Kivo's (a web address) leaves it alone.
TEST_F(SingleInstanceRun, ALaunchWithoutArgumentsAsksToReopen)
{
    SingleInstance first(name());
    Received received;
    record(first, received);
    ASSERT_EQ(first.start({}), SingleInstance::Role::Primary);

    for (const QStringList& arguments : {QStringList {QStringLiteral("https://example.org")},
             QStringList {QStringLiteral("--help"), QStringLiteral("notes.txt")}, QStringList {}}) {
        SingleInstance later(name());
        EXPECT_EQ(later.start(arguments), SingleInstance::Role::Secondary);
    }
    // The launches are served in order: the last one's reopen comes after
    // anything the others handed over.
    ASSERT_TRUE(processUntil([&] { return received.reopens > 0; }));
    EXPECT_EQ(received.reopens, 1);
    EXPECT_TRUE(received.urls.isEmpty());
}

TEST_F(SingleInstanceRun, ASocketLeftByADeadProcessIsTakenOver)
{
    // A socket file with nobody listening, as a crashed instance leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name());
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(name()));

    SingleInstance revived(name());
    Received received;
    record(revived, received);
    ASSERT_EQ(revived.start({}), SingleInstance::Role::Primary);

    SingleInstance later(name());
    EXPECT_EQ(later.start({QStringLiteral("kivo://settings")}), SingleInstance::Role::Secondary);
    ASSERT_TRUE(processUntil([&] { return received.urls.size() == 1; }));
}

TEST_F(SingleInstanceRun, WhatIsNotOurSocketIsNeverDeletedNorTakenForKivo)
{
    LogCapture log;
    // A regular file where the socket goes: left alone, and said so.
    {
        QFile file(name());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes");
    }
    SingleInstance beside(name());
    EXPECT_EQ(beside.start({}), SingleInstance::Role::Failed);
    EXPECT_TRUE(beside.failureReason().contains(QLatin1String("not a socket"))) << beside.failureReason().toStdString();
    QFile file(name());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("notes"));
    file.close();
    QFile::remove(name());

    // Another program of the same user listening there: no message is handed
    // to it, and the launch says why it does not start.
    QProcess impostor;
    impostor.start(QStringLiteral("python3"),
        {QStringLiteral("-c"),
            QStringLiteral("import socket,sys\n"
                           "s=socket.socket(socket.AF_UNIX)\ns.bind(sys.argv[1])\ns.listen(4)\n"
                           "print('ready',flush=True)\n"
                           "while True:\n c,_=s.accept()\n c.recv(65536)\n"),
            name()});
    if (!impostor.waitForStarted(5000))
        GTEST_SKIP() << "no python3 to play another program";
    ASSERT_TRUE(impostor.waitForReadyRead(5000));
    SingleInstance launch(name());
    EXPECT_EQ(launch.start({QStringLiteral("kivo://settings")}), SingleInstance::Role::Failed);
    EXPECT_TRUE(launch.failureReason().contains(QLatin1String("which is not Kivo")))
        << launch.failureReason().toStdString();
    EXPECT_TRUE(QFileInfo::exists(name())) << "another program's socket was deleted";
    impostor.kill();
    impostor.waitForFinished(5000);
}

TEST_F(SingleInstanceRun, WhateverACrashedLaunchLeftInTheStartUpLockIsTakenOver)
{
    // The lock that keeps two launches from racing for the name, left empty
    // or with garbage: the launch takes it over instead of waiting it out
    // and warning (a warning fails the test).
    for (const QByteArray& leftover : {QByteArray(), QByteArray("\xff\xfe garbage\n"), QByteArray("999999999\n")}) {
        QFile lock(name() + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(leftover);
        lock.close();
        SingleInstance launch(name());
        EXPECT_EQ(launch.start({}), SingleInstance::Role::Primary) << leftover.toHex().constData();
    }
}

TEST_F(SingleInstanceRun, ANameFreedByAnOrderlyQuitCanBeTakenAgain)
{
    {
        SingleInstance first(name());
        ASSERT_EQ(first.start({}), SingleInstance::Role::Primary);
    }
    SingleInstance next(name());
    EXPECT_EQ(next.start({}), SingleInstance::Role::Primary);
}

TEST_F(SingleInstanceRun, ForeignUnfinishedAndOversizedMessagesAreIgnored)
{
    LogCapture log; // each dropped message is reported
    SingleInstance first(name());
    Received received;
    record(first, received);
    ASSERT_EQ(first.start({}), SingleInstance::Role::Primary);

    sendRaw("GET / HTTP/1.0\r\n\r\nend\n");
    sendRaw("KIVO-INSTANCE 1\nurl https://example.org\nquit\nend\n");
    QByteArray oversized = "KIVO-INSTANCE 1\n";
    while (oversized.size() <= SingleInstance::kMaxMessageBytes)
        oversized += "url kivo://settings\n";
    sendRaw(oversized + "end\n");

    // Half a message, then the sender leaves.
    {
        QLocalSocket socket;
        socket.connectToServer(name());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write("KIVO-INSTANCE 1\nurl kivo://half\n");
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
    }
    settle();
    EXPECT_TRUE(received.urls.isEmpty());
    EXPECT_EQ(received.reopens, 0);

    // The server still answers a proper launch afterwards.
    SingleInstance later(name());
    EXPECT_EQ(later.start({}), SingleInstance::Role::Secondary);
    ASSERT_TRUE(processUntil([&] { return received.reopens == 1; }));
    EXPECT_TRUE(received.urls.isEmpty());
    EXPECT_FALSE(log.warnings().isEmpty());
}

// Lowers this process's limit of open files to what it uses plus `spare`,
// for the life of the object.
class FileHandleLimit
{
public:
    explicit FileHandleLimit(int spare)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(openHandles() + spare);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~FileHandleLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

    static int openHandles() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size()); }

private:
    rlimit m_saved {};
};

TEST_F(SingleInstanceRun, AFloodOfIdleConnectionsNeitherUsesUpHandlesNorKeepsALaunchOut)
{
    SingleInstance first(name());
    Received received;
    record(first, received);
    ASSERT_EQ(first.start({}), SingleInstance::Role::Primary);

    const int clients = 40;
    const int before = FileHandleLimit::openHandles();
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < clients; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(name());
        ASSERT_TRUE(idle.back()->waitForConnected(2000));
    }
    settle();
    // Our client ends, plus the few the server took on.
    EXPECT_LE(FileHandleLimit::openHandles() - before, clients + 2 * SingleInstance::kMaxClients + 2);
    EXPECT_TRUE(first.isPrimary());

    // A real launch during the flood is no second instance, and its message
    // gets through once the flood is over.
    SingleInstance later(name());
    EXPECT_EQ(later.start({QStringLiteral("kivo://settings")}), SingleInstance::Role::Secondary);
    idle.clear();
    EXPECT_TRUE(processUntil([&] { return received.urls.size() == 1; }));
}

TEST_F(SingleInstanceRun, RunningOutOfHandlesDoesNotLetASecondInstanceStart)
{
    LogCapture log; // the stopped server is reported
    SingleInstance first(name());
    ASSERT_EQ(first.start({}), SingleInstance::Role::Primary);

    // A client waits while the process has no handle left to accept it with:
    // Qt then closes the server.
    QLocalSocket waiting;
    waiting.connectToServer(name());
    ASSERT_TRUE(waiting.waitForConnected(2000));
    {
        FileHandleLimit limit(8);
        std::vector<int> fillers;
        for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0; fd = ::open("/dev/null", O_RDONLY))
            fillers.push_back(fd);
        settle();
        for (const int fd : fillers)
            ::close(fd);
    }
    EXPECT_TRUE(processUntil([&] { return first.isPrimary(); })) << "the server is not listening again";

    SingleInstance second(name());
    EXPECT_EQ(second.start({}), SingleInstance::Role::Secondary) << "a second instance would start";
    EXPECT_FALSE(log.warnings().isEmpty());
}

TEST(SingleInstanceName, WithoutARuntimeFolderTheSocketLivesInTheUsersOwnFolder)
{
    const QByteArray savedName = qgetenv("KIVO_INSTANCE_NAME");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("KIVO_INSTANCE_NAME");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString name = SingleInstance::defaultServerName();
    // In /tmp any local user could take the name first and keep Kivo from starting.
    ASSERT_TRUE(QDir::isAbsolutePath(name)) << qPrintable(name);
    struct stat folder {
    };
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(name).path()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_uid, ::getuid());
    EXPECT_EQ(folder.st_mode & 022, 0u) << qPrintable(name);
    EXPECT_NE(QFileInfo(name).path(), QDir::tempPath());
    if (!savedRuntime.isEmpty())
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (!savedName.isEmpty())
        qputenv("KIVO_INSTANCE_NAME", savedName);
}

TEST(SingleInstanceName, IsPerUserAndCanBeOverridden)
{
    const QByteArray saved = qgetenv("KIVO_INSTANCE_NAME");
    qputenv("KIVO_INSTANCE_NAME", "/tmp/kivo-test-instance");
    EXPECT_EQ(SingleInstance::defaultServerName(), QStringLiteral("/tmp/kivo-test-instance"));
    qunsetenv("KIVO_INSTANCE_NAME");
    EXPECT_TRUE(SingleInstance::defaultServerName().contains(QStringLiteral("kivo-%1").arg(::getuid())));
    if (!saved.isEmpty())
        qputenv("KIVO_INSTANCE_NAME", saved);
}

} // namespace
