#include "Features/Media/FileShelfStore.h"

#include "Features/Media/ShelfThumbnails.h"
#include "Platform/Clock.h"
#include "Platform/FileIdentity.h"
#include "Platform/FileManager.h"
#include "State/PreferencesStore.h"

#include <QDir>
#include <QFileInfo>

FileShelfStore::FileShelfStore(Defaults& defaults, const PreferencesStore& prefs, Clock& clock, FileManager& files,
    Thumbnails* thumbnails, std::function<void()> refreshLayout, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_prefs(prefs)
    , m_clock(clock)
    , m_files(files)
    , m_refreshLayout(std::move(refreshLayout))
{
    if (thumbnails) {
        m_thumbnails = std::make_unique<ShelfThumbnails>(*thumbnails);
        connect(m_thumbnails.get(), &ShelfThumbnails::changed, this, &FileShelfStore::thumbnailsChanged);
    }
}

FileShelfStore::~FileShelfStore() = default;

QImage FileShelfStore::thumbnail(const ShelfItem& item) const
{
    return m_thumbnails ? m_thumbnails->thumbnail(item.id) : QImage();
}

void FileShelfStore::changed()
{
    save();
    if (m_thumbnails)
        m_thumbnails->track(m_items);
    Q_EMIT itemsChanged();
}

bool FileShelfStore::acceptsDrops() const
{
    return m_prefs.placement(WidgetKind::fileShelf) == WidgetPlacement::notch;
}

void FileShelfStore::startOnce()
{
    if (m_started)
        return;
    m_started = true;
    const std::optional<QByteArray> stored = storageRow.stored(m_defaults);
    if (!stored)
        return;
    int damaged = 0;
    const QList<ShelfItem> decoded = ShelfItem::decode(*stored, &damaged);
    for (const ShelfItem& item : decoded) {
        if (pathFor(item))
            m_items.append(item);
    }
    // A stored value with damaged entries is left as it is until the shelf
    // changes, so a bad read never costs the entries that could not be read.
    if (m_items.size() != decoded.size() && damaged == 0)
        save();
    if (m_thumbnails)
        m_thumbnails->track(m_items);
    Q_EMIT itemsChanged();
}

std::optional<QString> FileShelfStore::pathFor(const ShelfItem& item) const
{
    const std::optional<FileIdentity::Node> node = FileIdentity::node(item.path);
    if (!node || node->device != item.device || node->inode != item.inode)
        return std::nullopt;
    return item.path;
}

int FileShelfStore::add(const QList<QUrl>& urls)
{
    const bool wasEmpty = m_items.isEmpty();
    int added = 0;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath());
        const std::optional<FileIdentity::Node> node = FileIdentity::node(path);
        if (!node)
            continue;
        // The same file under another name (a link, "..") is the same file.
        const bool present = std::any_of(m_items.cbegin(), m_items.cend(), [&](const ShelfItem& item) {
            return item.path == path || (item.device == node->device && item.inode == node->inode);
        });
        if (present)
            continue;
        m_items.append(ShelfItem {
            QUuid::createUuid(), path, node->device, node->inode, QFileInfo(path).fileName(), m_clock.now()});
        ++added;
    }
    if (added == 0)
        return 0;
    while (m_items.size() > maxItems)
        m_items.removeFirst();
    changed();
    if (wasEmpty && m_refreshLayout)
        m_refreshLayout();
    return added;
}

void FileShelfStore::remove(const QUuid& id)
{
    m_items.removeIf([&](const ShelfItem& item) { return item.id == id; });
    changed();
    if (m_items.isEmpty() && m_refreshLayout)
        m_refreshLayout();
}

void FileShelfStore::clear()
{
    m_items.clear();
    changed();
    if (m_refreshLayout)
        m_refreshLayout();
}

void FileShelfStore::open(const ShelfItem& item)
{
    if (const std::optional<QString> path = pathFor(item))
        m_files.open(*path);
    else
        remove(item.id);
}

void FileShelfStore::reveal(const ShelfItem& item)
{
    if (const std::optional<QString> path = pathFor(item))
        m_files.reveal(*path);
    else
        remove(item.id);
}

void FileShelfStore::save()
{
    if (m_items.isEmpty())
        storageRow.clear(m_defaults);
    else
        storageRow.write(m_defaults, ShelfItem::encode(m_items));
}
