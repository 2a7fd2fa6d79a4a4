#pragma once

#include "Surface/FeatureModule.h"

#include <memory>

class MountWatcher;
class StorageStore;
class Volumes;
class WakeNotifier;

// The storage widget and the volume store behind it (refreshes, the daily
// free-space record and the low-space notice).
class StorageModule : public FeatureModule
{
public:
    // The desktop's volumes and mount changes (mounts may be null where
    // none are watched); wake may be null.
    StorageModule(std::unique_ptr<Volumes> volumes, std::unique_ptr<MountWatcher> mounts, WakeNotifier* wake);
    ~StorageModule() override;

    QString name() const override { return QStringLiteral("storage"); }
    void registerWith(FeatureContext& context) override;
    void start() override;

private:
    std::unique_ptr<Volumes> m_volumes;
    std::unique_ptr<MountWatcher> m_mounts;
    WakeNotifier* m_wake;
    std::unique_ptr<StorageStore> m_store;
};
