#include "Features/Media/ShelfThumbnails.h"

#include "Platform/FileIdentity.h"
#include "Platform/Thumbnails.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

ShelfThumbnails::ShelfThumbnails(Thumbnails& maker, QObject* parent)
    : QObject(parent)
    , m_maker(maker)
{
    // One picture at a time: the shelf holds a couple of dozen files at most,
    // and a tile may wait a moment for its picture.
    m_pool.setMaxThreadCount(1);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ShelfThumbnails::recheck);
}

ShelfThumbnails::~ShelfThumbnails()
{
    m_pool.clear();
    m_pool.waitForDone();
}

void ShelfThumbnails::track(const QList<ShelfItem>& items)
{
    QHash<QUuid, Entry> kept;
    for (const ShelfItem& item : items) {
        if (auto found = m_entries.find(item.id); found != m_entries.end() && found->item == item) {
            kept.insert(item.id, *found);
            continue;
        }
        kept.insert(item.id, Entry {item, {}, 0});
        make(kept[item.id]);
    }
    const bool dropped
        = std::any_of(m_entries.keyBegin(), m_entries.keyEnd(), [&](const QUuid& id) { return !kept.contains(id); });
    m_entries = std::move(kept);
    QStringList watched;
    for (const Entry& entry : std::as_const(m_entries))
        watched.append(entry.item.path);
    const QStringList stale = m_watcher.files();
    for (const QString& path : stale) {
        if (!watched.contains(path))
            m_watcher.removePath(path);
    }
    for (const QString& path : watched)
        watch(path);
    if (dropped)
        Q_EMIT changed();
}

QImage ShelfThumbnails::thumbnail(const QUuid& id) const
{
    const auto found = m_entries.constFind(id);
    return found == m_entries.constEnd() ? QImage() : found->image;
}

void ShelfThumbnails::watch(const QString& path)
{
    // A file that is gone cannot be watched; the watcher also forgets a
    // path whose file was removed or renamed, so it is added again whenever
    // a file is back at it.
    if (!m_watcher.files().contains(path) && QFileInfo::exists(path))
        m_watcher.addPath(path);
}

void ShelfThumbnails::recheck(const QString& path)
{
    bool cleared = false;
    for (Entry& entry : m_entries) {
        if (entry.item.path != path)
            continue;
        cleared = cleared || !entry.image.isNull();
        entry.image = QImage();
        make(entry);
    }
    watch(path);
    if (cleared)
        Q_EMIT changed();
}

void ShelfThumbnails::make(Entry& entry)
{
    entry.generation = ++m_generation;
    const ShelfItem item = entry.item;
    const quint64 generation = entry.generation;
    Thumbnails* maker = &m_maker;
    QPointer<ShelfThumbnails> self(this);
    m_pool.start([self, maker, item, generation] {
        // Only the shelved file itself, not another one that took its name;
        // and a file that changed while it was read gives no picture (the
        // watcher asks again for the new content).
        const std::optional<FileIdentity::Node> node = FileIdentity::node(item.path);
        if (!node || node->device != item.device || node->inode != item.inode)
            return;
        const QByteArray before = FileIdentity::of(item.path);
        QImage image = maker->thumbnail(item.path, maxPixels);
        if (image.isNull() || FileIdentity::of(item.path) != before || !self)
            return;
        if (image.width() > maxPixels || image.height() > maxPixels)
            image = image.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QMetaObject::invokeMethod(
            self.data(),
            [self, id = item.id, generation, image] {
                if (!self)
                    return;
                auto found = self->m_entries.find(id);
                if (found == self->m_entries.end() || found->generation != generation)
                    return;
                found->image = image;
                Q_EMIT self->changed();
            },
            Qt::QueuedConnection);
    });
}

void ShelfThumbnails::waitForDone()
{
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}
