#include "Features/Media/ArtworkLoader.h"

#include "Core/BackgroundJobs.h"
#include "Net/HttpExchange.h"
#include "Platform/RegularFile.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

ArtworkLoader::ArtworkLoader(QObject* parent)
    : ArtworkLoader(Limits {}, parent)
{
}

ArtworkLoader::ArtworkLoader(Limits limits, QObject* parent)
    : QObject(parent)
    , m_limits(limits)
{
}

bool ArtworkLoader::accepts(const QUrl& url) const
{
    if (!url.isValid())
        return false;
    if (url.isLocalFile())
        return true;
    if (url.scheme() == QLatin1String("https"))
        return !url.host().isEmpty();
    if (m_limits.allowLoopbackHttp && url.scheme() == QLatin1String("http")) {
        const QHostAddress host(url.host());
        return host.isLoopback();
    }
    return false;
}

QImage ArtworkLoader::thumbnail(const QByteArray& data, int maxPixels)
{
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > maxPixels)
        reader.setScaledSize(size.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio));
    // A picture of absurd dimensions is refused before it is decoded.
    if (size.isValid() && qint64(size.width()) * size.height() > 100'000'000)
        return {};
    const QImage image = reader.read();
    if (image.isNull() || std::max(image.width(), image.height()) <= maxPixels)
        return image;
    return image.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void ArtworkLoader::load(const QUrl& url, std::function<void(const QImage&)> done)
{
    if (!accepts(url)) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(QImage()); });
        return;
    }
    if (url.isLocalFile())
        readFile(url.toLocalFile(), std::move(done));
    else
        download(url, std::move(done));
}

void ArtworkLoader::decodeLater(QByteArray data, std::function<void(const QImage&)> done)
{
    QPointer<ArtworkLoader> self(this);
    const int maxPixels = m_limits.maxPixels;
    BackgroundJobs::pool().start([self, data = std::move(data), maxPixels, done = std::move(done)]() mutable {
        const QImage image = thumbnail(data, maxPixels);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(), [image, done = std::move(done)] { done(image); }, Qt::QueuedConnection);
    });
}

void ArtworkLoader::readFile(const QString& path, std::function<void(const QImage&)> done)
{
    QPointer<ArtworkLoader> self(this);
    const qint64 maxBytes = m_limits.maxBytes;
    const int maxPixels = m_limits.maxPixels;
    BackgroundJobs::pool().start([self, path, maxBytes, maxPixels, done = std::move(done)]() mutable {
        // The player names the path: only a regular file is read, so a
        // pipe or a device never holds this thread.
        const std::optional<QByteArray> bytes = RegularFile::read(path, maxBytes);
        const QImage image = bytes ? thumbnail(*bytes, maxPixels) : QImage();
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(), [image, done = std::move(done)] { done(image); }, Qt::QueuedConnection);
    });
}

void ArtworkLoader::download(const QUrl& url, std::function<void(const QImage&)> done)
{
    auto* exchange = new HttpExchange(url, {}, m_limits.maxBytes, this);
    auto* deadline = new QTimer(exchange);
    deadline->setSingleShot(true);
    auto shared = std::make_shared<std::function<void(const QImage&)>>(std::move(done));
    connect(deadline, &QTimer::timeout, this, [exchange, shared] {
        exchange->abort();
        exchange->deleteLater();
        (*shared)(QImage());
    });
    connect(exchange, &HttpExchange::finished, this, [this, exchange, deadline, shared] {
        deadline->stop();
        exchange->deleteLater();
        if (exchange->failure() != HttpExchange::Failure::None || exchange->status() != 200) {
            (*shared)(QImage());
            return;
        }
        decodeLater(exchange->body(), [shared](const QImage& image) { (*shared)(image); });
    });
    deadline->start(m_limits.timeoutMs);
    exchange->start();
}
