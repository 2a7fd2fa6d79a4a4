#include "Platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(RegularFile, ReadsARegularFileWithinItsLimitAndThroughALink)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("art.png"));
    writeFile(path, "0123456789");
    ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral("link.png"))));

    for (const QString& name : {QStringLiteral("art.png"), QStringLiteral("link.png")}) {
        RegularFile::Problem problem = RegularFile::Problem::Unreadable;
        EXPECT_EQ(RegularFile::read(dir.filePath(name), 10, &problem), QByteArray("0123456789")) << name.toStdString();
        EXPECT_EQ(problem, RegularFile::Problem::None);
    }
    EXPECT_EQ(RegularFile::read(dir.filePath(QStringLiteral("empty")), 10), std::nullopt);
    writeFile(dir.filePath(QStringLiteral("empty")), QByteArray());
    EXPECT_EQ(RegularFile::read(dir.filePath(QStringLiteral("empty")), 0), QByteArray());
}

TEST(RegularFile, RefusesWhatIsNotARegularFileWithoutWaiting)
{
    // A FIFO with no writer would block an ordinary open for good; so would
    // reading a device. Each is refused at once, and says why.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("cover.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = dir.filePath(QStringLiteral("sock"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(encoded.size()), sizeof(address.sun_path));
    std::copy(encoded.begin(), encoded.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    const struct {
        QString path;
        RegularFile::Problem problem;
    } cases[] = {
        {fifo, RegularFile::Problem::NotRegular},
        {QStringLiteral("/dev/zero"), RegularFile::Problem::NotRegular},
        {dir.path(), RegularFile::Problem::NotRegular},
        {socketPath, RegularFile::Problem::Missing}, // a socket cannot be opened at all
        {dir.filePath(QStringLiteral("missing")), RegularFile::Problem::Missing},
    };
    for (const auto& c : cases) {
        RegularFile::Problem problem = RegularFile::Problem::None;
        EXPECT_EQ(RegularFile::read(c.path, 1 << 20, &problem), std::nullopt) << c.path.toStdString();
        EXPECT_EQ(problem, c.problem) << c.path.toStdString();
        QFile file;
        EXPECT_FALSE(RegularFile::open(file, c.path)) << c.path.toStdString();
        EXPECT_FALSE(file.isOpen());
    }
    ::close(fd);
}

TEST(RegularFile, AFileOverItsLimitIsTooLarge)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big"));
    writeFile(path, QByteArray(11, 'x'));
    RegularFile::Problem problem = RegularFile::Problem::None;
    EXPECT_EQ(RegularFile::read(path, 10, &problem), std::nullopt);
    EXPECT_EQ(problem, RegularFile::Problem::TooLarge);
    // The opened file reads as usual, blocking again once past the check.
    QFile file;
    ASSERT_TRUE(RegularFile::open(file, path));
    EXPECT_EQ(file.readAll().size(), 11);
}
