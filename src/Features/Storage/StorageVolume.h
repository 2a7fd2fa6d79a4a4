#pragma once

#include <QString>
#include <QtGlobal>

// One mounted volume as the storage widget shows it. Its identity is the
// mount point.
struct StorageVolume {
    QString path; // the mount point
    QString name; // display name
    qint64 total = 0; // bytes, always > 0
    qint64 free = 0; // bytes, never negative
    bool isInternal = false;
    bool isEjectable = false;
    bool isNetwork = false;

    bool operator==(const StorageVolume&) const = default;
};
