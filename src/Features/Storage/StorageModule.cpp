/*
 * Owns the volume access and the mount watcher and builds the store from them; registerWith() has
 * to come before start(), which does nothing while there is no store.
 */
#include "Features/Storage/StorageModule.h"

#include "Features/Storage/StorageStore.h"
#include "Features/Storage/StorageWidgetViews.h"
#include "Platform/MountWatcher.h"
#include "Platform/Volumes.h"
#include "Surface/FeatureContext.h"

StorageModule::StorageModule(std::unique_ptr<Volumes> volumes, std::unique_ptr<MountWatcher> mounts, WakeNotifier* wake)
    : m_volumes(std::move(volumes))
    , m_mounts(std::move(mounts))
    , m_wake(wake)
{
}

StorageModule::~StorageModule() = default;

void StorageModule::registerWith(FeatureContext& context)
{
    // The store only borrows the volumes and the watcher. It is declared after them in the class,
    // so it is destroyed before them.
    m_store = std::make_unique<StorageStore>(
        *m_volumes, m_mounts.get(), m_wake, context.defaults, context.clock, context.scheduler);
    m_registrations += StorageWidgetViews::registerAll(context.views, *m_store);
}

void StorageModule::start()
{
    if (m_store)
        m_store->start();
}
