#pragma once

#include "Platform/Volumes.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QHash>
#include <QMap>
#include <QVariantMap>

class QStorageInfo;

// GetManagedObjects: object path -> interface -> properties.
using UDisksInterfaces = QMap<QString, QVariantMap>;
using UDisksObjects = QMap<QDBusObjectPath, UDisksInterfaces>;
Q_DECLARE_METATYPE(UDisksInterfaces)
Q_DECLARE_METATYPE(UDisksObjects)

// The mount table (QStorageInfo) filtered to file systems a person would
// call a volume, each device once (MountInfoTable), with the device flags
// from UDisks2: internal (a system
// device on a fixed drive), removable, ejectable; UDisks2 also unmounts and
// ejects. Without UDisks2 the flags are simply not reported.
class UDisksVolumes : public Volumes
{
public:
    static inline const QString service = QStringLiteral("org.freedesktop.UDisks2");

    // What UDisks2 says about the device mounted at one place.
    struct DeviceFlags {
        QString blockPath; // the UDisks2 block object
        bool hintSystem = false;
        bool hintIgnore = false;
        bool removable = false;
        bool ejectable = false;
        QString drivePath; // empty when the block has no drive (LVM, loop...)
        QString connectionBus;
    };

    explicit UDisksVolumes(const QDBusConnection& connection, int timeoutMs = 10000);

    std::optional<std::vector<VolumeReading>> read() const override;
    std::optional<QString> eject(const QString& mountPoint) const override;

    // Registers the D-Bus types above (once).
    static void registerTypes();
    // Device flags by mount point; empty when UDisks2 cannot be asked.
    std::optional<QHash<QString, DeviceFlags>> deviceFlags() const;
    // Whether a mounted file system is worth listing at all: not a pseudo
    // or container file system, not one of the system's own mount points.
    static bool isShown(const QString& mountPoint, const QString& fileSystemType);
    static bool isNetworkFileSystem(const QString& fileSystemType);
    // One reading from a mount and its device flags (if any).
    static VolumeReading readingOf(const QStorageInfo& info, const DeviceFlags* flags);

private:
    QDBusConnection m_connection;
    int m_timeoutMs;
};
