#pragma once

#include "Platform/Thumbnails.h"

// Thumbnails from the freedesktop thumbnail cache ($XDG_CACHE_HOME/thumbnails,
// named by the MD5 of the file's URI), taken only while the modification
// time they record is the file's; otherwise an image file decoded straight
// at the size asked, so a large picture never lands in memory whole.
class FreedesktopThumbnails : public Thumbnails
{
public:
    // The cache folder; the user's by default.
    explicit FreedesktopThumbnails(QString cacheFolder = {});

    QImage thumbnail(const QString& path, int maxPixels) const override;

    // Where the cache keeps the picture of a file at one size ("normal",
    // "large").
    QString cachedPath(const QString& path, const QString& size) const;

private:
    QImage fromCache(const QString& path, int maxPixels) const;

    QString m_cacheFolder;
};
