#include "Platform/Linux/FreedesktopThumbnails.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

struct CacheRig {
    QTemporaryDir home;
    FreedesktopThumbnails thumbnails {home.filePath(QStringLiteral("thumbnails"))};

    QString file(const QString& name, const QColor& colour)
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = home.filePath(name);
        image.save(path, "PNG");
        return path;
    }
    // A picture in the shared cache for the file, tagged with its address and
    // modification time as the desktop's thumbnailers tag theirs.
    void cache(const QString& path, const QColor& colour, qint64 mtime, const QString& uri = {})
    {
        const QString target = thumbnails.cachedPath(path, QStringLiteral("normal"));
        QDir().mkpath(QFileInfo(target).path());
        QImage image(128, 85, QImage::Format_RGB32);
        image.fill(colour);
        image.setText(QStringLiteral("Thumb::URI"),
            uri.isEmpty() ? QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()) : uri);
        image.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
        ASSERT_TRUE(image.save(target, "png"));
    }
    QColor colour(const QString& path, int pixels = 64)
    {
        const QImage image = thumbnails.thumbnail(path, pixels);
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
};

qint64 mtimeOf(const QString& path)
{
    return QFileInfo(path).lastModified().toSecsSinceEpoch();
}

} // namespace

TEST(FreedesktopThumbnails, TheSharedCacheIsUsedOnlyForTheFileAsItIs)
{
    CacheRig rig;
    const QString path = rig.file(QStringLiteral("a.png"), Qt::red);
    EXPECT_EQ(rig.colour(path), QColor(Qt::red));

    rig.cache(path, Qt::blue, mtimeOf(path));
    EXPECT_EQ(rig.colour(path), QColor(Qt::blue));
    const QImage cached = rig.thumbnails.thumbnail(path, 64);
    EXPECT_LE(std::max(cached.width(), cached.height()), 64);

    // A picture of an older version of the file, or one recorded for
    // another address, is passed over.
    rig.cache(path, Qt::blue, mtimeOf(path) - 60);
    EXPECT_EQ(rig.colour(path), QColor(Qt::red));
    rig.cache(path, Qt::blue, mtimeOf(path), QStringLiteral("file:///elsewhere/a.png"));
    EXPECT_EQ(rig.colour(path), QColor(Qt::red));
}

TEST(FreedesktopThumbnails, OtherFilesHaveAPictureOnlyFromTheCache)
{
    CacheRig rig;
    const QString path = rig.home.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 not really");
    file.close();
    EXPECT_FALSE(rig.colour(path).isValid());
    rig.cache(path, Qt::yellow, mtimeOf(path));
    EXPECT_EQ(rig.colour(path), QColor(Qt::yellow));
    EXPECT_FALSE(rig.colour(rig.home.filePath(QStringLiteral("missing.png"))).isValid());
    EXPECT_FALSE(rig.colour(rig.home.path()).isValid());
}

TEST(FreedesktopThumbnails, APipeInTheCacheIsPassedOver)
{
    // Whatever stands in the shared cache under a picture's name is read
    // only when it is a regular file: a pipe there would hold the reader.
    CacheRig rig;
    const QString path = rig.file(QStringLiteral("a.png"), Qt::red);
    const QString cached = rig.thumbnails.cachedPath(path, QStringLiteral("large"));
    QDir().mkpath(QFileInfo(cached).path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(cached).constData(), 0600), 0);
    // Should the reader wait anyway, a writer lets it go after a while, so
    // the test ends, and fails.
    std::atomic<bool> returned {false};
    std::atomic<bool> rescued {false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !returned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (returned)
            return;
        const int writer = ::open(QFile::encodeName(cached).constData(), O_WRONLY | O_NONBLOCK);
        rescued = writer >= 0;
        if (writer >= 0)
            ::close(writer);
    });
    const QColor colour = rig.colour(path);
    returned = true;
    watchdog.join();
    EXPECT_FALSE(rescued);
    EXPECT_EQ(colour, QColor(Qt::red));
}
