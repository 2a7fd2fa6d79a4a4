#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One mounted file system worth showing to a person, with what the system
// says about it. Absent flags were not reported.
struct VolumeReading {
    QString mountPoint;
    std::optional<QString> label; // the file system's label
    std::optional<qint64> totalBytes;
    std::optional<qint64> availableBytes; // what an ordinary user may still write
    std::optional<bool> isRoot;
    std::optional<bool> isInternal;
    std::optional<bool> isEjectable;
    std::optional<bool> isRemovable;
    std::optional<bool> isLocal;
    std::optional<bool> isBrowsable;
};

// Mounted volumes and ejecting them. Both calls block (a network mount or the
// disk service may take long to answer): call them from worker threads.
class Volumes
{
public:
    virtual ~Volumes() = default;

    // Empty when the list of mounts cannot be read.
    virtual std::optional<std::vector<VolumeReading>> read() const = 0;
    // Unmounts the volume at mountPoint and ejects its medium where it can be
    // ejected. Empty on success, else the reason.
    virtual std::optional<QString> eject(const QString& mountPoint) const = 0;

    // The mount table, with UDisks2 on the system bus for the device flags and ejecting.
    static std::unique_ptr<Volumes> createSystem();
};
