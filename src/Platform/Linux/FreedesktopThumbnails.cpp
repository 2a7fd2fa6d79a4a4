#include "Platform/Linux/FreedesktopThumbnails.h"

#include "Platform/RegularFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Beyond this the decoder is not even asked: a picture of that many pixels
// is a bomb or a scan, never worth a tile.
constexpr qint64 kMaxSourcePixels = qint64(100) * 1000 * 1000;
// A cached thumbnail is a small PNG; anything far larger is not one.
constexpr qint64 kMaxCachedBytes = 4 * 1024 * 1024;

QImage scaledDown(const QImage& image, int maxPixels)
{
    if (image.isNull() || (image.width() <= maxPixels && image.height() <= maxPixels))
        return image;
    return image.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

FreedesktopThumbnails::FreedesktopThumbnails(QString cacheFolder)
    : m_cacheFolder(cacheFolder.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails")
            : std::move(cacheFolder))
{
}

QString FreedesktopThumbnails::cachedPath(const QString& path, const QString& size) const
{
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    const QByteArray name = QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex();
    return m_cacheFolder + QLatin1Char('/') + size + QLatin1Char('/') + QString::fromLatin1(name)
        + QStringLiteral(".png");
}

QImage FreedesktopThumbnails::fromCache(const QString& path, int maxPixels) const
{
    const QFileInfo file(path);
    const QString mtime = QString::number(file.lastModified().toSecsSinceEpoch());
    const QString uri = QString::fromUtf8(QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded());
    for (const QString& size : {QStringLiteral("large"), QStringLiteral("normal")}) {
        // The tags are read from the decoded picture: the reader's own text
        // lookup cuts keys at their first colon, and these keys have two.
        // Only a regular file: a pipe in its place would hold the reader.
        const std::optional<QByteArray> bytes = RegularFile::read(cachedPath(path, size), kMaxCachedBytes);
        const QImage image = bytes ? QImage::fromData(*bytes, "png") : QImage();
        if (image.isNull())
            continue;
        // A picture of an earlier version of the file, or of another file
        // that happened to share the name, is not this file's.
        if (image.text(QStringLiteral("Thumb::MTime")) != mtime || image.text(QStringLiteral("Thumb::URI")) != uri)
            continue;
        return scaledDown(image, maxPixels);
    }
    return {};
}

QImage FreedesktopThumbnails::thumbnail(const QString& path, int maxPixels) const
{
    if (maxPixels < 1 || !QFileInfo(path).isFile())
        return {};
    if (QImage cached = fromCache(path, maxPixels); !cached.isNull())
        return cached;
    // Checked again on the open file: the name may have changed hands since.
    QFile file;
    if (!RegularFile::open(file, path))
        return {};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || qint64(size.width()) * size.height() > kMaxSourcePixels)
        return {};
    const QSize scaled = size.scaled(QSize(maxPixels, maxPixels), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (scaled.width() < size.width())
        reader.setScaledSize(scaled);
    return scaledDown(reader.read(), maxPixels);
}
