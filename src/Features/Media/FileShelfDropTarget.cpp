#include "Features/Media/FileShelfDropTarget.h"

#include "Features/Media/FileShelfStore.h"

bool FileShelfDropTarget::acceptsDrops() const
{
    return m_store && m_store->acceptsDrops();
}

bool FileShelfDropTarget::add(const QList<QUrl>& files)
{
    if (!acceptsDrops())
        return false;
    const bool anyFile = std::any_of(files.cbegin(), files.cend(), [](const QUrl& url) { return url.isLocalFile(); });
    // Files already on the shelf count as taken: the drop did what was asked.
    m_store->add(files);
    return anyFile;
}
