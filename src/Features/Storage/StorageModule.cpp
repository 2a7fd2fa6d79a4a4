#include "Features/Storage/StorageModule.h"

#include "Features/Storage/StorageStore.h"
#include "Features/Storage/StorageWidgetViews.h"
#include "Surface/FeatureContext.h"

StorageModule::StorageModule(StorageStore& store)
    : m_store(store)
{
}

void StorageModule::registerWith(FeatureContext& context)
{
    StorageWidgetViews::registerAll(context.views, m_store);
}

void StorageModule::start()
{
    m_store.start();
}
