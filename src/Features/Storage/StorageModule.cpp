#include "Features/Storage/StorageModule.h"

#include "Features/Storage/StorageStore.h"
#include "Features/Storage/StorageWidgetViews.h"

StorageModule::StorageModule(StorageStore& store)
    : m_store(store)
{
}

void StorageModule::registerWith(Registries& registries)
{
    StorageWidgetViews::registerAll(registries.views, m_store);
}

void StorageModule::start()
{
    m_store.start();
}
