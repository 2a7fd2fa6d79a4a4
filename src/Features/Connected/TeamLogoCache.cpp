/*
 * Finds a logo in memory, then on disk, then on the network, and announces it with imageArrived().
 * load() starts the chain and reads the file on a pool thread; when that yields no image, fetch()
 * downloads it and store() writes the bytes back for later runs. The image map and the set of
 * requested addresses are touched only outside the pool jobs, which work on copied values.
 */
#include "Features/Connected/TeamLogoCache.h"

#include "Core/BackgroundJobs.h"
#include "Features/Connected/ConnectedHTTP.h"
#include "Net/ServiceEndpoints.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <algorithm>

namespace {

// Keeps the folder within its budget: the files touched longest ago go
// first, never the one just written.
void prune(const QString& folder, qint64 budget, const QString& keep)
{
    // Time order lists the newest first, so Reversed puts the oldest at the front. With a budget
    // of 100 and files of 40, 50 and 30, only the 40 goes, leaving 80.
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    qint64 total = 0;
    for (const QFileInfo& file : files)
        total += file.size();
    for (const QFileInfo& file : files) {
        if (total <= budget)
            break;
        // This compares text with an absolute path, so the cache folder has to be given as an
        // absolute path. The kept file still counts towards the total.
        if (file.absoluteFilePath() == keep)
            continue;
        total -= file.size();
        QFile::remove(file.absoluteFilePath());
    }
}

} // namespace

TeamLogoCache::TeamLogoCache(
    const ServiceEndpoints& endpoints, const QString& folder, qint64 budgetBytes, QObject* parent)
    : QObject(parent)
    , m_endpoints(endpoints)
    , m_folder(folder)
    , m_budgetBytes(budgetBytes)
{
}

TeamLogoCache::~TeamLogoCache() = default;

QUrl TeamLogoCache::smallUrl(const QString& address) const
{
    QString host = m_endpoints.baseUrl(ServiceEndpoints::espnLogos).toString();
    // Trailing slashes are dropped so that the prefix has exactly one slash before "i/" and
    // matches the addresses.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    const QString prefix = host + QStringLiteral("/i/");
    QUrl url;
    // An address ending in "/i/a.png" on the logo host becomes
    // "/combiner/i?img=/i/a.png&w=80&h=80" on the same host.
    if (address.startsWith(prefix))
        url = QUrl(
            host + QStringLiteral("/combiner/i?img=/i/") + address.mid(prefix.size()) + QStringLiteral("&w=80&h=80"));
    else
        url = QUrl(address);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QUrl();
    return url;
}

QString TeamLogoCache::filePath(const QString& address) const
{
    if (m_folder.isEmpty())
        return QString();
    // The first 40 hex digits keep 160 bits of the hash and make a name free of characters a file
    // system might refuse.
    const QByteArray hash = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(hash.left(40)) + QStringLiteral(".img");
}

void TeamLogoCache::load(const QString& address)
{
    if (m_loading.contains(address))
        return;
    // The address is never taken out again, so a logo that failed is not requested a second time
    // in this run, however often it is painted.
    m_loading.insert(address);
    const QString path = filePath(address);
    if (path.isEmpty()) {
        fetch(address);
        return;
    }
    QPointer<TeamLogoCache> self(this);
    BackgroundJobs::pool().start([self, address, path] {
        QImage image;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            image = QImage::fromData(file.readAll());
        if (!image.isNull()) {
            // Touching the file keeps the logos in use out of the pruning.
            file.close();
            file.open(QIODevice::ReadWrite);
            file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
        }
        // Posted to the application object because the cache may be destroyed while the job runs;
        // the guarded pointer is tested only once back on that object's thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, address, image] {
                if (!self)
                    return;
                if (image.isNull()) {
                    // Missing, unreadable or corrupt: the network replaces it.
                    self->fetch(address);
                    return;
                }
                self->m_images.insert(address, image);
                Q_EMIT self->imageArrived(address);
            },
            Qt::QueuedConnection);
    });
}

void TeamLogoCache::fetch(const QString& address)
{
    const QUrl url = smallUrl(address);
    if (url.isEmpty())
        return;
    QPointer<TeamLogoCache> self(this);
    ConnectedHTTP::data(url, [self, address](const ConnectedHTTP::Result& result) {
        if (!self || !result.body)
            return;
        const QImage image = QImage::fromData(*result.body);
        if (image.isNull())
            return;
        // The image goes into the map before the signal, so a listener that repaints at once finds
        // it. Only bytes that decoded get this far and are stored.
        self->m_images.insert(address, image);
        Q_EMIT self->imageArrived(address);
        self->store(address, *result.body);
    });
}

void TeamLogoCache::store(const QString& address, const QByteArray& bytes)
{
    const QString path = filePath(address);
    if (path.isEmpty())
        return;
    // Copied into locals so that the job does not need the cache object, which may be gone before
    // it runs.
    const QString folder = m_folder;
    const qint64 budget = m_budgetBytes;
    BackgroundJobs::pool().start([folder, path, bytes, budget] {
        QDir().mkpath(folder);
        QSaveFile file(path);
        // The file takes its final name only on commit, so a reader does not meet a half-written
        // logo. Pruning follows the commit so that the new file is counted.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return;
        prune(folder, budget, path);
    });
}
