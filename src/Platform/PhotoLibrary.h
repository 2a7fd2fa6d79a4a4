#pragma once

#include "Platform/GeoCoordinate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The user's photos: the picture folders, indexed with each photo's capture
// date, place and favourite mark. Both calls block and may run on any
// thread; callers run them off the main thread.
class PhotoLibrary
{
public:
    struct Asset {
        QString id; // the file's path
        std::optional<QDateTime> created;
        std::optional<GeoCoordinate> location;
        bool favourite = false;

        bool operator==(const Asset&) const = default;
    };

    virtual ~PhotoLibrary() = default;

    // Brings the index up to date with the folders: new and changed files
    // are read, files gone are forgotten, the rest is left alone.
    virtual void update(const QStringList& folders) = 0;
    // Photos (no screenshots) taken in [start, end), at most `limit`, in the
    // index's order.
    virtual QList<Asset> assets(const QDateTime& start, const QDateTime& end, int limit) const = 0;

    // The index in the app's cache folder.
    static PhotoLibrary& system();
};
